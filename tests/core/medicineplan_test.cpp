#include "fusion/medicineplan.h"

#include "stat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fusion::BestPlan;
using fusion::MedicineInventory;
using fusion::MedicinePlan;
using fusion::PlanGoal;
using fusion::Stats;

using testsupport::Stat;
using enum testsupport::Stat;

// Counts available of each kind, [stat][grade - 1]; every kind is limited.
using Limits = std::array<std::array<std::int32_t, 5>, 4>;

MedicineInventory inventoryOf(const Limits &limits)
{
    MedicineInventory inventory;
    for (std::size_t stat = 0; stat < 4; ++stat)
        for (std::size_t grade = 0; grade < 5; ++grade)
            inventory[stat][grade] = limits[stat][grade];
    return inventory;
}

struct NamedGoal
{
    std::string name;
    PlanGoal goal;
};

// Larger is better, element by element: the goal, then fewer medicines of the dear
// grades, then the smaller gains for 体, 攻, 防, 敏.
using Order = std::array<std::int64_t, 11>;

Stats shortfallOf(const PlanGoal &goal, const Stats &hatched)
{
    Stats shortfall {};
    if (const auto *reach = std::get_if<fusion::ReachStats>(&goal))
        for (std::size_t stat = 0; stat < 4; ++stat)
            shortfall[stat] = std::max(0, reach->targets[stat] - hatched[stat]);
    return shortfall;
}

Order orderOf(const PlanGoal &goal, const Stats &hatched, const MedicinePlan &plan)
{
    std::int64_t total = 0;
    for (const auto value : hatched)
        total += value;
    std::int64_t count = 0;
    std::array<std::int64_t, 5> perGrade {};
    std::array<std::int64_t, 4> gains {};
    for (std::size_t stat = 0; stat < 4; ++stat) {
        std::int64_t points = 0;
        for (std::size_t grade = 0; grade < 5; ++grade) {
            count += plan[stat][grade];
            perGrade[grade] += plan[stat][grade];
            points += plan[stat][grade] * std::int64_t {fusion::MedicineWeights[grade]};
        }
        gains[stat] = std::min<std::int64_t>(points * 7 / 1000, 60);
    }
    const std::array<std::int64_t, 8> rest = {-perGrade[4], -perGrade[3], -perGrade[2],
        -perGrade[1], -gains[0], -gains[1], -gains[2], -gains[3]};
    std::array<std::int64_t, 3> head {};
    if (const auto *stat = std::get_if<fusion::MaximizeStat>(&goal)) {
        head = {hatched[static_cast<std::size_t>(stat->stat)], total, -count};
    } else if (std::holds_alternative<fusion::MaximizeTotal>(goal)) {
        head = {total, -count, 0};
    } else {
        std::int64_t shortfall = 0;
        for (const auto missing : shortfallOf(goal, hatched))
            shortfall += missing;
        head = {-shortfall, -count, total};
    }
    Order order {};
    std::copy(head.begin(), head.end(), order.begin());
    std::copy(rest.begin(), rest.end(), order.begin() + 3);
    return order;
}

// Every plan the limits allow within cap, hatched by HatchEgg: the best for each goal.
std::vector<BestPlan> bruteForce(
    const Stats &egg, const Limits &limits, std::int32_t cap, const std::vector<NamedGoal> &goals)
{
    std::vector<BestPlan> best(goals.size());
    std::vector<std::optional<Order>> bestOrder(goals.size());
    MedicinePlan plan {};
    while (true) {
        std::int32_t count = 0;
        for (const auto &row : plan)
            for (const auto value : row)
                count += value;
        if (count <= cap) {
            const Stats hatched = fusion::HatchEgg(egg, plan);
            for (std::size_t g = 0; g < goals.size(); ++g) {
                const Order order = orderOf(goals[g].goal, hatched, plan);
                if (!bestOrder[g] || order > *bestOrder[g]) {
                    bestOrder[g] = order;
                    best[g] = BestPlan {plan, hatched, count, shortfallOf(goals[g].goal, hatched)};
                }
            }
        }
        // The next plan, counting in the mixed radix of the limits.
        std::size_t cell = 0;
        for (; cell < 20; ++cell) {
            std::int32_t &value = plan[cell / 5][cell % 5];
            if (value < limits[cell / 5][cell % 5]) {
                ++value;
                break;
            }
            value = 0;
        }
        if (cell == 20)
            return best;
    }
}

