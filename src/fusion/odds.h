#pragma once

#include "petdata/petdata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What can happen, not what one draw gives: every way the element draws of the fusion
// rule can fall, counted over all states of the game's random generator.

namespace fusion {

// Every generator state is equally likely: odds are counts of states out of these.
inline constexpr std::uint64_t GeneratorStates = std::uint64_t {1} << 32;

// One way the two draws of PickElementPair can fall: the element (0 earth .. 3 wind)
// each pet gives, and how many generator states give exactly that.
struct ElementDraw
{
    std::int32_t mainElement = -1;
    std::int32_t subElement = -1;
    std::uint64_t states = 0;
    double probability() const { return static_cast<double>(states) / GeneratorStates; }
    bool operator==(const ElementDraw &) const = default;
};

// Every way the draws fall for a main pet with mainElements and a sub pet with
// subElements (element masks), main pet first, including the dependence of two draws
// taken one after the other; the states add up to GeneratorStates. Empty when either
// pet has no element. Draws nothing.
std::vector<ElementDraw> ElementDrawOdds(std::uint8_t mainElements, std::uint8_t subElements);

// How many generator states make the pair of the two masks give code in fusionClass.
std::uint64_t StatesGivingCode(std::int32_t fusionClass, std::uint8_t mainElements,
    std::uint8_t subElements, std::int32_t code);

struct Outcome
{
    std::int32_t code = -1;
    std::optional<std::string> name;
    double probability = 0.0;
    std::uint64_t states = 0; // out of GeneratorStates
    // The draws behind this result; empty when a pet has no element (the code is -1).
    std::vector<ElementDraw> draws;
};

// Every result PredictFusedPet can give for the two pets, with its exact
// probability over all generator states and the draws that give it, sorted by code.
// Draws nothing. Throws ConversionError for a bad record.
std::vector<Outcome> PredictionOdds(
    const petdata::PetData &data, std::string_view mainName, std::string_view subName);
// The same for two pets given by their series fields and element masks (0: a pet without
// elements or without a record), the names taken from data's "融合".
std::vector<Outcome> PredictionOddsOf(const petdata::PetData &data, std::int32_t mainSeries,
    std::uint8_t mainElements, std::int32_t subSeries, std::uint8_t subElements);

} // namespace fusion
