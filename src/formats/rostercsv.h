#pragma once

#include "fusion/roster.h"

#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// The entries as a spreadsheet reads them: UTF-8 with a byte-order mark, CRLF lines, the
// columns 名, 体, 攻, 防, 敏, 80级以下 (是 or 否), 备注.
std::string RosterToCsv(const Roster &roster);

// The entries of CSV text (UTF-8), with ids 0. All or nothing: throws RosterError listing
// every bad line with its number and reason.
std::vector<RosterEntry> RosterEntriesFromCsv(std::string_view text);

} // namespace fusion
