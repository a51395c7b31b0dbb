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

// 最强配方's answers: the table, headings, the chart's values, the front, the copied text
// and the lines a search shows while it runs and when it ends.

// What a player picks or types for a recipe of any fused pet the roster can make.
inline constexpr std::string_view AnyTargetWord = "任意";
// The target box's placeholder: "任意（空着即可）".
std::string AnyTargetPlaceholder();
// What AnyTargetWord asks for, beside a target box or in help: "“任意”：我的宠物能融合出的
// 任何一只，放在一起排名".
std::string AnyTargetMeaning();
// Whether a target typed (its blanks cut) or picked asks for any fused pet: nothing or
// AnyTargetWord.
bool IsAnyTarget(std::string_view typed);

// The recipe table's columns, in the order every face shows them.
enum class RecipeColumn { Rank, Target, Main, Sub1, Sub2, Chance, Egg, Feed, Medicines, Hatched };
inline constexpr std::size_t RecipeColumnCount = 10;
// The columns a table of the recipes for target shows: all of them for an empty target
// (any fused pet, so each row names its own), all but RecipeColumn::Target otherwise.
std::vector<RecipeColumn> RecipeColumns(std::string_view target);
// "名次", "融宠", "主体", "客体1", "客体2", "概率", "宠物蛋", "喂药", "药数", "孵化后".
std::string_view RecipeColumnHeading(RecipeColumn column);
// The headings of RecipeColumns(target), in its order.
std::vector<std::string> RecipeHeadings(std::string_view target);
// A recipe's cell, its rank counted from 1: "3", "岳鸣凤", "#3 岚尾狐", "无" for no 客体2,
// "62.5%", "体20 攻10 防10 敏10", "攻5级×3" or "不喂药", "3", the hatched stats.
std::string RecipeCell(
    const Roster &roster, const Recipe &recipe, std::size_t rank, RecipeColumn column);
// The cells of RecipeColumns(target), in its order.
std::vector<std::string> RecipeCells(
    const Roster &roster, const Recipe &recipe, std::size_t rank, std::string_view target);

// What the best recipes give at each chance (RecipeResult::front): "100% 时最多 攻45；
// 50% 时最多 攻52", "总和" for MaximizeTotal, "最少用药 12 瓶" for ReachStats; empty for none.
std::string RecipeFrontText(const PlanGoal &goal, const std::vector<Recipe> &front);
// What the front is called, over its chart and before its words.
inline constexpr std::string_view RecipeFrontName = "概率与目标";
// The front below a list of recipes: "概率与目标：" RecipeFrontText.
std::string RecipeFrontLine(const PlanGoal &goal, const std::vector<Recipe> &front);
// Why result has no recipe meeting request (RecipeResult::none), for a player: "我的宠物里
//还没有宠物…", "…只有 1 只宠物…", "我的宠物中没有哪两只能融合出「岳鸣凤」", "…最高只有 2.5%…",
// for the closest "达不到目标 体60 攻60 防60 敏60：下面是最接近的配方" (and the cap when a target
// is over it); empty when the recipes meet it.
std::string NoRecipeText(const RecipeRequest &request, const RecipeResult &result);
// A recipe's hatched stats as its row shows them: "体20 攻25 防10 敏10", with " 差 体16 攻27"
// after them for a closest recipe.
std::string RecipeHatchedText(const Recipe &recipe);
// What has changed since an answer shown was made: its request, the roster, the data file.
enum class RecipeChange { Request, Roster, Data };
// What an answer shown is once change has happened: out of date, and why.
std::string StaleRecipeText(RecipeChange change);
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
// The ranked recipes of result as one text to paste, the same from every face: the
// RecipeHeadingText, "1. " RecipeText and so on, one a line, then the RecipeFrontLine;
// empty when result has no recipe.
std::string RecipesCopyText(const Roster &roster, std::string_view target, const PlanGoal &goal,
    const RecipeResult &result);

// What a recipe page says while a search runs and when it ends without recipes to show
// (a search that found some shows its RecipeHeadingText, one that found none NoRecipeText).
// "Searching" is one word on every face and page.
inline constexpr std::string_view RecipeSearchingText = "正在计算…";
inline constexpr std::string_view RecipeCancellingText = "正在取消…";
inline constexpr std::string_view RecipeCancelledText = "已取消。";
// A search stopped because what it read has changed since 开始.
inline constexpr std::string_view RecipeDataChangedText
    = "数据文件有了新版本，已取消；请重新开始。";
inline constexpr std::string_view RecipeRosterChangedText
    = "我的宠物有了变动，已取消；请重新开始。";

// What a recipe's row says when it only swaps 客体1 and 客体2 of the recipe ranked
// earlierRank (from 1), with the same result (RecipeListing::swapOf): "与第4名只是客体1、客体2互换".
std::string RecipeSwapText(std::size_t earlierRank);
// The same for recipes[i] of listing; empty when it swaps none.
std::string RecipeSwapText(const RecipeListing &listing, std::size_t i);

// How many owned pets alike to the recipe's could take their places: "另有 998 只相同的可替换";
// empty for none.
std::string RecipeAlternativesText(const Recipe &recipe);

} // namespace fusion
