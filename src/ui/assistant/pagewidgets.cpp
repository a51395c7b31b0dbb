#include "ui/assistant/pagewidgets.h"

#include "ui/resulttexts.h"

#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItem>
#include <QStringListModel>
#include <QTableView>

namespace ui::assistant {

const QStringList StatNames = {"体", "攻", "防", "敏"};

QStandardItem *item(const QString &text, const QVariant &sortKey)
{
    auto *cell = new QStandardItem(text);
    cell->setEditable(false);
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

QLineEdit *nameEdit(const QString &objectName, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    auto *completer = new QCompleter(edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setModel(new QStringListModel(completer));
    edit->setCompleter(completer);
    return edit;
}

void setCompletions(QLineEdit *edit, const QStringList &names)
{
    static_cast<QStringListModel *>(edit->completer()->model())->setStringList(names);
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

QString statsText(const fusion::Stats &stats)
{
    QStringList parts;
    for (int s = 0; s < 4; ++s)
        parts << StatNames[s] + QString::number(stats[s]);
    return parts.join(QLatin1Char(' '));
}

} // namespace ui::assistant
