// Arbitrary bytes as a roster file and as an import (JSON or CSV): each ends in a roster
// (its unsound values left out) or in RosterError, and what is read survives writing and
// reading again, whole.
#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "fusion/roster.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define CHECK(condition) ((condition) ? void() : fail(#condition, __LINE__))

void readAsRosterFile(std::string_view text)
{
    fusion::Roster roster;
    try {
        roster = fusion::readRosterJson(text).roster;
    } catch (const fusion::RosterError &error) {
        CHECK(*error.what() != '\0');
        return;
    }
    CHECK(roster.entries().size() <= fusion::RosterEntryLimit);
    for (const fusion::RosterEntry &entry : roster.entries()) {
        CHECK(fusion::RosterEntryProblem(entry).empty());
        CHECK(entry.id > 0 && entry.id < roster.nextId());
    }
    CHECK(roster.nextId() <= fusion::RosterIdLimit + 1);
    CHECK(fusion::RosterFromJson(fusion::RosterToJson(roster)) == roster);
    // Every entry the file holds also goes through CSV unchanged.
    std::vector<fusion::RosterEntry> entries
        = fusion::ImportRosterEntries(fusion::RosterToCsv(roster));
    CHECK(entries.size() == roster.entries().size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].id = roster.entries()[i].id;
        CHECK(entries[i] == roster.entries()[i]);
    }
}

void readAsImport(std::string_view text)
{
    try {
        for (const fusion::RosterEntry &entry : fusion::ImportRosterEntries(text))
            CHECK(entry.id == 0 && fusion::RosterEntryProblem(entry).empty());
    } catch (const fusion::RosterError &error) {
        CHECK(*error.what() != '\0');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    readAsRosterFile(text);
    readAsImport(text);
    return 0;
}
