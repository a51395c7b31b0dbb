#pragma once

#include "petdata/error.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fusion {

// What keeps one of the player's own files sound, whatever its text (the roster, an
// observation journal): a lock beside it waited for a bounded time, a read with a byte
// budget, a write that never leaves half a file or a temporary behind, a backup of the
// previous version, and setting aside what could not be read. Its user reads and writes
// the text; this class never looks inside it.

// A file that cannot be locked, read or written; the message is the player's and names the
// system's reason.
class PlayerFileError : public petdata::Error
{
public:
    using Error::Error;
};

// The stages of a write, for tests that stop a writer part-way.
enum class PlayerFileStage {
    TemporaryWritten, // the new text is on disk beside the file, not yet in its place
    BackupMade, // the previous version is in the backup file
    Replaced, // the new text is the file
};

// Reads at most limit + 1 bytes of path (a regular file, a device, a pipe): nullopt when
// there were more than limit, so an endless stream costs the budget and no more. Throws
// PlayerFileError (shownName names the file in the message) when it cannot be read.
std::optional<std::string> readBounded(
    const std::filesystem::path &path, std::size_t limit, std::string_view shownName);

class PlayerFile
{
public:
    // shownName is how the player calls the file ("我的宠物文件"); files beyond byteLimit
    // are not read.
    PlayerFile(std::filesystem::path path, std::string shownName, std::size_t byteLimit);

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path backupPath() const; // PATH.bak
    // The file the path names: a symbolic link is followed, so the link stays a link.
    std::filesystem::path target() const;

    // How long a lock that another program holds is waited for.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    void setStageHook(std::function<void(PlayerFileStage)> hook) { m_stageHook = std::move(hook); }

    // The lock on PATH.lock: shared for reading, exclusive for changing. Reading takes no
    // lock where none can be made (a read-only folder): writers replace the file by a
    // rename, so a reader still sees a whole version, and such a lock allows no change.
    class Lock
    {
    public:
        Lock() = default;
        Lock(Lock &&other) noexcept;
        Lock &operator=(Lock &&other) noexcept;
        ~Lock();
        // Whether the lock could be made for writers too: a folder where the file may be
        // changed (under an exclusive lock).
        bool mayChange() const { return m_mayChange; }

    private:
        friend class PlayerFile;
        void release();
#ifdef _WIN32
        void *m_handle = nullptr;
#else
        int m_fd = -1;
#endif
        bool m_mayChange = false;
    };
    // Waits at most the lock wait, then throws PlayerFileError "另一个程序正在使用…"; throws
    // too when an exclusive lock cannot be made.
    Lock lock(bool exclusive) const;

    struct Contents
    {
        bool exists = false;
        bool tooLarge = false; // beyond the byte budget: not read
        std::string bytes;
    };
    // The file's bytes. Throws PlayerFileError when it is not a regular file or unreadable.
    Contents read() const;

    // Puts bytes in the file's place, under an exclusive lock: an exclusively created
    // temporary with an unpredictable name beside the target, flushed to the disk; previous
    // (the bytes read under this lock, if the file existed) becomes the backup by the same
    // way; then a rename. Any failure removes the temporaries and throws PlayerFileError
    // naming the system's reason, with the file as it was.
    void write(std::string_view bytes, const std::optional<std::string> &previous) const;

    // Renames the file aside (PATH.unreadable-YYYYMMDD-HHMMSS) and returns the new name.
    std::filesystem::path setAside() const;
    // Writes bytes aside under such a name, the file staying in place; returns the name.
    std::filesystem::path keepAside(std::string_view bytes) const;

private:
    std::filesystem::path asideName() const;
    void reachStage(PlayerFileStage stage) const;

    std::filesystem::path m_path;
    std::string m_shownName;
    std::size_t m_byteLimit;
    std::chrono::milliseconds m_lockWait {2000};
    std::function<void(PlayerFileStage)> m_stageHook;
};

} // namespace fusion
