/*
 * Turns what a player types into pets: the text is resolved to one name or a list of choices, or
 * it becomes a filter that decides which pets stay. Both paths trim the text first and rely on
 * PetSearch::find, whose hits come best first. The filter searches once, in its constructor, so
 * each later check is only a lookup.
 */
#include "search/petnames.h"

#include "petdata/casefolding.h"

namespace fusion {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view Spaces = " \t\r\n";
    const std::size_t first = text.find_first_not_of(Spaces);
    if (first == std::string_view::npos)
        return {};
    // For "  ab " first is 2 and the last kept byte is 3, so 3 - 2 + 1 = 2 bytes remain, still a
    // view into the caller's text.
    return text.substr(first, text.find_last_not_of(Spaces) - first + 1);
}

} // namespace

NameResolution ResolvePetName(const PetSearch &search, std::string_view text, PetKind kind)
{
    NameResolution resolution;
    text = trimmed(text);
    resolution.typed = text;
    if (text.empty())
        return resolution;
    const auto fits = [kind](const PetSearchHit &hit) {
        return kind == PetKind::Any || hit.fused == (kind == PetKind::Fused);
    };
    const std::vector<PetSearchHit> hits = search.find(text);
    // An exact name is always the search's first find.
    if (!hits.empty() && petdata::caseFolded(hits.front().name) == petdata::caseFolded(text)) {
        resolution.name = hits.front().name;
        resolution.result = fits(hits.front()) ? NameResolution::Result::Exact
                                               : NameResolution::Result::WrongKind;
        if (resolution.result == NameResolution::Result::WrongKind)
            resolution.choices.push_back(resolution.name);
        // Returning before the hits are counted keeps longer names from making an exact one
        // ambiguous: with pets ab and abc, typing ab gives Exact, not Several.
        return resolution;
    }
    std::vector<std::string> fitting;
    std::vector<std::string> other;
    // Both lists keep the order of the hits, so front() is the best match of its group.
    for (const PetSearchHit &hit : hits)
        (fits(hit) ? fitting : other).push_back(hit.name);
    if (fitting.size() == 1) {
        resolution.result = NameResolution::Result::Unique;
        resolution.name = fitting.front();
    } else if (fitting.size() > 1) {
        resolution.result = NameResolution::Result::Several;
        resolution.choices = std::move(fitting);
    } else if (!other.empty()) {
        resolution.result = NameResolution::Result::WrongKind;
        resolution.name = other.front();
        resolution.choices = std::move(other);
    } else {
        resolution.result = NameResolution::Result::None;
    }
    return resolution;
}

std::string UnknownPetText(std::string_view name)
{
    return "没有名为“" + std::string(name) + "”的宠物";
}

PetFilter::PetFilter(const petdata::PetData &data, const PetSearch &search, std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return;
    // From here on, text that matches nothing keeps no pet rather than all of them.
    m_all = false;
    for (const PetSearchHit &hit : search.find(text))
        m_names.insert(hit.name);
    const std::string folded = petdata::caseFolded(text);
    const std::vector<std::string> series = data.ListSeries();
    m_series.resize(series.size());
    for (std::size_t index = 0; index < series.size(); ++index)
        m_series[index] = petdata::caseFolded(series[index]).find(folded) != std::string::npos;
}

bool PetFilter::keeps(std::string_view name, std::int32_t series) const
{
    if (m_all)
        return true;
    const auto index = static_cast<std::size_t>(series);
    // m_series is indexed by parent series only; a fused PetSearchHit carries an index into the
    // fused list, so a fused pet must come in as -1.
    return (series >= 0 && index < m_series.size() && m_series[index]) || m_names.contains(name);
}

} // namespace fusion
