/*
 * Holds the Chinese texts built from chances, hatching plans, recipes, series and copied text to
 * their exact wording. Most tests fill the structures by hand and compare the finished string, so
 * no recipe search has to run first. Four values in a row stand for 体, 攻, 防 and 敏 in that order,
 * and the same index picks the stat in plans and goals. Tests that change one object step by step
 * depend on their order, because later expectations include what earlier lines set.
 */
#include "fusion/odds.h"
#include "words/chances.h"
#include "words/clipboard.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/plans.h"
#include "words/recipes.h"

#include "fusion/candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fusion::ElementDraw;

TEST(Wording, ChancesReadAsOnePercentageFormat)
{
    struct Row
    {
        const char *name;
        double probability;
        const char *text;
    };
    // Only exact 0 and 1 read as "0%" and "100%". Other values that two decimals would round to an
    // end get a bound instead: 0.00004 is 0.004%, which would print as zero, so it reads "<0.01%".
    // The tie is a real one, because 1/32 is exact in binary and gives 3.125%; rounding half to
    // even would print 3.12%.
    const Row rows[] = {
        {"none", 0.0, "0%"},
        {"certain", 1.0, "100%"},
        {"trailing zero dropped", 0.625, "62.5%"},
        {"whole percent", 0.5, "50%"},
        {"two decimals", 1.0 / 3, "33.33%"},
        {"a tie rounds up on every platform", 1.0 / 32, "3.13%"},
        {"one hundredth", 0.0105, "1.05%"},
        {"smallest shown", 0.0001, "0.01%"},
        {"rounds to zero", 0.00004, "<0.01%"},
        {"one state", 1.0 / 4294967296.0, "<0.01%"},
        {"rounds to certain", 0.99996, ">99.99%"},
        {"just below certain", 0.9999, "99.99%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::ChanceText(row.probability), row.text);
    }
}

TEST(Wording, ExactChancesAreReducedFractionsOfTheGeneratorStates)
{
    // The counts need 64 bits, because all the states together are 4294967296, one more than 32
    // bits hold. The fourth row is 1610612736 states; dividing both numbers by 536870912 leaves
    // 3/8.
    const std::pair<std::uint64_t, const char *> rows[] = {
        {0, "0"},
        {fusion::GeneratorStates, "1"},
        {fusion::GeneratorStates / 2, "1/2"},
        {3 * (fusion::GeneratorStates / 8), "3/8"},
        {1, "1/4294967296"},
    };
    for (const auto &[states, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fusion::ExactChanceText(states), text);
    }
}

TEST(Wording, DrawsNameTheElementEachParentGives)
{
    // Elements are numbered from 0 as 地, 水, 火, 风. A number outside that range, here -1 and 4,
    // reads as ？ instead of failing.
    EXPECT_EQ(fusion::DrawText({2, 3, 0}), "主体出火 × 客体出风");
    EXPECT_EQ(fusion::DrawText({0, 1, 0}), "主体出地 × 客体出水");
    EXPECT_EQ(fusion::DrawText({-1, 4, 0}), "主体出？ × 客体出？");

    // The third value is the number of generator states that give this draw. The two draws share
    // all the states, one quarter and three quarters.
    const std::vector<ElementDraw> draws {
        {0, 1, fusion::GeneratorStates / 4}, {1, 1, 3 * (fusion::GeneratorStates / 4)}};
    EXPECT_EQ(fusion::DrawsText(draws), "主体出地 × 客体出水；主体出水 × 客体出水");
    // The flag adds each draw's share of the states as a percentage: 25% and 75%.
    EXPECT_EQ(fusion::DrawsText(draws, true), "主体出地 × 客体出水 25%；主体出水 × 客体出水 75%");
    // An empty list gets a reason instead of an empty string.
    EXPECT_EQ(fusion::DrawsText({}), "（有一方没有元素）");
}

TEST(Wording, HatchStepsMarkEveryValueACapChanged)
{
    // Forty grade-5 medicines each for 体 and 攻 on a full egg: every cap but the egg's acts.
    fusion::MedicinePlan plan {};
    // The first index is the stat and the second the grade less one, so [0][4] holds the grade-5
    // medicines for 体.
    plan[0][4] = 40;
    plan[1][4] = 40;
    const fusion::HatchSteps steps = fusion::ExplainHatch({60, 60, 60, 60}, plan);
    // Only 体 and 攻 have growth to scale down, while the limit on the hatched total lowers all four
    // stats.
    EXPECT_EQ(steps.gainScaled, (std::array {true, true, false, false}));
    EXPECT_EQ(steps.hatchedCut, (std::array {true, true, true, true}));

    struct Row
    {
        const char *caption;
        std::array<const char *, 4> values;
        const char *total;
    };
    // Two limits on a sum can be followed by hand. Growth of 42 + 42 = 84 is over 50, so each
    // becomes 42 × 50 / 84 = 25. The hatched values are first held to 60 each, 240 together, and
    // 60 × 150 / 240 = 37.5 is cut to 37. Rounding down leaves a total of 148, below the limit and
    // not exactly on it.
    const Row expected[] = {
        {"药点", {"6000", "6000", "0", "0"}, ""},
        {"成长", {"42", "42", "0", "0"}, ""},
        {"成长（每项0到60）", {"42", "42", "0", "0"}, "G=84"},
        {"成长（合计不过50）", {"25*", "25*", "0", "0"}, "50*"},
        {"蛋（0到60）", {"60", "60", "60", "60"}, "E=240"},
        {"增加", {"13", "13", "11", "11"}, "T=265"},
        {"孵化（1到60）", {"60*", "60*", "60*", "60*"}, "H=240"},
        {"孵化（合计不过150）", {"37*", "37*", "37*", "37*"}, ""},
    };
    const std::vector<fusion::HatchStepRow> rows = fusion::HatchStepRows(steps);
    // Stops the test on a different row count, since the loop indexes both lists with the same
    // number.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(rows[i].caption, expected[i].caption);
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(rows[i].values[s], expected[i].values[s]);
            // The star in the text and the flag must agree in both directions, so a face can use
            // either one.
            EXPECT_EQ(rows[i].capped[s], rows[i].values[s].ends_with('*'));
        }
        EXPECT_EQ(rows[i].total, expected[i].total);
    }

    // Without medicines on a small egg no cap acts and nothing is marked.
    for (const fusion::HatchStepRow &row :
        fusion::HatchStepRows(fusion::ExplainHatch({20, 10, 10, 10}, {}))) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.capped, (std::array<bool, 4> {}));
        // A total carries its own star, as in "50*", and the capped flags cover just the four
        // stats, so the total is searched separately.
        EXPECT_EQ(row.total.find('*'), std::string::npos);
    }
}

