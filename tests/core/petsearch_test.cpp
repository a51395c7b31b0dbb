/*
 * Tests pet search by name, pinyin and initials, including its ranking and its behaviour on broken
 * or very long text. The main check compares PetSearch with plainSearch, a slow reference that
 * folds each name, derives its pinyin, gives it a rank from 0 to 5 and sorts by that rank. Both
 * must return the same hits in the same order for every query listed. The other tests fix expected
 * results by hand, so they do not depend on the reference.
 */
#include "search/petsearch.h"

#include "petdata/casefolding.h"
#include "petdata/petdata.h"
#include "search/pinyin.h"
#include "search/simplified.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace fusion {

// Failures name the pets rather than print their bytes.
void PrintTo(const PetSearchHit &hit, std::ostream *out)
{
    *out << hit.name << (hit.fused ? " (fused series " : " (series ") << hit.series << ')';
}

} // namespace fusion

namespace {

using fusion::PetSearch;
using fusion::PetSearchHit;

std::vector<std::string> namesOf(const std::vector<PetSearchHit> &hits)
{
    std::vector<std::string> names;
    for (const PetSearchHit &hit : hits)
        names.push_back(hit.name);
    return names;
}

// Case folded, Traditional read as Simplified, as the contract says.
std::string searchFolded(std::string_view text)
{
    std::string folded;
    for (std::size_t i = 0; i < text.size();) {
        const petdata::Utf8Char c = petdata::readUtf8Char(text, i);
        // A valid character is case folded first and the result then mapped to its Simplified
        // form. A byte that is not valid UTF-8 is kept as a single byte, so broken names and
        // broken queries can still match each other.
        if (c.valid)
            petdata::appendUtf8(fusion::simplifiedOf(petdata::foldCase(c.value)), folded);
        else
            folded += petdata::caseFolded(text.substr(i, 1));
        i += c.length;
    }
    return folded;
}

// The search as its contract reads, one pet at a time, for comparison.
std::vector<PetSearchHit> plainSearch(const petdata::PetData &data, std::string_view text)
{
    struct Ranked
    {
        // From 0 for the whole name to 5 for pinyin from a later syllable; lower is better.
        int kind;
        PetSearchHit hit;
    };
    std::vector<Ranked> ranked;
    const std::string query = searchFolded(text);
    std::vector<std::string> seen;
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        const std::string caseFolded = petdata::caseFolded(name);
        // Of names that differ only in letter case, the first in the file counts: after "Lan", the
        // later "lan" is dropped. Traditional and Simplified spellings are not merged here,
        // because this comparison folds case only.
        if (std::find(seen.begin(), seen.end(), caseFolded) != seen.end())
            return;
        seen.push_back(caseFolded);
        const std::string folded = searchFolded(name);
        std::string pinyin;
        std::string initials;
        std::vector<std::size_t> syllableStarts;
        // Builds pinyin, initials and syllable starts in one pass. 岚尾狐 gives "lanweihu", "lwh" and
        // the starts 0, 3 and 6. A character without pinyin stands for itself in both strings, so
        // Q版岚 gives "qbanlan" and "qbl".
        for (std::size_t i = 0; i < name.size();) {
            const petdata::Utf8Char c = petdata::readUtf8Char(name, i);
            const std::string_view syllable = c.valid ? fusion::pinyinOf(c.value) : "";
            const std::string itself = searchFolded(name.substr(i, c.length));
            // Must come before the append, while the size of pinyin is still the offset at which
            // this syllable begins.
            syllableStarts.push_back(pinyin.size());
            pinyin += syllable.empty() ? itself : std::string(syllable);
            initials += syllable.empty() ? itself : std::string(1, syllable[0]);
            i += c.length;
        }
        // For "lanweihu", the query "weihu" matches at start 3, while "anwei" sits at offset 1,
        // which is not a start. Near the end compare takes only the letters left, so a longer
        // query does not match there.
        const bool fromASyllable = std::any_of(syllableStarts.begin(), syllableStarts.end(),
            [&](std::size_t start) { return pinyin.compare(start, query.size(), query) == 0; });
        int kind = -1;
        // Has to be tested first: an empty query is a prefix of every name and would otherwise
        // return the whole file. After it the tests run from best to worst, and the first that
        // holds sets the rank.
        if (query.empty())
            kind = -1;
        else if (folded == query)
            kind = 0;
        else if (folded.starts_with(query))
            kind = 1;
        else if (folded.find(query) != std::string::npos)
            kind = 2;
        else if (initials.starts_with(query))
            kind = 3;
        else if (pinyin.starts_with(query))
            kind = 4;
        else if (fromASyllable)
            kind = 5;
        if (kind < 0)
            return;
        // These values stay for a pet whose record is missing or invalid, such as 无记录 or 坏蛋; it is
        // still found by name.
        PetSearchHit hit {std::string(name), -1, false};
        if (record && record->isValid()) {
            const std::int32_t series = record->field(petdata::field::Series);
            hit.fused = series >= petdata::FusedSeriesBase;
            // A fused pet's series is counted from the start of the fused ones: 31 in the file
            // becomes fused series 1.
            hit.series = hit.fused ? series - petdata::FusedSeriesBase : series;
        }
        ranked.push_back({kind, hit});
    });
    // The sort must be stable, as pets of equal rank are to stay in file order.
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const Ranked &a, const Ranked &b) { return a.kind < b.kind; });
    std::vector<PetSearchHit> hits;
    for (const Ranked &entry : ranked)
        hits.push_back(entry.hit);
    return hits;
}

