/*
 * Turns the text of command line options into stat, medicine and goal values. A comma-separated
 * value is split, the number of its pieces checked, and each piece then converted within a range;
 * a mistake at any of these steps leaves as a UsageError, so no half-read value is returned.
 * Medicine grids are written flat, one row of grades after another, and a piece's position alone
 * decides its cell.
 */
#include "cli/options.h"

#include "cli/context.h"
#include "petdata/conversion.h"
#include "words/names.h"

#include <limits>
#include <tuple>

namespace cli {

namespace {

// Checks the count before callers turn a position into a grid cell: too few pieces would leave
// cells unread, too many would run past the last row.
std::vector<std::string> medicinePieces(const std::string &option, const std::string &text)
{
    auto pieces = splitList(text);
    if (pieces.size() != MedicineCount)
        throw UsageError(option + ": 需要" + std::to_string(MedicineCount) + "个药数，而不是"
            + std::to_string(pieces.size()) + "个");
    return pieces;
}

} // namespace

std::string statPlaceholder()
{
    std::string text;
    for (int stat = 0; stat < petdata::StatCount; ++stat)
        text += (stat == 0 ? "" : ",") + std::string(fusion::StatName(stat));
    return text;
}

std::string medicinesPlaceholder()
{
    return std::to_string(MedicineCount) + "个药数";
}

std::vector<std::string> splitList(const std::string &text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ',') {
            pieces.push_back(std::move(piece));
            // A moved-from string has no promised content, so it is cleared before the next piece.
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no comma after it. Adding it here makes "1," two pieces and an empty text
    // one empty piece.
    pieces.push_back(std::move(piece));
    return pieces;
}

std::vector<std::string> statPieces(const std::string &option, const std::string &text)
{
    auto pieces = splitList(text);
    if (pieces.size() != std::tuple_size_v<fusion::Stats>)
        throw UsageError(option + ": 需要" + std::to_string(petdata::StatCount) + "个属性值 "
            + statPlaceholder());
    return pieces;
}

std::string rangeText(std::int32_t low, std::int32_t high)
{
    return std::to_string(low) + "到" + std::to_string(high);
}

std::string statRangeText()
{
    return rangeText(fusion::StatMinimum, fusion::StatMaximum);
}

std::string hatchedStatRangeText()
{
    return rangeText(0, fusion::HatchedStatCap);
}

std::int32_t optionNumber(
    const std::string &option, const std::string &text, std::int32_t low, std::int32_t high)
{
    std::int32_t value = 0;
    // value is compared only after the conversion succeeded; text that is no number and a number
    // out of range give the same message.
    if (!petdata::tryToInt32(text, value) || value < low || value > high)
        throw UsageError(
            option + ": 须为" + rangeText(low, high) + "的整数，而不是 '" + text + "'");
    return value;
}

fusion::Stats optionStats(
    const std::string &option, const std::string &text, std::int32_t low, std::int32_t high)
{
    const auto pieces = statPieces(option, text);
    fusion::Stats stats {};
    for (std::size_t stat = 0; stat < stats.size(); ++stat)
        stats[stat] = optionNumber(option, pieces[stat], low, high);
    return stats;
}

fusion::Stats optionPetStats(const std::string &option, const std::string &text)
{
    return optionStats(option, text, fusion::StatMinimum, fusion::StatMaximum);
}

fusion::MedicineTexts medicineTexts(const std::string &option, const std::string &text)
{
    const auto pieces = medicinePieces(option, text);
    fusion::MedicineTexts texts;
    // With five grades, cell 7 goes to row 1, column 2, both counted from 0.
    for (std::size_t cell = 0; cell < pieces.size(); ++cell)
        texts[cell / fusion::MedicineGrades][cell % fusion::MedicineGrades] = pieces[cell];
    return texts;
}

fusion::MedicinePlan medicinePlan(const std::string &option, const std::string &text)
{
    fusion::MedicinePlan plan {};
    if (text.empty())
        return plan;
    const auto pieces = medicinePieces(option, text);
    for (std::size_t cell = 0; cell < pieces.size(); ++cell) {
        // A skipped piece keeps the zero that plan {} put there.
        if (!pieces[cell].empty())
            plan[cell / fusion::MedicineGrades][cell % fusion::MedicineGrades]
                = optionNumber(option, pieces[cell], 0, fusion::PlanMedicineCapLimit);
    }
    return plan;
}

fusion::MedicineInventory medicineInventory(const std::string &option, const std::string &text)
{
    fusion::MedicineInventory inventory;
    if (text.empty())
        return inventory;
    const auto pieces = medicinePieces(option, text);
    for (std::size_t cell = 0; cell < pieces.size(); ++cell) {
        // Blank and 0 differ here: a written 0 says the player has none, while a blank leaves the
        // cell as the inventory was created.
        if (!pieces[cell].empty())
            inventory[cell / fusion::MedicineGrades][cell % fusion::MedicineGrades]
                = optionNumber(option, pieces[cell], 0, std::numeric_limits<std::int32_t>::max());
    }
    return inventory;
}

fusion::PlanGoal optionGoal(
    const std::string &command, const std::string &goal, const std::string &reach)
{
    // Equal emptiness means that both or neither were given, so one comparison refuses the two
    // cases.
    if (goal.empty() == reach.empty())
        throw UsageError(command + ": 须给出 --goal 或 --reach 二者之一");
    if (!reach.empty())
        return fusion::ReachStats {optionStats("--reach", reach, 0, fusion::HatchedStatCap)};
    if (goal == "总")
        return fusion::MaximizeTotal {};
    // The index at which the name matches is the stat to maximise: 攻 gives 1.
    for (int stat = 0; stat < 4; ++stat) {
        if (goal == fusion::StatName(stat))
            return fusion::MaximizeStat {stat};
    }
    throw UsageError("--goal: 须为体、攻、防、敏或总，而不是 '" + goal + "'");
}

} // namespace cli
