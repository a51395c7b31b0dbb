#pragma once

#include "petdata/paths.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

// A fixture of tests/data by its file name, as a path the tool takes after --data.
std::string fixturePath(std::string_view name);

// The bundled demo data file (data/karvelin.dat of the source tree); its pictures sit in
// the folder "data" beside it.
std::filesystem::path demoDataPath();

// Every byte of the file. Throws std::runtime_error when it cannot be read, so a moved
// fixture fails the test by its name instead of reading as an empty file.
std::string readBytes(const std::filesystem::path &path);

inline std::string readFixture(std::string_view name)
{
    return readBytes(fixturePath(name));
}

// The data check's picture probe for a folder of GIF files.
inline std::function<bool(const std::string &)> picturesIn(const std::filesystem::path &folder)
{
    return
        [folder](const std::string &fileName) { return petdata::fileInFolder(folder, fileName); };
}

} // namespace testsupport
