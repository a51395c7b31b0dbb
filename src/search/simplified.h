#pragma once

namespace fusion {

// The Simplified form of a Traditional character (岚 for 嵐, 龟 for 龜), as ICU's
// Traditional-Simplified transliteration gives it for that character alone; c itself
// for any other value. Both forms are three bytes in UTF-8.
char32_t simplifiedOf(char32_t c);

} // namespace fusion
