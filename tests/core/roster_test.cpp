/*
 * Builds small rosters in memory, sends them through the JSON and CSV converters and the on-disk
 * store, and checks what comes back. Malformed input is held in tables: each row goes to
 * expectRefused, which calls the reader and searches the RosterError message for the expected
 * pieces. The store tests share a fixture with a scratch folder per test and change the roster
 * through update callbacks, so reading, changing and saving happen in one call. On POSIX systems a
 * forked child is also killed at chosen points of a save, and the default path is checked against
 * changed environment variables.
 */
#include "fusion/roster.h"

#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "petdata/paths.h"
#include "store/rosterfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <sys/wait.h>
#endif

namespace {

namespace fs = std::filesystem;
using fusion::Roster;
using fusion::RosterEntry;
using fusion::RosterError;

Roster sampleRoster()
{
    Roster roster;
    // Entries go in with id 0 and the roster numbers them itself from 1, so these three become 1,
    // 2 and 3.
    roster.add({0, "岚尾狐", {24, 7, 33, 38}, false, ""});
    roster.add({0, "赤甲龟", {35, 9, 5, 15}, true, "练过的, \"主力\""});
    roster.add({0, "不存在的宠物", {0, 255, 1, 2}, false, "旧版数据"});
    // Removing the first pet leaves ids 2 and 3, a gap that a round trip must keep rather than
    // renumber.
    roster.remove(1);
    fusion::MedicineInventory stock;
    stock[1][4] = 3;
    // A count of zero differs from a cell that was not set, so both kinds must survive the JSON
    // round trip.
    stock[3][0] = 0;
    roster.setStock(stock);
    return roster;
}

std::string readText(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<RosterEntry> withoutIds(std::vector<RosterEntry> entries)
{
    // Imported entries carry id 0, since numbers are given out only when they join a roster.
    // Clearing the ids on the expected side lets whole entries be compared.
    for (RosterEntry &entry : entries)
        entry.id = 0;
    return entries;
}

TEST(Roster, JsonAndCsvKeepEveryField)
{
    const Roster roster = sampleRoster();
    const Roster again = fusion::RosterFromJson(fusion::RosterToJson(roster));
    EXPECT_EQ(again, roster);
    EXPECT_EQ(again.nextId(), 4); // the removed id 1 is never handed out again
    EXPECT_EQ(
        fusion::ImportRosterEntries(fusion::RosterToJson(roster)), withoutIds(roster.entries()));

    const std::string csv = fusion::RosterToCsv(roster);
    // The byte order mark, the header and CRLF line ends are part of the expected output, so
    // changing one of them fails here.
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF名,体,攻,防,敏,80级以下,备注\r\n")) << csv;
    // The note holds a comma and quotes, so the cell is wrapped in quotes and each inner quote is
    // doubled: "主力" becomes ""主力"", and the closing quote of the cell makes three in a row.
    EXPECT_NE(csv.find("赤甲龟,35,9,5,15,是,\"练过的, \"\"主力\"\"\"\r\n"), std::string::npos)
        << csv;
    EXPECT_EQ(fusion::ImportRosterEntries(csv), withoutIds(roster.entries()));
}

TEST(Roster, CsvImportReadsWhatSpreadsheetsWrite)
{
    // No header, LF lines, spaces around numbers, the flag left out or spelled otherwise.
    const auto entries = fusion::ImportRosterEntries("岚尾狐, 1 ,2,3,4\n\n赤甲龟,5,6,7,8,1,备注\n");
    // The blank line between the pets yields no entry. This has to be an ASSERT, because the
    // indexing below is invalid with fewer than two.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (RosterEntry {0, "岚尾狐", {1, 2, 3, 4}, false, ""}));
    EXPECT_EQ(entries[1], (RosterEntry {0, "赤甲龟", {5, 6, 7, 8}, true, "备注"}));
    // GB18030, as a spreadsheet on a Chinese system saves it: "岚尾狐,1,2,3,4".
    const auto gb = fusion::ImportRosterEntries("\xE1\xB0\xCE\xB2\xBA\xFC,1,2,3,4\r\n");
    ASSERT_EQ(gb.size(), 1u);
    EXPECT_EQ(gb[0].name, "岚尾狐");
}

struct BadInput
{
    const char *name;
    std::string text;
    std::vector<std::string> saying; // every piece must be in the message
};

void expectRefused(const BadInput &row, std::vector<RosterEntry> (*read)(std::string_view))
{
    // The row's name is attached to each failure below, as the rows share these lines.
    SCOPED_TRACE(row.name);
    try {
        // The result is dropped: reaching the next statement already means the bad text was taken.
        // An exception of another type is not caught here and fails the test as well.
        read(row.text);
        ADD_FAILURE() << "accepted";
    } catch (const RosterError &error) {
        for (const std::string &piece : row.saying)
            EXPECT_NE(std::string(error.what()).find(piece), std::string::npos)
                << error.what() << "\nlacks: " << piece;
    }
}

std::vector<RosterEntry> entriesOfFile(std::string_view text)
{
    // Gives the roster reader the same signature as ImportRosterEntries, so expectRefused can take
    // either one.
    return fusion::RosterFromJson(text).entries();
}

std::string rosterFileWith(const std::string &entries)
{
    return R"({"format": "karvelin-roster", "version": 1, "entries": [)" + entries + "]}";
}

TEST(Roster, ImportIsAllOrNothingAndNamesEveryBadLine)
{
    const BadInput rows[] = {
        {"every bad line",
            "名,体,攻,防,敏\n岚尾狐,1,2,3,4\n赤甲龟,-1,2,3,4\n,1,2,3,4\n岚尾狐,1,2,3\n",
            {"导入失败", "第3行：体“-1”不是0到255的整数", "第4行：名为空", "第5行：应有5到7列"}},
        {"flag and stat too big", "岚尾狐,1,2,3,4,也许\n岚尾狐,1,2,3,1099511627776\n",
            {"第1行：80级以下“也许”应是“是”或“否”", "第2行：敏“1099511627776”不是0到255的整数"}},
        {"open quote", "\"岚尾狐,1,2,3,4\n", {"第1行：引号没有结束"}},
        {"json entry faults",
            R"([{"name": "岚尾狐", "stats": [1, 2, 3]}, {"name": 5, "stats": [1, 2, 3, 4], "low": "yes"}])",
            {"第1只宠物：stats应是四个0到255的整数", "第2只宠物：name应是宠物名",
                "第2只宠物：low应是true或false"}},
        {"json not json", "[{\"name\": ", {"导入的文件不是有效的JSON"}},
    };
    for (const BadInput &row : rows)
        expectRefused(row, fusion::ImportRosterEntries);
}

TEST(Roster, HostileFilesEndInAClearMessage)
{
    // Builds 10001 well-formed pets with distinct ids 1 to 10001, one above the limit of 10000, so
    // the count is the only thing to refuse.
    std::string many;
    for (int i = 0; i < 10001; ++i)
        many += std::string(i ? "," : "") + R"({"id": )" + std::to_string(i + 1)
            + R"(, "name": "岚尾狐", "stats": [1, 2, 3, 4]})";
    // The stats row mixes one valid value, 2, with three bad ones, and the message has to name
    // just the positions 体, 防 and 敏. The long name is 3 shifted left by 20, or 3145728 bytes, the
    // number its message must quote.
    const BadInput rows[] = {
        {"not json", "岚尾狐", {"我的宠物文件不是有效的JSON"}},
        {"a number beyond a double",
            rosterFileWith(R"({"id": 1, "name": "a", "stats": [15E1627776, 1, 2, 3]})"),
            {"我的宠物文件不是有效的JSON（有超出范围的数）"}},
        {"another format", R"({"entries": []})", {"不是我的宠物文件"}},
        {"stats out of range",
            rosterFileWith(R"({"id": 1, "name": "岚尾狐", "stats": [-1, 2, 1099511627776, 2.5]})"),
            {"第1只宠物：体应是0到255的整数", "第1只宠物：防应是0到255的整数",
                "第1只宠物：敏应是0到255的整数"}},
        {"duplicate ids",
            rosterFileWith(
                R"({"id": 7, "name": "a", "stats": [1, 2, 3, 4]}, {"id": 7, "name": "b", "stats": [1, 2, 3, 4]})"),
            {"第2只宠物：id 7与第1只宠物重复"}},
        {"wrong types",
            rosterFileWith(R"(3, {"id": "1", "name": ["x"], "stats": "1,2,3,4", "note": 5})"),
            {"第1只宠物：应是一个对象", "第2只宠物：id应是1到", "name应是宠物名", "note应是文字"}},
        {"a name of megabytes",
            rosterFileWith(R"({"id": 1, "name": ")" + std::string(3 << 20, 'x')
                + R"(", "stats": [1, 2, 3, 4]})"),
            {"名太长（3145728字节"}},
        {"10,001 entries", rosterFileWith(many), {"共10001只，最多10000只"}},
        {"a sea of empty entries", rosterFileWith(std::string(300000, ',')), {"项目太多"}},
        {"nested deep", std::string(100000, '['), {"嵌套太深"}},
        {"bad stock", R"({"format": "karvelin-roster", "version": 1, "stock": [1, -2]})",
            {"stock：应是20个数量"}},
    };
    for (const BadInput &row : rows)
        expectRefused(row, entriesOfFile);
}

class RosterFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs running side by side out of each
        // other's folders.
        m_dir = fs::temp_directory_path()
            / ("karvelin-roster-test-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died early may have left a folder of the same name behind.
        fs::remove_all(m_dir);
        m_path = m_dir / "sub" / "roster.json"; // the folder is made on the first save
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Static, so it converts to the plain callback that update takes.
    static void addPet(Roster &roster) { roster.add({0, "岚尾狐", {1, 2, 3, 4}, false, ""}); }

    fs::path m_dir;
    fs::path m_path;
};

TEST_F(RosterFileTest, SavesAtomicallyKeepingThePreviousVersion)
{
    fusion::RosterFile file(m_path);
    // Loading a missing file gives an empty roster and, as the next check shows, does not create
    // the file.
    EXPECT_EQ(file.load().roster, Roster {});
    EXPECT_FALSE(fs::exists(m_path));

    file.update(addPet);
    const std::string first = readText(m_path);
    // The first save had no earlier version to back up; the second must put exactly those first
    // bytes in the backup.
    EXPECT_FALSE(fs::exists(file.backupPath()));
    const auto saved = file.update(addPet);
    EXPECT_EQ(saved.roster.entries().size(), 2u);
    EXPECT_EQ(readText(file.backupPath()), first);
    // A second RosterFile object has to read from the disk, so this compares the stored roster
    // with the one update returned.
    EXPECT_EQ(fusion::RosterFile(m_path).load().roster, saved.roster);

    // A change that throws writes nothing.
    EXPECT_THROW(file.update([](Roster &) { throw RosterError("no"); }), RosterError);
    EXPECT_EQ(file.load().roster, saved.roster);
}

