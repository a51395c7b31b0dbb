/*
 * Builds the Chinese text the player reads: names, chances, result lists, hatching steps, medicine
 * plans, recipes and refusals. The functions keep no state and need no order of calls; they share
 * constant name tables and compose one another, so ChanceText sits inside FusionLine, which sits
 * inside the copied and summarized outcomes. Likewise StatsText, PlanFeedText and ShortfallText
 * are the parts of the plan and recipe sentences. Wording changed in a small function therefore
 * shows up in the larger ones. The share code messages near the end are what sharecode.cpp throws.
 */
#include "fusion/wording.h"

#include "fusion/odds.h"
#include "petdata/casefolding.h"

#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <variant>

namespace fusion {

namespace {

// Stands in for a name when an index is outside its table.
constexpr std::string_view Unknown = "？";
constexpr std::array<std::string_view, 4> ElementNames {"地", "水", "火", "风"};
// Follows the order of Stats. The medicine and maximize tables below share the index, so 1 is 攻,
// 腕力 and 最大攻击 alike.
constexpr std::array<std::string_view, 4> StatNames {"体", "攻", "防", "敏"};
constexpr std::array<std::string_view, 4> MedicineNames {"体力", "腕力", "耐力", "速度"};
constexpr std::array<std::string_view, 4> MaximizeNames {
    "最大体力", "最大攻击", "最大防御", "最大敏捷"};

// The index may come from data, so it is tested before use: in a table of four, 3 gives the last
// name, while -1 and 4 give "？". The view points at a literal and stays valid.
template <std::size_t N>
std::string_view nameAt(const std::array<std::string_view, N> &names, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : Unknown;
}

std::string quoted(std::string_view name)
{
    return "「" + std::string(name) + "」";
}

// The break goes before each line but the first, so the text has no trailing newline and an empty
// list gives an empty text. Since the first line is recognized by text still being empty, line
// should not return an empty string.
template <typename Item, typename Line>
std::string joinedLines(const std::vector<Item> &items, Line &&line)
{
    std::string text;
    for (const Item &item : items)
        text += (text.empty() ? "" : "\n") + line(item);
    return text;
}

// A few names of a list, so a message stays one line: "岚尾狐、露尾狐等 12 只".
std::string someNames(const std::vector<std::string> &names)
{
    constexpr std::size_t Shown = 5;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
        text += (i == 0 ? "" : "、") + names[i];
    // The number is the size of the whole list, not of the part left out. Five names or fewer are
    // shown without it.
    if (names.size() > Shown)
        text += "等 " + std::to_string(names.size()) + " 只";
    return text;
}

} // namespace

std::string_view ElementName(std::int32_t element)
{
    return nameAt(ElementNames, element);
}

std::string_view StatName(std::int32_t stat)
{
    return nameAt(StatNames, stat);
}

std::string_view MedicineName(std::int32_t stat)
{
    return nameAt(MedicineNames, stat);
}

// Takes the grade as the player counts it, from 1; callers that hold a column index add 1 first.
std::string GradeName(std::int32_t grade)
{
    return std::to_string(grade) + "级";
}

std::string_view MissingParentName(MissingParent missing)
{
    return missing == MissingParent::Main ? "主体" : "客体1";
}

// The counterpart of MissingParentName: for the same argument the two name opposite roles, so a
// sentence can use both.
std::string_view PresentParentName(MissingParent missing)
{
    return missing == MissingParent::Main ? "客体1" : "主体";
}

// An unknown record is reported as faulty whatever fused says.
std::string_view PetKindName(bool known, bool fused)
{
    if (!known)
        return "记录有误";
    return fused ? "融合宠物" : "普通宠物";
}

// A value that leads to no named series is shown as the record has it, so the player can find the
// bad entry.
std::string SeriesText(const petdata::PetData &data, std::int32_t seriesValue)
{
    const std::string name = data.seriesName(petdata::seriesIdOf(seriesValue));
    return name.empty() ? "不在任何系中（记录写的是" + std::to_string(seriesValue) + "）" : name;
}

std::string ChanceText(double probability)
{
    // Rounded in whole hundredths of a percent, half away from zero, by arithmetic
    // every platform does alike (printf's ties differ between C libraries). Where that
    // would show an impossible or a certain result that is neither, it says so.
    const long long units = std::llround(probability * 10000);
    // 0.00004 rounds to 0 units and lands here, while an exact 0 goes on and prints "0%".
    if (probability > 0 && units == 0)
        return "<0.01%";
    // 0.99996 rounds to 10000 units but is not certain; an exact 1 prints "100%".
    if (probability < 1 && units >= 10000)
        return ">99.99%";
    std::string text = std::to_string(units / 100);
    // The tenths digit is printed even when it is 0, and a final zero is dropped: 1250 units give
    // "12.5%", 105 give "1.05%" and 300 give "3%".
    if (const long long rest = units % 100; rest != 0) {
        text += "." + std::to_string(rest / 10);
        if (rest % 10 != 0)
            text += std::to_string(rest % 10);
    }
    return text + "%";
}

// Takes a count out of GeneratorStates and reduces the fraction. A count that is exactly a quarter
// of them has itself as the common divisor and prints "1/4"; all of them print "1" with no
// denominator.
std::string ExactChanceText(std::uint64_t states)
{
    if (states == 0)
        return "0";
    const std::uint64_t common = std::gcd(states, GeneratorStates);
    const std::uint64_t denominator = GeneratorStates / common;
    const std::string numerator = std::to_string(states / common);
    return denominator == 1 ? numerator : numerator + "/" + std::to_string(denominator);
}

std::string DrawText(const ElementDraw &draw)
{
    return "主体出" + std::string(ElementName(draw.mainElement)) + " × 客体出"
        + std::string(ElementName(draw.subElement));
}

std::string DrawsText(const std::vector<ElementDraw> &draws, bool withChances)
{
    // No draws at all is explained in words, since an empty text would look like a missing value.
    if (draws.empty())
        return "（有一方没有元素）";
    std::string text;
    for (const ElementDraw &draw : draws) {
        text += (text.empty() ? "" : "；") + DrawText(draw);
        if (withChances)
            text += " " + ChanceText(draw.probability());
    }
    return text;
}

// An outcome without a name is the failed fusion, and it is listed with its chance like the
// others.
std::string OutcomeName(const Outcome &outcome)
{
    return outcome.name ? *outcome.name : std::string(FusionFailedMessage);
}

std::string ParentsText(std::string_view main, std::string_view sub)
{
    return std::string(main) + " × " + std::string(sub);
}

std::string FusionLine(
    std::string_view main, std::string_view sub, std::string_view fused, double probability)
{
    return ParentsText(main, sub) + " → " + std::string(fused) + " " + ChanceText(probability);
}

std::string OutcomesCopyText(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes)
{
    return joinedLines(outcomes, [&](const Outcome &outcome) {
        return FusionLine(main, sub, OutcomeName(outcome), outcome.probability);
    });
}

// A single outcome is spelled out, several are only counted. The 100% is fixed wording and not a
// sum, so the list passed in must be complete, not filtered.
std::string OutcomesSummary(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes)
{
    if (outcomes.empty())
        return {};
    if (outcomes.size() == 1)
        return "结果确定："
            + FusionLine(main, sub, OutcomeName(outcomes.front()), outcomes.front().probability);
    return ParentsText(main, sub) + " 共有 " + std::to_string(outcomes.size())
        + " 种可能的结果，合计 100%。";
}

std::string OutcomeNote(const std::vector<Outcome> &outcomes, std::int32_t drawnCode)
{
    std::string note = "这次抽取可能的结果：";
    for (const Outcome &outcome : outcomes) {
        note += "\n" + OutcomeName(outcome) + " " + ChanceText(outcome.probability);
        // Matched by code rather than by name. If no outcome has the drawn code, no line is
        // marked.
        if (outcome.code == drawnCode)
            note += "  ← 本次";
    }
    return note;
}

std::string CandidateLine(const ParentCandidate &candidate, bool listed)
{
    return candidate.seriesName + " " + candidate.pet + " " + ChanceText(candidate.probability)
        + (listed ? "" : "（本次未列出）");
}

std::string CandidateLines(
    const std::vector<ParentCandidate> &candidates, const std::vector<ListedCandidate> &listed)
{
    // Holds views into the names of listed, which outlives the set. It makes the test for each
    // candidate a lookup instead of a walk through the list.
    std::set<std::string_view> shown;
    for (const ListedCandidate &candidate : listed)
        shown.insert(candidate.pet);
    return joinedLines(candidates, [&](const ParentCandidate &candidate) {
        return CandidateLine(candidate, shown.contains(candidate.pet));
    });
}

namespace {

// "共 120 对", or "筛选后 28 对（共 120 对）" when a filter kept fewer.
std::string countText(std::uint64_t count, std::optional<std::uint64_t> kept, std::string_view unit)
{
    const std::string all = "共 " + std::to_string(count) + " " + std::string(unit);
    // What counts is whether kept is present, not its size: a filter that kept 0 still gives "筛选后
    // 0 对（共 120 对）".
    return kept ? "筛选后 " + std::to_string(*kept) + " " + std::string(unit) + "（" + all + "）"
                : all;
}

} // namespace

std::string CandidatesSummary(MissingParent missing, std::string_view present,
    std::string_view fused, std::size_t count, std::optional<std::size_t> kept)
{
    return "与" + std::string(PresentParentName(missing)) + quoted(present) + "融合出"
        + quoted(fused) + "，可作" + std::string(MissingParentName(missing)) + "的宠物"
        + countText(count, kept, "个") + "。";
}

// The reason is expected to be a whole sentence with its own full stop, as WhyNoCandidates writes
// them; none is added here.
std::string NoCandidatesText(MissingParent missing, std::string_view reason)
{
    return "没有可作" + std::string(MissingParentName(missing)) + "的宠物：" + std::string(reason);
}

// The cases go from best to worst: something was listed, something could have been with other
// elements, nothing can be. The reason is used in the last case alone.
std::string ReverseSearchNote(MissingParent missing, std::size_t listedCount,
    std::size_t candidateCount, std::string_view reason)
{
    const std::string parent(MissingParentName(missing));
    if (listedCount > 0)
        return "可作" + parent + "的宠物（本次列出 " + std::to_string(listedCount) + " 个）";
    if (candidateCount > 0)
        return "本次没有列出可作" + parent + "的宠物：抽到的元素都不合。共有 "
            + std::to_string(candidateCount) + " 个宠物有机会，见详细信息。";
    return NoCandidatesText(missing, reason);
}

std::string WhyNoCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex)
{
    const std::string present(PresentParentName(missing));
    // An empty name would otherwise be quoted as a pet called "". If the fused pet has no record
    // either, the search for a cause goes on below.
    if (presentName.empty() && data.recordOf(fusedName))
        return present + "还没有选，没有可以配对的一方。";
    const NoCandidateReason reason
        = ExplainNoCandidates(data, missing, presentName, fusedName, fusedSeriesIndex);
    const std::string parent = present + quoted(presentName);
    const std::string fused = quoted(fusedName);
    // Called in the two cases whose sentence lists the series, and joins them with "、".
    auto seriesList = [&] {
        std::string list;
        // Series of the rule's table that the file does not name, by their number.
        for (const std::int32_t series : reason.series) {
            std::string name = data.seriesName(series);
            if (name.empty())
                name = "第" + std::to_string(series) + "系";
            list += (list.empty() ? "" : "、") + name;
        }
        return list;
    };
    // Each cause returns its own sentence. There is no default, so a compiler that checks enum
    // switches can point out a cause added later; the return after the switch serves a value
    // outside the enum.
    switch (reason.cause) {
    case NoCandidateCause::None:
        return {};
    case NoCandidateCause::NoFusedRecord:
        return "融宠" + fused + "在数据文件里没有记录。";
    case NoCandidateCause::NoPresentRecord:
        return parent + "在数据文件里没有记录。";
    case NoCandidateCause::PresentWithoutElements:
        return parent + "没有任何元素，融合不出宠物。";
    case NoCandidateCause::NoSeriesClass: {
        // Fused pets sit outside the rule's series table: no class ever takes them in.
        if (petdata::seriesIdOf(reason.presentSeries).fused)
            return parent + "是融合宠物，不能作父母。";
        // A fused series the file does not name is shown by its index, so the sentence never has a
        // gap.
        std::string fusedSeries = data.fusedSeriesName(fusedSeriesIndex);
        if (fusedSeries.empty())
            fusedSeries = "第" + std::to_string(fusedSeriesIndex) + "个融合系";
        return parent + "属" + SeriesText(data, reason.presentSeries)
            + "，和哪个系的宠物融合都得不到" + fusedSeries + "的宠物。";
    }
    case NoCandidateCause::SeriesWithoutPets:
        return "能与" + parent + "融合出" + fused + "这一系的是" + seriesList()
            + "，数据文件里这些系没有宠物。";
    case NoCandidateCause::NoElementsFit:
        return seriesList() + "的宠物与" + parent + "融合，不论抽到哪种元素都得不到" + fused + "。";
    }
    return {};
}

