/*
 * Walks text one UTF-8 sequence at a time, copying what may be printed and putting a visible
 * escape for the rest. The line-wise form cuts at line feeds, escapes each piece the same way and
 * puts the breaks back.
 */
#include "formats/terminaltext.h"

#include <cstdio>

namespace fusion {

namespace {

// The length of the UTF-8 sequence at text[i]; 0 when the byte starts none.
std::size_t sequenceAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1
        : lead >= 0xC2 && lead <= 0xDF     ? 2
        : lead >= 0xE0 && lead <= 0xEF     ? 3
        : lead >= 0xF0 && lead <= 0xF4     ? 4
                                           : 0;
    // Checked first, so the loop below cannot read past the end.
    if (length == 0 || text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

std::string shownAs(const char *form, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

} // namespace

std::string escapedForTerminal(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceAt(text, i);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            shown += shownAs("\\x%02X", byte);
            // Steps one byte only, so the next is judged anew: E4 B8 41 becomes \xE4\xB8A.
            ++i;
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // In this range the second byte equals the code point: C2 85 is U+0085.
            shown += shownAs("\\u%04X", static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
    }
    return shown;
}

std::string escapedLinesForTerminal(std::string_view text)
{
    std::string escaped;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        // Without a further break the count exceeds the rest, and substr clamps it.
        escaped += escapedForTerminal(text.substr(from, end - from));
        if (end == std::string_view::npos)
            return escaped;
        escaped += '\n';
        from = end + 1;
    }
}

} // namespace fusion
