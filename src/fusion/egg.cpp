#include "fusion/egg.h"

#include <cstdint>

namespace fusion {

namespace {

// A pet below level 80 brings only 8/10 of its stats into the egg.
std::int64_t share(const EggParent &parent, std::size_t stat)
{
    const std::int64_t value = parent.stats[stat];
    return parent.belowLevel80 ? value * 8 / 10 : value;
}

} // namespace

EggSteps ExplainEgg(const EggParent &main, const EggParent &sub1, const EggParent &sub2)
{
    // Every press starts from nothing: the egg depends on the pets picked now, never
    // on what an earlier press left behind.
    EggSteps steps;
    const EggParent *parents[] = {&main, &sub1, &sub2};
    steps.subCount = (sub1.picked ? 1 : 0) + (sub2.picked ? 1 : 0);

    for (std::size_t stat = 0; stat < steps.egg.size(); ++stat) {
        for (std::size_t p = 0; p < steps.counted.size(); ++p)
            steps.counted[p][stat]
                = parents[p]->picked ? static_cast<std::int32_t>(share(*parents[p], stat)) : 0;
        std::int64_t value = 0;
        if (steps.subCount > 0) {
            steps.subSum[stat] = std::int64_t {steps.counted[1][stat]} + steps.counted[2][stat];
            // Dividing by the count first loses the remainder before the 4/10 scaling,
            // as the game does: sub pets of 2 and 3 give 0, not 1.
            value = steps.subSum[stat] / steps.subCount * 4 / 10;
            steps.subShare[stat] = static_cast<std::int32_t>(value);
        }
        if (main.picked) {
            steps.mainShare[stat]
                = static_cast<std::int32_t>(std::int64_t {steps.counted[0][stat]} * 6 / 10);
            value += steps.mainShare[stat];
        }
        steps.egg[stat] = static_cast<std::int32_t>(value);
    }
    return steps;
}

Stats ComputeEgg(const EggParent &main, const EggParent &sub1, const EggParent &sub2)
{
    return ExplainEgg(main, sub1, sub2).egg;
}

} // namespace fusion
