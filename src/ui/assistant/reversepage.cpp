/*
 * Works backwards from a fused pet to the parents that give it, listing either pairs of parents or
 * the partners for one fixed parent. A search goes through runReverse, which turns the typed names
 * into a stored query (m_fusedName, m_parentName, m_missing, m_notes) and then calls listReverse
 * to build the table, summary and copy text. Filtering and "显示更多" call listReverse directly, so
 * they work on the stored query and not on what the name fields hold by then. Double-clicking a
 * row combines its pets with the same query to fill the main window.
 */
#include "ui/assistant/reversepage.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"
#include "words/names.h"
#include "words/outcomes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui::assistant {

namespace {

// Pairs listed at first, and added by each "显示更多".
constexpr std::size_t PairPage = 200;

} // namespace

ReversePage::ReversePage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("reversePage"));
    m_fused = new PetNameEdit(
        fusion::PetKind::Fused, QStringLiteral("reverseFused"), QStringLiteral("融宠"), this);
    m_fixed = new QComboBox(this);
    m_fixed->setObjectName(QStringLiteral("reverseFixed"));
    // The order matters: runReverse reads the index (0 pairs, 1 main fixed, 2 sub fixed), the
    // lambda below tests it against 0, and the settings store it as a number.
    m_fixed->addItems({"不固定（列出每一对）", "固定主体，找客体1", "固定客体1，找主体"});
    m_parent = new PetNameEdit(fusion::PetKind::Parent, QStringLiteral("reverseParent"),
        QStringLiteral("固定的一方"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("reverseFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选：名称、拼音、首字母或系"));
    m_filter->setClearButtonEnabled(true);
    QPushButton *search = button(QStringLiteral("反查"), QStringLiteral("reverseButton"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("reverseCopy"), this);
    m_more = button(QStringLiteral("显示更多"), QStringLiteral("reverseMore"), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("reverseSummary"));
    m_summary->setWordWrap(true);
    m_model = new QStandardItemModel(this);
    // Header clicks compare the values under SortRole, not the displayed text, so cells need their
    // sort key there.
    m_model->setSortRole(SortRole);
    m_table = resultTable(this, QStringLiteral("reverseTable"));
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setMinimumSectionSize(96);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("融宠："), this));
    top->addWidget(m_fused, 1);
    top->addWidget(m_fixed);
    top->addWidget(m_parent, 1);
    top->addWidget(search);
    auto *second = new QHBoxLayout;
    second->addWidget(m_filter, 1);
    second->addWidget(m_more);
    second->addWidget(copy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    auto *hint = new QLabel(QStringLiteral("双击一行：把这些宠物放进主窗口。"), this);
    layout->addWidget(hint);

    connect(search, &QPushButton::clicked, this, &ReversePage::showReverse);
    connect(m_fused, &QLineEdit::returnPressed, this, &ReversePage::showReverse);
    connect(m_parent, &QLineEdit::returnPressed, this, &ReversePage::showReverse);
    connect(m_fused, &PetNameEdit::picked, this, &ReversePage::showReverse);
    connect(m_parent, &PetNameEdit::picked, this, &ReversePage::showReverse);
    connect(m_more, &QPushButton::clicked, this, &ReversePage::showMoreReverse);
    connect(m_table, &QTableView::doubleClicked, this, &ReversePage::reverseActivated);
    // Each edit of the filter lists again at once, while the name fields wait for Enter, a pick or
    // the button.
    connect(m_filter, &QLineEdit::textChanged, this, &ReversePage::filterChanged);
    connect(m_fixed, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_parent->setEnabled(index != 0); });
    // The combo box already stood at index 0 before the connection above was made, so no signal
    // sets this first state.
    m_parent->setEnabled(false);
    m_more->setEnabled(false);
    addCopyButton(copy);
}

QString ReversePage::title() const
{
    return QStringLiteral("反查");
}

QString ReversePage::copyText() const
{
    return m_copy;
}

void ReversePage::versionLoaded(const petdata::PetData &)
{
    const std::vector<PetRow> &pets = context().petList().pets();
    m_parent->setNames(petNames(pets, false));
    m_fused->setNames(petNames(pets, true));
}

