/*
 * Keeps a player's list of pets and medicine stock in a JSON file, and imports and exports the
 * pets as JSON or CSV. Text is parsed into entries, and every fault found along the way is
 * gathered so that one RosterError can name many of them; a text with any fault yields no entries
 * at all. RosterFile wraps this in a lock on a neighbouring file: a load reads and parses under
 * it, and an update loads, applies the caller's change and saves before letting go. A save writes
 * a temporary file, then the backup, then renames the temporary over the roster, in that order. A
 * file that cannot be parsed is moved aside, and the roster starts empty.
 */
#include "fusion/roster.h"

#include "petdata/conversion.h"
#include "petdata/paths.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fusion {

namespace {

using Json = nlohmann::json;

// A file of a newer format is read by a newer program: it is neither read nor kept aside.
class NewerFormatError : public RosterError
{
public:
    using RosterError::RosterError;
};

constexpr std::string_view Bom = "\xEF\xBB\xBF";
// Written by RosterToJson and demanded by RosterFromJson, so with another value here the files
// players already have would count as unreadable and be moved aside.
constexpr std::string_view FormatTag = "karvelin-roster";
// In the order of RosterEntry::stats, since messages look a name up by the stat's index.
constexpr std::array<std::string_view, 4> StatNames {"体", "攻", "防", "敏"};
// A roster file beyond this is not one a player made; reading it would only cost memory.
constexpr std::uintmax_t RosterFileLimit = 64u << 20;
// Faults listed in one message; a hostile file may have a hundred thousand.
constexpr std::size_t ListedProblemLimit = 50;
// A roster needs only four levels: the file object, the entries array, an entry object and its
// stats array.
constexpr int JsonDepthLimit = 16;

// The cast matters where char is signed: the bytes of a Chinese character are 0x80 and above, and
// as negative numbers they would pass for control characters.
bool hasControlCharacter(std::string_view text)
{
    return std::any_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Empty text is settled here, without asking detectEncoding to judge nothing.
bool isUtf8(std::string_view text)
{
    return text.empty() || petdata::detectEncoding(text) == petdata::TextEncoding::Utf8;
}

// Collects faults with where they are, and says how many more there were past the limit.
class Problems
{
public:
    // Past the limit a fault is still counted but its text is dropped, which bounds the memory a
    // bad file can take.
    void add(std::string where, std::string_view reason)
    {
        ++m_count;
        if (m_lines.size() < ListedProblemLimit)
            m_lines.push_back(std::move(where) + "：" + std::string(reason));
    }
    bool empty() const { return m_count == 0; }
    // With 53 faults the message holds the heading, the first 50 lines and a last line saying 3
    // more. Callers rely on this not returning: they go on as if the fault could not be there.
    [[noreturn]] void raise(std::string_view heading) const
    {
        std::string message(heading);
        for (const std::string &line : m_lines)
            message += "\n" + line;
        if (m_count > m_lines.size())
            message += "\n……另有" + std::to_string(m_count - m_lines.size()) + "处";
        throw RosterError(message);
    }

private:
    std::vector<std::string> m_lines;
    // All faults, including those not in m_lines, so empty() and the count of the rest stay right
    // past the limit.
    std::size_t m_count = 0;
};

// Deeply nested brackets would only be a way to exhaust the parser's stack.
bool nestedTooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside a string, such as a note, are plain text and must not count as nesting.
        if (inString) {
            // Skips the escaped character, so that \" does not end the string early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 17th open level is refused, before the parser sees any of the text.
            if (++depth > JsonDepthLimit)
                return true;
        } else if (c == ']' || c == '}') {
            // Unmatched closing brackets may take this below zero; that does no harm, as the
            // parser stops at the first of them anyway.
            --depth;
        }
    }
    return false;
}

// Turns each parser exception into a RosterError, the type loadLocked catches to move a bad file
// aside. The byte position in the message is counted after the byte order mark, if there was one.
Json parseJson(std::string_view text, std::string_view what)
{
    if (text.starts_with(Bom))
        text.remove_prefix(Bom.size());
    if (nestedTooDeep(text))
        throw RosterError(std::string(what) + "嵌套太深，不是我的宠物的格式。");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error &error) {
        throw RosterError(std::string(what) + "不是有效的JSON（第" + std::to_string(error.byte)
            + "个字节附近）。");
    } catch (const Json::exception &) {
        // A number too large even for a double (1E999) fails the parse as out of range.
        throw RosterError(std::string(what) + "不是有效的JSON（有超出范围的数）。");
    }
}

