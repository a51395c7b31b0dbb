#include "fusion/odds.h"

#include "fusion/rule.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fusion {
namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t StateCount = 1ull << 32;
constexpr std::uint64_t HalfStates = 1ull << 31;
constexpr std::uint64_t Multiplier = 134775813u;

// Sum of floor((a * x + b) / m) for x in 0..n-1.
u128 floorSum(u128 n, u128 m, u128 a, u128 b)
{
    u128 sum = 0;
    while (true) {
        if (a >= m) {
            sum += n * (n - 1) / 2 * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += n * (b / m);
            b %= m;
        }
        const u128 yMax = a * n + b;
        if (yMax < m)
            break;
        n = yMax / m;
        b = yMax % m;
        std::swap(m, a);
    }
    return sum;
}

// How many states x in 0..n-1 have the next state (x * Multiplier + 1 mod 2^32) in the
// upper half: floor(y / 2^31) of y = (Mx + 1) mod 2^32, summed.
u128 nextInUpperHalfBelow(u128 n)
{
    return floorSum(n, HalfStates, Multiplier, 1) - 2 * floorSum(n, StateCount, Multiplier, 1);
}

// Random(2) is the top bit of the state a draw produces. When both pets draw with
// k = 2, the second state is the successor of the first, so the two bits are not
// independent: count the states whose bit and whose successor's bit are both 1.
std::uint64_t bothUpperHalf()
{
    return static_cast<std::uint64_t>(
        nextInUpperHalfBelow(StateCount) - nextInUpperHalfBelow(HalfStates));
}

struct Choice
{
    std::int32_t element;
    bool drawsHalf; // decided by the top bit of the draw (Random(2)); false: always taken
    bool upper;
};

// The possible results of one pet's draw. Only four elements make Random(n - 2) vary.
std::vector<Choice> choicesOf(std::uint8_t elements)
{
    std::vector<std::int32_t> listed;
    for (std::int32_t element = 0; element < petdata::ElementCount; ++element) {
        if ((elements & (1u << element)) != 0)
            listed.push_back(element);
    }
    if (listed.size() == 4)
        return {{listed[0], true, false}, {listed[1], true, true}};
    return {{listed.front(), false, false}};
}

std::vector<ElementDraw> computeDrawOdds(std::uint8_t mainElements, std::uint8_t subElements)
{
    std::vector<ElementDraw> draws;
    if (mainElements == 0 || subElements == 0)
        return draws;
    const std::uint64_t both = bothUpperHalf();
    for (const Choice &a : choicesOf(mainElements)) {
        for (const Choice &b : choicesOf(subElements)) {
            std::uint64_t states = StateCount;
            if (a.drawsHalf && b.drawsHalf)
                states = (a.upper == b.upper) ? both : HalfStates - both;
            else if (a.drawsHalf || b.drawsHalf)
                states = HalfStates;
            draws.push_back({a.element, b.element, states});
        }
    }
    return draws;
}

constexpr int MaskCount = 1 << petdata::ElementCount;

// The draws of every pair of masks, worked out once: reverse searches ask for them per pet.
const std::array<std::array<std::vector<ElementDraw>, MaskCount>, MaskCount> &drawTable()
{
    static const auto table = [] {
        std::array<std::array<std::vector<ElementDraw>, MaskCount>, MaskCount> result;
        for (int main = 0; main < MaskCount; ++main) {
            for (int sub = 0; sub < MaskCount; ++sub)
                result[main][sub] = computeDrawOdds(
                    static_cast<std::uint8_t>(main), static_cast<std::uint8_t>(sub));
        }
        return result;
    }();
    return table;
}

} // namespace

std::vector<ElementDraw> ElementDrawOdds(std::uint8_t mainElements, std::uint8_t subElements)
{
    if (mainElements >= MaskCount || subElements >= MaskCount)
        return {};
    return drawTable()[mainElements][subElements];
}

std::uint64_t StatesGivingCode(std::int32_t fusionClass, std::uint8_t mainElements,
    std::uint8_t subElements, std::int32_t code)
{
    if (mainElements >= MaskCount || subElements >= MaskCount)
        return 0;
    std::uint64_t states = 0;
    for (const ElementDraw &draw : drawTable()[mainElements][subElements]) {
        if (FusionCodeOf(fusionClass, ElementPairTable[draw.mainElement][draw.subElement]) == code)
            states += draw.states;
    }
    return states;
}

std::vector<Outcome> PredictionOdds(
    const petdata::PetData &data, std::string_view mainName, std::string_view subName)
{
    const std::int32_t mainSeries = data.ReadPetValue(mainName, petdata::field::Series);
    const std::int32_t subSeries = data.ReadPetValue(subName, petdata::field::Series);
    std::uint8_t mainElements = 0;
    std::uint8_t subElements = 0;
    if (!mainName.empty() && !subName.empty()) {
        mainElements = petdata::ElementMaskOf(data.recordOf(mainName));
        subElements = petdata::ElementMaskOf(data.recordOf(subName));
    }
    return PredictionOddsOf(data, mainSeries, mainElements, subSeries, subElements);
}

std::vector<Outcome> PredictionOddsOf(const petdata::PetData &data, std::int32_t mainSeries,
    std::uint8_t mainElements, std::int32_t subSeries, std::uint8_t subElements)
{
    const std::int32_t fusionClass = FusionClassOf(mainSeries, subSeries);

    // Count, out of 2^32 equally likely generator states, how often each code comes.
    std::map<std::int32_t, Outcome> outcomes;
    const std::vector<ElementDraw> draws = ElementDrawOdds(mainElements, subElements);
    if (draws.empty()) {
        outcomes[-1] = {FusionCodeOf(fusionClass, -1), std::nullopt, 0.0, StateCount, {}};
    } else {
        for (const ElementDraw &draw : draws) {
            const std::int32_t code
                = FusionCodeOf(fusionClass, ElementPairTable[draw.mainElement][draw.subElement]);
            Outcome &outcome = outcomes[code];
            outcome.code = code;
            outcome.states += draw.states;
            outcome.draws.push_back(draw);
        }
    }

    std::vector<Outcome> sorted;
    for (auto &[code, outcome] : outcomes) {
        outcome.name = data.FusedPetOfCode(code);
        outcome.probability = static_cast<double>(outcome.states) / static_cast<double>(StateCount);
        sorted.push_back(std::move(outcome));
    }
    return sorted;
}

} // namespace fusion
