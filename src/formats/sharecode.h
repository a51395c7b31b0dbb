#pragma once

#include "fusion/hatch.h"
#include "fusion/stats.h"
#include "petdata/error.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace petdata {
class PetData;
}

namespace fusion {

struct Recipe;
class Roster;

// A parent as a panel of the calculator holds it.
struct SharedPet
{
    std::string name; // a parent pet of the data file
    Stats stats {}; // 0..255 each, as a stat box holds them
    bool belowLevel80 = false;
    bool operator==(const SharedPet &) const = default;
};

// What a share code carries: the calculator's setup (主体, 客体1, 客体2 and the medicine
// grid) and, for a recipe, the fused pet it aims at.
struct SharedSetup
{
    std::array<std::optional<SharedPet>, 3> parents; // 主体, 客体1, 客体2; nullopt: left empty
    MedicinePlan grid {}; // [stat][grade - 1], each 0..PlanMedicineCapLimit
    std::string target; // the fused pet a recipe aims at; empty for a plain setup
    // DataVersion::id of the data file the code was made with; empty when unknown (a code
    // of the first version, or made without one).
    std::string dataId;
    bool operator==(const SharedSetup &) const = default;
};

// A text that is not a share code this program can open: foreign, damaged (the checksum
// disagrees), cut short, of a newer version, or naming pets the data file lacks. The
// message is the player's.
class ShareCodeError : public petdata::Error
{
public:
    using petdata::Error::Error;
};

// A short code of letters, digits, '-' and '_' (safe in an address after "#r=") carrying
// the format's version and a checksum. A setup with a data id is written in version 2,
// one without in version 1, as before; both versions open. Throws ShareCodeError for a setup no code can hold
// (a stat outside 0..255, a count outside 0..PlanMedicineCapLimit, an over-long name, a
// data id that is not DataIdLength lowercase hex digits).
std::string EncodeShareCode(const SharedSetup &setup);

// The setup a code carries; surrounding blanks and a leading "…#r=" (a whole share link)
// are accepted. Throws ShareCodeError, never returns part of a setup.
SharedSetup DecodeShareCode(std::string_view text);

// Whether text holds nothing but blanks: no code at all, which a face says (the clipboard
// is empty) rather than refuse as a code.
bool IsBlankShareText(std::string_view text);

// Throws ShareCodeError naming the first pet of setup that data lacks, a fused pet put
// as a parent, or a target that is not a fused pet; a face checks this before it applies
// anything, so a code for another data file is refused whole.
void CheckSharedSetup(const petdata::PetData &data, const SharedSetup &setup);

// A recipe of roster as a setup: its parents with the player's stats and flags, its plan
// in the grid, and target.
SharedSetup SetupFromRecipe(const Roster &roster, const Recipe &recipe, std::string_view target);

} // namespace fusion