// Gives the number only if it is a JSON integer within low..high, both included. A number written
// as 5.0 is a floating-point value to the parser and is refused.
std::optional<std::int64_t> integerIn(const Json &value, std::int64_t low, std::int64_t high)
{
    // Must come before the signed test, which is true for unsigned numbers too. Comparing as
    // unsigned keeps a huge value from wrapping: 18446744073709551615 read as signed would be -1.
    // The check on high keeps a negative limit from turning into a huge unsigned one.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (high >= 0 && number <= static_cast<std::uint64_t>(high)
            && static_cast<std::int64_t>(number) >= low)
            return static_cast<std::int64_t>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= low && number <= high)
            return number;
    }
    return std::nullopt;
}

// One entry of a roster file or a JSON import; problems go to reasons.
RosterEntry entryFromJson(const Json &item, bool withId, std::vector<std::string> &reasons)
{
    RosterEntry entry;
    if (!item.is_object()) {
        reasons.push_back("应是一个对象");
        return entry;
    }
    // An import passes withId as false, so whatever id its items carry is ignored.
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
    // low and note may be absent and then keep the entry's defaults; name and stats are required.
    // Keys not looked up here are ignored.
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
    // The rules on content run only once every field has been read; otherwise a missing name would
    // be reported a second time as an empty one.
    if (reasons.empty()) {
        if (const std::string problem = RosterEntryProblem(entry); !problem.empty())
            reasons.push_back(problem);
    }
    return entry;
}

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

// Flattens the table row by row, with null where no count is set. The nulls have to stay, because
// RosterFromJson finds a medicine by its position alone.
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

// The list must be a JSON array. Faults of all items are gathered before raising, so a player can
// mend a file in one go; unit is the word that follows an item's number in the messages.
std::vector<RosterEntry> entriesFromJsonList(
    const Json &list, bool withId, std::string_view heading, std::string_view unit)
{
    Problems problems;
    // Too long a list is refused at once, before memory is reserved or any item is read.
    if (list.size() > RosterEntryLimit) {
        problems.add("宠物",
            "共" + std::to_string(list.size()) + "只，最多" + std::to_string(RosterEntryLimit)
                + "只");
        problems.raise(heading);
    }
    std::vector<RosterEntry> entries;
    entries.reserve(list.size());
    std::map<std::int64_t, std::size_t> firstOfId;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> reasons;
        RosterEntry entry = entryFromJson(list[i], withId, reasons);
        const std::string where = "第" + std::to_string(i + 1) + std::string(unit);
        // Ids are accepted from 1 up, so 0 here means entryFromJson found no good one and has
        // already said so.
        if (withId && entry.id != 0) {
            // emplace leaves the first holder in place: with the same id on items 2 and 5, the
            // fault is put on item 5 and points to item 2.
            const auto [first, inserted] = firstOfId.emplace(entry.id, i);
            if (!inserted)
                reasons.push_back("id " + std::to_string(entry.id) + "与第"
                    + std::to_string(first->second + 1) + std::string(unit) + "重复");
        }
        for (const std::string &reason : reasons)
            problems.add(where, reason);
        entries.push_back(std::move(entry));
    }
    if (!problems.empty())
        problems.raise(heading);
    return entries;
}

// RFC 4180 fields: quotes around a field let it hold commas, quotes ("") and line breaks.
// Each record keeps the number of the line it starts on.
struct CsvRecord
{
    std::size_t line = 0;
    std::vector<std::string> fields;
};

// Splits the text in one pass with i as the only cursor. Faults go to problems and parsing goes
// on, so the caller has to check problems before using the records.
std::vector<CsvRecord> parseCsv(std::string_view text, Problems &problems)
{
    std::vector<CsvRecord> records;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        std::string field;
        bool endOfRecord = false;
        // One turn per field. After a comma at the very end of the text the loop runs once more
        // and adds an empty field, so \"a,\" gives two fields; this is why each test below checks
        // i against the size first.
        while (!endOfRecord) {
            field.clear();
            // A quote is special only as the first character of a field; further in, as in 5\"x,
            // it is kept as written.
            if (i < text.size() && text[i] == '"') {
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
                        // Two quotes in a row stand for one; a single quote closes the field.
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                        } else {
                            closed = true;
                            break;
                        }
                    } else {
                        if (c == '\n')
                            ++line;
                        field += c;
                    }
                }
                // A quote left open swallows the rest of the text, so the fault names the line the
                // record began on, where the player should start looking.
                if (!closed)
                    problems.add("第" + std::to_string(record.line) + "行", "引号没有结束");
                while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    ++i; // text after a closing quote is dropped, as spreadsheets do
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    field += text[i++];
            }
            record.fields.push_back(field);
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            // A record may end in CR LF, LF or a lone CR, and CR LF must count as one ending.
            if (i < text.size() && text[i] == '\r')
                ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        // An empty line reads as one empty field and is skipped without a fault, though its line
        // number has been counted.
        const bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (!blank)
            records.push_back(std::move(record));
        // The one extra record leaves room for a header row, which is still among the records
        // here.
        if (records.size() > RosterEntryLimit + 1) {
            problems.add("文件", "超过" + std::to_string(RosterEntryLimit) + "行");
            break;
        }
    }
    return records;
}

