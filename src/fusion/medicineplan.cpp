#include "fusion/medicineplan.h"

#include <algorithm>
#include <limits>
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
    const auto consider = [&](std::int32_t medicines) {
        candidate.key = candidate.rows[0]->key + candidate.rows[1]->key + candidate.rows[2]->key
            + candidate.rows[3]->key;
        if (!withinTotalGainCap && scaledCostNoMore(candidate.gains, candidate.key))
            return;
        const Stats hatched = hatcher.hatch(candidate.gains);
        std::int64_t total = 0;
        for (const std::int32_t value : hatched)
            total += value;
        switch (kind) {
        case GoalKind::Stat:
            candidate.score = {hatched[stat], total, -medicines};
            break;
        case GoalKind::Total:
            candidate.score = {total, -medicines, 0};
            break;
        case GoalKind::Reach: {
            std::int64_t shortfall = 0;
            for (std::size_t r = 0; r < hatched.size(); ++r) {
                const std::int64_t missing
                    = std::max<std::int64_t>(0, std::int64_t {targets[r]} - hatched[r]);
                candidate.shortfall[r] = static_cast<std::int32_t>(missing);
                shortfall += missing;
            }
            candidate.score = {-shortfall, -medicines, total};
            break;
        }
        }
        candidate.hatched = hatched;
        if (!best || beats(candidate, *best)) {
            best = candidate;
            // Once nothing can score higher but for fewer medicines, a plan of more never wins.
            const bool topped = kind == GoalKind::Reach
                ? std::accumulate(best->shortfall.begin(), best->shortfall.end(), std::int64_t {0})
                    == leastShortfall
                : total == mostTotal && (kind == GoalKind::Total || hatched[stat] == StatCap);
            if (topped)
                budget = medicines;
        }
    };

    // Rows are ordered by medicines, so a row option over the budget ends its loop; when
    // the gain limit applies, they are ordered by gain too.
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
