// The core as the web page sees it: one Calculator per page, holding the data file the
// player chose and the page's own element generator, answering in plain JS objects.
// Every method answers; a failure the player may read comes back as {error: message},
// so the page shows the window's error box and stays usable.

#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "formats/sharecode.h"
#include "fusion/candidates.h"
#include "fusion/egg.h"
#include "fusion/fusionfailure.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "fusion/rule.h"
#include "petdata/error.h"
#include "petdata/petdata.h"
#include "search/petnames.h"
#include "search/petsearch.h"
#include "words/chances.h"
#include "words/clipboard.h"
#include "words/explain.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/plans.h"
#include "words/recipes.h"
#include "words/roster.h"
#include "words/search.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using emscripten::val;

val array(const std::vector<std::string> &items)
{
    val list = val::array();
    for (std::size_t i = 0; i < items.size(); ++i)
        list.set(i, items[i]);
    return list;
}

template <typename Number, std::size_t N>
val array(const std::array<Number, N> &items)
{
    val list = val::array();
    for (std::size_t i = 0; i < N; ++i) {
        if constexpr (std::is_same_v<Number, bool>)
            list.set(i, items[i]);
        else
            list.set(i, static_cast<double>(items[i]));
    }
    return list;
}

template <std::size_t N>
val array(const std::array<std::string_view, N> &items)
{
    val list = val::array();
    for (std::size_t i = 0; i < N; ++i)
        list.set(i, std::string(items[i]));
    return list;
}

// The names of n items as nameOf gives them, index 0 first.
template <typename NameOf>
val names(std::size_t n, NameOf &&nameOf)
{
    val list = val::array();
    for (std::size_t i = 0; i < n; ++i)
        list.set(i, std::string(nameOf(static_cast<std::int32_t>(i))));
    return list;
}

val squaresOf(const std::array<std::int32_t, petdata::ElementCount> &elements)
{
    std::array<std::int32_t, petdata::ElementCount> squares {};
    for (std::size_t e = 0; e < elements.size(); ++e)
        squares[e] = fusion::ElementSquares(elements[e]);
    return array(squares);
}

val errorResult(const std::string &message)
{
    val result = val::object();
    result.set("error", message);
    return result;
}

// The handler boundary of the page: whatever the core throws becomes the message the
// window's error box would show.
template <typename Body>
val guarded(Body &&body)
{
    try {
        return body();
    } catch (const std::exception &error) {
        return errorResult(error.what());
    }
}

fusion::Stats statsOf(const val &values)
{
    fusion::Stats stats {};
    for (std::size_t s = 0; s < stats.size(); ++s)
        stats[s] = values[s].as<std::int32_t>();
    return stats;
}

// Twenty cells, 体力 1级..5级 first, as the grid reads row by row.
fusion::MedicineTexts medicineTextsOf(const val &cells)
{
    fusion::MedicineTexts texts;
    for (std::size_t stat = 0; stat < texts.size(); ++stat) {
        for (std::size_t grade = 0; grade < texts[stat].size(); ++grade)
            texts[stat][grade] = cells[stat * fusion::MedicineGrades + grade].as<std::string>();
    }
    return texts;
}

val planArray(const fusion::MedicinePlan &plan)
{
    val rows = val::array();
    for (std::size_t stat = 0; stat < plan.size(); ++stat)
        rows.set(stat, array(plan[stat]));
    return rows;
}

bool given(const val &value)
{
    return !value.isUndefined() && !value.isNull();
}

// {stat: 0..3}, {total: true} or {reach: [体, 攻, 防, 敏]}.
fusion::PlanGoal planGoalOf(const val &goal)
{
    if (given(goal["reach"]))
        return fusion::ReachStats {statsOf(goal["reach"])};
    if (given(goal["stat"]))
        return fusion::MaximizeStat {goal["stat"].as<int>()};
    return fusion::MaximizeTotal {};
}

// Twenty counts laid out like the grid, null or absent for as many as wanted; the whole
// list absent for no limit at all.
fusion::MedicineInventory inventoryOf(const val &counts)
{
    fusion::MedicineInventory have;
    if (!given(counts))
        return have;
    for (std::size_t cell = 0; cell < 4 * fusion::MedicineGrades; ++cell) {
        const val count = counts[cell];
        if (given(count))
            have[cell / fusion::MedicineGrades][cell % fusion::MedicineGrades]
                = count.as<std::int32_t>();
    }
    return have;
}

