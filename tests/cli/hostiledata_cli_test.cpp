/*
 * Writes each malformed data file to a temporary folder and runs the tool's commands on it in
 * process, through cli::runCli with string streams. For most commands the answer itself is left
 * open: runChecked asks only for a known status, readable JSON and a message on failure. Exact
 * statuses are set for series, pets 0 and check. The last test keeps the Files table in step with
 * the files that testsupport offers.
 */
#include "hostiledatafiles.h"

#include "cli/cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Expected
{
    // Picks the bytes to write and names the test as well, so it may hold only letters, digits and
    // underscores, as GoogleTest requires of parameter names.
    const char *file;
    int petsStatus; // of "pets 0": 2 where a bad record ends the walk
    bool big; // run only the commands that read the whole file
};

const Expected Files[] = {
    {"empty", 0, false},
    {"utf8_bom_alone", 0, false},
    {"utf16_bom_alone", 0, false},
    {"utf16_odd_length", 0, false},
    {"neither_utf8_nor_gb18030", 2, false},
    {"nul_bytes", 2, false},
    {"binary_garbage", 0, false},
    {"hundred_megabytes", 0, true},
    {"million_keys", 0, true},
    {"one_megabyte_line", 2, false},
    {"keys_before_section", 0, false},
    {"percent_values", 2, false},
    {"only_equals", 0, false},
    {"short_and_long_records", 0, false},
    {"beyond_32_bits", 2, false},
    {"far_out_of_range", 0, false},
};

class HostileDataCli : public testing::TestWithParam<Expected>
{
protected:
    void SetUp() override
    {
        // The process id and the file name keep tests that run at the same time out of each
        // other's folders.
        m_dir = fs::temp_directory_path()
            / ("karvelin-hostile-" + std::to_string(::getpid()) + "-" + GetParam().file);
        fs::create_directories(m_dir);
        m_data = (m_dir / "karvelin.dat").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a command reads it. Binary mode keeps the bytes as they are.
        std::ofstream(m_data, std::ios::binary)
            << testsupport::hostileDataFile(GetParam().file).bytes();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs one command and checks what every run must give: a defined exit status, one
    // JSON document on stdout, and a readable message whenever it failed.
    int runChecked(std::vector<std::string> args, bool asJson = true)
    {
        args.insert(args.begin(), {"--data", m_data, "--seed", "5"});
        if (asJson)
            args.insert(args.begin(), "--json");
        std::ostringstream out;
        std::ostringstream err;
        const int status = cli::runCli(args, out, err);
        SCOPED_TRACE(args.back());
        EXPECT_TRUE(status == 0 || status == 1 || status == 2) << status;
        if (!asJson)
            return status;
        // A rejected command line leaves stdout empty and would fail here too, so the commands
        // passed in must be well formed, however bad the data is.
        const json document = json::parse(out.str(), nullptr, false);
        // Only the first 200 characters are shown, because an answer about a very large file can
        // be huge.
        EXPECT_FALSE(document.is_discarded()) << out.str().substr(0, 200);
        if (status != 0 && !document.is_discarded()) {
            // A failed check reports its findings under "problems" and need not have an "error".
            EXPECT_TRUE(document.contains("error") || document.contains("problems"));
            if (document.contains("error")) {
                EXPECT_FALSE(document["error"].get<std::string>().empty());
            }
        }
        return status;
    }

    fs::path m_dir;
    std::string m_data;
};

TEST_P(HostileDataCli, EveryCommandEndsWithADefinedOutcome)
{
    // The statuses of these commands are known for each file. The big files stop after them, since
    // the long list below would read the whole file again for every command, twice over.
    const Expected &expected = GetParam();
    EXPECT_EQ(runChecked({"series"}), 0);
    EXPECT_EQ(runChecked({"pets", "0"}), expected.petsStatus);
    // Every file here has something wrong with it, or lacks sections a calculator needs.
    // (A million pets without pictures are two million lines of JSON: read the text.)
    EXPECT_EQ(runChecked({"check"}, !expected.big), 1);
    if (expected.big)
        return;

    const std::string plain = testsupport::HostilePlainPet;
    const std::string far = testsupport::HostileFarSeriesPet;
    // The numbers reach both ends of the 32-bit range, -2147483648 and 2147483647, as series, egg
    // stat and medicine count.
    const std::vector<std::vector<std::string>> commands = {
        {"fused-series"},
        {"pets", "2147483647"},
        {"record", plain},
        {"record", testsupport::HostileHugePet},
        {"fuse", plain, far},
        {"odds", plain, far},
        {"odds", far, plain},
        {"find-main", plain, far},
        {"find-sub", far, plain},
        {"candidates", "--main", plain, far},
        {"candidates", "--sub", far, plain},
        {"pairs", far},
        {"pairs", plain},
        {"search", plain},
        {"egg", "--main", "1,2,3,4", "--sub1", "255,255,255,255"},
        {"egg", "--main", plain, "--sub1", far},
        {"hatch", "--egg", "-2147483648,2147483647,0,0", "--plan",
            "0,0,0,0,2147483647,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"explain", "draw", plain},
        {"explain", "egg", "--main", plain, "--sub1", far},
        {"explain", "rules"},
        {"explain", "rules", plain, far},
    };
    for (const auto &command : commands) {
        // The returned status is dropped because it differs from file to file; the checks inside
        // runChecked are the test. Text output is run as well, since it is written differently
        // from JSON.
        runChecked(command);
        runChecked(command, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataCli, testing::ValuesIn(Files),
    [](const testing::TestParamInfo<Expected> &info) { return std::string(info.param.file); });

// Fails when testsupport gains a file that has no row in Files, which would otherwise go untested
// without notice.
TEST(HostileDataFiles, EachHasAToolOutcome)
{
    for (const auto &file : testsupport::hostileDataFiles()) {
        EXPECT_TRUE(std::any_of(std::begin(Files), std::end(Files), [&](const Expected &expected) {
            return expected.file == file.name;
        })) << file.name;
    }
}

} // namespace
