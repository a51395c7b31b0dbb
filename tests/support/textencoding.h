#pragma once

#include <string>

namespace testsupport {

// The UTF-8 text in another encoding ("UTF-16LE" without a byte-order mark, or
// "GB18030"), made independently of the reader's decoder so that a test holds the
// decoder to an outside reference. Throws std::runtime_error when the text has no
// form in that encoding or the platform cannot encode it.
std::string encodeText(const std::string &utf8, const char *encoding);

} // namespace testsupport
