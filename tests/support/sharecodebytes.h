#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A share code's text for bytes laid out by hand (version, payload length, payload), with
// the CRC-32 the format ends in appended when withCrc: for codes the encoder never makes.
inline std::string ShareCodeOfBytes(std::vector<std::uint8_t> bytes, bool withCrc = true)
{
    if (withCrc) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (const std::uint8_t byte : bytes) {
            c ^= byte;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        c ^= 0xFFFFFFFFu;
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(c >> shift));
    }
    static constexpr std::string_view Alphabet
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text = "KV";
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        for (held += 8; held >= 6;)
            text += Alphabet[(bits >> (held -= 6)) & 63u];
    }
    if (held > 0)
        text += Alphabet[(bits << (6 - held)) & 63u];
    return text;
}

} // namespace testsupport
