#include "words/recipes.h"

#include "words/chances.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/plans.h"
#include "words/roster.h"

#include <variant>

namespace fusion {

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
    if (target.empty())
        return "我的宠物能融合出的最强配方（" + GoalName(goal) + "）";
    return "融合出「" + std::string(target) + "」的最强配方（" + GoalName(goal) + "）";
}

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
    const auto pet = [&](std::size_t at) {
        return at < roster.entries().size() ? RosterPetText(roster.entries()[at])
                                            : std::string("？");
    };
    std::string text = ParentsText(pet(recipe.main), pet(recipe.sub1));
    if (recipe.sub2)
        text += " + " + pet(*recipe.sub2);
    text += " → " + recipe.target + " " + ChanceText(recipe.probability) + "；宠物蛋 "
        + StatsText(recipe.egg) + "；";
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

std::string RecipeAlternativesText(const Recipe &recipe)
{
    if (recipe.alternatives == 0)
        return {};
    return "另有 " + std::to_string(recipe.alternatives) + " 只相同的可替换";
}

} // namespace fusion
