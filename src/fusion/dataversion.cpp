/*
 * Summarises a pet data file as a version and works out what differs between two of them.
 * DataVersionOf counts pets, series and codes and takes its id from the file's hash. DiffPetData
 * first compares the contents (pets by name, series by position, codes by number), then the
 * effects: parent pairs whose outcomes differ, journal observations that fit only one file, and
 * recipes that changed rank by rank. The helpers reduce each file to comparable lists and maps,
 * holding views and pointers instead of copies, so both data objects must stay alive and unchanged
 * during the comparison.
 */
#include "fusion/dataversion.h"

#include "fusion/rule.h"
#include "petdata/conversion.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace fusion {

namespace {

// The codes "融合" names a pet for, as FusedPetOfCode reads them: decimal keys, first
// occurrence, "%" for none.
std::map<std::int32_t, std::string> codeNames(const petdata::PetData &data)
{
    std::map<std::int32_t, std::string> names;
    const petdata::IniSection *section = data.ini().findSection(petdata::FusionSection);
    if (!section)
        return names;
    for (const petdata::IniEntry &entry : section->entries) {
        std::int32_t code = 0;
        if (!entry.value || !petdata::tryToInt32(entry.key, code)
            || std::to_string(code) != entry.key || names.count(code))
            continue;
        // The name comes from the lookup, not from this entry's value. If the first entry of a
        // code names no pet, a later duplicate reaches this line too, but asks the same question
        // by code and cannot slip its own name in.
        if (auto name = data.FusedPetOfCode(code))
            names.emplace(code, std::move(*name));
    }
    return names;
}

// Every pet with a record, by name, in file order of first appearance.
std::vector<std::pair<std::string_view, const petdata::PetRecord *>> petsOf(
    const petdata::PetData &data)
{
    std::vector<std::pair<std::string_view, const petdata::PetRecord *>> pets;
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        // A name can be visited with a record that lookup does not return; only the one recordOf
        // gives is kept, so pets are compared by the record that is in effect.
        if (record && data.recordOf(name) == record)
            pets.emplace_back(name, record);
    });
    return pets;
}

// Accepts null, so a failed recordOf can be passed straight in. A record that does not parse, a
// fused series and an unknown series all give false.
bool isParent(const petdata::PetRecord *record)
{
    if (!record || !record->isValid())
        return false;
    const auto series = petdata::seriesIdOf(record->field(petdata::field::Series));
    return !series.fused && series.index >= 0;
}

// What a parent brings to a fusion; -1 marks a pet that is not a sound parent.
std::int32_t ruleKey(const petdata::PetRecord *record)
{
    if (!isParent(record))
        return -1;
    // Packs series and element mask into one number, which outcomesOfKey takes apart again. Series
    // 3 with mask 5 gives 3 * 16 + 5 = 53, and 53 / 16 = 3, 53 % 16 = 5. The mask must stay below
    // 16 or it would spill into the series.
    return record->field(petdata::field::Series) * 16 + petdata::ElementMaskOf(record);
}

std::vector<Outcome> outcomesOfKey(
    const petdata::PetData &data, std::int32_t main, std::int32_t sub)
{
    return PredictionOddsOf(data, main / 16, static_cast<std::uint8_t>(main % 16), sub / 16,
        static_cast<std::uint8_t>(sub % 16));
}

// Position matters: the same outcomes in another order count as different. Passing both ends makes
// lists of unequal length compare as different instead of reading past the shorter one.
bool sameOutcomes(const std::vector<Outcome> &a, const std::vector<Outcome> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Outcome &x, const Outcome &y) {
            return x.code == y.code && x.name == y.name && x.states == y.states;
        });
}

// Matches series by name and reports their positions, because records refer to a series by index.
// Going from A, B, C to B, C reports A as removed, B as moved from 1 to 0 and C as moved from 2 to
// 1. Call it once per list; the results of both lists share the same vectors and are told apart by
// fused.
void diffSeries(const std::vector<std::string> &before, const std::vector<std::string> &after,
    bool fused, DataDiff &diff)
{
    const auto indexIn = [](const std::vector<std::string> &list, const std::string &name) {
        const auto found = std::find(list.begin(), list.end(), name);
        return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::int32_t to = indexIn(after, before[i]);
        const DataDiff::SeriesMove move {before[i], fused, static_cast<std::int32_t>(i), to};
        if (to < 0)
            diff.seriesRemoved.push_back(move);
        else if (to != move.from)
            diff.seriesMoved.push_back(move);
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (indexIn(before, after[i]) < 0)
            diff.seriesAdded.push_back({after[i], fused, -1, static_cast<std::int32_t>(i)});
    }
}

