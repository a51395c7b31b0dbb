/*
 * Turns the results of fusions and reverse searches into Chinese sentences for display or copying;
 * nothing is kept between calls. Small builders feed larger ones: ParentsText goes into
 * FusionLine, which gives each line of OutcomesCopyText and the single-outcome form of
 * OutcomesSummary. For a reverse search that finds nothing, WhyNoCandidates words the cause, and
 * that text is then handed as the reason to NoCandidatesText or ReverseSearchNote. PairsSummary
 * needs no such hand-over, as it asks NoPairReason itself.
 */
#include "words/outcomes.h"

#include "words/chances.h"
#include "words/names.h"
#include "words/wordparts.h"

#include <set>

namespace fusion {

using namespace wordparts;

namespace {

// "共 120 对", or "筛选后 28 对（共 120 对）" when a filter kept fewer.
std::string countText(std::uint64_t count, std::optional<std::uint64_t> kept, std::string_view unit)
{
    const std::string all = "共 " + std::to_string(count) + " " + std::string(unit);
    // kept is tested for being present, not for being above zero: a filter that leaves nothing
    // still gives "筛选后 0 对（共 120 对）", while nullopt gives plain "共 120 对".
    return kept ? "筛选后 " + std::to_string(*kept) + " " + std::string(unit) + "（" + all + "）"
                : all;
}

} // namespace

std::string DrawText(const ElementDraw &draw)
{
    return "主体出" + std::string(ElementName(draw.mainElement)) + " × 客体出"
        + std::string(ElementName(draw.subElement));
}

std::string DrawsText(const std::vector<ElementDraw> &draws, bool withChances)
{
    if (draws.empty())
        return "（有一方没有元素）";
    std::string text;
    for (const ElementDraw &draw : draws) {
        // text is empty only before the first draw, so the separator falls between draws and not
        // at either end.
        text += (text.empty() ? "" : "；") + DrawText(draw);
        if (withChances)
            text += " " + ChanceText(draw.probability());
    }
    return text;
}

std::string OutcomeName(const Outcome &outcome)
{
    return outcome.name ? *outcome.name : std::string(FusionFailedMessage);
}

std::string ParentsText(std::string_view main, std::string_view sub)
{
    return std::string(main) + " × " + std::string(sub);
}

std::string FusionLine(
    std::string_view main, std::string_view sub, std::string_view fused, double probability)
{
    return ParentsText(main, sub) + " → " + std::string(fused) + " " + ChanceText(probability);
}

std::string OutcomesCopyText(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes)
{
    return joinedLines(outcomes, [&](const Outcome &outcome) {
        return FusionLine(main, sub, OutcomeName(outcome), outcome.probability);
    });
}

std::string OutcomesSummary(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes)
{
    if (outcomes.empty())
        return {};
    if (outcomes.size() == 1)
        return "结果确定："
            + FusionLine(main, sub, OutcomeName(outcomes.front()), outcomes.front().probability);
    // The 100% is fixed wording, not a sum of the probabilities, so outcomes must be the full list
    // for these parents and not a filtered part of it.
    return ParentsText(main, sub) + " 共有 " + std::to_string(outcomes.size())
        + " 种可能的结果，合计 100%。";
}

std::string OutcomeNote(const std::vector<Outcome> &outcomes, std::int32_t drawnCode)
{
    std::string note = "这次抽取可能的结果：";
    for (const Outcome &outcome : outcomes) {
        note += "\n" + OutcomeName(outcome) + " " + ChanceText(outcome.probability);
        // Matched by code rather than by name, because outcomes without a name all read as
        // FusionFailedMessage and only the code tells them apart. A drawnCode that no outcome has
        // leaves the list unmarked.
        if (outcome.code == drawnCode)
            note += "  ← 本次";
    }
    return note;
}

std::string CandidateLine(const ParentCandidate &candidate, bool listed)
{
    return candidate.seriesName + " " + candidate.pet + " " + ChanceText(candidate.probability)
        + (listed ? "" : "（本次未列出）");
}

std::string CandidateLines(
    const std::vector<ParentCandidate> &candidates, const std::vector<ListedCandidate> &listed)
{
    // The set holds views of the names, not copies, so it must not outlive listed, and the loop
    // has to bind each candidate by reference. Only the pet's name is compared, and a pet listed
    // twice counts once.
    std::set<std::string_view> shown;
    for (const ListedCandidate &candidate : listed)
        shown.insert(candidate.pet);
    return joinedLines(candidates, [&](const ParentCandidate &candidate) {
        return CandidateLine(candidate, shown.contains(candidate.pet));
    });
}

std::string CandidatesSummary(MissingParent missing, std::string_view present,
    std::string_view fused, std::size_t count, std::optional<std::size_t> kept)
{
    return "与" + std::string(PresentParentName(missing)) + quoted(present) + "融合出"
        + quoted(fused) + "，可作" + std::string(MissingParentName(missing)) + "的宠物"
        + countText(count, kept, "个") + "。";
}

std::string NoCandidatesText(MissingParent missing, std::string_view reason)
{
    return "没有可作" + std::string(MissingParentName(missing)) + "的宠物：" + std::string(reason);
}

std::string ReverseSearchNote(MissingParent missing, std::size_t listedCount,
    std::size_t candidateCount, std::string_view reason)
{
    const std::string parent(MissingParentName(missing));
    // The order of the tests matters: a listed pet wins, then pets that could be found but were
    // not drawn this time, and only with both counts at zero is reason used. With 0 listed and 5
    // candidates the player is told that 5 pets have a chance.
    if (listedCount > 0)
        return "可作" + parent + "的宠物（本次列出 " + std::to_string(listedCount) + " 个）";
    if (candidateCount > 0)
        return "本次没有列出可作" + parent + "的宠物：抽到的元素都不合。共有 "
            + std::to_string(candidateCount) + " 个宠物有机会，见详细信息。";
    return NoCandidatesText(missing, reason);
}

std::string WhyNoCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex)
{
    const std::string present(PresentParentName(missing));
    // A parent not yet chosen is reported here only if the fused pet has a record. Without one the
    // call goes on to ExplainNoCandidates, since choosing a parent would not help the player then.
    if (presentName.empty() && data.recordOf(fusedName))
        return present + "还没有选，没有可以配对的一方。";
    const NoCandidateReason reason
        = ExplainNoCandidates(data, missing, presentName, fusedName, fusedSeriesIndex);
    const std::string parent = present + quoted(presentName);
    const std::string fused = quoted(fusedName);
    // A lambda, so that the list is built only for the two causes that name series. It reads
    // reason by reference and joins the names with "、", for example "青岚系、第31系" when the file has
    // no name for number 31.
    auto seriesList = [&] {
        std::string list;
        // Series of the rule's table that the file does not name, by their number.
        for (const std::int32_t series : reason.series) {
            std::string name = data.seriesName(series);
            if (name.empty())
                name = "第" + std::to_string(series) + "系";
            list += (list.empty() ? "" : "、") + name;
        }
        return list;
    };
    switch (reason.cause) {
    case NoCandidateCause::None:
        return {};
    case NoCandidateCause::NoFusedRecord:
        return "融宠" + fused + "在数据文件里没有记录。";
    case NoCandidateCause::NoPresentRecord:
        return parent + "在数据文件里没有记录。";
    case NoCandidateCause::PresentWithoutElements:
        return parent + "没有任何元素，融合不出宠物。";
    case NoCandidateCause::NoSeriesClass: {
        // Fused pets sit outside the rule's series table: no class ever takes them in.
        if (petdata::seriesIdOf(reason.presentSeries).fused)
            return parent + "是融合宠物，不能作父母。";
        std::string fusedSeries = data.fusedSeriesName(fusedSeriesIndex);
        // The number is fusedSeriesIndex just as it was passed in, so an unnamed index 3 reads
        // "第3个融合系".
        if (fusedSeries.empty())
            fusedSeries = "第" + std::to_string(fusedSeriesIndex) + "个融合系";
        return parent + "属" + SeriesText(data, reason.presentSeries)
            + "，和哪个系的宠物融合都得不到" + fusedSeries + "的宠物。";
    }
    case NoCandidateCause::SeriesWithoutPets:
        return "能与" + parent + "融合出" + fused + "这一系的是" + seriesList()
            + "，数据文件里这些系没有宠物。";
    case NoCandidateCause::NoElementsFit:
        return seriesList() + "的宠物与" + parent + "融合，不论抽到哪种元素都得不到" + fused + "。";
    }
    // Every case above returns, so this is reached only by a cause that has no case. A cause added
    // to the enum needs its own sentence, or the player gets an empty reason.
    return {};
}