// Strips spaces and tabs only, not the full-width space. RosterEntryProblem compares a name with
// this result, so names trimmed on import pass that rule.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A blank cell means no, as the column is often left empty; text outside both lists gives nullopt,
// which the caller reports instead of guessing.
std::optional<bool> flagOf(std::string_view text)
{
    for (const std::string_view yes : {"是", "1", "true", "TRUE", "True", "Y", "y", "√"})
        if (text == yes)
            return true;
    for (const std::string_view no : {"", "否", "0", "false", "FALSE", "False", "N", "n"})
        if (text == no)
            return false;
    return std::nullopt;
}

// Good rows are collected even after a bad one, but only so that every row is checked: any fault
// raises at the end and the entries are discarded.
std::vector<RosterEntry> entriesFromCsv(std::string_view text)
{
    Problems problems;
    std::vector<CsvRecord> records = parseCsv(text, problems);
    // Only the first two names are compared, so a header with fewer or renamed later columns is
    // still dropped. Any other heading is read as a pet and fails on its numbers.
    if (!records.empty() && records.front().fields.size() >= 2
        && trimmed(records.front().fields[0]) == "名" && trimmed(records.front().fields[1]) == "体")
        records.erase(records.begin());
    std::vector<RosterEntry> entries;
    for (const CsvRecord &record : records) {
        const std::string where = "第" + std::to_string(record.line) + "行";
        const auto &fields = record.fields;
        if (fields.size() < 5 || fields.size() > 7) {
            problems.add(where,
                "应有5到7列（名,体,攻,防,敏,80级以下,备注），这一行有"
                    + std::to_string(fields.size()) + "列");
            continue;
        }
        RosterEntry entry;
        entry.name = trimmed(fields[0]);
        bool good = true;
        for (std::size_t s = 0; s < 4; ++s) {
            const std::string piece = trimmed(fields[1 + s]);
            std::int32_t value = 0;
            if (!petdata::tryToInt32(piece, value) || value < 0 || value > 255) {
                problems.add(where,
                    std::string(StatNames[s]) + "“" + piece.substr(0, 40) + "”不是0到255的整数");
                good = false;
            } else {
                entry.stats[s] = value;
            }
        }
        if (fields.size() > 5) {
            const std::string flag = trimmed(fields[5]);
            if (const auto low = flagOf(flag)) {
                entry.belowLevel80 = *low;
            } else {
                problems.add(where, "80级以下“" + flag.substr(0, 40) + "”应是“是”或“否”");
                good = false;
            }
        }
        // The note is taken as it stands, with its outer spaces and line breaks.
        if (fields.size() > 6)
            entry.note = fields[6];
        // Skipped after an earlier fault, so a stat already reported is not followed by a second
        // message on the same row.
        if (good) {
            if (const std::string problem = RosterEntryProblem(entry); !problem.empty()) {
                problems.add(where, problem);
                good = false;
            }
        }
        if (good)
            entries.push_back(std::move(entry));
    }
    if (!problems.empty())
        problems.raise("导入失败，没有导入任何宠物：");
    return entries;
}

