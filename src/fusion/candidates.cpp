/*
 * Searches for the parents that can produce a given fused pet, either with one parent fixed
 * (FindCandidates) or with both open (FindPairs). Both count the generator states that give the
 * fused pet's code, and that count depends only on the fusion class and the two element masks. It
 * is therefore worked out once per mask combination and shared by the pets that have those masks.
 * ExplainNoCandidates goes through the same series as FindCandidates to name what stands in the
 * way. FindPairs groups pets by series and mask, sorts the groups by chance, and merges their
 * lists back into file order.
 */
#include "fusion/candidates.h"

#include "fusion/rule.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <span>
#include <utility>

namespace fusion {

namespace {

// One bit per element, so a mask can index an array of this size directly; mask 0 means no
// elements.
constexpr int MaskCount = 1 << petdata::ElementCount;
constexpr std::int32_t ParentSeriesCount = FusionClassColumns;

double probabilityOf(std::uint64_t states)
{
    return static_cast<double>(states) / static_cast<double>(GeneratorStates);
}

// The pets of one series split by their elements, each part in file order: within a
// part every pet pairs alike.
using ElementParts = std::array<std::vector<const petdata::PetRef *>, MaskCount>;

// The parts hold pointers into the given span, so its storage must outlive them.
ElementParts partsOf(std::span<const petdata::PetRef> pets)
{
    ElementParts parts;
    for (const petdata::PetRef &pet : pets)
        parts[pet.elements].push_back(&pet);
    return parts;
}

// Walks several lists of pets, each in file order, as one list in file order.
class FileOrderMerge
{
public:
    // Each list must already be sorted by position, since only the front pet of each is compared.
    // Lists at positions 2, 9 and at 5 come out as 2, 5, 9. The lists are held by pointer and must
    // stay unchanged during the walk.
    explicit FileOrderMerge(std::vector<const std::vector<const petdata::PetRef *> *> lists)
        : m_lists(std::move(lists))
    {
        for (std::size_t list = 0; list < m_lists.size(); ++list)
            push(list, 0);
    }

    // The next pet and the list it came from; nullopt at the end.
    std::optional<std::pair<const petdata::PetRef *, std::size_t>> next()
    {
        if (m_heads.empty())
            return std::nullopt;
        // The head is copied because pop() ends the life of what top() refers to. Its list then
        // offers its next pet, so the queue holds at most one head per list.
        const Head head = m_heads.top();
        m_heads.pop();
        push(head.list, head.index + 1);
        return std::pair {(*m_lists[head.list])[head.index], head.list};
    }

private:
    struct Head
    {
        std::uint32_t position;
        std::size_t list;
        std::size_t index;
        // Together with std::greater this puts the smallest position on top, where a priority
        // queue would otherwise keep the largest.
        bool operator>(const Head &other) const { return position > other.position; }
    };

    // An empty or finished list adds no head, and that is how the merge comes to its end.
    void push(std::size_t list, std::size_t index)
    {
        if (index < m_lists[list]->size())
            m_heads.push({(*m_lists[list])[index]->position, list, index});
    }

    std::vector<const std::vector<const petdata::PetRef *> *> m_lists;
    std::priority_queue<Head, std::vector<Head>, std::greater<>> m_heads;
};

// A main series' pets with one element mask against a sub series' pets with another.
struct PairGroup
{
    std::int32_t mainSeries;
    std::uint8_t mainElements;
    std::int32_t subSeries;
    std::uint8_t subElements;
    std::uint64_t states;
};

} // namespace

std::vector<ParentCandidate> FindCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames)
{
    const std::int32_t presentSeries = data.ReadPetValue(presentName, petdata::field::Series);
    const std::int32_t wanted = data.ReadPetValue(fusedName, petdata::field::FusionCode);
    const std::uint8_t present = petdata::ElementMaskOf(data.recordOf(presentName));

    std::vector<ParentCandidate> candidates;
    for (const auto [series, fusionClass] :
        SeriesToSearch(missing, presentSeries, fusedSeriesIndex)) {
        // -1 is no code: a fused pet without a record has no parents, even though a
        // parent without elements "gives" -1 too.
        std::array<std::uint64_t, MaskCount> statesOf {};
        if (wanted != -1) {
            // Mask 0 is left out and keeps its zero count, so pets without elements never become
            // candidates.
            for (int elements = 1; elements < MaskCount; ++elements) {
                const auto mask = static_cast<std::uint8_t>(elements);
                // StatesGivingCode takes the main pet's mask before the sub pet's, so the mask
                // being tried goes on the side of the missing parent.
                statesOf[elements] = missing == MissingParent::Main
                    ? StatesGivingCode(fusionClass, mask, present, wanted)
                    : StatesGivingCode(fusionClass, present, mask, wanted);
            }
        }
        const auto index = static_cast<std::size_t>(series);
        // An index outside the list gives an empty name instead of a bad access.
        // ExplainNoCandidates depends on this when it passes no names at all.
        const std::string seriesName = index < seriesNames.size() ? seriesNames[index] : "";
        for (const petdata::PetRef &pet : data.petsOfSeries(series)) {
            const std::uint64_t states = statesOf[pet.elements];
            if (states != 0)
                candidates.push_back(
                    {series, seriesName, std::string(pet.name), states, probabilityOf(states)});
        }
        // Checked after each series, so an exception here drops the candidates gathered so far
        // instead of returning a partial list.
        data.throwIfBadRecord();
    }
    return candidates;
}

