#pragma once

#include <string_view>

namespace fusion {

// The Mandarin reading of a CJK ideograph in lower-case pinyin without tone marks,
// ü written as u ("lan" for 岚, "lu" for 绿); one reading per ideograph, the one ICU's
// Han-Latin transliteration gives. Covers U+3400..U+9FFF (extension A and the unified
// ideographs) and the compatibility ideographs U+F900..U+FAFF; empty for any other
// code point and for an ideograph without a reading.
std::string_view pinyinOf(char32_t c);

} // namespace fusion
