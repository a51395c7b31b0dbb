#include "fusion/recipe.h"

#include "fusion/odds.h"
#include "fusion/planbounds.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace fusion {

namespace {

// Larger is better, field by field.
using Key = std::array<std::int64_t, 4>;

std::int32_t statShare(const RosterEntry &entry, std::size_t stat)
{
    const std::int32_t value = entry.stats[stat];
    return entry.belowLevel80 ? value * 8 / 10 : value;
}

// The egg as ComputeEgg makes it, from the parents' shares worked out once.
Stats eggOf(const Stats &main, const Stats &sub1, const Stats *sub2)
{
    Stats egg {};
    for (std::size_t r = 0; r < egg.size(); ++r) {
        const std::int32_t subs = sub2 ? (sub1[r] + (*sub2)[r]) / 2 : sub1[r];
        egg[r] = subs * 4 / 10 + main[r] * 6 / 10;
    }
    return egg;
}

// Eggs that hatch alike share a key: hatching holds every stat to 0..60 before anything else
// (the eggs of owned pets are never negative).
std::uint32_t hatchKeyOf(const Stats &egg)
{
    std::uint32_t key = 0;
    for (std::size_t r = 0; r < egg.size(); ++r)
        key |= static_cast<std::uint32_t>(std::min(egg[r], EggHold)) << (6 * r);
    return key;
}

Stats eggOfKey(std::uint32_t key)
{
    Stats egg {};
    for (std::size_t r = 0; r < egg.size(); ++r)
        egg[r] = static_cast<std::int32_t>((key >> (6 * r)) & 63u);
    return egg;
}

// Reports progress at most every 50 ms and remembers a request to stop.
class Ticker
{
public:
    explicit Ticker(const RecipeProgress &progress)
        : m_progress(progress)
        , m_last(std::chrono::steady_clock::now() - Step) // the first tick reports: 0 done
    {
    }
    // False once the callback asked to stop. The share reported never goes back.
    // done() gives the share, asked only when it is reported.
    template <class Done>
    bool tick(const Done &done)
    {
        if (!m_progress || m_stopped)
            return !m_stopped;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last >= Step) {
            m_last = now;
            m_shown = std::max(m_shown, std::clamp(done(), 0.0, 1.0));
            m_stopped = !m_progress(m_shown);
        }
        return !m_stopped;
    }

    // The work is done: 1, whenever the last report was.
    void finish()
    {
        if (m_progress && !m_stopped)
            m_progress(1.0);
    }

private:
    static constexpr std::chrono::milliseconds Step {50};
    const RecipeProgress &m_progress;
    std::chrono::steady_clock::time_point m_last;
    double m_shown = 0.0;
    bool m_stopped = false;
};

// Thrown out of the phases when the progress callback asked to stop.
struct Stopped
{
};

// Pets alike split in halves again and again, each time across the stat their shares spread
// most, so that a node of the tree bounds its pets' shares closely in every stat. A stat
// goal's own stat counts twice: its egg value weighs most in the bounds, the others only
// through the total.
class KdTree
{
public:
    struct Part
    {
        std::uint32_t begin = 0; // into pets()
        std::uint32_t end = 0;
        std::uint32_t first = 0; // its halves, when end - begin > 1
        std::uint32_t second = 0;
        Stats low {}; // the least share of each stat among its pets
        Stats high {};
        // The most shares any one of its pets has in all: pets strong in one stat are often
        // weak in another, so this lies well below the sum of high.
        std::int32_t mostTotal = 0;
    };

    void add(std::uint32_t alike) { m_pets.push_back(alike); }
    // favoured: the stat that counts twice, or none.
    void build(const std::vector<Stats> &shares, std::optional<std::size_t> favoured)
    {
        m_favoured = favoured;
        m_parts.clear();
        if (!m_pets.empty())
            split(shares, 0, static_cast<std::uint32_t>(m_pets.size()));
    }
    bool empty() const { return m_pets.empty(); }
    static constexpr std::uint32_t Whole = 0; // the part of every pet
    const Part &part(std::uint32_t at) const { return m_parts[at]; }
    // The pets alike of a part of one.
    std::uint32_t only(std::uint32_t at) const { return m_pets[m_parts[at].begin]; }
    static bool single(const Part &part) { return part.end - part.begin == 1; }

private:
    std::uint32_t split(const std::vector<Stats> &shares, std::uint32_t begin, std::uint32_t end)
    {
        const auto at = static_cast<std::uint32_t>(m_parts.size());
        m_parts.push_back({begin, end, 0, 0, shares[m_pets[begin]], shares[m_pets[begin]], 0});
        for (std::uint32_t i = begin; i < end; ++i) {
            const Stats &pet = shares[m_pets[i]];
            for (std::size_t r = 0; r < 4; ++r) {
                m_parts[at].low[r] = std::min(m_parts[at].low[r], pet[r]);
                m_parts[at].high[r] = std::max(m_parts[at].high[r], pet[r]);
            }
            m_parts[at].mostTotal
                = std::max(m_parts[at].mostTotal, std::accumulate(pet.begin(), pet.end(), 0));
        }
        if (end - begin == 1)
            return at;
        const auto spreadOf = [&](std::size_t r) {
            return (m_parts[at].high[r] - m_parts[at].low[r]) * (r == m_favoured ? 2 : 1);
        };
        std::size_t widest = 0;
        for (std::size_t r = 1; r < 4; ++r)
            if (spreadOf(r) > spreadOf(widest))
                widest = r;
        const std::uint32_t middle = begin + (end - begin) / 2;
        std::nth_element(m_pets.begin() + begin, m_pets.begin() + middle, m_pets.begin() + end,
            [&](std::uint32_t a, std::uint32_t b) {
                return std::pair {shares[a][widest], a} < std::pair {shares[b][widest], b};
            });
        const std::uint32_t first = split(shares, begin, middle);
        const std::uint32_t second = split(shares, middle, end);
        m_parts[at].first = first;
        m_parts[at].second = second;
        return at;
    }

    std::vector<std::uint32_t> m_pets;
    std::vector<Part> m_parts;
    std::optional<std::size_t> m_favoured;
};

// One (主体 species, 客体1 species, fused pet) with its chance: the root of a search tree
// whose recipes all share that chance.
struct Root
{
    std::uint32_t mainSpecies = 0;
    std::uint32_t subSpecies = 0;
    std::uint64_t states = 0;
    std::uint16_t level = 0; // position of states among the distinct chances, best first
    std::uint16_t target = 0; // into the solve's target names
    std::uint32_t pair = 0; // of the two species, among those with roots
};

// A node of the search. Root: a root's every recipe, bounded by its chance alone until it
// comes up (with every fused pet asked for, most roots never do); Pairs: 主体 of part i of
// its species' tree, 客体1 of part j, any 客体2 or none; Sub2s: 主体 i, 客体1 j (parts of one
// pet), 客体2 of part k of every pet's tree; Leaf: one recipe, 客体2 the one pet of part k or
// none.
enum class NodeKind : std::uint8_t { Root, Pairs, Sub2s, Leaf };
constexpr std::uint32_t NoSub2 = std::numeric_limits<std::uint32_t>::max();

