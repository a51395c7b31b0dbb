#include "fusion/hatch.h"

#include "petdata/conversion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace fusion {

namespace {

constexpr std::int64_t StatPointsPerThousand = 7;
constexpr std::int64_t StatCap = HatchedStatCap;
constexpr std::int64_t TotalCap = HatchedTotalCap;

using u128 = unsigned __int128;

std::int64_t clamp64(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::clamp(value, low, high);
}

std::int32_t saturate32(std::int64_t value)
{
    return static_cast<std::int32_t>(clamp64(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int bitLength(u128 value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0)
        return 64 + std::bit_width(high);
    return std::bit_width(static_cast<std::uint64_t>(value));
}

// A non-negative binary floating-point number: significand * 2^exponent.
struct Binary
{
    u128 significand = 0;
    int exponent = 0;
};

// Rounds (value + a fraction below one unit) * 2^exponent to `bits` significant bits,
// to nearest with ties to even. `inexact` says the fraction is not zero; callers give
// value at least bits + 2 bits whenever it may be, so the fraction only breaks ties.
Binary roundToSignificand(u128 value, bool inexact, int exponent, int bits)
{
    const int length = bitLength(value);
    if (length <= bits)
        return {value, exponent};
    const int shift = length - bits;
    const u128 one = 1;
    u128 kept = value >> shift;
    const u128 rest = value & ((one << shift) - 1);
    const u128 half = one << (shift - 1);
    if (rest > half || (rest == half && (inexact || (kept & 1) != 0)))
        ++kept;
    if (kept == (one << bits))
        return {kept >> 1, exponent + shift + 1};
    return {kept, exponent + shift};
}

// The integer part of a non-negative binary number, saturated to 64 bits.
std::int64_t truncated(const Binary &number)
{
    if (number.significand == 0)
        return 0;
    if (number.exponent >= 0) {
        if (number.exponent >= 63 || bitLength(number.significand) + number.exponent > 63)
            return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(number.significand << number.exponent);
    }
    if (number.exponent <= -128)
        return 0;
    return static_cast<std::int64_t>(number.significand >> -number.exponent);
}

} // namespace

MedicinePlan MedicinePlanFromTexts(const MedicineTexts &texts)
{
    MedicinePlan plan {};
    for (std::size_t stat = 0; stat < plan.size(); ++stat)
        for (std::size_t grade = 0; grade < plan[stat].size(); ++grade)
            plan[stat][grade] = petdata::toInt32(texts[stat][grade]);
    return plan;
}

std::int32_t SpreadAdd(std::int32_t egg, std::int32_t gain, std::int32_t t, std::int32_t g)
{
    if (t <= 0)
        return 0;
    constexpr int ExtendedBits = 64;
    constexpr int SingleBits = 24;

    // x = egg + gain / 2 is held in single precision; twice it is a whole number.
    const std::int64_t twiceX = 2 * static_cast<std::int64_t>(egg) + gain;
    if (twiceX == 0 || g == 0)
        return 0;
    // A quotient x × g / t that is not whole lies at least 1 / 2t from every whole number,
    // far beyond what rounding x / t and the product to 64 bits can move it: its truncation
    // is the exact one. Only whole quotients, which rounding may take just below, need it
    // done as the game does. (x is exact in single precision below 2^24.)
    if (twiceX > -(std::int64_t {1} << SingleBits) && twiceX < (std::int64_t {1} << SingleBits)) {
        const std::int64_t numerator = twiceX * g;
        const std::int64_t denominator = 2 * static_cast<std::int64_t>(t);
        if (numerator % denominator != 0)
            return saturate32(numerator / denominator);
    }
    const bool negative = (twiceX < 0) != (g < 0);
    const auto twiceXMagnitude = static_cast<u128>(twiceX < 0 ? -twiceX : twiceX);
    const auto gMagnitude = static_cast<u128>(g < 0 ? -static_cast<std::int64_t>(g) : g);
    const Binary x = roundToSignificand(twiceXMagnitude, false, -1, SingleBits);

    // The quotient x / t, scaled so that its integer part has at least 66 bits.
    const int scale = ExtendedBits + 2 - bitLength(x.significand) + bitLength(static_cast<u128>(t));
    const u128 numerator = x.significand << scale;
    const Binary quotient = roundToSignificand(numerator / static_cast<u128>(t),
        numerator % static_cast<u128>(t) != 0, x.exponent - scale, ExtendedBits);

    // A 64-bit significand times a 31-bit factor is exact in 128 bits.
    const Binary product = roundToSignificand(
        quotient.significand * gMagnitude, false, quotient.exponent, ExtendedBits);
    const std::int64_t magnitude = truncated(product);
    return saturate32(negative ? -magnitude : magnitude);
}

namespace {

// Everything after the gains are known: the caps on them, the egg's hold, the spread
// and the cap on the hatched total. steps.gain is set; spreadAdd(stat, egg, gain, T, G)
// gives that stat's share, so a caller hatching many vectors can remember the shares.
template <typename SpreadAddFunction>
void hatchFromGains(HatchSteps &steps, const Stats &egg, SpreadAddFunction &&spreadAdd)
{
    std::int64_t totalGain = 0;
    for (const std::int32_t gain : steps.gain)
        totalGain += gain;
    steps.totalGainBefore = static_cast<std::int32_t>(totalGain);

    std::int64_t eggTotal = 0;
    for (std::size_t r = 0; r < egg.size(); ++r) {
        // An egg stat below zero counts as 5, not 0: that is how the game hatches it.
        const std::int64_t held = egg[r] < 0 ? 5 : std::min<std::int64_t>(egg[r], StatCap);
        steps.egg[r] = static_cast<std::int32_t>(held);
        steps.eggClamped[r] = held != egg[r];
        eggTotal += held;
    }
    steps.eggTotal = static_cast<std::int32_t>(eggTotal);

    steps.totalGainCapped = totalGain > TotalGainCap;
    steps.scaledGain = ScaleToTotalGainCap(steps.gain);
    totalGain = 0;
    for (std::size_t r = 0; r < steps.scaledGain.size(); ++r) {
        totalGain += steps.scaledGain[r];
        steps.gainScaled[r] = steps.scaledGain[r] != steps.gain[r];
    }
    steps.totalGain = static_cast<std::int32_t>(totalGain);

    const std::int64_t spreadBase = eggTotal + totalGain / 2;
    steps.spreadBase = static_cast<std::int32_t>(spreadBase);
    std::int64_t hatchedTotal = 0;
    for (std::size_t r = 0; r < egg.size(); ++r) {
        std::int64_t value = steps.egg[r];
        steps.add[r] = 0;
        steps.spreadClamped[r] = false;
        if (spreadBase > 0) {
            steps.add[r] = spreadAdd(
                r, steps.egg[r], steps.scaledGain[r], steps.spreadBase, steps.totalGain);
            const std::int64_t sum = value + steps.add[r];
            value = clamp64(sum, 1, StatCap);
            steps.spreadClamped[r] = value != sum;
        }
        steps.spread[r] = static_cast<std::int32_t>(value);
        hatchedTotal += value;
    }
    steps.hatchedTotalBefore = static_cast<std::int32_t>(hatchedTotal);

    steps.hatchedTotalCapped = hatchedTotal > TotalCap;
    steps.hatched = steps.spread;
    steps.hatchedCut = {};
    if (steps.hatchedTotalCapped) {
        for (std::size_t r = 0; r < steps.hatched.size(); ++r) {
            steps.hatched[r] = static_cast<std::int32_t>(
                clamp64(steps.spread[r] * TotalCap / hatchedTotal, 1, StatCap));
            steps.hatchedCut[r] = steps.hatched[r] != steps.spread[r];
        }
    }
}

constexpr std::int32_t NotYetSpread = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t GainValues = StatCap + 1;
constexpr std::size_t TotalGainValues = 4 * StatCap + 1;

} // namespace

StatGains ScaleToTotalGainCap(const StatGains &gains)
{
    std::int64_t totalGain = 0;
    for (const std::int32_t gain : gains)
        totalGain += gain;
    StatGains scaled = gains;
    if (totalGain > TotalGainCap) {
        for (auto &value : scaled)
            value
                = static_cast<std::int32_t>(clamp64(value * TotalGainCap / totalGain, 0, StatCap));
    }
    return scaled;
}

std::int32_t GainOfPoints(std::int64_t points)
{
    return static_cast<std::int32_t>(clamp64(points * StatPointsPerThousand / 1000, 0, StatCap));
}

HatchSteps ExplainHatch(const Stats &egg, const MedicinePlan &plan)
{
    HatchSteps steps;
    for (std::size_t r = 0; r < steps.points.size(); ++r) {
        // Counts and points in 64 bits: a plan typed past the grid can hold any 32-bit
        // count, and a wrapped sum would turn a huge plan into no gain at all.
        std::int64_t points = 0;
        for (std::size_t grade = 0; grade < MedicineWeights.size(); ++grade)
            points += static_cast<std::int64_t>(plan[r][grade]) * MedicineWeights[grade];
        steps.points[r] = points;
        steps.rawGain[r] = points * StatPointsPerThousand / 1000;
        steps.gain[r] = GainOfPoints(points);
        steps.gainCapped[r] = steps.gain[r] != steps.rawGain[r];
    }
    hatchFromGains(steps, egg,
        [](std::size_t, std::int32_t eggValue, std::int32_t gain, std::int32_t t, std::int32_t g) {
            return SpreadAdd(eggValue, gain, t, g);
        });
    return steps;
}

Stats HatchEgg(const Stats &egg, const MedicinePlan &plan)
{
    return ExplainHatch(egg, plan).hatched;
}

GainHatcher::GainHatcher(const Stats &egg)
    : m_egg(egg)
    , m_adds(egg.size() * GainValues * TotalGainValues, NotYetSpread)
{
    for (std::size_t r = 0; r < egg.size(); ++r) {
        m_held[r] = egg[r] < 0 ? 5 : std::min(egg[r], static_cast<std::int32_t>(StatCap));
        m_heldTotal += m_held[r];
    }
}

std::int32_t &GainHatcher::addOf(std::size_t r, std::int32_t gain, std::int32_t totalGain)
{
    return m_adds[(r * GainValues + static_cast<std::size_t>(gain)) * TotalGainValues
        + static_cast<std::size_t>(totalGain)];
}

Stats GainHatcher::hatch(const StatGains &gains)
{
    for (std::size_t r = 0; r < gains.size(); ++r)
        m_steps.gain[r] = static_cast<std::int32_t>(clamp64(gains[r], 0, StatCap));
    // With the egg fixed, T follows from G, so stat, gain and G decide the share.
    hatchFromGains(m_steps, m_egg,
        [this](std::size_t r, std::int32_t eggValue, std::int32_t gain, std::int32_t t,
            std::int32_t g) {
            std::int32_t &add = addOf(r, gain, g);
            if (add == NotYetSpread)
                add = SpreadAdd(eggValue, gain, t, g);
            return add;
        });
    return m_steps.hatched;
}

std::int32_t GainHatcher::spread(std::size_t r, std::int32_t gain, std::int32_t totalGain)
{
    const std::int32_t t = m_heldTotal + totalGain / 2;
    if (t <= 0)
        return m_held[r];
    std::int32_t &add = addOf(r, gain, totalGain);
    if (add == NotYetSpread)
        add = SpreadAdd(m_held[r], gain, t, totalGain);
    return static_cast<std::int32_t>(clamp64(std::int64_t {m_held[r]} + add, 1, StatCap));
}

std::int64_t MedicinesInGrid(const MedicineTexts &texts)
{
    std::int64_t count = 0;
    for (const auto &grades : texts) {
        for (const std::string &text : grades) {
            std::int32_t value = 0;
            if (petdata::tryToInt32(text, value))
                count += value;
        }
    }
    return count;
}

std::optional<std::int32_t> CappedMedicineCount(const MedicineTexts &texts, std::string_view value)
{
    if (value.empty())
        return std::nullopt;
    // Column by column, as the grid is walked; 64 bits so that pasted huge counts
    // cannot wrap the total round and lift the cap.
    std::int64_t sum = 0;
    for (std::size_t grade = 0; grade < MedicineGrades; ++grade)
        for (std::size_t stat = 0; stat < texts.size(); ++stat)
            sum += petdata::toInt32(texts[stat][grade]);
    const std::int64_t v = petdata::toInt32(value);
    const std::int64_t limit = MedicineCountCap - (sum - v);
    if (v > limit)
        return saturate32(limit);
    return std::nullopt;
}

} // namespace fusion
