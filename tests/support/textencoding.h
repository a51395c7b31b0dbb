#pragma once

#include <string>

namespace testsupport {

// The UTF-8 text in another encoding ("UTF-16LE" without a byte-order mark, or
// "GB18030"), made by the system's converters (glibc's iconv, Windows' code pages)
// rather than the reader's decoder wherever they exist. Throws std::runtime_error when
// the text has no form in that encoding.
std::string encodeText(const std::string &utf8, const char *encoding);

} // namespace testsupport