std::string describe(const BestPlan &plan)
{
    std::string text = "plan";
    for (const auto &row : plan.plan)
        for (const auto value : row)
            text += " " + std::to_string(value);
    text += " hatched";
    for (const auto value : plan.hatched)
        text += " " + std::to_string(value);
    text += " short";
    for (const auto value : plan.shortfall)
        text += " " + std::to_string(value);
    return text + " medicines " + std::to_string(plan.medicines);
}

TEST(FindBestPlan, MatchesEveryPlanTriedOnSmallInventories)
{
    struct Case
    {
        const char *name;
        Limits limits;
        std::int32_t cap;
    };
    // clang-format off
    const Case cases[] = {
        // Up to 55 medicines: two rich rows push the total gain past 50.
        {"two rich rows", {{{0, 1, 0, 0, 30},
                            {0, 1, 0, 0, 30},
                            {2, 0, 0, 3, 0},
                            {2, 0, 0, 3, 0}}}, 55},
        // Every gain up to 14 in each row, none dearer than a larger one: the search
        // skips vectors past the total-gain cap, whose scaled gains cost no more.
        {"four even rows", {{{1, 0, 0, 0, 14},
                             {1, 0, 0, 0, 14},
                             {1, 0, 0, 0, 14},
                             {1, 0, 0, 0, 14}}}, 56},
        // Every plan of up to 2 a kind over a few kinds, with a cap that binds.
        {"few of each", {{{0, 0, 2, 0, 2},
                          {2, 0, 2, 0, 2},
                          {0, 2, 0, 2, 0},
                          {0, 0, 2, 0, 2}}}, 5},
    };
    // clang-format on
    const Stats eggs[] = {{20, 10, 10, 10}, {60, 60, 60, 60}, {-4, 0, 75, 33}, {0, 0, 0, 0}};
    const std::vector<NamedGoal> goals = {
        {"体", fusion::MaximizeStat {Vitality}},
        {"攻", fusion::MaximizeStat {Attack}},
        {"防", fusion::MaximizeStat {Defense}},
        {"敏", fusion::MaximizeStat {Agility}},
        {"total", fusion::MaximizeTotal {}},
        {"reach nothing", fusion::ReachStats {{0, 0, 0, 0}}},
        {"reach a little", fusion::ReachStats {{21, 11, 11, 11}}},
        {"reach two stats", fusion::ReachStats {{30, 30, 1, 1}}},
        // No plan gets there: the closest one, then the fewest medicines.
        {"reach the impossible", fusion::ReachStats {{60, 60, 60, 60}}},
        {"reach one stat too high", fusion::ReachStats {{45, 0, 0, 0}}},
        {"reach one stat out of two", fusion::ReachStats {{0, 40, 0, 35}}},
        {"reach above 60", fusion::ReachStats {{61, 12, 0, 0}}},
    };
    for (const Case &row : cases) {
        for (const Stats &egg : eggs) {
            const auto expected = bruteForce(egg, row.limits, row.cap, goals);
            for (std::size_t g = 0; g < goals.size(); ++g) {
                SCOPED_TRACE(std::string(row.name) + ", egg " + std::to_string(egg[0]) + ","
                    + std::to_string(egg[1]) + "," + std::to_string(egg[2]) + ","
                    + std::to_string(egg[3]) + ", goal " + goals[g].name);
                const auto actual
                    = fusion::FindBestPlan(egg, inventoryOf(row.limits), goals[g].goal, row.cap);
                EXPECT_EQ(actual, expected[g]) << describe(actual) << "\ninstead of\n"
                                               << describe(expected[g]);
            }
        }
    }
}

MedicinePlan planOf(Stat stat, int grade, std::int32_t count)
{
    MedicinePlan plan {};
    plan[stat][static_cast<std::size_t>(grade - 1)] = count;
    return plan;
}

