// karvelin-bench: each user action on generated data files of 1,000, 10,000 and
// 100,000 pets, the way the program does it ("Operation/pets") and the way the old
// design did it, re-reading the whole file for every read ("NaiveOperation/pets").
#include "bench/datagen.h"
#include "bench/naivepetdata.h"

#include "fusion/candidates.h"
#include "fusion/dataversion.h"
#include "fusion/observation.h"
#include "fusion/egg.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/query.h"
#include "fusion/recipe.h"
#include "fusion/rule.h"
#include "petdata/casefolding.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"
#include "search/petsearch.h"
#include "search/pinyin.h"
#include "words/observation.h"
#include "words/outcomes.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000, 100000};
constexpr std::uint32_t RandomState = 20240601u;
constexpr std::int32_t ListedSeries = 0;

struct DataSet
{
    std::filesystem::path path;
    bench::SampleQuery query;
    std::vector<std::string> seriesNames; // what the parent series lists hold
    std::vector<std::string> panelPets; // pets a name change cycles through
};

std::filesystem::path dataDir()
{
    if (const char *dir = std::getenv("KARVELIN_BENCH_DATA_DIR"); dir && *dir)
        return dir;
    return std::filesystem::temp_directory_path() / "karvelin-bench";
}

// The generated file of that size, written when it is missing or not what the
// generator gives now.
const DataSet &dataSet(int pets)
{
    static std::map<int, DataSet> sets;
    if (auto found = sets.find(pets); found != sets.end())
        return found->second;

    DataSet set;
    std::filesystem::create_directories(dataDir());
    set.path = dataDir() / ("pets-" + std::to_string(pets) + ".dat");
    if (bench::readWholeFile(set.path) != bench::generateDataFile(pets))
        bench::writeDataFile(pets, set.path);
    set.query = bench::sampleQuery(pets);

    auto data = petdata::PetDataFile(set.path).current();
    set.seriesNames = data->ListSeries();
    std::vector<std::string> keys = data->ini().keys(petdata::PetSection);
    for (std::size_t i = 0; i < keys.size(); i += keys.size() / 64 + 1)
        set.panelPets.push_back(keys[i]);
    return sets.emplace(pets, std::move(set)).first->second;
}

// The stat boxes, element bars and picture of one panel.
std::int32_t showPet(const petdata::PetData &data, const std::string &name)
{
    std::int32_t sum = 0;
    for (int field = petdata::field::FirstStat; field <= petdata::field::Picture; ++field)
        sum += data.ReadPetValue(name, field);
    return sum;
}

std::int32_t showPet(const bench::NaivePetData &data, const std::string &name)
{
    std::int32_t sum = 0;
    for (int field = petdata::field::FirstStat; field <= petdata::field::Picture; ++field)
        sum += data.ReadPetValue(name, field);
    return sum;
}

const fusion::MedicineTexts HatchPlan {{
    {"0", "0", "0", "0", "10"},
    {"2", "0", "3", "0", "5"},
    {"0", "4", "0", "0", "0"},
    {"0", "0", "0", "6", "1"},
}};

template <typename Data>
fusion::EggParent eggParent(const Data &data, const std::string &name)
{
    fusion::EggParent parent {true, {}, false};
    for (int stat = 0; stat < 4; ++stat)
        parent.stats[stat] = data.ReadPetValue(name, petdata::statField(stat));
    return parent;
}

// The window: the file is opened at start-up and each action reads its current version.
// The first lookup and the first walk over a version build its indexes; that cost
// belongs to the first read after a change (Reparse), so the window starts warm.
struct Window
{
    explicit Window(const DataSet &set)
        : set(set)
        , file(set.path)
    {
        std::vector<std::string> list;
        file.current()->ListPetsOfSeries(ListedSeries, list);
    }
    const DataSet &set;
    petdata::PetDataFile file;
    fusion::Random random {RandomState};
};

void OpenAndListSeries(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    for (auto _ : state) {
        petdata::PetDataFile file(set.path);
        auto data = file.current();
        benchmark::DoNotOptimize(data->ListSeries());
        benchmark::DoNotOptimize(data->ListFusedSeries());
    }
}

