// The answers: a prediction, the odds, the missing parents, the pairs and the rules.

#include "calculator.h"

#include "fusion/candidates.h"
#include "fusion/fusionfailure.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "search/petnames.h"
#include "words/names.h"
#include "words/chances.h"
#include "words/explain.h"
#include "words/outcomes.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webapi {

// "查询融合": {fused, code, note} for a prediction, else {messages: [...]} for the
// boxes the window shows one after the other (with the note too when a main and a
// sub pet failed to fuse). The note names the pets used and what the draw gave with
// its chance, then every outcome with the drawn one marked when the draw could have
// gone otherwise, or why the pair can only fail. seed: a generator state for this
// query alone; absent, the page's generator draws and moves on.
val Calculator::query(const std::string &main, const std::string &sub, const std::string &fused,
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

// "岚背蜥 × 赤螯蟹 → 岳鸣凤 50%", then OutcomeNote when the draw had a choice, or
// WhyFusionFails when the pair can only fail; nothing for a pair sure to give its pet.
std::string Calculator::drawnNote(
    const std::string &main, const std::string &sub, std::int32_t drawnCode) const
{
    const auto outcomes = fusion::PredictionOdds(*m_data, main, sub);
    const auto drawn = std::find_if(outcomes.begin(), outcomes.end(),
        [&](const fusion::Outcome &outcome) { return outcome.code == drawnCode; });
    // As the desktop: a pair that can give one fused pet only needs no note, whatever it
    // gives; one that can only fail still says why.
    if (outcomes.size() == 1 && drawn != outcomes.end() && drawn->name)
        return {};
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

// Every outcome of a main and a first sub pet with its chance and the draws behind it.
val Calculator::odds(const std::string &main, const std::string &sub) const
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

// The reverse search of "查询融合" for one missing parent, with the page's generator
// or a state of its own.
val Calculator::findParent(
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
val Calculator::candidates(
    bool mainMissing, const std::string &present, const std::string &fused) const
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

val Calculator::pairs(const std::string &fused, std::uint32_t limit) const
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

// The rules, each worked out for main and sub; empty names take the file's first
// two parent pets, as the examples do when the player names none.
val Calculator::rules(const std::string &main, const std::string &sub) const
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

} // namespace webapi
