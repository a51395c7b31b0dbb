#include "ui/assistant/hatchpage.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/form2.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <optional>

namespace ui::assistant {

namespace {

const QStringList GradeNames = {"1级", "2级", "3级", "4级", "5级"};
const QStringList GoalNames
    = {"最大体力", "最大攻击", "最大防御", "最大敏捷", "最大总和", "达到目标"};
constexpr int ReachGoal = 5;
constexpr int MaximizeTotalGoal = 4;

// One row of the explanation table; a value a cap changed is marked.
template <typename Values, typename Marks>
QString explanationRow(
    const QString &caption, const Values &values, const Marks &marks, const QString &note = {})
{
    QString row = QStringLiteral("<tr><td>%1</td>").arg(caption);
    for (int s = 0; s < 4; ++s) {
        const QString value = QString::number(values[s]);
        row += marks[s] ? QStringLiteral("<td align=right><b>%1*</b></td>").arg(value)
                        : QStringLiteral("<td align=right>%1</td>").arg(value);
    }
    return row + QStringLiteral("<td>%1</td></tr>").arg(note);
}

} // namespace

HatchPage::HatchPage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("hatchPage"));

    auto *eggBox = new QGroupBox(QStringLiteral("宠物蛋"), this);
    auto *eggLayout = new QHBoxLayout(eggBox);
    for (int s = 0; s < 4; ++s) {
        m_eggStats[s] = new QSpinBox(eggBox);
        m_eggStats[s]->setObjectName(QStringLiteral("eggStat%1").arg(s));
        m_eggStats[s]->setRange(0, 255);
        eggLayout->addWidget(new QLabel(StatNames[s], eggBox));
        eggLayout->addWidget(m_eggStats[s]);
    }
    QPushButton *eggFromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("eggFromForm"), eggBox);
    eggLayout->addWidget(eggFromForm);
    eggLayout->addStretch(1);

    auto grid = [&](QGroupBox *box, auto makeCell) {
        auto *layout = new QGridLayout(box);
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            layout->addWidget(new QLabel(GradeNames[g], box), 0, g + 1, Qt::AlignCenter);
        for (int s = 0; s < 4; ++s) {
            layout->addWidget(new QLabel(StatNames[s], box), s + 1, 0);
            for (int g = 0; g < fusion::MedicineGrades; ++g)
                layout->addWidget(makeCell(s, g), s + 1, g + 1);
        }
        return layout;
    };
    auto *inventoryBox = new QGroupBox(QStringLiteral("现有药品（空 = 不限）"), this);
    grid(inventoryBox, [&](int s, int g) {
        auto *cell = new QLineEdit(inventoryBox);
        cell->setObjectName(QStringLiteral("inventory%1%2").arg(s).arg(g));
        cell->setValidator(new QIntValidator(0, 99999, cell));
        cell->setPlaceholderText(QStringLiteral("不限"));
        cell->setMaximumWidth(56);
        m_cells.inventory[s][g] = cell;
        return cell;
    });

    auto *goalBox = new QGroupBox(QStringLiteral("目标"), this);
    auto *goalLayout = new QFormLayout(goalBox);
    m_goal = new QComboBox(goalBox);
    m_goal->setObjectName(QStringLiteral("planGoal"));
    m_goal->addItems(GoalNames);
    goalLayout->addRow(QStringLiteral("目标："), m_goal);
    auto *targets = new QHBoxLayout;
    for (int s = 0; s < 4; ++s) {
        m_targets[s] = new QSpinBox(goalBox);
        m_targets[s]->setObjectName(QStringLiteral("planTarget%1").arg(s));
        m_targets[s]->setRange(0, 60);
        targets->addWidget(new QLabel(StatNames[s], goalBox));
        targets->addWidget(m_targets[s]);
    }
    goalLayout->addRow(QStringLiteral("目标值："), targets);
    m_medicineCap = new QSpinBox(goalBox);
    m_medicineCap->setObjectName(QStringLiteral("planCap"));
    m_medicineCap->setRange(0, fusion::PlanMedicineCapLimit);
    m_medicineCap->setValue(fusion::MedicineCountCap);
    goalLayout->addRow(QStringLiteral("药数上限："), m_medicineCap);
    QPushButton *find = button(QStringLiteral("求最佳方案"), QStringLiteral("planButton"), goalBox);
    goalLayout->addRow(find);

    auto *planBox = new QGroupBox(QStringLiteral("方案（可改动）"), this);
    grid(planBox, [&](int s, int g) {
        auto *cell = new QSpinBox(planBox);
        cell->setObjectName(QStringLiteral("planCell%1%2").arg(s).arg(g));
        cell->setRange(0, fusion::PlanMedicineCapLimit);
        m_cells.plan[s][g] = cell;
        connect(cell, &QSpinBox::valueChanged, this, &HatchPage::explainPlan);
        return cell;
    });
    m_planSummary = new QLabel(this);
    m_planSummary->setObjectName(QStringLiteral("planSummary"));
    m_planSummary->setWordWrap(true);
    QPushButton *fill = button(QStringLiteral("填入喂药表"), QStringLiteral("planFillGrid"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("planCopy"), this);
    m_explanation = new QTextBrowser(this);
    m_explanation->setObjectName(QStringLiteral("planExplanation"));

    auto *left = new QVBoxLayout;
    left->addWidget(eggBox);
    left->addWidget(inventoryBox);
    left->addWidget(goalBox);
    left->addStretch(1);
    auto *actions = new QHBoxLayout;
    actions->addWidget(fill);
    actions->addWidget(copy);
    actions->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(planBox);
    right->addWidget(m_planSummary);
    right->addLayout(actions);
    right->addWidget(new QLabel(QStringLiteral("孵化过程（* 为上限起了作用的值）"), this));
    right->addWidget(m_explanation, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    for (QSpinBox *box : m_eggStats)
        connect(box, &QSpinBox::valueChanged, this, &HatchPage::explainPlan);
    connect(m_goal, &QComboBox::currentIndexChanged, this, [this](int goal) {
        for (QSpinBox *box : m_targets)
            box->setEnabled(goal == ReachGoal);
    });
    for (QSpinBox *box : m_targets)
        box->setEnabled(false);
    connect(eggFromForm, &QPushButton::clicked, this, &HatchPage::takeEggFromForm);
    connect(find, &QPushButton::clicked, this, &HatchPage::showBestPlan);
    connect(fill, &QPushButton::clicked, this, &HatchPage::fillMedicineGrid);
    addCopyButton(copy);
}

QString HatchPage::title() const
{
    return QStringLiteral("孵化");
}

void HatchPage::opened()
{
    explainPlan();
}

void HatchPage::readSettings(const PageSettings &settings)
{
    const QList<QVariant> egg = settings.value(QStringLiteral("hatch/egg")).toList();
    for (int s = 0; s < 4 && s < egg.size(); ++s)
        m_eggStats[s]->setValue(egg[s].toInt());
    const QStringList inventory = settings.value(QStringLiteral("hatch/inventory")).toStringList();
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            const int at = s * fusion::MedicineGrades + g;
            if (at < inventory.size())
                m_cells.inventory[s][g]->setText(inventory[at]);
        }
    }
    m_goal->setCurrentIndex(
        settings.value(QStringLiteral("hatch/goal"), MaximizeTotalGoal).toInt());
    const QList<QVariant> targets = settings.value(QStringLiteral("hatch/targets")).toList();
    for (int s = 0; s < 4 && s < targets.size(); ++s)
        m_targets[s]->setValue(targets[s].toInt());
    m_medicineCap->setValue(
        settings.value(QStringLiteral("hatch/cap"), fusion::MedicineCountCap).toInt());
}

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
    QStringList inventory;
    for (const auto &grades : m_cells.inventory) {
        for (const QLineEdit *cell : grades)
            inventory << cell->text();
    }
    settings.setValue(QStringLiteral("hatch/inventory"), inventory);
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

