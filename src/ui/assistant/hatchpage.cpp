/*
 * Plans the medicine for hatching a pet egg and explains the result step by step. The egg, stock,
 * goal and cap boxes feed showBestPlan(), which puts the plan it finds into an editable grid;
 * takeEggFromForm() fills the egg and grid from the classic window instead. explainPlan() works
 * from the egg boxes and plan cells as they stand, so hand edits are explained in the same way as
 * a found plan. Code that sets the whole grid goes through showPlan(), and m_planShown records
 * whether the plan may be sent to the classic window.
 */
#include "ui/assistant/hatchpage.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/stockgrid.h"
#include "ui/form2.h"
#include "ui/resulttexts.h"
#include "words/explain.h"
#include "words/names.h"
#include "words/plans.h"
#include "words/roster.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <variant>

namespace ui::assistant {

namespace {

QString gradeName(int grade)
{
    return toQString(fusion::GradeName(grade));
}

} // namespace

// Builds the inputs on the left and the plan with its explanation on the right. The handlers that
// read many widgets at once are connected near the end, after those widgets have been created.
HatchPage::HatchPage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("hatchPage"));

    auto *eggBox = new QGroupBox(QStringLiteral("宠物蛋"), this);
    auto *eggLayout = new QHBoxLayout(eggBox);
    for (int s = 0; s < 4; ++s) {
        m_eggStats[s] = new QSpinBox(eggBox);
        m_eggStats[s]->setObjectName(QStringLiteral("eggStat%1").arg(s));
        m_eggStats[s]->setRange(fusion::StatMinimum, fusion::StatMaximum);
        eggLayout->addWidget(new QLabel(StatNames[s], eggBox));
        eggLayout->addWidget(m_eggStats[s]);
    }
    QPushButton *eggFromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("eggFromForm"), eggBox);
    eggLayout->addWidget(eggFromForm);
    eggLayout->addStretch(1);

    // Row 0 and column 0 hold the captions, so the cell for stat s and grade index g sits one
    // further each way: s = 2, g = 0 goes to row 3, column 1. Grade indexes start at 0 but
    // gradeName() is given g + 1, so that column is headed with grade 1.
    auto grid = [&](QGroupBox *box, auto makeCell) {
        auto *layout = new QGridLayout(box);
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            layout->addWidget(new QLabel(gradeName(g + 1), box), 0, g + 1, Qt::AlignCenter);
        for (int s = 0; s < 4; ++s) {
            layout->addWidget(new QLabel(StatNames[s], box), s + 1, 0);
            for (int g = 0; g < fusion::MedicineGrades; ++g)
                layout->addWidget(makeCell(s, g), s + 1, g + 1);
        }
        return layout;
    };
    // 我的宠物's stock: a count changed here is changed there, and for 最强配方. Without a
    // roster to keep it (no folder for it, a file that cannot be read) the counts still
    // serve this page, and the line under the grid says so.
    m_stock = new StockGrid(toQString(fusion::StockTitle()), QStringLiteral("inventory"), this);
    m_stockNote = new QLabel(toQString(fusion::StockSharedText()), this);
    m_stockNote->setObjectName(QStringLiteral("stockNote"));
    m_stockNote->setWordWrap(true);
    connect(m_stock, &StockGrid::edited, this, &HatchPage::stockEdited);

    auto *goalBox = new QGroupBox(QStringLiteral("目标"), this);
    auto *goalLayout = new QFormLayout(goalBox);
    m_goal = goalList(QStringLiteral("planGoal"), goalBox);
    goalLayout->addRow(QStringLiteral("目标："), m_goal);
    auto *targets = new QHBoxLayout;
    for (int s = 0; s < 4; ++s) {
        m_targets[s] = new QSpinBox(goalBox);
        m_targets[s]->setObjectName(QStringLiteral("planTarget%1").arg(s));
        m_targets[s]->setRange(0, fusion::HatchedStatCap);
        targets->addWidget(new QLabel(StatNames[s], goalBox));
        targets->addWidget(m_targets[s]);
    }
    goalLayout->addRow(QStringLiteral("目标值："), targets);
    m_medicineCap = new QSpinBox(goalBox);
    m_medicineCap->setObjectName(QStringLiteral("planCap"));
    // The range has to be set before the value, since a spin box clamps a new value to the range
    // it has at that moment.
    m_medicineCap->setRange(0, fusion::PlanMedicineCapLimit);
    m_medicineCap->setValue(fusion::MedicineCountCap);
    goalLayout->addRow(QStringLiteral("药数上限："), m_medicineCap);
    m_find = button(QStringLiteral("求最佳方案"), QStringLiteral("planButton"), goalBox);
    goalLayout->addRow(m_find);

    auto *planBox = new QGroupBox(QStringLiteral("方案（可改动）"), this);
    grid(planBox, [&](int s, int g) {
        auto *cell = new QSpinBox(planBox);
        cell->setObjectName(QStringLiteral("planCell%1%2").arg(s).arg(g));
        cell->setRange(0, fusion::PlanMedicineCapLimit);
        m_cells.plan[s][g] = cell;
        // Reached when a cell is changed by hand, as showPlan() blocks this signal. A hand-made
        // plan may be sent to the classic window just like a found one, so a change here enables
        // the fill button even when no search has been run.
        connect(cell, &QSpinBox::valueChanged, this, [this] {
            setPlanShown(true);
            explainPlan();
        });
        return cell;
    });
    m_planSummary = new QLabel(this);
    m_planSummary->setObjectName(QStringLiteral("planSummary"));
    m_planSummary->setWordWrap(true);
    m_fill = button(QStringLiteral("填入喂药表"), QStringLiteral("planFillGrid"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("planCopy"), this);
    m_explanation = new QTextBrowser(this);
    m_explanation->setObjectName(QStringLiteral("planExplanation"));

    auto *left = new QVBoxLayout;
    left->addWidget(eggBox);
    left->addWidget(m_stock);
    left->addWidget(m_stockNote);
    left->addWidget(goalBox);
    left->addStretch(1);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_fill);
    actions->addWidget(copy);
    actions->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(planBox);
    right->addWidget(m_planSummary);
    right->addLayout(actions);
    right->addWidget(new QLabel(toQString(fusion::HatchStepsHeading()), this));
    right->addWidget(m_explanation, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // explainPlan() reads all the egg boxes and plan cells and writes to m_explanation. Connected
    // any earlier, a value moved by setRange() could call it before those widgets exist.
    for (QSpinBox *box : m_eggStats)
        connect(box, &QSpinBox::valueChanged, this, &HatchPage::explainPlan);
    // Targets count only for the reach goal. Disabled boxes keep their numbers, so switching the
    // goal away and back loses nothing.
    connect(m_goal, &QComboBox::currentIndexChanged, this, [this](int goal) {
        for (QSpinBox *box : m_targets)
            box->setEnabled(goal == ReachGoal);
    });
    // The signal above reports changes only, so the starting state has to be set by hand.
    for (QSpinBox *box : m_targets)
        box->setEnabled(false);
    connect(eggFromForm, &QPushButton::clicked, this, &HatchPage::takeEggFromForm);
    connect(m_find, &QPushButton::clicked, this, &HatchPage::showBestPlan);
    connect(m_fill, &QPushButton::clicked, this, &HatchPage::fillMedicineGrid);
    addCopyButton(copy);
    setPlanShown(false);
}