struct Node
{
    Key rank; // no recipe below the node ranks higher
    std::uint32_t root;
    std::uint32_t i;
    std::uint32_t j;
    std::uint32_t k;
    NodeKind kind;
    std::uint32_t width = 0; // Root, Pairs: pairs of pets alike; Sub2s: pets alike for 客体2
};

// The node bounding best comes first; on a tie the deeper one, whose recipes are found sooner
// and raise the bar that leaves out the rest: pets alike tie often (many recipes hatch the
// most total), and without it the search would open the ties breadth first. Of pairs of
// parts (a root is one, not yet bounded) the narrower: its bound is the closer, so its
// recipes are the likelier to rank as it does.
bool heapBefore(const Node &a, const Node &b)
{
    for (std::size_t field = 0; field < a.rank.size(); ++field)
        if (a.rank[field] != b.rank[field])
            return a.rank[field] < b.rank[field];
    const auto depth
        = [](NodeKind kind) { return kind == NodeKind::Root ? NodeKind::Pairs : kind; };
    if (depth(a.kind) != depth(b.kind))
        return depth(a.kind) < depth(b.kind);
    if (a.width != b.width)
        return a.width > b.width;
    return a.kind < b.kind;
}

// The rank and what the goal values leaving the chance out, from a node's or a recipe's figures.
Key rankOf(const GoalOfBounds &goal, std::int64_t first, std::int64_t total, std::int64_t medicines,
    std::int64_t shortfall, std::uint64_t states)
{
    const auto chance = static_cast<std::int64_t>(states);
    switch (goal.kind) {
    case BoundGoal::Stat:
        return {first, total, chance, -medicines};
    case BoundGoal::Total:
        return {total, chance, -medicines, 0};
    case BoundGoal::Reach:
        return {chance, -medicines, total, 0};
    case BoundGoal::Closest:
        break;
    }
    return {-shortfall, chance, -medicines, total};
}
// What the front weighs against the chance: the rank without it.
Key frontOf(const GoalOfBounds &goal, const Key &rank)
{
    switch (goal.kind) {
    case BoundGoal::Stat:
        return {rank[0], rank[1], rank[3], 0};
    case BoundGoal::Total:
        return {rank[0], rank[2], 0, 0};
    case BoundGoal::Reach:
        return {rank[1], rank[2], 0, 0};
    case BoundGoal::Closest:
        break;
    }
    return {rank[2], rank[3], 0, 0}; // for recipes that reach the targets
}
// RecipeGoalValue, larger is better: the point the front plots.
std::int64_t goalValueOf(const GoalOfBounds &goal, const Key &rank)
{
    switch (goal.kind) {
    case BoundGoal::Reach:
        return rank[1];
    case BoundGoal::Closest:
        return rank[2];
    default:
        return rank[0];
    }
}

} // namespace

RecipeSolver::RecipeSolver(const petdata::PetData &data, Roster roster)
    : m_roster(std::move(roster))
{
    std::map<std::pair<std::int32_t, std::uint8_t>, std::int32_t> known;
    for (const RosterEntry &entry : m_roster.entries()) {
        const petdata::PetRecord *record = data.recordOf(entry.name);
        if (!record || !record->isValid()) {
            m_speciesOf.push_back(-1);
            continue;
        }
        const std::pair<std::int32_t, std::uint8_t> species {
            record->field(petdata::field::Series), petdata::ElementMaskOf(record)};
        const auto [found, added]
            = known.emplace(species, static_cast<std::int32_t>(m_species.size()));
        if (added)
            m_species.push_back(species);
        m_speciesOf.push_back(found->second);
    }
    // Pets alike are one choice to the search, counted.
    std::map<std::tuple<std::string_view, Stats, bool>, std::uint32_t> alikeOf;
    for (std::size_t i = 0; i < m_roster.entries().size(); ++i) {
        if (m_speciesOf[i] < 0)
            continue;
        const RosterEntry &entry = m_roster.entries()[i];
        const auto [found, added] = alikeOf.try_emplace(
            std::tuple {std::string_view(entry.name), entry.stats, entry.belowLevel80},
            static_cast<std::uint32_t>(m_alike.size()));
        if (added) {
            Alike alike;
            alike.species = m_speciesOf[i];
            for (std::size_t r = 0; r < 4; ++r)
                alike.shares[r] = statShare(entry, r);
            m_alike.push_back(std::move(alike));
        }
        m_alike[found->second].entries.push_back(static_cast<std::uint32_t>(i));
    }
    std::map<std::int32_t, std::string> names;
    for (const auto &row : FusionCodeTable) {
        for (const std::int32_t code : row) {
            if (names.count(code))
                continue;
            if (auto name = data.FusedPetOfCode(code))
                names.emplace(code, std::move(*name));
        }
    }
    m_codeNames.assign(names.begin(), names.end());
}

namespace {

// One search: the request's phases in order, each a member, sharing what earlier ones found.
class Search
{
public:
    Search(const RecipeRequest &request, const RecipeProgress &progress,
        const std::vector<std::pair<std::int32_t, std::uint8_t>> &species,
        const std::vector<std::pair<std::int32_t, std::string>> &codeNames,
        const std::vector<Stats> &shares, const std::vector<std::int32_t> &speciesOfAlike,
        const std::vector<std::uint32_t> &countOfAlike)
        : m_request(request)
        , m_ticker(progress)
        , m_species(species)
        , m_codeNames(codeNames)
        , m_shares(shares)
        , m_speciesOfAlike(speciesOfAlike)
        , m_countOfAlike(countOfAlike)
    {
    }

    // The goal as the bounds weigh it, refused as the planner refuses it before any work.
    void readGoal(const MedicineInventory &stock)
    {
        if (m_request.medicineCap < 0 || m_request.medicineCap > PlanMedicineCapLimit)
            throw PlanError(PlanCapRefusal(m_request.medicineCap));
        for (const auto &row : stock)
            for (const auto &count : row)
                if (count && *count < 0)
                    throw PlanError(NegativeInventoryRefusal(*count));
        if (const auto *maximize = std::get_if<MaximizeStat>(&m_request.goal)) {
            if (maximize->stat < 0 || maximize->stat > 3)
                throw PlanError(GoalStatRefusal(maximize->stat));
            m_goal.kind = BoundGoal::Stat;
            m_goal.stat = static_cast<std::size_t>(maximize->stat);
        } else if (const auto *reach = std::get_if<ReachStats>(&m_request.goal)) {
            // Ranked as the closest are: those reaching the targets (no shortfall) first, in
            // the order ReachStats ranks them, so one search finds them or the closest.
            m_goal.kind = BoundGoal::Closest;
            m_goal.targets = reach->targets;
        }
        if (m_request.top > RecipeTopLimit)
            throw PlanError(RecipeTopRefusal(m_request.top));
        m_stock = stock;
    }

    // The fused pets asked for: the one named, or every one the file names ("任意"). Two
    // codes the file names alike are one pet to the player: a pair's chance of it is their sum.
    void findTargets()
    {
        std::map<std::string_view, std::uint16_t> indexOf;
        for (const auto &[code, name] : m_codeNames) {
            if (!m_request.target.empty() && name != m_request.target)
                continue;
            const auto [found, added]
                = indexOf.try_emplace(name, static_cast<std::uint16_t>(m_targetNames.size()));
            if (added)
                m_targetNames.push_back(name);
            m_targetOfCode.push_back({code, found->second});
        }
    }

