#pragma once

#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "ui/assistant/assistantpage.h"

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextBrowser;

namespace ui::assistant {

class StockGrid;

// 孵化: the best medicine plan for an egg, a goal and the medicines the player has (我的宠物's
// stock, shown and edited here too), the hatching of the plan step by step, and the plan
// into the classic window's grid.
class HatchPage : public AssistantPage
{
    Q_OBJECT

public:
    explicit HatchPage(AssistantContext &context, QWidget *parent = nullptr);

    QString title() const override;
    QString copyText() const override { return m_planCopy; }
    void opened() override;
    void rosterChanged(const fusion::Roster &roster) override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

protected:
    // Enter in one of the search's inputs runs the search.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The plan, laid out like the medicine grid.
    struct PlanCells
    {
        std::array<std::array<QSpinBox *, fusion::MedicineGrades>, 4> plan {};
    };

    void showBestPlan();
    void showPlan(const fusion::MedicinePlan &plan);
    void setPlanShown(bool shown);
    bool isSearchInput(const QWidget *widget) const;
    void takeEggFromForm();
    void fillMedicineGrid();
    void explainPlan();
    void stockEdited(const fusion::MedicineInventory &stock);

    fusion::Stats readEgg() const;
    fusion::MedicinePlan readPlan() const;

    std::array<QSpinBox *, 4> m_eggStats {};
    StockGrid *m_stock = nullptr;
    QLabel *m_stockNote = nullptr;
    PlanCells m_cells;
    QComboBox *m_goal = nullptr;
    std::array<QSpinBox *, 4> m_targets {};
    QSpinBox *m_medicineCap = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_fill = nullptr;
    // The plan cells hold a plan the search gave or the player typed, not the empty
    // cells of a page that has none.
    bool m_planShown = false;
    QLabel *m_planSummary = nullptr;
    QTextBrowser *m_explanation = nullptr;
    QString m_planCopy;
};

} // namespace ui::assistant
