#pragma once

#include "fusion/observation.h"
#include "fusion/roster.h"

#include <string>
#include <string_view>
#include <vector>

namespace fusion {

inline constexpr int JournalFormatVersion = 1;
// The most bytes one observation's JSON can take (its texts escaped), and a journal file:
// beyond this a text is refused before it is parsed.
inline constexpr std::size_t ObservationTextLimit
    = 2 * (4 * RosterNameLimit + ObservationNoteLimit) + 1024;
inline constexpr std::size_t JournalTextLimit
    = JournalObservationLimit * ObservationTextLimit + 4096;

// The journal file's text: versioned JSON, UTF-8.
std::string JournalToJson(const Journal &journal);
// Reads JournalToJson's text. Throws RosterError naming every fault (beyond
// JournalTextLimit, not JSON, an
// observation with a bad field, duplicate ids, too many), RosterNewerFormatError for a
// newer version.
Journal JournalFromJson(std::string_view text);

// The observations as a spreadsheet reads them: UTF-8 with a byte-order mark, CRLF lines,
// one row each. Each parent has the roster's columns (名, 体, 攻, 防, 敏, 80级以下) under its
// role, then 融合出, the egg, the plan (twenty counts, blank-separated), the hatched stats,
// 备注, 时间 (seconds since 1970) and 数据版本; a blank cell is a value not observed.
std::string JournalToCsv(const Journal &journal);

// The observations of an import file, ids 0: a journal file or a list of observations in
// JSON, or CSV as JournalToCsv writes it (its header line optional), at most
// JournalTextLimit bytes. All or nothing:
// throws RosterError listing every bad line or observation with its number and reason.
std::vector<Observation> ImportObservations(std::string_view text);

} // namespace fusion
