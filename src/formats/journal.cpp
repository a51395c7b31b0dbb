/*
 * Writes the journal of observed fusions as JSON or CSV and reads both back, refusing a text as a
 * whole if an entry in it is wrong. The parsers of single entries append to a reasons list instead
 * of throwing, the list readers put the entry or line number before each reason, and one error is
 * raised at the end. A parser's result therefore counts only while its reasons are empty. The CSV
 * writer, header and reader know the columns by position alone, so the three must change together.
 */
#include "formats/journal.h"

#include "formats/jsontext.h"
#include "formats/rosterjson.h"
#include "formats/rosterproblems.h"
#include "petdata/conversion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>

namespace fusion {

namespace {

using namespace jsontext;
using namespace rosterformat;
using Json = nlohmann::json;

constexpr std::string_view FormatTag = "karvelin-journal";
constexpr std::string_view Heading = "实测记录读不出：";
constexpr std::array<std::string_view, 3> Roles {"主体", "客体1", "客体2"};

Json statsJson(const Stats &stats)
{
    return Json(stats);
}

Json parentJson(const ObservedParent &parent)
{
    return {
        {"name", parent.name}, {"stats", statsJson(parent.stats)}, {"low", parent.belowLevel80}};
}

// Flattens the grid row by row. observationFrom rebuilds it from the positions, so this order is
// part of the file format.
Json planJson(const MedicinePlan &plan)
{
    Json counts = Json::array();
    for (const auto &row : plan)
        for (std::int32_t count : row)
            counts.push_back(count);
    return counts;
}

Json observationJson(const Observation &observation, bool withId)
{
    Json item = Json::object();
    if (withId)
        item["id"] = observation.id;
    item["main"] = parentJson(observation.main);
    item["sub1"] = parentJson(observation.sub1);
    // An absent part is written as null, which observationFrom reads the same as a missing key.
    item["sub2"] = observation.sub2 ? parentJson(*observation.sub2) : Json();
    item["fused"] = observation.fused;
    item["egg"] = observation.egg ? statsJson(*observation.egg) : Json();
    item["plan"] = observation.plan ? planJson(*observation.plan) : Json();
    item["hatched"] = observation.hatched ? statsJson(*observation.hatched) : Json();
    item["note"] = observation.note;
    item["made_at"] = observation.madeAt;
    item["data_id"] = observation.dataId;
    return item;
}

// Reads count whole numbers of low..high from an array; nullopt (and a reason) otherwise.
std::optional<std::vector<std::int32_t>> numbers(const Json &value, std::size_t count,
    std::int32_t low, std::int32_t high, const std::string &what, std::vector<std::string> &reasons)
{
    // One reason covers every failure: a value that is no array, has the wrong length or holds a
    // bad item leaves list shorter than count. For [1,2,300,4] within 0 to 255 the loop stops
    // after two items, and 2 is not 4. count must be above 0, or a non-array would pass as an
    // empty list.
    std::vector<std::int32_t> list;
    if (value.is_array() && value.size() == count) {
        for (const Json &item : value) {
            const auto number = integerIn(item, low, high);
            if (!number)
                break;
            list.push_back(static_cast<std::int32_t>(*number));
        }
    }
    if (list.size() != count) {
        reasons.push_back(what + "应是" + std::to_string(count) + "个" + std::to_string(low) + "到"
            + std::to_string(high) + "的整数");
        return std::nullopt;
    }
    return list;
}

std::optional<Stats> statsFrom(
    const Json &value, const std::string &what, std::vector<std::string> &reasons)
{
    const auto list = numbers(value, 4, 0, 255, what, reasons);
    if (!list)
        return std::nullopt;
    return Stats {(*list)[0], (*list)[1], (*list)[2], (*list)[3]};
}

std::optional<ObservedParent> parentFrom(
    const Json &item, std::string_view role, std::vector<std::string> &reasons)
{
    const std::string what(role);
    // value() throws on anything but an object, so this test has to come before the lookups below.
    if (!item.is_object()) {
        reasons.push_back(what + "应是一个对象");
        return std::nullopt;
    }
    ObservedParent parent;
    if (const auto name = item.find("name"); name == item.end() || !name->is_string())
        reasons.push_back(what + "的name应是宠物名");
    else
        parent.name = name->get<std::string>();
    if (auto stats = statsFrom(item.value("stats", Json()), what + "的stats", reasons))
        parent.stats = *stats;
    if (const auto low = item.find("low"); low != item.end()) {
        if (!low->is_boolean())
            reasons.push_back(what + "的low应是true或false");
        else
            parent.belowLevel80 = low->get<bool>();
    }
    return parent;
}

Observation observationFrom(const Json &item, bool withId, std::vector<std::string> &reasons)
{
    Observation observation;
    if (!item.is_object()) {
        reasons.push_back("应是一个对象");
        return observation;
    }
    if (withId) {
        const auto id = integerIn(item.value("id", Json()), 1, RosterIdLimit);
        if (!id)
            reasons.push_back("id应是1到" + std::to_string(RosterIdLimit) + "的整数");
        else
            observation.id = *id;
    }
    if (auto main = parentFrom(item.value("main", Json()), Roles[0], reasons))
        observation.main = *main;
    if (auto sub1 = parentFrom(item.value("sub1", Json()), Roles[1], reasons))
        observation.sub1 = *sub1;
    if (const Json sub2 = item.value("sub2", Json()); !sub2.is_null())
        observation.sub2 = parentFrom(sub2, Roles[2], reasons);
    if (const auto fused = item.find("fused"); fused == item.end() || !fused->is_string())
        reasons.push_back("fused应是融合出的宠物名");
    else
        observation.fused = fused->get<std::string>();
    if (const Json egg = item.value("egg", Json()); !egg.is_null())
        observation.egg = statsFrom(egg, "egg", reasons);
    if (const Json hatched = item.value("hatched", Json()); !hatched.is_null())
        observation.hatched = statsFrom(hatched, "hatched", reasons);
    if (const Json plan = item.value("plan", Json()); !plan.is_null()) {
        if (const auto counts = numbers(plan, 20, 0, MedicineCountCap, "plan", reasons)) {
            observation.plan = MedicinePlan {};
            // Undoes planJson: with five grades, number 7 lands in row 1, column 2, counted from
            // 0.
            for (std::size_t i = 0; i < counts->size(); ++i)
                (*observation.plan)[i / MedicineGrades][i % MedicineGrades] = (*counts)[i];
        }
    }
    if (const auto note = item.find("note"); note != item.end()) {
        if (!note->is_string())
            reasons.push_back("note应是文字");
        else
            observation.note = note->get<std::string>();
    }
    if (const auto madeAt = item.find("made_at"); madeAt != item.end()) {
        const auto value = integerIn(*madeAt, 0, RosterIdLimit);
        if (!value)
            reasons.push_back("made_at应是1970年以来的秒数");
        else
            observation.madeAt = *value;
    }
    if (const auto dataId = item.find("data_id"); dataId != item.end()) {
        if (!dataId->is_string())
            reasons.push_back("data_id应是文字");
        else
            observation.dataId = dataId->get<std::string>();
    }
    // The observation as a whole is judged only when each field was read, since a field left at
    // its default could bring a second, misleading reason.
    if (reasons.empty()) {
        if (const std::string problem = ObservationProblem(observation); !problem.empty())
            reasons.push_back(problem);
    }
    return observation;
}

// Counting arrays and objects too, a full observation holds 61 values: 6 for itself, id, fused,
// note, made_at and data_id, 8 for each of three parents, 5 each for egg and hatched, and 21 for
// plan. The factor 64 leaves 3 to spare, so a new field of more values needs a larger factor.
Json parseJson(std::string_view text)
{
    // About sixty values make an observation: its three parents, egg, plan and hatched stats.
    static constexpr JsonBounds Bounds {
        JournalTextLimit, JournalObservationLimit * 64 + 1024, "实测记录"};
    return parseBounded(text, Heading, Bounds);
}

std::vector<Observation> observationsFrom(const Json &list, bool withId)
{
    Problems problems;
    if (!list.is_array()) {
        problems.add("observations", "应是列表");
        problems.raise(Heading);
    }
    if (list.size() > JournalObservationLimit) {
        problems.add("实测",
            "共" + std::to_string(list.size()) + "条，最多"
                + std::to_string(JournalObservationLimit) + "条");
        problems.raise(Heading);
    }
    std::vector<Observation> observations;
    std::map<std::int64_t, std::size_t> firstOfId;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> reasons;
        Observation observation = observationFrom(list[i], withId, reasons);
        // An id that was read is at least 1, so 0 marks an entry whose id already has its reason
        // and must not count as a duplicate.
        if (withId && observation.id != 0) {
            // emplace keeps the first holder, so each repeat points back to it: ids 5, 7, 5 make
            // entry 3 say that it repeats entry 1.
            const auto [first, added] = firstOfId.emplace(observation.id, i);
            if (!added)
                reasons.push_back("id " + std::to_string(observation.id) + "与第"
                    + std::to_string(first->second + 1) + "条重复");
        }
        for (const std::string &reason : reasons)
            problems.add("第" + std::to_string(i + 1) + "条", reason);
        observations.push_back(std::move(observation));
    }
    if (!problems.empty())
        problems.raise(Heading);
    return observations;
}

// ---- CSV ----

std::vector<std::string> csvHeader()
{
    // Gives 32 columns: the number, 6 for each of three parents, and 13 for the rest.
    // observationsFromCsv takes the required field count from here, while observationFromCsv walks
    // the cells in this order without looking at titles.
    std::vector<std::string> header {"编号"};
    for (std::string_view role : Roles) {
        header.emplace_back(role);
        for (std::string_view stat : StatNames)
            header.push_back(std::string(role) + std::string(stat));
        header.push_back(std::string(role) + "80级以下");
    }
    for (const char *column : {"融合出", "蛋体", "蛋攻", "蛋防", "蛋敏", "喂药", "孵化体", "孵化攻",
             "孵化防", "孵化敏", "备注", "时间", "数据版本"})
        header.emplace_back(column);
    return header;
}

std::string csvField(const std::string &text)
{
    // Quotes are added only where a comma, quote or line break needs them; a"b becomes "a""b",
    // which splitCsv turns back.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

struct CsvLine
{
    std::size_t line = 0;
    std::vector<std::string> fields;
};

std::vector<CsvLine> splitCsv(std::string_view text, Problems &problems)
{
    std::vector<CsvLine> lines;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvLine record {line, {}};
        std::string field;
        bool quoted = false;
        bool inQuotes = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (inQuotes) {
                // The doubled quote is tested before the closing one, or "a""b" would end after
                // the a.
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    inQuotes = false;
                } else {
                    line += c == '\n' ? 1 : 0;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !quoted) {
                // Reached only at the start of a field; a quote later on, as in 5", is kept as
                // text.
                inQuotes = quoted = true;
            } else if (c == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
                quoted = false;
            } else if (c == '\r' || c == '\n') {
                break;
            } else {
                field += c;
            }
        }
        if (inQuotes)
            problems.add("第" + std::to_string(record.line) + "行", "引号没有结束");
        record.fields.push_back(std::move(field));
        // Together the two tests take CRLF, LF or CR as one line end and move i past it, without
        // which the outer loop would not advance.
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
        ++line;
        // A blank line gives one empty field and is dropped, though it was counted above. The
        // records that are kept have at least one field.
        if (!(record.fields.size() == 1 && record.fields[0].empty()))
            lines.push_back(std::move(record));
    }
    return lines;
}

