#pragma once

#include "fusion/medicineplan.h"
#include "fusion/stats.h"
#include "petdata/error.h"
#include "search/petnames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace petdata {
class PetData;
}

namespace fusion {

class PetSearch;

// 我的宠物: the pets a player owns, as the player's pets have them (trained stats, the
// 80级以下 flag), and the medicines they have. formats/ turns it into text, store/ keeps
// it on disk.

// Limits that keep a hostile file from costing minutes or gigabytes; a player's real
// roster is far below them.
inline constexpr std::size_t RosterEntryLimit = 10000;
inline constexpr std::size_t RosterNameLimit = 120; // bytes of UTF-8
inline constexpr std::size_t RosterNoteLimit = 2000;
inline constexpr std::int32_t RosterStockLimit = 999999;
inline constexpr std::int64_t RosterIdLimit = 9007199254740991; // 2^53 - 1: exact in JSON
// How many names the 添加 box suggests at most as the player types: a popup's worth.
inline constexpr std::size_t RosterSuggestionLimit = 12;

struct RosterEntry
{
    std::int64_t id = 0; // stable: never reused within one roster
    std::string name; // a pet name of the data file, kept even when the file lacks it
    Stats stats {}; // 体, 攻, 防, 敏 as the player's pet has them, 0..255
    bool belowLevel80 = false;
    std::string note;
    bool operator==(const RosterEntry &) const = default;
};

// Whatever makes a roster, an import or a change unreadable or refused; the message is
// what the player reads (a reader's lists every fault found, one a line).
class RosterError : public petdata::Error
{
public:
    using Error::Error;
};

// What remove takes out, and all restore needs to put it back: the entry, id and all,
// and where it stood.
struct RosterRemoval
{
    RosterEntry entry;
    std::size_t index = 0;
    bool operator==(const RosterRemoval &) const = default;
};

// A change of one entry: the fields given change, the others stay. A name is resolved as
// one typed into 添加 (see Roster::add with a search).
struct RosterEdit
{
    std::optional<std::string> name;
    std::array<std::optional<std::int32_t>, 4> stats {};
    std::optional<bool> belowLevel80;
    std::optional<std::string> note;
};

// What a change with a typed name did: the entry's id, or 0 with nothing changed when the
// name may mean several pets; name says what the typed text came to (Several: the pets
// the player picks from, NameResolutionText words it for PetKind::Parent).
struct RosterTyped
{
    std::int64_t id = 0;
    NameResolution name;
    bool needsChoice() const { return id == 0; }
};

// The roster and the only way to change it: every change checks the limits (RosterEntryLimit
// entries, each entry as RosterEntryProblem asks, stock counts 0..RosterStockLimit, ids
// never given twice and no more than RosterIdLimit) and throws RosterError in the player's
// words with the roster left as it was.
class Roster
{
public:
    Roster() = default;
    // A roster as a file holds it. Throws RosterError when it breaks a limit: more than
    // RosterEntryLimit entries, an entry RosterEntryProblem refuses, an id outside
    // 1..RosterIdLimit, twice, or not below nextId (nextId up to RosterIdLimit + 1, where
    // new ids have run out).
    Roster(std::vector<RosterEntry> entries, const MedicineInventory &stock, std::int64_t nextId);

    const std::vector<RosterEntry> &entries() const { return m_entries; }
    const MedicineInventory &stock() const { return m_stock; } // unlimited by default
    std::int64_t nextId() const { return m_nextId; }
    // The entry with id, or null.
    const RosterEntry *find(std::int64_t id) const;

    // Appends entry under the next id and returns the id. Its name is kept as given: a
    // pet picked from the data file, or one a file holds (kept even when the data file
    // lacks it, and marked by IsKnownPet).
    std::int64_t add(RosterEntry entry);
    // An import: every entry or none, each under a new id, in order; returns the ids.
    std::vector<std::int64_t> add(std::vector<RosterEntry> entries);
    // A pet the player typed: entry.name is resolved as the 添加 box does (ResolvePetName
    // over search; a pet of either kind, since a fused pet can be 客体2). Several pets:
    // nothing is added and the answer offers them; none: throws RosterError.
    RosterTyped add(const PetSearch &search, RosterEntry entry);

    // Changes the fields edit gives of the entry with id. A name other than the entry's
    // own is resolved as in add with a search (an entry the data file lacks keeps its
    // name while the rest is edited).
    RosterTyped edit(const PetSearch &search, std::int64_t id, const RosterEdit &edit);

    // Takes out the entries with ids, all or none (throws RosterError for an id the
    // roster lacks); returns what restore needs, in the roster's order.
    std::vector<RosterRemoval> remove(const std::vector<std::int64_t> &ids);
    RosterRemoval remove(std::int64_t id);
    // Puts removed entries back where they stood, with their own ids, as remove gave them.
    // An entry whose id is in the roster is back already (an id is never given to another
    // pet) and stays as it is; returns how many came back. Throws RosterError when they
    // would pass RosterEntryLimit, and puts none back then.
    std::size_t restore(const std::vector<RosterRemoval> &removed);

    void setStock(const MedicineInventory &stock);

    bool operator==(const Roster &) const = default;

private:
    bool hasRoomFor(std::size_t more) const;
    std::vector<RosterEntry>::iterator at(std::int64_t id);

    std::vector<RosterEntry> m_entries;
    MedicineInventory m_stock {};
    std::int64_t m_nextId = 1;
};

// Why entry cannot be kept (an empty name, a stat outside 0..255, a name that is not
// UTF-8 or too long, ...), in the player's words; empty when it can.
std::string RosterEntryProblem(const RosterEntry &entry);

// The note with each control character (a line break, a tab, ESC, ...) made a space: what
// an older file or a spreadsheet's multi-line cell holds becomes a note the roster keeps,
// rather than a pet left out.
std::string NoteWithoutControls(std::string_view note);

// What the roster's RosterError says: no room for more (limit entries at most), an import
// that would pass the limit, no entry with id, ids run out, a stock count out of range.
std::string RosterFullRefusal();
std::string RosterImportTooLargeRefusal();
std::string RosterNoSuchIdRefusal(std::int64_t id);
std::string RosterIdsExhaustedRefusal();
std::string RosterStockRefusal();

// The pets the 添加 box suggests for typed, a part of a name, its pinyin or initials: the
// search's finds of either kind (a fused pet can be 客体2), best match first, parents
// before fused pets as the box takes a typed name, at most limit. Empty for empty text.
std::vector<std::string> RosterNameSuggestions(
    const PetSearch &search, std::string_view typed, std::size_t limit = RosterSuggestionLimit);

// Whether the data file has a record for the entry's name: entries it lacks are kept,
// marked, and left out of recipes.
bool IsKnownPet(const petdata::PetData &data, const RosterEntry &entry);

} // namespace fusion
