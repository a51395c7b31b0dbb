#include "fusion/recipe.h"

#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>

namespace fusion {

namespace {

// Larger is better, field by field.
using Key = std::array<std::int64_t, 4>;

constexpr std::int32_t EggHold = 60; // hatching holds each egg stat to this first

enum class GoalKind { Stat, Total, Reach };

struct Goal
{
    GoalKind kind = GoalKind::Total;
    std::size_t stat = 0;
    Stats targets {};
};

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

// Open addressing from a hatch key to the index of its egg: a roster of a thousand pets
// makes millions of triples, and a node-based map would spend most of the time there.
class EggIndex
{
public:
    static constexpr std::uint32_t Empty = std::numeric_limits<std::uint32_t>::max();

    // The index of key, adding it as the next index when new.
    std::uint32_t insert(std::uint32_t key, bool &added)
    {
        if ((m_count + 1) * 2 > m_keys.size())
            grow();
        std::size_t slot = slotOf(key);
        while (m_keys[slot] != Empty && m_keys[slot] != key)
            slot = (slot + 1) & (m_keys.size() - 1);
        added = m_keys[slot] == Empty;
        if (added) {
            m_keys[slot] = key;
            m_values[slot] = static_cast<std::uint32_t>(m_count++);
        }
        return m_values[slot];
    }
    std::uint32_t find(std::uint32_t key) const
    {
        std::size_t slot = slotOf(key);
        while (m_keys[slot] != Empty && m_keys[slot] != key)
            slot = (slot + 1) & (m_keys.size() - 1);
        return m_keys[slot] == Empty ? Empty : m_values[slot];
    }

private:
    std::size_t slotOf(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * 2654435761u) >> 7) & (m_keys.size() - 1);
    }
    void grow()
    {
        std::vector<std::uint32_t> keys(std::max<std::size_t>(1024, m_keys.size() * 2), Empty);
        std::vector<std::uint32_t> values(keys.size());
        keys.swap(m_keys);
        values.swap(m_values);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == Empty)
                continue;
            std::size_t slot = slotOf(keys[i]);
            while (m_keys[slot] != Empty)
                slot = (slot + 1) & (m_keys.size() - 1);
            m_keys[slot] = keys[i];
            m_values[slot] = values[i];
        }
    }

    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint32_t> m_values;
    std::size_t m_count = 0;
};

// Bounds on what the best plan can hatch from an egg, cheap enough for every egg.
// With G the total gain after its cap and g a stat's own gain (g <= G, g <= what its row
// of the stock can give), a stat hatches at most egg + SpreadAdd(egg, g, E + G div 2, G),
// held to 1..60; the total cap only lowers stats. The adds of all four sum to at most
// (E + G / 2) * G / T, so the total is at most the held eggs plus that; and past the total
// cap at most 150, plus one for each stat the cap takes to 0 and the hold back to 1, which
// only a stat of 1 can be. A total gain G takes G * 1000 / 7 points, so at least that
// over 150 medicines: reaching a bound needs at least the medicines of the least G that
// could reach it.
class PlanBounds
{
public:
    static constexpr std::int32_t NoGain = 1000; // beyond any G: the bound is never reached

    PlanBounds(const MedicineInventory &stock, std::int32_t cap)
    {
        // The most gain m medicines of a row give: the dearest grades first.
        std::array<std::vector<std::int32_t>, 4> gainOfCount;
        for (std::size_t r = 0; r < 4; ++r) {
            gainOfCount[r].assign(static_cast<std::size_t>(cap) + 1, 0);
            std::int64_t points = 0;
            std::int32_t count = 0;
            for (int grade = MedicineGrades; grade-- > 0 && count < cap;) {
                const std::int32_t have = stock[r][static_cast<std::size_t>(grade)].value_or(cap);
                for (std::int32_t n = 0; n < have && count < cap; ++n) {
                    points += MedicineWeights[static_cast<std::size_t>(grade)];
                    gainOfCount[r][static_cast<std::size_t>(++count)] = GainOfPoints(points);
                }
            }
            for (std::int32_t m = count + 1; m <= cap; ++m)
                gainOfCount[r][static_cast<std::size_t>(m)]
                    = gainOfCount[r][static_cast<std::size_t>(count)];
            m_rowGain[r] = gainOfCount[r].back();
        }
        // The most total gain cap medicines give over the four rows.
        std::vector<std::int32_t> best(static_cast<std::size_t>(cap) + 1, 0);
        for (std::size_t r = 0; r < 4; ++r) {
            std::vector<std::int32_t> next(best.size(), 0);
            for (std::size_t used = 0; used < best.size(); ++used)
                for (std::size_t m = 0; used + m < best.size(); ++m)
                    next[used + m] = std::max(next[used + m], best[used] + gainOfCount[r][m]);
            best.swap(next);
        }
        m_totalGain = std::min(TotalGainCap, best.back());
        m_statAt.fill(std::vector<std::int8_t>(
            static_cast<std::size_t>((EggHold + 1) * (4 * EggHold + 1) * StatSlots), -1));
    }

