// Share codes: what a code carries comes back whole, and every text that is not a sound
// code of ours is refused with the player's reason, never half read.
#include "formats/sharecode.h"

#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "petdata/petdata.h"
#include "words/sharecodes.h"

#include "sharecodebytes.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fusion::SharedPet;
using fusion::SharedSetup;

// The static pointer reads the demo data on the first call and owns it until the program ends, so
// the returned reference stays good in every test that asks for it.
const petdata::PetData &demoData()
{
    static const auto data
        = petdata::PetData::fromBytes(testsupport::readBytes(testsupport::demoDataPath()));
    return *data;
}

// Each call builds a new setup, so a test may spoil its own copy. 主体 and 客体2 share a name but not
// their stats, and the two grid cells lie in different rows, so swapped panels or cells show up in
// a comparison. OldCode holds exactly these values: changing one here breaks the first-version
// tests.
SharedSetup fullSetup()
{
    SharedSetup setup;
    setup.parents[0] = SharedPet {"岚尾狐", {24, 7, 33, 38}, false};
    setup.parents[1] = SharedPet {"赤甲龟", {35, 9, 5, 15}, true};
    setup.parents[2] = SharedPet {"岚尾狐", {1, 2, 3, 4}, false};
    setup.grid[1][4] = 3;
    setup.grid[0][0] = 1;
    setup.target = "岳鸣凤";
    return setup;
}

// Turns the outcome into text, so one comparison covers both the refusal and its reason. A text
// that wrongly decodes gives "(decoded)", which matches none of the expected messages; an
// exception of another type is not caught and fails the test.
std::string refusalOf(std::string_view text)
{
    try {
        fusion::DecodeShareCode(text);
    } catch (const fusion::ShareCodeError &error) {
        return error.what();
    }
    return "(decoded)";
}

// fullSetup() as the first version of the format wrote it, before codes named their data.
constexpr std::string_view OldCode
    = "KVAToXCeWymuWwvueLkBgHISYJ6LWk55Sy6b6fIwkFDwnlsprlsL7ni5ABAgMEAQIAAQMJ5bKz6bij5YekofSWMg";

TEST(ShareCode, OpensCodesOfTheFirstVersion)
{
    // The setup compared against has no data id, so this also requires that decoding a
    // first-version code leaves the id empty.
    EXPECT_EQ(fusion::DecodeShareCode(OldCode), fullSetup());
}

TEST(ShareCode, NoticesCodesOfOtherData)
{
    // The code's own id comes first in the words, the local one second. Equal ids give no notice,
    // and neither does an empty one, as there is nothing to compare.
    EXPECT_EQ(fusion::ShareCodeDataNotice("a1b2c3d4", "e5f6a7b8"),
        "分享码来自另一份数据（a1b2c3d4），这里是 e5f6a7b8；结果可能不同");
    EXPECT_EQ(fusion::ShareCodeDataNotice("a1b2c3d4", "a1b2c3d4"), "");
    EXPECT_EQ(fusion::ShareCodeDataNotice("", "a1b2c3d4"), ""); // a first-version code
}

