#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace petdata {

// Every failure the player may read derives from Error; its message is the text shown.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text that had to be a whole number and is not: a record piece or a medicine count.
class ConversionError : public Error
{
public:
    using Error::Error;
};

// "'PIECE' is not a valid integer value", with control bytes written as \xNN and a
// piece of over 64 bytes shortened to its ends around "…".
std::string conversionErrorMessage(std::string_view piece);
// Throws ConversionError with that message.
[[noreturn]] void throwConversionError(std::string_view piece);

} // namespace petdata
