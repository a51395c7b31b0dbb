/*
 * Checks the way from medicine counts and egg stats to the hatched pet, and the reading of the
 * medicine grid that supplies those counts. Whole results and recorded steps are compared with
 * worked tables. The planner's GainHatcher is compared with ExplainHatch over a wide range of
 * plans, and SpreadAdd with extended-precision arithmetic. The grid tests cover conversion, the
 * limit of 40 medicines and cells that hold no number.
 */
#include "fusion/hatch.h"

#include "petdata/error.h"

#include "stat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using fusion::MedicinePlan;
using fusion::MedicineTexts;
using fusion::Stats;

using testsupport::Stat;
using enum testsupport::Stat;

// One kind of medicine for planOf: which stat it feeds, its grade and how many.
struct Dose
{
    Stat stat;
    int grade; // 1..5
    std::int32_t count;
};

// Builds a plan from the doses named, with all other cells zero. A dose is assigned and not added,
// so naming the same stat and grade twice keeps the last count. Grades start at 1 and columns at
// 0, so a grade of 0 would index far outside the row.
MedicinePlan planOf(std::initializer_list<Dose> doses)
{
    MedicinePlan plan {};
    for (const Dose &dose : doses)
        plan[dose.stat][static_cast<std::size_t>(dose.grade - 1)] = dose.count;
    return plan;
}

TEST(HatchEgg, SpreadsGainsAndCaps)
{
    struct Case
    {
        const char *name;
        Stats egg;
        MedicinePlan plan;
        Stats expected;
    };
    // The first row in full: 10 * 150 = 1500 points, 1500 * 7 / 1000 = 10 gain, T = 50 + 10 / 2 =
    // 55. Vitality gets (20 + 5) / 55 * 10 = 4 and the others 10 / 55 * 10 = 1. In the second row
    // the add of 4 exceeds the whole gain of 3, because T = 3 / 2 is cut to 1 while the stat's own
    // half stays 1.5.
    const Case cases[] = {
        {"ten grade 5 on vitality", {20, 10, 10, 10}, planOf({{Vitality, 5, 10}}),
            {24, 11, 11, 11}},
        {"add above total gain", {0, 0, 0, 0}, planOf({{Vitality, 5, 3}}), {4, 1, 1, 1}},
        {"quotient rounds below 15", {25, 0, 0, 0}, planOf({{Attack, 5, 20}}), {39, 6, 1, 1}},
        {"quotient rounds below 10", {20, 12, 12, 12}, planOf({{Attack, 5, 35}, {Attack, 2, 1}}),
            {29, 27, 18, 18}},
        {"empty plan raises zero to one", {0, 5, 0, 0}, planOf({}), {1, 5, 1, 1}},
        {"empty plan cuts egg at 60", {70, 5, 0, 0}, planOf({}), {60, 5, 1, 1}},
        {"all zero skips spreading", {0, 0, 0, 0}, planOf({}), {0, 0, 0, 0}},
        {"hatched total capped at 150", {60, 60, 60, 60}, planOf({{Agility, 5, 40}}),
            {37, 37, 37, 37}},
        {"negative egg stat counts as 5", {-3, 10, 10, 10}, planOf({}), {5, 10, 10, 10}},
        {"total gain capped at 50", {10, 10, 10, 10}, planOf({{Vitality, 5, 60}, {Attack, 5, 60}}),
            {27, 27, 17, 17}},
        {"negative counts give no gain", {10, 10, 10, 10}, planOf({{Defense, 5, -40}}),
            {10, 10, 10, 10}},
        // 20,000,000 grade-5 medicines are 3e9 points: wrapped to 32 bits that would be
        // a negative sum and no gain at all.
        {"huge count does not wrap", {10, 10, 10, 10}, planOf({{Vitality, 5, 20'000'000}}),
            {36, 17, 17, 17}},
        {"largest counts everywhere", {10, 10, 10, 10},
            planOf({{Vitality, 5, std::numeric_limits<std::int32_t>::max()},
                {Attack, 5, std::numeric_limits<std::int32_t>::max()},
                {Defense, 5, std::numeric_limits<std::int32_t>::max()},
                {Agility, 5, std::numeric_limits<std::int32_t>::max()}}),
            {22, 22, 22, 22}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::HatchEgg(row.egg, row.plan), row.expected);
    }
}

