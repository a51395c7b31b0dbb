// What two parents give and which parents give a fused pet: fuse, odds, find-main,
// find-sub, candidates and pairs.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/texttable.h"
#include "fusion/candidates.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>

namespace cli::commands {

namespace {

using nlohmann::json;

const char *const ElementNames[] = {"地", "水", "火", "风"};

// How many pairs `pairs` lists when --limit is not given.
constexpr std::size_t DefaultPairLimit = 100;

std::string percentText(double probability)
{
    std::ostringstream percent;
    percent << std::fixed << std::setprecision(2) << probability * 100 << '%';
    return percent.str();
}

// The fused series list of the window holds the picked fused pet's series; a pet without
// one leaves the list without a selection (-1).
std::int32_t fusedSeriesIndexOfPet(const petdata::PetData &data, const std::string &fused)
{
    return petdata::fusedSeriesIndexOf(data.ReadPetValue(fused, petdata::field::Series));
}

// A main pet and a first sub pet, in that order.
class ParentsCommand : public Command
{
public:
    using Command::Command;

    void defineOptions(CLI::App &command) override
    {
        command.add_option("MAIN", m_mainName, "主体")->required();
        command.add_option("SUB", m_subName, "客体1")->required();
    }

protected:
    std::string m_mainName;
    std::string m_subName;
};

class FuseCommand : public ParentsCommand
{
public:
    FuseCommand()
        : ParentsCommand("fuse", "预测主体与客体1融合出的宠物（抽取一次元素）")
    {
    }

    int run(Context &context) override
    {
        // The same choice the query button makes: without both parents there is nothing
        // to predict.
        if (fusion::ChooseQueryDirection(!m_mainName.empty(), !m_subName.empty(), false)
            != fusion::QueryDirection::Forward)
            throw Failure(std::string(fusion::NeedTwoPetsMessage));
        context.requireKnownPet(m_mainName);
        context.requireKnownPet(m_subName);
        auto generator = context.random();
        const auto prediction
            = fusion::PredictFusedPet(*context.data(), generator, m_mainName, m_subName);
        if (!prediction.succeeded())
            throw Failure(std::string(fusion::FusionFailedMessage));
        context.emit({{"code", prediction.code}, {"name", *prediction.name}}, [&] {
            TextTable table;
            table.addRow({"融合代码", std::to_string(prediction.code)});
            table.addRow({"融宠", *prediction.name});
            table.print(context.out());
        });
        return ExitSuccess;
    }
};

class OddsCommand : public ParentsCommand
{
public:
    OddsCommand()
        : ParentsCommand("odds", "主体与客体1可能融合出的每种宠物及其确切概率")
    {
    }

    int run(Context &context) override
    {
        context.requireKnownPet(m_mainName);
        context.requireKnownPet(m_subName);
        const auto outcomes = fusion::PredictionOdds(*context.data(), m_mainName, m_subName);
        json list = json::array();
        for (const auto &outcome : outcomes) {
            json pairs = json::array();
            for (const fusion::ElementDraw &draw : outcome.draws)
                pairs.push_back({draw.mainElement, draw.subElement});
            list.push_back({{"code", outcome.code},
                {"name", outcome.name ? json(*outcome.name) : json(nullptr)},
                {"probability", outcome.probability}, {"pairs", pairs}});
        }
        context.emit({{"outcomes", list}}, [&] {
            TextTable table;
            table.addRow({"融合代码", "融宠", "概率", "元素"});
            for (const auto &outcome : outcomes) {
                std::string draws;
                for (const fusion::ElementDraw &draw : outcome.draws) {
                    if (!draws.empty())
                        draws += "；";
                    draws += std::string("主体出") + ElementNames[draw.mainElement] + " × 客体出"
                        + ElementNames[draw.subElement];
                }
                table.addRow({std::to_string(outcome.code),
                    outcome.name ? *outcome.name : std::string(fusion::FusionFailedMessage),
                    percentText(outcome.probability),
                    draws.empty() ? "（有一方没有元素）" : draws});
            }
            table.print(context.out());
        });
        return ExitSuccess;
    }
};

// The window's reverse search: one random part of the pets that can be the missing parent.
class FindParentCommand : public Command
{
public:
    explicit FindParentCommand(bool mainMissing)
        : Command(mainMissing ? "find-main" : "find-sub",
            mainMissing ? "反查能与客体1融合出 FUSED 的主体" : "反查能与主体融合出 FUSED 的客体1")
        , m_mainMissing(mainMissing)
    {
    }

    void defineOptions(CLI::App &command) override
    {
        if (m_mainMissing)
            command.add_option("SUB", m_presentName, "客体1")->required();
        else
            command.add_option("MAIN", m_presentName, "主体")->required();
        command.add_option("FUSED", m_fusedName, "融宠")->required();
    }