TEST(Wording, PlansAndTheirShortfallReadAsOneLine)
{
    // The egg is 体20 攻10 防10 敏10. It is passed to PlanCopyText beside the plan, while PlanSummary
    // leaves it out.
    const fusion::Stats egg {20, 10, 10, 10};
    fusion::BestPlan best;
    best.plan[1][4] = 3;
    best.plan[3][0] = 1;
    // Set by hand to match the plan above: 3 + 1 bottles.
    best.medicines = 4;
    best.hatched = {20, 25, 10, 11};
    // Goal index 1 is 攻, which gives the leading words 最大攻击.
    EXPECT_EQ(fusion::PlanSummary(fusion::MaximizeStat {1}, best),
        "最大攻击：用药 4 瓶，孵化后 体20 攻25 防10 敏11");
    EXPECT_EQ(fusion::PlanCopyText(egg, best),
        "宠物蛋 体20 攻10 防10 敏10，喂 攻5级×3 敏1级×1（共 4 瓶）→ 孵化 体20 攻25 防10 敏11");
    // A plan that feeds nothing still gets words, so the text is never blank where a feed is
    // expected.
    EXPECT_EQ(fusion::PlanFeedText({}), "不喂药");

    // The closest plan to targets out of reach names what it lacks.
    best.shortfall = {0, 1, 0, 4};
    // Stats that lack nothing are left out: of 0, 1, 0, 4 only 攻 and 敏 are named.
    EXPECT_EQ(fusion::ShortfallText(best.shortfall), "达不到：最接近的方案差 攻1 敏4");
    EXPECT_EQ(fusion::ShortfallText({}), "");
    // The shortfall fits this goal: targets 20, 26, 10, 15 less the hatched 20, 25, 10, 11 leave
    // 0, 1, 0, 4. In the summary it takes the place of the goal's words, and in the copied line it
    // follows in brackets.
    EXPECT_EQ(fusion::PlanSummary(fusion::ReachStats {{20, 26, 10, 15}}, best),
        "达不到：最接近的方案差 攻1 敏4；用药 4 瓶，孵化后 体20 攻25 防10 敏11");
    EXPECT_EQ(fusion::PlanCopyText(egg, best),
        "宠物蛋 体20 攻10 防10 敏10，喂 攻5级×3 敏1级×1（共 4 瓶）→ 孵化 体20 攻25 防10 敏11"
        "（达不到：最接近的方案差 攻1 敏4）");
}