std::string NoPairReason(const petdata::PetData &data, std::string_view fusedName)
{
    // A missing record comes first, because saying that no pair leads to the pet would hide the
    // real cause.
    if (!data.recordOf(fusedName))
        return "融宠" + quoted(fusedName) + "在数据文件里没有记录。";
    return "没有哪一对宠物融合能得到" + quoted(fusedName) + "。";
}

// Works with three counts: all pairs, those a filter kept, and those actually in the list. With
// 120, 28 and 20 it says "筛选后 28 对（共 120 对），按概率列出前 20 对".
std::string PairsSummary(
    const petdata::PetData &data, std::string_view fusedName, const PairList &pairs)
{
    if (pairs.total == 0)
        return "没有能融合出" + quoted(fusedName) + "的组合：" + NoPairReason(data, fusedName);
    std::string text = "能融合出" + quoted(fusedName) + "的组合"
        + countText(pairs.total,
            pairs.filtered ? std::optional<std::uint64_t>(pairs.kept) : std::nullopt, "对");
    // The list is measured against the kept count when a filter is on and against the total
    // otherwise, so the remark appears only when the list itself was cut.
    if (pairs.pairs.size() < (pairs.filtered ? pairs.kept : pairs.total))
        text += "，按概率列出前 " + std::to_string(pairs.pairs.size()) + " 对";
    return text + "。";
}

