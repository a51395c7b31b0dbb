#include "fusion/query.h"

#include "fusion/rule.h"

namespace fusion {

namespace {

// Both searches walk the candidate series in ascending order and keep a series only
// when its class with the present parent yields the fused pet's series; the pets of
// such a series are then tried one by one, each with a fresh draw of elements.
std::vector<ListedCandidate> findParent(const petdata::PetData &data, Random &random,
    MissingParent missing, std::string_view presentName, std::string_view fusedName,
    std::int32_t fusedSeriesIndex, const std::vector<std::string> &seriesNames)
{
    const std::int32_t presentSeries = data.ReadPetValue(presentName, petdata::field::Series);
    const std::int32_t wanted = data.ReadPetValue(fusedName, petdata::field::FusionCode);
    const std::uint8_t present = petdata::ElementMaskOf(data.recordOf(presentName));

    std::vector<ListedCandidate> candidates;
    for (const auto [series, fusionClass] :
        SeriesToSearch(missing, presentSeries, fusedSeriesIndex)) {
        for (const petdata::PetRef &pet : data.petsOfSeries(series)) {
            // The main pet's element is always drawn first, as in the forward rule.
            const std::int32_t pair = missing == MissingParent::Main
                ? PickElementPair(pet.elements, present, random)
                : PickElementPair(present, pet.elements, random);
            if (FusionCodeOf(fusionClass, pair) != wanted)
                continue;
            const auto index = static_cast<std::size_t>(series);
            candidates.push_back({series, index < seriesNames.size() ? seriesNames[index] : "",
                std::string(pet.name)});
        }
        data.throwIfBadRecord();
    }
    return candidates;
}

} // namespace

QueryDirection ChooseQueryDirection(bool mainPicked, bool subPicked, bool fusedPicked)
{
    if (mainPicked && subPicked)
        return QueryDirection::Forward;
    if (!fusedPicked)
        return QueryDirection::NeedTwoPets;
    return QueryDirection::Reverse;
}

std::vector<ListedCandidate> FindMainPet(const petdata::PetData &data, Random &random,
    std::string_view subName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames)
{
    return findParent(
        data, random, MissingParent::Main, subName, fusedName, fusedSeriesIndex, seriesNames);
}

std::vector<ListedCandidate> FindSubPet(const petdata::PetData &data, Random &random,
    std::string_view mainName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames)
{
    return findParent(
        data, random, MissingParent::Sub, mainName, fusedName, fusedSeriesIndex, seriesNames);
}

std::string CandidateText(const std::vector<ListedCandidate> &candidates)
{
    std::string text;
    for (const ListedCandidate &candidate : candidates) {
        text += candidate.seriesName;
        text += candidate.pet;
        text += '\r';
    }
    return text;
}

} // namespace fusion
