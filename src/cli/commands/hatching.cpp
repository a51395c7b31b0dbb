// What an egg hatches into after a medicine plan, and the best plan for a goal.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/options.h"
#include "cli/statstable.h"
#include "cli/texttable.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "petdata/conversion.h"
#include "words/names.h"
#include "words/plans.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace cli::commands {

namespace {

using nlohmann::json;

// The order of a plan's counts: "体力1级到5级各几颗，然后腕力、耐力、速度".
std::string medicineOrder()
{
    // Only the first medicine is spelled out with its grade range and the rest are just named,
    // which tells the reader that counts run through all grades of one medicine before the next
    // medicine begins.
    std::string order = std::string(fusion::MedicineName(0)) + fusion::GradeName(1) + "到"
        + fusion::GradeName(fusion::MedicineGrades) + "各几颗，然后";
    // Starts at 1 because medicine 0 is already in the text. The first name gets no separator
    // since the text before it ends in "然后"; later ones are joined with "、".
    for (int stat = 1; stat < petdata::StatCount; ++stat)
        order += (stat == 1 ? "" : "、") + std::string(fusion::MedicineName(stat));
    return order;
}

// Turns the egg and plan texts into numbers, then either hatches in one call or, with --explain,
// lets explain() produce the result together with its steps. Both ways end in a single emit, so
// one run gives one document.
class HatchCommand : public Command
{
public:
    HatchCommand()
        : Command("hatch", "宠物蛋喂了药孵化出来，有怎样的体、攻、防、敏")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // Both --egg and --plan are required, so run() can split their texts without first asking
        // whether they were given.
        command.add_option("--egg", m_eggText, "宠物蛋的属性")
            ->required()
            ->type_name(statPlaceholder());
        command.add_option("--plan", m_planText, "喂的药：" + medicineOrder())
            ->required()
            ->type_name(medicinesPlaceholder());
        command.add_flag("--explain", m_explain, "一步一步列出怎样孵化，哪些上限起了作用");
    }

    int run(Context &context) override
    {
        // Both texts are split before any piece is converted, and each helper is given the
        // option's name along with its text.
        const auto eggPieces = statPieces("--egg", m_eggText);
        const auto texts = medicineTexts("--plan", m_planText);
        fusion::Stats egg {};
        for (std::size_t stat = 0; stat < egg.size(); ++stat)
            egg[stat] = petdata::toInt32(eggPieces[stat]);
        const auto plan = fusion::MedicinePlanFromTexts(texts);
        // explain() does its own computing and emitting, so run() has to return here. Going on
        // would hatch the egg again and emit a second document.
        if (m_explain) {
            explain(context, egg, plan);
            return ExitSuccess;
        }
        const auto hatched = fusion::HatchEgg(egg, plan);
        // The JSON and the printed text are built from the same hatched value. The callback
        // captures locals by reference, so it must run before this method returns.
        context.emit({{"hatched", hatched}}, [&] {
            context.out() << "孵化结果\n";
            printStats(context.out(), hatched);
        });
        return ExitSuccess;
    }

private:
    static void explain(
        Context &context, const fusion::Stats &egg, const fusion::MedicinePlan &plan)
    {
        // The hatched stats shown with --explain come from these steps, not from a separate
        // HatchEgg call, so the table and the final result belong to one calculation.
        const fusion::HatchSteps steps = fusion::ExplainHatch(egg, plan);
        const std::vector<fusion::HatchStepRow> rows = fusion::HatchStepRows(steps);
        json stepRows = json::array();
        for (const fusion::HatchStepRow &row : rows)
            stepRows.push_back({{"caption", row.caption}, {"values", row.values},
                {"capped", row.capped}, {"total", row.total}});
        // "steps" carries the calculation's values under fixed keys, while "rows" carries the
        // captioned rows that the table prints. A program can read the former without depending on
        // the wording of the latter.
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
                    {"hatched_total_capped", steps.hatchedTotalCapped},
                    {"gain_scaled", steps.gainScaled}, {"hatched_cut", steps.hatchedCut}}},
            {"rows", stepRows}};
        context.emit(document, [&] {
            const auto columns = fusion::HatchStepColumns();
            TextTable table;
            table.addRow({columns.begin(), columns.end()});
            for (const fusion::HatchStepRow &row : rows) {
                // A row is the caption, then one cell for each value, then the total. This order
                // has to match the headings from HatchStepColumns, or values end up under the
                // wrong heading.
                std::vector<std::string> cells {row.caption};
                cells.insert(cells.end(), row.values.begin(), row.values.end());
                cells.push_back(row.total);
                table.addRow(std::move(cells));
            }
            std::ostream &out = context.out();
            out << fusion::HatchStepsHeading() << '\n';
            table.print(out);
            out << "孵化结果\n";
            printStats(out, steps.hatched);
        });
    }

    std::string m_eggText;
    std::string m_planText;
    bool m_explain = false;
};