std::string NoPairReason(const petdata::PetData &data, std::string_view fusedName)
{
    // No search is made here. For a pet with a record the answer is simply that no pair gives it,
    // so call this only after a search came back empty, as PairsSummary does.
    if (!data.recordOf(fusedName))
        return "融宠" + quoted(fusedName) + "在数据文件里没有记录。";
    return "没有哪一对宠物融合能得到" + quoted(fusedName) + "。";
}

std::string PairsSummary(
    const petdata::PetData &data, std::string_view fusedName, const PairList &pairs)
{
    // This tests total and not kept: when pairs exist but the filter removed them all, the player
    // still gets the count sentence with 0 kept, not the claim that the pet cannot be fused.
    if (pairs.total == 0)
        return "没有能融合出" + quoted(fusedName) + "的组合：" + NoPairReason(data, fusedName);
    std::string text = "能融合出" + quoted(fusedName) + "的组合"
        + countText(pairs.total,
            pairs.filtered ? std::optional<std::uint64_t>(pairs.kept) : std::nullopt, "对");
    // The list may be shorter than the count it is drawn from, which is kept under a filter and
    // total otherwise. 120 pairs with 100 listed add "，按概率列出前 100 对"; 28 kept and 28 listed add
    // nothing. The wording promises the most probable pairs, and as nothing is sorted here, pairs
    // must arrive in that order.
    if (pairs.pairs.size() < (pairs.filtered ? pairs.kept : pairs.total))
        text += "，按概率列出前 " + std::to_string(pairs.pairs.size()) + " 对";
    return text + "。";
}

} // namespace fusion
