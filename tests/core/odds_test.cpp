/*
 * Checks the fusion odds worked out over all generator states against hand-computed outcomes, then
 * against sampled predictions. Both tests parse the same INI text, so changing a record there can
 * shift several expectations at once. The first compares code, name, probability and element draws
 * in order; the second steps a generator through many states and counts how often one outcome
 * comes up.
 */
#include "fusion/odds.h"
#include "fusion/rule.h"
#include "petdata/error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fields 7 to 10 of a record hold its earth, water, fire and wind values, counted from 0. "Three"
// and "Four" differ in whether the last of these is zero, which decides whether the pet's element
// is drawn at all. "Bad" has a non-number in field 10.
const char *const Pets = "[data]\n"
                         "Earth=0,0,0,1,1,1,1,30,0,0,0,1,0\n"
                         "Water=0,0,0,1,1,1,1,0,30,0,0,2,0\n"
                         "Three=0,0,0,1,1,1,1,10,10,10,0,5,0\n"
                         "Four=0,0,0,1,1,1,1,10,10,10,10,6,0\n"
                         "None=0,0,0,1,1,1,1,0,0,0,0,7,0\n"
                         "Bad=0,0,0,1,1,1,1,0,0,0,x,9,0\n"
                         "[融合]\n"
                         "1001=EarthWater\n"
                         "1002=WaterWater\n";

constexpr double States = 4294967296.0;

TEST(PredictionOdds, EnumeratesEveryOutcomeExactly)
{
    const petdata::PetData data(Pets);
    struct Expected
    {
        std::int32_t code;
        std::optional<std::string> name;
        double probability;
        std::vector<std::pair<int, int>> draws; // main pet's element, sub pet's
    };
    struct Row
    {
        const char *name;
        const char *main;
        const char *sub;
        std::vector<Expected> expected;
    };
    // Elements: 0 earth, 1 water, 2 fire, 3 wind.
    const Row rows[] = {
        {"no draw varies", "Earth", "Water", {{1001, "EarthWater", 1.0, {{0, 1}}}}},
        {"three elements always give the first", "Three", "Water",
            {{1001, "EarthWater", 1.0, {{0, 1}}}}},
        {"one four-element pet", "Four", "Water",
            {{1001, "EarthWater", 0.5, {{0, 1}}}, {1002, "WaterWater", 0.5, {{1, 1}}}}},
        // Consecutive draws are not independent: the second state follows from the first.
        // Out of 2^32 states, 1073741829 give water twice. Earth and water each way
        // both give 1001 (pairs 0 and 4).
        {"two four-element pets", "Four", "Four",
            {{1001, "EarthWater", (States - 1073741829.0) / States, {{0, 0}, {0, 1}, {1, 0}}},
                {1002, "WaterWater", 1073741829.0 / States, {{1, 1}}}}},
        {"a pet without elements", "None", "Water", {{-1, std::nullopt, 1.0, {}}}},
        {"an empty name", "", "Water", {{-1, std::nullopt, 1.0, {}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto outcomes = fusion::PredictionOdds(data, row.main, row.sub);
        // The sizes must agree before the loop, which indexes the expected rows by the outcome's
        // position.
        ASSERT_EQ(outcomes.size(), row.expected.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const fusion::Outcome &outcome = outcomes[i];
            EXPECT_EQ(outcome.code, row.expected[i].code);
            EXPECT_EQ(outcome.name, row.expected[i].name);
            EXPECT_DOUBLE_EQ(outcome.probability, row.expected[i].probability);
            std::vector<std::pair<int, int>> draws;
            std::uint64_t states = 0;
            for (const fusion::ElementDraw &draw : outcome.draws) {
                draws.emplace_back(draw.mainElement, draw.subElement);
                states += draw.states;
            }
            EXPECT_EQ(draws, row.expected[i].draws);
            // The outcome without a fused pet carries no draws, so there is nothing to add up to
            // its state count.
            if (!draws.empty()) {
                EXPECT_EQ(states, outcome.states);
            }
        }
    }
    EXPECT_THROW(fusion::PredictionOdds(data, "Bad", "Water"), petdata::ConversionError);
}

TEST(PredictionOdds, AgreesWithTheDrawsOverManyStates)
{
    // A coarse cross-check against the generator itself: walk a stretch of states.
    const petdata::PetData data(Pets);
    fusion::Random random(7);
    int waterTwice = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        // The prediction runs on a copy seeded with the current state, so however many numbers it
        // draws, the walk itself moves on only through the call below.
        fusion::Random probe(random.state());
        waterTwice += fusion::PredictFusedPet(data, probe, "Four", "Four").code == 1002;
        random(1);
    }
    // Four with Four gives water twice in 1073741829 of 4294967296 states, close to a quarter. The
    // tolerance accepts about 48000 to 52000 hits out of 200000.
    EXPECT_NEAR(waterTwice / double(draws), 0.25, 0.01);
}

} // namespace
