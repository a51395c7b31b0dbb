// The recipe solver against a brute force over every triple of owned pets and, at small
// medicine caps, every plan: its lists must be exactly what the brute force ranks best.
#include "fusion/recipe.h"

#include "fusion/candidates.h"
#include "fusion/egg.h"
#include "fusion/hatch.h"
#include "fusion/odds.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using fusion::BestPlan;
using fusion::MedicineInventory;
using fusion::PlanGoal;
using fusion::Roster;
using fusion::Stats;
using Key = std::array<std::int64_t, 4>;

// The demo data is read and parsed on the first call and held in a function-local static, so the
// helpers and tests share one copy and may keep references into it until the program ends.
const petdata::PetData &demoData()
{
    static const auto data
        = petdata::PetData::fromBytes(testsupport::readBytes(testsupport::demoDataPath()));
    return *data;
}

// The fused pet of the demo data that the most pairs can give, and the pets of those pairs.
struct Target
{
    // Empty only if no fused pet of the data has a pair; the tests need one that has.
    std::string name;
    // Mains and subs together, each name once, in the order the pairs first show them.
    // randomRoster draws from this list by index, so it must not be empty.
    std::vector<std::string> parents;
};

// Walks the fusion codes of the demo data and keeps the fused pet whose pair total is the highest.
// Rosters drawn from its parents are then likely to hold pairs that give it, which leaves the
// brute force something to rank.
const Target &busiestTarget()
{
    // The scan looks up the pairs of each named fused pet, so its result is kept in a static and
    // worked out once per process.
    static const Target target = [] {
        Target best;
        std::uint64_t most = 0;
        for (const std::string &code : demoData().ini().keys(petdata::FusionSection)) {
            // std::stoi throws on a key that does not begin with a number, so the section's keys
            // must be numeric codes. A code without a name is passed over.
            const auto name = demoData().FusedPetOfCode(std::stoi(code));
            if (!name)
                continue;
            const auto pairs = fusion::FindPairs(demoData(), *name, 1000000);
            // Of equal totals the first code met stays. As most starts at 0, a fused pet with no
            // pairs is never chosen.
            if (pairs.total <= most)
                continue;
            most = pairs.total;
            best = {*name, {}};
            for (const auto &pair : pairs.pairs)
                for (const std::string *pet : {&pair.main, &pair.sub})
                    if (std::find(best.parents.begin(), best.parents.end(), *pet)
                        == best.parents.end())
                        best.parents.push_back(*pet);
        }
        return best;
    }();
    return target;
}

// Gives size pets drawn from the target's parents, then two more entries, so the roster holds size
// + 2. A name may be drawn more than once. The generator is passed by reference and moves on, so a
// later addCopies continues the same sequence.
Roster randomRoster(std::mt19937 &random, int size, int statLimit)
{
    const Target &target = busiestTarget();
    Roster roster;
    // Both bounds are inclusive, hence size() - 1. The standard does not fix how a distribution
    // uses the generator, so one seed may give different rosters under different standard
    // libraries.
    std::uniform_int_distribution<std::size_t> pet(0, target.parents.size() - 1);
    std::uniform_int_distribution<int> stat(0, statLimit);
    // The values inside the braces are evaluated left to right: the name first, then the four
    // stats, then the 80级以下 flag, which is set for about one pet in three. Changing that order
    // changes the roster a seed gives.
    for (int i = 0; i < size; ++i)
        roster.add({0, target.parents[pet(random)],
            {stat(random), stat(random), stat(random), stat(random)}, random() % 3 == 0, ""});
    // Pets the solver must leave out of the pairs: one the file lacks, and the target itself.
    roster.add({0, "不存在的宠物", {200, 200, 200, 200}, false, ""});
    roster.add(
        {0, target.name, {stat(random), stat(random), stat(random), stat(random)}, false, ""});
    return roster;
}

// Copies of some of the roster's pets: the same name, stats and 80级以下 under new ids.
void addCopies(std::mt19937 &random, Roster &roster, int copies)
{
    // Taken before the loop, so the draws cover the entries present at the start and not the
    // copies being added. The two extra entries of randomRoster can be drawn as well.
    const std::size_t size = roster.entries().size();
    for (int i = 0; i < copies; ++i) {
        fusion::RosterEntry copy = roster.entries()[random() % size];
        roster.add(copy);
    }
}

// Counts the generator states for which this ordered pair gives the target; divided by
// GeneratorStates it is the chance. It is 0 when the pair cannot give it. Several outcomes may
// carry the same name, so their states are added up, and an outcome without a name never equals
// the target.
std::uint64_t statesOfTarget(
    const std::string &main, const std::string &sub, const std::string &target)
{
    std::uint64_t states = 0;
    for (const fusion::Outcome &outcome : fusion::PredictionOdds(demoData(), main, sub))
        if (outcome.name == target)
            states += outcome.states;
    return states;
}