QString HatchPage::title() const
{
    return QStringLiteral("孵化");
}

// The steps are otherwise redrawn only when a number changes or a plan is shown, so this gives the
// page its text before the first edit.
void HatchPage::opened()
{
    explainPlan();
}

// While a count is being edited the whole update is skipped, the note under the grid included.
void HatchPage::rosterChanged(const fusion::Roster &roster)
{
    // A count being typed stays: it goes to the roster when its edit ends.
    if (m_stock->editInProgress())
        return;
    m_stock->showStock(roster.stock());
    // The grid now shows the roster's own counts, so an earlier message that they were not kept is
    // taken back, text and red colour both.
    m_stockNote->setText(toQString(fusion::StockSharedText()));
    m_stockNote->setStyleSheet(QString());
}

// keepStock() answers with an empty string when the roster took the counts, and otherwise with the
// reason it did not. The grid is left alone either way, so showBestPlan() goes on using the counts
// typed here.
void HatchPage::stockEdited(const fusion::MedicineInventory &stock)
{
    const QString problem = context().keepStock(stock);
    m_stockNote->setText(problem.isEmpty()
            ? toQString(fusion::StockSharedText())
            : toQString(fusion::StockNotKeptText(problem.toStdString())));
    m_stockNote->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("color: #c00000;"));
}

