/*
 * Formats eggs, hatching steps and medicine plans whose numbers were computed beforehand. The stat
 * index is shared throughout: position s in Stats, in a plan and in a table row belongs to
 * StatNames[s], so these orders have to change together. StatsText, PlanFeedText and ShortfallText
 * supply the pieces that PlanSummary and PlanCopyText join, and both of those ask best.reached()
 * whether the shortfall must be told.
 */
#include "words/plans.h"

#include "words/names.h"
#include "words/wordparts.h"

#include <variant>

namespace fusion {

using namespace wordparts;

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
    // capped is the count that was left after lowering, not the amount taken off. It is tested for
    // presence, so a count lowered to 0 is reported too.
    if (capped)
        text += "（已达上限，刚才的数量被减为 " + std::to_string(*capped) + "）";
    return text;
}

std::array<std::string_view, 6> HatchStepColumns()
{
    return {"步骤", StatNames[0], StatNames[1], StatNames[2], StatNames[3], "合计"};
}

std::vector<HatchStepRow> HatchStepRows(const HatchSteps &steps)
{
    const auto cell
        = [](auto value, bool capped) { return std::to_string(value) + (capped ? "*" : ""); };
    // values may have at most four entries, as result.values and capped have four slots each. The
    // flags are used twice, for the star in the text and unchanged in the row, so a face can style
    // a capped cell without parsing it.
    const auto row = [&](const std::string &caption, const auto &values,
                         const std::array<bool, 4> &capped, std::string total) {
        HatchStepRow result {caption, {}, capped, std::move(total)};
        for (std::size_t s = 0; s < values.size(); ++s)
            result.values[s] = cell(values[s], capped[s]);
        return result;
    };
    const std::array<bool, 4> none {};
    // The rows follow the order of the calculation, and the captions take their limits from the
    // constants. The letters in the totals are those of HatchStepsHeading's formula. G is the gain
    // total before its cap: in the header's example E=50 and G=75 give T=87, with 75÷2 counted as
    // 37, while the capped "50*" stands one row below.
    return {
        row("药点", steps.points, none, ""),
        row("成长", steps.rawGain, none, ""),
        row("成长（每项0到" + std::to_string(HatchedStatCap) + "）", steps.gain, steps.gainCapped,
            "G=" + std::to_string(steps.totalGainBefore)),
        row("成长（合计不过" + std::to_string(TotalGainCap) + "）", steps.scaledGain,
            steps.gainScaled, cell(steps.totalGain, steps.totalGainCapped)),
        row("蛋（0到" + std::to_string(HatchedStatCap) + "）", steps.egg, steps.eggClamped,
            "E=" + std::to_string(steps.eggTotal)),
        row("增加", steps.add, none, "T=" + std::to_string(steps.spreadBase)),
        row("孵化（1到" + std::to_string(HatchedStatCap) + "）", steps.spread, steps.spreadClamped,
            "H=" + std::to_string(steps.hatchedTotalBefore)),
        row("孵化（合计不过" + std::to_string(HatchedTotalCap) + "）", steps.hatched,
            steps.hatchedCut, ""),
    };
}

std::string_view HatchStepsHeading()
{
    return "孵化步骤（T = E + G÷2；T不大于0时不分配；*为上限起了作用）";
}

std::string GoalName(const PlanGoal &goal)
{
    if (const auto *maximize = std::get_if<MaximizeStat>(&goal))
        return std::string(nameAt(MaximizeNames, maximize->stat));
    // A goal that is neither of the two maximizing kinds is worded as reaching targets, so a new
    // kind of goal would need its own test before this line.
    return std::holds_alternative<MaximizeTotal>(goal) ? "最大总和" : "达到目标";
}

std::string PlanFeedText(const MedicinePlan &plan)
{
    std::string text;
    for (std::size_t s = 0; s < plan.size(); ++s) {
        for (std::size_t g = 0; g < plan[s].size(); ++g) {
            // Medicine levels count from 1 but g from 0, hence g + 1 below: plan[1][4] == 3 reads
            // "攻5级×3".
            if (plan[s][g] != 0)
                text += (text.empty() ? "" : " ")
                    + MedicineText(static_cast<std::int32_t>(s), static_cast<std::int32_t>(g + 1))
                    + "×" + std::to_string(plan[s][g]);
        }
    }
    return text.empty() ? "不喂药" : text;
}

std::string ShortfallText(const Stats &shortfall)
{
    std::string text;
    for (std::size_t s = 0; s < shortfall.size(); ++s)
        if (shortfall[s] > 0)
            text += " " + std::string(StatNames[s]) + std::to_string(shortfall[s]);
    return text.empty() ? text : "达不到：最接近的方案差" + text;
}

std::string PlanSummary(const PlanGoal &goal, const BestPlan &best)
{
    const std::string uses
        = "用药 " + std::to_string(best.medicines) + " 瓶，孵化后 " + StatsText(best.hatched);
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

} // namespace fusion
