/*
 * Runs the command line on fixture files and compares its exit status, standard output and
 * standard error with tables of cases. Calls go through run(), which names the data file ahead of
 * the case's own arguments. The search tests check the JSON answer, the printed table and the
 * refusal of an empty text. The name tests compare a command typed with shortened names against
 * the same command with full names, then check the answer when a name fits several pets or none.
 * No state is shared between runs, so cases can be added or reordered freely.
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
    // The vector is taken by value, so this insertion leaves the caller's row untouched; the name
    // tests use the same row again for a second run. The options land in front: {"search", "zzz"}
    // becomes {"--data", path, "search", "zzz"}.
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
        // Compared as parsed JSON: spacing and key order do not matter, but the order of the pets
        // does, and that is how the ranking is checked.
        json expected;
    };
    // The "x" row shows the ranking: 小鹿 has the initials xl, which begin with x, while 晨曦鹿 has cxl
    // and matches only through its second syllable, xi, so it comes later. The 坏蛋 row shows that
    // an unreadable record is still found, with series -1 and status 0.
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
        // The false argument turns off parse exceptions: output that is not JSON becomes a
        // discarded value, which equals no expected document, so the row fails with the raw text
        // shown and the loop goes on.
        EXPECT_EQ(json::parse(result.out, nullptr, false), row.expected) << result.out;
    }
}

TEST(KarvelinCliSearch, PrintsATableOrSaysNothingMatched)
{
    // Padding counts a Chinese character as two columns and leaves two blanks after the widest
    // cell: 晨曦鹿 takes 6 columns plus 2, so the header 宠物, with 4, is followed by 4 blanks.
    EXPECT_EQ(run("pets.dat", {"search", "chenxi"}).out,
        "宠物    系      类别\n"
        "晨曦鹿  月华系  融合宠物\n"
        "晨曦龟  月华系  融合宠物\n");
    // A record that is too short leaves the series cell blank but keeps its column, so the last
    // column stays aligned.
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
    // A wrong call gives status 2 and writes only to standard error, even with --json; a name that
    // fits no pet gives status 1 instead.
    const CliRun empty = run("pets.dat", {"--json", "search", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("要找的字"), std::string::npos) << empty.err;
    EXPECT_EQ(run("pets.dat", {"search"}).status, 2);
}

} // namespace

// A name typed on the command line means what it would in the windows: a guess the
// search makes alone is used and said, and the answer is the one its pet's name gives.
TEST(KarvelinCliNames, AGuessedNameAnswersAsItsPetsNameAndIsSaid)
{
    struct Case
    {
        const char *name;
        // Must have as many words as exact, in the same positions, because the loop below pairs
        // the two by index to work out the expected guesses.
        std::vector<std::string> typed; // the command with the names as typed
        std::vector<std::string> exact; // the same with the pets' names
        const char *said; // on stderr
    };
    const Case cases[] = {
        {"two parents by initials", {"odds", "xl", "sg"}, {"odds", "小鹿", "石龟"},
            "xl → 小鹿\nsg → 石龟\n"},
        {"a fused pet by initials", {"pairs", "cxl"}, {"pairs", "晨曦鹿"}, "cxl → 晨曦鹿\n"},
        {"a parent by pinyin beside a fused pet by name",
            {"candidates", "--main", "shigui", "晨曦龟"},
            {"candidates", "--main", "石龟", "晨曦龟"}, "shigui → 石龟\n"},
        {"any kind for a record", {"record", "cxg"}, {"record", "晨曦龟"}, "cxg → 晨曦龟\n"},
        {"a pet's stats by its name", {"egg", "--main", "sl"}, {"egg", "--main", "四灵"},
            "sl → 四灵\n"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CliRun exact = run("pets.dat", row.exact);
        const CliRun typed = run("pets.dat", row.typed);
        EXPECT_EQ(exact.err, "");
        // Compared with the exact run instead of a fixed 0, so a row may also hold a command that
        // fails.
        EXPECT_EQ(typed.status, exact.status);
        EXPECT_EQ(typed.out, exact.out);
        EXPECT_EQ(typed.err, row.said);

        // With --json the guesses have a key of their own; the rest is the exact answer.
        std::vector<std::string> typedJson = row.typed;
        std::vector<std::string> exactJson = row.exact;
        typedJson.insert(typedJson.begin(), "--json");
        exactJson.insert(exactJson.begin(), "--json");
        json guessed = json::parse(run("pets.dat", typedJson).out, nullptr, false);
        const json plain = json::parse(run("pets.dat", exactJson).out, nullptr, false);
        // Has to stop the test here: value() and erase() below throw on anything but an object,
        // and unparsable output is not one.
        ASSERT_TRUE(guessed.is_object()) << guessed;
        EXPECT_FALSE(plain.contains("resolved"));
        json expected = json::array();
        for (std::size_t i = 0; i < row.typed.size(); ++i) {
            if (row.typed[i] != row.exact[i])
                expected.push_back({{"typed", row.typed[i]}, {"name", row.exact[i]},
                    {"text", row.typed[i] + " → " + row.exact[i]}});
        }
        // Without a guess the key must be absent altogether, not an empty list.
        if (expected.empty())
            EXPECT_FALSE(guessed.contains("resolved"));
        else
            EXPECT_EQ(guessed.value("resolved", json()), expected);
        // Removed only after its check, so that the remaining document can be compared whole with
        // the exact answer.
        guessed.erase("resolved");
        EXPECT_EQ(guessed, plain);
    }
}

TEST(KarvelinCliNames, ANameForSeveralPetsOrNoneFailsListingWhatItCouldMean)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        json expected; // the --json document
        const char *said; // on stderr without --json
    };
    // The text on standard error is the JSON error and reason joined, plus a line break. The "cxl"
    // row has a single match and still fails, because fuse takes parents only; the fused pet is
    // offered under choices all the same.
    const Case cases[] = {
        {"several fused pets", {"pairs", "chenxi"},
            R"({"error": "没有名为“chenxi”的宠物", "reason": "（可指 2 只宠物：晨曦鹿、晨曦龟）",
                "choices": ["晨曦鹿", "晨曦龟"]})"_json,
            "没有名为“chenxi”的宠物（可指 2 只宠物：晨曦鹿、晨曦龟）\n"},
        {"only pets of the other kind", {"fuse", "cxl", "石龟"},
            R"({"error": "没有名为“cxl”的宠物", "reason": "（“cxl”找到的晨曦鹿是融合宠物，不能作父母）",
                "choices": ["晨曦鹿"]})"_json,
            "没有名为“cxl”的宠物（“cxl”找到的晨曦鹿是融合宠物，不能作父母）\n"},
        {"several of any kind for a record", {"record", "x"},
            R"({"error": "没有名为“x”的宠物", "reason": "（可指 3 只宠物：小鹿、晨曦鹿、晨曦龟）",
                "choices": ["小鹿", "晨曦鹿", "晨曦龟"]})"_json,
            "没有名为“x”的宠物（可指 3 只宠物：小鹿、晨曦鹿、晨曦龟）\n"},
        {"none: as it always failed", {"odds", "zzz", "石龟"},
            R"({"error": "没有名为“zzz”的宠物"})"_json, "没有名为“zzz”的宠物\n"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "--json");
        const CliRun answered = run("pets.dat", args);
        EXPECT_EQ(answered.status, 1);
        EXPECT_EQ(json::parse(answered.out, nullptr, false), row.expected) << answered.out;
        // The same failure without --json moves from standard output to standard error and keeps
        // status 1.
        const CliRun told = run("pets.dat", row.args);
        EXPECT_EQ(told.status, 1);
        EXPECT_EQ(told.out, "");
        EXPECT_EQ(told.err, row.said);
    }

    // An exact name of the other kind is used as it always was: the fusion itself fails.
    const CliRun fused = run("pets.dat", {"--json", "fuse", "晨曦鹿", "石龟"});
    EXPECT_EQ(fused.status, 1);
    EXPECT_EQ(json::parse(fused.out, nullptr, false).value("error", ""), "融合出错！");
    EXPECT_EQ(fused.err, "");
}