    // Every (主体 species, 客体1 species, fused pet) with a chance of at least the request's:
    // the fused pet depends on 主体 and 客体1 alone.
    void findRoots()
    {
        const std::size_t count = m_species.size();
        std::vector<std::pair<std::uint16_t, std::uint64_t>> states;
        for (std::size_t a = 0; a < count && !m_targetOfCode.empty(); ++a) {
            tick(Phase::Roots, static_cast<double>(a) / static_cast<double>(count));
            for (std::size_t b = 0; b < count; ++b) {
                const std::int32_t fusionClass
                    = FusionClassOf(m_species[a].first, m_species[b].first);
                if (fusionClass < 0)
                    continue;
                states.clear();
                for (const ElementDraw &draw :
                    ElementDrawOdds(m_species[a].second, m_species[b].second)) {
                    const std::int32_t code = FusionCodeOf(fusionClass,
                        ElementPairTable[static_cast<std::size_t>(draw.mainElement)]
                                        [static_cast<std::size_t>(draw.subElement)]);
                    const auto found = std::lower_bound(m_targetOfCode.begin(),
                        m_targetOfCode.end(), std::pair {code, std::uint16_t {0}});
                    if (found == m_targetOfCode.end() || found->first != code)
                        continue;
                    const auto same = std::find_if(states.begin(), states.end(),
                        [&](const auto &known) { return known.first == found->second; });
                    if (same == states.end())
                        states.push_back({found->second, draw.states});
                    else
                        same->second += draw.states;
                }
                bool rooted = false;
                for (const auto &[target, chance] : states) {
                    if (chance == 0
                        || static_cast<double>(chance) / GeneratorStates < m_request.minChance)
                        continue;
                    m_roots.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                        chance, 0, target, static_cast<std::uint32_t>(m_boundOfPair.size())});
                    m_levels.push_back(chance);
                    rooted = true;
                }
                if (rooted)
                    m_boundOfPair.emplace_back();
            }
        }
        std::sort(m_levels.begin(), m_levels.end(), std::greater<>());
        m_levels.erase(std::unique(m_levels.begin(), m_levels.end()), m_levels.end());
        for (Root &root : m_roots)
            root.level = static_cast<std::uint16_t>(
                std::lower_bound(m_levels.begin(), m_levels.end(), root.states, std::greater<>())
                - m_levels.begin());
    }

    // Pets alike in trees: of each species for 主体 and 客体1, of all for 客体2.
    void splitPets()
    {
        m_ofSpecies.resize(m_species.size());
        for (std::uint32_t alike = 0; alike < m_shares.size(); ++alike) {
            m_ofSpecies[static_cast<std::size_t>(m_speciesOfAlike[alike])].add(alike);
            if (m_request.useSub2)
                m_sub2s.add(alike);
        }
        const auto favoured = m_goal.kind == BoundGoal::Stat
            ? std::optional<std::size_t> {m_goal.stat}
            : std::nullopt;
        for (KdTree &tree : m_ofSpecies)
            tree.build(m_shares, favoured);
        m_sub2s.build(m_shares, favoured);
    }

    // Branch and bound: each root's tree, best bound first, a node that can neither beat
    // the last of the best recipes so far nor better the front at its chance dropped
    // unopened.
    void search()
    {
        m_bounds.emplace(m_stock, m_request.medicineCap);
        runSearch();
        // Recipes that reach the targets leave out those that come close.
        const auto reached = [&](const Kept &kept) { return m_plans[kept.plan].reached(); };
        if (m_goal.kind == BoundGoal::Closest && std::any_of(m_best.begin(), m_best.end(), reached))
            std::erase_if(m_best, [&](const Kept &kept) { return !reached(kept); });
        else
            m_closest = m_goal.kind == BoundGoal::Closest;
    }

    // The kept recipes and the front's points as the player's recipes.
    RecipeResult results(const std::vector<std::vector<std::uint32_t>> &entriesOfAlike)
    {
        RecipeResult result;
        result.closest = m_closest;
        std::vector<Recipe> recipes;
        for (const Kept &kept : m_best)
            recipes.push_back(recipeOf(kept, entriesOfAlike));
        std::vector<std::size_t> order(recipes.size());
        std::iota(order.begin(), order.end(), std::size_t {0});
        const auto position = [](const Recipe &r) {
            return std::tuple(
                r.main, r.sub1, r.sub2.has_value(), r.sub2.value_or(0), std::string_view(r.target));
        };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (m_best[a].rank != m_best[b].rank)
                return m_best[a].rank > m_best[b].rank;
            return position(recipes[a]) < position(recipes[b]);
        });
        for (const std::size_t at : order)
            result.recipes.push_back(std::move(recipes[at]));
        // The front's points: the chances at which the goal's value improves.
        std::optional<std::int64_t> sofar;
        for (const auto &point : m_frontAt) {
            if (point && (!sofar || goalValueOf(m_goal, point->rank) > *sofar)) {
                sofar = goalValueOf(m_goal, point->rank);
                result.front.push_back(recipeOf(*point, entriesOfAlike));
            }
        }
        return result;
    }

    void tickDone() { m_ticker.finish(); }

