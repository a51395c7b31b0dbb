#pragma once

#include "fusion/medicineplan.h"
#include "fusion/stats.h"
#include "ui/petlistmodel.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QComboBox;
class QPushButton;
class QStandardItem;
class QTableView;
class QWidget;

namespace ui::assistant {

// Controls and table cells the assistant's pages build alike.

// The core's stat names, "体" to "敏".
extern const QStringList StatNames;

// Sorting a result column sorts by this role: numbers as numbers.
constexpr int SortRole = Qt::UserRole + 1;
// The pets a result row stands for, to pick them in the classic window.
constexpr int PetRole = Qt::UserRole + 2;
constexpr int SecondPetRole = Qt::UserRole + 3;

// A read-only cell sorted by sortKey, or by its text when none is given.
QStandardItem *item(const QString &text, const QVariant &sortKey = {});
QStandardItem *chanceItem(double probability);

QTableView *resultTable(QWidget *parent, const QString &objectName);
QPushButton *button(const QString &text, const QString &objectName, QWidget *parent);

// The names of the fused pets in pets, or of the parent pets.
QStringList petNames(const std::vector<PetRow> &pets, bool fused);

// A goal box lists the four stats' highest, the highest total, then the targets.
constexpr int MaximizeTotalGoal = 4;
constexpr int ReachGoal = 5;
// The goal of a goal box's entry; the targets of ReachGoal are the caller's to fill.
fusion::PlanGoal goalAt(int index);
// A goal box: its entries in the core's words.
QComboBox *goalList(const QString &objectName, QWidget *parent);

// fusion::StatsText: "体25 攻18 防12 敏9".
QString statsText(const fusion::Stats &stats);

} // namespace ui::assistant
