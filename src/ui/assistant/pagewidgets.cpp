/*
 * Builds the cells, tables, buttons and goal boxes that the assistant's pages share, so that they
 * look and sort alike. Cells carry a sort key beside their text, which takes effect once a page's
 * model sorts by SortRole. Goal boxes rely on one numbering: goalList fills the entries through
 * goalAt, and a page turns the chosen index back into a goal with the same function.
 */
#include "ui/assistant/pagewidgets.h"

#include "ui/resulttexts.h"
#include "words/names.h"
#include "words/plans.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItem>
#include <QTableView>

namespace ui::assistant {

const QStringList StatNames = [] {
    QStringList names;
    for (std::int32_t stat = 0; stat < 4; ++stat)
        names << toQString(fusion::StatName(stat));
    return names;
}();

QStandardItem *item(const QString &text, const QVariant &sortKey)
{
    auto *cell = new QStandardItem(text);
    cell->setEditable(false);
    // A key of 0.0 is still a valid QVariant, so a zero chance sorts as a number and does not fall
    // back to its text.
    cell->setData(sortKey.isValid() ? sortKey : QVariant(text), SortRole);
    return cell;
}

QStandardItem *chanceItem(double probability)
{
    QStandardItem *cell = item(percentText(probability), probability);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

QTableView *resultTable(QWidget *parent, const QString &objectName)
{
    auto *table = new QTableView(parent);
    table->setObjectName(objectName);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    return result;
}

QStringList petNames(const std::vector<PetRow> &pets, bool fused)
{
    QStringList names;
    for (const PetRow &pet : pets) {
        if (pet.fused == fused)
            names << pet.name;
    }
    return names;
}

// 0 to 3 are the stats themselves, so 2 gives MaximizeStat {2}; 4 is the total and 5 the targets,
// returned unfilled.
fusion::PlanGoal goalAt(int index)
{
    if (index < MaximizeTotalGoal)
        return fusion::MaximizeStat {index};
    if (index == MaximizeTotalGoal)
        return fusion::MaximizeTotal {};
    return fusion::ReachStats {};
}

QComboBox *goalList(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Entries are added in index order, ReachGoal included, which keeps currentIndex() usable as
    // goalAt's argument.
    for (int goal = 0; goal <= ReachGoal; ++goal)
        box->addItem(toQString(fusion::GoalName(goalAt(goal))));
    return box;
}

QString statsText(const fusion::Stats &stats)
{
    return toQString(fusion::StatsText(stats));
}

} // namespace ui::assistant
