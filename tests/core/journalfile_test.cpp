/*
 * Exercises the journal's file on disk: saving with a backup, setting unreadable files aside,
 * refusing newer formats, and keeping data when writers overlap or die. Each test works in a
 * temporary directory of its own, and changes go through JournalFile::update, which loads the
 * journal, applies a callback and saves the result. The tests that kill a writer or limit its
 * memory do so in a forked child, and the parent judges the outcome from the exit status and the
 * files left behind.
 */
#include "formats/journal.h"
#include "formats/rosterjson.h"
#include "store/journalfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using fusion::Journal;
using fusion::RosterError;

// Binary mode keeps line ends untranslated, so comparisons are byte for byte. A file that cannot
// be opened reads as an empty string.
std::string readText(const fs::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

void writeText(const fs::path &path, const std::string &text)
{
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

class JournalFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directory. Clearing it first removes what an earlier run with the same id may
        // have left.
        m_dir = fs::temp_directory_path()
            / ("karvelin-journal-test-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = m_dir / "journal.json";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Builds an observation the reader accepts; a default one is refused on saving. Being static,
    // it can be passed to update as it stands.
    static void addObservation(Journal &journal)
    {
        fusion::Observation observation;
        observation.main = {"甲", {1, 2, 3, 4}, false};
        observation.sub1 = {"乙", {5, 6, 7, 8}, true};
        observation.fused = "鹿";
        journal.add(observation);
    }

    // Directory order is unspecified, so callers check that exactly one file was found before they
    // use the first.
    std::vector<fs::path> aside() const
    {
        std::vector<fs::path> found;
        for (const auto &item : fs::directory_iterator(m_dir))
            if (item.path().filename().string().starts_with("journal.json.unreadable-"))
                found.push_back(item.path());
        return found;
    }

    fs::path m_dir;
    fs::path m_path;
};

TEST_F(JournalFileTest, SavesAtomicallyKeepingThePreviousVersion)
{
    fusion::JournalFile file(m_path);
    EXPECT_EQ(file.load().journal, Journal {});
    file.update(addObservation);
    // Taken before the second update, because these bytes are what the backup must hold
    // afterwards.
    const std::string first = readText(m_path);
    const auto saved = file.update(addObservation);
    EXPECT_EQ(saved.journal.observations.size(), 2u);
    EXPECT_EQ(readText(file.backupPath()), first);
    // A new object has no state from the earlier saves, so this shows what really reached the
    // disk.
    EXPECT_EQ(fusion::JournalFile(m_path).load().journal, saved.journal);
    // A callback that throws must leave the file as it was; the load after it confirms that.
    EXPECT_THROW(file.update([](Journal &) { throw RosterError("no"); }), RosterError);
    EXPECT_EQ(file.load().journal, saved.journal);
    // What the reader would refuse is not written.
    EXPECT_THROW(file.update([](Journal &journal) { journal.add({}); }), RosterError);
    EXPECT_EQ(file.load().journal, saved.journal);
}

TEST_F(JournalFileTest, HostileFilesAreSetAsideOrRefusedNeverOverwritten)
{
    struct Row
    {
        const char *name;
        std::string text;
        bool refused; // load throws and the file stays
        std::string saying;
    };
    const std::vector<Row> rows = {
        {"not JSON", "{\"format\": \"karvelin-journal\", \"observations\": [", false,
            "不是有效的JSON"},
        {"a roster", fusion::RosterToJson({}), false, "不是实测记录文件"},
        {"nested deep", std::string(100000, '['), false, "嵌套太深"},
        {"a bad observation",
            R"({"format": "karvelin-journal", "version": 1, "observations": [{"id": 1}]})", false,
            "第1条"},
        {"a newer format", R"({"format": "karvelin-journal", "version": 2})", true, "更新的版本"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Files set aside for the previous row would break the count of one below.
        for (const auto &path : aside())
            fs::remove(path);
        writeText(m_path, row.text);
        fusion::JournalFile file(m_path);
        // A newer format is not damage: the update throws and the file keeps its bytes and its
        // place.
        if (row.refused) {
            try {
                file.update(addObservation);
                ADD_FAILURE() << "not refused";
            } catch (const RosterError &error) {
                EXPECT_NE(std::string(error.what()).find(row.saying), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(readText(m_path), row.text);
            continue;
        }
        // An update, not just a load, shows that the bad file is moved away before the new journal
        // is saved: the old bytes are found aside, and the journal holds only the new observation.
        const auto loaded = file.update(addObservation);
        EXPECT_NE(loaded.notice.find(row.saying), std::string::npos) << loaded.notice;
        ASSERT_EQ(aside().size(), 1u);
        EXPECT_EQ(readText(aside()[0]), row.text);
        EXPECT_EQ(file.load().journal.observations.size(), 1u);
    }
}

TEST_F(JournalFileTest, TwoWritersKeepEachOthersChanges)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page is one program: no second writer, no threads";
#endif
    constexpr int Changes = 30;
    // Each writer has its own JournalFile, so the two share nothing but the path. If one saved
    // over a version it had not read, an observation would be lost and its id given out twice; 2 ×
    // 30 observations and a next id of 61 rule that out.
    const auto writer = [this] {
        fusion::JournalFile file(m_path);
        for (int i = 0; i < Changes; ++i)
            file.update(addObservation);
    };
    std::thread other(writer);
    writer();
    other.join();
    const Journal journal = fusion::JournalFile(m_path).load().journal;
    EXPECT_EQ(journal.observations.size(), 2u * Changes);
    EXPECT_EQ(journal.nextId, 2 * Changes + 1);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
TEST_F(JournalFileTest, AWriterKilledDuringASaveLeavesTheOldOrTheNewJournal)
{
    fusion::JournalFile file(m_path);
    const Journal old = file.update(addObservation).journal;
    // The same change is made in memory, so the expected journal has the id that the child's
    // update gives.
    Journal changed = old;
    addObservation(changed);
    const struct
    {
        const char *name;
        fusion::PlayerFileStage stage;
        const Journal &expected;
    } rows[] = {
        {"written, not renamed", fusion::PlayerFileStage::TemporaryWritten, old},
        {"backed up, not renamed", fusion::PlayerFileStage::BackupMade, old},
        {"renamed", fusion::PlayerFileStage::Replaced, changed},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row left its own changes in the file, so each one starts again from the old
        // journal.
        writeText(m_path, fusion::JournalToJson(old));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fusion::JournalFile writer(m_path);
            // SIGKILL cannot be caught and runs no destructors, so the child stops in the middle
            // of the save with nothing tidied up.
            writer.setSaveHook([&row](fusion::PlayerFileStage stage) {
                if (stage == row.stage)
                    ::raise(SIGKILL);
            });
            // If the stage never comes, _exit ends the child without running the fixture's
            // TearDown, which would delete the directory the parent still uses, and the check for
            // a signal then fails.
            writer.update(addObservation);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(file.load().journal, row.expected);
        // A further update must succeed too, whatever the killed writer left behind.
        EXPECT_EQ(file.update(addObservation).journal.observations.size(),
            row.expected.observations.size() + 1);
    }
}

TEST_F(JournalFileTest, AnEndlessFileCostsOnlyTheBudget)
{
    // A file past the budget is not read at all: a sparse one of 4 GiB stays on disk
    // and the journal starts empty, with the address space held below it.
    {
        std::ofstream(m_path, std::ios::binary).put('[');
    }
    // Growing the file adds zeros without writing them. The 64-bit type matters, since 4 << 30
    // does not fit a 32-bit int.
    fs::resize_file(m_path, std::uintmax_t {4} << 30);
    // The limit is set in a child because it would otherwise bind the whole test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's shadow memory needs far more address space
        const rlim_t gib = rlim_t {1} << 30;
        const rlimit limit {gib, gib};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        // Test failures recorded in a child do not reach the parent, so the exit code carries the
        // result: 0 for the expected notice, 2 for another notice, 3 for an exception such as
        // running out of memory.
        try {
            const auto loaded = fusion::JournalFile(m_path).load();
            ::_exit(loaded.notice.find("太大") != std::string::npos ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(aside().size(), 1u);
    // The full size shows that the file was moved as it was, not cut short.
    EXPECT_EQ(fs::file_size(aside()[0]), std::uintmax_t {4} << 30);
}
#endif

} // namespace
