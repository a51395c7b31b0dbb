// The rule beside the number: explain draw, egg, hatch and rules.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/options.h"
#include "petdata/conversion.h"
#include "petdata/petdata.h"
#include "words/chances.h"
#include "words/explain.h"
#include "words/names.h"
#include "words/plans.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cli::commands {

namespace {

using nlohmann::json;

// Every line gets its own line end, so an empty list prints nothing.
void printLines(std::ostream &out, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        out << line << '\n';
}

// Each subcommand has one explain method, which fills both a JSON document and a terminal text
// from the same result. CLI11 fills the members through the bindings made in defineOptions, so run
// must come after parsing.
class ExplainCommand : public Command
{
public:
    ExplainCommand()
        : Command("explain", "说明一个结果背后的规则：元素抽取、宠物蛋、孵化，或全部规则")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // One subcommand is required and no more, which lets run treat its last branch as rules.
        command.require_subcommand(1);
        // Adds a subcommand and puts it and its help option under the Chinese headings. All four
        // parts go through here so that their help pages look alike.
        const auto part = [&](const char *name, const char *description) {
            CLI::App *line = command.add_subcommand(name, description)->group("命令");
            line->get_help_ptr()->group("选项");
            return line;
        };

        m_draw = part("draw", "宠物融合时抽到各元素的机会，以及为什么");
        m_draw->add_option("宠物名", m_pet, "主体或客体")->required();

        m_egg = part("egg", "宠物蛋每项属性由各父母分得多少，逐项算给你看");
        // m_parents and ParentOptions go by the same index: entry 1 is sub1, so it gets --sub1 and
        // --sub1-low.
        for (std::size_t p = 0; p < m_parents.size(); ++p) {
            const std::string option = std::string("--") + ParentOptions[p];
            m_parents[p].option = m_egg->add_option(option, m_parents[p].stats,
                "体,攻,防,敏（" + statRangeText() + "），或宠物名（取它的属性）；给出即算作已选");
            m_parents[p].option->type_name("属性或宠物名");
            m_egg->add_flag(option + "-low", m_parents[p].belowLevel80, "勾选“80级以下”");
        }

        m_hatch = part("hatch", "孵化的每一步：药点、成长、上限、每项分得多少");
        m_hatch->add_option("--egg", m_eggText, "蛋的体,攻,防,敏")->required()->type_name("属性");
        // Four stats with five levels each make the 20 counts, stat by stat. The sixth number is
        // therefore the first level of the second stat.
        m_hatch->add_option("--plan", m_planText, "20个药数：体力1级到5级，然后腕力、耐力、速度")
            ->required()
            ->type_name("药数");

        m_rules = part("rules", "元素抽取、融合、宠物蛋和孵化的公式，各附一个用数据文件算出的例子");
        // Neither name is required here, because CLI11 is not told that they belong together;
        // explainRules checks that.
        m_rules->add_option("主体名", m_main, "例子用的主体；不给则取数据文件里的头一只");
        m_rules->add_option("客体名", m_sub, "例子用的客体1；不给则取数据文件里的第二只");
    }

    int run(Context &context) override
    {
        if (m_draw->parsed())
            explainDraw(context);
        else if (m_egg->parsed())
            explainEgg(context);
        else if (m_hatch->parsed())
            explainHatch(context);
        else
            explainRules(context);
        return ExitSuccess;
    }

private:
    // Main parent first, then the two sub parents. explainEgg passes them to ExplainEggShares by
    // position, so this order matters beyond the option names.
    static constexpr std::array<const char *, 3> ParentOptions {"main", "sub1", "sub2"};

    // One parent of the egg as the command line gives it: picked when its option is there.
    struct Parent
    {
        // Four stats or a pet's name, still unparsed.
        std::string stats;
        bool belowLevel80 = false;
        // Owned by CLI11 and set in defineOptions; its count tells whether the parent was given.
        CLI::Option *option = nullptr;
    };

    // Shows the chances of the elements one pet can bring to a draw, with the reason for them.
    void explainDraw(Context &context)
    {
        // The resolved name replaces the typed one, so the lookup and the texts below all use the
        // same name.
        m_pet = context.resolvePet(m_pet, fusion::PetKind::Parent);
        const fusion::DrawChances draws = fusion::DrawChancesOf(*context.data(), m_pet);
        // Each chance goes out as a number and as two texts. The exact text is made from the count
        // of states, not from the rounded number.
        json chances = json::array();
        for (const fusion::ElementChance &chance : draws.chances)
            chances.push_back(
                {{"element", chance.element}, {"name", fusion::ElementName(chance.element)},
                    {"probability", chance.probability()},
                    {"chance", fusion::ChanceText(chance.probability())},
                    {"exact", fusion::ExactChanceText(chance.states)}});
        const std::string text = fusion::DrawChancesText(m_pet, draws);
        // The JSON keeps text and reason apart, while the terminal prints the single tip made from
        // the same draws.
        context.emit(
            {{"pet", m_pet}, {"chances", chances}, {"text", text}, {"reason", draws.reason}},
            [&] { context.out() << fusion::DrawChancesTip(m_pet, draws) << '\n'; });
    }