// Restores what writeSettings() stored. A missing or short list leaves the remaining boxes as they
// are: with two saved egg values, only the first two boxes are set. Numbers outside a box's range
// are clamped by the box.
void HatchPage::readSettings(const PageSettings &settings)
{
    const QList<QVariant> egg = settings.value(QStringLiteral("hatch/egg")).toList();
    for (int s = 0; s < 4 && s < egg.size(); ++s)
        m_eggStats[s]->setValue(egg[s].toInt());
    // When this changes the index, it also runs the constructor's handler that enables or disables
    // the target boxes.
    m_goal->setCurrentIndex(
        settings.value(QStringLiteral("hatch/goal"), MaximizeTotalGoal).toInt());
    const QList<QVariant> targets = settings.value(QStringLiteral("hatch/targets")).toList();
    for (int s = 0; s < 4 && s < targets.size(); ++s)
        m_targets[s]->setValue(targets[s].toInt());
    m_medicineCap->setValue(
        settings.value(QStringLiteral("hatch/cap"), fusion::MedicineCountCap).toInt());
}

// The keys must match those in readSettings(). The stock is left out because the roster keeps it,
// and the plan cells are not stored either.
void HatchPage::writeSettings(PageSettings &settings) const
{
    QList<QVariant> egg;
    QList<QVariant> targets;
    for (int s = 0; s < 4; ++s) {
        egg << m_eggStats[s]->value();
        targets << m_targets[s]->value();
    }
    settings.setValue(QStringLiteral("hatch/egg"), egg);
    settings.setValue(QStringLiteral("hatch/targets"), targets);
    settings.setValue(QStringLiteral("hatch/goal"), m_goal->currentIndex());
    settings.setValue(QStringLiteral("hatch/cap"), m_medicineCap->value());
}

fusion::Stats HatchPage::readEgg() const
{
    fusion::Stats egg {};
    for (int s = 0; s < 4; ++s)
        egg[s] = m_eggStats[s]->value();
    return egg;
}

// Reads the cells and not the last search result, so the explanation and the fill button both
// follow the player's own changes.
fusion::MedicinePlan HatchPage::readPlan() const
{
    fusion::MedicinePlan plan {};
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            plan[s][g] = m_cells.plan[s][g]->value();
    }
    return plan;
}

// Enter starts a search only from a widget that feeds it. From a plan cell it goes on to the base
// class, since a search there would overwrite the plan being edited.
void HatchPage::keyPressEvent(QKeyEvent *event)
{
    // Spin boxes, line edits and the goal box let Enter through once they took its text.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && isSearchInput(focusWidget())) {
        showBestPlan();
        return;
    }
    AssistantPage::keyPressEvent(event);
}

bool HatchPage::isSearchInput(const QWidget *widget) const
{
    // focusWidget() gives null when no child of the page has had the focus.
    if (!widget)
        return false;
    if (widget == m_goal || widget == m_medicineCap || widget == m_find)
        return true;
    // The egg and target boxes sit in fixed arrays and can be searched by pointer; the stock grid
    // is asked about its own cells.
    const auto in = [widget](const auto &boxes) {
        return std::find(boxes.begin(), boxes.end(), widget) != boxes.end();
    };
    return in(m_eggStats) || in(m_targets) || m_stock->holds(widget);
}

// Keeps the flag and the button in step. Change m_planShown through here, or the button may be
// enabled while fillMedicineGrid() refuses to act.
void HatchPage::setPlanShown(bool shown)
{
    m_planShown = shown;
    m_fill->setEnabled(shown);
}

// Writes a whole plan and redraws the explanation once. It leaves m_planShown alone, so callers
// set that themselves afterwards.
void HatchPage::showPlan(const fusion::MedicinePlan &plan)
{
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            // Without the blocker each changed cell would mark the plan as shown and rebuild the
            // explanation from a grid that is half old, half new.
            QSignalBlocker blocker(m_cells.plan[s][g]);
            m_cells.plan[s][g]->setValue(plan[s][g]);
        }
    }
    explainPlan();
}