fusion::MedicinePlan HatchPage::readPlan() const
{
    fusion::MedicinePlan plan {};
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            plan[s][g] = m_cells.plan[s][g]->value();
    }
    return plan;
}

void HatchPage::showBestPlan()
{
    context().guard([this] {
        const fusion::Stats egg = readEgg();
        fusion::MedicineInventory inventory;
        for (int s = 0; s < 4; ++s) {
            for (int g = 0; g < fusion::MedicineGrades; ++g) {
                const QString text = m_cells.inventory[s][g]->text();
                if (!text.isEmpty())
                    inventory[s][g] = text.toInt();
            }
        }
        const int goalIndex = m_goal->currentIndex();
        fusion::PlanGoal goal = fusion::MaximizeTotal {};
        if (goalIndex < MaximizeTotalGoal)
            goal = fusion::MaximizeStat {goalIndex};
        else if (goalIndex == ReachGoal) {
            fusion::Stats targets {};
            for (int s = 0; s < 4; ++s)
                targets[s] = m_targets[s]->value();
            goal = fusion::ReachStats {targets};
        }

        const std::optional<fusion::BestPlan> best
            = fusion::FindBestPlan(egg, inventory, goal, m_medicineCap->value());

        if (!best) {
            m_planSummary->setText(QStringLiteral("没有能达到目标的方案"));
            m_planCopy = QStringLiteral("宠物蛋 %1：没有能达到目标的方案").arg(statsText(egg));
            return;
        }
        for (int s = 0; s < 4; ++s) {
            for (int g = 0; g < fusion::MedicineGrades; ++g) {
                QSignalBlocker blocker(m_cells.plan[s][g]);
                m_cells.plan[s][g]->setValue(best->plan[s][g]);
            }
        }
        explainPlan();
        m_planSummary->setText(QStringLiteral("%1：用药 %2 瓶，孵化后 %3")
                                   .arg(GoalNames[goalIndex])
                                   .arg(best->medicines)
                                   .arg(statsText(best->hatched)));
        QStringList feeds;
        for (int s = 0; s < 4; ++s) {
            for (int g = 0; g < fusion::MedicineGrades; ++g) {
                if (best->plan[s][g] != 0)
                    feeds << StatNames[s] + GradeNames[g] + QStringLiteral("×")
                            + QString::number(best->plan[s][g]);
            }
        }
        m_planCopy
            = QStringLiteral("宠物蛋 %1，喂 %2（共 %3 瓶）→ 孵化 %4")
                  .arg(statsText(egg),
                      feeds.isEmpty() ? QStringLiteral("不喂药") : feeds.join(QLatin1Char(' ')))
                  .arg(best->medicines)
                  .arg(statsText(best->hatched));
    });
}

