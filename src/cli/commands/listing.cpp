// The data file's lists as they stand: series, pets of a series, a pet's record and pets
// found by name.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/texttable.h"
#include "fusion/petsearch.h"
#include "petdata/petdata.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace cli::commands {

namespace {

class SeriesCommand : public Command
{
public:
    explicit SeriesCommand(bool fused)
        : Command(fused ? "fused-series" : "series", fused ? "列出“融合系”的键" : "列出“系”的键")
        , m_fused(fused)
    {
    }

    int run(Context &context) override
    {
        const auto names
            = m_fused ? context.data()->ListFusedSeries() : context.data()->ListSeries();
        context.emit({{m_fused ? "fused_series" : "series", names}}, [&] {
            TextTable table;
            table.addRow({"序号", m_fused ? "融合系" : "系"});
            for (std::size_t i = 0; i < names.size(); ++i)
                table.addRow({std::to_string(i), names[i]});
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    bool m_fused;
};

class PetsCommand : public Command
{
public:
    PetsCommand()
        : Command("pets", "列出一个系的宠物")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command
            .add_option("VALUE", m_seriesValue,
                "系的序号（见 series）；融合宠物为30加融合系的序号（见 fused-series）")
            ->required();
    }

    int run(Context &context) override
    {
        std::vector<std::string> pets;
        context.data()->ListPetsOfSeries(m_seriesValue, pets);
        context.emit({{"pets", pets}}, [&] {
            if (pets.empty())
                context.out() << "没有字段12为" << m_seriesValue << "的宠物\n";
            for (const auto &pet : pets)
                context.out() << pet << '\n';
        });
        return ExitSuccess;
    }

private:
    // The value of a record's series field: a series index, or 30 plus a fused series index.
    std::int32_t m_seriesValue = 0;
};

class RecordCommand : public Command
{
public:
    RecordCommand()
        : Command("record", "宠物的13个字段")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("NAME", m_petName, "宠物名")->required();
    }

    int run(Context &context) override
    {
        static const char *const labels[] = {"融合代码", "字段1", "字段2", "体", "攻", "防", "敏",
            "地", "水", "火", "风", "图片", "系"};
        context.requireKnownPet(m_petName);
        const auto snapshot = context.data();
        std::vector<std::int32_t> fields;
        for (int index = 0; index < petdata::PetRecord::FieldCount; ++index)
            fields.push_back(snapshot->ReadPetValue(m_petName, index));
        context.emit({{"name", m_petName}, {"fields", fields}}, [&] {
            context.out() << "宠物：" << m_petName << '\n';
            TextTable table;
            for (std::size_t index = 0; index < fields.size(); ++index)
                table.addRow({std::to_string(index), labels[index], std::to_string(fields[index])});
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    std::string m_petName;
};

class SearchCommand : public Command
{
public:
    SearchCommand()
        : Command("search", "按名字、拼音或拼音首字母查找宠物，最匹配的在前")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("TEXT", m_text, "名字的一部分、拼音或拼音首字母，不分大小写")
            ->required();
    }

    int run(Context &context) override
    {
        if (m_text.empty())
            throw UsageError("search: 搜索文本 TEXT 不能为空");
        const auto snapshot = context.data();
        const auto hits = fusion::PetSearch(*snapshot).find(m_text);
        nlohmann::json list = nlohmann::json::array();
        for (const auto &hit : hits)
            list.push_back({{"name", hit.name}, {"series", hit.series}, {"fused", hit.fused}});
        context.emit({{"pets", list}}, [&] {
            if (hits.empty()) {
                context.out() << "没有找到匹配“" << m_text << "”的宠物\n";
                return;
            }
            // The series by name where the file has one; a bad record's -1 shows as it is.
            const auto parentSeries = snapshot->ListSeries();
            const auto fusedSeries = snapshot->ListFusedSeries();
            TextTable table;
            table.addRow({"宠物", "系", "类别"});
            for (const auto &hit : hits) {
                const auto &names = hit.fused ? fusedSeries : parentSeries;
                const bool named = hit.series >= 0 && std::size_t(hit.series) < names.size();
                table.addRow({hit.name, named ? names[hit.series] : std::to_string(hit.series),
                    hit.fused ? "融合宠物" : (hit.series < 0 ? "记录有误" : "普通宠物")});
            }
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    std::string m_text;
};

} // namespace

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
