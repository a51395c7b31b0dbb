#pragma once

#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "ui/assistant/assistantpage.h"

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QLineEdit;
class QSpinBox;
class QTextBrowser;

namespace ui::assistant {

// 孵化: the best medicine plan for an egg, a goal and the medicines the player has, the
// hatching of the plan step by step, and the plan into the classic window's grid.
class HatchPage : public AssistantPage
{
    Q_OBJECT

public:
    explicit HatchPage(AssistantContext &context, QWidget *parent = nullptr);

    QString title() const override;
    QString copyText() const override { return m_planCopy; }
    void opened() override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

protected:
    // Enter in one of the search's inputs runs the search.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Counts the player has and the plan, laid out like the medicine grid.
    struct PlanCells
    {
        std::array<std::array<QLineEdit *, fusion::MedicineGrades>, 4> inventory {};
        std::array<std::array<QSpinBox *, fusion::MedicineGrades>, 4> plan {};
    };

    void showBestPlan();
    void showPlan(const fusion::MedicinePlan &plan);
    void setPlanShown(bool shown);
    bool isSearchInput(const QWidget *widget) const;
    void takeEggFromForm();
    void fillMedicineGrid();
    void explainPlan();

    fusion::Stats readEgg() const;
    fusion::MedicinePlan readPlan() const;

    std::array<QSpinBox *, 4> m_eggStats {};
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
