#include "cli/cli.h"

#include "cli/texttable.h"
#include "fusion/candidates.h"
#include "fusion/datacheck.h"
#include "fusion/egg.h"
#include "fusion/hatch.h"
#include "fusion/petsearch.h"
#include "fusion/medicineplan.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/conversion.h"
#include "petdata/error.h"
#include "petdata/petdata.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace cli {

namespace {

using nlohmann::json;

// A mistake in the command line found after parsing: exit 2, the message on stderr.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The system's own failure message, as the window shows it: exit 1.
class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

constexpr int ExitFailure = 1;
constexpr int ExitBadInput = 2;

const char *const StatNames[] = {"体", "攻", "防", "敏"};
const char *const ElementNames[] = {"地", "水", "火", "风"};

// How many pairs `pairs` lists when --limit is not given.
constexpr std::size_t DefaultPairLimit = 100;
// A kind of warning met more often than this is summed up in one line by `check`.
constexpr std::size_t WarningsListedOneByOne = 5;

std::string percentText(double probability)
{
    std::ostringstream percent;
    percent << std::fixed << std::setprecision(2) << probability * 100 << '%';
    return percent.str();
}

// CLI11 speaks English; the tool speaks Chinese. Its messages have a handful of shapes,
// each put into Chinese here with the names and values it carries.
std::string chineseParseError(const CLI::ParseError &error)
{
    const std::string message = error.what();
    // The text after `marker`, or nullopt when message does not have it.
    const auto after = [&](std::string_view marker) -> std::optional<std::string> {
        const auto at = message.find(marker);
        if (at == std::string::npos)
            return std::nullopt;
        return message.substr(at + marker.size());
    };
    const auto before
        = [&](std::string_view marker) { return message.substr(0, message.find(marker)); };
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        if (const auto extras = after(": "))
            return "无法识别的参数：" + *extras;
    } else if (dynamic_cast<const CLI::RequiredError *>(&error)) {
        if (message.find("subcommand") != std::string::npos)
            return "缺少命令；可用的命令见 --help";
        if (message.ends_with(" is required"))
            return "缺少必需的参数 " + before(" is required");
    } else if (dynamic_cast<const CLI::ConversionError *>(&error)) {
        if (const auto what = after("Could not convert: ")) {
            const auto equals = what->find(" = ");
            if (equals != std::string::npos)
                return what->substr(0, equals) + " 须为整数，而不是“" + what->substr(equals + 3)
                    + "”";
        }
    } else if (dynamic_cast<const CLI::ValidationError *>(&error)) {
        const auto value = after(": Value ");
        if (value && value->find(" not in range ") != std::string::npos) {
            const auto range = value->find(" not in range ");
            std::string bounds = value->substr(range + 14);
            const auto to = bounds.find(" to ");
            if (to != std::string::npos)
                bounds.replace(to, 4, " 到 ");
            return before(": Value ") + " 须在 " + bounds + " 之间，而不是 "
                + value->substr(0, range);
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        return before(":") + " 缺少取值或取值个数不对";
    } else if (dynamic_cast<const CLI::ExcludesError *>(&error)) {
        if (const auto other = after(" excludes "))
            return before(" excludes ") + " 与 " + *other + " 不能同时给出";
    } else if (dynamic_cast<const CLI::RequiresError *>(&error)) {
        if (const auto other = after(" requires "))
            return before(" requires ") + " 需要同时给出 " + *other;
    }
    return "命令行有误：" + message;
}

void useChineseHelp(CLI::App &app)
{
    auto formatter = std::make_shared<CLI::Formatter>();
    for (auto [label, chinese] : {std::pair {"Usage", "用法"}, std::pair {"OPTIONS", "选项"},
             std::pair {"SUBCOMMAND", "命令"}, std::pair {"SUBCOMMANDS", "命令"},
             std::pair {"Positionals", "参数"}, std::pair {"REQUIRED", "必需"},
             std::pair {"TEXT", "文本"}, std::pair {"INT", "整数"}, std::pair {"UINT", "整数"},
             std::pair {"Excludes", "不能与之同用"}, std::pair {"Needs", "需要"}})
        formatter->label(label, chinese);
    app.formatter(formatter);
    app.option_defaults()->group("选项");
    app.set_help_flag("-h,--help", "显示帮助并退出");
    app.footer("宠物名可以是“data”中的任何键；数值以英文逗号分隔。");
}

std::vector<std::string> splitList(const std::string &text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ',') {
            pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(std::move(piece));
    return pieces;
}

struct EggOption
{
    std::string stats;
    bool belowLevel80 = false;
    CLI::Option *option = nullptr;
};

class Command
{
public:
    Command(std::ostream &out, std::ostream &err)
        : m_out(out)
        , m_err(err)
    {
    }

