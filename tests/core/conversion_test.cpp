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
        "\xC2\xA0"
        "20", // only the space counts as a leading blank, not a no-break space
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

// Broken files put NUL, tabs and megabyte-long pieces into records; the message must
// stay whole as a C string and short enough for a message box.
TEST(Conversion, MessageShowsAnyPieceReadably)
{
    using namespace std::string_literals;
    const auto repeat = [](const std::string &text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const struct
    {
        std::string piece;
        std::string shown;
    } rows[] = {
        {"\t20", "\\x0920"},
        {"1\0"s, "1\\x00"},
        {"\x7F", "\\x7F"},
        {std::string(64, '7'), std::string(64, '7')},
        {std::string(1024 * 1024, '7'), std::string(24, '7') + "…" + std::string(24, '7')},
        // The cut never splits a character: 1 + 30 three-byte characters.
        {"a" + repeat("甲", 30), "a" + repeat("甲", 7) + "…" + repeat("甲", 8)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_STREQ(petdata::conversionErrorMessage(row.piece).c_str(),
            ("'" + row.shown + "' is not a valid integer value").c_str());
    }
}

} // namespace
