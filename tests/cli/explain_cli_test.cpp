/*
 * Runs explain commands through runCli on the pets.dat fixture and compares the JSON with what the
 * fusion functions return for the same input, so tool and core must agree. A few literals, such as
 * the chance of 1/2 and the hatched stats, also pin the core's own result. Refusals are checked by
 * exit status, empty standard output and, where a row gives one, the exact error text.
 */
#include "clirun.h"
#include "testfiles.h"

#include "words/explain.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using nlohmann::json;

json runJson(std::vector<std::string> args)
{
    args.insert(
        args.begin(), {"--data", testsupport::fixturePath("pets.dat"), "--json", "explain"});
    const testsupport::CliRun run = testsupport::runCli(args);
    // An ASSERT cannot be used in a function that returns a value, so a failed run is only
    // recorded here; output that is not JSON then throws from json::parse.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return json::parse(run.out);
}

std::shared_ptr<const petdata::PetData> fixture()
{
    return petdata::PetData::fromBytes(testsupport::readFixture("pets.dat"));
}

// The tool says what the core says, for pets given by name or by stats.
TEST(ExplainCli, GivesTheCoresExplanations)
{
    const auto data = fixture();

    const json draw = runJson({"draw", "四灵"});
    const fusion::DrawChances chances = fusion::DrawChancesOf(*data, "四灵");
    EXPECT_EQ(draw["text"], fusion::DrawChancesText("四灵", chances));
    EXPECT_EQ(draw["reason"], chances.reason);
    EXPECT_EQ(draw["chances"][1]["exact"], "1/2");

    const json egg = runJson({"egg", "--main", "小鹿", "--sub1", "18,14,10,8", "--sub1-low"});
    // The tool got 小鹿 by name but the core gets the stats 20,15,12,9, so the lookup in the data
    // file is tested too. The empty third parent matches the sub2 left out of the command.
    const fusion::EggShares shares = fusion::ExplainEggShares(
        {true, {20, 15, 12, 9}, false}, {true, {18, 14, 10, 8}, true}, {});
    EXPECT_EQ(egg["lines"], json(shares.lines));
    EXPECT_EQ(egg["egg"], json(shares.steps.egg));

    fusion::MedicinePlan plan {};
    // Row 1, column 4 is cell 1 × 5 + 4 = 9 counted from zero, the place of the 20 in the flat
    // --plan list below.
    plan[1][4] = 20;
    const json hatch = runJson(
        {"hatch", "--egg", "25,0,0,0", "--plan", "0,0,0,0,0,0,0,0,0,20,0,0,0,0,0,0,0,0,0,0"});
    EXPECT_EQ(hatch["lines"],
        json(fusion::HatchExplanationLines(fusion::ExplainHatchInWords({25, 0, 0, 0}, plan))));
    EXPECT_EQ(hatch["hatched"], json(fusion::Stats {39, 6, 1, 1}));

    for (const auto &[main, sub] : {std::pair {"", ""}, std::pair {"四灵", "石龟"}}) {
        SCOPED_TRACE(main);
        std::vector<std::string> args {"rules"};
        // False for the empty name, so the tool gets both names or neither; one alone is refused,
        // as the test below shows.
        if (*main)
            args.insert(args.end(), {main, sub});
        const json rules = runJson(args);
        const auto sections = fusion::RuleSections(*data, main, sub);
        ASSERT_EQ(rules["sections"].size(), sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(rules["sections"][i]["title"], sections[i].title);
            EXPECT_EQ(rules["sections"][i]["example"], json(sections[i].example));
        }
    }
}

TEST(ExplainCli, RefusesWhatItCannotExplain)
{
    struct Row
    {
        const char *name;
        std::vector<std::string> args;
        int status;
        // Null where the exit status and the empty standard output are enough.
        const char *message;
    };
    const Row rows[] = {
        {"unknown pet", {"draw", "没有"}, 1, "没有名为“没有”的宠物\n"},
        {"unknown parent of the egg", {"egg", "--main", "没有"}, 1, "没有名为“没有”的宠物\n"},
        {"three stats", {"egg", "--main", "1,2,3"}, 2, nullptr},
        {"a stat past 255", {"egg", "--sub1", "1,2,3,256"}, 2, nullptr},
        {"a plan cell not a number",
            {"hatch", "--egg", "1,1,1,1", "--plan", "x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"}, 2,
            nullptr},
        {"one example pet", {"rules", "小鹿"}, 2,
            "explain rules: 主体名和客体名须都给出，或都不给\n"},
        {"no part named", {}, 2, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args {"--data", testsupport::fixturePath("pets.dat"), "explain"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const testsupport::CliRun run = testsupport::runCli(args);
        EXPECT_EQ(run.status, row.status);
        EXPECT_TRUE(run.out.empty());
        if (row.message) {
            EXPECT_EQ(run.err, row.message);
        }
    }
}

} // namespace
