#include "fusion/medicineplan.h"

#include <algorithm>
#include <bitset>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace fusion {

namespace {

// Every weight is a multiple of this, so a stat's points are counted in these steps.
constexpr std::int32_t PointStep = [] {
    std::int32_t step = 0;
    for (const std::int32_t weight : MedicineWeights)
        step = std::gcd(step, weight);
    return step;
}();

// A row's (or a whole plan's) medicines packed so that comparing keys compares the count
// first, then the grade-5, grade-4, grade-3 and grade-2 counts: the order in which equally
// short plans are told apart. Counts stay within PlanMedicineCapLimit, so each fits a field.
constexpr int KeyFieldBits = 10;
static_assert(PlanMedicineCapLimit < (1 << KeyFieldBits));
constexpr int CountShift = 4 * KeyFieldBits;

constexpr std::uint64_t medicineKey(std::size_t grade)
{
    std::uint64_t key = std::uint64_t {1} << CountShift;
    if (grade > 0)
        key += std::uint64_t {1} << ((grade - 1) * KeyFieldBits);
    return key;
}

constexpr std::uint64_t NoPlan = std::numeric_limits<std::uint64_t>::max();
constexpr std::int32_t StatCap = HatchedStatCap;

// The cheapest medicines of one stat's row that give exactly this gain.
struct RowOption
{
    std::int32_t gain = 0;
    std::int32_t medicines = 0;
    std::uint64_t key = 0;
    std::array<std::int32_t, MedicineGrades> counts {};
};

using RowInventory = std::array<std::optional<std::int32_t>, MedicineGrades>;

struct RowOptions
{
    std::vector<RowOption> options; // ordered by medicines, then by gain
    // Every gain up to the largest is there, none dearer than a larger one: then a
    // smaller gain never costs more, as with enough medicines of every grade.
    bool smallerNeverDearer = true;
};

// One option for each gain the row can give within cap. A small bounded knapsack over
// the row's points, in PointStep units; every amount from the first one that gives the
// top gain on gives that same gain, so they share one bucket.
RowOptions rowOptions(const RowInventory &available, std::int32_t cap)
{
    const std::int32_t topGain = GainOfPoints(std::int64_t {1} << 40);
    std::int32_t top = 0;
    while (GainOfPoints(std::int64_t {top} * PointStep) < topGain)
        ++top;
    const auto bucketCount = static_cast<std::size_t>(top) + 1;

    struct Step
    {
        std::int32_t count = 0;
        std::int32_t from = 0;
    };
    std::array<std::vector<Step>, MedicineGrades> steps;
    std::vector<std::uint64_t> best(bucketCount, NoPlan);
    best[0] = 0;
    for (std::size_t grade = 0; grade < MedicineGrades; ++grade) {
        const std::int32_t units = MedicineWeights[grade] / PointStep;
        // More of one grade than it takes to reach the top bucket alone never helps.
        const std::int32_t most
            = std::min({available[grade].value_or(cap), cap, (top + units - 1) / units});
        std::vector<std::uint64_t> next(bucketCount, NoPlan);
        steps[grade].assign(bucketCount, Step {});
        for (std::int32_t from = 0; from <= top; ++from) {
            if (best[static_cast<std::size_t>(from)] == NoPlan)
                continue;
            for (std::int32_t count = 0; count <= most; ++count) {
                const auto to = static_cast<std::size_t>(std::min(from + count * units, top));
                const std::uint64_t key = best[static_cast<std::size_t>(from)]
                    + static_cast<std::uint64_t>(count) * medicineKey(grade);
                if (key < next[to]) {
                    next[to] = key;
                    steps[grade][to] = {count, from};
                }
            }
        }
        best.swap(next);
    }

    std::vector<std::int32_t> cheapest(static_cast<std::size_t>(topGain) + 1, -1);
    for (std::int32_t bucket = 0; bucket <= top; ++bucket) {
        const std::uint64_t key = best[static_cast<std::size_t>(bucket)];
        if (key == NoPlan || (key >> CountShift) > static_cast<std::uint64_t>(cap))
            continue;
        const auto gain = static_cast<std::size_t>(GainOfPoints(std::int64_t {bucket} * PointStep));
        if (cheapest[gain] < 0 || key < best[static_cast<std::size_t>(cheapest[gain])])
            cheapest[gain] = bucket;
    }

    RowOptions row;
    std::vector<RowOption> &options = row.options;
    for (std::size_t gain = 0; gain < cheapest.size(); ++gain) {
        if (cheapest[gain] < 0)
            continue;
        if (options.size() != gain
            || (!options.empty()
                && options.back().key > best[static_cast<std::size_t>(cheapest[gain])]))
            row.smallerNeverDearer = false;
        RowOption option;
        option.gain = static_cast<std::int32_t>(gain);
        option.key = best[static_cast<std::size_t>(cheapest[gain])];
        option.medicines = static_cast<std::int32_t>(option.key >> CountShift);
        std::int32_t bucket = cheapest[gain];
        for (std::size_t grade = MedicineGrades; grade-- > 0;) {
            const Step &step = steps[grade][static_cast<std::size_t>(bucket)];
            option.counts[grade] = step.count;
            bucket = step.from;
        }
        options.push_back(option);
    }
    std::stable_sort(options.begin(), options.end(),
        [](const RowOption &a, const RowOption &b) { return a.medicines < b.medicines; });
    return row;
}

enum class GoalKind { Stat, Total, Reach };

struct ScoredPlan
{
    std::array<std::int64_t, 3> score {}; // larger is better, field by field
    std::uint64_t key = 0;
    StatGains gains {};
    std::array<const RowOption *, 4> rows {};
    Stats hatched {};
    Stats shortfall {};
};

// Whether a beats b: the goal's score, then the spared grades, then the smaller gains.
bool beats(const ScoredPlan &a, const ScoredPlan &b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.key != b.key)
        return a.key < b.key;
    return a.gains < b.gains;
}