    // The most stat r can hatch at total gain g.
    std::int32_t statAt(std::size_t r, std::int32_t egg, std::int32_t eggTotal, std::int32_t g)
    {
        return statsOf(r, egg, eggTotal)[static_cast<std::size_t>(g)];
    }
    // The most stat r can hatch at all.
    std::int32_t stat(std::size_t r, std::int32_t egg, std::int32_t eggTotal)
    {
        return statsOf(r, egg, eggTotal)[Gains];
    }
    // The least total gain at which stat r may hatch at least value.
    std::int32_t gainForStat(
        std::size_t r, std::int32_t egg, std::int32_t eggTotal, std::int32_t value)
    {
        const std::int8_t *values = statsOf(r, egg, eggTotal);
        if (value == values[Gains])
            return values[Gains + 1];
        for (std::int32_t g = 0; g <= m_totalGain; ++g)
            if (values[g] >= value)
                return g;
        return NoGain;
    }

    // The most the hatched total may be, at total gain g, for an egg whose held stats sum to
    // eggTotal with zeros of them 0 and ones of them 0 or 1.
    std::int32_t totalAt(
        std::int32_t eggTotal, std::int32_t zeros, std::int32_t ones, std::int32_t g) const
    {
        const std::int32_t t = eggTotal + g / 2;
        if (t <= 0)
            return eggTotal;
        const auto adds = static_cast<std::int32_t>(std::floor((eggTotal + g / 2.0) * g / t)) + 1;
        return std::min(eggTotal + zeros + adds, TotalCap + ones);
    }
    // The most the hatched total may be at all, and the least total gain for value.
    std::int32_t total(const Stats &egg, std::int32_t eggTotal, const Stats &statBounds)
    {
        const TotalMemo &memo = totalsOf(egg, eggTotal);
        std::int32_t bySelf = 0;
        for (const std::int32_t value : statBounds)
            bySelf += value;
        return std::min<std::int32_t>(memo.most, bySelf);
    }
    std::int32_t gainForTotal(const Stats &egg, std::int32_t eggTotal, std::int32_t value)
    {
        const TotalMemo &memo = totalsOf(egg, eggTotal);
        if (value > MostTotal)
            return NoGain;
        const auto at = static_cast<std::size_t>(std::max(value, 0));
        if (memo.gainFor[at] == Unknown) {
            memo.gainFor[at] = NoGain;
            for (std::int32_t g = 0; g <= m_totalGain; ++g) {
                if (totalAt(eggTotal, memo.zeros, memo.ones, g) >= value) {
                    memo.gainFor[at] = static_cast<std::int16_t>(g);
                    break;
                }
            }
        }
        return memo.gainFor[at];
    }

    // The fewest medicines that give a total gain of g.
    static std::int32_t medicinesForGain(std::int32_t g)
    {
        const std::int32_t perMedicine = MedicineWeights.back() * 7; // gain × 1000 per grade 5
        return (g * 1000 + perMedicine - 1) / perMedicine;
    }

private:
    static constexpr std::int32_t Gains = TotalGainCap + 1;
    static constexpr std::int32_t StatSlots = Gains + 2; // then the most, and the least G for it
    static constexpr std::int32_t TotalCap = 150;
    static constexpr std::int32_t MostTotal = TotalCap + 4;
    static constexpr std::int16_t Unknown = -1;

    struct TotalMemo
    {
        std::int32_t zeros = 0;
        std::int32_t ones = 0;
        std::int32_t most = Unknown;
        mutable std::array<std::int16_t, MostTotal + 1> gainFor {};
    };

