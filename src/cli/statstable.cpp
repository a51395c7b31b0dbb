#include "cli/statstable.h"

#include "cli/texttable.h"

#include <string>

namespace cli {

void printStats(std::ostream &out, const fusion::Stats &stats)
{
    TextTable table;
    table.addRow({StatNames[0], StatNames[1], StatNames[2], StatNames[3]});
    table.addRow({std::to_string(stats[0]), std::to_string(stats[1]), std::to_string(stats[2]),
        std::to_string(stats[3])});
    table.print(out);
}

} // namespace cli
