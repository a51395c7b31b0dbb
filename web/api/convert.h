// How the page's JS values and the core's values meet: arrays and objects of the answers,
// the page's stats, grids, goals and stock read into the core's types, and the handler
// boundary that turns whatever the core throws into {error: message}.

#pragma once

#include "fusion/medicineplan.h"
#include "fusion/observation.h"
#include "fusion/roster.h"
#include "petdata/petdata.h"

#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace webapi {

using emscripten::val;

val array(const std::vector<std::string> &items);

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

val squaresOf(const std::array<std::int32_t, petdata::ElementCount> &elements);

val errorResult(const std::string &message);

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

fusion::Stats statsOf(const val &values);

// Twenty cells, 体力 1级..5级 first, as the grid reads row by row.
fusion::MedicineTexts medicineTextsOf(const val &cells);

val planArray(const fusion::MedicinePlan &plan);

bool given(const val &value);

// {stat: 0..3}, {total: true} or {reach: [体, 攻, 防, 敏]}.
fusion::PlanGoal planGoalOf(const val &goal);

// Twenty counts laid out like the grid, null or absent for as many as wanted; the whole
// list absent for no limit at all.
fusion::MedicineInventory inventoryOf(const val &counts);

val inventoryArray(const fusion::MedicineInventory &have);

val planCells(const fusion::MedicinePlan &plan);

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
fusion::Roster rosterOf(const std::string &json);

// {name, stats, belowLevel80, note} from the page, as the player gave it.
fusion::RosterEntry rosterEntryOf(const val &entry);

val changedRoster(const fusion::Roster &roster);

// What a change with a typed name that may mean several pets answers: {json, text,
// choices: [{name}]}, the roster unchanged.
val choicesOf(const fusion::Roster &roster, const fusion::RosterTyped &answer);

// 实测 as the page holds it: {main, sub1, sub2 or null: {name, stats, belowLevel80}, fused,
// egg, plan (twenty counts), hatched: null or absent when not observed, note}. Names as the
// player typed them.
fusion::Observation observationOf(const val &observed);
// The parents, fused pet, stats, plan and note of observation, in observationOf's shape.
val observationArray(const fusion::Observation &observation);
// Twenty counts laid out like the grid.
fusion::MedicinePlan planOf(const val &counts);

// The journal as the page keeps it: the core's journal JSON; an empty text is an empty one.
fusion::Journal journalOf(const std::string &json);
// {json}: journal's text, read back before it is answered, so the page never keeps a text
// the core would refuse on the next visit.
val changedJournal(const fusion::Journal &journal);

} // namespace webapi
