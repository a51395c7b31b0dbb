#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace petdata {

// SHA-256 of bytes (FIPS 180-4). Our own few lines rather than a library: the core is
// also built for Windows and for the web page, where a system library is not at hand.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
// The same as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

} // namespace petdata
