#pragma once

#include "fusion/roster.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fusion {

// 我的宠物 in words: how an owned pet is named, and what a face says after a change.
// (The refusals are the roster's own, beside it in fusion/roster.h.)

// "#3 岚尾狐": an owned pet by its id and name, as recipes name it.
std::string RosterPetText(const RosterEntry &entry);

// "已加入我的宠物：#3 岚尾狐".
std::string RosterAddedText(const RosterEntry &entry);
// "已修改 #3 岚尾狐".
std::string RosterEditedText(const RosterEntry &entry);
// "已删除 #3 岚尾狐", where no undo follows.
std::string RosterRemovedPetText(const RosterEntry &entry);
// "已删除 2 只（可撤销）".
std::string RosterRemovedText(std::size_t count);
// "已恢复 2 只".
std::string RosterRestoredText(std::size_t count);
// "已导入 12 只宠物".
std::string RosterImportedText(std::size_t count);
// What the player reads when the page's kept 我的宠物 (实测记录) could not be read and was
// kept aside under place: reason, then "原来的内容已另存为“place”，我的宠物从空白开始。".
std::string RosterKeptAsideText(std::string_view reason, std::string_view place);
std::string JournalKeptAsideText(std::string_view reason, std::string_view place);

// The medicine stock, one for 我的宠物, 孵化 and 最强配方, as its grid says it: the title,
// what the 孵化 page says of it, the two quick ways to say what the player has ("全部不限",
// and "其余为0" for "only what I typed"), and what an edit the roster could not keep
// leaves (reason: the roster's words).
std::string_view StockTitle(); // "药品库存（空着为不限）"
std::string_view StockSharedText();
std::string_view StockAllUnlimitedCaption(); // "全部不限"
std::string_view StockRestZeroCaption(); // "其余为0"
std::string StockNotKeptText(std::string_view reason);

} // namespace fusion
