/*
 * Keeps a player's list of owned pets and their medicine stock, and holds every entry to one set
 * of checks. RosterEntryProblem judges an entry; the constructor, the adds, edit and restore call
 * it and throw RosterError with its text. Names a player types go through the pet search first and
 * may come back as several choices, in which case nothing changes. Changes are checked in full
 * before the list is touched, so a refused call leaves the roster as it was. Ids come from a
 * counter that only rises, and what remove returns can be handed to restore.
 */
#include "fusion/roster.h"

#include "petdata/casefolding.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"
#include "search/petsearch.h"

#include <algorithm>
#include <array>

namespace fusion {

namespace {

// Indexed as RosterEntry's stats are, so RosterEntryProblem can name the stat that is out of
// range.
constexpr std::array<std::string_view, 4> StatNames {"体", "攻", "防", "敏"};

// C0 controls, DEL and the C1 controls (U+0080..U+009F, C2 80..C2 9F in UTF-8): a terminal
// acts on them, a spreadsheet shows boxes, and JSON writes six bytes for one. The length
// of the one at text[i], or 0 when there is none there.
std::size_t controlCharacterAt(std::string_view text, std::size_t i)
{
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative, below 0x20.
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
    // Stepping byte by byte is enough for UTF-8: C2 is never a continuation byte, so a match
    // cannot start inside another character.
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
    // For two spaces, "abc" and a space, first is 2 and last is 4, so three characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

Roster::Roster(
    std::vector<RosterEntry> entries, const MedicineInventory &stock, std::int64_t nextId)
    : m_entries(std::move(entries))
    , m_nextId(nextId)
{
    if (m_entries.size() > RosterEntryLimit)
        throw RosterError(RosterFullRefusal());
    // RosterIdLimit + 1 is allowed: it is the counter's value once the last id has been given, and
    // add then refuses further pets.
    if (m_nextId < 1 || m_nextId > RosterIdLimit + 1)
        throw RosterError("nextId：应是1到" + std::to_string(RosterIdLimit) + "的整数");
    std::vector<std::int64_t> ids;
    ids.reserve(m_entries.size());
    for (const RosterEntry &entry : m_entries) {
        if (const std::string problem = RosterEntryProblem(entry); !problem.empty())
            throw RosterError("#" + std::to_string(entry.id) + "：" + problem);
        // Ids must lie below the counter, or a later add could give out one already in use.
        if (entry.id < 1 || entry.id >= m_nextId)
            throw RosterError("#" + std::to_string(entry.id) + "：编号应在1到"
                + std::to_string(m_nextId - 1) + "之间");
        ids.push_back(entry.id);
    }
    // Sorting puts equal ids side by side for adjacent_find. It sorts a copy, since the entries'
    // own order is the player's list order.
    std::sort(ids.begin(), ids.end());
    if (const auto twice = std::adjacent_find(ids.begin(), ids.end()); twice != ids.end())
        throw RosterError("#" + std::to_string(*twice) + "：编号重复");
    setStock(stock);
}

const RosterEntry *Roster::find(std::int64_t id) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [id](const RosterEntry &entry) { return entry.id == id; });
    return found == m_entries.end() ? nullptr : &*found;
}

// Like find, but throws for an unknown id and gives an iterator to change the entry through.
// Inserting into or replacing m_entries invalidates it.
std::vector<RosterEntry>::iterator Roster::at(std::int64_t id)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [id](const RosterEntry &entry) { return entry.id == id; });
    if (found == m_entries.end())
        throw RosterError(RosterNoSuchIdRefusal(id));
    return found;
}

bool Roster::hasRoomFor(std::size_t more) const
{
    // Subtracting cannot wrap, because the constructor, add and restore keep the size within the
    // limit; adding more to the size could overflow for a huge count.
    return more <= RosterEntryLimit - m_entries.size();
}

std::int64_t Roster::add(RosterEntry entry)
{
    // Checked here as well so that one pet gets the "full" message; the vector overload would
    // speak of an import.
    if (!hasRoomFor(1))
        throw RosterError(RosterFullRefusal());
    return add(std::vector<RosterEntry> {std::move(entry)}).front();
}

