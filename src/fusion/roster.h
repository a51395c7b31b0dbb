#pragma once

#include "fusion/medicineplan.h"
#include "fusion/stats.h"
#include "petdata/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace petdata {
class PetData;
}

namespace fusion {

// 我的宠物: the pets a player owns, as the player's pets have them (trained stats, the
// 80级以下 flag), and the medicines they have. The file is the player's own work: it is
// written atomically with the previous version kept, and never overwritten unread.

inline constexpr int RosterFormatVersion = 1;
inline constexpr std::string_view RosterFileName = "roster.json";
// Limits that keep a hostile file from costing minutes or gigabytes; a player's real
// roster is far below them.
inline constexpr std::size_t RosterEntryLimit = 10000;
inline constexpr std::size_t RosterNameLimit = 120; // bytes of UTF-8
inline constexpr std::size_t RosterNoteLimit = 2000;
inline constexpr std::int32_t RosterStockLimit = 999999;
inline constexpr std::int64_t RosterIdLimit = 9007199254740991; // 2^53 - 1: exact in JSON

struct RosterEntry
{
    std::int64_t id = 0; // stable: never reused within one roster
    std::string name; // a pet name of the data file, kept even when the file lacks it
    Stats stats {}; // 体, 攻, 防, 敏 as the player's pet has them, 0..255
    bool belowLevel80 = false;
    std::string note;
    bool operator==(const RosterEntry &) const = default;
};

struct Roster
{
    std::vector<RosterEntry> entries;
    MedicineInventory stock {}; // unlimited until the player says otherwise
    std::int64_t nextId = 1;

    // Gives entry the next id and appends it; returns the id.
    std::int64_t add(RosterEntry entry);
    // Removes the entry with id; false when there is none.
    bool remove(std::int64_t id);
    // The entry with id, or null.
    const RosterEntry *find(std::int64_t id) const;

    bool operator==(const Roster &) const = default;
};

// Whatever makes a roster or an import unreadable; the message lists every fault found,
// one a line, for the player to mend.
class RosterError : public petdata::Error
{
public:
    using Error::Error;
};

// Why entry cannot be kept (an empty name, a stat outside 0..255, a name that is not
// UTF-8 or too long, ...), in the player's words; empty when it can.
std::string RosterEntryProblem(const RosterEntry &entry);

// Whether the data file has a record for the entry's name: entries it lacks are kept,
// marked, and left out of recipes.
bool IsKnownPet(const petdata::PetData &data, const RosterEntry &entry);

// The roster file's text: versioned JSON, UTF-8.
std::string RosterToJson(const Roster &roster);
// Reads RosterToJson's text. Throws RosterError naming every fault (not JSON, a newer
// version, an entry with a bad field, duplicate ids, too many entries).
Roster RosterFromJson(std::string_view text);

// The entries as a spreadsheet reads them: UTF-8 with a byte-order mark, CRLF lines, the
// columns 名, 体, 攻, 防, 敏, 80级以下 (是 or 否), 备注.
std::string RosterToCsv(const Roster &roster);

// The entries of an import file, with ids still 0: a roster file or a list of entries in
// JSON, or CSV as RosterToCsv writes it (the header line optional, 80级以下 read as
// 是/否/1/0/true/false/empty). All or nothing: throws RosterError listing every bad line
// or entry with its number and reason.
std::vector<RosterEntry> ImportRosterEntries(std::string_view text);

// Where the window and karvelin-cli keep the roster when not told otherwise
// (petdata::configDir() / roster.json); empty when there is no such folder.
std::filesystem::path DefaultRosterPath();

// The stages of a save, for tests that stop a writer part-way.
enum class RosterSaveStage {
    TemporaryWritten, // the new text is on disk beside the file, not yet in its place
    BackupMade, // the previous version is in the backup file
    Replaced, // the new text is the file
};

// What a read found: the roster, and when the file could not be read as one, a notice
// for the player naming where it was kept aside.
struct RosterLoad
{
    Roster roster;
    std::string notice;
};

// The roster file on disk. Every read and change takes a lock beside it (PATH.lock), so
// two writers (two windows, the window and karvelin-cli) each apply their change to the
// latest file and neither loses the other's.
class RosterFile
{
public:
    explicit RosterFile(std::filesystem::path path);

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path backupPath() const; // PATH.bak: the version before the last save

    // The roster on disk; empty when there is no file yet. A file that is not a roster is
    // renamed aside (PATH.unreadable-YYYYMMDD-HHMMSS) and reads as empty, with a notice.
    // Throws RosterError when the file cannot be read at all or was written by a newer
    // version: then nothing is changed on disk.
    RosterLoad load() const;

    // Applies change to the latest roster on disk and saves the result, all under the
    // lock: the text goes to a temporary file, is flushed, the previous version becomes
    // the backup, and a rename puts the new one in place. Returns what was saved. Throws
    // RosterError when the file cannot be read (as load) or written; what change throws
    // passes through with nothing written.
    RosterLoad update(const std::function<void(Roster &)> &change);

    // Called at each stage of a save; tests stop the writer there.
    void setSaveHook(std::function<void(RosterSaveStage)> hook) { m_saveHook = std::move(hook); }

private:
    RosterLoad loadLocked() const;
    void saveLocked(const Roster &roster) const;

    std::filesystem::path m_path;
    std::function<void(RosterSaveStage)> m_saveHook;
};

} // namespace fusion
