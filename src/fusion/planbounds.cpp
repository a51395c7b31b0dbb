#include "fusion/planbounds.h"

#include <limits>

namespace fusion {

std::optional<EggRangeBound> PlanBounds::ofRange(
    const Stats &low, const Stats &high, const GoalOfBounds &goal)
{
    Stats heldLow {};
    Stats heldHigh {};
    std::int32_t lowTotal = 0;
    std::int32_t highTotal = 0;
    for (std::size_t r = 0; r < 4; ++r) {
        heldLow[r] = std::min(low[r], EggHold);
        heldHigh[r] = std::min(high[r], EggHold);
        lowTotal += heldLow[r];
        highTotal += heldHigh[r];
    }
    // Each stat hatches at least its held egg, and at least 1.
    Stats others {};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t q = 0; q < 4; ++q)
            others[r] += q == r ? 0 : std::max(1, heldLow[q]);
    EggRangeBound bound;
    Stats &most = bound.most;
    for (std::size_t r = 0; r < 4; ++r)
        most[r] = afterTotalCap(stat(r, heldHigh[r], lowTotal), others[r]);
    // Sharper for the stats the goal weighs: at each total gain the other stats grow too,
    // at least by what an unfed stat gets, and the total cap weighs them all.
    // Each total gain's column worked out once, when first asked.
    std::array<std::array<std::int32_t, 4>, TotalGainCap + 1> unfed {};
    std::array<std::array<std::int32_t, 4>, TotalGainCap + 1> fed {};
    std::array<std::int32_t, TotalGainCap + 1> unfedSum {};
    std::array<bool, TotalGainCap + 1> known {};
    const auto cappedAt = [&](std::size_t r, std::int32_t g) {
        const auto at = static_cast<std::size_t>(g);
        if (!known[at]) {
            known[at] = true;
            for (std::size_t q = 0; q < 4; ++q) {
                unfed[at][q] = unfedAt(heldLow[q], highTotal, g);
                fed[at][q] = statAt(q, heldHigh[q], lowTotal, g);
                unfedSum[at] += unfed[at][q];
            }
        }
        return afterTotalCap(fed[at][r], unfedSum[at] - unfed[at][r]);
    };
    const auto leastGainFor = [&](std::size_t r, std::int32_t value) {
        for (std::int32_t g = 0; g <= totalGain(); ++g)
            if (cappedAt(r, g) >= value)
                return g;
        return NoGain;
    };
    if (goal.kind == BoundGoal::Stat) {
        std::int32_t sharper = 0;
        for (std::int32_t g = 0; g <= totalGain(); ++g)
            sharper = std::max(sharper, cappedAt(goal.stat, g));
        most[goal.stat] = std::min(most[goal.stat], sharper);
    }
    bound.total = total(heldLow, lowTotal, highTotal, most);
    std::int32_t gain = 0; // the least total gain that may give the bounds
    switch (goal.kind) {
    case BoundGoal::Stat:
        gain = std::max(leastGainFor(goal.stat, most[goal.stat]),
            gainForTotal(heldLow, lowTotal, highTotal, bound.total));
        break;
    case BoundGoal::Total:
        gain = gainForTotal(heldLow, lowTotal, highTotal, bound.total);
        break;
    case BoundGoal::Reach:
        for (std::size_t r = 0; r < 4; ++r)
            gain = std::max(gain, leastGainFor(r, goal.targets[r]));
        break;
    case BoundGoal::Closest: {
        // At total gain g each stat hatches at most cappedAt(r, g): the least shortfall
        // over every g, and the least g that may give it.
        // The stats below their targets sum to no more than the hatched total may.
        std::int32_t zeros = 0;
        std::int32_t ones = 0;
        std::int32_t wanted = 0;
        for (std::size_t r = 0; r < 4; ++r) {
            zeros += heldLow[r] == 0 ? 1 : 0;
            ones += heldLow[r] <= 1 ? 1 : 0;
            wanted += std::max(0, goal.targets[r]);
        }
        bound.shortfall = std::numeric_limits<std::int32_t>::max();
        for (std::int32_t g = 0; g <= totalGain(); ++g) {
            std::int32_t within = 0;
            for (std::size_t r = 0; r < 4; ++r)
                within += std::clamp(
                    std::min(most[r], cappedAt(r, g)), 0, std::max(0, goal.targets[r]));
            const std::int32_t shortfall
                = wanted - std::min({within, bound.total, totalAt(highTotal, zeros, ones, g)});
            if (shortfall < bound.shortfall) {
                bound.shortfall = shortfall;
                gain = g;
            }
        }
        break;
    }
    }
    if (gain >= NoGain)
        return std::nullopt; // no plan reaches the targets
    bound.fewest = medicinesForGain(gain);
    return bound;
}

} // namespace fusion
