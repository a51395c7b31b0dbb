#pragma once

#include <array>
#include <cstdint>

namespace fusion {

// Vitality, attack, defense, agility (体, 攻, 防, 敏), in this order everywhere.
using Stats = std::array<std::int32_t, 4>;

} // namespace fusion
