#pragma once

#include "fusion/roster.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fusion {

// The roster file is the player's own work: it is written atomically with the previous
// version kept, and never overwritten unread.

inline constexpr std::string_view RosterFileName = "roster.json";

// Where the window and karvelin-cli keep the roster when not told otherwise
// (playerFolder() / roster.json); empty when there is no such folder.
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