// The line every face copies for a recipe: parents by id, 客体2 only when there is one, the
// plan only when something is fed, the shortfall of a closest plan.
TEST(Wording, RecipesCopyAsOneLine)
{
    // The pets are added with 0 as their first value, yet print as #1, #2 and #3 in the order
    // added. A recipe refers to them by position from 0, so main = 0 is #1.
    fusion::Roster roster;
    roster.add({0, "岚尾狐", {}, false, ""});
    roster.add({0, "赤甲龟", {}, false, ""});
    roster.add({0, "青鳞蛇", {}, true, ""});
    fusion::Recipe recipe;
    recipe.main = 0;
    recipe.sub1 = 1;
    recipe.target = "岳鸣凤";
    recipe.probability = 0.625;
    recipe.egg = {20, 10, 10, 10};
    recipe.plan.hatched = {20, 10, 10, 10};
    EXPECT_EQ(fusion::RecipeText(roster, recipe),
        "#1 岚尾狐 × #2 赤甲龟 → 岳鸣凤 62.5%；宠物蛋 体20 攻10 防10 敏10；不喂药；"
        "孵化后 体20 攻10 防10 敏10");

    // From here the same recipe gains each optional part in turn: a third parent, a feed and a
    // shortfall. The lines below rely on these values staying set.
    recipe.sub2 = 2;
    recipe.plan.plan[1][4] = 3;
    recipe.plan.medicines = 3;
    recipe.plan.hatched = {20, 25, 10, 10};
    recipe.plan.shortfall = {0, 1, 0, 0};
    EXPECT_EQ(fusion::RecipeText(roster, recipe),
        "#1 岚尾狐 × #2 赤甲龟 + #3 青鳞蛇 → 岳鸣凤 62.5%；宠物蛋 体20 攻10 防10 敏10；"
        "喂药 攻5级×3（共 3 瓶）；孵化后 体20 攻25 防10 敏10（达不到：最接近的方案差 攻1）");
    // Only the end is compared, as the rest of the line was checked just above.
    recipe.alternatives = 998;
    EXPECT_TRUE(fusion::RecipeText(roster, recipe).ends_with("；另有 998 只相同的可替换"));
    EXPECT_EQ(fusion::RecipeSwapText(4), "与第4名只是客体1、客体2互换");

    // Why nothing qualifies, each reason in its own words; the target named where it matters.
    {
        fusion::RecipeRequest request;
        request.target = "岳鸣凤";
        request.minChance = 0.5;
        struct Case
        {
            fusion::RecipeNone none;
            const char *text;
        };
        // Every case runs with the same request and best chance, but the 50% asked for and the 25%
        // reached appear only in the BelowChance text.
        const Case cases[] {
            {fusion::RecipeNone::None, ""},
            {fusion::RecipeNone::EmptyRoster,
                "我的宠物里还没有宠物：先在我的宠物页添加至少两只，才有融合出「岳鸣凤」的配方"},
            {fusion::RecipeNone::OnePet,
                "我的宠物里只有 1 "
                "只宠物：融合要主体和客体1两只，再添加一只才有融合出「岳鸣凤」的配方"},
            {fusion::RecipeNone::NoPair, "我的宠物中没有哪两只能融合出「岳鸣凤」"},
            {fusion::RecipeNone::BelowChance,
                "没有概率达到 50% 的配方：我的宠物融合出「岳鸣凤」的概率最高只有 25%"},
            {fusion::RecipeNone::OutOfReach, "达不到目标：下面是最接近的配方"},
        };
        for (const Case &c : cases) {
            fusion::RecipeResult result;
            result.none = c.none;
            result.bestChance = 0.25;
            EXPECT_EQ(fusion::NoRecipeText(request, result), c.text);
        }
        fusion::RecipeResult result;
        result.none = fusion::RecipeNone::NoPair;
        // A request without a target speaks of any fused pet instead of putting an empty name in
        // quotes.
        EXPECT_EQ(fusion::NoRecipeText({}, result), "我的宠物中没有哪两只能融合出任何融合宠物");
        // 体 and 防 ask for exactly 60 and are not blamed; 99 and 70 are above the limit, so just 攻
        // and 敏 are named.
        request.goal = fusion::ReachStats {{60, 99, 60, 70}};
        result.none = fusion::RecipeNone::OverCap;
        EXPECT_EQ(fusion::NoRecipeText(request, result),
            "达不到目标 体60 攻99 防60 敏70（攻、敏超过了孵化的上限 60）：下面是最接近的配方");
        recipe.plan.shortfall = {16, 27, 0, 0};
        EXPECT_EQ(fusion::RecipeHatchedText(recipe), "体20 攻25 防10 敏10 差 体16 攻27");
        // Clearing the shortfall removes the 差 part. The goal cases below use this recipe again.
        recipe.plan.shortfall = {};
        EXPECT_EQ(fusion::RecipeHatchedText(recipe), "体20 攻25 防10 敏10");
    }

    // What each goal ranks by, as the heading, the chart and the front's words give it.
    struct Case
    {
        fusion::PlanGoal goal;
        const char *heading; // for 岳鸣凤
        const char *valueName;
        const char *valueText;
        const char *front;
    };
    // The value comes from the recipe as it now stands: 攻 is 25, the four stats add up to 20 + 25
    // + 10 + 10 = 65, and 3 bottles are fed. The first two goals want the most of their value,
    // while reaching targets wants the fewest bottles, so the front's wording turns from 最多 to 最少.
    const Case cases[] = {
        {fusion::MaximizeStat {1}, "融合出「岳鸣凤」的最强配方（最大攻击）", "孵化后攻", "攻25",
            "62.5% 时最多 攻25"},
        {fusion::MaximizeTotal {}, "融合出「岳鸣凤」的最强配方（最大总和）", "孵化后总和", "总和65",
            "62.5% 时总和最多 65"},
        {fusion::ReachStats {{0, 30, 0, 0}}, "融合出「岳鸣凤」的最强配方（达到目标）", "用药（瓶）",
            "3 瓶", "62.5% 时最少用药 3 瓶"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fusion::RecipeHeadingText("岳鸣凤", c.goal), c.heading);
        EXPECT_EQ(fusion::RecipeGoalValueName(c.goal), c.valueName);
        EXPECT_EQ(fusion::RecipeGoalValueText(c.goal, recipe), c.valueText);
        EXPECT_EQ(fusion::RecipeFrontText(c.goal, {recipe}), c.front);
    }
    // With no target the heading speaks of what the player's own pets can make.
    EXPECT_EQ(fusion::RecipeHeadingText("", fusion::MaximizeTotal {}),
        "我的宠物能融合出的最强配方（最大总和）");
}