// Every vector of gains the rows can give within the medicine count, in row order: rows are
// ordered by medicines, so a row option over the budget ends its loop; when the gain limit
// applies, they are ordered by gain too. budget may shrink while weighing.
template <class Consider>
void weighInRowOrder(const std::array<std::vector<RowOption>, 4> &rows, const std::int32_t &budget,
    std::int32_t gainLimit, ScoredPlan &candidate, Consider &&consider)
{
    for (const RowOption &vitality : rows[0]) {
        if (vitality.medicines > budget || vitality.gain > gainLimit)
            break;
        for (const RowOption &attack : rows[1]) {
            const std::int32_t two = vitality.medicines + attack.medicines;
            if (two > budget || vitality.gain + attack.gain > gainLimit)
                break;
            for (const RowOption &defense : rows[2]) {
                const std::int32_t three = two + defense.medicines;
                if (three > budget || vitality.gain + attack.gain + defense.gain > gainLimit)
                    break;
                for (const RowOption &agility : rows[3]) {
                    const std::int32_t four = three + agility.medicines;
                    if (four > budget
                        || vitality.gain + attack.gain + defense.gain + agility.gain > gainLimit)
                        break;
                    candidate.rows = {&vitality, &attack, &defense, &agility};
                    candidate.gains = {vitality.gain, attack.gain, defense.gain, agility.gain};
                    consider(four);
                }
            }
        }
    }
}

// Spread totals, one bit each: four spreads of at most 60 sum to at most 240.
constexpr std::size_t TotalsSize = 4 * HatchedStatCap + 1;
using Totals = std::bitset<TotalsSize>;
// [spread]: the totals past 150 at which a stat's spread × 150 is a multiple of the total.
const std::array<Totals, HatchedStatCap + 1> &cutExactly()
{
    static const std::array<Totals, HatchedStatCap + 1> table = [] {
        std::array<Totals, HatchedStatCap + 1> made {};
        for (std::size_t spread = 0; spread < made.size(); ++spread)
            for (std::size_t total = HatchedTotalCap + 1; total < TotalsSize; ++total)
                made[spread][total] = spread * HatchedTotalCap % total == 0;
        return made;
    }();
    return table;
}