// The chance of each fused pet the pair gives: only target's, or every one for "任意".
std::map<std::string, std::uint64_t> statesByTarget(
    const std::string &main, const std::string &sub, const std::string &target)
{
    // Outcomes without a name are skipped, so the values need not add up to GeneratorStates. An
    // outcome of 0 states would still make an entry here, which is why bruteForce tests for 0
    // itself.
    std::map<std::string, std::uint64_t> states;
    for (const fusion::Outcome &outcome : fusion::PredictionOdds(demoData(), main, sub))
        if (outcome.name && (target.empty() || *outcome.name == target))
            states[*outcome.name] += outcome.states;
    return states;
}

// Summed in 64 bits so that it can go into a Key without narrowing.
std::int64_t totalOf(const Stats &stats)
{
    std::int64_t total = 0;
    for (const std::int32_t value : stats)
        total += value;
    return total;
}

// The goal's score of a plan, the chance apart; with closest, how near it comes to targets
// no recipe reaches (least shortfall, then fewest medicines, then the total).
std::optional<Key> scoreOf(
    const PlanGoal &goal, const Stats &hatched, std::int32_t medicines, bool closest = false)
{
    // Keys compare element by element and the larger one is better, so whatever should be small
    // goes in negated. A plan of 2 medicines (-2) beats one of 3 (-3) when the elements before it
    // tie.
    const std::int64_t total = totalOf(hatched);
    if (const auto *stat = std::get_if<fusion::MaximizeStat>(&goal))
        return Key {hatched[static_cast<std::size_t>(stat->stat)], total, -medicines, 0};
    if (const auto *reach = std::get_if<fusion::ReachStats>(&goal)) {
        std::int64_t shortfall = 0;
        // A surplus in one stat does not make up for a lack in another. With targets 12, 10, 10, 8
        // and a hatch of 10, 15, 10, 5 the shortfall is 2 + 0 + 0 + 3 = 5, although the hatch sums
        // to the same 40 as the targets.
        for (std::size_t r = 0; r < 4; ++r)
            shortfall += std::max(0, reach->targets[r] - hatched[r]);
        if (closest)
            return Key {-shortfall, -medicines, total, 0};
        // Outside the closest search a plan short of the targets has no score at all, which keeps
        // its recipe out of the ranking instead of placing it low.
        if (shortfall > 0)
            return std::nullopt;
        // Once the targets are met, going past them counts less than saving a medicine: the total
        // decides only between plans of equal medicines.
        return Key {-medicines, total, 0, 0};
    }
    return Key {total, -medicines, 0, 0};
}

// Puts the chance into the score at the place the goal gives it, so that recipes and not just
// plans can be compared. The closest flag must be the one the score was made with, as it changes
// what the elements mean.
Key rankOf(const PlanGoal &goal, const Key &score, std::uint64_t states, bool closest = false)
{
    const auto chance = static_cast<std::int64_t>(states);
    // A closest score is {-shortfall, -medicines, total}; the chance goes second, so a likelier
    // recipe wins only among those equally short of the targets.
    if (closest)
        return {score[0], chance, score[1], score[2]};
    // The chance comes after both the stat and the total but before the medicines: with 60 and 150
    // on both sides, the likelier recipe wins even if it needs more medicines.
    if (std::holds_alternative<fusion::MaximizeStat>(goal))
        return {score[0], score[1], chance, score[2]};
    // Recipes that get here all meet the targets, so the chance leads, then fewer medicines, then
    // the total.
    if (std::holds_alternative<fusion::ReachStats>(goal))
        return {chance, score[0], score[1], 0};
    return {score[0], chance, score[1], 0};
}

// What the front plots of a score: the hatched stat, the total, or fewer medicines.
std::int64_t goalValueOf(const Key &score)
{
    // Meant for scores made without closest, as the front is. For ReachStats the first element is
    // then the negated medicine count.
    return score[0];
}

// Every plan within the cap and the stock, hatched: the best score.
std::optional<Key> bruteBestScore(
    const Stats &egg, const MedicineInventory &stock, const PlanGoal &goal, int cap, bool closest)
{
    // Tries the counts of the 20 medicine kinds one after another by recursion and hatches the egg
    // with each complete plan. With an unlimited stock a cap of 3 gives 1771 plans and a cap of 4
    // gives 10626, so this suits small caps only.
    std::optional<Key> best;
    fusion::MedicinePlan plan {};
    // A lambda cannot name itself, so it is handed to itself as self. The plan is shared by
    // reference between the levels, and left is what remains of the cap.
    const auto visit = [&](auto &&self, int kind, int left) -> void {
        if (kind == 20) {
            // A plan need not use up the cap: cap - left is what it really spends, 0 for the empty
            // plan. That one is visited too, so an egg that needs no medicine is scored as such.
            const auto score = scoreOf(goal, fusion::HatchEgg(egg, plan), cap - left, closest);
            if (score && (!best || *score > *best))
                best = score;
            return;
        }
        // The kinds run through the grades of one stat before the next: kind 13 is stat 2, grade
        // 3.
        const auto stat = static_cast<std::size_t>(kind / 5);
        const auto grade = static_cast<std::size_t>(kind % 5);
        // An empty stock entry means no limit on that medicine, so only the rest of the cap bounds
        // it.
        const int most = std::min(left, stock[stat][grade].value_or(left));
        for (int count = 0; count <= most; ++count) {
            plan[stat][grade] = count;
            self(self, kind + 1, left - count);
        }
        plan[stat][grade] = 0;
    };
    visit(visit, 0, cap);
    return best;
}

