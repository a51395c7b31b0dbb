#pragma once

#include "fusion/stats.h"

#include <ostream>

namespace cli {

// The four stats as a table: their names over their values.
void printStats(std::ostream &out, const fusion::Stats &stats);

} // namespace cli
