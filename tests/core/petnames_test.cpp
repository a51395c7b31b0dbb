/*
 * Tests how typed text is resolved to a pet name when a parent, a fused pet or either is wanted,
 * and how the outcome is put into words. Each test builds a PetSearch over the shared Data, passes
 * the text through ResolvePetName and checks either the resolution itself or the sentence made
 * from it. The sentence functions receive the wanted kind again, and it must be the same one the
 * name was resolved with.
 */
#include "search/petnames.h"

#include "petdata/petdata.h"
#include "search/petsearch.h"
#include "words/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fusion::NameResolution;
using fusion::PetKind;
using Result = fusion::NameResolution::Result;

// Three parents share the initials lwh; 幻雪狮 and 岳鸣凤 are fused (series 30 and up).
const petdata::PetData Data("[data]\n"
                            "岚尾狐=0,1,0,24,7,33,38,87,0,0,0,2000,0\n"
                            "露尾狐=0,1,0,24,7,33,38,87,0,0,0,2001,1\n"
                            "雷尾狐=0,1,0,24,7,33,38,87,0,0,0,2002,2\n"
                            "赤甲龟=0,1,0,24,7,33,38,0,87,0,0,2003,3\n"
                            "Alpha=0,1,0,24,7,33,38,0,87,0,0,2004,3\n"
                            "幻雪狮=1001,1,0,24,7,33,38,0,87,0,0,2005,30\n"
                            "岳鸣凤=1002,1,0,24,7,33,38,0,87,0,0,2006,31\n");

