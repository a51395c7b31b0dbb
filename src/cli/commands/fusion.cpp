// What two parents give and which parents give a fused pet: fuse, odds, find-main,
// find-sub, candidates and pairs.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/statstable.h"
#include "cli/texttable.h"
#include "fusion/candidates.h"
#include "fusion/fusionfailure.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"
#include "words/chances.h"
#include "words/names.h"
#include "words/outcomes.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace cli::commands {

namespace {

using nlohmann::json;

// How many pairs `pairs` lists when --limit is not given.
constexpr std::size_t DefaultPairLimit = 100;

// The fused series list of the window holds the picked fused pet's series; a pet without
// one leaves the list without a selection (-1).
std::int32_t fusedSeriesIndexOfPet(const petdata::PetData &data, const std::string &fused)
{
    // Goes from the pet's name to its series value in the data, and from that value to an index,
    // which is what the reverse searches take.
    return petdata::fusedSeriesIndexOf(data.ReadPetValue(fused, petdata::field::Series));
}

// A main pet and a first sub pet, in that order.
class ParentsCommand : public Command
{
public:
    using Command::Command;

    // Both names are positional, so their order on the command line decides which pet is the main
    // one. Swapping them asks about another pair.
    void defineOptions(CLI::App &command) override
    {
        command.add_option("主体名", m_mainName, "作主体的宠物")->required();
        command.add_option("客体名", m_subName, "作客体1的宠物")->required();
    }

protected:
    // The typed names at first; run replaces them with resolved ones before they are used for a
    // lookup.
    std::string m_mainName;
    std::string m_subName;
};

// One random draw for a pair of parents. odds is its counterpart without chance, listing what this
// draw could give.
class FuseCommand : public ParentsCommand
{
public:
    FuseCommand()
        : ParentsCommand("fuse", "主体与客体1融合一次，抽一次元素，得出融宠（--seed 可重现）")
    {
    }

    int run(Context &context) override
    {
        // The same choice the query button makes: without both parents there is nothing
        // to predict.
        if (fusion::ChooseQueryDirection(!m_mainName.empty(), !m_subName.empty(), false)
            != fusion::QueryDirection::Forward)
            throw Failure(std::string(fusion::NeedTwoPetsMessage));
        // Resolved after the check for empty names, so an empty name gets the message about
        // needing two pets and not one about an unknown pet.
        m_mainName = context.resolvePet(m_mainName, fusion::PetKind::Parent);
        m_subName = context.resolvePet(m_subName, fusion::PetKind::Parent);
        // The generator comes from the context and is passed on to the prediction, which is how a
        // seed can repeat a result.
        auto generator = context.random();
        const auto prediction
            = fusion::PredictFusedPet(*context.data(), generator, m_mainName, m_subName);
        // The cause is worked out in this branch and goes into the Failure beside the general
        // message. Past this point the prediction has a name, so dereferencing it below is
        // allowed.
        if (!prediction.succeeded())
            throw Failure(std::string(fusion::FusionFailedMessage),
                fusion::WhyFusionFails(*context.data(), m_mainName, m_subName));
        context.emit({{"code", prediction.code}, {"name", *prediction.name}}, [&] {
            TextTable table;
            table.addRow({"融合代码", std::to_string(prediction.code)});
            table.addRow({"融宠", *prediction.name});
            table.print(context.out());
        });
        return ExitSuccess;
    }
};

// Lists all outcomes of a pair with their probabilities. No generator is involved, so the same
// data and names give the same answer.
class OddsCommand : public ParentsCommand
{
public:
    OddsCommand()
        : ParentsCommand("odds", "主体与客体1可能融合出的每种融宠，各有多大的概率，抽到哪些元素")
    {
    }