// Pets alike: the same name, stats and 80级以下.
std::vector<std::size_t> alikeOf(const Roster &roster)
{
    // Maps each entry to the index of the first one like it, itself if none comes earlier: for
    // pets A, B, A, A the result is 0, 1, 0, 0. Two entries are alike exactly when their values
    // here are equal. Ids take no part.
    std::vector<std::size_t> alike;
    for (std::size_t i = 0; i < roster.entries().size(); ++i) {
        const auto &entry = roster.entries()[i];
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j) {
            const auto &other = roster.entries()[j];
            if (other.name == entry.name && other.stats == entry.stats
                && other.belowLevel80 == entry.belowLevel80) {
                first = j;
                break;
            }
        }
        alike.push_back(first);
    }
    return alike;
}

// What bruteForce finds and expectAsBruteForce compares with the solver. The ranks are not cut to
// the requested number here, and the front stays empty when closest is set.
struct Expected
{
    bool closest = false; // no recipe reaches the targets: the ranks are the closest ones'
    std::vector<Key> ranks; // every recipe's, best first; one for pets alike
    std::vector<std::pair<std::uint64_t, Key>> front; // chance and score
};

// Every triple; plans by brute force, or from FindBestPlan when bruteForcePlans is off.
Expected bruteForce(const Roster &roster, const fusion::RecipeRequest &request,
    bool bruteForcePlans, bool closest = false)
{
    // A stock in the request replaces the roster's own as a whole; the two are not merged.
    const MedicineInventory stock = request.stock.value_or(roster.stock());
    // Different triples can give the same egg, and a plan depends on the egg alone while stock,
    // goal and cap stay fixed. Each egg is therefore scored once, and an empty result is
    // remembered too.
    std::map<Stats, std::optional<Key>> scores;
    const auto scoreOfEgg = [&](const Stats &egg) {
        // added is false when the egg is known already. A new slot starts out empty and stays so
        // if no plan qualifies.
        auto [slot, added] = scores.try_emplace(egg);
        if (added) {
            if (bruteForcePlans) {
                slot->second
                    = bruteBestScore(egg, stock, request.goal, request.medicineCap, closest);
            } else {
                const auto plan
                    = fusion::FindBestPlan(egg, stock, request.goal, request.medicineCap);
                // FindBestPlan returns a plan even when it misses the targets. Such a plan counts
                // only in the closest pass; otherwise the slot stays empty.
                if (plan.reached() || closest)
                    slot->second = scoreOf(request.goal, plan.hatched, plan.medicines, closest);
            }
        }
        return slot->second;
    };
    const auto &entries = roster.entries();
    const std::vector<std::size_t> alike = alikeOf(roster);
    // A default EggParent {} is what ComputeEgg gets in place of a second sub that is not used.
    const auto parent = [](const fusion::RosterEntry &entry) {
        return fusion::EggParent {true, entry.stats, entry.belowLevel80};
    };
    // One recipe for each choice of pets alike: the first of them stands for all.
    std::map<std::tuple<std::size_t, std::size_t, std::size_t, std::string>,
        std::pair<std::uint64_t, Key>>
        all;
    // The order of main and first sub matters, so both (m, a) and (a, m) are visited. An entry
    // cannot be used twice, but two entries alike can stand side by side.
    for (std::size_t m = 0; m < entries.size(); ++m) {
        for (std::size_t a = 0; a < entries.size(); ++a) {
            if (a == m)
                continue;
            for (const auto &[target, states] :
                statesByTarget(entries[m].name, entries[a].name, request.target)) {
                // The odds depend on main and first sub alone, so the floor is tested before the
                // loop over second subs. A chance equal to the floor passes.
                if (states == 0
                    || static_cast<double>(states) / fusion::GeneratorStates < request.minChance)
                    continue;
                // The index one past the last entry stands for no second sub. That choice is tried
                // even when useSub2 is off.
                for (std::size_t b = 0; b <= entries.size(); ++b) {
                    const bool none = b == entries.size();
                    // The second sub does not enter the odds, so nothing above has filtered it:
                    // whether the file knows it must be asked here.
                    if (!none
                        && (!request.useSub2 || b == m || b == a
                            || !fusion::IsKnownPet(demoData(), entries[b])))
                        continue;
                    const Stats egg = fusion::ComputeEgg(parent(entries[m]), parent(entries[a]),
                        none ? fusion::EggParent {} : parent(entries[b]));
                    // Triples of pets alike share this key and overwrite each other with equal
                    // values, as the same names, stats and flags give the same odds and egg.
                    // entries.size() marks a missing second sub, an index no pet has.
                    if (const auto score = scoreOfEgg(egg))
                        all[{alike[m], alike[a], none ? entries.size() : alike[b], target}]
                            = {states, *score};
                }
            }
        }
    }
    // With ReachStats an empty result starts a second pass that scores by shortfall. The !closest
    // test lets this happen once at most; if the second pass finds nothing either, it returns
    // empty ranks with closest set.
    if (all.empty() && !closest && std::holds_alternative<fusion::ReachStats>(request.goal))
        return bruteForce(roster, request, bruteForcePlans, true);
    Expected expected;
    expected.closest = closest;
    std::vector<std::pair<std::uint64_t, Key>> points;
    for (const auto &[choice, point] : all) {
        expected.ranks.push_back(rankOf(request.goal, point.second, point.first, closest));
        points.push_back(point);
    }
    std::sort(expected.ranks.begin(), expected.ranks.end(), std::greater<>());
    // The front is not defined for closest recipes, whose scores begin with a shortfall instead of
    // a goal value.
    if (closest)
        return expected;
    // The Pareto set of chance and goal value: a point no other recipe matches in both and
    // betters in one, shown by the best recipe of its chance.
    std::sort(points.begin(), points.end(), std::greater<>());
    // The points run from the highest chance down, and within one chance from the best score down.
    // Take (100, 60), (100, 60) with more medicines, (80, 60) and (50, 70): the third is dominated
    // by the first, the second is a repeated chance, so the front is (100, 60) and (50, 70).
    for (const auto &point : points) {
        const bool dominated = std::any_of(points.begin(), points.end(), [&](const auto &other) {
            return other.first >= point.first
                && goalValueOf(other.second) >= goalValueOf(point.second)
                && (other.first > point.first
                    || goalValueOf(other.second) > goalValueOf(point.second));
        });
        // Points equal in both chance and goal value do not dominate each other, so without this
        // both would be listed. Thanks to the sort, comparing with the last point shown is enough,
        // and that one has the best score of its chance.
        const bool shown = !expected.front.empty() && expected.front.back().first == point.first;
        if (!dominated && !shown)
            expected.front.push_back(point);
    }
    return expected;
}

