#pragma once

#include "fusion/roster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// 我的宠物 in words: how an owned pet is named.

// "#3 岚尾狐": an owned pet by its id and name, as recipes name it.
std::string RosterPetText(const RosterEntry &entry);

} // namespace fusion
