/*
 * Feeds deliberately malformed data files to petdata's reader and the fusion calculations. A table
 * pairs a file name with the expected series list, one field of a known pet and the result of
 * walking series 0. The parameterized test loads the file's bytes, compares those results, then
 * hands the data to a broader walk that checks no values. Two plain tests complete it: one ties
 * the fixture list to the table, the other reads details the table has no column for.
 */
#include "hostiledatafiles.h"

#include "fusion/datacheck.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/error.h"
#include "petdata/petdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace {

using namespace std::string_literals;
using testsupport::hostileDataFile;

// What walking one series gives: the pets listed before a bad record stopped the
// walk, and that record's message.
struct SeriesWalk
{
    // Filled in place, so names appended before an exception are still there afterwards.
    std::vector<std::string> pets;
    // Disengaged when the walk ended without a ConversionError.
    std::optional<std::string> error;
};

// The result is declared outside the try because a failed walk still has a value: for
// percent_values, series 0 gives two pets and the message about '%s'. Other exception types pass
// through and fail the calling test.
SeriesWalk walkSeries(const petdata::PetData &data, std::int32_t series)
{
    SeriesWalk walk;
    try {
        data.ListPetsOfSeries(series, walk.pets);
    } catch (const petdata::ConversionError &error) {
        walk.error = error.what();
    }
    return walk;
}

// Every read and calculation a player can reach on the file, with the pets it names;
// any outcome but a crash is accepted here, the tables below say which one is right.
void walkEverything(const petdata::PetData &data)
{
    const auto series = data.ListSeries();
    const auto fusedSeries = data.ListFusedSeries();
    std::vector<std::string> names;
    for (std::int32_t value : {-1, 0, 1, 30, 31, INT_MAX, INT_MIN}) {
        const SeriesWalk walk = walkSeries(data, value);
        names.insert(names.end(), walk.pets.begin(), walk.pets.end());
    }
    // Bounds the nested loops below: in million_keys, series 1 alone lists 1,000,000 pets. Four
    // names plus the empty one make at most 5 × 15 = 75 field reads and 25 pairs.
    if (names.size() > 4)
        names.resize(4);
    // Added after the trim so that it is never cut off, and so that the loops run even for a file
    // without pets.
    names.push_back("");
    for (const auto &name : names) {
        for (int index = -1; index <= 13; ++index) {
            // The try sits inside the index loop, so a field that fails to convert does not stop
            // the later fields from being read.
            try {
                data.ReadPetValue(name, index);
            } catch (const petdata::ConversionError &) {
            }
        }
    }
    // There is no try here: an exception from a code lookup fails the test.
    for (std::int32_t code : {-1, 0, 1, 2, INT_MAX, INT_MIN})
        data.FusedPetOfCode(code);

    fusion::Random random(7);
    for (const auto &main : names) {
        for (const auto &sub : names) {
            // A ConversionError ends the calls for this pair only; the next pair is still tried.
            try {
                fusion::PredictFusedPet(data, random, main, sub);
                fusion::PredictionOdds(data, main, sub);
                fusion::FindMainPet(data, random, sub, main, 0, series);
                fusion::FindSubPet(data, random, main, sub, 0, series);
            } catch (const petdata::ConversionError &) {
            }
        }
    }
    // Also outside any try, so the checker has to cope with bad records without letting an
    // exception out.
    fusion::CheckPetData(data, {});
}

// Rows are filled by position, so a field added in the middle shifts the values of every row.
struct CoreOutcome
{
    // Selects the fixture and also becomes the test name's suffix, so it must be unique and hold
    // only ASCII letters, digits and underscores.
    const char *file;
    std::vector<std::string> series;
    // -1 where the file yields no such pet, as with the empty file.
    std::int32_t plainPetVitality; // field 3 of 风鸟
    SeriesWalk seriesZero;
};

class HostileDataCore : public testing::TestWithParam<CoreOutcome>
{
};

// The comparisons use EXPECT, so one mismatch does not hide the others or prevent the final walk.
TEST_P(HostileDataCore, ReadsAsDefined)
{
    const CoreOutcome &expected = GetParam();
    std::string bytes;
    try {
        bytes = hostileDataFile(expected.file).bytes();
    } catch (const std::runtime_error &error) {
#ifdef __EMSCRIPTEN__
        // Fixtures are encoded with the C library's iconv; emscripten's only decodes GB18030.
        GTEST_SKIP() << error.what();
#endif
        // GTEST_SKIP returns from the test, so this is reached only on other platforms, where a
        // fixture that cannot be built is an error.
        throw;
    }
    const auto data = petdata::PetData::fromBytes(bytes);
    EXPECT_EQ(data->ListSeries(), expected.series);
    EXPECT_EQ(data->ReadPetValue(testsupport::HostilePlainPet, 3), expected.plainPetVitality);
    const SeriesWalk walk = walkSeries(*data, 0);
    EXPECT_EQ(walk.pets, expected.seriesZero.pets);
    EXPECT_EQ(walk.error, expected.seriesZero.error);
    walkEverything(*data);
}

// Order matters, since the vector is compared element by element with what ListSeries returns.
const std::vector<std::string> SoundSeries = {"青木系", "赤焰系"};

