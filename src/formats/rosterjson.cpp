/*
 * Writes a roster as versioned JSON, reads it back, and reads pets from import files in JSON or
 * CSV. Both JSON readers go through entriesFromJsonList and entryFromJson, which collect faults
 * instead of stopping at the first. They differ in what a fault costs: readRosterJson keeps the
 * sound entries and reports the rest in leftOut, while RosterFromJson and ImportRosterEntries
 * refuse the whole text. Ids are read and checked for duplicates only in the roster's own file;
 * imported entries leave here without one.
 */
#include "formats/rosterjson.h"

#include "formats/jsontext.h"
#include "formats/rostercsv.h"
#include "formats/rosterproblems.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace fusion {

namespace {

using namespace jsontext;
using namespace rosterformat;

// RosterToJson writes this tag and readRosterJson demands it, so a changed tag makes existing
// files unreadable. The refusal message there spells the tag out separately.
constexpr std::string_view FormatTag = "karvelin-roster";
// Values that a roster of the entry limit needs, with room for keys a later version may
// add; far more would only cost the parser memory: 40 MiB of "{}," make 14 million values.
constexpr JsonBounds Bounds {RosterTextLimit, RosterEntryLimit * 24 + 1024, "我的宠物"};

Json parseJson(std::string_view text, std::string_view what)
{
    return parseBounded(text, what, Bounds);
}

// One entry of a roster file or a JSON import; problems go to reasons.
RosterEntry entryFromJson(const Json &item, bool withId, std::vector<std::string> &reasons,
    std::vector<std::string> &mended)
{
    // A field that fails its check keeps its default and adds a reason, so one pass names several
    // faults; the caller must drop the entry when reasons is not empty.
    RosterEntry entry;
    if (!item.is_object()) {
        reasons.push_back("应是一个对象");
        return entry;
    }
    if (withId) {
        const auto id = item.find("id");
        const auto value = id == item.end() ? std::nullopt : integerIn(*id, 1, RosterIdLimit);
        if (!value)
            reasons.push_back("id应是1到" + std::to_string(RosterIdLimit) + "的整数");
        else
            entry.id = *value;
    }
    if (const auto name = item.find("name"); name == item.end() || !name->is_string())
        reasons.push_back("name应是宠物名");
    else
        entry.name = name->get<std::string>();
    // The size is checked before the loop indexes the array. Each stat is then judged alone, so
    // [300,10,-1,5] gives two reasons.
    const auto stats = item.find("stats");
    if (stats == item.end() || !stats->is_array() || stats->size() != 4) {
        reasons.push_back("stats应是四个0到255的整数");
    } else {
        for (std::size_t s = 0; s < 4; ++s) {
            const auto value = integerIn((*stats)[s], 0, 255);
            if (!value)
                reasons.push_back(std::string(StatNames[s]) + "应是0到255的整数");
            else
                entry.stats[s] = static_cast<std::int32_t>(*value);
        }
    }
    // low and note may be missing, which leaves the defaults; only a value of the wrong type is a
    // fault.
    if (const auto low = item.find("low"); low != item.end()) {
        if (!low->is_boolean())
            reasons.push_back("low应是true或false");
        else
            entry.belowLevel80 = low->get<bool>();
    }
    if (const auto note = item.find("note"); note != item.end()) {
        if (!note->is_string())
            reasons.push_back("note应是文字");
        else
            entry.note = note->get<std::string>();
    }
    // Cleaning comes before RosterEntryProblem so that the check sees the note as it will be kept.
    // Only the roster's own file reports the change: in an import, a reported change would refuse
    // everything.
    if (std::string kept = NoteWithoutControls(entry.note); kept != entry.note) {
        entry.note = std::move(kept);
        if (withId)
            mended.push_back("备注里的换行等控制字符已换成空格");
    }
    // The check of the whole entry runs only when each field was readable, as it would otherwise
    // judge defaults left by a failed field.
    if (reasons.empty()) {
        if (const std::string problem = RosterEntryProblem(entry); !problem.empty())
            reasons.push_back(problem);
    }
    return entry;
}

// The keys must match those entryFromJson looks up.
Json entryToJson(const RosterEntry &entry, bool withId)
{
    Json item = Json::object();
    if (withId)
        item["id"] = entry.id;
    item["name"] = entry.name;
    item["stats"] = entry.stats;
    item["low"] = entry.belowLevel80;
    item["note"] = entry.note;
    return item;
}

// Flattens the table row by row, with null for an unset count. readRosterJson undoes this with /
// and % MedicineGrades, so index MedicineGrades is the first count of row 1; the order must stay
// the same in both.
Json stockToJson(const MedicineInventory &stock)
{
    Json counts = Json::array();
    for (const auto &row : stock) {
        for (const auto &count : row) {
            if (count)
                counts.push_back(*count);
            else
                counts.push_back(nullptr);
        }
    }
    return counts;
}

// The sound entries of list; each fault goes to problems with where it is. Throws when
// the list is beyond the entry limit: that is no roster at all.
std::vector<RosterEntry> entriesFromJsonList(const Json &list, bool withId,
    std::string_view heading, std::string_view unit, Problems &problems, std::int64_t &largestId)
{
    if (list.size() > RosterEntryLimit) {
        Problems tooMany;
        tooMany.add("宠物",
            "共" + std::to_string(list.size()) + "只，最多" + std::to_string(RosterEntryLimit)
                + "只");
        tooMany.raise(heading);
    }
    std::vector<RosterEntry> entries;
    entries.reserve(list.size());
    // Maps each id to the index where it first appeared, even if that entry is itself left out. If
    // the first and third pets both have id 7, the third is refused as a duplicate of number 1. An
    // unreadable id stays 0 and is not compared.
    std::map<std::int64_t, std::size_t> firstOfId;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> reasons;
        std::vector<std::string> mended;
        RosterEntry entry = entryFromJson(list[i], withId, reasons, mended);
        const std::string where = "第" + std::to_string(i + 1) + std::string(unit);
        if (withId && entry.id != 0) {
            largestId = std::max(largestId, entry.id);
            const auto [first, inserted] = firstOfId.emplace(entry.id, i);
            if (!inserted)
                reasons.push_back("id " + std::to_string(entry.id) + "与第"
                    + std::to_string(first->second + 1) + std::string(unit) + "重复");
        }
        for (const std::string &reason : reasons)
            problems.add(where, reason);
        // Mended values keep the pet; the notice still says so and the original bytes are
        // kept aside.
        for (const std::string &change : mended)
            problems.add(where, change);
        if (reasons.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

std::string RosterToJson(const Roster &roster)
{
    Json file = Json::object();
    file["format"] = FormatTag;
    file["version"] = RosterFormatVersion;
    // Stored because the entries alone can't tell which ids were used: with pet 5 deleted and 4
    // the largest left, a reader would hand out 5 again.
    file["nextId"] = roster.nextId();
    Json entries = Json::array();
    for (const RosterEntry &entry : roster.entries())
        entries.push_back(entryToJson(entry, true));
    file["entries"] = std::move(entries);
    file["stock"] = stockToJson(roster.stock());
    return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Throws when the file as a whole is unusable: wrong tag, bad or newer version, entries that are
// no array or too many. A fault in one entry, in the stock or in nextId only adds a line to
// leftOut.
RosterRead readRosterJson(std::string_view text)
{
    const std::string heading = "我的宠物文件无法读取：";
    const Json file = parseJson(text, "我的宠物文件");
    Problems problems;
    // is_object comes first because value() throws on anything but an object. A missing format
    // reads as null and so differs from the tag.
    if (!file.is_object() || file.value("format", Json()) != FormatTag) {
        problems.add("文件", "不是我的宠物文件（缺少\"format\": \"karvelin-roster\"）");
        problems.raise(heading);
    }
    // The version is settled before the contents are looked at, so a newer file is reported as
    // newer and not as faulty.
    const auto version = integerIn(file.value("version", Json()), 1, RosterIdLimit);
    if (!version) {
        problems.add("version", "应是正整数");
        problems.raise(heading);
    }
    if (*version > RosterFormatVersion)
        throw RosterNewerFormatError("我的宠物文件由更新的版本写入（格式版本"
            + std::to_string(*version) + "），请更新本程序后再打开。");

    RosterRead read;
    const Json entries = file.value("entries", Json::array());
    if (!entries.is_array()) {
        problems.add("entries", "应是数组");
        problems.raise(heading);
    }
    // Ids of entries left out count too: an id is never handed out twice.
    std::int64_t largest = 0;
    std::vector<RosterEntry> kept
        = entriesFromJsonList(entries, true, heading, "只宠物", problems, largest);

    // Counts start unset, which means unlimited; a null or refused count stays that way.
    MedicineInventory stock {};
    const Json stockList = file.value("stock", Json());
    if (!stockList.is_null()) {
        if (!stockList.is_array() || stockList.size() != 20) {
            problems.add("stock", "应是20个数量（null为不限）");
        } else {
            for (std::size_t i = 0; i < 20; ++i) {
                if (stockList[i].is_null())
                    continue;
                const auto count = integerIn(stockList[i], 0, RosterStockLimit);
                if (!count)
                    problems.add("stock第" + std::to_string(i + 1) + "个",
                        "应是0到" + std::to_string(RosterStockLimit) + "的整数或null");
                else
                    stock[i / MedicineGrades][i % MedicineGrades]
                        = static_cast<std::int32_t>(*count);
            }
        }
    }
    // A hand-edited file may lower nextId; an id is still never handed out twice. Past the
    // last id it reads as used up, which stops new entries, not the reading.
    const Json next = file.value("nextId", Json());
    // A missing, zero or negative nextId starts at 1, and the constructor call below lifts it past
    // the largest id seen: -3 with a largest id of 9 gives 10. Other numbers outside the accepted
    // range or with a fraction read as used up.
    std::int64_t nextId = 1;
    if (const auto value = integerIn(next, 1, RosterIdLimit + 1))
        nextId = *value;
    else if (next.is_number())
        nextId = next.get<double>() > 0 ? RosterIdLimit + 1 : 1;
    else if (!next.is_null())
        problems.add("nextId", "应是正整数");
    // What is kept is sound (each fault above left its entry or count out): the roster
    // takes it as the file holds it.
    read.roster = Roster(
        std::move(kept), stock, std::min(std::max(nextId, largest + 1), RosterIdLimit + 1));
    read.leftOut = problems.lines();
    if (!read.leftOut.empty())
        read.leftOut.erase(0, 1); // the first line break
    return read;
}

Roster RosterFromJson(std::string_view text)
{
    // Stricter than readRosterJson: even a note that was merely cleaned puts a line in leftOut and
    // makes this throw.
    RosterRead read = readRosterJson(text);
    if (!read.leftOut.empty())
        throw RosterError("我的宠物文件无法读取：\n" + read.leftOut);
    return std::move(read.roster);
}

std::vector<RosterEntry> ImportRosterEntries(std::string_view bytes)
{
    // Measured on the raw bytes, before any conversion. parseBounded measures JSON again
    // afterwards, since a two-byte GB18030 character can take three bytes in UTF-8.
    if (bytes.size() > RosterTextLimit)
        throw RosterError("导入失败，没有导入任何宠物：文件太大（" + std::to_string(bytes.size())
            + "字节，最多" + std::to_string(RosterTextLimit) + "）");
    // Spreadsheet programs on Chinese systems save CSV in GB18030.
    const std::string text = importTextAsUtf8(bytes);
    // The first non-blank character chooses the reader: { or [ means JSON, while anything else,
    // blank text included, goes to the CSV reader.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
        const std::string heading = "导入失败，没有导入任何宠物：";
        const Json file = parseJson(text, "导入的文件");
        // Points into file, which must outlive it. A bare array is the list itself; of an object
        // only entries is used, and its stock and nextId are ignored.
        const Json *list = &file;
        if (file.is_object()) {
            const auto entries = file.find("entries");
            if (entries == file.end() || !entries->is_array())
                throw RosterError(heading + "\n文件：缺少\"entries\"数组");
            list = &*entries;
        }
        Problems problems;
        // Needed only for the call: without ids it stays 0.
        std::int64_t largest = 0;
        std::vector<RosterEntry> entries
            = entriesFromJsonList(*list, false, heading, "只宠物", problems, largest);
        if (!problems.empty())
            problems.raise(heading);
        return entries;
    }
    return RosterEntriesFromCsv(text);
}

} // namespace fusion