// The recipe table and the copied text every face shows: 融宠 second and only for any target,
// "无" for no 客体2, the copied text the heading, the numbered lines, then the front.
TEST(Wording, RecipeTableAndCopyTextAreOneFormForEveryFace)
{
    fusion::Roster roster;
    roster.add({0, "岚尾狐", {}, false, ""});
    roster.add({0, "赤甲龟", {}, false, ""});
    roster.add({0, "青鳞蛇", {}, true, ""});
    fusion::Recipe plain;
    plain.main = 0;
    plain.sub1 = 1;
    plain.target = "岳鸣凤";
    plain.probability = 0.5;
    plain.egg = {20, 10, 10, 10};
    plain.plan.hatched = {20, 10, 10, 10};
    // Starts as a copy, so the two recipes share the first two parents, target and egg. The plain
    // one has the better chance and the fed one the higher 攻.
    fusion::Recipe fed = plain;
    fed.sub2 = 2;
    fed.probability = 0.25;
    fed.plan.plan[1][4] = 3;
    fed.plan.medicines = 3;
    fed.plan.hatched = {20, 25, 10, 10};

    using Cells = std::vector<std::string>;
    // An empty target means any, and each row must then say which pet it makes: ten columns
    // instead of nine.
    EXPECT_EQ(fusion::RecipeHeadings(""),
        (Cells {
            "名次", "融宠", "主体", "客体1", "客体2", "概率", "宠物蛋", "喂药", "药数", "孵化后"}));
    EXPECT_EQ(fusion::RecipeHeadings("岳鸣凤"),
        (Cells {"名次", "主体", "客体1", "客体2", "概率", "宠物蛋", "喂药", "药数", "孵化后"}));
    // The cells must be asked for with the same target as the headings, or every column after the
    // first shifts by one. The rank is handed in, counted from 1.
    EXPECT_EQ(fusion::RecipeCells(roster, plain, 1, ""),
        (Cells {"1", "岳鸣凤", "#1 岚尾狐", "#2 赤甲龟", "无", "50%", "体20 攻10 防10 敏10",
            "不喂药", "0", "体20 攻10 防10 敏10"}));
    EXPECT_EQ(fusion::RecipeCells(roster, fed, 2, "岳鸣凤"),
        (Cells {"2", "#1 岚尾狐", "#2 赤甲龟", "#3 青鳞蛇", "25%", "体20 攻10 防10 敏10", "攻5级×3",
            "3", "体20 攻25 防10 敏10"}));

    fusion::RecipeResult result;
    result.recipes = {plain, fed};
    // The front is a list of its own: it holds just the plain recipe here, so the last line gives
    // one point, 50% with 攻10.
    result.front = {plain};
    const fusion::PlanGoal goal = fusion::MaximizeStat {1};
    // The numbered lines are compared with RecipeText itself, so this checks the order, the
    // numbers and the line breaks, with no line break after the last line.
    EXPECT_EQ(fusion::RecipesCopyText(roster, "岳鸣凤", goal, result),
        "融合出「岳鸣凤」的最强配方（最大攻击）\n"
        "1. "
            + fusion::RecipeText(roster, plain)
            + "\n"
              "2. "
            + fusion::RecipeText(roster, fed)
            + "\n"
              "概率与目标：50% 时最多 攻10");
    // Without recipes nothing is copied, not even the heading.
    EXPECT_EQ(fusion::RecipesCopyText(roster, "", goal, {}), "");
}