    int run(std::vector<std::string> args);

private:
    void defineOptions(CLI::App &app);

    // One snapshot of the data file per command, so every read sees the same file.
    std::shared_ptr<const petdata::PetData> data()
    {
        if (m_data)
            return m_data;
        const petdata::PetDataFile file(dataPath());
        if (!file.exists()) {
            // The bundled file missing means a broken installation; a file the user
            // named is more likely a typing slip, so say which path was tried.
            if (m_dataPath.empty())
                throw Failure(std::string(petdata::MissingDataFileMessage));
            throw Failure("数据文件不存在：" + m_dataPath);
        }
        m_data = file.current();
        return m_data;
    }
    // A name the player typed that the data file does not know is a slip worth saying;
    // an empty name stays "not picked", as in the window.
    void requireKnownPet(const std::string &name)
    {
        if (!name.empty() && !data()->recordOf(name))
            throw Failure("没有名为“" + name + "”的宠物");
    }
    std::filesystem::path dataPath() const
    {
        return m_dataPath.empty() ? petdata::executableDir() / petdata::DataFileName
                                  : petdata::pathFromUtf8(m_dataPath);
    }
    fusion::Random random() const
    {
        return m_seed ? fusion::Random(*m_seed) : fusion::Random::fromClock();
    }

    void emit(const json &document, const std::function<void()> &forPeople)
    {
        if (m_json)
            m_out << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        else
            forPeople();
    }
    void reportError(const std::string &message)
    {
        if (m_json)
            m_out << json {{"error", message}}.dump(2, ' ', false, json::error_handler_t::replace)
                  << '\n';
        else
            m_err << message << '\n';
    }

    void listSeries(bool fused);
    void listPets();
    void showRecord();
    void fuse();
    void showOdds();
    void findParent(bool mainMissing);
    void showCandidates();
    void showPairs();
    void computeEgg();
    void hatch();
    void explainHatch(const fusion::Stats &egg, const fusion::MedicinePlan &plan);
    void findPlan();
    int check();
    void search();

    std::ostream &m_out;
    std::ostream &m_err;

    std::string m_dataPath;
    std::optional<std::uint32_t> m_seed;
    bool m_json = false;
    std::shared_ptr<const petdata::PetData> m_data;

    std::map<const CLI::App *, std::function<int()>> m_commands;
    std::string m_first;
    std::string m_second;
    std::int32_t m_value = 0;
    EggOption m_main;
    EggOption m_sub1;
    EggOption m_sub2;
    std::string m_egg;
    std::string m_plan;
    bool m_mainMissing = false;
    bool m_subMissing = false;
    std::size_t m_limit = DefaultPairLimit;
    bool m_allProblems = false;
    bool m_explain = false;
    std::string m_goal;
    std::string m_reach;
    std::string m_have;
    std::string m_maxMedicines = std::to_string(fusion::MedicineCountCap);
};

int Command::run(std::vector<std::string> args)
{
    CLI::App app("宠物融合计算器的命令行工具", "karvelin-cli");
    useChineseHelp(app);
    defineOptions(app);
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::Success &) {
        // --help: the help of the command it was given to.
        const CLI::App *asked = &app;
        while (!asked->get_subcommands().empty())
            asked = asked->get_subcommands().front();
        m_out << (asked == &app ? app.help() : asked->help("karvelin-cli"));
        return 0;
    } catch (const CLI::ParseError &error) {
        m_err << chineseParseError(error) << "\n用 --help 查看用法。\n";
        return ExitBadInput;
    }

    try {
        for (const CLI::App *subcommand : app.get_subcommands())
            return m_commands.at(subcommand)();
        return 0;
    } catch (const UsageError &error) {
        m_err << error.what() << '\n';
        return ExitBadInput;
    } catch (const Failure &error) {
        reportError(error.what());
        return ExitFailure;
    } catch (const petdata::ConversionError &error) {
        reportError(error.what());
        return ExitBadInput;
    } catch (const std::exception &error) {
        reportError(error.what());
        return ExitFailure;
    }
}

