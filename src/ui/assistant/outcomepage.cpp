#include "ui/assistant/outcomepage.h"

#include "fusion/rule.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui::assistant {

OutcomePage::OutcomePage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("outcomePage"));
    m_main = nameEdit(QStringLiteral("outcomeMain"), QStringLiteral("主体"), this);
    m_sub = nameEdit(QStringLiteral("outcomeSub"), QStringLiteral("客体1"), this);
    QPushButton *compute = button(QStringLiteral("查询"), QStringLiteral("outcomeButton"), this);
    QPushButton *fromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("outcomeFromForm"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("outcomeCopy"), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("outcomeSummary"));
    m_summary->setWordWrap(true);
    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels({"融宠", "属性", "概率", "元素"});
    m_model->setSortRole(SortRole);
    m_table = resultTable(this, QStringLiteral("outcomeTable"));
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    m_table->setIconSize(QSize(PetListModel::PictureSize, PetListModel::PictureSize));
    m_table->setWordWrap(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("主体："), this));
    top->addWidget(m_main, 1);
    top->addWidget(new QLabel(QStringLiteral("客体1："), this));
    top->addWidget(m_sub, 1);
    top->addWidget(compute);
    top->addWidget(fromForm);
    top->addWidget(copy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);

    connect(compute, &QPushButton::clicked, this, &OutcomePage::showOutcomes);
    connect(m_main, &QLineEdit::returnPressed, this, &OutcomePage::showOutcomes);
    connect(m_sub, &QLineEdit::returnPressed, this, &OutcomePage::showOutcomes);
    connect(fromForm, &QPushButton::clicked, this, &OutcomePage::takeParentsFromForm);
    addCopyButton(copy);
}

QString OutcomePage::title() const
{
    return QStringLiteral("融合结果");
}

void OutcomePage::versionLoaded(const petdata::PetData &)
{
    const QStringList parents = petNames(context().petList().pets(), false);
    setCompletions(m_main, parents);
    setCompletions(m_sub, parents);
}

void OutcomePage::readSettings(const PageSettings &settings)
{
    m_main->setText(settings.value(QStringLiteral("outcome/main")).toString());
    m_sub->setText(settings.value(QStringLiteral("outcome/sub")).toString());
}

void OutcomePage::writeSettings(PageSettings &settings) const
{
    settings.setValue(QStringLiteral("outcome/main"), m_main->text());
    settings.setValue(QStringLiteral("outcome/sub"), m_sub->text());
}

void OutcomePage::showOutcomes()
{
    context().guard([this](const petdata::PetData &data) {
        const std::string main = context().resolveName(m_main->text());
        const std::string sub = context().resolveName(m_sub->text());
        m_model->removeRows(0, m_model->rowCount());
        m_copy.clear();
        if (main.empty() || sub.empty()) {
            m_summary->setText(QStringLiteral("请填写主体和客体1。"));
            return;
        }
        const std::vector<fusion::Outcome> outcomes = fusion::PredictionOdds(data, main, sub);

        const PetListModel &pets = context().petList();
        const QString pair = toQString(main) + QStringLiteral(" × ") + toQString(sub);
        QStringList copyLines;
        for (const fusion::Outcome &outcome : outcomes) {
            const QString name
                = outcome.name ? toQString(*outcome.name) : QStringLiteral("融合出错");
            auto *nameCell = item(name);
            nameCell->setData(outcome.name ? name : QString(), PetRole);
            if (outcome.name) {
                const int position = pets.indexOf(*outcome.name);
                if (position >= 0) {
                    const PetRow &pet = pets.pets()[static_cast<std::size_t>(position)];
                    if (pet.known) {
                        nameCell->setIcon(pets.pictureOf(pet.picture));
                        nameCell->setToolTip(pet.seriesName);
                    }
                }
            }
            const fusion::Stats stats
                = outcome.name ? data.ReadPetStats(*outcome.name) : fusion::Stats {-1, -1, -1, -1};
            QStringList draws;
            for (const fusion::ElementDraw &draw : outcome.draws)
                draws << drawText(draw) + QLatin1Char(' ') + percentText(draw.probability());
            m_model->appendRow({nameCell, item(outcome.name ? statsText(stats) : QString()),
                chanceItem(outcome.probability),
                item(draws.isEmpty() ? QStringLiteral("（有一方没有元素）")
                                     : draws.join(QStringLiteral("；")))});
            copyLines
                << QStringLiteral("%1 → %2 %3").arg(pair, name, percentText(outcome.probability));
        }
        m_copy = copyLines.join(QLatin1Char('\n'));
        if (outcomes.size() == 1) {
            m_summary->setText(QStringLiteral("结果确定：%1").arg(m_model->item(0)->text()));
        } else {
            m_summary->setText(QStringLiteral("%1 共有 %2 种可能的结果，合计 100%。")
                                   .arg(pair)
                                   .arg(outcomes.size()));
        }
        m_table->resizeColumnsToContents();
    });
}

void OutcomePage::takeParentsFromForm()
{
    m_main->setText(context().form().pickedPet(TForm2::MainPet));
    m_sub->setText(context().form().pickedPet(TForm2::SubPet1));
    showOutcomes();
}

} // namespace ui::assistant
