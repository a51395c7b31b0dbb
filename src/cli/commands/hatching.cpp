// What an egg hatches into after a medicine plan, and the best plan for a goal.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/options.h"
#include "cli/statstable.h"
#include "cli/texttable.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "petdata/conversion.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace cli::commands {

namespace {

using nlohmann::json;

class HatchCommand : public Command
{
public:
    HatchCommand()
        : Command("hatch", "宠物蛋喂药后孵化出的四项属性")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("--egg", m_eggText, "蛋的体,攻,防,敏")->required();
        command.add_option("--plan", m_planText, "20个药数：体力1级到5级，然后腕力、耐力、速度")
            ->required();
        command.add_flag("--explain", m_explain, "同时列出孵化的每一步及起作用的上限");
    }

    int run(Context &context) override
    {
        const auto eggPieces = statPieces("--egg", m_eggText);
        const auto texts = medicineTexts("--plan", m_planText);
        fusion::Stats egg {};
        for (std::size_t stat = 0; stat < egg.size(); ++stat)
            egg[stat] = petdata::toInt32(eggPieces[stat]);
        const auto plan = fusion::MedicinePlanFromTexts(texts);
        if (m_explain) {
            explain(context, egg, plan);
            return ExitSuccess;
        }
        const auto hatched = fusion::HatchEgg(egg, plan);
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
        context.emit(document, [&] {
            // A "*" marks a value a cap changed.
            const auto cell = [](auto value, bool capped) {
                return std::to_string(value) + (capped ? "*" : "");
            };
            const auto row = [&](const char *caption, const auto &values, const auto &capped,
                                 std::string total) {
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
            table.addRow(row(
                "蛋（0到60）", steps.egg, steps.eggClamped, "E=" + std::to_string(steps.eggTotal)));
            table.addRow(row("增加", steps.add, none, "T=" + std::to_string(steps.spreadBase)));
            table.addRow(row("孵化（1到60）", steps.spread, steps.spreadClamped,
                "H=" + std::to_string(steps.hatchedTotalBefore)));
            table.addRow(row("孵化（合计不过150）", steps.hatched, cut, ""));
            std::ostream &out = context.out();
            out << "孵化步骤（T = E + G÷2；T不大于0时不分配；*为上限起了作用）\n";
            table.print(out);
            out << "孵化结果\n";
            printStats(out, steps.hatched);
        });
    }

    std::string m_eggText;
    std::string m_planText;
    bool m_explain = false;
};

class PlanCommand : public Command
{
public:
    PlanCommand()
        : Command("plan", "在药数上限内找出孵化结果最合目标的喂药方案")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("--egg", m_eggText, "蛋的体,攻,防,敏")->required();
        command.add_option("--goal", m_goal, "体、攻、防或敏：该项最高；总：四项之和最高");
        command.add_option(
            "--reach", m_reachText, "体,攻,防,敏 各自至少达到的值（0到60），用药最少");
        command.add_option("--have", m_haveText,
            "20种药各有几颗，顺序同 hatch --plan；空项为不限；不给则全部不限");
        command.add_option("--max", m_maxText, "最多用几颗药（0到1000），默认40");
    }

    int run(Context &context) override
    {
        // Egg stats go through the hatching's own holds, as with hatch: any whole number does.
        const auto egg = optionStats("--egg", m_eggText, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max());
        const fusion::PlanGoal goal = optionGoal("plan", m_goal, m_reachText);
        const auto inventory = medicineInventory("--have", m_haveText);
        const std::int32_t cap = optionNumber("--max", m_maxText, 0, fusion::PlanMedicineCapLimit);

        const auto best = fusion::FindBestPlan(egg, inventory, goal, cap);
        if (!best)
            throw Failure("在" + std::to_string(cap) + "颗药以内没有能达到目标的方案");
        std::vector<std::int32_t> counts;
        for (const auto &row : best->plan)
            counts.insert(counts.end(), row.begin(), row.end());
        context.emit(
            {{"plan", counts}, {"hatched", best->hatched}, {"medicines", best->medicines}}, [&] {
                static const char *const rowCaptions[] = {"体力", "腕力", "耐力", "速度"};
                TextTable grid;
                grid.addRow({"", "1级", "2级", "3级", "4级", "5级"});
                for (std::size_t stat = 0; stat < best->plan.size(); ++stat) {
                    std::vector<std::string> cells {rowCaptions[stat]};
                    for (const std::int32_t count : best->plan[stat])
                        cells.push_back(std::to_string(count));
                    grid.addRow(std::move(cells));
                }
                std::ostream &out = context.out();
                out << "喂药方案\n";
                grid.print(out);
                out << "孵化结果\n";
                printStats(out, best->hatched);
                out << "药数：" << best->medicines << '\n';
            });
        return ExitSuccess;
    }

private:
    std::string m_eggText;
    std::string m_goal;
    std::string m_reachText;
    std::string m_haveText;
    std::string m_maxText = std::to_string(fusion::MedicineCountCap);
};

} // namespace

std::unique_ptr<Command> hatch()
{
    return std::make_unique<HatchCommand>();
}

std::unique_ptr<Command> plan()
{
    return std::make_unique<PlanCommand>();
}

} // namespace cli::commands