val inventoryArray(const fusion::MedicineInventory &have)
{
    val counts = val::array();
    std::size_t i = 0;
    for (const auto &row : have)
        for (const auto &count : row)
            counts.set(i++, count ? val(*count) : val::null());
    return counts;
}

val planCells(const fusion::MedicinePlan &plan)
{
    val counts = val::array();
    std::size_t i = 0;
    for (const auto &row : plan)
        for (const std::int32_t count : row)
            counts.set(i++, count);
    return counts;
}

// What 复制 puts on the clipboard: an answer's summary, then one line per entry.
template <typename Entry, typename Line>
std::string withLines(std::string text, const std::vector<Entry> &entries, Line &&line)
{
    for (const Entry &entry : entries)
        text += "\n" + line(entry);
    return text;
}

// 我的宠物 as the page keeps it: the core's roster JSON, which every change reads and writes
// again, so the core alone decides what a roster may hold. An empty text is an empty roster.
fusion::Roster rosterOf(const std::string &json)
{
    return json.empty() ? fusion::Roster {} : fusion::RosterFromJson(json);
}

// {name, stats, belowLevel80, note} from the page, as the player gave it.
fusion::RosterEntry rosterEntryOf(const val &entry)
{
    return {0, entry["name"].as<std::string>(), statsOf(entry["stats"]),
        entry["belowLevel80"].as<bool>(),
        given(entry["note"]) ? entry["note"].as<std::string>() : std::string()};
}

val changedRoster(const fusion::Roster &roster)
{
    val result = val::object();
    result.set("json", fusion::RosterToJson(roster));
    return result;
}

// What a change with a typed name that may mean several pets answers: {json, text,
// choices: [{name}]}, the roster unchanged.
val choicesOf(const fusion::Roster &roster, const fusion::RosterTyped &answer)
{
    val result = changedRoster(roster);
    result.set("text", fusion::NameResolutionText(answer.name, fusion::PetKind::Parent));
    val choices = val::array();
    for (std::size_t i = 0; i < answer.name.choices.size(); ++i) {
        val choice = val::object();
        choice.set("name", answer.name.choices[i]);
        choices.set(i, choice);
    }
    result.set("choices", choices);
    return result;
}

class Calculator
{
public:
    Calculator()
        : m_data(petdata::PetData::empty())
        , m_random(fusion::Random::fromClock())
    {
    }

    // The texts the window shows in its boxes, so the page says exactly the same.
    static val messages()
    {
        val texts = val::object();
        texts.set("missingDataFile", std::string(petdata::MissingDataFileMessage));
        texts.set("fusionFailed", std::string(fusion::FusionFailedMessage));
        texts.set("needTwoPets", std::string(fusion::NeedTwoPetsMessage));
        return texts;
    }

    // What the page's panels are built from: the names the core words things with,
    // the egg panel's starting state, the ranges of its boxes and the grid's cap.
    static val constants()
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
    val load(std::string bytes)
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

    std::uint32_t randomState() const { return m_random.state(); }
    void setRandomState(std::uint32_t state) { m_random.setState(state); }

    // The names list of a series list's entry index; a bad record ends the list and
    // the pets found before it stay, beside the error.
    val petsOfSeries(std::int32_t index, bool fused) const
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
    val pet(const std::string &name) const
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

    // "查询融合": {fused, code, note} for a prediction, else {messages: [...]} for the
    // boxes the window shows one after the other (with the note too when a main and a
    // sub pet failed to fuse). The note names the pets used and what the draw gave with
    // its chance, then every outcome with the drawn one marked when the draw could have
    // gone otherwise, or why the pair can only fail. seed: a generator state for this
    // query alone; absent, the page's generator draws and moves on.
    val query(const std::string &main, const std::string &sub, const std::string &fused,
        std::int32_t fusedSeriesIndex, const val &seed)
    {
        return guarded([&] {
            fusion::Random once(given(seed) ? seed.as<std::uint32_t>() : 0);
            fusion::Random &random = given(seed) ? once : m_random;
            val result = val::object();
            val messages = val::array();
            switch (fusion::ChooseQueryDirection(!main.empty(), !sub.empty(), !fused.empty())) {
            case fusion::QueryDirection::Forward: {
                const auto prediction = fusion::PredictFusedPet(*m_data, random, main, sub);
                result.set("code", prediction.code);
                result.set("note", drawnNote(main, sub, prediction.code));
                if (prediction.succeeded())
                    result.set("fused", *prediction.name);
                else
                    messages.call<void>("push", std::string(fusion::FusionFailedMessage));
                break;
            }
            case fusion::QueryDirection::NeedTwoPets:
                messages.call<void>("push", std::string(fusion::NeedTwoPetsMessage));
                break;
            case fusion::QueryDirection::Reverse: {
                const auto seriesNames = m_data->ListSeries();
                if (main.empty())
                    messages.call<void>("push",
                        fusion::CandidateText(fusion::FindMainPet(
                            *m_data, random, sub, fused, fusedSeriesIndex, seriesNames)));
                if (sub.empty())
                    messages.call<void>("push",
                        fusion::CandidateText(fusion::FindSubPet(
                            *m_data, random, main, fused, fusedSeriesIndex, seriesNames)));
                break;
            }
            }
            result.set("messages", messages);
            return result;
        });
    }

