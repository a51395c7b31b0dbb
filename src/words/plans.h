#pragma once

#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/stats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// The egg, the hatching and the medicine plans, in words.

// "体20 攻10 防10 敏10".
std::string StatsText(const Stats &stats);

// The grid's running count as the player reads it: "已用 12/40", and when a count just
// typed was lowered to fit, "已用 40/40（已达上限，刚才的数量被减为 3）".
std::string MedicineCountText(std::int64_t used, std::optional<std::int32_t> capped);

// The hatching step by step as a table: HatchStepColumns heads it, each row has a
// caption, the four stats' values ("12", or "60*" where a cap changed it) with their
// flags, and a total ("G=75", "50*", "E=50", "T=87", "H=120" or empty).
struct HatchStepRow
{
    std::string caption;
    std::array<std::string, 4> values;
    std::array<bool, 4> capped {};
    std::string total;
};
std::array<std::string_view, 6> HatchStepColumns(); // "步骤", 体, 攻, 防, 敏, "合计"
std::vector<HatchStepRow> HatchStepRows(const HatchSteps &steps);
// "孵化步骤（T = E + G÷2；T不大于0时不分配；*为上限起了作用）".
std::string_view HatchStepsHeading();

// "最大体力", "最大攻击", "最大防御", "最大敏捷", "最大总和" or "达到目标".
std::string GoalName(const PlanGoal &goal);
// "体1级×3 攻5级×2", each kind fed, in the grid's order; "不喂药" for an empty plan.
std::string PlanFeedText(const MedicinePlan &plan);
// "达不到：最接近的方案差 攻1", each stat a closest plan leaves short (BestPlan::shortfall);
// empty when none is.
std::string ShortfallText(const Stats &shortfall);
// "最大攻击：用药 12 瓶，孵化后 体20 攻31 防10 敏10"; for the closest plan to targets out of
// reach, ShortfallText in place of the goal: "达不到：最接近的方案差 攻1；用药 40 瓶，…".
std::string PlanSummary(const PlanGoal &goal, const BestPlan &best);
// The plan as copied for a chat: "宠物蛋 体20 攻10 防10 敏10，喂 攻5级×3（共 3 瓶）→ 孵化
// 体20 攻25 防10 敏10", followed by "（" ShortfallText "）" for a closest plan.
std::string PlanCopyText(const Stats &egg, const BestPlan &best);

} // namespace fusion
