/*
 * Pins down how IniDocument splits text into sections, keys and values, and how it looks names up.
 * The tests build their documents from strings in memory. Two of them are tables of readString
 * lookups, where a default that no key holds as its value marks a failed lookup. The others cover
 * key listing, the cut of long values and the line numbers kept with sections and entries.
 */
#include "petdata/inidocument.h"

#include <gtest/gtest.h>

namespace {

using petdata::IniDocument;

// One file with every reader rule in it; each row reads one key back.
const char *const RulesFile = "orphan=before any section\r\n"
                              "[Pets]\r\n"
                              "Alpha=1\r\n"
                              "alpha=second occurrence\r\n"
                              "  Spaced Key   =   spaced value   \r\n"
                              "; comment=not a key\r\n"
                              "#hash=is a key\n"
                              "no equals sign here\n"
                              "Empty=\n"
                              "Double=\"quoted\"\r"
                              "Single='quoted'\r"
                              "Mixed='quoted\"\n"
                              "Lone=\"\n"
                              "Inner=a \"b\" c\n"
                              "Equals=a=b\n"
                              "   [  Other  ]   \n"
                              "Key=other\n"
                              "[Broken\n"
                              "Broken=belongs to Other\n"
                              "[pets]\n"
                              "Late=in a repeated section\n";

// The text mixes line endings on purpose. Double and Single each end in a lone \r, so their rows
// pass only if that ends a line too; otherwise Single would become part of Double's value.
TEST(IniDocument, ReadsValuesLikeTheProfileReader)
{
    const IniDocument ini(RulesFile);
    struct Row
    {
        const char *name;
        const char *section;
        const char *key;
        const char *expected; // nullptr: reads as the default
    };
    // Two rows depend on how sections are delimited. "[pets]" matches the earlier "[Pets]" without
    // regard to case, and the lookup uses the first one, so Late is not found. "[Broken" opens no
    // section, so the Broken key after it still belongs to Other.
    const Row rows[] = {
        {"section and key ignore letter case", "PETS", "ALPHA", "1"},
        {"blanks around key and value are dropped", "Pets", "spaced key", "spaced value"},
        {"the looked-up key is trimmed too", "Pets", "  Alpha ", "1"},
        {"a comment line is no key", "Pets", "; comment", nullptr},
        {"only ';' starts a comment", "Pets", "#hash", "is a key"},
        {"a line without '=' reads as the default", "Pets", "no equals sign here", nullptr},
        {"'key=' is the empty value", "Pets", "Empty", ""},
        {"double quotes are stripped", "Pets", "Double", "quoted"},
        {"single quotes are stripped", "Pets", "Single", "quoted"},
        {"unmatched quotes stay", "Pets", "Mixed", "'quoted\""},
        {"a lone quote stays", "Pets", "Lone", "\""},
        {"inner quotes stay", "Pets", "Inner", "a \"b\" c"},
        {"the value splits at the first '='", "Pets", "Equals", "a=b"},
        {"blanks around a section name are dropped", "other", "Key", "other"},
        {"a repeated section is not read", "Pets", "Late", nullptr},
        {"a '[' line without ']' is an ordinary line", "Other", "Broken", "belongs to Other"},
        {"lines before the first section cannot be read", "", "orphan", nullptr},
        {"missing key", "Pets", "Nope", nullptr},
        {"missing section", "Nope", "Alpha", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // "%" is no value in the text, so it can only be the default. An empty default could not
        // tell "Empty=", which exists and is empty, from a missing key.
        EXPECT_EQ(ini.readString(row.section, row.key, "%"), row.expected ? row.expected : "%");
    }
}

// Names are compared after folding each character to one other character, with bytes that do not
// decode compared as they are. Neither accents nor length in bytes may decide a match.
TEST(IniDocument, MatchesNamesWithoutRegardToCaseInEveryScript)
{
    const IniDocument ini("[ДАННЫЕ]\n"
                          "Ключ=cyrillic\n"
                          "ÄRGER=latin-1\n"
                          "ärger=second occurrence\n"
                          "ΣΟΦΙΑΣ=greek\n"
                          "ＡＢＣ=fullwidth\n"
                          "\u212Aelvin=kelvin sign\n"
                          "Mixed Ключ=mixed\n"
                          "Straße=german\n"
                          "\xC3x=stray byte\n"
                          "[ÄRGER]\nk=section latin-1\n"
                          "[ΣΟΦΙΑ]\nk=section greek\n"
                          "[ＡＢＣ]\nk=section fullwidth\n");
    struct Row
    {
        const char *name;
        const char *section;
        const char *key;
        const char *expected; // nullptr: reads as the default
    };
    // The Kelvin sign takes three bytes in UTF-8 and "k" one, so comparing byte lengths first
    // would miss that match. Capital and final sigma both fold to the ordinary small sigma.
    // "STRASSE" has seven letters against six in "Straße", so one-to-one folding cannot make them
    // equal. \xC3 followed by \xA4 decodes as "ä", which is why that key differs from the lone
    // \xC3.
    const Row rows[] = {
        {"cyrillic", "данные", "КЛЮЧ", "cyrillic"},
        {"latin-1, first of two spellings", "Данные", "ärger", "latin-1"},
        {"greek with final sigma", "ДАННЫЕ", "σοφιας", "greek"},
        {"full-width letters", "данные", "ａｂｃ", "fullwidth"},
        {"a folding that is shorter in bytes", "данные", "KELVIN", "kelvin sign"},
        {"ASCII and cyrillic in one name", "данные", "MIXED ключ", "mixed"},
        {"a stray byte matches itself", "данные", "\xC3X", "stray byte"},
        {"a stray byte matches no other byte", "данные", "\xC4x", nullptr},
        {"a stray byte is not the character it might start", "данные", "\xC3\xA4x", nullptr},
        {"accents are not dropped", "данные", "arger", nullptr},
        {"capital sharp s folds to small sharp s", "данные", "STRAẞE", "german"},
        {"folding is one letter to one", "данные", "STRASSE", nullptr},
        {"latin-1 section", "ärger", "K", "section latin-1"},
        {"greek section", "σοφια", "k", "section greek"},
        {"full-width section", "ａｂｃ", "k", "section fullwidth"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ini.readString(row.section, row.key, "%"), row.expected ? row.expected : "%");
    }
}

TEST(IniDocument, ListsKeysInFileOrderWithDuplicates)
{
    const IniDocument ini("[s]\nzebra=1\napple=2\n;note=3\nbare\nZebra=4\nempty=\n[t]\nx=1\n");
    // "Zebra" is listed in its own spelling although a lookup would treat it as a repeat of
    // "zebra". The comment line and "bare", which has no '=', are left out, while "empty=" counts
    // as a key. The list stops at the next section, so "x" is absent.
    EXPECT_EQ(ini.keys("S"), (std::vector<std::string> {"zebra", "apple", "Zebra", "empty"}));
    // A missing section gives an empty list rather than an error, so keys() alone cannot tell it
    // from a section without keys.
    EXPECT_TRUE(ini.keys("missing").empty());
    EXPECT_TRUE(IniDocument("").keys("s").empty());
}

// The character takes three bytes in UTF-8, so the value is 9000 bytes long and the part kept is
// 2047 × 3 = 6141. A limit of 2047 bytes would keep 682 characters and then split the next one.
TEST(IniDocument, CutsLongValuesAtCharacterBoundaries)
{
    // 2047 characters survive; Chinese characters count as one character each.
    const std::string chinese = "融";
    std::string value;
    for (int i = 0; i < 3000; ++i)
        value += chinese;
    const IniDocument ini("[s]\nlong=" + value + "\nascii=" + std::string(2100, 'x') + "\n");
    std::string expected;
    for (int i = 0; i < 2047; ++i)
        expected += chinese;
    EXPECT_EQ(ini.readString("s", "long", ""), expected);
    // size() counts bytes, which equals the number of characters here because the value is ASCII.
    EXPECT_EQ(ini.readString("s", "ascii", "").size(), 2047u);
}

TEST(IniDocument, KeepsLineNumbersForReports)
{
    const IniDocument ini("\n[a]\r\nk=1\r\n\r\nj=2\n");
    const petdata::IniSection *section = ini.findSection("a");
    // Stops the test before the null pointer would be dereferenced; the size check below guards
    // the indexing in the same way.
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->line, 2);
    ASSERT_EQ(section->entries.size(), 2u);
    EXPECT_EQ(section->entries[0].line, 3);
    EXPECT_EQ(section->entries[1].line, 5);
}

} // namespace
