/*
 * Lays out one count cell per medicine and converts between the cells and a MedicineInventory,
 * where an empty cell and nullopt stand for each other. Whether the player leaves a cell or clicks
 * a button, the change ends in changed(), which rereads the whole grid through stock() and emits
 * edited() only when the result differs from m_said. showStock() runs the other way and sets
 * m_said itself, so a stock that was just shown is not reported back.
 */
#include "ui/assistant/stockgrid.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/resulttexts.h"
#include "words/names.h"
#include "words/roster.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace ui::assistant {

StockGrid::StockGrid(const QString &title, const QString &name, QWidget *parent)
    : QGroupBox(title, parent)
{
    setObjectName(name);
    auto *grid = new QGridLayout(this);
    for (int g = 0; g < fusion::MedicineGrades; ++g)
        grid->addWidget(
            new QLabel(toQString(fusion::GradeName(g + 1)), this), 0, g + 1, Qt::AlignCenter);
    for (int s = 0; s < 4; ++s) {
        grid->addWidget(new QLabel(StatNames[s], this), s + 1, 0);
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            auto *cell = new QLineEdit(this);
            cell->setObjectName(name + QStringLiteral("%1%2").arg(s).arg(g));
            // Digits only, as many as a count can hold (how many the roster keeps is its
            // own to say); an empty cell must end its edit too, since it means 不限 (an
            // integer validator holds an empty text unfinished).
            cell->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,9}")), cell));
            cell->setPlaceholderText(QStringLiteral("不限"));
            // Columns count from 0 but grades from 1, so g 4 is grade 5.
            const QString medicine = toQString(fusion::MedicineText(s, g + 1));
            cell->setToolTip(medicine);
            cell->setAccessibleName(medicine);
            cell->setMaximumWidth(56);
            connect(cell, &QLineEdit::editingFinished, this, &StockGrid::cellFinished);
            m_cells[s][g] = cell;
            grid->addWidget(cell, s + 1, g + 1);
        }
    }
    m_allUnlimited = button(
        toQString(fusion::StockAllUnlimitedCaption()), name + QStringLiteral("AllUnlimited"), this);
    m_restZero = button(
        toQString(fusion::StockRestZeroCaption()), name + QStringLiteral("RestZero"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_allUnlimited);
    buttons->addWidget(m_restZero);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, fusion::MedicineGrades + 1);
    connect(m_allUnlimited, &QPushButton::clicked, this, &StockGrid::emptyAll);
    connect(m_restZero, &QPushButton::clicked, this, [this] { fillEmpty(QStringLiteral("0")); });
}

fusion::MedicineInventory StockGrid::stock() const
{
    fusion::MedicineInventory stock;
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            // Nine digits at most, as the validator allows, keep the number within a 32-bit int:
            // 999999999 is below 2147483647.
            const QString text = m_cells[s][g]->text().trimmed();
            if (!text.isEmpty())
                stock[s][g] = text.toInt();
        }
    }
    return stock;
}

void StockGrid::showStock(const fusion::MedicineInventory &stock)
{
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            const std::optional<std::int32_t> &count = stock[s][g];
            m_cells[s][g]->setText(count ? QString::number(*count) : QString());
            m_cells[s][g]->setModified(false);
        }
    }
    m_said = stock;
}

bool StockGrid::editInProgress() const
{
    // Both tests are needed: Enter finishes an edit but leaves the focus in the cell, and there
    // only the modified mark, cleared by changed(), tells that the count was taken.
    for (const auto &grades : m_cells) {
        for (const QLineEdit *cell : grades) {
            if (cell->hasFocus() && cell->isModified())
                return true;
        }
    }
    return false;
}

bool StockGrid::holds(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void StockGrid::cellFinished()
{
    changed();
}

// setText() does not fire editingFinished, so the cells fill silently and the single changed() at
// the end reports them as one edit.
void StockGrid::fillEmpty(const QString &text)
{
    for (const auto &grades : m_cells) {
        for (QLineEdit *cell : grades) {
            if (cell->text().trimmed().isEmpty())
                cell->setText(text);
        }
    }
    changed();
}

void StockGrid::emptyAll()
{
    for (const auto &grades : m_cells) {
        for (QLineEdit *cell : grades)
            cell->clear();
    }
    changed();
}

void StockGrid::changed()
{
    // What was typed is taken now: a change of the roster may be shown again.
    for (const auto &grades : m_cells) {
        for (QLineEdit *cell : grades)
            cell->setModified(false);
    }
    const fusion::MedicineInventory now = stock();
    if (now == m_said)
        return;
    // m_said is set before the signal goes out: a slot may answer with showStock(), and assigning
    // afterwards would overwrite the stock it has just shown.
    m_said = now;
    emit edited(now);
}

} // namespace ui::assistant
