/*
 * Pins down the fusion rule stage by stage: the random generator, the lookups from two series to a
 * class and from class and element pair to a code, the choice of the pair, and the prediction that
 * joins them. Expected numbers stand in rows, so one wrong table entry or one extra draw shows up
 * as one failing row. Tests that need pets parse the same small text, and each test seeds its own
 * generator, so none depends on what another drew.
 */
#include "fusion/rule.h"
#include "petdata/error.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using fusion::Random;

// The rows must run in this order on one generator, because each state comes from the one before:
// 1 × 134775813 + 1 = 134775814. The values fit the high half of state × k: 134775814 × 100 / 2^32
// is 3.1, giving 3. With k = 0 the value is 0, yet the state still moves on.
TEST(Random, FollowsTheGamesSequence)
{
    Random random(0);
    struct Row
    {
        std::uint32_t k;
        std::uint32_t value;
        std::uint32_t state;
    };
    const Row rows[] = {
        {10, 0, 1},
        {100, 3, 134775814},
        {2, 1, 3698175007u},
        {2, 0, 870078620},
        {1000, 272, 1172187917},
        {0, 0, 2884733762u},
        {7, 2, 1368768587},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(random(row.k), row.value);
        EXPECT_EQ(random.state(), row.state);
    }
    random.setState(123456789);
    EXPECT_EQ(random(2), 1u);
}

