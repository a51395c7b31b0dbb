#include "fusion/hatch.h"

#include "petdata/conversion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace fusion {

namespace {

constexpr std::int64_t StatPointsPerThousand = 7;
constexpr std::int64_t StatCap = 60;
constexpr std::int64_t TotalGainCap = 50;
constexpr std::int64_t HatchedTotalCap = 150;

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

Stats HatchEgg(const Stats &egg, const MedicinePlan &plan)
{
    // Counts and points in 64 bits: a plan typed past the grid can hold any 32-bit
    // count, and a wrapped sum would turn a huge plan into no gain at all.
    std::array<std::int64_t, 4> gain {};
    for (std::size_t r = 0; r < gain.size(); ++r) {
        std::int64_t points = 0;
        for (std::size_t grade = 0; grade < MedicineWeights.size(); ++grade)
            points += static_cast<std::int64_t>(plan[r][grade]) * MedicineWeights[grade];
        gain[r] = clamp64(points * StatPointsPerThousand / 1000, 0, StatCap);
    }
    std::int64_t totalGain = gain[0] + gain[1] + gain[2] + gain[3];

    std::array<std::int64_t, 4> hatched {};
    for (std::size_t r = 0; r < hatched.size(); ++r) {
        // An egg stat below zero counts as 5, not 0: that is how the game hatches it.
        hatched[r] = egg[r] < 0 ? 5 : std::min<std::int64_t>(egg[r], StatCap);
    }
    const std::int64_t eggTotal = hatched[0] + hatched[1] + hatched[2] + hatched[3];

    if (totalGain > TotalGainCap) {
        for (auto &value : gain)
            value = clamp64(value * TotalGainCap / totalGain, 0, StatCap);
    }
    totalGain = gain[0] + gain[1] + gain[2] + gain[3];

    const std::int64_t spreadBase = eggTotal + totalGain / 2;
    if (spreadBase > 0) {
        for (std::size_t r = 0; r < hatched.size(); ++r) {
            const std::int64_t add = SpreadAdd(static_cast<std::int32_t>(hatched[r]),
                static_cast<std::int32_t>(gain[r]), static_cast<std::int32_t>(spreadBase),
                static_cast<std::int32_t>(totalGain));
            hatched[r] = clamp64(hatched[r] + add, 1, StatCap);
        }
    }

    const std::int64_t hatchedTotal = hatched[0] + hatched[1] + hatched[2] + hatched[3];
    if (hatchedTotal > HatchedTotalCap) {
        for (auto &value : hatched)
            value = clamp64(value * HatchedTotalCap / hatchedTotal, 1, StatCap);
    }

    Stats result {};
    for (std::size_t r = 0; r < result.size(); ++r)
        result[r] = static_cast<std::int32_t>(hatched[r]);
    return result;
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