TEST(FindBestPlan, FindsHandCheckedPlans)
{
    MedicineInventory onlyVitalityBelowGrade5;
    for (auto &row : onlyVitalityBelowGrade5)
        row.fill(0);
    for (std::size_t grade = 0; grade < 4; ++grade)
        onlyVitalityBelowGrade5[Vitality][grade] = std::nullopt;
    MedicineInventory tenAttackGrade5;
    for (auto &row : tenAttackGrade5)
        row.fill(0);
    tenAttackGrade5[Attack][4] = 10;

    struct Case
    {
        const char *name;
        Stats egg;
        MedicineInventory inventory;
        PlanGoal goal;
        std::int32_t cap;
        BestPlan expected;
    };
    const Case cases[] = {
        // 40 grade-5 medicines are exactly the 6000 points of gain 42, the most 40 can give;
        // any gain spent on another stat takes from 攻's share.
        {"攻 from unlimited medicines", {20, 10, 10, 10}, {}, fusion::MaximizeStat {Attack}, 40,
            BestPlan {planOf(Attack, 5, 40), {31, 28, 15, 15}, 40}},
        // 体 gains 1 from gain 1 (1.5 / 1 × 1). One medicine below grade 5 gives no gain;
        // two give gain 1 as 3+3, or with a grade 4, the dearer.
        {"equally few medicines spare the dear grade", {1, 0, 0, 0}, onlyVitalityBelowGrade5,
            fusion::ReachStats {{2, 0, 0, 0}}, 40,
            BestPlan {planOf(Vitality, 3, 2), {2, 1, 1, 1}, 2}},
        {"no medicines allowed", {20, 10, 10, 10}, {}, fusion::MaximizeTotal {}, 0,
            BestPlan {{}, {20, 10, 10, 10}, 0}},
        {"no medicines cannot reach", {20, 10, 10, 10}, {}, fusion::ReachStats {{21, 0, 0, 0}}, 0,
            BestPlan {{}, {20, 10, 10, 10}, 0, {1, 0, 0, 0}}},
        // A full egg hatches 37 in every stat whatever it is fed: the hatched total is cut
        // from 240 to 150.
        {"above 60 is never reached", {60, 60, 60, 60}, {}, fusion::ReachStats {{61, 0, 0, 0}},
            1000, BestPlan {{}, {37, 37, 37, 37}, 0, {24, 0, 0, 0}}},
        // Ten grade-5 攻 medicines add 2 to 攻, as do eight (2.07 of gain 8 shared over
        // T = 54); seven add 1.
        {"the stock falls short", {20, 10, 10, 10}, tenAttackGrade5,
            fusion::ReachStats {{0, 28, 0, 0}}, 40,
            BestPlan {planOf(Attack, 5, 8), {22, 12, 11, 11}, 8, {0, 16, 0, 0}}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const BestPlan actual = fusion::FindBestPlan(row.egg, row.inventory, row.goal, row.cap);
        EXPECT_EQ(actual, row.expected) << describe(actual);
        EXPECT_EQ(fusion::HatchEgg(row.egg, actual.plan), actual.hatched);
        EXPECT_EQ(actual.reached(), row.expected.shortfall == Stats {});
    }
}

// A thousand unlimited medicines let every stat take any gain up to 60: the widest search.
TEST(FindBestPlan, HandlesTheLargestCap)
{
    const Stats egg {20, 10, 10, 10};
    const auto best = fusion::FindBestPlan(
        egg, {}, fusion::MaximizeStat {Attack}, fusion::PlanMedicineCapLimit);
    EXPECT_EQ(fusion::HatchEgg(egg, best.plan), best.hatched);
    const auto forty = fusion::FindBestPlan(egg, {}, fusion::MaximizeStat {Attack}, 40);
    EXPECT_GE(best.hatched[Attack], forty.hatched[Attack]);
}

TEST(FindBestPlan, RejectsArgumentsOutsideItsRangeInThePlayersWords)
{
    MedicineInventory negative;
    negative[Defense][2] = -1;
    struct Case
    {
        const char *name;
        MedicineInventory inventory;
        PlanGoal goal;
        std::int32_t cap;
        std::string message;
    };
    const Case cases[] = {
        {"negative cap", {}, fusion::MaximizeTotal {}, -1, "药数上限须在0到1000之间，而不是-1"},
        {"cap above 1000", {}, fusion::MaximizeTotal {}, 5000,
            "药数上限须在0到1000之间，而不是5000"},
        {"negative count", negative, fusion::MaximizeTotal {}, 40,
            "现有药品的数量不能为负数，而不是-1"},
        {"no such stat", {}, fusion::MaximizeStat {4}, 40,
            "要最高的一项须为体、攻、防、敏之一，而不是第4项"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        try {
            fusion::FindBestPlan({20, 10, 10, 10}, row.inventory, row.goal, row.cap);
            ADD_FAILURE() << "no PlanError";
        } catch (const fusion::PlanError &error) {
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

} // namespace
