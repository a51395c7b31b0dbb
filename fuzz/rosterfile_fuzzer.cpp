// Arbitrary bytes as the roster file on disk, read as the store reads it: each load ends in
// a roster (with a notice when something was left out or set aside) or in RosterError;
// nothing the file held is lost; and saving what was read then reading again gives the
// same roster, whole.
#include "store/rosterfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define CHECK(condition) ((condition) ? void() : fail(#condition, __LINE__))

// One scratch folder for the whole run, in memory where there is such a place: the store
// flushes every write to the disk, and a disk would make each input cost milliseconds.
// The path is never destroyed: the exit handler that removes the folder is registered while
// the path is being made, so it runs after a static path's destructor would have.
const fs::path &scratch()
{
    static const fs::path &folder = *new fs::path([] {
        const fs::path base
            = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("karvelin-rosterfile-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::atexit([] { fs::remove_all(scratch()); });
        return made;
    }());
    return folder;
}

std::string readText(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> keptAside()
{
    std::vector<fs::path> aside;
    for (const auto &item : fs::directory_iterator(scratch()))
        if (item.path().filename().string().find(".unreadable-") != std::string::npos)
            aside.push_back(item.path());
    return aside;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    for (const auto &item : fs::directory_iterator(scratch()))
        fs::remove_all(item.path());
    const fs::path path = scratch() / "roster.json";
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));

    fusion::RosterFile file(path);
    fusion::RosterLoad first;
    try {
        first = file.load();
    } catch (const fusion::RosterError &error) {
        // Refused whole (a newer format): the file stays as it was.
        CHECK(*error.what() != '\0');
        CHECK(readText(path) == text);
        return 0;
    }
    const std::vector<fs::path> aside = keptAside();
    if (first.notice.empty()) {
        CHECK(aside.empty());
    } else {
        CHECK(aside.size() == 1 && readText(aside[0]) == text); // nothing lost
    }
    file.update([](fusion::Roster &) {});
    const fusion::RosterLoad second = fusion::RosterFile(path).load();
    CHECK(second.notice.empty());
    CHECK(second.roster == first.roster);
    return 0;
}