void Command::defineOptions(CLI::App &app)
{
    app.fallthrough();
    app.require_subcommand(1);
    app.add_option("--data", m_dataPath, "数据文件；默认为程序所在文件夹中的 karvelin.dat");
    app.add_option("--seed", m_seed, "随机数发生器的初始状态（32位无符号整数）；默认取自时钟")
        ->check(
            CLI::Range(std::uint64_t {0}, std::uint64_t {std::numeric_limits<std::uint32_t>::max()})
                .description(""))
        ->type_name("整数");
    app.add_flag("--json", m_json, "在标准输出上打印一个 JSON 文档");

    auto simple = [&](const char *name, const char *description, std::function<int()> body) {
        CLI::App *command = app.add_subcommand(name, description)->group("命令");
        command->get_help_ptr()->group("选项");
        m_commands[command] = std::move(body);
        return command;
    };
    auto done = [](auto body) {
        return [body]() {
            body();
            return 0;
        };
    };

    simple("series", "列出“系”的键", done([this] { listSeries(false); }));
    simple("fused-series", "列出“融合系”的键", done([this] { listSeries(true); }));
    simple("pets", "列出一个系的宠物", done([this] { listPets(); }))
        ->add_option("VALUE", m_value,
            "系的序号（见 series）；融合宠物为30加融合系的序号（见 fused-series）")
        ->required();

    CLI::App *record = simple("record", "宠物的13个字段", done([this] { showRecord(); }));
    record->add_option("NAME", m_first, "宠物名")->required();

    for (CLI::App *command :
        {simple("fuse", "预测主体与客体1融合出的宠物（抽取一次元素）", done([this] { fuse(); })),
            simple("odds", "主体与客体1可能融合出的每种宠物及其确切概率",
                done([this] { showOdds(); }))}) {
        command->add_option("MAIN", m_first, "主体")->required();
        command->add_option("SUB", m_second, "客体1")->required();
    }

    CLI::App *findMain = simple(
        "find-main", "反查能与客体1融合出 FUSED 的主体", done([this] { findParent(true); }));
    findMain->add_option("SUB", m_first, "客体1")->required();
    findMain->add_option("FUSED", m_second, "融宠")->required();
    CLI::App *findSub = simple(
        "find-sub", "反查能与主体融合出 FUSED 的客体1", done([this] { findParent(false); }));
    findSub->add_option("MAIN", m_first, "主体")->required();
    findSub->add_option("FUSED", m_second, "融宠")->required();

    CLI::App *candidates = simple("candidates", "能作缺少的主体或客体1的每只宠物及其确切概率",
        done([this] { showCandidates(); }));
    CLI::Option *wantMain = candidates->add_flag("--main", m_mainMissing, "找主体：PARENT 是客体1");
    CLI::Option *wantSub = candidates->add_flag("--sub", m_subMissing, "找客体1：PARENT 是主体");
    wantMain->excludes(wantSub);
    candidates->add_option("PARENT", m_first, "已有的一方")->required();
    candidates->add_option("FUSED", m_second, "想要的融宠")->required();

    CLI::App *pairs = simple(
        "pairs", "能融合出 FUSED 的每一对主体和客体1及其确切概率", done([this] { showPairs(); }));
    pairs->add_option("FUSED", m_first, "想要的融宠")->required();
    pairs->add_option("--limit", m_limit, "最多列出多少对（默认100；总数照样全部计数）")
        ->check(CLI::Range(std::size_t {0}, std::size_t {1000000}).description(""))
        ->type_name("整数");

    CLI::App *egg
        = simple("egg", "由主体和客体算出宠物蛋的四项属性", done([this] { computeEgg(); }));
    for (auto [name, parent] :
        {std::pair {"main", &m_main}, std::pair {"sub1", &m_sub1}, std::pair {"sub2", &m_sub2}}) {
        parent->option = egg->add_option(std::string("--") + name, parent->stats,
            "体,攻,防,敏（0到255），或宠物名（取它的属性）；给出即算作已选");
        egg->add_flag(std::string("--") + name + "-low", parent->belowLevel80, "勾选“80级以下”");
    }

    CLI::App *hatchCommand
        = simple("hatch", "宠物蛋喂药后孵化出的四项属性", done([this] { hatch(); }));
    hatchCommand->add_option("--egg", m_egg, "蛋的体,攻,防,敏")->required();
    hatchCommand->add_option("--plan", m_plan, "20个药数：体力1级到5级，然后腕力、耐力、速度")
        ->required();
    hatchCommand->add_flag("--explain", m_explain, "同时列出孵化的每一步及起作用的上限");

    CLI::App *planCommand = simple(
        "plan", "在药数上限内找出孵化结果最合目标的喂药方案", done([this] { findPlan(); }));
    planCommand->add_option("--egg", m_egg, "蛋的体,攻,防,敏")->required();
    planCommand->add_option("--goal", m_goal, "体、攻、防或敏：该项最高；总：四项之和最高");
    planCommand->add_option("--reach", m_reach, "体,攻,防,敏 各自至少达到的值（0到60），用药最少");
    planCommand->add_option(
        "--have", m_have, "20种药各有几颗，顺序同 hatch --plan；空项为不限；不给则全部不限");
    planCommand->add_option("--max", m_maxMedicines, "最多用几颗药（0到1000），默认40");

    simple("check", "检查数据文件，列出每个问题", [this] {
        return check();
    })->add_flag("--all", m_allProblems, "同类警告很多时也逐条列出");

    simple("search", "按名字、拼音或拼音首字母查找宠物，最匹配的在前", done([this] { search(); }))
        ->add_option("TEXT", m_first, "名字的一部分、拼音或拼音首字母，不分大小写")
        ->required();
}