// What a player can check with the existing commands: odds, egg and hatch agree.
void expectVerifiable(
    const Roster &roster, const fusion::RecipeRequest &request, const fusion::Recipe &recipe)
{
    const auto &entries = roster.entries();
    const auto parent = [&](std::size_t i) {
        return fusion::EggParent {true, entries[i].stats, entries[i].belowLevel80};
    };
    // sub2 is optional, and an empty optional differs from any index, so the next two checks pass
    // for a recipe without a second sub.
    ASSERT_NE(recipe.main, recipe.sub1);
    ASSERT_NE(recipe.sub2, recipe.main);
    ASSERT_NE(recipe.sub2, recipe.sub1);
    // Of pets alike the recipe names the first ones, and counts the others.
    const std::vector<std::size_t> alike = alikeOf(roster);
    std::vector<std::size_t> chosen {recipe.main, recipe.sub1};
    if (recipe.sub2)
        chosen.push_back(*recipe.sub2);
    // Counts the entries left over that could replace a chosen pet. Each must stand after the
    // chosen pets it is like: if entries 0, 2 and 5 are alike and two are used, those are 0 and 2,
    // and 5 is the one alternative.
    std::uint64_t others = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool taken = std::find(chosen.begin(), chosen.end(), i) != chosen.end();
        const bool alikeToChosen = std::any_of(
            chosen.begin(), chosen.end(), [&](std::size_t c) { return alike[c] == alike[i]; });
        if (alikeToChosen && !taken) {
            ++others;
            for (const std::size_t c : chosen)
                EXPECT_FALSE(alike[c] == alike[i] && i < c) << "entry " << i << " before " << c;
        }
    }
    EXPECT_EQ(recipe.alternatives, others);
    if (!request.target.empty()) {
        EXPECT_EQ(recipe.target, request.target);
    }
    // For a request of any fused pet, the name the recipe reports is the one whose chance is
    // recomputed.
    EXPECT_EQ(recipe.states,
        statesOfTarget(entries[recipe.main].name, entries[recipe.sub1].name, recipe.target));
    EXPECT_EQ(recipe.egg,
        fusion::ComputeEgg(parent(recipe.main), parent(recipe.sub1),
            recipe.sub2 ? parent(*recipe.sub2) : fusion::EggParent {}));
    EXPECT_EQ(recipe.plan.hatched, fusion::HatchEgg(recipe.egg, recipe.plan.plan));
    // Must be chosen as bruteForce chooses it. A medicine without a stock limit is still held to
    // the cap, since no single count can exceed the whole plan.
    const MedicineInventory stock = request.stock.value_or(roster.stock());
    std::int32_t medicines = 0;
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t g = 0; g < 5; ++g) {
            EXPECT_LE(recipe.plan.plan[r][g], stock[r][g].value_or(request.medicineCap));
            medicines += recipe.plan.plan[r][g];
        }
    }
    EXPECT_EQ(recipe.plan.medicines, medicines);
    EXPECT_LE(medicines, request.medicineCap);
}