// Quotes only the fields that need it and doubles the quotes inside: 5\"x becomes \"5\"\"x\",
// which parseCsv turns back into 5\"x.
std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Sets missing and returns an empty text if there is no file, which is the normal first run and
// not a fault. A file that exists but is empty leaves missing false and goes on to fail as JSON.
std::string readWholeFile(const std::filesystem::path &path, bool &missing)
{
    missing = false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        missing = true;
        return {};
    }
    const std::string shown = petdata::utf8FromPath(path);
    if (!std::filesystem::is_regular_file(status))
        throw RosterError("我的宠物文件“" + shown + "”不是普通文件，没有读取也没有改动它。");
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > RosterFileLimit)
        return std::string(RosterFileLimit + 1, ' '); // read as not a roster, kept aside
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RosterError("无法读取我的宠物文件“" + shown + "”，没有改动它。");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only bad() counts as a failed read. Copying an empty file marks the bytes stream as failed
    // though nothing went wrong with the reading.
    if (in.bad())
        throw RosterError("无法读取我的宠物文件“" + shown + "”，没有改动它。");
    return std::move(bytes).str();
}

// The lock on PATH.lock, held for a whole read or read-change-write.
class FileLock
{
public:
    // Waits until the lock is free. It is taken on a file of its own because saving replaces the
    // roster by a rename: a lock on the roster itself would stay with the old file while another
    // program locked the new one.
    explicit FileLock(const std::filesystem::path &path)
    {
        // The error is dropped on purpose: if the directory is really missing, opening the lock
        // file below fails and throws.
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::filesystem::path lockPath = path;
        lockPath += ".lock";
#ifdef _WIN32
        // Sharing has to be allowed, or a second program would fail here at once instead of
        // waiting in LockFileEx.
        m_handle = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE)
            throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
        OVERLAPPED overlapped {};
        if (!LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped)) {
            // The destructor does not run when a constructor throws, so the handle must be closed
            // here.
            CloseHandle(m_handle);
            throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
        }
#else
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, which would
        // hold the lock after this object is gone.
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
#ifndef __EMSCRIPTEN__
        while (::flock(m_fd, LOCK_EX) != 0) {
            // A signal may interrupt the wait; only other errors give up.
            if (errno != EINTR) {
                ::close(m_fd);
                throw RosterError("无法锁定我的宠物文件“" + petdata::utf8FromPath(path) + "”。");
            }
        }
#endif
#endif
    }
    ~FileLock()
    {
#ifdef _WIN32
        OVERLAPPED overlapped {};
        UnlockFileEx(m_handle, 0, 1, 0, &overlapped);
        CloseHandle(m_handle);
#else
        ::close(m_fd); // releases the flock
#endif
    }
    // A copy would close the same handle a second time.
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

// Writes bytes to path and flushes them to the disk, so a rename after it never puts an
// empty or half file in place after a crash.
bool writeDurably(const std::filesystem::path &path, std::string_view bytes)
{
#ifdef _WIN32
    FILE *file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    // Each later step calls first and tests good second, so the flush and the close run even after
    // a failed write and the file is never left open.
    bool good = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    good = std::fflush(file) == 0 && good;
    good = _commit(_fileno(file)) == 0 && good;
    return std::fclose(file) == 0 && good;
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    bool good = true;
    while (good && written < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, as the loop could otherwise go on for ever.
        good = n > 0;
        if (good)
            written += static_cast<std::size_t>(n);
    }
    good = ::fsync(fd) == 0 && good;
    return ::close(fd) == 0 && good;
#endif
}

// Both names must be on the same volume, as neither call copies across volumes; the callers build
// them from m_path with a suffix, which keeps them in one directory.
bool replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
#ifdef _WIN32
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

std::string timestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local {};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // The text is eight digits, a dash and six digits, 15 characters plus the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