void ListPetsOfSeries(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    std::vector<std::string> list;
    for (auto _ : state) {
        window.file.current()->ListPetsOfSeries(ListedSeries, list);
        benchmark::DoNotOptimize(list.data());
    }
}

void NameChange(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string &name = window.set.panelPets[next++ % window.set.panelPets.size()];
        benchmark::DoNotOptimize(showPet(*window.file.current(), name));
    }
}

void PredictFusedPet(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const bench::SampleQuery &query = window.set.query;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            fusion::PredictFusedPet(*window.file.current(), window.random, query.main, query.sub));
    }
}

void FindMain(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const bench::SampleQuery &query = window.set.query;
    for (auto _ : state) {
        auto found = fusion::FindMainPet(*window.file.current(), window.random, query.sub,
            query.fused, query.fusedSeriesIndex, window.set.seriesNames);
        benchmark::DoNotOptimize(fusion::CandidateText(found));
    }
}

void FindSub(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const bench::SampleQuery &query = window.set.query;
    for (auto _ : state) {
        auto found = fusion::FindSubPet(*window.file.current(), window.random, query.main,
            query.fused, query.fusedSeriesIndex, window.set.seriesNames);
        benchmark::DoNotOptimize(fusion::CandidateText(found));
    }
}

// The egg from the three parents' stats, as their panels show them.
// Every pet that can be the missing main pet, each with its exact chance.
void Candidates(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const bench::SampleQuery &query = window.set.query;
    for (auto _ : state) {
        auto found = fusion::FindCandidates(*window.file.current(), fusion::MissingParent::Main,
            query.sub, query.fused, query.fusedSeriesIndex, window.set.seriesNames);
        benchmark::DoNotOptimize(found.data());
    }
}

// Every pair that can give the fused pet counted, the first thousand listed.
void Pairs(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const bench::SampleQuery &query = window.set.query;
    for (auto _ : state) {
        auto found = fusion::FindPairs(*window.file.current(), query.fused, 1000);
        benchmark::DoNotOptimize(found.total);
    }
}

void Egg(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const DataSet &set = window.set;
    for (auto _ : state) {
        auto data = window.file.current();
        benchmark::DoNotOptimize(fusion::ComputeEgg(eggParent(*data, set.query.main),
            eggParent(*data, set.query.sub), eggParent(*data, set.panelPets[1])));
    }
}

// The hatching runs the forward query, which shows the fused pet in its panel.
void Hatch(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const bench::SampleQuery &query = window.set.query;
    const fusion::Stats egg {30, 25, 20, 15};
    std::vector<std::string> fusedNames;
    for (auto _ : state) {
        fusion::Stats hatched = fusion::HatchEgg(egg, fusion::MedicinePlanFromTexts(HatchPlan));
        auto data = window.file.current();
        auto prediction = fusion::PredictFusedPet(*data, window.random, query.main, query.sub);
        if (prediction.succeeded()) {
            data->ListPetsOfSeries(
                data->ReadPetValue(*prediction.name, petdata::field::Series), fusedNames);
            benchmark::DoNotOptimize(showPet(*data, *prediction.name));
        }
        benchmark::DoNotOptimize(hatched);
    }
}

// Moves the file's modification time on, so its next read must parse it again.
class Toucher
{
public:
    explicit Toucher(std::filesystem::path path)
        : m_path(std::move(path))
        , m_original(std::filesystem::last_write_time(m_path))
    {
    }
    ~Toucher() { std::filesystem::last_write_time(m_path, m_original); }
    void touch() { std::filesystem::last_write_time(m_path, m_original + ++m_steps * Step); }

private:
    static constexpr std::chrono::milliseconds Step {1};
    std::filesystem::path m_path;
    std::filesystem::file_time_type m_original;
    int m_steps = 0;
};

void Reparse(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    Toucher toucher(window.set.path);
    for (auto _ : state) {
        state.PauseTiming();
        toucher.touch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            window.file.current()->ReadPetValue(window.set.query.main, petdata::field::Series));
    }
}

