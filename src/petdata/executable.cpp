#include "petdata/petdata.h"

#include <system_error>

namespace petdata {

std::filesystem::path executableDir()
{
#ifdef __EMSCRIPTEN__
    // /proc/self/exe is node or the browser there; the program's own files are
    // reached from the folder it was started in.
    std::error_code currentError;
    const std::filesystem::path current = std::filesystem::current_path(currentError);
    return currentError ? std::filesystem::path(".") : current;
#else
    // /proc/self/exe already names the real file behind any symbolic link, so a link
    // on the PATH still finds the data installed beside the program.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        executable = std::filesystem::current_path(error) / "karvelin";
    return std::filesystem::weakly_canonical(executable, error).parent_path();
#endif
}

} // namespace petdata