// The tests run from the most basic obstacle to the most specific, and the first that applies
// becomes the cause. When candidates do exist, cause keeps the value it was constructed with.
NoCandidateReason ExplainNoCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex)
{
    NoCandidateReason reason;
    if (!data.recordOf(fusedName)) {
        reason.cause = NoCandidateCause::NoFusedRecord;
        return reason;
    }
    const petdata::PetRecord *present = data.recordOf(presentName);
    if (!present) {
        reason.cause = NoCandidateCause::NoPresentRecord;
        return reason;
    }
    reason.presentSeries = data.ReadPetValue(presentName, petdata::field::Series);
    if (petdata::ElementMaskOf(present) == 0) {
        reason.cause = NoCandidateCause::PresentWithoutElements;
        return reason;
    }
    bool anyPet = false;
    for (const SearchedSeries &searched :
        SeriesToSearch(missing, reason.presentSeries, fusedSeriesIndex)) {
        reason.series.push_back(searched.series);
        // Once a pet is found the lookup is skipped, but the loop goes on because reason.series
        // must list every searched series.
        anyPet = anyPet || !data.petsOfSeries(searched.series).empty();
    }
    if (reason.series.empty())
        reason.cause = NoCandidateCause::NoSeriesClass;
    else if (!anyPet)
        reason.cause = NoCandidateCause::SeriesWithoutPets;
    else if (FindCandidates(data, missing, presentName, fusedName, fusedSeriesIndex, {}).empty())
        reason.cause = NoCandidateCause::NoElementsFit;
    return reason;
}

std::vector<ParentCandidate> FilterCandidates(
    const std::vector<ParentCandidate> &candidates, const PetFilter &filter)
{
    std::vector<ParentCandidate> kept;
    for (const ParentCandidate &candidate : candidates) {
        if (filter.keeps(candidate.pet, candidate.series))
            kept.push_back(candidate);
    }
    return kept;
}