void Command::listSeries(bool fused)
{
    const auto names = fused ? data()->ListFusedSeries() : data()->ListSeries();
    emit({{fused ? "fused_series" : "series", names}}, [&] {
        TextTable table;
        table.addRow({"序号", fused ? "融合系" : "系"});
        for (std::size_t i = 0; i < names.size(); ++i)
            table.addRow({std::to_string(i), names[i]});
        table.print(m_out);
    });
}

void Command::listPets()
{
    std::vector<std::string> pets;
    data()->ListPetsOfSeries(m_value, pets);
    emit({{"pets", pets}}, [&] {
        if (pets.empty())
            m_out << "没有字段12为" << m_value << "的宠物\n";
        for (const auto &pet : pets)
            m_out << pet << '\n';
    });
}

void Command::showRecord()
{
    static const char *const labels[] = {
        "融合代码", "字段1", "字段2", "体", "攻", "防", "敏", "地", "水", "火", "风", "图片", "系"};
    requireKnownPet(m_first);
    const auto snapshot = data();
    std::vector<std::int32_t> fields;
    for (int index = 0; index < petdata::PetRecord::FieldCount; ++index)
        fields.push_back(snapshot->ReadPetValue(m_first, index));
    emit({{"name", m_first}, {"fields", fields}}, [&] {
        m_out << "宠物：" << m_first << '\n';
        TextTable table;
        for (std::size_t index = 0; index < fields.size(); ++index)
            table.addRow({std::to_string(index), labels[index], std::to_string(fields[index])});
        table.print(m_out);
    });
}

void Command::fuse()
{
    // The same choice the query button makes: without both parents there is nothing to predict.
    if (fusion::ChooseQueryDirection(!m_first.empty(), !m_second.empty(), false)
        != fusion::QueryDirection::Forward)
        throw Failure(std::string(fusion::NeedTwoPetsMessage));
    requireKnownPet(m_first);
    requireKnownPet(m_second);
    auto generator = random();
    const auto prediction = fusion::PredictFusedPet(*data(), generator, m_first, m_second);
    if (!prediction.succeeded())
        throw Failure(std::string(fusion::FusionFailedMessage));
    emit({{"code", prediction.code}, {"name", *prediction.name}}, [&] {
        TextTable table;
        table.addRow({"融合代码", std::to_string(prediction.code)});
        table.addRow({"融宠", *prediction.name});
        table.print(m_out);
    });
}

void Command::showOdds()
{
    requireKnownPet(m_first);
    requireKnownPet(m_second);
    const auto outcomes = fusion::PredictionOdds(*data(), m_first, m_second);
    json list = json::array();
    for (const auto &outcome : outcomes) {
        json pairs = json::array();
        for (const fusion::ElementDraw &draw : outcome.draws)
            pairs.push_back({draw.mainElement, draw.subElement});
        list.push_back(
            {{"code", outcome.code}, {"name", outcome.name ? json(*outcome.name) : json(nullptr)},
                {"probability", outcome.probability}, {"pairs", pairs}});
    }
    emit({{"outcomes", list}}, [&] {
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
                percentText(outcome.probability), draws.empty() ? "（有一方没有元素）" : draws});
        }
        table.print(m_out);
    });
}

