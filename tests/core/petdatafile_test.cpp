/*
 * Checks that a PetDataFile hands out parsed data that follows the file on disk: reused while the
 * file is unchanged, parsed again after an edit or replacement, and empty while the file is
 * missing. Each fixture test works in a temporary folder, writes the file, calls current() and
 * repeats this after a change. The edits keep the file size the same, so size alone cannot reveal
 * them. Chinese paths and the executable's folder are covered too.
 */
#include "petdata/petdata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

class PetDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process share the name, so TearDown must empty it between them.
        m_dir = fs::temp_directory_path() / ("karvelin-file-test-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_path = m_dir / "karvelin.dat";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void write(const fs::path &path, const std::string &text)
    {
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before a caller reads it or sets its time. Binary mode keeps line ends, and so the size,
        // the same on each platform.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // Rewrites in place (same inode) and moves the modification time on by a step, so
    // the test does not depend on the file system's timestamp resolution.
    void rewriteInPlace(const std::string &text)
    {
        // The old time has to be read before writing, because the write itself changes it.
        const auto before = fs::last_write_time(m_path);
        write(m_path, text);
        fs::last_write_time(m_path, before + std::chrono::milliseconds(1));
    }

    fs::path m_dir;
    fs::path m_path;
};

// Moves the file's modification time on by 100 ns, the finest step Windows keeps.
// libstdc++ sets file times on Windows in whole seconds only, hence SetFileTime there.
void moveModifiedTimeOnByOneStep(const fs::path &path)
{
#ifdef _WIN32
    // Setting the time needs only the right to write attributes, so the contents are not opened
    // for writing.
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written {};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    // The time is one 64-bit count of 100 ns ticks split into two halves. Adding to the joined
    // value carries correctly: a low half of 0xFFFFFFFF becomes 0 and the high half grows by one.
    ULARGE_INTEGER ticks {};
    ticks.LowPart = written.dwLowDateTime;
    ticks.HighPart = written.dwHighDateTime;
    ++ticks.QuadPart;
    written.dwLowDateTime = ticks.LowPart;
    written.dwHighDateTime = ticks.HighPart;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
#else
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::nanoseconds(100));
#endif
}

TEST_F(PetDataFileTest, ReusesTheParsedFileWhileItIsUnchanged)
{
    write(m_path, "[系]\na=1\n");
    const petdata::PetDataFile file(m_path);
    const auto first = file.current();
    // This compares the returned pointers, not the contents, so parsing equal text a second time
    // would fail.
    EXPECT_EQ(file.current(), first);
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"a"});
}

// One PetDataFile lives through an edit, a replacement, a deletion and a new file. The calls to
// current() between the steps matter: each makes it hold the previous state, which the next step
// must then displace.
TEST_F(PetDataFileTest, SeesEveryChangeOfTheFile)
{
    write(m_path, "[系]\na=1\n");
    const petdata::PetDataFile file(m_path);
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"a"});

    rewriteInPlace("[系]\nb=1\n"); // same size, same inode
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"b"});

    const fs::path replacement = m_dir / "new.dat";
    write(replacement, "[系]\nc=1\n");
    fs::rename(replacement, m_path); // replaced: another inode
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"c"});

    fs::remove(m_path);
    EXPECT_FALSE(file.exists());
    // A deleted file must read as empty; the data parsed earlier may not linger.
    EXPECT_TRUE(file.current()->ListSeries().empty());
    EXPECT_EQ(file.current()->ReadPetValue("x", 0), -1);

    write(m_path, "[系]\nd=1\n[data]\nx=7,0,0,0,0,0,0,0,0,0,0,0,0\n");
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"d"});
    EXPECT_EQ(file.current()->ReadPetValue("x", 0), 7);
}

TEST_F(PetDataFileTest, SeesAnEditWithinTheSameSecond)
{
    // A player saving twice in a row: same size, times 100 ns apart.
    write(m_path, "[系]\na=1\n");
    const petdata::PetDataFile file(m_path);
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"a"});

    const auto before = fs::last_write_time(m_path);
    write(m_path, "[系]\nb=1\n");
    // The write has stamped its own time, so the old one is put back first. The two versions then
    // differ by exactly one step, and a comparison in whole seconds or milliseconds would miss the
    // edit.
    fs::last_write_time(m_path, before);
    moveModifiedTimeOnByOneStep(m_path);
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"b"});
}

TEST_F(PetDataFileTest, ReadsAFileInAFolderNamedInChinese)
{
    // Player folders are often named in Chinese; the path comes in as UTF-8 text.
    const std::string folder = petdata::utf8FromPath(m_dir) + "/宠物资料";
    // A plain narrow string would be read in the system's code page on Windows, so the UTF-8 text
    // is converted explicitly.
    fs::create_directories(petdata::pathFromUtf8(folder));
    const fs::path path = petdata::pathFromUtf8(folder + "/karvelin.dat");
    write(path, "[系]\n青岚系=1\n");

    const petdata::PetDataFile file(path);
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.current()->ListSeries(), std::vector<std::string> {"青岚系"});
    EXPECT_EQ(petdata::utf8FromPath(path.parent_path().filename()), "宠物资料");
    // Opening the file would also succeed if the name were garbled the same way each time. Listing
    // the parent folder shows that the name on disk is the intended one.
    bool listed = false;
    for (const auto &entry : fs::directory_iterator(m_dir))
        listed = listed || petdata::utf8FromPath(entry.path().filename()) == "宠物资料";
    EXPECT_TRUE(listed);
}

TEST_F(PetDataFileTest, MissingFileReadsAsEmpty)
{
    const petdata::PetDataFile file(m_dir / "absent.dat");
    EXPECT_FALSE(file.exists());
    const auto data = file.current();
    EXPECT_TRUE(data->ListSeries().empty());
    EXPECT_EQ(data->ReadPetValue("x", 0), -1);
    // The stale entry must be cleared even when there are no records to list.
    std::vector<std::string> list {"stale"};
    data->ListPetsOfSeries(0, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(data->FusedPetOfCode(-1), std::nullopt);
}

TEST(ExecutableDir, IsTheFolderOfTheRunningTest)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a WebAssembly program has no executable of its own; node runs it";
#endif
#ifdef _WIN32
    // The file name is that of the test program, so renaming its build target means changing it
    // here as well.
    EXPECT_TRUE(fs::exists(petdata::executableDir() / "petdata_test.exe"));
#else
    EXPECT_TRUE(fs::exists(petdata::executableDir() / "petdata_test"));
#endif
}

} // namespace