// Field by field, so that a failure names the step.
void expectSameSteps(const fusion::HatchSteps &actual, const fusion::HatchSteps &expected)
{
    // The fields are compared in the order they are worked out, and a mismatch does not stop the
    // rest. The first failure listed is therefore the step where the calculation went astray.
    EXPECT_EQ(actual.points, expected.points);
    EXPECT_EQ(actual.rawGain, expected.rawGain);
    EXPECT_EQ(actual.gain, expected.gain);
    // Set when a gain was changed in either direction: 63 held to 60, but also -1 raised to 0.
    EXPECT_EQ(actual.gainCapped, expected.gainCapped);
    EXPECT_EQ(actual.totalGainBefore, expected.totalGainBefore);
    EXPECT_EQ(actual.totalGainCapped, expected.totalGainCapped);
    // Every scaled gain is cut to a whole number, so their sum can stay below 50: four gains of 60
    // become 12 each, 48 together.
    EXPECT_EQ(actual.scaledGain, expected.scaledGain);
    EXPECT_EQ(actual.totalGain, expected.totalGain);
    EXPECT_EQ(actual.egg, expected.egg);
    // Marks egg stats moved at either end: -3 counts as 5, and 70 counts as 60.
    EXPECT_EQ(actual.eggClamped, expected.eggClamped);
    EXPECT_EQ(actual.eggTotal, expected.eggTotal);
    // This is T, the egg total plus half the total gain without the remainder: 240 + 42 / 2 = 261.
    EXPECT_EQ(actual.spreadBase, expected.spreadBase);
    // The share before any limit, so it can be more than the stat finally rises by: 60 with an add
    // of 9 stays at 60.
    EXPECT_EQ(actual.add, expected.add);
    EXPECT_EQ(actual.spread, expected.spread);
    // Covers both limits of a spread stat, being held to 60 and being raised from 0 to 1.
    EXPECT_EQ(actual.spreadClamped, expected.spreadClamped);
    // The sum that is tested against 150, taken after the stats were limited: four times 60 is
    // 240, not 60 + 9 and so on.
    EXPECT_EQ(actual.hatchedTotalBefore, expected.hatchedTotalBefore);
    EXPECT_EQ(actual.hatchedTotalCapped, expected.hatchedTotalCapped);
    EXPECT_EQ(actual.hatched, expected.hatched);
}

