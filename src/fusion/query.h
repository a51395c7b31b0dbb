#pragma once

#include "fusion/random.h"
#include "petdata/petdata.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

inline constexpr std::string_view NeedTwoPetsMessage = "请确定主体、客体1和融宠结果中至少两项！";

// What "查询融合" does with the pets picked (a pet is picked when its name is not empty).
enum class QueryDirection {
    Forward, // main and first sub pet picked: predict the fused pet
    NeedTwoPets, // neither that nor a fused pet: show NeedTwoPetsMessage
    Reverse, // fused pet picked: search the missing parent(s), main first
};
QueryDirection ChooseQueryDirection(bool mainPicked, bool subPicked, bool fusedPicked);

// A pet one click of the classic reverse search listed: what the window shows, drawn
// afresh each time (ParentCandidate is the exact answer behind it).
struct ListedCandidate
{
    std::int32_t series = -1; // series index
    std::string seriesName; // the series list's entry at that index, or empty
    std::string pet;
    bool operator==(const ListedCandidate &) const = default;
};

// Every pet that, as the main pet with subName as first sub pet, gives a code equal
// to fusedName's field 0 in a class whose fused series is fusedSeriesIndex. Each
// candidate's elements are drawn afresh, so four-element pets may come and go.
// seriesNames are the entries of the series list the lines are labelled from.
// Throws ConversionError for a bad record it reaches.
std::vector<ListedCandidate> FindMainPet(const petdata::PetData &data, Random &random,
    std::string_view subName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames);

// The same for the missing first sub pet, with mainName as the main pet.
std::vector<ListedCandidate> FindSubPet(const petdata::PetData &data, Random &random,
    std::string_view mainName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames);

// The message-box text of a search: per candidate its series name, its name and a
// carriage return. Empty when nothing was found.
std::string CandidateText(const std::vector<ListedCandidate> &candidates);

} // namespace fusion
