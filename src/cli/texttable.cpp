/*
 * Prints rows of UTF-8 cells in aligned columns, measuring text in terminal columns instead of
 * bytes. print goes over the rows twice, since a column's width is known only after displayWidth
 * has measured its last cell.
 */
#include "cli/texttable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace cli {

namespace {

bool isWide(std::uint32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E)
        || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

int displayWidth(std::string_view utf8)
{
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text is read only as far as its bytes go.
        length = std::min(length, utf8.size() - i);
        // The mask keeps the lead byte's payload bits: 体 is E4 BD 93, so E4 gives 4, and the loop
        // makes that 0x13D, then 0x4F53, which is wide.
        std::uint32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        width += isWide(c) ? 2 : 1;
        i += length;
    }
    return width;
}

void TextTable::print(std::ostream &out) const
{
    std::vector<int> widths;
    for (const auto &row : m_rows) {
        // Rows may differ in length; the list of widths only grows.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], displayWidth(row[column]));
    }
    for (const auto &row : m_rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // The last cell of a row gets no padding, so no trailing blanks are added.
            if (column + 1 < row.size())
                line.append(
                    static_cast<std::size_t>(widths[column] - displayWidth(row[column]) + 2), ' ');
        }
        out << line << '\n';
    }
}

} // namespace cli
