/*
 * Tests the plan command, which searches for the medicines to feed an egg, and the --explain
 * output of hatch, which shows how a plan turns into hatched stats. Plans are compared with
 * fusion::FindBestPlan for the same egg, stock, goal and cap, and the hatched stats are worked out
 * again with fusion::HatchEgg from the plan the tool printed. Literal answers pin down one case of
 * each kind, in JSON and as text. No data file is named, since the eggs are given as numbers.
 */
#include "clirun.h"
#include "stat.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testsupport::CliRun;
using testsupport::runCli;

CliRun runJson(std::vector<std::string> args)
{
    args.insert(args.begin(), "--json");
    return runCli(args);
}

using testsupport::Stat;
using enum testsupport::Stat;

// Turns the flat list of twenty counts into rows of stats and columns of grades: cell 9 becomes
// plan[1][4], grade 5 for 攻. A list that is too short makes at() throw, so the test fails instead
// of reading past the end.
fusion::MedicinePlan planFromJson(const json &counts)
{
    fusion::MedicinePlan plan {};
    for (std::size_t cell = 0; cell < 20; ++cell)
        plan[cell / 5][cell % 5] = counts.at(cell).get<std::int32_t>();
    return plan;
}

TEST(PlanCommand, AnswersWithTheBestPlan)
{
    // A fresh inventory sets no limit, so each of these three only fills in the kinds it
    // restricts. They mirror the --have texts in the table below.
    fusion::MedicineInventory twoOfEach;
    for (auto &row : twoOfEach)
        row.fill(2);
    fusion::MedicineInventory noGrade5;
    for (auto &row : noGrade5)
        row[4] = 0;
    fusion::MedicineInventory threeGrade5OnAgility;
    // The last of the twenty cells, 3 × 5 + 4 = 19, which is why its --have text has nineteen
    // commas before the 3.
    threeGrade5OnAgility[Agility][4] = 3;

    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        fusion::Stats egg;
        fusion::MedicineInventory inventory;
        fusion::PlanGoal goal;
        // 40 wherever the row gives no --max, which is the tool's own default.
        std::int32_t cap;
    };
    // In --have an empty piece means unlimited and 0 means none, so a 0 in every fifth place rules
    // out grade 5 alone. The egg -7,75,0,0 is accepted although it lies outside 0 to 60, as hatch
    // accepts such eggs too.
    const Case cases[] = {
        {"攻 from unlimited medicines", {"--egg", "20,10,10,10", "--goal", "攻"}, {20, 10, 10, 10},
            {}, fusion::MaximizeStat {Attack}, 40},
        {"total within 12", {"--egg", "20,10,10,10", "--goal", "总", "--max", "12"},
            {20, 10, 10, 10}, {}, fusion::MaximizeTotal {}, 12},
        {"敏 from two of each",
            {"--egg", "5,30,12,40", "--goal", "敏", "--have",
                "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2"},
            {5, 30, 12, 40}, twoOfEach, fusion::MaximizeStat {Agility}, 40},
        {"targets without grade 5",
            {"--egg", "20,10,10,10", "--reach", "25,15,12,12", "--have", ",,,,0,,,,,0,,,,,0,,,,,0"},
            {20, 10, 10, 10}, noGrade5, fusion::ReachStats {{25, 15, 12, 12}}, 40},
        {"empty pieces leave kinds unlimited",
            {"--egg", "20,10,10,10", "--goal", "敏", "--have", ",,,,,,,,,,,,,,,,,,,3", "--max",
                "1000"},
            {20, 10, 10, 10}, threeGrade5OnAgility, fusion::MaximizeStat {Agility}, 1000},
        {"egg held like hatch", {"--egg", "-7,75,0,0", "--goal", "防"}, {-7, 75, 0, 0}, {},
            fusion::MaximizeStat {Defense}, 40},
        {"no medicines", {"--egg", "20,10,10,10", "--goal", "体", "--max", "0"}, {20, 10, 10, 10},
            {}, fusion::MaximizeStat {Vitality}, 0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "plan");
        const CliRun result = runJson(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const json answer = json::parse(result.out, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << result.out;

        // The plan has to be the very same one, not merely as good: where several plans reach the
        // same result, tool and library must settle on the same choice.
        const auto best = fusion::FindBestPlan(row.egg, row.inventory, row.goal, row.cap);
        const fusion::MedicinePlan plan = planFromJson(answer["plan"]);
        EXPECT_EQ(plan, best.plan) << result.out;
        EXPECT_EQ(answer["hatched"], json(fusion::HatchEgg(row.egg, plan)));
        EXPECT_EQ(answer["medicines"], best.medicines);
    }

    // 6000 points, exactly gain 42, all on 攻.
    EXPECT_EQ(json::parse(runJson({"plan", "--egg", "20,10,10,10", "--goal", "攻"}).out),
        R"({"plan": [0,0,0,0,0, 0,0,0,0,40, 0,0,0,0,0, 0,0,0,0,0],
            "hatched": [31,28,15,15], "medicines": 40,
            "summary": "最大攻击：用药 40 瓶，孵化后 体31 攻28 防15 敏15",
            "copy_text": "宠物蛋 体20 攻10 防10 敏10，喂 攻5级×40（共 40 瓶）→ 孵化 体31 攻28 防15 敏15"})"_json);
}

