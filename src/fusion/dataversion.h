#pragma once

#include "fusion/observation.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "petdata/petdata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fusion {

// Which data file an answer came from, short enough to say in a chat: "数据版本 1a2b3c4d".
struct DataVersion
{
    std::string id; // the first 8 hex digits of sha256
    std::string sha256; // of the file's bytes
    std::size_t pets = 0; // keys of "data" with a record
    std::size_t parents = 0; // records of a parent series
    std::size_t fused = 0; // records of a fused series
    std::size_t series = 0; // keys of "系"
    std::size_t fusedSeries = 0; // keys of "融合系"
    std::size_t codes = 0; // keys of "融合" naming a pet
    std::optional<std::int64_t> modified; // the file's date, seconds since 1970 UTC
};

inline constexpr std::size_t DataIdLength = 8;

DataVersion DataVersionOf(const petdata::PetData &data);

// What changed between two versions of the data file, and what it changes for a player.
struct DataDiff
{
    struct FieldChange
    {
        int field = -1; // petdata::field index, or -1 for the whole record's text
        std::int32_t from = 0;
        std::int32_t to = 0;
    };
    struct PetChange
    {
        std::string name;
        std::vector<FieldChange> fields;
    };
    struct SeriesMove
    {
        std::string name;
        bool fused = false;
        std::int32_t from = -1; // index in its list
        std::int32_t to = -1;
    };
    struct CodeChange
    {
        std::int32_t code = -1;
        std::optional<std::string> from; // nullopt: not in that file
        std::optional<std::string> to;
    };
    // A parent pair whose outcomes differ, with each file's outcomes.
    struct PairExample
    {
        std::string main;
        std::string sub;
        std::vector<Outcome> before;
        std::vector<Outcome> after;
    };
    struct RecipeChange
    {
        std::size_t rank = 0; // 0 for the best
        std::optional<Recipe> before; // nullopt: the list is shorter there
        std::optional<Recipe> after;
    };

    DataVersion oldVersion;
    DataVersion newVersion;
    std::vector<std::string> petsAdded;
    std::vector<std::string> petsRemoved;
    std::vector<PetChange> petsChanged;
    std::vector<SeriesMove> seriesAdded; // from -1
    std::vector<SeriesMove> seriesRemoved; // to -1
    std::vector<SeriesMove> seriesMoved;
    std::vector<CodeChange> codesAdded;
    std::vector<CodeChange> codesRemoved;
    std::vector<CodeChange> codesRemapped;
    // Ordered (主体, 客体1) pairs of two different parent pets in both files whose outcomes
    // (codes, names and chances) differ.
    std::uint64_t pairsChanged = 0;
    std::vector<PairExample> examples; // a few of them
    std::vector<std::int64_t> nowMisfit; // journal observations that fit the old file only
    std::vector<std::int64_t> nowFit; // and the new one only
    std::vector<RecipeChange> recipesChanged;

    bool sameData() const;
};

inline constexpr std::size_t DataDiffExamples = 5;

// Compares two versions. journal's observations are checked against both; with a
// roster, the best recipe (by total, at any chance) of each fused pet it can make is
// compared (the best ten recipes of any fused pet, by total). Throws ConversionError for a bad record where CheckObservation would.
DataDiff DiffPetData(const petdata::PetData &before, const petdata::PetData &after,
    const std::vector<Observation> &journal = {}, const Roster *roster = nullptr);

} // namespace fusion
