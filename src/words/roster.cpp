#include "words/roster.h"

namespace fusion {

std::string RosterPetText(const RosterEntry &entry)
{
    return "#" + std::to_string(entry.id) + " " + entry.name;
}

std::string RosterAddedText(const RosterEntry &entry)
{
    return "已加入我的宠物：" + RosterPetText(entry);
}

std::string RosterEditedText(const RosterEntry &entry)
{
    return "已修改 " + RosterPetText(entry);
}

std::string RosterRemovedPetText(const RosterEntry &entry)
{
    return "已删除 " + RosterPetText(entry);
}

std::string RosterRemovedText(std::size_t count)
{
    return "已删除 " + std::to_string(count) + " 只（可撤销）";
}

std::string RosterRestoredText(std::size_t count)
{
    return "已恢复 " + std::to_string(count) + " 只";
}

std::string RosterImportedText(std::size_t count)
{
    return "已导入 " + std::to_string(count) + " 只宠物";
}

} // namespace fusion
