#include "fusion/planbounds.h"

#include <limits>
#include <numeric>

namespace fusion {

std::int32_t PlanBounds::fewestForBoth(std::size_t stat, std::int32_t value, std::int32_t total,
    const Stats &heldLow, const Stats &heldHigh, std::int32_t lowTotal, std::int32_t highTotal,
    std::int32_t from)
{
    // At total gain g the spread base T is at least lowTotal + g div 2, and a stat of egg e
    // fed its own gain a spreads to at most e + (2e + a) × g / 2T, at most 60. What the goal
    // stat takes of g to reach value is lost to the others, whose spreads the total needs.
    // A stat of egg 0 spreads to at least 1. The goal stat's gain comes from its row, the
    // rest from the others: the medicines of both, at the cheapest split that may do.
    std::int32_t others = 0;
    std::int32_t zeros = 0;
    for (std::size_t r = 0; r < 4; ++r) {
        others += r == stat ? 0 : heldHigh[r];
        zeros += r != stat && heldHigh[r] == 0 ? 1 : 0;
    }
    others = std::min(others, highTotal - heldLow[stat]);
    const std::int64_t egg = heldHigh[stat];
    const Fewest &ownFewest = m_rowFewest[stat];
    const Fewest &othersFewest = m_othersFewest[stat];
    std::int32_t fewest = NoMedicines;
    for (std::int32_t g = std::max(from, 0); g <= totalGain(); ++g) {
        if (medicinesForGain(g) >= fewest)
            break; // more gain takes no fewer medicines
        const std::int64_t t = lowTotal + g / 2;
        if (t <= 0 || g == 0) {
            // Nothing spreads: the held eggs hatch, each at least 1.
            if (egg >= value
                && std::min<std::int64_t>(egg, HatchedStatCap) + others + zeros >= total)
                fewest = std::min(fewest, medicinesForGain(g));
            continue;
        }
        // The least own gain a with e + (2e + a) × g / 2T >= value.
        std::int64_t own = 0;
        if (egg < value)
            own = std::max<std::int64_t>(0, ((value - egg) * 2 * t + g - 1) / g - 2 * egg);
        // The more of g the goal stat takes, the less the others spread.
        const std::int64_t most = std::min<std::int64_t>({g, m_rowGain[stat], HatchedStatCap});
        for (; own <= most; ++own) {
            const std::int64_t left = g - own;
            const std::int64_t spread = std::min<std::int64_t>(
                3 * HatchedStatCap, others + zeros + (2 * others + left) * g / (2 * t));
            if (HatchedStatCap + spread < total)
                break;
            fewest = std::min(fewest,
                ownFewest[static_cast<std::size_t>(own)]
                    + othersFewest[static_cast<std::size_t>(left)]);
        }
    }
    // The value and the total together out of reach: the rank bound holds at any count.
    return fewest == NoMedicines ? medicinesForGain(from) : fewest;
}

std::int32_t PlanBounds::gainForExactCut(
    const Stats &heldLow, std::int32_t lowTotal, std::int32_t highTotal) const
{
    // Past a spread total H of 150 each stat x becomes x × 150 div H, which sums to 150 only
    // when H divides every x × 150: every x a multiple of d = H / gcd(H, 150), at most 60,
    // at least its held egg (spreads only add) and at least 2 (no stat held up to 1), the
    // multiples summing to gcd(H, 150). Spreads add no more than the total gain G to the
    // held eggs, so H is at most their total plus G.
    for (std::int32_t spread = lowTotal; spread <= 4 * HatchedStatCap; ++spread) {
        if (spread - highTotal > m_totalGain)
            break;
        const std::int32_t parts = std::gcd(spread, TotalCap);
        const std::int32_t step = spread / parts;
        std::int32_t least = 0;
        bool fits = parts <= 4 * (HatchedStatCap / step);
        for (const std::int32_t value : heldLow) {
            const std::int32_t multiples = (value + step - 1) / step;
            fits = fits && multiples * step <= HatchedStatCap;
            least += multiples;
        }
        if (fits && least <= parts)
            return std::max(0, spread - highTotal);
    }
    return NoGain;
}

std::optional<EggRangeBound> PlanBounds::ofRange(
    const Stats &low, const Stats &high, const GoalOfBounds &goal, std::int32_t mostEggTotal)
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
    // Holding a stat to 60 only lowers the total; and no stat is more than the total leaves
    // beside the others' least.
    highTotal = std::clamp(mostEggTotal, lowTotal, highTotal);
    for (std::size_t r = 0; r < 4; ++r)
        heldHigh[r] = std::min(heldHigh[r], highTotal - (lowTotal - heldLow[r]));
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
    std::array<const std::int8_t *, 4> fed {}; // each stat's most at every total gain
    std::array<const std::int8_t *, 4> unfed {}; // and its least
    for (std::size_t q = 0; q < 4; ++q) {
        fed[q] = statsOf(q, heldHigh[q], lowTotal);
        unfed[q] = unfedOf(heldLow[q], highTotal);
    }
    const auto cappedAt = [&](std::size_t r, std::int32_t g) {
        const auto at = static_cast<std::size_t>(g);
        const std::int32_t others = unfed[0][at] + unfed[1][at] + unfed[2][at] + unfed[3][at];
        return afterTotalCap(fed[r][at], others - unfed[r][at]);
    };
    const auto leastGainFor = [&](std::size_t r, std::int32_t value) {
        for (std::int32_t g = 0; g <= totalGain(); ++g)
            if (cappedAt(r, g) >= value)
                return g;
        return NoGain;
    };
    std::int32_t goalStatGain = 0; // Stat: the least total gain giving its most
    if (goal.kind == BoundGoal::Stat) {
        std::int32_t sharper = 0;
        for (std::int32_t g = 0; g <= totalGain() && sharper < most[goal.stat]; ++g) {
            const std::int32_t value = cappedAt(goal.stat, g);
            if (value > sharper) {
                sharper = value;
                goalStatGain = g;
            }
        }
        most[goal.stat] = std::min(most[goal.stat], sharper);
    }
    bound.total = total(heldLow, lowTotal, highTotal, most);
    // Eggs past 150 spread past it: they hatch 150 only when the spreads cut exactly.
    std::int32_t cutGain = 0;
    if (bound.total == TotalCap && lowTotal > TotalCap
        && *std::min_element(heldLow.begin(), heldLow.end()) >= 2) {
        cutGain = gainForExactCut(heldLow, lowTotal, highTotal);
        if (cutGain >= NoGain) {
            bound.total = TotalCap - 1;
            cutGain = 0;
        }
    }
    std::int32_t gain = 0; // the least total gain that may give the bounds
    switch (goal.kind) {
    case BoundGoal::Stat:
        gain = std::max(
            {goalStatGain, gainForTotal(heldLow, lowTotal, highTotal, bound.total), cutGain});
        if (gain >= NoGain)
            return std::nullopt;
        bound.fewest = fewestForBoth(
            goal.stat, most[goal.stat], bound.total, heldLow, heldHigh, lowTotal, highTotal, gain);
        return bound;
    case BoundGoal::Total:
        gain = std::max(gainForTotal(heldLow, lowTotal, highTotal, bound.total), cutGain);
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
