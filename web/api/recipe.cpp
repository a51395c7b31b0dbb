// 最强配方.

#include "calculator.h"

#include "formats/sharecode.h"
#include "fusion/recipe.h"
#include "words/chances.h"
#include "words/clipboard.h"
#include "words/recipes.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webapi {

// Every fused pet the roster can make: {fused: [{name, probability, chanceText, pairs}]}.
val Calculator::reachable(const std::string &json) const
{
    return guarded([&] {
        const fusion::RecipeSolver solver(*m_data, rosterOf(json));
        val list = val::array();
        std::size_t i = 0;
        for (const fusion::ReachableFused &pet : solver.reachable()) {
            val entry = val::object();
            entry.set("name", pet.name);
            entry.set("probability", pet.probability);
            entry.set("chanceText", fusion::ChanceText(pet.probability));
            entry.set("pairs", static_cast<double>(pet.pairs));
            list.set(i++, entry);
        }
        val result = val::object();
        result.set("fused", list);
        return result;
    });
}

// request: {target ('' for any), goal (as bestPlan's), cap, minChance (0..1), useSub2,
// top}; progress(done) is called as the search goes on. Answers {columns (as
// recipeColumns), recipes,
// ranked, front, frontLine, valueName, heading, copyText, summary}, the texts as every
// face shows them; each recipe with the cells of the columns, its copy line (text), its
// share code and swap (RecipeSwapText, empty for none). A front point beyond the best top is appended to recipes, as
// karvelin-cli lists it.
val Calculator::solve(const std::string &json, const val &request, const val &progress) const
{
    return guarded([&] {
        fusion::RecipeRequest asked;
        asked.target = request["target"].as<std::string>();
        asked.goal = planGoalOf(request["goal"]);
        asked.medicineCap = request["cap"].as<std::int32_t>();
        asked.minChance = request["minChance"].as<double>();
        asked.useSub2 = request["useSub2"].as<bool>();
        asked.top = request["top"].as<std::uint32_t>();
        const fusion::RecipeSolver solver(*m_data, rosterOf(json));
        const fusion::RecipeResult found = solver.solve(asked, [&](double done) {
            if (given(progress))
                progress(done);
            return true;
        });

        const fusion::RecipeListing listed = fusion::ListRecipes(found);
        val front = val::array();
        for (std::size_t i = 0; i < found.front.size(); ++i) {
            const fusion::Recipe &point = found.front[i];
            val shown = val::object();
            shown.set("probability", point.probability);
            shown.set("chanceText", fusion::ChanceText(point.probability));
            shown.set("value", fusion::RecipeGoalValue(asked.goal, point));
            shown.set("label", fusion::RecipeGoalValueText(asked.goal, point));
            shown.set("recipe", static_cast<double>(listed.frontAt[i]));
            front.set(i, shown);
        }
        val recipes = val::array();
        for (std::size_t i = 0; i < listed.recipes.size(); ++i) {
            val shown = recipeView(solver.roster(), *listed.recipes[i], i + 1, asked.target);
            // That it only swaps 客体1 and 客体2 of an earlier recipe; empty otherwise.
            shown.set("swap", fusion::RecipeSwapText(listed, i));
            recipes.set(i, shown);
        }
        val result = val::object();
        result.set("columns", recipeColumns(asked.target));
        result.set("recipes", recipes);
        result.set("ranked", static_cast<double>(found.recipes.size()));
        result.set("front", front);
        result.set("frontLine", fusion::RecipeFrontLine(asked.goal, found.front));
        result.set("valueName", fusion::RecipeGoalValueName(asked.goal));
        result.set("heading", fusion::RecipeHeadingText(asked.target, asked.goal));
        result.set(
            "copyText", fusion::RecipesCopyText(solver.roster(), asked.target, asked.goal, found));
        // Why nothing meets the request, or that the recipes are the closest.
        result.set("summary", fusion::NoRecipeText(asked, found));
        return result;
    });
}

// What the status line says after a copy (fusion::CopiedText), as the desktop says it.
std::string Calculator::copiedText(const std::string &copied)
{
    return fusion::CopiedText(copied);
}

// The table's columns in the core's order: {title, key}, the key naming what the column
// holds for the page's styles.
val Calculator::recipeColumns(const std::string &target)
{
    static constexpr std::array<const char *, fusion::RecipeColumnCount> Keys {
        "rank", "target", "main", "sub1", "sub2", "chance", "egg", "feed", "medicines", "hatched"};
    val columns = val::array();
    std::size_t i = 0;
    for (const fusion::RecipeColumn column : fusion::RecipeColumns(target)) {
        val shown = val::object();
        shown.set("title", std::string(fusion::RecipeColumnHeading(column)));
        shown.set("key", std::string(Keys[static_cast<std::size_t>(column)]));
        columns.set(i++, shown);
    }
    return columns;
}

// A recipe as the page's table and buttons use it; its owned pets by id, as
// karvelin-cli --json names them.
val Calculator::recipeView(const fusion::Roster &roster, const fusion::Recipe &recipe,
    std::size_t rank, const std::string &target) const
{
    const auto pet = [&](std::size_t at) { return static_cast<double>(roster.entries()[at].id); };
    val shown = val::object();
    shown.set("target", recipe.target);
    shown.set("main", pet(recipe.main));
    shown.set("sub1", pet(recipe.sub1));
    shown.set("sub2", recipe.sub2 ? val(pet(*recipe.sub2)) : val::null());
    shown.set("probability", recipe.probability);
    shown.set("egg", array(recipe.egg));
    shown.set("plan", planCells(recipe.plan.plan));
    shown.set("medicines", recipe.plan.medicines);
    shown.set("hatched", array(recipe.plan.hatched));
    shown.set("cells", array(fusion::RecipeCells(roster, recipe, rank, target)));
    shown.set("text", fusion::RecipeText(roster, recipe));
    shown.set(
        "share", fusion::EncodeShareCode(fusion::SetupFromRecipe(roster, recipe, recipe.target)));
    return shown;
}

} // namespace webapi
