/*
 * Parses decimal text into a signed 32-bit integer, with one function that reports failure by its
 * result and another that wraps it and throws.
 */
#include "petdata/conversion.h"

#include "petdata/error.h"

namespace petdata {

bool tryToInt32(std::string_view text, std::int32_t &value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches empty text, blanks alone and a sign without digits.
    if (i == text.size())
        return false;
    // Accumulate the magnitude in 64 bits; anything beyond 2^31 is out of range anyway.
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked at each digit, so the magnitude cannot overflow 64 bits however long the text
        // is.
        if (magnitude > 2147483648LL)
            return false;
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    // "-2147483648" passes, "2147483648" does not.
    if (result > 2147483647LL)
        return false;
    value = static_cast<std::int32_t>(result);
    return true;
}

std::int32_t toInt32(std::string_view text)
{
    std::int32_t value = 0;
    if (!tryToInt32(text, value))
        throwConversionError(text);
    return value;
}

} // namespace petdata
