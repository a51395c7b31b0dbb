// The roster file against hostile files and failing systems: each row is one way a file,
// an import or the disk has gone wrong, and every row must end with the player's data
// whole, no temporary left behind, and memory bounded.
#include "store/rosterfile.h"

#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "formats/terminaltext.h"
#include "fusion/roster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <thread>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using fusion::Roster;
using fusion::RosterEntry;
using fusion::RosterError;

// Used by the POSIX rows below; [[maybe_unused]] where a platform has none of them.
[[maybe_unused]] std::string readText(const fs::path &path)
{
    // Binary mode, so comparisons see the exact bytes, line ends included.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

[[maybe_unused]] void writeText(const fs::path &path, std::string_view text)
{
    // Written by length, since a string_view need not end in a null byte and may contain some.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

[[maybe_unused]] Roster twoPets()
{
    Roster roster;
    // The pets get ids 1 and 2, so rows that add one more expect three.
    roster.add({0, "岚尾狐", {24, 7, 33, 38}, false, "主力"});
    roster.add({0, "赤甲龟", {35, 9, 5, 15}, true, ""});
    return roster;
}

void addPet(Roster &roster)
{
    roster.add({0, "岚尾狐", {1, 2, 3, 4}, false, ""});
}

// Of the largest entries the model accepts: every name and note escaped to twice its bytes.
Roster largestRoster()
{
    // Numbering starts RosterEntryLimit below RosterIdLimit, which leaves just enough room for the
    // loop's adds and makes the ids about as long as ids get.
    Roster roster(
        {}, {}, fusion::RosterIdLimit - static_cast<std::int64_t>(fusion::RosterEntryLimit));
    // The name is two quotes around RosterNameLimit - 2 backslashes, exactly the limit. JSON
    // escapes both characters to two bytes, while CSV doubles only quotes, so the note made wholly
    // of quotes is the worst case for both formats.
    for (std::size_t i = 0; i < fusion::RosterEntryLimit; ++i)
        roster.add({0, "\"" + std::string(fusion::RosterNameLimit - 2, '\\') + "\"",
            {255, 255, 255, 255}, true, std::string(fusion::RosterNoteLimit, '"')});
    fusion::MedicineInventory stock;
    for (auto &row : stock)
        for (auto &count : row)
            count = fusion::RosterStockLimit;
    roster.setStock(stock);
    return roster;
}

TEST(RosterText, EveryRosterTheModelAcceptsFitsTheByteBudget)
{
    const Roster roster = largestRoster();
    // An empty string means no fault was found. If the model refused this entry, the size checks
    // below would say nothing about rosters that can exist.
    ASSERT_EQ(fusion::RosterEntryProblem(roster.entries().front()), "");
    const std::string json = fusion::RosterToJson(roster);
    EXPECT_LE(json.size(), fusion::RosterTextLimit);
    // The escaped text must also read back unchanged, which shows that the reader's own limits
    // count the unescaped lengths.
    EXPECT_EQ(fusion::RosterFromJson(json), roster);
    const std::string csv = fusion::RosterToCsv(roster);
    EXPECT_LE(csv.size(), fusion::RosterTextLimit);
    EXPECT_EQ(fusion::ImportRosterEntries(csv).size(), roster.entries().size());
}

TEST(RosterText, SpreadsheetFormulasGoOutAsTextAndComeBackExactly)
{
    Roster roster;
    // Cells starting with =, +, @ or - could run as formulas in a spreadsheet, so they go out
    // behind an apostrophe. A note that already has apostrophes before such a character gets one
    // more: '=x becomes ''=x. Without that, import could not tell it from an escaped =x. 'plain
    // and a=b need no mark and go out as they are.
    for (const char *note :
        {"=1+1", "+cmd|' /C calc'!A0", "@SUM(1)", "-3", "'=x", "''@", "'plain", "a=b", ""})
        roster.add({0, "岚尾狐", {1, 2, 3, 4}, false, note});
    roster.add({0, "-岚尾狐", {1, 2, 3, 4}, false, "+"});
    const std::string csv = fusion::RosterToCsv(roster);
    // Each piece includes the separator beside the cell, so one apostrophe too many or too few is
    // not found. The piece starting with a line end checks the name column.
    for (const char *cell : {",'=1+1\r\n", ",'+cmd|' /C calc'!A0\r\n", ",'@SUM(1)\r\n", ",'-3\r\n",
             ",''=x\r\n", ",'''@\r\n", ",'plain\r\n", ",a=b\r\n", "\r\n'-岚尾狐,", ",'+\r\n"})
        EXPECT_NE(csv.find(cell), std::string::npos) << cell << " in\n" << csv;
    std::vector<RosterEntry> back = fusion::ImportRosterEntries(csv);
    ASSERT_EQ(back.size(), roster.entries().size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        // Import returns id 0, so the known id is filled in to compare the remaining fields in one
        // go.
        back[i].id = roster.entries()[i].id;
        EXPECT_EQ(back[i], roster.entries()[i]);
    }
}

TEST(RosterText, CsvIsCleanUtf8OrCleanGb18030)
{
    // GB18030 "岚尾狐" and 4-byte sequences read; a stray byte is named by its line.
    EXPECT_EQ(
        fusion::ImportRosterEntries("\xE1\xB0\xCE\xB2\xBA\xFC,1,2,3,4\r\n").at(0).name, "岚尾狐");
    EXPECT_EQ(fusion::ImportRosterEntries("\xEF\xBB\xBF岚尾狐,1,2,3,4\n").at(0).name, "岚尾狐");
    const struct
    {
        const char *name;
        std::string text;
        const char *saying;
    } rows[] = {
        {"UTF-8 with a stray byte", "岚尾狐,1,2,3,4\n赤甲龟,1,2,3,4,否,\xFF\n",
            "第2行：有不是UTF-8的字节"},
        {"marked UTF-8 with GB18030 in it", "\xEF\xBB\xBF岚尾狐,1,2,3,4\n\xE1\xB0,1,2,3,4\n",
            "第2行：有不是UTF-8的字节"},
        {"GB18030 with a lone lead byte", "\xE1\xB0\xCE\xB2,1,2,3,4\n\xBA,1,2,3,4\n",
            "第2行：有不是GB18030的字节"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            fusion::ImportRosterEntries(row.text);
            ADD_FAILURE() << "accepted";
        } catch (const RosterError &error) {
            EXPECT_NE(std::string(error.what()).find(row.saying), std::string::npos)
                << error.what();
        }
    }
}

TEST(TerminalText, ControlCharactersAreShownNotObeyed)
{
    // Control bytes come out as visible \x escapes, tab and DEL included, while the Chinese text
    // passes unchanged.
    EXPECT_EQ(
        fusion::escapedForTerminal("岚尾狐 \x1B[2J\x07\t\x7F"), "岚尾狐 \\x1B[2J\\x07\\x09\\x7F");
    // C2 9B is the UTF-8 form of the control character U+009B and is shown by its code point; C2
    // A0, a no-break space, is kept, and the stray FF is shown as a byte. The literal is split
    // because a hex escape would otherwise swallow the digit 1 after 9B.
    EXPECT_EQ(fusion::escapedForTerminal("a\xC2\x9B"
                                         "1m\xC2\xA0\xFF"),
        "a\\u009B1m\xC2\xA0\\xFF");
}

TEST(RosterEntry, NotesHoldNoControlCharacters)
{
    // The last note is a control character above ASCII, two bytes in UTF-8, which a check of
    // single bytes below 20 hex would miss. The model refuses such notes, while CSV import turns
    // the characters into spaces before the entry is made.
    for (const char *note : {"\x1B[31m", "a\nb", "\t", "\x7F", "\xC2\x9B"}) {
        SCOPED_TRACE(note);
        EXPECT_EQ(fusion::RosterEntryProblem({0, "岚尾狐", {1, 2, 3, 4}, false, note}),
            "备注含有无效的字符");
    }
}

#ifndef __EMSCRIPTEN__
// A roster named without a folder ("karvelin-cli --roster r.json") is in the working
// folder: it is written and read there, with its lock and backup beside it.
TEST(RosterFile, ANameWithoutAFolderIsInTheWorkingFolder)
{
    const fs::path dir = fs::temp_directory_path() / "karvelin-roster-relative-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The working folder belongs to the whole process, so it is remembered here and put back
    // before the checks, which use absolute paths.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    fusion::RosterFile file("r.json");
    file.update(addPet);
    // The second save is what creates the backup, as the first has no earlier file to copy.
    file.update(addPet);
    // Counted while the working folder is still dir, because r.json is a relative name.
    const auto entries = file.load().roster.entries().size();
    fs::current_path(before);
    EXPECT_EQ(entries, 2u);
    EXPECT_TRUE(fs::exists(dir / "r.json"));
    EXPECT_TRUE(fs::exists(dir / "r.json.bak"));
    fs::remove_all(dir);
}

// On every platform's lock: a writer stopped part-way holds it, and a reader and a writer
// are answered with the player's words instead of waiting for ever.
TEST(RosterFileLock, AHeldLockIsRefusedAfterItsBound)
{
    const fs::path dir = fs::temp_directory_path() / "karvelin-roster-lock-test";
    fs::remove_all(dir);
    const fs::path path = dir / "roster.json";
    // Puts one pet on the disk, so the final count tells the writer's change from the refused one.
    fusion::RosterFile(path).update(addPet);
    // One promise tells the test that the lock is held, the other lets the writer go on.
    // get_future may be called only once for each, which holds because the hook's stage comes once
    // in the writer's single update.
    std::promise<void> holding, release;
    std::thread writer([&] {
        fusion::RosterFile file(path);
        file.setSaveHook([&](fusion::RosterSaveStage stage) {
            // The temporary is written while the lock is held, so blocking in the hook keeps the
            // lock for as long as the test needs.
            if (stage == fusion::RosterSaveStage::TemporaryWritten) {
                holding.set_value();
                release.get_future().wait();
            }
        });
        file.update(addPet);
    });
    // Without this wait the other object could get the lock first, and nothing would be refused.
    holding.get_future().wait();
    fusion::RosterFile other(path);
    other.setLockWait(std::chrono::milliseconds(200));
    // Loading takes the lock too, so a reader is refused like a writer.
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "load" : "update");
        try {
            reading ? other.load() : other.update(addPet);
            ADD_FAILURE() << "not refused";
        } catch (const RosterError &error) {
            EXPECT_EQ(std::string(error.what()), "另一个程序正在使用我的宠物文件，请稍后再试。");
        }
    }
    // Must come before the join, or the writer would wait on the promise while the test waits on
    // the writer.
    release.set_value();
    writer.join();
    // One pet from the start and one from the released writer; the refused update has added
    // nothing.
    EXPECT_EQ(other.load().roster.entries().size(), 2u);
    fs::remove_all(dir);
}
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