void HatchPage::takeEggFromForm()
{
    const fusion::Stats egg = context().form().eggStats();
    for (int s = 0; s < 4; ++s)
        m_eggStats[s]->setValue(egg[s]);
}

void HatchPage::fillMedicineGrid()
{
    context().form().fillMedicineGrid(readPlan());
}

void HatchPage::explainPlan()
{
    const fusion::HatchSteps steps = fusion::ExplainHatch(readEgg(), readPlan());

    const std::array<bool, 4> none {};
    std::array<bool, 4> scaled {};
    std::array<bool, 4> cut {};
    for (int s = 0; s < 4; ++s) {
        scaled[s] = steps.scaledGain[s] != steps.gain[s];
        cut[s] = steps.hatched[s] != steps.spread[s];
    }
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=3 border=1>"
                                  "<tr><th>步骤</th><th>体</th><th>攻</th><th>防</th><th>敏</th>"
                                  "<th>说明</th></tr>");
    html += explanationRow(QStringLiteral("药点"), steps.points, none, QStringLiteral("数量×药效"));
    html += explanationRow(
        QStringLiteral("成长"), steps.rawGain, none, QStringLiteral("药点×7÷1000"));
    html += explanationRow(QStringLiteral("成长（每项0到60）"), steps.gain, steps.gainCapped,
        QStringLiteral("G=%1").arg(steps.totalGainBefore));
    html += explanationRow(QStringLiteral("成长（合计不过50）"), steps.scaledGain, scaled,
        steps.totalGainCapped ? QStringLiteral("G超过50，按比例缩减；G=%1").arg(steps.totalGain)
                              : QStringLiteral("G=%1").arg(steps.totalGain));
    html += explanationRow(QStringLiteral("宠物蛋"), steps.egg, steps.eggClamped,
        QStringLiteral("E=%1，T=E+G÷2=%2").arg(steps.eggTotal).arg(steps.spreadBase));
    html += explanationRow(QStringLiteral("分得"), steps.add, none,
        steps.spreadBase > 0 ? QStringLiteral("按(蛋+成长÷2)÷T分G")
                             : QStringLiteral("T不大于0，不分"));
    html += explanationRow(QStringLiteral("相加（1到60）"), steps.spread, steps.spreadClamped,
        QStringLiteral("H=%1").arg(steps.hatchedTotalBefore));
    html += explanationRow(QStringLiteral("孵化结果"), steps.hatched, cut,
        steps.hatchedTotalCapped ? QStringLiteral("H超过150，按比例缩减") : QString());
    html += QStringLiteral("</table>");
    m_explanation->setHtml(html);
}

} // namespace ui::assistant
