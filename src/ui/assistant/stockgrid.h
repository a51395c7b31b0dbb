#pragma once

#include "fusion/medicineplan.h"

#include <QGroupBox>

#include <array>

class QLineEdit;
class QPushButton;

namespace ui::assistant {

// The medicine stock as a grid, a row per stat (体 to 敏) and a column per grade, each cell
// a medicine as every page names it ("攻3级"); an empty cell is 不限. "全部不限" empties every
// cell and "其余为0" puts 0 into the empty ones, so "only these" takes the counts and one
// click. edited() says the stock the grid reads once the player has finished a change.
class StockGrid : public QGroupBox
{
    Q_OBJECT

public:
    // The cells are named name + stat + grade ("rosterStock14": 攻5级), the buttons
    // name + "AllUnlimited" and name + "RestZero".
    StockGrid(const QString &title, const QString &name, QWidget *parent);

    // What the cells read: a count, or nullopt for an empty cell.
    fusion::MedicineInventory stock() const;
    // Shows stock without a word of edited().
    void showStock(const fusion::MedicineInventory &stock);
    // A cell with the focus holds a count typed and not yet taken.
    bool editInProgress() const;
    bool holds(const QWidget *widget) const;

signals:
    void edited(const fusion::MedicineInventory &stock);

private:
    void cellFinished();
    void fillEmpty(const QString &text);
    void emptyAll();
    void changed();

    std::array<std::array<QLineEdit *, fusion::MedicineGrades>, 4> m_cells {};
    QPushButton *m_allUnlimited = nullptr;
    QPushButton *m_restZero = nullptr;
    // The stock last shown or said: a cell left without a change says nothing.
    fusion::MedicineInventory m_said {};
};

} // namespace ui::assistant
