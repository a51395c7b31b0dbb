// The data file's lists as they stand: series, pets of a series, a pet's record and pets
// found by name.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/texttable.h"
#include "petdata/conversion.h"
#include "petdata/petdata.h"
#include "search/petsearch.h"
#include "words/names.h"
#include "words/search.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cli::commands {

namespace {

// The name of the series a record's series field stands for: a key of "系", or of "融合系"
// for a fused pet; empty when the value is in neither list.
std::string seriesNameOf(const petdata::PetData &data, std::int32_t seriesValue)
{
    // The record's number is first turned into a series id, and the name is then looked up by that
    // id.
    return data.seriesName(petdata::seriesIdOf(seriesValue));
}

// One class serves two commands. The flag given at construction picks the command's name and help,
// and later the list that is read, the JSON key and the column heading, so these have to be
// changed as pairs.
class SeriesCommand : public Command
{
public:
    explicit SeriesCommand(bool fused)
        : Command(fused ? "fused-series" : "series",
            fused ? "列出融合宠物的系，带序号" : "列出普通宠物的系，带序号")
        , m_fused(fused)
    {
    }

    int run(Context &context) override
    {
        // auto without a reference makes names an own copy, so it stays valid after the pointer
        // returned by data() is gone at the end of this statement.
        const auto names
            = m_fused ? context.data()->ListFusedSeries() : context.data()->ListSeries();
        context.emit({{m_fused ? "fused_series" : "series", names}}, [&] {
            TextTable table;
            table.addRow({"序号", m_fused ? "融合系" : "系"});
            // The printed number is the position in the list, counted from 0. The pets command
            // takes it as it is for an ordinary series, but wants FusedSeriesBase added for a
            // fused one: with a base of 30, fused series 2 is given as 32.
            for (std::size_t i = 0; i < names.size(); ++i)
                table.addRow({std::to_string(i), names[i]});
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    bool m_fused;
};

// Accepts a series by name or by number, reduces both to the value a record's series field would
// hold, and lists the pets under that value.
class PetsCommand : public Command
{
public:
    PetsCommand()
        : Command("pets", "列出一个系的宠物")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // A name without leading dashes makes this a positional argument, so the series is typed
        // straight after the command. It is stored as text because it may be a name or a number.
        command
            .add_option("系", m_series,
                "系名，如 青木系；或系的序号（见 series），融合系为"
                    + std::to_string(petdata::FusedSeriesBase) + "加它的序号（见 fused-series）")
            ->required();
    }

    int run(Context &context) override
    {
        // One snapshot is held for the whole run, so that finding the series, listing its pets and
        // explaining an empty list all work from the same data.
        const auto snapshot = context.data();
        const std::int32_t seriesValue = seriesValueOf(*snapshot, m_series);
        std::vector<std::string> pets;
        snapshot->ListPetsOfSeries(seriesValue, pets);
        context.emit({{"pets", pets}}, [&] {
            // An empty list is still a success. The text output explains it in words, while the
            // JSON just carries an empty array.
            if (pets.empty())
                context.out() << emptySeriesText(*snapshot, seriesValue) << '\n';
            for (const auto &pet : pets)
                context.out() << pet << '\n';
        });
        return ExitSuccess;
    }

private:
    // What a record's series field holds for the series given by name or by number: a
    // series index, or 30 plus a fused series index. Series come before fused series
    // where a name is in both. Throws Failure for a name that is neither.
    static std::int32_t seriesValueOf(const petdata::PetData &data, const std::string &given)
    {
        // Gives the position of the first exact match, or -1 when the name is missing. Positions
        // start at 0, so callers must test for >= 0 and not for a nonzero value.
        const auto positionIn = [&](const std::vector<std::string> &names) {
            const auto found = std::find(names.begin(), names.end(), given);
            return found == names.end() ? -1 : static_cast<std::int32_t>(found - names.begin());
        };
        if (const std::int32_t series = positionIn(data.ListSeries()); series >= 0)
            return series;
        if (const std::int32_t fused = positionIn(data.ListFusedSeries()); fused >= 0)
            return petdata::fusedSeriesValue(fused);
        // Numbers are tried last, so a series whose name consists of digits would still be found
        // by name. The number is not checked against the lists here: with a base of 30, "31" means
        // fused series 1, and a number beyond both lists is returned too and left to
        // emptySeriesText.
        std::int32_t number = 0;
        if (petdata::tryToInt32(given, number))
            return number;
        throw Failure("没有名为“" + given + "”的系");
    }

    static std::string emptySeriesText(const petdata::PetData &data, std::int32_t seriesValue)
    {
        // An empty name means that the number is in neither list, which gets a different message
        // from a known series that has no pets.
        const std::string name = seriesNameOf(data, seriesValue);
        if (name.empty())
            return std::to_string(seriesValue) + "不是任何系的序号，也没有宠物记在它下面";
        return name + "没有宠物";
    }

    std::string m_series;
};

// Reads every field of one pet's record in order and lets fieldText label each. The JSON has only
// the bare numbers, so there a field is known by its position.
class RecordCommand : public Command
{
public:
    RecordCommand()
        : Command("record",
            "一只宠物在数据文件里的记录：" + std::to_string(petdata::PetRecord::FieldCount)
                + "个数，各是什么，照记录的顺序")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("宠物名", m_petName, "数据文件里的宠物名")->required();
    }

    int run(Context &context) override
    {
        // The typed name is replaced by the one resolvePet returns, because the reads and the
        // output below need the name as resolved. Any kind of pet is accepted.
        m_petName = context.resolvePet(m_petName, fusion::PetKind::Any);
        const auto snapshot = context.data();
        std::vector<std::int32_t> fields;
        // Fields are added without gaps, so a position in the vector equals the field index.
        // fieldText relies on this when it looks up the series field.
        for (int index = 0; index < petdata::PetRecord::FieldCount; ++index)
            fields.push_back(snapshot->ReadPetValue(m_petName, index));
        context.emit({{"name", m_petName}, {"fields", fields}}, [&] {
            context.out() << "宠物：" << m_petName << '\n';
            TextTable table;
            table.addRow({"序号", "内容", "值", "说明"});
            for (std::size_t index = 0; index < fields.size(); ++index) {
                const auto [label, note] = fieldText(*snapshot, static_cast<int>(index), fields);
                table.addRow({std::to_string(index), label, std::to_string(fields[index]), note});
            }
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    // What field index of a record holds, and what its value says where that is more
    // than the number: the picture's file, the series' name.
    static std::pair<std::string, std::string> fieldText(
        const petdata::PetData &data, int index, const std::vector<std::int32_t> &fields)
    {
        const std::int32_t value = fields[static_cast<std::size_t>(index)];
        // Worked out for every index, not just for the series field, because the note on the
        // fusion code also depends on whether the pet belongs to a fused series.
        const bool fused = petdata::fusedSeriesIndexOf(fields[petdata::field::Series]) >= 0;
        if (index == petdata::field::FusionCode)
            return {"融合代码", fused ? "融合出它的代码" : "只有融合宠物用"};
        // statField(StatCount) is one past the last stat, so the test is a half-open range.
        // Subtracting FirstStat turns the field index into a stat number: field FirstStat + 2 is
        // stat 2. Elements below are handled in the same way.
        if (index >= petdata::field::FirstStat && index < petdata::statField(petdata::StatCount))
            return {std::string(fusion::StatName(index - petdata::field::FirstStat)), "属性"};
        if (index >= petdata::field::FirstElement
            && index < petdata::elementField(petdata::ElementCount))
            return {std::string(fusion::ElementName(index - petdata::field::FirstElement)),
                "元素，0到100"};
        // The field's number is part of the picture's file name: 12 is shown as data/12.gif.
        if (index == petdata::field::Picture)
            return {"图片", "data/" + std::to_string(value) + ".gif"};
        if (index == petdata::field::Series)
            return {"系", fusion::SeriesText(data, value) + (fused ? "（融合系）" : "")};
        return {"未用", "本程序不读"};
    }

private:
    std::string m_petName;
};

// Runs one search over the data and prints the hits in the order find() returned them, without
// sorting again.
class SearchCommand : public Command
{
public:
    SearchCommand()
        : Command("search", "按名字、拼音或拼音首字母查找宠物，最相符的在前")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command
            .add_option(
                "要找的字", m_text, "名字的一部分（繁体字也行）、拼音或拼音首字母，不分大小写")
            ->required();
    }

    int run(Context &context) override
    {
        // A required argument can still be given as an empty string, so that case is refused here,
        // before any data is fetched.
        if (m_text.empty())
            throw UsageError("search: 要找的字不能为空");
        const auto snapshot = context.data();
        const auto hits = fusion::PetSearch(*snapshot).find(m_text);
        nlohmann::json list = nlohmann::json::array();
        // "series" is the index within the hit's own list and needs "fused" beside it to be
        // understood. Fused series 2 appears here as 2 with fused true, whereas the table below
        // converts it to a record's series value first.
        for (const auto &hit : hits)
            list.push_back({{"name", hit.name}, {"series", hit.series}, {"fused", hit.fused}});
        context.emit({{"pets", list}}, [&] {
            if (hits.empty()) {
                context.out() << fusion::NoSearchHitsText(m_text) << '\n';
                return;
            }
            // A bad record's series (-1) shows as nothing: its kind says why.
            TextTable table;
            table.addRow({"宠物", "系", "类别"});
            for (const auto &hit : hits) {
                const std::int32_t seriesValue
                    = hit.fused ? petdata::fusedSeriesValue(hit.series) : hit.series;
                // The test is on hit.series and not on the converted value: with a base of 30, a
                // fused hit with -1 would convert to 29 and no longer look negative.
                table.addRow(
                    {hit.name, hit.series < 0 ? "" : fusion::SeriesText(*snapshot, seriesValue),
                        std::string(fusion::PetKindName(hit.series >= 0, hit.fused))});
            }
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    std::string m_text;
};

} // namespace

// The flag passed here and in fusedSeries() is all that sets the two commands apart.
std::unique_ptr<Command> series()
{
    return std::make_unique<SeriesCommand>(false);
}

std::unique_ptr<Command> fusedSeries()
{
    return std::make_unique<SeriesCommand>(true);
}

std::unique_ptr<Command> pets()
{
    return std::make_unique<PetsCommand>();
}

std::unique_ptr<Command> record()
{
    return std::make_unique<RecordCommand>();
}

std::unique_ptr<Command> search()
{
    return std::make_unique<SearchCommand>();
}

} // namespace cli::commands