// Compares ranks rather than the pets chosen: recipes that tie in everything the goal looks at may
// come in either order. Each recipe is first checked on its own, so its chance and plan are
// genuine when its rank is computed.
void expectAsBruteForce(const fusion::RecipeResult &result, const Roster &roster,
    const fusion::RecipeRequest &request, const Expected &expected)
{
    ASSERT_FALSE(result.cancelled);
    EXPECT_EQ(result.closest, expected.closest);
    std::vector<Key> ranks;
    for (const fusion::Recipe &recipe : result.recipes) {
        expectVerifiable(roster, request, recipe);
        // In a normal answer each recipe reaches the goal, in a closest one none does; a mixture
        // fails here.
        EXPECT_EQ(recipe.plan.reached(), !expected.closest);
        ranks.push_back(rankOf(request.goal,
            *scoreOf(request.goal, recipe.plan.hatched, recipe.plan.medicines, expected.closest),
            recipe.states, expected.closest));
    }
    // The solver must return exactly top recipes, or all there are if fewer. Comparing whole
    // vectors checks the number along with the order.
    const std::size_t count = std::min(request.top, expected.ranks.size());
    EXPECT_EQ(ranks,
        std::vector<Key>(
            expected.ranks.begin(), expected.ranks.begin() + static_cast<std::ptrdiff_t>(count)));
    // The front is compared in full, whatever the request's top. For a closest answer the expected
    // front is empty, so the solver's must be empty too.
    std::vector<std::pair<std::uint64_t, Key>> front;
    for (const fusion::Recipe &recipe : result.front) {
        expectVerifiable(roster, request, recipe);
        front.push_back(
            {recipe.states, *scoreOf(request.goal, recipe.plan.hatched, recipe.plan.medicines)});
    }
    EXPECT_EQ(front, expected.front);
}

// As the search goes, and as it goes when the queue outgrows a small memory budget's share
// and the search turns depth first (on a big roster, ties of pets alike do that).
void expectAsBruteForce(const Roster &roster, fusion::RecipeRequest request, bool bruteForcePlans)
{
    const fusion::RecipeSolver solver(demoData(), roster);
    // Worked out once for both runs, as the memory budget may change how the search goes but not
    // what it finds.
    const Expected expected = bruteForce(roster, request, bruteForcePlans);
    {
        SCOPED_TRACE("best first");
        expectAsBruteForce(solver.solve(request), roster, request, expected);
    }
    // 64 KiB. The same solver is used again, so a first solve must leave nothing behind that
    // alters the second.
    request.memoryBudget = std::size_t {64} << 10;
    SCOPED_TRACE("depth first");
    expectAsBruteForce(solver.solve(request), roster, request, expected);
}

// The last targets no recipe reaches: the closest recipes are the answer.
const PlanGoal Goals[]
    = {fusion::MaximizeStat {0}, fusion::MaximizeStat {1}, fusion::MaximizeStat {2},
        fusion::MaximizeStat {3}, fusion::MaximizeTotal {}, fusion::ReachStats {{12, 10, 10, 8}},
        fusion::ReachStats {{20, 20, 20, 20}}, fusion::ReachStats {{60, 45, 60, 30}}};

TEST(RecipeSolver, MatchesEveryTripleAndEveryPlan)
{
    // The same for each stat, with none of the third grade, so plans must work around a medicine
    // that is out of stock.
    MedicineInventory small {};
    for (auto &row : small)
        row = {1, 2, 0, 1, 1};
    // Counts from 1 to 32, four seeds by eight goals. The settings taken modulo 3, 5 and 7 do not
    // divide evenly into eight goals, so they fall on different goals from seed to seed.
    int run = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        // The sizes are 5, 6, 4 and 5 before the two extra entries. Seed 4 has stats up to 90,
        // where the caps on stats and total matter more.
        Roster roster = randomRoster(random, 4 + static_cast<int>(seed % 3), seed == 4 ? 90 : 45);
        if (seed % 2 == 0)
            addCopies(random, roster, 3);
        for (const PlanGoal &goal : Goals) {
            ++run;
            fusion::RecipeRequest request;
            // Every third run asks for any fused pet: the targets are ranked together.
            request.target = run % 3 == 1 ? "" : busiestTarget().name;
            request.goal = goal;
            // Runs divisible by 4 are also even, so the larger cap always comes with the small
            // stock, which keeps the number of plans down.
            request.medicineCap = run % 4 == 0 ? 4 : 3;
            if (run % 2 == 0)
                request.stock = small;
            request.top = run % 3 == 0 ? fusion::RecipeTopLimit : 3;
            request.useSub2 = run % 5 != 0;
            request.minChance = run % 7 == 0 ? 0.3 : 0.0;
            SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
            expectAsBruteForce(roster, request, true);
        }
    }
}