    const std::int8_t *statsOf(std::size_t r, std::int32_t egg, std::int32_t eggTotal)
    {
        std::int8_t *values = &m_statAt[r][static_cast<std::size_t>(
            (egg * (4 * EggHold + 1) + eggTotal) * StatSlots)];
        if (values[0] < 0) {
            std::int32_t most = 0;
            std::int32_t first = 0;
            for (std::int32_t gain = 0; gain < Gains; ++gain) {
                const std::int32_t t = eggTotal + gain / 2;
                std::int32_t value = egg;
                if (gain > m_totalGain)
                    value = 0; // no plan gives that much
                else if (t > 0)
                    value = std::clamp(
                        egg + SpreadAdd(egg, std::min(gain, m_rowGain[r]), t, gain), 1, 60);
                values[gain] = static_cast<std::int8_t>(value);
                if (value > most) {
                    most = value;
                    first = gain;
                }
            }
            values[Gains] = static_cast<std::int8_t>(most);
            values[Gains + 1] = static_cast<std::int8_t>(first);
        }
        return values;
    }

    // Keyed by the egg total and how many stats are 0 and how many 0 or 1: all the total's
    // bound depends on.
    TotalMemo &totalsOf(const Stats &egg, std::int32_t eggTotal)
    {
        std::int32_t zeros = 0;
        std::int32_t ones = 0;
        for (const std::int32_t value : egg) {
            zeros += value == 0 ? 1 : 0;
            ones += value <= 1 ? 1 : 0;
        }
        TotalMemo &memo = m_totals[static_cast<std::size_t>((eggTotal * 5 + zeros) * 5 + ones)];
        if (memo.most == Unknown) {
            memo.zeros = zeros;
            memo.ones = ones;
            memo.most = 0;
            for (std::int32_t g = 0; g <= m_totalGain; ++g)
                memo.most = std::max(memo.most, totalAt(eggTotal, zeros, ones, g));
            memo.gainFor.fill(Unknown);
        }
        return memo;
    }

    std::array<std::int32_t, 4> m_rowGain {};
    std::int32_t m_totalGain = 0;
    // [egg stat][egg total]: the most the stat hatches at each G, the most at all and the
    // least G giving that; -1 until its egg and total are asked.
    std::array<std::vector<std::int8_t>, 4> m_statAt;
    std::vector<TotalMemo> m_totals = std::vector<TotalMemo>((4 * EggHold + 1) * 25);
};

Key rankKey(const Goal &goal, const BestPlan &plan, std::uint64_t states)
{
    std::int64_t total = 0;
    for (const std::int32_t value : plan.hatched)
        total += value;
    const auto chance = static_cast<std::int64_t>(states);
    switch (goal.kind) {
    case GoalKind::Stat:
        return {plan.hatched[goal.stat], total, chance, -plan.medicines};
    case GoalKind::Total:
        return {total, chance, -plan.medicines, 0};
    case GoalKind::Reach:
        break;
    }
    return {chance, -plan.medicines, total, 0};
}

// The rank without the chance: what the front weighs against it.
Key frontKey(const Goal &goal, const BestPlan &plan)
{
    std::int64_t total = 0;
    for (const std::int32_t value : plan.hatched)
        total += value;
    switch (goal.kind) {
    case GoalKind::Stat:
        return {plan.hatched[goal.stat], total, -plan.medicines, 0};
    case GoalKind::Total:
        return {total, -plan.medicines, 0, 0};
    case GoalKind::Reach:
        break;
    }
    return {-plan.medicines, total, 0, 0};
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
    // False once the callback asked to stop.
    bool tick(double done)
    {
        if (!m_progress || m_stopped)
            return !m_stopped;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last >= Step) {
            m_last = now;
            m_stopped = !m_progress(std::clamp(done, 0.0, 1.0));
        }
        return !m_stopped;
    }

private:
    static constexpr std::chrono::milliseconds Step {50};
    const RecipeProgress &m_progress;
    std::chrono::steady_clock::time_point m_last;
    bool m_stopped = false;
};

struct EntryPair
{
    std::uint32_t main = 0;
    std::uint32_t sub1 = 0;
    std::uint64_t states = 0;
    std::uint16_t level = 0; // position of states among the distinct chances, best first
};

