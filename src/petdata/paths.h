#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace petdata {

// A path from UTF-8 text, as the program holds every name it reads or is given. On
// Windows the text is converted to the UTF-16 the file system uses, so a folder named
// in Chinese is found whatever the system's code page; on Linux the bytes stay as they
// are. Throws std::system_error for text that is not UTF-8 on Windows.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// The path as UTF-8 text, for messages and for handing on as a std::string.
std::string utf8FromPath(const std::filesystem::path &path);

// The folder of the running executable: on Linux with symbolic links resolved, so a
// link on the PATH still finds the data installed beside the program.
std::filesystem::path executableDir();

// Whether folder holds a regular file named fileName (UTF-8); false for an empty folder.
bool fileInFolder(const std::filesystem::path &folder, const std::string &fileName);

} // namespace petdata