// What parsing is measured against: reading the file and decoding it, no more.
void ReadAndDecode(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    for (auto _ : state)
        benchmark::DoNotOptimize(petdata::decodeToUtf8(bench::readWholeFile(set.path)));
}

// The pinyin a player types for the first two characters of name ("qingmu" for 青木鹿1).
std::string pinyinPrefix(const std::string &name)
{
    std::string prefix;
    std::size_t position = 0;
    for (int character = 0; character < 2 && position < name.size(); ++character) {
        const petdata::Utf8Char c = petdata::readUtf8Char(name, position);
        prefix += fusion::pinyinOf(c.value);
        position += c.length;
    }
    return prefix;
}

// One keystroke in a search box: the index is already built for the file's version.
void Search(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const fusion::PetSearch search(*window.file.current());
    const std::string text = pinyinPrefix(window.set.query.main);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.find(text));
}

// Two letters that start the readings of 狐 and 虎 and occur inside those of 霜 (shuang)
// and 水 (shui), which the search passes over.
void SearchSyllable(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const fusion::PetSearch search(*window.file.current());
    for (auto _ : state)
        benchmark::DoNotOptimize(search.find("hu"));
}

// The index of a new version of the file, records already read.
void SearchIndex(benchmark::State &state, int pets)
{
    Window window(dataSet(pets));
    const auto data = window.file.current();
    for (auto _ : state)
        benchmark::DoNotOptimize(fusion::PetSearch(*data));
}

void NaiveOpenAndListSeries(benchmark::State &state, int pets)
{
    bench::NaivePetData data(dataSet(pets).path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.keys(petdata::SeriesSection));
        benchmark::DoNotOptimize(data.keys(petdata::FusedSeriesSection));
    }
}

void NaiveListPetsOfSeries(benchmark::State &state, int pets)
{
    bench::NaivePetData data(dataSet(pets).path);
    std::vector<std::string> list;
    for (auto _ : state) {
        bench::naive::ListPetsOfSeries(data, ListedSeries, list);
        benchmark::DoNotOptimize(list.data());
    }
}

void NaiveNameChange(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(showPet(data, set.panelPets[next++ % set.panelPets.size()]));
}

void NaivePredictFusedPet(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    fusion::Random random(RandomState);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bench::naive::PredictFusedPet(data, random, set.query.main, set.query.sub));
    }
}

void NaiveFindMain(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    fusion::Random random(RandomState);
    for (auto _ : state) {
        auto found = bench::naive::FindMainPet(data, random, set.query.sub, set.query.fused,
            set.query.fusedSeriesIndex, set.seriesNames);
        benchmark::DoNotOptimize(fusion::CandidateText(found));
    }
}

void NaiveFindSub(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    fusion::Random random(RandomState);
    for (auto _ : state) {
        auto found = bench::naive::FindSubPet(data, random, set.query.main, set.query.fused,
            set.query.fusedSeriesIndex, set.seriesNames);
        benchmark::DoNotOptimize(fusion::CandidateText(found));
    }
}

void NaiveEgg(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fusion::ComputeEgg(eggParent(data, set.query.main),
            eggParent(data, set.query.sub), eggParent(data, set.panelPets[1])));
    }
}

void NaiveHatch(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    fusion::Random random(RandomState);
    const fusion::Stats egg {30, 25, 20, 15};
    std::vector<std::string> fusedNames;
    for (auto _ : state) {
        fusion::Stats hatched = fusion::HatchEgg(egg, fusion::MedicinePlanFromTexts(HatchPlan));
        auto prediction
            = bench::naive::PredictFusedPet(data, random, set.query.main, set.query.sub);
        if (prediction.succeeded()) {
            bench::naive::ListPetsOfSeries(
                data, data.ReadPetValue(*prediction.name, petdata::field::Series), fusedNames);
            benchmark::DoNotOptimize(showPet(data, *prediction.name));
        }
        benchmark::DoNotOptimize(hatched);
    }
}