// Zeros are printed too, so all four stats appear: {12, 3, 0, 40} gives "体12 攻3 防0 敏40".
std::string StatsText(const Stats &stats)
{
    std::string text;
    for (std::size_t s = 0; s < stats.size(); ++s)
        text += (s == 0 ? "" : " ") + std::string(StatNames[s]) + std::to_string(stats[s]);
    return text;
}

std::string MedicineCountText(std::int64_t used, std::optional<std::int32_t> capped)
{
    std::string text = "已用 " + std::to_string(used) + "/" + std::to_string(MedicineCountCap);
    // Tests presence, so an amount cut down to 0 is still reported.
    if (capped)
        text += "（已达上限，刚才的数量被减为 " + std::to_string(*capped) + "）";
    return text;
}

// The columns match a HatchStepRow: its caption, the four values in Stats order, then its total.
std::array<std::string_view, 6> HatchStepColumns()
{
    return {"步骤", StatNames[0], StatNames[1], StatNames[2], StatNames[3], "合计"};
}

std::vector<HatchStepRow> HatchStepRows(const HatchSteps &steps)
{
    // The asterisk marks a value that a limit changed; HatchStepsHeading explains it to the
    // player, so the two must agree.
    const auto cell
        = [](auto value, bool capped) { return std::to_string(value) + (capped ? "*" : ""); };
    const auto row = [&](const char *caption, const auto &values, const std::array<bool, 4> &capped,
                         std::string total) {
        // The flags go into the row as well as into the text, so a caller need not look for the
        // asterisk.
        HatchStepRow result {caption, {}, capped, std::move(total)};
        for (std::size_t s = 0; s < values.size(); ++s)
            result.values[s] = cell(values[s], capped[s]);
        return result;
    };
    const std::array<bool, 4> none {};
    // Rows stand in the order of the calculation. The last column differs by row: G and H are the
    // sums held in the fields ending in Before, and the row after each shows the stats once the
    // limit on the sum has been applied.
    return {
        row("药点", steps.points, none, ""),
        row("成长", steps.rawGain, none, ""),
        row("成长（每项0到60）", steps.gain, steps.gainCapped,
            "G=" + std::to_string(steps.totalGainBefore)),
        row("成长（合计不过50）", steps.scaledGain, steps.gainScaled,
            cell(steps.totalGain, steps.totalGainCapped)),
        row("蛋（0到60）", steps.egg, steps.eggClamped, "E=" + std::to_string(steps.eggTotal)),
        row("增加", steps.add, none, "T=" + std::to_string(steps.spreadBase)),
        row("孵化（1到60）", steps.spread, steps.spreadClamped,
            "H=" + std::to_string(steps.hatchedTotalBefore)),
        row("孵化（合计不过150）", steps.hatched, steps.hatchedCut, ""),
    };
}

