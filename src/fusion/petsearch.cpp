#include "fusion/petsearch.h"

#include "fusion/pinyin.h"
#include "petdata/casefolding.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace fusion {
namespace {

// Never part of a folded text: not UTF-8, and not one of the bytes casefolding.h
// writes for bytes that are not UTF-8.
constexpr char Separator = '\xFE';

// Folding makes no character more than three times shorter ("K", the Kelvin sign, is
// three bytes, "k" one), and a byte that is not UTF-8 grows to two.
constexpr std::size_t MostShrink = 3;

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

} // namespace

enum class PetSearch::Kind : std::uint8_t {
    ExactName,
    NamePrefix,
    NameSubstring,
    InitialsPrefix,
    PinyinPrefix,
    PinyinSubstring,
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
    std::unordered_set<std::string> seen; // folded names
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        // A name listed again, in any letter case, reads the first one's record.
        folded.clear();
        petdata::appendCaseFolded(name, folded);
        if (!seen.insert(folded).second)
            return;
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
        for (std::size_t position = 0; position < name.size();) {
            const petdata::Utf8Char c = petdata::readUtf8Char(name, position);
            const std::string_view syllable = c.valid ? pinyinOf(c.value) : std::string_view();
            if (syllable.empty()) {
                const std::size_t before = pinyin.size();
                petdata::appendCaseFolded(name.substr(position, c.length), pinyin);
                initials.append(pinyin, before);
            } else {
                pinyin += syllable;
                initials += syllable.front();
            }
            position += c.length;
        }
        m_longest = std::max({m_longest, folded.size(), pinyin.size()});
        m_folded.add(folded);
        m_pinyin.add(pinyin);
        m_initials.add(initials);
    });
    for (Strings *strings : {&m_folded, &m_pinyin, &m_initials})
        strings->starts.push_back(static_cast<std::uint32_t>(strings->text.size()));
}

// Finds the first occurrence of folded in each pet's string, skipping to the next pet
// after a hit, and lowers that pet's best kind to kindOf(offset in its string, its
// string's length).
template <typename KindOf>
void PetSearch::scan(const Strings &strings, std::string_view folded, KindOf kindOf,
    std::vector<std::uint8_t> &best, std::vector<std::uint32_t> &found) const
{
    std::size_t from = 0;
    std::size_t pet = 0;
    while (from < strings.text.size()) {
        const std::size_t at = findFrom(strings.text, from, folded);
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
    const std::string folded = petdata::caseFolded(text);
    if (folded.size() > m_longest)
        return hits;

    std::vector<std::uint8_t> best(m_pets.size(), static_cast<std::uint8_t>(Kind::None));
    std::vector<std::uint32_t> found;
    const std::size_t size = folded.size();
    scan(
        m_folded, folded,
        [size](std::size_t offset, std::size_t length) {
            if (offset > 0)
                return Kind::NameSubstring;
            return length == size ? Kind::ExactName : Kind::NamePrefix;
        },
        best, found);
    // The first occurrence is at the start whenever the text starts the string.
    scan(
        m_initials, folded,
        [](std::size_t offset, std::size_t) {
            return offset == 0 ? Kind::InitialsPrefix : Kind::None;
        },
        best, found);
    scan(
        m_pinyin, folded,
        [](std::size_t offset, std::size_t) {
            return offset == 0 ? Kind::PinyinPrefix : Kind::PinyinSubstring;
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
