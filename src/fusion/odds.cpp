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
std::vector<Choice> choicesOf(const std::vector<std::int32_t> &elements)
{
    if (elements.size() == 4)
        return {{elements[0], true, false}, {elements[1], true, true}};
    return {{elements.front(), false, false}};
}

} // namespace

std::vector<Outcome> PredictionOdds(
    const petdata::PetData &data, std::string_view mainName, std::string_view subName)
{
    const std::int32_t fusionClass
        = FusionClassOf(data.ReadPetValue(mainName, petdata::field::Series),
            data.ReadPetValue(subName, petdata::field::Series));

    // Count, out of 2^32 equally likely generator states, how often each code comes.
    std::map<std::int32_t, std::uint64_t> counts;
    const ElementLists lists = (mainName.empty() || subName.empty())
        ? ElementLists {}
        : elementListsOf(data.recordOf(mainName), data.recordOf(subName));
    if (lists.first.empty() || lists.second.empty()) {
        counts[FusionCodeOf(fusionClass, -1)] = StateCount;
    } else {
        const std::uint64_t both = bothUpperHalf();
        for (const Choice &a : choicesOf(lists.first)) {
            for (const Choice &b : choicesOf(lists.second)) {
                std::uint64_t states = StateCount;
                if (a.drawsHalf && b.drawsHalf)
                    states = (a.upper == b.upper) ? both : HalfStates - both;
                else if (a.drawsHalf || b.drawsHalf)
                    states = HalfStates;
                counts[FusionCodeOf(fusionClass, ElementPairTable[a.element][b.element])] += states;
            }
        }
    }

    std::vector<Outcome> outcomes;
    for (const auto &[code, states] : counts) {
        outcomes.push_back({code, data.FusedPetOfCode(code),
            static_cast<double>(states) / static_cast<double>(StateCount)});
    }
    return outcomes;
}

} // namespace fusion