// The vectors of gains summing to at most the total-gain cap, each row giving every gain up
// to its largest: those are hatched unscaled, and then a stat's spread depends only on its
// own gain and the total G. So for each G the four stats' best cases add up to a bound on
// the goal's score of every vector starting with the gains chosen so far, and whole sets of
// vectors that cannot beat the best plan so far are left unweighed. The G most promising
// first, so that the best is found early and bounds the rest. weigh(hatched, medicines)
// takes the candidate's rows and gains as set.
template <class Weigh>
void weighByTotalGain(const std::array<std::vector<RowOption>, 4> &rows, GainHatcher &hatcher,
    GoalKind kind, std::size_t stat, const Stats &targets, std::int64_t mostTotal,
    std::int64_t leastShortfall, std::int32_t medicineCap, const std::optional<ScoredPlan> &best,
    ScoredPlan &candidate, Weigh &&weigh)
{
    constexpr std::int32_t Gains = TotalGainCap + 1;
    constexpr std::int32_t Never = std::numeric_limits<std::int32_t>::max() / 4;
    using Table = std::array<std::array<std::int32_t, Gains>, 5>; // [from stat][gain left]
    std::array<std::int32_t, 4> largest {};
    std::array<std::array<const RowOption *, Gains>, 4> optionOf {};
    for (std::size_t r = 0; r < 4; ++r) {
        for (const RowOption &option : rows[r]) {
            if (option.gain < Gains)
                optionOf[r][static_cast<std::size_t>(option.gain)] = &option;
        }
        largest[r]
            = std::min<std::int32_t>(Gains - 1, static_cast<std::int32_t>(rows[r].size()) - 1);
    }
    // The fewest medicines giving the stats from r on a total of left.
    Table fewest;
    for (auto &row : fewest)
        row.fill(Never);
    fewest[4][0] = 0;
    for (std::size_t r = 4; r-- > 0;) {
        for (std::int32_t left = 0; left < Gains; ++left) {
            for (std::int32_t g = 0; g <= std::min(left, largest[r]); ++g) {
                const std::int32_t rest = fewest[r + 1][static_cast<std::size_t>(left - g)];
                if (rest != Never)
                    fewest[r][static_cast<std::size_t>(left)]
                        = std::min(fewest[r][static_cast<std::size_t>(left)],
                            optionOf[r][static_cast<std::size_t>(g)]->medicines + rest);
            }
        }
    }
    const std::int32_t reachable = largest[0] + largest[1] + largest[2] + largest[3];
    const std::int32_t topGain = std::min(TotalGainCap, reachable);

    struct OfTotal
    {
        std::array<std::array<std::int32_t, Gains>, 4> spread {}; // [stat][its gain]
        Table most {}; // the most the stats from r on spread to, with a total of left
        Table fewest {}; // the least they spread to
        Table least {}; // Reach: the least shortfall of the stats from r on
        std::array<std::int32_t, Gains> statMost {}; // Stat: its most spread within a gain
    };
    const auto shortOf
        = [&](std::size_t r, std::int32_t value) { return std::max(0, targets[r] - value); };
    // Each total gain's spreads, worked out when the search first comes to it: most plans end
    // before the dearer gains are reached, and those are the dearest to work out.
    std::vector<std::unique_ptr<OfTotal>> ofTotal(static_cast<std::size_t>(topGain) + 1);
    const auto ofTotalAt = [&](std::int32_t total) -> const OfTotal & {
        std::unique_ptr<OfTotal> &known = ofTotal[static_cast<std::size_t>(total)];
        if (known)
            return *known;
        known = std::make_unique<OfTotal>();
        OfTotal &of = *known;
        for (std::size_t r = 0; r < 4; ++r)
            for (std::int32_t g = 0; g <= std::min(total, largest[r]); ++g)
                of.spread[r][static_cast<std::size_t>(g)] = hatcher.spread(r, g, total);
        for (std::size_t r = 0; r < 5; ++r) {
            of.most[r].fill(-Never);
            of.fewest[r].fill(Never);
            of.least[r].fill(Never);
        }
        of.most[4][0] = 0;
        of.fewest[4][0] = 0;
        of.least[4][0] = 0;
        for (std::size_t r = 4; r-- > 0;) {
            for (std::int32_t left = 0; left <= total; ++left) {
                std::int32_t &most = of.most[r][static_cast<std::size_t>(left)];
                std::int32_t &fewestSpread = of.fewest[r][static_cast<std::size_t>(left)];
                std::int32_t &least = of.least[r][static_cast<std::size_t>(left)];
                for (std::int32_t g = 0; g <= std::min(left, largest[r]); ++g) {
                    const auto rest = static_cast<std::size_t>(left - g);
                    if (of.most[r + 1][rest] == -Never)
                        continue;
                    const std::int32_t value = of.spread[r][static_cast<std::size_t>(g)];
                    most = std::max(most, value + of.most[r + 1][rest]);
                    fewestSpread = std::min(fewestSpread, value + of.fewest[r + 1][rest]);
                    least = std::min(least, shortOf(r, value) + of.least[r + 1][rest]);
                }
            }
        }
        for (std::int32_t g = 0; g <= std::min(total, largest[stat]); ++g)
            of.statMost[static_cast<std::size_t>(g)]
                = std::max(g > 0 ? of.statMost[static_cast<std::size_t>(g - 1)] : 0,
                    of.spread[stat][static_cast<std::size_t>(g)]);
        return of;
    };

    // What the gains chosen so far give.
    struct Chosen
    {
        std::int32_t spread = 0;
        std::int32_t medicines = 0;
        std::int32_t shortfall = 0;
        std::int32_t goalStat = -1; // the goal stat's spread once chosen
        Totals exact = ~Totals {}; // the totals past 150 that the spreads so far cut exactly
    };
    // Past a spread total H of 150 the hatched total is the sum of each spread x × 150 div H
    // (none held up to 1 unless an egg stat is 0 or 1): 150 when every x × 150 is a multiple
    // of H, else at most 149. So the most hatched total a vector may reach follows from the
    // totals it may spread to and whether any of them cuts the spreads chosen so far exactly.
    const auto mostHatched = [&](const OfTotal &of, std::size_t from, std::int32_t left,
                                 const Chosen &chosen) -> std::int64_t {
        const std::int32_t high = chosen.spread + of.most[from][static_cast<std::size_t>(left)];
        if (mostTotal > HatchedTotalCap || high <= HatchedTotalCap)
            return std::min<std::int64_t>(high, mostTotal);
        const std::int32_t low = chosen.spread + of.fewest[from][static_cast<std::size_t>(left)];
        if (low <= HatchedTotalCap)
            return HatchedTotalCap; // a spread total of 150 may be among them
        const Totals within = ((chosen.exact >> low) << (TotalsSize - 1 - (high - low)));
        return within.any() ? HatchedTotalCap : HatchedTotalCap - 1;
    };
    // The best score a vector of the total gain of `of` whose gains before from are chosen
    // may have; nullopt when no such vector fits the medicine count.
    const auto boundOf = [&](const OfTotal &of, std::size_t from, std::int32_t left,
                             const Chosen &chosen) -> std::optional<std::array<std::int64_t, 3>> {
        const std::int32_t most = of.most[from][static_cast<std::size_t>(left)];
        const std::int32_t fewestLeft = fewest[from][static_cast<std::size_t>(left)];
        if (most == -Never || fewestLeft == Never || chosen.medicines + fewestLeft > medicineCap)
            return std::nullopt;
        const std::int64_t medicines = chosen.medicines + fewestLeft;
        const std::int64_t total = mostHatched(of, from, left, chosen);
        switch (kind) {
        case GoalKind::Stat: {
            // The total cap only lowers a stat.
            const std::int64_t goal = chosen.goalStat >= 0
                ? chosen.goalStat
                : of.statMost[static_cast<std::size_t>(std::min(left, largest[stat]))];
            return std::array<std::int64_t, 3> {goal, total, -medicines};
        }
        case GoalKind::Total:
            return std::array<std::int64_t, 3> {total, -medicines, 0};
        case GoalKind::Reach:
            break;
        }
        const std::int64_t shortfall = std::max<std::int64_t>(
            chosen.shortfall + of.least[from][static_cast<std::size_t>(left)], leastShortfall);
        return std::array<std::int64_t, 3> {-shortfall, -medicines, total};
    };
    const auto promising = [&](const std::optional<std::array<std::int64_t, 3>> &bound) {
        return bound && (!best || *bound >= best->score);
    };

    // The total gains, best first by what any of their vectors may score before the spreads
    // are known: the most total, the goal stat at 60, the fewest medicines giving that gain.
    std::vector<std::pair<std::array<std::int64_t, 3>, std::int32_t>> order;
    for (std::int32_t total = 0; total <= topGain; ++total) {
        const std::int64_t medicines = fewest[0][static_cast<std::size_t>(total)];
        if (medicines == Never || medicines > medicineCap)
            continue;
        switch (kind) {
        case GoalKind::Stat:
            order.push_back({{HatchedStatCap, mostTotal, -medicines}, total});
            break;
        case GoalKind::Total:
            order.push_back({{mostTotal, -medicines, 0}, total});
            break;
        case GoalKind::Reach:
            order.push_back({{-leastShortfall, -medicines, mostTotal}, total});
            break;
        }
    }
    std::sort(order.begin(), order.end(), std::greater<>());
    // Chooses the gain of stat r on, with left of the total still to give.
    const auto choose = [&](const auto &self, const OfTotal &of, std::size_t r, std::int32_t left,
                            const Chosen &chosen) -> void {
        if (r == 3) {
            if (left > largest[3])
                return;
            candidate.gains[3] = left;
            // As GainHatcher::hatch hatches these gains: the spreads, cut past a total of 150.
            Stats hatched {};
            std::int32_t spread = 0;
            for (std::size_t q = 0; q < 4; ++q) {
                candidate.rows[q] = optionOf[q][static_cast<std::size_t>(candidate.gains[q])];
                hatched[q] = of.spread[q][static_cast<std::size_t>(candidate.gains[q])];
                spread += hatched[q];
            }
            if (spread > HatchedTotalCap)
                for (std::int32_t &value : hatched)
                    value = std::clamp(value * HatchedTotalCap / spread, 1, HatchedStatCap);
            weigh(hatched, chosen.medicines + candidate.rows[3]->medicines);
            return;
        }
        for (std::int32_t g = 0; g <= std::min(left, largest[r]); ++g) {
            const RowOption &option = *optionOf[r][static_cast<std::size_t>(g)];
            Chosen next = chosen;
            const std::int32_t value = of.spread[r][static_cast<std::size_t>(g)];
            next.spread += value;
            next.medicines += option.medicines;
            next.shortfall += shortOf(r, value);
            if (kind == GoalKind::Stat && r == stat)
                next.goalStat = value;
            next.exact &= cutExactly()[static_cast<std::size_t>(value)];
            if (!promising(boundOf(of, r + 1, left - g, next)))
                continue;
            candidate.gains[r] = g;
            self(self, of, r + 1, left - g, next);
        }
    };
    for (const auto &[mostScore, total] : order) {
        if (best && mostScore < best->score)
            break; // nor can any gain after it
        const OfTotal &of = ofTotalAt(total);
        if (promising(boundOf(of, 0, total, {})))
            choose(choose, of, 0, total, {});
    }
}

} // namespace

