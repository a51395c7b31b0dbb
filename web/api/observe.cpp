// 实测核对, the journal that keeps what the game gave, and the data file's version and diff.

#include "calculator.h"

#include "formats/journal.h"
#include "fusion/dataversion.h"
#include "fusion/observation.h"
#include "search/petnames.h"
#include "words/chances.h"
#include "words/observation.h"
#include "words/outcomes.h"
#include "words/roster.h"
#include "words/search.h"

#include <emscripten/val.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#ifndef KARVELIN_VERSION
#define KARVELIN_VERSION "?"
#endif

namespace webapi {

namespace {

val statsFitArray(const std::optional<fusion::StatsFit> &fit)
{
    if (!fit)
        return val::null();
    val shown = val::object();
    shown.set("fits", fit->fits);
    shown.set("computed", array(fit->computed));
    shown.set("observed", array(fit->observed));
    return shown;
}

std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The names typed into the 实测 section, each as the panels resolve them: the pet when one
// fits, else the resolution's words ("lwh" that several fit, that none does) as the error.
fusion::Observation Calculator::resolvedObservation(const val &observed)
{
    fusion::Observation observation = observationOf(observed);
    const auto resolve = [&](std::string &name, fusion::PetKind kind) {
        if (name.empty())
            return;
        const fusion::NameResolution found = fusion::ResolvePetName(petSearch(), name, kind);
        if (!found.resolved())
            throw petdata::Error(fusion::NameResolutionText(found, kind));
        name = found.name;
    };
    resolve(observation.main.name, fusion::PetKind::Parent);
    resolve(observation.sub1.name, fusion::PetKind::Parent);
    if (observation.sub2)
        resolve(observation.sub2->name, fusion::PetKind::Parent);
    resolve(observation.fused, fusion::PetKind::Fused);
    observation.dataId = fusion::DataVersionOf(*m_data).id;
    if (const std::string problem = fusion::ObservationProblem(observation); !problem.empty())
        throw petdata::Error(problem);
    return observation;
}

// What 核对 shows: {fits, verdict, text, explanationText, report, fusion: {fits,
// probability, chanceText, outcomes: [{name, nameText, chanceText, probability, observed}]},
// egg and hatch ({fits, computed, observed} or null), explanations: [{kind: 'entered' or
// 'data', text}], observation (the names resolved)}, every text as karvelin-cli observe
// words it.
val Calculator::checkView(const fusion::Observation &observation) const
{
    const fusion::ObservationCheck check = fusion::CheckObservation(*m_data, observation);
    val outcomes = val::array();
    for (std::size_t i = 0; i < check.fusion.outcomes.size(); ++i) {
        const fusion::Outcome &outcome = check.fusion.outcomes[i];
        val shown = val::object();
        shown.set("name", outcome.name ? val(*outcome.name) : val::null());
        shown.set("nameText", fusion::OutcomeName(outcome));
        shown.set("probability", outcome.probability);
        shown.set("chanceText", fusion::ChanceText(outcome.probability));
        shown.set("observed", outcome.name && *outcome.name == observation.fused);
        outcomes.set(i, shown);
    }
    val fusionFit = val::object();
    fusionFit.set("fits", check.fusion.fits);
    fusionFit.set("probability", check.fusion.probability);
    fusionFit.set("chanceText", fusion::ChanceText(check.fusion.probability));
    fusionFit.set("outcomes", outcomes);
    val explanations = val::array();
    for (std::size_t i = 0; i < check.explanations.size(); ++i) {
        const fusion::ObservationChange &change = check.explanations[i];
        val shown = val::object();
        shown.set("kind", std::string(change.entered() ? "entered" : "data"));
        shown.set("text", fusion::ObservationChangeText(*m_data, observation, change));
        explanations.set(i, shown);
    }
    val result = val::object();
    result.set("fits", check.fits());
    result.set("verdict", fusion::ObservationVerdict(observation, check));
    result.set("text", fusion::ObservationText(*m_data, observation, check));
    result.set("explanationText", fusion::ObservationExplanationText(*m_data, observation, check));
    result.set("report",
        fusion::ObservationReport(
            *m_data, observation, check, fusion::DataVersionOf(*m_data), KARVELIN_VERSION));
    result.set("fusion", fusionFit);
    result.set("egg", statsFitArray(check.egg));
    result.set("hatch", statsFitArray(check.hatch));
    result.set("explanations", explanations);
    result.set("observation", observationArray(observation));
    return result;
}

// 核对: observed (observationOf's shape) checked against the data file.
val Calculator::observe(const val &observed)
{
    return guarded([&] { return checkView(resolvedObservation(observed)); });
}

// The captions beside an outcome list and the computed/observed rows, as every face says
// them.
val Calculator::observationWords()
{
    val words = val::object();
    words.set("observedMark", std::string(fusion::ObservedOutcomeMark()));
    words.set("computed", std::string(fusion::ComputedStatsCaption()));
    words.set("observed", std::string(fusion::ObservedStatsCaption()));
    return words;
}

// What the journal's list shows of a journal text, each kept observation checked against
// the data file loaded now: {json, entries: [{id, line, date, dataId, fits, fitWord}],
// misfits, summary (JournalFitText), recheck (JournalRecheckText)}.
val Calculator::journal(const std::string &json) const
{
    return guarded([&] {
        const fusion::Journal read = journalOf(json);
        val entries = val::array();
        std::size_t fit = 0;
        for (std::size_t i = 0; i < read.observations.size(); ++i) {
            const fusion::Observation &observation = read.observations[i];
            const bool fits = fusion::CheckObservation(*m_data, observation).fits();
            fit += fits ? 1 : 0;
            val shown = val::object();
            shown.set("id", static_cast<double>(observation.id));
            shown.set("line", fusion::ObservationLine(observation));
            shown.set("date", fusion::DateText(observation.madeAt));
            shown.set("dataId", observation.dataId);
            shown.set("fits", fits);
            shown.set("fitWord", std::string(fusion::FitWord(fits)));
            entries.set(i, shown);
        }
        const std::size_t total = read.observations.size();
        val result = changedJournal(read);
        result.set("entries", entries);
        result.set("misfits", static_cast<double>(total - fit));
        result.set("summary", fusion::JournalFitText(total, fit));
        result.set("recheck", fusion::JournalRecheckText(total, total - fit));
        return result;
    });
}

// 记下: observed checked and appended with the time and the data version:
// {json, id, status}, or the core's refusal (a name, a stat, the journal full).
val Calculator::journalAdd(const std::string &json, const val &observed)
{
    return guarded([&] {
        fusion::Journal changed = journalOf(json);
        fusion::Observation observation = resolvedObservation(observed);
        observation.madeAt = secondsNow();
        const std::int64_t id = changed.add(std::move(observation));
        val result = changedJournal(changed);
        result.set("id", static_cast<double>(id));
        result.set("status", fusion::JournalAddedText(id));
        return result;
    });
}

// {json, status}; an id not in the journal changes nothing.
val Calculator::journalRemove(const std::string &json, double id)
{
    return guarded([&] {
        fusion::Journal changed = journalOf(json);
        changed.remove(static_cast<std::int64_t>(id));
        val result = changedJournal(changed);
        result.set("status", fusion::JournalRemovedText(static_cast<std::int64_t>(id)));
        return result;
    });
}

// A kept observation checked again against the data file loaded now, as observe answers.
val Calculator::journalCheck(const std::string &json, double id) const
{
    return guarded([&] {
        const fusion::Journal read = journalOf(json);
        const fusion::Observation *observation = read.find(static_cast<std::int64_t>(id));
        if (!observation)
            return errorResult(fusion::JournalRemovedText(static_cast<std::int64_t>(id)));
        return checkView(*observation);
    });
}

// An import file's text (a journal, a list of observations, or CSV), all or nothing:
// {json, imported, status}, or the core's message listing every bad line.
val Calculator::journalImport(const std::string &json, const std::string &bytes)
{
    return guarded([&] {
        fusion::Journal changed = journalOf(json);
        const std::vector<fusion::Observation> observations = fusion::ImportObservations(bytes);
        for (const fusion::Observation &observation : observations)
            changed.add(observation);
        val result = changedJournal(changed);
        result.set("imported", static_cast<double>(observations.size()));
        result.set("status", fusion::JournalImportedText(observations.size()));
        return result;
    });
}

// {text}: the journal file's JSON, or CSV with a byte-order mark.
val Calculator::journalExport(const std::string &json, bool csv)
{
    return guarded([&] {
        const fusion::Journal read = journalOf(json);
        val result = val::object();
        result.set("text", csv ? fusion::JournalToCsv(read) : fusion::JournalToJson(read));
        return result;
    });
}

std::string Calculator::journalKeptAside(const std::string &reason, const std::string &place)
{
    return fusion::JournalKeptAsideText(reason, place);
}

// The data file loaded now: {id, idText ("数据版本 1a2b3c4d"), text (with the counts),
// sha256}.
val Calculator::dataVersion() const
{
    return guarded([&] {
        const fusion::DataVersion version = fusion::DataVersionOf(*m_data);
        val result = val::object();
        result.set("id", version.id);
        result.set("idText", fusion::DataIdText(version));
        result.set("text", fusion::DataVersionText(version));
        result.set("sha256", version.sha256);
        return result;
    });
}

// The data file loaded now against another's bytes, with what it means for the journal and
// the roster (their texts, empty for none): {same, text, nowMisfit, nowFit}.
val Calculator::dataDiff(
    std::string bytes, const std::string &journalJson, const std::string &rosterJson) const
{
    return guarded([&] {
        const auto after = petdata::PetData::fromBytes(std::move(bytes));
        const fusion::Journal kept = journalOf(journalJson);
        const fusion::Roster roster = rosterOf(rosterJson);
        const fusion::Roster *owned = roster.entries().empty() ? nullptr : &roster;
        const fusion::DataDiff diff
            = fusion::DiffPetData(*m_data, *after, kept.observations, owned);
        const auto ids = [](const std::vector<std::int64_t> &list) {
            val shown = val::array();
            for (std::size_t i = 0; i < list.size(); ++i)
                shown.set(i, static_cast<double>(list[i]));
            return shown;
        };
        val result = val::object();
        result.set("same", diff.sameData());
        result.set("text", fusion::DataDiffText(*m_data, *after, diff, owned));
        result.set("nowMisfit", ids(diff.nowMisfit));
        result.set("nowFit", ids(diff.nowFit));
        return result;
    });
}

} // namespace webapi