std::optional<std::int32_t> cellNumber(const std::string &text, std::int32_t low, std::int32_t high)
{
    std::int32_t value = 0;
    if (!petdata::tryToInt32(trimmed(text), value) || value < low || value > high)
        return std::nullopt;
    return value;
}

Observation observationFromCsv(
    const std::vector<std::string> &cells, std::vector<std::string> &reasons)
{
    // cells must be as many as csvHeader lists; the caller checks this, because at runs through
    // them unchecked. Reading a cell moves at on even when its value is bad, so one mistake does
    // not shift the columns after it.
    Observation observation;
    std::size_t at = 1; // the 编号 column is the old journal's, not kept
    const auto stats = [&](const std::string &what, bool optional) -> std::optional<Stats> {
        Stats values {};
        // Four blank cells mean that an optional group is absent; a partly filled group is read as
        // numbers, cell by cell.
        bool blank = true;
        for (int s = 0; s < 4; ++s)
            blank = blank && trimmed(cells[at + s]).empty();
        if (blank && optional) {
            at += 4;
            return std::nullopt;
        }
        for (int s = 0; s < 4; ++s) {
            const auto value = cellNumber(cells[at++], 0, 255);
            if (!value)
                reasons.push_back(what + StatNames[s].data() + "应是0到255的整数");
            else
                values[s] = *value;
        }
        return values;
    };
    for (int role = 0; role < 3; ++role) {
        ObservedParent parent;
        parent.name = trimmed(cells[at++]);
        // Only the third parent may be missing, and its name decides: when that is empty, its four
        // stat cells may be blank and sub2 stays unset.
        const bool absent = role == 2 && parent.name.empty();
        const auto values = stats(std::string(Roles[role]), absent);
        const std::string low = trimmed(cells[at++]);
        if (low == "是" || low == "1" || low == "true")
            parent.belowLevel80 = true;
        else if (!(low.empty() || low == "否" || low == "0" || low == "false"))
            reasons.push_back(std::string(Roles[role]) + "80级以下应是是或否");
        if (values)
            parent.stats = *values;
        if (role == 0)
            observation.main = parent;
        else if (role == 1)
            observation.sub1 = parent;
        else if (!absent)
            observation.sub2 = parent;
    }
    observation.fused = trimmed(cells[at++]);
    observation.egg = stats("蛋", true);
    if (const std::string plan = trimmed(cells[at++]); !plan.empty()) {
        MedicinePlan counts {};
        std::size_t count = 0;
        std::size_t from = 0;
        bool bad = false;
        while (from < plan.size()) {
            const std::size_t end = std::min(plan.find(' ', from), plan.size());
            if (end > from) {
                const auto value = cellNumber(plan.substr(from, end - from), 0, MedicineCountCap);
                // The count test keeps the index inside the grid of 20. count still goes up, so a
                // 21st number fails the test after the loop.
                if (!value || count >= 20)
                    bad = true;
                else
                    counts[count / MedicineGrades][count % MedicineGrades] = *value;
                ++count;
            }
            from = end + 1;
        }
        if (bad || count != 20)
            reasons.push_back(
                "喂药应是20个0到" + std::to_string(MedicineCountCap) + "的颗数，以空格分开");
        else
            observation.plan = counts;
    }
    observation.hatched = stats("孵化", true);
    // Not trimmed, unlike the other text cells, so that blanks at the ends of a note come back as
    // written.
    observation.note = cells[at++];
    if (const std::string madeAt = trimmed(cells[at++]); !madeAt.empty()) {
        std::int64_t seconds = -1;
        // At most 15 digits keep stoll from overflowing. A sign is not a digit, so "-5" leaves
        // seconds at -1 and is refused.
        const bool digits = madeAt.size() <= 15
            && std::all_of(
                madeAt.begin(), madeAt.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits)
            seconds = std::stoll(madeAt);
        if (seconds < 0)
            reasons.push_back("时间应是1970年以来的秒数");
        else
            observation.madeAt = seconds;
    }
    observation.dataId = trimmed(cells[at++]);
    if (reasons.empty()) {
        if (const std::string problem = ObservationProblem(observation); !problem.empty())
            reasons.push_back(problem);
    }
    return observation;
}

