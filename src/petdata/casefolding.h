#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace petdata {

// The simple case folding of c (one code point to one, as Unicode's CaseFolding.txt
// gives it with statuses C and S): the code point every case variant of c maps to,
// so "Ä" and "ä", "Σ", "σ" and "ς" fold alike. c itself when it has none, and for any
// value past U+10FFFF.
char32_t foldCase(char32_t c);

// One character read from UTF-8 text. A byte that does not begin a well-formed
// sequence (a stray continuation byte, an overlong or cut-off sequence, a surrogate,
// a value past U+10FFFF) stands for itself: valid is false, value is that byte and
// length is 1.
struct Utf8Char
{
    char32_t value = 0;
    std::size_t length = 1;
    bool valid = true;
};

// The character starting at text[position]; position must be inside text.
Utf8Char readUtf8Char(std::string_view text, std::size_t position);

// Appends text to out with every character case-folded: a valid one as the UTF-8 of
// its folding, a byte that is not valid UTF-8 as two bytes (0xF8 or 0xF9, then a
// continuation byte) that no well-formed text holds. Two texts fold to the same bytes
// exactly when they are equal without regard to case, and one folded text occurs in
// another only at whole characters.
void appendCaseFolded(std::string_view text, std::string &out);
std::string caseFolded(std::string_view text);

// Whether text is valid UTF-8 whose only characters with a folding are the ASCII
// capitals: folding it changes nothing but those, byte for byte.
bool foldsLikeAscii(std::string_view text);

// Appends the UTF-8 of c, which must be a valid code point.
void appendUtf8(char32_t c, std::string &out);

} // namespace petdata
