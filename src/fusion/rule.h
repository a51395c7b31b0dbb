#pragma once

#include "fusion/random.h"
#include "petdata/petdata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

inline constexpr int FusionClassRows = 29; // sub pet's series
inline constexpr int FusionClassColumns = 29; // main pet's series
inline constexpr int FusionCodeRows = 11; // fusion classes
inline constexpr int FusionCodeColumns = 16; // element pairs

// [sub series][main series] -> fusion class 0..10
extern const std::array<std::array<std::int32_t, FusionClassColumns>, FusionClassRows>
    FusionClassTable;
// [first pet's element][second pet's element] -> element pair 0..15
extern const std::array<std::array<std::int32_t, 4>, 4> ElementPairTable;
// [fusion class][element pair] -> fusion code
extern const std::array<std::array<std::int32_t, FusionCodeColumns>, FusionCodeRows>
    FusionCodeTable;
// fusion class -> fused series index (position among the keys of "融合系")
extern const std::array<std::int32_t, FusionCodeRows> FusedSeriesOfClass;

inline constexpr std::string_view FusionFailedMessage = "融合出错！";

// FusionClassTable[subSeries][mainSeries], or -1 when either is outside 0..28.
std::int32_t FusionClassOf(std::int32_t mainSeries, std::int32_t subSeries);

// FusionCodeTable[fusionClass][pair], or -1 when out of range.
std::int32_t FusionCodeOf(std::int32_t fusionClass, std::int32_t pair);

// The fusion class whose row of FusionCodeTable holds code (each class owns one run
// of codes), or -1 for a code the rule never gives.
std::int32_t FusionClassOfCode(std::int32_t code);

// FusedSeriesOfClass[fusionClass], or -1 when out of range.
std::int32_t FusedSeriesIndexOf(std::int32_t fusionClass);

// Draws one element of each pet (elements whose value is above 0; with n of them,
// the one at Random(n - 2), no draw when n is 1), the first pet's draw first, and
// returns their pair; -1 when a name is empty or a pet has no element.
// Throws ConversionError for a bad record (the first pet's first).
std::int32_t PickElementPair(const petdata::PetData &data, Random &random,
    std::string_view firstName, std::string_view secondName);
// The same on records already looked up (null: the pet has no record).
std::int32_t PickElementPair(
    const petdata::PetRecord *first, const petdata::PetRecord *second, Random &random);

// The same on element masks (petdata::ElementMaskOf); 0 is a pet without elements.
std::int32_t PickElementPair(
    std::uint8_t firstElements, std::uint8_t secondElements, Random &random);

// Which parent of a fusion a reverse search looks for.
enum class MissingParent { Main, Sub };

// A parent series a reverse search walks, with its fusion class against the present parent.
struct SearchedSeries
{
    std::int32_t series = -1;
    std::int32_t fusionClass = -1;
};
// The series 0..28, ascending, whose class with the present parent (of series
// presentSeries) gives the fused series fusedSeriesIndex: those a reverse search walks.
std::vector<SearchedSeries> SeriesToSearch(
    MissingParent missing, std::int32_t presentSeries, std::int32_t fusedSeriesIndex);

struct Prediction
{
    std::int32_t code = -1;
    std::optional<std::string> name; // nullopt: the data file names no pet for code
    bool succeeded() const { return name.has_value(); }
};

// The fused pet a main pet and a first sub pet give, with one draw of elements.
Prediction PredictFusedPet(const petdata::PetData &data, Random &random, std::string_view mainName,
    std::string_view subName);

} // namespace fusion
