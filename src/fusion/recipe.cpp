#include "fusion/recipe.h"

#include "fusion/odds.h"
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
    // The least a stat of held egg value hatches at total gain g when none of the gain is
    // its own, before the total cap, in an egg whose held total is at most eggTotal.
    std::int32_t unfedAt(std::int32_t egg, std::int32_t eggTotal, std::int32_t g)
    {
        std::int8_t &memo
            = m_unfed[static_cast<std::size_t>((egg * (4 * EggHold + 1) + eggTotal) * Gains + g)];
        if (memo < 0) {
            const std::int32_t t = eggTotal + g / 2;
            memo = static_cast<std::int8_t>(
                t <= 0 ? egg : std::clamp(egg + SpreadAdd(egg, 0, t, g), 1, 60));
        }
        return memo;
    }
    std::int32_t totalGain() const { return m_totalGain; }

    // The most stat r can hatch at all.
    std::int32_t stat(std::size_t r, std::int32_t egg, std::int32_t eggTotal)
    {
        return statsOf(r, egg, eggTotal)[Gains];
    }
    // A stat that hatches at most value, beside others that hatch at least others in all:
    // past a hatched total of 150 each stat becomes stat × 150 div the total, held to 1..60,
    // which grows with the stat and shrinks with the others.
    static std::int32_t afterTotalCap(std::int32_t value, std::int32_t others)
    {
        const std::int32_t total = value + others;
        return total > TotalCap ? std::max(1, value * TotalCap / total) : value;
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
    // The most the hatched total may be for any egg at least low (its held total lowTotal)
    // whose held total is at most highTotal, and the least total gain that may give value.
    std::int32_t total(
        const Stats &low, std::int32_t lowTotal, std::int32_t highTotal, const Stats &statBounds)
    {
        std::int32_t most = 0;
        for (std::int32_t eggTotal = lowTotal; eggTotal <= highTotal; ++eggTotal)
            most = std::max(most, totalsOf(low, eggTotal).most);
        std::int32_t bySelf = 0;
        for (const std::int32_t value : statBounds)
            bySelf += value;
        return std::min(most, bySelf);
    }
    std::int32_t gainForTotal(
        const Stats &low, std::int32_t lowTotal, std::int32_t highTotal, std::int32_t value)
    {
        if (value > MostTotal)
            return NoGain;
        std::int32_t least = NoGain;
        for (std::int32_t eggTotal = lowTotal; eggTotal <= highTotal; ++eggTotal) {
            TotalMemo &memo = totalsOf(low, eggTotal);
            std::int16_t &gain = memo.gainFor[static_cast<std::size_t>(std::max(value, 0))];
            if (gain == Unknown) {
                gain = NoGain;
                for (std::int32_t g = 0; g <= m_totalGain; ++g) {
                    if (totalAt(eggTotal, memo.zeros, memo.ones, g) >= value) {
                        gain = static_cast<std::int16_t>(g);
                        break;
                    }
                }
            }
            least = std::min<std::int32_t>(least, gain);
        }
        return least;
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
                // An egg of total 0 spreads nothing and keeps a 0, others hold it to 1: 1 bounds both.
                std::int32_t value = std::max(egg, 1);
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
    std::vector<std::int8_t> m_unfed
        = std::vector<std::int8_t>((EggHold + 1) * (4 * EggHold + 1) * Gains, -1);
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
    std::uint16_t target = 0; // the fused pet it gives, into the solve's target names
};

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
    const MedicineInventory stock = request.stock.value_or(m_roster.stock());
    // Refused as the planner refuses them, before any work.
    if (request.medicineCap < 0 || request.medicineCap > PlanMedicineCapLimit)
        throw PlanError(PlanCapRefusal(request.medicineCap));
    for (const auto &row : stock)
        for (const auto &count : row)
            if (count && *count < 0)
                throw PlanError(NegativeInventoryRefusal(*count));
    Goal goal;
    if (const auto *maximize = std::get_if<MaximizeStat>(&request.goal)) {
        if (maximize->stat < 0 || maximize->stat > 3)
            throw PlanError(GoalStatRefusal(maximize->stat));
        goal.kind = GoalKind::Stat;
        goal.stat = static_cast<std::size_t>(maximize->stat);
    } else if (const auto *reach = std::get_if<ReachStats>(&request.goal)) {
        goal.kind = GoalKind::Reach;
        goal.targets = reach->targets;
    }

    RecipeResult result;
    Ticker ticker(progress);

    // The fused pets asked for: the one named, or every one the file names ("任意"). Two
    // codes the file names alike are one pet to the player: a pair's chance of it is their sum.
    std::vector<std::string> targetNames;
    std::vector<std::pair<std::int32_t, std::uint16_t>> targetOfCode; // by code
    {
        std::map<std::string_view, std::uint16_t> indexOf;
        for (const auto &[code, name] : m_codeNames) {
            if (!request.target.empty() && name != request.target)
                continue;
            const auto [found, added]
                = indexOf.try_emplace(name, static_cast<std::uint16_t>(targetNames.size()));
            if (added)
                targetNames.push_back(name);
            targetOfCode.push_back({code, found->second});
        }
    }
    // The chance of each pair of species giving each target: the fused pet depends on 主体
    // and 客体1 alone.
    const std::size_t speciesCount = m_species.size();
    std::vector<std::vector<std::pair<std::uint16_t, std::uint64_t>>> statesOfSpecies(
        targetOfCode.empty() ? 0 : speciesCount * speciesCount);
    for (std::size_t a = 0; a < speciesCount && !targetOfCode.empty(); ++a) {
        if (!ticker.tick(0.0)) {
            result.cancelled = true;
            return result;
        }
        for (std::size_t b = 0; b < speciesCount; ++b) {
            const std::int32_t fusionClass = FusionClassOf(m_species[a].first, m_species[b].first);
            if (fusionClass < 0)
                continue;
            auto &states = statesOfSpecies[a * speciesCount + b];
            for (const ElementDraw &draw :
                ElementDrawOdds(m_species[a].second, m_species[b].second)) {
                const std::int32_t code = FusionCodeOf(fusionClass,
                    ElementPairTable[static_cast<std::size_t>(draw.mainElement)]
                                    [static_cast<std::size_t>(draw.subElement)]);
                const auto found = std::lower_bound(
                    targetOfCode.begin(), targetOfCode.end(), std::pair {code, std::uint16_t {0}});
                if (found == targetOfCode.end() || found->first != code)
                    continue;
                const auto same = std::find_if(states.begin(), states.end(),
                    [&](const auto &known) { return known.first == found->second; });
                if (same == states.end())
                    states.push_back({found->second, draw.states});
                else
                    same->second += draw.states;
            }
        }
    }

    std::vector<std::uint32_t> members; // entries that take part
    std::vector<Stats> shares(m_roster.entries().size());
    for (std::size_t i = 0; i < m_roster.entries().size(); ++i) {
        if (m_speciesOf[i] < 0)
            continue;
        members.push_back(static_cast<std::uint32_t>(i));
        for (std::size_t r = 0; r < 4; ++r)
            shares[i][r] = statShare(m_roster.entries()[i], r);
    }
    std::vector<EntryPair> pairs;
    for (const std::uint32_t main : members) {
        if (!ticker.tick(0.0)) {
            result.cancelled = true;
            return result;
        }
        for (const std::uint32_t sub : members) {
            if (main == sub)
                continue;
            if (statesOfSpecies.empty())
                continue;
            for (const auto &[target, states] :
                statesOfSpecies[static_cast<std::size_t>(m_speciesOf[main]) * speciesCount
                    + static_cast<std::size_t>(m_speciesOf[sub])]) {
                if (states == 0
                    || static_cast<double>(states) / GeneratorStates < request.minChance)
                    continue;
                pairs.push_back({main, sub, states, 0, target});
            }
        }
    }
    // The distinct chances, from the species' few rather than the pairs' many (任意 makes
    // millions of pairs on a large roster); a chance no pair has only leaves a level empty.
    std::vector<std::uint64_t> levels;
    for (const auto &ofSpecies : statesOfSpecies)
        for (const auto &[target, states] : ofSpecies)
            levels.push_back(states);
    std::sort(levels.begin(), levels.end(), std::greater<>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (p % 4096 == 0 && !ticker.tick(0.0)) {
            result.cancelled = true;
            return result;
        }
        pairs[p].level = static_cast<std::uint16_t>(
            std::lower_bound(levels.begin(), levels.end(), pairs[p].states, std::greater<>())
            - levels.begin());
    }

    // Branch and bound over pairs, then their eggs: a pair's node bounds every egg its 客体2
    // choices can make (eggs grow with each parent's stats), an egg's node every recipe with
    // it. The node bounding best is taken first; a node that can neither beat the last of
    // the best recipes so far nor better the front at its chance is dropped unopened.
    PlanBounds bounds(stock, request.medicineCap);
    Stats lowest {255, 255, 255, 255};
    Stats highest {};
    for (const std::uint32_t member : members) {
        for (std::size_t r = 0; r < 4; ++r) {
            lowest[r] = std::min(lowest[r], shares[member][r]);
            highest[r] = std::max(highest[r], shares[member][r]);
        }
    }
    // The bounds of any egg from low to high, stat by stat, at the chance states; nullopt
    // when none can reach the targets.
    const auto boundsOf = [&](const Stats &low, const Stats &high,
                              std::uint64_t states) -> std::optional<std::pair<Key, Key>> {
        Stats heldLow {};
        Stats heldHigh {};
        std::int32_t lowTotal = 0;
        std::int32_t highTotal = 0;
        for (std::size_t r = 0; r < 4; ++r) {
            heldLow[r] = std::min(low[r], EggHold);
            heldHigh[r] = std::min(high[r], EggHold);
            lowTotal += heldLow[r];
            highTotal += heldHigh[r];
        }
        // Each stat hatches at least its held egg, and at least 1.
        Stats others {};
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t q = 0; q < 4; ++q)
                others[r] += q == r ? 0 : std::max(1, heldLow[q]);
        Stats most {};
        for (std::size_t r = 0; r < 4; ++r)
            most[r] = PlanBounds::afterTotalCap(bounds.stat(r, heldHigh[r], lowTotal), others[r]);
        // Sharper for the stats the goal weighs: at each total gain the other stats grow too,
        // at least by what an unfed stat gets, and the total cap weighs them all.
        const auto cappedAt = [&](std::size_t r, std::int32_t g) {
            std::int32_t unfed = 0;
            for (std::size_t q = 0; q < 4; ++q)
                unfed += q == r ? 0 : bounds.unfedAt(heldLow[q], highTotal, g);
            return PlanBounds::afterTotalCap(bounds.statAt(r, heldHigh[r], lowTotal, g), unfed);
        };
        const auto leastGainFor = [&](std::size_t r, std::int32_t value) {
            for (std::int32_t g = 0; g <= bounds.totalGain(); ++g)
                if (cappedAt(r, g) >= value)
                    return g;
            return PlanBounds::NoGain;
        };
        if (goal.kind == GoalKind::Stat) {
            std::int32_t sharper = 0;
            for (std::int32_t g = 0; g <= bounds.totalGain(); ++g)
                sharper = std::max(sharper, cappedAt(goal.stat, g));
            most[goal.stat] = std::min(most[goal.stat], sharper);
        }
        const std::int32_t total = bounds.total(heldLow, lowTotal, highTotal, most);
        const auto chance = static_cast<std::int64_t>(states);
        std::int32_t gain = 0; // the least total gain that may give the bounds
        switch (goal.kind) {
        case GoalKind::Stat:
            gain = std::max(leastGainFor(goal.stat, most[goal.stat]),
                bounds.gainForTotal(heldLow, lowTotal, highTotal, total));
            break;
        case GoalKind::Total:
            gain = bounds.gainForTotal(heldLow, lowTotal, highTotal, total);
            break;
        case GoalKind::Reach:
            for (std::size_t r = 0; r < 4; ++r)
                gain = std::max(gain, leastGainFor(r, goal.targets[r]));
            break;
        }
        if (gain >= PlanBounds::NoGain)
            return std::nullopt; // no plan reaches the targets
        const std::int64_t fewest = -PlanBounds::medicinesForGain(gain);
        switch (goal.kind) {
        case GoalKind::Stat:
            return std::pair {Key {most[goal.stat], total, chance, fewest},
                Key {most[goal.stat], total, fewest, 0}};
        case GoalKind::Total:
            return std::pair {Key {total, chance, fewest, 0}, Key {total, fewest, 0, 0}};
        case GoalKind::Reach:
            break;
        }
        return std::pair {Key {chance, fewest, total, 0}, Key {fewest, total, 0, 0}};
    };

    struct Node
    {
        Key rank;
        Key front;
        std::uint32_t pair;
        std::int32_t egg; // into eggNodes; -1: the pair's node, not yet opened
    };
    struct EggNode
    {
        std::uint32_t key;
        std::uint32_t first; // its 客体2 choices in sub2s, -1 for none
        std::uint32_t last;
    };
    std::vector<Node> queue;
    const auto byRank = [](const Node &a, const Node &b) { return a.rank < b.rank; };
    for (std::uint32_t p = 0; p < pairs.size(); ++p) {
        if (p % 256 == 0 && !ticker.tick(0.0)) {
            result.cancelled = true;
            return result;
        }
        const EntryPair &pair = pairs[p];
        Stats low = eggOf(shares[pair.main], shares[pair.sub1], nullptr);
        Stats high = low;
        if (request.useSub2 && members.size() >= 3) {
            const Stats withLowest = eggOf(shares[pair.main], shares[pair.sub1], &lowest);
            const Stats withHighest = eggOf(shares[pair.main], shares[pair.sub1], &highest);
            for (std::size_t r = 0; r < 4; ++r) {
                low[r] = std::min(low[r], withLowest[r]);
                high[r] = std::max(high[r], withHighest[r]);
            }
        }
        // Heaped as they come rather than at once: millions of pairs (任意 on a large
        // roster) would hold up the progress reports.
        if (const auto bound = boundsOf(low, high, pair.states)) {
            queue.push_back({bound->first, bound->second, p, -1});
            std::push_heap(queue.begin(), queue.end(), byRank);
        }
    }

    std::vector<EggNode> eggNodes;
    std::vector<std::int32_t> sub2s;
    std::vector<std::pair<std::uint32_t, std::int32_t>> options; // hatch key, 客体2
    std::vector<BestPlan> plans;
    std::unordered_map<std::uint32_t, std::int32_t> planOfKey; // -1: no plan reaches
    struct Kept
    {
        Key rank;
        Recipe recipe;
    };
    const auto worse = [](const Kept &a, const Kept &b) { return a.rank > b.rank; };
    std::vector<Kept> best; // a heap with the worst kept on top
    std::vector<std::optional<std::pair<Key, Recipe>>> frontAt(levels.size());
    std::vector<std::optional<Key>> frontAtLeast(levels.size()); // best at that chance or above
    const auto recipeOf = [&](const EntryPair &pair, std::int32_t sub2, const BestPlan &plan) {
        Recipe made;
        made.main = pair.main;
        made.sub1 = pair.sub1;
        made.target = targetNames[pair.target];
        if (sub2 >= 0)
            made.sub2 = static_cast<std::size_t>(sub2);
        made.states = pair.states;
        made.probability = static_cast<double>(pair.states) / GeneratorStates;
        made.egg = eggOf(shares[pair.main], shares[pair.sub1],
            sub2 >= 0 ? &shares[static_cast<std::size_t>(sub2)] : nullptr);
        made.plan = plan;
        return made;
    };

    std::size_t pairsDone = 0;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), byRank);
        const Node node = queue.back();
        queue.pop_back();
        const EntryPair &pair = pairs[node.pair];
        const bool full = best.size() >= request.top;
        const bool cannotRank = full && (request.top == 0 || !(node.rank > best.front().rank));
        const auto &frontSoFar = frontAtLeast[pair.level];
        const bool cannotFront = frontSoFar && !(node.front > *frontSoFar);
        if (node.egg < 0)
            ++pairsDone;
        if (!ticker.tick(static_cast<double>(pairsDone) / static_cast<double>(pairs.size() + 1))) {
            result.cancelled = true;
            return result;
        }
        if (cannotRank && cannotFront)
            continue;

        if (node.egg < 0) {
            // Open the pair: one node for each distinct egg its 客体2 choices make.
            options.clear();
            options.push_back(
                {hatchKeyOf(eggOf(shares[pair.main], shares[pair.sub1], nullptr)), -1});
            if (request.useSub2) {
                for (const std::uint32_t sub2 : members) {
                    if (sub2 != pair.main && sub2 != pair.sub1)
                        options.push_back(
                            {hatchKeyOf(eggOf(shares[pair.main], shares[pair.sub1], &shares[sub2])),
                                static_cast<std::int32_t>(sub2)});
                }
            }
            std::sort(options.begin(), options.end());
            for (std::size_t first = 0; first < options.size();) {
                std::size_t last = first;
                const auto begin = static_cast<std::uint32_t>(sub2s.size());
                while (last < options.size() && options[last].first == options[first].first)
                    sub2s.push_back(options[last++].second);
                const Stats egg = eggOfKey(options[first].first);
                if (const auto bound = boundsOf(egg, egg, pair.states)) {
                    queue.push_back({bound->first, bound->second, node.pair,
                        static_cast<std::int32_t>(eggNodes.size())});
                    std::push_heap(queue.begin(), queue.end(), byRank);
                    eggNodes.push_back(
                        {options[first].first, begin, static_cast<std::uint32_t>(sub2s.size())});
                }
                first = last;
            }
            continue;
        }

        const EggNode &eggNode = eggNodes[static_cast<std::size_t>(node.egg)];
        auto [known, added] = planOfKey.try_emplace(eggNode.key, -1);
        if (added) {
            BestPlan plan
                = FindBestPlan(eggOfKey(eggNode.key), stock, request.goal, request.medicineCap);
            if (plan.reached()) {
                known->second = static_cast<std::int32_t>(plans.size());
                plans.push_back(std::move(plan));
            }
        }
        if (known->second < 0)
            continue;
        const BestPlan &plan = plans[static_cast<std::size_t>(known->second)];
        const Key rank = rankKey(goal, plan, pair.states);
        for (std::uint32_t at = eggNode.first; at < eggNode.last && request.top > 0; ++at) {
            if (best.size() < request.top) {
                best.push_back({rank, recipeOf(pair, sub2s[at], plan)});
                std::push_heap(best.begin(), best.end(), worse);
            } else if (rank > best.front().rank) {
                std::pop_heap(best.begin(), best.end(), worse);
                best.back() = {rank, recipeOf(pair, sub2s[at], plan)};
                std::push_heap(best.begin(), best.end(), worse);
            } else {
                break;
            }
        }
        const Key front = frontKey(goal, plan);
        auto &atLevel = frontAt[pair.level];
        if (!atLevel || front > atLevel->first) {
            atLevel = {front, recipeOf(pair, sub2s[eggNode.first], plan)};
            for (std::size_t level = pair.level; level < levels.size(); ++level) {
                if (!frontAtLeast[level] || front > *frontAtLeast[level])
                    frontAtLeast[level] = front;
            }
        }
    }

    std::sort(best.begin(), best.end(), [](const Kept &a, const Kept &b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        const auto order = [](const Recipe &r) {
            return std::tuple(
                r.main, r.sub1, r.sub2.has_value(), r.sub2.value_or(0), std::string_view(r.target));
        };
        return order(a.recipe) < order(b.recipe);
    });
    for (Kept &kept : best)
        result.recipes.push_back(std::move(kept.recipe));
    // The front's points: the chances at which the best goal improves.
    std::optional<Key> sofar;
    for (auto &point : frontAt) {
        if (point && (!sofar || point->first > *sofar)) {
            sofar = point->first;
            result.front.push_back(std::move(point->second));
        }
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
    return listing;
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
