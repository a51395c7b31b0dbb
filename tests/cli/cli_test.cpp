/*
 * Runs the command line tool through testsupport::runCli and checks its exit status, stdout and
 * stderr. Most tests are tables of arguments and answers, run against the fixture pets.dat. JSON
 * answers are compared by value, in places with room for added keys, while the text for people is
 * compared by phrase or character for character. Expected numbers and names depend on the
 * fixture's records, so editing pets.dat means revisiting these tables.
 */
#include "clirun.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace {

using nlohmann::json;

using testsupport::CliRun;

CliRun run(const std::vector<std::string> &args)
{
    return testsupport::runCli(args);
}

// args after "--data pets.dat --json"
CliRun runJson(std::vector<std::string> args)
{
    // Options go in front of the command, as the tool's usage line has them: runJson({"pets",
    // "0"}) runs --data pets.dat --json pets 0. An empty args leaves the options with no command,
    // which RejectsBadUsageOnStderr makes use of.
    args.insert(args.begin(), {"--data", testsupport::fixturePath("pets.dat"), "--json"});
    return run(args);
}

// Twenty zero counts, the length a plan must have. It is a valid plan that feeds nothing, so a
// refused row that uses it fails for its egg and not for its plan.
const std::string NoPlan = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// Scripts and the web page's tests read the tool's documents: a key they know keeps its
// value, new keys may come beside it. The operations that turn expected into actual,
// other than adding a key.
json changesBeyondAddedKeys(const json &expected, const json &actual)
{
    json changes = json::array();
    // diff gives a JSON Patch, the operations that turn expected into actual, so a lost key comes
    // as "remove" and a changed value as "replace". If actual did not parse, the types differ and
    // the patch is a "replace" of the whole document, so the comparison fails as it should.
    for (const json &operation : json::diff(expected, actual)) {
        // An element appended to an array is also an "add", but its path ends in "/-". It counts
        // as a change: an extra pet in "pets" gives "/pets/-" and is kept, while a new key "note"
        // gives "/note" and is let through, as is a new key of an object inside an array.
        if (operation["op"] != "add" || operation["path"].get<std::string>().ends_with("/-"))
            changes.push_back(operation);
    }
    return changes;
}

