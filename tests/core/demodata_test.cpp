// The bundled demo data: what the program shows out of the box, and what the
// tests and benchmarks calculate on. Its encoded copies must read as the original,
// and it must hold a fused pet wherever the fusion rule can arrive.

#include "fusion/datacheck.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

using testsupport::picturesIn;

namespace fs = std::filesystem;

using testsupport::readBytes;

// The folder of the demo file; the pictures lie in its data subfolder.
const fs::path DataDir = testsupport::demoDataPath().parent_path();

// Reads and parses the file anew on each call, so no test depends on another.
std::shared_ptr<const petdata::PetData> demoData()
{
    return petdata::PetData::fromBytes(readBytes(DataDir / "karvelin.dat"));
}

const std::string_view Sections[] = {petdata::SeriesSection, petdata::FusedSeriesSection,
    petdata::PetSection, petdata::FusionSection};

TEST(DemoData, EncodedCopiesReadAsTheOriginal)
{
    const std::string original = readBytes(DataDir / "karvelin.dat");
    // Checked before the copies: if the original were not UTF-8 with its 29 series, copies misread
    // in the same way could still agree with it.
    ASSERT_EQ(petdata::detectEncoding(original), petdata::TextEncoding::Utf8);
    const auto expected = petdata::PetData::fromBytes(original);
    ASSERT_EQ(expected->ListSeries().size(), 29u);

    const struct
    {
        const char *file;
        petdata::TextEncoding encoding;
    } copies[] = {{"demo-gb18030.dat", petdata::TextEncoding::Gb18030},
        {"demo-utf16le.dat", petdata::TextEncoding::Utf16Le}};
    for (const auto &copy : copies) {
        SCOPED_TRACE(copy.file);
        const std::string bytes = testsupport::readFixture(copy.file);
        EXPECT_EQ(petdata::detectEncoding(bytes), copy.encoding);
        const auto actual = petdata::PetData::fromBytes(bytes);
        for (std::string_view section : Sections) {
            const auto keys = expected->ini().keys(section);
            // Compares the key lists including their order, and stops on a difference because the
            // loop below looks up these same keys in both files.
            ASSERT_EQ(actual->ini().keys(section), keys) << section;
            for (const std::string &key : keys)
                EXPECT_EQ(actual->ini().readString(section, key, "%"),
                    expected->ini().readString(section, key, "%"))
                    << section << " " << key;
        }
        // After the raw text, the parsed numbers are compared as well, all fields of each pet.
        for (const std::string &pet : expected->ini().keys(petdata::PetSection)) {
            for (int field = 0; field < petdata::PetRecord::FieldCount; ++field)
                ASSERT_EQ(actual->ReadPetValue(pet, field), expected->ReadPetValue(pet, field))
                    << pet << " field " << field;
        }
    }
}

TEST(DemoData, HoldsAFusedPetForEveryFusionCode)
{
    const auto data = demoData();
    EXPECT_EQ(data->ListFusedSeries().size(), 11u);

    // Which class produces each code, from the rule's own table: each code must
    // belong to one class only, or its fused pet could not sit in one fused series.
    std::map<std::int32_t, int> classOfCode;
    for (int fusionClass = 0; fusionClass < fusion::FusionCodeRows; ++fusionClass) {
        for (std::int32_t code : fusion::FusionCodeTable[fusionClass]) {
            // emplace keeps the first class stored for a code. A repeat within that class passes,
            // while the same code met in a later class still yields the earlier owner and fails
            // the next line.
            const auto [owner, added] = classOfCode.emplace(code, fusionClass);
            ASSERT_EQ(owner->second, fusionClass) << "code " << code;
        }
    }
    // 45 different codes between 989 and 1033 leave no gap, since 1033 - 989 + 1 is 45.
    ASSERT_EQ(classOfCode.size(), 45u);
    EXPECT_EQ(classOfCode.begin()->first, 989);
    EXPECT_EQ(classOfCode.rbegin()->first, 1033);

    for (const auto &[code, fusionClass] : classOfCode) {
        SCOPED_TRACE("code " + std::to_string(code));
        // Goes from code to name and then back through the pet's own record, so the two sections
        // must agree. The name is optional and has to be tested before it is used.
        const auto name = data->FusedPetOfCode(code);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(data->ReadPetValue(*name, 0), code);
        EXPECT_EQ(data->ReadPetValue(*name, 12), 30 + fusion::FusedSeriesOfClass[fusionClass]);
    }
}