    int run(Context &context) override
    {
        m_mainName = context.resolvePet(m_mainName, fusion::PetKind::Parent);
        m_subName = context.resolvePet(m_subName, fusion::PetKind::Parent);
        const auto outcomes = fusion::PredictionOdds(*context.data(), m_mainName, m_subName);
        // An empty text means that the pair can succeed. It is asked for before the list is built,
        // but the list is still needed when the pair fails.
        const std::string failure = fusion::WhyFusionFails(*context.data(), m_mainName, m_subName);
        json list = json::array();
        for (const auto &outcome : outcomes) {
            // The element pairs that lead to this outcome, each written as an array of two with
            // the main pet's element first.
            json pairs = json::array();
            for (const fusion::ElementDraw &draw : outcome.draws)
                pairs.push_back({draw.mainElement, draw.subElement});
            // Raw values stand beside ready texts. For an outcome without a pet, name is null
            // while name_text still has words for it.
            list.push_back({{"code", outcome.code},
                {"name", outcome.name ? json(*outcome.name) : json(nullptr)},
                {"probability", outcome.probability}, {"pairs", pairs},
                {"name_text", fusion::OutcomeName(outcome)},
                {"chance_text", fusion::ChanceText(outcome.probability)},
                {"draws_text", fusion::DrawsText(outcome.draws)},
                {"line",
                    fusion::FusionLine(m_mainName, m_subName, fusion::OutcomeName(outcome),
                        outcome.probability)}});
        }
        const std::string summary = fusion::OutcomesSummary(m_mainName, m_subName, outcomes);
        if (!failure.empty()) {
            // As fuse: a pair that can only fail is a failure, told with its cause.
            context.reportError(
                std::string(fusion::FusionFailedMessage), failure, {{"outcomes", list}});
            return ExitFailure;
        }
        // The table is filled from the outcomes themselves with the same word functions as the
        // JSON list, so the two agree.
        context.emit({{"outcomes", list}, {"summary", summary}}, [&] {
            TextTable table;
            table.addRow({"融合代码", "融宠", "概率", "元素"});
            for (const auto &outcome : outcomes)
                table.addRow({std::to_string(outcome.code), fusion::OutcomeName(outcome),
                    fusion::ChanceText(outcome.probability), fusion::DrawsText(outcome.draws)});
            table.print(context.out());
            context.out() << summary << '\n';
        });
        return ExitSuccess;
    }
};

// The window's reverse search: one random part of the pets that can be the missing parent.
class FindParentCommand : public Command
{
public:
    // The flag picks the name, the help, the positional argument and the search, so find-main and
    // find-sub share all other code.
    explicit FindParentCommand(bool mainMissing)
        : Command(mainMissing ? "find-main" : "find-sub",
            mainMissing ? "反查：哪些主体能与这只客体1融合出这只融宠（随机列出一部分，同主窗口）"
                        : "反查：哪些客体1能与这只主体融合出这只融宠（随机列出一部分，同主窗口）")
        , m_mainMissing(mainMissing)
    {
    }

    // The pet at hand comes first and the wanted fused pet second. The first argument is the
    // opposite of what is missing: find-main asks for the sub pet.
    void defineOptions(CLI::App &command) override
    {
        if (m_mainMissing)
            command.add_option("客体名", m_presentName, "已有的客体1")->required();
        else
            command.add_option("主体名", m_presentName, "已有的主体")->required();
        command.add_option("融宠名", m_fusedName, "想要融合出的宠物")->required();
    }

