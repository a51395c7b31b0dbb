#pragma once

#include "fusion/candidates.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/recipe.h"
#include "fusion/rule.h"
#include "fusion/stats.h"
#include "petdata/petdata.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// Every word of an answer, in the player's Chinese: the windows, karvelin-cli and the
// web page place these texts and make none of their own, so a chance or a reason reads
// the same wherever a player meets it. All texts are UTF-8. The search's own reason,
// WhyNoCandidates, is declared with the search in fusion/candidates.h and worded here.

// ---- Names ----

// "地", "水", "火", "风" for 0..3 (earth, water, fire, wind); "？" outside.
std::string_view ElementName(std::int32_t element);
// "体", "攻", "防", "敏" for 0..3; "？" outside.
std::string_view StatName(std::int32_t stat);
// The medicine grid's row captions "体力", "腕力", "耐力", "速度" for stats 0..3; "？" outside.
std::string_view MedicineName(std::int32_t stat);
// "1级" .. "5级" for grade 1..5 (any number reads "<n>级").
std::string GradeName(std::int32_t grade);
// The parent a reverse search looks for ("主体" / "客体1"), and the one already there.
std::string_view MissingParentName(MissingParent missing);
std::string_view PresentParentName(MissingParent missing);
// "普通宠物", "融合宠物", or "记录有误" for a pet without a readable record.
std::string_view PetKindName(bool known, bool fused);
// The series a record's series field names: the key of "系", or of "融合系" for a fused
// pet; "不在任何系中（记录写的是34）" when the value is in neither list.
std::string SeriesText(const petdata::PetData &data, std::int32_t seriesValue);

// ---- Chances ----

// A chance as a percentage with up to two decimals, trailing zeros dropped: "62.5%",
// "100%", "0%". A chance above 0 that would round to 0 reads "<0.01%", one below 1
// that would round to 100 reads ">99.99%", so neither looks impossible or certain.
std::string ChanceText(double probability);
// The exact chance of states out of GeneratorStates as a reduced fraction: "3/8",
// "1" for every state, "0" for none.
std::string ExactChanceText(std::uint64_t states);

// ---- Fusion outcomes ----

// "主体出火 × 客体出风".
std::string DrawText(const ElementDraw &draw);
// The draws behind an outcome joined by "；", each followed by its chance when
// withChances ("主体出火 × 客体出风 25%"); "（有一方没有元素）" when there are none.
std::string DrawsText(const std::vector<ElementDraw> &draws, bool withChances = false);
// The fused pet's name, or "融合出错！" (FusionFailedMessage) when the file names none.
std::string OutcomeName(const Outcome &outcome);
// "岚尾狐 × 赤甲龟".
std::string ParentsText(std::string_view main, std::string_view sub);
// "岚尾狐 × 赤甲龟 → 岳鸣凤 62.5%": one outcome or one pair, as copied for a chat.
std::string FusionLine(
    std::string_view main, std::string_view sub, std::string_view fused, double probability);
// One FusionLine per outcome, one a line (no line break after the last).
std::string OutcomesCopyText(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes);
// "结果确定：岚尾狐 × 赤甲龟 → 岳鸣凤 100%" for one outcome, else "岚尾狐 × 赤甲龟 共有 3 种可能的结果，合计 100%。";
// empty for none.
std::string OutcomesSummary(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes);
// The note beside a drawn fused pet: "这次抽取可能的结果：", then "岳鸣凤 62.5%" per
// outcome, the drawn code's marked "  ← 本次".
std::string OutcomeNote(const std::vector<Outcome> &outcomes, std::int32_t drawnCode);

// ---- Reverse searches ----

// "青岚系 岚尾狐 62.5%", with "（本次未列出）" when one click of the search did not list it.
std::string CandidateLine(const ParentCandidate &candidate, bool listed = true);
// One CandidateLine per candidate, one a line, marked unless listed names it.
std::string CandidateLines(
    const std::vector<ParentCandidate> &candidates, const std::vector<ListedCandidate> &listed);
// "与客体1「岚尾狐」融合出「岳鸣凤」，可作主体的宠物共 3 个。"; with kept, the count a
// filter left: "…可作主体的宠物筛选后 1 个（共 3 个）。"
std::string CandidatesSummary(MissingParent missing, std::string_view present,
    std::string_view fused, std::size_t count, std::optional<std::size_t> kept = std::nullopt);
// "没有可作主体的宠物：" and the reason (WhyNoCandidates).
std::string NoCandidatesText(MissingParent missing, std::string_view reason);
// What the classic search box says above its list: how many one click listed, or that
// it listed none of candidateCount that could be, or NoCandidatesText.
std::string ReverseSearchNote(MissingParent missing, std::size_t listedCount,
    std::size_t candidateCount, std::string_view reason);

