// Share codes.

#include "calculator.h"

#include "formats/sharecode.h"
#include "fusion/medicineplan.h"

#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webapi {

// The code of a setup as the page holds it: {parents: [{name, stats, belowLevel80} or
// null] ×3, cells: the grid's twenty texts, target}. Answers {code}.
val Calculator::shareCode(const val &setup)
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
val Calculator::openShareCode(const std::string &text) const
{
    return guarded([&] {
        const fusion::SharedSetup shared = fusion::DecodeShareCode(text);
        fusion::CheckSharedSetup(*m_data, shared);
        return setupView(shared);
    });
}

val Calculator::setupView(const fusion::SharedSetup &shared) const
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

} // namespace webapi