void NaiveReparse(benchmark::State &state, int pets)
{
    const DataSet &set = dataSet(pets);
    bench::NaivePetData data(set.path);
    Toucher toucher(set.path);
    for (auto _ : state) {
        state.PauseTiming();
        toucher.touch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(data.ReadPetValue(set.query.main, petdata::field::Series));
    }
}

// The plan search needs no data file: one egg, a goal and what the player has.
const fusion::Stats PlanEgg {20, 10, 10, 10};

void PlanUnlimited(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fusion::FindBestPlan(PlanEgg, {}, fusion::MaximizeStat {1}, fusion::MedicineCountCap));
}

// A player's bag after some play: many of the cheap grades, few of the dear ones, and
// a row short of some grades.
void PlanInventory(benchmark::State &state)
{
    fusion::MedicineInventory bag;
    const std::int32_t counts[4][fusion::MedicineGrades] = {
        {12, 8, 6, 4, 2},
        {15, 0, 9, 5, 3},
        {10, 7, 0, 3, 1},
        {20, 10, 5, 0, 0},
    };
    for (std::size_t stat = 0; stat < bag.size(); ++stat)
        for (std::size_t grade = 0; grade < fusion::MedicineGrades; ++grade)
            bag[stat][grade] = counts[stat][grade];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fusion::FindBestPlan(PlanEgg, bag, fusion::MaximizeStat {1}, fusion::MedicineCountCap));
}

// A player's collection over a generated file: owned parent pets at random, each trained a
// little above its record's stats, one in four below level 80.
fusion::Roster generatedRoster(const petdata::PetData &data, int owned)
{
    std::vector<std::string> parents;
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (record && record->isValid() && record->field(petdata::field::Series) >= 0
            && record->field(petdata::field::Series) < petdata::FusedSeriesBase)
            parents.emplace_back(name);
    });
    fusion::Random random {RandomState};
    fusion::Roster roster;
    for (int i = 0; i < owned; ++i) {
        const std::string &name
            = parents[static_cast<std::size_t>(random(static_cast<std::int32_t>(parents.size())))];
        fusion::RosterEntry entry {0, name, data.ReadPetStats(name), random(4) == 0, ""};
        for (std::int32_t &stat : entry.stats)
            stat = std::min(255, stat + static_cast<std::int32_t>(random(21)));
        roster.add(entry);
    }
    return roster;
}

// The fused pet the roster can make with the most pairs: what a player would aim for.
std::string busiestReachable(const fusion::RecipeSolver &solver)
{
    const auto reachable = solver.reachable();
    return std::max_element(reachable.begin(), reachable.end(), [](const auto &a, const auto &b) {
        return a.pairs < b.pairs;
    })->name;
}

double peakMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Solves one request again and again; the counters say how long the longest wait for a
// progress report was, how far the share reported strays from the share of the time gone
// (the least and the most of share ÷ elapsed share, past the first tenth), and how much
// memory the process has held at most. A budget refused counts its recipes as -1.
void solveRecipes(benchmark::State &state, const fusion::RecipeSolver &solver,
    const fusion::RecipeRequest &request)
{
    double longestGap = 0;
    double found = 0;
    double leastRatio = 0;
    double mostRatio = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        std::vector<std::pair<double, double>> reports; // ms since start, share
        try {
            const auto result = solver.solve(request, [&](double share) {
                const auto now = std::chrono::steady_clock::now();
                longestGap = std::max(
                    longestGap, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
                reports.push_back(
                    {std::chrono::duration<double, std::milli>(now - start).count(), share});
                return true;
            });
            found = static_cast<double>(result.recipes.size());
            benchmark::DoNotOptimize(result);
        } catch (const fusion::RecipeBudgetError &) {
            found = -1;
        }
        const double total
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
        leastRatio = mostRatio = 1.0;
        for (const auto &[at, share] : reports) {
            if (at < total / 10 || at >= total)
                continue;
            leastRatio = std::min(leastRatio, share / (at / total));
            mostRatio = std::max(mostRatio, share / (at / total));
        }
    }
    state.counters["recipes"] = found;
    state.counters["gap_ms"] = longestGap;
    state.counters["share_low"] = leastRatio;
    state.counters["share_high"] = mostRatio;
    state.counters["peak_MiB"] = peakMiB();
}

