#pragma once

#include <string>
#include <string_view>

namespace petdata {

enum class TextEncoding { Utf8, Utf16Le, Gb18030 };

// Which encoding a data file's bytes are in: UTF-16LE when they start with its
// byte-order mark, else UTF-8 when they are valid UTF-8 (with or without BOM),
// else GB18030, the code page older data files were saved in.
TextEncoding detectEncoding(std::string_view bytes);

// The bytes as UTF-8, without a byte-order mark. Sequences that cannot be
// decoded become U+FFFD rather than failing the whole file. UTF-8 input is
// returned as it is, without a copy.
std::string decodeToUtf8(std::string bytes);

// GB18030 and UTF-16LE (without its byte-order mark) as UTF-8. A byte (GB18030) or a
// 16-bit unit (UTF-16LE) that starts no character becomes U+FFFD and decoding goes on
// with the next one, as the C library's iconv would have it.
std::string decodeGb18030(std::string_view bytes);
std::string decodeUtf16Le(std::string_view bytes);

} // namespace petdata
