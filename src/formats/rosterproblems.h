#pragma once

// What the roster readers share: how faults are collected and raised. Not for the faces.

#include "fusion/roster.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fusion::rosterformat {

inline constexpr std::string_view Bom = "\xEF\xBB\xBF";
inline constexpr std::array<std::string_view, 4> StatNames {"体", "攻", "防", "敏"};
// Faults listed in one message; a hostile file may have a hundred thousand.
inline constexpr std::size_t ListedProblemLimit = 50;

// Collects faults with where they are, and says how many more there were past the limit.
class Problems
{
public:
    void add(std::string where, std::string_view reason)
    {
        ++m_count;
        if (m_lines.size() < ListedProblemLimit)
            m_lines.push_back(std::move(where) + "：" + std::string(reason));
    }
    bool empty() const { return m_count == 0; }
    // The faults, one a line, each line after a line break.
    std::string lines() const
    {
        std::string text;
        for (const std::string &line : m_lines)
            text += "\n" + line;
        if (m_count > m_lines.size())
            text += "\n……另有" + std::to_string(m_count - m_lines.size()) + "处";
        return text;
    }
    [[noreturn]] void raise(std::string_view heading) const
    {
        throw RosterError(std::string(heading) + lines());
    }

private:
    std::vector<std::string> m_lines;
    std::size_t m_count = 0;
};

inline std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// An import's bytes as UTF-8: clean UTF-8 (a byte-order mark dropped) or clean GB18030,
// as spreadsheets on Chinese systems save CSV. Anything else throws RosterError naming the
// line of the first byte that is neither, so a stray byte never turns a file to mojibake.
std::string importTextAsUtf8(std::string_view bytes);

} // namespace fusion::rosterformat
