#pragma once

#include "fusion/odds.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"
#include "search/petnames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// A pet that can be the missing parent, with its exact chance over all generator states.
struct ParentCandidate
{
    std::int32_t series = -1; // series index
    std::string seriesName; // the series list's entry at that index, or empty
    std::string pet;
    std::uint64_t states = 0; // out of GeneratorStates
    double probability = 0.0;
    bool operator==(const ParentCandidate &) const = default;
};

// Every pet that, as the missing parent beside presentName, gives fusedName's fusion
// code with a chance above 0, with that chance. The series are those the reverse search
// of "查询融合" walks: classes with the present parent whose fused series is
// fusedSeriesIndex. Sorted by series index, then file order. A fused pet without a
// record (code -1) or a present parent without one gives no candidates.
// Throws ConversionError for a bad record it reaches, as the search does.
std::vector<ParentCandidate> FindCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames);

// The candidates filter keeps, in the same order.
std::vector<ParentCandidate> FilterCandidates(
    const std::vector<ParentCandidate> &candidates, const PetFilter &filter);

// Why FindCandidates finds no pet, the first that holds in this order.
enum class NoCandidateCause {
    None, // it finds some
    NoFusedRecord, // the fused pet has no record
    NoPresentRecord, // the present parent has no record
    PresentWithoutElements, // the present parent has no element: it fuses into nothing
    NoSeriesClass, // no series' class with the present parent's series gives the fused series
    SeriesWithoutPets, // the series that could have no pets in the file
    NoElementsFit, // their pets' elements never draw the fused pet's code
};

struct NoCandidateReason
{
    NoCandidateCause cause = NoCandidateCause::None;
    std::int32_t presentSeries = -1; // the present parent's series, once it has a record
    // SeriesWithoutPets, NoElementsFit: the series that could hold the missing parent.
    std::vector<std::int32_t> series;
    bool operator==(const NoCandidateReason &) const = default;
};

// Why FindCandidates with the same arguments finds nothing (cause None when it finds
// some). Throws ConversionError where FindCandidates does.
NoCandidateReason ExplainNoCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex);

// A main pet and a first sub pet that can give a fused pet.
struct PetPair
{
    std::string main;
    std::int32_t mainSeries = -1;
    std::string sub;
    std::int32_t subSeries = -1;
    std::uint64_t states = 0; // out of GeneratorStates
    double probability = 0.0;
    bool operator==(const PetPair &) const = default;
};

struct PairList
{
    std::vector<PetPair> pairs; // the first `limit` pairs the filter keeps
    std::uint64_t total = 0; // every pair that can give the fused pet
    std::uint64_t kept = 0; // those of them the filter keeps: a pair whose either pet it keeps
    bool filtered = false; // the filter narrowed the answer (it does not keep every pet)
};

// Every (main, first sub) pair of parent pets (a pet may pair with itself) that gives
// fusedName's fusion code with a chance above 0, in classes whose fused series is the
// fused pet's own. Sorted by chance (highest first), then main pet, then sub pet in
// file order; the list stops after limit pairs, total counts them all. Pets of one
// series with the same elements behave alike, so the cost grows with the pets listed,
// not with the pairs counted (a large file has hundreds of millions of pairs, so a
// filter must run here, not over a full list). The filter keeps a pair when it keeps
// either pet; the list holds only those, in the same order, so pages of it follow on.
// Throws ConversionError for a bad record it reaches.
PairList FindPairs(const petdata::PetData &data, std::string_view fusedName, std::size_t limit,
    const PetFilter &filter = {});

} // namespace fusion
