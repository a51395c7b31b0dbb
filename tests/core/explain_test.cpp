/*
 * Checks the sentences that explain a fusion to the player against the calculations they describe.
 * A small data file held in a string supplies the pets; hand-written parents, eggs and medicine
 * plans supply the rest of the numbers. Tables pin exact sentences for chosen inputs, and the
 * steps returned beside those sentences are compared with ComputeEgg and ExplainHatch, so wording
 * and arithmetic cannot drift apart. The rule sections then follow one pair through draw, fusion,
 * egg and hatching, each stage feeding on the numbers of the one before.
 */
#include "words/explain.h"

#include "fusion/odds.h"
#include "fusion/rule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using fusion::EggParent;
using fusion::MedicinePlan;
using fusion::Stats;

// Two parent series that fuse, a pet of each element count, one without elements, a
// bad record and a fused pet.
const char *const Fixture = "[系]\n青木系=1\n赤焰系=1\n"
                            "[融合系]\n晨曦系=1\n暮光系=1\n星辰系=1\n月华系=1\n日耀系=1\n"
                            "[data]\n"
                            "独角=0,0,0,24,7,33,38,87,0,0,0,1,0\n"
                            "双翼=0,0,0,32,35,38,26,0,54,54,0,2,1\n"
                            "三尾=0,0,0,5,19,22,19,15,0,61,22,3,0\n"
                            "四象=0,0,0,13,17,6,13,19,30,5,36,4,1\n"
                            "无素=0,0,0,10,10,10,10,0,0,0,0,5,0\n"
                            "坏记录=0,0,0,x,1,1,1,1,1,1,1,6,0\n"
                            "晨曦鹿=1001,0,0,30,25,20,15,40,40,0,0,7,30\n"
                            "[融合]\n1001=晨曦鹿\n";

// Each element's states when the pet draws as the main pet, and as the sub pet after a
// main pet with four elements draws first, straight from the rule's odds.
std::map<std::int32_t, std::uint64_t> marginal(std::uint8_t elements, bool asSub)
{
    std::map<std::int32_t, std::uint64_t> states;
    // The other parent's mask is fixed, so adding up over its draws leaves the counts of the
    // tested side alone. These are raw state counts, not percentages: main and sub can match the
    // same chances only if both count the same number of states.
    const auto draws
        = asSub ? fusion::ElementDrawOdds(0xF, elements) : fusion::ElementDrawOdds(elements, 0x2);
    for (const fusion::ElementDraw &draw : draws)
        states[asSub ? draw.subElement : draw.mainElement] += draw.states;
    return states;
}

TEST(DrawChances, AreWhatTheRuleDrawsAsMainAndAsSub)
{
    // The 16 values of a four-bit mask are all the combinations of elements, the empty one
    // included.
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        const auto chances = fusion::DrawChancesOf(static_cast<std::uint8_t>(mask)).chances;
        std::map<std::int32_t, std::uint64_t> states;
        for (const fusion::ElementChance &chance : chances)
            states[chance.element] = chance.states;
        EXPECT_EQ(states, marginal(static_cast<std::uint8_t>(mask), false));
        EXPECT_EQ(states, marginal(static_cast<std::uint8_t>(mask), true));
    }
}

TEST(DrawChances, NameTheRuleBehindThem)
{
    const petdata::PetData data(Fixture);
    struct Row
    {
        const char *pet;
        const char *tip;
    };
    // With two or three elements their order decides, not their size: 三尾 has 地15, 火61 and 风22 and
    // still draws 地, and 双翼 with 水 and 火 both at 54 draws 水. The last four rows draw nothing, each
    // for a different reason that the tip has to name.
    const Row rows[] = {
        {"独角", "独角 抽到：地 100%\n只有一种元素，总是抽它"},
        {"双翼", "双翼 抽到：水 100%\n有2到3种元素时总是抽第一种（按地、水、火、风的次序）"},
        {"三尾", "三尾 抽到：地 100%\n有2到3种元素时总是抽第一种（按地、水、火、风的次序）"},
        // The largest element, wind 36, is never drawn.
        {"四象", "四象 抽到：地 50%、水 50%\n有4种元素时只在地、水中抽，各占一半，火和风抽不到"},
        {"无素", "无素 抽不到元素\n没有任何元素，融合不出宠物"},
        {"坏记录", "坏记录 抽不到元素\n记录有误，读不出元素"},
        {"没有的", "没有的 抽不到元素\n在数据文件里没有记录"},
        {"晨曦鹿", "晨曦鹿 抽不到元素\n融合宠物不能作主体或客体，不抽元素"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pet);
        EXPECT_EQ(fusion::DrawChancesTip(row.pet, fusion::DrawChancesOf(data, row.pet)), row.tip);
    }
}

