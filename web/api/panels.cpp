// The panels: the data file, the pet panels, search and names typed, the egg, the grid and
// the best plan.

#include "calculator.h"

#include "fusion/egg.h"
#include "fusion/fusionfailure.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/recipe.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/error.h"
#include "petdata/petdata.h"
#include "search/petsearch.h"
#include "words/chances.h"
#include "words/explain.h"
#include "words/names.h"
#include "words/plans.h"
#include "words/recipes.h"
#include "words/roster.h"
#include "words/search.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webapi {

Calculator::Calculator()
    : m_data(petdata::PetData::empty())
    , m_random(fusion::Random::fromClock())
{
}

// The texts the window shows in its boxes, so the page says exactly the same.
val Calculator::messages()
{
    val texts = val::object();
    texts.set("missingDataFile", std::string(petdata::MissingDataFileMessage));
    texts.set("fusionFailed", std::string(fusion::FusionFailedMessage));
    texts.set("needTwoPets", std::string(fusion::NeedTwoPetsMessage));
    return texts;
}

// What the page's panels are built from: the names the core words things with,
// the egg panel's starting state, the ranges of its boxes and the grid's cap.
val Calculator::constants()
{
    val fixed = val::object();
    fixed.set("statMinimum", fusion::StatMinimum);
    fixed.set("statMaximum", fusion::StatMaximum);
    fixed.set("hatchedStatCap", fusion::HatchedStatCap);
    fixed.set("hatchedTotalCap", fusion::HatchedTotalCap);
    fixed.set("elementBarSquares", fusion::ElementBarSquares);
    fixed.set("statNames", names(petdata::StatCount, fusion::StatName));
    fixed.set("elementNames", names(petdata::ElementCount, fusion::ElementName));
    fixed.set("medicineNames", names(petdata::StatCount, fusion::MedicineName));
    fixed.set("gradeNames",
        names(fusion::MedicineGrades, [](std::int32_t g) { return fusion::GradeName(g + 1); }));
    fixed.set("eggStartStats", array(fusion::EggStartStats));
    fixed.set("eggPicture", fusion::EggPicture);
    fixed.set("eggElements", array(fusion::EggElements));
    fixed.set("eggElementSquares", squaresOf(fusion::EggElements));
    fixed.set("medicineCountCap", fusion::MedicineCountCap);
    fixed.set("planMedicineCapLimit", fusion::PlanMedicineCapLimit);
    // In the order of the page's goal list: each stat, the total, targets to reach.
    const fusion::PlanGoal goals[]
        = {fusion::MaximizeStat {0}, fusion::MaximizeStat {1}, fusion::MaximizeStat {2},
            fusion::MaximizeStat {3}, fusion::MaximizeTotal {}, fusion::ReachStats {}};
    val goalNames = val::array();
    for (std::size_t i = 0; i < std::size(goals); ++i)
        goalNames.set(i, fusion::GoalName(goals[i]));
    fixed.set("goalNames", goalNames);
    fixed.set("hatchStepColumns", array(fusion::HatchStepColumns()));
    fixed.set("hatchStepsHeading", std::string(fusion::HatchStepsHeading()));
    fixed.set("recipeTop", static_cast<double>(fusion::DefaultRecipeTop));
    fixed.set("anyTarget", std::string(fusion::AnyTargetWord));
    fixed.set("anyTargetMeaning", fusion::AnyTargetMeaning());
    val status = val::object();
    status.set("searching", std::string(fusion::RecipeSearchingText));
    status.set("cancelled", std::string(fusion::RecipeCancelledText));
    status.set("dataChanged", std::string(fusion::RecipeDataChangedText));
    status.set("rosterChanged", std::string(fusion::RecipeRosterChangedText));
    // What an answer shown is once what made it has changed.
    status.set("staleRequest", fusion::StaleRecipeText(fusion::RecipeChange::Request));
    status.set("staleRoster", fusion::StaleRecipeText(fusion::RecipeChange::Roster));
    status.set("staleData", fusion::StaleRecipeText(fusion::RecipeChange::Data));
    fixed.set("recipeStatus", status);
    // The one stock's grid: each medicine as every page names it (stat by stat, grade
    // by grade) and the grid's words.
    val medicines = val::array();
    for (std::int32_t s = 0; s < petdata::StatCount; ++s) {
        for (std::int32_t g = 0; g < fusion::MedicineGrades; ++g)
            medicines.set(s * fusion::MedicineGrades + g, fusion::MedicineText(s, g + 1));
    }
    fixed.set("medicineTexts", medicines);
    val stock = val::object();
    stock.set("title", std::string(fusion::StockTitle()));
    stock.set("shared", std::string(fusion::StockSharedText()));
    stock.set("allUnlimited", std::string(fusion::StockAllUnlimitedCaption()));
    stock.set("restZero", std::string(fusion::StockRestZeroCaption()));
    fixed.set("stock", stock);
    return fixed;
}