// Clears the last answer, collects the inputs, searches, then shows the plan. Everything runs
// inside the guard, so an exception from the search skips the steps after it and leaves an
// all-zero grid with the fill button off.
void HatchPage::showBestPlan()
{
    context().guard([this] {
        // The last answer goes first, so a search that ends in an error leaves none behind.
        showPlan({});
        // Has to be switched off explicitly, because showPlan() does not touch the flag.
        setPlanShown(false);
        m_planSummary->clear();
        m_planCopy.clear();

        const fusion::Stats egg = readEgg();
        const fusion::MedicineInventory inventory = m_stock->stock();
        fusion::PlanGoal goal = goalAt(m_goal->currentIndex());
        // Only the reach goal carries targets. For the other goals get_if() returns null and the
        // target boxes are ignored.
        if (auto *reach = std::get_if<fusion::ReachStats>(&goal)) {
            for (int s = 0; s < 4; ++s)
                reach->targets[s] = m_targets[s]->value();
        }

        const fusion::BestPlan best
            = fusion::FindBestPlan(egg, inventory, goal, m_medicineCap->value());

        showPlan(best.plan);
        setPlanShown(true);
        // The summary and the copy text come from the same result as the grid, and the copy text
        // names the egg the search was given.
        m_planSummary->setText(toQString(fusion::PlanSummary(goal, best)));
        m_planCopy = toQString(fusion::PlanCopyText(egg, best));
    });
}

void HatchPage::takeEggFromForm()
{
    context().guard([this] {
        // The classic window's whole hatching, its egg and the plan in its grid, so that
        // the steps below explain what "孵化宠物蛋" gives there. A grid cell that is not a
        // number ends this as it ends that button.
        const fusion::MedicinePlan plan
            = fusion::MedicinePlanFromTexts(context().form().medicineGridTexts());
        // Both reads come before the first write, so a grid cell that cannot be read leaves this
        // page's egg and plan unchanged.
        const fusion::Stats egg = context().form().eggStats();
        for (int s = 0; s < 4; ++s)
            m_eggStats[s]->setValue(egg[s]);
        // Must follow the egg boxes: each one that changed has redrawn the steps with the old plan
        // still in the grid, and this last redraw pairs the new egg with the new plan.
        showPlan(plan);
        // The grid holds this plan already: nothing to fill in, no found plan to copy.
        setPlanShown(false);
        m_planSummary->setText(QStringLiteral("主窗口的宠物蛋和喂药表"));
        m_planCopy.clear();
    });
}

// Sends the cells as they now stand, hand edits included. The check repeats the button's disabled
// state for calls that do not come from a click.
void HatchPage::fillMedicineGrid()
{
    if (!m_planShown)
        return;
    context().form().fillMedicineGrid(readPlan());
}

// Rebuilds the whole explanation from the widgets, first as a table of steps and then as
// paragraphs. It keeps no state between calls, so it can be called after any change once the page
// is built.
void HatchPage::explainPlan()
{
    const fusion::HatchExplanation words = fusion::ExplainHatchInWords(readEgg(), readPlan());
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=3 border=1><tr>");
    for (const std::string_view column : fusion::HatchStepColumns())
        html += QStringLiteral("<th>%1</th>").arg(toQString(column));
    html += QStringLiteral("</tr>");
    // A value a cap changed is in bold, beside its "*".
    for (const fusion::HatchStepRow &row : fusion::HatchStepRows(words.steps)) {
        // Captions and values are escaped before they enter the HTML, so a "<" or "&" in them is
        // shown as text.
        html += QStringLiteral("<tr><td>%1</td>").arg(toQString(row.caption).toHtmlEscaped());
        for (int s = 0; s < 4; ++s) {
            const QString value = toQString(row.values[s]).toHtmlEscaped();
            html += row.capped[s] ? QStringLiteral("<td align=right><b>%1</b></td>").arg(value)
                                  : QStringLiteral("<td align=right>%1</td>").arg(value);
        }
        html += QStringLiteral("<td>%1</td></tr>").arg(toQString(row.total).toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    // The same hatching in words, stat by stat, with the arithmetic behind each number.
    for (const std::string &line : fusion::HatchExplanationLines(words))
        html += QStringLiteral("<p>%1</p>").arg(toQString(line).toHtmlEscaped());
    // Replaces the previous document entirely, so nothing from an earlier plan remains.
    m_explanation->setHtml(html);
}

} // namespace ui::assistant