    int run(Context &context) override
    {
        const bool present = !m_presentName.empty();
        const auto direction = m_mainMissing
            ? fusion::ChooseQueryDirection(false, present, !m_fusedName.empty())
            : fusion::ChooseQueryDirection(present, false, !m_fusedName.empty());
        if (direction == fusion::QueryDirection::NeedTwoPets)
            throw Failure(std::string(fusion::NeedTwoPetsMessage));
        context.requireKnownPet(m_presentName);
        context.requireKnownPet(m_fusedName);

        const auto snapshot = context.data();
        auto generator = context.random();
        const std::int32_t fusedSeriesIndex = fusedSeriesIndexOfPet(*snapshot, m_fusedName);
        const auto seriesNames = snapshot->ListSeries();
        const auto candidates = m_mainMissing
            ? fusion::FindMainPet(
                *snapshot, generator, m_presentName, m_fusedName, fusedSeriesIndex, seriesNames)
            : fusion::FindSubPet(
                *snapshot, generator, m_presentName, m_fusedName, fusedSeriesIndex, seriesNames);

        json list = json::array();
        for (const auto &candidate : candidates)
            list.push_back({{"series", candidate.seriesName}, {"pet", candidate.pet}});
        context.emit({{"candidates", list}}, [&] {
            if (candidates.empty()) {
                context.out() << "没有找到能作" << (m_mainMissing ? "主体" : "客体1") << "的宠物\n";
                return;
            }
            TextTable table;
            table.addRow({"系", m_mainMissing ? "主体" : "客体1"});
            for (const auto &candidate : candidates)
                table.addRow({candidate.seriesName, candidate.pet});
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    bool m_mainMissing;
    std::string m_presentName;
    std::string m_fusedName;
};

class CandidatesCommand : public Command
{
public:
    CandidatesCommand()
        : Command("candidates", "能作缺少的主体或客体1的每只宠物及其确切概率")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        CLI::Option *wantMain = command.add_flag("--main", m_mainMissing, "找主体：PARENT 是客体1");
        CLI::Option *wantSub = command.add_flag("--sub", m_subMissing, "找客体1：PARENT 是主体");
        wantMain->excludes(wantSub);
        command.add_option("PARENT", m_presentName, "已有的一方")->required();
        command.add_option("FUSED", m_fusedName, "想要的融宠")->required();
    }

    int run(Context &context) override
    {
        if (m_mainMissing == m_subMissing)
            throw UsageError("candidates: 须给出 --main（找主体）或 --sub（找客体1）之一");
        if (m_presentName.empty() || m_fusedName.empty())
            throw Failure(std::string(fusion::NeedTwoPetsMessage));
        context.requireKnownPet(m_presentName);
        context.requireKnownPet(m_fusedName);

        const auto snapshot = context.data();
        const std::int32_t fusedSeriesIndex = fusedSeriesIndexOfPet(*snapshot, m_fusedName);
        const fusion::MissingParent missing
            = m_mainMissing ? fusion::MissingParent::Main : fusion::MissingParent::Sub;
        const auto candidates = fusion::FindCandidates(*snapshot, missing, m_presentName,
            m_fusedName, fusedSeriesIndex, snapshot->ListSeries());
        const std::string reason = candidates.empty() ? fusion::WhyNoCandidates(*snapshot, missing,
                                       m_presentName, m_fusedName, fusedSeriesIndex)
                                                      : std::string();

        json list = json::array();
        for (const auto &candidate : candidates)
            list.push_back({{"series", candidate.series}, {"series_name", candidate.seriesName},
                {"pet", candidate.pet}, {"probability", candidate.probability}});
        json answer = {{"candidates", list}};
        if (candidates.empty())
            answer["reason"] = reason;
        context.emit(answer, [&] {
            if (candidates.empty()) {
                context.out() << "没有宠物能与" << m_presentName << "融合出" << m_fusedName << "："
                              << reason << '\n';
                return;
            }
            TextTable table;
            table.addRow({"系", m_mainMissing ? "主体" : "客体1", "概率"});
            for (const auto &candidate : candidates)
                table.addRow(
                    {candidate.seriesName, candidate.pet, percentText(candidate.probability)});
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    bool m_mainMissing = false;
    bool m_subMissing = false;
    std::string m_presentName;
    std::string m_fusedName;
};

class PairsCommand : public Command
{
public:
    PairsCommand()
        : Command("pairs", "能融合出 FUSED 的每一对主体和客体1及其确切概率")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("FUSED", m_fusedName, "想要的融宠")->required();
        command.add_option("--limit", m_limit, "最多列出多少对（默认100；总数照样全部计数）")
            ->check(CLI::Range(std::size_t {0}, std::size_t {1000000}).description(""))
            ->type_name("整数");
    }

    int run(Context &context) override
    {
        if (m_fusedName.empty())
            throw UsageError("pairs: FUSED 不能为空");
        context.requireKnownPet(m_fusedName);
        const fusion::PairList found = fusion::FindPairs(*context.data(), m_fusedName, m_limit);

        json list = json::array();
        for (const auto &pair : found.pairs)
            list.push_back(
                {{"main", pair.main}, {"sub", pair.sub}, {"probability", pair.probability}});
        context.emit({{"pairs", list}, {"total", found.total}}, [&] {
            std::ostream &out = context.out();
            if (found.total == 0) {
                out << "没有主体和客体1能融合出" << m_fusedName << '\n';
                return;
            }
            TextTable table;
            table.addRow({"主体", "客体1", "概率"});
            for (const auto &pair : found.pairs)
                table.addRow({pair.main, pair.sub, percentText(pair.probability)});
            table.print(out);
            out << "共" << found.total << "对";
            if (found.pairs.size() < found.total)
                out << "，列出前" << found.pairs.size() << "对（--limit 可改）";
            out << '\n';
        });
        return ExitSuccess;
    }

private:
    std::string m_fusedName;
    std::size_t m_limit = DefaultPairLimit;
};

} // namespace

std::unique_ptr<Command> fuse()
{
    return std::make_unique<FuseCommand>();
}

std::unique_ptr<Command> odds()
{
    return std::make_unique<OddsCommand>();
}

std::unique_ptr<Command> findMain()
{
    return std::make_unique<FindParentCommand>(true);
}

std::unique_ptr<Command> findSub()
{
    return std::make_unique<FindParentCommand>(false);
}

std::unique_ptr<Command> candidates()
{
    return std::make_unique<CandidatesCommand>();
}

std::unique_ptr<Command> pairs()
{
    return std::make_unique<PairsCommand>();
}

} // namespace cli::commands
