/*
 * Builds the Chinese sentences shown after a change to the roster, and the captions of the
 * medicine stock grid. Messages about a single pet all embed RosterPetText, so a change to its
 * "#id name" form reaches them together. Nothing is stored or looked up: the texts come from the
 * arguments and literals alone.
 */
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

namespace {

// what is the only wording that differs between the two callers; it names the list that starts
// again from blank.
std::string keptAsideText(std::string_view reason, std::string_view place, std::string_view what)
{
    return std::string(reason) + "\n原来的内容已另存为“" + std::string(place) + "”，"
        + std::string(what) + "从空白开始。";
}

} // namespace

std::string RosterKeptAsideText(std::string_view reason, std::string_view place)
{
    return keptAsideText(reason, place, "我的宠物");
}

std::string JournalKeptAsideText(std::string_view reason, std::string_view place)
{
    return keptAsideText(reason, place, "实测记录");
}

std::string_view StockTitle()
{
    // A view of a literal, which lives as long as the program, so callers may keep it.
    return "药品库存（空着为不限）";
}

std::string_view StockSharedText()
{
    return "与我的宠物共用：这里改了，我的宠物和最强配方也用改后的。";
}

std::string_view StockAllUnlimitedCaption()
{
    return "全部不限";
}

std::string_view StockRestZeroCaption()
{
    return "其余为0";
}

std::string StockNotKeptText(std::string_view reason)
{
    return "这份库存只用于本页，未存入我的宠物：" + std::string(reason);
}

} // namespace fusion