TEST(FusionRule, LooksUpTheTables)
{
    struct Row
    {
        const char *name;
        std::int32_t actual;
        std::int32_t expected;
    };
    // Series 28 is the last with a class, class 10 the last with codes and pair 15 the last
    // column; one step past any of these gives -1. Code 1034 lies just past the run of class 4,
    // which ends at 1033.
    const Row rows[] = {
        {"class 0,0", fusion::FusionClassOf(0, 0), 1},
        {"class main 1 sub 0", fusion::FusionClassOf(1, 0), 2},
        {"class main 0 sub 1", fusion::FusionClassOf(0, 1), 2},
        {"class main 0 sub 8", fusion::FusionClassOf(0, 8), 10},
        {"class main 17 sub 0", fusion::FusionClassOf(17, 0), 5},
        {"class main 28 sub 28", fusion::FusionClassOf(28, 28), 6},
        {"class main 29", fusion::FusionClassOf(29, 0), -1},
        {"class sub -1", fusion::FusionClassOf(0, -1), -1},
        {"class sub 29", fusion::FusionClassOf(0, 29), -1},
        {"code 3,1", fusion::FusionCodeOf(3, 1), 1025},
        {"code 3,4", fusion::FusionCodeOf(3, 4), 1025},
        {"code 10,15", fusion::FusionCodeOf(10, 15), 1016},
        {"code class 11", fusion::FusionCodeOf(11, 0), -1},
        {"code pair 16", fusion::FusionCodeOf(0, 16), -1},
        {"code pair -1", fusion::FusionCodeOf(0, -1), -1},
        {"fused series of class 7", fusion::FusedSeriesIndexOf(7), 1},
        {"class owning code 1025", fusion::FusionClassOfCode(1025), 3},
        {"class owning code 993", fusion::FusionClassOfCode(993), 7},
        {"class of a code the rule never gives", fusion::FusionClassOfCode(1034), -1},
        {"fused series of class 11", fusion::FusedSeriesIndexOf(11), -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
}

TEST(FusionRule, EachClassOwnsOneRunOfCodes)
{
    // Guards the transcription of the code table: a class's codes never stray into
    // another class's run, and class 7 never occurs in the class table.
    const std::int32_t runStart[] = {989, 1001, 1005, 1021, 1030, 1017, 1009, 993, 1026, 997, 1013};
    // The runs join without gap or overlap from 989 to 1033, so staying within its bounds is
    // enough to keep a class out of every other run.
    for (int fusionClass = 0; fusionClass < fusion::FusionCodeRows; ++fusionClass) {
        // Class 3 has five codes, 1021 to 1025, where the others have four.
        const std::int32_t runEnd = runStart[fusionClass] + (fusionClass == 3 ? 4 : 3);
        for (std::int32_t code : fusion::FusionCodeTable[fusionClass]) {
            EXPECT_GE(code, runStart[fusionClass]) << "class " << fusionClass;
            EXPECT_LE(code, runEnd) << "class " << fusionClass;
        }
    }
    for (const auto &row : fusion::FusionClassTable) {
        for (std::int32_t fusionClass : row)
            EXPECT_NE(fusionClass, 7);
    }
}

// Elements per pet: earth, water, fire, wind; series 0 unless stated.
const char *const Pets = "[data]\n"
                         "Earth=0,0,0,1,1,1,1,30,0,0,0,1,0\n"
                         "Water=0,0,0,1,1,1,1,0,30,0,0,2,0\n"
                         "Fire=0,0,0,1,1,1,1,0,0,30,0,3,0\n"
                         "Wind=0,0,0,1,1,1,1,0,0,0,30,4,0\n"
                         "Three=0,0,0,1,1,1,1,10,10,10,0,5,0\n"
                         "Four=0,0,0,1,1,1,1,10,10,10,10,6,0\n"
                         "None=0,0,0,1,1,1,1,0,0,0,0,7,0\n"
                         "Negative=0,0,0,1,1,1,1,-5,0,0,0,8,0\n"
                         "Bad=0,0,0,1,1,1,1,0,0,0,x,9,0\n"
                         "[融合]\n"
                         "1001=EarthWater\n";

// Pairs 0 to 3 are two equal elements; the mixed ones follow, three for each first element.
// Fire+wind is 4 + 3 × 2 + 2 = 12, the last 2 being wind's place once fire is left out. Swapping
// the parents therefore changes the pair: wind+fire is 15.
TEST(FusionRule, PicksElementPairs)
{
    const petdata::PetData data(Pets);
    struct Row
    {
        const char *first;
        const char *second;
        std::int32_t pair;
        std::uint32_t draws; // how far the generator moved
    };
    const Row rows[] = {
        {"Fire", "Wind", 12, 0},
        {"Wind", "Fire", 15, 0},
        {"Earth", "Earth", 0, 0},
        {"Three", "Water", 4, 1},
        {"Water", "Three", 7, 1},
        {"Three", "Three", 0, 2},
        {"None", "Earth", -1, 0},
        {"Earth", "None", -1, 0},
        {"Negative", "Earth", -1, 0},
        {"", "Earth", -1, 0},
        {"Earth", "Unknown", -1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.first) + "+" + row.second);
        Random random(0);
        Random expected(0);
        // A draw moves the state the same way whatever its argument, so drawing from 1 counts
        // steps. A pet with one element costs no draw, one with three costs one.
        for (std::uint32_t i = 0; i < row.draws; ++i)
            expected(1);
        EXPECT_EQ(fusion::PickElementPair(data, random, row.first, row.second), row.pair);
        EXPECT_EQ(random.state(), expected.state());
    }
}

TEST(FusionRule, FourElementsGiveEarthOrWaterOnly)
{
    const petdata::PetData data(Pets);
    Random random(42);
    std::set<std::int32_t> pairs;
    // The generator is kept across the calls; seeding it inside the loop would repeat one draw and
    // leave a single pair in the set.
    for (int i = 0; i < 200; ++i)
        pairs.insert(fusion::PickElementPair(data, random, "Four", "Fire"));
    // earth+fire is pair 5, water+fire pair 8
    EXPECT_EQ(pairs, (std::set<std::int32_t> {5, 8}));
}

TEST(FusionRule, PredictsTheFusedPet)
{
    const petdata::PetData data(Pets);
    Random random(0);
    const fusion::Prediction found = fusion::PredictFusedPet(data, random, "Earth", "Water");
    EXPECT_EQ(found.code, 1001);
    EXPECT_EQ(found.name, "EarthWater");

    // Both parents are of series 0, hence class 1, whose run starts at 1001. Water+water is pair 1
    // and gives 1002, a code the data has no name for, so the code is known but the prediction
    // does not succeed.
    const fusion::Prediction unnamed = fusion::PredictFusedPet(data, random, "Water", "Water");
    EXPECT_EQ(unnamed.code, 1002);
    EXPECT_FALSE(unnamed.succeeded());

    const fusion::Prediction noElement = fusion::PredictFusedPet(data, random, "None", "Water");
    EXPECT_EQ(noElement.code, -1);
    EXPECT_FALSE(noElement.succeeded());

    // The unreadable wind field does no harm when the data is built, only when a prediction reads
    // that pet.
    EXPECT_THROW(fusion::PredictFusedPet(data, random, "Earth", "Bad"), petdata::ConversionError);
}

} // namespace