std::vector<std::int64_t> Roster::add(std::vector<RosterEntry> entries)
{
    if (!hasRoomFor(entries.size()))
        throw RosterError(RosterImportTooLargeRefusal());
    // Ids run out at RosterIdLimit: past it a file's JSON could no longer hold them exactly.
    if (static_cast<std::int64_t>(entries.size()) > RosterIdLimit + 1 - m_nextId)
        throw RosterError(RosterIdsExhaustedRefusal());
    // Every entry is checked before the first is stored, so one bad entry leaves both the list and
    // the counter unchanged.
    for (const RosterEntry &entry : entries) {
        if (const std::string problem = RosterEntryProblem(entry); !problem.empty())
            throw RosterError(problem);
    }
    std::vector<std::int64_t> ids;
    ids.reserve(entries.size());
    // Any id the caller set is overwritten. With m_nextId at 5, three entries get 5, 6 and 7 in
    // order and the counter ends at 8; remove never lowers it, so ids are not reused.
    for (RosterEntry &entry : entries) {
        entry.id = m_nextId++;
        ids.push_back(entry.id);
        m_entries.push_back(std::move(entry));
    }
    return ids;
}

namespace {

// The pet a typed name means for the roster, as the 添加 box takes it: a pet of either
// kind, since a fused pet can be 客体2. Several: the player picks. Throws for none.
NameResolution resolvedForRoster(const PetSearch &search, std::string_view typed)
{
    NameResolution resolution = ResolvePetName(search, typed, PetKind::Parent);
    using Result = NameResolution::Result;
    // The lookup asks for a parent pet, so a fused one comes back as WrongKind. One choice is
    // taken as the exact match; with more, the name is cleared and the choices are left for the
    // player.
    if (resolution.result == Result::WrongKind) {
        if (resolution.choices.size() == 1) {
            resolution.result = Result::Exact;
            resolution.choices.clear();
        } else {
            resolution.result = Result::Several;
            resolution.name.clear();
        }
    }
    // A default entry has an empty name, the first thing RosterEntryProblem tests, so this reuses
    // its message.
    if (resolution.result == Result::Empty)
        throw RosterError(RosterEntryProblem({}));
    if (resolution.result == Result::None)
        throw RosterError(UnknownPetText(resolution.typed));
    return resolution;
}

} // namespace

std::vector<std::string> RosterNameSuggestions(
    const PetSearch &search, std::string_view typed, std::size_t limit)
{
    const std::string text = trimmed(typed);
    std::vector<PetSearchHit> hits = search.find(text);
    // An exact name stays first whatever its kind, as the box takes it.
    const bool exact
        = !hits.empty() && petdata::caseFolded(hits.front().name) == petdata::caseFolded(text);
    const auto rest = exact ? hits.begin() + 1 : hits.begin();
    // Puts pets that are not fused before fused ones, and being stable keeps the search's order
    // within each group. Hits fused A, plain B, fused C become B, A, C, unless A is the exact name
    // and stays first.
    std::stable_partition(rest, hits.end(), [](const PetSearchHit &hit) { return !hit.fused; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < hits.size() && names.size() < limit; ++i)
        names.push_back(std::move(hits[i].name));
    return names;
}

RosterTyped Roster::add(const PetSearch &search, RosterEntry entry)
{
    // Id 0 stands for "nothing added", as real ids start at 1. It stays 0 when the name is not
    // resolved, and the caller then reads the choices from the answer.
    RosterTyped answer {0, resolvedForRoster(search, entry.name)};
    if (!answer.name.resolved())
        return answer;
    entry.name = answer.name.name;
    answer.id = add(std::move(entry));
    return answer;
}

RosterTyped Roster::edit(const PetSearch &search, std::int64_t id, const RosterEdit &edit)
{
    const auto found = at(id);
    // All changes go to a copy that replaces the entry at the end, so an unresolved name or a
    // failed check changes nothing.
    RosterEntry edited = *found;
    RosterTyped answer {id, {}};
    // An unchanged name is not looked up again, so the stats or note of a pet the search does not
    // know can still be edited.
    if (edit.name && *edit.name != edited.name) {
        answer.name = resolvedForRoster(search, *edit.name);
        if (!answer.name.resolved())
            return {0, std::move(answer.name)};
        edited.name = answer.name.name;
    }
    for (std::size_t s = 0; s < edited.stats.size(); ++s) {
        if (edit.stats[s])
            edited.stats[s] = *edit.stats[s];
    }
    if (edit.belowLevel80)
        edited.belowLevel80 = *edit.belowLevel80;
    if (edit.note)
        edited.note = *edit.note;
    if (const std::string problem = RosterEntryProblem(edited); !problem.empty())
        throw RosterError(problem);
    *found = std::move(edited);
    return answer;
}

std::vector<RosterRemoval> Roster::remove(const std::vector<std::int64_t> &ids)
{
    // Looks up every id before any entry is moved out, so an unknown one throws with the roster
    // intact.
    for (const std::int64_t id : ids)
        at(id);
    std::vector<RosterRemoval> removed;
    std::vector<RosterEntry> kept;
    kept.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The index recorded is the place before anything was removed, which restore relies on. An
        // id listed twice still removes one entry.
        if (std::find(ids.begin(), ids.end(), m_entries[i].id) != ids.end())
            removed.push_back({std::move(m_entries[i]), i});
        else
            kept.push_back(std::move(m_entries[i]));
    }
    m_entries = std::move(kept);
    return removed;
}