std::string_view HatchStepsHeading()
{
    return "孵化步骤（T = E + G÷2；T不大于0时不分配；*为上限起了作用）";
}

// A goal that is neither of the two maximizing kinds is taken as reaching a target; a new kind of
// goal would need its own branch here and in the recipe texts.
std::string GoalName(const PlanGoal &goal)
{
    if (const auto *maximize = std::get_if<MaximizeStat>(&goal))
        return std::string(nameAt(MaximizeNames, maximize->stat));
    return std::holds_alternative<MaximizeTotal>(goal) ? "最大总和" : "达到目标";
}

std::string PlanFeedText(const MedicinePlan &plan)
{
    std::string text;
    for (std::size_t s = 0; s < plan.size(); ++s) {
        for (std::size_t g = 0; g < plan[s].size(); ++g) {
            // Empty cells are skipped. A count of 4 in the third column of the first stat reads
            // "体3级×4"; a plan with no counts reads "不喂药".
            if (plan[s][g] != 0)
                text += (text.empty() ? "" : " ") + std::string(StatNames[s])
                    + GradeName(static_cast<std::int32_t>(g + 1)) + "×"
                    + std::to_string(plan[s][g]);
        }
    }
    return text.empty() ? "不喂药" : text;
}

std::string ShortfallText(const Stats &shortfall)
{
    std::string text;
    // Each part brings its own leading space, which also separates it from the words before: {0,
    // 5, 0, 2} ends in "差 攻5 敏2". With nothing lacking the result stays empty.
    for (std::size_t s = 0; s < shortfall.size(); ++s)
        if (shortfall[s] > 0)
            text += " " + std::string(StatNames[s]) + std::to_string(shortfall[s]);
    return text.empty() ? text : "达不到：最接近的方案差" + text;
}