TEST(PetSearch, AgreesWithAPlainScanOfEveryPet)
{
    const petdata::PetData data("[data]\n"
                                "岚尾狐=0,0,0,0,0,0,0,0,0,0,0,1,2\n"
                                "青岚=0,0,0,0,0,0,0,0,0,0,0,1,0\n"
                                "蓝狐=0,0,0,0,0,0,0,0,0,0,0,1,31\n"
                                "Lan=0,0,0,0,0,0,0,0,0,0,0,1,3\n"
                                "LANTERN=0,0,0,0,0,0,0,0,0,0,0,1,3\n"
                                "Q版岚=0,0,0,0,0,0,0,0,0,0,0,1,3\n"
                                "ДРАКОН=0,0,0,0,0,0,0,0,0,0,0,1,4\n"
                                "Ärger岚=0,0,0,0,0,0,0,0,0,0,0,1,4\n"
                                "ＡＢＣ狐=0,0,0,0,0,0,0,0,0,0,0,1,4\n"
                                "坏蛋=0,x,0,0,0,0,0,0,0,0,0,1,0\n"
                                "无记录=\n"
                                "ab=0,0,0,0,0,0,0,0,0,0,0,1,5\n"
                                "cd=0,0,0,0,0,0,0,0,0,0,0,1,5\n"
                                "破\xC3字=0,0,0,0,0,0,0,0,0,0,0,1,6\n"
                                "狐狐狐=0,0,0,0,0,0,0,0,0,0,0,1,6\n"
                                "lan=0,0,0,0,0,0,0,0,0,0,0,1,7\n"
                                "дракон=0,0,0,0,0,0,0,0,0,0,0,1,7\n"
                                "霜毫貂=0,0,0,0,0,0,0,0,0,0,0,1,8\n"
                                "安安安=0,0,0,0,0,0,0,0,0,0,0,1,8\n"
                                "龜甲=0,0,0,0,0,0,0,0,0,0,0,1,8\n"
                                "「岚」=0,0,0,0,0,0,0,0,0,0,0,1,8\n");
    const PetSearch search(data);
    // Besides ordinary names there are stray and cut-off UTF-8 bytes, control characters and a
    // text made of one zero byte, which needs the length constructor because a plain literal would
    // end at it. "bc" spans the neighbouring names ab and cd but lies in neither. In the literal
    // with \xFE the c is added separately, since it would otherwise be read as another hex digit.
    const std::string queries[] = {"岚尾狐", "岚", "狐", "LAN", "lan", "Lan", "lwh", "LWH", "l",
        "lanweihu", "weihu", "anwe", "qinglan", "ql", "qbl", "qbanlan", "Q版", "q版", "дракон",
        "ДРА", "ärger", "ÄRGERLAN", "argerlan", "ａｂｃ", "ABC", "abchu", "huhuhu", "hhh", "坏蛋",
        "huaidan", "wujilu", "bc", std::string("b\xFE") + "c", "\xFE", "\xC3", "\xC3z", "破\xC3",
        "\xB2", "x", "zzz", "", " ", std::string(1, '\0'), "\x01\x02", "\xFF\xFF\xFF", "hu", "uang",
        "shuang", "ang", "nan", "anan", "eihu", "anwei", "lanw", "嵐尾狐", "嵐", "龜", "龟甲",
        "guijia", "gj", "“岚", "「", "qbanl"};
    for (const std::string &query : queries) {
        SCOPED_TRACE(query);
        // Vector equality covers the order of the hits as well as their number.
        EXPECT_EQ(search.find(query), plainSearch(data, query));
    }
}