// A scratch folder holding roster.json; rows prepare it, act on it, and are judged by it.
struct Scratch
{
    fs::path dir;
    fs::path path; // dir / roster.json
    // -1 means the row took no lock. Otherwise the test closes the descriptor after the child has
    // ended, which frees the lock.
    int heldLock = -1; // a lock another program holds
};

// rest goes in after the bracket that closes the entries, so it has to start with a comma, as in ,
// "stock": [...].
std::string rosterWith(const std::string &entries, const std::string &rest = "")
{
    return R"({"format": "karvelin-roster", "version": 1, "entries": [)" + entries + "]" + rest
        + "}";
}

// Placed beside a faulty part to show that what can be read is still loaded.
const std::string GoodPet = R"({"id": 1, "name": "岚尾狐", "stats": [1, 2, 3, 4]})";

enum class After {
    Untouched, // the file holds what it held before the row
    Changed, // the file was rewritten
    KeptAside, // the original bytes are in roster.json.unreadable-*
};

struct HostileRow
{
    const char *name;
    // Runs in the parent, so what it stores in the Scratch is there for the child, which gets a
    // copy at the fork.
    std::function<void(Scratch &)> prepare; // in the test, before the act
    std::function<std::string(Scratch &)> act; // in a child process; returns a notice
    bool refused; // the act throws RosterError
    std::vector<std::string> saying; // in the message or notice
    After after;
};