    // Every outcome of a main and a first sub pet with its chance and the draws behind it.
    val odds(const std::string &main, const std::string &sub) const
    {
        return guarded([&] {
            val outcomes = val::array();
            std::size_t i = 0;
            const auto found = fusion::PredictionOdds(*m_data, main, sub);
            for (const fusion::Outcome &outcome : found) {
                val entry = val::object();
                entry.set("code", outcome.code);
                entry.set("name", outcome.name ? val(*outcome.name) : val::null());
                entry.set("nameText", fusion::OutcomeName(outcome));
                entry.set("probability", outcome.probability);
                entry.set("chanceText", fusion::ChanceText(outcome.probability));
                entry.set("drawsText", fusion::DrawsText(outcome.draws));
                entry.set("states", static_cast<double>(outcome.states));
                val draws = val::array();
                std::size_t d = 0;
                for (const fusion::ElementDraw &draw : outcome.draws) {
                    val pair = val::object();
                    pair.set("mainElement", draw.mainElement);
                    pair.set("subElement", draw.subElement);
                    pair.set("probability", draw.probability());
                    draws.set(d++, pair);
                }
                entry.set("draws", draws);
                outcomes.set(i++, entry);
            }
            val result = val::object();
            result.set("outcomes", outcomes);
            result.set("summary", fusion::OutcomesSummary(main, sub, found));
            result.set("copyText", fusion::OutcomesCopyText(main, sub, found));
            return result;
        });
    }

private:
    // "岚背蜥 × 赤螯蟹 → 岳鸣凤 50%", then OutcomeNote when the draw had a choice, or
    // WhyFusionFails when the pair can only fail.
    std::string drawnNote(
        const std::string &main, const std::string &sub, std::int32_t drawnCode) const
    {
        const auto outcomes = fusion::PredictionOdds(*m_data, main, sub);
        const auto drawn = std::find_if(outcomes.begin(), outcomes.end(),
            [&](const fusion::Outcome &outcome) { return outcome.code == drawnCode; });
        std::string note;
        auto addLine = [&note](const std::string &line) {
            if (!line.empty())
                note += (note.empty() ? "" : "\n") + line;
        };
        if (drawn != outcomes.end())
            addLine(fusion::FusionLine(main, sub, fusion::OutcomeName(*drawn), drawn->probability));
        if (outcomes.size() > 1)
            addLine(fusion::OutcomeNote(outcomes, drawnCode));
        else
            addLine(fusion::WhyFusionFails(*m_data, main, sub));
        return note;
    }

    // Where a pet's series stands in a panel's series list: the parent series index, or
    // for a fused pet its fused series index. Throws ConversionError for a bad record.
    std::int32_t listEntryOf(const std::string &name, bool fused) const
    {
        const std::int32_t series = m_data->ReadPetValue(name, petdata::field::Series);
        return fused ? petdata::fusedSeriesIndexOf(series) : series;
    }

public:
    // The reverse search of "查询融合" for one missing parent, with the page's generator
    // or a state of its own.
    val findParent(
        bool mainMissing, const std::string &present, const std::string &fused, const val &seed)
    {
        return guarded([&] {
            fusion::Random once(given(seed) ? seed.as<std::uint32_t>() : 0);
            fusion::Random &random = given(seed) ? once : m_random;
            const std::int32_t fusedSeries = listEntryOf(fused, true);
            const auto seriesNames = m_data->ListSeries();
            const auto found = mainMissing
                ? fusion::FindMainPet(*m_data, random, present, fused, fusedSeries, seriesNames)
                : fusion::FindSubPet(*m_data, random, present, fused, fusedSeries, seriesNames);
            val list = val::array();
            for (std::size_t i = 0; i < found.size(); ++i) {
                val entry = val::object();
                entry.set("series", found[i].series);
                entry.set("seriesName", found[i].seriesName);
                entry.set("pet", found[i].pet);
                list.set(i, entry);
            }
            val result = val::object();
            result.set("candidates", list);
            result.set("text", fusion::CandidateText(found));
            return result;
        });
    }

