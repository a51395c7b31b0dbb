// The core as the web page sees it: one Calculator per page, holding the data file the
// player chose and the page's own element generator, answering in plain JS objects.
// Every method answers; a failure the player may read comes back as {error: message},
// so the page shows the window's error box and stays usable. The methods live by family,
// one file each; bindings.cpp names them to JS.

#pragma once

#include "convert.h"

#include "fusion/random.h"
#include "fusion/recipe.h"
#include "formats/sharecode.h"
#include "search/petsearch.h"

#include <cstdint>
#include <memory>
#include <string>

namespace webapi {

class Calculator
{
public:
    // The panels (panels.cpp): the data file, the pet panels, search and names typed, the
    // egg, the grid and the best plan.
    Calculator();
    static val messages();
    static val constants();
    val load(std::string bytes);
    std::uint32_t randomState() const;
    void setRandomState(std::uint32_t state);
    val petsOfSeries(std::int32_t index, bool fused) const;
    val pet(const std::string &name) const;
    static val egg(const val &parents);
    static val hatch(const val &egg, const val &cells);
    static val cappedMedicineCount(const val &cells, const std::string &value);
    static std::string medicineCountText(const val &cells, const val &capped);
    static val bestPlan(const val &egg, const val &goal, const val &inventory, std::int32_t cap);
    val search(const std::string &text);
    val resolvePet(const std::string &text, bool fused);

    // The answers (answers.cpp): a prediction, the odds, the missing parents, the pairs and
    // the rules.
    val query(const std::string &main, const std::string &sub, const std::string &fused,
        std::int32_t fusedSeriesIndex, const val &seed);
    val odds(const std::string &main, const std::string &sub) const;
    val findParent(
        bool mainMissing, const std::string &present, const std::string &fused, const val &seed);
    val candidates(bool mainMissing, const std::string &present, const std::string &fused) const;
    val pairs(const std::string &fused, std::uint32_t limit) const;
    val rules(const std::string &main, const std::string &sub) const;

    // 我的宠物 (roster.cpp).
    val roster(const std::string &json) const;
    static std::string rosterKeptAside(const std::string &reason, const std::string &place);
    val rosterSuggest(const std::string &text);
    val rosterAdd(const std::string &json, const val &entry);
    val rosterEdit(const std::string &json, double id, const val &entry);
    static val rosterRemove(const std::string &json, double id);
    static val rosterRestore(const std::string &json, double id, const val &entry, double index);
    static val rosterSetStock(const std::string &json, const val &counts);
    static val rosterImport(const std::string &json, const std::string &bytes);
    static val rosterExport(const std::string &json, bool csv);

    // 最强配方 (recipe.cpp).
    val reachable(const std::string &json) const;
    val solve(const std::string &json, const val &request, const val &progress) const;
    static std::string copiedText(const std::string &copied);

    // Share codes (share.cpp).
    static val shareCode(const val &setup);
    val openShareCode(const std::string &text) const;

    // 实测核对, the journal and the data version (observe.cpp).
    val observe(const val &observed);
    static val observationWords();
    val journal(const std::string &json) const;
    val journalAdd(const std::string &json, const val &observed);
    static val journalRemove(const std::string &json, double id);
    val journalCheck(const std::string &json, double id) const;
    static val journalImport(const std::string &json, const std::string &bytes);
    static val journalExport(const std::string &json, bool csv);
    static std::string journalKeptAside(const std::string &reason, const std::string &place);
    val dataVersion() const;
    val dataDiff(
        std::string bytes, const std::string &journalJson, const std::string &rosterJson) const;

private:
    std::int32_t listEntryOf(const std::string &name, bool fused) const;
    const fusion::PetSearch &petSearch();
    std::string drawnNote(
        const std::string &main, const std::string &sub, std::int32_t drawnCode) const;
    static val recipeColumns(const std::string &target);
    val recipeView(const fusion::Roster &roster, const fusion::Recipe &recipe, std::size_t rank,
        const std::string &target) const;
    val setupView(const fusion::SharedSetup &shared) const;
    fusion::Observation resolvedObservation(const val &observed);
    val checkView(const fusion::Observation &observation) const;

    std::shared_ptr<const petdata::PetData> m_data;
    std::unique_ptr<fusion::PetSearch> m_search; // built from m_data on first use
    fusion::Random m_random;
};

} // namespace webapi