// Any id the entry came with is replaced, and nextId only goes up, so the id of a removed pet is
// not given to a new one.
std::int64_t Roster::add(RosterEntry entry)
{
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

// The pointer leads into entries and is invalid once a pet is added or removed.
const RosterEntry *Roster::find(std::int64_t id) const
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [id](const RosterEntry &entry) { return entry.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

// Returns the first rule broken, or an empty text if the entry is fit to keep. RosterFromJson
// applies the same rules to every entry, so one that breaks them, once saved, makes the whole file
// unreadable at the next load; check an entry before it goes into a roster.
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
    // Unlike a name, a note may hold line breaks and tabs.
    if (!isUtf8(entry.note))
        return "备注含有无效的字符";
    return {};
}

// Kept apart from RosterEntryProblem, so a roster still loads when the data file lacks one of its
// pets.
bool IsKnownPet(const petdata::PetData &data, const RosterEntry &entry)
{
    const petdata::PetRecord *record = data.recordOf(entry.name);
    return record != nullptr && record->isValid();
}

std::string RosterToJson(const Roster &roster)
{
    Json file = Json::object();
    file["format"] = FormatTag;
    file["version"] = RosterFormatVersion;
    file["nextId"] = roster.nextId;
    Json entries = Json::array();
    for (const RosterEntry &entry : roster.entries)
        entries.push_back(entryToJson(entry, true));
    file["entries"] = std::move(entries);
    file["stock"] = stockToJson(roster.stock);
    // Text that is not UTF-8 is written with replacement characters instead of making dump throw;
    // Chinese is written as it is, not as escapes.
    return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Roster RosterFromJson(std::string_view text)
{
    const std::string heading = "我的宠物文件无法读取：";
    const Json file = parseJson(text, "我的宠物文件");
    Problems problems;
    // is_object has to be tested first, since value() throws on anything else.
    if (!file.is_object() || file.value("format", Json()) != FormatTag) {
        problems.add("文件", "不是我的宠物文件（缺少\"format\": \"karvelin-roster\"）");
        problems.raise(heading);
    }
    const auto version = integerIn(file.value("version", Json()), 1, RosterIdLimit);
    if (!version) {
        problems.add("version", "应是正整数");
        problems.raise(heading);
    }
    // Checked before the entries and stock, whose layout a newer version may have changed; judged
    // by today's rules such a file would look broken and be moved aside.
    if (*version > RosterFormatVersion)
        throw NewerFormatError("我的宠物文件由更新的版本写入（格式版本" + std::to_string(*version)
            + "），请更新本程序后再打开。");

    Roster roster;
    // A file without entries is an empty roster, but entries of any other type, null included, is
    // a fault.
    const Json entries = file.value("entries", Json::array());
    if (!entries.is_array()) {
        problems.add("entries", "应是数组");
        problems.raise(heading);
    }
    roster.entries = entriesFromJsonList(entries, true, heading, "只宠物");

    const Json stock = file.value("stock", Json());
    if (!stock.is_null()) {
        if (!stock.is_array() || stock.size() != 20) {
            problems.add("stock", "应是20个数量（null为不限）");
        } else {
            for (std::size_t i = 0; i < 20; ++i) {
                // Null leaves the stock's default in place for this medicine.
                if (stock[i].is_null())
                    continue;
                const auto count = integerIn(stock[i], 0, RosterStockLimit);
                if (!count)
                    problems.add("stock第" + std::to_string(i + 1) + "个",
                        "应是0到" + std::to_string(RosterStockLimit) + "的整数或null");
                else
                    roster.stock[i / MedicineGrades][i % MedicineGrades]
                        = static_cast<std::int32_t>(*count);
            }
        }
    }
    std::int64_t largest = 0;
    for (const RosterEntry &entry : roster.entries)
        largest = std::max(largest, entry.id);
    const auto nextId = integerIn(file.value("nextId", Json()), 1, RosterIdLimit);
    // A hand-edited file may lower it; an id is still never handed out twice.
    roster.nextId = std::max(nextId.value_or(1), largest + 1);
    if (roster.nextId > RosterIdLimit)
        problems.add("nextId", "编号已用尽");
    if (!problems.empty())
        problems.raise(heading);
    return roster;
}

std::string RosterToCsv(const Roster &roster)
{
    // The byte order mark lets spreadsheet programs recognise the file as UTF-8. Ids and the stock
    // are not exported.
    std::string text(Bom);
    text += "名,体,攻,防,敏,80级以下,备注\r\n";
    for (const RosterEntry &entry : roster.entries) {
        text += csvField(entry.name);
        for (const std::int32_t stat : entry.stats)
            text += "," + std::to_string(stat);
        text += entry.belowLevel80 ? ",是," : ",否,";
        text += csvField(entry.note) + "\r\n";
    }
    return text;
}

std::vector<RosterEntry> ImportRosterEntries(std::string_view bytes)
{
    // Spreadsheet programs on Chinese systems save CSV in GB18030; decoding leaves UTF-8 as is.
    const std::string text = petdata::decodeToUtf8(std::string(bytes));
    const auto first = text.find_first_not_of(" \t\r\n");
    // The first character that is not blank decides the format: a brace or bracket means JSON,
    // anything else CSV.
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
        const std::string heading = "导入失败，没有导入任何宠物：";
        const Json file = parseJson(text, "导入的文件");
        const Json *list = &file;
        // Both a whole roster file and a bare array of pets are accepted. From a roster file only
        // the entries are taken; its format, version and stock are not looked at.
        if (file.is_object()) {
            const auto entries = file.find("entries");
            if (entries == file.end() || !entries->is_array())
                throw RosterError(heading + "\n文件：缺少\"entries\"数组");
            list = &*entries;
        }
        std::vector<RosterEntry> entries = entriesFromJsonList(*list, false, heading, "只宠物");
        // Imported pets have no id until Roster::add gives them one, so they cannot clash with
        // pets already in the roster.
        for (RosterEntry &entry : entries)
            entry.id = 0;
        return entries;
    }
    return entriesFromCsv(text);
}

std::filesystem::path DefaultRosterPath()
{
    const std::filesystem::path dir = petdata::configDir();
    // An empty path tells the caller there is no place for the file; joining the name to it would
    // point into the working directory.
    return dir.empty() ? dir : dir / std::string(RosterFileName);
}

RosterFile::RosterFile(std::filesystem::path path)
    : m_path(std::move(path))
{
}

std::filesystem::path RosterFile::backupPath() const
{
    std::filesystem::path backup = m_path;
    // Appends to the whole name and keeps the extension, where replace_extension would drop it.
    backup += ".bak";
    return backup;
}

// Although const, this may rename the file on disk, when its content cannot be parsed.
RosterLoad RosterFile::load() const
{
    FileLock lock(m_path);
    return loadLocked();
}

// The change must not call load or update for the same path: the lock is already held and the
// second wait would never end. If the change throws, nothing is saved. The result holds the roster
// after the change, with the notice from loading.
RosterLoad RosterFile::update(const std::function<void(Roster &)> &change)
{
    FileLock lock(m_path);
    RosterLoad loaded = loadLocked();
    change(loaded.roster);
    saveLocked(loaded.roster);
    return loaded;
}

RosterLoad RosterFile::loadLocked() const
{
    bool missing = false;
    const std::string text = readWholeFile(m_path, missing);
    RosterLoad result;
    if (missing)
        return result;
    std::string reason;
    try {
        result.roster = RosterFromJson(text);
        // The derived type must be caught first, or the handler below would move a newer program's
        // file aside.
        return result;
    } catch (const NewerFormatError &) {
        throw;
    } catch (const RosterError &error) {
        reason = error.what();
    }
    // Never overwrite what could not be read: keep it under a name of its own.
    std::filesystem::path aside = m_path;
    aside += ".unreadable-" + timestamp();
    // If the name is taken, as after two bad files within one second, -2, -3 and so on are tried.
    for (int n = 2; std::filesystem::exists(aside); ++n) {
        aside = m_path;
        aside += ".unreadable-" + timestamp() + "-" + std::to_string(n);
    }
    // Throwing here keeps update from reaching saveLocked, which would replace the unread file.
    if (!replaceFile(m_path, aside))
        throw RosterError(reason + "\n也无法把它另存，没有改动它。");
    result.notice
        = reason + "\n原文件已另存为“" + petdata::utf8FromPath(aside) + "”，我的宠物从空白开始。";
    return result;
}

void RosterFile::saveLocked(const Roster &roster) const
{
    const std::string shown = petdata::utf8FromPath(m_path);
    std::filesystem::path temporary = m_path;
    temporary += ".tmp";
    // The roster file is not touched until the last rename, so a failure before that leaves the
    // player's old file in place.
    if (!writeDurably(temporary, RosterToJson(roster))) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw RosterError("无法写入我的宠物文件“" + shown + "”，原文件没有改动。");
    }
    // A hook that throws ends the save at its stage; at this one and the next the roster file is
    // still the old one.
    if (m_saveHook)
        m_saveHook(RosterSaveStage::TemporaryWritten);
    std::error_code error;
    // On the first save there is nothing to back up.
    if (std::filesystem::exists(m_path, error)) {
        // The backup too goes in by a rename, so it is always a whole earlier version.
        std::filesystem::path backupTemporary = backupPath();
        backupTemporary += ".tmp";
        std::filesystem::copy_file(
            m_path, backupTemporary, std::filesystem::copy_options::overwrite_existing, error);
        if (error || !replaceFile(backupTemporary, backupPath()))
            throw RosterError("无法备份我的宠物文件“" + shown + "”，原文件没有改动。");
    }
    if (m_saveHook)
        m_saveHook(RosterSaveStage::BackupMade);
    if (!replaceFile(temporary, m_path))
        throw RosterError("无法写入我的宠物文件“" + shown + "”，原文件没有改动。");
    if (m_saveHook)
        m_saveHook(RosterSaveStage::Replaced);
}

} // namespace fusion