TEST(DemoData, ParentPetsFillEverySeriesWithVariedElements)
{
    const auto data = demoData();
    std::map<std::int32_t, int> petsOfSeries;
    std::set<int> elementCounts;
    for (const std::string &pet : data->ini().keys(petdata::PetSection)) {
        SCOPED_TRACE(pet);
        const petdata::PetRecord *record = data->recordOf(pet);
        // The order of these checks matters: the record must exist, then be readable, then have
        // all its fields before a field is taken from it.
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->isValid()) << record->error();
        ASSERT_EQ(record->pieceCount(), petdata::PetRecord::FieldCount);
        const std::int32_t series = record->field(12);
        // Fused pets have series values from 30 up. A value of 29 is neither kind, so it goes on
        // to the checks below and fails the upper limit of 28.
        if (series >= 30) {
            // a fused pet: found through its code above, never as a parent
            EXPECT_GE(record->field(0), 989);
            continue;
        }
        EXPECT_GE(series, 0);
        EXPECT_LE(series, 28);
        ++petsOfSeries[series];
        int elements = 0;
        for (int field = 7; field <= 10; ++field) {
            EXPECT_GE(record->field(field), 0);
            EXPECT_LE(record->field(field), 100);
            // Counts the elements above zero and not their sizes: 30, 0, 20, 0 adds up to 2.
            elements += record->field(field) > 0;
        }
        elementCounts.insert(elements);
    }
    // The keys were checked to lie between 0 and 28, so 29 different ones mean that no series is
    // without a pet.
    ASSERT_EQ(petsOfSeries.size(), 29u);
    for (const auto &[series, count] : petsOfSeries)
        EXPECT_GE(count, 5) << "series " << series;
    // An exact match: each count from one to four occurs, and no parent pet is without elements.
    EXPECT_EQ(elementCounts, (std::set<int> {1, 2, 3, 4}));
}

TEST(DemoData, EveryPetHasItsOwnPicture)
{
    const auto data = demoData();
    auto isGif = [](const fs::path &path) {
        // A file that does not exist gives false without being read; one that does must begin with
        // the GIF signature.
        return fs::exists(path) && readBytes(path).starts_with("GIF89a");
    };
    std::set<std::int32_t> numbers;
    for (const std::string &pet : data->ini().keys(petdata::PetSection)) {
        const std::int32_t number = data->ReadPetValue(pet, 11);
        // insert reports false for a number already taken, so two pets with one picture fail here
        // even if the file exists.
        EXPECT_TRUE(numbers.insert(number).second) << pet << " shares picture " << number;
        EXPECT_TRUE(isGif(DataDir / "data" / (std::to_string(number) + ".gif"))) << pet;
    }
    // Checked on its own, because the loop above looks only at numbers taken from pet records.
    EXPECT_TRUE(isGif(DataDir / "data/101489.gif")) << "the egg picture";
}

} // namespace

namespace {

TEST(DemoData, PassesTheDataCheck)
{
    // Passes the real picture folder, so a record whose picture is not there would be reported
    // too.
    const auto problems = fusion::CheckPetData(*demoData(), picturesIn(DataDir / "data"));
    for (const fusion::DataProblem &problem : problems)
        ADD_FAILURE() << problem.section << " " << problem.key << ": " << problem.message;
}

} // namespace
