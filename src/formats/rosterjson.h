#pragma once

#include "fusion/roster.h"

#include <string>
#include <string_view>
#include <vector>

namespace fusion {

inline constexpr int RosterFormatVersion = 1;

// The byte budget of a roster file and of an import: every roster the model accepts is
// written in fewer bytes (a name or note escaped at worst to twice its bytes, ids of 16
// digits, the indentation), so a text beyond it is no player's and is refused unparsed.
inline constexpr std::size_t RosterEntryTextLimit = 2 * (RosterNameLimit + RosterNoteLimit) + 256;
inline constexpr std::size_t RosterTextLimit = RosterEntryLimit * RosterEntryTextLimit + 4096;

// A roster file of a newer format: a newer program reads it, so it is neither read nor
// kept aside.
class RosterNewerFormatError : public RosterError
{
public:
    using RosterError::RosterError;
};

// The roster file's text: versioned JSON, UTF-8.
std::string RosterToJson(const Roster &roster);

// What a lenient read found: the sound part of the roster, and the values left out (an
// entry with a bad field or a repeated id, a bad medicine count), one a line in the
// player's words; empty when everything was read.
struct RosterRead
{
    Roster roster;
    std::string leftOut;
};

// Reads RosterToJson's text, leaving out each value that is unsound on its own. Throws
// RosterError when the text is not a roster at all (beyond RosterTextLimit, not JSON,
// another format, too many entries or values), RosterNewerFormatError for a newer version.
// A nextId beyond RosterIdLimit reads as used up: the roster reads, new ids are refused.
RosterRead readRosterJson(std::string_view text);
// As readRosterJson, but all or nothing: a value left out throws RosterError naming it.
Roster RosterFromJson(std::string_view text);

// The entries of an import file, with ids still 0: a roster file or a list of entries in
// JSON, or CSV as RosterToCsv writes it (the header line optional, 80级以下 read as
// 是/否/1/0/true/false/empty; clean UTF-8 or clean GB18030). All or nothing: throws
// RosterError listing every bad line or entry with its number and reason, or when text is
// beyond RosterTextLimit (checked before anything is parsed).
std::vector<RosterEntry> ImportRosterEntries(std::string_view text);

} // namespace fusion
