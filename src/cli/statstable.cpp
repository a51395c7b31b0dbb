/*
 * Prints stats as two table rows, names above values, adding one cell to both rows for each stat
 * so that every column pairs a name with its number.
 */
#include "cli/statstable.h"

#include "cli/texttable.h"
#include "words/names.h"

#include <string>
#include <vector>

namespace cli {

void printStats(std::ostream &out, const fusion::Stats &stats)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (std::size_t stat = 0; stat < stats.size(); ++stat) {
        names.emplace_back(fusion::StatName(static_cast<std::int32_t>(stat)));
        values.push_back(std::to_string(stats[stat]));
    }
    TextTable table;
    table.addRow(std::move(names));
    table.addRow(std::move(values));
    table.print(out);
}

} // namespace cli
