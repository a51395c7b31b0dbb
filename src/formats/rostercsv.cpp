#include "formats/rostercsv.h"

#include "formats/rosterproblems.h"
#include "petdata/conversion.h"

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
};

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
            record.fields.push_back(field);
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

} // namespace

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
        if (fields.size() > 6)
            entry.note = fields[6];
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
