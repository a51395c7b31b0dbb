/*
 * Turns a data file's raw bytes into UTF-8. decodeToUtf8 lets detectEncoding pick one encoding for
 * the whole input, then strips the byte-order mark or calls the matching decoder. Both decoders
 * walk the input once and put U+FFFD where they cannot read a character. The GB18030 lookups
 * compute their table positions, so those formulas and the layout of gb18030table.inc must change
 * together.
 */
#include "petdata/textdecoding.h"

#include "petdata/casefolding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace petdata {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool isValidUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        // Most of a data file is ASCII digits and commas: take it eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t block;
            // p may be unaligned, hence the memcpy. The mask tests the top bit of each byte, so
            // the machine's byte order does not matter.
            std::memcpy(&block, p, sizeof block);
            if ((block & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        std::uint32_t codePoint = 0;
        if ((*p & 0xE0) == 0xC0) {
            length = 2;
            codePoint = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            length = 3;
            codePoint = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            length = 4;
            codePoint = *p & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum is picked by length: C0 80 decodes to 0, below the 0x80 a two-byte form must
        // reach, so it is refused.
        if (codePoint < minimum[length] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

struct SingleByte
{
    unsigned char byte;
    char32_t codePoint;
};
struct FourByteRun
{
    // Linear indexes first to last, both included, map to consecutive code points starting at
    // codePoint. FourByteRuns must be sorted by first, since the lookup is a binary search.
    std::uint32_t first;
    std::uint32_t last;
    char32_t codePoint;
};

#include "petdata/gb18030table.inc"

constexpr char32_t NotACharacter = 0xFFFFFFFF;

// The character of the four bytes at linear index `linear` (0 for 0x81308130).
char32_t fourByteCharacter(std::uint32_t linear)
{
    if (linear >= SupplementaryFirst) {
        // From here on the mapping is plain arithmetic: 0x100000 indexes cover U+10000 to
        // U+10FFFF.
        const std::uint32_t offset = linear - SupplementaryFirst;
        return offset < 0x100000 ? 0x10000 + offset : NotACharacter;
    }
    // Finds the first run that starts after linear; the one before it is the only candidate, and
    // an index past its last falls in a gap.
    const auto *run = std::upper_bound(std::begin(FourByteRuns), std::end(FourByteRuns), linear,
        [](std::uint32_t value, const FourByteRun &each) { return value < each.first; });
    if (run == std::begin(FourByteRuns))
        return NotACharacter;
    --run;
    return linear <= run->last ? run->codePoint + (linear - run->first) : NotACharacter;
}

} // namespace

std::string decodeGb18030(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    // A two-byte character often becomes three bytes in UTF-8, hence half as much again.
    out.reserve(size + size / 2);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        char32_t c = NotACharacter;
        std::size_t length = 1;
        if (lead >= 0x81 && lead <= 0xFE && i + 1 < size) {
            const unsigned char second = p[i + 1];
            if (second >= 0x30 && second <= 0x39) {
                if (i + 3 < size && p[i + 2] >= 0x81 && p[i + 2] <= 0xFE && p[i + 3] >= 0x30
                    && p[i + 3] <= 0x39) {
                    // Counts the four bytes like digits, the last running fastest: 81 30 81 30
                    // gives 0, 81 30 82 30 gives 10 and 81 31 81 30 gives 1260.
                    const std::uint32_t linear
                        = ((static_cast<std::uint32_t>(lead - 0x81) * 10 + (second - 0x30)) * 126
                              + (p[i + 2] - 0x81))
                            * 10
                        + (p[i + 3] - 0x30);
                    c = fourByteCharacter(linear);
                    length = 4;
                }
            } else if (second >= 0x40 && second <= 0xFE && second != 0x7F) {
                // Each lead byte has a row of 191 entries, for second bytes 0x40 to 0xFE: B0 A1
                // gives 47 * 191 + 97 = 9074. Zero marks a pair without a character.
                const std::uint32_t mapped = TwoByteTable[(lead - 0x81) * 191 + (second - 0x40)];
                if (mapped != 0)
                    c = mapped;
                length = 2;
            }
        } else {
            // A lead byte that ends the input also comes here, having no second byte to pair with.
            for (const SingleByte &single : SingleBytes) {
                if (single.byte == lead && lead >= 0x80)
                    c = single.codePoint;
            }
        }
        // length may already be 2 or 4 here but is ignored, so an ASCII second byte of a bad pair
        // is still read as itself.
        if (c == NotACharacter) {
            // Skip one byte and go on: one damaged byte must not cost the whole file.
            out += ReplacementCharacter;
            ++i;
        } else {
            appendUtf8(c, out);
            i += length;
        }
    }
    return out;
}

std::string decodeUtf16Le(std::string_view bytes)
{
    const auto unit = [&](std::size_t at) {
        return static_cast<char16_t>(
            static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    while (i + 1 < bytes.size()) {
        const char16_t first = unit(i);
        if (first < 0xD800 || first > 0xDFFF) {
            appendUtf8(first, out);
            i += 2;
        } else if (first <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00
            && unit(i + 2) <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(0x10000 + ((first - 0xD800) << 10) + (unit(i + 2) - 0xDC00), out);
            i += 4;
        } else {
            // A surrogate without its partner: one unit lost, not the file.
            out += ReplacementCharacter;
            i += 2;
        }
    }
    if (i < bytes.size())
        out += ReplacementCharacter; // a stray last byte
    return out;
}

TextEncoding detectEncoding(std::string_view bytes)
{
    // The mark FF FE is not valid UTF-8, so without this test such a file would be taken for
    // GB18030.
    if (bytes.starts_with(Utf16LeBom))
        return TextEncoding::Utf16Le;
    if (isValidUtf8(bytes))
        return TextEncoding::Utf8;
    return TextEncoding::Gb18030;
}

std::string decodeToUtf8(std::string bytes)
{
    switch (detectEncoding(bytes)) {
    case TextEncoding::Utf16Le:
        return decodeUtf16Le(std::string_view(bytes).substr(Utf16LeBom.size()));
    case TextEncoding::Utf8:
        if (bytes.starts_with(Utf8Bom))
            bytes.erase(0, Utf8Bom.size());
        return bytes;
    case TextEncoding::Gb18030:
        return decodeGb18030(bytes);
    }
    return {};
}

} // namespace petdata
