#pragma once

#include "petdata/petdata.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

struct PetSearchHit
{
    std::string name;
    // A parent pet's series index, a fused pet's fused series index; -1 for a pet whose
    // record is bad or missing (it is still found, so the player can look it up).
    std::int32_t series = -1;
    bool fused = false;

    bool operator==(const PetSearchHit &) const = default;
};

// Finds pets by what a player types: part of a name, or its pinyin. Built once from one
// version of the data file; the caller keeps it with that version and builds a new
// one when the file changes. find() may be called from several threads at once.
//
// A pet matches when, without regard to case (Unicode simple case folding) and with
// Traditional characters read as Simplified (see simplifiedOf; "嵐尾狐" is 岚尾狐), the
// text is its name, starts its name, occurs in its name, starts the initials of its
// pinyin ("lwh" for 岚尾狐), starts its pinyin ("lanweihu", "lanw") or occurs in it
// from the start of a syllable ("weihu", "hu"; never the "hu" inside "shuang"). Each
// ideograph gives its toneless syllable (see pinyinOf); any other character enters
// pinyin and initials as itself, a syllable of its own, so "Q版岚" reads "qbanlan" and
// "qbl".
class PetSearch
{
public:
    // Every listed pet of "data", in file order; a name listed again (in any letter
    // case) is left out, as the reader gives it the first one's record. Throws nothing
    // of its own.
    explicit PetSearch(const petdata::PetData &data);

    // The pets text matches, best match first: exact name, name prefix,
    // name substring, initials prefix, pinyin prefix, pinyin from a later syllable; file order
    // within each kind. Empty for empty text. Bytes that are not valid UTF-8 match
    // only themselves, never part of a character. Costs one pass over the index at
    // most, whatever the text: a text too long to fit any name returns at once.
    std::vector<PetSearchHit> find(std::string_view text) const;

private:
    // One string per pet, each followed by a separator byte that no folded text holds,
    // so a match never runs from one pet into the next.
    struct Strings
    {
        std::string text;
        std::vector<std::uint32_t>
            starts; // pet i's string begins at starts[i]; one extra at the end
        void add(const std::string &string);
    };
    enum class Kind : std::uint8_t;
    struct Pet
    {
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        std::int32_t series;
        bool fused;
    };

    template <typename Find, typename KindOf>
    void scan(const Strings &strings, Find find, KindOf kindOf, std::vector<std::uint8_t> &best,
        std::vector<std::uint32_t> &found) const;

    std::vector<Pet> m_pets;
    std::string m_names; // the names as stored, back to back
    Strings m_folded;
    Strings m_pinyin;
    Strings m_initials;
    // Per byte of m_pinyin.text: whether a character's reading, or a character that
    // has none, begins there.
    std::vector<bool> m_syllableStarts;
    std::size_t m_longest = 0; // bytes of the longest folded string of any kind
};

} // namespace fusion