// Why no pair of parents gives fusedName: it has no record, or no pair fuses into it.
std::string NoPairReason(const petdata::PetData &data, std::string_view fusedName);
// "能融合出「岳鸣凤」的组合共 120 对，按概率列出前 100 对。" ("…共 3 对。" when all are
// listed; "…筛选后 28 对（共 120 对）…" when a filter narrowed them); "没有能融合出「岳鸣凤」
// 的组合：" and NoPairReason when there is none.
std::string PairsSummary(
    const petdata::PetData &data, std::string_view fusedName, const PairList &pairs);

// ---- Egg, hatching and plans ----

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

// What FindBestPlan's PlanError says: a cap outside 0..PlanMedicineCapLimit, a
// negative count the player has, a stat to maximize outside 0..3.
std::string PlanCapRefusal(std::int32_t medicineCap);
std::string NegativeInventoryRefusal(std::int32_t count);
std::string GoalStatRefusal(std::int32_t stat);

// ---- My pets and recipes ----

// "#3 岚尾狐": an owned pet by its id and name, as recipes name it.
std::string RosterPetText(const RosterEntry &entry);
// What the best recipes give at each chance (RecipeResult::front): "100% 时最多 攻45；
// 50% 时最多 攻52", "总和" for MaximizeTotal, "最少用药 12 瓶" for ReachStats; empty for none.
std::string RecipeFrontText(const PlanGoal &goal, const std::vector<Recipe> &front);
// "用我的宠物融合不出「岳鸣凤」（或达不到目标）"; for an empty target (任意) "…融合不出任何融合宠物…".
std::string NoRecipeText(std::string_view target);
// "融合出「岳鸣凤」的最强配方（最大攻击）"; for an empty target (任意)
// "我的宠物能融合出的最强配方（最大攻击）".
std::string RecipeHeadingText(std::string_view target, const PlanGoal &goal);
// What RecipeGoalValue measures, as a chart's value axis names it: "孵化后攻",
// "孵化后总和", "用药（瓶）".
std::string RecipeGoalValueName(const PlanGoal &goal);
// A recipe's RecipeGoalValue as a chart labels its point: "攻47", "总和231", "12 瓶".
std::string RecipeGoalValueText(const PlanGoal &goal, const Recipe &recipe);
// A recipe as a player pastes it in a chat: "#3 岚尾狐 × #5 赤甲龟 + #7 青鳞蛇 → 岳鸣凤 62.5%；
// 宠物蛋 体20 攻10 防10 敏10；喂药 攻5级×3（共 3 瓶）；孵化后 体20 攻25 防10 敏10", and
// "（" ShortfallText "）" for a closest plan; "不喂药" in place of the plan when none is fed.
std::string RecipeText(const Roster &roster, const Recipe &recipe);

// ---- Share codes ----

// "主体", "客体1", "客体2" for the parents 0..2 of a setup; "？" outside.
std::string_view ParentRoleName(std::size_t parent);
// Why a text is not a share code this program opens, in the player's words.
std::string_view ShareCodeForeignText(); // not one of ours at all
std::string_view ShareCodeDamagedText(); // the checksum disagrees
std::string_view ShareCodeCutShortText(); // fewer bytes than it says it holds
std::string_view ShareCodeTrailingText(); // more bytes than it says it holds
std::string ShareCodeNewerText(std::int32_t version);
// A value no setup holds: what ("主体的攻", "药品格子", ...) and the value.
std::string ShareCodeValueText(std::string_view what, std::int64_t value);
// A name no setup holds (empty, not UTF-8, longer than a name may be).
std::string ShareCodeNameText(std::string_view what);
// What CheckSharedSetup refuses: "分享码里的主体“X”在当前数据文件中没有。", "…是融合宠物，
// 不能作父母。", "分享码里的目标“X”不是融合宠物。".
std::string SharedPetMissingText(std::string_view role, std::string_view name);
std::string SharedFusedParentText(std::string_view role, std::string_view name);
std::string SharedTargetNotFusedText(std::string_view name);

// ---- Search and names typed ----

// "没有名为“X”的宠物".
std::string UnknownPetText(std::string_view name);
// "没有找到匹配“X”的宠物".
std::string NoSearchHitsText(std::string_view text);
// What the player reads about a name typed for a pet of kind: "lwh → 岚尾狐" when the
// search's only find is used, "“hu”可指 12 只宠物，请选一只。", UnknownPetText, or why the
// pets found are of the other kind ("岳鸣凤是融合宠物，不能作父母。"); empty for an exact
// name and for nothing typed.
std::string NameResolutionText(const NameResolution &resolution, PetKind kind);

} // namespace fusion