std::vector<Observation> observationsFromCsv(std::string_view text)
{
    if (text.size() > JournalTextLimit)
        throw RosterError(
            std::string(Heading) + "太大（超过" + std::to_string(JournalTextLimit) + "字节）。");
    if (text.starts_with(Bom))
        text.remove_prefix(Bom.size());
    Problems problems;
    auto lines = splitCsv(text, problems);
    const auto header = csvHeader();
    // The header line is optional and only its first cell is compared; the columns are taken in
    // csvHeader's order whatever their titles say.
    if (!lines.empty() && trimmed(lines.front().fields.front()) == header.front())
        lines.erase(lines.begin());
    if (lines.size() > JournalObservationLimit) {
        problems.add("实测",
            "共" + std::to_string(lines.size()) + "行，最多"
                + std::to_string(JournalObservationLimit) + "行");
        problems.raise(Heading);
    }
    std::vector<Observation> observations;
    for (const CsvLine &line : lines) {
        const std::string where = "第" + std::to_string(line.line) + "行";
        // A line of another width is reported and skipped, since observationFromCsv would index
        // past the end of a short one.
        if (line.fields.size() != header.size()) {
            problems.add(where,
                "应有" + std::to_string(header.size()) + "列，而不是"
                    + std::to_string(line.fields.size()) + "列");
            continue;
        }
        std::vector<std::string> reasons;
        Observation observation = observationFromCsv(line.fields, reasons);
        for (const std::string &reason : reasons)
            problems.add(where, reason);
        observations.push_back(std::move(observation));
    }
    if (!problems.empty())
        problems.raise(Heading);
    return observations;
}

} // namespace