// Targets out of reach are still an answer with status 0; a script learns of it from "reached" and
// "shortfall". The shortfall is 60 - 37 = 23 for 体 and 38 - 37 = 1 for 攻, and it stays 0 where the
// target of 0 is exceeded.
TEST(PlanCommand, AnswersWithTheClosestPlanWhenNoneReachesTheTargets)
{
    // A full egg hatches 37 at most whatever it is fed: the hatched total is cut to 150.
    const std::vector<std::string> args
        = {"plan", "--egg", "60,60,60,60", "--reach", "60,38,0,0", "--max", "1000"};
    const CliRun scripted = runJson(args);
    EXPECT_EQ(scripted.status, 0) << scripted.err;
    json answer = json::parse(scripted.out, nullptr, false);
    EXPECT_EQ(answer.value("summary", ""),
        "达不到：最接近的方案差 体23 攻1；用药 0 瓶，孵化后 体37 攻37 防37 敏37");
    // The two sentences are taken out so that the rest can be compared whole, where an unexpected
    // key would fail.
    answer.erase("summary");
    answer.erase("copy_text");
    EXPECT_EQ(answer,
        R"({"plan": [0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0], "hatched": [37,37,37,37],
            "medicines": 0, "reached": false, "shortfall": [23,1,0,0]})"_json);

    const CliRun person = runCli(args);
    EXPECT_EQ(person.status, 0) << person.err;
    // Compares only the part before the hatched stats. If that heading were absent, find would
    // give npos, substr would return the whole text, and the comparison would fail.
    EXPECT_EQ(person.out.substr(0, person.out.find("孵化结果")),
        "达不到：最接近的方案差 体23 攻1\n"
        "喂药方案\n"
        "      1级  2级  3级  4级  5级\n"
        "体力  0    0    0    0    0\n"
        "腕力  0    0    0    0    0\n"
        "耐力  0    0    0    0    0\n"
        "速度  0    0    0    0    0\n");

    // Reached targets say so too.
    const json reached = json::parse(
        runJson({"plan", "--egg", "20,10,10,10", "--reach", "20,10,10,10"}).out, nullptr, false);
    // The targets equal the egg itself, which it meets, so nothing is short.
    EXPECT_EQ(reached.value("reached", false), true) << reached;
    EXPECT_EQ(reached["shortfall"], json::array({0, 0, 0, 0}));
}

// Each faulty command line must give status 2, leave stdout empty despite --json, and name the
// option at fault, so that the player knows which one to change.
TEST(PlanCommand, RejectsBadUsageNamingTheOption)
{
    const std::string twenty = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    struct Case
    {
        const char *name;
        std::vector<std::string> args; // after "plan --egg 20,10,10,10"
        const char *option;
    };
    // substr(1) drops the leading 1 of the twenty counts and the new text takes its place. The
    // list keeps its length, so only that first count can be the reason for the refusal. 1001 and
    // 61 are each one above the largest value allowed. With both --goal and --reach, or with
    // neither, --goal is the option named.
    const Case cases[] = {
        {"negative count", {"--goal", "攻", "--have", "-1" + twenty.substr(1)}, "--have"},
        {"count not a number", {"--goal", "攻", "--have", "x" + twenty.substr(1)}, "--have"},
        {"count with a fraction", {"--goal", "攻", "--have", "1.5" + twenty.substr(1)}, "--have"},
        {"too few counts", {"--goal", "攻", "--have", "1,2,3"}, "--have"},
        {"too many counts", {"--goal", "攻", "--have", twenty + ",1"}, "--have"},
        {"cap above 1000", {"--goal", "攻", "--max", "1001"}, "--max"},
        {"negative cap", {"--goal", "攻", "--max", "-1"}, "--max"},
        {"cap not a number", {"--goal", "攻", "--max", "forty"}, "--max"},
        {"target above 60", {"--reach", "61,0,0,0"}, "--reach"},
        {"negative target", {"--reach", "0,-1,0,0"}, "--reach"},
        {"three targets", {"--reach", "1,2,3"}, "--reach"},
        {"goal and targets", {"--goal", "攻", "--reach", "1,1,1,1"}, "--goal"},
        {"neither goal nor targets", {}, "--goal"},
        {"unknown goal", {"--goal", "力"}, "--goal"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"plan", "--egg", "20,10,10,10"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliRun result = runJson(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(row.option), std::string::npos) << result.err;
    }

    // 99999999999 does not fit a 32-bit integer and must be refused, not cut down to some other
    // stat.
    const std::vector<std::string> eggs[] = {{"1,2,3"}, {"1,2,x,4"}, {"1,2,3,99999999999"}};
    for (const auto &egg : eggs) {
        SCOPED_TRACE(egg[0]);
        const CliRun result = runJson({"plan", "--egg", egg[0], "--goal", "总"});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("--egg"), std::string::npos) << result.err;
    }
}

