#include "fusion/hatch.h"

#include "petdata/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using fusion::MedicinePlan;
using fusion::MedicineTexts;
using fusion::Stats;

enum Stat { Vitality, Attack, Defense, Agility };

struct Dose
{
    Stat stat;
    int grade; // 1..5
    std::int32_t count;
};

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

TEST(SpreadAdd, RoundsLikeTheGame)
{
    struct Case
    {
        const char *name;
        std::int32_t egg, gain, t, g, expected;
    };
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
    if (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double has no 64-bit significand here";
    int mismatches = 0;
    for (std::int32_t egg = 0; egg <= 60; ++egg) {
        for (std::int32_t gain = 0; gain <= 60; ++gain) {
            const float x = static_cast<float>(egg) + static_cast<float>(gain) / 2.0f;
            for (std::int32_t g = 0; g <= 50; ++g) {
                // T is the egg total (this stat plus three others of 0..60) plus G div 2.
                for (std::int32_t t = std::max(1, egg + g / 2); t <= egg + 180 + g / 2; ++t) {
                    const long double q = static_cast<long double>(x) / t;
                    const long double p = q * g;
                    const auto expected = static_cast<std::int32_t>(p);
                    const std::int32_t actual = fusion::SpreadAdd(egg, gain, t, g);
                    if (actual != expected && ++mismatches <= 10)
                        ADD_FAILURE() << "egg " << egg << " gain " << gain << " T " << t << " G "
                                      << g << ": " << actual << " instead of " << expected;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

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
    texts[Agility][0] = " 7";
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
        const char *value;
        std::optional<std::int32_t> expected;
    };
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
    const MedicineTexts texts = gridWith({{1, 1, "5"}, {3, 2, ""}});
    EXPECT_THROW(fusion::CappedMedicineCount(texts, "5"), petdata::ConversionError);
}

} // namespace
