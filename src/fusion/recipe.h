#pragma once

#include "fusion/medicineplan.h"
#include "fusion/roster.h"
#include "fusion/stats.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace petdata {
class PetData;
}

namespace fusion {

// How many recipes a search lists unless asked for another number.
inline constexpr std::size_t DefaultRecipeTop = 20;

// 最强配方: from the pets a player owns, the 主体, 客体1 and optional 客体2 whose fusion gives
// the wanted pet, with the medicines they have, best for a goal.
struct RecipeRequest
{
    // The fused pet wanted, by name; empty for any: every fused pet the roster can make
    // (reachable()), ranked together.
    std::string target;
    PlanGoal goal = MaximizeTotal {};
    std::optional<MedicineInventory> stock; // nullopt: the roster's own stock
    std::int32_t medicineCap = MedicineCountCap; // 0..PlanMedicineCapLimit
    double minChance = 0.0; // pairs whose chance of the target is below are left out
    bool useSub2 = true;
    std::size_t top = DefaultRecipeTop;
};

struct Recipe
{
    // Positions in the roster's entries (not ids): one owned pet fills one role.
    std::size_t main = 0;
    std::size_t sub1 = 0;
    std::optional<std::size_t> sub2;
    std::string target; // the fused pet it gives, by name
    std::uint64_t states = 0; // generator states, out of GeneratorStates, giving the target
    double probability = 0.0; // states / GeneratorStates
    Stats egg {}; // ComputeEgg of the three as the player's pets have them
    BestPlan plan; // FindBestPlan(egg, stock, goal, cap): its plan, hatched stats, medicines

    bool operator==(const Recipe &) const = default;
};

struct RecipeResult
{
    // The best recipes, at most top: for MaximizeStat the hatched stat, then the hatched
    // total, then the chance, then fewer medicines; for MaximizeTotal the total, then the
    // chance, then fewer medicines; for ReachStats only recipes reaching every target, by
    // chance, then fewer medicines, then the total. Ties beyond that in no set order.
    std::vector<Recipe> recipes;
    // The goal against the chance, highest chance first: each point is the best recipe of
    // at least its chance, and better for the goal (as ranked, leaving the chance out) than
    // every point before it. The last is the best for the goal at any chance.
    std::vector<Recipe> front;
    bool cancelled = false; // the progress callback asked to stop: the lists are empty
};

// The share of the work done (0..1), at least every 100 ms while solving; returning
// false stops the solver.
using RecipeProgress = std::function<bool(double done)>;

// A fused pet the roster can make.
struct ReachableFused
{
    std::string name;
    std::int32_t code = -1;
    std::uint64_t states = 0; // the best chance of any (主体, 客体1) pair of entries
    double probability = 0.0;
    std::uint64_t pairs = 0; // pairs of entries that can give it
};

// The recipes a list of answers shows: result.recipes, then each point of the front not
// among them (a point may rank below the best N); and where each point of the front
// stands in that list.
struct RecipeListing
{
    std::vector<const Recipe *> recipes; // into result, which must outlive the listing
    std::vector<std::size_t> frontAt; // per result.front[i], its place in recipes
};
RecipeListing ListRecipes(const RecipeResult &result);

// What goal ranks recipe by, as the front plots it: the hatched stat for MaximizeStat,
// the hatched total for MaximizeTotal, the medicines for ReachStats.
std::int32_t RecipeGoalValue(const PlanGoal &goal, const Recipe &recipe);

// A snapshot of the roster and of what the data file says about its pets. Made on the
// thread that owns the PetData; after that it reads nothing shared, so a face can solve
// on a worker thread while the player goes on.
class RecipeSolver
{
public:
    // Entries whose pet has no (sound) record take no part. Throws ConversionError for a
    // bad record of a pet in "融合" only if FusedPetOfCode does.
    RecipeSolver(const petdata::PetData &data, Roster roster);

    const Roster &roster() const { return m_roster; }

    // The best recipes for request. Exact: each recipe's plan is FindBestPlan's for its
    // egg, and no recipe left out ranks above the last one kept. A target no pair of
    // entries gives yields empty lists. Throws PlanError as FindBestPlan does (a cap outside
    // 0..PlanMedicineCapLimit, a negative count, a stat outside 0..3).
    RecipeResult solve(const RecipeRequest &request, const RecipeProgress &progress = {}) const;

    // Every fused pet some (主体, 客体1) pair of entries gives with a chance above 0, with
    // the best chance and how many pairs give it; by chance, then name.
    std::vector<ReachableFused> reachable() const;

private:
    Roster m_roster;
    // Per entry, an index into m_species; -1 for a pet without a sound record.
    std::vector<std::int32_t> m_speciesOf;
    // What a pet brings to a fusion: its series and its element mask.
    std::vector<std::pair<std::int32_t, std::uint8_t>> m_species;
    std::vector<std::pair<std::int32_t, std::string>> m_codeNames; // every code "融合" names
};

} // namespace fusion