TEST(ResolvePetName, UsesExactNamesAndUniqueFindsAndAsksOtherwise)
{
    const fusion::PetSearch search(Data);
    struct Row
    {
        const char *name;
        const char *typed;
        PetKind kind;
        // The second member stays empty in the rows and is not compared; the loop looks at result,
        // name and choices.
        NameResolution expected;
    };
    // Spaces around the text and letter case do not matter: " alpha " is an exact match and yields
    // the spelling in the file. When the only find is of the wrong kind, the pet is both named and
    // listed as a choice, so a message can say which pet was meant.
    const Row rows[] = {
        {"nothing typed", "  ", PetKind::Parent, {}},
        {"exact name", "赤甲龟", PetKind::Parent, {Result::Exact, "", "赤甲龟", {}}},
        {"exact in other letter case", " alpha ", PetKind::Parent,
            {Result::Exact, "", "Alpha", {}}},
        {"one pet by its initials", "cjg", PetKind::Parent, {Result::Unique, "", "赤甲龟", {}}},
        {"several pets share initials", "lwh", PetKind::Parent,
            {Result::Several, "", "", {"岚尾狐", "露尾狐", "雷尾狐"}}},
        // "hu" also starts 幻雪狮's pinyin: a fused pet is never offered as a parent.
        {"parents only among parents", "hu", PetKind::Parent,
            {Result::Several, "", "", {"岚尾狐", "露尾狐", "雷尾狐"}}},
        {"fused only among fused", "huan", PetKind::Fused, {Result::Unique, "", "幻雪狮", {}}},
        {"a typo", "qqq", PetKind::Parent, {Result::None, "", "", {}}},
        {"fused pet as parent", "岳鸣凤", PetKind::Parent,
            {Result::WrongKind, "", "岳鸣凤", {"岳鸣凤"}}},
        {"only fused pets found for a parent", "ymf", PetKind::Parent,
            {Result::WrongKind, "", "岳鸣凤", {"岳鸣凤"}}},
        {"parent as fused pet", "赤甲龟", PetKind::Fused,
            {Result::WrongKind, "", "赤甲龟", {"赤甲龟"}}},
        {"any kind: an exact fused name", "岳鸣凤", PetKind::Any,
            {Result::Exact, "", "岳鸣凤", {}}},
        {"any kind: the one find is fused", "ymf", PetKind::Any,
            {Result::Unique, "", "岳鸣凤", {}}},
        // Best match first: "hu" starts 幻雪狮's pinyin, and a later syllable of the others.
        {"any kind: parents and a fused pet", "hu", PetKind::Any,
            {Result::Several, "", "", {"幻雪狮", "岚尾狐", "露尾狐", "雷尾狐"}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const NameResolution found = fusion::ResolvePetName(search, row.typed, row.kind);
        EXPECT_EQ(found.result, row.expected.result);
        EXPECT_EQ(found.name, row.expected.name);
        // The order counts: equally good matches are expected in file order, as with the three
        // pets for "lwh".
        EXPECT_EQ(found.choices, row.expected.choices);
    }
}

TEST(ResolvePetName, SaysWhatItDidOrWhatIsMissing)
{
    const fusion::PetSearch search(Data);
    struct Row
    {
        const char *typed;
        PetKind kind;
        const char *expected;
    };
    // An exact name needs no message, while a unique find shows what the text became, without the
    // spaces typed around it. The wrong kind has two wordings: 岳鸣凤 typed in full is named
    // directly, but "ymf" is quoted first because the user did not type the name. The same "lwh"
    // is ambiguous for a parent and wrong for a fused pet.
    const Row rows[] = {
        {"赤甲龟", PetKind::Parent, ""},
        {" cjg ", PetKind::Parent, "cjg → 赤甲龟"},
        {"cjg", PetKind::Parent, "cjg → 赤甲龟"},
        {"lwh", PetKind::Parent, "“lwh”可指 3 只宠物，请选一只。"},
        {"qqq", PetKind::Fused, "没有名为“qqq”的宠物"},
        {"岳鸣凤", PetKind::Parent, "岳鸣凤是融合宠物，不能作父母。"},
        {"ymf", PetKind::Parent, "“ymf”找到的岳鸣凤是融合宠物，不能作父母。"},
        {"lwh", PetKind::Fused, "“lwh”找到的岚尾狐、露尾狐、雷尾狐都不是融合宠物。"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(fusion::NameResolutionText(
                      fusion::ResolvePetName(search, row.typed, row.kind), row.kind),
            row.expected);
    }
}

// Where no list can be offered (a command line), the reason a name is not used names
// the pets it could mean.
TEST(ResolvePetName, ReasonWithoutAListNamesThePetsMeant)
{
    const fusion::PetSearch search(Data);
    struct Row
    {
        const char *typed;
        PetKind kind;
        const char *expected;
    };
    // The reason is empty when there are no pets to name ("qqq") and when the name was resolved
    // after all ("cjg"). Otherwise the text brings its own full-width brackets.
    const Row rows[] = {
        {"lwh", PetKind::Parent, "（可指 3 只宠物：岚尾狐、露尾狐、雷尾狐）"},
        {"ymf", PetKind::Parent, "（“ymf”找到的岳鸣凤是融合宠物，不能作父母）"},
        {"lwh", PetKind::Fused, "（“lwh”找到的岚尾狐、露尾狐、雷尾狐都不是融合宠物）"},
        {"qqq", PetKind::Parent, ""},
        {"cjg", PetKind::Parent, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(fusion::UnresolvedNameReason(
                      fusion::ResolvePetName(search, row.typed, row.kind), row.kind),
            row.expected);
    }
    // At most ten are named.
    NameResolution many {Result::Several, "l", "", {}};
    // Built by hand because Data has only seven pets. With twelve choices the text still gives the
    // full count of 12, names 宠0 to 宠9 and covers the last two with 等.
    for (int i = 0; i < 12; ++i)
        many.choices.push_back("宠" + std::to_string(i));
    EXPECT_EQ(fusion::UnresolvedNameReason(many, PetKind::Parent),
        "（可指 12 只宠物：宠0、宠1、宠2、宠3、宠4、宠5、宠6、宠7、宠8、宠9等）");
}

} // namespace
