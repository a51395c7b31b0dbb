#include "search/petsearch.h"

#include "petdata/casefolding.h"
#include "search/pinyin.h"
#include "search/simplified.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace fusion {
namespace {

// Never part of a folded text: not UTF-8, and not one of the bytes casefolding.h
// writes for bytes that are not UTF-8.
constexpr char Separator = '\xFE';

// Folding makes no character more than three times shorter ("K", the Kelvin sign, is
// three bytes, "k" one), and a byte that is not UTF-8 grows to two. A Traditional
// character and its Simplified form are both three bytes.
constexpr std::size_t MostShrink = 3;

// A player on a Traditional input method types 嵐 for 岚, and a data file may spell a
// name either way: the names and what is typed are both read as Simplified. Each
// Traditional character and its Simplified form are three bytes, so folded text from
// "from" on changes in place; the bytes that stand for bad input lead no character.
void simplify(std::string &folded, std::size_t from)
{
    std::string simplified;
    for (std::size_t position = from; position < folded.size(); ++position) {
        if ((static_cast<unsigned char>(folded[position]) & 0xF0) != 0xE0)
            continue;
        const petdata::Utf8Char c = petdata::readUtf8Char(folded, position);
        if (c.valid && simplifiedOf(c.value) != c.value) {
            simplified.clear();
            petdata::appendUtf8(simplifiedOf(c.value), simplified);
            folded.replace(position, c.length, simplified);
        }
        position += c.length - 1;
    }
}

// Where needle next occurs in text at or after from, or npos. glibc's memmem is
// the fastest scan there is on Linux; Windows' C library has none.
std::size_t findFrom(std::string_view text, std::size_t from, std::string_view needle)
{
#ifdef _WIN32
    return text.find(needle, from);
#else
    const void *hit
        = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - text.data())
               : std::string_view::npos;
#endif
}

// The occurrences of a needle in a text that begin where starts allows. Most texts
// players type occur at a syllable start or not at all, so memmem finds them; a
// needle such as "nana" in the readings of 安安安安 occurs at every other byte, none
// a start, so once the rejected occurrences have cost as much as a pass over the
// text, a Knuth-Morris-Pratt pass takes over, which reads each byte once.
class SyllableFinder
{
public:
    SyllableFinder(std::string_view text, std::string_view needle, const std::vector<bool> &starts)
        : m_text(text)
        , m_needle(needle)
        , m_starts(starts)
        , m_budget(text.size())
    {
    }

    std::size_t next(std::size_t from)
    {
        while (m_budget > 0) {
            const std::size_t at = findFrom(m_text, from, m_needle);
            if (at == std::string_view::npos || m_starts[at])
                return at;
            m_budget -= std::min(m_budget, m_needle.size());
            from = at + 1;
        }
        return nextByAutomaton(from);
    }

private:
    std::size_t nextByAutomaton(std::size_t from)
    {
        if (m_border.empty()) {
            // m_border[i]: the longest proper border of the needle's first i + 1 bytes.
            m_border.assign(m_needle.size(), 0);
            for (std::size_t i = 1, k = 0; i < m_needle.size(); ++i) {
                while (k > 0 && m_needle[i] != m_needle[k])
                    k = m_border[k - 1];
                if (m_needle[i] == m_needle[k])
                    ++k;
                m_border[i] = k;
            }
        }
        for (std::size_t i = from, matched = 0; i < m_text.size(); ++i) {
            while (matched > 0 && m_text[i] != m_needle[matched])
                matched = m_border[matched - 1];
            if (m_text[i] == m_needle[matched])
                ++matched;
            if (matched == m_needle.size()) {
                const std::size_t at = i + 1 - matched;
                if (m_starts[at])
                    return at;
                matched = m_border[matched - 1];
            }
        }
        return std::string_view::npos;
    }

    std::string_view m_text;
    std::string_view m_needle;
    const std::vector<bool> &m_starts;
    std::size_t m_budget; // bytes memmem may still spend on rejected occurrences
    std::vector<std::size_t> m_border;
};

} // namespace

enum class PetSearch::Kind : std::uint8_t {
    ExactName,
    NamePrefix,
    NameSubstring,
    InitialsPrefix,
    PinyinPrefix,
    PinyinSyllable,
    None,
};

void PetSearch::Strings::add(const std::string &string)
{
    starts.push_back(static_cast<std::uint32_t>(text.size()));
    text += string;
    text += Separator;
}