// Works in three steps: collect the groups of pets that can give the code, sort them by chance,
// then write out pairs until limit is reached. The totals are counted from group sizes in the
// first step, so they cover all pairs however small limit is.
PairList FindPairs(const petdata::PetData &data, std::string_view fusedName, std::size_t limit,
    const PetFilter &filter)
{
    PairList result;
    const std::int32_t wanted = data.ReadPetValue(fusedName, petdata::field::FusionCode);
    const std::int32_t fusedSeries
        = petdata::fusedSeriesIndexOf(data.ReadPetValue(fusedName, petdata::field::Series));
    if (wanted == -1 || fusedSeries == -1)
        return result;

    // Filled on first use, so a series is split once however many class combinations it appears
    // in. The array has a fixed size and a filled slot is not assigned again, so references and
    // pointers into it hold until the function returns; the lists merged below need that.
    std::array<std::optional<ElementParts>, ParentSeriesCount> parts;
    auto partsOfSeries = [&](std::int32_t series) -> const ElementParts & {
        auto &slot = parts[static_cast<std::size_t>(series)];
        if (!slot)
            slot = partsOf(data.petsOfSeries(series));
        return *slot;
    };
    // The same parts holding only the pets the filter keeps.
    std::array<std::optional<ElementParts>, ParentSeriesCount> keptParts;
    // Pets are copied over in the order of the full part, so the kept lists are still sorted by
    // position, as FileOrderMerge requires.
    auto keptOfSeries = [&](std::int32_t series) -> const ElementParts & {
        auto &slot = keptParts[static_cast<std::size_t>(series)];
        if (!slot) {
            slot.emplace();
            for (int mask = 0; mask < MaskCount; ++mask) {
                for (const petdata::PetRef *pet : partsOfSeries(series)[mask]) {
                    if (filter.keeps(pet->name, series))
                        (*slot)[mask].push_back(pet);
                }
            }
        }
        return *slot;
    };

    std::vector<PairGroup> groups;
    bool walked = false;
    for (std::int32_t mainSeries = 0; mainSeries < ParentSeriesCount; ++mainSeries) {
        for (std::int32_t subSeries = 0; subSeries < ParentSeriesCount; ++subSeries) {
            const std::int32_t fusionClass = FusionClassOf(mainSeries, subSeries);
            // Only series pairs whose class leads to the fused pet's own series can produce it, so
            // the others are passed over before their pets are read.
            if (FusedSeriesIndexOf(fusionClass) != fusedSeries)
                continue;
            walked = true;
            const ElementParts &mains = partsOfSeries(mainSeries);
            const ElementParts &subs = partsOfSeries(subSeries);
            for (int mainElements = 1; mainElements < MaskCount; ++mainElements) {
                if (mains[mainElements].empty())
                    continue;
                for (int subElements = 1; subElements < MaskCount; ++subElements) {
                    if (subs[subElements].empty())
                        continue;
                    const auto mainMask = static_cast<std::uint8_t>(mainElements);
                    const auto subMask = static_cast<std::uint8_t>(subElements);
                    const std::uint64_t states
                        = StatesGivingCode(fusionClass, mainMask, subMask, wanted);
                    if (states == 0)
                        continue;
                    // The group is recorded before the filter is consulted, because a main pet
                    // that is not kept may still pair with a kept sub pet.
                    groups.push_back({mainSeries, mainMask, subSeries, subMask, states});
                    const std::uint64_t mainCount = mains[mainElements].size();
                    const std::uint64_t subCount = subs[subElements].size();
                    result.total += mainCount * subCount;
                    if (filter.keepsAll())
                        continue;
                    // Every pair but those where neither pet is kept.
                    const std::uint64_t mainsLeft
                        = mainCount - keptOfSeries(mainSeries)[mainElements].size();
                    const std::uint64_t subsLeft
                        = subCount - keptOfSeries(subSeries)[subElements].size();
                    // With 5 mains of which 2 are kept and 4 subs of which 1 is kept, this adds 5
                    // * 4 - 3 * 3 = 11: the 2 kept mains with all 4 subs, and the other 3 with the
                    // 1 kept sub.
                    result.kept += mainCount * subCount - mainsLeft * subsLeft;
                }
            }
        }
    }
    // The check is made only when the loops above went through at least one series pair.
    if (walked)
        data.throwIfBadRecord();
    if (filter.keepsAll())
        result.kept = result.total;
    result.filtered = !filter.keepsAll();

    // Besides putting the best chances first, this places groups with equal states side by side,
    // which the search for runs below relies on.
    std::stable_sort(groups.begin(), groups.end(),
        [](const PairGroup &a, const PairGroup &b) { return a.states > b.states; });

    // Within one chance, main pets come in file order across all their groups, and each
    // main pet's sub pets in file order across the groups it belongs to. A main pet the
    // filter drops pairs only with the sub pets it keeps.
    using PetList = std::vector<const petdata::PetRef *>;
    for (std::size_t first = 0; first < groups.size() && result.pairs.size() < limit;) {
        std::size_t last = first;
        // Finds the end of the run with equal states: counts of 900, 900, 400 give the run 0 to 2,
        // then 2 to 3.
        while (last < groups.size() && groups[last].states == groups[first].states)
            ++last;
        struct SubLists
        {
            std::vector<const PetList *> all;
            std::vector<const PetList *> kept;
        };
        // One set of main pets can match several sub groups at the same chance. Joining them under
        // one key makes each main pet appear once in the run, followed by its sub pets from all
        // those groups.
        std::map<std::pair<std::int32_t, std::uint8_t>, SubLists> subsOfMain;
        for (std::size_t g = first; g < last; ++g) {
            const PairGroup &group = groups[g];
            SubLists &lists = subsOfMain[{group.mainSeries, group.mainElements}];
            // The slot is already filled, since a group is made only after partsOfSeries was
            // called for both of its series.
            lists.all.push_back(
                &(*parts[static_cast<std::size_t>(group.subSeries)])[group.subElements]);
            if (!filter.keepsAll())
                lists.kept.push_back(&keptOfSeries(group.subSeries)[group.subElements]);
        }
        std::vector<const PetList *> mainLists;
        std::vector<const SubLists *> subLists;
        // Both lists grow in step, so the list number returned by the merge of mains also finds
        // the matching sub lists. The pointers into subsOfMain stay good because the map is not
        // changed from here on.
        for (const auto &[key, subs] : subsOfMain) {
            mainLists.push_back(&(*parts[static_cast<std::size_t>(key.first)])[key.second]);
            subLists.push_back(&subs);
        }
        const std::uint64_t states = groups[first].states;
        FileOrderMerge mains(std::move(mainLists));
        while (result.pairs.size() < limit) {
            const auto main = mains.next();
            if (!main)
                break;
            const auto [mainPet, list] = *main;
            // Pets of series 0..28 always have a record: only keys without one have -1.
            const std::int32_t mainSeries = mainPet->record->field(petdata::field::Series);
            const bool mainKept = filter.keeps(mainPet->name, mainSeries);
            // A new merge for each main pet starts its sub lists from the beginning again. With a
            // filter that keeps all, the kept lists were never filled, so keeps() has to accept
            // each pet in that case. A dropped main with no kept subs gives an empty merge and
            // adds nothing.
            FileOrderMerge subs(mainKept ? subLists[list]->all : subLists[list]->kept);
            // The limit is tested again here, so output can stop in the middle of one main pet's
            // sub pets.
            while (result.pairs.size() < limit) {
                const auto sub = subs.next();
                if (!sub)
                    break;
                const petdata::PetRef *subPet = sub->first;
                result.pairs.push_back({std::string(mainPet->name), mainSeries,
                    std::string(subPet->name), subPet->record->field(petdata::field::Series),
                    states, probabilityOf(states)});
            }
        }
        first = last;
    }
    return result;
}

} // namespace fusion