// A roster over the demo data's parent pets, from a fixed seed: owned pets at random (or
// one pet, samePet), stats at random in 5..60 (or every copy alike, sameStats), 30 % of
// them below level 80.
fusion::Roster demoRoster(const petdata::PetData &data, int owned, bool samePet, bool sameStats)
{
    std::vector<std::string> parents;
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (record && record->isValid() && record->field(petdata::field::Series) >= 0
            && record->field(petdata::field::Series) < petdata::FusedSeriesBase)
            parents.emplace_back(name);
    });
    fusion::Random random {RandomState};
    fusion::Roster roster;
    fusion::RosterEntry entry {0, parents[0], {30, 30, 30, 30}, false, ""};
    for (int i = 0; i < owned; ++i) {
        if (!samePet)
            entry.name = parents[static_cast<std::size_t>(
                random(static_cast<std::int32_t>(parents.size())))];
        if (!sameStats || i == 0) {
            for (std::int32_t &stat : entry.stats)
                stat = 5 + static_cast<std::int32_t>(random(56));
            entry.belowLevel80 = random(10) < 3;
        }
        roster.add(entry);
    }
    return roster;
}

const petdata::PetData &demoData()
{
    static const auto data
        = petdata::PetDataFile(std::filesystem::path(KARVELIN_DEMO_DATA)).current();
    return *data;
}

struct DemoRecipe
{
    int owned = 200;
    bool samePet = false;
    bool sameStats = false;
    bool anyTarget = true;
    fusion::PlanGoal goal = fusion::MaximizeTotal {};
    std::int32_t medicineCap = fusion::MedicineCountCap;
    std::size_t top = 20;
};

void RecipeOnDemoRoster(benchmark::State &state, DemoRecipe asked)
{
    const fusion::RecipeSolver solver(
        demoData(), demoRoster(demoData(), asked.owned, asked.samePet, asked.sameStats));
    fusion::RecipeRequest request;
    request.target = asked.anyTarget ? std::string() : busiestReachable(solver);
    request.goal = asked.goal;
    request.medicineCap = asked.medicineCap;
    request.top = asked.top;
    solveRecipes(state, solver, request);
}

// anyTarget: every fused pet the roster can make, ranked together (任意).
void RecipeOnGeneratedRoster(benchmark::State &state, int owned, bool stocked, bool anyTarget)
{
    const auto data = petdata::PetDataFile(dataSet(100000).path).current();
    const fusion::RecipeSolver solver(*data, generatedRoster(*data, owned));
    fusion::RecipeRequest request;
    request.target = anyTarget ? std::string() : busiestReachable(solver);
    request.goal = fusion::MaximizeStat {1};
    if (stocked) {
        fusion::MedicineInventory stock;
        for (auto &row : stock)
            row = {3, 3, 3, 3, 3};
        request.stock = stock;
    }
    solveRecipes(state, solver, request);
}

// Every parent pet of the demo data owned once, at its record's stats.
void RecipeDemoEveryPet(benchmark::State &state)
{
    const auto data = petdata::PetDataFile(std::filesystem::path(KARVELIN_DEMO_DATA)).current();
    fusion::Roster roster;
    std::string target;
    std::uint64_t mostPairs = 0;
    data->forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (!record || !record->isValid())
            return;
        const std::int32_t series = record->field(petdata::field::Series);
        if (series < petdata::FusedSeriesBase) {
            roster.add({0, std::string(name), data->ReadPetStats(name), false, ""});
        } else if (const auto pairs = fusion::FindPairs(*data, name, 0); pairs.total > mostPairs) {
            mostPairs = pairs.total;
            target = name;
        }
    });
    const fusion::RecipeSolver solver(*data, std::move(roster));
    fusion::RecipeRequest request;
    request.target = target;
    request.goal = fusion::MaximizeTotal {};
    solveRecipes(state, solver, request);
}