TEST_F(RosterFileTest, NeverOverwritesAFileItCouldNotRead)
{
    fs::create_directories(m_path.parent_path());
    // Valid up to the point where it breaks off, as a file cut short would be.
    writeText(m_path, "{\"format\": \"karvelin-roster\", \"version\": 1, \"entries\": [");
    fusion::RosterFile file(m_path);
    // update sets the broken file aside, starts from an empty roster and still applies the change,
    // telling the caller in the notice.
    const auto loaded = file.update(addPet);
    EXPECT_NE(loaded.notice.find("不是有效的JSON"), std::string::npos) << loaded.notice;
    EXPECT_NE(loaded.notice.find("已另存为"), std::string::npos) << loaded.notice;
    std::vector<fs::path> aside;
    for (const auto &item : fs::directory_iterator(m_path.parent_path()))
        if (item.path().filename().string().starts_with("roster.json.unreadable-"))
            aside.push_back(item.path());
    // Exactly one copy may exist, and the indexing below relies on it.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(
        readText(aside[0]), "{\"format\": \"karvelin-roster\", \"version\": 1, \"entries\": [");
    EXPECT_EQ(file.load().roster.entries().size(), 1u);

    // A newer format is neither read, nor kept aside, nor overwritten.
    const std::string newer = R"({"format": "karvelin-roster", "version": 2, "entries": []})";
    writeText(m_path, newer);
    EXPECT_THROW(file.update(addPet), RosterError);
    EXPECT_EQ(readText(m_path), newer);
}

