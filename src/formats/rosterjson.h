#pragma once

#include "fusion/roster.h"

#include <string>
#include <string_view>
#include <vector>

namespace fusion {

inline constexpr int RosterFormatVersion = 1;

// A roster file of a newer format: a newer program reads it, so it is neither read nor
// kept aside.
class RosterNewerFormatError : public RosterError
{
public:
    using RosterError::RosterError;
};

// The roster file's text: versioned JSON, UTF-8.
std::string RosterToJson(const Roster &roster);
// Reads RosterToJson's text. Throws RosterError naming every fault (not JSON, an entry
// with a bad field, duplicate ids, too many entries), RosterNewerFormatError for a newer
// version.
Roster RosterFromJson(std::string_view text);

// The entries of an import file, with ids still 0: a roster file or a list of entries in
// JSON, or CSV as RosterToCsv writes it (the header line optional, 80级以下 read as
// 是/否/1/0/true/false/empty). All or nothing: throws RosterError listing every bad line
// or entry with its number and reason.
std::vector<RosterEntry> ImportRosterEntries(std::string_view text);

} // namespace fusion