void ReachableOnGeneratedRoster(benchmark::State &state)
{
    const auto data = petdata::PetDataFile(dataSet(100000).path).current();
    const fusion::RecipeSolver solver(*data, generatedRoster(*data, 200));
    for (auto _ : state)
        benchmark::DoNotOptimize(solver.reachable());
    state.counters["peak_MiB"] = peakMiB();
}

// 实测核对 as observe answers it: the check with every explanation, its text and its report.
// The observation fits nothing: the fused pet is another's, the egg and the hatching are off,
// so every kind of explanation is searched.
fusion::Observation misfitObservation(
    const petdata::PetData &data, const std::string &main, const std::string &sub)
{
    fusion::Observation observation;
    observation.main = {main, {30, 20, 10, 40}, false};
    observation.sub1 = {sub, {20, 15, 12, 9}, false};
    const auto outcomes = fusion::PredictionOdds(data, main, sub);
    // The last fused pet "融合" names that the pair does not give.
    for (std::int32_t code = 1033; code >= 989 && observation.fused.empty(); --code) {
        const auto name = data.FusedPetOfCode(code);
        if (name
            && std::none_of(outcomes.begin(), outcomes.end(),
                [&](const fusion::Outcome &outcome) { return outcome.name == name; }))
            observation.fused = *name;
    }
    observation.egg = fusion::Stats {25, 15, 12, 30};
    observation.plan = fusion::MedicinePlan {};
    (*observation.plan)[0][4] = 4;
    observation.hatched = fusion::Stats {30, 20, 15, 33};
    return observation;
}

void observe(
    benchmark::State &state, const petdata::PetData &data, const fusion::Observation &observation)
{
    std::size_t explanations = 0;
    for (auto _ : state) {
        const fusion::DataVersion version = fusion::DataVersionOf(data);
        const fusion::ObservationCheck check = fusion::CheckObservation(data, observation);
        benchmark::DoNotOptimize(fusion::ObservationText(data, observation, check));
        benchmark::DoNotOptimize(
            fusion::ObservationReport(data, observation, check, version, "bench"));
        explanations = check.explanations.size();
    }
    state.counters["explanations"] = static_cast<double>(explanations);
}

void ObserveDemo(benchmark::State &state)
{
    const auto data = petdata::PetDataFile(std::filesystem::path(KARVELIN_DEMO_DATA)).current();
    observe(state, *data, misfitObservation(*data, "岚尾狐", "赤甲龟"));
}

void ObserveGenerated(benchmark::State &state)
{
    const DataSet &set = dataSet(100000);
    const auto data = petdata::PetDataFile(set.path).current();
    observe(state, *data, misfitObservation(*data, set.query.main, set.query.sub));
}

// verify: a journal of 1,000 observations over the demo data's parent pairs, some fitting.
void Verify1000(benchmark::State &state)
{
    const auto data = petdata::PetDataFile(std::filesystem::path(KARVELIN_DEMO_DATA)).current();
    std::vector<std::string> parents;
    data->forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (record && record->isValid()
            && record->field(petdata::field::Series) < petdata::FusedSeriesBase)
            parents.emplace_back(name);
    });
    std::vector<fusion::Observation> journal;
    for (std::size_t i = 0; journal.size() < 1000; ++i) {
        const std::string &main = parents[i % parents.size()];
        const std::string &sub = parents[(i * 7 + 3) % parents.size()];
        fusion::Observation observation = misfitObservation(*data, main, sub);
        if (i % 2 == 0) {
            // Half fit: the fused pet the pair gives, the egg it makes.
            const auto outcomes = fusion::PredictionOdds(*data, main, sub);
            observation.fused = fusion::OutcomeName(outcomes.front());
            observation.egg = fusion::ObservedEgg(observation);
            observation.hatched = fusion::HatchEgg(*observation.egg, *observation.plan);
        }
        journal.push_back(std::move(observation));
    }
    std::size_t fit = 0;
    for (auto _ : state) {
        fit = 0;
        for (const fusion::Observation &observation : journal) {
            const auto check = fusion::CheckObservation(*data, observation);
            fit += check.fits() ? 1 : 0;
            if (!check.fits())
                benchmark::DoNotOptimize(fusion::ObservationText(*data, observation, check));
        }
    }
    state.counters["fit"] = static_cast<double>(fit);
}

