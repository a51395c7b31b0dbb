#pragma once

#include "fusion/dataversion.h"
#include "fusion/observation.h"
#include "petdata/petdata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// 实测核对 and the data file's version, as every face words them.

// "2027-01-02" for seconds since 1970 (UTC); "未知" for none.
std::string DateText(std::optional<std::int64_t> seconds);
// "数据版本 1a2b3c4d": the version alone, for a status line.
std::string DataIdText(const DataVersion &version);
// "数据版本 1a2b3c4d（宠物 289 只：普通 250 只、融合 39 只；系 29 个、融合系 12 个、融合代码 44 个；文件日期 2027-01-02）".
std::string DataVersionText(const DataVersion &version);

// One explanation in the data file's terms: "若赤甲龟的系是赤焰系（数据里是青岚系），融合出
// 岳鸣凤的概率是 50%", "若客体1其实在80级以下（录入的是不在）".
std::string ObservationChangeText(
    const petdata::PetData &data, const Observation &observation, const ObservationChange &change);

// "对得上" / "对不上" and why, one line: what the player reads first.
std::string ObservationVerdict(const Observation &observation, const ObservationCheck &check);
// The whole answer: the verdict, the fusion with every outcome, the egg and the hatched
// stats computed beside the observed ones, and the explanations, numbered: those of the
// player's entries for the stats, those of the data file for the fused pet. No line break
// after the last line.
std::string ObservationText(
    const petdata::PetData &data, const Observation &observation, const ObservationCheck &check);
// The explanations as ObservationText ends in them: a heading for the stats (the player's
// entries) and one for the fused pet (the data file), each change numbered, or why there
// is none. Empty when everything fits.
std::string ObservationExplanationText(
    const petdata::PetData &data, const Observation &observation, const ObservationCheck &check);
// One block to paste into a forum or chat: the program's and the data's version, the
// parents with their stats and flags, the plan, the prediction, what the game gave, the
// verdict and the explanations.
std::string ObservationReport(const petdata::PetData &data, const Observation &observation,
    const ObservationCheck &check, const DataVersion &version, std::string_view programVersion);

// The captions a face puts beside an outcome list and a table of computed against observed
// stats: "游戏给的" on the observed outcome, "算出" and "实测" on the two rows.
std::string_view ObservedOutcomeMark();
std::string_view ComputedStatsCaption();
std::string_view ObservedStatsCaption();
// "对得上" / "对不上": one kept observation's verdict in a list.
std::string_view FitWord(bool fits);
// After the data file changed, what it means for the journal: "新数据与 2 条实测不符",
// "新数据与全部 12 条实测都对得上".
std::string JournalRecheckText(std::size_t observations, std::size_t misfits);

// "1000 条实测中 998 条对得上，2 条对不上", "还没有实测记录": VerifySummary without the data version,
// for a face that shows the version beside it.
std::string JournalFitText(std::size_t observations, std::size_t fit);
// "1000 条实测中 998 条对得上，2 条对不上。数据版本 1a2b3c4d（…）".
std::string VerifySummary(std::size_t observations, std::size_t fit, const DataVersion &version);

// A record field's name as the data file's maintainer knows it: "系", "地属性", "融合代码".
std::string RecordFieldName(int field);
// The whole comparison, for a maintainer: one section per kind of change, then what it
// changes for the player; "两份数据完全相同" when nothing differs.
std::string DataDiffText(const petdata::PetData &before, const petdata::PetData &after,
    const DataDiff &diff, const Roster *roster = nullptr);
// One changed field: "系：青岚系 → 赤焰系", "火属性：0 → 35".
std::string FieldChangeText(const petdata::PetData &before, const petdata::PetData &after,
    const DataDiff::FieldChange &change);
// What a series move means: "青岚系 从第 1 个移到第 3 个：记在这个序号上的宠物都改了系，它们的每种融合都会变".
std::string SeriesMoveText(const DataDiff::SeriesMove &move);
// "主体 × 客体1 (+ 客体2) → 目标 概率" of a recipe of roster, for a diff's list.
std::string RecipeLine(const Roster &roster, const Recipe &recipe);

// The journal as a face changes it: "已记下实测 #3", "已删除实测 #3", "已导入 12 条实测".
std::string JournalAddedText(std::int64_t id);
std::string JournalRemovedText(std::int64_t id);
std::string JournalImportedText(std::size_t count);
// "岚背蜥 × 赤螯蟹 + 青翼鸟 → 岳鸣凤": one kept observation in a list.
std::string ObservationLine(const Observation &observation);

} // namespace fusion
