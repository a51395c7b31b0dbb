#pragma once

#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace fusion {

// The recipe solver's bounds on the medicine planner: what FindBestPlan can at best give
// for any egg between two eggs, stat by stat, so that whole sets of recipes are left out
// before a plan is sought for any of them.

inline constexpr std::int32_t EggHold = 60; // hatching holds each egg stat to this first
// No plan hatches a total above 150 but for the stats the total cap takes to 0 and the hold
// brings back to 1.
inline constexpr std::int32_t MostHatchedTotal = HatchedTotalCap + 4;

enum class BoundGoal { Stat, Total, Reach, Closest };

struct GoalOfBounds
{
    BoundGoal kind = BoundGoal::Total;
    std::size_t stat = 0;
    Stats targets {};
};

// What the best plan of any egg from low to high may give at most.
struct EggRangeBound
{
    Stats most {}; // each hatched stat
    std::int32_t total = 0; // the hatched total
    std::int32_t fewest = 0; // the fewest medicines a plan giving those bounds needs
    std::int32_t shortfall = 0; // Closest: the least total shortfall from the targets
};

// Bounds on what the best plan can hatch from an egg, cheap enough for every egg.
// With G the total gain after its cap and g a stat's own gain (g <= G, g <= what its row
// of the stock can give), a stat hatches at most egg + SpreadAdd(egg, g, E + G div 2, G),
// held to 1..60; the total cap only lowers stats. The adds of all four sum to at most
// (E + G / 2) * G / T, so the total is at most the held eggs plus that; and past the total
// cap at most 150, plus one for each stat the cap takes to 0 and the hold back to 1, which
// only a stat of 1 can be. Gains after the cap are no more than the rows' own, and each
// row's gain is its points × 7 div 1000: reaching a bound needs at least the medicines of
// the least G that could reach it, its rows' gains each from their own medicines.
class PlanBounds
{
public:
    // nullopt when no egg of the range can reach a Reach goal's targets. mostEggTotal: what
    // the eggs' stats sum to at most, when the caller knows better than the sum of high.
    std::optional<EggRangeBound> ofRange(const Stats &low, const Stats &high,
        const GoalOfBounds &goal,
        std::int32_t mostEggTotal = std::numeric_limits<std::int32_t>::max());

    static constexpr std::int32_t NoGain = 1000; // beyond any G: the bound is never reached

    PlanBounds(const MedicineInventory &stock, std::int32_t cap)
    {
        // The most gain m medicines of a row give: the dearest grades first.
        std::array<std::vector<std::int32_t>, 4> gainOfCount;
        for (std::size_t r = 0; r < 4; ++r) {
            gainOfCount[r].assign(static_cast<std::size_t>(cap) + 1, 0);
            std::int64_t points = 0;
            std::int32_t count = 0;
            for (int grade = MedicineGrades; grade-- > 0 && count < cap;) {
                const std::int32_t have = stock[r][static_cast<std::size_t>(grade)].value_or(cap);
                for (std::int32_t n = 0; n < have && count < cap; ++n) {
                    points += MedicineWeights[static_cast<std::size_t>(grade)];
                    gainOfCount[r][static_cast<std::size_t>(++count)] = GainOfPoints(points);
                }
            }
            for (std::int32_t m = count + 1; m <= cap; ++m)
                gainOfCount[r][static_cast<std::size_t>(m)]
                    = gainOfCount[r][static_cast<std::size_t>(count)];
            m_rowGain[r] = gainOfCount[r].back();
        }
        // The most total gain cap medicines give over the four rows.
        std::vector<std::int32_t> best(static_cast<std::size_t>(cap) + 1, 0);
        for (std::size_t r = 0; r < 4; ++r) {
            std::vector<std::int32_t> next(best.size(), 0);
            for (std::size_t used = 0; used < best.size(); ++used)
                for (std::size_t m = 0; used + m < best.size(); ++m)
                    next[used + m] = std::max(next[used + m], best[used] + gainOfCount[r][m]);
            best.swap(next);
        }
        m_totalGain = std::min(TotalGainCap, best.back());
        // The fewest medicines of a row for each gain, and of rows together for each sum of
        // their gains: each row's points turn into gain on their own, rounded down, so gains
        // spread over rows take more medicines than their sum would in one.
        for (std::size_t r = 0; r < 4; ++r) {
            m_rowFewest[r].fill(NoMedicines);
            for (std::int32_t m = cap; m >= 0; --m)
                for (std::int32_t a = 0;
                     a <= std::min(gainOfCount[r][static_cast<std::size_t>(m)], TotalGainCap); ++a)
                    m_rowFewest[r][static_cast<std::size_t>(a)] = m;
        }
        const auto together = [&](std::size_t without) {
            Fewest sum {};
            sum.fill(NoMedicines);
            sum[0] = 0;
            for (std::size_t r = 0; r < 4; ++r) {
                if (r == without)
                    continue;
                Fewest next {};
                next.fill(NoMedicines);
                for (std::size_t x = 0; x < next.size(); ++x)
                    for (std::size_t a = 0; a <= x; ++a)
                        next[x] = std::min(next[x], sum[x - a] + m_rowFewest[r][a]);
                sum = next;
            }
            return sum;
        };
        m_allFewest = together(4);
        for (std::size_t r = 0; r < 4; ++r)
            m_othersFewest[r] = together(r);
        m_statAt.fill(std::vector<std::int8_t>(
            static_cast<std::size_t>((EggHold + 1) * (4 * EggHold + 1) * StatSlots), -1));
    }