private:
    // The share of the progress bar each phase fills, in order.
    enum class Phase { Roots, Search };
    struct Kept
    {
        Key rank;
        std::uint32_t root;
        std::uint32_t main; // pets alike
        std::uint32_t sub1;
        std::uint32_t sub2; // NoSub2 for none
        std::uint32_t plan;
    };
    static constexpr std::uint32_t NoPlan = std::numeric_limits<std::uint32_t>::max();

    void tick(Phase phase, double share)
    {
        // Finding the roots is quick beside the search. In the search every node is opened
        // or dropped once: of the nodes seen so far, those in the queue that could still
        // matter are still to do (the others are dropped at no cost), and what they open in
        // turn: lately each node taken from the queue had mu children, so each queued node
        // is 1 / (1 - mu) nodes. While the queue grows (mu of 1 or more), or only roots
        // were taken (each one node for another), nothing tells how much is left: the share
        // holds where it was.
        const auto done = [&] {
            if (phase == Phase::Roots)
                return 0.02 * share;
            // Depth first the queue stays at its share of the memory budget, each node it
            // gives searched to the end: what those took tells the rest, as below.
            const bool depthFirst = m_exhausted > 0 || m_depthFirst.running;
            const std::size_t taken = std::exchange(m_takenSinceReport, 0);
            const std::size_t children = std::exchange(m_childrenSinceReport, 0);
            if (!depthFirst && (taken == 0 || children >= taken))
                return 0.0;
            const double progeny = depthFirst
                ? 1.0
                : 1.0 / (1.0 - static_cast<double>(children) / static_cast<double>(taken));
            std::size_t live = 0;
            for (const Node &node : m_queue)
                live += useful(node.rank, m_roots[node.root]) ? 1 : 0;
            for (std::size_t r = m_nextRoot; r < m_rootNodes.size(); ++r)
                live += useful(m_rootNodes[r].rank, m_roots[m_rootNodes[r].root]) ? 1 : 0;
            // Depth first, a queued node costs what the nodes searched depth first cost so
            // far, the one under way as its settled share of pets foretells.
            double left = static_cast<double>(live);
            if (depthFirst) {
                const double running = m_depthFirst.running
                    ? static_cast<double>(m_depthFirst.pops) / std::max(m_depthFirst.settled, 1e-3)
                    : 0.0;
                const double each = (static_cast<double>(m_exhaustedPops) + running)
                    / static_cast<double>(m_exhausted + (m_depthFirst.running ? 1 : 0));
                left = left * each
                    + (m_depthFirst.running ? running - static_cast<double>(m_depthFirst.pops)
                                            : 0.0);
            }
            left *= progeny;
            const double seen = static_cast<double>(m_popped) + left;
            const double searched = seen > 0 ? static_cast<double>(m_popped) / seen : 0.0;
            return 0.02 + 0.98 * searched;
        };
        if (!m_ticker.tick(done))
            throw Stopped {};
    }

    // The recipe a kept one names: of pets alike, the first ones not taken by another role.
    Recipe recipeOf(const Kept &kept, const std::vector<std::vector<std::uint32_t>> &entriesOfAlike)
    {
        const Root &root = m_roots[kept.root];
        std::map<std::uint32_t, std::size_t> taken;
        const auto take = [&](std::uint32_t alike) {
            return static_cast<std::size_t>(entriesOfAlike[alike][taken[alike]++]);
        };
        Recipe made;
        made.main = take(kept.main);
        made.sub1 = take(kept.sub1);
        if (kept.sub2 != NoSub2)
            made.sub2 = take(kept.sub2);
        for (const auto &[alike, count] : taken)
            made.alternatives += entriesOfAlike[alike].size() - count;
        made.target = m_targetNames[root.target];
        made.states = root.states;
        made.probability = static_cast<double>(root.states) / GeneratorStates;
        made.egg = eggOf(m_shares[kept.main], m_shares[kept.sub1],
            kept.sub2 != NoSub2 ? &m_shares[kept.sub2] : nullptr);
        made.plan = m_plans[kept.plan];
        return made;
    }

    // The rank bound of every recipe whose eggs lie from low to high; nullopt when none
    // reaches the targets.
    std::optional<Key> boundOf(const Stats &low, const Stats &high, std::uint64_t states,
        std::int32_t mostEggTotal = std::numeric_limits<std::int32_t>::max())
    {
        return rankOfBound(m_bounds->ofRange(low, high, m_goal, mostEggTotal), states);
    }
    std::optional<Key> rankOfBound(const std::optional<EggRangeBound> &bound, std::uint64_t states)
    {
        if (!bound)
            return std::nullopt;
        return rankOf(m_goal, m_goal.kind == BoundGoal::Stat ? bound->most[m_goal.stat] : 0,
            bound->total, bound->fewest, bound->shortfall, states);
    }

    // The eggs of 主体 from mainLow to mainHigh, 客体1 from subLow to subHigh and 客体2 of
    // part k of its tree (NoSub2: no 客体2) or none, when withNone.
    static void widen(Stats &low, Stats &high, const Stats &egg)
    {
        for (std::size_t r = 0; r < 4; ++r) {
            low[r] = std::min(low[r], egg[r]);
            high[r] = std::max(high[r], egg[r]);
        }
    }
    // The eggs of 主体 of mains, 客体1 of subs and 客体2 of part k of its tree (NoSub2: no
    // 客体2) or none, when withNone. An egg stat is 4/10 of the 客体 (their mean with 客体2)
    // and 6/10 of the 主体, rounded down, so the egg's total is at most as much of the most
    // totals.
    std::optional<Key> boundOfRange(const KdTree::Part &mains, const KdTree::Part &subs,
        std::uint32_t k, bool withNone, std::uint64_t states)
    {
        return rankOfBound(rangeBound(mains, subs, k, withNone), states);
    }
    std::optional<EggRangeBound> rangeBound(
        const KdTree::Part &mains, const KdTree::Part &subs, std::uint32_t k, bool withNone)
    {
        Stats low {255, 255, 255, 255};
        Stats high {};
        std::int32_t mostEggTotal = 0;
        const auto eggTotalOf = [&](std::int32_t subsTotalTimesTwo) {
            return (2 * subsTotalTimesTwo + 6 * mains.mostTotal) / 10;
        };
        if (withNone) {
            widen(low, high, eggOf(mains.low, subs.low, nullptr));
            widen(low, high, eggOf(mains.high, subs.high, nullptr));
            mostEggTotal = eggTotalOf(2 * subs.mostTotal);
        }
        if (k != NoSub2 && !m_sub2s.empty()) {
            const KdTree::Part &sub2s = m_sub2s.part(k);
            widen(low, high, eggOf(mains.low, subs.low, &sub2s.low));
            widen(low, high, eggOf(mains.high, subs.high, &sub2s.high));
            mostEggTotal = std::max(mostEggTotal, eggTotalOf(subs.mostTotal + sub2s.mostTotal));
        }
        return m_bounds->ofRange(low, high, m_goal, mostEggTotal);
    }

    // Whether recipes under rank, at the root's chance, could still be kept or better the front.
    bool useful(const Key &rank, const Root &root) const
    {
        const bool canRank
            = m_request.top > 0 && (m_best.size() < m_request.top || rank > m_best.front().rank);
        if (canRank)
            return true;
        if (m_goal.kind == BoundGoal::Closest && rank[0] < 0)
            return false; // the front is of recipes reaching the targets
        // A recipe of no higher goal value than one of a higher chance is not on the front.
        if (root.level > 0 && m_goalAbove[root.level - 1]
            && goalValueOf(m_goal, rank) <= *m_goalAbove[root.level - 1])
            return false;
        const auto &point = m_frontAt[root.level];
        return !point || frontOf(m_goal, rank) > frontOf(m_goal, point->rank);
    }

    static std::uint32_t pairsOf(const KdTree::Part &mains, const KdTree::Part &subs)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(
            std::uint64_t {mains.end - mains.begin} * (subs.end - subs.begin),
            std::numeric_limits<std::uint32_t>::max()));
    }
    void push(Node node)
    {
        const Root &root = m_roots[node.root];
        if (!useful(node.rank, root))
            return;
        if (node.kind == NodeKind::Pairs) {
            node.width = pairsOf(m_ofSpecies[root.mainSpecies].part(node.i),
                m_ofSpecies[root.subSpecies].part(node.j));
        } else if (node.kind == NodeKind::Sub2s) {
            node.width = m_sub2s.part(node.k).end - m_sub2s.part(node.k).begin;
        }
        if (m_collecting) {
            m_children.push_back(node);
            return;
        }
        m_childrenSinceReport += m_openingRoot ? 0 : 1;
        queue(node);
    }
    void queue(const Node &node)
    {
        if (m_queue.size() == m_queue.capacity())
            checkBudget(m_queue.capacity() * 2 * sizeof(Node));
        m_queue.push_back(node);
        std::push_heap(m_queue.begin(), m_queue.end(), heapBefore);
    }
    void pushBounded(std::optional<Key> rank, Node node)
    {
        if (rank) {
            node.rank = *rank;
            push(node);
        }
    }

    void checkBudget(std::size_t queueBytes) const
    {
        // A plan's memo costs about twice its size in the hash map.
        const std::size_t bytes = queueBytes + m_rootNodes.capacity() * sizeof(Node)
            + m_boundOfPair.capacity() * sizeof(PairBound)
            + m_plans.capacity() * sizeof(BestPlan) * 2 + m_best.capacity() * sizeof(Kept)
            + m_frontAt.size() * sizeof(Kept);
        if (bytes > m_request.memoryBudget)
            throw RecipeBudgetError(RecipeBudgetRefusal(m_request.memoryBudget >> 20));
    }

    void runSearch()
    {
        m_queue.clear();
        m_best.clear();
        m_frontAt.assign(m_levels.size(), std::nullopt);
        m_goalAbove.assign(m_levels.size(), std::nullopt);
        // Before any recipe is weighed every root is as good as its chance lets it be: a
        // total above 150 only for the stats its eggs may have at 0 or 1, which few rosters
        // give. So once recipes of a higher chance hatch 150, roots of a lower one never come
        // up for any goal but the chance's own front. They wait beside the queue in the order
        // it would give them, each taken when it ranks above the queue's best: most are never
        // bounded, and a queue of nodes alone is quicker to keep.
        m_rootNodes.clear();
        m_rootNodes.reserve(m_roots.size());
        for (std::uint32_t r = 0; r < m_roots.size(); ++r) {
            tick(Phase::Search, 0.0);
            m_rootNodes.push_back({rankOf(m_goal, HatchedStatCap, mostTotalOfRoot(m_roots[r]), 0, 0,
                                       m_roots[r].states),
                r, KdTree::Whole, KdTree::Whole, 0, NodeKind::Root,
                pairsOf(m_ofSpecies[m_roots[r].mainSpecies].part(KdTree::Whole),
                    m_ofSpecies[m_roots[r].subSpecies].part(KdTree::Whole))});
        }
        checkBudget(0);
        std::sort(m_rootNodes.begin(), m_rootNodes.end(),
            [](const Node &a, const Node &b) { return heapBefore(b, a); });
        m_nextRoot = 0;
        const auto take = [&] {
            if (m_nextRoot < m_rootNodes.size()
                && (m_queue.empty() || heapBefore(m_queue.front(), m_rootNodes[m_nextRoot])))
                return m_rootNodes[m_nextRoot++];
            std::pop_heap(m_queue.begin(), m_queue.end(), heapBefore);
            const Node node = m_queue.back();
            m_queue.pop_back();
            return node;
        };
        while (m_nextRoot < m_rootNodes.size() || !m_queue.empty()) {
            const Node node = take();
            ++m_popped;
            m_takenSinceReport += node.kind == NodeKind::Root ? 0 : 1;
            tick(Phase::Search, 0.0);
            dropUseless();
            if (!useful(node.rank, m_roots[node.root]))
                continue;
            if (m_queue.size() >= m_request.memoryBudget / DepthFirstShare)
                exhaust(node);
            else
                open(node);
        }
    }

    void open(const Node &node)
    {
        m_openingRoot = node.kind == NodeKind::Root;
        const Root &root = m_roots[node.root];
        switch (node.kind) {
        case NodeKind::Root:
            openRoot(node, root);
            break;
        case NodeKind::Pairs:
            openPairs(node, root);
            break;
        case NodeKind::Sub2s:
            openSub2s(node, root);
            break;
        case NodeKind::Leaf:
            keep(node, root);
            break;
        }
    }

    // Node's every recipe, depth first, the best child first: nothing is queued. Best first
    // weighs no recipe while any node bounds better than the best recipe, and where pets
    // alike tie (many recipes of 60 and 150, told apart by a medicine or two) that is
    // millions of nodes, each keeping its children queued, for lack of a bar to leave them
    // out. Depth first finds recipes at once, holds only its path, and opens what it must:
    // every node that bounds better than the bar (perhaps some best first would have left
    // to a bar found later).
    void exhaust(const Node &node)
    {
        // Each node on the path with its share of node's pets (pairs, or 客体2s), for the
        // progress: those settled so far, against the pops it took, tell what the rest costs.
        std::vector<std::pair<Node, double>> path {{node, 1.0}};
        m_depthFirst = DepthFirst {};
        m_depthFirst.running = true;
        while (!path.empty()) {
            const auto [next, share] = path.back();
            path.pop_back();
            ++m_popped;
            ++m_depthFirst.pops;
            tick(Phase::Search, 0.0);
            const bool wanted = useful(next.rank, m_roots[next.root]);
            if (!wanted || next.kind == NodeKind::Leaf) {
                if (wanted)
                    open(next);
                m_depthFirst.settled += share;
                continue;
            }
            m_children.clear();
            m_collecting = true;
            open(next);
            m_collecting = false;
            std::sort(m_children.begin(), m_children.end(), heapBefore);
            double pets = 0;
            for (const Node &child : m_children)
                pets += std::max<std::uint32_t>(child.width, 1);
            if (m_children.empty())
                m_depthFirst.settled += share;
            for (const Node &child : m_children)
                path.push_back({child, share * std::max<std::uint32_t>(child.width, 1) / pets});
        }
        ++m_exhausted;
        m_exhaustedPops += m_depthFirst.pops;
        m_depthFirst.running = false;
    }

    // Once a better bar leaves most of the queue useless, it goes at once rather than node by
    // node: popping millions of nodes only to drop them takes seconds, and they hold memory.
    // Swept at most once per queue's length of pops, so each node costs O(1) more.
    void dropUseless()
    {
        if (m_barRaised == m_barAtSweep || m_popped - m_poppedAtSweep < m_queue.size() / 2)
            return;
        m_barAtSweep = m_barRaised;
        m_poppedAtSweep = m_popped;
        const std::size_t before = m_queue.size();
        // A queue of millions takes a while to sweep: a cancel is still answered meanwhile
        // (what was done is shown as before).
        std::size_t swept = 0;
        std::erase_if(m_queue, [&](const Node &node) {
            if ((++swept & 0xFFFF) == 0 && !m_ticker.tick([] { return 0.0; }))
                throw Stopped {};
            return !useful(node.rank, m_roots[node.root]);
        });
        if (m_queue.size() != before)
            std::make_heap(m_queue.begin(), m_queue.end(), heapBefore);
        m_popped += before - m_queue.size(); // as good as popped
        m_takenSinceReport += before - m_queue.size();
    }

    // The most total a recipe of the root may hatch: mostTotalOf its least egg, which
    // bounds every egg's stats from below.
    std::int64_t mostTotalOfRoot(const Root &root) const
    {
        const KdTree::Part &mains = m_ofSpecies[root.mainSpecies].part(KdTree::Whole);
        const KdTree::Part &subs = m_ofSpecies[root.subSpecies].part(KdTree::Whole);
        Stats least = eggOf(mains.low, subs.low, nullptr);
        if (!m_sub2s.empty()) {
            const Stats withSub2 = eggOf(mains.low, subs.low, &m_sub2s.part(KdTree::Whole).low);
            for (std::size_t r = 0; r < 4; ++r)
                least[r] = std::min(least[r], withSub2[r]);
        }
        return mostTotalOf(least);
    }

    // The root's bound from its pets: the same for each fused pet and chance of its two
    // species, so worked out once for them all.
    void openRoot(const Node &node, const Root &root)
    {
        PairBound &known = m_boundOfPair[root.pair];
        if (!known.known) {
            known.known = true;
            known.bound = rangeBound(m_ofSpecies[root.mainSpecies].part(KdTree::Whole),
                m_ofSpecies[root.subSpecies].part(KdTree::Whole), KdTree::Whole, true);
        }
        pushBounded(rankOfBound(known.bound, root.states),
            {{}, node.root, KdTree::Whole, KdTree::Whole, 0, NodeKind::Pairs});
    }

    // Halves the part that spreads the eggs more, or, at one pet each, opens the pair.
    void openPairs(const Node &node, const Root &root)
    {
        const KdTree &mainTree = m_ofSpecies[root.mainSpecies];
        const KdTree &subTree = m_ofSpecies[root.subSpecies];
        const KdTree::Part &mains = mainTree.part(node.i);
        const KdTree::Part &subs = subTree.part(node.j);
        if (!KdTree::single(mains) || !KdTree::single(subs)) {
            // The part whose shares spread the eggs most: the 主体 gives 6/10 of each egg
            // stat, a 客体1 beside a 客体2 2/10.
            const auto spreadOf = [](const KdTree::Part &part, std::int32_t weight) {
                std::int32_t widest = 0;
                for (std::size_t r = 0; r < 4; ++r)
                    widest = std::max(widest, (part.high[r] - part.low[r]) * weight);
                return widest;
            };
            const bool halveMains = !KdTree::single(mains)
                && (KdTree::single(subs) || spreadOf(mains, 6) >= spreadOf(subs, 2));
            const KdTree &tree = halveMains ? mainTree : subTree;
            const KdTree::Part &halved = halveMains ? mains : subs;
            for (const std::uint32_t half : {halved.first, halved.second}) {
                const KdTree::Part &mainPart = halveMains ? tree.part(half) : mains;
                const KdTree::Part &subPart = halveMains ? subs : tree.part(half);
                pushBounded(boundOfRange(mainPart, subPart, KdTree::Whole, true, root.states),
                    {{}, node.root, halveMains ? half : node.i, halveMains ? node.j : half, 0,
                        NodeKind::Pairs});
            }
            return;
        }
        const std::uint32_t mainAlike = mainTree.only(node.i);
        const std::uint32_t subAlike = subTree.only(node.j);
        if (subAlike == mainAlike && m_countOfAlike[mainAlike] < 2)
            return; // one owned pet fills one role
        pushBounded(boundOfRange(mains, subs, NoSub2, true, root.states),
            {{}, node.root, node.i, node.j, NoSub2, NodeKind::Leaf});
        if (!m_sub2s.empty())
            pushBounded(boundOfRange(mains, subs, KdTree::Whole, false, root.states),
                {{}, node.root, node.i, node.j, KdTree::Whole, NodeKind::Sub2s});
    }

    // Halves the 客体2 part, or, at one pet, makes the recipe.
    void openSub2s(const Node &node, const Root &root)
    {
        const std::uint32_t mainAlike = m_ofSpecies[root.mainSpecies].only(node.i);
        const std::uint32_t subAlike = m_ofSpecies[root.subSpecies].only(node.j);
        const Stats &main = m_shares[mainAlike];
        const Stats &sub = m_shares[subAlike];
        const KdTree::Part &sub2s = m_sub2s.part(node.k);
        if (!KdTree::single(sub2s)) {
            const KdTree::Part &mains = m_ofSpecies[root.mainSpecies].part(node.i);
            const KdTree::Part &subs = m_ofSpecies[root.subSpecies].part(node.j);
            for (const std::uint32_t half : {sub2s.first, sub2s.second})
                pushBounded(boundOfRange(mains, subs, half, false, root.states),
                    {{}, node.root, node.i, node.j, half, NodeKind::Sub2s});
            return;
        }
        const std::uint32_t sub2Alike = m_sub2s.only(node.k);
        const std::uint32_t uses
            = 1 + (sub2Alike == mainAlike ? 1u : 0u) + (sub2Alike == subAlike ? 1u : 0u);
        if (m_countOfAlike[sub2Alike] < uses)
            return;
        const Stats egg = eggOf(main, sub, &m_shares[sub2Alike]);
        pushBounded(boundOf(egg, egg, root.states),
            {{}, node.root, node.i, node.j, node.k, NodeKind::Leaf});
    }

    // The most total FindBestPlan can hatch from egg: 150, but for the stats the total cap
    // takes to 0 and the hold brings back to 1, which only an egg stat of 0 or 1 can be.
    static std::int64_t mostTotalOf(const Stats &egg)
    {
        std::int64_t most = 150;
        for (const std::int32_t value : egg)
            most += value <= 1 ? 1 : 0;
        return most;
    }
    // Whether a plan found within fewer medicines than the cap is the plan of the whole cap:
    // once a plan tops the goal (the most total, the targets reached) more medicines lose.
    bool tops(const BestPlan &plan, const Stats &egg) const
    {
        if (m_goal.kind == BoundGoal::Reach)
            return plan.reached();
        if (m_goal.kind == BoundGoal::Closest)
            return std::accumulate(plan.shortfall.begin(), plan.shortfall.end(), std::int64_t {0})
                == leastShortfallOf(egg);
        std::int64_t total = 0;
        for (const std::int32_t value : plan.hatched)
            total += value;
        return total == mostTotalOf(egg);
    }
    // The least shortfall any plan of egg may have: what the stats' hold and the most
    // total leave of the targets.
    std::int64_t leastShortfallOf(const Stats &egg) const
    {
        std::int64_t wanted = 0;
        std::int64_t held = 0;
        for (const std::int32_t target : m_goal.targets) {
            wanted += std::max(0, target);
            held += std::clamp(target, 0, EggHold);
        }
        return wanted - std::min(held, mostTotalOf(egg));
    }

    // The most medicines a plan of the recipe of egg may take and still be kept or better
    // the front, when its goal tops out; the cap when no such bound holds, -1 when the
    // recipe cannot matter. Then the plan is sought within those medicines alone: a plan
    // there that tops the goal is the plan of the cap, and none means the recipe does
    // not matter.
    std::int32_t medicinesThatMatter(const Stats &egg, const Root &root) const
    {
        const std::int32_t cap = m_request.medicineCap;
        if (m_goal.kind == BoundGoal::Stat)
            return cap;
        const auto chance = static_cast<std::int64_t>(root.states);
        const std::int64_t most = mostTotalOf(egg);
        // Fewer than the bar's medicines, or as many for Reach (the total breaks the tie).
        const auto within = [&](std::int64_t medicines) {
            const std::int64_t fewer = m_goal.kind == BoundGoal::Total ? medicines - 1 : medicines;
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(fewer, -1, cap));
        };
        std::int32_t forRank = -1;
        if (m_request.top == 0) {
            forRank = -1;
        } else if (m_best.size() < m_request.top) {
            forRank = cap;
        } else {
            const Key &bar = m_best.front().rank;
            if (m_goal.kind == BoundGoal::Closest) {
                const std::pair leading {-leastShortfallOf(egg), chance};
                if (leading > std::pair {bar[0], bar[1]})
                    forRank = cap;
                else if (leading == std::pair {bar[0], bar[1]})
                    forRank = within(-bar[2]);
            } else if (m_goal.kind == BoundGoal::Total) {
                if (std::pair {most, chance} > std::pair {bar[0], bar[1]})
                    forRank = cap;
                else if (std::pair {most, chance} == std::pair {bar[0], bar[1]})
                    forRank = within(-bar[2]);
            } else if (chance > bar[0]) {
                forRank = cap;
            } else if (chance == bar[0]) {
                forRank = within(-bar[1]);
            }
        }
        if (m_goal.kind == BoundGoal::Closest && leastShortfallOf(egg) > 0)
            return forRank; // the front is of recipes reaching the targets
        std::int32_t forFront = cap;
        const auto &point = m_frontAt[root.level];
        if (m_goal.kind == BoundGoal::Total) {
            if (root.level > 0 && m_goalAbove[root.level - 1]
                && most <= *m_goalAbove[root.level - 1])
                forFront = -1;
            else if (point && most < point->rank[0])
                forFront = -1;
            else if (point && most == point->rank[0])
                forFront = within(-point->rank[2]);
        } else {
            if (root.level > 0 && m_goalAbove[root.level - 1])
                forFront = std::min(forFront, within(-*m_goalAbove[root.level - 1] - 1) + 0);
            if (point)
                forFront = std::min(forFront, within(-frontOf(m_goal, point->rank)[0]));
        }
        return std::max(forRank, forFront);
    }

    void keep(const Node &node, const Root &root)
    {
        const std::uint32_t mainAlike = m_ofSpecies[root.mainSpecies].only(node.i);
        const std::uint32_t subAlike = m_ofSpecies[root.subSpecies].only(node.j);
        const std::uint32_t sub2Alike = node.k == NoSub2 ? NoSub2 : m_sub2s.only(node.k);
        const Stats egg = eggOf(m_shares[mainAlike], m_shares[subAlike],
            sub2Alike == NoSub2 ? nullptr : &m_shares[sub2Alike]);
        const std::int32_t budget = medicinesThatMatter(egg, root);
        if (budget < 0)
            return;
        Memo &known = m_planOfKey[hatchKeyOf(egg)];
        if (known.plan == NoPlan) {
            if (budget <= known.triedWithin)
                return; // no plan within those medicines tops the goal
            if (m_plans.size() == m_plans.capacity())
                checkBudget(m_queue.capacity() * sizeof(Node) + m_plans.size() * sizeof(BestPlan));
            // Closest asks for the closest plan, which FindBestPlan gives for targets it
            // cannot reach.
            const PlanGoal goal = m_goal.kind == BoundGoal::Closest
                ? PlanGoal {ReachStats {m_goal.targets}}
                : m_request.goal;
            BestPlan plan = FindBestPlan(
                eggOfKey(hatchKeyOf(egg)), m_stock, goal, std::min(budget, m_request.medicineCap));
            if (budget < m_request.medicineCap && !tops(plan, egg)) {
                known.triedWithin = budget;
                return;
            }
            known.plan = static_cast<std::uint32_t>(m_plans.size());
            m_plans.push_back(std::move(plan));
        }
        const BestPlan &plan = m_plans[known.plan];
        std::int64_t total = 0;
        std::int64_t shortfall = 0;
        for (std::size_t r = 0; r < 4; ++r) {
            total += plan.hatched[r];
            shortfall += plan.shortfall[r];
        }
        const Key rank
            = rankOf(m_goal, m_goal.kind == BoundGoal::Stat ? plan.hatched[m_goal.stat] : 0, total,
                plan.medicines, shortfall, root.states);
        const Kept kept {rank, node.root, mainAlike, subAlike, sub2Alike, known.plan};
        const auto worse = [](const Kept &a, const Kept &b) { return a.rank > b.rank; };
        if (m_request.top > 0) {
            if (m_best.size() < m_request.top) {
                m_best.push_back(kept);
                ++m_barRaised;
                std::push_heap(m_best.begin(), m_best.end(), worse);
            } else if (rank > m_best.front().rank) {
                std::pop_heap(m_best.begin(), m_best.end(), worse);
                m_best.back() = kept;
                ++m_barRaised;
                std::push_heap(m_best.begin(), m_best.end(), worse);
            }
        }
        if (!plan.reached())
            return;
        auto &point = m_frontAt[root.level];
        if (!point || frontOf(m_goal, rank) > frontOf(m_goal, point->rank)) {
            point = kept;
            ++m_barRaised;
            const std::int64_t value = goalValueOf(m_goal, rank);
            for (std::size_t level = root.level; level < m_levels.size(); ++level)
                if (!m_goalAbove[level] || value > *m_goalAbove[level])
                    m_goalAbove[level] = value;
        }
    }

    const RecipeRequest &m_request;
    Ticker m_ticker;
    const std::vector<std::pair<std::int32_t, std::uint8_t>> &m_species;
    const std::vector<std::pair<std::int32_t, std::string>> &m_codeNames;
    const std::vector<Stats> &m_shares; // per pets alike
    const std::vector<std::int32_t> &m_speciesOfAlike;
    const std::vector<std::uint32_t> &m_countOfAlike;

    GoalOfBounds m_goal;
    MedicineInventory m_stock {};
    std::vector<std::string> m_targetNames;
    std::vector<std::pair<std::int32_t, std::uint16_t>> m_targetOfCode; // by code
    std::vector<Root> m_roots;
    std::vector<std::uint64_t> m_levels; // the distinct chances, best first
    std::vector<KdTree> m_ofSpecies; // 主体 and 客体1 of each species
    KdTree m_sub2s; // 客体2 of any species
    std::optional<PlanBounds> m_bounds;
    // By Root::pair: the bound of a root's pets, once worked out.
    struct PairBound
    {
        bool known = false;
        std::optional<EggRangeBound> bound;
    };
    std::vector<PairBound> m_boundOfPair;

    std::vector<Node> m_queue; // a heap, best bound on top
    std::vector<BestPlan> m_plans;
    struct Memo
    {
        std::uint32_t plan = NoPlan;
        std::int32_t triedWithin = -1; // no plan of at most these medicines tops the goal
    };
    std::unordered_map<std::uint32_t, Memo> m_planOfKey; // by hatch key
    std::vector<Kept> m_best; // a heap with the worst kept on top
    std::vector<std::optional<Kept>> m_frontAt; // the best recipe at each chance
    std::vector<std::optional<std::int64_t>>
        m_goalAbove; // the best goal value at that chance or above
    std::size_t m_popped = 0; // nodes taken from the queue in this pass
    std::size_t m_barRaised = 0; // recipes kept or put on the front
    bool m_collecting = false; // pushed nodes go to m_children, not the queue
    std::vector<Node> m_children;
    struct DepthFirst
    {
        bool running = false;
        std::size_t pops = 0;
        double settled = 0.0; // the share of its node's pets
    };
    DepthFirst m_depthFirst; // the node searched depth first now
    std::size_t m_exhausted = 0; // nodes searched depth first to the end
    std::size_t m_exhaustedPops = 0; // what they took
    // Since the progress was last reported: nodes but roots taken from the queue (or
    // swept from it), and the children those opened put in it.
    std::size_t m_takenSinceReport = 0;
    std::size_t m_childrenSinceReport = 0;
    bool m_openingRoot = false;
    std::vector<Node> m_rootNodes; // best first
    std::size_t m_nextRoot = 0; // the roots before it are taken
    // Once the queue holds this share of the memory budget (4 MiB of the usual 768) the
    // search goes depth first from the best. Below it best first is quicker: depth first
    // may weigh recipes (plans are the dearest step) that a bar found later leaves out.
    static constexpr std::size_t DepthFirstShare = 192 * sizeof(Node);
    std::size_t m_barAtSweep = 0; // m_barRaised when the queue was last swept
    std::size_t m_poppedAtSweep = 0;
    bool m_closest = false; // no recipe reaches a ReachStats goal's targets
};

} // namespace