    // Every pet that can be the missing parent, with its exact chance.
    val candidates(bool mainMissing, const std::string &present, const std::string &fused) const
    {
        return guarded([&] {
            const fusion::MissingParent missing
                = mainMissing ? fusion::MissingParent::Main : fusion::MissingParent::Sub;
            const std::int32_t fusedSeries = listEntryOf(fused, true);
            const auto found = fusion::FindCandidates(
                *m_data, missing, present, fused, fusedSeries, m_data->ListSeries());
            val list = val::array();
            for (std::size_t i = 0; i < found.size(); ++i) {
                val entry = val::object();
                entry.set("series", found[i].series);
                entry.set("seriesName", found[i].seriesName);
                entry.set("pet", found[i].pet);
                entry.set("probability", found[i].probability);
                entry.set("chanceText", fusion::ChanceText(found[i].probability));
                list.set(i, entry);
            }
            val result = val::object();
            result.set("candidates", list);
            result.set("missingParent", std::string(fusion::MissingParentName(missing)));
            std::string summary;
            if (found.empty()) {
                const std::string reason
                    = fusion::WhyNoCandidates(*m_data, missing, present, fused, fusedSeries);
                result.set("reason", reason);
                summary = fusion::NoCandidatesText(missing, reason);
            } else {
                summary = fusion::CandidatesSummary(missing, present, fused, found.size());
            }
            result.set("summary", summary);
            result.set("copyText", withLines(summary, found, [](const fusion::ParentCandidate &c) {
                return fusion::CandidateLine(c);
            }));
            return result;
        });
    }

    val pairs(const std::string &fused, std::uint32_t limit) const
    {
        return guarded([&] {
            const fusion::PairList found = fusion::FindPairs(*m_data, fused, limit);
            val list = val::array();
            for (std::size_t i = 0; i < found.pairs.size(); ++i) {
                const fusion::PetPair &pair = found.pairs[i];
                val entry = val::object();
                entry.set("main", pair.main);
                entry.set("mainSeries", pair.mainSeries);
                entry.set("sub", pair.sub);
                entry.set("subSeries", pair.subSeries);
                entry.set("probability", pair.probability);
                entry.set("chanceText", fusion::ChanceText(pair.probability));
                list.set(i, entry);
            }
            val result = val::object();
            result.set("pairs", list);
            result.set("total", static_cast<double>(found.total));
            const std::string summary = fusion::PairsSummary(*m_data, fused, found);
            result.set("summary", summary);
            result.set("copyText", withLines(summary, found.pairs, [&](const fusion::PetPair &p) {
                return fusion::FusionLine(p.main, p.sub, fused, p.probability);
            }));
            return result;
        });
    }

    // parents: main, first and second sub pet, each {picked, stats, belowLevel80}.
    static val egg(const val &parents)
    {
        return guarded([&] {
            auto parent = [&](int i) {
                const val p = parents[i];
                return fusion::EggParent {
                    p["picked"].as<bool>(), statsOf(p["stats"]), p["belowLevel80"].as<bool>()};
            };
            const fusion::EggShares shares
                = fusion::ExplainEggShares(parent(0), parent(1), parent(2));
            val result = val::object();
            result.set("egg", array(shares.steps.egg));
            result.set("shares",
                array(std::vector<std::string>(shares.lines.begin(), shares.lines.end())));
            return result;
        });
    }

