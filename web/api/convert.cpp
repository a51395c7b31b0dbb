/*
 * Translates between the page's JS values and the core's fusion types, in both directions. Readers
 * pull fields out of a val with as<T>(), asking given() first where a field may be missing;
 * builders fill plain JS arrays and objects for the answers. Medicine grids mostly travel as one
 * flat list, cell = stat * MedicineGrades + grade, and readers and builders must agree on that
 * order. Roster and journal travel as JSON text that is parsed and written anew, so nothing is
 * kept here between calls.
 */
#include "convert.h"

#include "fusion/egg.h"
#include "fusion/hatch.h"
#include "fusion/rule.h"
#include "formats/journal.h"
#include "formats/rosterjson.h"
#include "words/names.h"
#include "words/search.h"

namespace webapi {

val array(const std::vector<std::string> &items)
{
    val list = val::array();
    for (std::size_t i = 0; i < items.size(); ++i)
        list.set(i, items[i]);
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

// Reads as many values as Stats holds, by position; further ones are ignored.
fusion::Stats statsOf(const val &values)
{
    fusion::Stats stats {};
    for (std::size_t s = 0; s < stats.size(); ++s)
        stats[s] = values[s].as<std::int32_t>();
    return stats;
}

fusion::MedicineTexts medicineTextsOf(const val &cells)
{
    fusion::MedicineTexts texts;
    for (std::size_t stat = 0; stat < texts.size(); ++stat) {
        // With five grades, stat 2 and grade index 3 read cell 2 * 5 + 3 = 13.
        for (std::size_t grade = 0; grade < texts[stat].size(); ++grade)
            texts[stat][grade] = cells[stat * fusion::MedicineGrades + grade].as<std::string>();
    }
    return texts;
}

// Nested, one inner array per stat, whereas planCells gives the same counts as one flat list.
val planArray(const fusion::MedicinePlan &plan)
{
    val rows = val::array();
    for (std::size_t stat = 0; stat < plan.size(); ++stat)
        rows.set(stat, array(plan[stat]));
    return rows;
}

// Only undefined and null count as missing: 0, false and an empty string are given, so stat 0 is a
// real goal and a stock of 0 a real limit.
bool given(const val &value)
{
    return !value.isUndefined() && !value.isNull();
}

fusion::PlanGoal planGoalOf(const val &goal)
{
    // Tested first, so reach wins when a goal carries both reach and stat. The total field is not
    // read: a goal with neither of the others falls through to the total.
    if (given(goal["reach"]))
        return fusion::ReachStats {statsOf(goal["reach"])};
    if (given(goal["stat"]))
        return fusion::MaximizeStat {goal["stat"].as<int>()};
    return fusion::MaximizeTotal {};
}

fusion::MedicineInventory inventoryOf(const val &counts)
{
    // Cells start without a value, which means unlimited; the loop fills just those the page gave
    // a count for.
    fusion::MedicineInventory have;
    if (!given(counts))
        return have;
    // Undoes the flat layout: cell 13 with five grades is row 13 / 5 = 2, column 13 % 5 = 3.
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
    // Runs on across the rows instead of restarting, which yields the order inventoryOf reads.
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

fusion::Roster rosterOf(const std::string &json)
{
    return json.empty() ? fusion::Roster {} : fusion::RosterFromJson(json);
}

fusion::RosterEntry rosterEntryOf(const val &entry)
{
    // The id is 0 whatever the page sent, so a caller that needs the entry's own id, as a restore
    // does, must set it afterwards.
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

namespace {

fusion::ObservedParent observedParentOf(const val &parent)
{
    return {parent["name"].as<std::string>(), statsOf(parent["stats"]),
        parent["belowLevel80"].as<bool>()};
}

val observedParentArray(const fusion::ObservedParent &parent)
{
    val shown = val::object();
    shown.set("name", parent.name);
    shown.set("stats", array(parent.stats));
    shown.set("belowLevel80", parent.belowLevel80);
    return shown;
}

} // namespace

// Unlike inventoryOf, reads every cell without asking given(), as a plan has no unlimited count:
// all twenty must be numbers.
fusion::MedicinePlan planOf(const val &counts)
{
    fusion::MedicinePlan plan {};
    for (std::size_t cell = 0; cell < 4 * fusion::MedicineGrades; ++cell)
        plan[cell / fusion::MedicineGrades][cell % fusion::MedicineGrades]
            = counts[cell].as<std::int32_t>();
    return plan;
}

fusion::Observation observationOf(const val &observed)
{
    fusion::Observation observation;
    observation.main = observedParentOf(observed["main"]);
    observation.sub1 = observedParentOf(observed["sub1"]);
    if (given(observed["sub2"]))
        observation.sub2 = observedParentOf(observed["sub2"]);
    observation.fused = observed["fused"].as<std::string>();
    if (given(observed["egg"]))
        observation.egg = statsOf(observed["egg"]);
    // A plan of twenty zeros is still an observed plan, distinct from one left out.
    if (given(observed["plan"]))
        observation.plan = planOf(observed["plan"]);
    if (given(observed["hatched"]))
        observation.hatched = statsOf(observed["hatched"]);
    if (given(observed["note"]))
        observation.note = observed["note"].as<std::string>();
    return observation;
}

// Absent optional parts go out as null, which given() treats as missing, so observationOf reads
// the result back to the same parts.
val observationArray(const fusion::Observation &observation)
{
    val shown = val::object();
    shown.set("main", observedParentArray(observation.main));
    shown.set("sub1", observedParentArray(observation.sub1));
    shown.set("sub2", observation.sub2 ? observedParentArray(*observation.sub2) : val::null());
    shown.set("fused", observation.fused);
    shown.set("egg", observation.egg ? array(*observation.egg) : val::null());
    // Must be the flat planCells form, since planOf indexes single cells and could not read
    // planArray's rows.
    shown.set("plan", observation.plan ? planCells(*observation.plan) : val::null());
    shown.set("hatched", observation.hatched ? array(*observation.hatched) : val::null());
    shown.set("note", observation.note);
    return shown;
}

fusion::Journal journalOf(const std::string &json)
{
    return json.empty() ? fusion::Journal {} : fusion::JournalFromJson(json);
}

val changedJournal(const fusion::Journal &journal)
{
    std::string json = fusion::JournalToJson(journal);
    // Called for its exceptions alone; the parsed journal is dropped. A throw leaves before any
    // result exists, so no json reaches the page. It has to come before the move below, which
    // gives the text away.
    fusion::JournalFromJson(json);
    val result = val::object();
    result.set("json", std::move(json));
    return result;
}

} // namespace webapi
