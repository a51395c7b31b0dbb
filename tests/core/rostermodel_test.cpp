// The roster model's rules, the same for every face: the limits on every way in, the
// name a player types, undo, the stock.
#include "fusion/roster.h"

#include "formats/rosterjson.h"
#include "petdata/petdata.h"
#include "search/petsearch.h"
#include "store/rosterfile.h"
#include "words/search.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using fusion::NameResolution;
using fusion::Roster;
using fusion::RosterEntry;
using fusion::RosterError;

const petdata::PetData &demoData()
{
    static const std::shared_ptr<const petdata::PetData> data
        = petdata::PetData::fromBytes(testsupport::readBytes(testsupport::demoDataPath()));
    return *data;
}

const fusion::PetSearch &demoSearch()
{
    static const fusion::PetSearch search(demoData());
    return search;
}

// The message change throws, or "" when it throws nothing.
std::string refusalOf(const std::function<void()> &change)
{
    try {
        change();
    } catch (const RosterError &error) {
        return error.what();
    }
    return {};
}

std::vector<RosterEntry> pets(std::size_t count)
{
    return std::vector<RosterEntry>(count, RosterEntry {0, "岚尾狐", {30, 20, 25, 30}, false, ""});
}

class RosterModelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("karvelin-roster-model-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

// Every way a pet comes in stops at the limit with the roster's words, and what was saved
// at the limit reads back: a full roster never becomes a file the reader refuses.
TEST_F(RosterModelFile, EveryWayInStopsAtTheLimitAndTheFileReadsBack)
{
    using Change = std::function<void(Roster &)>;
    const RosterEntry picked {0, "岚尾狐", {30, 20, 25, 30}, true, {}};
    // Two taken out: one put back to reach the limit, one that finds it full.
    fusion::RosterRemoval first;
    fusion::RosterRemoval second;
    const struct
    {
        const char *name;
        Change toLimit; // from one below the limit
        Change past; // at the limit
        std::string refusal;
    } rows[] = {
        {"add", [&](Roster &r) { r.add(pets(1).front()); },
            [&](Roster &r) { r.add(pets(1).front()); }, fusion::RosterFullRefusal()},
        {"add many, as an import", [&](Roster &r) { r.add(pets(1)); },
            [&](Roster &r) { r.add(pets(2)); }, fusion::RosterImportTooLargeRefusal()},
        {"add many of one", [&](Roster &r) { r.add(pets(1)); }, [&](Roster &r) { r.add(pets(1)); },
            fusion::RosterImportTooLargeRefusal()},
        {"restore",
            [&](Roster &r) {
                first = r.remove(r.entries().front().id);
                second = r.remove(r.entries().front().id);
                r.add(pets(2));
                EXPECT_EQ(r.restore({first}), 1u);
            },
            [&](Roster &r) { r.restore({second}); }, fusion::RosterFullRefusal()},
        {"the panel's 加入我的宠物",
            [&](Roster &r) { EXPECT_FALSE(r.add(demoSearch(), picked).needsChoice()); },
            [&](Roster &r) { r.add(demoSearch(), picked); }, fusion::RosterFullRefusal()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        fusion::RosterFile file(m_dir / (std::string(row.name) + ".json"));
        file.update([](Roster &r) { r.add(pets(fusion::RosterEntryLimit - 1)); });
        ASSERT_EQ(file.update(row.toLimit).roster.entries().size(), fusion::RosterEntryLimit);
        EXPECT_EQ(refusalOf([&] { file.update(row.past); }), row.refusal);
        const fusion::RosterLoad read = file.load();
        EXPECT_TRUE(read.notice.empty()) << read.notice;
        EXPECT_EQ(read.roster.entries().size(), fusion::RosterEntryLimit);
    }
}

// A fused pet can be 客体2: it may be owned, typed or picked, added or named in an edit.
TEST(RosterModel, TakesAFusedPet)
{
    Roster roster;
    const fusion::RosterTyped added
        = roster.add(demoSearch(), {0, "岳鸣凤", {1, 2, 3, 4}, false, ""});
    ASSERT_FALSE(added.needsChoice());
    EXPECT_EQ(roster.find(added.id)->name, "岳鸣凤");
    const std::int64_t id = roster.add(demoSearch(), {0, "赤甲龟", {1, 2, 3, 4}, false, ""}).id;
    fusion::RosterEdit edit;
    edit.name = "岳渊龙";
    EXPECT_FALSE(roster.edit(demoSearch(), id, edit).needsChoice());
    EXPECT_EQ(roster.find(id)->name, "岳渊龙");
}

// A typed name resolves as the 添加 box resolves it: initials of one pet are that pet,
// text that fits several asks with them and changes nothing, and text that is no pet —
// a stat typed into the name, letters of nothing — is refused with the search's words.
TEST(RosterModel, ResolvesATypedNameOrAsksOrRefuses)
{
    Roster roster;
    const std::int64_t id = roster.add(demoSearch(), {0, "lanweihu", {1, 2, 3, 4}, false, ""}).id;
    EXPECT_EQ(roster.find(id)->name, "岚尾狐");
    const Roster before = roster;

    const fusion::RosterTyped asked = roster.add(demoSearch(), {0, "lzl", {1, 2, 3, 4}, false, ""});
    EXPECT_TRUE(asked.needsChoice());
    EXPECT_EQ(asked.name.result, NameResolution::Result::Several);
    EXPECT_EQ(asked.name.choices, (std::vector<std::string> {"岚鬃狼", "雷鬃狼"}));
    fusion::RosterEdit edit;
    edit.name = "lzl";
    EXPECT_TRUE(roster.edit(demoSearch(), id, edit).needsChoice());
    // Fused pets only, several of them: the player picks among those too.
    EXPECT_TRUE(roster.add(demoSearch(), {0, "yue", {1, 2, 3, 4}, false, ""}).needsChoice());
    EXPECT_EQ(roster, before);

    for (const char *typed : {"300", "qqq"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(refusalOf([&] {
            roster.add(demoSearch(), {0, typed, {1, 2, 3, 4}, false, ""});
        }),
            fusion::UnknownPetText(typed));
        edit.name = typed;
        EXPECT_EQ(
            refusalOf([&] { roster.edit(demoSearch(), id, edit); }), fusion::UnknownPetText(typed));
    }
    EXPECT_EQ(roster, before);

    // A name that comes from a file is the player's record: kept, and marked by IsKnownPet.
    const std::int64_t kept = roster.add(RosterEntry {0, "旧版宠物", {1, 2, 3, 4}, false, ""});
    EXPECT_FALSE(fusion::IsKnownPet(demoData(), *roster.find(kept)));
    // Its stats may be edited while its name stays.
    fusion::RosterEdit stat;
    stat.name = "旧版宠物";
    stat.stats[1] = 99;
    EXPECT_FALSE(roster.edit(demoSearch(), kept, stat).needsChoice());
    EXPECT_EQ(roster.find(kept)->stats, (fusion::Stats {1, 99, 3, 4}));
}

// What the 添加 box suggests while the player types: the search's finds, parents before
// fused pets as the box takes a typed name, an exact name first whatever its kind, at
// most a popup's worth.
TEST(RosterModel, SuggestsNamesAsTheBoxTakesThem)
{
    struct Row
    {
        const char *typed;
        const char *searched; // typed without the spaces around it
        std::vector<std::string> first; // the suggestions begin with these
        bool exact = false;
    };
    const std::vector<Row> rows {
        {"lwh", "lwh", {"岚尾狐", "露尾狐", "雷尾狐"}},
        {" cjg ", "cjg", {"赤甲龟"}},
        {"岳鸣凤", "岳鸣凤", {"岳鸣凤"}, true},
        {"xi", "xi", {}},
        {"l", "l", {}},
        {"", "", {}},
        {"qqqq", "qqqq", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        const std::vector<std::string> names
            = fusion::RosterNameSuggestions(demoSearch(), row.typed);
        const std::vector<fusion::PetSearchHit> hits = demoSearch().find(row.searched);
        EXPECT_EQ(names.size(), std::min(hits.size(), fusion::RosterSuggestionLimit));
        ASSERT_GE(names.size(), row.first.size());
        EXPECT_EQ(
            std::vector<std::string>(names.begin(), names.begin() + row.first.size()), row.first);
        // Past an exact name, no parent after a fused pet.
        bool seenFused = false;
        for (std::size_t i = row.exact ? 1 : 0; i < names.size(); ++i) {
            const bool fused = std::find_if(hits.begin(), hits.end(), [&](const auto &hit) {
                return hit.name == names[i];
            })->fused;
            EXPECT_FALSE(seenFused && !fused) << names[i];
            seenFused = seenFused || fused;
        }
    }
}

// Undo puts an entry back with its own id where it stood; one whose id is in the roster is
// back already and is not put back twice, whoever did it.
TEST(RosterModel, UndoPutsBackOnceWithItsOwnId)
{
    Roster roster;
    roster.add(pets(4));
    const std::vector<fusion::RosterRemoval> removed = roster.remove({2, 4});
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].index, 1u);
    EXPECT_EQ(roster.restore(removed), 2u);
    const Roster whole = roster;
    EXPECT_EQ(roster.entries()[1].id, 2);
    EXPECT_EQ(roster.entries()[3].id, 4);

    // The taken id: undone already (another window, an older file read back).
    EXPECT_EQ(roster.restore(removed), 0u);
    EXPECT_EQ(roster, whole);
    // A roster that never gave the id (a file replaced since) takes it and never gives it.
    Roster fresh;
    EXPECT_EQ(fresh.restore({removed[1]}), 1u);
    EXPECT_EQ(fresh.add(pets(1).front()), 5);

    EXPECT_EQ(refusalOf([&] { roster.remove({2, 9}); }), fusion::RosterNoSuchIdRefusal(9));
    EXPECT_EQ(roster, whole);
}

TEST(RosterModel, RefusesWhatItCannotKeepAndStaysAsItWas)
{
    Roster roster;
    const std::int64_t id = roster.add(pets(1).front());
    fusion::MedicineInventory stock;
    stock[2][4] = fusion::RosterStockLimit;
    roster.setStock(stock);
    EXPECT_EQ(roster.stock(), stock);
    fusion::RosterEdit tooStrong;
    tooStrong.stats[0] = 300;
    fusion::RosterEdit longNote;
    longNote.note = std::string(fusion::RosterNoteLimit + 1, 'x');
    const std::vector<RosterEntry> withBadOne {
        pets(1).front(), {0, "岚尾狐", {1, 2, 3, 256}, false, ""}};

    const struct
    {
        const char *name;
        std::function<void(Roster &)> change;
        std::string refusal;
    } rows[] = {
        {"stock past the limit",
            [&](Roster &r) {
                fusion::MedicineInventory more;
                more[0][0] = fusion::RosterStockLimit + 1;
                r.setStock(more);
            },
            fusion::RosterStockRefusal()},
        {"a negative stock",
            [&](Roster &r) {
                fusion::MedicineInventory less;
                less[3][0] = -1;
                r.setStock(less);
            },
            fusion::RosterStockRefusal()},
        {"a stat typed too high", [&](Roster &r) { r.edit(demoSearch(), id, tooStrong); },
            "体应是0到255的整数"},
        {"a note too long", [&](Roster &r) { r.edit(demoSearch(), id, longNote); },
            fusion::RosterEntryProblem({0, "岚尾狐", {}, false, *longNote.note})},
        {"an import with one bad entry", [&](Roster &r) { r.add(withBadOne); },
            "敏应是0到255的整数"},
        {"an id that is not there", [&](Roster &r) { r.edit(demoSearch(), 7, tooStrong); },
            fusion::RosterNoSuchIdRefusal(7)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Roster changed = roster;
        EXPECT_EQ(refusalOf([&] { row.change(changed); }), row.refusal);
        EXPECT_EQ(changed, roster);
    }
}

// The largest id stops new ids, not the roster: it reads, edits and removes as ever.
TEST(RosterModel, RunsOutOfIdsWithWords)
{
    Roster roster({{fusion::RosterIdLimit, "岚尾狐", {1, 2, 3, 4}, false, ""}}, {},
        fusion::RosterIdLimit + 1);
    EXPECT_EQ(refusalOf([&] { roster.add(pets(1).front()); }), fusion::RosterIdsExhaustedRefusal());
    EXPECT_EQ(roster.entries().size(), 1u);
    EXPECT_EQ(roster.remove(fusion::RosterIdLimit).entry.name, "岚尾狐");
}

} // namespace
