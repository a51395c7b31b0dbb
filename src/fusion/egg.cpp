#include "fusion/egg.h"

#include <cstdint>
#include <initializer_list>

namespace fusion {

namespace {

// A pet below level 80 brings only 8/10 of its stats into the egg.
std::int64_t share(const EggParent &parent, std::size_t stat)
{
    const std::int64_t value = parent.stats[stat];
    return parent.belowLevel80 ? value * 8 / 10 : value;
}

} // namespace

Stats ComputeEgg(const EggParent &main, const EggParent &sub1, const EggParent &sub2)
{
    // Every press starts from nothing: the egg depends on the pets picked now, never
    // on what an earlier press left behind.
    int subCount = 0;
    for (const EggParent *sub : {&sub1, &sub2})
        subCount += sub->picked ? 1 : 0;

    Stats egg {};
    for (std::size_t stat = 0; stat < egg.size(); ++stat) {
        std::int64_t value = 0;
        if (subCount > 0) {
            std::int64_t subSum = 0;
            for (const EggParent *sub : {&sub1, &sub2})
                subSum += sub->picked ? share(*sub, stat) : 0;
            // Dividing by the count first loses the remainder before the 4/10 scaling,
            // as the game does: sub pets of 2 and 3 give 0, not 1.
            value = subSum / subCount * 4 / 10;
        }
        if (main.picked)
            value += share(main, stat) * 6 / 10;
        egg[stat] = static_cast<std::int32_t>(value);
    }
    return egg;
}

} // namespace fusion
