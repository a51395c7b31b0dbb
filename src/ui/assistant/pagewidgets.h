#pragma once

#include "fusion/stats.h"
#include "ui/petlistmodel.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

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

// fusion::StatsText: "体25 攻18 防12 敏9".
QString statsText(const fusion::Stats &stats);

} // namespace ui::assistant
