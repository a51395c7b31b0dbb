/*
 * Folds the case of UTF-8 text so that it can be compared without regard to capitals. Text is
 * decoded a character at a time, each code point is looked up in a range table and the result is
 * encoded again, while bytes that are not UTF-8 take a two-byte form of their own. Two smaller
 * tables, worked out from the same ranges at compile time, let text without foldings skip the
 * search.
 */
#include "petdata/casefolding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace petdata {
namespace {

// A run of code points that fold by one delta: first, first + stride and so on up to last. With
// stride 2 every second code point folds and those between stay as they are.
struct FoldRange
{
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

// foldCase searches this by halves, so the ranges must be in ascending order and must not overlap.
constexpr FoldRange FoldRanges[] = {
#include "petdata/casefoldingtable.inc"
};

// Most text is ASCII or CJK, where nothing folds but A-Z: one bit per block of 256 code
// points says whether a search of the table is worth it.
constexpr char32_t PageBits = 8;
// Taken from the last range alone, which must therefore reach the highest code point in the table.
constexpr char32_t PageCount = (std::end(FoldRanges) - 1)->last / (1u << PageBits) + 1;

constexpr std::array<bool, PageCount> foldingPages()
{
    std::array<bool, PageCount> pages {};
    for (const FoldRange &range : FoldRanges) {
        for (char32_t page = range.first >> PageBits; page <= range.last >> PageBits; ++page)
            pages[page] = true;
    }
    return pages;
}
constexpr std::array<bool, PageCount> FoldingPages = foldingPages();

// Lead bytes 0xE0..0xEF of three-byte sequences whose 4096 code points hold none with
// a folding: 0xE3..0xE9 cover kana and the CJK ideographs, the bulk of pet names. 0xE0
// and 0xED are left out, as they need the decoder's checks (overlong forms, surrogates).
constexpr std::array<bool, 16> foldFreeLeads()
{
    std::array<bool, 16> free {};
    for (char32_t lead = 0; lead < 16; ++lead) {
        const char32_t first = lead << 12;
        const char32_t last = first + 0xFFF;
        free[lead] = lead != 0x0 && lead != 0xD;
        // Strides are ignored: a range that merely overlaps the block rules the lead out, which
        // costs speed but never a wrong answer.
        for (const FoldRange &range : FoldRanges) {
            if (range.first <= last && range.last >= first)
                free[lead] = false;
        }
    }
    return free;
}
constexpr std::array<bool, 16> FoldFreeLeads = foldFreeLeads();

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    // The bound is tested first, as c may lie far past the last page.
    if ((c >> PageBits) >= PageCount || !FoldingPages[c >> PageBits])
        return c;
    // Finds the first range that starts after c, so only the one before it can hold c.
    const auto range = std::upper_bound(std::begin(FoldRanges), std::end(FoldRanges), c,
        [](char32_t value, const FoldRange &candidate) { return value < candidate.first; });
    if (range == std::begin(FoldRanges))
        return c;
    const FoldRange &found = *(range - 1);
    if (c > found.last || (c - found.first) % found.stride != 0)
        return c;
    // Signed arithmetic, since delta may be negative.
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + found.delta);
}

Utf8Char readUtf8Char(std::string_view text, std::size_t position)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80)
        return {lead, 1, true};
    // Length 1 lets a caller step over the bad byte and try again at the next one.
    const Utf8Char bad {lead, 1, false};
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards only values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return bad;
    }
    // Subtracting cannot wrap, as position is inside text.
    if (text.size() - position < length)
        return bad;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(position + i)))
            return bad;
        // Six bits per byte: E4 BD 93 gives 0x4, 0x13D, then 0x4F53.
        value = (value << 6) | (byte(position + i) & 0x3F);
    }
    // E0 80 80 has the right shape but decodes to 0, below the minimum of 0x800, so it is refused
    // as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return bad;
    return {value, length, true};
}

void appendUtf8(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendCaseFolded(std::string_view text, std::string &out)
{
    for (std::size_t position = 0; position < text.size();) {
        const Utf8Char c = readUtf8Char(text, position);
        position += c.length;
        if (c.valid) {
            appendUtf8(foldCase(c.value), out);
        } else {
            // Bytes 0x80..0xBF after 0xF8, 0xC0..0xFF after 0xF9 (shifted into 0x80..0xBF).
            out += static_cast<char>(c.value < 0xC0 ? 0xF8 : 0xF9);
            // A stray 0x80 becomes F8 80 and a stray 0xC3 becomes F9 83, so different bytes stay
            // different.
            out += static_cast<char>(0x80 | (c.value & 0x3F));
        }
    }
}

bool foldsLikeAscii(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        if (byte(i) < 0x80) {
            ++i;
            continue;
        }
        // The size test must come before the two reads after it.
        if ((byte(i) & 0xF0) == 0xE0 && FoldFreeLeads[byte(i) & 0x0F] && text.size() - i >= 3
            && isContinuation(byte(i + 1)) && isContinuation(byte(i + 2))) {
            i += 3;
            continue;
        }
        const Utf8Char c = readUtf8Char(text, i);
        if (!c.valid || foldCase(c.value) != c.value)
            return false;
        i += c.length;
    }
    return true;
}

std::string caseFolded(std::string_view text)
{
    std::string out;
    // Only an estimate: each invalid byte grows to two.
    out.reserve(text.size());
    appendCaseFolded(text, out);
    return out;
}

} // namespace petdata