// bytes: the data file in UTF-8, GB18030 or UTF-16LE. Answers the two series lists.
val Calculator::load(std::string bytes)
{
    return guarded([&] {
        auto data = petdata::PetData::fromBytes(std::move(bytes));
        m_data = std::move(data);
        m_search.reset();
        val result = val::object();
        result.set("series", array(m_data->ListSeries()));
        result.set("fusedSeries", array(m_data->ListFusedSeries()));
        return result;
    });
}

std::uint32_t Calculator::randomState() const
{
    return m_random.state();
}

void Calculator::setRandomState(std::uint32_t state)
{
    m_random.setState(state);
}

// The names list of a series list's entry index; a bad record ends the list and
// the pets found before it stay, beside the error.
val Calculator::petsOfSeries(std::int32_t index, bool fused) const
{
    const std::int32_t seriesValue = fused ? petdata::fusedSeriesValue(index) : index;
    std::vector<std::string> pets;
    val result = val::object();
    try {
        m_data->ListPetsOfSeries(seriesValue, pets);
    } catch (const std::exception &error) {
        result.set("error", std::string(error.what()));
    }
    result.set("pets", array(pets));
    return result;
}

// What a panel shows of a picked pet.
val Calculator::pet(const std::string &name) const
{
    return guarded([&] {
        val result = val::object();
        result.set("stats", array(m_data->ReadPetStats(name)));
        const auto elements = m_data->ReadPetElements(name);
        result.set("elements", array(elements));
        result.set("elementSquares", squaresOf(elements));
        result.set("picture", m_data->ReadPetValue(name, petdata::field::Picture));
        result.set("fusedSeries", listEntryOf(name, true));
        std::array<std::int32_t, petdata::PetRecord::FieldCount> fields {};
        for (int index = 0; index < petdata::PetRecord::FieldCount; ++index)
            fields[index] = m_data->ReadPetValue(name, index);
        result.set("fields", array(fields));
        const fusion::DrawChances draws = fusion::DrawChancesOf(*m_data, name);
        result.set("drawText", fusion::DrawChancesText(name, draws));
        result.set("drawReason", draws.reason);
        return result;
    });
}

// Where a pet's series stands in a panel's series list: the parent series index, or
// for a fused pet its fused series index. Throws ConversionError for a bad record.
std::int32_t Calculator::listEntryOf(const std::string &name, bool fused) const
{
    const std::int32_t series = m_data->ReadPetValue(name, petdata::field::Series);
    return fused ? petdata::fusedSeriesIndexOf(series) : series;
}

const fusion::PetSearch &Calculator::petSearch()
{
    if (!m_search)
        m_search = std::make_unique<fusion::PetSearch>(*m_data);
    return *m_search;
}

// parents: main, first and second sub pet, each {picked, stats, belowLevel80}.
val Calculator::egg(const val &parents)
{
    return guarded([&] {
        auto parent = [&](int i) {
            const val p = parents[i];
            return fusion::EggParent {
                p["picked"].as<bool>(), statsOf(p["stats"]), p["belowLevel80"].as<bool>()};
        };
        const fusion::EggShares shares = fusion::ExplainEggShares(parent(0), parent(1), parent(2));
        val result = val::object();
        result.set("egg", array(shares.steps.egg));
        result.set(
            "shares", array(std::vector<std::string>(shares.lines.begin(), shares.lines.end())));
        return result;
    });
}

// The hatched stats of egg after the grid's twenty cells, with every step.
val Calculator::hatch(const val &egg, const val &cells)
{
    return guarded([&] {
        const fusion::MedicinePlan plan = fusion::MedicinePlanFromTexts(medicineTextsOf(cells));
        const fusion::HatchSteps steps = fusion::ExplainHatch(statsOf(egg), plan);
        val explained = val::object();
        explained.set("points", array(steps.points));
        explained.set("rawGain", array(steps.rawGain));
        explained.set("gain", array(steps.gain));
        explained.set("gainCapped", array(steps.gainCapped));
        explained.set("totalGainBefore", steps.totalGainBefore);
        explained.set("totalGainCapped", steps.totalGainCapped);
        explained.set("scaledGain", array(steps.scaledGain));
        explained.set("gainScaled", array(steps.gainScaled));
        explained.set("totalGain", steps.totalGain);
        explained.set("egg", array(steps.egg));
        explained.set("eggClamped", array(steps.eggClamped));
        explained.set("eggTotal", steps.eggTotal);
        explained.set("spreadBase", steps.spreadBase);
        explained.set("add", array(steps.add));
        explained.set("spread", array(steps.spread));
        explained.set("spreadClamped", array(steps.spreadClamped));
        explained.set("hatchedTotalBefore", steps.hatchedTotalBefore);
        explained.set("hatchedTotalCapped", steps.hatchedTotalCapped);
        explained.set("hatchedCut", array(steps.hatchedCut));
        val rows = val::array();
        std::size_t i = 0;
        for (const fusion::HatchStepRow &step : fusion::HatchStepRows(steps)) {
            val row = val::object();
            row.set("caption", step.caption);
            val values = val::array();
            for (std::size_t s = 0; s < step.values.size(); ++s)
                values.set(s, step.values[s]);
            row.set("values", values);
            row.set("capped", array(step.capped));
            row.set("total", step.total);
            rows.set(i++, row);
        }
        val result = val::object();
        result.set("hatched", array(steps.hatched));
        result.set("words",
            array(fusion::HatchExplanationLines(fusion::ExplainHatchInWords(statsOf(egg), plan))));
        result.set("steps", explained);
        result.set("rows", rows);
        return result;
    });
}

