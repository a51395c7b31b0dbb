#include "petdata/petdata.h"

#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace petdata {
namespace {

// Reads the whole file; nullopt when it cannot be opened (gone between stat and open).
std::optional<std::string> readFileBytes(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string bytes;
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        stream.seekg(0, std::ios::beg);
        stream.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
    }
    return bytes;
}

} // namespace

PetDataFile::PetDataFile(std::filesystem::path path)
    : m_path(std::move(path))
{
}

#ifdef _WIN32

PetDataFile::Version PetDataFile::versionOf(const std::filesystem::path &path)
{
    // The file times hold 100 ns steps, which stat() on Windows rounds to whole
    // seconds: a player saving twice within a second would see the first edit only.
    // There is no inode to tell a replaced file by; its creation time is the nearest.
    WIN32_FILE_ATTRIBUTE_DATA info {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return {};
    const auto join
        = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
    Version version;
    version.present = true;
    version.size = join(info.nFileSizeHigh, info.nFileSizeLow);
    version.modified = static_cast<std::int64_t>(
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    version.inode = join(info.ftCreationTime.dwHighDateTime, info.ftCreationTime.dwLowDateTime);
    return version;
}

#else

PetDataFile::Version PetDataFile::versionOf(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    Version version;
    version.present = true;
    version.size = static_cast<std::uintmax_t>(info.st_size);
    version.modified
        = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    version.inode = info.st_ino;
    version.device = info.st_dev;
    return version;
}

#endif

std::int64_t PetDataFile::secondsSince1970(std::int64_t modified)
{
#ifdef _WIN32
    // 100 ns steps since 1601.
    constexpr std::int64_t From1601To1970 = 11644473600;
    return modified / 10000000 - From1601To1970;
#else
    return modified >= 0 ? modified / 1000000000 : -((-modified + 999999999) / 1000000000);
#endif
}

bool PetDataFile::exists() const
{
    return versionOf(m_path).present;
}

std::shared_ptr<const PetData> PetDataFile::current() const
{
    const Version version = versionOf(m_path);
    if (m_data && version == m_version)
        return m_data;
    m_version = version;
    m_data = nullptr;
    if (version.present) {
        if (auto bytes = readFileBytes(m_path))
            m_data = PetData::fromBytes(std::move(*bytes), secondsSince1970(version.modified));
    }
    if (!m_data) {
        // Remember "missing" only as long as the file really is missing.
        m_version = {};
        m_data = PetData::empty();
    }
    return m_data;
}

} // namespace petdata