// The table is a function-local static, built once, so the returned reference stays valid for both
// the suite and the completeness test.
const std::vector<CoreOutcome> &coreOutcomes()
{
    // The piece is given as the message displays it: for nul_bytes that is 1 followed by the four
    // visible characters \x00, not a real NUL.
    const auto message
        = [](const std::string &piece) { return "'" + piece + "' is not a valid integer value"; };
    // A long piece is expected to be shortened to its first and last 24 characters around an
    // ellipsis.
    const std::string longPiece = std::string(24, '7') + "…" + std::string(24, '7');
    static const std::vector<CoreOutcome> outcomes = {
        {"empty", {}, -1, {}},
        {"utf8_bom_alone", {}, -1, {}},
        {"utf16_bom_alone", {}, -1, {}},
        {"utf16_odd_length", SoundSeries, 30, {{"风鸟"}, {}}},
        // Undecodable bytes read as U+FFFD: the file still reads, and the record
        // holding them fails with a message that shows where.
        {"neither_utf8_nor_gb18030", SoundSeries, 30,
            {{"风鸟", "\uFFFD\uFFFD"}, message("\uFFFD ")}},
        {"nul_bytes", SoundSeries, 30, {{"风鸟", "小\0鹿"s}, message("1\\x00")}},
        {"binary_garbage", {}, -1, {}},
        {"hundred_megabytes", SoundSeries, 30, {{"风鸟"}, {}}},
        {"million_keys", SoundSeries, 30, {{"风鸟"}, {}}},
        {"one_megabyte_line", SoundSeries, 30, {{"风鸟"}, message(longPiece)}},
        {"keys_before_section", SoundSeries, 30, {{"风鸟"}, {}}},
        {"percent_values", SoundSeries, 30, {{"风鸟", "%s%n%d"}, message("%s")}},
        // "=" is a key with an empty name, listed like any other.
        {"only_equals", {"", "", "青木系"}, 30, {{"风鸟"}, {}}},
        {"short_and_long_records", SoundSeries, 30, {{"风鸟", "长尾"}, {}}},
        {"beyond_32_bits", SoundSeries, 30, {{"风鸟"}, message("99999999999")}},
        {"far_out_of_range", SoundSeries, 30, {{"风鸟", "大元"}, {}}},
    };
    return outcomes;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataCore, testing::ValuesIn(coreOutcomes()),
    [](const testing::TestParamInfo<CoreOutcome> &info) { return std::string(info.param.file); });

// The suite is generated from the table, so a fixture without a row would simply not run; this
// makes it fail by name instead.
TEST(HostileDataFiles, EachHasACoreOutcome)
{
    for (const auto &file : testsupport::hostileDataFiles()) {
        const auto &outcomes = coreOutcomes();
        EXPECT_TRUE(std::any_of(outcomes.begin(), outcomes.end(), [&](const CoreOutcome &outcome) {
            return outcome.file == file.name;
        })) << file.name;
    }
}

TEST(HostileDataCore, ReadsWhatEachFileHoldsBesides)
{
    const auto read = [](const char *file) {
        return petdata::PetData::fromBytes(hostileDataFile(file).bytes());
    };
    {
        const auto data = read("million_keys");
        std::vector<std::string> pets;
        data->ListPetsOfSeries(1, pets);
        // ASSERT rather than EXPECT, because back() on an empty vector is undefined.
        ASSERT_EQ(pets.size(), 1000000u);
        EXPECT_EQ(pets.back(), "p999999");
    }
    {
        const auto data = read("keys_before_section");
        EXPECT_EQ(data->ReadPetValue("孤键", 0), -1);
    }
    {
        const auto data = read("percent_values");
        EXPECT_EQ(data->ReadPetValue("百分", 3), -1);
        EXPECT_EQ(data->FusedPetOfCode(1), std::nullopt);
        // The percent signs come back unchanged, so the name is not treated as a format string.
        EXPECT_EQ(data->FusedPetOfCode(2), "%s%n");
    }
    {
        // Missing fields read -1, extra ones are ignored.
        const auto data = read("short_and_long_records");
        EXPECT_EQ(data->ReadPetValue(testsupport::HostileShortPet, 6), 14);
        EXPECT_EQ(data->ReadPetValue(testsupport::HostileShortPet, 12), -1);
        EXPECT_EQ(data->ReadPetValue(testsupport::HostileLongPet, 12), 0);
    }
    {
        const auto data = read("beyond_32_bits");
        EXPECT_THROW(data->ReadPetValue(testsupport::HostileHugePet, 0), petdata::ConversionError);
        // The 32-bit limits themselves must convert; a number beyond them, such as 99999999999 in
        // the table, is an error.
        EXPECT_EQ(data->ReadPetValue("边界", 0), INT_MIN);
        EXPECT_EQ(data->ReadPetValue("边界", 3), INT_MAX);
    }
    {
        const auto data = read("far_out_of_range");
        std::vector<std::string> pets;
        // A pet's series number need not belong to a listed series: this file lists two, yet the
        // pet under INT_MAX is found.
        data->ListPetsOfSeries(INT_MAX, pets);
        EXPECT_EQ(pets, std::vector<std::string> {testsupport::HostileFarSeriesPet});
        EXPECT_EQ(data->FusedPetOfCode(INT_MIN), "负系");
    }
}

} // namespace