void Command::findParent(bool mainMissing)
{
    const std::string &present = m_first;
    const std::string &fused = m_second;
    const auto direction = mainMissing
        ? fusion::ChooseQueryDirection(false, !present.empty(), !fused.empty())
        : fusion::ChooseQueryDirection(!present.empty(), false, !fused.empty());
    if (direction == fusion::QueryDirection::NeedTwoPets)
        throw Failure(std::string(fusion::NeedTwoPetsMessage));
    requireKnownPet(present);
    requireKnownPet(fused);

    const auto snapshot = data();
    auto generator = random();
    // The fused series list holds the picked fused pet's series; a pet without one
    // leaves the list without a selection.
    const std::int32_t fusedSeriesIndex
        = petdata::fusedSeriesIndexOf(snapshot->ReadPetValue(fused, petdata::field::Series));
    const auto seriesNames = snapshot->ListSeries();
    const auto candidates = mainMissing
        ? fusion::FindMainPet(*snapshot, generator, present, fused, fusedSeriesIndex, seriesNames)
        : fusion::FindSubPet(*snapshot, generator, present, fused, fusedSeriesIndex, seriesNames);

    json list = json::array();
    for (const auto &candidate : candidates)
        list.push_back({{"series", candidate.seriesName}, {"pet", candidate.pet}});
    emit({{"candidates", list}}, [&] {
        if (candidates.empty()) {
            m_out << "没有找到能作" << (mainMissing ? "主体" : "客体1") << "的宠物\n";
            return;
        }
        TextTable table;
        table.addRow({"系", mainMissing ? "主体" : "客体1"});
        for (const auto &candidate : candidates)
            table.addRow({candidate.seriesName, candidate.pet});
        table.print(m_out);
    });
}

void Command::showCandidates()
{
    if (m_mainMissing == m_subMissing)
        throw UsageError("candidates: 须给出 --main（找主体）或 --sub（找客体1）之一");
    const bool mainMissing = m_mainMissing;
    const std::string &present = m_first;
    const std::string &fused = m_second;
    if (present.empty() || fused.empty())
        throw Failure(std::string(fusion::NeedTwoPetsMessage));
    requireKnownPet(present);
    requireKnownPet(fused);

    const auto snapshot = data();
    const std::int32_t fusedSeriesIndex
        = petdata::fusedSeriesIndexOf(snapshot->ReadPetValue(fused, petdata::field::Series));
    const fusion::MissingParent missing
        = mainMissing ? fusion::MissingParent::Main : fusion::MissingParent::Sub;
    const auto candidates = fusion::FindCandidates(
        *snapshot, missing, present, fused, fusedSeriesIndex, snapshot->ListSeries());
    const std::string reason = candidates.empty()
        ? fusion::WhyNoCandidates(*snapshot, missing, present, fused, fusedSeriesIndex)
        : std::string();

    json list = json::array();
    for (const auto &candidate : candidates)
        list.push_back({{"series", candidate.series}, {"series_name", candidate.seriesName},
            {"pet", candidate.pet}, {"probability", candidate.probability}});
    json answer = {{"candidates", list}};
    if (candidates.empty())
        answer["reason"] = reason;
    emit(answer, [&] {
        if (candidates.empty()) {
            m_out << "没有宠物能与" << present << "融合出" << fused << "：" << reason << '\n';
            return;
        }
        TextTable table;
        table.addRow({"系", mainMissing ? "主体" : "客体1", "概率"});
        for (const auto &candidate : candidates)
            table.addRow({candidate.seriesName, candidate.pet, percentText(candidate.probability)});
        table.print(m_out);
    });
}

void Command::showPairs()
{
    const std::string &fused = m_first;
    if (fused.empty())
        throw UsageError("pairs: FUSED 不能为空");
    requireKnownPet(fused);
    const fusion::PairList found = fusion::FindPairs(*data(), fused, m_limit);

    json list = json::array();
    for (const auto &pair : found.pairs)
        list.push_back({{"main", pair.main}, {"sub", pair.sub}, {"probability", pair.probability}});
    emit({{"pairs", list}, {"total", found.total}}, [&] {
        if (found.total == 0) {
            m_out << "没有主体和客体1能融合出" << fused << '\n';
            return;
        }
        TextTable table;
        table.addRow({"主体", "客体1", "概率"});
        for (const auto &pair : found.pairs)
            table.addRow({pair.main, pair.sub, percentText(pair.probability)});
        table.print(m_out);
        m_out << "共" << found.total << "对";
        if (found.pairs.size() < found.total)
            m_out << "，列出前" << found.pairs.size() << "对（--limit 可改）";
        m_out << '\n';
    });
}

