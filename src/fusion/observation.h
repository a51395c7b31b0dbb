#pragma once

#include "fusion/hatch.h"
#include "fusion/odds.h"
#include "fusion/stats.h"
#include "petdata/petdata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fusion {

// 实测: what the game really gave a player, checked against the data file and the rule.
// "The calculator is wrong" has two causes, a wrong data file and something the player
// did not enter; the check says which single change of either would make it fit.

// A parent as the player had it: a pet of the data file with the player's stats.
struct ObservedParent
{
    std::string name;
    Stats stats {};
    bool belowLevel80 = false;
    bool operator==(const ObservedParent &) const = default;
};

struct Observation
{
    std::int64_t id = 0; // in the journal; 0 until kept
    ObservedParent main;
    ObservedParent sub1;
    std::optional<ObservedParent> sub2;
    std::string fused; // the fused pet the game gave
    std::optional<Stats> egg; // the egg's stats as the game showed them
    std::optional<MedicinePlan> plan; // the medicines fed, with hatched
    std::optional<Stats> hatched;
    std::string note;
    std::int64_t madeAt = 0; // seconds since 1970, UTC
    std::string dataId; // DataVersion::id of the data file it was made with
    bool operator==(const Observation &) const = default;
};

// Limits of a kept observation, as the roster's for its entries.
inline constexpr std::size_t ObservationNoteLimit = 2000;
inline constexpr std::size_t JournalObservationLimit = 10000;

// 实测记录: the observations a player kept, beside the roster. formats/ turns it into
// text, store/ keeps it on disk; its faults are RosterErrors, as the roster's.
struct Journal
{
    std::vector<Observation> observations;
    std::int64_t nextId = 1;

    // Gives observation the next id and appends it; returns the id.
    std::int64_t add(Observation observation);
    // Removes the observation with id; false when there is none.
    bool remove(std::int64_t id);
    const Observation *find(std::int64_t id) const;

    bool operator==(const Journal &) const = default;
};

// Why observation cannot be kept (a parent or the fused pet without a name, a stat
// outside 0..255, a medicine count outside 0..40, hatched stats without a plan, ...), in
// the player's words; empty when it can.
std::string ObservationProblem(const Observation &observation);

// One single change that makes what the game gave fit.
struct ObservationChange
{
    enum class Kind {
        // what the player entered: the egg and hatched stats then fit
        BelowLevel80, // parent's 80级以下 the other way
        Sub2Absent, // no 客体2 was fed in
        Sub2Present, // a 客体2 was fed in, with stats in low..high
        MedicineCount, // one count of the plan one more or one less
        HatchedFromObservedEgg, // the hatched stats fit the observed egg: only the egg is off
        // the data file: the fused pet then has a chance above 0
        Series, // pet's series index from -> to
        Element, // pet's element present (to 1) or absent (to 0); from is its value
        FusionEntry, // "融合" names fused for code (oldName: what it names now)
    };
    Kind kind = Kind::BelowLevel80;
    int parent = -1; // 0 主体, 1 客体1, 2 客体2: for BelowLevel80 and the 客体2 kinds
    std::string pet; // whose record changes: Series, Element
    std::int32_t element = -1;
    std::int32_t stat = -1; // MedicineCount: stat and grade (1..5) of the count
    std::int32_t grade = 0;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t code = -1; // FusionEntry
    bool codeIsFusedPets = false; // FusionEntry: the fused pet's own record gives this code
    std::optional<std::string> oldName; // FusionEntry: nullopt when the code names none
    Stats low {}; // Sub2Present: the stats that fit, each low..high
    Stats high {};
    bool sub2BelowLevel80 = false; // Sub2Present
    std::uint64_t states = 0; // data kinds: generator states giving the fused pet after it

    bool entered() const { return kind < Kind::Series; }
    bool operator==(const ObservationChange &) const = default;
};

struct FusionFit
{
    bool fits = false; // the fused pet has a chance above 0
    std::uint64_t states = 0;
    double probability = 0.0;
    std::vector<Outcome> outcomes; // as PredictionOdds gives them
};

struct StatsFit
{
    bool fits = false;
    Stats computed {};
    Stats observed {};
};

struct ObservationCheck
{
    FusionFit fusion;
    std::optional<StatsFit> egg; // when the egg's stats were observed
    std::optional<StatsFit> hatch; // when a plan and the hatched stats were
    // Empty when everything fits; else the single changes that would make it fit, the
    // player's own entries first, then the data file's, the more plausible first.
    std::vector<ObservationChange> explanations;
    bool fits() const { return fusion.fits && (!egg || egg->fits) && (!hatch || hatch->fits); }
};

// The egg ComputeEgg gives for the observation's parents as entered.
Stats ObservedEgg(const Observation &observation);

// Checks observation against data, exactly: the fused pet's chance with every outcome,
// the egg and the hatched stats computed beside the observed ones, and when something
// does not fit, every single change of the kinds above that makes it fit. The data
// kinds are complete: no other single change of a parent's series or element presence
// or of one "融合" entry makes the fused pet possible. (The fused pet's own code, field
// 0 of its record, never does: the rule names a code's pet through "融合" alone; reverse
// searches read it, and a FusionEntry change says when it agrees.)
// Throws ConversionError for a bad record of a parent.
ObservationCheck CheckObservation(const petdata::PetData &data, const Observation &observation);

} // namespace fusion