// data diff of the 100,000-pet file against a copy with a series moved, pets changed and a
// code remapped: both files parsed, as the command reads them.
void DataDiffGenerated(benchmark::State &state)
{
    const std::string before = bench::generateDataFile(100000);
    std::string after = before;
    // Two series swap places; every tenth record's first stat changes.
    const auto swapAt = after.find("\r\n", after.find("[系]")) + 2;
    const auto secondEnd = after.find("\r\n", after.find("\r\n", swapAt) + 2);
    const std::string first = after.substr(swapAt, after.find("\r\n", swapAt) - swapAt);
    const std::string second
        = after.substr(swapAt + first.size() + 2, secondEnd - swapAt - first.size() - 2);
    after.replace(swapAt, secondEnd - swapAt, second + "\r\n" + first);
    std::size_t at = after.find("[data]");
    for (int line = 0; (at = after.find("\r\n", at + 2)) != std::string::npos && line < 100000;
         ++line) {
        if (line % 10 == 0) {
            const std::size_t field = after.find(",0,", at);
            if (field != std::string::npos && field < after.find("\r\n", at + 2))
                after[field + 1] = '1';
        }
    }
    std::size_t pairs = 0;
    for (auto _ : state) {
        const auto old = petdata::PetData::fromBytes(before);
        const auto now = petdata::PetData::fromBytes(after);
        const fusion::DataDiff diff = fusion::DiffPetData(*old, *now);
        benchmark::DoNotOptimize(fusion::DataDiffText(*old, *now, diff));
        pairs = diff.pairsChanged;
    }
    state.counters["pairs_changed"] = static_cast<double>(pairs);
}

using Operation = void (*)(benchmark::State &, int);

// A failure (a generated file that cannot be written, say) ends that benchmark with
// its message instead of the whole run, and the run's exit status tells of it.
bool anyFailed = false;

// The CSV reporter wants every run to have the same counters: those the recipe benchmarks
// report, 0 where a benchmark has none.
template <class Function, class... Args>
benchmark::internal::Benchmark *withCounters(
    const std::string &name, Function function, Args... args)
{
    return benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
        function(state, args...);
        for (const char *counter : {"recipes", "gap_ms", "share_low", "share_high", "peak_MiB",
                 "explanations", "fit", "pairs_changed"})
            state.counters.try_emplace(counter, 0.0);
    });
}

void registerAt(const std::string &name, Operation operation, int pets)
{
    withCounters(name + "/" + std::to_string(pets), [operation, pets](benchmark::State &state) {
        try {
            operation(state, pets);
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
            anyFailed = true;
        }
    })->Unit(benchmark::kMicrosecond);
}

// The old design re-parses the whole file once per read: only sizes at which one
// iteration stays within seconds are run.
void registerOperation(const std::string &name, Operation ours, Operation naive, int naiveUpTo)
{
    for (int pets : Sizes)
        registerAt(name, ours, pets);
    for (int pets : Sizes) {
        if (pets <= naiveUpTo)
            registerAt("Naive" + name, naive, pets);
    }
}

