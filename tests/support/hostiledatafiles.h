#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A data file as players break them: hand-edited, converted between encodings, cut off
// by a download, or not a data file at all. Each layer's tests hold their own table of
// what each of these must give; none may crash, hang or run out of memory.
struct HostileDataFile
{
    std::string name; // a short identifier, fit for a test's name
    std::string what; // what the file holds, for failure messages
    std::function<std::string()> bytes; // built on demand: some are large
};

const std::vector<HostileDataFile> &hostileDataFiles();
const HostileDataFile &hostileDataFile(const std::string &name);

// Names used by the files above, so tests can ask for them.
inline constexpr const char *HostilePlainPet = "风鸟"; // a sound record in most files
inline constexpr const char *HostileShortPet = "短尾"; // 12 fields
inline constexpr const char *HostileLongPet = "长尾"; // 14 fields
inline constexpr const char *HostileHugePet = "巨数"; // a field beyond 32 bits
inline constexpr const char *HostileFarSeriesPet = "远系"; // series and elements out of range

} // namespace testsupport
