#pragma once

#include "petdata/petdata.h"
#include "search/petsearch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fusion {

// What a pet input asks for: a parent (主体, 客体) or a fused pet (融宠). A fused pet
// stores no parent series, so it only ever fuses into 融合出错. Any: a pet of either kind
// (its record, say).
enum class PetKind { Parent, Fused, Any };

// What a typed name comes to (NameResolutionText in the words room (src/words) words it).
struct NameResolution
{
    enum class Result {
        Empty, // nothing typed
        Exact, // the text is a pet's name (letter case aside)
        Unique, // the only pet of the asked kind the search finds
        Several, // more than one pet of the kind: the player picks one of choices
        None, // the search finds no pet at all
        WrongKind, // only pets of the other kind: name is the first, choices all of them
    };
    Result result = Result::Empty;
    std::string typed; // the text, without the spaces around it
    std::string name; // Exact, Unique, WrongKind: the pet as the data file lists it
    std::vector<std::string> choices; // Several, WrongKind: best match first
    bool operator==(const NameResolution &) const = default;

    // Exact or Unique: there is a pet to use.
    bool resolved() const { return result == Result::Exact || result == Result::Unique; }
};

// Resolves text (surrounding spaces aside) as a player's pet input: a pet of that name
// in any letter case is used when it is of the kind asked for, else reported as
// WrongKind; otherwise the search decides among the pets of that kind (one found:
// Unique, more: Several), and finds of the other kind only are WrongKind. A pet whose
// record is missing or bad counts as a parent, so the answer can say what is wrong
// with it. Throws nothing of its own.
NameResolution ResolvePetName(const PetSearch &search, std::string_view text, PetKind kind);

// "没有名为“X”的宠物": what the player reads for a name that is no pet (the roster's refusal
// of such a name, and NameResolutionText's for Result::None).
std::string UnknownPetText(std::string_view name);

// The pets a filter over a reverse search's answer keeps: those the search finds for the
// text (name, pinyin, initials), and every pet of a parent series whose name holds the
// text (letter case aside). Empty text keeps every pet.
class PetFilter
{
public:
    PetFilter() = default; // keeps every pet
    PetFilter(const petdata::PetData &data, const PetSearch &search, std::string_view text);

    bool keepsAll() const { return m_all; }
    // series: the pet's parent series index, -1 for none.
    bool keeps(std::string_view name, std::int32_t series) const;

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };

    bool m_all = true;
    std::unordered_set<std::string, Hash, std::equal_to<>> m_names;
    std::vector<bool> m_series; // by parent series index
};

} // namespace fusion