std::string PlanSummary(const PlanGoal &goal, const BestPlan &best)
{
    const std::string uses
        = "用药 " + std::to_string(best.medicines) + " 瓶，孵化后 " + StatsText(best.hatched);
    // A plan that misses the target opens with what it lacks instead of the goal's name; the
    // medicine count and hatched stats follow either way.
    if (!best.reached())
        return ShortfallText(best.shortfall) + "；" + uses;
    return GoalName(goal) + "：" + uses;
}

std::string PlanCopyText(const Stats &egg, const BestPlan &best)
{
    std::string text = "宠物蛋 " + StatsText(egg) + "，喂 " + PlanFeedText(best.plan) + "（共 "
        + std::to_string(best.medicines) + " 瓶）→ 孵化 " + StatsText(best.hatched);
    if (!best.reached())
        text += "（" + ShortfallText(best.shortfall) + "）";
    return text;
}

// Both ends of the range are allowed. The same limit bounds each cell of a share code.
std::string PlanCapRefusal(std::int32_t medicineCap)
{
    return "药数上限须在0到" + std::to_string(PlanMedicineCapLimit) + "之间，而不是"
        + std::to_string(medicineCap);
}

std::string NegativeInventoryRefusal(std::int32_t count)
{
    return "现有药品的数量不能为负数，而不是" + std::to_string(count);
}