    // The hatched stats of egg after the grid's twenty cells, with every step.
    static val hatch(const val &egg, const val &cells)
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
                array(fusion::HatchExplanationLines(
                    fusion::ExplainHatchInWords(statsOf(egg), plan))));
            result.set("steps", explained);
            result.set("rows", rows);
            return result;
        });
    }

    // The grid's cap after a cell's text became value (cells already hold it):
    // {capped: the number to write back} or {capped: null}.
    static val cappedMedicineCount(const val &cells, const std::string &value)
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
    static std::string medicineCountText(const val &cells, const val &capped)
    {
        return fusion::MedicineCountText(fusion::MedicinesInGrid(medicineTextsOf(cells)),
            given(capped) ? std::optional(capped.as<std::int32_t>()) : std::nullopt);
    }

    // goal: {stat: 0..3}, {total: true} or {reach: [体, 攻, 防, 敏]}; inventory: twenty
    // counts laid out like the grid, null or absent for as many as wanted, or absent.
    static val bestPlan(const val &egg, const val &goal, const val &inventory, std::int32_t cap)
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
    val search(const std::string &text)
    {
        return guarded([&] {
            val list = val::array();
            std::size_t i = 0;
            for (const fusion::PetSearchHit &hit : petSearch().find(text)) {
                val entry = val::object();
                entry.set("name", hit.name);
                entry.set("series", hit.series);
                entry.set("fused", hit.fused);
                entry.set(
                    "seriesName", m_data->seriesName(petdata::SeriesId {hit.fused, hit.series}));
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
    val resolvePet(const std::string &text, bool fused)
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

    // The rules, each worked out for main and sub; empty names take the file's first
    // two parent pets, as the examples do when the player names none.
    val rules(const std::string &main, const std::string &sub) const
    {
        return guarded([&] {
            val list = val::array();
            std::size_t i = 0;
            for (const fusion::RuleSection &section : fusion::RuleSections(*m_data, main, sub)) {
                val entry = val::object();
                entry.set("title", section.title);
                entry.set("formula", section.formula);
                entry.set("example", array(section.example));
                list.set(i++, entry);
            }
            val result = val::object();
            result.set("sections", list);
            return result;
        });
    }

    // ---- 我的宠物 ----

    // What the table shows of a roster text: {json (normalised), entries: [{id, name,
    // stats, belowLevel80, note, known, text}], stock: twenty counts or null}.
    val roster(const std::string &json) const
    {
        return guarded([&] {
            const fusion::Roster read = rosterOf(json);
            val entries = val::array();
            for (std::size_t i = 0; i < read.entries().size(); ++i) {
                const fusion::RosterEntry &entry = read.entries()[i];
                val shown = val::object();
                shown.set("id", static_cast<double>(entry.id));
                shown.set("name", entry.name);
                shown.set("stats", array(entry.stats));
                shown.set("belowLevel80", entry.belowLevel80);
                shown.set("note", entry.note);
                shown.set("known", fusion::IsKnownPet(*m_data, entry));
                shown.set("text", fusion::RosterPetText(entry));
                entries.set(i, shown);
            }
            val result = changedRoster(read);
            result.set("entries", entries);
            result.set("stock", inventoryArray(read.stock()));
            return result;
        });
    }

    // What the player reads when the roster kept from the last visit could not be read
    // and was kept aside under the key place.
    static std::string rosterKeptAside(const std::string &reason, const std::string &place)
    {
        return reason + "\n原来的内容已另存为“" + place + "”，我的宠物从空白开始。";
    }

    // The names the 添加 box suggests for the text typed so far, best first.
    val rosterSuggest(const std::string &text)
    {
        return guarded([&] {
            val result = val::object();
            result.set("names", array(fusion::RosterNameSuggestions(petSearch(), text)));
            return result;
        });
    }

    // A pet typed or picked, added with the stats and flag given as the roster takes a
    // typed name: {json, id, status}, or {json, text, choices} when it may mean several
    // pets.
    val rosterAdd(const std::string &json, const val &entry)
    {
        return guarded([&] {
            fusion::Roster changed = rosterOf(json);
            const fusion::RosterTyped answer = changed.add(petSearch(), rosterEntryOf(entry));
            if (answer.needsChoice())
                return choicesOf(changed, answer);
            val result = changedRoster(changed);
            result.set("id", static_cast<double>(answer.id));
            result.set("status", fusion::RosterAddedText(*changed.find(answer.id)));
            return result;
        });
    }

    // The entry with id takes entry's name, stats, flag and note, keeping its id and
    // place: {json}, or {json, text, choices} when a new name may mean several pets.
    val rosterEdit(const std::string &json, double id, const val &entry)
    {
        return guarded([&] {
            fusion::Roster changed = rosterOf(json);
            const fusion::RosterEntry read = rosterEntryOf(entry);
            fusion::RosterEdit edit;
            edit.name = read.name;
            for (std::size_t s = 0; s < read.stats.size(); ++s)
                edit.stats[s] = read.stats[s];
            edit.belowLevel80 = read.belowLevel80;
            edit.note = read.note;
            const fusion::RosterTyped answer
                = changed.edit(petSearch(), static_cast<std::int64_t>(id), edit);
            if (answer.needsChoice())
                return choicesOf(changed, answer);
            return changedRoster(changed);
        });
    }

    // {json, index, status}: index is where the entry stood, for putting it back.
    static val rosterRemove(const std::string &json, double id)
    {
        return guarded([&] {
            fusion::Roster changed = rosterOf(json);
            const fusion::RosterRemoval removed = changed.remove(static_cast<std::int64_t>(id));
            val result = changedRoster(changed);
            result.set("index", static_cast<double>(removed.index));
            result.set("status", fusion::RosterRemovedText(1));
            return result;
        });
    }

    // Undoes a removal: the entry comes back with its id, at index, as the roster restores
    // (an entry whose id is there already is back already): {json, restored, status}.
    static val rosterRestore(const std::string &json, double id, const val &entry, double index)
    {
        return guarded([&] {
            fusion::Roster changed = rosterOf(json);
            fusion::RosterRemoval removed {
                rosterEntryOf(entry), static_cast<std::size_t>(std::max(index, 0.0))};
            removed.entry.id = static_cast<std::int64_t>(id);
            const std::size_t restored = changed.restore({removed});
            val result = changedRoster(changed);
            result.set("restored", static_cast<double>(restored));
            result.set("status", fusion::RosterRestoredText(restored));
            return result;
        });
    }

    // The medicine stock: twenty counts, null for unlimited.
    static val rosterSetStock(const std::string &json, const val &counts)
    {
        return guarded([&] {
            fusion::Roster changed = rosterOf(json);
            changed.setStock(inventoryOf(counts));
            return changedRoster(changed);
        });
    }

    // An import file's bytes (JSON, or CSV in UTF-8 or GB18030), all or nothing:
    // {json, imported, status}, or the core's message listing every bad line.
    static val rosterImport(const std::string &json, const std::string &bytes)
    {
        return guarded([&] {
            fusion::Roster changed = rosterOf(json);
            const std::size_t imported = changed.add(fusion::ImportRosterEntries(bytes)).size();
            val result = changedRoster(changed);
            result.set("imported", static_cast<double>(imported));
            result.set("status", fusion::RosterImportedText(imported));
            return result;
        });
    }

    // {text}: the roster file's JSON, or CSV with a byte-order mark as spreadsheets read it.
    static val rosterExport(const std::string &json, bool csv)
    {
        return guarded([&] {
            const fusion::Roster read = rosterOf(json);
            val result = val::object();
            result.set("text", csv ? fusion::RosterToCsv(read) : fusion::RosterToJson(read));
            return result;
        });
    }

    // ---- 最强配方 ----

    // Every fused pet the roster can make: {fused: [{name, probability, chanceText, pairs}]}.
    val reachable(const std::string &json) const
    {
        return guarded([&] {
            const fusion::RecipeSolver solver(*m_data, rosterOf(json));
            val list = val::array();
            std::size_t i = 0;
            for (const fusion::ReachableFused &pet : solver.reachable()) {
                val entry = val::object();
                entry.set("name", pet.name);
                entry.set("probability", pet.probability);
                entry.set("chanceText", fusion::ChanceText(pet.probability));
                entry.set("pairs", static_cast<double>(pet.pairs));
                list.set(i++, entry);
            }
            val result = val::object();
            result.set("fused", list);
            return result;
        });
    }

    // request: {target ('' for any), goal (as bestPlan's), cap, minChance (0..1), useSub2,
    // top}; progress(done) is called as the search goes on. Answers {columns (as
    // recipeColumns), recipes,
    // ranked, front, frontLine, valueName, heading, copyText, summary}, the texts as every
    // face shows them; each recipe with the cells of the columns, its copy line (text) and
    // its share code. A front point beyond the best top is appended to recipes, as
    // karvelin-cli lists it.
    val solve(const std::string &json, const val &request, const val &progress) const
    {
        return guarded([&] {
            fusion::RecipeRequest asked;
            asked.target = request["target"].as<std::string>();
            asked.goal = planGoalOf(request["goal"]);
            asked.medicineCap = request["cap"].as<std::int32_t>();
            asked.minChance = request["minChance"].as<double>();
            asked.useSub2 = request["useSub2"].as<bool>();
            asked.top = request["top"].as<std::uint32_t>();
            const fusion::RecipeSolver solver(*m_data, rosterOf(json));
            const fusion::RecipeResult found = solver.solve(asked, [&](double done) {
                if (given(progress))
                    progress(done);
                return true;
            });

            const fusion::RecipeListing listed = fusion::ListRecipes(found);
            val front = val::array();
            for (std::size_t i = 0; i < found.front.size(); ++i) {
                const fusion::Recipe &point = found.front[i];
                val shown = val::object();
                shown.set("probability", point.probability);
                shown.set("chanceText", fusion::ChanceText(point.probability));
                shown.set("value", fusion::RecipeGoalValue(asked.goal, point));
                shown.set("label", fusion::RecipeGoalValueText(asked.goal, point));
                shown.set("recipe", static_cast<double>(listed.frontAt[i]));
                front.set(i, shown);
            }
            val recipes = val::array();
            for (std::size_t i = 0; i < listed.recipes.size(); ++i)
                recipes.set(
                    i, recipeView(solver.roster(), *listed.recipes[i], i + 1, asked.target));
            val result = val::object();
            result.set("columns", recipeColumns(asked.target));
            result.set("recipes", recipes);
            result.set("ranked", static_cast<double>(found.recipes.size()));
            result.set("front", front);
            result.set("frontLine", fusion::RecipeFrontLine(asked.goal, found.front));
            result.set("valueName", fusion::RecipeGoalValueName(asked.goal));
            result.set("heading", fusion::RecipeHeadingText(asked.target, asked.goal));
            result.set("copyText",
                fusion::RecipesCopyText(solver.roster(), asked.target, asked.goal, found));
            // Why nothing meets the request, or that the recipes are the closest.
            result.set("summary", fusion::NoRecipeText(asked, found));
            return result;
        });
    }

    // What the status line says after a copy (fusion::CopiedText), as the desktop says it.
    static std::string copiedText(const std::string &copied) { return fusion::CopiedText(copied); }

    // ---- Share codes ----

    // The code of a setup as the page holds it: {parents: [{name, stats, belowLevel80} or
    // null] ×3, cells: the grid's twenty texts, target}. Answers {code}.
    static val shareCode(const val &setup)
    {
        return guarded([&] {
            fusion::SharedSetup shared;
            for (std::size_t i = 0; i < shared.parents.size(); ++i) {
                const val parent = setup["parents"][i];
                if (given(parent))
                    shared.parents[i] = fusion::SharedPet {parent["name"].as<std::string>(),
                        statsOf(parent["stats"]), parent["belowLevel80"].as<bool>()};
            }
            shared.grid = fusion::MedicinePlanFromTexts(medicineTextsOf(setup["cells"]));
            if (given(setup["target"]))
                shared.target = setup["target"].as<std::string>();
            val result = val::object();
            result.set("code", fusion::EncodeShareCode(shared));
            return result;
        });
    }

    // A code or a whole link, decoded and checked against the data file before anything
    // is shown: {parents: [{name, series, stats, belowLevel80} or null] ×3, plan: twenty
    // counts, target}, or {error} with the whole code refused.
    val openShareCode(const std::string &text) const
    {
        return guarded([&] {
            const fusion::SharedSetup shared = fusion::DecodeShareCode(text);
            fusion::CheckSharedSetup(*m_data, shared);
            return setupView(shared);
        });
    }

private:
    val setupView(const fusion::SharedSetup &shared) const
    {
        val parents = val::array();
        for (std::size_t i = 0; i < shared.parents.size(); ++i) {
            const auto &parent = shared.parents[i];
            if (!parent) {
                parents.set(i, val::null());
                continue;
            }
            val shown = val::object();
            shown.set("name", parent->name);
            shown.set("series", listEntryOf(parent->name, false));
            shown.set("stats", array(parent->stats));
            shown.set("belowLevel80", parent->belowLevel80);
            parents.set(i, shown);
        }
        val result = val::object();
        result.set("parents", parents);
        result.set("plan", planCells(shared.grid));
        result.set("target", shared.target);
        return result;
    }

    // The table's columns in the core's order: {title, key}, the key naming what the column
    // holds for the page's styles.
    static val recipeColumns(const std::string &target)
    {
        static constexpr std::array<const char *, fusion::RecipeColumnCount> Keys {"rank", "target",
            "main", "sub1", "sub2", "chance", "egg", "feed", "medicines", "hatched"};
        val columns = val::array();
        std::size_t i = 0;
        for (const fusion::RecipeColumn column : fusion::RecipeColumns(target)) {
            val shown = val::object();
            shown.set("title", std::string(fusion::RecipeColumnHeading(column)));
            shown.set("key", std::string(Keys[static_cast<std::size_t>(column)]));
            columns.set(i++, shown);
        }
        return columns;
    }

    // A recipe as the page's table and buttons use it; its owned pets by id, as
    // karvelin-cli --json names them.
    val recipeView(const fusion::Roster &roster, const fusion::Recipe &recipe, std::size_t rank,
        const std::string &target) const
    {
        const auto pet
            = [&](std::size_t at) { return static_cast<double>(roster.entries()[at].id); };
        val shown = val::object();
        shown.set("target", recipe.target);
        shown.set("main", pet(recipe.main));
        shown.set("sub1", pet(recipe.sub1));
        shown.set("sub2", recipe.sub2 ? val(pet(*recipe.sub2)) : val::null());
        shown.set("probability", recipe.probability);
        shown.set("egg", array(recipe.egg));
        shown.set("plan", planCells(recipe.plan.plan));
        shown.set("medicines", recipe.plan.medicines);
        shown.set("hatched", array(recipe.plan.hatched));
        shown.set("cells", array(fusion::RecipeCells(roster, recipe, rank, target)));
        shown.set("text", fusion::RecipeText(roster, recipe));
        shown.set("share",
            fusion::EncodeShareCode(fusion::SetupFromRecipe(roster, recipe, recipe.target)));
        return shown;
    }

    const fusion::PetSearch &petSearch()
    {
        if (!m_search)
            m_search = std::make_unique<fusion::PetSearch>(*m_data);
        return *m_search;
    }

    std::shared_ptr<const petdata::PetData> m_data;
    std::unique_ptr<fusion::PetSearch> m_search; // built from m_data on first use
    fusion::Random m_random;
};

} // namespace

EMSCRIPTEN_BINDINGS(karvelin)
{
    emscripten::class_<Calculator>("Calculator")
        .constructor<>()
        .class_function("messages", &Calculator::messages)
        .class_function("constants", &Calculator::constants)
        .function("load", &Calculator::load)
        .function("randomState", &Calculator::randomState)
        .function("setRandomState", &Calculator::setRandomState)
        .function("petsOfSeries", &Calculator::petsOfSeries)
        .function("pet", &Calculator::pet)
        .function("query", &Calculator::query)
        .function("odds", &Calculator::odds)
        .function("findParent", &Calculator::findParent)
        .function("candidates", &Calculator::candidates)
        .function("pairs", &Calculator::pairs)
        .class_function("egg", &Calculator::egg)
        .class_function("hatch", &Calculator::hatch)
        .class_function("cappedMedicineCount", &Calculator::cappedMedicineCount)
        .class_function("medicineCountText", &Calculator::medicineCountText)
        .class_function("bestPlan", &Calculator::bestPlan)
        .function("search", &Calculator::search)
        .function("resolvePet", &Calculator::resolvePet)
        .function("rules", &Calculator::rules)
        .function("roster", &Calculator::roster)
        .class_function("rosterKeptAside", &Calculator::rosterKeptAside)
        .function("rosterSuggest", &Calculator::rosterSuggest)
        .function("rosterAdd", &Calculator::rosterAdd)
        .function("rosterEdit", &Calculator::rosterEdit)
        .class_function("rosterRemove", &Calculator::rosterRemove)
        .class_function("rosterRestore", &Calculator::rosterRestore)
        .class_function("rosterSetStock", &Calculator::rosterSetStock)
        .class_function("rosterImport", &Calculator::rosterImport)
        .class_function("rosterExport", &Calculator::rosterExport)
        .function("reachable", &Calculator::reachable)
        .function("solve", &Calculator::solve)
        .class_function("copiedText", &Calculator::copiedText)
        .class_function("shareCode", &Calculator::shareCode)
        .function("openShareCode", &Calculator::openShareCode);
}