TEST(PetSearch, RanksByKindOfMatchThenFileOrder)
{
    // Each pet matches "lan" in its own way; the file lists them worst first.
    const petdata::PetData data("[data]\n"
                                "青岚=0,0,0,0,0,0,0,0,0,0,0,1,0\n"
                                "岚尾狐=0,0,0,0,0,0,0,0,0,0,0,1,1\n"
                                "林安娜=0,0,0,0,0,0,0,0,0,0,0,1,2\n"
                                "Blanc=0,0,0,0,0,0,0,0,0,0,0,1,3\n"
                                "LANTERN=0,0,0,0,0,0,0,0,0,0,0,1,4\n"
                                "Lantern岚=0,0,0,0,0,0,0,0,0,0,0,1,5\n"
                                "lan=0,0,0,0,0,0,0,0,0,0,0,1,6\n"
                                "狐=0,0,0,0,0,0,0,0,0,0,0,1,7\n");
    // One pet or more for each rank: lan is the whole name, LANTERN and Lantern岚 begin with it,
    // and Blanc contains it. 林安娜 has the initials "lan", 岚尾狐 begins with that pinyin, and 青岚 has
    // it as its second syllable. 狐 does not match and is absent.
    EXPECT_EQ(namesOf(PetSearch(data).find("LAN")),
        (std::vector<std::string> {
            "lan", "LANTERN", "Lantern岚", "Blanc", "林安娜", "岚尾狐", "青岚"}));
}

