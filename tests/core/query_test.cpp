#include "fusion/query.h"

#include "petdata/error.h"

#include "testfiles.h"

#include <gtest/gtest.h>

namespace {

using fusion::Candidate;
using fusion::QueryDirection;
using fusion::Random;

using testsupport::readFixture;

// Four series named, pets in series 0, 1, 3 and 5 (the last without a name in "系"),
// two fused pets of class 1 (fused series 3): 晨曦鹿 code 1001, 晨曦龟 code 1002.
class ReverseSearch : public testing::Test
{
protected:
    petdata::PetData data {readFixture("pets.dat")};
    std::vector<std::string> seriesNames = data.ListSeries();
    static constexpr std::int32_t Dawn = 3;
};

TEST(ChooseQueryDirection, FollowsPickedPets)
{
    struct Case
    {
        bool main, sub, fused;
        QueryDirection expected;
    };
    const Case cases[] = {
        {true, true, false, QueryDirection::Forward},
        {true, true, true, QueryDirection::Forward},
        {false, true, false, QueryDirection::NeedTwoPets},
        {true, false, false, QueryDirection::NeedTwoPets},
        {false, false, false, QueryDirection::NeedTwoPets},
        {false, true, true, QueryDirection::Reverse},
        {true, false, true, QueryDirection::Reverse},
        {false, false, true, QueryDirection::Reverse},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(testing::Message() << row.main << row.sub << row.fused);
        EXPECT_EQ(fusion::ChooseQueryDirection(row.main, row.sub, row.fused), row.expected);
    }
}

TEST_F(ReverseSearch, FindsMainPetsBySeriesThenFileOrder)
{
    // Sub pet 小鹿 (series 0, earth): series 0 and 5 give class 1 with it; series 1 and 3
    // do not. Earth or water from the main pet gives 1001; 四灵 draws one of those two;
    // 无素 has no element. 风鸟 comes first in the file but its series is 5.
    Random random(12345);
    const auto candidates = fusion::FindMainPet(data, random, "小鹿", "晨曦鹿", Dawn, seriesNames);
    const std::vector<Candidate> expected {
        {0, "青木系", "小鹿"}, {0, "青木系", "石龟"}, {0, "青木系", "四灵"}, {5, "", "风鸟"}};
    EXPECT_EQ(candidates, expected);
    // Only 四灵 has more than one element, so the search drew exactly once.
    Random once(12345);
    once(2);
    EXPECT_EQ(random.state(), once.state());
}

TEST_F(ReverseSearch, DrawsAfreshForEachSubCandidate)
{
    // Main pet 四灵 draws earth or water for every candidate; 石龟 (water) gives 1002 only
    // with water, and 四灵 as sub only when both draws are water.
    bool turtleSeen = false;
    bool turtleMissed = false;
    for (std::uint32_t seed = 0; seed < 32; ++seed) {
        SCOPED_TRACE(seed);
        Random random(seed);
        const auto candidates
            = fusion::FindSubPet(data, random, "四灵", "晨曦龟", Dawn, seriesNames);

        Random replay(seed);
        replay(2); // with 小鹿
        const bool turtle = replay(2) == 1;
        const bool mainWater = replay(2) == 1; // main's draw first, then the candidate's
        const bool spirit = mainWater && replay(2) == 1;
        if (!mainWater)
            replay(2);
        replay(2); // with 赤兔 of series 3
        std::vector<Candidate> expected;
        if (turtle)
            expected.push_back({0, "青木系", "石龟"});
        if (spirit)
            expected.push_back({0, "青木系", "四灵"});
        EXPECT_EQ(candidates, expected);
        EXPECT_EQ(random.state(), replay.state());
        (turtle ? turtleSeen : turtleMissed) = true;
    }
    EXPECT_TRUE(turtleSeen && turtleMissed);
}

TEST_F(ReverseSearch, FindsNothingWithoutAMatchingClass)
{
    struct Case
    {
        const char *name;
        const char *present;
        const char *fused;
        std::int32_t fusedSeriesIndex;
    };
    const Case cases[] = {
        {"fused series no class gives", "小鹿", "晨曦鹿", 11},
        {"present parent missing", "", "晨曦鹿", Dawn},
        {"present parent unknown", "无名", "晨曦鹿", Dawn},
        {"no fused series selected", "小鹿", "晨曦鹿", -1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Random random(1);
        EXPECT_TRUE(fusion::FindMainPet(
            data, random, row.present, row.fused, row.fusedSeriesIndex, seriesNames)
                        .empty());
        EXPECT_TRUE(fusion::FindSubPet(
            data, random, row.present, row.fused, row.fusedSeriesIndex, seriesNames)
                        .empty());
    }
}

TEST(ReverseSearchErrors, BadRecordReachedThrows)
{
    const petdata::PetData data("[系]\n甲=1\n[data]\n"
                                "小鹿=0,0,0,1,1,1,1,30,0,0,0,1,0\n"
                                "坏蛋=0,0,0,1 ,1,1,1,30,0,0,0,2,0\n"
                                "晨曦鹿=1001,0,0,1,1,1,1,30,0,0,0,3,33\n"
                                "[融合]\n1001=晨曦鹿\n");
    Random random(1);
    try {
        fusion::FindMainPet(data, random, "小鹿", "晨曦鹿", 3, {"甲"});
        FAIL() << "no conversion error";
    } catch (const petdata::ConversionError &error) {
        EXPECT_STREQ(error.what(), "'1 ' is not a valid integer value");
    }
    EXPECT_THROW(
        fusion::FindSubPet(data, random, "坏蛋", "晨曦鹿", 3, {"甲"}), petdata::ConversionError);
    // No series passes the filter, so no record is walked.
    EXPECT_NO_THROW(fusion::FindMainPet(data, random, "小鹿", "晨曦鹿", 11, {"甲"}));
}

TEST(CandidateText, EndsEachLineWithCarriageReturn)
{
    EXPECT_EQ(fusion::CandidateText({}), "");
    EXPECT_EQ(
        fusion::CandidateText({{0, "青木系", "小鹿"}, {5, "", "风鸟"}}), "青木系小鹿\r风鸟\r");
}

} // namespace