PetSearch::PetSearch(const petdata::PetData &data)
{
    std::string folded;
    std::string pinyin;
    std::string initials;
    std::vector<std::size_t> syllableStarts; // in pinyin
    std::unordered_set<std::string> seen; // case-folded names
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        // A name listed again, in any letter case, reads the first one's record; a
        // Traditional spelling is a name of its own.
        folded.clear();
        petdata::appendCaseFolded(name, folded);
        if (!seen.insert(folded).second)
            return;
        simplify(folded, 0);
        Pet pet {static_cast<std::uint32_t>(m_names.size()),
            static_cast<std::uint32_t>(name.size()), -1, false};
        if (record && record->isValid()) {
            const std::int32_t value = record->field(petdata::field::Series);
            const std::int32_t fusedSeries = petdata::fusedSeriesIndexOf(value);
            pet.fused = fusedSeries >= 0;
            pet.series = pet.fused ? fusedSeries : std::max(value, -1);
        }
        m_pets.push_back(pet);
        m_names += name;

        pinyin.clear();
        initials.clear();
        syllableStarts.clear();
        for (std::size_t position = 0; position < name.size();) {
            const petdata::Utf8Char c = petdata::readUtf8Char(name, position);
            const std::string_view syllable = c.valid ? pinyinOf(c.value) : std::string_view();
            syllableStarts.push_back(pinyin.size());
            if (syllable.empty()) {
                const std::size_t before = pinyin.size();
                petdata::appendCaseFolded(name.substr(position, c.length), pinyin);
                simplify(pinyin, before);
                initials.append(pinyin, before);
            } else {
                pinyin += syllable;
                initials += syllable.front();
            }
            position += c.length;
        }
        m_longest = std::max({m_longest, folded.size(), pinyin.size()});
        m_folded.add(folded);
        const std::size_t pinyinStart = m_pinyin.text.size();
        m_pinyin.add(pinyin);
        m_syllableStarts.resize(m_pinyin.text.size());
        for (std::size_t start : syllableStarts)
            m_syllableStarts[pinyinStart + start] = true;
        m_initials.add(initials);
    });
    for (Strings *strings : {&m_folded, &m_pinyin, &m_initials})
        strings->starts.push_back(static_cast<std::uint32_t>(strings->text.size()));
}

// Finds the first occurrence in each pet's string, skipping to the next pet after a
// hit, and lowers that pet's best kind to kindOf(offset in its string, its string's
// length). find(from) gives the next occurrence at or after from, npos for none.
template <typename Find, typename KindOf>
void PetSearch::scan(const Strings &strings, Find find, KindOf kindOf,
    std::vector<std::uint8_t> &best, std::vector<std::uint32_t> &found) const
{
    std::size_t from = 0;
    std::size_t pet = 0;
    while (from < strings.text.size()) {
        const std::size_t at = find(from);
        if (at == std::string_view::npos)
            break;
        // Hits come in file order; pets are short, so walking beats a binary search.
        while (strings.starts[pet + 1] <= at)
            ++pet;
        const std::uint32_t start = strings.starts[pet];
        const std::uint32_t length = strings.starts[pet + 1] - start - 1;
        const auto kind = static_cast<std::uint8_t>(kindOf(at - start, length));
        if (kind < best[pet]) {
            if (best[pet] == static_cast<std::uint8_t>(Kind::None))
                found.push_back(static_cast<std::uint32_t>(pet));
            best[pet] = kind;
        }
        from = strings.starts[pet + 1];
    }
}

std::vector<PetSearchHit> PetSearch::find(std::string_view text) const
{
    std::vector<PetSearchHit> hits;
    if (text.empty() || text.size() > MostShrink * m_longest)
        return hits;
    std::string folded = petdata::caseFolded(text);
    simplify(folded, 0);
    if (folded.size() > m_longest)
        return hits;

    std::vector<std::uint8_t> best(m_pets.size(), static_cast<std::uint8_t>(Kind::None));
    std::vector<std::uint32_t> found;
    const std::size_t size = folded.size();
    const auto anywhereIn = [&folded](const Strings &strings) {
        return [&text = strings.text, &folded](
                   std::size_t from) { return findFrom(text, from, folded); };
    };
    scan(
        m_folded, anywhereIn(m_folded),
        [size](std::size_t offset, std::size_t length) {
            if (offset > 0)
                return Kind::NameSubstring;
            return length == size ? Kind::ExactName : Kind::NamePrefix;
        },
        best, found);
    // The first occurrence is at the start whenever the text starts the string.
    scan(
        m_initials, anywhereIn(m_initials),
        [](std::size_t offset, std::size_t) {
            return offset == 0 ? Kind::InitialsPrefix : Kind::None;
        },
        best, found);
    // "hu" is not in 霜 (shuang): pinyin matches begin where a character's reading does.
    SyllableFinder syllables(m_pinyin.text, folded, m_syllableStarts);
    scan(
        m_pinyin, [&syllables](std::size_t from) { return syllables.next(from); },
        [](std::size_t offset, std::size_t) {
            return offset == 0 ? Kind::PinyinPrefix : Kind::PinyinSyllable;
        },
        best, found);

    std::sort(found.begin(), found.end(), [&](std::uint32_t a, std::uint32_t b) {
        return best[a] != best[b] ? best[a] < best[b] : a < b;
    });
    hits.reserve(found.size());
    for (std::uint32_t index : found) {
        const Pet &pet = m_pets[index];
        hits.push_back({m_names.substr(pet.nameStart, pet.nameLength), pet.series, pet.fused});
    }
    return hits;
}

} // namespace fusion
