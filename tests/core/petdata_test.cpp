/*
 * Checks how pet data is parsed from INI text and looked up: record fields by pet name and index,
 * series and pet listings, fused pets by code, and text in several encodings. Most tests build a
 * PetData from a literal and compare its answers with tables. Two kinds of trouble are kept apart:
 * absent data yields -1, an empty list or no value, while a record with an unconvertible piece
 * throws ConversionError.
 */
#include "petdata/error.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"

#include "textencoding.h"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

namespace {

using petdata::PetData;

// Keys deliberately out of alphabetical order: listings must keep file order.
const char *const PetFile = "[系]\n"
                            "青岚系=1\n"
                            "赤焰系=1\n"
                            "[融合系]\n"
                            "晨曦系=1\n"
                            "[data]\n"
                            "霜尾狐=3,1,0,20,15,12,9,30,0,70,0,1005,4\n"
                            "Stone=0, 0, 0, 300, -5, 1, 1, 0, 0, 0, 0, 7, 1\n"
                            "Ash=0,0,0,1,1,1,1,0,0,0,0,8,4\n"
                            "Comma=3,1,0,20,15,12,9,30,0,70,0,1005,4,\n"
                            "Blank=3,1,0,20 ,15,12,9,30,0,70,0,1005,4\n"
                            "Short=3,1,0\n"
                            "Long=1,2,3,4,5,6,7,8,9,10,11,12,13,14\n"
                            "Missing=%\n"
                            "Twice=0,0,0,0,0,0,0,0,0,0,0,0,1\n"
                            "twice=0,0,0,0,0,0,0,0,0,0,0,0,4\n"
                            "[融合]\n"
                            "1001=晨曦鹿\n"
                            "1002=%\n"
                            "-1=负一\n";

// None of these reads may throw. An index outside 0 to 12, an unknown or empty name, a stored '%'
// and a field beyond a short record's end all give -1. A stored number may be negative too, as
// Stone's -5 shows, so a negative result alone does not mean absence.
TEST(PetData, ReadsRecordFields)
{
    const PetData data(PetFile);
    struct Row
    {
        const char *name;
        const char *pet;
        int index;
        std::int32_t expected;
    };
    const Row rows[] = {
        {"a stat", "霜尾狐", 3, 20},
        {"an element", "霜尾狐", 9, 70},
        {"the picture number", "霜尾狐", 11, 1005},
        {"the series", "霜尾狐", 12, 4},
        {"blanks after commas are fine", "Stone", 3, 300},
        {"names ignore ASCII letter case", "stone", 4, -5},
        {"index below range", "霜尾狐", -1, -1},
        {"index above range", "霜尾狐", 13, -1},
        {"name without record", "无名", 3, -1},
        {"empty name", "", 3, -1},
        {"a stored '%' is absent", "Missing", 0, -1},
        {"fields a short record lacks", "Short", 5, -1},
        {"a short record's own fields", "Short", 1, 1},
        {"pieces past the thirteenth are ignored", "Long", 12, 13},
        {"a duplicate key reads its first occurrence", "Twice", 12, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(data.ReadPetValue(row.pet, row.index), row.expected);
    }
}

// One bad piece spoils the whole record: field 0 is a good 3 in both pets, yet reading it throws.
// In "Comma" the culprit is the empty piece after the thirteenth value, so a piece too many is
// ignored only if it converts, as in "Long".
TEST(PetData, BadRecordFailsOnEveryRead)
{
    const PetData data(PetFile);
    struct Row
    {
        const char *pet;
        const char *message;
    };
    // The message quotes the piece as it stands in the file, including the blank after 20. Blanks
    // in front of a number are accepted, blanks behind it are not.
    const Row rows[] = {
        {"Comma", "'' is not a valid integer value"},
        {"Blank", "'20 ' is not a valid integer value"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pet);
        // The second read must fail just like the first, so a failed conversion may not be
        // remembered as an absent or partly filled record.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                data.ReadPetValue(row.pet, 0);
                ADD_FAILURE() << "no error";
            } catch (const petdata::ConversionError &error) {
                EXPECT_STREQ(error.what(), row.message);
            }
        }
    }
    // The name and index checks come first: no record is read for them.
    EXPECT_EQ(data.ReadPetValue("Comma", 13), -1);
}

