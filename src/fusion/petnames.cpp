/*
 * Turns typed text into one pet of the wanted kind, a list to choose from, or a message saying why
 * there is neither. ResolvePetName sorts the search's hits by kind, and NameResolutionText words
 * the outcome, so it needs the same typed text and kind that produced the resolution. PetFilter
 * searches once, when built, and keeps then tests each pet against the stored names and series.
 */
#include "fusion/petnames.h"

#include "petdata/casefolding.h"

#include <algorithm>

namespace fusion {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view Spaces = " \t\r\n";
    const std::size_t first = text.find_first_not_of(Spaces);
    if (first == std::string_view::npos)
        return {};
    // The last non-space exists because a first one was found: for "  ab " first is 2 and last is
    // 3, so the length is 2. The result is a view into the caller's text.
    return text.substr(first, text.find_last_not_of(Spaces) - first + 1);
}

// A few names of a list, so a message stays one line: "岚尾狐、露尾狐等 12 只".
std::string someNames(const std::vector<std::string> &names)
{
    constexpr std::size_t Shown = 5;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
        text += (i == 0 ? "" : "、") + names[i];
    if (names.size() > Shown)
        text += "等 " + std::to_string(names.size()) + " 只";
    return text;
}

} // namespace

NameResolution ResolvePetName(const PetSearch &search, std::string_view text, PetKind kind)
{
    NameResolution resolution;
    text = trimmed(text);
    if (text.empty())
        return resolution;
    const bool wantFused = kind == PetKind::Fused;
    const std::vector<PetSearchHit> hits = search.find(text);
    // An exact name is always the search's first find.
    if (!hits.empty() && petdata::caseFolded(hits.front().name) == petdata::caseFolded(text)) {
        // A full name settles the matter even when longer names also match, and it does so for the
        // wrong kind too. The name is taken in the data's spelling, not as typed.
        resolution.name = hits.front().name;
        resolution.result = hits.front().fused == wantFused ? NameResolution::Result::Exact
                                                            : NameResolution::Result::WrongKind;
        if (resolution.result == NameResolution::Result::WrongKind)
            resolution.choices.push_back(resolution.name);
        return resolution;
    }
    std::vector<std::string> fitting;
    std::vector<std::string> other;
    for (const PetSearchHit &hit : hits)
        (hit.fused == wantFused ? fitting : other).push_back(hit.name);
    // Hits of the wrong kind count only when nothing fits: one fitting hit among three others is
    // still Unique.
    if (fitting.size() == 1) {
        resolution.result = NameResolution::Result::Unique;
        resolution.name = fitting.front();
    } else if (fitting.size() > 1) {
        resolution.result = NameResolution::Result::Several;
        resolution.choices = std::move(fitting);
    } else if (!other.empty()) {
        resolution.result = NameResolution::Result::WrongKind;
        // Copied before other is moved from on the next line.
        resolution.name = other.front();
        resolution.choices = std::move(other);
    } else {
        resolution.result = NameResolution::Result::None;
    }
    return resolution;
}

std::string NameResolutionText(
    const NameResolution &resolution, std::string_view typed, PetKind kind)
{
    const std::string text(trimmed(typed));
    switch (resolution.result) {
    case NameResolution::Result::Empty:
    case NameResolution::Result::Exact:
        return {};
    case NameResolution::Result::Unique:
        return text + " → " + resolution.name;
    case NameResolution::Result::Several:
        return "“" + text + "”可指 " + std::to_string(resolution.choices.size())
            + " 只宠物，请选一只。";
    case NameResolution::Result::None:
        return "没有名为“" + text + "”的宠物";
    case NameResolution::Result::WrongKind: {
        // A single choice does not prove an exact name, since a prefix or pinyin match can also
        // leave just one, so the folded names are compared as well.
        const bool exact = resolution.choices.size() == 1
            && petdata::caseFolded(resolution.name) == petdata::caseFolded(text);
        const std::string found
            = exact ? resolution.name : "“" + text + "”找到的" + someNames(resolution.choices);
        const std::string all = resolution.choices.size() > 1 ? "都" : "";
        return kind == PetKind::Parent ? found + all + "是融合宠物，不能作父母。"
                                       : found + all + "不是融合宠物。";
    }
    }
    return {};
}

PetFilter::PetFilter(const petdata::PetData &data, const PetSearch &search, std::string_view text)
{
    text = trimmed(text);
    if (text.empty())
        return;
    m_all = false;
    for (const PetSearchHit &hit : search.find(text))
        m_names.insert(hit.name);
    const std::string folded = petdata::caseFolded(text);
    const std::vector<std::string> series = data.ListSeries();
    // Indexed by series number in ListSeries order, which is how keeps looks it up.
    m_series.resize(series.size());
    for (std::size_t index = 0; index < series.size(); ++index)
        m_series[index] = petdata::caseFolded(series[index]).find(folded) != std::string::npos;
}

bool PetFilter::keeps(std::string_view name, std::int32_t series) const
{
    if (m_all)
        return true;
    // A negative series wraps to a huge index here, so the signed value is tested before m_series
    // is read; such a pet can still be kept by name.
    const auto index = static_cast<std::size_t>(series);
    return (series >= 0 && index < m_series.size() && m_series[index]) || m_names.contains(name);
}

} // namespace fusion
