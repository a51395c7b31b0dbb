#include "cli/cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace {

using nlohmann::json;

struct CliRun
{
    int status = 0;
    std::string out;
    std::string err;
};

CliRun run(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(args, out, err);
    return {status, out.str(), err.str()};
}

std::string fixture(const char *name)
{
    return std::string(KARVELIN_TEST_DATA_DIR) + "/" + name;
}

// args after "--data pets.dat --json"
CliRun runJson(std::vector<std::string> args)
{
    args.insert(args.begin(), {"--data", fixture("pets.dat"), "--json"});
    return run(args);
}

const std::string NoPlan = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

TEST(KarvelinCli, AnswersEachCommand)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        json expected;
    };
    const Case cases[] = {
        {"series", {"series"}, R"({"series": ["青木系", "赤焰系", "玄水系", "苍风系"]})"_json},
        {"fused series", {"fused-series"},
            json {{"fused_series",
                {"晨曦系", "暮光系", "星辰系", "月华系", "日耀系", "雷霆系", "冰霜系", "烈焰系",
                    "幽影系", "圣光系", "苍穹系"}}}},
        {"pets of series 0", {"pets", "0"}, R"({"pets": ["小鹿", "石龟", "四灵", "无素"]})"_json},
        {"pets of fused series 3", {"pets", "33"}, R"({"pets": ["晨曦鹿", "晨曦龟"]})"_json},
        {"pets of no series", {"pets", "-1"}, R"({"pets": []})"_json},
        {"record", {"record", "小鹿"},
            R"({"name": "小鹿", "fields": [0,0,0,20,15,12,9,30,0,0,0,101,0]})"_json},
        {"record of no pet", {"record", ""},
            R"({"name": "", "fields": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]})"_json},
        {"fuse", {"--seed", "1", "fuse", "小鹿", "石龟"},
            R"({"code": 1001, "name": "晨曦鹿"})"_json},
        {"fuse drawing earth", {"--seed", "0", "fuse", "四灵", "石龟"},
            R"({"code": 1001, "name": "晨曦鹿"})"_json},
        {"fuse drawing water", {"--seed", "16", "fuse", "四灵", "石龟"},
            R"({"code": 1002, "name": "晨曦龟"})"_json},
        {"odds", {"odds", "四灵", "石龟"},
            R"({"outcomes": [{"code": 1001, "name": "晨曦鹿", "probability": 0.5},
                          {"code": 1002, "name": "晨曦龟", "probability": 0.5}]})"_json},
        {"odds of a failed chain", {"odds", "无素", "小鹿"},
            R"({"outcomes": [{"code": -1, "name": null, "probability": 1.0}]})"_json},
        {"find main", {"--seed", "7", "find-main", "小鹿", "晨曦鹿"},
            R"({"candidates": [{"series": "青木系", "pet": "小鹿"}, {"series": "青木系", "pet": "石龟"},
                            {"series": "青木系", "pet": "四灵"}, {"series": "", "pet": "风鸟"}]})"_json},
        {"find sub", {"--seed", "7", "find-sub", "小鹿", "晨曦鹿"},
            R"({"candidates": [{"series": "青木系", "pet": "小鹿"}, {"series": "青木系", "pet": "石龟"},
                            {"series": "青木系", "pet": "四灵"}, {"series": "苍风系", "pet": "赤兔"}]})"_json},
        {"find with unknown fused pet", {"find-sub", "小鹿", "无名"}, R"({"candidates": []})"_json},
        {"egg", {"egg", "--main", "20,15,12,9", "--sub1", "18,14,10,8"},
            R"({"egg": [19,14,11,8]})"_json},
        {"egg below level 80",
            {"egg", "--main", "20,15,12,9", "--main-low", "--sub1", "18,14,10,8"},
            R"({"egg": [16,12,9,7]})"_json},
        {"egg of second sub alone", {"egg", "--sub2", "100,50,25,10"},
            R"({"egg": [40,20,10,4]})"_json},
        {"hatch",
            {"hatch", "--egg", "20,10,10,10", "--plan", "0,0,0,0,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
            R"({"hatched": [24,11,11,11]})"_json},
        {"hatch with a huge count",
            {"hatch", "--egg", "10,10,10,10", "--plan",
                "0,0,0,0,20000000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
            R"({"hatched": [36,17,17,17]})"_json},
        {"hatch from a negative egg", {"hatch", "--egg", "-2147483648,70,0,0", "--plan", NoPlan},
            R"({"hatched": [5,60,1,1]})"_json},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CliRun result = runJson(row.args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(json::parse(result.out, nullptr, false), row.expected) << result.out;
    }
}

TEST(KarvelinCli, ReportsFailuresAsJson)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        int status;
        const char *error;
    };
    const std::string pets = fixture("pets.dat");
    const Case cases[] = {
        {"no fused pet for the code", {"--data", pets, "fuse", "小鹿", "火狐"}, 1, "融合出错！"},
        {"fuse without a main pet", {"--data", pets, "fuse", "", "小鹿"}, 1,
            "请确定主体、客体1和融宠结果中至少两项！"},
        {"search without a fused pet", {"--data", pets, "find-main", "小鹿", ""}, 1,
            "请确定主体、客体1和融宠结果中至少两项！"},
        {"missing data file", {"--data", fixture("no-such.dat"), "series"}, 1,
            "配置文件丢失，请重新安装!"},
        {"bad record", {"--data", fixture("check-broken.dat"), "record", "坏蛋"}, 2,
            "'x' is not a valid integer value"},
        {"bad medicine count",
            {"hatch", "--egg", "1,1,1,1", "--plan", "0,0,0,0,0,0,0,x,0,0,0,0,0,0,0,0,0,0,0,0"}, 2,
            "'x' is not a valid integer value"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "--json");
        const CliRun result = run(args);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(json::parse(result.out, nullptr, false), json({{"error", row.error}}));
    }
}

