#pragma once

#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/stats.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace cli {

// How many medicine counts a plan or a stock lists: each grade of each stat.
inline constexpr std::size_t MedicineCount
    = std::tuple_size_v<fusion::MedicinePlan> * fusion::MedicineGrades;

// What help shows for a value of four stats ("体,攻,防,敏") and of all medicine counts.
std::string statPlaceholder();
std::string medicinesPlaceholder();

// The pieces of a comma-separated value; ",," keeps its empty pieces.
std::vector<std::string> splitList(const std::string &text);

// The four pieces 体,攻,防,敏 of text, still unconverted. Throws UsageError naming option
// when there are not four.
std::vector<std::string> statPieces(const std::string &option, const std::string &text);

// A range as help and messages say it: "0到255".
std::string rangeText(std::int32_t low, std::int32_t high);
// What a stat can be ("0到255") and what a hatched stat can reach ("0到60").
std::string statRangeText();
std::string hatchedStatRangeText();

// A whole number from low to high for option. Throws UsageError naming option otherwise.
std::int32_t optionNumber(
    const std::string &option, const std::string &text, std::int32_t low, std::int32_t high);

// Four whole numbers 体,攻,防,敏, each from low to high. Throws UsageError naming option.
fusion::Stats optionStats(
    const std::string &option, const std::string &text, std::int32_t low, std::int32_t high);
// A pet's four stats, each what a stat can be (fusion::StatMinimum..StatMaximum).
fusion::Stats optionPetStats(const std::string &option, const std::string &text);

// The goal of --goal (体, 攻, 防, 敏 or 总) or --reach (体,攻,防,敏, each up to the hatched
// stat cap), exactly one of
// them given. Throws UsageError naming command or the option.
fusion::PlanGoal optionGoal(
    const std::string &command, const std::string &goal, const std::string &reach);

// Twenty medicine counts in the grid's order (体力 1级 to 5级, then 腕力, 耐力, 速度) as
// the texts of the grid's cells, read the way the grid reads them. Throws UsageError
// naming option when there are not twenty.
fusion::MedicineTexts medicineTexts(const std::string &option, const std::string &text);

// A plan of twenty medicine counts in the grid's order, each 0..fusion::PlanMedicineCapLimit:
// an empty count is 0, an empty text feeds nothing. Throws UsageError naming option.
fusion::MedicinePlan medicinePlan(const std::string &option, const std::string &text);

// The medicines the player owns, twenty counts in the grid's order: an empty count, or an
// empty text, leaves that kind unlimited. Throws UsageError naming option.
fusion::MedicineInventory medicineInventory(const std::string &option, const std::string &text);

} // namespace cli