void ReversePage::readSettings(const PageSettings &settings)
{
    m_fused->setText(settings.value(QStringLiteral("reverse/fused")).toString());
    // A change of index here also runs the constructor's lambda, which enables the parent field
    // when the restored mode needs it.
    m_fixed->setCurrentIndex(settings.value(QStringLiteral("reverse/fixed"), 0).toInt());
    m_parent->setText(settings.value(QStringLiteral("reverse/parent")).toString());
}

void ReversePage::writeSettings(PageSettings &settings) const
{
    settings.setValue(QStringLiteral("reverse/fused"), m_fused->text());
    settings.setValue(QStringLiteral("reverse/fixed"), m_fixed->currentIndex());
    settings.setValue(QStringLiteral("reverse/parent"), m_parent->text());
}

void ReversePage::showReverse()
{
    m_pairLimit = PairPage;
    context().guard([this](const petdata::PetData &data) { runReverse(data); });
}

void ReversePage::showMoreReverse()
{
    // The limit grows from 200 to 400, 600 and so on, and the list is built again from the first
    // pair; rows are not appended to the old ones.
    m_pairLimit += PairPage;
    context().guard([this](const petdata::PetData &data) { listReverse(data); });
}

void ReversePage::filterChanged()
{
    // The name is empty before the first search and after one whose names did not resolve, so
    // there is no query to filter.
    if (m_fusedName.empty())
        return;
    // A new filter starts from the first 200 again, even if the list had been extended to 600.
    m_pairLimit = PairPage;
    context().guard([this](const petdata::PetData &data) { listReverse(data); });
}

void ReversePage::runReverse(const petdata::PetData &data)
{
    // The old query and its output are dropped before the names are resolved. If that fails, the
    // early return leaves m_fusedName empty, which keeps listReverse and filterChanged from acting
    // on the previous search.
    m_model->clear();
    m_copy.clear();
    m_more->setEnabled(false);
    m_fusedName.clear();
    m_parentName.clear();
    m_missing.reset();
    m_notes.clear();
    const int fixed = m_fixed->currentIndex();
    const bool pairs = fixed == 0;
    // Fixing the main pet (index 1) leaves the sub to be found, and index 2 the reverse. For index
    // 0 this value is not stored: m_missing stays empty, and that is how the other methods
    // recognise pair mode.
    const fusion::MissingParent missing
        = fixed == 1 ? fusion::MissingParent::Sub : fusion::MissingParent::Main;
    // The order of the fields fixes the order of the answer: names[0] is the fused pet and
    // names[1], present only with a fixed parent, is that parent.
    const ResolvedPets names
        = pairs ? resolvePets(context(), {m_fused}) : resolvePets(context(), {m_fused, m_parent});
    if (!names.complete) {
        QString summary = names.notes.join(QLatin1Char('\n'));
        // Notes from resolving take precedence. Without them a field was left blank, and the fused
        // pet is asked for first.
        if (summary.isEmpty()) {
            summary = names.names[0].empty()
                ? QStringLiteral("请填写融宠。")
                : QStringLiteral("请填写%1。").arg(toQString(fusion::PresentParentName(missing)));
        }
        m_summary->setText(summary);
        return;
    }
    m_fusedName = names.names[0];
    if (!pairs) {
        m_parentName = names.names[1];
        m_missing = missing;
    }
    // Kept with the query so that each later listing can show the notes again without resolving
    // the names anew.
    m_notes = names.notes.join(QStringLiteral("，"));
    listReverse(data);
}

