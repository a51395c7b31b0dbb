/*
 * Tests how one recorded fusion is judged against a pet data file and how two such files are
 * compared, mostly on the small in-memory file Pets. An Observation built by fusionOf goes to
 * CheckObservation, whose verdict, probability and ordered explanations are compared with exact
 * values and texts. The data explanations are also held against an independent search: bruteForce
 * edits the file text one change at a time, parses it again and labels what fits, while explained
 * puts CheckObservation's answers under the same labels. The other tests cover the hash that
 * identifies a file and the differences between Pets and edited copies of it.
 */
#include "fusion/dataversion.h"
#include "fusion/observation.h"
#include "fusion/odds.h"
#include "fusion/rule.h"
#include "petdata/sha256.h"
#include "words/observation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using fusion::Observation;
using fusion::ObservationChange;

// Three parent series. 甲 and 乙 (青木系) give class 1 together, so 甲 × 乙 draws earth ×
// water: code 1001, which "融合" names 鹿 though 鹤's record claims it. 丙 has four elements, so its draw varies; 戊 has three, always the first.
const std::string Pets = "[系]\n"
                         "青木系=1\n"
                         "赤焰系=1\n"
                         "玄水系=1\n"
                         "[融合系]\n"
                         "晨曦系=1\n"
                         "[data]\n"
                         "甲=0,0,0,30,20,10,40,40,0,0,0,101,0\n"
                         "乙=0,0,0,20,15,12,9,0,60,0,0,102,0\n"
                         "丙=0,0,0,25,25,25,25,10,20,30,40,103,1\n"
                         "丁=0,0,0,18,14,10,8,0,0,60,0,104,2\n"
                         "戊=0,0,0,18,14,10,8,0,5,60,7,105,0\n"
                         "鹿=1001,0,0,30,25,20,15,40,40,0,0,201,33\n"
                         "龟=1002,0,0,35,20,30,10,0,70,0,0,202,33\n"
                         "凤=1005,0,0,35,20,30,10,0,70,0,0,203,34\n"
                         "鹤=1001,0,0,35,20,30,10,0,70,0,0,204,33\n"
                         "[融合]\n"
                         "1001=鹿\n"
                         "1002=龟\n"
                         "1005=凤\n";

// The stats are those of 甲 and 乙 in Pets and stay the same whichever names are passed. Egg,
// hatched stats, second sub and medicine plan are not assigned here, so only the fusion itself is
// in question until a test adds them.
Observation fusionOf(std::string main, std::string sub, std::string fused)
{
    Observation observation;
    observation.main = {std::move(main), {30, 20, 10, 40}, false};
    observation.sub1 = {std::move(sub), {20, 15, 12, 9}, false};
    observation.fused = std::move(fused);
    return observation;
}

// Keeps the order CheckObservation gives, because the caller compares the list by position as well
// as by content.
std::vector<std::string> explanationTexts(
    const petdata::PetData &data, const Observation &observation)
{
    std::vector<std::string> texts;
    for (const auto &change : fusion::CheckObservation(data, observation).explanations)
        texts.push_back(fusion::ObservationChangeText(data, observation, change));
    return texts;
}

