#pragma once

#include <cstdint>
#include <string_view>

namespace petdata {

// The text-to-integer conversion used for record pieces and medicine counts:
// optional leading spaces, one optional sign, decimal digits (leading zeros allowed),
// nothing after the digits, value within the signed 32-bit range. Hexadecimal
// notation is not accepted. Throws ConversionError otherwise.
std::int32_t toInt32(std::string_view text);

// The same rules without throwing; false when the text is not a whole number.
bool tryToInt32(std::string_view text, std::int32_t &value);

} // namespace petdata
