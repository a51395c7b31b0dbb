#pragma once

#include "fusion/observation.h"
#include "store/playerfile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fusion {

// 实测记录 beside the roster: the player's confirmed results, kept as soundly as the
// roster, by the same PlayerFile.

inline constexpr std::string_view JournalFileName = "journal.json";

// playerFolder() / journal.json; empty when there is no such folder.
std::filesystem::path DefaultJournalPath();

// An import file's bytes, at most JournalTextLimit. Throws RosterError when it cannot be
// read or is larger.
std::string readJournalImport(const std::filesystem::path &path);

struct JournalLoad
{
    Journal journal;
    std::string notice; // set when the file was no journal and was set aside
};

// The journal file on disk. Every read and change takes the lock beside it (PATH.lock),
// so karvelin-cli and a window each apply their change to the latest file.
class JournalFile
{
public:
    explicit JournalFile(std::filesystem::path path);

    const std::filesystem::path &path() const { return m_file.path(); }
    std::filesystem::path backupPath() const { return m_file.backupPath(); }

    // The journal on disk; empty when there is no file yet. A file that is not a journal is
    // renamed aside (PATH.unreadable-YYYYMMDD-HHMMSS) and reads as empty, with a notice; in
    // a folder where nothing can be written it is refused, unchanged. Throws RosterError
    // when the file cannot be read, is locked too long or was written by a newer version.
    JournalLoad load() const;

    // Applies change to the latest journal on disk and saves it under the lock: a
    // temporary, flushed, the previous version as the backup, a rename. A result the
    // reader would refuse is not written. Throws RosterError as load, or when it cannot be
    // written; what change throws passes through with nothing written.
    JournalLoad update(const std::function<void(Journal &)> &change);

    // Called at each stage of a save; tests stop the writer there.
    void setSaveHook(std::function<void(PlayerFileStage)> hook)
    {
        m_file.setStageHook(std::move(hook));
    }
    void setLockWait(std::chrono::milliseconds wait) { m_file.setLockWait(wait); }

private:
    struct Reading;
    Reading readLocked() const;
    JournalLoad settle(Reading reading, bool mayChange) const;

    PlayerFile m_file;
};

} // namespace fusion