TEST(Sha256, MatchesTheStandardVectors)
{
    EXPECT_EQ(
        petdata::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(petdata::Sha256Hex("abc"),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first tail block.
    EXPECT_EQ(petdata::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1,000,000 is exactly 15,625 blocks of 64 bytes, so the message leaves no tail and the
    // padding fills a block of its own.
    EXPECT_EQ(petdata::Sha256Hex(std::string(1000000, 'a')),
        "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Probability and fit are separate answers. The egg and medicine rows expect probability 1.0,
// because 甲 × 乙 is certain to give 鹿, and still do not fit, because the recorded stats disagree.
TEST(CheckObservation, TellsFitsAndNamesTheSingleChanges)
{
    const auto data = petdata::PetData::fromBytes(Pets);
    struct Row
    {
        const char *name;
        Observation observation;
        bool fits;
        double probability;
        std::vector<std::string> explanations;
    };
    Observation lowMain = fusionOf("甲", "乙", "鹿");
    // The copy is taken before the flag is set, so lowMain keeps belowLevel80 false while its egg
    // is computed with the flag true. Flipping that one flag is then what reconciles the two.
    Observation lowMainAsPlayed = lowMain;
    lowMainAsPlayed.main.belowLevel80 = true;
    lowMain.egg = fusion::ObservedEgg(lowMainAsPlayed);
    Observation forgotSub2 = fusionOf("甲", "乙", "鹿");
    forgotSub2.egg = fusion::Stats {22, 15, 8, 25};
    Observation extraSub2 = fusionOf("甲", "乙", "鹿");
    // The second sub is recorded with high stats, but the egg below is one that the two other
    // parents give without it, so removing 丁 is the expected explanation.
    extraSub2.sub2 = fusion::ObservedParent {"丁", {100, 100, 100, 100}, false};
    extraSub2.egg = fusion::Stats {26, 18, 10, 27};
    Observation medicine = fusionOf("甲", "乙", "鹿");
    // The plan is optional and must hold a value before the next line writes through it. The value
    // starts with zero counts, and the indexes are stat then medicine level, both from zero:
    // [0][4] is 体力 at level 5.
    medicine.plan = fusion::MedicinePlan {};
    (*medicine.plan)[0][4] = 4;
    // Hatched with five medicines while the plan records four, from the same computed egg, so the
    // one difference is a single count. The lambda is called on the spot to build that other plan.
    medicine.hatched = fusion::HatchEgg(fusion::ObservedEgg(medicine), [] {
        fusion::MedicinePlan plan {};
        plan[0][4] = 5;
        return plan;
    }());
    Observation wrongEgg = medicine;
    // Gives a measured egg the parents do not produce, then hatches again from that egg with the
    // recorded plan. This replaces the five-medicine result copied from medicine, so hatching
    // agrees and the egg alone disagrees.
    wrongEgg.egg = fusion::Stats {20, 20, 20, 20};
    wrongEgg.hatched = fusion::HatchEgg(*wrongEgg.egg, *wrongEgg.plan);

    // The expected lists fix the order too. For 戊 × 乙 the two element changes come before the
    // entry for code 1002, even though the change to 戊 reaches only 50% and the entry 100%;
    // between the two elements, the likelier one is first.
    const std::vector<Row> rows = {
        {"certain fusion", fusionOf("甲", "乙", "鹿"), true, 1.0, {}},
        {"four elements: one of two draws", fusionOf("丙", "乙", "凤"), true, 0.5, {}},
        {"another pet for the code", fusionOf("甲", "乙", "龟"), false, 0.0,
            {"若「融合」里代码1001是龟（数据里是鹿），融合出龟的概率是 100%"}},
        {"series before another pet's code", fusionOf("甲", "乙", "凤"), false, 0.0,
            {"若甲的系是赤焰系（数据里是青木系），融合出凤的概率是 100%",
                "若乙的系是赤焰系（数据里是青木系），融合出凤的概率是 100%",
                "若「融合」里代码1001是凤（数据里是鹿），融合出凤的概率是 100%"}},
        {"the code the fused pet's own record gives comes first", fusionOf("甲", "乙", "鹤"), false,
            0.0,
            {"若「融合」里代码1001是鹤（数据里是鹿），鹤自己的记录也是代码1001，融合出鹤的概率是 "
             "100%"}},
        {"a missing element", fusionOf("戊", "乙", "鹿"), false, 0.0,
            {"若乙的地属性大于0（数据里是0），融合出鹿的概率是 100%",
                "若戊的地属性大于0（数据里是0），融合出鹿的概率是 50%",
                "若「融合」里代码1002是鹿（数据里是龟），融合出鹿的概率是 100%"}},
        {"main below level 80", lowMain, false, 1.0,
            {"若主体其实在80级以下（录入的是不在80级以下）"}},

        {"a forgotten 客体2", forgotSub2, false, 1.0,
            {"若其实还放了客体2（体0到5、攻1到4、防0到3、敏0，不在80级以下）"}},
        {"no 客体2 after all", extraSub2, false, 1.0, {"若其实没有放客体2「丁」"}},
        {"one medicine off", medicine, false,
            1.0, // The total gain is shared by the egg's stats, whichever stat's medicine gave it.
            {"若体力5级其实喂了 5 颗（录入的是 4 颗）", "若腕力5级其实喂了 1 颗（录入的是 0 颗）",
                "若耐力5级其实喂了 1 颗（录入的是 0 颗）",
                "若速度5级其实喂了 1 颗（录入的是 0 颗）"}},
        {"the egg alone is off", wrongEgg, false, 1.0,
            {"从实测的宠物蛋孵化，结果与实测对得上：不对的只是宠物蛋，不是喂药和孵化"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto check = fusion::CheckObservation(*data, row.observation);
        EXPECT_EQ(check.fits(), row.fits);
        EXPECT_DOUBLE_EQ(check.fusion.probability, row.probability);
        // The whole list is compared, so a surplus, missing or misplaced explanation fails the
        // row.
        EXPECT_EQ(explanationTexts(*data, row.observation), row.explanations);
    }
}

// ---- The data explanations against every single change, made in the file itself ----

// The file with one record replaced: a first occurrence is what the reader takes.
std::string withRecord(const std::string &text, const std::string &name,
    const std::array<std::int32_t, petdata::PetRecord::FieldCount> &fields)
{
    std::string line = name + "=";
    for (int i = 0; i < petdata::PetRecord::FieldCount; ++i)
        line += (i ? "," : "") + std::to_string(fields[i]);
    std::string changed = text;
    // The 7 is the byte length of the header with its line break. The new line goes directly below
    // it, ahead of the pet's original line, which stays in the text but is no longer the first
    // occurrence.
    changed.insert(changed.find("[data]\n") + 7, line + "\n");
    return changed;
}

// Puts the entry at the top of the section, so it wins over an existing entry for the same code.
// The header's length is taken from the string because its two Chinese characters occupy several
// bytes each.
std::string withFusionEntry(const std::string &text, std::int32_t code, const std::string &name)
{
    std::string changed = text;
    changed.insert(changed.find("[融合]\n") + std::string("[融合]\n").size(),
        std::to_string(code) + "=" + name + "\n");
    return changed;
}

// Parses the edited text afresh and asks for the odds of the two parents by name. One outcome with
// the fused name and at least one state is enough; the recorded stats play no part.
bool fitsIn(const std::string &text, const Observation &observation)
{
    const petdata::PetData data(text);
    for (const auto &outcome :
        fusion::PredictionOdds(data, observation.main.name, observation.sub1.name)) {
        if (outcome.name == observation.fused && outcome.states > 0)
            return true;
    }
    return false;
}

// Makes each candidate change in the text and keeps a label for those after which the fusion fits.
// The labels must match those of explained character for character, since the two sets are
// compared directly.
std::set<std::string> bruteForce(const std::string &text, const Observation &observation)
{
    const petdata::PetData data(text);
    std::set<std::string> found;
    const auto fieldsOf = [&](const std::string &name) {
        std::array<std::int32_t, petdata::PetRecord::FieldCount> fields {};
        for (int i = 0; i < petdata::PetRecord::FieldCount; ++i)
            fields[i] = data.ReadPetValue(name, i);
        return fields;
    };
    // The set visits a pet once when it is both main and sub; its edited record then counts for
    // both parents.
    for (const std::string &pet : std::set {observation.main.name, observation.sub1.name}) {
        const auto fields = fieldsOf(pet);
        for (std::int32_t series = 0; series < static_cast<std::int32_t>(data.ListSeries().size());
             ++series) {
            auto changed = fields;
            changed[petdata::field::Series] = series;
            // The series the pet already has is skipped, as it would be no change.
            if (series != fields[petdata::field::Series]
                && fitsIn(withRecord(text, pet, changed), observation))
                found.insert("series " + pet + " " + std::to_string(series));
        }
        for (int element = 0; element < petdata::ElementCount; ++element) {
            auto changed = fields;
            auto &value = changed[petdata::elementField(element)];
            // Switches the element between present and absent: 40 becomes 0, and 0 becomes 50.
            value = value > 0 ? 0 : 50;
            if (fitsIn(withRecord(text, pet, changed), observation))
                found.insert("element " + pet + " " + std::to_string(element));
        }
    }
    // A set, because a code may stand in several cells of the table and needs only one trial.
    std::set<std::int32_t> codes;
    for (const auto &row : fusion::FusionCodeTable)
        codes.insert(row.begin(), row.end());
    for (std::int32_t code : codes) {
        // Codes these parents cannot draw are tried as well; fitsIn rejects them, because the new
        // entry does not affect their outcomes.
        if (fitsIn(withFusionEntry(text, code, observation.fused), observation))
            found.insert("entry " + std::to_string(code));
        // A fused name without a record, such as 不存在, has no code of its own to change.
        if (data.recordOf(observation.fused)) {
            // The fused pet's own code: never a reason, as the rule names pets through "融合".
            auto changed = fieldsOf(observation.fused);
            changed[petdata::field::FusionCode] = code;
            // explained has no such label, so a single hit here would make the two sets differ and
            // fail the test.
            if (fitsIn(withRecord(text, observation.fused, changed), observation))
                found.insert("own code " + std::to_string(code));
        }
    }
    return found;
}

// Only the three kinds of change to the data are turned into labels; others, such as medicine or
// level, are passed over because bruteForce does not try them. Being a set, the result ignores
// order.
std::set<std::string> explained(const std::string &text, const Observation &observation)
{
    const petdata::PetData data(text);
    std::set<std::string> found;
    for (const ObservationChange &change :
        fusion::CheckObservation(data, observation).explanations) {
        using Kind = ObservationChange::Kind;
        if (change.kind == Kind::Series)
            found.insert("series " + change.pet + " " + std::to_string(change.to));
        else if (change.kind == Kind::Element)
            found.insert("element " + change.pet + " " + std::to_string(change.element));
        else if (change.kind == Kind::FusionEntry)
            found.insert("entry " + std::to_string(change.code));
    }
    return found;
}

TEST(CheckObservation, DataExplanationsAreEverySingleChangeThatFits)
{
    // A second file: a pet with two elements, a code "融合" lacks, 凤 named twice.
    const std::string other = "[系]\n甲系=1\n乙系=1\n[data]\n"
                              "子=0,0,0,1,1,1,1,0,30,30,0,1,0\n"
                              "丑=0,0,0,1,1,1,1,30,30,30,30,2,1\n"
                              "寅=0,0,0,1,1,1,1,0,0,0,9,3,1\n"
                              "凤=1002,0,0,1,1,1,1,0,9,0,0,4,33\n"
                              "[融合]\n1005=凤\n1006=凤\n1002=龙\n";
    std::size_t checked = 0;
    for (const std::string &text : {Pets, other}) {
        const petdata::PetData data(text);
        std::vector<std::string> parents;
        // Starts with a name neither file holds, so the comparison also covers a fused pet that
        // only a new "融合" entry could produce.
        std::vector<std::string> fused {"不存在"};
        data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
            (record->field(petdata::field::Series) < petdata::FusedSeriesBase ? parents : fused)
                .emplace_back(name);
        });
        for (const auto &main : parents) {
            for (const auto &sub : parents) {
                for (const auto &got : fused) {
                    const Observation observation = fusionOf(main, sub, got);
                    SCOPED_TRACE(main + " × " + sub + " → " + got);
                    // Explanations are compared only where the fusion does not fit. Pairs of a pet
                    // with itself are included.
                    if (fusion::CheckObservation(data, observation).fusion.fits)
                        continue;
                    EXPECT_EQ(explained(text, observation), bruteForce(text, observation));
                    ++checked;
                }
            }
        }
    }
    // Guards against a loop that skips nearly everything. Pets offers 5 × 5 × 5 = 125 combinations
    // and the second file 3 × 3 × 2 = 18, less those that fit.
    EXPECT_GT(checked, 40u);
}

TEST(DataVersion, NamesTheBytesAndCountsTheFile)
{
    // The second argument is the file's time in seconds. It is a whole number of days, 20,819 ×
    // 86,400, so it falls on midnight UTC.
    const auto data = petdata::PetData::fromBytes(Pets, 1798761600);
    const auto version = fusion::DataVersionOf(*data);
    EXPECT_EQ(version.sha256, petdata::Sha256Hex(Pets));
    EXPECT_EQ(version.id, version.sha256.substr(0, 8));
    EXPECT_EQ(version.pets, 9u);
    EXPECT_EQ(version.parents, 5u);
    EXPECT_EQ(version.fused, 4u);
    EXPECT_EQ(version.series, 3u);
    EXPECT_EQ(version.fusedSeries, 1u);
    // Four fused records carry a code, but 鹿 and 鹤 share 1001, which leaves three.
    EXPECT_EQ(version.codes, 3u);
    EXPECT_EQ(fusion::DataVersionText(version),
        "数据版本 " + version.id
            + "（宠物 9 只：普通 5 只、融合 4 只；系 3 个、融合系 1 个、融合代码 3 个；文件日期 "
              "2027-01-01）");
}

// The identity is of the bytes on disk, whatever they decode to: a byte-order mark and
// GB18030 count, though the text the rule reads is the same.
TEST(DataVersion, IsTheHashOfTheStoredBytesInEveryEncoding)
{
    const std::string marked = "\xEF\xBB\xBF" + std::string(Pets);
    // "[data]" with one pet named 狐 (BA FC in GB18030), so the file is not UTF-8.
    const std::string gb18030 = "[data]\r\n\xBA\xFC=1\r\n";
    for (const std::string &bytes : {std::string(Pets), marked, gb18030}) {
        const auto data = petdata::PetData::fromBytes(bytes);
        EXPECT_EQ(data->sha256(), petdata::Sha256Hex(bytes));
        EXPECT_EQ(data->sha256(), petdata::Sha256Hex(bytes)); // asked again, the same
    }
    EXPECT_NE(petdata::PetData::fromBytes(marked)->sha256(),
        petdata::PetData::fromBytes(std::string(Pets))->sha256());
}

// Changes the first occurrence only. The pattern must be present: otherwise find returns npos and
// replace throws std::out_of_range, so a mistyped pattern cannot pass as an unchanged file.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(DiffPetData, FindsEachKindOfChange)
{
    const petdata::PetData before(Pets);
    struct Row
    {
        const char *name;
        std::string after;
        std::string expected; // a line the text holds
        std::uint64_t pairsChanged;
    };
    // 甲 is main or sub of 8 ordered pairs with the four other parents.
    const std::vector<Row> rows = {
        {"a pet's series", replaced(Pets, "40,0,0,0,101,0", "40,0,0,0,101,1"),
            "甲：系：青木系 → 赤焰系", 8},
        {"an element", replaced(Pets, "40,0,0,0,101,0", "40,9,0,0,101,0"), "甲：水属性：0 → 9", 0},
        {"a stat only", replaced(Pets, "甲=0,0,0,30", "甲=0,0,0,31"), "甲：体：30 → 31", 0},
        {"a pet added", Pets + "", "", 0},
        {"a code remapped", replaced(Pets, "1001=鹿", "1001=龟"), "代码1001：鹿 → 龟", 0},
        {"a series moved", replaced(Pets, "青木系=1\n赤焰系=1\n", "赤焰系=1\n青木系=1\n"),
            "青木系 从第 1 个移到第 2 个", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string after = row.after;
        // The row's own text is a placeholder; the real one is built here, with 己 as the last
        // record of the data section. The expected count of 0 means that pairs with the new pet
        // are not counted as changed.
        if (std::string(row.name) == "a pet added")
            after = replaced(Pets, "[融合]\n", "己=0,0,0,1,1,1,1,9,0,0,0,9,0\n[融合]\n");
        const petdata::PetData now(after);
        const auto diff = fusion::DiffPetData(before, now);
        const std::string text = fusion::DataDiffText(before, now, diff);
        if (!std::string(row.expected).empty()) {
            EXPECT_NE(text.find(row.expected), std::string::npos) << text;
        }
        if (std::string(row.name) == "a pet added") {
            EXPECT_EQ(diff.petsAdded, std::vector<std::string> {"己"});
        }
        // The row's 0 is not used for the remapped code, which does change pairs; the next test
        // counts those one by one.
        if (std::string(row.name) != "a code remapped") {
            EXPECT_EQ(diff.pairsChanged, row.pairsChanged);
        }
    }
}

TEST(DiffPetData, CountsChangedPairsAndJournalVerdicts)
{
    const petdata::PetData before(Pets);
    // 鹿 becomes 龟 for code 1001: every pair giving 1001 now gives 龟.
    const petdata::PetData after(replaced(Pets, "1001=鹿", "1001=龟"));
    // The two observations are mirror images: 鹿 fits only the first file and 龟 only the second, so
    // each id must land in a different list.
    Observation fitted = fusionOf("甲", "乙", "鹿");
    fitted.id = 7;
    Observation misfit = fusionOf("甲", "乙", "龟");
    misfit.id = 8;
    const auto diff = fusion::DiffPetData(before, after, {fitted, misfit});
    EXPECT_EQ(diff.nowMisfit, std::vector<std::int64_t> {7});
    EXPECT_EQ(diff.nowFit, std::vector<std::int64_t> {8});

    // The same count pair by pair.
    std::vector<std::string> parents {"甲", "乙", "丙", "丁", "戊"};
    std::uint64_t changed = 0;
    for (const auto &main : parents) {
        for (const auto &sub : parents) {
            // A pet paired with itself is left out, in line with the count of 8 for 甲 in the test
            // above.
            if (main == sub)
                continue;
            const auto a = fusion::PredictionOdds(before, main, sub);
            const auto b = fusion::PredictionOdds(after, main, sub);
            // Starting from equal sizes keeps b[i] within range, and the loop stops at the first
            // difference.
            bool same = a.size() == b.size();
            for (std::size_t i = 0; same && i < a.size(); ++i)
                same = a[i].code == b[i].code && a[i].name == b[i].name
                    && a[i].states == b[i].states;
            changed += same ? 0 : 1;
        }
    }
    // Without this, the equality below could hold as 0 == 0 and prove nothing.
    EXPECT_GT(changed, 0u);
    EXPECT_EQ(diff.pairsChanged, changed);
    EXPECT_EQ(diff.codesRemapped.size(), 1u);
}

} // namespace
