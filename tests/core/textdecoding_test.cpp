// The decoders the core carries against the C library's iconv, which the tables come
// from: the same bytes must read the same wherever the program runs.

#include "petdata/textdecoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

namespace {

// How the reader decoded with iconv before it carried its own tables: an undecodable
// unit is skipped and marked with U+FFFD.
std::string iconvToUtf8(std::string_view bytes, const char *encoding, std::size_t unitSize)
{
    iconv_t converter = iconv_open("UTF-8", encoding);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string output(bytes.size() * 2 + 16, '\0');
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
            continue;
        }
        const std::size_t skip = std::min(unitSize, inLeft);
        in += skip;
        inLeft -= skip;
        output.resize(std::max(output.size(), used + 32));
        output.replace(used, 3, "\xEF\xBF\xBD");
        used += 3;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    output.resize(used);
    return output;
}

std::string gb18030(std::string_view bytes)
{
    return iconvToUtf8(bytes, "GB18030", 1);
}

TEST(Gb18030Decoder, AgreesWithIconvOnEveryOneAndTwoByteSequence)
{
    // Each candidate pair on a line of its own, so that a rejected lead byte shows how
    // the next byte then reads.
    std::string bytes;
    for (int first = 0x80; first <= 0xFF; ++first) {
        bytes += static_cast<char>(first);
        bytes += '\n';
        for (int second = 0; second <= 0xFF; ++second) {
            bytes += static_cast<char>(first);
            bytes += static_cast<char>(second);
            bytes += '\n';
        }
    }
    EXPECT_EQ(petdata::decodeGb18030(bytes), gb18030(bytes));
}

TEST(Gb18030Decoder, AgreesWithIconvOnEveryFourByteSequence)
{
    // Every lead and third byte 0x81..0xFE with digits between: the whole four-byte
    // space, BMP runs, supplementary planes and the unassigned rest.
    std::string bytes;
    bytes.reserve(126 * 10 * 126 * 10 * 4);
    for (int b1 = 0x81; b1 <= 0xFE; ++b1)
        for (int b2 = '0'; b2 <= '9'; ++b2)
            for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                for (int b4 = '0'; b4 <= '9'; ++b4)
                    bytes += {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                        static_cast<char>(b4)};
    EXPECT_EQ(petdata::decodeGb18030(bytes), gb18030(bytes));
}

TEST(Gb18030Decoder, AgreesWithIconvOnDamagedAndCutOffInput)
{
    struct Row
    {
        const char *name;
        std::string bytes;
    };
    std::mt19937 random(18030);
    std::string noise(1 << 20, '\0');
    for (char &byte : noise)
        byte = static_cast<char>(random());
    std::string nearMisses;
    for (int third : {0x20, 0x30, 0x7F, 0x80, 0xFF})
        for (int fourth : {0x20, 0x2F, 0x30, 0x3A, 0x81})
            nearMisses
                += {'\x81', '\x30', static_cast<char>(third), static_cast<char>(fourth), 'A'};
    const Row rows[] = {
        {"random bytes", noise},
        {"four-byte shapes with a wrong byte", nearMisses},
        {"lead byte at the end", "ab\x81"},
        {"two of four bytes at the end", "ab\x81\x30"},
        {"three of four bytes at the end", "ab\x81\x30\x81"},
        {"0x80 and 0xFF alone", "\x80 \xFF"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(petdata::decodeGb18030(row.bytes), gb18030(row.bytes));
    }
}

TEST(Utf16LeDecoder, AgreesWithIconvOnEveryUnitAndBrokenSurrogates)
{
    std::string units;
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        units += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    struct Row
    {
        const char *name;
        std::string bytes;
    };
    const Row rows[] = {
        {"every unit in a row", units},
        {"a surrogate pair", std::string("\x3D\xD8\x00\xDE", 4)},
        {"a high surrogate before a letter", std::string("\x3D\xD8\x41\x00", 4)},
        {"a low surrogate alone", std::string("\x00\xDE\x41\x00", 4)},
        {"a high surrogate at the end", std::string("\x41\x00\x3D\xD8", 4)},
        {"a stray last byte", std::string("\x41\x00\x42", 3)},
        {"a high surrogate and a stray byte", std::string("\x3D\xD8\x42", 3)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(petdata::decodeUtf16Le(row.bytes), iconvToUtf8(row.bytes, "UTF-16LE", 2));
    }
}

} // namespace