TEST(ShareCode, CarriesEverySetupBackWhole)
{
    std::string longest; // the longest name a code holds, in three-byte characters
    // Adds whole characters only, since a name cut inside one would not be UTF-8 and would be
    // refused. The result is the largest multiple of three within the limit: a limit of 10 bytes
    // would give 9.
    while (longest.size() + 3 <= fusion::RosterNameLimit)
        longest += "龘";
    SharedSetup maxed;
    for (auto &parent : maxed.parents)
        parent = SharedPet {longest, {255, 255, 255, 255}, true};
    for (auto &row : maxed.grid)
        row.fill(fusion::PlanMedicineCapLimit);
    maxed.target = longest;

    // Any panel may be empty, whatever the others hold. A lone 客体2 must come back in its own slot
    // and not move up to 主体, and its zero stats must not be taken for an absent pet.
    SharedSetup noSub2 = fullSetup();
    noSub2.parents[2].reset();
    SharedSetup onlySub2;
    onlySub2.parents[2] = SharedPet {"x", {0, 0, 0, 0}, true};
    SharedSetup withData = fullSetup();
    withData.dataId = "0a1b2c3d";

    const struct
    {
        const char *name;
        SharedSetup setup;
    } rows[] = {
        {"empty setup", SharedSetup {}},
        {"three parents, grid and target", fullSetup()},
        {"客体2 absent", noSub2},
        {"only 客体2, at zero", onlySub2},
        {"every value at its most", maxed},
        {"with the data's id", withData},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string code = fusion::EncodeShareCode(row.setup);
        // Letters, digits, "-" and "_" need no escaping in a link's fragment, and there is no "="
        // padding, so a code can follow "#r=" as it stands.
        EXPECT_EQ(code.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
        EXPECT_EQ(fusion::DecodeShareCode(code), row.setup);
        // As pasted: with blanks, and as a whole link.
        EXPECT_EQ(fusion::DecodeShareCode(" \n" + code + "\t "), row.setup);
        EXPECT_EQ(fusion::DecodeShareCode("https://example.org/calc/index.html#r=" + code + "\n"),
            row.setup);
    }
    // A setup without a data id is written in the first version, as before.
    EXPECT_EQ(fusion::EncodeShareCode(fullSetup()), OldCode);
    // Short enough to paste in a chat line: four Chinese names take most of it.
    EXPECT_LT(fusion::EncodeShareCode(fullSetup()).size(), 100u);
}

TEST(ShareCode, RefusesWhatNoCodeHolds)
{
    // Changes 攻 of 客体1 alone, so the message must name both the right panel and the right stat.
    // 256 and -1 are the nearest values outside 0 to 255.
    const auto withStat = [](std::int32_t value) {
        SharedSetup setup = fullSetup();
        setup.parents[1]->stats[1] = value;
        return setup;
    };
    SharedSetup overfed = fullSetup();
    // The row picks the stat and the column the level, counted from one in the message: [3][2] is
    // 速度3级. The row below expects 1001 for this value, so it holds only while the cap is 1000.
    overfed.grid[3][2] = fusion::PlanMedicineCapLimit + 1;
    SharedSetup negative = fullSetup();
    negative.grid[0][0] = -1;
    SharedSetup unnamed = fullSetup();
    unnamed.parents[0]->name.clear();
    SharedSetup longName = fullSetup();
    // One byte over the limit; the longest names that still fit are covered by
    // CarriesEverySetupBackWhole.
    longName.target = std::string(fusion::RosterNameLimit + 1, 'a');
    SharedSetup notUtf8 = fullSetup();
    notUtf8.parents[2]->name = "\xff\xfe";
    SharedSetup upperDataId = fullSetup();
    upperDataId.dataId = "0A1B2C3D";

    const struct
    {
        const char *name;
        SharedSetup setup;
        std::string message;
    } rows[] = {
        {"stat above 255", withStat(256), fusion::ShareCodeValueText("客体1的攻", 256)},
        {"negative stat", withStat(-1), fusion::ShareCodeValueText("客体1的攻", -1)},
        {"count above the cap", overfed, fusion::ShareCodeValueText("药品格子速度3级", 1001)},
        {"negative count", negative, fusion::ShareCodeValueText("药品格子体力1级", -1)},
        {"empty parent name", unnamed, fusion::ShareCodeNameText("主体")},
        {"over-long target", longName, fusion::ShareCodeNameText("目标")},
        {"name not UTF-8", notUtf8, fusion::ShareCodeNameText("客体2")},
        {"a data id not as DataVersion writes it", upperDataId,
            std::string(fusion::ShareCodeDataIdText())},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The encoder has to refuse these itself. Without the failure after the call, a setup that
        // encoded without complaint would pass unnoticed.
        try {
            fusion::EncodeShareCode(row.setup);
            ADD_FAILURE() << "encoded";
        } catch (const fusion::ShareCodeError &error) {
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

TEST(ShareCode, RefusesForeignDamagedShortAndNewerCodes)
{
    const std::string code = fusion::EncodeShareCode(fullSetup());
    std::string flipped = code;
    // The replacement always differs from what stood there. The middle of the code lies past the
    // prefix, the version and the length, so the change meets the checksum and gives the damaged
    // text, not another refusal.
    flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
    // An empty setup's payload: flags, a grid mask of three bytes, an empty target.
    const std::vector<std::uint8_t> empty {1, 5, 0, 0, 0, 0, 0};
    // The first byte is the version and the second the payload's length: here 5, for one byte of
    // flags, three of mask and one for the target's length. Bytes changed below must keep that
    // length true, or the row would test the wrong refusal.
    std::vector<std::uint8_t> newer = empty;
    newer[0] = 3;
    // Version 2 ends in the data id: eight lowercase hex digits.
    std::vector<std::uint8_t> badDataId = {2, 8, 0, 0, 0, 0, 0, 2, 'x', 'y'};
    // The length is right for the five bytes present, so the missing data id is the only thing
    // wrong.
    std::vector<std::uint8_t> noDataId = {2, 5, 0, 0, 0, 0, 0};
    // The length counts the extra zero, so the byte lies inside the payload, after the empty
    // target. The row that appends "AAAA" covers the other case, bytes after the checksum.
    const std::vector<std::uint8_t> trailing {1, 6, 0, 0, 0, 0, 0, 0};
    // The mask's first bit announces a count for cell [0][0], and the count that follows is 0. An
    // empty cell is written by leaving its bit clear, so a setup has one spelling only.
    std::vector<std::uint8_t> zeroCount = {1, 6, 0, 1, 0, 0, 0, 0};
    // 0x08 marks a panel as 80级以下 while the bits that say a parent is present are all clear.
    std::vector<std::uint8_t> badFlags = {1, 5, 0x08, 0, 0, 0, 0};

    const std::string damaged(fusion::ShareCodeDamagedText());
    const std::string cutShort(fusion::ShareCodeCutShortText());
    // Each row pins which reason the player gets, not just that the text is refused. In the last
    // row the length of 6 is true, but the name claims 100 bytes when only 4 are left after it, so
    // reading must stop at the payload's end.
    const struct
    {
        const char *name;
        std::string text;
        std::string message;
    } rows[] = {
        {"empty text", "  ", std::string(fusion::ShareCodeForeignText())},
        {"a foreign text", "hello world", std::string(fusion::ShareCodeForeignText())},
        {"another site's link", "https://example.org/#r=abc",
            std::string(fusion::ShareCodeForeignText())},
        {"a flipped character", flipped, damaged},
        {"stray bits in the last character", "KVAQUAAAAAAHlF1mt", damaged},
        {"a character outside the alphabet", code.substr(0, 10) + "*" + code.substr(11), damaged},
        {"cut short by one character", code.substr(0, code.size() - 1), cutShort},
        {"cut short by half", code.substr(0, code.size() / 2), cutShort},
        {"only the prefix", "KV", cutShort},
        {"a byte past the fields", testsupport::ShareCodeOfBytes(trailing),
            std::string(fusion::ShareCodeTrailingText())},
        {"bytes past the checksum", code + "AAAA", std::string(fusion::ShareCodeTrailingText())},
        {"a newer version", testsupport::ShareCodeOfBytes(newer, false),
            fusion::ShareCodeNewerText(3)},
        {"a data id that is none", testsupport::ShareCodeOfBytes(badDataId),
            std::string(fusion::ShareCodeDataIdText())},
        {"version 2 without its data id", testsupport::ShareCodeOfBytes(noDataId), cutShort},
        {"a checksum of zeros",
            testsupport::ShareCodeOfBytes({1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false), damaged},
        {"a count of zero marked", testsupport::ShareCodeOfBytes(zeroCount),
            fusion::ShareCodeValueText("药品格子体力1级", 0)},
        {"80级以下 for an empty panel", testsupport::ShareCodeOfBytes(badFlags),
            fusion::ShareCodeValueText("标记", 8)},
        {"a name longer than its bytes",
            testsupport::ShareCodeOfBytes({1, 6, 1, 100, 'x', 1, 2, 3}), cutShort},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusalOf(row.text), row.message);
    }
    // The hand-made layout is the encoder's: the empty setup's code reads back.
    EXPECT_EQ(fusion::DecodeShareCode(testsupport::ShareCodeOfBytes(empty)), SharedSetup {});
}

TEST(ShareCode, EveryFlippedCharacterIsRefused)
{
    const std::string code = fusion::EncodeShareCode(fullSetup());
    // Runs over the prefix, version and length too, where a change can give a different reason, so
    // only the exception's type is checked. Swapping to 'y' where a 'z' already stands makes sure
    // that every round really changes the code.
    for (std::size_t i = 0; i < code.size(); ++i) {
        std::string flipped = code;
        flipped[i] = flipped[i] == 'z' ? 'y' : 'z';
        SCOPED_TRACE(flipped);
        EXPECT_THROW(fusion::DecodeShareCode(flipped), fusion::ShareCodeError);
    }
}

TEST(ShareCode, CheckRefusesSetupsTheDataCannotHold)
{
    // Changes one parent's name and, if given, the target. The default target is a fused pet the
    // data has, so rows about a parent fail for the parent alone.
    const auto with = [](std::size_t parent, std::string name, std::string target = "岳鸣凤") {
        SharedSetup setup = fullSetup();
        setup.parents[parent]->name = std::move(name);
        setup.target = std::move(target);
        return setup;
    };
    const struct
    {
        const char *name;
        SharedSetup setup;
        std::string message; // empty: accepted
    } rows[] = {
        {"a sound recipe", fullSetup(), ""},
        {"a plain setup", with(0, "岚尾狐", ""), ""},
        {"a parent the data lacks", with(1, "不存在的宠物"),
            fusion::SharedPetMissingText("客体1", "不存在的宠物")},
        {"a fused parent", with(2, "岳鸣凤"), fusion::SharedFusedParentText("客体2", "岳鸣凤")},
        {"a target the data lacks", with(0, "岚尾狐", "无名凤"),
            fusion::SharedPetMissingText("目标", "无名凤")},
        {"a target that is not fused", with(0, "岚尾狐", "赤甲龟"),
            fusion::SharedTargetNotFusedText("赤甲龟")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Both outcomes meet the same message: returning normally is right only for a row with an
        // empty one, and a refusal of a sound setup fails against that empty text.
        try {
            fusion::CheckSharedSetup(demoData(), row.setup);
            EXPECT_EQ(row.message, "");
        } catch (const fusion::ShareCodeError &error) {
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

TEST(ShareCode, SetupFromRecipeHoldsTheOwnedPetsAndThePlan)
{
    fusion::Roster roster;
    roster.add({0, "岚尾狐", {40, 30, 20, 10}, false, ""});
    roster.add({0, "赤甲龟", {50, 60, 70, 80}, true, ""});
    roster.add({0, "岚尾狐", {1, 2, 3, 4}, true, ""});
    fusion::Recipe recipe;
    // Recipes point at pets by position in the roster, counted from zero, not by id. Position 2 is
    // the second 岚尾狐, with stats 1 to 4; the pet of the same name at position 0 would show up as
    // 40, 30, 20, 10.
    recipe.main = 2;
    recipe.sub1 = 1;
    recipe.target = "岳鸣凤";
    recipe.plan.plan[1][4] = 3;

    SharedSetup expected;
    expected.parents[0] = SharedPet {"岚尾狐", {1, 2, 3, 4}, true};
    expected.parents[1] = SharedPet {"赤甲龟", {50, 60, 70, 80}, true};
    expected.grid[1][4] = 3;
    expected.target = "岳鸣凤";
    EXPECT_EQ(fusion::SetupFromRecipe(roster, recipe, recipe.target), expected);

    // Position 0 is a real pet, so it must fill 客体2 and not be read as none; until this line sub2
    // was unset and that panel stayed empty.
    recipe.sub2 = 0;
    expected.parents[2] = SharedPet {"岚尾狐", {40, 30, 20, 10}, false};
    const SharedSetup setup = fusion::SetupFromRecipe(roster, recipe, recipe.target);
    EXPECT_EQ(setup, expected);
    EXPECT_NO_THROW(fusion::CheckSharedSetup(demoData(), setup));
    EXPECT_EQ(fusion::DecodeShareCode(fusion::EncodeShareCode(setup)), expected);
}

// An empty paste is told apart from a wrong one: only blanks count as no code at all.
TEST(ShareCode, OnlyBlanksAreNoCodeAtAll)
{
    // All six ASCII blanks count, alone or together, and so does a text of no characters.
    for (const char *text : {"", " ", " \t\r\n\f\v"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(fusion::IsBlankShareText(text));
    }
    // A link marker with no code after it is a wrong paste, not an empty one. The wide space is
    // three bytes of UTF-8, none of them an ASCII blank.
    for (const char *text : {"#r=", " x ", "\xE3\x80\x80"}) { // the last: a wide space
        SCOPED_TRACE(text);
        EXPECT_FALSE(fusion::IsBlankShareText(text));
    }
}

} // namespace
