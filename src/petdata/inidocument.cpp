#include "petdata/inidocument.h"

#include "petdata/casefolding.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace petdata {
namespace {

constexpr std::size_t MaxValueCharacters = 2047;

// The profile reader counts Ctrl-Z as a blank: files edited with old DOS tools end in one.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Character by character through the folding table; a byte that is not valid UTF-8
// matches only the same byte.
bool foldedEqual(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const Utf8Char x = readUtf8Char(a, i);
        const Utf8Char y = readUtf8Char(b, j);
        if (x.valid != y.valid)
            return false;
        if (x.valid ? foldCase(x.value) != foldCase(y.value) : x.value != y.value)
            return false;
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

// Cuts text after max UTF-8 characters, never inside one.
std::string_view cutCharacters(std::string_view text, std::size_t max)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == max)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

// The first CR or LF from p on, or end. Sixteen bytes at a time where the processor
// allows: a large file is a hundred thousand short lines, and looking for the two
// characters separately reads every line twice.
const char *findLineBreak(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int found
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (found != 0)
            return p + __builtin_ctz(static_cast<unsigned>(found));
        p += 16;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

std::size_t countLineFeeds(std::string_view text)
{
    std::size_t count = 0;
    const char *p = text.data();
    const char *end = p + text.size();
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        count += static_cast<std::size_t>(__builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)))));
    }
#endif
    for (; p < end; ++p)
        count += *p == '\n';
    return count;
}

} // namespace

bool IniDocument::namesEqual(std::string_view a, std::string_view b)
{
    // Byte by byte while the names are alike in length and differ in ASCII letters at
    // most: data-file keys are ASCII or CJK, and most comparisons end here.
    if (a.size() == b.size()) {
        std::size_t i = 0;
        for (; i < a.size(); ++i) {
            const auto x = static_cast<unsigned char>(a[i]);
            const auto y = static_cast<unsigned char>(b[i]);
            if (x == y)
                continue;
            if ((x | y) >= 0x80)
                break;
            if (foldAscii(x) != foldAscii(y))
                return false;
        }
        if (i == a.size())
            return true;
    }
    // Folding may change a character's length ("K", the Kelvin sign, is "k").
    return foldedEqual(a, b);
}

std::uint32_t IniDocument::foldHash(std::string_view text)
{
    // Names equal without regard to case must hash alike: a name with other letters
    // to fold, or with bytes that are not UTF-8, is hashed in its folded form.
    std::uint64_t highBits = 0;
    const std::uint32_t hash = asciiFoldHash(text, highBits);
    if ((highBits & 0x8080808080808080ull) == 0 || foldsLikeAscii(text))
        return hash;
    return asciiFoldHash(caseFolded(text), highBits);
}

std::uint32_t IniDocument::asciiFoldHash(std::string_view text, std::uint64_t &highBits)
{
    // Eight bytes at a time, with ASCII capitals folded to small letters across the
    // whole word at once; a byte-by-byte hash costs a multiplication per byte, and
    // hashing every key of a large file is most of the work of indexing it.
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        const std::uint64_t low7 = word & (0x7F * Ones);
        const std::uint64_t fromA = low7 + (0x80 - 'A') * Ones; // top bit: at least 'A'
        const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * Ones; // top bit: beyond 'Z'
        word |= (fromA & ~pastZ & ~word & (0x80 * Ones)) >> 2;
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        return hash ^ (hash >> 32);
    };
    std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15ull;
    std::uint64_t high = 0;
    std::size_t offset = 0;
    for (; offset + 8 <= text.size(); offset += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + offset, sizeof word);
        high |= word;
        hash = mix(hash, word);
    }
    if (offset < text.size()) {
        std::uint64_t word = 0;
        for (std::size_t i = offset; i < text.size(); ++i)
            word |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i - offset));
        high |= word;
        hash = mix(hash, word);
    }
    highBits = high;
    return static_cast<std::uint32_t>((hash * 0xC4CEB9FE1A85EC53ull) >> 32);
}