void ReversePage::listReverse(const petdata::PetData &data)
{
    if (m_fusedName.empty())
        return;
    // Clearing also removes the header labels, so both branches below set their own.
    m_model->clear();
    const fusion::PetFilter filter = context().petFilter(m_filter->text());
    QStringList copyLines;
    QString summary;
    if (!m_missing) {
        const fusion::PairList pairs = fusion::FindPairs(data, m_fusedName, m_pairLimit, filter);
        const QString mainTitle = toQString(fusion::MissingParentName(fusion::MissingParent::Main));
        const QString subTitle = toQString(fusion::MissingParentName(fusion::MissingParent::Sub));
        m_model->setHorizontalHeaderLabels({mainTitle, mainTitle + QStringLiteral("的系"), subTitle,
            subTitle + QStringLiteral("的系"), "概率"});
        for (const fusion::PetPair &pair : pairs.pairs) {
            auto *main = item(toQString(pair.main));
            // Both names travel on the first cell of the row, so reverseActivated still finds the
            // right pair after sorting has moved it.
            main->setData(toQString(pair.main), PetRole);
            main->setData(toQString(pair.sub), SecondPetRole);
            m_model->appendRow(
                {main, item(toQString(data.seriesName(pair.mainSeries)), pair.mainSeries),
                    item(toQString(pair.sub)),
                    item(toQString(data.seriesName(pair.subSeries)), pair.subSeries),
                    chanceItem(pair.probability)});
            copyLines << toQString(
                fusion::FusionLine(pair.main, pair.sub, m_fusedName, pair.probability));
        }
        // With kept at 450 and 200 pairs listed the button is on; once all 450 are listed it goes
        // off. The fixed-parent branch has no page limit and leaves the button as runReverse set
        // it, disabled.
        m_more->setEnabled(pairs.kept > pairs.pairs.size());
        summary = toQString(fusion::PairsSummary(data, m_fusedName, pairs));
    } else {
        const fusion::MissingParent missing = *m_missing;
        const std::int32_t fusedSeries
            = petdata::fusedSeriesIndexOf(data.ReadPetValue(m_fusedName, petdata::field::Series));
        const auto all = fusion::FindCandidates(
            data, missing, m_parentName, m_fusedName, fusedSeries, data.ListSeries());
        // Filtered in a second step because the summary needs the unfiltered list too. If 40
        // candidates exist and the filter drops them all, the summary reports 40 and 0; the
        // explanation for no candidates appears only when the full list is empty.
        const auto candidates = fusion::FilterCandidates(all, filter);
        m_model->setHorizontalHeaderLabels({toQString(fusion::MissingParentName(missing)),
            QStringLiteral("系"), QStringLiteral("概率")});
        for (const fusion::ParentCandidate &candidate : candidates) {
            auto *pet = item(toQString(candidate.pet));
            pet->setData(toQString(candidate.pet), PetRole);
            m_model->appendRow({pet, item(toQString(candidate.seriesName), candidate.series),
                chanceItem(candidate.probability)});
            copyLines << toQString(fusion::CandidateLine(candidate));
        }
        summary = all.empty()
            ? toQString(fusion::NoCandidatesText(missing,
                fusion::WhyNoCandidates(data, missing, m_parentName, m_fusedName, fusedSeries)))
            : toQString(fusion::CandidatesSummary(missing, m_parentName, m_fusedName, all.size(),
                filter.keepsAll() ? std::nullopt : std::optional(candidates.size())));
    }
    if (!m_notes.isEmpty())
        summary = m_notes + QLatin1Char('\n') + summary;
    m_summary->setText(summary);
    // Done after the notes are joined on, so the copied text starts with the same summary as the
    // label. The lines after it keep the order in which they were found, whatever column the table
    // is sorted by.
    copyLines.prepend(summary);
    m_copy = copyLines.join(QLatin1Char('\n'));
    m_table->resizeColumnsToContents();
}

void ReversePage::reverseActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    TForm2 &form = context().form();
    // Column 0 holds the names, whichever cell of the row was double-clicked.
    const QStandardItem *first = m_model->item(index.row(), 0);
    const QString pet = first->data(PetRole).toString();
    // Empty for rows listed with a fixed parent, where the second pet comes from m_parentName
    // instead.
    const QString second = first->data(SecondPetRole).toString();
    const QString fused = toQString(m_fusedName);
    const QString parent = toQString(m_parentName);
    if (!m_missing) {
        form.pickPet(TForm2::MainPet, pet);
        form.pickPet(TForm2::SubPet1, second);
    } else if (*m_missing == fusion::MissingParent::Main) {
        // The row supplies the parent that was missing and the stored query the fixed one, so the
        // two swap places between this branch and the next.
        form.pickPet(TForm2::MainPet, pet);
        form.pickPet(TForm2::SubPet1, parent);
    } else {
        form.pickPet(TForm2::MainPet, parent);
        form.pickPet(TForm2::SubPet1, pet);
    }
    form.pickPet(TForm2::FusedPet, fused);
}

} // namespace ui::assistant
