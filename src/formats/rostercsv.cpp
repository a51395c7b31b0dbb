#include "formats/rostercsv.h"

#include "formats/rosterproblems.h"
#include "petdata/conversion.h"
#include "petdata/textdecoding.h"

#include <algorithm>
#include <optional>

namespace fusion {

namespace {

using namespace rosterformat;

// RFC 4180 fields: quotes around a field let it hold commas, quotes ("") and line breaks.
// Each record keeps the number of the line it starts on.
struct CsvRecord
{
    std::size_t line = 0;
    std::vector<std::string> fields;
    std::size_t extraFields = 0; // beyond KeptFieldLimit, counted and dropped
};

// A line of 7 columns is a whole entry; past a few more, a field is only counted, so a
// line of ten million commas costs no more than one field.
constexpr std::size_t KeptFieldLimit = 8;

std::vector<CsvRecord> parseCsv(std::string_view text, Problems &problems)
{
    std::vector<CsvRecord> records;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        std::size_t fieldCount = 0;
        std::string field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            field.clear();
            if (i < text.size() && text[i] == '"') {
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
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
                if (!closed)
                    problems.add("第" + std::to_string(record.line) + "行", "引号没有结束");
                while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    ++i; // text after a closing quote is dropped, as spreadsheets do
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                    field += text[i++];
            }
            if (++fieldCount <= KeptFieldLimit)
                record.fields.push_back(field);
            else
                record.extraFields = fieldCount - KeptFieldLimit;
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == '\r')
                ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        const bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (!blank)
            records.push_back(std::move(record));
        if (records.size() > RosterEntryLimit + 1) {
            problems.add("文件", "超过" + std::to_string(RosterEntryLimit) + "行");
            break;
        }
    }
    return records;
}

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

// A spreadsheet evaluates a cell that starts with one of these as a formula (a note
// "=1+1", or worse "+cmd|' /C calc'!A0"); an apostrophe before it makes the cell text.
constexpr std::string_view FormulaStarts = "=+-@\t\r";

// Whether text, past any apostrophes it starts with, starts a formula. Export puts one
// apostrophe before such a text and import takes exactly one away, so every text, one
// that starts with apostrophes too, comes back as it was.
bool startsFormula(std::string_view text)
{
    const auto first = text.find_first_not_of('\'');
    return first != std::string_view::npos
        && FormulaStarts.find(text[first]) != std::string_view::npos;
}

std::string fromCell(std::string text)
{
    if (text.starts_with('\'') && startsFormula(std::string_view(text).substr(1)))
        text.erase(0, 1);
    return text;
}

std::string csvField(std::string_view value)
{
    const std::string guarded
        = startsFormula(value) ? "'" + std::string(value) : std::string(value);
    const std::string_view text = guarded;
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

// The length of the UTF-8 sequence at text[i], 0 when it is none (a stray byte, an
// overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

// The length of the GB18030 character at text[i], 0 when the bytes are none: one byte
// below 0x80, two (lead 81..FE, trail 40..7E or 80..FE), or four (81..FE, 30..39, 81..FE,
// 30..39 with a first byte that starts an assigned range).
std::size_t gb18030SequenceAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF || text.size() - i < 2)
        return 0;
    const unsigned char second = byte(i + 1);
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    if (second < 0x30 || second > 0x39 || text.size() - i < 4)
        return 0;
    const bool assigned = lead <= 0x84 || (lead >= 0x90 && lead <= 0xE3);
    const unsigned char third = byte(i + 2), fourth = byte(i + 3);
    return assigned && third >= 0x81 && third <= 0xFE && fourth >= 0x30 && fourth <= 0x39 ? 4 : 0;
}

std::size_t lineOf(std::string_view text, std::size_t offset)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

} // namespace

std::string rosterformat::importTextAsUtf8(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE")) // what a spreadsheet saves as "Unicode text"
        return petdata::decodeUtf16Le(bytes.substr(2));
    const bool marked = bytes.starts_with(Bom);
    if (marked)
        bytes.remove_prefix(Bom.size());
    // Walk it as UTF-8; where it fails, it is GB18030 unless it was mostly UTF-8 up to there
    // (as many UTF-8 characters as stray bytes): then it is UTF-8 with a bad byte.
    std::size_t firstBad = std::string_view::npos, good = 0, bad = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t length = utf8SequenceAt(bytes, i)) {
            good += length > 1;
            i += length;
        } else {
            if (firstBad == std::string_view::npos)
                firstBad = i;
            ++bad;
            ++i;
        }
    }
    if (firstBad == std::string_view::npos)
        return std::string(bytes);
    const auto refuse = [&](std::size_t at, std::string_view encoding) {
        throw RosterError("导入失败，没有导入任何宠物：\n第" + std::to_string(lineOf(bytes, at))
            + "行：有不是" + std::string(encoding) + "的字节，请把文件存为UTF-8或GB18030");
    };
    if (marked || good >= bad)
        refuse(firstBad, "UTF-8");
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = gb18030SequenceAt(bytes, i);
        if (!length)
            refuse(i, "GB18030");
        i += length;
    }
    return petdata::decodeGb18030(bytes);
}

std::vector<RosterEntry> RosterEntriesFromCsv(std::string_view text)
{
    Problems problems;
    std::vector<CsvRecord> records = parseCsv(text, problems);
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
                    + std::to_string(fields.size() + record.extraFields) + "列");
            continue;
        }
        RosterEntry entry;
        entry.name = fromCell(trimmed(fields[0]));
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
        if (fields.size() > 6)
            entry.note = NoteWithoutControls(fromCell(fields[6]));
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

std::string RosterToCsv(const Roster &roster)
{
    std::string text(Bom);
    text += "名,体,攻,防,敏,80级以下,备注\r\n";
    for (const RosterEntry &entry : roster.entries()) {
        text += csvField(entry.name);
        for (const std::int32_t stat : entry.stats)
            text += "," + std::to_string(stat);
        text += entry.belowLevel80 ? ",是," : ",否,";
        text += csvField(entry.note) + "\r\n";
    }
    return text;
}

} // namespace fusion
