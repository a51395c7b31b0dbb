#pragma once

#include <array>
#include <cstdint>

namespace fusion {

// Vitality, attack, defense, agility (体, 攻, 防, 敏), in this order everywhere.
using Stats = std::array<std::int32_t, 4>;

// What a stat can be, as a player's pet has it and every stat box holds it.
inline constexpr std::int32_t StatMinimum = 0;
inline constexpr std::int32_t StatMaximum = 255;

} // namespace fusion
