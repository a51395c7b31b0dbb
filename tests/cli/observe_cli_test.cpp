// observe, verify, journal and data over scratch files and the demo data.
#include "clirun.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::CliRun;

// Gives each test a scratch directory of its own. Since run points --roster into it and the
// journal is kept beside the roster, nothing saved by one test is seen by another.
class ObserveCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("karvelin-observe-cli-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would bring its journal along
        // and shift the ids the tests expect.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CliRun run(
        std::vector<std::string> args, const fs::path &data = testsupport::demoDataPath()) const
    {
        args.insert(
            args.begin(), {"--data", data.string(), "--roster", (m_dir / "roster.json").string()});
        return testsupport::runCli(args);
    }
    // The status is a parameter because observe and verify exit with 1 on a misfit and still print
    // a full JSON answer.
    json runJson(std::vector<std::string> args, int status = 0,
        const fs::path &data = testsupport::demoDataPath()) const
    {
        args.insert(args.begin(), "--json");
        const CliRun result = run(args, data);
        EXPECT_EQ(result.status, status) << result.err << result.out;
        // With exceptions turned off, output that is not JSON gives a discarded value instead of
        // throwing here.
        return json::parse(result.out, nullptr, false);
    }
    // Writes the demo data under a new name with the first occurrence of from replaced by to. A
    // non-empty from must occur in the demo data: otherwise find gives npos and replace throws
    // std::out_of_range.
    fs::path copyOfDemo(
        const std::string &name, const std::string &from, const std::string &to) const
    {
        std::ifstream in(testsupport::demoDataPath(), std::ios::binary);
        std::string text {std::istreambuf_iterator<char>(in), {}};
        if (!from.empty())
            text.replace(text.find(from), from.size(), to);
        const fs::path path = m_dir / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a command reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path m_dir;
};

TEST_F(ObserveCli, TellsWhetherTheGameFitsAndWhatWouldExplainIt)
{
    // 岚尾狐 × 赤甲龟 gives 岳鸣凤 for certain.
    const json fits
        = runJson({"observe", "--main", "岚尾狐", "--sub1", "赤甲龟", "--got", "岳鸣凤"});
    EXPECT_TRUE(fits["fits"]);
    EXPECT_EQ(fits["fusion"]["probability"], 1.0);
    EXPECT_EQ(fits["egg"], nullptr);
    EXPECT_EQ(fits["data"]["id"].get<std::string>().size(), 8u);
    EXPECT_NE(fits["report"].get<std::string>().find("数据版本"), std::string::npos);

    // A parent may carry stats after its name, or just the flag 低. The pair is the one above with
    // another result, hence status 1.
    const json misfit = runJson(
        {"observe", "--main", "岚尾狐:30,20,10,40", "--sub1", "赤甲龟:低", "--got", "澜鸣凤"}, 1);
    EXPECT_FALSE(misfit["fits"]);
    ASSERT_FALSE(misfit["explanations"].empty());
    const json &first = misfit["explanations"][0];
    EXPECT_EQ(first["kind"], "data");
    EXPECT_EQ(first["change"]["what"], "fusion_entry");
    EXPECT_EQ(
        first["text"], "若「融合」里代码1005是澜鸣凤（数据里是岳鸣凤），融合出澜鸣凤的概率是 100%");
}

TEST_F(ObserveCli, BadInputIsAUsageErrorNamingTheOption)
{
    const struct
    {
        std::vector<std::string> args;
        // Text the error must contain. For --hatched without a plan that is the option left out,
        // --plan, not the one given.
        std::string saying;
    } rows[] = {
        {{"observe", "--main", "岚尾狐:1,2,3", "--sub1", "赤甲龟", "--got", "岳鸣凤"}, "--main"},
        {{"observe", "--main", "岚尾狐", "--sub1", "赤甲龟:1,2,3,4:高", "--got", "岳鸣凤"},
            "--sub1"},
        {{"observe", "--main", "岚尾狐", "--sub1", "赤甲龟", "--got", "岳鸣凤", "--egg", "1,2"},
            "--egg"},
        {{"observe", "--main", "岚尾狐", "--sub1", "赤甲龟", "--got", "岳鸣凤", "--hatched",
             "1,2,3,4"},
            "--plan"},
        {{"observe", "--main", "#3", "--sub1", "赤甲龟", "--got", "岳鸣凤"}, "--main"},
    };
    for (const auto &row : rows) {
        const CliRun result = run(row.args);
        EXPECT_EQ(result.status, 2) << row.saying;
        EXPECT_NE(result.err.find(row.saying), std::string::npos) << result.err;
    }
}

