/*
 * Holds the wording for share codes that are refused or were made on other data. The checks
 * themselves happen at the callers; these functions put the role, name, value or version they are
 * given into a fixed sentence. ShareCodeDataNotice alone may answer with an empty string, which
 * means there is nothing to warn about.
 */
#include "words/sharecodes.h"

namespace fusion {

std::string_view ParentRoleName(std::size_t parent)
{
    static constexpr std::array<std::string_view, 3> Names {"主体", "客体1", "客体2"};
    // parent is unsigned, so this one comparison also catches a negative number converted to it: 2
    // gives 客体2, 3 and above give ？.
    return parent < Names.size() ? Names[parent] : "？";
}

std::string_view ShareCodeForeignText()
{
    return "这不是本程序的分享码。";
}

std::string_view ShareCodeDamagedText()
{
    return "分享码已损坏（校验不符），请重新复制完整的分享码。";
}

std::string_view ShareCodeCutShortText()
{
    return "分享码不完整，可能只复制了一部分。";
}

std::string_view ShareCodeTrailingText()
{
    return "分享码末尾多出了内容，请重新复制。";
}

std::string ShareCodeNewerText(std::int32_t version)
{
    return "这个分享码来自更新的版本（格式 " + std::to_string(version)
        + "），请更新本程序后再打开。";
}

std::string ShareCodeValueText(std::string_view what, std::int64_t value)
{
    return "分享码里的" + std::string(what) + "超出范围：" + std::to_string(value);
}

std::string ShareCodeNameText(std::string_view what)
{
    return "分享码里的" + std::string(what) + "名字无效（空的、过长或不是文字）。";
}

std::string_view ShareCodeDataIdText()
{
    return "分享码里的数据版本无效。";
}

std::string ShareCodeDataNotice(std::string_view codeDataId, std::string_view hereDataId)
{
    // An empty id means the code names no data, so there is nothing to compare and no notice is
    // given.
    if (codeDataId.empty() || codeDataId == hereDataId)
        return {};
    return "分享码来自另一份数据（" + std::string(codeDataId) + "），这里是 "
        + std::string(hereDataId) + "；结果可能不同";
}

std::string SharedPetMissingText(std::string_view role, std::string_view name)
{
    return "分享码里的" + std::string(role) + "“" + std::string(name) + "”在当前数据文件中没有。";
}

std::string SharedFusedParentText(std::string_view role, std::string_view name)
{
    return "分享码里的" + std::string(role) + "“" + std::string(name) + "”是融合宠物，不能作父母。";
}

std::string SharedTargetNotFusedText(std::string_view name)
{
    return "分享码里的目标“" + std::string(name) + "”不是融合宠物。";
}

} // namespace fusion
