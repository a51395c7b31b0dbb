/*
 * Shows what a main and a first sub pet can fuse into. The two name boxes, the query button and
 * the button that takes the pets from the classic window lead to showOutcomes, which resolves the
 * names, asks the core for the odds and turns each outcome into a table row. The table, the
 * summary and the copy text are refreshed together there, so they describe the same answer. Texts
 * put into the boxes by settings or the classic window start nothing by themselves.
 */
#include "ui/assistant/outcomepage.h"

#include "fusion/odds.h"
#include "fusion/rule.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"
#include "words/outcomes.h"
#include "words/plans.h"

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
    // The boxes first: Tab goes from them to the buttons.
    m_parents = std::make_unique<ParentBoxes>(this, QStringLiteral("outcome"),
        QStringList {QStringLiteral("主体"), QStringLiteral("客体1")}, [this] { showOutcomes(); });
    QPushButton *compute = button(QStringLiteral("查询"), QStringLiteral("outcomeButton"), this);
    QPushButton *fromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("outcomeFromForm"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("outcomeCopy"), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("outcomeSummary"));
    m_summary->setWordWrap(true);
    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels({"融宠", "属性", "概率", "元素"});
    // item() and chanceItem() store their keys under this role. Sorting the shown text instead
    // would put 10% before 9%.
    m_model->setSortRole(SortRole);
    m_table = resultTable(this, QStringLiteral("outcomeTable"));
    m_table->setModel(m_model);
    // The model sorts when a header is clicked, not when rows are appended: a new answer comes in
    // the order the core gives.
    m_table->setSortingEnabled(true);
    m_table->setIconSize(QSize(PetListModel::PictureSize, PetListModel::PictureSize));
    m_table->setWordWrap(false);

    m_parents->addButtons({compute, fromForm, copy});
    auto *layout = new QVBoxLayout(this);
    // ParentBoxes makes its row without a parent; adding it here hands it to the page's layout.
    layout->addLayout(m_parents->row());
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);

    connect(compute, &QPushButton::clicked, this, &OutcomePage::showOutcomes);
    connect(fromForm, &QPushButton::clicked, this, &OutcomePage::takeParentsFromForm);
    addCopyButton(copy);
}

// Defined here, where ParentBoxes is a complete type: the header just declares it, and the
// unique_ptr needs the full type to delete it.
OutcomePage::~OutcomePage() = default;

QString OutcomePage::title() const
{
    return QStringLiteral("融合结果");
}

void OutcomePage::versionLoaded(const petdata::PetData &)
{
    // False picks the parent pets: fused ones cannot be completed in these boxes.
    m_parents->setNames(petNames(context().petList().pets(), false));
}

void OutcomePage::readSettings(const PageSettings &settings)
{
    // The texts come back under "outcome/main" and "outcome/sub", the name given to ParentBoxes.
    // No answer is computed until the player asks.
    m_parents->readSettings(settings);
}

void OutcomePage::writeSettings(PageSettings &settings) const
{
    m_parents->writeSettings(settings);
}

void OutcomePage::showOutcomes()
{
    context().guard([this](const petdata::PetData &data) {
        // The last answer goes before the names are resolved, so an early return leaves neither
        // its rows nor its copy text behind.
        m_model->removeRows(0, m_model->rowCount());
        m_copy.clear();
        // The order matters twice: names[0] and names[1] follow it, and if both texts are unclear
        // the main box is the one that offers choices.
        const ResolvedPets parents = resolvePets(context(), {m_parents->main(), m_parents->sub()});
        if (!parents.complete) {
            // A typo or an unclear name never reaches the rule: it would read as a result.
            m_summary->setText(parents.notes.isEmpty() ? QStringLiteral("请填写主体和客体1。")
                                                       : parents.notes.join(QLatin1Char('\n')));
            return;
        }
        const std::string &main = parents.names[0];
        const std::string &sub = parents.names[1];
        const std::vector<fusion::Outcome> outcomes = fusion::PredictionOdds(data, main, sub);

        const PetListModel &pets = context().petList();
        for (const fusion::Outcome &outcome : outcomes) {
            auto *nameCell = item(toQString(fusion::OutcomeName(outcome)));
            // An outcome without a name still gets its row, with an empty PetRole, no picture and
            // blank stats.
            nameCell->setData(outcome.name ? toQString(*outcome.name) : QString(), PetRole);
            if (outcome.name) {
                const int position = pets.indexOf(*outcome.name);
                // indexOf gives a negative position for a name the list does not hold; it must be
                // ruled out before the cast to an unsigned index.
                if (position >= 0) {
                    const PetRow &pet = pets.pets()[static_cast<std::size_t>(position)];
                    if (pet.known) {
                        nameCell->setIcon(pets.pictureOf(pet.picture));
                        nameCell->setToolTip(pet.seriesName);
                    }
                }
            }
            const QString stats = outcome.name
                ? toQString(fusion::StatsText(data.ReadPetStats(*outcome.name)))
                : QString();
            m_model->appendRow({nameCell, item(stats), chanceItem(outcome.probability),
                item(toQString(fusion::DrawsText(outcome.draws, true)))});
        }
        m_copy = toQString(fusion::OutcomesCopyText(main, sub, outcomes));
        QString summary = toQString(fusion::OutcomesSummary(main, sub, outcomes));
        // Notes can come with a complete answer too: a short text that found one pet is explained
        // above the summary.
        if (!parents.notes.isEmpty())
            summary = parents.notes.join(QStringLiteral("，")) + QLatin1Char('\n') + summary;
        m_summary->setText(summary);
        m_table->resizeColumnsToContents();
    });
}

void OutcomePage::takeParentsFromForm()
{
    // Filling the boxes emits neither returnPressed nor picked, so the answer has to be asked for
    // here, after both texts are in.
    m_parents->takeFromForm(context().form());
    showOutcomes();
}

} // namespace ui::assistant