// One row for each kind of answer, all expected to exit with 0. That includes questions with an
// empty answer: a series that does not exist, a record of an empty name, or a parent without
// elements, where the reason stands beside the empty list.
TEST(KarvelinCli, AnswersEachCommand)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        json expected;
    };
    // Eggs: the sums fit 60% of the main pet plus 40% of a single sub, fractions dropped. 20 and
    // 18 give 12 + 7.2 = 19.2, so 19; 15 and 14 give 9 + 5.6 = 14.6, so 14. 小鹿's record holds 20,
    // 15, 12, 9, which is why naming it gives the same egg as typing those numbers. A fused series
    // is numbered 30 plus its place in fused_series: 月华系 is at 3, so its pets are asked for with
    // 33.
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
            R"({"outcomes": [{"code": 1001, "name": "晨曦鹿", "probability": 0.5, "pairs": [[0, 1]]},
                          {"code": 1002, "name": "晨曦龟", "probability": 0.5, "pairs": [[1, 1]]}]})"_json},
        {"candidates for the main pet", {"candidates", "--main", "小鹿", "晨曦鹿"},
            R"({"candidates": [
                {"series": 0, "series_name": "青木系", "pet": "小鹿", "probability": 1.0},
                {"series": 0, "series_name": "青木系", "pet": "石龟", "probability": 1.0},
                {"series": 0, "series_name": "青木系", "pet": "四灵", "probability": 1.0},
                {"series": 5, "series_name": "", "pet": "风鸟", "probability": 1.0}]})"_json},
        {"candidates for the sub pet", {"candidates", "--sub", "石龟", "晨曦龟"},
            R"({"candidates": [
                {"series": 0, "series_name": "青木系", "pet": "石龟", "probability": 1.0},
                {"series": 0, "series_name": "青木系", "pet": "四灵", "probability": 0.5}]})"_json},
        {"candidates none, and why", {"candidates", "--main", "无素", "晨曦鹿"},
            R"({"candidates": [], "reason": "客体1「无素」没有任何元素，融合不出宠物。"})"_json},
        {"pairs, best first", {"pairs", "晨曦龟", "--limit", "3"},
            R"({"pairs": [{"main": "石龟", "sub": "石龟", "probability": 1.0},
                       {"main": "石龟", "sub": "四灵", "probability": 0.5},
                       {"main": "四灵", "sub": "石龟", "probability": 0.5}], "total": 4})"_json},
        {"pairs counted only", {"pairs", "晨曦龟", "--limit", "0"},
            R"({"pairs": [], "total": 4})"_json},
        {"egg of named pets", {"egg", "--main", "小鹿", "--sub1", "18,14,10,8"},
            R"({"egg": [19,14,11,8]})"_json},
        {"find main", {"--seed", "7", "find-main", "小鹿", "晨曦鹿"},
            R"({"candidates": [{"series": "青木系", "pet": "小鹿"}, {"series": "青木系", "pet": "石龟"},
                            {"series": "青木系", "pet": "四灵"}, {"series": "", "pet": "风鸟"}]})"_json},
        {"find sub", {"--seed", "7", "find-sub", "小鹿", "晨曦鹿"},
            R"({"candidates": [{"series": "青木系", "pet": "小鹿"}, {"series": "青木系", "pet": "石龟"},
                            {"series": "青木系", "pet": "四灵"}, {"series": "苍风系", "pet": "赤兔"}]})"_json},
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
    // The seeds fix the random draw. 四灵 and 石龟 have two equally likely outcomes, and seed 0 draws
    // 1001 where seed 16 draws 1002. A change to the generator, or to how many numbers are drawn
    // before the fusion, can therefore break these rows while the odds stay right.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CliRun result = runJson(row.args);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it;
        // SCOPED_TRACE names the row in the failure.
        EXPECT_EQ(result.status, 0) << result.err;
        // The last argument, false, makes parse return a discarded value on bad JSON instead of
        // throwing, so the failure message can still show what the tool printed.
        EXPECT_EQ(changesBeyondAddedKeys(row.expected, json::parse(result.out, nullptr, false)),
            json::array())
            << result.out;
    }
}

// With --json a failure is a document with an "error" key. The rows show two statuses: 1 when the
// question cannot be answered, such as a fusion with no result or a missing file, and 2 when a
// number in the data file or the plan does not read as one.
TEST(KarvelinCli, ReportsFailuresAsJson)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        int status;
        const char *error;
    };
    const std::string pets = testsupport::fixturePath("pets.dat");
    // Each row brings its own --data or none, since the files differ and hatch on plain numbers
    // needs no file. That is why the loop adds --json itself instead of calling runJson.
    const Case cases[] = {
        {"no fused pet for the code", {"--data", pets, "fuse", "小鹿", "火狐"}, 1, "融合出错！"},
        {"fuse without a main pet", {"--data", pets, "fuse", "", "小鹿"}, 1,
            "请确定主体、客体1和融宠结果中至少两项！"},
        {"search without a fused pet", {"--data", pets, "find-main", "小鹿", ""}, 1,
            "请确定主体、客体1和融宠结果中至少两项！"},
        {"missing data file named by the user", {"--data", "no/such.dat", "series"}, 1,
            "数据文件不存在：no/such.dat"},
        {"bad record", {"--data", testsupport::fixturePath("check-broken.dat"), "record", "坏蛋"},
            2, "'x' is not a valid integer value"},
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
        // A failure the core can explain adds its "reason"; the error stays the window's.
        const json document = json::parse(result.out, nullptr, false);
        // value returns a std::string here, so the texts are compared and not the pointers. A
        // document without "error" gives "", which matches no row.
        EXPECT_EQ(document.value("error", ""), row.error) << result.out;
    }
}