TEST(ExplainHatch, RecordsEveryStepAndCap)
{
    struct Case
    {
        const char *name;
        Stats egg;
        MedicinePlan plan;
        // The initializers name the fields and must keep the order in which HatchSteps declares
        // them. Empty braces stand for four zeros or four times false.
        fusion::HatchSteps expected;
    };
    // In the second case eight grade 1 medicines below zero make -200 points, and -200 * 7 / 1000
    // = -1.4 is cut toward zero to -1. Agility gets (60 + 21) / 261 * 42 = 13, the other stats 60
    // / 261 * 42 = 9.
    const Case cases[] = {
        // 9000 points give 63, held to 60; G = 120 scales each to 60 × 50 / 120 = 25.
        {"both gain caps", {10, 10, 10, 10}, planOf({{Vitality, 5, 60}, {Attack, 5, 60}}),
            {.points = {9000, 9000, 0, 0},
                .rawGain = {63, 63, 0, 0},
                .gain = {60, 60, 0, 0},
                .gainCapped = {true, true, false, false},
                .totalGainBefore = 120,
                .totalGainCapped = true,
                .scaledGain = {25, 25, 0, 0},
                .totalGain = 50,
                .egg = {10, 10, 10, 10},
                .eggClamped = {},
                .eggTotal = 40,
                .spreadBase = 65,
                .add = {17, 17, 7, 7},
                .spread = {27, 27, 17, 17},
                .spreadClamped = {},
                .hatchedTotalBefore = 88,
                .hatchedTotalCapped = false,
                .hatched = {27, 27, 17, 17}}},
        // 60 + 9 and 60 + 13 are held to 60; 240 is then cut to 60 × 150 div 240 each.
        {"spread and total caps", {60, 60, 60, 60}, planOf({{Agility, 5, 40}, {Defense, 1, -8}}),
            {.points = {0, 0, -200, 6000},
                .rawGain = {0, 0, -1, 42},
                .gain = {0, 0, 0, 42},
                .gainCapped = {false, false, true, false},
                .totalGainBefore = 42,
                .totalGainCapped = false,
                .scaledGain = {0, 0, 0, 42},
                .totalGain = 42,
                .egg = {60, 60, 60, 60},
                .eggClamped = {},
                .eggTotal = 240,
                .spreadBase = 261,
                .add = {9, 9, 9, 13},
                .spread = {60, 60, 60, 60},
                .spreadClamped = {true, true, true, true},
                .hatchedTotalBefore = 240,
                .hatchedTotalCapped = true,
                .hatched = {37, 37, 37, 37}}},
        {"egg held and zero raised", {-3, 70, 0, 10}, planOf({}),
            {.points = {},
                .rawGain = {},
                .gain = {},
                .gainCapped = {},
                .totalGainBefore = 0,
                .totalGainCapped = false,
                .scaledGain = {},
                .totalGain = 0,
                .egg = {5, 60, 0, 10},
                .eggClamped = {true, true, false, false},
                .eggTotal = 75,
                .spreadBase = 75,
                .add = {},
                .spread = {5, 60, 1, 10},
                .spreadClamped = {false, false, true, false},
                .hatchedTotalBefore = 76,
                .hatchedTotalCapped = false,
                .hatched = {5, 60, 1, 10}}},
        // Gain 1 alone halves to T = 0: nothing is spread, zeros stay zeros.
        {"nothing to spread", {0, 0, 0, 0}, planOf({{Attack, 5, 1}}),
            {.points = {0, 150, 0, 0},
                .rawGain = {0, 1, 0, 0},
                .gain = {0, 1, 0, 0},
                .gainCapped = {},
                .totalGainBefore = 1,
                .totalGainCapped = false,
                .scaledGain = {0, 1, 0, 0},
                .totalGain = 1,
                .egg = {},
                .eggClamped = {},
                .eggTotal = 0,
                .spreadBase = 0,
                .add = {},
                .spread = {},
                .spreadClamped = {},
                .hatchedTotalBefore = 0,
                .hatchedTotalCapped = false,
                .hatched = {}}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const fusion::HatchSteps steps = fusion::ExplainHatch(row.egg, row.plan);
        expectSameSteps(steps, row.expected);
        // HatchEgg must end where the recorded steps end, so that explanation and result cannot
        // disagree.
        EXPECT_EQ(fusion::HatchEgg(row.egg, row.plan), steps.hatched);
    }
}

// The planner's hatcher remembers spread shares per egg; the shares must not leak
// between gain vectors that share a stat's gain but not the total.
TEST(GainHatcher, HatchesAsThePlanWouldEverywhere)
{
    // The second egg has a stat below zero, one above 60 and one at zero, so the hatcher has to
    // limit egg stats itself. The last egg has no points, which leaves T at 0 for an empty plan.
    const Stats eggs[] = {{20, 10, 10, 10}, {-5, 61, 0, 33}, {60, 60, 60, 60}, {0, 0, 0, 0}};
    for (const Stats &egg : eggs) {
        SCOPED_TRACE(testing::PrintToString(egg));
        // One hatcher serves all the plans of an egg. A new one per plan would start with nothing
        // remembered, and a wrongly reused share could not show.
        fusion::GainHatcher hatcher(egg);
        int mismatches = 0;
        // Grade-1 counts in steps of 23: every gain from 0 to 60 in steps of about 4.
        for (std::int32_t v = 0; v <= 345; v += 23)
            for (std::int32_t a = 0; a <= 345; a += 23)
                for (std::int32_t d = 0; d <= 345; d += 23)
                    for (std::int32_t g = 0; g <= 345; g += 23) {
                        const MedicinePlan plan = planOf(
                            {{Vitality, 1, v}, {Attack, 1, a}, {Defense, 1, d}, {Agility, 1, g}});
                        // The hatcher is given the gains after the limit of 60 per stat but before
                        // they are scaled to a total of 50, so the scaling is its own task.
                        const fusion::HatchSteps steps = fusion::ExplainHatch(egg, plan);
                        // The counter moves only on a mismatch, since the right side is skipped
                        // otherwise. Five are reported in detail; the total is checked after the
                        // loops.
                        if (hatcher.hatch(steps.gain) != steps.hatched && ++mismatches <= 5)
                            ADD_FAILURE() << "counts " << v << " " << a << " " << d << " " << g;
                    }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(SpreadAdd, RoundsLikeTheGame)
{
    struct Case
    {
        const char *name;
        std::int32_t egg, gain, t, g, expected;
    };
    // Quotient and product are rounded separately, so results that are whole on paper can fall
    // short: 25 / 35 * 21 is 15 but gives 14, and 20 / 74 * 37 is 10 but gives 9. The last row
    // gives -3.5, which is cut to -3 and not to -4.
    const Case cases[] = {
        {"exact quarter", 20, 10, 55, 10, 4},
        {"half stat", 0, 3, 1, 3, 4},
        {"25 / 35 * 21 falls below 15", 25, 0, 35, 21, 14},
        {"20 / 74 * 37 falls below 10", 20, 0, 74, 37, 9},
        {"no gain", 30, 0, 40, 0, 0},
        {"negative egg truncates toward zero", -7, 0, 2, 1, -3},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::SpreadAdd(row.egg, row.gain, row.t, row.g), row.expected);
    }
}

// Every add the hatching can ask for, against the 64-bit-significand hardware format.
TEST(SpreadAdd, MatchesExtendedPrecisionEverywhere)
{
    // Where long double has another precision, its quotients round differently and the comparison
    // below would prove nothing.
    if (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double has no 64-bit significand here";
    int mismatches = 0;
    for (std::int32_t egg = 0; egg <= 60; ++egg) {
        for (std::int32_t gain = 0; gain <= 60; ++gain) {
            // Exact in a float, since the values are multiples of one half and at most 90.
            // Rounding starts with the division.
            const float x = static_cast<float>(egg) + static_cast<float>(gain) / 2.0f;
            // The total gain is never above 50 when it is spread.
            for (std::int32_t g = 0; g <= 50; ++g) {
                // T is the egg total (this stat plus three others of 0..60) plus G div 2.
                for (std::int32_t t = std::max(1, egg + g / 2); t <= egg + 180 + g / 2; ++t) {
                    // The quotient is rounded before it is multiplied. Working out x * g / t
                    // instead would give exactly 15 for 25, 21 and 35 and lose the effect under
                    // test.
                    const long double q = static_cast<long double>(x) / t;
                    const long double p = q * g;
                    // The conversion drops the fraction, so a product barely under a whole number
                    // loses a full point.
                    const auto expected = static_cast<std::int32_t>(p);
                    const std::int32_t actual = fusion::SpreadAdd(egg, gain, t, g);
                    // Ten mismatches are printed at most, because one wrong rounding can repeat
                    // over a great many combinations.
                    if (actual != expected && ++mismatches <= 10)
                        ADD_FAILURE() << "egg " << egg << " gain " << gain << " T " << t << " G "
                                      << g << ": " << actual << " instead of " << expected;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// New cells are empty strings, which do not convert to a number. Filling them with 0 lets a test
// set only the cells it is about.
MedicineTexts zeroTexts()
{
    MedicineTexts texts;
    for (auto &row : texts)
        row.fill("0");
    return texts;
}

TEST(MedicinePlanFromTexts, ConvertsEveryCell)
{
    MedicineTexts texts = zeroTexts();
    texts[Vitality][4] = "10";
    // A leading blank is accepted, as in any whole number that is converted.
    texts[Agility][0] = " 7";
    // A negative count is kept as it is; only the hatching turns its gain into 0.
    texts[Attack][1] = "-2";
    MedicinePlan expected {};
    expected[Vitality][4] = 10;
    expected[Agility][0] = 7;
    expected[Attack][1] = -2;
    EXPECT_EQ(fusion::MedicinePlanFromTexts(texts), expected);
}

TEST(MedicinePlanFromTexts, StopsAtFirstBadCellStatByStat)
{
    MedicineTexts texts = zeroTexts();
    // Two cells are bad, and the message tells which was read first. Going grade by grade would
    // meet this empty cell before the x, so the expected x proves that the vitality row is
    // finished before attack begins.
    texts[Attack][0] = "";
    texts[Vitality][4] = "x";
    try {
        fusion::MedicinePlanFromTexts(texts);
        FAIL() << "no conversion error";
    } catch (const petdata::ConversionError &error) {
        EXPECT_STREQ(error.what(), "'x' is not a valid integer value");
    }
}

// Cells are (column = grade, row = stat) as the grid numbers them.
MedicineTexts gridWith(std::initializer_list<std::tuple<int, int, const char *>> cells)
{
    // Cells not listed stay 0. Column and row count from 1 and swap places on the way into the
    // texts, so {2, 1} is grade 2 of the first stat.
    MedicineTexts texts = zeroTexts();
    for (const auto &[column, row, text] : cells)
        texts[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = text;
    return texts;
}

TEST(CappedMedicineCount, HoldsTotalToForty)
{
    struct Case
    {
        const char *name;
        MedicineTexts texts; // already holding the edited value
        // The text of the edited cell once more. The function is not told which cell that is, only
        // what it holds.
        const char *value;
        // The count to put in place of the edited one, or nothing when it may stay.
        std::optional<std::int32_t> expected;
    };
    // The edited cell may hold 40 less the sum of the others. With 30 elsewhere 15 becomes 10, and
    // with -5 elsewhere the limit is 45, so 44 stays and 46 becomes 45. An empty value ends the
    // matter before the grid is read, which is why the x beside it raises no error. The answer can
    // be negative when another cell alone exceeds 40.
    const Case cases[] = {
        {"50 alone becomes 40", gridWith({{1, 1, "50"}}), "50", 40},
        {"within the limit", gridWith({{1, 1, "30"}, {2, 1, "1"}}), "1", std::nullopt},
        {"15 over 30 becomes 10", gridWith({{1, 1, "30"}, {2, 1, "15"}}), "15", 10},
        {"exactly the limit", gridWith({{1, 1, "30"}, {5, 4, "10"}}), "10", std::nullopt},
        {"others full", gridWith({{1, 1, "40"}, {3, 2, "7"}}), "7", 0},
        {"empty value is ignored", gridWith({{1, 1, "x"}, {2, 2, ""}}), "", std::nullopt},
        {"pasted negative raises the limit", gridWith({{1, 1, "-5"}, {2, 1, "44"}}), "44",
            std::nullopt},
        {"pasted negative limit 45", gridWith({{1, 1, "-5"}, {2, 1, "46"}}), "46", 45},
        // In 32 bits the total would wrap round to a negative number and lift the cap.
        {"huge pasted count does not wrap", gridWith({{1, 1, "2147483647"}, {2, 1, "1"}}), "1",
            40 - 2147483647},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::CappedMedicineCount(row.texts, row.value), row.expected);
    }
}

TEST(CappedMedicineCount, FailsOnCellThatIsNotANumber)
{
    // The edited value is a number here, so the whole grid is added up and the empty cell
    // elsewhere fails to convert.
    const MedicineTexts texts = gridWith({{1, 1, "5"}, {3, 2, ""}});
    EXPECT_THROW(fusion::CappedMedicineCount(texts, "5"), petdata::ConversionError);
}

TEST(MedicinesInGrid, CountsWholeNumbersAndSkipsTheRest)
{
    // A cell emptied while the player types, or pasted junk, is not a count yet.
    const MedicineTexts texts = gridWith({{1, 1, "5"}, {2, 3, "12"}, {3, 2, ""}, {4, 4, "x"}});
    // Here the empty cell and the x are passed over and 5 + 12 remain, whereas CappedMedicineCount
    // throws on such cells.
    EXPECT_EQ(fusion::MedicinesInGrid(texts), 17);
}

} // namespace
