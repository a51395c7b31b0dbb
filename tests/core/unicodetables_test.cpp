/*
 * Walks the Unicode code points and compares the program's own case folding, pinyin and Simplified
 * lookups with ICU's answer for the same character. Each test collects disagreements in a
 * Mismatches object and asserts once, after the walk, that there were none, using the collected
 * report as the failure text. Beside that, each test counts the characters ICU itself changes or
 * reads and requires a minimum, so that two sides agreeing on nothing cannot pass.
 */
#include "petdata/casefolding.h"
#include "search/pinyin.h"
#include "search/simplified.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;

// What pinyin.h promises to cover.
struct Block
{
    // Both ends belong to the block: U+9FFF is covered, U+A000 is not.
    char32_t first;
    char32_t last;
};
constexpr Block PinyinBlocks[] = {{0x3400, 0x9FFF}, {0xF900, 0xFAFF}};

bool inPinyinBlocks(char32_t c)
{
    return std::any_of(std::begin(PinyinBlocks), std::end(PinyinBlocks),
        [c](const Block &block) { return c >= block.first && c <= block.last; });
}

// Collects disagreements and prints the first few: a broken table would otherwise
// print a million failures.
class Mismatches
{
public:
    void add(char32_t c, const std::string &ours, const std::string &icu)
    {
        // The count goes up on every call, also after the report stops at ten lines, so count()
        // gives the full number of disagreements.
        if (m_count++ < 10) {
            m_report << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c) << ": ours "
                     << ours << ", ICU " << icu << '\n';
        }
    }
    int count() const { return m_count; }
    std::string report() const { return m_report.str(); }

private:
    int m_count = 0;
    std::ostringstream m_report;
};

std::string hex(char32_t c)
{
    // The cast to unsigned makes the stream print a number, since narrow streams have no output
    // operator for char32_t. 0x41 becomes "41", without a prefix.
    std::ostringstream out;
    out << std::hex << std::uppercase << static_cast<unsigned>(c);
    return out.str();
}

TEST(UnicodeTables, CaseFoldingAgreesWithIcuOnEveryCodePoint)
{
    Mismatches mismatches;
    int folding = 0;
    for (char32_t c = 0; c <= LastCodePoint; ++c) {
        const auto icu
            = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
        folding += icu != c;
        if (petdata::foldCase(c) != icu)
            mismatches.add(c, hex(petdata::foldCase(c)), hex(icu));
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
    // Well over a thousand letters fold; a table cut short would fold far fewer.
    EXPECT_GT(folding, 1400);
}

// The caller owns the result. A failed creation is recorded without stopping the test and gives
// null, so callers must assert the pointer before they use it.
std::unique_ptr<icu::Transliterator> transliterator(const char *id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return U_SUCCESS(status) ? std::move(transform) : nullptr;
}

TEST(UnicodeTables, PinyinAgreesWithIcuOnEveryCoveredIdeograph)
{
    // The two transforms run in order: the first turns the ideograph into pinyin with tone marks,
    // the second drops the marks. U+4E2D goes through "zhōng" to "zhong".
    const std::unique_ptr<icu::Transliterator> transform = transliterator("Han-Latin; Latin-ASCII");
    ASSERT_TRUE(transform);

    Mismatches mismatches;
    int readings = 0;
    for (const Block &block : PinyinBlocks) {
        for (char32_t c = block.first; c <= block.last; ++c) {
            icu::UnicodeString text(static_cast<UChar32>(c));
            transform->transliterate(text);
            std::string icu;
            text.toUTF8String(icu);
            // An ideograph without a reading comes back as an ideograph, no letters in it.
            if (std::none_of(icu.begin(), icu.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                icu.clear();
            readings += !icu.empty();
            if (fusion::pinyinOf(c) != icu)
                mismatches.add(c, std::string(fusion::pinyinOf(c)), icu);
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
    EXPECT_GT(readings, 27000);

    Mismatches outside;
    // Runs one step past the last code point, so a value that is no character at all must also
    // have an empty reading.
    for (char32_t c = 0; c <= LastCodePoint + 1; ++c) {
        if (!inPinyinBlocks(c) && !fusion::pinyinOf(c).empty())
            outside.add(c, std::string(fusion::pinyinOf(c)), "(not covered)");
    }
    EXPECT_EQ(outside.count(), 0) << outside.report();
}

TEST(UnicodeTables, SimplifiedAgreesWithIcuOnEveryCodePoint)
{
    const std::unique_ptr<icu::Transliterator> transform = transliterator("Traditional-Simplified");
    ASSERT_TRUE(transform);

    Mismatches mismatches;
    int simplified = 0;
    for (char32_t c = 0; c <= LastCodePoint; ++c) {
        // A surrogate alone is not a character, so there is no text to convert.
        if (U_IS_SURROGATE(c))
            continue;
        icu::UnicodeString text(static_cast<UChar32>(c));
        transform->transliterate(text);
        // Zero stands for an ICU result that is not exactly one character, and simplifiedOf must
        // then return zero too. For U+0000 zero is simply the character itself.
        const auto icu = text.countChar32() == 1 ? static_cast<char32_t>(text.char32At(0)) : 0;
        simplified += icu != c;
        if (fusion::simplifiedOf(c) != icu)
            mismatches.add(c, hex(fusion::simplifiedOf(c)), icu ? hex(icu) : "(several)");
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.report();
    // Thousands of characters have a Simplified form; a table cut short would have far fewer.
    EXPECT_GT(simplified, 2500);
    // A value beyond Unicode comes back unchanged rather than as zero.
    EXPECT_EQ(fusion::simplifiedOf(LastCodePoint + 1), LastCodePoint + 1);
}

} // namespace