// Puts an unknown name in each place a command takes one: either parent, the fused pet, or an
// option's value. Unlike the empty name, which record answers with a row of -1 and status 0, an
// unknown name is a failure with status 1.
TEST(KarvelinCli, ReportsNamesTheDataFileDoesNotKnow)
{
    const std::vector<std::string> cases[] = {
        {"record", "无名"},
        {"fuse", "无名", "小鹿"},
        {"odds", "小鹿", "无名"},
        {"candidates", "--main", "无名", "晨曦鹿"},
        {"candidates", "--sub", "小鹿", "无名"},
        {"pairs", "无名"},
        {"find-main", "小鹿", "无名"},
        {"find-sub", "无名", "晨曦鹿"},
        {"egg", "--sub1", "无名"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CliRun result = runJson(args);
        EXPECT_EQ(result.status, 1);
        // The whole document is compared, so here even an added key fails the test. The doubled
        // braces make an object: a list whose elements are pairs starting with a string is read as
        // keys and values.
        EXPECT_EQ(
            json::parse(result.out, nullptr, false), json({{"error", "没有名为“无名”的宠物"}}));
    }
}

// Calls run because runJson would name a data file. Without --data the message is a different one
// from the 数据文件不存在 given for a file the user named.
TEST(KarvelinCli, LooksForTheDataFileBesideItself)
{
    // The test program's folder holds no karvelin.dat.
    const CliRun result = run({"--json", "series"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        json::parse(result.out, nullptr, false), json({{"error", "配置文件丢失，请重新安装!"}}));
}

// Wrong usage is told on stderr with status 2, and stdout stays empty even under --json, so a
// script never finds half a document there. This differs from the bad count in
// ReportsFailuresAsJson, which has the same status but comes as JSON on stdout.
TEST(KarvelinCli, RejectsBadUsageOnStderr)
{
    // Several rows sit just past a limit: 4294967296 is one more than the largest seed, and three
    // stats or two counts fall short of the four and twenty needed. candidates needs exactly one
    // of --main and --sub, so both the row with neither and the row with the two together are
    // refused.
    const std::vector<std::string> cases[] = {
        {"--bogus", "series"},
        {},
        {"--seed", "-1", "series"},
        {"--seed", "4294967296", "series"},
        {"egg", "--main", "256,0,0,0"},
        {"egg", "--main", "1,2,3"},
        {"egg", "--sub1", "1,2,x,4"},
        {"hatch", "--egg", "1,2,3,4", "--plan", "1,2"},
        {"hatch", "--egg", "1,2,3", "--plan", NoPlan},
        {"hatch", "--plan", NoPlan},
        {"candidates", "小鹿", "晨曦鹿"},
        {"candidates", "--main", "--sub", "小鹿", "晨曦鹿"},
        {"pairs", ""},
        {"pairs", "晨曦鹿", "--limit", "-1"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CliRun result = runJson(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
        // Told in Chinese: none of the parser's English comes through.
        for (const char *english :
            {"required", "expected", "convert", "Run with", "Value", "missing"})
            EXPECT_EQ(result.err.find(english), std::string::npos) << result.err;
    }
}

// Where the tool used to answer in the data file's or the parser's terms (a field number,
// a placeholder, an outcome of -1 with exit 0), it answers in the player's words.
TEST(KarvelinCli, SpeaksPlainWords)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args; // after "--data pets.dat"
        int status;
        const char *said; // on stdout for status 0, else on stderr
    };
    // said is looked for anywhere in the output, so a row may give only the start of a message, as
    // the one without a command does. Where said ends in a line break, it also pins where the
    // message stops.
    const Case cases[] = {
        {"odds of a fused parent fail as fuse does", {"odds", "晨曦鹿", "小鹿"}, 1,
            "融合出错！主体「晨曦鹿」是融合宠物，不能作父母。\n"},
        {"odds of a parent without elements", {"odds", "小鹿", "无素"}, 1,
            "融合出错！客体1「无素」没有任何元素，融合不出宠物。\n"},
        {"fuse says why too", {"fuse", "小鹿", "火狐"}, 1,
            "融合出错！这两只宠物只会融合出代码1005，数据文件里没有这个代码的融宠。\n"},
        {"pets of a series by name", {"pets", "青木系"}, 0, "小鹿\n石龟\n四灵\n无素\n"},
        {"pets of a fused series by name", {"pets", "月华系"}, 0, "晨曦鹿\n晨曦龟\n"},
        {"a series without pets", {"pets", "暮光系"}, 0, "暮光系没有宠物\n"},
        {"a number that is no series", {"pets", "-1"}, 0,
            "-1不是任何系的序号，也没有宠物记在它下面\n"},
        {"a series name the file does not know", {"pets", "无此系"}, 1, "没有名为“无此系”的系\n"},
        {"an unknown command names the commands", {"bogus"}, 2,
            "没有“bogus”这个命令；可用的命令有 series、fused-series、pets、record、fuse、odds、"
            "find-main、find-sub、candidates、pairs、egg、hatch、plan、explain、check、search、"
            "roster、recipe、reachable、share、observe、verify、journal、data。"},
        {"no command names them too", {}, 2, "缺少命令；可用的命令有 series、"},
        {"a missing parent by its role", {"fuse", "小鹿"}, 2, "缺少客体名\n"},
        {"a number out of range", {"--seed", "-1", "series"}, 2,
            "--seed 须为0到4294967295的整数，而不是 -1\n"},
        {"a switch given a value", {"egg", "--main-low=x"}, 2, "--main-low 是开关，后面不带取值\n"},
        {"an option given twice", {"--seed", "1", "--seed", "2", "series"}, 2,
            "--seed 只能给一次\n"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), {"--data", testsupport::fixturePath("pets.dat")});
        const CliRun result = run(args);
        EXPECT_EQ(result.status, row.status);
        // An answer goes to stdout and a refusal to stderr; looking only in the right one also
        // proves the message was not sent to the other.
        const std::string &said = row.status == 0 ? result.out : result.err;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
    }

    // With --json, the failure keeps its keys and adds why.
    const CliRun odds = runJson({"odds", "晨曦鹿", "小鹿"});
    EXPECT_EQ(odds.status, 1);
    EXPECT_EQ(changesBeyondAddedKeys(
                  json::parse(
                      R"({"error": "融合出错！", "reason": "主体「晨曦鹿」是融合宠物，不能作父母。",
                      "outcomes": [{"code": -1, "name": null, "probability": 1.0, "pairs": [[0, 0]]}]})"),
                  json::parse(odds.out, nullptr, false)),
        json::array())
        << odds.out;
}

