/*
 * Locks, reads and replaces one file so that a crash or a second program finds a whole version in
 * place. A change runs lock(true), read, then write with the bytes just read as previous; the Lock
 * has to live until write returns, because write deletes leftover temporaries as if no other
 * writer were at work. Inside write, a Temporary holds the new bytes under a name of its own and
 * takes the file's name by a rename as the last step. lock, read and write work out target()
 * afresh, which keeps the lock file and the temporary beside the real file when the path is a
 * link.
 */
#include "store/playerfile.h"

#include "petdata/paths.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fusion {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path &path)
{
    return petdata::utf8FromPath(path);
}

// The system's reason for the last failed call, in its own words.
std::string lastReason()
{
#ifdef _WIN32
    return std::system_category().message(static_cast<int>(GetLastError()));
#else
    // Later calls may overwrite errno, so the reason has to be taken before closing or removing
    // anything.
    return std::generic_category().message(errno);
#endif
}

std::string timestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local {};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name nobody can guess, so nothing can be planted there before the file is made.
std::string randomSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string suffix;
    for (int i = 0; i < 12; ++i)
        suffix += Letters[device() % (sizeof Letters - 1)];
    return suffix;
}

// A file created here and now, never one that was there (nor a link planted in its place).
class NewFile
{
public:
    // False (with errno or the last error set) when path exists or cannot be made.
    bool create(const fs::path &path)
    {
#ifdef _WIN32
        // Share mode 0 keeps others from opening the file while this handle is open, so it must be
        // closed before a rename or removal.
        m_handle = CreateFileW(
            path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        return m_handle != INVALID_HANDLE_VALUE;
#else
        // O_EXCL refuses a name that exists, even as a dangling link. The mode stays with the file
        // through the rename, so the saved file and its backup are open to their owner alone.
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return m_fd >= 0;
#endif
    }
    // Writes bytes and flushes them to the disk, so a rename after it never puts an empty or
    // half file in place after a crash.
    bool writeDurably(std::string_view bytes)
    {
#ifdef _WIN32
        while (!bytes.empty()) {
            DWORD written = 0;
            // WriteFile takes a 32-bit count, so long text goes out in pieces of at most 1 GiB:
            // 2.5 GiB needs at least three calls.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            if (!WriteFile(m_handle, bytes.data(), chunk, &written, nullptr) || written == 0)
                return false;
            bytes.remove_prefix(written);
        }
        return FlushFileBuffers(m_handle) != 0;
#else
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write of 0 bytes sets no errno; EIO keeps lastReason from reporting a stale
                // one.
                if (n == 0)
                    errno = EIO;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return ::fsync(m_fd) == 0;
#endif
    }
    // Closing again does nothing and counts as success, as the handle is cleared even when closing
    // fails. The result matters because some file systems report a failed write only here.
    bool close()
    {
#ifdef _WIN32
        const bool good = m_handle == INVALID_HANDLE_VALUE || CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
#else
        const bool good = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
#endif
        return good;
    }
    ~NewFile()
    {
        close();
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

// Gives from the name to, replacing what is there. It fails across file systems, which is why a
// temporary is made beside its final file.
bool replaceFile(const fs::path &from, const fs::path &to)
{
#ifdef _WIN32
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// After a rename, the folder's entry too is flushed, or a crash may bring back the old one.
void flushFolder([[maybe_unused]] const fs::path &folder)
{
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    const int fd
        = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// A temporary beside final, written with bytes; removed again when anything fails. The
// reason of a failure is left in reason.
class Temporary
{
public:
    explicit Temporary(const fs::path &final)
    {
        for (int attempt = 0; attempt < 16; ++attempt) {
            fs::path candidate = final;
            candidate += ".tmp-" + randomSuffix();
            if (m_file.create(candidate)) {
                m_path = candidate;
                return;
            }
            m_reason = lastReason();
#ifndef _WIN32
            // Only a name already taken is worth another try; a missing or forbidden folder would
            // fail the same way sixteen times.
            if (errno != EEXIST)
                return;
#endif
        }
    }
    bool fill(std::string_view bytes)
    {
        if (m_path.empty())
            return false;
        const bool written = m_file.writeDurably(bytes);
        if (!written)
            m_reason = lastReason();
        // Closed even after a failed write, and before moveTo, since Windows won't rename a file
        // held open this way. The reason of a write error is kept over one from closing.
        const bool closed = m_file.close();
        if (written && !closed)
            m_reason = lastReason();
        return written && closed;
    }
    bool moveTo(const fs::path &final)
    {
        if (!replaceFile(m_path, final)) {
            m_reason = lastReason();
            return false;
        }
        m_path.clear();
        flushFolder(final.parent_path());
        return true;
    }
    const std::string &reason() const
    {
        return m_reason;
    }
    ~Temporary()
    {
        // Covers the early exits, an exception from a stage hook included. Windows needs the file
        // closed before it can be removed; after moveTo the path is empty and nothing is deleted.
        m_file.close();
        if (!m_path.empty()) {
            std::error_code ignored;
            fs::remove(m_path, ignored);
        }
    }

private:
    NewFile m_file;
    fs::path m_path;
    std::string m_reason;
};

// Temporaries of a writer that was killed part-way: under the exclusive lock no other
// writer has one open, so they are only litter.
void removeLeftTemporaries(const fs::path &final)
{
    std::error_code error;
    // Has to match the names Temporary makes. For roster.json it takes "roster.json.tmp-" names
    // but not "roster.json.bak.tmp-" ones, so write calls this a second time for the backup.
    const std::string prefix = final.filename().string() + ".tmp-";
    for (fs::directory_iterator it(final.parent_path().empty() ? "." : final.parent_path(), error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace

std::optional<std::string> readBounded(
    const fs::path &path, std::size_t limit, std::string_view shownName)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    std::string bytes;
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(path, error);
        if (!error && size > limit)
            return std::nullopt;
        // The loop below grows the string by a whole chunk before it reads, even for a last read
        // that finds nothing, hence the room for one chunk beyond the size.
        if (!error)
            bytes.reserve(static_cast<std::size_t>(size) + (1 << 16)); // one piece, not doublings
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PlayerFileError("无法读取" + std::string(shownName) + "“" + shown(path) + "”（"
            + lastReason() + "）。");
    constexpr std::size_t Chunk = 1 << 16;
    // Stops once more than limit bytes are in: with a limit of 100000, an endless stream gives
    // 65536, then 131072 bytes, and the result is nullopt. A file of exactly limit bytes still
    // passes.
    while (in && bytes.size() <= limit) {
        const std::size_t at = bytes.size();
        bytes.resize(at + Chunk);
        in.read(bytes.data() + at, static_cast<std::streamsize>(Chunk));
        bytes.resize(at + static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so only a real read error counts here.
    if (in.bad())
        throw PlayerFileError("无法读取" + std::string(shownName) + "“" + shown(path) + "”（"
            + lastReason() + "）。");
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

PlayerFile::PlayerFile(fs::path path, std::string shownName, std::size_t byteLimit)
    : m_path(std::move(path))
    , m_shownName(std::move(shownName))
    , m_byteLimit(byteLimit)
{
}

fs::path PlayerFile::backupPath() const
{
    fs::path backup = m_path;
    backup += ".bak";
    return backup;
}

// Follows at most 40 links, so a circle of links ends. A relative link counts from the link's own
// folder: /a/x pointing to ../b/y gives /a/../b/y. A link to a missing file yields the missing
// name, so a first save creates the file there and the link stays.
fs::path PlayerFile::target() const
{
    fs::path target = m_path;
    std::error_code error;
    for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++depth) {
        const fs::path link = fs::read_symlink(target, error);
        if (error)
            break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

void PlayerFile::reachStage(PlayerFileStage stage) const
{
    if (m_stageHook)
        m_stageHook(stage);
}

PlayerFile::Lock::Lock(Lock &&other) noexcept
{
    *this = std::move(other);
}

PlayerFile::Lock &PlayerFile::Lock::operator=(Lock &&other) noexcept
{
    if (this != &other) {
        release();
#ifdef _WIN32
        m_handle = other.m_handle;
        other.m_handle = nullptr;
#else
        m_fd = other.m_fd;
        other.m_fd = -1;
#endif
        m_mayChange = other.m_mayChange;
        other.m_mayChange = false;
    }
    return *this;
}

PlayerFile::Lock::~Lock()
{
    release();
}

// A second call finds nothing to free. The lock file stays on disk: if it were deleted, one
// program could hold the old file while another locks a new one of the same name.
void PlayerFile::Lock::release()
{
#ifdef _WIN32
    if (m_handle) {
        OVERLAPPED overlapped {};
        UnlockFileEx(m_handle, 0, 1, 0, &overlapped);
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
#else
    if (m_fd >= 0) {
        ::close(m_fd); // releases the flock
        m_fd = -1;
    }
#endif
    m_mayChange = false;
}

PlayerFile::Lock PlayerFile::lock(bool exclusive) const
{
    const fs::path target = this->target();
    fs::path lockPath = target;
    lockPath += ".lock";
    const std::string refused = "无法锁定" + m_shownName + "“" + shown(m_path) + "”（";
    // A file named without a folder ("roster.json") is in the working folder, which exists.
    if (exclusive && !target.parent_path().empty()) {
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error)
            throw PlayerFileError(refused + error.message() + "）。");
    }
    Lock lock;
    const auto deadline = std::chrono::steady_clock::now() + m_lockWait;
    // The pause doubles up to a cap: 1, 2, 4, 8, 16, 32, then 50 ms each time. A lock freed early
    // is noticed quickly, and a long wait costs few wake-ups.
    auto pause = std::chrono::milliseconds(1);
#ifdef _WIN32
    HANDLE handle = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool writable = handle != INVALID_HANDLE_VALUE;
    // A reader who may not write here can still share a lock file that exists, and so hold off
    // writers; mayChange stays false.
    if (handle == INVALID_HANDLE_VALUE && !exclusive)
        handle = CreateFileW(lockPath.c_str(), GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (!exclusive)
            return lock; // no lock can be made here, and this one allows no change
        throw PlayerFileError(refused + lastReason() + "）。");
    }
    lock.m_handle = handle;
    for (;;) {
        OVERLAPPED overlapped {};
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (LockFileEx(handle, flags, 0, 1, 0, &overlapped))
            break;
        if (GetLastError() != ERROR_LOCK_VIOLATION) {
            // Taken before release, whose calls may replace the last error.
            const std::string reason = lastReason();
            lock.release();
            throw PlayerFileError(refused + reason + "）。");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.release();
            throw PlayerFileError("另一个程序正在使用" + m_shownName + "，请稍后再试。");
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
#else
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool writable = fd >= 0;
    if (fd < 0 && !exclusive)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (!exclusive)
            return lock; // no lock can be made here, and this one allows no change
        throw PlayerFileError(refused + lastReason() + "）。");
    }
    lock.m_fd = fd;
#ifndef __EMSCRIPTEN__
    // flock belongs to the open file, not to the process, so a second Lock in the same program
    // waits too. The deadline is checked after an attempt, so even a wait of zero tries once.
    while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throw PlayerFileError(refused + lastReason() + "）。");
        if (std::chrono::steady_clock::now() >= deadline)
            throw PlayerFileError("另一个程序正在使用" + m_shownName + "，请稍后再试。");
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
#endif
#endif
    lock.m_mayChange = writable;
    return lock;
}

PlayerFile::Contents PlayerFile::read() const
{
    const fs::path target = this->target();
    std::error_code error;
    const auto status = fs::status(target, error);
    Contents contents;
    if (!fs::exists(status))
        return contents;
    contents.exists = true;
    // Refused before it is opened: a pipe could block the read, and a later write would replace it
    // by a rename.
    if (!fs::is_regular_file(status))
        throw PlayerFileError(
            m_shownName + "“" + shown(m_path) + "”不是普通文件，没有读取也没有改动它。");
    std::optional<std::string> bytes = readBounded(target, m_byteLimit, m_shownName);
    if (bytes)
        contents.bytes = std::move(*bytes);
    else
        contents.tooLarge = true;
    return contents;
}

// The caller holds the exclusive lock. The new text is complete on disk before the backup is
// touched, and the file itself changes last, so a stop at an earlier stage leaves the old version
// in place. Without previous, an earlier backup stays as it is.
void PlayerFile::write(std::string_view bytes, const std::optional<std::string> &previous) const
{
    const fs::path target = this->target();
    const std::string failed = "无法写入" + m_shownName + "“" + shown(m_path) + "”（";
    removeLeftTemporaries(target);
    removeLeftTemporaries(backupPath());
    Temporary temporary(target);
    if (!temporary.fill(bytes))
        throw PlayerFileError(failed + temporary.reason() + "），原文件没有改动。");
    reachStage(PlayerFileStage::TemporaryWritten);
    if (previous) {
        // The backup too goes in by a rename, so it is always a whole earlier version.
        Temporary backup(backupPath());
        if (!backup.fill(*previous) || !backup.moveTo(backupPath()))
            throw PlayerFileError("无法备份" + m_shownName + "“" + shown(m_path) + "”（"
                + backup.reason() + "），原文件没有改动。");
    }
    // Reached without previous too, when no backup was written.
    reachStage(PlayerFileStage::BackupMade);
    if (!temporary.moveTo(target))
        throw PlayerFileError(failed + temporary.reason() + "），原文件没有改动。");
    reachStage(PlayerFileStage::Replaced);
}

fs::path PlayerFile::asideName() const
{
    const fs::path target = this->target();
    const std::string stamp = ".unreadable-" + timestamp();
    fs::path aside = target;
    aside += stamp;
    std::error_code error;
    // symlink_status makes a dangling link count as taken. Two files set aside within one second
    // get the stamp alone, then the stamp with "-2".
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) {
        aside = target;
        aside += stamp + "-" + std::to_string(n);
    }
    return aside;
}

// A rename reads nothing, so it works for a file beyond the byte limit too. When the path is a
// link, only the real file moves; the link stays, and the next write fills the name it points to.
fs::path PlayerFile::setAside() const
{
    const fs::path aside = asideName();
    if (!replaceFile(target(), aside))
        throw PlayerFileError("也无法把它另存（" + lastReason() + "），没有改动它。");
    return aside;
}

fs::path PlayerFile::keepAside(std::string_view bytes) const
{
    const fs::path aside = asideName();
    NewFile file;
    if (!file.create(aside))
        throw PlayerFileError("也无法把原文件另存（" + lastReason() + "），没有改动它。");
    if (!file.writeDurably(bytes) || !file.close()) {
        // Kept before the clean-up, which may change the last error. The partly written file is
        // closed first because Windows won't remove it while it is open.
        const std::string reason = lastReason();
        file.close();
        std::error_code ignored;
        fs::remove(aside, ignored);
        throw PlayerFileError("也无法把原文件另存（" + reason + "），没有改动它。");
    }
    return aside;
}

} // namespace fusion