    // The least a stat of held egg value hatches at each total gain when none of the gain is
    // its own, before the total cap, in an egg whose held total is at most eggTotal; worked
    // out for every gain when first asked.
    const std::int8_t *unfedOf(std::int32_t egg, std::int32_t eggTotal)
    {
        std::int8_t *values
            = &m_unfed[static_cast<std::size_t>((egg * (4 * EggHold + 1) + eggTotal) * Gains)];
        if (values[0] < 0) {
            for (std::int32_t g = 0; g < Gains; ++g) {
                const std::int32_t t = eggTotal + g / 2;
                values[g] = static_cast<std::int8_t>(
                    t <= 0 ? egg : std::clamp(egg + SpreadAdd(egg, 0, t, g), 1, 60));
            }
        }
        return values;
    }
    std::int32_t totalGain() const { return m_totalGain; }

    // The most stat r can hatch at all.
    std::int32_t stat(std::size_t r, std::int32_t egg, std::int32_t eggTotal)
    {
        return statsOf(r, egg, eggTotal)[Gains];
    }
    // A stat that hatches at most value, beside others that hatch at least others in all:
    // past a hatched total of 150 each stat becomes stat × 150 div the total, held to 1..60,
    // which grows with the stat and shrinks with the others.
    static std::int32_t afterTotalCap(std::int32_t value, std::int32_t others)
    {
        const std::int32_t total = value + others;
        return total > TotalCap ? std::max(1, value * TotalCap / total) : value;
    }

    // The most the hatched total may be, at total gain g, for an egg whose held stats sum to
    // eggTotal with zeros of them 0 and ones of them 0 or 1.
    std::int32_t totalAt(
        std::int32_t eggTotal, std::int32_t zeros, std::int32_t ones, std::int32_t g) const
    {
        const std::int32_t t = eggTotal + g / 2;
        if (t <= 0)
            return eggTotal;
        const auto adds = static_cast<std::int32_t>(std::floor((eggTotal + g / 2.0) * g / t)) + 1;
        return std::min(eggTotal + zeros + adds, TotalCap + ones);
    }
    // The most the hatched total may be for any egg at least low (its held total lowTotal)
    // whose held total is at most highTotal, and the least total gain that may give value.
    std::int32_t total(
        const Stats &low, std::int32_t lowTotal, std::int32_t highTotal, const Stats &statBounds)
    {
        const auto [zeros, ones] = zerosAndOnes(low);
        // totalAt grows with the egg total from 1 on: the largest bounds them all.
        std::int32_t most = totalsOf(zeros, ones, highTotal).most;
        if (lowTotal == 0)
            most = std::max(most, totalsOf(zeros, ones, 0).most);
        std::int32_t bySelf = 0;
        for (const std::int32_t value : statBounds)
            bySelf += value;
        return std::min(most, bySelf);
    }
    std::int32_t gainForTotal(
        const Stats &low, std::int32_t lowTotal, std::int32_t highTotal, std::int32_t value)
    {
        if (value > MostHatchedTotal)
            return NoGain;
        const auto [zeros, ones] = zerosAndOnes(low);
        // As for the most total, the largest egg total needs the least gain, but for 0.
        std::int32_t least = NoGain;
        for (const std::int32_t eggTotal : {highTotal, 0}) {
            if (eggTotal == 0 && lowTotal > 0)
                continue;
            TotalMemo &memo = totalsOf(zeros, ones, eggTotal);
            std::int16_t &gain = memo.gainFor[static_cast<std::size_t>(std::max(value, 0))];
            if (gain == Unknown) {
                gain = NoGain;
                for (std::int32_t g = 0; g <= m_totalGain; ++g) {
                    if (totalAt(eggTotal, memo.zeros, memo.ones, g) >= value) {
                        gain = static_cast<std::int16_t>(g);
                        break;
                    }
                }
            }
            least = std::min<std::int32_t>(least, gain);
        }
        return least;
    }