// The 40 bottles stand in the second row under 5级, the cell that JSON gives as number 9.
// Everything printed is compared, so the column widths count as well.
TEST(PlanCommand, PrintsTheGridForPeople)
{
    const CliRun result = runCli({"plan", "--egg", "20,10,10,10", "--goal", "攻"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
        "喂药方案\n"
        "      1级  2级  3级  4级  5级\n"
        "体力  0    0    0    0    0\n"
        "腕力  0    0    0    0    40\n"
        "耐力  0    0    0    0    0\n"
        "速度  0    0    0    0    0\n"
        "孵化结果\n"
        "体  攻  防  敏\n"
        "31  28  15  15\n"
        "最大攻击：用药 40 瓶，孵化后 体31 攻28 防15 敏15\n");
}

// Chosen so that both limits on growth act. 60 bottles of grade 5 make 9000 points and a raw gain
// of 63, cut to 60 for each of two stats. Together that is 120, above the 50 allowed in all, so
// each is scaled to 60 × 50 / 120 = 25.
const std::vector<std::string> BothGainCaps = {"hatch", "--egg", "10,10,10,10", "--plan",
    "0,0,0,0,60,0,0,0,0,60,0,0,0,0,0,0,0,0,0,0", "--explain"};

TEST(HatchExplain, GivesEveryStepToScripts)
{
    const CliRun result = runJson(BothGainCaps);
    EXPECT_EQ(result.status, 0) << result.err;
    const json document = json::parse(result.out, nullptr, false);
    EXPECT_EQ(document["hatched"], json({27, 27, 17, 17}));
    EXPECT_EQ(document["rows"].size(), 8u); // the steps as people read them
    // The hatched stats are egg plus add: 10 + 17 = 27 for the two fed stats and 10 + 7 = 17 for
    // the others. Their sum of 88 lies below the limit of 150, so hatched_total_capped and
    // hatched_cut stay false.
    EXPECT_EQ(document["steps"], R"({
            "points": [9000, 9000, 0, 0], "raw_gain": [63, 63, 0, 0], "gain": [60, 60, 0, 0],
            "gain_capped": [true, true, false, false], "total_gain_before": 120,
            "total_gain_capped": true, "scaled_gain": [25, 25, 0, 0], "total_gain": 50,
            "egg": [10, 10, 10, 10], "egg_clamped": [false, false, false, false],
            "egg_total": 40, "spread_base": 65, "add": [17, 17, 7, 7],
            "spread": [27, 27, 17, 17], "spread_clamped": [false, false, false, false],
            "hatched_total_before": 88, "hatched_total_capped": false,
            "gain_scaled": [true, true, false, false], "hatched_cut": [false, false, false, false]})"_json);
}

// A star marks a number that a limit has changed. The two growth lines show both limits in turn,
// first 63 cut to 60, then 60 scaled to 25 with the total at 50, while the egg line has no star
// because 10 lies within 0 to 60.
TEST(HatchExplain, MarksTheCapsThatActedForPeople)
{
    const CliRun result = runCli(BothGainCaps);
    EXPECT_EQ(result.status, 0) << result.err;
    for (const char *line : {"成长（每项0到60）    60*   60*   0   0   G=120\n",
             "成长（合计不过50）   25*   25*   0   0   50*\n",
             "蛋（0到60）          10    10    10  10  E=40\n",
             "增加                 17    17    7   7   T=65\n",
             "孵化结果\n体  攻  防  敏\n27  27  17  17\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nin\n" << result.out;
    }
}

} // namespace
