#pragma once

#include "fusion/stats.h"

#include <array>
#include <cstdint>

namespace fusion {

// What the egg panel shows before an egg is made: its starting stats, its picture
// (data/<EggPicture>.gif) and its elements, all earth whatever pets it comes from.
inline constexpr Stats EggStartStats {20, 10, 10, 10};
inline constexpr std::int32_t EggPicture = 101489;
inline constexpr std::array<std::int32_t, 4> EggElements {100, 0, 0, 0};

struct EggParent
{
    bool picked = false;
    Stats stats {};
    bool belowLevel80 = false; // the "80级以下" box: stats count 8/10
};

// The egg worked out stat by stat, so a player can follow each parent's share.
struct EggSteps
{
    // Each parent's stats as they count (× 8 div 10 below level 80), main, sub1, sub2;
    // 0 for a pet not picked.
    std::array<Stats, 3> counted {};
    std::int32_t subCount = 0; // picked sub pets
    std::array<std::int64_t, 4> subSum {}; // counted sub1 + sub2
    Stats subShare {}; // subSum div subCount × 4 div 10; 0 without a sub pet
    Stats mainShare {}; // counted main × 6 div 10; 0 without a main pet
    Stats egg {}; // subShare + mainShare
};

// The pet egg's stats: per stat ((sub1' + sub2') div n) * 4 div 10 + main' * 6 div 10,
// where x' is x * 8 div 10 for a pet below level 80, only picked pets count and n is
// the number of picked sub pets (no sub pet: no sub share).
Stats ComputeEgg(const EggParent &main, const EggParent &sub1, const EggParent &sub2);
// The same with every intermediate value; its egg is ComputeEgg's.
EggSteps ExplainEgg(const EggParent &main, const EggParent &sub1, const EggParent &sub2);

} // namespace fusion
