// roster, recipe and reachable over a scratch roster file, and recipes a player can check
// with egg, hatch and odds.
#include "clirun.h"
#include "fusion/roster.h"
#include "search/petnames.h"
#include "testfiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::CliRun;

// Each test works on its own roster file in a scratch directory, against the demo data. The
// commands share state through that file alone, so a test's steps build on each other and their
// order matters.
class RosterCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("karvelin-roster-cli-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from a process with the same id would add pets to the roster, and the tests
        // count on the first new pet getting id 1.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CliRun run(std::vector<std::string> args) const
    {
        args.insert(args.begin(),
            {"--data", testsupport::demoDataPath().string(), "--roster",
                (m_dir / "roster.json").string()});
        return testsupport::runCli(args);
    }
    // For commands that must succeed: any status but 0 is a failure here. Tests of refusals, or of
    // plain text and CSV, call run instead.
    json runJson(std::vector<std::string> args) const
    {
        args.insert(args.begin(), "--json");
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 0) << result.err << result.out;
        return json::parse(result.out);
    }
    // Returns the id the roster gave the pet. Reading it with at makes an answer without an id
    // throw, so a test does not go on with a pet that was not stored.
    std::int64_t add(const std::string &name, const std::string &stats, bool low = false) const
    {
        std::vector<std::string> args {"roster", "add", name, "--stats", stats};
        if (low)
            args.push_back("--low");
        return runJson(args).at("id").get<std::int64_t>();
    }

    fs::path m_dir;
};

TEST_F(RosterCli, KeepsThePlayersPetsAndMedicines)
{
    EXPECT_EQ(add("岚尾狐", "30,20,25,30"), 1);
    EXPECT_EQ(
        runJson({"roster", "add", "赤甲龟", "--stats", "40,12,8,20", "--low", "--note", "主力"}),
        json({{"id", 2}, {"name", "赤甲龟"}}));
    EXPECT_EQ(add("赤臂猿", "20,30,27,38"), 3);
    // Id 1 is not given out again: the edit below still finds 赤臂猿 under 3, and the later import
    // starts at 4.
    EXPECT_EQ(runJson({"roster", "remove", "1"}), json({{"removed", 1}}));
    // An edit changes the fields given; a name typed by its pinyin is the pet it finds.
    EXPECT_EQ(runJson({"roster", "edit", "3", "--name", "chibiyuan", "--stats", ",31,,", "--low",
                  "是", "--note", "练过"}),
        json::parse(R"({"id": 3, "name": "赤臂猿", "stats": [20, 31, 27, 38], "low": true,
            "note": "练过"})"));
    // The list has 20 cells. An empty one, such as the third, comes back as null and not 0, which
    // keeps a count that was not given apart from a count of none.
    const json stock = runJson({"roster", "stock", "1,2,,,,0,0,0,0,3,,,,,,,,,,"});
    EXPECT_EQ(stock.at("stock").at(0), 1);
    EXPECT_TRUE(stock.at("stock").at(2).is_null());

    const json list = runJson({"roster", "list"});
    // The arrays are compared whole, so the order of the pets, the edited fields and the absence
    // of the removed pet are all checked at once.
    EXPECT_EQ(list.at("entries"),
        json::parse(
            R"([{"id": 2, "name": "赤甲龟", "stats": [40, 12, 8, 20], "low": true, "note": "主力", "known": true},
            {"id": 3, "name": "赤臂猿", "stats": [20, 31, 27, 38], "low": true, "note": "练过", "known": true}])"));
    EXPECT_EQ(list.at("stock"), stock.at("stock"));

    // Export as CSV, import it again: the same pets under new ids.
    const CliRun csv = run({"roster", "export", "--csv"});
    ASSERT_EQ(csv.status, 0);
    std::ofstream(m_dir / "pets.csv", std::ios::binary) << csv.out;
    EXPECT_EQ(runJson({"roster", "import", (m_dir / "pets.csv").string()}),
        json({{"imported", 2}, {"ids", {4, 5}}}));
    // Importing adds and does not merge: the two pets in the CSV are the same as the two in the
    // roster, and the result is 2 + 2 = 4 entries.
    EXPECT_EQ(runJson({"roster", "list"}).at("entries").size(), 4u);
}