// Many pets alike, stats high enough that most recipes hatch a total at the 150 cap: ties
// broken by chance, then medicines, with one recipe for each choice of pets alike.
TEST(RecipeSolver, MatchesEveryTripleWithPetsAlikeAndTiesAtTheTotalCap)
{
    std::mt19937 random(21);
    Roster roster = randomRoster(random, 2, 70);
    // Ten entries in the end: six of the first pet, two of the second, and the two randomRoster
    // adds.
    for (int copies = 0; copies < 5; ++copies)
        roster.add(roster.entries()[0]);
    roster.add(roster.entries()[1]);
    for (const PlanGoal &goal : Goals) {
        for (const bool any : {false, true}) {
            fusion::RecipeRequest request;
            request.target = any ? "" : busiestTarget().name;
            request.goal = goal;
            request.medicineCap = 3;
            request.top = any ? fusion::RecipeTopLimit : 2;
            SCOPED_TRACE(std::string(any ? "任意" : "one target") + ", goal "
                + std::to_string(goal.index()));
            expectAsBruteForce(roster, request, true);
        }
    }
    // Only copies of one pet: a recipe of three of them, and the others to replace them.
    Roster copies;
    // Six entries alike, so the one pet has to serve as main and as both subs.
    for (int i = 0; i < 6; ++i)
        copies.add(roster.entries()[0]);
    fusion::RecipeRequest request;
    request.goal = fusion::MaximizeTotal {};
    expectAsBruteForce(copies, request, false);
    const auto result = fusion::RecipeSolver(demoData(), copies).solve(request);
    ASSERT_FALSE(result.recipes.empty());
    // Of six pets alike, a recipe of three leaves 3 to swap in and a recipe of two leaves 4.
    for (const auto &recipe : result.recipes)
        EXPECT_EQ(recipe.alternatives, recipe.sub2 ? 3u : 4u);
}

// The cap is left at the request's default, and plans come from FindBestPlan instead of being
// enumerated. This checks the choice and ranking of triples; that the plans are the best is left
// to the tests at small caps.
TEST(RecipeSolver, MatchesEveryTripleAtTheGridsCap)
{
    for (unsigned seed = 11; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const Roster roster = randomRoster(random, 7, 60);
        for (const PlanGoal &goal : Goals) {
            fusion::RecipeRequest request;
            request.target = seed == 12 ? "" : busiestTarget().name;
            request.goal = goal;
            request.top = 5;
            SCOPED_TRACE("seed " + std::to_string(seed));
            expectAsBruteForce(roster, request, false);
        }
    }
}

TEST(RecipeSolver, ReportsProgressAndStopsWhenAsked)
{
    std::mt19937 random(5);
    const fusion::RecipeSolver solver(demoData(), randomRoster(random, 30, 60));
    fusion::RecipeRequest request;
    request.goal = fusion::MaximizeStat {1};
    // The empty string asks for any fused pet, so both ways of searching must report progress and
    // stop.
    for (const std::string &target : {busiestTarget().name, std::string()}) {
        SCOPED_TRACE("target “" + target + "”");
        request.target = target;
        std::vector<double> reported;
        const auto done = solver.solve(request, [&](double share) {
            reported.push_back(share);
            return true;
        });
        EXPECT_FALSE(done.cancelled);
        EXPECT_FALSE(done.recipes.empty());
        // The shares may repeat but not fall, and the last must be exactly 1.0, so a search that
        // ends early still has to report its end.
        ASSERT_GE(reported.size(), 2u);
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
        EXPECT_EQ(reported.back(), 1.0);

        // Returning false from the callback stops the search. The result is then marked as
        // cancelled and left empty, with no partial list to be taken for an answer.
        const auto stopped = solver.solve(request, [](double) { return false; });
        EXPECT_TRUE(stopped.cancelled);
        EXPECT_TRUE(stopped.recipes.empty() && stopped.front.empty());
    }
    request.medicineCap = -1;
    EXPECT_THROW(solver.solve(request), fusion::PlanError);
}

// A search past its memory budget, or a listing too long, is refused in the player's words.
TEST(RecipeSolver, RefusesPastItsBudgetAndTopLimit)
{
    std::mt19937 random(5);
    const fusion::RecipeSolver solver(demoData(), randomRoster(random, 30, 60));
    fusion::RecipeRequest request;
    request.memoryBudget = 0;
    try {
        (void)solver.solve(request);
        // Not FAIL, which would return from the test and skip the check of the top limit below.
        ADD_FAILURE() << "no budget error";
    } catch (const fusion::RecipeBudgetError &error) {
        EXPECT_EQ(std::string(error.what()), fusion::RecipeBudgetRefusal(0));
        EXPECT_NE(std::string(error.what()).find("我的宠物太多"), std::string::npos);
    }
    // Put back so that the error below can come only from the listing's length. RecipeTopLimit
    // itself is accepted, as other tests use it; one more is refused.
    request.memoryBudget = fusion::RecipeMemoryBudget;
    request.top = fusion::RecipeTopLimit + 1;
    EXPECT_THROW(solver.solve(request), fusion::PlanError);
}

TEST(RecipeSolver, ReachableListsEveryFusedPetWithItsBestChance)
{
    std::mt19937 random(7);
    const Roster roster = randomRoster(random, 6, 40);
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> expected; // best, pairs
    for (std::size_t m = 0; m < roster.entries().size(); ++m) {
        for (std::size_t s = 0; s < roster.entries().size(); ++s) {
            if (m == s)
                continue;
            // One pair can have several outcomes of the same name. They are added up first, so
            // that best compares whole chances and the pair is counted once for that name.
            std::map<std::string, std::uint64_t> byName;
            for (const auto &outcome : fusion::PredictionOdds(
                     demoData(), roster.entries()[m].name, roster.entries()[s].name))
                if (outcome.name && outcome.states > 0)
                    byName[*outcome.name] += outcome.states;
            for (const auto &[name, states] : byName) {
                auto &[best, pairs] = expected[name];
                best = std::max(best, states);
                ++pairs;
            }
        }
    }
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> actual;
    const auto list = fusion::RecipeSolver(demoData(), roster).reachable();
    for (const auto &fused : list)
        actual[fused.name] = {fused.states, fused.pairs};
    EXPECT_EQ(actual, expected);
    // Highest chance first. Equal chances satisfy the comparison in either order, so their order
    // is left open.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
        [](const auto &a, const auto &b) { return a.states > b.states; }));
}

} // namespace