// The exit status follows the worst problem found: the broken file has an error and gives 1, while
// pets.dat has only warnings and gives 0.
TEST(KarvelinCli, ChecksTheDataFile)
{
    const CliRun broken
        = run({"--json", "--data", testsupport::fixturePath("check-broken.dat"), "check"});
    EXPECT_EQ(broken.status, 1);
    // Copied out by value, because the parsed document is a temporary that is gone at the end of
    // the statement. If "problems" is missing, the copy is null and the is_array check below stops
    // the test.
    const json problems = json::parse(broken.out, nullptr, false)["problems"];
    ASSERT_TRUE(problems.is_array());
    // Found by key and not by position, so other problems may be listed before it. The ASSERT
    // after it must stay ahead of the lines that read *badRecord, which would otherwise go through
    // the end iterator.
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

TEST(KarvelinCli, SumsUpManyWarningsOfOneKind)
{
    // pets.dat has no picture folder beside it: nine pets without a picture each.
    const CliRun summed = run({"--data", testsupport::fixturePath("pets.dat"), "check"});
    EXPECT_EQ(summed.status, 0);
    EXPECT_NE(summed.out.find("警告：9处宠物缺少图片文件（--all 逐条列出）"), std::string::npos)
        << summed.out;
    // 101 is the picture number in 小鹿's record. Its own line must be absent here and present with
    // --all, where the hint about --all must go in turn; the two halves together show that a
    // warning is either summed up or listed, not both.
    EXPECT_EQ(summed.out.find("缺少图片文件101.gif"), std::string::npos);

    const CliRun all = run({"--data", testsupport::fixturePath("pets.dat"), "check", "--all"});
    EXPECT_NE(all.out.find("缺少图片文件101.gif"), std::string::npos);
    EXPECT_EQ(all.out.find("逐条列出"), std::string::npos);

    // Errors are never summed up.
    const CliRun broken = run({"--data", testsupport::fixturePath("check-broken.dat"), "check"});
    EXPECT_NE(broken.out.find("坏蛋"), std::string::npos);
}

// Help needs no data file and exits with 0. It also comes before the check for required arguments:
// candidates --help succeeds, though candidates without --main or --sub is refused as wrong usage.
TEST(KarvelinCli, ExplainsHelpInChinese)
{
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *text :
        {"用法：karvelin-cli [选项] 命令", "选项：", "命令：", "candidates", "pairs"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    const CliRun commandHelp = run({"candidates", "--help"});
    EXPECT_EQ(commandHelp.status, 0);
    for (const char *text : {"用法：karvelin-cli candidates [选项] 已有宠物名 融宠名",
             "不能与 --sub 同时给出", "--json"})
        EXPECT_NE(commandHelp.out.find(text), std::string::npos) << text << '\n' << commandHelp.out;
    // A command within a command names the whole line.
    EXPECT_NE(run({"explain", "egg", "--help"}).out.find("用法：karvelin-cli explain egg [选项]"),
        std::string::npos);

    // No placeholder, label or footer in the parser's English or the data file's terms.
    for (const CliRun &shown :
        {help, commandHelp, run({"egg", "--help"}), run({"plan", "--help"})}) {
        // Checked as plain substrings, letter case included, so an option description that uses
        // one of these words, even inside a longer one, fails the test.
        for (const char *term : {"字段", "“data”", "键", "TEXT", "INT", "REQUIRED", "必需",
                 "Excludes", "Print this help", "PARENT", "FUSED", "VALUE"})
            EXPECT_EQ(shown.out.find(term), std::string::npos) << term << '\n' << shown.out;
    }
}

// Output must match to the last space. Columns are padded by display width, a Chinese character
// counting as two: 序号 takes 4 and gets 2 spaces, 0 takes 1 and gets 5, so the second column starts
// at 6 in both lines. A pet whose series has no name, like 风鸟, keeps its blank cell.
TEST(KarvelinCli, PrintsAlignedTextForPeople)
{
    const std::string pets = testsupport::fixturePath("pets.dat");
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        const char *expected;
    };
    // The egg row has a main pet only and so shows its 60% share alone: 200 gives 120, and 12
    // gives 7.2, shown as 7. In the pairs row --limit cuts the list but not the total, so 1 pair
    // is shown out of 4.
    const Case cases[] = {
        {"series", {"--data", pets, "series"},
            "序号  系\n0     青木系\n1     赤焰系\n2     玄水系\n3     苍风系\n"},
        {"find main", {"--data", pets, "--seed", "1", "find-main", "小鹿", "晨曦鹿"},
            "可作主体的宠物（本次列出 4 个）\n"
            "系      主体\n青木系  小鹿\n青木系  石龟\n青木系  四灵\n        风鸟\n"},
        {"egg", {"egg", "--main", "200,15,12,9"}, "宠物蛋\n体   攻  防  敏\n120  9   7   5\n"},
        {"odds", {"--data", pets, "odds", "四灵", "石龟"},
            "融合代码  融宠    概率  元素\n"
            "1001      晨曦鹿  50%   主体出地 × 客体出水\n"
            "1002      晨曦龟  50%   主体出水 × 客体出水\n"
            "四灵 × 石龟 共有 2 种可能的结果，合计 100%。\n"},
        {"record, each number named", {"--data", pets, "record", "晨曦鹿"},
            "宠物：晨曦鹿\n"
            "序号  内容      值    说明\n"
            "0     融合代码  1001  融合出它的代码\n"
            "1     未用      0     本程序不读\n"
            "2     未用      0     本程序不读\n"
            "3     体        30    属性\n"
            "4     攻        25    属性\n"
            "5     防        20    属性\n"
            "6     敏        15    属性\n"
            "7     地        40    元素，0到100\n"
            "8     水        40    元素，0到100\n"
            "9     火        0     元素，0到100\n"
            "10    风        0     元素，0到100\n"
            "11    图片      201   data/201.gif\n"
            "12    系        33    月华系（融合系）\n"},
        {"pairs", {"--data", pets, "pairs", "晨曦龟", "--limit", "1"},
            "主体  客体1  概率\n石龟  石龟   100%\n"
            "能融合出「晨曦龟」的组合共 4 对，按概率列出前 1 对。用 --limit 可列出更多。\n"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const CliRun result = run(row.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, row.expected);
    }
}

} // namespace
