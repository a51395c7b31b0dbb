/*
 * Puts into words how a player's observed fusion compares with the computed one, and how two
 * versions of the data file differ. The functions only format: the fits, explanations and
 * differences arrive already worked out in ObservationCheck and DataDiff, and no state is kept
 * between calls. ObservationText and ObservationReport both build on ObservationVerdict and
 * explanationLines, so the two give the same conclusion for the same check. DataDiffText gathers
 * the lines for pets, series, codes and recipes under headings. Optional parts such as the egg,
 * the hatching or the second sub pet are tested before they are read.
 */
#include "words/observation.h"

#include "words/chances.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/wordparts.h"

#include <chrono>

namespace fusion {

using namespace wordparts;

namespace {

constexpr std::array<std::string_view, 3> ParentNames {"主体", "客体1", "客体2"};

std::string statsText(const Stats &stats)
{
    std::string text;
    for (int stat = 0; stat < 4; ++stat)
        text += (stat ? " " : "") + std::string(StatName(stat)) + std::to_string(stats[stat]);
    return text;
}

// "体、攻" for the stats where two lists differ.
std::string differingStats(const Stats &a, const Stats &b)
{
    std::string text;
    for (int stat = 0; stat < 4; ++stat) {
        // Compares by position, so both lists must use the same stat order, which is also the
        // order StatName expects.
        if (a[stat] != b[stat])
            text += (text.empty() ? "" : "、") + std::string(StatName(stat));
    }
    return text;
}

std::string lowText(bool belowLevel80)
{
    return belowLevel80 ? "在80级以下" : "不在80级以下";
}

std::string parentLine(std::string_view role, const ObservedParent &parent)
{
    return std::string(role) + "：" + parent.name + "（" + statsText(parent.stats) + "，"
        + lowText(parent.belowLevel80) + "）";
}

std::string planText(const MedicinePlan &plan)
{
    std::string text;
    for (int stat = 0; stat < 4; ++stat) {
        // The plan's grade index starts at 0 while the player's grades start at 1: a count of 10
        // at plan[0][4] reads "体力5级 10颗". Zero counts are skipped, and a plan of nothing but zeros
        // becomes "不喂药".
        for (int grade = 0; grade < MedicineGrades; ++grade) {
            if (plan[stat][grade] == 0)
                continue;
            text += (text.empty() ? "" : "、") + std::string(MedicineName(stat))
                + GradeName(grade + 1) + " " + std::to_string(plan[stat][grade]) + "颗";
        }
    }
    return text.empty() ? "不喂药" : text;
}

std::string seriesName(const petdata::PetData &data, std::int32_t index)
{
    return SeriesText(data, index);
}

// The ending shared by the explanations that change the data. states counts generator states out
// of GeneratorStates; both are converted to double before the division, because an integer
// division would give 0 for every count below the total.
std::string fusedChance(const Observation &observation, std::uint64_t states)
{
    return "，融合出" + observation.fused + "的概率是 "
        + ChanceText(static_cast<double>(states) / static_cast<double>(GeneratorStates));
}

std::string outcomesText(const std::vector<Outcome> &outcomes)
{
    std::string text;
    for (const Outcome &outcome : outcomes)
        text += (text.empty() ? "" : "、") + OutcomeName(outcome) + " "
            + ChanceText(outcome.probability);
    return text;
}

// The verdict comes from fit.fits, while the stats named in brackets come from comparing the two
// lists afresh. With 体18 computed, 体19 observed and the rest equal, a misfit ends in "对不上（体不同）".
std::string statsFitLine(std::string_view what, const StatsFit &fit)
{
    return std::string(what) + "：算出 " + statsText(fit.computed) + "，实测 "
        + statsText(fit.observed) + "——"
        + (fit.fits ? std::string("对得上")
                    : "对不上（" + differingStats(fit.computed, fit.observed) + "不同）");
}

std::string explanationLines(
    const petdata::PetData &data, const Observation &observation, const ObservationCheck &check)
{
    // The empty text tells ObservationText and ObservationReport to add nothing, not even a line
    // break.
    if (check.fits())
        return {};
    // What the player entered decides the egg and the hatching, the data file the fused
    // pet: each group makes its own part fit.
    const bool statsWrong = (check.egg && !check.egg->fits) || (check.hatch && !check.hatch->fits);
    std::string text;
    std::size_t number = 0;
    // Writes one heading with its numbered changes. entered picks the changes to what the player
    // typed in (true) or to the data file (false), so each change is listed under one heading at
    // most. number lives outside the lambda and runs on: if the first group ends at 3, the second
    // starts at 4, and a number names one change in the whole text.
    const auto group = [&](bool wrong, bool entered, std::string_view part) {
        if (!wrong)
            return;
        text += std::string(text.empty() ? "" : "\n") + "只改一处就能让" + std::string(part)
            + "对得上的可能（可能性大的在前；这只说明这样改能对上，不证明原因就是它）：";
        bool any = false;
        for (const ObservationChange &change : check.explanations) {
            if (change.entered() != entered)
                continue;
            text += "\n" + std::to_string(++number) + ". "
                + ObservationChangeText(data, observation, change);
            any = true;
        }
        // The heading is already written at this point, so a group without a matching change needs
        // this line to say that no single change was found.
        if (!any)
            text += "\n没有：可能不止一处不对，或有数据和录入以外的原因。";
    };
    group(statsWrong, true, "属性");
    group(!check.fusion.fits, false, "融合结果");
    return text;
}

} // namespace

std::string DateText(std::optional<std::int64_t> seconds)
{
    if (!seconds)
        return "未知";
    using namespace std::chrono;
    // floor rounds towards the past, also for negative values: -1 gives 1969-12-31, where a
    // truncating cast would give 1970-01-01. No time zone is applied, so the day is the UTC one.
    const year_month_day day {floor<days>(sys_seconds {std::chrono::seconds {*seconds}})};
    // Pads month and day to two digits, so March reads "03".
    const auto two = [](unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return std::to_string(static_cast<int>(day.year())) + "-" + two(unsigned(day.month())) + "-"
        + two(unsigned(day.day()));
}

std::string DataIdText(const DataVersion &version)
{
    return "数据版本 " + version.id;
}

std::string DataVersionText(const DataVersion &version)
{
    return DataIdText(version) + "（宠物 " + std::to_string(version.pets) + " 只：普通 "
        + std::to_string(version.parents) + " 只、融合 " + std::to_string(version.fused)
        + " 只；系 " + std::to_string(version.series) + " 个、融合系 "
        + std::to_string(version.fusedSeries) + " 个、融合代码 " + std::to_string(version.codes)
        + " 个；文件日期 " + DateText(version.modified) + "）";
}

std::string ObservationChangeText(
    const petdata::PetData &data, const Observation &observation, const ObservationChange &change)
{
    using Kind = ObservationChange::Kind;
    // Each kind fills its own fields of change, so a case reads only those that belong to its
    // kind. There is no default label; a value outside the enumerators falls through to the empty
    // text at the end.
    switch (change.kind) {
    case Kind::BelowLevel80:
        // from and to serve as flags here: any nonzero value means below level 80.
        return "若" + std::string(nameAt(ParentNames, change.parent)) + "其实"
            + lowText(change.to != 0) + "（录入的是" + lowText(change.from != 0) + "）";
    case Kind::Sub2Absent:
        // sub2 is optional, so it is tested first; without it an empty name is quoted instead of
        // reading an empty optional.
        return std::string("若其实没有放客体2")
            + wordparts::quoted(observation.sub2 ? observation.sub2->name : "");
    case Kind::Sub2Present: {
        std::string ranges;
        for (int stat = 0; stat < 4; ++stat) {
            ranges += (stat ? "、" : "") + std::string(StatName(stat))
                + std::to_string(change.low[stat]);
            // The second sub pet's stats are known only as ranges. A low of 18 and a high of 20
            // read "体18到20"; equal ends read just "体18".
            if (change.high[stat] != change.low[stat])
                ranges += "到" + std::to_string(change.high[stat]);
        }
        return "若其实还放了客体2（" + ranges + "，" + lowText(change.sub2BelowLevel80) + "）";
    }
    case Kind::MedicineCount:
        return "若" + std::string(MedicineName(change.stat)) + GradeName(change.grade) + "其实喂了 "
            + std::to_string(change.to) + " 颗（录入的是 " + std::to_string(change.from) + " 颗）";
    case Kind::HatchedFromObservedEgg:
        return "从实测的宠物蛋孵化，结果与实测对得上：不对的只是宠物蛋，不是喂药和孵化";
    case Kind::Series:
        return "若" + change.pet + "的系是" + seriesName(data, change.to) + "（数据里是"
            + seriesName(data, change.from) + "）" + fusedChance(observation, change.states);
    case Kind::Element: {
        const std::string element = std::string(ElementName(change.element)) + "属性";
        // Only whether to is zero matters for the wording, "大于0" or "是0"; the value in the data is
        // printed exactly.
        return "若" + change.pet + "的" + element + (change.to ? "大于0" : "是0") + "（数据里是"
            + std::to_string(change.from) + "）" + fusedChance(observation, change.states);
    }
    case Kind::FusionEntry: {
        // oldName is empty when the data has no entry for this code, which is worded differently
        // from an entry that names another pet.
        std::string text = std::string("若")
            + wordparts::quoted(std::string(petdata::FusionSection)) + "里代码"
            + std::to_string(change.code) + "是" + observation.fused + "（数据里"
            + (change.oldName ? "是" + *change.oldName : std::string("没有这个代码")) + "）";
        if (change.codeIsFusedPets)
            text += "，" + observation.fused + "自己的记录也是代码" + std::to_string(change.code);
        return text + fusedChance(observation, change.states);
    }
    }
    return {};
}

std::string ObservationVerdict(const Observation &observation, const ObservationCheck &check)
{
    const std::string parents = ParentsText(observation.main.name, observation.sub1.name);
    // A full fit returns early, so the probability is printed only when the observed pet is a
    // possible outcome.
    if (check.fits())
        return "对得上：按这份数据，" + parents + " 融合出" + observation.fused + "的概率是 "
            + ChanceText(check.fusion.probability) + "，实测的属性也都算得出。";
    // Collects the failed parts in the order fusion, egg, hatching. Each later part puts "；" in
    // front only if something is already there, so the sentence reads properly whichever parts
    // failed.
    std::string wrong;
    if (!check.fusion.fits)
        wrong = "按这份数据，" + parents + " 融合不出" + observation.fused;
    if (check.egg && !check.egg->fits)
        wrong += (wrong.empty() ? "" : "；") + std::string("宠物蛋的属性与算出的不同");
    if (check.hatch && !check.hatch->fits)
        wrong += (wrong.empty() ? "" : "；") + std::string("孵化结果与算出的不同");
    return "对不上：" + wrong + "。";
}

std::string ObservationExplanationText(
    const petdata::PetData &data, const Observation &observation, const ObservationCheck &check)
{
    return explanationLines(data, observation, check);
}

std::string ObservationText(
    const petdata::PetData &data, const Observation &observation, const ObservationCheck &check)
{
    std::string text = ObservationVerdict(observation, check);
    text += "\n融合：" + ParentsText(observation.main.name, observation.sub1.name) + " 可能的结果："
        + outcomesText(check.fusion.outcomes) + "；实测得到 " + observation.fused + "——"
        + (check.fusion.fits ? "对得上" : "对不上");
    // The egg and hatching lines appear only when the check compared them; the fusion line above
    // is always there.
    if (check.egg)
        text += "\n" + statsFitLine("宠物蛋", *check.egg);
    if (check.hatch)
        text += "\n" + statsFitLine("孵化结果", *check.hatch);
    const std::string explanations = explanationLines(data, observation, check);
    if (!explanations.empty())
        text += "\n" + explanations;
    return text;
}

std::string ObservationReport(const petdata::PetData &data, const Observation &observation,
    const ObservationCheck &check, const DataVersion &version, std::string_view programVersion)
{
    std::string text
        = "【实测核对】Karvelin " + std::string(programVersion) + "，" + DataVersionText(version);
    // An observation without a data id gives nothing to compare, and an equal id needs no remark.
    // The line appears only when the record was made with another data version than the one
    // checked now.
    if (!observation.dataId.empty() && observation.dataId != version.id)
        text += "\n（记录时用的是数据版本 " + observation.dataId + "）";
    text += "\n" + parentLine("主体", observation.main);
    text += "\n" + parentLine("客体1", observation.sub1);
    text += "\n"
        + (observation.sub2 ? parentLine("客体2", *observation.sub2) : std::string("客体2：无"));
    if (observation.plan)
        text += "\n喂药：" + planText(*observation.plan);
    text += "\n计算器预测：" + outcomesText(check.fusion.outcomes);
    // Three cases: a checked egg prints its computed stats; an observation without an egg prints
    // the stats ObservedEgg gives for it; an observed egg that has no check prints nothing here,
    // and its measured stats still follow in the section on what the game gave.
    if (check.egg || !observation.egg)
        text += "，宠物蛋 " + statsText(check.egg ? check.egg->computed : ObservedEgg(observation));
    if (check.hatch)
        text += "，孵化 " + statsText(check.hatch->computed);
    text += "\n游戏里得到：" + observation.fused;
    if (observation.egg)
        text += "，宠物蛋 " + statsText(*observation.egg);
    if (observation.hatched)
        text += "，孵化 " + statsText(*observation.hatched);
    if (!observation.note.empty())
        text += "\n备注：" + observation.note;
    text += "\n结论：" + ObservationVerdict(observation, check);
    const std::string explanations = explanationLines(data, observation, check);
    if (!explanations.empty())
        text += "\n" + explanations;
    return text;
}

std::string_view ObservedOutcomeMark()
{
    return "游戏给的";
}

std::string_view ComputedStatsCaption()
{
    return "算出";
}

std::string_view ObservedStatsCaption()
{
    return "实测";
}

std::string_view FitWord(bool fits)
{
    return fits ? "对得上" : "对不上";
}

std::string JournalRecheckText(std::size_t observations, std::size_t misfits)
{
    if (misfits > 0)
        return "新数据与 " + std::to_string(misfits) + " 条实测不符";
    return "新数据与全部 " + std::to_string(observations) + " 条实测都对得上";
}

std::string JournalFitText(std::size_t observations, std::size_t fit)
{
    // Without observations a count of fits would say nothing, so an empty journal gets its own
    // sentence.
    if (observations == 0)
        return "还没有实测记录";
    std::string text
        = std::to_string(observations) + " 条实测中 " + std::to_string(fit) + " 条对得上";
    // The counts are unsigned, so the subtraction is done only after this test; otherwise a fit
    // above observations would wrap to a huge number. 12 observations with 9 fits read "12 条实测中 9
    // 条对得上，3 条对不上".
    if (fit < observations)
        text += "，" + std::to_string(observations - fit) + " 条对不上";
    return text;
}

std::string VerifySummary(std::size_t observations, std::size_t fit, const DataVersion &version)
{
    return JournalFitText(observations, fit) + "。" + DataVersionText(version);
}

// Names a record field by its index, with -1 standing for the record as a whole. The single fields
// are matched first, then the two runs of four for stats and elements, where the offset from the
// run's start is the index StatName and ElementName take. Any other index is shown by position
// counted from 1, so index n reads "第n+1项".
std::string RecordFieldName(int field)
{
    switch (field) {
    case petdata::field::FusionCode:
        return "融合代码";
    case petdata::field::Picture:
        return "图片编号";
    case petdata::field::Series:
        return "系";
    case -1:
        return "记录";
    default:
        break;
    }
    if (field >= petdata::field::FirstStat && field < petdata::field::FirstStat + 4)
        return std::string(StatName(field - petdata::field::FirstStat));
    if (field >= petdata::field::FirstElement && field < petdata::field::FirstElement + 4)
        return std::string(ElementName(field - petdata::field::FirstElement)) + "属性";
    return "第" + std::to_string(field + 1) + "项";
}

std::string FieldChangeText(const petdata::PetData &before, const petdata::PetData &after,
    const DataDiff::FieldChange &change)
{
    // For -1 there is no single field whose old and new values could be shown, so this test comes
    // before from and to are used.
    if (change.field == -1)
        return "记录有误或改了有误的记录";
    // Series values point into lists that may themselves differ between the two files, so the old
    // value is looked up in before and the new one in after. Using one file for both could show
    // the wrong name.
    if (change.field == petdata::field::Series)
        return "系：" + SeriesText(before, change.from) + " → " + SeriesText(after, change.to);
    return RecordFieldName(change.field) + "：" + std::to_string(change.from) + " → "
        + std::to_string(change.to);
}

std::string SeriesMoveText(const DataDiff::SeriesMove &move)
{
    const std::string list = move.fused ? "融合系" : "系";
    // A negative index means the series isn't in that version's list: no from is an addition, no
    // to is a removal. Both are tested before the move text, which needs two real positions.
    // Positions are stored from 0 and shown from 1, so a move from 2 to 4 reads "从第 3 个移到第 5 个".
    if (move.from < 0)
        return list + "新增 " + move.name + "（第 " + std::to_string(move.to + 1) + " 个）";
    if (move.to < 0)
        return list + "去掉了 " + move.name + "（原第 " + std::to_string(move.from + 1) + " 个）";
    return move.name + " 从第 " + std::to_string(move.from + 1) + " 个移到第 "
        + std::to_string(move.to + 1) + " 个：记录里写的是系的序号，记在这些序号上的宠物都换了系，"
        + (move.fused ? "它们作为融合结果的系都会变" : "它们的每种融合都会变");
}

std::string RecipeLine(const Roster &roster, const Recipe &recipe)
{
    // A recipe stores its pets as indexes into the roster's entries, so it must be read with the
    // roster it was made for; another roster would give other names.
    const auto name = [&](std::size_t at) { return roster.entries()[at].name; };
    std::string text = ParentsText(name(recipe.main), name(recipe.sub1));
    if (recipe.sub2)
        text += " + " + name(*recipe.sub2);
    return text + " → " + recipe.target + " " + ChanceText(recipe.probability) + "，孵化 "
        + statsText(recipe.plan.hatched);
}

std::string DataDiffText(const petdata::PetData &before, const petdata::PetData &after,
    const DataDiff &diff, const Roster *roster)
{
    std::string text
        = "旧：" + DataVersionText(diff.oldVersion) + "\n新：" + DataVersionText(diff.newVersion);
    // Equal data ends the text after the two version lines, before any section or the effect on
    // players.
    if (diff.sameData())
        return text + "\n两份数据完全相同";
    // Adds a heading with the number of lines, then the lines indented by two spaces. An empty
    // list adds nothing, so only the kinds of change that occurred get a heading.
    const auto section = [&](const std::string &heading, const std::vector<std::string> &lines) {
        if (lines.empty())
            return;
        text += "\n" + heading + "（" + std::to_string(lines.size()) + "）";
        for (const std::string &line : lines)
            text += "\n  " + line;
    };
    section("新增的宠物", diff.petsAdded);
    section("去掉的宠物", diff.petsRemoved);
    std::vector<std::string> lines;
    for (const auto &pet : diff.petsChanged) {
        std::string line = pet.name + "：";
        for (std::size_t i = 0; i < pet.fields.size(); ++i)
            line += (i ? "；" : "") + FieldChangeText(before, after, pet.fields[i]);
        lines.push_back(std::move(line));
    }
    section("改了的宠物", lines);
    // lines is reused for each section and has to be emptied first, or the pets' lines would be
    // repeated and counted under the series heading.
    lines.clear();
    // Looping over pointers keeps the lists from being copied and fixes the order: added, removed,
    // then moved.
    for (const auto *list : {&diff.seriesAdded, &diff.seriesRemoved, &diff.seriesMoved})
        for (const auto &move : *list)
            lines.push_back(SeriesMoveText(move));
    section("系的变化", lines);
    lines.clear();
    const auto nameOr = [](const std::optional<std::string> &name) {
        return name ? *name : std::string("（无）");
    };
    // One line form serves all three lists: the side without a name reads "（无）", as the old side
    // of a code that had no entry before.
    for (const auto *list : {&diff.codesAdded, &diff.codesRemoved, &diff.codesRemapped})
        for (const auto &code : *list)
            lines.push_back("代码" + std::to_string(code.code) + "：" + nameOr(code.from) + " → "
                + nameOr(code.to));
    section(wordparts::quoted(std::string(petdata::FusionSection)) + "的变化", lines);

    // Printed even when the count is 0, so the reader sees that changed data left the results of
    // the pairs as they were.
    text += "\n对玩家的影响：" + std::to_string(diff.pairsChanged) + " 对主体 × 客体1 的结果变了";
    for (const auto &example : diff.examples)
        text += "\n  " + ParentsText(example.main, example.sub) + "："
            + outcomesText(example.before) + " → " + outcomesText(example.after);
    // One nonempty list is enough for the line; the other then reads "无".
    if (!diff.nowMisfit.empty() || !diff.nowFit.empty()) {
        const auto ids = [](const std::vector<std::int64_t> &list) {
            std::string joined;
            for (std::int64_t id : list)
                joined += (joined.empty() ? "" : "、") + std::to_string(id);
            return joined.empty() ? std::string("无") : joined;
        };
        text += "\n实测记录：变得对不上的 " + ids(diff.nowMisfit) + "；变得对得上的 "
            + ids(diff.nowFit);
    }
    // Recipe changes can be named only through a roster, so a null roster leaves them out. Ranks
    // are stored from 0 and shown from 1, and a rank that is filled on one side only shows "（无）"
    // on the other.
    if (roster) {
        for (const auto &change : diff.recipesChanged)
            text += "\n最强配方第 " + std::to_string(change.rank + 1) + " 名："
                + (change.before ? RecipeLine(*roster, *change.before) : "（无）") + " → "
                + (change.after ? RecipeLine(*roster, *change.after) : "（无）");
    }
    return text;
}

std::string JournalAddedText(std::int64_t id)
{
    return "已记下实测 #" + std::to_string(id);
}

std::string JournalRemovedText(std::int64_t id)
{
    return "已删除实测 #" + std::to_string(id);
}

std::string JournalImportedText(std::size_t count)
{
    return "已导入 " + std::to_string(count) + " 条实测";
}

std::string ObservationLine(const Observation &observation)
{
    return ParentsText(observation.main.name, observation.sub1.name)
        + (observation.sub2 ? " + " + observation.sub2->name : "") + " → " + observation.fused;
}

} // namespace fusion