std::string GoalStatRefusal(std::int32_t stat)
{
    return "要最高的一项须为体、攻、防、敏之一，而不是第" + std::to_string(stat) + "项";
}

// The number tells apart two pets of the same name in the roster.
std::string RosterPetText(const RosterEntry &entry)
{
    return "#" + std::to_string(entry.id) + " " + entry.name;
}

// One entry per recipe, in the order given, each pairing a chance with the goal's value at that
// chance, such as "50% 时最多 攻120；25% 时最多 攻130". When the goal is a target, the value is a number of
// bottles, and fewer is better.
std::string RecipeFrontText(const PlanGoal &goal, const std::vector<Recipe> &front)
{
    std::string text;
    for (const Recipe &recipe : front) {
        const std::string value = std::to_string(RecipeGoalValue(goal, recipe));
        std::string words;
        if (const auto *maximize = std::get_if<MaximizeStat>(&goal))
            words = "最多 " + std::string(StatName(maximize->stat)) + value;
        else if (std::holds_alternative<MaximizeTotal>(goal))
            words = "总和最多 " + value;
        else
            words = "最少用药 " + value + " 瓶";
        text += (text.empty() ? "" : "；") + ChanceText(recipe.probability) + " 时" + words;
    }
    return text;
}

std::string RecipeHeadingText(std::string_view target, const PlanGoal &goal)
{
    // An empty target means any fused pet the roster can produce, here and in NoRecipeText.
    if (target.empty())
        return "我的宠物能融合出的最强配方（" + GoalName(goal) + "）";
    return "融合出「" + std::string(target) + "」的最强配方（" + GoalName(goal) + "）";
}

// Names the quantity that RecipeGoalValueText prints; both must split the goals the same way, or a
// value would stand under the wrong name.
std::string RecipeGoalValueName(const PlanGoal &goal)
{
    if (const auto *maximize = std::get_if<MaximizeStat>(&goal))
        return "孵化后" + std::string(StatName(maximize->stat));
    if (std::holds_alternative<MaximizeTotal>(goal))
        return "孵化后总和";
    return "用药（瓶）";
}

std::string RecipeGoalValueText(const PlanGoal &goal, const Recipe &recipe)
{
    const std::string value = std::to_string(RecipeGoalValue(goal, recipe));
    if (const auto *maximize = std::get_if<MaximizeStat>(&goal))
        return std::string(StatName(maximize->stat)) + value;
    if (std::holds_alternative<MaximizeTotal>(goal))
        return "总和" + value;
    return value + " 瓶";
}

std::string NoRecipeText(std::string_view target)
{
    if (target.empty())
        return "用我的宠物融合不出任何融合宠物（或达不到目标）";
    return "用我的宠物融合不出「" + std::string(target) + "」（或达不到目标）";
}

std::string RecipeText(const Roster &roster, const Recipe &recipe)
{
    // The recipe holds positions in the roster. One past the end shows as "？" instead of reading
    // outside the list.
    const auto pet = [&](std::size_t at) {
        return at < roster.entries.size() ? RosterPetText(roster.entries[at]) : std::string("？");
    };
    std::string text = ParentsText(pet(recipe.main), pet(recipe.sub1));
    if (recipe.sub2)
        text += " + " + pet(*recipe.sub2);
    text += " → " + recipe.target + " " + ChanceText(recipe.probability) + "；宠物蛋 "
        + StatsText(recipe.egg) + "；";
    // PlanFeedText already says "不喂药" for an empty plan, so the feeding words and the bottle count
    // are added only when there is medicine.
    if (recipe.plan.medicines > 0)
        text += "喂药 " + PlanFeedText(recipe.plan.plan) + "（共 "
            + std::to_string(recipe.plan.medicines) + " 瓶）";
    else
        text += PlanFeedText(recipe.plan.plan);
    text += "；孵化后 " + StatsText(recipe.plan.hatched);
    if (!recipe.plan.reached())
        text += "（" + ShortfallText(recipe.plan.shortfall) + "）";
    return text;
}