// Searches for a plan instead of applying a given one. The option texts become an egg, a goal, an
// inventory and a cap, FindBestPlan is asked once, and everything shown afterwards is derived from
// that one BestPlan.
class PlanCommand : public Command
{
public:
    PlanCommand()
        : Command("plan", "在药数以内找出最合目标的喂药方案")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("--egg", m_eggText, "宠物蛋的属性")
            ->required()
            ->type_name(statPlaceholder());
        // Neither --goal nor --reach is marked required here. Both texts go to optionGoal in
        // run(), which makes a single PlanGoal of them.
        command.add_option("--goal", m_goal, "孵化后哪一项最高：体、攻、防、敏，或四项之和（总）")
            ->type_name("体|攻|防|敏|总");
        command
            .add_option("--reach", m_reachText,
                "孵化后每项至少多少（" + hatchedStatRangeText() + "），用药越少越好")
            ->type_name(statPlaceholder());
        command
            .add_option("--have", m_haveText,
                "手上每种药各有几颗，顺序同 hatch --plan；空着的不限；不给则都不限")
            ->type_name(medicinesPlaceholder());
        command
            .add_option("--max", m_maxText,
                "最多喂几颗药（0到" + std::to_string(fusion::PlanMedicineCapLimit) + "），默认"
                    + std::to_string(fusion::MedicineCountCap))
            ->type_name("数量");
    }

    int run(Context &context) override
    {
        // Egg stats go through the hatching's own holds, as with hatch: any whole number does.
        const auto egg = optionStats("--egg", m_eggText, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max());
        // PlanGoal is a variant. Whether it holds ReachStats decides further down if the document
        // reports on reaching targets.
        const fusion::PlanGoal goal = optionGoal("plan", m_goal, m_reachText);
        const auto inventory = medicineInventory("--have", m_haveText);
        // Zero is within the accepted range, so a plan without medicine can be asked for. The
        // upper bound is the same constant that the help text of --max shows.
        const std::int32_t cap = optionNumber("--max", m_maxText, 0, fusion::PlanMedicineCapLimit);

        // Targets out of reach still have an answer, the plan that comes closest: a
        // success that says so, not a failure.
        const fusion::BestPlan best = fusion::FindBestPlan(egg, inventory, goal, cap);
        // Flattens the grid stat by stat, and by grade within a stat, which is the order hatch
        // --plan takes. With five grades, the count for stat 1, grade 2 lands at index 1 * 5 + 1 =
        // 6.
        std::vector<std::int32_t> counts;
        for (const auto &row : best.plan)
            counts.insert(counts.end(), row.begin(), row.end());
        const std::string summary = fusion::PlanSummary(goal, best);
        json document = {{"plan", counts}, {"hatched", best.hatched}, {"medicines", best.medicines},
            {"summary", summary}, {"copy_text", fusion::PlanCopyText(egg, best)}};
        // "reached" and "shortfall" exist only for a goal made of targets. A reader of the JSON
        // must expect both keys to be absent when the goal is a highest stat or total.
        if (std::holds_alternative<fusion::ReachStats>(goal)) {
            document["reached"] = best.reached();
            document["shortfall"] = best.shortfall;
        }
        context.emit(document, [&] {
            TextTable grid;
            // The empty first heading stands above the column of medicine names, so that grade 1
            // lines up with the first count of each row.
            std::vector<std::string> grades {""};
            for (std::int32_t grade = 1; grade <= fusion::MedicineGrades; ++grade)
                grades.push_back(fusion::GradeName(grade));
            grid.addRow(std::move(grades));
            for (std::size_t stat = 0; stat < best.plan.size(); ++stat) {
                std::vector<std::string> cells {
                    std::string(fusion::MedicineName(static_cast<std::int32_t>(stat)))};
                for (const std::int32_t count : best.plan[stat])
                    cells.push_back(std::to_string(count));
                grid.addRow(std::move(cells));
            }
            std::ostream &out = context.out();
            // Printed ahead of the plan, so that the reader knows it is only the closest one
            // before reading the counts.
            if (!best.reached())
                out << fusion::ShortfallText(best.shortfall) << '\n';
            out << "喂药方案\n";
            grid.print(out);
            out << "孵化结果\n";
            printStats(out, best.hatched);
            out << summary << '\n';
        });
        return ExitSuccess;
    }

private:
    std::string m_eggText;
    std::string m_goal;
    std::string m_reachText;
    std::string m_haveText;
    // The default is kept as text so that an omitted --max passes through the same optionNumber
    // call as a typed one. It uses the constant that the help text names as the default.
    std::string m_maxText = std::to_string(fusion::MedicineCountCap);
};

} // namespace

// The command classes are local to this file, so these functions are how other code obtains them,
// as pointers to the Command base.
std::unique_ptr<Command> hatch()
{
    return std::make_unique<HatchCommand>();
}

std::unique_ptr<Command> plan()
{
    return std::make_unique<PlanCommand>();
}

} // namespace cli::commands
