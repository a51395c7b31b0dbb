/*
 * Feeds CheckPetData one generated file without problems, one broken fixture and one file lacking
 * sections, and compares the problems it lists. The sound file is built from the rule's own
 * tables, so it follows them when they change. The broken fixture is matched problem by problem,
 * by line, section, key and severity, which makes the order of the results part of the test.
 * Warnings about fusion codes that lead to no pet are split off first and compared as a set.
 */
#include "fusion/datacheck.h"

#include "fusion/rule.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using testsupport::picturesIn;

using fusion::DataProblem;
using Severity = DataProblem::Severity;

using testsupport::readFixture;

// A file as the rule expects it: 29 series with a pet each, 11 fused series and a
// fused pet for every code of the rule, in the fused series of its code's class.
std::string soundFile()
{
    std::ostringstream text;
    text << "[系]\n";
    for (int series = 0; series < 29; ++series)
        text << "系" << series << "=1\n";
    text << "[融合系]\n";
    for (int fused = 0; fused < 11; ++fused)
        text << "融合系" << fused << "=1\n";
    text << "[data]\n";
    // Series 3, for example, gives 宠3=0,0,0,10,10,10,10,50,0,0,0,3,3: one element of 50, then the
    // picture number and the series.
    for (int series = 0; series < 29; ++series)
        text << "宠" << series << "=0,0,0,10,10,10,10,50,0,0,0," << series << ',' << series << '\n';
    // Collected apart because one loop fills two sections: each fused pet goes under [data], its
    // code under [融合], and the second part is appended when the first is complete.
    std::ostringstream fusion;
    fusion << "[融合]\n";
    std::set<std::int32_t> written;
    for (std::size_t fusionClass = 0; fusionClass < fusion::FusionCodeTable.size(); ++fusionClass) {
        for (std::int32_t code : fusion::FusionCodeTable[fusionClass]) {
            // A code may occur in several cells of the table; writing it again would produce a
            // duplicate key, which the check reports as an error.
            if (!written.insert(code).second)
                continue;
            // The stored series is the index plus 30, so a code whose class leads to fused series
            // 3 gets 33.
            text << "融" << code << '=' << code << ",0,0,20,20,20,20,50,0,0,0," << code << ','
                 << 30 + fusion::FusedSeriesOfClass[fusionClass] << '\n';
            fusion << code << "=融" << code << '\n';
        }
    }
    return text.str() + fusion.str();
}

TEST(CheckPetData, FindsNothingInASoundFile)
{
    const petdata::PetData data(soundFile());
    // With {} for the pictures, the picture numbers in the file bring no warning.
    const auto problems = fusion::CheckPetData(data, {});
    for (const DataProblem &problem : problems)
        ADD_FAILURE() << problem.section << " " << problem.key << ": " << problem.message;
}

TEST(CheckPetData, ListsEveryKindOfProblemWithItsLine)
{
    const std::filesystem::path pictures
        = std::filesystem::path(testing::TempDir()) / "check-pictures";
    std::filesystem::create_directories(pictures);
    // The only picture in the folder, so a record with picture 4 draws a warning. The temporary
    // stream closes at the end of this statement, before the folder is listed.
    std::ofstream(pictures / "1.gif") << "GIF89a";

    const petdata::PetData data(readFixture("check-broken.dat"));
    struct Expected
    {
        int line;
        const char *section;
        const char *key;
        Severity severity;
    };
    // In the order the problems are reported, by rising line; a line with two problems has two
    // rows, as 越界 has for its series and its picture.
    const Expected expected[] = {
        {4, "系", "青木系", Severity::Error}, // duplicate key
        {9, "data", "短尾", Severity::Error}, // twelve numbers
        {10, "data", "坏蛋", Severity::Error}, // not a number
        {11, "data", "越界", Severity::Error}, // parent series 29
        {11, "data", "越界", Severity::Warning}, // no 4.gif
        {12, "data", "远融", Severity::Error}, // fused series 1 of one
        {12, "data", "远融", Severity::Warning},
        {13, "data", "小鹿", Severity::Error}, // duplicate key
        {14, "data", "错系", Severity::Warning},
        {16, "融合", "1001", Severity::Error}, // no such pet
        {17, "融合", "1002", Severity::Error}, // field 0 is 0
        {17, "融合", "1002", Severity::Error}, // a parent pet's series
        {18, "融合", "1003", Severity::Error}, // fused series 0, not 3
        {20, "data", "", Severity::Warning}, // second [data] is never read
    };

    std::vector<DataProblem> problems;
    std::set<std::string> unmapped;
    for (DataProblem &problem : fusion::CheckPetData(data, picturesIn(pictures))) {
        if (problem.line == 15 && problem.severity == Severity::Warning)
            unmapped.insert(problem.key);
        else
            problems.push_back(std::move(problem));
    }
    // Stops the test on a different count, because the loop indexes both lists together.
    ASSERT_EQ(problems.size(), std::size(expected));
    for (std::size_t i = 0; i < problems.size(); ++i) {
        SCOPED_TRACE(problems[i].message);
        EXPECT_EQ(problems[i].line, expected[i].line);
        EXPECT_EQ(problems[i].section, expected[i].section);
        EXPECT_EQ(problems[i].key, expected[i].key);
        EXPECT_EQ(problems[i].severity, expected[i].severity);
    }
    EXPECT_EQ(problems[2].message, "记录不是13个整数：'x' is not a valid integer value");

    // Every code of the rule but 1001..1003; "%" names nothing, so 1004 is unmapped too.
    std::set<std::string> expectedUnmapped;
    for (int code = 989; code <= 1033; ++code)
        if (code < 1001 || code > 1003)
            expectedUnmapped.insert(std::to_string(code));
    EXPECT_EQ(unmapped, expectedUnmapped);
}

TEST(CheckPetData, ReportsMissingSections)
{
    const petdata::PetData data("[系]\n甲=1\n[data]\n");
    std::vector<std::string> missing;
    for (const DataProblem &problem : fusion::CheckPetData(data, {})) {
        if (problem.line == 0)
            missing.push_back(problem.section);
    }
    EXPECT_EQ(missing, (std::vector<std::string> {"融合系", "融合"}));
}

} // namespace
