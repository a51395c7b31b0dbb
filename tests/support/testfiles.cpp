/*
 * Joins file names to the folders named by two KARVELIN_ macros and reads files whole; a wrong
 * path goes unnoticed until readBytes tries to open it.
 */
#include "testfiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

std::string fixturePath(std::string_view name)
{
    return std::string(KARVELIN_TEST_DATA_DIR) + "/" + std::string(name);
}

std::filesystem::path demoDataPath()
{
    return std::filesystem::path(KARVELIN_SOURCE_DIR) / "data" / "karvelin.dat";
}

std::string readBytes(const std::filesystem::path &path)
{
    // Binary mode keeps Windows from turning CRLF into LF.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace testsupport
