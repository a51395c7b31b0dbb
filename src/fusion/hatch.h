#pragma once

#include "fusion/stats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fusion {

inline constexpr int MedicineGrades = 5;
inline constexpr int MedicineCountCap = 40; // the most medicines a plan may hold
inline constexpr std::array<std::int32_t, MedicineGrades> MedicineWeights {25, 50, 75, 100, 150};

// [stat][grade - 1]: how many medicines of each grade are fed for each stat.
using MedicinePlan = std::array<std::array<std::int32_t, MedicineGrades>, 4>;
// The grid's twenty count cells as texts, laid out like MedicinePlan.
using MedicineTexts = std::array<std::array<std::string, MedicineGrades>, 4>;

// Converts the counts stat by stat, grade by grade; throws ConversionError at the
// first cell that is not a whole number.
MedicinePlan MedicinePlanFromTexts(const MedicineTexts &texts);

// The stats of the pet that hatches from egg after plan has been fed.
Stats HatchEgg(const Stats &egg, const MedicinePlan &plan);

// One stat's share of the total gain g: trunc((x / t) * g) with x = egg + gain / 2,
// the quotient and the product each rounded to a 64-bit significand (to nearest,
// ties to even), as the game evaluates it. Requires t > 0.
std::int32_t SpreadAdd(std::int32_t egg, std::int32_t gain, std::int32_t t, std::int32_t g);

// The cap the grid applies when a count cell's text became value (texts already hold
// it): the number to write back into that cell when value exceeds 40 minus the other
// nineteen counts, else nullopt. Empty value: nullopt, nothing converted.
// Throws ConversionError when a cell is not a whole number.
std::optional<std::int32_t> CappedMedicineCount(const MedicineTexts &texts, std::string_view value);

} // namespace fusion