// Pairs whose outcomes differ. A file holds at most 29 × 16 kinds of parent (series and
// element mask), so the pairs of a hundred thousand pets are counted kind by kind.
void diffPairs(const petdata::PetData &before, const petdata::PetData &after,
    const std::vector<std::pair<std::string_view, const petdata::PetRecord *>> &oldPets,
    DataDiff &diff)
{
    // Pets that share both their old key and their new key. They are interchangeable in any
    // pairing, so one comparison settles it for all of them; example is the first such pet.
    struct Group
    {
        std::int32_t oldKey;
        std::int32_t newKey;
        std::uint64_t count = 0;
        std::string_view example;
    };
    std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> groupOf;
    std::vector<Group> groups;
    for (const auto &[name, record] : oldPets) {
        const petdata::PetRecord *newRecord = after.recordOf(name);
        const std::int32_t oldKey = ruleKey(record);
        const std::int32_t newKey = ruleKey(newRecord);
        if (oldKey < 0 || newKey < 0)
            continue; // not a parent in one of the files: added or removed, not changed
        // The map stores a position in groups, not a pointer, since groups reallocates as it
        // grows. The size taken before the push is the index the new group will get.
        const auto [at, added] = groupOf.try_emplace({oldKey, newKey}, groups.size());
        if (added)
            groups.push_back({oldKey, newKey, 0, name});
        ++groups[at->second].count;
    }
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<Outcome>> oldCache;
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<Outcome>> newCache;
    // Different groups can share an old or a new key, so outcomes are kept per file and key pair.
    // The returned reference stays valid through later insertions because std::map does not move
    // its nodes.
    const auto cached = [](auto &cache, const petdata::PetData &data, std::int32_t main,
                            std::int32_t sub) -> const std::vector<Outcome> & {
        auto found = cache.find({main, sub});
        if (found == cache.end())
            found = cache.emplace(std::pair {main, sub}, outcomesOfKey(data, main, sub)).first;
        return found->second;
    };
    for (std::size_t m = 0; m < groups.size(); ++m) {
        for (std::size_t s = 0; s < groups.size(); ++s) {
            const Group &main = groups[m];
            const Group &sub = groups[s];
            // Pairs are ordered and a pet is not paired with itself. Within a group of 3 that
            // makes 3 * 2 = 6 pairs; groups of 3 and 2 make 6, and the reverse order is counted
            // when m and s swap. A group of one has no pair with itself and is skipped.
            const std::uint64_t pairs
                = m == s ? main.count * (main.count - 1) : main.count * sub.count;
            if (pairs == 0)
                continue;
            const auto &old = cached(oldCache, before, main.oldKey, sub.oldKey);
            const auto &now = cached(newCache, after, main.newKey, sub.newKey);
            if (sameOutcomes(old, now))
                continue;
            diff.pairsChanged += pairs;
            // A group keeps a single example name, so a pair inside one group would show the same
            // pet twice; such pairs are counted but not shown.
            if (diff.examples.size() < DataDiffExamples && m != s)
                diff.examples.push_back(
                    {std::string(main.example), std::string(sub.example), old, now});
        }
    }
}

// Recipes hold positions in the roster, which are turned into entry ids for the comparison. Both
// recipes must come from this roster. The has_value test runs first, so the second sub pet is only
// dereferenced when both have one.
bool sameRecipe(const Recipe &a, const Recipe &b, const Roster &roster)
{
    const auto id = [&](std::size_t at) { return roster.entries()[at].id; };
    return a.target == b.target && id(a.main) == id(b.main) && id(a.sub1) == id(b.sub1)
        && a.sub2.has_value() == b.sub2.has_value() && (!a.sub2 || id(*a.sub2) == id(*b.sub2))
        && a.states == b.states && a.plan.hatched == b.plan.hatched;
}

} // namespace