TEST(Wording, AnyTargetIsNothingOrItsWord)
{
    EXPECT_TRUE(fusion::IsAnyTarget(""));
    EXPECT_TRUE(fusion::IsAnyTarget(fusion::AnyTargetWord));
    EXPECT_FALSE(fusion::IsAnyTarget("岳鸣凤"));
    // The whole word has to match; a longer name that begins with 任意 is an ordinary target.
    EXPECT_FALSE(fusion::IsAnyTarget("任意的"));
    EXPECT_NE(fusion::AnyTargetMeaning().find("“任意”"), std::string::npos);
}

// A bar shows one square per whole ten; values past either end show that end.
TEST(Wording, ElementBarsCountWholeTens)
{
    // The rest after dividing by ten is dropped, so 9 gives no square and 36 gives three. Results
    // stay within 0 to 10: -15 gives none and 250 gives ten.
    const std::pair<std::int32_t, std::int32_t> rows[]
        = {{-15, 0}, {0, 0}, {9, 0}, {36, 3}, {100, 10}, {250, 10}};
    for (const auto &[value, squares] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(fusion::ElementSquares(value), squares);
    }
    EXPECT_EQ(fusion::ElementBarText(36), "■■■");
    EXPECT_EQ(fusion::ElementBarText(-1), "");
}