// The grid's cap after a cell's text became value (cells already hold it):
// {capped: the number to write back} or {capped: null}.
val Calculator::cappedMedicineCount(const val &cells, const std::string &value)
{
    return guarded([&] {
        const auto capped = fusion::CappedMedicineCount(medicineTextsOf(cells), value);
        val result = val::object();
        result.set("capped", capped ? val(*capped) : val::null());
        return result;
    });
}

// The running count under the grid, saying so when the count just typed was
// lowered to capped (a number) or not (null).
std::string Calculator::medicineCountText(const val &cells, const val &capped)
{
    return fusion::MedicineCountText(fusion::MedicinesInGrid(medicineTextsOf(cells)),
        given(capped) ? std::optional(capped.as<std::int32_t>()) : std::nullopt);
}

// goal: {stat: 0..3}, {total: true} or {reach: [体, 攻, 防, 敏]}; inventory: twenty
// counts laid out like the grid, null or absent for as many as wanted, or absent.
val Calculator::bestPlan(const val &egg, const val &goal, const val &inventory, std::int32_t cap)
{
    return guarded([&] {
        const fusion::PlanGoal planGoal = planGoalOf(goal);
        const fusion::MedicineInventory have = inventoryOf(inventory);
        const fusion::BestPlan best = fusion::FindBestPlan(statsOf(egg), have, planGoal, cap);
        val result = val::object();
        result.set("plan", planArray(best.plan));
        result.set("hatched", array(best.hatched));
        result.set("medicines", best.medicines);
        // Targets out of reach: the plan is the closest one, short by this much.
        result.set("reached", best.reached());
        result.set("shortfall", array(best.shortfall));
        result.set("summary", fusion::PlanSummary(planGoal, best));
        result.set("copyText", fusion::PlanCopyText(statsOf(egg), best));
        return result;
    });
}

// Pets by name or pinyin, best match first, each with its series' name.
val Calculator::search(const std::string &text)
{
    return guarded([&] {
        val list = val::array();
        std::size_t i = 0;
        for (const fusion::PetSearchHit &hit : petSearch().find(text)) {
            val entry = val::object();
            entry.set("name", hit.name);
            entry.set("series", hit.series);
            entry.set("fused", hit.fused);
            entry.set("seriesName", m_data->seriesName(petdata::SeriesId {hit.fused, hit.series}));
            entry.set("kindName", std::string(fusion::PetKindName(hit.series >= 0, hit.fused)));
            list.set(i++, entry);
        }
        val result = val::object();
        result.set("pets", list);
        if (i == 0)
            result.set("summary", fusion::NoSearchHitsText(text));
        return result;
    });
}

// A name typed into a panel, the fused one or a parent's: {resolved, name, series,
// text, choices}. resolved: a pet to pick, name at entry series of the panel's series
// list; text: what the player reads ("lwh → 岚尾狐", that several fit, that none
// does), empty for an exact name; choices: {name, series} when several fit.
val Calculator::resolvePet(const std::string &text, bool fused)
{
    return guarded([&] {
        const fusion::PetKind kind = fused ? fusion::PetKind::Fused : fusion::PetKind::Parent;
        const fusion::NameResolution found = fusion::ResolvePetName(petSearch(), text, kind);
        val result = val::object();
        result.set("resolved", found.resolved());
        result.set("text", fusion::NameResolutionText(found, kind));
        if (found.resolved()) {
            result.set("name", found.name);
            result.set("series", listEntryOf(found.name, fused));
        }
        val choices = val::array();
        if (found.result == fusion::NameResolution::Result::Several) {
            for (std::size_t i = 0; i < found.choices.size(); ++i) {
                val choice = val::object();
                choice.set("name", found.choices[i]);
                choice.set("series", listEntryOf(found.choices[i], fused));
                choices.set(i, choice);
            }
        }
        result.set("choices", choices);
        return result;
    });
}

} // namespace webapi
