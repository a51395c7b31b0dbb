#pragma once

#include "fusion/roster.h"
#include "store/playerfile.h"

#include <chrono>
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

// An import file's bytes, at most the roster's byte budget (formats/rosterjson.h), so an
// endless stream costs no more. Throws RosterError when it cannot be read or is larger.
std::string readRosterImport(const std::filesystem::path &path);

// What a read found: the roster, and when the file could not be read whole, a notice for
// the player naming what was left out and where the original bytes were kept aside.
struct RosterLoad
{
    Roster roster;
    std::string notice;
};

// The roster file on disk, a user of PlayerFile. Every read and change takes the lock
// beside it (PATH.lock; shared to read, exclusive to change), so two writers (two windows,
// the window and karvelin-cli) each apply their change to the latest file and neither
// loses the other's. A lock another program holds is waited for a short time, then
// refused with "另一个程序正在使用我的宠物文件": the window never hangs on it.
class RosterFile
{
public:
    explicit RosterFile(std::filesystem::path path);

    const std::filesystem::path &path() const { return m_file.path(); }
    std::filesystem::path backupPath() const; // PATH.bak: the version before the last save

    // The roster on disk; empty when there is no file yet. Values unsound on their own (an
    // entry with a bad stat, a bad medicine count) are left out: the original bytes are
    // kept aside (PATH.unreadable-YYYYMMDD-HHMMSS), the rest is saved and read, with a
    // notice naming what was left out. A file that is not a roster at all is renamed aside
    // and reads as empty, with a notice. In a folder where nothing can be written, it reads
    // and changes nothing. Throws RosterError when the file cannot be read at all, is
    // locked too long, or was written by a newer version: then nothing is changed on disk.
    RosterLoad load() const;

    // Applies change to the latest roster on disk and saves the result, all under the
    // lock: the text goes to a temporary file, is flushed, the previous version becomes
    // the backup, and a rename puts the new one in place. A result the reader would refuse
    // (beyond the byte budget, an id or a text it would not read back) is not written.
    // Returns what was saved. Throws RosterError when the file cannot be read (as load) or
    // written, naming the system's reason; what change throws passes through with nothing
    // written.
    RosterLoad update(const std::function<void(Roster &)> &change);

    // Called at each stage of a save; tests stop the writer there.
    void setSaveHook(std::function<void(RosterSaveStage)> hook);
    // How long a lock held by another program is waited for (2 s unless told).
    void setLockWait(std::chrono::milliseconds wait) { m_file.setLockWait(wait); }

private:
    struct Reading;
    Reading readLocked() const;
    RosterLoad settle(Reading reading, bool mayChange) const;

    PlayerFile m_file;
};

} // namespace fusion
