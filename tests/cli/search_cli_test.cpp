/*
 * Runs the search command against small fixture files and compares its whole output, once as JSON
 * and once as the table for people. The helper puts the data file in front of the arguments, and
 * each call is a fresh run with no state shared between tests. Pets with damaged or odd records
 * are expected to be listed and marked, not dropped.
 */
#include "clirun.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

using testsupport::CliRun;

// args after "--data tests/data/<file>"
CliRun run(const char *file, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--data", testsupport::fixturePath(file)});
    return testsupport::runCli(args);
}

TEST(KarvelinCliSearch, ListsMatchingPetsBestFirstAsJson)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *text;
        json expected;
    };
    // JSON arrays compare in order, so a row with several pets checks the ranking as well as the
    // matches.
    const Case cases[] = {
        {"by name", "pets.dat", "小鹿",
            R"({"pets": [{"name": "小鹿", "series": 0, "fused": false}]})"_json},
        {"by pinyin, exact name before pinyin", "pets.dat", "XIAOLU",
            R"({"pets": [{"name": "小鹿", "series": 0, "fused": false}]})"_json},
        {"by initials", "pets.dat", "SL",
            R"({"pets": [{"name": "四灵", "series": 0, "fused": false}]})"_json},
        {"fused pets give their fused series", "pets.dat", "晨曦",
            R"({"pets": [{"name": "晨曦鹿", "series": 3, "fused": true},
                         {"name": "晨曦龟", "series": 3, "fused": true}]})"_json},
        {"initials prefix, then pinyin from a later syllable", "pets.dat", "x",
            R"({"pets": [{"name": "小鹿", "series": 0, "fused": false},
                         {"name": "晨曦鹿", "series": 3, "fused": true},
                         {"name": "晨曦龟", "series": 3, "fused": true}]})"_json},
        {"nothing matches", "pets.dat", "zzz", R"({"pets": []})"_json},
        {"a bad record and a short one", "check-broken.dat", "坏蛋",
            R"({"pets": [{"name": "坏蛋", "series": -1, "fused": false}]})"_json},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CliRun result = run(row.file, {"--json", "search", row.text});
        EXPECT_EQ(result.status, 0) << result.err;
        // With exceptions turned off, output that is not JSON becomes a discarded value. The row
        // then fails with its output shown, and the rows after it still run.
        EXPECT_EQ(json::parse(result.out, nullptr, false), row.expected) << result.out;
    }
}

TEST(KarvelinCliSearch, PrintsATableOrSaysNothingMatched)
{
    // Padding goes by display width, with a Chinese character as two columns: 宠物 takes 4 and gets
    // 4 spaces, 晨曦鹿 takes 6 and gets 2.
    EXPECT_EQ(run("pets.dat", {"search", "chenxi"}).out,
        "宠物    系      类别\n"
        "晨曦鹿  月华系  融合宠物\n"
        "晨曦龟  月华系  融合宠物\n");
    EXPECT_EQ(run("check-broken.dat", {"search", "duanwei"}).out,
        "宠物  系  类别\n"
        "短尾      记录有误\n");
    EXPECT_EQ(run("pets.dat", {"search", "风鸟"}).out,
        "宠物  系                           类别\n"
        "风鸟  不在任何系中（记录写的是5）  普通宠物\n");
    EXPECT_EQ(run("pets.dat", {"search", "zzz"}).out, "没有找到匹配“zzz”的宠物\n");
}

TEST(KarvelinCliSearch, RejectsAMissingOrEmptyText)
{
    // An empty text is given but refused, with nothing on standard output even under --json; the
    // last line leaves the argument out altogether.
    const CliRun empty = run("pets.dat", {"--json", "search", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("要找的字"), std::string::npos) << empty.err;
    EXPECT_EQ(run("pets.dat", {"search"}).status, 2);
}

} // namespace