TEST(PetSearch, MatchesPinyinFromASyllableStartAndTraditionalAsSimplified)
{
    const petdata::PetData data("[data]\n"
                                "霜毫貂=0,0,0,0,0,0,0,0,0,0,0,1,0\n"
                                "岚尾狐=0,0,0,0,0,0,0,0,0,0,0,1,0\n"
                                "幻雪狮=0,0,0,0,0,0,0,0,0,0,0,1,0\n"
                                "湖蓝鱼=0,0,0,0,0,0,0,0,0,0,0,1,0\n"
                                "水牛=0,0,0,0,0,0,0,0,0,0,0,1,0\n");
    const PetSearch search(data);
    struct Row
    {
        const char *name;
        const char *text;
        std::vector<std::string> found;
    };
    // In the first row 幻雪狮 and 湖蓝鱼 begin with "hu" and so precede 岚尾狐, which has it only in its
    // last syllable, although 岚尾狐 stands earlier in the file. A query may stop in the middle of a
    // syllable but not start there.
    const Row rows[] = {
        {"not inside shuang or shui", "hu", {"幻雪狮", "湖蓝鱼", "岚尾狐"}},
        {"no syllable starts there", "uang", {}},
        {"from a later syllable", "weihu", {"岚尾狐"}},
        {"ending inside a syllable", "lanw", {"岚尾狐"}},
        {"starting inside a syllable", "anwei", {}},
        {"initials", "lwh", {"岚尾狐"}},
        {"Traditional name", "嵐尾狐", {"岚尾狐"}},
        {"Traditional part", "藍魚", {"湖蓝鱼"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(namesOf(search.find(row.text)), row.found);
    }
}

TEST(PetSearch, FindsDemoPetsByPinyinAndInitials)
{
    const auto data
        = petdata::PetData::fromBytes(testsupport::readBytes(testsupport::demoDataPath()));
    const PetSearch search(*data);
    struct Row
    {
        const char *name;
        const char *text;
        // Only the best hit is fixed, so further matches in the demo file do not disturb the row.
        PetSearchHit first;
    };
    const Row rows[] = {
        {"whole pinyin", "lanweihu", {"岚尾狐", 0, false}},
        {"pinyin in capitals", "LanWeiHu", {"岚尾狐", 0, false}},
        {"pinyin prefix", "chijiag", {"赤甲龟", 1, false}},
        {"initials", "cjg", {"赤甲龟", 1, false}},
        {"name prefix", "岚尾", {"岚尾狐", 0, false}},
        {"fused pet by name", "岳曦鹿", {"岳曦鹿", 0, true}},
        {"fused pet by pinyin", "yuexilu", {"岳曦鹿", 0, true}},
        {"Traditional name", "嵐尾狐", {"岚尾狐", 0, false}},
        {"Traditional prefix", "赤甲龜", {"赤甲龟", 1, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<PetSearchHit> hits = search.find(row.text);
        // An ASSERT, because it leaves the test when there are no hits; front() on an empty vector
        // is undefined.
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), row.first);
    }
    // 霜 is read "shuang", which has "hu" inside it but does not begin with it.
    for (const std::string &name : namesOf(search.find("hu")))
        EXPECT_EQ(name.find("霜"), std::string::npos) << name;
}

TEST(PetSearch, AnswersHostileTextAtOnce)
{
    // A long name of one letter, and texts that would make a naive matcher compare
    // every position against every position.
    const std::string longName(100000, 'a');
    const petdata::PetData data(
        "[data]\n" + longName + "=0,0,0,0,0,0,0,0,0,0,0,1,0\n岚=0,0,0,0,0,0,0,0,0,0,0,1,0\n");
    const PetSearch search(data);
    // The text agrees with the name for 99,999 letters and differs at the last, the costliest way
    // to fail.
    EXPECT_EQ(namesOf(search.find(std::string(99999, 'a') + "b")), std::vector<std::string> {});
    // Capitals fold to the letters of the name, so half its length is a prefix match.
    EXPECT_EQ(namesOf(search.find(std::string(50000, 'A'))), std::vector<std::string> {longName});
    EXPECT_TRUE(search.find(std::string(10'000'000, 'a')).empty());

    // "nanan…" occurs at every other byte of "ananan…", never at a syllable start.
    std::string ans;
    // The name's pinyin is "an" 100,000 times, with a syllable start at each even offset.
    for (int i = 0; i < 100000; ++i)
        ans += "安";
    const PetSearch syllables(petdata::PetData("[data]\n" + ans + "=0,0,0,0,0,0,0,0,0,0,0,1,0\n"));
    std::string nanan = "n";
    for (int i = 0; i < 50000; ++i)
        nanan += "an";
    // The text is 100,001 letters long and occurs 50,000 times in the pinyin, each time at an odd
    // offset, so all of these must be turned down. Without its first letter it starts on a
    // syllable and is found.
    EXPECT_TRUE(syllables.find(nanan).empty());
    EXPECT_EQ(namesOf(syllables.find(nanan.substr(1))), std::vector<std::string> {ans});
    // 0xFF cannot occur in UTF-8, so each of the ten million bytes goes through the handling of
    // invalid text.
    EXPECT_TRUE(search.find(std::string(10'000'000, '\xFF')).empty());
    EXPECT_TRUE(PetSearch(petdata::PetData("")).find("a").empty());
}

} // namespace
