#include "petdata/error.h"

namespace petdata {

std::string conversionErrorMessage(std::string_view piece)
{
    std::string message;
    message.reserve(piece.size() + 32);
    message += '\'';
    message += piece;
    message += "' is not a valid integer value";
    return message;
}

void throwConversionError(std::string_view piece)
{
    throw ConversionError(conversionErrorMessage(piece));
}

} // namespace petdata