std::string JournalToJson(const Journal &journal)
{
    Json file = Json::object();
    file["format"] = FormatTag;
    file["version"] = JournalFormatVersion;
    file["nextId"] = journal.nextId;
    Json observations = Json::array();
    for (const Observation &observation : journal.observations)
        observations.push_back(observationJson(observation, true));
    file["observations"] = std::move(observations);
    // dump without an error handler throws on text that is not UTF-8 rather than altering it.
    return file.dump(2) + "\n";
}

Journal JournalFromJson(std::string_view text)
{
    const Json file = parseJson(text);
    if (!file.is_object() || file.value("format", Json()) != FormatTag)
        throw RosterError(std::string(Heading) + "不是实测记录文件。");
    const auto version = integerIn(file.value("version", Json()), 1, RosterIdLimit);
    if (!version)
        throw RosterError(std::string(Heading) + "version应是正整数。");
    // Tested before the observations are read, as those of a newer format might fail with a
    // misleading reason. The separate exception type lets a caller tell this case from a damaged
    // file.
    if (*version > JournalFormatVersion)
        throw RosterNewerFormatError("实测记录文件由更新的版本写入（格式版本"
            + std::to_string(*version) + "），请更新本程序后再打开。");
    Journal journal;
    journal.observations = observationsFrom(file.value("observations", Json()), true);
    std::int64_t largest = 0;
    for (const Observation &observation : journal.observations)
        largest = std::max(largest, observation.id);
    const auto nextId = integerIn(file.value("nextId", Json()), 1, RosterIdLimit);
    // Keeps the next id above those in use: ids 3 and 9 with a stored nextId of 5 give 10, while a
    // stored 20 stays 20. A missing or unreadable nextId counts as 1.
    journal.nextId = std::max(nextId.value_or(1), largest + 1);
    if (journal.nextId > RosterIdLimit)
        throw RosterError(std::string(Heading) + "编号已用尽。");
    return journal;
}