    int run(Context &context) override
    {
        // A required argument can still be an empty text, so presence is judged by the text.
        const bool present = !m_presentName.empty();
        // The missing parent is passed as absent. With both names given, find-main asks with
        // false, true, true and find-sub with true, false, true.
        const auto direction = m_mainMissing
            ? fusion::ChooseQueryDirection(false, present, !m_fusedName.empty())
            : fusion::ChooseQueryDirection(present, false, !m_fusedName.empty());
        if (direction == fusion::QueryDirection::NeedTwoPets)
            throw Failure(std::string(fusion::NeedTwoPetsMessage));
        m_presentName = context.resolvePet(m_presentName, fusion::PetKind::Parent);
        m_fusedName = context.resolvePet(m_fusedName, fusion::PetKind::Fused);

        // One snapshot is held for the whole run, so the series index, the series names and both
        // searches below go by the same data.
        const auto snapshot = context.data();
        auto generator = context.random();
        const std::int32_t fusedSeriesIndex = fusedSeriesIndexOfPet(*snapshot, m_fusedName);
        const auto seriesNames = snapshot->ListSeries();
        // The generator decides which part of the possible parents is listed, so two runs can
        // differ, and an empty list does not prove that no parent exists.
        const auto candidates = m_mainMissing
            ? fusion::FindMainPet(
                *snapshot, generator, m_presentName, m_fusedName, fusedSeriesIndex, seriesNames)
            : fusion::FindSubPet(
                *snapshot, generator, m_presentName, m_fusedName, fusedSeriesIndex, seriesNames);

        // As the window's box: above the pets listed, how many; when this search listed
        // none, whether any pet could have been (each with its chance) or why none can.
        std::vector<fusion::ParentCandidate> couldBe;
        std::string reason;
        // The full search runs when the random one came back empty. If it finds pets, the draw
        // merely missed them; if it finds none either, the reason says why.
        if (candidates.empty()) {
            couldBe = fusion::FindCandidates(
                *snapshot, missing(), m_presentName, m_fusedName, fusedSeriesIndex, seriesNames);
            if (couldBe.empty())
                reason = fusion::WhyNoCandidates(
                    *snapshot, missing(), m_presentName, m_fusedName, fusedSeriesIndex);
        }
        // The two counts tell three cases apart: some listed, none listed but some possible, and
        // none possible. In the last case the reason is filled.
        const std::string note
            = fusion::ReverseSearchNote(missing(), candidates.size(), couldBe.size(), reason);

        // Holds the pets of the random search alone. Those of the full search reach the JSON just
        // through the note.
        json list = json::array();
        for (const auto &candidate : candidates)
            list.push_back({{"series", candidate.seriesName}, {"pet", candidate.pet}});
        context.emit({{"candidates", list}, {"note", note}}, [&] {
            context.out() << note << '\n';
            // couldBe is filled only when candidates is empty, so these lines and the table below
            // never appear together.
            if (!couldBe.empty())
                context.out() << fusion::CandidateLines(couldBe, candidates) << '\n';
            // Leaves before the table, which would otherwise be a heading without rows.
            if (candidates.empty())
                return;
            TextTable table;
            table.addRow({"系", std::string(fusion::MissingParentName(missing()))});
            for (const auto &candidate : candidates)
                table.addRow({candidate.seriesName, candidate.pet});
            table.print(context.out());
        });
        return ExitSuccess;
    }

private:
    // Translates the flag into the form that the full search and the word functions take.
    fusion::MissingParent missing() const
    {
        return m_mainMissing ? fusion::MissingParent::Main : fusion::MissingParent::Sub;
    }

    // Set by the constructor and not changed afterwards. defineOptions and run must read the same
    // value, since it decides what m_presentName means.
    bool m_mainMissing;
    std::string m_presentName;
    std::string m_fusedName;
};

// The full counterpart of find-main and find-sub: it takes the same two names but lists all
// candidates with their chances and draws nothing at random.
class CandidatesCommand : public Command
{
public:
    CandidatesCommand()
        : Command("candidates", "能补上缺少的主体或客体1、融合出这只融宠的每只宠物，各有多大的概率")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        CLI::Option *wantMain
            = command.add_flag("--main", m_mainMissing, "找主体；已有的宠物作客体1");
        CLI::Option *wantSub = command.add_flag("--sub", m_subMissing, "找客体1；已有的宠物作主体");
        // CLI11 rejects both flags together while parsing, which leaves the case of neither flag
        // for run to catch.
        wantMain->excludes(wantSub);
        command.add_option("已有宠物名", m_presentName, "已有的一方：主体或客体1")->required();
        command.add_option("融宠名", m_fusedName, "想要融合出的宠物")->required();
    }

    int run(Context &context) override
    {
        // Equal flags mean that no single side was chosen. With neither given both are false, and
        // the command stops before it looks up a name.
        if (m_mainMissing == m_subMissing)
            throw UsageError("candidates: 须给出 --main（找主体）或 --sub（找客体1）之一");
        if (m_presentName.empty() || m_fusedName.empty())
            throw Failure(std::string(fusion::NeedTwoPetsMessage));
        m_presentName = context.resolvePet(m_presentName, fusion::PetKind::Parent);
        m_fusedName = context.resolvePet(m_fusedName, fusion::PetKind::Fused);

        // Held once, so that the index, the search and the reason rest on the same data.
        const auto snapshot = context.data();
        const std::int32_t fusedSeriesIndex = fusedSeriesIndexOfPet(*snapshot, m_fusedName);
        const fusion::MissingParent missing
            = m_mainMissing ? fusion::MissingParent::Main : fusion::MissingParent::Sub;
        const auto candidates = fusion::FindCandidates(*snapshot, missing, m_presentName,
            m_fusedName, fusedSeriesIndex, snapshot->ListSeries());
        // The cause is looked for just when the list is empty, and stays an empty text otherwise.
        const std::string reason = candidates.empty() ? fusion::WhyNoCandidates(*snapshot, missing,
                                       m_presentName, m_fusedName, fusedSeriesIndex)
                                                      : std::string();

        // The summary covers both cases, so the terminal and the JSON have a sentence to show even
        // when nothing was found.
        const std::string summary = candidates.empty()
            ? fusion::NoCandidatesText(missing, reason)
            : fusion::CandidatesSummary(missing, m_presentName, m_fusedName, candidates.size());

        json list = json::array();
        for (const auto &candidate : candidates)
            list.push_back({{"series", candidate.series}, {"series_name", candidate.seriesName},
                {"pet", candidate.pet}, {"probability", candidate.probability},
                {"chance_text", fusion::ChanceText(candidate.probability)},
                {"line", fusion::CandidateLine(candidate)}});
        json answer = {{"candidates", list}, {"summary", summary}};
        // The key exists only for an empty list; a reader of the JSON must not expect it beside
        // candidates.
        if (candidates.empty())
            answer["reason"] = reason;
        context.emit(answer, [&] {
            // With no candidates the table is left out and the summary stands alone. This is still
            // a success, unlike a failing pair in odds.
            if (!candidates.empty()) {
                TextTable table;
                table.addRow({"系", std::string(fusion::MissingParentName(missing)), "概率"});
                for (const auto &candidate : candidates)
                    table.addRow({candidate.seriesName, candidate.pet,
                        fusion::ChanceText(candidate.probability)});
                table.print(context.out());
            }
            context.out() << summary << '\n';
        });
        return ExitSuccess;
    }

private:
    bool m_mainMissing = false;
    bool m_subMissing = false;
    std::string m_presentName;
    std::string m_fusedName;
};

