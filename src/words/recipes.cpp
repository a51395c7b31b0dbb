/*
 * Words a ranking of fusion recipes as table headings and cells, as text to copy, and as messages
 * for a search that found nothing or whose answer is out of date. A recipe names its parents by
 * position in the roster, so each call must get the roster the recipes were found in.
 * RecipeColumns alone decides which columns appear and in what order; RecipeHeadings and
 * RecipeCells both follow it and line up only when given the same target. Wording that depends on
 * the goal takes its number from RecipeGoalValue.
 */
#include "words/recipes.h"

#include "words/chances.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/plans.h"
#include "words/roster.h"
#include "words/wordparts.h"

#include <variant>

namespace fusion {

namespace {

// The owned pet at a position of the roster a recipe was found in; "？" past its end.
std::string ownedPetText(const Roster &roster, std::size_t at)
{
    // The check catches only positions past the end. In a roster reordered since the search, a
    // position still in range would name a different pet.
    return at < roster.entries().size() ? RosterPetText(roster.entries()[at])
                                        : std::string(wordparts::Unknown);
}

} // namespace

std::string AnyTargetPlaceholder()
{
    return std::string(AnyTargetWord) + "（空着即可）";
}

std::string AnyTargetMeaning()
{
    return "“" + std::string(AnyTargetWord) + "”：我的宠物能融合出的任何一只，放在一起排名";
}

bool IsAnyTarget(std::string_view typed)
{
    // The match is exact, so the word with a space added counts as a pet's name. The other
    // functions here test only for an empty target, so a typed AnyTargetWord has to become an
    // empty string before it reaches them.
    return typed.empty() || typed == AnyTargetWord;
}

std::vector<RecipeColumn> RecipeColumns(std::string_view target)
{
    std::vector<RecipeColumn> columns;
    for (std::size_t c = 0; c < RecipeColumnCount; ++c) {
        const auto column = static_cast<RecipeColumn>(c);
        // With a target given, each row would repeat the same fused pet, so that column is
        // dropped. The cast relies on the enumerators running from 0 without gaps up to
        // RecipeColumnCount.
        if (column != RecipeColumn::Target || target.empty())
            columns.push_back(column);
    }
    return columns;
}

std::string_view RecipeColumnHeading(RecipeColumn column)
{
    // Indexed by the enumerator's value, so the captions must stand in the enum's order. One
    // caption too many does not compile, but one too few does and leaves the last column with an
    // empty heading.
    static constexpr std::array<std::string_view, RecipeColumnCount> Headings {
        "名次", "融宠", "主体", "客体1", "客体2", "概率", "宠物蛋", "喂药", "药数", "孵化后"};
    const auto at = static_cast<std::size_t>(column);
    return at < Headings.size() ? Headings[at] : wordparts::Unknown;
}

std::vector<std::string> RecipeHeadings(std::string_view target)
{
    std::vector<std::string> headings;
    for (const RecipeColumn column : RecipeColumns(target))
        headings.emplace_back(RecipeColumnHeading(column));
    return headings;
}

std::string RecipeCell(
    const Roster &roster, const Recipe &recipe, std::size_t rank, RecipeColumn column)
{
    const auto pet = [&](std::size_t at) { return ownedPetText(roster, at); };
    // rank is printed as given, so callers pass it counted from 1. The second sub parent is
    // optional, and a recipe without one shows "无" rather than an empty cell.
    switch (column) {
    case RecipeColumn::Rank:
        return std::to_string(rank);
    case RecipeColumn::Target:
        return recipe.target;
    case RecipeColumn::Main:
        return pet(recipe.main);
    case RecipeColumn::Sub1:
        return pet(recipe.sub1);
    case RecipeColumn::Sub2:
        return recipe.sub2 ? pet(*recipe.sub2) : std::string("无");
    case RecipeColumn::Chance:
        return ChanceText(recipe.probability);
    case RecipeColumn::Egg:
        return StatsText(recipe.egg);
    case RecipeColumn::Feed:
        return PlanFeedText(recipe.plan.plan);
    case RecipeColumn::Medicines:
        return std::to_string(recipe.plan.medicines);
    case RecipeColumn::Hatched:
        return RecipeHatchedText(recipe);
    }
    return std::string(wordparts::Unknown);
}

std::vector<std::string> RecipeCells(
    const Roster &roster, const Recipe &recipe, std::size_t rank, std::string_view target)
{
    std::vector<std::string> cells;
    for (const RecipeColumn column : RecipeColumns(target))
        cells.push_back(RecipeCell(roster, recipe, rank, column));
    return cells;
}

std::string RecipeFrontText(const PlanGoal &goal, const std::vector<Recipe> &front)
{
    std::string text;
    for (const Recipe &recipe : front) {
        // What the value means depends on the goal: a stat, the sum of the stats, or a number of
        // bottles, where fewer is better. For the largest total, two entries could read "62.5%
        // 时总和最多 75；100% 时总和最多 60". The entries keep the order of front; nothing is sorted here.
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

std::string RecipeFrontLine(const PlanGoal &goal, const std::vector<Recipe> &front)
{
    return std::string(RecipeFrontName) + "：" + RecipeFrontText(goal, front);
}

std::string RecipeHeadingText(std::string_view target, const PlanGoal &goal)
{
    if (target.empty())
        return "我的宠物能融合出的最强配方（" + GoalName(goal) + "）";
    return "融合出「" + std::string(target) + "」的最强配方（" + GoalName(goal) + "）";
}

std::string RecipeGoalValueName(const PlanGoal &goal)
{
    // RecipeFrontText and RecipeGoalValueText split the goals in the same way, with the medicine
    // count as what remains. A new kind of goal would be worded as bottles in all three until each
    // gets a test for it.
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

std::string NoRecipeText(const RecipeRequest &request, const RecipeResult &result)
{
    // Two phrases are prepared because the sentences need the target in different places: target
    // is the pet itself, recipes is the thing being looked for. Without a target they read
    // "任何融合宠物" and "配方".
    const std::string target
        = request.target.empty() ? std::string("任何融合宠物") : "「" + request.target + "」";
    // The target asked for stays named, so the player sees the answer is for it.
    const std::string recipes
        = request.target.empty() ? std::string("配方") : "融合出" + target + "的配方";
    switch (result.none) {
    case RecipeNone::None:
        return {};
    case RecipeNone::EmptyRoster:
        return "我的宠物里还没有宠物：先在我的宠物页添加至少两只，才有" + recipes;
    case RecipeNone::OnePet:
        return "我的宠物里只有 1 只宠物：融合要主体和客体1两只，再添加一只才有" + recipes;
    case RecipeNone::NoPair:
        return "我的宠物中没有哪两只能融合出" + target;
    case RecipeNone::BelowChance:
        return "没有概率达到 " + ChanceText(request.minChance) + " 的配方：我的宠物融合出" + target
            + "的概率最高只有 " + ChanceText(result.bestChance);
    // Unlike the causes above, these two share the text after the switch, which ends by pointing
    // at the closest recipes below. The caller therefore has to show result.recipes under it.
    case RecipeNone::OverCap:
    case RecipeNone::OutOfReach:
        break;
    }
    std::string text = "达不到目标";
    // Only this kind of goal carries targets to quote; with another goal the sentence stays
    // general.
    if (const auto *reach = std::get_if<ReachStats>(&request.goal)) {
        text += " " + StatsText(reach->targets);
        if (result.none == RecipeNone::OverCap) {
            std::string over;
            // Names just the stats whose own target is above the cap; a target equal to the cap is
            // not listed. With 攻 and 敏 above it the list reads "攻、敏".
            for (std::size_t s = 0; s < reach->targets.size(); ++s)
                if (reach->targets[s] > HatchedStatCap)
                    over += std::string(over.empty() ? "" : "、")
                        + std::string(wordparts::StatNames[s]);
            text += "（" + over + "超过了孵化的上限 " + std::to_string(HatchedStatCap) + "）";
        }
    }
    return text + "：下面是最接近的配方";
}

std::string RecipeHatchedText(const Recipe &recipe)
{
    std::string text = StatsText(recipe.plan.hatched);
    if (recipe.plan.reached())
        return text;
    // Reached only when the plan misses its targets. Stats without a shortfall are skipped, giving
    // for example "体20 攻31 防10 敏10 差 攻1".
    text += " 差";
    for (std::size_t s = 0; s < recipe.plan.shortfall.size(); ++s)
        if (recipe.plan.shortfall[s] > 0)
            text += " " + std::string(wordparts::StatNames[s])
                + std::to_string(recipe.plan.shortfall[s]);
    return text;
}

std::string StaleRecipeText(RecipeChange change)
{
    switch (change) {
    // Shares the general sentence after the switch, which also serves a value without a case, so
    // the result is not empty for any change.
    case RecipeChange::Request:
        break;
    case RecipeChange::Roster:
        return "我的宠物有了变动，下面的配方已过时：请重新开始";
    case RecipeChange::Data:
        return "数据文件有了新版本，下面的配方已过时：请重新开始";
    }
    return "条件有了改动，下面的配方不是这些条件的答案：请重新开始";
}

std::string RecipeText(const Roster &roster, const Recipe &recipe)
{
    const auto pet = [&](std::size_t at) { return ownedPetText(roster, at); };
    std::string text = ParentsText(pet(recipe.main), pet(recipe.sub1));
    if (recipe.sub2)
        text += " + " + pet(*recipe.sub2);
    text += " → " + recipe.target + " " + ChanceText(recipe.probability) + "；宠物蛋 "
        + StatsText(recipe.egg) + "；";
    // PlanFeedText already answers "不喂药" for an empty plan, so the "喂药" lead-in and the bottle
    // count are added only when something is fed.
    if (recipe.plan.medicines > 0)
        text += "喂药 " + PlanFeedText(recipe.plan.plan) + "（共 "
            + std::to_string(recipe.plan.medicines) + " 瓶）";
    else
        text += PlanFeedText(recipe.plan.plan);
    text += "；孵化后 " + StatsText(recipe.plan.hatched);
    if (!recipe.plan.reached())
        text += "（" + ShortfallText(recipe.plan.shortfall) + "）";
    if (recipe.alternatives > 0)
        text += "；" + RecipeAlternativesText(recipe);
    return text;
}

std::string RecipesCopyText(
    const Roster &roster, std::string_view target, const PlanGoal &goal, const RecipeResult &result)
{
    // Without recipes the result is empty, not a heading with nothing under it; the explanation is
    // NoRecipeText's task. Otherwise the text is the heading, the recipes numbered from 1 in the
    // order of result.recipes, and the front on a last line.
    if (result.recipes.empty())
        return {};
    std::string text = RecipeHeadingText(target, goal);
    for (std::size_t i = 0; i < result.recipes.size(); ++i)
        text += "\n" + std::to_string(i + 1) + ". " + RecipeText(roster, result.recipes[i]);
    return text + "\n" + RecipeFrontLine(goal, result.front);
}

std::string RecipeAlternativesText(const Recipe &recipe)
{
    if (recipe.alternatives == 0)
        return {};
    return "另有 " + std::to_string(recipe.alternatives) + " 只相同的可替换";
}

std::string RecipeSwapText(std::size_t earlierRank)
{
    return "与第" + std::to_string(earlierRank) + "名只是客体1、客体2互换";
}

std::string RecipeSwapText(const RecipeListing &listing, std::size_t i)
{
    const std::optional<std::size_t> earlier = listing.swapOf.at(i);
    // swapOf holds a position counted from 0 while the player reads ranks from 1: a stored 2
    // becomes "与第3名只是客体1、客体2互换". A recipe that is no swap of an earlier one gives an empty string.
    return earlier ? RecipeSwapText(*earlier + 1) : std::string {};
}

} // namespace fusion
