#include "petdata/textdecoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#ifndef _WIN32
#include <iconv.h>
#endif
#include <stdexcept>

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
        if (codePoint < minimum[length] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// iconv from the C library; undecodable input becomes U+FFFD so that one damaged
// byte does not cost the player the whole file.
std::string convertToUtf8(std::string_view bytes, const char *encoding, std::size_t unitSize)
{
#ifdef _WIN32
    // Interim: Windows has no iconv; the decoder of our own replaces this.
    (void)bytes;
    (void)unitSize;
    throw std::runtime_error(std::string("text encoding not available: ") + encoding);
#else
    iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("text encoding not available: ") + encoding);

    std::string output;
    output.resize(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char *out = output.data() + used;
        std::size_t outLeft = output.size() - used;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        used = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
        } else {
            // EILSEQ or EINVAL (truncated at the end): skip one unit and mark the gap.
            const std::size_t skip = std::min(unitSize, inLeft);
            in += skip;
            inLeft -= skip;
            output.resize(std::max(output.size(), used + ReplacementCharacter.size() + 16));
            output.replace(used, ReplacementCharacter.size(), ReplacementCharacter);
            used += ReplacementCharacter.size();
        }
    }
    iconv_close(converter);
    output.resize(used);
    return output;
#endif
}

} // namespace

TextEncoding detectEncoding(std::string_view bytes)
{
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
        return convertToUtf8(std::string_view(bytes).substr(Utf16LeBom.size()), "UTF-16LE", 2);
    case TextEncoding::Utf8:
        if (bytes.starts_with(Utf8Bom))
            bytes.erase(0, Utf8Bom.size());
        return bytes;
    case TextEncoding::Gb18030:
        return convertToUtf8(bytes, "GB18030", 1);
    }
    return {};
}

} // namespace petdata
