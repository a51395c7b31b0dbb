#pragma once

#include "fusion/medicineplan.h"
#include "fusion/stats.h"
#include "petdata/error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace petdata {
class PetData;
}

namespace fusion {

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

struct RosterEntry
{
    std::int64_t id = 0; // stable: never reused within one roster
    std::string name; // a pet name of the data file, kept even when the file lacks it
    Stats stats {}; // 体, 攻, 防, 敏 as the player's pet has them, 0..255
    bool belowLevel80 = false;
    std::string note;
    bool operator==(const RosterEntry &) const = default;
};

struct Roster
{
    std::vector<RosterEntry> entries;
    MedicineInventory stock {}; // unlimited until the player says otherwise
    std::int64_t nextId = 1;

    // Gives entry the next id and appends it; returns the id.
    std::int64_t add(RosterEntry entry);
    // Removes the entry with id; false when there is none.
    bool remove(std::int64_t id);
    // The entry with id, or null.
    const RosterEntry *find(std::int64_t id) const;

    bool operator==(const Roster &) const = default;
};

// Whatever makes a roster or an import unreadable; the message lists every fault found,
// one a line, for the player to mend.
class RosterError : public petdata::Error
{
public:
    using Error::Error;
};

// Why entry cannot be kept (an empty name, a stat outside 0..255, a name that is not
// UTF-8 or too long, ...), in the player's words; empty when it can.
std::string RosterEntryProblem(const RosterEntry &entry);

// The note with each control character (a line break, a tab, ESC, ...) made a space: what
// an older file or a spreadsheet's multi-line cell holds becomes a note the roster keeps,
// rather than a pet left out.
std::string NoteWithoutControls(std::string_view note);

// Whether the data file has a record for the entry's name: entries it lacks are kept,
// marked, and left out of recipes.
bool IsKnownPet(const petdata::PetData &data, const RosterEntry &entry);

} // namespace fusion
