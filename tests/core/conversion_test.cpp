#include "petdata/conversion.h"
#include "petdata/error.h"

#include <gtest/gtest.h>

namespace {

TEST(Conversion, AcceptsDecimalWholeNumbers)
{
    struct Row
    {
        const char *name;
        const char *text;
        std::int32_t expected;
    };
    const Row rows[] = {
        {"plain", "20", 20},
        {"leading blanks", "   20", 20},
        {"plus sign", "+5", 5},
        {"minus sign", "-5", -5},
        {"blanks before the sign", "  -7", -7},
        {"leading zeros", "007", 7},
        {"negative zero", "-0", 0},
        {"largest", "2147483647", 2147483647},
        {"smallest", "-2147483648", -2147483647 - 1},
        {"many leading zeros", "000000000000000042", 42},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(petdata::toInt32(row.text), row.expected);
    }
}

TEST(Conversion, RejectsEverythingElseWithTheDisplayedMessage)
{
    const char *rows[] = {
        "", // empty piece, e.g. after a trailing comma
        "   ", // blanks only
        "-", "+", "+-1", "- 5",
        "20 ", // a trailing blank: blanks are only allowed before the number
        "\t20", // only the space counts as a leading blank
        "1a", "1.5", "1,5", "2147483648", "-2147483649", "99999999999999999999", "0x1A",
        "$1A", // hexadecimal is not accepted
        "２０", // full-width digits
    };
    for (const char *text : rows) {
        SCOPED_TRACE(text);
        try {
            petdata::toInt32(text);
            ADD_FAILURE() << "no error";
        } catch (const petdata::ConversionError &error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

} // namespace
