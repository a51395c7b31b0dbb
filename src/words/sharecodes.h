#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// Why a share code is refused, and the roles it names.

// "主体", "客体1", "客体2" for the parents 0..2 of a setup; "？" outside.
std::string_view ParentRoleName(std::size_t parent);
// Why a text is not a share code this program opens, in the player's words.
std::string_view ShareCodeForeignText(); // not one of ours at all
std::string_view ShareCodeDamagedText(); // the checksum disagrees
std::string_view ShareCodeCutShortText(); // fewer bytes than it says it holds
std::string_view ShareCodeTrailingText(); // more bytes than it says it holds
std::string ShareCodeNewerText(std::int32_t version);
// A value no setup holds: what ("主体的攻", "药品格子", ...) and the value.
std::string ShareCodeValueText(std::string_view what, std::int64_t value);
// A name no setup holds (empty, not UTF-8, longer than a name may be).
std::string ShareCodeNameText(std::string_view what);
// What CheckSharedSetup refuses: "分享码里的主体“X”在当前数据文件中没有。", "…是融合宠物，
// 不能作父母。", "分享码里的目标“X”不是融合宠物。".
// A data id that is not one: "分享码里的数据版本无效。".
std::string_view ShareCodeDataIdText();
// What a face says before it applies a code made on other data: "分享码来自另一份数据
// （a1b2c3d4），这里是 e5f6a7b8；结果可能不同"; empty when the code names no data or this one.
std::string ShareCodeDataNotice(std::string_view codeDataId, std::string_view hereDataId);
std::string SharedPetMissingText(std::string_view role, std::string_view name);
std::string SharedFusedParentText(std::string_view role, std::string_view name);
std::string SharedTargetNotFusedText(std::string_view name);

} // namespace fusion