fusion::EggParent eggParent(const EggOption &option, const std::string &name,
    const std::function<const petdata::PetData &()> &data)
{
    fusion::EggParent parent;
    parent.picked = option.option->count() > 0;
    parent.belowLevel80 = option.belowLevel80;
    if (!parent.picked)
        return parent;
    const auto pieces = splitList(option.stats);
    std::int32_t number = 0;
    if (pieces.size() == 1 && !petdata::tryToInt32(pieces[0], number)) {
        // A pet's name: its stats as the window's stat boxes show them, held to 0..255.
        const petdata::PetData &pets = data();
        if (option.stats.empty() || !pets.recordOf(option.stats))
            throw Failure("没有名为“" + option.stats + "”的宠物");
        const auto stats = pets.ReadPetStats(option.stats);
        for (std::size_t stat = 0; stat < stats.size(); ++stat)
            parent.stats[stat] = std::clamp(stats[stat], 0, 255);
        return parent;
    }
    if (pieces.size() != parent.stats.size())
        throw UsageError("--" + name + ": 需要4个属性值 体,攻,防,敏");
    for (std::size_t stat = 0; stat < pieces.size(); ++stat) {
        std::int32_t value = 0;
        if (!petdata::tryToInt32(pieces[stat], value) || value < 0 || value > 255)
            throw UsageError(
                "--" + name + ": 属性值须为0到255的整数，而不是 '" + pieces[stat] + "'");
        parent.stats[stat] = value;
    }
    return parent;
}

void printStats(std::ostream &out, const fusion::Stats &stats)
{
    TextTable table;
    table.addRow({StatNames[0], StatNames[1], StatNames[2], StatNames[3]});
    table.addRow({std::to_string(stats[0]), std::to_string(stats[1]), std::to_string(stats[2]),
        std::to_string(stats[3])});
    table.print(out);
}

void Command::computeEgg()
{
    const auto pets = [this]() -> const petdata::PetData & { return *data(); };
    const auto egg = fusion::ComputeEgg(eggParent(m_main, "main", pets),
        eggParent(m_sub1, "sub1", pets), eggParent(m_sub2, "sub2", pets));
    emit({{"egg", egg}}, [&] {
        m_out << "宠物蛋\n";
        printStats(m_out, egg);
    });
}

void Command::hatch()
{
    const auto eggPieces = splitList(m_egg);
    fusion::Stats egg {};
    if (eggPieces.size() != egg.size())
        throw UsageError("--egg: 需要4个属性值 体,攻,防,敏");
    const auto planPieces = splitList(m_plan);
    fusion::MedicineTexts texts;
    if (planPieces.size() != texts.size() * fusion::MedicineGrades)
        throw UsageError("--plan: 需要20个药数，而不是" + std::to_string(planPieces.size()) + "个");

    for (std::size_t stat = 0; stat < egg.size(); ++stat)
        egg[stat] = petdata::toInt32(eggPieces[stat]);
    for (std::size_t stat = 0; stat < texts.size(); ++stat)
        for (std::size_t grade = 0; grade < fusion::MedicineGrades; ++grade)
            texts[stat][grade] = planPieces[stat * fusion::MedicineGrades + grade];
    const auto plan = fusion::MedicinePlanFromTexts(texts);
    if (m_explain) {
        explainHatch(egg, plan);
        return;
    }
    const auto hatched = fusion::HatchEgg(egg, plan);
    emit({{"hatched", hatched}}, [&] {
        m_out << "孵化结果\n";
        printStats(m_out, hatched);
    });
}