struct EggInfo
{
    std::uint32_t key = 0;
    std::uint16_t bestLevel = 0; // the highest chance of a triple with this egg
    std::uint32_t countAtBest = 0; // how many triples have that chance
    std::int32_t plan = -1; // into the plans found; -1 not weighed or no plan reaches
};

} // namespace

RecipeSolver::RecipeSolver(const petdata::PetData &data, Roster roster)
    : m_roster(std::move(roster))
{
    std::map<std::pair<std::int32_t, std::uint8_t>, std::int32_t> known;
    for (const RosterEntry &entry : m_roster.entries) {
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

RecipeResult RecipeSolver::solve(const RecipeRequest &request, const RecipeProgress &progress) const
{
    const MedicineInventory stock = request.stock.value_or(m_roster.stock);
    if (request.medicineCap < 0 || request.medicineCap > PlanMedicineCapLimit)
        throw std::invalid_argument(
            "medicine cap outside 0.." + std::to_string(PlanMedicineCapLimit));
    for (const auto &row : stock)
        for (const auto &count : row)
            if (count && *count < 0)
                throw std::invalid_argument("negative medicine count in the inventory");
    Goal goal;
    if (const auto *maximize = std::get_if<MaximizeStat>(&request.goal)) {
        if (maximize->stat < 0 || maximize->stat > 3)
            throw std::invalid_argument("stat to maximize outside 0..3");
        goal.kind = GoalKind::Stat;
        goal.stat = static_cast<std::size_t>(maximize->stat);
    } else if (const auto *reach = std::get_if<ReachStats>(&request.goal)) {
        goal.kind = GoalKind::Reach;
        goal.targets = reach->targets;
    }

    RecipeResult result;
    Ticker ticker(progress);

    // The chance of each pair of species: the fused pet depends on 主体 and 客体1 alone.
    std::vector<std::int32_t> targetCodes;
    for (const auto &[code, name] : m_codeNames)
        if (name == request.target)
            targetCodes.push_back(code);
    const std::size_t speciesCount = m_species.size();
    std::vector<std::uint64_t> statesOfSpecies(speciesCount * speciesCount, 0);
    for (std::size_t a = 0; a < speciesCount && !targetCodes.empty(); ++a) {
        for (std::size_t b = 0; b < speciesCount; ++b) {
            const std::int32_t fusionClass = FusionClassOf(m_species[a].first, m_species[b].first);
            if (fusionClass < 0)
                continue;
            for (const std::int32_t code : targetCodes)
                statesOfSpecies[a * speciesCount + b] += StatesGivingCode(
                    fusionClass, m_species[a].second, m_species[b].second, code);
        }
    }

    std::vector<std::uint32_t> members; // entries that take part
    std::vector<Stats> shares(m_roster.entries.size());
    for (std::size_t i = 0; i < m_roster.entries.size(); ++i) {
        if (m_speciesOf[i] < 0)
            continue;
        members.push_back(static_cast<std::uint32_t>(i));
        for (std::size_t r = 0; r < 4; ++r)
            shares[i][r] = statShare(m_roster.entries[i], r);
    }
    std::vector<EntryPair> pairs;
    for (const std::uint32_t main : members) {
        for (const std::uint32_t sub : members) {
            if (main == sub)
                continue;
            const std::uint64_t states
                = statesOfSpecies[static_cast<std::size_t>(m_speciesOf[main]) * speciesCount
                    + static_cast<std::size_t>(m_speciesOf[sub])];
            if (states == 0 || static_cast<double>(states) / GeneratorStates < request.minChance)
                continue;
            pairs.push_back({main, sub, states, 0});
        }
    }
    std::vector<std::uint64_t> levels;
    for (const EntryPair &pair : pairs)
        levels.push_back(pair.states);
    std::sort(levels.begin(), levels.end(), std::greater<>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (EntryPair &pair : pairs)
        pair.level = static_cast<std::uint16_t>(
            std::find(levels.begin(), levels.end(), pair.states) - levels.begin());

    // Every triple, visited twice: once to find the distinct eggs, once to collect recipes.
    const std::size_t subs2 = request.useSub2 && members.size() >= 3 ? members.size() - 2 : 0;
    const double triples = static_cast<double>(pairs.size()) * static_cast<double>(1 + subs2);
    double visited = 0;
    const auto forEachTriple = [&](double from, double span, auto &&visit) {
        for (const EntryPair &pair : pairs) {
            visit(pair, -1, eggOf(shares[pair.main], shares[pair.sub1], nullptr));
            if (request.useSub2) {
                for (const std::uint32_t sub2 : members) {
                    if (sub2 != pair.main && sub2 != pair.sub1)
                        visit(pair, static_cast<std::int64_t>(sub2),
                            eggOf(shares[pair.main], shares[pair.sub1], &shares[sub2]));
                }
            }
            visited += static_cast<double>(1 + subs2);
            if (!ticker.tick(from + span * visited / std::max(1.0, triples)))
                return false;
        }
        return true;
    };

    EggIndex index;
    std::vector<EggInfo> eggs;
    const bool found
        = forEachTriple(0.0, 0.3, [&](const EntryPair &pair, std::int64_t, const Stats &egg) {
              bool added = false;
              const std::uint32_t key = hatchKeyOf(egg);
              const std::uint32_t at = index.insert(key, added);
              if (added) {
                  eggs.push_back({key, pair.level, 1, -1});
                  return;
              }
              EggInfo &info = eggs[at];
              if (pair.level < info.bestLevel) {
                  info.bestLevel = pair.level;
                  info.countAtBest = 1;
              } else if (pair.level == info.bestLevel) {
                  ++info.countAtBest;
              }
          });
    if (!found) {
        result.cancelled = true;
        return result;
    }
    // Weigh eggs best bound first; an egg whose bound cannot beat the last of the best
    // recipes so far, nor better the front at its chance, is never planned.
    PlanBounds bounds(stock, request.medicineCap);
    struct Bound
    {
        Key rank;
        Key front;
        std::uint32_t egg;
    };
    std::vector<Bound> order;
    order.reserve(eggs.size());
    for (std::uint32_t e = 0; e < eggs.size(); ++e) {
        if (e % 4096 == 0 && !ticker.tick(0.3 + 0.1 * e / static_cast<double>(eggs.size()))) {
            result.cancelled = true;
            return result;
        }
        const Stats egg = eggOfKey(eggs[e].key);
        std::int32_t eggTotal = 0;
        for (const std::int32_t value : egg)
            eggTotal += value;
        Stats most {};
        for (std::size_t r = 0; r < 4; ++r)
            most[r] = bounds.stat(r, egg[r], eggTotal);
        const std::int32_t total = bounds.total(egg, eggTotal, most);
        const auto chance = static_cast<std::int64_t>(levels[eggs[e].bestLevel]);
        std::int32_t gain = 0; // the least total gain that may give the bounds
        switch (goal.kind) {
        case GoalKind::Stat:
            gain
                = std::max(bounds.gainForStat(goal.stat, egg[goal.stat], eggTotal, most[goal.stat]),
                    bounds.gainForTotal(egg, eggTotal, total));
            break;
        case GoalKind::Total:
            gain = bounds.gainForTotal(egg, eggTotal, total);
            break;
        case GoalKind::Reach:
            for (std::size_t r = 0; r < 4; ++r)
                gain = std::max(gain, bounds.gainForStat(r, egg[r], eggTotal, goal.targets[r]));
            break;
        }
        if (gain == PlanBounds::NoGain)
            continue; // no plan reaches the targets
        const std::int64_t fewest = -PlanBounds::medicinesForGain(gain);
        switch (goal.kind) {
        case GoalKind::Stat:
            order.push_back(
                {{most[goal.stat], total, chance, fewest}, {most[goal.stat], total, fewest, 0}, e});
            break;
        case GoalKind::Total:
            order.push_back({{total, chance, fewest, 0}, {total, fewest, 0, 0}, e});
            break;
        case GoalKind::Reach:
            order.push_back({{chance, fewest, total, 0}, {fewest, total, 0, 0}, e});
            break;
        }
    }
    std::sort(order.begin(), order.end(), [](const Bound &a, const Bound &b) {
        return a.rank != b.rank ? a.rank > b.rank : a.egg < b.egg;
    });
    std::vector<BestPlan> plans;
    std::priority_queue<Key, std::vector<Key>, std::greater<>> kept; // the best rank keys so far
    std::vector<std::optional<Key>> frontAt(levels.size()); // best of the eggs at each chance
    std::vector<std::optional<Key>> frontAtLeast(levels.size()); // best at that chance or above
    for (std::size_t o = 0; o < order.size(); ++o) {
        const Bound &bound = order[o];
        EggInfo &info = eggs[bound.egg];
        const bool full = kept.size() >= request.top;
        const bool cannotRank = full && (request.top == 0 || !(bound.rank > kept.top()));
        const auto &frontSoFar = frontAtLeast[info.bestLevel];
        const bool cannotFront = frontSoFar && !(bound.front > *frontSoFar);
        if (cannotRank && cannotFront)
            continue;
        if (!ticker.tick(0.4 + 0.3 * static_cast<double>(o) / static_cast<double>(order.size()))) {
            result.cancelled = true;
            return result;
        }
        const auto plan
            = FindBestPlan(eggOfKey(info.key), stock, request.goal, request.medicineCap);
        if (!plan)
            continue;
        info.plan = static_cast<std::int32_t>(plans.size());
        plans.push_back(*plan);
        const Key rank = rankKey(goal, *plan, levels[info.bestLevel]);
        for (std::uint32_t n = 0; n < info.countAtBest && n < request.top; ++n) {
            if (kept.size() < request.top) {
                kept.push(rank);
            } else if (rank > kept.top()) {
                kept.pop();
                kept.push(rank);
            } else {
                break;
            }
        }
        const Key front = frontKey(goal, *plan);
        if (!frontAt[info.bestLevel] || front > *frontAt[info.bestLevel]) {
            frontAt[info.bestLevel] = front;
            for (std::size_t level = info.bestLevel; level < levels.size(); ++level) {
                if (!frontAtLeast[level] || front > *frontAtLeast[level])
                    frontAtLeast[level] = front;
            }
        }
    }
    // The front's points: the chances at which the best goal improves.
    struct FrontPoint
    {
        std::size_t level;
        Key front;
        std::optional<Recipe> recipe;
    };
    std::vector<FrontPoint> points;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        if (frontAt[level] && (points.empty() || *frontAt[level] > points.back().front))
            points.push_back({level, *frontAt[level], std::nullopt});
    }

    struct Kept
    {
        Key rank;
        Recipe recipe;
    };
    const auto worse = [](const Kept &a, const Kept &b) { return a.rank > b.rank; };
    std::vector<Kept> best; // a heap with the worst kept on top
    visited = 0;
    const bool collected
        = forEachTriple(0.7, 0.3, [&](const EntryPair &pair, std::int64_t sub2, const Stats &egg) {
              const EggInfo &info = eggs[index.find(hatchKeyOf(egg))];
              if (info.plan < 0)
                  return;
              const BestPlan &plan = plans[static_cast<std::size_t>(info.plan)];
              const auto recipe = [&] {
                  Recipe made;
                  made.main = pair.main;
                  made.sub1 = pair.sub1;
                  if (sub2 >= 0)
                      made.sub2 = static_cast<std::size_t>(sub2);
                  made.states = pair.states;
                  made.probability = static_cast<double>(pair.states) / GeneratorStates;
                  made.egg = egg;
                  made.plan = plan;
                  return made;
              };
              for (FrontPoint &point : points) {
                  if (!point.recipe && point.level == pair.level
                      && frontKey(goal, plan) == point.front)
                      point.recipe = recipe();
              }
              if (request.top == 0)
                  return;
              const Key rank = rankKey(goal, plan, pair.states);
              if (best.size() < request.top) {
                  best.push_back({rank, recipe()});
                  std::push_heap(best.begin(), best.end(), worse);
              } else if (rank > best.front().rank) {
                  std::pop_heap(best.begin(), best.end(), worse);
                  best.back() = {rank, recipe()};
                  std::push_heap(best.begin(), best.end(), worse);
              }
          });
    if (!collected) {
        result.cancelled = true;
        return result;
    }
    std::sort(best.begin(), best.end(), [](const Kept &a, const Kept &b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        const auto order = [](const Recipe &r) {
            return std::tuple(r.main, r.sub1, r.sub2.has_value(), r.sub2.value_or(0));
        };
        return order(a.recipe) < order(b.recipe);
    });
    for (Kept &kept : best)
        result.recipes.push_back(std::move(kept.recipe));
    for (FrontPoint &point : points) {
        if (point.recipe)
            result.front.push_back(std::move(*point.recipe));
    }
    if (progress)
        progress(1.0);
    return result;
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

} // namespace fusion
