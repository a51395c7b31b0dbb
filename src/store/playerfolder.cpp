#include "store/playerfolder.h"

#include <cstdlib>

namespace fusion {

#ifdef _WIN32

std::filesystem::path playerFolder()
{
    // The UTF-16 environment, so an account named in Chinese keeps its folder.
    const wchar_t *appData = _wgetenv(L"APPDATA");
    if (!appData || !*appData)
        return {};
    return std::filesystem::path(appData) / L"karvelin";
}

#else

std::filesystem::path playerFolder()
{
    // The XDG base directory rules: a relative XDG_CONFIG_HOME is to be ignored.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / "karvelin";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "karvelin";
    return {};
}

#endif

} // namespace fusion