RecipeResult RecipeSolver::solve(const RecipeRequest &request, const RecipeProgress &progress) const
{
    std::vector<Stats> shares;
    std::vector<std::int32_t> speciesOfAlike;
    std::vector<std::uint32_t> countOfAlike;
    std::vector<std::vector<std::uint32_t>> entriesOfAlike;
    for (const Alike &alike : m_alike) {
        shares.push_back(alike.shares);
        speciesOfAlike.push_back(alike.species);
        countOfAlike.push_back(static_cast<std::uint32_t>(alike.entries.size()));
        entriesOfAlike.push_back(alike.entries);
    }
    Search search(request, progress, m_species, m_codeNames, shares, speciesOfAlike, countOfAlike);
    try {
        search.readGoal(request.stock.value_or(m_roster.stock()));
        search.findTargets();
        search.findRoots();
        search.splitPets();
        search.search();
        RecipeResult result = search.results(entriesOfAlike);
        search.tickDone();
        explainNone(request, result);
        return result;
    } catch (const Stopped &) {
        RecipeResult stopped;
        stopped.cancelled = true;
        return stopped;
    } catch (const std::bad_alloc &) {
        throw RecipeBudgetError(RecipeBudgetRefusal(request.memoryBudget >> 20));
    }
}

void RecipeSolver::explainNone(const RecipeRequest &request, RecipeResult &result) const
{
    for (const Alike &alike : m_alike)
        result.pets += alike.entries.size();
    const auto *reach = std::get_if<ReachStats>(&request.goal);
    if (!result.recipes.empty()) {
        if (!result.closest)
            return;
        const bool overCap = reach
            && std::any_of(reach->targets.begin(), reach->targets.end(),
                [](std::int32_t target) { return target > HatchedStatCap; });
        result.none = overCap ? RecipeNone::OverCap : RecipeNone::OutOfReach;
        return;
    }
    if (result.pets == 0) {
        result.none = RecipeNone::EmptyRoster;
        return;
    }
    if (result.pets == 1) {
        result.none = RecipeNone::OnePet;
        return;
    }
    // Which pairs give what is the same search reachable() makes; only the floor differs.
    for (const ReachableFused &fused : reachable())
        if (request.target.empty() || fused.name == request.target)
            result.bestChance = std::max(result.bestChance, fused.probability);
    result.none = result.bestChance > 0 ? RecipeNone::BelowChance : RecipeNone::NoPair;
}

