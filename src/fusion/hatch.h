#pragma once

#include "fusion/stats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

inline constexpr int MedicineGrades = 5;
inline constexpr int MedicineCountCap = 40; // the most medicines a plan may hold
inline constexpr std::array<std::int32_t, MedicineGrades> MedicineWeights {25, 50, 75, 100, 150};
// A total gain above this scales every stat's gain down to share it.
inline constexpr std::int32_t TotalGainCap = 50;
// Hatching holds every stat to this: an egg's stat, a medicine gain, a hatched stat.
inline constexpr std::int32_t HatchedStatCap = 60;
// A hatched total above this scales every hatched stat down to share it.
inline constexpr std::int32_t HatchedTotalCap = 150;

// [stat][grade - 1]: how many medicines of each grade are fed for each stat.
using MedicinePlan = std::array<std::array<std::int32_t, MedicineGrades>, 4>;
// The grid's twenty count cells as texts, laid out like MedicinePlan.
using MedicineTexts = std::array<std::array<std::string, MedicineGrades>, 4>;

// Converts the counts stat by stat, grade by grade; throws ConversionError at the
// first cell that is not a whole number.
MedicinePlan MedicinePlanFromTexts(const MedicineTexts &texts);

// Each medicine gain, per stat, in 体, 攻, 防, 敏 order.
using StatGains = std::array<std::int32_t, 4>;

// The gain one stat's medicine points give: points × 7 div 1000, held to 0..60.
std::int32_t GainOfPoints(std::int64_t points);

// The gains after the total-gain cap: when they sum to more than TotalGainCap, each
// becomes gain × TotalGainCap div the sum, held to 0..60; else they stay as they are.
StatGains ScaleToTotalGainCap(const StatGains &gains);

// A hatching step by step, with what each cap did: the window and the tool show it so
// that a player sees why a plan came out as it did.
struct HatchSteps
{
    std::array<std::int64_t, 4> points {}; // count × weight summed over the grades
    std::array<std::int64_t, 4> rawGain {}; // points × 7 div 1000, before any cap
    StatGains gain {}; // rawGain held to 0..60
    std::array<bool, 4> gainCapped {}; // the 0..60 hold changed this gain
    std::int32_t totalGainBefore = 0; // G, the sum of the held gains
    bool totalGainCapped = false; // G above 50: each gain became gain × 50 div G, held to 0..60
    StatGains scaledGain {}; // the gains after the total-gain cap (unchanged when it did not act)
    std::array<bool, 4> gainScaled {}; // the total-gain cap changed this gain
    std::int32_t totalGain = 0; // G again, summed from the scaled gains
    Stats egg {}; // the egg's stats held: below 0 counts as 5, above 60 as 60
    std::array<bool, 4> eggClamped {};
    std::int32_t eggTotal = 0; // E
    std::int32_t spreadBase = 0; // T = E + G div 2; nothing is spread unless T > 0
    Stats add {}; // each stat's SpreadAdd; 0 when T <= 0
    Stats spread {}; // egg + add held to 1..60; the held egg itself when T <= 0
    std::array<bool, 4> spreadClamped {}; // the 1..60 hold changed egg + add
    std::int32_t hatchedTotalBefore = 0; // H, the sum of spread
    bool hatchedTotalCapped = false; // H above 150: each became x × 150 div H, held to 1..60
    Stats hatched {}; // what HatchEgg returns
    std::array<bool, 4> hatchedCut {}; // the hatched-total cap changed this stat

    bool operator==(const HatchSteps &) const = default;
};

// The hatching of egg after plan has been fed, with every intermediate value. Counts
// may be any 32-bit numbers (negative ones lower a stat's points); nothing throws.
HatchSteps ExplainHatch(const Stats &egg, const MedicinePlan &plan);

// The stats of the pet that hatches from egg after plan has been fed.
Stats HatchEgg(const Stats &egg, const MedicinePlan &plan);

// Hatches one egg for many gain vectors, exactly as HatchEgg hatches a plan whose stats
// gain those amounts. The medicine planner weighs millions of vectors: each stat's
// SpreadAdd is remembered for its gain and total gain, which fix it once the egg is fixed.
class GainHatcher
{
public:
    explicit GainHatcher(const Stats &egg);

    // gains are each held to 0..60 first, as GainOfPoints gives them.
    Stats hatch(const StatGains &gains);

    // Stat r as spread, before the cap on the hatched total, when it gains gain (0..60) and
    // the four gains sum to totalGain, at most TotalGainCap: then nothing is scaled and
    // hatch gives these four spreads, each held to 1..60, cut only past a total of 150.
    std::int32_t spread(std::size_t r, std::int32_t gain, std::int32_t totalGain);

private:
    std::int32_t &addOf(std::size_t r, std::int32_t gain, std::int32_t totalGain);

    Stats m_egg;
    Stats m_held {}; // the egg as hatching holds it
    std::int32_t m_heldTotal = 0;
    std::vector<std::int32_t> m_adds; // [stat][gain][total gain], NotYetSpread until asked
    HatchSteps m_steps;
};

// One stat's share of the total gain g: trunc((x / t) * g) with x = egg + gain / 2,
// the quotient and the product each rounded to a 64-bit significand (to nearest,
// ties to even), as the game evaluates it. Requires t > 0.
std::int32_t SpreadAdd(std::int32_t egg, std::int32_t gain, std::int32_t t, std::int32_t g);

// How many medicines the grid's cells hold, for the player's running count: a cell that
// is not a whole number (yet) counts 0. Never throws.
std::int64_t MedicinesInGrid(const MedicineTexts &texts);

// The cap the grid applies when a count cell's text became value (texts already hold
// it): the number to write back into that cell when value exceeds 40 minus the other
// nineteen counts, else nullopt. Empty value: nullopt, nothing converted.
// Throws ConversionError when a cell is not a whole number.
std::optional<std::int32_t> CappedMedicineCount(const MedicineTexts &texts, std::string_view value);

} // namespace fusion