// Works back from a fused pet to both parents at once, so neither parent is asked for.
class PairsCommand : public Command
{
public:
    PairsCommand()
        : Command("pairs", "能融合出这只融宠的每一对主体和客体1，各有多大的概率，概率大的在前")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("融宠名", m_fusedName, "想要融合出的宠物")->required();
        // The range is checked while parsing, with 0 allowed as a limit. The empty description
        // keeps the validator's own range text out of the help.
        command.add_option("--limit", m_limit, "最多列出多少对，默认100；总数照样全部算上")
            ->check(CLI::Range(std::size_t {0}, std::size_t {1000000}).description(""))
            ->type_name("数量");
    }

    int run(Context &context) override
    {
        // The argument is required, yet it can be given as an empty text, which is stopped here
        // before any lookup.
        if (m_fusedName.empty())
            throw UsageError("pairs: 融宠名不能为空");
        m_fusedName = context.resolvePet(m_fusedName, fusion::PetKind::Fused);
        // The limit bounds the pairs that are returned, while found.total can be larger. Compare
        // the two to tell whether the list was cut.
        const fusion::PairList found = fusion::FindPairs(*context.data(), m_fusedName, m_limit);

        const std::string summary = fusion::PairsSummary(*context.data(), m_fusedName, found);
        json list = json::array();
        for (const auto &pair : found.pairs)
            list.push_back({{"main", pair.main}, {"sub", pair.sub},
                {"probability", pair.probability},
                {"chance_text", fusion::ChanceText(pair.probability)},
                {"line", fusion::FusionLine(pair.main, pair.sub, m_fusedName, pair.probability)}});
        // total is written beside the pairs so that a reader of the JSON can see a cut list
        // without reading the summary.
        context.emit({{"pairs", list}, {"total", found.total}, {"summary", summary}}, [&] {
            std::ostream &out = context.out();
            // An empty list, whether nothing was found or the limit was 0, prints the summary
            // without a table heading.
            if (!found.pairs.empty()) {
                TextTable table;
                table.addRow({std::string(fusion::MissingParentName(fusion::MissingParent::Main)),
                    std::string(fusion::MissingParentName(fusion::MissingParent::Sub)), "概率"});
                for (const auto &pair : found.pairs)
                    table.addRow({pair.main, pair.sub, fusion::ChanceText(pair.probability)});
                table.print(out);
            }
            out << summary;
            // With 100 pairs listed out of 250 the hint follows the summary on the same line; with
            // 100 out of 100 it is left out. It is added for the terminal alone.
            if (found.pairs.size() < found.total)
                out << "用 --limit 可列出更多。";
            out << '\n';
        });
        return ExitSuccess;
    }

private:
    std::string m_fusedName;
    // CLI11 overwrites this when --limit is given; otherwise the default stands.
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
    // true means that the main pet is missing, so the command asks for the sub pet and the fused
    // one.
    return std::make_unique<FindParentCommand>(true);
}

std::unique_ptr<Command> findSub()
{
    // false means that the sub pet is missing. A fresh object each time matters, since run
    // overwrites the names it was given.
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
