// 我的宠物.

#include "calculator.h"

#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "fusion/roster.h"
#include "search/petnames.h"
#include "words/roster.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webapi {

// What the table shows of a roster text: {json (normalised), entries: [{id, name,
// stats, belowLevel80, note, known, text}], stock: twenty counts or null}.
val Calculator::roster(const std::string &json) const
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
std::string Calculator::rosterKeptAside(const std::string &reason, const std::string &place)
{
    return fusion::RosterKeptAsideText(reason, place);
}

// The names the 添加 box suggests for the text typed so far, best first.
val Calculator::rosterSuggest(const std::string &text)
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
val Calculator::rosterAdd(const std::string &json, const val &entry)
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
val Calculator::rosterEdit(const std::string &json, double id, const val &entry)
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
val Calculator::rosterRemove(const std::string &json, double id)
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
val Calculator::rosterRestore(const std::string &json, double id, const val &entry, double index)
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
val Calculator::rosterSetStock(const std::string &json, const val &counts)
{
    return guarded([&] {
        fusion::Roster changed = rosterOf(json);
        changed.setStock(inventoryOf(counts));
        return changedRoster(changed);
    });
}

// An import file's bytes (JSON, or CSV in UTF-8 or GB18030), all or nothing:
// {json, imported, status}, or the core's message listing every bad line.
val Calculator::rosterImport(const std::string &json, const std::string &bytes)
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
val Calculator::rosterExport(const std::string &json, bool csv)
{
    return guarded([&] {
        const fusion::Roster read = rosterOf(json);
        val result = val::object();
        result.set("text", csv ? fusion::RosterToCsv(read) : fusion::RosterToJson(read));
        return result;
    });
}

} // namespace webapi
