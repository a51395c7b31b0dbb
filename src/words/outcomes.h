#pragma once

#include "fusion/candidates.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// What a fusion gives and what a reverse search finds, as every face words it.

// "主体出火 × 客体出风".
std::string DrawText(const ElementDraw &draw);
// The draws behind an outcome joined by "；", each followed by its chance when
// withChances ("主体出火 × 客体出风 25%"); "（有一方没有元素）" when there are none.
std::string DrawsText(const std::vector<ElementDraw> &draws, bool withChances = false);
// The fused pet's name, or "融合出错！" (FusionFailedMessage) when the file names none.
std::string OutcomeName(const Outcome &outcome);
// "岚尾狐 × 赤甲龟".
std::string ParentsText(std::string_view main, std::string_view sub);
// "岚尾狐 × 赤甲龟 → 岳鸣凤 62.5%": one outcome or one pair, as copied for a chat.
std::string FusionLine(
    std::string_view main, std::string_view sub, std::string_view fused, double probability);
// One FusionLine per outcome, one a line (no line break after the last).
std::string OutcomesCopyText(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes);
// "结果确定：岚尾狐 × 赤甲龟 → 岳鸣凤 100%" for one outcome, else "岚尾狐 × 赤甲龟 共有 3 种可能的结果，合计 100%。";
// empty for none.
std::string OutcomesSummary(
    std::string_view main, std::string_view sub, const std::vector<Outcome> &outcomes);
// The note beside a drawn fused pet: "这次抽取可能的结果：", then "岳鸣凤 62.5%" per
// outcome, the drawn code's marked "  ← 本次".
std::string OutcomeNote(const std::vector<Outcome> &outcomes, std::int32_t drawnCode);

// ---- Reverse searches ----

// "青岚系 岚尾狐 62.5%", with "（本次未列出）" when one click of the search did not list it.
std::string CandidateLine(const ParentCandidate &candidate, bool listed = true);
// One CandidateLine per candidate, one a line, marked unless listed names it.
std::string CandidateLines(
    const std::vector<ParentCandidate> &candidates, const std::vector<ListedCandidate> &listed);
// "与客体1「岚尾狐」融合出「岳鸣凤」，可作主体的宠物共 3 个。"; with kept, the count a
// filter left: "…可作主体的宠物筛选后 1 个（共 3 个）。"
std::string CandidatesSummary(MissingParent missing, std::string_view present,
    std::string_view fused, std::size_t count, std::optional<std::size_t> kept = std::nullopt);
// "没有可作主体的宠物：" and the reason (WhyNoCandidates below).
std::string NoCandidatesText(MissingParent missing, std::string_view reason);
// What the classic search box says above its list: how many one click listed, or that
// it listed none of candidateCount that could be, or NoCandidatesText.
std::string ReverseSearchNote(MissingParent missing, std::size_t listedCount,
    std::size_t candidateCount, std::string_view reason);

// Why no pair of parents gives fusedName: it has no record, or no pair fuses into it.
std::string NoPairReason(const petdata::PetData &data, std::string_view fusedName);
// "能融合出「岳鸣凤」的组合共 120 对，按概率列出前 100 对。" ("…共 3 对。" when all are
// listed; "…筛选后 28 对（共 120 对）…" when a filter narrowed them); "没有能融合出「岳鸣凤」
// 的组合：" and NoPairReason when there is none.
std::string PairsSummary(
    const petdata::PetData &data, std::string_view fusedName, const PairList &pairs);

// The same, in the player's words ("客体1「岚尾狐」属青岚系，和哪个系的宠物融合都得不到晨曦系的宠物。"),
// naming series by the data file's lists; also when presentName is empty (not chosen).
// Empty when FindCandidates finds some. Throws where ExplainNoCandidates does.
std::string WhyNoCandidates(const petdata::PetData &data, MissingParent missing,
    std::string_view presentName, std::string_view fusedName, std::int32_t fusedSeriesIndex);

} // namespace fusion