RosterRemoval Roster::remove(std::int64_t id)
{
    return remove(std::vector<std::int64_t> {id}).front();
}

// Puts removed pets back under their old ids, near their old places, and returns how many came
// back. Ids already in the roster or repeated in the list are skipped, not refused, and do not
// count towards the room needed.
std::size_t Roster::restore(const std::vector<RosterRemoval> &removed)
{
    std::vector<const RosterRemoval *> back;
    for (const RosterRemoval &each : removed) {
        if (const std::string problem = RosterEntryProblem(each.entry); !problem.empty())
            throw RosterError(problem);
        if (each.entry.id < 1 || each.entry.id > RosterIdLimit)
            throw RosterError(RosterNoSuchIdRefusal(each.entry.id));
        const bool twice = std::any_of(back.begin(), back.end(),
            [&](const RosterRemoval *other) { return other->entry.id == each.entry.id; });
        if (!find(each.entry.id) && !twice)
            back.push_back(&each);
    }
    if (!hasRoomFor(back.size()))
        throw RosterError(RosterFullRefusal());
    // In the order they stood, each index counts the ones before it back already.
    std::sort(back.begin(), back.end(),
        [](const RosterRemoval *a, const RosterRemoval *b) { return a->index < b->index; });
    for (const RosterRemoval *each : back) {
        // The list may have become shorter since the removal, so a place past the end becomes the
        // end.
        const std::size_t place = std::min(each->index, m_entries.size());
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(place), each->entry);
        // A roster read from an older file may not have given this id yet: never give it.
        m_nextId = std::max(m_nextId, each->entry.id + 1);
    }
    return back.size();
}

void Roster::setStock(const MedicineInventory &stock)
{
    // Every count is checked before m_stock is assigned, so a refusal keeps the old stock. A count
    // that is not set passes.
    for (const auto &row : stock) {
        for (const auto &count : row) {
            if (count && (*count < 0 || *count > RosterStockLimit))
                throw RosterError(RosterStockRefusal());
        }
    }
    m_stock = stock;
}

// Returns the first problem found, or an empty string for a sound entry. It does not ask whether
// the pet exists; IsKnownPet does that against the data file.
std::string RosterEntryProblem(const RosterEntry &entry)
{
    if (entry.name.empty())
        return "名为空";
    // Lengths are in bytes, not characters: a common Chinese character takes three in UTF-8.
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

std::string RosterFullRefusal()
{
    return "我的宠物最多" + std::to_string(RosterEntryLimit) + "只";
}

std::string RosterImportTooLargeRefusal()
{
    return "导入后将超过" + std::to_string(RosterEntryLimit) + "只，没有导入任何宠物";
}

std::string RosterNoSuchIdRefusal(std::int64_t id)
{
    return "我的宠物中没有编号为 " + std::to_string(id) + " 的宠物";
}

std::string RosterIdsExhaustedRefusal()
{
    return "我的宠物的编号已用尽，不能再添加宠物";
}

std::string RosterStockRefusal()
{
    return "每种药应是0到" + std::to_string(RosterStockLimit) + "颗";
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
        // Each control character becomes one space, so the text never grows past the reserved
        // size: a two-byte C1 control shrinks to one byte, while a carriage return and line feed
        // give two spaces.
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
