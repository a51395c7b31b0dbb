#pragma once

#include "fusion/stats.h"

#include <ostream>

namespace cli {

// The four stats in their order, as the window's captions name them.
inline constexpr const char *StatNames[] = {"体", "攻", "防", "敏"};

// The four stats as a table: their names over their values.
void printStats(std::ostream &out, const fusion::Stats &stats);

} // namespace cli