TEST(KarvelinCli, LooksForTheDataFileBesideItself)
{
    // The test program's folder holds no karvelin.dat.
    const CliRun result = run({"--json", "series"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        json::parse(result.out, nullptr, false), json({{"error", "配置文件丢失，请重新安装!"}}));
}

TEST(KarvelinCli, RejectsBadUsageOnStderr)
{
    const std::vector<std::string> cases[] = {
        {"--bogus", "series"},
        {},
        {"pets", "abc"},
        {"--seed", "-1", "series"},
        {"--seed", "4294967296", "series"},
        {"egg", "--main", "256,0,0,0"},
        {"egg", "--main", "1,2,3"},
        {"egg", "--sub1", "1,2,x,4"},
        {"hatch", "--egg", "1,2,3,4", "--plan", "1,2"},
        {"hatch", "--egg", "1,2,3", "--plan", NoPlan},
        {"hatch", "--plan", NoPlan},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CliRun result = runJson(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

TEST(KarvelinCli, ChecksTheDataFile)
{
    const CliRun broken = run({"--json", "--data", fixture("check-broken.dat"), "check"});
    EXPECT_EQ(broken.status, 1);
    const json problems = json::parse(broken.out, nullptr, false)["problems"];
    ASSERT_TRUE(problems.is_array());
    const auto badRecord = std::find_if(problems.begin(), problems.end(),
        [](const json &problem) { return problem["key"] == "坏蛋"; });
    ASSERT_NE(badRecord, problems.end());
    EXPECT_EQ((*badRecord)["section"], "data");
    EXPECT_EQ((*badRecord)["key"], "坏蛋");
    EXPECT_EQ((*badRecord)["line"], 10);
    EXPECT_EQ((*badRecord)["severity"], "error");
    EXPECT_TRUE((*badRecord)["message"].is_string());

    // Missing pictures and unmapped codes are warnings only.
    const CliRun warned = runJson({"check"});
    EXPECT_EQ(warned.status, 0);
    const json warnings = json::parse(warned.out, nullptr, false)["problems"];
    for (const json &problem : warnings)
        EXPECT_EQ(problem["severity"], "warning") << problem.dump();
}

TEST(KarvelinCli, PrintsAlignedTextForPeople)
{
    const std::string pets = fixture("pets.dat");
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        const char *expected;
    };
    const Case cases[] = {
        {"series", {"--data", pets, "series"},
            "序号  系\n0     青木系\n1     赤焰系\n2     玄水系\n3     苍风系\n"},
        {"find main", {"--data", pets, "--seed", "1", "find-main", "小鹿", "晨曦鹿"},
            "系      主体\n青木系  小鹿\n青木系  石龟\n青木系  四灵\n        风鸟\n"},
        {"egg", {"egg", "--main", "200,15,12,9"}, "宠物蛋\n体   攻  防  敏\n120  9   7   5\n"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CliRun result = run(row.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, row.expected);
    }
}

} // namespace