TEST_F(ObserveCli, KeepsTheJournalAndVerifiesAnotherDataFile)
{
    runJson({"observe", "--main", "岚尾狐", "--sub1", "赤甲龟", "--got", "岳鸣凤", "--save",
        "--note", "第一次"});
    // A misfit is saved as well: the command exits with 1, yet the observation gets id 2.
    const json saved = runJson(
        {"observe", "--main", "岚尾狐", "--sub1", "赤甲龟", "--got", "澜鸣凤", "--save"}, 1);
    EXPECT_EQ(saved["id"], 2);
    EXPECT_TRUE(fs::exists(m_dir / "journal.json")); // beside the roster

    const json list = runJson({"journal", "list"});
    ASSERT_EQ(list["observations"].size(), 2u);
    EXPECT_EQ(list["observations"][0]["note"], "第一次");

    const json verified = runJson({"verify"}, 1);
    EXPECT_EQ(verified["observations"], 2);
    EXPECT_EQ(verified["fit"], 1);
    ASSERT_EQ(verified["misfits"].size(), 1u);
    EXPECT_EQ(verified["misfits"][0]["id"], 2);

    // A data file where 1005 is 澜鸣凤: the second now fits, the first not.
    const fs::path swapped = copyOfDemo("swapped.dat", "1005=岳鸣凤", "1005=澜鸣凤");
    // The journal is the same and only the data differs, so the two observations trade places: 1
    // fitted before and is now the misfit.
    const json after = runJson({"verify"}, 1, swapped);
    ASSERT_EQ(after["misfits"].size(), 1u);
    EXPECT_EQ(after["misfits"][0]["id"], 1);

    const json diff
        = runJson({"data", "diff", testsupport::demoDataPath().string(), swapped.string()});
    // The diff judges the saved observations under both files, the demo data as the old one and
    // the swapped copy as the new one.
    EXPECT_EQ(diff["journal"]["now_misfit"], json::array({1}));
    EXPECT_EQ(diff["journal"]["now_fit"], json::array({2}));
    EXPECT_EQ(diff["codes"]["remapped"].size(), 1u);
    EXPECT_GT(diff["pairs_changed"].get<std::uint64_t>(), 0u);

    // Export, remove, import: the journal comes back, with new ids.
    const CliRun csv = run({"journal", "export", "--csv"});
    EXPECT_EQ(csv.status, 0);
    std::ofstream(m_dir / "export.csv", std::ios::binary) << csv.out;
    runJson({"journal", "remove", "1"});
    EXPECT_EQ(run({"journal", "remove", "1"}).status, 1);
    const json imported = runJson({"journal", "import", (m_dir / "export.csv").string()});
    // Ids 1 and 2 were both given out, so the import goes on at 3 even though 1 is free again.
    // With observation 2 still there, the list then holds 2, 3 and 4.
    EXPECT_EQ(imported["ids"], json::array({3, 4}));
    EXPECT_EQ(runJson({"journal", "list"})["observations"].size(), 3u);
}

TEST_F(ObserveCli, DataIdNamesTheFile)
{
    const json id = runJson({"data", "id"});
    // The short id is the first eight characters of the file's SHA-256, so the one changed digit
    // below is enough to give another id.
    EXPECT_EQ(id["sha256"].get<std::string>().substr(0, 8), id["id"]);
    EXPECT_EQ(id["pets"], id["parents"].get<int>() + id["fused"].get<int>());
    const fs::path changed = copyOfDemo("changed.dat", "岚尾狐=0,1,0,24", "岚尾狐=0,1,0,25");
    const json other = runJson({"data", "id"}, 0, changed);
    EXPECT_NE(other["id"], id["id"]);
    const json diff
        = runJson({"data", "diff", testsupport::demoDataPath().string(), changed.string()});
    ASSERT_EQ(diff["pets"]["changed"].size(), 1u);
    EXPECT_EQ(diff["pets"]["changed"][0]["fields"]["体"]["text"], "体：24 → 25");
    // The changed stat has no part in what a pair fuses into, unlike the remapped code in the test
    // above.
    EXPECT_EQ(diff["pairs_changed"], 0);
}

} // namespace
