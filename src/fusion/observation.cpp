/*
 * Tests what a player saw against what the fusion rule computes and, where they differ, searches
 * for single changes that would make them agree. CheckObservation runs the rule forward: the odds
 * of the fused pet, the egg from the parents, then the hatched stats from that computed egg. A
 * mismatch in egg or hatched stats starts a search over the player's entries, and a fused pet
 * without a chance starts one over the data file's records; both try a change on a copy and
 * recompute instead of solving backwards. Nothing here alters the observation or the data.
 * ObservationProblem and the journal stand apart from that path: Journal::add stores what it gets,
 * so a caller that wants refusals asks ObservationProblem first.
 */
#include "fusion/observation.h"

#include "fusion/egg.h"
#include "fusion/roster.h"
#include "fusion/rule.h"
#include "petdata/textdecoding.h"

#include <algorithm>
#include <array>
#include <functional>

namespace fusion {

namespace {

// Indexed by the slot order of parentsOf, so the two must change together.
constexpr std::array<std::string_view, 3> ParentNames {"主体", "客体1", "客体2"};

// The pointers lead into observation itself and last only as long as it does; a null third entry
// means no 客体2.
std::array<const ObservedParent *, 3> parentsOf(const Observation &observation)
{
    return {&observation.main, &observation.sub1, observation.sub2 ? &*observation.sub2 : nullptr};
}

EggParent eggParent(const ObservedParent *parent)
{
    if (!parent)
        return {};
    return {true, parent->stats, parent->belowLevel80};
}

Stats eggOf(const ObservedParent &main, const ObservedParent &sub1, const ObservedParent *sub2)
{
    return ComputeEgg(eggParent(&main), eggParent(&sub1), eggParent(sub2));
}

// What a parent pet brings to the fusion rule: its series and the elements it may draw.
struct RulePet
{
    std::int32_t series = -1;
    // One bit per element: bit i is set when the pet has element i.
    std::uint8_t elements = 0;
};

// The states giving fused for two parents as the rule sees them, with the names "融合"
// gives the codes, or nameOf where a change puts another.
std::uint64_t statesGiving(const RulePet &main, const RulePet &sub, std::string_view fused,
    const std::function<std::optional<std::string>(std::int32_t)> &nameOf)
{
    // The class depends on the two series alone and the draws on the two element masks alone,
    // which is why a trial change needs to replace only one field of a RulePet.
    const std::int32_t fusionClass = FusionClassOf(main.series, sub.series);
    const auto draws = ElementDrawOdds(main.elements, sub.elements);
    if (draws.empty()) {
        // As PredictionOdds: a pet without elements gives code -1 in every state.
        const auto name = nameOf(-1);
        return name && *name == fused ? GeneratorStates : 0;
    }
    // Different element pairs can lead to a code with the same name, so the states add up: two
    // draws of 100 and 50 states that both name fused give 150. A code without a name adds
    // nothing.
    std::uint64_t states = 0;
    for (const ElementDraw &draw : draws) {
        const std::int32_t code
            = FusionCodeOf(fusionClass, ElementPairTable[draw.mainElement][draw.subElement]);
        const auto name = nameOf(code);
        if (name && *name == fused)
            states += draw.states;
    }
    return states;
}

// The single changes of the data file that give the fused pet a chance. Only the two
// parents' records and "融合" enter the rule, so these are all there are.
std::vector<ObservationChange> dataExplanations(const petdata::PetData &data,
    const Observation &observation, const std::vector<Outcome> &outcomes)
{
    std::vector<ObservationChange> found;
    const auto dataName = [&](std::int32_t code) { return data.FusedPetOfCode(code); };
    const std::int32_t ownCode = data.ReadPetValue(observation.fused, petdata::field::FusionCode);
    for (const Outcome &outcome : outcomes) {
        // A negative code has no entry to rename, and renaming one that is drawn in no state would
        // give the fused pet no chance.
        if (outcome.code < 0 || outcome.states == 0)
            continue;
        ObservationChange change;
        change.kind = ObservationChange::Kind::FusionEntry;
        change.code = outcome.code;
        change.oldName = outcome.name;
        // When the fused pet's own record carries this very code, the change is marked, and
        // dataRank puts it first.
        change.codeIsFusedPets = ownCode == outcome.code;
        change.states = outcome.states;
        found.push_back(change);
    }

    const petdata::PetRecord *mainRecord = data.recordOf(observation.main.name);
    const petdata::PetRecord *subRecord = data.recordOf(observation.sub1.name);
    // Series and element trials start from the parents' real records; without both, only the "融合"
    // changes found so far are returned.
    if (!mainRecord || !subRecord || !mainRecord->isValid() || !subRecord->isValid())
        return found;
    const RulePet main {
        mainRecord->field(petdata::field::Series), petdata::ElementMaskOf(mainRecord)};
    const RulePet sub {subRecord->field(petdata::field::Series), petdata::ElementMaskOf(subRecord)};
    const bool samePet = observation.main.name == observation.sub1.name;
    // Series beyond the columns of the class table are not tried, even if the data lists more of
    // them.
    const std::int32_t seriesCount = std::min<std::int32_t>(
        static_cast<std::int32_t>(data.ListSeries().size()), FusionClassColumns);

    // A changed record counts wherever its pet stands: a pet fused with itself changes twice.
    const auto tryChange = [&](int slot, const RulePet &changed, ObservationChange change) {
        const bool both = samePet;
        const RulePet &newMain = slot == 0 || both ? changed : main;
        const RulePet &newSub = slot == 1 || both ? changed : sub;
        change.states = statesGiving(newMain, newSub, observation.fused, dataName);
        if (change.states > 0)
            found.push_back(std::move(change));
    };
    const std::array<const ObservedParent *, 2> parents {&observation.main, &observation.sub1};
    // For a pet fused with itself the second slot would only repeat the changes of the first.
    for (int slot = 0; slot < (samePet ? 1 : 2); ++slot) {
        const RulePet &pet = slot == 0 ? main : sub;
        const petdata::PetRecord *record = slot == 0 ? mainRecord : subRecord;
        for (std::int32_t element = 0; element < petdata::ElementCount; ++element) {
            ObservationChange change;
            change.kind = ObservationChange::Kind::Element;
            change.pet = parents[slot]->name;
            change.element = element;
            // The raw value of the record, which can be something other than 0 or 1, while to
            // tells only absence or presence.
            change.from = record->field(petdata::elementField(element));
            change.to = (pet.elements & (1u << element)) ? 0 : 1;
            RulePet changed = pet;
            // Flips the one bit and leaves the others: mask 0101 with element 2 becomes 0001, and
            // to above is 0 because the bit was set. The cast is there since ^ yields an int.
            changed.elements = static_cast<std::uint8_t>(pet.elements ^ (1u << element));
            tryChange(slot, changed, change);
        }
        for (std::int32_t series = 0; series < seriesCount; ++series) {
            if (series == pet.series)
                continue;
            ObservationChange change;
            change.kind = ObservationChange::Kind::Series;
            change.pet = parents[slot]->name;
            change.from = pet.series;
            change.to = series;
            RulePet changed = pet;
            changed.series = series;
            tryChange(slot, changed, change);
        }
    }
    return found;
}

// How plausible a data change is, lower first: a "融合" entry the fused pet's own record
// backs, then a mistyped element value, a wrong series, and other "融合" entries.
int dataRank(const ObservationChange &change)
{
    // Only what dataExplanations found is ranked, so the default is never reached by the kinds a
    // player enters.
    switch (change.kind) {
    case ObservationChange::Kind::FusionEntry:
        return change.codeIsFusedPets ? 0 : 3;
    case ObservationChange::Kind::Element:
        return 1;
    case ObservationChange::Kind::Series:
        return 2;
    default:
        return 4;
    }
}

bool sameStats(const Stats &a, const Stats &b)
{
    return a == b;
}

// The single changes of what the player entered after which the egg and the hatched
// stats (those observed) both fit.
std::vector<ObservationChange> enteredExplanations(
    const Observation &observation, const Stats &computedEgg, bool eggFits)
{
    std::vector<ObservationChange> found;
    // What was not observed cannot contradict, so a missing egg or hatching counts as fitting. The
    // hatching is computed from the candidate egg, so one change has to explain both.
    const auto fitsWith = [&](const Stats &egg) {
        if (observation.egg && !sameStats(egg, *observation.egg))
            return false;
        return !observation.hatched || !observation.plan
            || sameStats(HatchEgg(egg, *observation.plan), *observation.hatched);
    };

    // A parent's 80级以下 the other way.
    for (int slot = 0; slot < 3; ++slot) {
        // A fresh copy for each slot keeps the trials single: a flip made for one parent does not
        // carry over to the next.
        Observation changed = observation;
        ObservedParent *parent = slot == 0 ? &changed.main
            : slot == 1                    ? &changed.sub1
                                           : (changed.sub2 ? &*changed.sub2 : nullptr);
        if (!parent)
            continue;
        parent->belowLevel80 = !parent->belowLevel80;
        if (fitsWith(eggOf(changed.main, changed.sub1, changed.sub2 ? &*changed.sub2 : nullptr))) {
            ObservationChange change;
            change.kind = ObservationChange::Kind::BelowLevel80;
            change.parent = slot;
            // The flag is already flipped here, so from is its opposite: entered as true, it is
            // now false, giving from 1 and to 0.
            change.from = parent->belowLevel80 ? 0 : 1;
            change.to = parent->belowLevel80 ? 1 : 0;
            found.push_back(change);
        }
    }

    // 客体2 fed in or not: without one, the egg is the two others'; a forgotten one is
    // known only through the egg, each stat on its own (the egg's stat grows with it).
    if (observation.sub2) {
        if (fitsWith(eggOf(observation.main, observation.sub1, nullptr))) {
            ObservationChange change;
            change.kind = ObservationChange::Kind::Sub2Absent;
            change.parent = 2;
            found.push_back(change);
        }
    } else if (observation.egg) {
        // The flag is tried unset first and the search stops at the first that fits, so at most
        // one Sub2Present change is reported.
        for (bool low : {false, true}) {
            ObservationChange change;
            change.kind = ObservationChange::Kind::Sub2Present;
            change.parent = 2;
            change.sub2BelowLevel80 = low;
            bool every = true;
            for (int stat = 0; stat < 4 && every; ++stat) {
                std::int32_t first = -1;
                std::int32_t last = -1;
                // Tries every value a stat may have, at most 4 x 256 eggs for each flag. The other
                // three stats stay 0, which works because each egg stat is compared on its own.
                for (std::int32_t value = 0; value <= 255; ++value) {
                    ObservedParent sub2 {"", {}, low};
                    sub2.stats[stat] = value;
                    if (eggOf(observation.main, observation.sub1, &sub2)[stat]
                        == (*observation.egg)[stat]) {
                        // Keeps the first and the last match: if 40, 41 and 42 all give the
                        // observed egg stat, low is 40 and high is 42.
                        first = first < 0 ? value : first;
                        last = value;
                    }
                }
                // One stat that no value explains rules out this flag, and the loop ends early.
                every = first >= 0;
                change.low[stat] = first;
                change.high[stat] = last;
            }
            if (!every)
                continue;
            // The egg then is the observed one; the hatching must follow from it too.
            if (fitsWith(*observation.egg)) {
                found.push_back(change);
                break;
            }
        }
    }

    // One medicine count off by one, when the egg itself is right.
    if (eggFits && observation.plan && observation.hatched) {
        for (int stat = 0; stat < 4; ++stat) {
            for (int grade = 0; grade < MedicineGrades; ++grade) {
                for (int step : {-1, 1}) {
                    MedicinePlan plan = *observation.plan;
                    // Summed before the step, in 64 bits so that large counts cannot overflow it.
                    std::int64_t total = 0;
                    for (const auto &row : plan)
                        for (std::int32_t count : row)
                            total += count;
                    std::int32_t &count = plan[stat][grade];
                    // A count of 0 cannot go down, and a plan already at MedicineCountCap cannot
                    // go up, though taking one away is still tried.
                    if (count + step < 0 || total + step > MedicineCountCap)
                        continue;
                    count += step;
                    if (!sameStats(HatchEgg(computedEgg, plan), *observation.hatched))
                        continue;
                    ObservationChange change;
                    change.kind = ObservationChange::Kind::MedicineCount;
                    change.stat = stat;
                    change.grade = grade + 1;
                    // count refers into the trial plan and has been stepped already, so
                    // subtracting the step restores the entry: 7 with step -1 gives from 7, to 6.
                    change.from = count - step;
                    change.to = count;
                    found.push_back(change);
                }
            }
        }
    }

    // The hatching fits the egg the game showed: the egg alone is off, not the medicines.
    if (!eggFits && observation.plan && observation.hatched
        && sameStats(HatchEgg(*observation.egg, *observation.plan), *observation.hatched)) {
        // The egg read in the condition above is present: CheckObservation passes eggFits as false
        // only when an egg was observed.
        ObservationChange change;
        change.kind = ObservationChange::Kind::HatchedFromObservedEgg;
        found.push_back(change);
    }
    return found;
}

} // namespace

// Returns the first problem met, so later checks may rely on earlier ones.
std::string ObservationProblem(const Observation &observation)
{
    const auto parents = parentsOf(observation);
    for (std::size_t slot = 0; slot < parents.size(); ++slot) {
        if (!parents[slot])
            continue;
        // Wrapped as a roster entry so that a parent obeys the same limits, and is refused in the
        // same words, as a pet in the roster.
        const RosterEntry entry {
            0, parents[slot]->name, parents[slot]->stats, parents[slot]->belowLevel80, {}};
        const std::string problem = RosterEntryProblem(entry);
        if (!problem.empty())
            return std::string(ParentNames[slot]) + "：" + problem;
    }
    // The stats and the level flag are fillers; the name is the only thing entered for the fused
    // pet.
    const std::string fusedProblem = RosterEntryProblem({0, observation.fused, {}, false, {}});
    if (!fusedProblem.empty())
        return "融合出的宠物：" + fusedProblem;
    // Counts bytes, not characters: at three bytes for a common Chinese character in UTF-8, 2000
    // bytes hold 666 of them.
    if (observation.note.size() > ObservationNoteLimit)
        return "备注太长（最多" + std::to_string(ObservationNoteLimit) + "字节）";
    if (!observation.note.empty()
        && petdata::detectEncoding(observation.note) != petdata::TextEncoding::Utf8)
        return "备注不是UTF-8文字";
    // True when exactly one of the two is given; both or neither pass.
    if (observation.hatched.has_value() != observation.plan.has_value())
        return "孵化结果和喂的药须一起给出";
    if (observation.plan) {
        std::int64_t total = 0;
        for (const auto &row : *observation.plan) {
            for (std::int32_t count : row) {
                if (count < 0 || count > MedicineCountCap)
                    return "药的颗数须为0到" + std::to_string(MedicineCountCap);
                total += count;
            }
        }
        // Needed beside the check of each count: two counts of 30 pass singly, but their total of
        // 60 exceeds the cap of 40.
        if (total > MedicineCountCap)
            return "一共最多喂" + std::to_string(MedicineCountCap) + "颗药";
    }
    // A null pointer stands for stats that were not observed, and these are skipped.
    for (const auto *stats : {observation.egg ? &*observation.egg : nullptr,
             observation.hatched ? &*observation.hatched : nullptr}) {
        if (stats && std::any_of(stats->begin(), stats->end(), [](std::int32_t v) {
                return v < 0 || v > 255;
            }))
            return "宠物蛋和孵化结果的属性须为0到255";
    }
    if (observation.dataId.size() > 64)
        return "数据版本太长";
    return {};
}

std::int64_t Journal::add(Observation observation)
{
    // Replaces any id the observation came with. nextId only moves forward, so removing an entry
    // does not free its id for another.
    observation.id = nextId++;
    observations.push_back(std::move(observation));
    return observations.back().id;
}

// The erase shifts the later observations, so pointers obtained from find must not be used
// afterwards.
bool Journal::remove(std::int64_t id)
{
    const auto found = std::find_if(observations.begin(), observations.end(),
        [id](const Observation &observation) { return observation.id == id; });
    if (found == observations.end())
        return false;
    observations.erase(found);
    return true;
}

// Points into the vector: a later add or remove can leave it dangling, so look the id up again
// instead of keeping it.
const Observation *Journal::find(std::int64_t id) const
{
    const auto found = std::find_if(observations.begin(), observations.end(),
        [id](const Observation &observation) { return observation.id == id; });
    return found == observations.end() ? nullptr : &*found;
}

Stats ObservedEgg(const Observation &observation)
{
    return eggOf(
        observation.main, observation.sub1, observation.sub2 ? &*observation.sub2 : nullptr);
}

ObservationCheck CheckObservation(const petdata::PetData &data, const Observation &observation)
{
    ObservationCheck check;
    check.fusion.outcomes = PredictionOdds(data, observation.main.name, observation.sub1.name);
    for (const Outcome &outcome : check.fusion.outcomes) {
        // Several outcomes may carry the fused pet's name, so their states are summed; outcomes
        // without a name are passed over.
        if (outcome.name && *outcome.name == observation.fused)
            check.fusion.states += outcome.states;
    }
    check.fusion.fits = check.fusion.states > 0;
    check.fusion.probability
        = static_cast<double>(check.fusion.states) / static_cast<double>(GeneratorStates);

    const Stats egg = ObservedEgg(observation);
    if (observation.egg)
        check.egg = StatsFit {egg == *observation.egg, egg, *observation.egg};
    if (observation.plan && observation.hatched) {
        // Starts from the computed egg, not the observed one, so a wrong parent entry can show up
        // in both fits.
        const Stats hatched = HatchEgg(egg, *observation.plan);
        check.hatch = StatsFit {hatched == *observation.hatched, hatched, *observation.hatched};
    }

    // Without an observed egg the computed one is taken as right, which lets the search try the
    // medicine counts.
    const bool eggFits = !check.egg || check.egg->fits;
    if (!eggFits || (check.hatch && !check.hatch->fits))
        check.explanations = enteredExplanations(observation, egg, eggFits);
    if (!check.fusion.fits) {
        auto changes = dataExplanations(data, observation, check.fusion.outcomes);
        std::stable_sort(changes.begin(), changes.end(),
            [](const ObservationChange &a, const ObservationChange &b) {
                const int rankA = dataRank(a);
                const int rankB = dataRank(b);
                // Rank decides first, then more states: an element change with 300 states precedes
                // one with 100, and both precede a series change with 900. The stable sort leaves
                // full ties in the order they were found, 主体 before 客体1.
                return rankA != rankB ? rankA < rankB : a.states > b.states;
            });
        check.explanations.insert(check.explanations.end(), changes.begin(), changes.end());
    }
    return check;
}

} // namespace fusion
