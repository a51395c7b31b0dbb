#include "petdata/error.h"

#include <algorithm>
#include <cstdio>

namespace petdata {

namespace {

// Pieces of a broken file can be a megabyte long or hold NUL and other control bytes;
// the message must still fit a message box and survive being read as a C string.
constexpr std::size_t LongestShownPiece = 64;
constexpr std::size_t ShownEnd = 24;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void appendVisible(std::string &message, std::string_view text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            message += escaped;
        } else {
            message += c;
        }
    }
}

} // namespace

std::string conversionErrorMessage(std::string_view piece)
{
    std::string message;
    message.reserve(std::min(piece.size(), LongestShownPiece) + 48);
    message += '\'';
    if (piece.size() <= LongestShownPiece) {
        appendVisible(message, piece);
    } else {
        std::size_t headEnd = ShownEnd;
        while (headEnd > 0 && isContinuationByte(piece[headEnd]))
            --headEnd;
        std::size_t tailStart = piece.size() - ShownEnd;
        while (tailStart < piece.size() && isContinuationByte(piece[tailStart]))
            ++tailStart;
        appendVisible(message, piece.substr(0, headEnd));
        message += "…";
        appendVisible(message, piece.substr(tailStart));
    }
    message += "' is not a valid integer value";
    return message;
}

void throwConversionError(std::string_view piece)
{
    throw ConversionError(conversionErrorMessage(piece));
}

} // namespace petdata
