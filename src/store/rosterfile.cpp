#include "store/rosterfile.h"

#include "formats/rosterjson.h"
#include "petdata/paths.h"
#include "store/playerfolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fusion {

namespace {

// A roster file beyond this is not one a player made; reading it would only cost memory.
constexpr std::uintmax_t RosterFileLimit = 64u << 20;

std::string readWholeFile(const std::filesystem::path &path, bool &missing)
{
    missing = false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        missing = true;
        return {};
    }
    const std::string shown = petdata::utf8FromPath(path);
    if (!std::filesystem::is_regular_file(status))
        throw RosterError("我的宠物文件“" + shown + "”不是普通文件，没有读取也没有改动它。");
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > RosterFileLimit)
        return std::string(RosterFileLimit + 1, ' '); // read as not a roster, kept aside
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RosterError("无法读取我的宠物文件“" + shown + "”，没有改动它。");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw RosterError("无法读取我的宠物文件“" + shown + "”，没有改动它。");
    return std::move(bytes).str();
}

// The lock on PATH.lock, held for a whole read or read-change-write.
class FileLock
{
public:
    explicit FileLock(const std::filesystem::path &path)
    {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::filesystem::path lockPath = path;
        lockPath += ".lock";
#ifdef _WIN32
        m_handle = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
        OVERLAPPED overlapped {};
        if (!LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped)) {
            CloseHandle(m_handle);
            throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
        }
#else
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
#ifndef __EMSCRIPTEN__
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
            }
        }
#endif
#endif
    }
    ~FileLock()
    {
#ifdef _WIN32
        OVERLAPPED overlapped {};
        UnlockFileEx(m_handle, 0, 1, 0, &overlapped);
        CloseHandle(m_handle);
#else
        ::close(m_fd); // releases the flock
#endif
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

// Writes bytes to path and flushes them to the disk, so a rename after it never puts an
// empty or half file in place after a crash.
bool writeDurably(const std::filesystem::path &path, std::string_view bytes)
{
#ifdef _WIN32
    FILE *file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    bool good = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    good = std::fflush(file) == 0 && good;
    good = _commit(_fileno(file)) == 0 && good;
    return std::fclose(file) == 0 && good;
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    bool good = true;
    while (good && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        good = n > 0;
        if (good)
            written += static_cast<std::size_t>(n);
    }
    good = ::fsync(fd) == 0 && good;
    return ::close(fd) == 0 && good;
#endif
}

bool replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
#ifdef _WIN32
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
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

} // namespace

std::filesystem::path DefaultRosterPath()
{
    const std::filesystem::path dir = playerFolder();
    return dir.empty() ? dir : dir / std::string(RosterFileName);
}

RosterFile::RosterFile(std::filesystem::path path)
    : m_path(std::move(path))
{
}

std::filesystem::path RosterFile::backupPath() const
{
    std::filesystem::path backup = m_path;
    backup += ".bak";
    return backup;
}

RosterLoad RosterFile::load() const
{
    FileLock lock(m_path);
    return loadLocked();
}

RosterLoad RosterFile::update(const std::function<void(Roster &)> &change)
{
    FileLock lock(m_path);
    RosterLoad loaded = loadLocked();
    change(loaded.roster);
    saveLocked(loaded.roster);
    return loaded;
}

RosterLoad RosterFile::loadLocked() const
{
    bool missing = false;
    const std::string text = readWholeFile(m_path, missing);
    RosterLoad result;
    if (missing)
        return result;
    std::string reason;
    try {
        result.roster = RosterFromJson(text);
        return result;
    } catch (const RosterNewerFormatError &) {
        throw;
    } catch (const RosterError &error) {
        reason = error.what();
    }
    // Never overwrite what could not be read: keep it under a name of its own.
    std::filesystem::path aside = m_path;
    aside += ".unreadable-" + timestamp();
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = m_path;
        aside += ".unreadable-" + timestamp() + "-" + std::to_string(n);
    }
    if (!replaceFile(m_path, aside))
        throw RosterError(reason + "\n也无法把它另存，没有改动它。");
    result.notice
        = reason + "\n原文件已另存为“" + petdata::utf8FromPath(aside) + "”，我的宠物从空白开始。";
    return result;
}

void RosterFile::saveLocked(const Roster &roster) const
{
    const std::string shown = petdata::utf8FromPath(m_path);
    std::filesystem::path temporary = m_path;
    temporary += ".tmp";
    if (!writeDurably(temporary, RosterToJson(roster))) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw RosterError("无法写入我的宠物文件“" + shown + "”，原文件没有改动。");
    }
    if (m_saveHook)
        m_saveHook(RosterSaveStage::TemporaryWritten);
    std::error_code error;
    if (std::filesystem::exists(m_path, error)) {
        // The backup too goes in by a rename, so it is always a whole earlier version.
        std::filesystem::path backupTemporary = backupPath();
        backupTemporary += ".tmp";
        std::filesystem::copy_file(
            m_path, backupTemporary, std::filesystem::copy_options::overwrite_existing, error);
        if (error || !replaceFile(backupTemporary, backupPath()))
            throw RosterError("无法备份我的宠物文件“" + shown + "”，原文件没有改动。");
    }
    if (m_saveHook)
        m_saveHook(RosterSaveStage::BackupMade);
    if (!replaceFile(temporary, m_path))
        throw RosterError("无法写入我的宠物文件“" + shown + "”，原文件没有改动。");
    if (m_saveHook)
        m_saveHook(RosterSaveStage::Replaced);
}

} // namespace fusion