TEST(Wording, GridCountSaysWhenATypedCountWasLowered)
{
    // No second value means the typed count was accepted as it stood; a value is the count it was
    // lowered to.
    EXPECT_EQ(fusion::MedicineCountText(12, std::nullopt), "已用 12/40");
    EXPECT_EQ(fusion::MedicineCountText(40, 3), "已用 40/40（已达上限，刚才的数量被减为 3）");
}

// Two parent series, one fused series, a line without "=" that lists nothing.
const char *const SeriesFile = "[系]\r\n青岚系=1\r\n注释行\r\n赤焰系=2\r\n[融合系]\r\n晨曦系=1\r\n";

TEST(Wording, SeriesAreNamedByTheirListsAndNothingOutsideThem)
{
    const petdata::PetData data {std::string(SeriesFile)};
    struct Row
    {
        const char *name;
        petdata::SeriesId series;
        const char *text;
    };
    // The first value tells fused from parent series and the second counts from 0 within that
    // list, so {false, 0} is the line 青岚系=1. The line without "=" takes no number, which leaves
    // 赤焰系 at 1. An id past its list is not an error and has an empty name.
    const Row rows[] = {
        {"first parent series", {false, 0}, "青岚系"},
        {"second, after an unlisted line", {false, 1}, "赤焰系"},
        {"past the parent list", {false, 2}, ""},
        {"none", {}, ""},
        {"fused series", {true, 0}, "晨曦系"},
        {"past the fused list", {true, 1}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(data.seriesName(row.series), row.text);
        // The key must lead back to the same id even for no series and for ids the file does not
        // list, so it cannot depend on the file.
        EXPECT_EQ(petdata::SeriesId::fromKey(row.series.key()), row.series);
    }
    EXPECT_EQ(data.fusedSeriesName(0), "晨曦系");
    EXPECT_EQ(data.seriesName(-1), "");

    // A record's series field as a player reads it: a name, or what the record says.
    EXPECT_EQ(fusion::SeriesText(data, 1), "赤焰系");
    // Field values from 30 up mean fused series: 30 is the first, and 34 would be index 4, which
    // this file lacks. The message repeats the raw 34 from the record, not the index worked out
    // from it.
    EXPECT_EQ(fusion::SeriesText(data, 30), "晨曦系");
    EXPECT_EQ(fusion::SeriesText(data, 34), "不在任何系中（记录写的是34）");
    EXPECT_EQ(fusion::SeriesText(data, 2), "不在任何系中（记录写的是2）");
}

TEST(Wording, SeriesIdsTellFusedSeriesFromParentSeries)
{
    EXPECT_EQ(petdata::seriesIdOf(5), (petdata::SeriesId {false, 5}));
    // 31 less 30 is index 1 among the fused series. A negative field means no series.
    EXPECT_EQ(petdata::seriesIdOf(31), (petdata::SeriesId {true, 1}));
    EXPECT_EQ(petdata::seriesIdOf(-1), petdata::SeriesId {});
    // Parent series first, then fused ones, each by index; keys never collide.
    EXPECT_LT((petdata::SeriesId {false, 2000}), (petdata::SeriesId {true, 0}));
    EXPECT_LT((petdata::SeriesId {true, 0}), (petdata::SeriesId {true, 1}));
    // Parent index 1000 is tried against fused index 0 because a key made by adding a fixed offset
    // of 1000 would make them equal.
    EXPECT_NE((petdata::SeriesId {false, 1000}).key(), (petdata::SeriesId {true, 0}).key());
}

TEST(Wording, EmptyAnswersSayWhy)
{
    // This data lists series but no pets, so the summary can name the missing record as the
    // reason.
    const petdata::PetData data {std::string(SeriesFile)};
    fusion::PairList none;
    EXPECT_EQ(fusion::PairsSummary(data, "岳鸣凤", none),
        "没有能融合出「岳鸣凤」的组合：融宠「岳鸣凤」在数据文件里没有记录。");
    fusion::PairList some;
    // Only the number of listed pairs matters to the summary, so the pairs themselves stay empty.
    some.pairs.resize(2);
    some.total = 5;
    EXPECT_EQ(fusion::PairsSummary(data, "岳鸣凤", some),
        "能融合出「岳鸣凤」的组合共 5 对，按概率列出前 2 对。");
    // When the list already shows all the pairs, the words about listing the first few are
    // dropped.
    some.total = 2;
    EXPECT_EQ(fusion::PairsSummary(data, "岳鸣凤", some), "能融合出「岳鸣凤」的组合共 2 对。");
    // A filter's count beside the whole answer's.
    some.total = 9;
    some.kept = 3;
    some.filtered = true;
    EXPECT_EQ(fusion::PairsSummary(data, "岳鸣凤", some),
        "能融合出「岳鸣凤」的组合筛选后 3 对（共 9 对），按概率列出前 2 对。");
    // The missing parent is 主体, so the one at hand is called 客体1. The whole count, 28, comes
    // before the filtered count, 3.
    EXPECT_EQ(fusion::CandidatesSummary(fusion::MissingParent::Main, "岚尾狐", "岳鸣凤", 28, 3),
        "与客体1「岚尾狐」融合出「岳鸣凤」，可作主体的宠物筛选后 3 个（共 28 个）。");
    EXPECT_EQ(fusion::NoCandidatesText(fusion::MissingParent::Sub, "理由。"),
        "没有可作客体1的宠物：理由。");

    // A fused pet as the present parent is told as such, not by its series field.
    const petdata::PetData pets {std::string(SeriesFile)
        + "[data]\r\n岳鸣凤=100,0,0,20,10,10,10,10,0,0,0,1,30\r\n"
          "岚尾狐=1,0,0,20,10,10,10,0,0,10,0,2,0\r\n"};
    // The pet at hand is itself fused, and the answer gives that as the reason.
    EXPECT_EQ(fusion::WhyNoCandidates(pets, fusion::MissingParent::Main, "岳鸣凤", "岳鸣凤", 0),
        "客体1「岳鸣凤」是融合宠物，不能作父母。");
}

TEST(Wording, ACopySaysWhatWentOnTheClipboard)
{
    const std::string sixty(60, 'a');
    struct Row
    {
        const char *name;
        std::string copied;
        std::string expected;
    };
    // A line end closes a line and does not open another, so the table with three of them counts 3
    // lines, and the \r before \n is not shown. The long row has 62 characters: the first 60 are
    // 59 letters and 岳, then … follows. Cutting at 60 bytes would split 岳, which takes three bytes
    // in UTF-8. An empty copy also loses the colon.
    const Row rows[] = {
        {"one line", "KV1-abc", "已复制：KV1-abc"},
        {"a table: its first line and how many", "岚尾狐 × 赤甲龟\n岳鸣凤 50%\n雷尾狐 50%\n",
            "已复制：岚尾狐 × 赤甲龟（共 3 行）"},
        {"Windows line ends", "甲\r\n乙\r\n", "已复制：甲（共 2 行）"},
        {"sixty characters shown whole", sixty, "已复制：" + sixty},
        {"a longer line cut by characters, not bytes", std::string(59, 'a') + "岳鸣凤",
            "已复制：" + std::string(59, 'a') + "岳…"},
        {"nothing", "", "已复制"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::CopiedText(row.copied), row.expected);
    }
}

} // namespace