EggParent picked(Stats stats, bool belowLevel80 = false)
{
    return {true, stats, belowLevel80};
}

TEST(EggShares, ShowEachParentsArithmeticAndAddUpToTheEgg)
{
    // The stats of 200 are there to be ignored: if a parent that is not picked leaked into a sum,
    // the totals below would jump.
    const EggParent none {false, {200, 200, 200, 200}, false};
    struct Row
    {
        const char *name;
        EggParent main;
        EggParent sub1;
        EggParent sub2;
        const char *vitality;
    };
    // Each division drops its remainder before the next step, so the order of steps shows in the
    // results. Two subs of 2 and 3 give 5 ÷2 = 2, then 2 ×4÷10 = 0; scaling before halving would
    // give 1. Below level 80, 20 becomes 16 first and then 16 ×6÷10 = 9, where 20 alone gives 12.
    const Row rows[] = {
        {"main and first sub", picked({20, 15, 12, 9}), picked({18, 14, 10, 8}), none,
            "体：客体1 18 → ÷1 ×4÷10 = 7；主体 20 ×6÷10 = 12；合计 19"},
        {"main below level 80", picked({20, 15, 12, 9}, true), picked({18, 14, 10, 8}), none,
            "体：客体1 18 → ÷1 ×4÷10 = 7；主体 20（80级以下 ×8÷10 = 16）×6÷10 = 9；合计 16"},
        {"two subs divide before scaling", none, picked({2, 0, 0, 0}), picked({3, 0, 0, 0}),
            "体：客体1 2 + 客体2 3 = 5 → ÷2 ×4÷10 = 0；没有主体：0；合计 0"},
        {"second sub below level 80", picked({100, 0, 0, 0}), picked({50, 0, 0, 0}),
            picked({55, 0, 0, 0}, true),
            "体：客体1 50 + 客体2 55（80级以下 ×8÷10 = 44）= 94 → ÷2 ×4÷10 = 18；主体 100 "
            "×6÷10 = 60；合计 78"},
        {"main alone", picked({20, 15, 12, 9}), none, none,
            "体：没有客体：0；主体 20 ×6÷10 = 12；合计 12"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const fusion::EggShares shares = fusion::ExplainEggShares(row.main, row.sub1, row.sub2);
        EXPECT_EQ(shares.lines[0], row.vitality);
        // The table pins only the 体 sentence; this comparison covers all that the egg holds.
        EXPECT_EQ(shares.steps.egg, fusion::ComputeEgg(row.main, row.sub1, row.sub2));
    }
}

MedicinePlan feeding(std::size_t stat, std::int32_t grade5)
{
    MedicinePlan plan {};
    // Index 4 is grade 5, and the braces above leave the other 19 counts at zero.
    plan[stat][4] = grade5;
    return plan;
}

TEST(HatchExplanation, WalksEachStatFromPointsToTheHatchedValue)
{
    // 体 past its own cap of 60, the four gains together past 50.
    MedicinePlan overTotalGain {};
    for (auto &row : overTotalGain)
        row[4] = 10;
    // Sixty medicines make 9000 points, a gain of 63 held to 60; the other stats gain 10 each. The
    // sum of 90 is scaled to 50, giving 33 + 5 + 5 + 5 = 48 after rounding down, which is why the
    // row below spreads 48 and not 50.
    overTotalGain[0][4] = 60;
    struct Row
    {
        const char *name;
        Stats egg;
        MedicinePlan plan;
        std::size_t stat;
        const char *line;
    };
    // In the first row exact arithmetic gives 25 ÷ 35 × 21 = 15, yet 14 is expected: the quotient
    // is inexact and the fraction is cut afterwards. Multiplying before dividing would change this
    // result, so the order of operations is part of what the row pins.
    const Row rows[] = {
        // Twenty medicines on attack: vitality takes 14 of the 21, attack only 6.
        {"gain shared out", {25, 0, 0, 0}, feeding(1, 20), 0,
            "体：药点 0 → 成长 ×7÷1000 = 0；蛋 25；分得 (25 + 0÷2) ÷ 35 × 21 取整 = 14，25 + 14 = "
            "39；孵化 39"},
        {"the fed stat", {25, 0, 0, 0}, feeding(1, 20), 1,
            "攻：药点 3000 → 成长 ×7÷1000 = 21；蛋 0；分得 (0 + 21÷2) ÷ 35 × 21 取整 = 6，0 + 6 = "
            "6；孵化 6"},
        {"egg held, hatched total cut", {70, 60, 60, 60}, {}, 0,
            "体：药点 0 → 成长 ×7÷1000 = 0；蛋 70，超过60按60计；分得 (60 + 0÷2) ÷ 240 × 0 取整 = "
            "0，60 + 0 = 60；合计超过150：60 ×150÷240 = 37；孵化 37"},
        {"gain over 60 and the total gain cap", {20, 10, 10, 10}, overTotalGain, 0,
            "体：药点 9000 → 成长 ×7÷1000 = 63，超过60按60计 → ×50÷90 = 33；蛋 20；分得 (20 + "
            "33÷2) ÷ 74 × 48 取整 = 23，20 + 23 = 43；孵化 43"},
        {"nothing to spread", {0, 0, 0, 0}, {}, 2,
            "防：药点 0 → 成长 ×7÷1000 = 0；蛋 0；不分得成长；孵化 0"},
        {"negative egg counts 5", {-3, 0, 0, 0}, {}, 0,
            "体：药点 0 → 成长 ×7÷1000 = 0；蛋 -3，小于0按5计；分得 (5 + 0÷2) ÷ 5 × 0 取整 = 0，5 "
            "+ 0 "
            "= 5；孵化 5"},
        {"raised to 1", {5, 0, 0, 0}, {}, 1,
            "攻：药点 0 → 成长 ×7÷1000 = 0；蛋 0；分得 (0 + 0÷2) ÷ 5 × 0 取整 = 0，0 + 0 = "
            "0，不足1按1计"
            "；孵化 1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const fusion::HatchExplanation words = fusion::ExplainHatchInWords(row.egg, row.plan);
        // The steps must equal those of ExplainHatch in full, while the sentence is checked only
        // for the stat the row names.
        EXPECT_EQ(words.steps, fusion::ExplainHatch(row.egg, row.plan));
        EXPECT_EQ(words.stats[row.stat], row.line);
    }
}

TEST(HatchExplanation, TotalsSayWhatTheCapsDid)
{
    const auto spread = fusion::ExplainHatchInWords({25, 0, 0, 0}, feeding(1, 20));
    EXPECT_EQ(spread.totals,
        (std::vector<std::string> {"成长合计 G = 0 + 21 + 0 + 0 = 21",
            "蛋合计 E = 25 + 0 + 0 + 0 = 25", "T = E + G÷2 = 25 + 21÷2 = 35"}));
    EXPECT_EQ(spread.hatchedTotal, "孵化合计 H = 39 + 6 + 1 + 1 = 47，不超过150，不再缩减");

    // Each stat becomes 60 ×150÷240 = 37 after rounding down, so the four add up to 148 rather
    // than 150.
    const auto cut = fusion::ExplainHatchInWords({60, 60, 60, 60}, {});
    EXPECT_EQ(cut.hatchedTotal,
        "孵化合计 H = 60 + 60 + 60 + 60 = 240，超过150：每项 ×150÷240（每项1到60），孵化后 体37 "
        "攻37 防37 敏37");
    // With T at 0 there is nothing to divide by, so no gain is shared out and the stats stay 0.
    // The minimum of 1 applies only when T is above 0, as the rows "nothing to spread" and "raised
    // to 1" show.
    const auto nothing = fusion::ExplainHatchInWords({0, 0, 0, 0}, {});
    EXPECT_EQ(nothing.totals.back(), "T = E + G÷2 = 0 + 0÷2 = 0，不大于0：成长不分给任何一项");
}

TEST(RuleSections, WorkTheExamplesOutFromTheData)
{
    const petdata::PetData data(Fixture);
    const auto defaults = fusion::DefaultRuleExamplePets(data);
    EXPECT_EQ(defaults.main, "独角");
    EXPECT_EQ(defaults.sub, "双翼");

    const auto sections = fusion::RuleSections(data, "", "");
    // The names below bind to elements 0 to 3, so the size has to be settled before they are read.
    ASSERT_EQ(sections.size(), 4u);
    const auto &[draw, fusionRule, egg, hatch]
        = std::tie(sections[0], sections[1], sections[2], sections[3]);
    for (const fusion::RuleSection &section : sections)
        EXPECT_FALSE(section.formula.empty()) << section.title;

    // The two parents and the first pet with four elements.
    ASSERT_EQ(draw.example.size(), 3u);
    EXPECT_EQ(draw.example[2],
        "四象 抽到：地 50%、水 50%。元素 地19 水30 火5 风36，有4种元素时只在地、水中抽，各占一半，"
        "火和风抽不到");

    const auto odds = fusion::PredictionOdds(data, "独角", "双翼");
    // One line names the pair and the resulting series; one more follows for each entry of the
    // odds.
    ASSERT_EQ(fusionRule.example.size(), 1 + odds.size());
    EXPECT_EQ(fusionRule.example[0], "独角（青木系）× 双翼（赤焰系）→ 日耀系");

    // These stats repeat the fixture's records of 独角 and 双翼 and must change together with them.
    const EggParent main = picked({24, 7, 33, 38});
    const EggParent sub = picked({32, 35, 38, 26});
    const auto shares = fusion::ExplainEggShares(main, sub, {});
    // The four stat sentences sit between an opening line and the closing 80级以下 variant, hence the
    // offsets 1 to 5.
    EXPECT_EQ(std::vector(egg.example.begin() + 1, egg.example.begin() + 5),
        std::vector(shares.lines.begin(), shares.lines.end()));
    EXPECT_EQ(egg.example.back(),
        "主体勾选“80级以下”时，体：客体1 32 → ÷1 ×4÷10 = 12；主体 24（80级以下 ×8÷10 = 19）"
        "×6÷10 = 11；合计 23");

    // Hatching starts from the egg worked out above. Its 体 is 32 ×4÷10 = 12 plus 24 ×6÷10 = 14,
    // the 26 in the first line of the example.
    const auto lines = fusion::HatchExplanationLines(
        fusion::ExplainHatchInWords(shares.steps.egg, fusion::RuleExamplePlan()));
    EXPECT_EQ(hatch.example.front(), "宠物蛋 体26 攻18 防34 敏32，喂 体5级×10");
    EXPECT_EQ(std::vector(hatch.example.begin() + 1, hatch.example.end()), lines);
}

TEST(RuleSections, KeepTheFormulasWithoutPetsToShowThemOn)
{
    // One series and no pet records: the formulas do not depend on the data, but the examples do.
    const petdata::PetData data("[系]\n青木系=1\n");
    for (const fusion::RuleSection &section : fusion::RuleSections(data, "", "")) {
        SCOPED_TRACE(section.title);
        EXPECT_FALSE(section.formula.empty());
        EXPECT_EQ(section.example, std::vector<std::string> {"数据文件里没有可作例子的宠物。"});
    }
}

} // namespace
