#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// How many terminal columns text takes: East Asian wide characters take two.
int displayWidth(std::string_view utf8);

// Rows of cells printed in columns padded to the widest cell, two blanks apart.
class TextTable
{
public:
    void addRow(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }
    void print(std::ostream &out) const;
    std::size_t rowCount() const { return m_rows.size(); }

private:
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace cli
