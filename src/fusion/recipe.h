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
// The memory a search may hold unless asked otherwise: well inside a player's machine.
inline constexpr std::size_t RecipeMemoryBudget = std::size_t {768} << 20;
// The most recipes one answer lists.
inline constexpr std::size_t RecipeTopLimit = 200;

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
    std::size_t top = DefaultRecipeTop; // at most RecipeTopLimit
    // The most memory the search may hold, in bytes; past it solve throws RecipeBudgetError.
    std::size_t memoryBudget = RecipeMemoryBudget;
};

struct Recipe
{
    // Positions in the roster's entries (not ids): one owned pet fills one role. Of pets
    // alike (the same name, stats and 80级以下) the recipe names the first ones.
    std::size_t main = 0;
    std::size_t sub1 = 0;
    std::optional<std::size_t> sub2;
    std::string target; // the fused pet it gives, by name
    std::uint64_t states = 0; // generator states, out of GeneratorStates, giving the target
    double probability = 0.0; // states / GeneratorStates
    Stats egg {}; // ComputeEgg of the three as the player's pets have them
    BestPlan plan; // FindBestPlan(egg, stock, goal, cap): its plan, hatched stats, medicines
    // Other owned pets alike to one of the three that could take its place: the same recipe.
    std::uint64_t alternatives = 0;

    bool operator==(const Recipe &) const = default;
};

// Why an answer has no recipe meeting its request: RecipeResult::recipes is empty, or
// holds the closest.
enum class RecipeNone {
    None, // the recipes meet the request
    EmptyRoster, // no owned pet the data file knows
    OnePet, // one such pet: a fusion takes two
    NoPair, // no pair of the owned pets gives the target
    BelowChance, // pairs give it, every one below the request's chance floor (bestChance)
    OverCap, // a ReachStats target above what hatching can give (HatchedStatCap): the closest
    OutOfReach, // ReachStats targets no recipe reaches: the recipes are the closest
};

struct RecipeResult
{
    // The best recipes, at most top: for MaximizeStat the hatched stat, then the hatched
    // total, then the chance, then fewer medicines; for MaximizeTotal the total, then the
    // chance, then fewer medicines; for ReachStats only recipes reaching every target, by
    // chance, then fewer medicines, then the total, and when none reaches them the closest
    // (closest set): the least total shortfall, then the chance, fewer medicines, the total.
    // Pets alike make one recipe, not one per choice among them. Ties beyond that in no set
    // order.
    std::vector<Recipe> recipes;
    // The goal against the chance, highest chance first: each point is the best recipe (as
    // ranked) of its chance, and better for the goal (RecipeGoalValue) than every point
    // before it, so no recipe has at least its chance and its goal value with one of them
    // higher. The last is the best for the goal at any chance. Empty when closest.
    std::vector<Recipe> front;
    bool closest = false; // a ReachStats goal no recipe reaches: recipes are the closest
    RecipeNone none = RecipeNone::None; // why no recipe meets the request
    // For BelowChance: the best chance any pair of owned pets gives of the target (of any
    // fused pet for an empty target).
    double bestChance = 0.0;
    // How many owned pets the data file knows (EmptyRoster, OnePet).
    std::size_t pets = 0;
    bool cancelled = false; // the progress callback asked to stop: the lists are empty
};

// A search that would need more memory than its budget; the message is the player's.
class RecipeBudgetError : public petdata::Error
{
public:
    using petdata::Error::Error;
};
// What RecipeBudgetError says, for a budget of mebibytes.
std::string RecipeBudgetRefusal(std::size_t mebibytes);
// What RecipeSolver::solve says of a top above RecipeTopLimit.
std::string RecipeTopRefusal(std::size_t top);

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
    // Per recipes[i], the place of an earlier recipe it only swaps 客体1 and 客体2 of, with
    // the same fused pet, chance, egg, plan and hatched stats: the solver ranks both, the
    // faces say the later one is no other choice.
    std::vector<std::optional<std::size_t>> swapOf;
};
// Whether later is earlier with 客体1 and 客体2 swapped and the same result.
bool IsSubSwap(const Recipe &earlier, const Recipe &later);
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
    // 0..PlanMedicineCapLimit, a negative count, a stat outside 0..3), PlanError for a top
    // above RecipeTopLimit, RecipeBudgetError past the request's memory budget.
    RecipeResult solve(const RecipeRequest &request, const RecipeProgress &progress = {}) const;

    // Every fused pet some (主体, 客体1) pair of entries gives with a chance above 0, with
    // the best chance and how many pairs give it; by chance, then name.
    std::vector<ReachableFused> reachable() const;

private:
    // Sets result's none, bestChance and pets.
    void explainNone(const RecipeRequest &request, RecipeResult &result) const;

    Roster m_roster;
    // Per entry, an index into m_species; -1 for a pet without a sound record.
    std::vector<std::int32_t> m_speciesOf;
    // What a pet brings to a fusion: its series and its element mask.
    std::vector<std::pair<std::int32_t, std::uint8_t>> m_species;
    std::vector<std::pair<std::int32_t, std::string>> m_codeNames; // every code "融合" names
    // Pets alike (the same name, stats and 80级以下) with a sound record: their species,
    // what each parent role takes of their stats, and their positions in the roster.
    struct Alike
    {
        std::int32_t species = 0;
        Stats shares {};
        std::vector<std::uint32_t> entries; // ascending
    };
    std::vector<Alike> m_alike;
};

} // namespace fusion
