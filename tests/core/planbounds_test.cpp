#include "fusion/planbounds.h"

#include "fusion/medicineplan.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

namespace {

using fusion::BoundGoal;
using fusion::GoalOfBounds;
using fusion::MedicineInventory;
using fusion::PlanBounds;
using fusion::Stats;

// Goal value, hatched total, fewer medicines: what the recipe search ranks a plan by.
using Score = std::array<std::int64_t, 3>;

GoalOfBounds statGoal(std::size_t stat)
{
    GoalOfBounds goal;
    goal.kind = BoundGoal::Stat;
    goal.stat = stat;
    return goal;
}

Score scoreOf(const fusion::BestPlan &plan, const GoalOfBounds &goal)
{
    const std::int64_t total = std::accumulate(plan.hatched.begin(), plan.hatched.end(), 0);
    const std::int64_t value = goal.kind == BoundGoal::Stat ? plan.hatched[goal.stat] : total;
    return {value, total, -plan.medicines};
}

std::string text(const Stats &stats)
{
    return std::to_string(stats[0]) + "," + std::to_string(stats[1]) + ","
        + std::to_string(stats[2]) + "," + std::to_string(stats[3]);
}

// The search leaves a set of recipes out on its bound: no egg of the range may have a best
// plan scoring above it, whatever the stock, the cap and the goal.
TEST(PlanBounds, NoEggOfARangeHatchesBetterThanItsBound)
{
    MedicineInventory few;
    for (auto &row : few)
        row = {2, 0, 3, 1, 4};
    struct Stock
    {
        const char *name;
        MedicineInventory inventory;
    };
    const Stock stocks[] = {{"unlimited", {}}, {"a few of each", few}};
    struct Range
    {
        Stats low;
        Stats high;
        std::int32_t mostEggTotal; // what the eggs sum to at most
    };
    const Range ranges[] = {
        {{36, 59, 26, 21}, {36, 59, 26, 21}, 1000}, // its stats past 150 with few medicines
        {{22, 55, 23, 26}, {24, 57, 24, 27}, 1000},
        {{50, 10, 44, 40}, {52, 12, 46, 41}, 1000},
        {{0, 1, 30, 58}, {2, 2, 31, 60}, 1000}, // stats the hold brings back to 1
        {{40, 40, 38, 30}, {42, 42, 39, 32}, 150}, // not every corner of the box is an egg
        {{5, 50, 5, 5}, {7, 52, 6, 7}, 1000},
        {{12, 41, 47, 51}, {12, 41, 47, 51}, 1000}, // past 150: only an exact cut hatches 150
        {{36, 40, 38, 36}, {38, 41, 39, 37}, 1000}, // from 150 to 155
        {{50, 50, 30, 22}, {52, 51, 31, 23}, 1000},
    };
    for (const Stock &stock : stocks) {
        for (const std::int32_t cap : {0, 12, 40}) {
            PlanBounds bounds(stock.inventory, cap);
            for (const GoalOfBounds &goal :
                {statGoal(0), statGoal(1), statGoal(3), GoalOfBounds {}}) {
                for (const Range &range : ranges) {
                    const auto bound
                        = bounds.ofRange(range.low, range.high, goal, range.mostEggTotal);
                    ASSERT_TRUE(bound);
                    const Score most {
                        goal.kind == BoundGoal::Stat ? bound->most[goal.stat] : bound->total,
                        bound->total, -bound->fewest};
                    Stats egg;
                    for (egg[0] = range.low[0]; egg[0] <= range.high[0]; ++egg[0])
                        for (egg[1] = range.low[1]; egg[1] <= range.high[1]; ++egg[1])
                            for (egg[2] = range.low[2]; egg[2] <= range.high[2]; ++egg[2])
                                for (egg[3] = range.low[3]; egg[3] <= range.high[3]; ++egg[3]) {
                                    if (std::accumulate(egg.begin(), egg.end(), 0)
                                        > range.mostEggTotal)
                                        continue;
                                    const fusion::PlanGoal planGoal = goal.kind == BoundGoal::Stat
                                        ? fusion::PlanGoal {fusion::MaximizeStat {
                                            static_cast<int>(goal.stat)}}
                                        : fusion::PlanGoal {fusion::MaximizeTotal {}};
                                    const Score score = scoreOf(
                                        fusion::FindBestPlan(egg, stock.inventory, planGoal, cap),
                                        goal);
                                    EXPECT_LE(score, most)
                                        << stock.name << ", cap " << cap << ", egg " << text(egg)
                                        << " in " << text(range.low) << "–" << text(range.high);
                                }
                }
            }
        }
    }
}

// One plan must give the stat and the total together: the medicines of the one that does,
// not the fewer that give either alone.
TEST(PlanBounds, CountsTheMedicinesOfAStatAndATotalTogether)
{
    PlanBounds bounds({}, 40);
    const Stats egg {36, 59, 26, 21};
    const auto bound = bounds.ofRange(egg, egg, statGoal(1));
    ASSERT_TRUE(bound);
    const auto plan = fusion::FindBestPlan(egg, {}, fusion::MaximizeStat {1}, 40);
    EXPECT_EQ(plan.hatched[1], 60);
    EXPECT_EQ(std::accumulate(plan.hatched.begin(), plan.hatched.end(), 0), 150);
    EXPECT_EQ(bound->fewest, plan.medicines);
}

// Eggs past 150 spread past it and hatch 150 only when every spread cuts exactly: not for
// no medicines, as the total cap alone would say.
TEST(PlanBounds, CountsTheMedicinesOfAnExactCutPast150)
{
    PlanBounds bounds({}, 40);
    const Stats egg {12, 41, 47, 51};
    const auto bound = bounds.ofRange(egg, egg, GoalOfBounds {});
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->total, 150);
    EXPECT_GE(bound->fewest, 19); // a spread total of 170 at least, each stat a multiple of 17
    // (within 40 medicines it hatches 149 at best)
    const auto plan = fusion::FindBestPlan(egg, {}, fusion::MaximizeTotal {}, 40);
    EXPECT_LE(scoreOf(plan, GoalOfBounds {}), (Score {150, 150, -bound->fewest}));
}

} // namespace