std::string RecipeBudgetRefusal(std::size_t mebibytes)
{
    return "我的宠物太多，这次搜索需要超过 " + std::to_string(mebibytes)
        + " MiB；请减少宠物或缩小目标";
}

std::string RecipeTopRefusal(std::size_t top)
{
    return "最多列出 " + std::to_string(RecipeTopLimit) + " 个配方，而不是 " + std::to_string(top);
}

std::vector<ReachableFused> RecipeSolver::reachable() const
{
    const std::size_t speciesCount = m_species.size();
    std::vector<std::uint64_t> entriesOfSpecies(speciesCount, 0);
    for (const std::int32_t species : m_speciesOf) {
        if (species >= 0)
            ++entriesOfSpecies[static_cast<std::size_t>(species)];
    }
    // Two codes the file names alike are one pet to the player: a pair's chance of it is
    // their sum.
    std::map<std::string, ReachableFused> byName;
    for (std::size_t a = 0; a < speciesCount; ++a) {
        for (std::size_t b = 0; b < speciesCount; ++b) {
            // One owned pet fills one role: a species pairs with itself only if owned twice.
            const std::uint64_t pairCount = a == b ? entriesOfSpecies[a] * (entriesOfSpecies[a] - 1)
                                                   : entriesOfSpecies[a] * entriesOfSpecies[b];
            if (pairCount == 0)
                continue;
            const std::int32_t fusionClass = FusionClassOf(m_species[a].first, m_species[b].first);
            if (fusionClass < 0)
                continue;
            std::map<std::string_view, std::pair<std::int32_t, std::uint64_t>> ofName;
            for (const ElementDraw &draw :
                ElementDrawOdds(m_species[a].second, m_species[b].second)) {
                const std::int32_t code = FusionCodeOf(fusionClass,
                    ElementPairTable[static_cast<std::size_t>(draw.mainElement)]
                                    [static_cast<std::size_t>(draw.subElement)]);
                const auto named = std::lower_bound(m_codeNames.begin(), m_codeNames.end(), code,
                    [](const auto &entry, std::int32_t wanted) { return entry.first < wanted; });
                if (named == m_codeNames.end() || named->first != code)
                    continue;
                auto &[firstCode, states]
                    = ofName.try_emplace(named->second, code, 0).first->second;
                states += draw.states;
            }
            for (const auto &[name, codeAndStates] : ofName) {
                ReachableFused &fused = byName[std::string(name)];
                if (fused.name.empty()) {
                    fused.name = name;
                    fused.code = codeAndStates.first;
                }
                fused.states = std::max(fused.states, codeAndStates.second);
                fused.pairs += pairCount;
            }
        }
    }
    std::vector<ReachableFused> list;
    for (auto &[name, fused] : byName) {
        fused.probability = static_cast<double>(fused.states) / GeneratorStates;
        list.push_back(std::move(fused));
    }
    std::stable_sort(list.begin(), list.end(),
        [](const ReachableFused &a, const ReachableFused &b) { return a.states > b.states; });
    return list;
}