void Command::explainHatch(const fusion::Stats &egg, const fusion::MedicinePlan &plan)
{
    const fusion::HatchSteps steps = fusion::ExplainHatch(egg, plan);
    const json document = {{"hatched", steps.hatched},
        {"steps",
            {{"points", steps.points}, {"raw_gain", steps.rawGain}, {"gain", steps.gain},
                {"gain_capped", steps.gainCapped}, {"total_gain_before", steps.totalGainBefore},
                {"total_gain_capped", steps.totalGainCapped}, {"scaled_gain", steps.scaledGain},
                {"total_gain", steps.totalGain}, {"egg", steps.egg},
                {"egg_clamped", steps.eggClamped}, {"egg_total", steps.eggTotal},
                {"spread_base", steps.spreadBase}, {"add", steps.add}, {"spread", steps.spread},
                {"spread_clamped", steps.spreadClamped},
                {"hatched_total_before", steps.hatchedTotalBefore},
                {"hatched_total_capped", steps.hatchedTotalCapped}}}};
    emit(document, [&] {
        // A "*" marks a value a cap changed.
        const auto cell
            = [](auto value, bool capped) { return std::to_string(value) + (capped ? "*" : ""); };
        const auto row
            = [&](const char *caption, const auto &values, const auto &capped, std::string total) {
                  std::vector<std::string> cells {caption};
                  for (std::size_t stat = 0; stat < values.size(); ++stat)
                      cells.push_back(cell(values[stat], capped[stat]));
                  cells.push_back(std::move(total));
                  return cells;
              };
        const std::array<bool, 4> none {};
        std::array<bool, 4> scaled {};
        std::array<bool, 4> cut {};
        for (std::size_t stat = 0; stat < scaled.size(); ++stat) {
            scaled[stat] = steps.scaledGain[stat] != steps.gain[stat];
            cut[stat] = steps.hatched[stat] != steps.spread[stat];
        }
        TextTable table;
        table.addRow({"步骤", StatNames[0], StatNames[1], StatNames[2], StatNames[3], "合计"});
        table.addRow(row("药点", steps.points, none, ""));
        table.addRow(row("成长", steps.rawGain, none, ""));
        table.addRow(row("成长（每项0到60）", steps.gain, steps.gainCapped,
            "G=" + std::to_string(steps.totalGainBefore)));
        table.addRow(row("成长（合计不过50）", steps.scaledGain, scaled,
            cell(steps.totalGain, steps.totalGainCapped)));
        table.addRow(
            row("蛋（0到60）", steps.egg, steps.eggClamped, "E=" + std::to_string(steps.eggTotal)));
        table.addRow(row("增加", steps.add, none, "T=" + std::to_string(steps.spreadBase)));
        table.addRow(row("孵化（1到60）", steps.spread, steps.spreadClamped,
            "H=" + std::to_string(steps.hatchedTotalBefore)));
        table.addRow(row("孵化（合计不过150）", steps.hatched, cut, ""));
        m_out << "孵化步骤（T = E + G÷2；T不大于0时不分配；*为上限起了作用）\n";
        table.print(m_out);
        m_out << "孵化结果\n";
        printStats(m_out, steps.hatched);
    });
}

// A whole number from low to high for option, else a usage error naming it.
std::int32_t optionNumber(
    const std::string &option, const std::string &text, std::int32_t low, std::int32_t high)
{
    std::int32_t value = 0;
    if (!petdata::tryToInt32(text, value) || value < low || value > high)
        throw UsageError(option + ": 须为" + std::to_string(low) + "到" + std::to_string(high)
            + "的整数，而不是 '" + text + "'");
    return value;
}

fusion::Stats optionStats(
    const std::string &option, const std::string &text, std::int32_t low, std::int32_t high)
{
    const auto pieces = splitList(text);
    fusion::Stats stats {};
    if (pieces.size() != stats.size())
        throw UsageError(option + ": 需要4个属性值 体,攻,防,敏");
    for (std::size_t stat = 0; stat < stats.size(); ++stat)
        stats[stat] = optionNumber(option, pieces[stat], low, high);
    return stats;
}

void Command::findPlan()
{
    // Egg stats go through the hatching's own holds, as with hatch: any whole number does.
    const auto egg = optionStats("--egg", m_egg, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max());
    if (m_goal.empty() == m_reach.empty())
        throw UsageError("plan: 须给出 --goal 或 --reach 二者之一");
    fusion::PlanGoal goal = fusion::MaximizeTotal {};
    if (!m_reach.empty()) {
        goal = fusion::ReachStats {optionStats("--reach", m_reach, 0, 60)};
    } else if (m_goal != "总") {
        const auto named = std::find(std::begin(StatNames), std::end(StatNames), m_goal);
        if (named == std::end(StatNames))
            throw UsageError("--goal: 须为体、攻、防、敏或总，而不是 '" + m_goal + "'");
        goal = fusion::MaximizeStat {static_cast<int>(named - std::begin(StatNames))};
    }

    // An empty piece of --have leaves that kind unlimited, so "--have ,,,,3" limits only
    // the fifth; without --have every kind is.
    fusion::MedicineInventory inventory;
    if (!m_have.empty()) {
        const auto pieces = splitList(m_have);
        if (pieces.size() != inventory.size() * fusion::MedicineGrades)
            throw UsageError("--have: 需要20个药数，而不是" + std::to_string(pieces.size()) + "个");
        for (std::size_t cell = 0; cell < pieces.size(); ++cell) {
            if (!pieces[cell].empty())
                inventory[cell / fusion::MedicineGrades][cell % fusion::MedicineGrades]
                    = optionNumber(
                        "--have", pieces[cell], 0, std::numeric_limits<std::int32_t>::max());
        }
    }
    const std::int32_t cap = optionNumber("--max", m_maxMedicines, 0, fusion::PlanMedicineCapLimit);

    const auto best = fusion::FindBestPlan(egg, inventory, goal, cap);
    if (!best)
        throw Failure("在" + std::to_string(cap) + "颗药以内没有能达到目标的方案");
    std::vector<std::int32_t> counts;
    for (const auto &row : best->plan)
        counts.insert(counts.end(), row.begin(), row.end());
    emit({{"plan", counts}, {"hatched", best->hatched}, {"medicines", best->medicines}}, [&] {
        static const char *const rowCaptions[] = {"体力", "腕力", "耐力", "速度"};
        TextTable grid;
        grid.addRow({"", "1级", "2级", "3级", "4级", "5级"});
        for (std::size_t stat = 0; stat < best->plan.size(); ++stat) {
            std::vector<std::string> cells {rowCaptions[stat]};
            for (const std::int32_t count : best->plan[stat])
                cells.push_back(std::to_string(count));
            grid.addRow(std::move(cells));
        }
        m_out << "喂药方案\n";
        grid.print(m_out);
        m_out << "孵化结果\n";
        printStats(m_out, best->hatched);
        m_out << "药数：" << best->medicines << '\n';
    });
}

