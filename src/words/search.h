#pragma once

#include "search/petnames.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// What the player reads about a name typed or searched for.

// UnknownPetText ("没有名为“X”的宠物") sits beside ResolvePetName, whose refusal it is.
// "没有找到匹配“X”的宠物".
std::string NoSearchHitsText(std::string_view text);
// What the player reads about a name typed for a pet of kind: "lwh → 岚尾狐" when the
// search's only find is used, "“hu”可指 12 只宠物，请选一只。", UnknownPetText, or why the
// pets found are of the other kind ("岳鸣凤是融合宠物，不能作父母。"); empty for an exact
// name and for nothing typed.
std::string NameResolutionText(const NameResolution &resolution, PetKind kind);
// Why a name given where no one can pick from a list (karvelin-cli) names no pet, after
// UnknownPetText: "（可指 3 只宠物：岚尾狐、露尾狐、雷尾狐）" (at most ten named, "等" for
// more), or why the pets found are of the other kind ("（“lwh”找到的岚尾狐、露尾狐、雷尾狐都
// 不是融合宠物）"); empty when the search finds nothing.
std::string UnresolvedNameReason(const NameResolution &resolution, PetKind kind);

} // namespace fusion