RecipeListing ListRecipes(const RecipeResult &result)
{
    RecipeListing listing;
    for (const Recipe &recipe : result.recipes)
        listing.recipes.push_back(&recipe);
    for (const Recipe &point : result.front) {
        const auto at = std::find_if(listing.recipes.begin(), listing.recipes.end(),
            [&](const Recipe *recipe) { return *recipe == point; });
        listing.frontAt.push_back(static_cast<std::size_t>(at - listing.recipes.begin()));
        if (at == listing.recipes.end())
            listing.recipes.push_back(&point);
    }
    for (std::size_t i = 0; i < listing.recipes.size(); ++i) {
        std::optional<std::size_t> swapOf;
        for (std::size_t j = 0; j < i && !swapOf; ++j)
            if (IsSubSwap(*listing.recipes[j], *listing.recipes[i]))
                swapOf = j;
        listing.swapOf.push_back(swapOf);
    }
    return listing;
}

bool IsSubSwap(const Recipe &earlier, const Recipe &later)
{
    return earlier.sub2 && later.sub2 && earlier.main == later.main && earlier.sub1 == *later.sub2
        && *earlier.sub2 == later.sub1 && earlier.target == later.target
        && earlier.states == later.states && earlier.egg == later.egg && earlier.plan == later.plan;
}

std::int32_t RecipeGoalValue(const PlanGoal &goal, const Recipe &recipe)
{
    const Stats &hatched = recipe.plan.hatched;
    if (const auto *maximize = std::get_if<MaximizeStat>(&goal))
        return hatched[static_cast<std::size_t>(maximize->stat)];
    if (std::holds_alternative<MaximizeTotal>(goal))
        return std::accumulate(hatched.begin(), hatched.end(), 0);
    return recipe.plan.medicines;
}

} // namespace fusion