TEST(PetData, ListsSeriesAndPetsInFileOrder)
{
    // Series are listed as z, a, m, so sorting the keys anywhere on the way would fail the test.
    // Pet a belongs to series 0 and must stay out of the lists asked for here.
    const PetData data("[系]\nz=1\na=1\nm=1\n[融合系]\n晨曦系=1\n[data]\n"
                       "b=0,0,0,0,0,0,0,0,0,0,0,0,1\n"
                       "a=0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                       "c=0,0,0,0,0,0,0,0,0,0,0,0,1\n"
                       "B=0,0,0,0,0,0,0,0,0,0,0,0,2\n" // reads b's record: listed with series 1
                       "f=0,0,0,0,0,0,0,0,0,0,0,0,30\n");
    EXPECT_EQ(data.ListSeries(), (std::vector<std::string> {"z", "a", "m"}));
    EXPECT_EQ(data.ListFusedSeries(), (std::vector<std::string> {"晨曦系"}));
    // The list starts with a leftover entry because each call must replace the contents, not
    // append to them.
    std::vector<std::string> list {"left over"};
    data.ListPetsOfSeries(1, list);
    EXPECT_EQ(list, (std::vector<std::string> {"b", "c", "B"}));
    data.ListPetsOfSeries(30, list);
    EXPECT_EQ(list, (std::vector<std::string> {"f"}));
    // Only B's own line names series 2, and that line is never read because b comes first under
    // the same caseless name. The result is therefore empty, and the earlier "f" must be gone.
    data.ListPetsOfSeries(2, list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(PetData("").ListSeries().empty());
}

// The bad record throws whichever series is asked for, since its series cannot be known. Series 1
// has listed "a" by then and series 2 "other", while series 7 has nothing; "b" comes after the
// failure and is never reached.
TEST(PetData, ListingStopsAtTheFirstBadRecord)
{
    const PetData data("[data]\n"
                       "a=0,0,0,0,0,0,0,0,0,0,0,0,1\n"
                       "other=0,0,0,0,0,0,0,0,0,0,0,0,2\n"
                       "bad=0,0,0,0,0,0,0,0,0,0,0,0,x\n"
                       "b=0,0,0,0,0,0,0,0,0,0,0,0,1\n");
    for (std::int32_t series : {1, 2, 7}) {
        SCOPED_TRACE(series);
        std::vector<std::string> list;
        EXPECT_THROW(data.ListPetsOfSeries(series, list), petdata::ConversionError);
        // What was listed before the bad record stays listed.
        EXPECT_EQ(list.size(), series == 7 ? 0u : 1u);
    }
}

// A code with '%' and a code without a key both count as having no pet. The code -1 is looked up
// like any other key, so it finds a name if the file has one and nothing if the section is
// missing.
TEST(PetData, FindsFusedPetOfCode)
{
    const PetData data(PetFile);
    EXPECT_EQ(data.FusedPetOfCode(1001), "晨曦鹿");
    EXPECT_EQ(data.FusedPetOfCode(1002), std::nullopt);
    EXPECT_EQ(data.FusedPetOfCode(1003), std::nullopt);
    EXPECT_EQ(data.FusedPetOfCode(-1), "负一");
    EXPECT_EQ(PetData("[data]\n").FusedPetOfCode(-1), std::nullopt);
}

// Empty when this system has no encoder for it (emscripten's C library decodes GB18030
// only).
std::string encode(const std::string &utf8, const char *encoding)
{
    try {
        return testsupport::encodeText(utf8, encoding);
    } catch (const std::runtime_error &) {
        return {};
    }
}

TEST(PetData, ReadsEveryEncodingAlike)
{
    // The added section holds a quoted value, which must come back without its quotes in each
    // encoding.
    const std::string text = std::string(PetFile) + "[s]\nk=\"引号里的值\"\n";
    struct Row
    {
        const char *name;
        std::string bytes;
        petdata::TextEncoding encoding;
    };
    const Row rows[] = {
        {"UTF-8", text, petdata::TextEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text, petdata::TextEncoding::Utf8},
        {"UTF-16LE with BOM", "\xFF\xFE" + encode(text, "UTF-16LE"),
            petdata::TextEncoding::Utf16Le},
        {"GB18030", encode(text, "GB18030"), petdata::TextEncoding::Gb18030},
        {"GB18030 with CRLF", encode(text, "GB18030") + "\r\n", petdata::TextEncoding::Gb18030},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An encoder that is not available leaves an empty string, or a bare line end in the row
        // that appends one. Such a row is reported and passed over so that the remaining encodings
        // are still tested.
        if (row.bytes.empty() || row.bytes == "\r\n") {
            std::cout << "[  SKIPPED ] " << row.name << ": no encoder for it in this C library\n";
            continue;
        }
        // Detection is checked apart from parsing, so a wrong guess shows up as such and not
        // merely as garbled names.
        EXPECT_EQ(petdata::detectEncoding(row.bytes), row.encoding);
        const auto data = PetData::fromBytes(row.bytes);
        EXPECT_EQ(data->ListSeries(), (std::vector<std::string> {"青岚系", "赤焰系"}));
        EXPECT_EQ(data->ReadPetValue("霜尾狐", 11), 1005);
        EXPECT_EQ(data->FusedPetOfCode(1001), "晨曦鹿");
        EXPECT_EQ(data->ini().readString("s", "k", ""), "引号里的值");
    }
}

TEST(PetData, UndecodableBytesDoNotLoseTheRest)
{
    // A stray byte that is neither UTF-8 nor GB18030 costs one character, not the file.
    const std::string head = encode("[系]\n青岚系=1\n", "GB18030");
    // Without the encoder there would be no GB18030 text in front of the stray byte, and so
    // nothing to preserve.
    if (head.empty())
        GTEST_SKIP() << "no GB18030 encoder in this C library";
    const std::string bytes = head + "\xFF" + "\n赤=1\n";
    const auto data = PetData::fromBytes(bytes);
    EXPECT_EQ(data->ListSeries().front(), "青岚系");
}

} // namespace
