#pragma once

#include "fusion/medicineplan.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// 最强配方's answers: headings, the chart's values, the front and the copied line.

// What the best recipes give at each chance (RecipeResult::front): "100% 时最多 攻45；
// 50% 时最多 攻52", "总和" for MaximizeTotal, "最少用药 12 瓶" for ReachStats; empty for none.
std::string RecipeFrontText(const PlanGoal &goal, const std::vector<Recipe> &front);
// Why result has no recipe meeting request (RecipeResult::none), for a player: "我的宠物里
//还没有宠物…", "…只有 1 只宠物…", "我的宠物中没有哪两只能融合出「岳鸣凤」", "…最高只有 2.5%…",
// for the closest "达不到目标 体60 攻60 防60 敏60：下面是最接近的配方" (and the cap when a target
// is over it); empty when the recipes meet it.
std::string NoRecipeText(const RecipeRequest &request, const RecipeResult &result);
// A recipe's hatched stats as its row shows them: "体20 攻25 防10 敏10", with " 差 体16 攻27"
// after them for a closest recipe.
std::string RecipeHatchedText(const Recipe &recipe);
// What an answer shown is once the request or the roster that made it has changed.
std::string StaleRecipeText(bool rosterChanged);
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
// "；" RecipeAlternativesText at the end when other owned pets alike could take a place.
std::string RecipeText(const Roster &roster, const Recipe &recipe);
// How many owned pets alike to the recipe's could take their places: "另有 998 只相同的可替换";
// empty for none.
std::string RecipeAlternativesText(const Recipe &recipe);

} // namespace fusion