TEST_F(RosterCli, RefusesBadInputNamingTheOption)
{
    // The one pet that must come through all the refusals unchanged. It gets id 1, which the edit
    // rows below rely on to get past the check for an unknown id.
    add("岚尾狐", "30,20,25,30");
    // The first line is valid and the second is not. As the roster must still hold one pet at the
    // end, an import with a bad line may not store the good ones before it.
    std::ofstream(m_dir / "bad.csv") << "岚尾狐,1,2,3,4\n赤甲龟,1,2,3,300\n";
    const struct
    {
        const char *name;
        std::vector<std::string> args;
        // Mostly 2 for an argument that cannot be read and 1 for one that is read and then
        // refused. The same mistake can differ by command: 256 in the stats of add gives 2, while
        // 300 in those of edit gives 1.
        int status;
        // A part of the text to look for, not the whole of it; several rows give just the name of
        // the option at fault.
        std::string message;
    } rows[] = {
        {"stats", {"roster", "add", "岚尾狐", "--stats", "1,2,3"}, 2, "--stats"},
        {"stat too big", {"roster", "add", "岚尾狐", "--stats", "1,2,3,256"}, 2, "--stats"},
        {"unknown pet", {"roster", "add", "不存在", "--stats", "1,2,3,4"}, 1,
            "没有名为“不存在”的宠物"},
        {"unknown id", {"roster", "remove", "9"}, 1, fusion::RosterNoSuchIdRefusal(9)},
        {"a stat as a name", {"roster", "add", "300", "--stats", "1,2,3,4"}, 1,
            fusion::UnknownPetText("300")},
        {"a name of several pets", {"roster", "add", "lzl", "--stats", "1,2,3,4"}, 1,
            fusion::UnknownPetText("lzl") + "（可指 2 只宠物：岚鬃狼、雷鬃狼）"},
        {"an edit to several pets", {"roster", "edit", "1", "--name", "lzl"}, 1, "岚鬃狼"},
        {"an edit past a stat", {"roster", "edit", "1", "--stats", ",300,,"}, 1,
            "攻应是0到255的整数"},
        {"an edit of no pet", {"roster", "edit", "7", "--note", "x"}, 1,
            fusion::RosterNoSuchIdRefusal(7)},
        {"stock past the limit",
            {"roster", "stock",
                std::to_string(fusion::RosterStockLimit + 1) + ",,,,,,,,,,,,,,,,,,,"},
            1, fusion::RosterStockRefusal()},
        {"bad id", {"roster", "remove", "x"}, 2, "编号"},
        {"stock", {"roster", "stock", "1,2"}, 2, "药数"},
        {"bad import", {"roster", "import", (m_dir / "bad.csv").string()}, 1,
            "第2行：敏“300”不是0到255的整数"},
        {"no goal", {"recipe", "岳渊龙"}, 2, "--goal 或 --reach"},
        {"goal", {"recipe", "岳渊龙", "--goal", "快"}, 2, "--goal"},
        {"top", {"recipe", "岳渊龙", "--goal", "攻", "--top", "0"}, 2, "--top"},
        {"chance", {"recipe", "岳渊龙", "--goal", "攻", "--min-chance", "150%"}, 2, "--min-chance"},
        {"max", {"recipe", "岳渊龙", "--goal", "攻", "--max", "1001"}, 2, "--max"},
        {"have", {"recipe", "岳渊龙", "--goal", "攻", "--have", "1,2"}, 2, "--have"},
        {"unknown target", {"recipe", "无名", "--goal", "攻"}, 1, "没有名为“无名”的宠物"},
        {"share rank", {"recipe", "任意", "--goal", "攻", "--share", "0"}, 2, "--share"},
        {"a foreign code", {"share", "decode", "hello"}, 1, "这不是本程序的分享码。"},
        {"a damaged code", {"share", "decode", "KVAQUAAAAAAHlF1mt"}, 1, "分享码已损坏"},
        {"a code cut short", {"share", "decode", "KVAQUAAAAAA"}, 1, "分享码不完整"},
        {"a code for other data", {"share", "decode", "KVARMBCeaXoOWQjeeLkAECAwQAAAAAy9Y7wg"}, 1,
            "分享码里的主体“无名狐”在当前数据文件中没有。"},
        {"a pet without stats", {"share", "encode", "--main", "岚尾狐"}, 2, "--main"},
        {"a flag not 低", {"share", "encode", "--sub2", "岚尾狐:1,2,3,4:高"}, 2, "--sub2"},
        {"a plan too short", {"share", "encode", "--plan", "1,2"}, 2, "--plan"},
        {"a fused parent", {"share", "encode", "--sub1", "岳鸣凤:1,2,3,4"}, 1,
            "分享码里的客体1“岳鸣凤”是融合宠物，不能作父母。"},
        {"a plain target", {"share", "encode", "--target", "岚尾狐"}, 1,
            "分享码里的目标“岚尾狐”不是融合宠物。"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun result = run(row.args);
        EXPECT_EQ(result.status, row.status);
        // Both streams are searched together, so a row does not fix which of them carries the
        // message.
        EXPECT_NE((result.err + result.out).find(row.message), std::string::npos)
            << result.err << result.out;
    }
    // Nothing of the refused changes reached the file.
    const json list = runJson({"roster", "list"});
    EXPECT_EQ(list.at("entries").size(), 1u);
    EXPECT_EQ(list.at("entries").at(0).at("name"), "岚尾狐");
    EXPECT_EQ(list.at("entries").at(0).at("stats"), json({30, 20, 25, 30}));
    // Neither of the two refused stock commands left a count behind, so the first cell is still
    // null.
    EXPECT_TRUE(list.at("stock").at(0).is_null());
}

// Hand-made rosters: each recipe's egg, hatching and chance are what egg, hatch and odds say.
TEST_F(RosterCli, RecipesAgreeWithEggHatchAndOdds)
{
    // A pet as it is typed on the command line. The stats stay text because the same string goes
    // to roster add and later to egg, which rules out a difference between the two inputs.
    struct Pet
    {
        const char *name;
        const char *stats;
        bool low;
    };
    const struct
    {
        const char *name;
        std::vector<Pet> pets;
        std::string target;
        std::vector<std::string> options;
    } rows[] = {
        {"four pets, 攻",
            {{"岚尾狐", "30,20,25,30", false}, {"赤甲龟", "40,12,8,20", true},
                {"赤臂猿", "20,30,27,38", false}, {"霜鬃狮", "38,25,30,29", false}},
            "岳渊龙", {"--goal", "攻", "--top", "4"}},
        {"a stock, 总, no 客体2",
            {{"霜鬃狮", "60,60,60,60", false}, {"赤臂猿", "10,10,10,10", true},
                {"岚尾狐", "24,7,33,38", false}},
            "岳渊龙",
            {"--goal", "总", "--no-sub2", "--have", "0,0,0,0,3,0,0,0,0,3,0,0,0,0,3,0,0,0,0,3"}},
        {"reach at 50% or more",
            {{"霜鬃狮", "38,19,30,29", false}, {"赤臂猿", "16,13,27,38", false},
                {"赤甲龟", "35,9,5,15", false}, {"岚尾狐", "24,7,33,38", true}},
            "岳渊龙", {"--reach", "25,20,20,25", "--min-chance", "50%", "--max", "20"}},
        {"任意, 攻",
            {{"岚尾狐", "40,30,50,60", false}, {"赤甲龟", "50,40,30,20", true},
                {"岚鬃狼", "20,20,20,20", false}, {"霜鳍鱼", "60,10,10,10", false},
                {"赤臂猿", "30,30,30,30", false}},
            "任意", {"--goal", "攻", "--top", "6"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with no roster, so the recipes can use its own pets only. On the first
        // row there is no file yet, and fs::remove then just returns false.
        fs::remove(m_dir / "roster.json");
        // Recipes name their parents by roster id, while egg, hatch and odds know nothing of the
        // roster; this map leads from the id back to the name and stats they need.
        std::map<std::int64_t, Pet> pets;
        for (const Pet &pet : row.pets)
            pets[add(pet.name, pet.stats, pet.low)] = pet;
        std::vector<std::string> args {"recipe", row.target};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const json answer = runJson(args);
        // Without a recipe the loop below would run zero times and the row would pass with nothing
        // checked.
        ASSERT_FALSE(answer.at("recipes").empty());
        for (const json &recipe : answer.at("recipes")) {
            std::vector<std::string> egg {"egg"};
            // The role is both the key in the recipe and the stem of the options: sub1 gives
            // --sub1 for the stats and --sub1-low for the flag.
            for (const char *role : {"main", "sub1", "sub2"}) {
                // A recipe may do without a parent, as under --no-sub2; the option is then left
                // out, since egg treats a missing parent as none.
                if (recipe.at(role).is_null())
                    continue;
                const Pet &pet = pets.at(recipe.at(role).get<std::int64_t>());
                egg.insert(egg.end(), {std::string("--") + role, pet.stats});
                if (pet.low)
                    egg.push_back(std::string("--") + role + "-low");
            }
            // Egg computes from the typed stats alone, so a match shows that the recipe used the
            // right pets in the right roles, with the right low flags.
            EXPECT_EQ(runJson(egg).at("egg"), recipe.at("egg"));

            std::string eggText;
            std::string planText;
            // Appended piece by piece: mingw's g++ 12 warns (falsely) of an overlapping
            // copy for (a ? "" : ",") + text.
            for (const json &value : recipe.at("egg"))
                eggText.append(eggText.empty() ? "" : ",").append(value.dump());
            // Joined like the egg, where the values 25, 0, 0, 0 become 25,0,0,0. The recipe lists
            // its counts in the order --plan takes them, so no cell has to be moved.
            for (const json &count : recipe.at("plan"))
                planText.append(planText.empty() ? "" : ",").append(count.dump());
            EXPECT_EQ(runJson({"hatch", "--egg", eggText, "--plan", planText}).at("hatched"),
                recipe.at("hatched"));

            const std::string target = recipe.at("target");
            // With 任意 each recipe names a target of its own, so there is no single name to compare
            // with.
            if (row.target != "任意") {
                EXPECT_EQ(target, row.target);
            }
            // Odds may list the target more than once, so the chances are added: two outcomes of
            // 0.25 under the same name would make 0.5. It takes just main and sub1, so sub2 must
            // have no effect on the recipe's chance.
            double chance = 0;
            const json odds = runJson({"odds", pets.at(recipe.at("main").get<std::int64_t>()).name,
                pets.at(recipe.at("sub1").get<std::int64_t>()).name});
            for (const json &outcome : odds.at("outcomes"))
                if (outcome.at("name") == target)
                    chance += outcome.at("probability").get<double>();
            // An exact comparison of doubles, with no tolerance: the recipe must come to the very
            // same value as the sum over the outcomes in their listed order.
            EXPECT_EQ(recipe.at("probability").get<double>(), chance);

            // The recipe's share code opens as its parents, plan and target.
            const json shared = runJson({"share", "decode", recipe.at("share")});
            for (const char *role : {"main", "sub1", "sub2"}) {
                // A parent the recipe lacks must come back from the code as null, not as a pet
                // with empty fields.
                if (recipe.at(role).is_null()) {
                    EXPECT_TRUE(shared.at(role).is_null());
                    continue;
                }
                const Pet &pet = pets.at(recipe.at(role).get<std::int64_t>());
                EXPECT_EQ(shared.at(role).at("name"), pet.name);
                EXPECT_EQ(shared.at(role).at("low"), pet.low);
            }
            EXPECT_EQ(shared.at("plan"), recipe.at("plan"));
            EXPECT_EQ(shared.at("target"), target);
        }
        // A point of the front refers to its recipe by a zero-based index into the recipes of the
        // same answer. An index past the end makes at throw, which fails the test.
        for (const json &point : answer.at("front"))
            EXPECT_EQ(point.at("hatched"),
                answer.at("recipes").at(point.at("recipe").get<std::size_t>()).at("hatched"));
    }

    // 任意 ranks every fused pet the roster can make: more than one here.
    std::set<std::string> targets;
    // The roster is still that of the last row, as files are removed at the start of a row and not
    // at its end. Its five pets are also what reachable works on below.
    const json any = runJson({"recipe", "任意", "--goal", "攻", "--top", "50"});
    for (const json &recipe : any.at("recipes"))
        targets.insert(recipe.at("target").get<std::string>());
    // The set drops repeats, so many recipes for one and the same target would not pass.
    EXPECT_GT(targets.size(), 1u);

    const json reachable = runJson({"reachable"});
    ASSERT_FALSE(reachable.at("fused").empty());
    EXPECT_TRUE(reachable.at("fused").at(0).contains("pairs"));
}

// What a player reads: 任意 adds the 融宠 column, --share adds the recipe's line and code,
// and share encode and decode carry a setup across as typed.
TEST_F(RosterCli, PrintsRecipesAndSetupsForPeople)
{
    add("岚尾狐", "40,30,50,60");
    add("赤甲龟", "50,40,30,20", true);
    add("霜鳍鱼", "60,10,10,10");
    // The plain case first: with a named target and no --share, neither the column nor a code may
    // appear.
    const CliRun one = run({"recipe", "岳渊龙", "--goal", "攻", "--top", "3"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out.find("融宠"), std::string::npos) << one.out;
    EXPECT_EQ(one.out.find("分享码"), std::string::npos) << one.out;

    const CliRun any = run({"recipe", "任意", "--goal", "攻", "--top", "3", "--share", "1"});
    ASSERT_EQ(any.status, 0) << any.err;
    EXPECT_NE(any.out.find("我的宠物能融合出的最强配方（最大攻击）"), std::string::npos) << any.out;
    EXPECT_NE(any.out.find("融宠"), std::string::npos) << any.out;
    // The same question as JSON, without --share: the code and text are in each answer there. Rank
    // 1 of --share is index 0 here, as ranks count from one and 0 is refused.
    const json best = runJson({"recipe", "任意", "--goal", "攻", "--top", "3"}).at("recipes").at(0);
    EXPECT_NE(any.out.find("第1名：" + best.at("text").get<std::string>() + "\n分享码："
                  + best.at("share").get<std::string>() + "\n"),
        std::string::npos)
        << any.out;

    // The plan's first cell is 体 at level 1, and cell 9, which is 1 × 5 + 4, is 攻 at level 5.
    // Empty cells and zeros both print nothing, so only ×1 and ×3 are left in 喂药. The stats 255
    // and 0 try both ends of the range.
    const CliRun encoded = run({"share", "encode", "--main", "岚尾狐:1,2,3,4:低", "--sub1",
        "赤甲龟:255,0,7,8", "--plan", "1,,,,,0,0,0,0,3,0,0,0,0,0,0,0,0,0,0", "--target", "岳鸣凤"});
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    // The code is handed over as printed, behind a web address, so decode has to find it in a
    // pasted link and not only on its own.
    const CliRun decoded = run({"share", "decode", "https://example.org/#r=" + encoded.out});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // Asked of the tool and not written out, so the expected text holds when the demo data
    // changes.
    const std::string dataId = runJson({"data", "id"}).at("id").get<std::string>();
    EXPECT_EQ(decoded.out,
        "主体：岚尾狐 体1 攻2 防3 敏4（80级以下）\n"
        "客体1：赤甲龟 体255 攻0 防7 敏8\n"
        "客体2：无\n"
        "喂药：体1级×1 攻5级×3\n"
        "目标：岳鸣凤\n"
        "数据版本："
            + dataId + "\n");
    EXPECT_EQ(decoded.err, ""); // made on this data: nothing to warn of
}

TEST_F(RosterCli, ListNeverPrintsAFilesControlCharacters)
{
    // A file from elsewhere with a note that would clear the screen and retitle the window.
    std::ofstream(m_dir / "roster.json", std::ios::binary)
        << R"({"format": "karvelin-roster", "version": 1, "entries": [)"
        << R"({"id": 1, "name": "岚尾狐", "stats": [1, 2, 3, 4], "note": "\u001b[2J\u001b]0;x\u0007"},)"
        << R"({"id": 2, "name": "赤甲龟", "stats": [1, 2, 3, 4], "note": "主力"}]})";
    const CliRun list = run({"roster", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.find('\x1B'), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("赤甲龟"), std::string::npos) << list.out;
    // The pet stays, its note without the controls, and the file's bytes are kept aside.
    EXPECT_NE(list.out.find("岚尾狐"), std::string::npos) << list.out;
    // The warning goes to standard error and counts pets from one. The command still succeeds and
    // the list on standard output stays free of it.
    EXPECT_NE(list.err.find("第1只宠物：备注里的换行等控制字符已换成空格"), std::string::npos)
        << list.err;
}

} // namespace
