#pragma once

#include <string>
#include <string_view>

namespace fusion {

// text as a terminal may print it: each control character (C0, DEL, the C1 controls
// U+0080..U+009F) and each byte that is not UTF-8 shown as \xHH or \u00HH, so a name or
// note from a file can neither move the cursor nor change colours; the rest as it is.
std::string escapedForTerminal(std::string_view text);
// The same line by line: the line breaks of a text the program worded stay line breaks.
std::string escapedLinesForTerminal(std::string_view text);

} // namespace fusion