struct Outcome
{
    bool refused = false;
    std::string message;
    long peakGrowthKiB = 0;
    double seconds = 0;
};

// A line of /proc/self/status ("VmRSS", "VmHWM") in KiB.
long statusKiB(std::string_view key)
{
    // A line looks like "VmHWM:   1234 kB": the key and its colon are skipped, and atol passes
    // over the blanks and stops before the unit. Where the file or the key is missing the result
    // is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key))
            return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// Runs act in a child, so its peak memory is its own and a hang or crash is only its end.
Outcome runInChild(const HostileRow &row, Scratch &scratch)
{
    // Carries one line of text from the child: peak growth, seconds, then a letter and the
    // message. "512 0.030000 R名为空" reads as 512 KiB, 0.03 seconds, refused, 名为空. N marks a normal
    // return and X an exception other than RosterError.
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::alarm(60); // a lock waited for forever ends here, and the row fails
        // The peak starts again here: what the act costs is measured, not the test's own.
        std::ofstream("/proc/self/clear_refs") << "5";
        // Memory the test already holds, such as the large input strings, is in the child from the
        // fork on, so it is taken off the peak later.
        const long before = statusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        std::string report;
        try {
            report = "N" + row.act(scratch);
        } catch (const RosterError &error) {
            report = std::string("R") + error.what();
        } catch (const std::exception &error) {
            report = std::string("X") + error.what();
        }
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report = std::to_string(statusKiB("VmHWM") - before) + " " + std::to_string(seconds) + " "
            + report;
        const char *at = report.data();
        // write may take only part of a long report, so the loop goes on from where it stopped.
        for (std::size_t left = report.size(); left > 0;) {
            const ssize_t n = ::write(pipe[1], at, left);
            if (n <= 0)
                break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    // The parent closes its own write end first, or read would not see the end of the data. It
    // also reads before it waits for the child: a report larger than the pipe's buffer would
    // otherwise block both.
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    // A crash or the alarm shows up here as a signal, and the missing report then fails below.
    EXPECT_TRUE(WIFEXITED(status)) << "the act ended by signal " << WTERMSIG(status);
    std::size_t first = report.find(' '), second = report.find(' ', first + 1);
    // Only the first two spaces separate fields; the message may contain more. A report without
    // its letter would make the indexing below run past the end, so it ends here.
    if (first == std::string::npos || second == std::string::npos || second + 1 >= report.size()) {
        ADD_FAILURE() << "no report: " << report;
        return outcome;
    }
    outcome.peakGrowthKiB = std::stol(report.substr(0, first));
    outcome.seconds = std::stod(report.substr(first + 1, second - first - 1));
    EXPECT_NE(report[second + 1], 'X') << report;
    outcome.refused = report[second + 1] == 'R';
    outcome.message = report.substr(second + 2);
    return outcome;
}

std::vector<fs::path> filesIn(const fs::path &dir, std::string_view containing)
{
    // Searches subfolders as well, so a temporary left beside a link's target is found too.
    std::vector<fs::path> found;
    for (const auto &item : fs::recursive_directory_iterator(dir))
        if (item.path().filename().string().find(containing) != std::string::npos)
            found.push_back(item.path());
    return found;
}

// The reader in a child that cannot write the folder, as a player reading a shared copy.
void becomeAnotherUser()
{
    // Root may write in spite of the folder's permissions, so the child gives up root first. The
    // group has to go before the user, since after setuid the process may no longer change it. The
    // switch lasts for the life of the process, hence only in a child.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        std::abort();
}

std::string loadNotice(Scratch &scratch)
{
    fusion::RosterFile file(scratch.path);
    // Kept short, so that a held lock ends in a message long before the child's alarm.
    file.setLockWait(std::chrono::milliseconds(300));
    return file.load().notice;
}

std::string updateWith(Scratch &scratch, const std::function<void(Roster &)> &change)
{
    fusion::RosterFile file(scratch.path);
    file.setLockWait(std::chrono::milliseconds(300));
    return file.update(change).notice;
}

void writeRoster(Scratch &scratch)
{
    writeText(scratch.path, fusion::RosterToJson(twoPets()));
}

std::string sparseFile(const fs::path &path, std::uintmax_t size)
{
    // One byte is written and the size is then raised; the rest reads as zeros and, where the file
    // system allows holes, takes no disk space.
    std::ofstream(path, std::ios::binary).put('[');
    fs::resize_file(path, size);
    return path.string();
}

TEST(RosterFileHostile, EveryRowKeepsThePlayersDataWithMemoryBounded)
{
    // 60 shifted left by 20 is 62914560 bytes, a file refused for its size alone. The last {} has
    // no comma after it, so the text is still valid JSON.
    const std::string emptyEntries = [] {
        std::string list;
        list.reserve(60u << 20);
        while (list.size() < (60u << 20))
            list += "{},";
        return rosterWith(list + "{}");
    }();
    // Each piece has three bytes and 200 are kept back for the wrapper and the last {}, so the
    // file stays within RosterTextLimit. It gets past the size check and must be refused for its
    // number of items instead.
    std::string atTheBudget;
    for (std::size_t i = 0; i < (fusion::RosterTextLimit - 200) / 3; ++i)
        atTheBudget += "{},";
    atTheBudget = rosterWith(atTheBudget + "{}");
    // The rows refer to the two long strings above, which therefore have to outlive the loop.
    // Where act returns text, that text is searched like a notice, so a row can report a count or
    // a file's contents.
    const HostileRow rows[] = {
        // The roster model refuses it first; the store would refuse to write it too.
        {"a change the reader would refuse is not written", writeRoster,
            [](Scratch &s) {
                // The exception starts inside the callback, and update must let it through before
                // anything is written.
                return updateWith(s, [](Roster &roster) {
                    roster.add({0, "", {1, 2, 3, 4}, false, ""});
                });
            },
            true, {"名为空"}, After::Untouched},
        {"the largest id reads and stops new ids",
            [](Scratch &s) {
                // 9007199254740991 is 2 to the 53rd minus 1, the last integer up to which a double
                // holds each one exactly.
                writeText(s.path,
                    rosterWith(
                        R"({"id": 9007199254740991, "name": "岚尾狐", "stats": [1, 2, 3, 4]})"));
            },
            [](Scratch &s) {
                fusion::RosterFile file(s.path);
                // If the load went wrong, returning here counts as not refused, so the row fails
                // instead of passing for another reason.
                if (file.load().roster.entries().size() != 1 || !file.load().notice.empty())
                    return std::string("not read whole");
                // The roster reads well, but no id is left for a new pet, so the update has to
                // throw.
                return file.update(addPet).notice;
            },
            true, {"编号已用尽"}, After::Untouched},
        {"an import with control characters in a note", [](Scratch &) {},
            [](Scratch &) {
                // The pet comes in; what a terminal would obey becomes spaces.
                return fusion::ImportRosterEntries("岚尾狐,1,2,3,4,否,\x1B]0;pwned\x07\n")
                    .at(0)
                    .note;
            },
            false, {" ]0;pwned "}, After::Untouched},
        {"a 60 MiB file of empty entries", [&](Scratch &s) { writeText(s.path, emptyEntries); },
            loadNotice, false, {"太大", "已另存为"}, After::KeptAside},
        {"empty entries up to the byte budget", [&](Scratch &s) { writeText(s.path, atTheBudget); },
            loadNotice, false, {"项目太多", "已另存为"}, After::KeptAside},
        {"an endless import", [](Scratch &) {},
            [](Scratch &) { return std::to_string(fusion::readRosterImport("/dev/zero").size()); },
            true, {"文件太大"}, After::Untouched},
        {"a 1 GiB import", [](Scratch &s) { sparseFile(s.dir / "import.csv", 1u << 30); },
            [](Scratch &s) {
                return std::to_string(fusion::readRosterImport(s.dir / "import.csv").size());
            },
            true, {"文件太大"}, After::Untouched},
        {"a CSV line of 10 MB of commas", [](Scratch &) {},
            [](Scratch &) {
                // Ten million commas separate 10000001 columns, and the message must give that
                // count while memory stays within the bound.
                fusion::ImportRosterEntries("岚尾狐" + std::string(10'000'000, ',') + "\n");
                return std::string();
            },
            true, {"第1行：应有5到7列", "这一行有10000001列"}, After::Untouched},
        {"a UTF-8 CSV with one stray byte", [](Scratch &) {},
            [](Scratch &) {
                fusion::ImportRosterEntries("岚尾狐,1,2,3,4\n赤甲\xB3龟,1,2,3,4\n");
                return std::string();
            },
            true, {"第2行：有不是UTF-8的字节"}, After::Untouched},
        {"a lock another program holds",
            [](Scratch &s) {
                writeRoster(s);
                fs::path lock = s.path;
                // += joins the text to the file name, giving roster.json.lock; / would make a path
                // inside it.
                lock += ".lock";
                s.heldLock = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
                // flock belongs to the open file, so the descriptor the child inherits does not
                // help the RosterFile there, which opens the lock file for itself.
                ASSERT_EQ(::flock(s.heldLock, LOCK_EX), 0);
            },
            [](Scratch &s) { return updateWith(s, addPet); }, true,
            {"另一个程序正在使用我的宠物文件"}, After::Untouched},
        {"reading in a read-only folder",
            [](Scratch &s) {
                writeRoster(s);
                using fs::perms;
                // Done after the roster is written, since from here on nothing can be created in
                // the folder.
                fs::permissions(s.dir,
                    perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec
                        | perms::others_read | perms::others_exec);
            },
            [](Scratch &s) {
                becomeAnotherUser();
                fusion::RosterFile file(s.path);
                return std::to_string(file.load().roster.entries().size()) + " pets";
            },
            false, {"2 pets"}, After::Untouched},
        {"a disk that fills up", writeRoster,
            [](Scratch &s) {
                // Going over the size limit raises SIGXFSZ, which by default ends the process.
                // Ignored, it makes the write fail with "File too large", the way a full disk
                // fails.
                std::signal(SIGXFSZ, SIG_IGN);
                // 100 bytes is less than two pets need. The limit applies to files, not pipes, so
                // the report still gets out, and it ends with the child.
                const rlimit small {100, 100};
                ::setrlimit(RLIMIT_FSIZE, &small);
                return updateWith(s, addPet);
            },
            true, {"无法写入我的宠物文件", "File too large", "原文件没有改动"}, After::Untouched},
        {"a backup that is a folder",
            [](Scratch &s) {
                writeRoster(s);
                // A folder with something in it can be neither replaced by a rename nor removed as
                // if it were empty.
                fs::create_directories(s.dir / "roster.json.bak" / "inside");
            },
            [](Scratch &s) { return updateWith(s, addPet); }, true,
            {"无法备份我的宠物文件", "Is a directory"}, After::Untouched},
        {"a rename that fails", writeRoster,
            [](Scratch &s) {
                fusion::RosterFile file(s.path);
                file.setSaveHook([&](fusion::RosterSaveStage stage) {
                    if (stage == fusion::RosterSaveStage::BackupMade) {
                        // Swaps the roster for a filled folder after the backup and just before
                        // the final rename, so that this very step fails.
                        fs::rename(s.path, s.dir / "moved.json");
                        fs::create_directories(s.path / "inside");
                    }
                });
                return file.update(addPet).notice;
            },
            true, {"无法写入我的宠物文件", "Is a directory"}, After::Untouched},
        {"a roster that is a symbolic link",
            [](Scratch &s) {
                fs::create_directories(s.dir / "real");
                writeText(s.dir / "real" / "pets.json", fusion::RosterToJson(twoPets()));
                // The target is relative to the link's own folder, so it leads to real/pets.json
                // there.
                fs::create_symlink("real/pets.json", s.path);
            },
            [](Scratch &s) {
                updateWith(s, addPet);
                // "link 3" stands for two facts: the path is still a link, and its target now
                // holds the two pets and the added one.
                return std::string(fs::is_symlink(s.path) ? "link " : "file ")
                    + std::to_string(fusion::RosterFromJson(readText(s.dir / "real" / "pets.json"))
                                         .entries()
                                         .size());
            },
            false, {"link 3"}, After::Untouched},
        {"a planted temporary link",
            [](Scratch &s) {
                writeRoster(s);
                writeText(s.dir / "victim", "keep me");
                // Links wait at two plain temporary names. A save that opened one of them for
                // writing would follow it and overwrite victim, whose text is what the row
                // reports.
                fs::create_symlink("victim", s.dir / "roster.json.tmp");
                fs::create_symlink("victim", s.dir / "roster.json.bak.tmp");
            },
            [](Scratch &s) {
                updateWith(s, addPet);
                return readText(s.dir / "victim");
            },
            false, {"keep me"}, After::Changed},
        {"one entry with a bad stat",
            [](Scratch &s) {
                writeText(s.path,
                    rosterWith(
                        GoodPet + R"(, {"id": 2, "name": "赤甲龟", "stats": [1, 2, 3, 256]})"));
            },
            [](Scratch &s) {
                fusion::RosterFile file(s.path);
                const fusion::RosterLoad loaded = file.load();
                // The pet with 256, one above the limit, is dropped and the other is kept. The
                // dropped id 2 still counts as used: the new pet gets 3, so the next id is 4. If 2
                // were given out again, this would be 3.
                return std::to_string(loaded.roster.entries().size()) + " " + loaded.notice + " "
                    + std::to_string(file.update(addPet).roster.nextId());
            },
            false, {"1 ", "第2只宠物：敏应是0到255的整数", "已另存为", " 4"}, After::KeptAside},
        {"a bad medicine count",
            [](Scratch &s) {
                std::string stock = ", \"stock\": [1, -2";
                // 1, -2 and eighteen nulls make the required 20 counts, so only the second value
                // is at fault.
                for (int i = 2; i < 20; ++i)
                    stock += ", null";
                writeText(s.path, rosterWith(GoodPet, stock + "]"));
            },
            [](Scratch &s) {
                const fusion::RosterLoad loaded = fusion::RosterFile(s.path).load();
                // The first count must survive its bad neighbour; -1 would appear if it had been
                // lost.
                return std::to_string(loaded.roster.entries().size()) + " "
                    + std::to_string(loaded.roster.stock()[0][0].value_or(-1)) + " "
                    + loaded.notice;
            },
            false, {"1 1 ", "stock第2个：应是0到999999的整数或null", "已另存为"}, After::KeptAside},
    };
    const fs::path root
        = fs::temp_directory_path() / ("karvelin-hostile-" + std::to_string(::getpid()));
    for (const HostileRow &row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(root);
        Scratch scratch {root / "folder", root / "folder" / "roster.json"};
        fs::create_directories(scratch.dir);
        row.prepare(scratch);
        // Taken after prepare, as the state the act must keep or change. Reading follows a link,
        // and a row without a roster compares with an empty string.
        const std::string before = fs::exists(scratch.path) ? readText(scratch.path) : "";
        const Outcome outcome = runInChild(row, scratch);
        if (scratch.heldLock >= 0)
            ::close(scratch.heldLock);
        // Gives the owner access again after the read-only row; without it the folder could not be
        // emptied for the next row.
        fs::permissions(scratch.dir, fs::perms::owner_all);
        std::cout << "  " << row.name << ": " << outcome.peakGrowthKiB / 1024 << " MiB, "
                  << outcome.seconds << " s\n";
        EXPECT_EQ(outcome.refused, row.refused) << outcome.message;
        for (const std::string &piece : row.saying)
            EXPECT_NE(outcome.message.find(piece), std::string::npos)
                << outcome.message << "\nlacks: " << piece;
        // The planted links end in .tmp without a dash, so they are not counted as leftovers.
        EXPECT_EQ(filesIn(root, ".tmp-"), std::vector<fs::path>()) << "temporaries left";
#ifndef __SANITIZE_ADDRESS__ // its quarantine keeps freed memory resident
        // 256 MiB, compared in KiB. Without /proc both readings are 0 and the check passes.
        EXPECT_LE(outcome.peakGrowthKiB, 256 * 1024) << "KiB at the peak";
#endif
        const std::vector<fs::path> aside = filesIn(scratch.dir, ".unreadable-");
        switch (row.after) {
        case After::Untouched:
            // Bytes are compared only for a plain file. The linked roster has changed in its
            // target on purpose, and the failed rename leaves a folder at this path.
            if (fs::is_regular_file(scratch.path) && !fs::is_symlink(scratch.path)) {
                EXPECT_EQ(readText(scratch.path), before);
            }
            EXPECT_TRUE(aside.empty());
            break;
        case After::Changed:
            EXPECT_NE(readText(scratch.path), before);
            break;
        case After::KeptAside:
            ASSERT_EQ(aside.size(), 1u);
            // A plain comparison rather than EXPECT_EQ, which would print both contents on
            // failure, up to 60 MiB each.
            EXPECT_TRUE(readText(aside[0]) == before) << "the original bytes are not kept aside";
            break;
        }
    }
    fs::remove_all(root);
}

#endif

} // namespace