int Command::check()
{
    // Pictures sit in the folder "data" beside the data file, as beside the program.
    const auto pictureFolder = dataPath().parent_path() / "data";
    const auto problems = fusion::CheckPetData(*data(), petdata::utf8FromPath(pictureFolder));
    const bool anyError = std::any_of(problems.begin(), problems.end(), [](const auto &problem) {
        return problem.severity == fusion::DataProblem::Severity::Error;
    });

    const auto problemJson = [](const fusion::DataProblem &problem) {
        return json {{"section", problem.section}, {"key", problem.key}, {"line", problem.line},
            {"severity",
                problem.severity == fusion::DataProblem::Severity::Error ? "error" : "warning"},
            {"message", problem.message}};
    };
    if (m_json && !problems.empty()) {
        // A file of a million broken pets has millions of problems: written one by one,
        // the document costs no more memory than the problems themselves.
        m_out << "{\n  \"problems\": [";
        const char *separator = "\n    ";
        for (const auto &problem : problems) {
            std::string text
                = problemJson(problem).dump(2, ' ', false, json::error_handler_t::replace);
            std::string::size_type at = 0;
            while ((at = text.find('\n', at)) != std::string::npos) {
                text.insert(at + 1, "    ");
                at += 5;
            }
            m_out << separator << text;
            separator = ",\n    ";
        }
        m_out << "\n  ]\n}\n";
        return anyError ? ExitFailure : 0;
    }
    emit({{"problems", json::array()}}, [&] {
        if (problems.empty()) {
            m_out << "没有发现问题\n";
            return;
        }
        // Errors always in full; a kind of warning met many times in one line, unless
        // --all asks for each.
        std::map<std::string, std::size_t> warningsOfKind;
        for (const auto &problem : problems) {
            if (problem.severity == fusion::DataProblem::Severity::Warning)
                ++warningsOfKind[problem.kind];
        }
        const auto summed = [&](const fusion::DataProblem &problem) {
            return !m_allProblems && problem.severity == fusion::DataProblem::Severity::Warning
                && warningsOfKind[problem.kind] > WarningsListedOneByOne;
        };
        TextTable table;
        table.addRow({"行", "级别", "节", "键", "问题"});
        for (const auto &problem : problems) {
            if (summed(problem))
                continue;
            table.addRow({std::to_string(problem.line),
                problem.severity == fusion::DataProblem::Severity::Error ? "错误" : "警告",
                problem.section, problem.key, problem.message});
        }
        if (table.rowCount() > 1)
            table.print(m_out);
        for (const auto &[kind, count] : warningsOfKind) {
            if (!m_allProblems && count > WarningsListedOneByOne)
                m_out << "警告：" << count << "处" << kind << "（--all 逐条列出）\n";
        }
    });
    return anyError ? ExitFailure : 0;
}

void Command::search()
{
    if (m_first.empty())
        throw UsageError("search: 搜索文本 TEXT 不能为空");
    const auto snapshot = data();
    const auto hits = fusion::PetSearch(*snapshot).find(m_first);
    json list = json::array();
    for (const auto &hit : hits)
        list.push_back({{"name", hit.name}, {"series", hit.series}, {"fused", hit.fused}});
    emit({{"pets", list}}, [&] {
        if (hits.empty()) {
            m_out << "没有找到匹配“" << m_first << "”的宠物\n";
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
        table.print(m_out);
    });
}

} // namespace

int runCli(std::vector<std::string> args, std::ostream &out, std::ostream &err)
{
    return Command(out, err).run(std::move(args));
}

} // namespace cli