BestPlan FindBestPlan(const Stats &egg, const MedicineInventory &inventory, const PlanGoal &goal,
    std::int32_t medicineCap)
{
    if (medicineCap < 0 || medicineCap > PlanMedicineCapLimit)
        throw PlanError(PlanCapRefusal(medicineCap));
    for (const auto &row : inventory)
        for (const auto &count : row)
            if (count && *count < 0)
                throw PlanError(NegativeInventoryRefusal(*count));

    GoalKind kind = GoalKind::Total;
    std::size_t stat = 0;
    Stats targets {};
    if (const auto *maximize = std::get_if<MaximizeStat>(&goal)) {
        if (maximize->stat < 0 || maximize->stat >= static_cast<int>(egg.size()))
            throw PlanError(GoalStatRefusal(maximize->stat));
        kind = GoalKind::Stat;
        stat = static_cast<std::size_t>(maximize->stat);
    } else if (const auto *reach = std::get_if<ReachStats>(&goal)) {
        kind = GoalKind::Reach;
        targets = reach->targets;
    }

    std::array<std::vector<RowOption>, 4> rows;
    // A vector of gains above the total-gain cap hatches as its scaled-down gains do. When
    // no row makes a smaller gain dearer, those scaled gains cost no more and win the tie
    // (smaller gains), so only vectors within the cap need hatching: a few hundred
    // thousand instead of 61^4 at the largest cap.
    bool withinTotalGainCap = true;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        RowOptions row = rowOptions(inventory[r], medicineCap);
        withinTotalGainCap = withinTotalGainCap && row.smallerNeverDearer;
        rows[r] = std::move(row.options);
    }
    const std::int32_t gainLimit
        = withinTotalGainCap ? TotalGainCap : std::numeric_limits<std::int32_t>::max();
    // Otherwise each vector past the cap is still skipped when its scaled gains cost no more.
    std::array<std::vector<std::uint64_t>, 4> keyOfGain;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        keyOfGain[r].assign(
            static_cast<std::size_t>(GainOfPoints(std::int64_t {1} << 40)) + 1, NoPlan);
        for (const RowOption &option : rows[r])
            keyOfGain[r][static_cast<std::size_t>(option.gain)] = option.key;
    }
    const auto scaledCostNoMore = [&](const StatGains &gains, std::uint64_t key) {
        const StatGains scaled = ScaleToTotalGainCap(gains);
        if (scaled == gains)
            return false;
        std::uint64_t scaledKey = 0;
        for (std::size_t r = 0; r < scaled.size(); ++r) {
            const std::uint64_t rowKey = keyOfGain[r][static_cast<std::size_t>(scaled[r])];
            if (rowKey == NoPlan)
                return false;
            scaledKey += rowKey;
        }
        return scaledKey <= key;
    };

    // No plan hatches a total above 150 but for the stats the total cap takes to 0 and the
    // hold brings back to 1, which only an egg stat of 0 or 1 can be; nor a stat above 60.
    std::int64_t mostTotal = HatchedTotalCap;
    for (const std::int32_t value : egg)
        mostTotal += value <= 1 ? 1 : 0;
    // Nor a shortfall below what the stats' hold and that total leave.
    std::int64_t wanted = 0;
    std::int64_t held = 0;
    for (const std::int32_t target : targets) {
        wanted += std::max(0, target);
        held += std::clamp(target, 0, StatCap);
    }
    const std::int64_t leastShortfall = wanted - std::min(held, mostTotal);
    GainHatcher hatcher(egg);
    std::optional<ScoredPlan> best;
    // Reached targets bound the count: a later plan may tie it, never exceed it. Until they
    // are reached, more medicines may still come closer.
    std::int32_t budget = medicineCap;
    ScoredPlan candidate;
    // Weighs the candidate's rows and gains, which hatch as hatched: its key is summed only
    // when its score may beat the best so far.
    const auto weigh = [&](const Stats &hatched, std::int32_t medicines) {
        std::int64_t total = 0;
        for (const std::int32_t value : hatched)
            total += value;
        std::array<std::int64_t, 3> score {};
        std::int64_t shortfall = 0;
        switch (kind) {
        case GoalKind::Stat:
            score = {hatched[stat], total, -medicines};
            break;
        case GoalKind::Total:
            score = {total, -medicines, 0};
            break;
        case GoalKind::Reach:
            for (std::size_t r = 0; r < hatched.size(); ++r)
                shortfall += std::max(0, targets[r] - hatched[r]);
            score = {-shortfall, -medicines, total};
            break;
        }
        if (best && score < best->score)
            return;
        candidate.score = score;
        candidate.key = candidate.rows[0]->key + candidate.rows[1]->key + candidate.rows[2]->key
            + candidate.rows[3]->key;
        candidate.hatched = hatched;
        for (std::size_t r = 0; r < hatched.size(); ++r)
            candidate.shortfall[r]
                = kind == GoalKind::Reach ? std::max(0, targets[r] - hatched[r]) : 0;
        if (!best || beats(candidate, *best)) {
            best = candidate;
            // Once nothing can score higher but for fewer medicines, a plan of more never wins.
            const bool topped = kind == GoalKind::Reach
                ? shortfall == leastShortfall
                : total == mostTotal && (kind == GoalKind::Total || hatched[stat] == StatCap);
            if (topped)
                budget = medicines;
        }
    };
    const auto consider = [&](std::int32_t medicines) {
        if (!withinTotalGainCap) {
            const std::uint64_t key = candidate.rows[0]->key + candidate.rows[1]->key
                + candidate.rows[2]->key + candidate.rows[3]->key;
            if (scaledCostNoMore(candidate.gains, key))
                return;
        }
        weigh(hatcher.hatch(candidate.gains), medicines);
    };

    if (withinTotalGainCap)
        weighByTotalGain(rows, hatcher, kind, stat, targets, mostTotal, leastShortfall, medicineCap,
            best, candidate, weigh);
    else
        weighInRowOrder(rows, budget, gainLimit, candidate, consider);

    // The plan without medicines is always among those tried, so best is set.
    BestPlan result;
    for (std::size_t r = 0; r < result.plan.size(); ++r) {
        result.plan[r] = best->rows[r]->counts;
        result.medicines += best->rows[r]->medicines;
    }
    result.hatched = best->hatched;
    result.shortfall = best->shortfall;
    return result;
}

std::string PlanCapRefusal(std::int32_t medicineCap)
{
    return "药数上限须在0到" + std::to_string(PlanMedicineCapLimit) + "之间，而不是"
        + std::to_string(medicineCap);
}

std::string NegativeInventoryRefusal(std::int32_t count)
{
    return "现有药品的数量不能为负数，而不是" + std::to_string(count);
}

std::string GoalStatRefusal(std::int32_t stat)
{
    return "要最高的一项须为体、攻、防、敏之一，而不是第" + std::to_string(stat) + "项";
}

} // namespace fusion