DataVersion DataVersionOf(const petdata::PetData &data)
{
    DataVersion version;
    version.sha256 = data.sha256();
    version.id = version.sha256.substr(0, DataIdLength);
    version.modified = data.modified();
    for (const auto &[name, record] : petsOf(data)) {
        // Counted before the validity test, so pets can exceed parents plus fused when records do
        // not parse or have an unknown series.
        ++version.pets;
        if (!record->isValid())
            continue;
        const auto series = petdata::seriesIdOf(record->field(petdata::field::Series));
        if (series.index >= 0)
            ++(series.fused ? version.fused : version.parents);
    }
    version.series = data.ListSeries().size();
    version.fusedSeries = data.ListFusedSeries().size();
    version.codes = codeNames(data).size();
    return version;
}

bool DataDiff::sameData() const
{
    return oldVersion.sha256 == newVersion.sha256;
}

DataDiff DiffPetData(const petdata::PetData &before, const petdata::PetData &after,
    const std::vector<Observation> &journal, const Roster *roster)
{
    DataDiff diff;
    diff.oldVersion = DataVersionOf(before);
    diff.newVersion = DataVersionOf(after);

    const auto oldPets = petsOf(before);
    const auto newPets = petsOf(after);
    for (const auto &[name, record] : oldPets) {
        const petdata::PetRecord *now = after.recordOf(name);
        if (!now) {
            diff.petsRemoved.emplace_back(name);
            continue;
        }
        DataDiff::PetChange change {std::string(name), {}};
        // Fields can be compared only when both records parse. Otherwise one entry with field -1
        // stands for the whole record, and two broken records with the same error count as
        // unchanged.
        if (!record->isValid() || !now->isValid()) {
            if (record->isValid() != now->isValid() || record->error() != now->error())
                change.fields.push_back({-1, 0, 0});
        } else {
            for (int field = 0; field < petdata::PetRecord::FieldCount; ++field) {
                const std::int32_t from = record->field(field);
                const std::int32_t to = now->field(field);
                if (from != to)
                    change.fields.push_back({field, from, to});
            }
        }
        if (!change.fields.empty())
            diff.petsChanged.push_back(std::move(change));
    }
    for (const auto &[name, record] : newPets) {
        if (!before.recordOf(name))
            diff.petsAdded.emplace_back(name);
    }

    diffSeries(before.ListSeries(), after.ListSeries(), false, diff);
    diffSeries(before.ListFusedSeries(), after.ListFusedSeries(), true, diff);

    const auto oldCodes = codeNames(before);
    const auto newCodes = codeNames(after);
    // Both maps hold only codes that name a pet, so a code whose value turns from a name to none
    // counts as removed.
    for (const auto &[code, name] : oldCodes) {
        const auto found = newCodes.find(code);
        if (found == newCodes.end())
            diff.codesRemoved.push_back({code, name, std::nullopt});
        else if (found->second != name)
            diff.codesRemapped.push_back({code, name, found->second});
    }
    for (const auto &[code, name] : newCodes) {
        if (!oldCodes.count(code))
            diff.codesAdded.push_back({code, std::nullopt, name});
    }

    diffPairs(before, after, oldPets, diff);

    // Observations that fit both files or neither are not listed. An exception from a check is not
    // caught, so it ends the whole comparison.
    for (const Observation &observation : journal) {
        const bool fitted = CheckObservation(before, observation).fits();
        const bool fits = CheckObservation(after, observation).fits();
        if (fitted && !fits)
            diff.nowMisfit.push_back(observation.id);
        else if (!fitted && fits)
            diff.nowFit.push_back(observation.id);
    }

    if (roster && !roster->entries().empty()) {
        RecipeRequest request;
        request.top = 10;
        const RecipeResult old = RecipeSolver(before, *roster).solve(request);
        const RecipeResult now = RecipeSolver(after, *roster).solve(request);
        // Compares position by position up to the longer list. With 3 old and 5 new recipes, ranks
        // 3 and 4 have only an after. A new best recipe pushes the others down, so unchanged
        // recipes can also show up at their new ranks.
        for (std::size_t rank = 0; rank < std::max(old.recipes.size(), now.recipes.size());
             ++rank) {
            const Recipe *a = rank < old.recipes.size() ? &old.recipes[rank] : nullptr;
            const Recipe *b = rank < now.recipes.size() ? &now.recipes[rank] : nullptr;
            if (a && b && sameRecipe(*a, *b, *roster))
                continue;
            DataDiff::RecipeChange change;
            change.rank = rank;
            if (a)
                change.before = *a;
            if (b)
                change.after = *b;
            diff.recipesChanged.push_back(std::move(change));
        }
    }
    return diff;
}

} // namespace fusion
