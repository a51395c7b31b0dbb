#include "fusion/roster.h"

#include "petdata/petdata.h"
#include "petdata/textdecoding.h"

#include <algorithm>
#include <array>

namespace fusion {

namespace {

constexpr std::array<std::string_view, 4> StatNames {"体", "攻", "防", "敏"};

// C0 controls, DEL and the C1 controls (U+0080..U+009F, C2 80..C2 9F in UTF-8): a terminal
// acts on them, a spreadsheet shows boxes, and JSON writes six bytes for one. The length
// of the one at text[i], or 0 when there is none there.
std::size_t controlCharacterAt(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F)
        return 1;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
        && static_cast<unsigned char>(text[i + 1]) < 0xA0)
        return 2;
    return 0;
}

bool hasControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (controlCharacterAt(text, i) > 0)
            return true;
    return false;
}

bool isUtf8(std::string_view text)
{
    return text.empty() || petdata::detectEncoding(text) == petdata::TextEncoding::Utf8;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::int64_t Roster::add(RosterEntry entry)
{
    if (nextId > RosterIdLimit)
        throw RosterError("我的宠物的编号已用尽，不能再添加宠物");
    entry.id = nextId++;
    entries.push_back(std::move(entry));
    return entries.back().id;
}

bool Roster::remove(std::int64_t id)
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [id](const RosterEntry &entry) { return entry.id == id; });
    if (found == entries.end())
        return false;
    entries.erase(found);
    return true;
}

const RosterEntry *Roster::find(std::int64_t id) const
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [id](const RosterEntry &entry) { return entry.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

std::string RosterEntryProblem(const RosterEntry &entry)
{
    if (entry.name.empty())
        return "名为空";
    if (entry.name.size() > RosterNameLimit)
        return "名太长（" + std::to_string(entry.name.size()) + "字节，最多"
            + std::to_string(RosterNameLimit) + "）";
    if (!isUtf8(entry.name) || hasControlCharacter(entry.name))
        return "名含有无效的字符";
    if (trimmed(entry.name) != entry.name)
        return "名的前后有空格";
    for (std::size_t s = 0; s < entry.stats.size(); ++s) {
        if (entry.stats[s] < 0 || entry.stats[s] > 255)
            return std::string(StatNames[s]) + "应是0到255的整数";
    }
    if (entry.note.size() > RosterNoteLimit)
        return "备注太长（" + std::to_string(entry.note.size()) + "字节，最多"
            + std::to_string(RosterNoteLimit) + "）";
    if (!isUtf8(entry.note) || hasControlCharacter(entry.note))
        return "备注含有无效的字符";
    return {};
}

bool IsKnownPet(const petdata::PetData &data, const RosterEntry &entry)
{
    const petdata::PetRecord *record = data.recordOf(entry.name);
    return record != nullptr && record->isValid();
}

std::string NoteWithoutControls(std::string_view note)
{
    std::string kept;
    kept.reserve(note.size());
    for (std::size_t i = 0; i < note.size();) {
        if (const std::size_t length = controlCharacterAt(note, i); length > 0) {
            kept += ' ';
            i += length;
        } else {
            kept += note[i++];
        }
    }
    return kept;
}

} // namespace fusion