// Why nothing qualifies, as a brute force over every ordered pair of owned pets finds it:
// how many pets the file knows, the best chance of the target, and the brute force's closest.
TEST(RecipeSolver, SaysWhyNothingQualifiesAsEveryPairShows)
{
    const Target &busiest = busiestTarget();
    const std::string &a = busiest.parents[0];
    // Falls back to the same pet if the target has a single parent: 1 % 1 is 0.
    const std::string &b = busiest.parents[1 % busiest.parents.size()];
    const auto rosterOf = [](const std::vector<std::string> &names, std::int32_t stat) {
        Roster roster;
        for (const std::string &name : names)
            roster.add({0, name, {stat, stat, stat, stat}, false, ""});
        return roster;
    };
    // A fused pet the demo file names that no pair of a and b gives.
    std::string unreachable;
    for (const std::string &code : demoData().ini().keys(petdata::FusionSection)) {
        const auto name = demoData().FusedPetOfCode(std::stoi(code));
        // Both orders are asked, as main and sub are not interchangeable, and so is each pet with
        // itself.
        if (name && statesOfTarget(a, b, *name) == 0 && statesOfTarget(b, a, *name) == 0
            && statesOfTarget(a, a, *name) == 0 && statesOfTarget(b, b, *name) == 0) {
            unreachable = *name;
            break;
        }
    }
    ASSERT_FALSE(unreachable.empty());

    // A marker, not a chance: no case has a negative floor of its own. The real floor depends on
    // the demo data and is set once the brute force knows the best chance.
    constexpr double JustAboveTheBest = -1;
    struct Case
    {
        const char *what;
        Roster roster;
        std::string target;
        PlanGoal goal;
        double minChance; // JustAboveTheBest: above the best chance the brute force finds
        fusion::RecipeNone none;
    };
    const Case cases[] {
        {"an empty roster", {}, busiest.name, fusion::MaximizeTotal {}, 0,
            fusion::RecipeNone::EmptyRoster},
        {"a pet the file lacks only", rosterOf({"不存在的宠物"}, 10), "", fusion::MaximizeTotal {},
            0, fusion::RecipeNone::EmptyRoster},
        {"one pet", rosterOf({a}, 10), busiest.name, fusion::MaximizeTotal {}, 0,
            fusion::RecipeNone::OnePet},
        {"one known pet and one unknown", rosterOf({a, "不存在的宠物"}, 10), "",
            fusion::MaximizeTotal {}, 0, fusion::RecipeNone::OnePet},
        {"no pair gives it", rosterOf({a, b}, 10), unreachable, fusion::MaximizeTotal {}, 0,
            fusion::RecipeNone::NoPair},
        {"every pair below the floor", rosterOf({a, b, b}, 10), busiest.name,
            fusion::MaximizeTotal {}, JustAboveTheBest, fusion::RecipeNone::BelowChance},
        {"任意 below the floor", rosterOf({a, b}, 10), "", fusion::MaximizeTotal {},
            JustAboveTheBest, fusion::RecipeNone::BelowChance},
        {"targets out of reach", rosterOf({a, b, b}, 5), busiest.name,
            fusion::ReachStats {{60, 60, 60, 60}}, 0, fusion::RecipeNone::OutOfReach},
        {"a target over the cap", rosterOf({a, b, b}, 30), busiest.name,
            fusion::ReachStats {{10, 99, 10, 10}}, 0, fusion::RecipeNone::OverCap},
        {"recipes meet it", rosterOf({a, b, b}, 30), busiest.name, fusion::MaximizeTotal {}, 0,
            fusion::RecipeNone::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The brute force's view.
        const auto &entries = c.roster.entries();
        // A pet the file does not know counts neither here nor in a pair, so a roster with one
        // known and one unknown pet has to be reported as OnePet.
        std::size_t known = 0;
        std::uint64_t best = 0;
        for (std::size_t m = 0; m < entries.size(); ++m) {
            known += fusion::IsKnownPet(demoData(), entries[m]);
            for (std::size_t s = 0; s < entries.size(); ++s)
                if (s != m && fusion::IsKnownPet(demoData(), entries[m])
                    && fusion::IsKnownPet(demoData(), entries[s]))
                    for (const auto &[name, states] :
                        statesByTarget(entries[m].name, entries[s].name, c.target))
                        best = std::max(best, states);
        }
        const double bestChance = static_cast<double>(best) / fusion::GeneratorStates;
        fusion::RecipeRequest request;
        request.target = c.target;
        request.goal = c.goal;
        // Just enough above the best chance that no pair passes the floor.
        request.minChance = c.minChance == JustAboveTheBest ? bestChance + 1e-9 : c.minChance;
        const fusion::RecipeResult result
            = fusion::RecipeSolver(demoData(), c.roster).solve(request);

        const Expected brute = bruteForce(c.roster, request, false);
        // The order matters, as an earlier reason implies later ones: an empty roster also has a
        // best chance of 0, yet must be reported as EmptyRoster and not as NoPair.
        fusion::RecipeNone expected = fusion::RecipeNone::None;
        if (known == 0)
            expected = fusion::RecipeNone::EmptyRoster;
        else if (known == 1)
            expected = fusion::RecipeNone::OnePet;
        else if (best == 0)
            expected = fusion::RecipeNone::NoPair;
        else if (bestChance < request.minChance)
            expected = fusion::RecipeNone::BelowChance;
        else if (brute.closest)
            expected
                = c.none == fusion::RecipeNone::OverCap ? c.none : fusion::RecipeNone::OutOfReach;
        // The case shows what it means to, and the solver agrees with the brute force.
        EXPECT_EQ(expected, c.none);
        // The reason can be given along with recipes: when the targets are out of reach, the
        // closest ones are still listed. Whether there are any is compared with the brute force
        // separately.
        EXPECT_EQ(result.none, expected);
        EXPECT_EQ(result.pets, known);
        EXPECT_EQ(result.recipes.empty(), brute.ranks.empty());
        if (expected == fusion::RecipeNone::BelowChance) {
            EXPECT_DOUBLE_EQ(result.bestChance, bestChance);
        }
        if (brute.closest) {
            // The closest recipe is the brute force's closest: the least total shortfall.
            ASSERT_FALSE(result.recipes.empty());
            EXPECT_FALSE(result.recipes.front().plan.reached());
            EXPECT_EQ(rankOf(request.goal,
                          *scoreOf(request.goal, result.recipes.front().plan.hatched,
                              result.recipes.front().plan.medicines, true),
                          result.recipes.front().states, true),
                brute.ranks.front());
        }
    }
}

TEST(RecipeListing, AppendsFrontPointsBeyondTheBestAndSaysWhereEachStands)
{
    // The two recipes differ in probability alone, so a front point can be matched to the right
    // one only through that field.
    fusion::RecipeResult result;
    result.recipes.resize(2);
    result.recipes[0].probability = 0.5;
    result.recipes[1].probability = 1.0;
    fusion::Recipe belowTheBest;
    belowTheBest.probability = 0.25;
    result.front = {result.recipes[1], belowTheBest};

    // The listing points into result, so result must outlive it and its vectors must not change
    // meanwhile. The front holds copies, which have to be recognised by value: the first equals
    // recipes[1] and stands at 1, the second is in no recipe and is appended at 2.
    const fusion::RecipeListing listing = fusion::ListRecipes(result);
    ASSERT_EQ(listing.recipes.size(), 3u);
    EXPECT_EQ(listing.recipes[0], &result.recipes[0]);
    EXPECT_EQ(listing.recipes[1], &result.recipes[1]);
    EXPECT_EQ(*listing.recipes[2], belowTheBest);
    EXPECT_EQ(listing.frontAt, (std::vector<std::size_t> {1, 2}));
}

// Random rosters where some recipes only swap 客体1 and 客体2: the solver ranks both
// orders, the listing marks the later one, and nothing else.
TEST(RecipeListing, MarksARecipeThatOnlySwapsTheSubsOfAnEarlierOne)
{
    // Guards against an empty success: if no roster held a swap, each expected value would be
    // empty and a listing that marks nothing would pass.
    bool swapped = false;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const Roster roster = randomRoster(random, 6, 30);
        const fusion::RecipeSolver solver(demoData(), roster);
        fusion::RecipeRequest request;
        request.target = busiestTarget().name;
        request.top = fusion::RecipeTopLimit;
        const fusion::RecipeResult result = solver.solve(request);
        const fusion::RecipeListing listing = fusion::ListRecipes(result);
        ASSERT_EQ(listing.swapOf.size(), listing.recipes.size());
        for (std::size_t i = 0; i < listing.recipes.size(); ++i) {
            const fusion::Recipe &later = *listing.recipes[i];
            std::optional<std::size_t> expected;
            // Stops at the first match, so the mark names the earliest recipe with the subs the
            // other way round.
            for (std::size_t j = 0; j < i && !expected; ++j) {
                const fusion::Recipe &earlier = *listing.recipes[j];
                // Swapping the subs can change the odds, since the first sub decides them with the
                // main, and it can change the egg. Chance, egg and plan must therefore be equal as
                // well, or the two are different recipes and neither is marked.
                if (earlier.sub2 && later.sub2 && earlier.main == later.main
                    && earlier.sub1 == *later.sub2 && *earlier.sub2 == later.sub1
                    && earlier.target == later.target && earlier.states == later.states
                    && earlier.egg == later.egg && earlier.plan == later.plan)
                    expected = j;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + ", recipe " + std::to_string(i));
            EXPECT_EQ(listing.swapOf[i], expected);
            swapped = swapped || expected.has_value();
        }
    }
    EXPECT_TRUE(swapped) << "no roster here gives a swap: the test shows nothing";
}