    // The fewest medicines that give a total gain of g.
    std::int32_t medicinesForGain(std::int32_t g) const
    {
        return m_allFewest[static_cast<std::size_t>(std::clamp(g, 0, TotalGainCap))];
    }

private:
    // The least total gain at which eggs from heldLow, their held total from lowTotal to
    // highTotal (past 150), may hatch a total of 150; NoGain when none may.
    std::int32_t gainForExactCut(
        const Stats &heldLow, std::int32_t lowTotal, std::int32_t highTotal) const;
    // The fewest medicines, at a total gain from `from` on, of one plan that may give stat
    // value and a hatched total of total together, for eggs from heldLow to heldHigh whose
    // held total is at least lowTotal and at most highTotal.
    std::int32_t fewestForBoth(std::size_t stat, std::int32_t value, std::int32_t total,
        const Stats &heldLow, const Stats &heldHigh, std::int32_t lowTotal, std::int32_t highTotal,
        std::int32_t from);

    static constexpr std::int32_t Gains = TotalGainCap + 1;
    static constexpr std::int32_t StatSlots = Gains + 2; // then the most, and the least G for it
    static constexpr std::int32_t TotalCap = 150;
    static constexpr std::int16_t Unknown = -1;
    // More than any cap: a gain no medicines within it give. Sums of four stay far from
    // overflow.
    static constexpr std::int32_t NoMedicines = 1 << 20;
    using Fewest = std::array<std::int32_t, TotalGainCap + 1>; // by gain

    struct TotalMemo
    {
        std::int32_t zeros = 0;
        std::int32_t ones = 0;
        std::int32_t most = Unknown;
        mutable std::array<std::int16_t, MostHatchedTotal + 1> gainFor {};
    };

    const std::int8_t *statsOf(std::size_t r, std::int32_t egg, std::int32_t eggTotal)
    {
        std::int8_t *values = &m_statAt[r][static_cast<std::size_t>(
            (egg * (4 * EggHold + 1) + eggTotal) * StatSlots)];
        if (values[0] < 0) {
            std::int32_t most = 0;
            std::int32_t first = 0;
            for (std::int32_t gain = 0; gain < Gains; ++gain) {
                const std::int32_t t = eggTotal + gain / 2;
                // An egg of total 0 spreads nothing and keeps a 0, others hold it to 1: 1 bounds both.
                std::int32_t value = std::max(egg, 1);
                if (gain > m_totalGain)
                    value = 0; // no plan gives that much
                else if (t > 0)
                    value = std::clamp(
                        egg + SpreadAdd(egg, std::min(gain, m_rowGain[r]), t, gain), 1, 60);
                values[gain] = static_cast<std::int8_t>(value);
                if (value > most) {
                    most = value;
                    first = gain;
                }
            }
            values[Gains] = static_cast<std::int8_t>(most);
            values[Gains + 1] = static_cast<std::int8_t>(first);
        }
        return values;
    }

    // Keyed by the egg total and how many stats are 0 and how many 0 or 1: all the total's
    // bound depends on.
    static std::pair<std::int32_t, std::int32_t> zerosAndOnes(const Stats &egg)
    {
        std::int32_t zeros = 0;
        std::int32_t ones = 0;
        for (const std::int32_t value : egg) {
            zeros += value == 0 ? 1 : 0;
            ones += value <= 1 ? 1 : 0;
        }
        return {zeros, ones};
    }
    TotalMemo &totalsOf(std::int32_t zeros, std::int32_t ones, std::int32_t eggTotal)
    {
        TotalMemo &memo = m_totals[static_cast<std::size_t>((eggTotal * 5 + zeros) * 5 + ones)];
        if (memo.most == Unknown) {
            memo.zeros = zeros;
            memo.ones = ones;
            memo.most = 0;
            for (std::int32_t g = 0; g <= m_totalGain; ++g)
                memo.most = std::max(memo.most, totalAt(eggTotal, zeros, ones, g));
            memo.gainFor.fill(Unknown);
        }
        return memo;
    }

    std::array<std::int32_t, 4> m_rowGain {};
    std::array<Fewest, 4> m_rowFewest {};
    std::array<Fewest, 4> m_othersFewest {}; // of the three rows but one
    Fewest m_allFewest {};
    std::int32_t m_totalGain = 0;
    // [egg stat][egg total]: the most the stat hatches at each G, the most at all and the
    // least G giving that; -1 until its egg and total are asked.
    std::array<std::vector<std::int8_t>, 4> m_statAt;
    std::vector<TotalMemo> m_totals = std::vector<TotalMemo>((4 * EggHold + 1) * 25);
    std::vector<std::int8_t> m_unfed
        = std::vector<std::int8_t>((EggHold + 1) * (4 * EggHold + 1) * Gains, -1);
};

} // namespace fusion