    // Explains how the parents' stats are shared out into the egg. Parents that were not given are
    // passed along too, marked as not picked.
    void explainEgg(Context &context) const
    {
        std::array<fusion::EggParent, 3> parents {};
        for (std::size_t p = 0; p < parents.size(); ++p)
            parents[p] = eggParent(m_parents[p], ParentOptions[p], context);
        const fusion::EggShares shares
            = fusion::ExplainEggShares(parents[0], parents[1], parents[2]);
        const fusion::EggSteps &steps = shares.steps;
        // Holds the intermediate sums as well as the egg, so that the calculation can be followed
        // from the JSON alone.
        const json document = {{"egg", steps.egg},
            {"shares",
                {{"counted", steps.counted}, {"sub_count", steps.subCount},
                    {"sub_sum", steps.subSum}, {"sub_share", steps.subShare},
                    {"main_share", steps.mainShare}}},
            {"lines", shares.lines}};
        context.emit(document, [&] {
            // The lines are copied into the vector that printLines takes; the egg comes last, as
            // the result of the lines above it.
            printLines(context.out(), {shares.lines.begin(), shares.lines.end()});
            context.out() << "宠物蛋 " << fusion::StatsText(steps.egg) << '\n';
        });
    }

    // Parses the egg and the plan, then lets ExplainHatchInWords work out the steps. Nothing is
    // written until both have been parsed.
    void explainHatch(Context &context) const
    {
        const auto eggPieces = statPieces("--egg", m_eggText);
        fusion::Stats egg {};
        // Stat by stat, the piece at the same index is converted, so statPieces must return at
        // least as many pieces as Stats has entries.
        for (std::size_t stat = 0; stat < egg.size(); ++stat)
            egg[stat] = petdata::toInt32(eggPieces[stat]);
        // Two stages: medicineTexts splits the option's text and gets the option name for its
        // messages, then MedicinePlanFromTexts turns the pieces into a plan.
        const auto plan = fusion::MedicinePlanFromTexts(medicineTexts("--plan", m_planText));
        const fusion::HatchExplanation words = fusion::ExplainHatchInWords(egg, plan);
        const auto lines = fusion::HatchExplanationLines(words);
        context.emit(
            {{"hatched", words.steps.hatched}, {"totals", words.totals}, {"stats", words.stats},
                {"hatched_total", words.hatchedTotal}, {"lines", lines}},
            [&] {
                // The terminal first repeats the egg and the plan as they were understood, so a
                // number put in the wrong place can be noticed.
                context.out() << "宠物蛋 " << fusion::StatsText(egg) << "，喂 "
                              << fusion::PlanFeedText(plan) << '\n';
                printLines(context.out(), lines);
            });
    }

    void explainRules(Context &context)
    {
        // The two tests differ exactly when one name is given and the other is not: with a main
        // pet alone this is false != true, which throws. Two names or none pass.
        if (m_main.empty() != m_sub.empty())
            throw UsageError("explain rules: 主体名和客体名须都给出，或都不给");
        // When neither was given, these calls get empty strings, so resolvePet must let an empty
        // name through for the default example to work.
        m_main = context.resolvePet(m_main, fusion::PetKind::Parent);
        m_sub = context.resolvePet(m_sub, fusion::PetKind::Parent);
        const auto sections = fusion::RuleSections(*context.data(), m_main, m_sub);
        json document = json::array();
        for (const fusion::RuleSection &section : sections)
            document.push_back({{"title", section.title}, {"formula", section.formula},
                {"example", section.example}});
        context.emit({{"sections", document}},
            [&] { context.out() << fusion::RuleSectionsText(sections) << '\n'; });
    }

    // A parent by its four stats or by a pet's name, whose stats count as the window's
    // stat boxes show them (held to what a stat can be).
    static fusion::EggParent eggParent(
        const Parent &given, const std::string &option, Context &context)
    {
        // Filled by position: picked, stats, belowLevel80. A parent whose option is absent is
        // returned with zero stats.
        fusion::EggParent parent {given.option->count() > 0, {}, given.belowLevel80};
        if (!parent.picked)
            return parent;
        const std::vector<std::string> pieces = splitList(given.stats);
        // One piece can be a name or a lone number. A number such as 50 is not looked up but falls
        // through to optionPetStats, like a list of stats.
        if (pieces.size() == 1) {
            std::int32_t value = 0;
            if (!petdata::tryToInt32(given.stats, value)) {
                const std::string name = context.resolvePet(given.stats, fusion::PetKind::Parent);
                const auto stats = context.data()->ReadPetStats(name);
                // Writes into the stats array without checking its size, so the pet must not have
                // more stats than EggParent holds.
                std::transform(
                    stats.begin(), stats.end(), parent.stats.begin(), [](std::int32_t stat) {
                        return std::clamp(stat, fusion::StatMinimum, fusion::StatMaximum);
                    });
                return parent;
            }
        }
        parent.stats = optionPetStats("--" + option, given.stats);
        return parent;
    }

    // These four are null until defineOptions has run; afterwards CLI11 owns what they point to.
    CLI::App *m_draw = nullptr;
    CLI::App *m_egg = nullptr;
    CLI::App *m_hatch = nullptr;
    CLI::App *m_rules = nullptr;
    std::string m_pet;
    // One entry for each name in ParentOptions, at the same index.
    std::array<Parent, 3> m_parents;
    std::string m_eggText;
    std::string m_planText;
    // Both empty or both filled once explainRules has passed its first check.
    std::string m_main;
    std::string m_sub;
};

} // namespace

std::unique_ptr<Command> explain()
{
    return std::make_unique<ExplainCommand>();
}

} // namespace cli::commands