void registerAll()
{
    registerOperation("OpenAndListSeries", OpenAndListSeries, NaiveOpenAndListSeries, 100000);
    registerOperation("ListPetsOfSeries", ListPetsOfSeries, NaiveListPetsOfSeries, 1000);
    registerOperation("NameChange", NameChange, NaiveNameChange, 100000);
    registerOperation("PredictFusedPet", PredictFusedPet, NaivePredictFusedPet, 100000);
    registerOperation("FindMain", FindMain, NaiveFindMain, 1000);
    registerOperation("FindSub", FindSub, NaiveFindSub, 1000);
    registerOperation("Egg", Egg, NaiveEgg, 100000);
    registerOperation("Hatch", Hatch, NaiveHatch, 1000);
    registerOperation("Reparse", Reparse, NaiveReparse, 100000);
    for (int pets : Sizes)
        registerAt("ReadAndDecode", ReadAndDecode, pets);
    for (int pets : Sizes) {
        registerAt("Candidates", Candidates, pets);
        registerAt("Pairs", Pairs, pets);
        registerAt("Search", Search, pets);
        registerAt("SearchSyllable", SearchSyllable, pets);
        registerAt("SearchIndex", SearchIndex, pets);
    }
    withCounters("Plan/Unlimited", PlanUnlimited)->Unit(benchmark::kMicrosecond);
    withCounters("Plan/Inventory", PlanInventory)->Unit(benchmark::kMicrosecond);
    withCounters("Recipe/Roster200", RecipeOnGeneratedRoster, 200, false, false)
        ->Unit(benchmark::kMillisecond);
    withCounters("Recipe/Roster200Any", RecipeOnGeneratedRoster, 200, false, true)
        ->Unit(benchmark::kMillisecond);
    withCounters("Recipe/Roster200Stock", RecipeOnGeneratedRoster, 200, true, false)
        ->Unit(benchmark::kMillisecond);
    withCounters("Recipe/DemoEveryPet", RecipeDemoEveryPet)->Unit(benchmark::kMillisecond);
    withCounters("Reachable/Roster200", ReachableOnGeneratedRoster)->Unit(benchmark::kMillisecond);
    withCounters("Observe/Demo", ObserveDemo)->Unit(benchmark::kMillisecond);
    withCounters("Observe/100000", ObserveGenerated)->Unit(benchmark::kMillisecond);
    withCounters("Verify/1000", Verify1000)->Unit(benchmark::kMillisecond);
    withCounters("DataDiff/100000", DataDiffGenerated)->Unit(benchmark::kMillisecond);
    withCounters("Recipe/Roster1000", RecipeOnGeneratedRoster, 1000, false, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    withCounters("Recipe/Roster1000Any", RecipeOnGeneratedRoster, 1000, false, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    // Rosters over the demo data's parent pets: pets alike, 任意 at every size up to the
    // roster's limit, targets, a large medicine cap and a long listing.
    const auto demo = [](const char *name, DemoRecipe asked, bool once) {
        auto *registered
            = withCounters(name, RecipeOnDemoRoster, asked)->Unit(benchmark::kMillisecond);
        if (once)
            registered->Iterations(1);
    };
    const fusion::ReachStats reach {{50, 50, 40, 40}};
    demo("Recipe/Identical1000", {1000, true, true, false}, true);
    demo("Recipe/OnePet1000AnyTotal", {1000, true, false, true}, true);
    demo("Recipe/Roster1000AnyTotal", {1000}, true);
    demo("Recipe/Roster1000AnyAttack", {1000, false, false, true, fusion::MaximizeStat {1}}, true);
    demo("Recipe/Roster620AnyReach", {620, false, false, true, reach}, true);
    demo("Recipe/Roster5000AnyTotal", {5000}, true);
    demo("Recipe/Roster10000AnyTotal", {10000}, true);
    demo("Recipe/Roster200AnyReach", {200, false, false, true, reach}, false);
    demo("Recipe/Roster200AnyTotalMax1000",
        {200, false, false, true, fusion::MaximizeTotal {}, fusion::PlanMedicineCapLimit}, true);
    demo("Recipe/Roster200Top200",
        {200, false, false, true, fusion::MaximizeTotal {}, fusion::MedicineCountCap,
            fusion::RecipeTopLimit},
        true);
}

// Freed memory stays with the process. Otherwise glibc's thresholds move with the sizes
// freed so far, and whether a parse reuses pages it touched before, or faults in fresh
// ones, depends on which benchmarks ran earlier. First touches are not free; on some
// virtual machines a page fault costs microseconds, more than parsing the page.
void keepFreedMemory()
{
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    keepFreedMemory();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyFailed ? 1 : 0;
}