IniDocument::IniDocument(std::string text)
    : m_text(std::move(text))
{
    const std::string_view all(m_text);
    // Sized once: growing a vector of a hundred thousand entries line by line costs
    // more than counting the lines.
    m_entries.reserve(countLineFeeds(all) + 1);
    std::vector<std::size_t> firstEntry; // per section, its first index in m_entries
    bool inSection = false;
    int lineNumber = 0;
    std::size_t position = 0;
    while (position < all.size()) {
        // A line ends at CR, LF or CRLF; a lone CR counts as a line end of its own.
        const char *begin = all.data() + position;
        const char *lineBreak = findLineBreak(begin, all.data() + all.size());
        const auto length = static_cast<std::size_t>(lineBreak - begin);
        std::size_t next = position + length + 1;
        if (*lineBreak == '\r' && next < all.size() && all[next] == '\n')
            ++next;
        ++lineNumber;
        const std::string_view line = trimmed(all.substr(position, length));
        position = next;

        if (line.empty())
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                m_sections.push_back({trimmed(line.substr(1, close - 1)), lineNumber, {}});
                firstEntry.push_back(m_entries.size());
                inSection = true;
                continue;
            }
        }
        // Lines before the first section belong to no section the reader can name.
        if (!inSection || line.front() == ';')
            continue;
        IniEntry entry;
        entry.line = lineNumber;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            entry.key = line;
        } else {
            entry.key = trimmed(line.substr(0, equals));
            entry.value = trimmed(line.substr(equals + 1));
        }
        m_entries.push_back(entry);
    }
    firstEntry.push_back(m_entries.size());
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i].entries = std::span<const IniEntry>(m_entries).subspan(
            firstEntry[i], firstEntry[i + 1] - firstEntry[i]);
    }
    m_indexes.resize(m_sections.size());
}

const IniSection *IniDocument::findSection(std::string_view name) const
{
    name = trimmed(name);
    for (const IniSection &section : m_sections) {
        if (namesEqual(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniDocument::KeyIndex &IniDocument::indexOf(const IniSection &section) const
{
    const auto sectionIndex = static_cast<std::size_t>(&section - m_sections.data());
    std::unique_ptr<KeyIndex> &index = m_indexes[sectionIndex];
    if (!index) {
        index = std::make_unique<KeyIndex>();
        std::size_t size = 2;
        while (size < 2 * section.entries.size())
            size *= 2;
        index->table.resize(size);
        const std::size_t mask = size - 1;
        // Hashing first lets the slots be fetched ahead: placing the keys is then bound
        // by memory bandwidth rather than by one cache miss after another.
        std::vector<std::uint32_t> hashes(section.entries.size());
        for (std::size_t i = 0; i < hashes.size(); ++i)
            hashes[i] = foldHash(section.entries[i].key);
        constexpr std::size_t Ahead = 16;
        for (std::size_t i = 0; i < hashes.size(); ++i) {
            if (i + Ahead < hashes.size())
                __builtin_prefetch(&index->table[hashes[i + Ahead] & mask]);
            const std::string_view key = section.entries[i].key;
            const std::uint32_t hash = hashes[i];
            for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
                KeyIndex::Slot &entry = index->table[slot];
                if (entry.entry == 0) {
                    entry = {hash, static_cast<std::uint32_t>(i + 1)};
                    break;
                }
                // A duplicate key keeps its first occurrence, as the reader does.
                if (entry.hash == hash && namesEqual(section.entries[entry.entry - 1].key, key))
                    break;
            }
        }
    }
    return *index;
}

std::ptrdiff_t IniDocument::findEntry(const IniSection &section, std::string_view key) const
{
    const KeyIndex &index = indexOf(section);
    key = trimmed(key);
    const std::uint32_t hash = foldHash(key);
    const std::size_t mask = index.table.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const KeyIndex::Slot &entry = index.table[slot];
        if (entry.entry == 0)
            return -1;
        if (entry.hash == hash && namesEqual(section.entries[entry.entry - 1].key, key))
            return static_cast<std::ptrdiff_t>(entry.entry - 1);
    }
}

std::vector<std::string> IniDocument::keys(std::string_view sectionName) const
{
    std::vector<std::string> result;
    const IniSection *section = findSection(sectionName);
    if (!section)
        return result;
    result.reserve(section->entries.size());
    for (const IniEntry &entry : section->entries) {
        if (entry.value)
            result.emplace_back(entry.key);
    }
    return result;
}

std::string_view IniDocument::readerValue(std::string_view stored)
{
    // Nothing to cut when even the byte count is within the limit.
    if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'')
        && stored.back() == stored.front()) {
        stored = stored.substr(1, stored.size() - 2);
    }
    return stored.size() <= MaxValueCharacters ? stored : cutCharacters(stored, MaxValueCharacters);
}

std::optional<std::string_view> IniDocument::value(
    std::string_view sectionName, std::string_view key) const
{
    const IniSection *section = findSection(sectionName);
    if (!section)
        return std::nullopt;
    const std::ptrdiff_t entry = findEntry(*section, key);
    if (entry < 0 || !section->entries[entry].value)
        return std::nullopt;
    return readerValue(*section->entries[entry].value);
}

std::string IniDocument::readString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return std::string(value(section, key).value_or(defaultValue));
}

} // namespace petdata
