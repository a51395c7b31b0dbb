/*
 * Builds data files in memory, parses them with PetData::fromBytes and checks them against the
 * fusion tables and queries. One test walks every key and every code of a 1000-pet file, one runs
 * the sample query forwards and backwards at two sizes, and one covers sizes that must throw. Each
 * test makes its own data, so they share no state and can run in any order.
 */
#include "bench/datagen.h"

#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Looks for the name alone, since a reverse search may list other pets that fit as well.
bool hasPet(const std::vector<fusion::ListedCandidate> &candidates, const std::string &pet)
{
    return std::any_of(candidates.begin(), candidates.end(),
        [&](const fusion::ListedCandidate &candidate) { return candidate.pet == pet; });
}

TEST(GeneratedDataFile, HoldsEveryFusedPetAndValidParents)
{
    constexpr int Pets = 1000;
    const std::string text = bench::generateDataFile(Pets);
    // Two calls must give the same text, otherwise measurements taken on separately generated
    // files could not be compared.
    ASSERT_EQ(text, bench::generateDataFile(Pets));
    auto data = petdata::PetData::fromBytes(text);

    EXPECT_EQ(data->ListSeries().size(), 29u);
    EXPECT_EQ(data->ListFusedSeries().size(), 11u);
    std::vector<std::string> keys = data->ini().keys(petdata::PetSection);
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(Pets));

    // Every key readable, every parent in a series of its own range, and every series
    // with pets, so each reverse search has somewhere to look.
    std::vector<int> petsPerSeries(29);
    int fusedPets = 0;
    for (const std::string &key : keys) {
        SCOPED_TRACE(key);
        // The null test comes before isValid, and ASSERT leaves the test on failure, so the reads
        // below work on a record that exists and converts.
        ASSERT_TRUE(data->recordOf(key) && data->recordOf(key)->isValid());
        ASSERT_EQ(data->recordOf(key)->pieceCount(), 13);
        std::int32_t series = data->ReadPetValue(key, petdata::field::Series);
        // Series 30 and up are the fused pets. A value of 29 belongs to neither range and fails
        // the ASSERT_LT below, which also keeps the index into petsPerSeries in bounds.
        if (series >= 30) {
            ++fusedPets;
            continue;
        }
        ASSERT_GE(series, 0);
        ASSERT_LT(series, 29);
        ++petsPerSeries[series];
        int elements = 0;
        for (int field = 7; field <= 10; ++field)
            elements += data->ReadPetValue(key, field) > 0;
        EXPECT_GE(elements, 1);
    }
    EXPECT_EQ(std::count(petsPerSeries.begin(), petsPerSeries.end(), 0), 0);
    EXPECT_EQ(fusedPets, 45);

    // Goes from code to name and back: the pet found under a code must carry that code in its own
    // record, and its series must match the one its fusion class leads to.
    for (std::int32_t fusionClass = 0; fusionClass < fusion::FusionCodeRows; ++fusionClass) {
        for (std::int32_t code : fusion::FusionCodeTable[fusionClass]) {
            SCOPED_TRACE(code);
            auto name = data->FusedPetOfCode(code);
            ASSERT_TRUE(name);
            EXPECT_EQ(data->ReadPetValue(*name, petdata::field::FusionCode), code);
            EXPECT_EQ(
                petdata::fusedSeriesIndexOf(data->ReadPetValue(*name, petdata::field::Series)),
                fusion::FusedSeriesIndexOf(fusionClass));
        }
    }
}

TEST(GeneratedDataFile, SampleQueryFindsItsPetsBothWays)
{
    for (int pets : {74, 1000}) {
        SCOPED_TRACE(pets);
        auto data = petdata::PetData::fromBytes(bench::generateDataFile(pets));
        const bench::SampleQuery query = bench::sampleQuery(pets);
        const std::vector<std::string> seriesNames = data->ListSeries();
        // One generator with a fixed seed runs through all three calls, so reordering them can
        // change what each one draws.
        fusion::Random random(1);

        fusion::Prediction prediction
            = fusion::PredictFusedPet(*data, random, query.main, query.sub);
        EXPECT_EQ(prediction.name, query.fused);
        EXPECT_EQ(
            petdata::fusedSeriesIndexOf(data->ReadPetValue(query.fused, petdata::field::Series)),
            query.fusedSeriesIndex);
        EXPECT_TRUE(hasPet(fusion::FindMainPet(*data, random, query.sub, query.fused,
                               query.fusedSeriesIndex, seriesNames),
            query.main));
        EXPECT_TRUE(hasPet(fusion::FindSubPet(*data, random, query.main, query.fused,
                               query.fusedSeriesIndex, seriesNames),
            query.sub));
    }
}

TEST(GeneratedDataFile, RejectsSizesTooSmallForEveryFusedPet)
{
    // 73 is one below the smallest size used above; 74 equals 45 fused pets plus one pet for each
    // of the 29 series.
    EXPECT_THROW(bench::generateDataFile(73), std::invalid_argument);
    EXPECT_THROW(bench::sampleQuery(0), std::invalid_argument);
}

} // namespace