TEST_F(RosterFileTest, TwoWritersKeepEachOthersChanges)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page is one program: no second writer, no threads";
#endif
    // Two writers of 40 changes give 80 pets and a next id of 81. If update read the roster before
    // taking its lock, one writer could overwrite the other's pet and both numbers would fall
    // short.
    constexpr int Changes = 40;
    const auto writer = [this] {
        fusion::RosterFile file(m_path); // each its own lock handle, as two programs have
        for (int i = 0; i < Changes; ++i)
            file.update(addPet);
    };
    std::thread other(writer);
    writer();
    // Both writers must have finished before the roster is counted.
    other.join();
    const Roster roster = fusion::RosterFile(m_path).load().roster;
    EXPECT_EQ(roster.entries().size(), 2u * Changes);
    EXPECT_EQ(roster.nextId(), 2 * Changes + 1);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
TEST_F(RosterFileTest, AWriterKilledDuringASaveLeavesTheOldOrTheNewRoster)
{
    fusion::RosterFile file(m_path);
    const Roster old = file.update(addPet).roster;
    Roster changed = old;
    // Adding to a copy of the old roster gives the new pet the same id the child's update will
    // give it, so the two can be compared whole.
    addPet(changed);
    const struct
    {
        const char *name;
        fusion::RosterSaveStage stage;
        const Roster &expected;
    } rows[] = {
        {"written, not renamed", fusion::RosterSaveStage::TemporaryWritten, old},
        {"backed up, not renamed", fusion::RosterSaveStage::BackupMade, old},
        {"renamed", fusion::RosterSaveStage::Replaced, changed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the old roster again, because the last update of the row before has
        // changed the file.
        writeText(m_path, fusion::RosterToJson(old));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fusion::RosterFile writer(m_path);
            writer.setSaveHook([&row](fusion::RosterSaveStage stage) {
                // SIGKILL cannot be caught and runs no destructors, so the child gets no chance to
                // tidy up or unlock.
                if (stage == row.stage)
                    ::raise(SIGKILL);
            });
            writer.update(addPet);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Proves that the child died inside the hook; had the stage not been reached, it would
        // have exited normally with 0.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(file.load().roster, row.expected);
        // The killed writer's lock went with it: the next change goes through.
        EXPECT_EQ(file.update(addPet).roster.entries().size(), row.expected.entries().size() + 1);
    }
}

TEST(RosterPath, FollowsTheXdgRules)
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // Copied before the first setenv, which may invalidate the pointer from getenv. Later that
    // pointer is only tested for null, to tell an unset variable from an empty one.
    const std::string savedConfig = config ? config : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/玩家/config", 1);
    EXPECT_EQ(fusion::DefaultRosterPath(), fs::path("/tmp/玩家/config/karvelin/roster.json"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: to be ignored
    EXPECT_EQ(fusion::DefaultRosterPath(), fs::path(home) / ".config/karvelin/roster.json");
    if (config)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
#endif

} // namespace
