#include "petdata/paths.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace petdata {

std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path &path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

bool fileInFolder(const std::filesystem::path &folder, const std::string &fileName)
{
    if (folder.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(folder / pathFromUtf8(fileName), error);
}

#ifdef _WIN32

std::filesystem::path executableDir()
{
    // The module's own file name, in UTF-16, so a Chinese install folder survives.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            std::error_code error;
            return std::filesystem::current_path(error);
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        // Cut off at the buffer's end: a long path, try again with room for it.
        name.resize(name.size() * 2);
    }
}

#elif defined(__EMSCRIPTEN__)

std::filesystem::path executableDir()
{
    // /proc/self/exe is node or the browser there; the program's own files are
    // reached from the folder it was started in.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : current;
}

#else

std::filesystem::path executableDir()
{
    // /proc/self/exe already names the real file behind any symbolic link.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        executable = std::filesystem::current_path(error) / "karvelin";
    return std::filesystem::weakly_canonical(executable, error).parent_path();
}

#endif

} // namespace petdata