std::string JournalToCsv(const Journal &journal)
{
    // The byte order mark tells spreadsheet programs that the text is UTF-8; observationsFromCsv
    // takes it off again.
    std::string text(Bom);
    const auto row = [&](const std::vector<std::string> &cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? "," : "") + csvField(cells[i]);
        text += "\r\n";
    };
    row(csvHeader());
    const auto statCells = [](std::vector<std::string> &cells, const std::optional<Stats> &stats) {
        for (int s = 0; s < 4; ++s)
            cells.push_back(stats ? std::to_string((*stats)[s]) : std::string());
    };
    for (const Observation &observation : journal.observations) {
        std::vector<std::string> cells {std::to_string(observation.id)};
        // The parents come in the order of Roles. A missing third one is a null pointer and fills
        // its six cells with blanks, which keeps the later columns in place.
        for (const ObservedParent *parent : {&observation.main, &observation.sub1,
                 observation.sub2 ? &*observation.sub2 : nullptr}) {
            cells.push_back(parent ? parent->name : std::string());
            statCells(cells, parent ? std::optional<Stats>(parent->stats) : std::nullopt);
            cells.push_back(parent ? (parent->belowLevel80 ? "是" : "否") : "");
        }
        cells.push_back(observation.fused);
        statCells(cells, observation.egg);
        // Blanks between the counts keep commas out of the cell. No plan leaves it empty, while a
        // plan of zeros writes twenty of them, so the two stay apart.
        std::string plan;
        if (observation.plan) {
            for (const auto &counts : *observation.plan)
                for (std::int32_t count : counts)
                    plan += (plan.empty() ? "" : " ") + std::to_string(count);
        }
        cells.push_back(plan);
        statCells(cells, observation.hatched);
        cells.push_back(observation.note);
        cells.push_back(std::to_string(observation.madeAt));
        cells.push_back(observation.dataId);
        row(cells);
    }
    return text;
}

std::vector<Observation> ImportObservations(std::string_view text)
{
    std::string_view body = text.starts_with(Bom) ? text.substr(Bom.size()) : text;
    const auto first = body.find_first_not_of(" \t\r\n");
    // Text that does not begin with { or [ is taken as CSV, so an empty text gives an empty list
    // and no error.
    if (first == std::string_view::npos || (body[first] != '{' && body[first] != '['))
        return observationsFromCsv(text);
    const Json document = parseJson(text);
    if (document.is_array())
        return observationsFrom(document, false);
    auto observations = JournalFromJson(text).observations;
    // The ids belong to the journal the text came from and could clash with those of another
    // journal, so they are dropped once JournalFromJson has checked them.
    for (Observation &observation : observations)
        observation.id = 0;
    return observations;
}

} // namespace fusion
