/*
 * Checks how ComputeEgg combines a main pet and up to two sub pets into egg stats, one table row
 * per situation. Unpicked panels carry high leftover stats, so counting one by mistake would
 * change the result.
 */
#include "fusion/egg.h"

#include <gtest/gtest.h>

namespace {

using fusion::EggParent;
using fusion::Stats;

EggParent picked(Stats stats, bool belowLevel80 = false)
{
    return {true, stats, belowLevel80};
}

// Stats left in a panel whose pet is not picked must not count.
const EggParent notPicked {false, {200, 200, 200, 200}, false};

struct EggCase
{
    const char *name;
    EggParent main;
    EggParent sub1;
    EggParent sub2;
    Stats expected;
};

TEST(ComputeEgg, CombinesPickedPets)
{
    // All divisions drop the remainder, so their order shows. Subs of 2 and 3 give 5 / 2 = 2, then
    // 2 * 4 / 10 = 0; scaling first would give 1. A main pet of 20 below level 80 becomes 16, then
    // 16 * 6 / 10 = 9.
    const EggCase cases[] = {
        {"main and first sub", picked({20, 15, 12, 9}), picked({18, 14, 10, 8}), notPicked,
            {19, 14, 11, 8}},
        {"main below level 80", picked({20, 15, 12, 9}, true), picked({18, 14, 10, 8}), notPicked,
            {16, 12, 9, 7}},
        {"sub below level 80", notPicked, picked({100, 50, 10, 9}, true), notPicked,
            {32, 16, 3, 2}},
        {"count divides before scaling", notPicked, picked({2, 0, 0, 0}), picked({3, 0, 0, 0}),
            {0, 0, 0, 0}},
        {"first sub alone", notPicked, picked({18, 14, 10, 8}), notPicked, {7, 5, 4, 3}},
        {"second sub alone", notPicked, notPicked, picked({100, 50, 25, 10}), {40, 20, 10, 4}},
        {"main alone", picked({20, 15, 12, 9}), notPicked, notPicked, {12, 9, 7, 5}},
        {"nothing picked", notPicked, notPicked, notPicked, {0, 0, 0, 0}},
        {"all 255", picked({255, 255, 255, 255}), picked({255, 255, 255, 255}),
            picked({255, 255, 255, 255}), {255, 255, 255, 255}},
    };
    for (const EggCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::ComputeEgg(row.main, row.sub1, row.sub2), row.expected);
    }
}

} // namespace