// The index is the position in SharedSetup::parents, which also picks the parent's flag bits in a
// share code.
std::string_view ParentRoleName(std::size_t parent)
{
    static constexpr std::array<std::string_view, 3> Names {"主体", "客体1", "客体2"};
    return parent < Names.size() ? Names[parent] : "？";
}

std::string_view ShareCodeForeignText()
{
    return "这不是本程序的分享码。";
}

// Also used for characters outside the alphabet and for a version of 0, where no checksum was
// compared.
std::string_view ShareCodeDamagedText()
{
    return "分享码已损坏（校验不符），请重新复制完整的分享码。";
}

// Serves the text that ends too early as well as a payload whose fields run past its promised
// length.
std::string_view ShareCodeCutShortText()
{
    return "分享码不完整，可能只复制了一部分。";
}

std::string_view ShareCodeTrailingText()
{
    return "分享码末尾多出了内容，请重新复制。";
}

std::string ShareCodeNewerText(std::int32_t version)
{
    return "这个分享码来自更新的版本（格式 " + std::to_string(version)
        + "），请更新本程序后再打开。";
}

// The value is 64 bits wide because some callers pass unsigned 32-bit counts, or a sum of up to 35
// bits that was refused for its size.
std::string ShareCodeValueText(std::string_view what, std::int64_t value)
{
    return "分享码里的" + std::string(what) + "超出范围：" + std::to_string(value);
}

// Says which name is bad without quoting it, since the bytes may not be text at all.
std::string ShareCodeNameText(std::string_view what)
{
    return "分享码里的" + std::string(what) + "名字无效（空的、过长或不是文字）。";
}

std::string SharedPetMissingText(std::string_view role, std::string_view name)
{
    return "分享码里的" + std::string(role) + "“" + std::string(name) + "”在当前数据文件中没有。";
}

std::string SharedFusedParentText(std::string_view role, std::string_view name)
{
    return "分享码里的" + std::string(role) + "“" + std::string(name) + "”是融合宠物，不能作父母。";
}

std::string SharedTargetNotFusedText(std::string_view name)
{
    return "分享码里的目标“" + std::string(name) + "”不是融合宠物。";
}

std::string UnknownPetText(std::string_view name)
{
    return "没有名为“" + std::string(name) + "”的宠物";
}

std::string NoSearchHitsText(std::string_view text)
{
    return "没有找到匹配“" + std::string(text) + "”的宠物";
}

// An empty text means there is nothing to tell: no input, or a name that matched exactly. The kind
// is the one the player was asked for, and matters only when the match is of the wrong kind.
std::string NameResolutionText(const NameResolution &resolution, PetKind kind)
{
    const std::string &text = resolution.typed;
    switch (resolution.result) {
    case NameResolution::Result::Empty:
    case NameResolution::Result::Exact:
        return {};
    case NameResolution::Result::Unique:
        return text + " → " + resolution.name;
    case NameResolution::Result::Several:
        return "“" + text + "”可指 " + std::to_string(resolution.choices.size())
            + " 只宠物，请选一只。";
    case NameResolution::Result::None:
        return UnknownPetText(text);
    case NameResolution::Result::WrongKind: {
        // True when the one pet found is what was typed, apart from letter case. Then its name is
        // enough; otherwise the sentence repeats the typed text and lists what it led to.
        const bool exact = resolution.choices.size() == 1
            && petdata::caseFolded(resolution.name) == petdata::caseFolded(text);
        const std::string found
            = exact ? resolution.name : "“" + text + "”找到的" + someNames(resolution.choices);
        const std::string all = resolution.choices.size() > 1 ? "都" : "";
        // Where a parent was wanted, the pets found are fused ones; where a fused pet was wanted,
        // they are not.
        return kind == PetKind::Parent ? found + all + "是融合宠物，不能作父母。"
                                       : found + all + "不是融合宠物。";
    }
    }
    return {};
}

} // namespace fusion
