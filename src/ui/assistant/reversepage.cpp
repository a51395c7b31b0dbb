#include "ui/assistant/reversepage.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <unordered_set>

namespace ui::assistant {

namespace {

// Pairs listed at first, and added by each "显示更多".
constexpr std::size_t PairPage = 200;

} // namespace

ReversePage::ReversePage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("reversePage"));
    m_fused = nameEdit(QStringLiteral("reverseFused"), QStringLiteral("融宠"), this);
    m_fixed = new QComboBox(this);
    m_fixed->setObjectName(QStringLiteral("reverseFixed"));
    m_fixed->addItems({"不固定（列出每一对）", "固定主体，找客体1", "固定客体1，找主体"});
    m_parent = nameEdit(QStringLiteral("reverseParent"), QStringLiteral("固定的一方"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("reverseFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选：名称或拼音"));
    m_filter->setClearButtonEnabled(true);
    QPushButton *search = button(QStringLiteral("反查"), QStringLiteral("reverseButton"), this);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("reverseCopy"), this);
    m_more = button(QStringLiteral("显示更多"), QStringLiteral("reverseMore"), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("reverseSummary"));
    m_summary->setWordWrap(true);
    m_model = new QStandardItemModel(this);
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
    connect(m_more, &QPushButton::clicked, this, &ReversePage::showMoreReverse);
    connect(m_table, &QTableView::doubleClicked, this, &ReversePage::reverseActivated);
    connect(m_filter, &QLineEdit::textChanged, this, &ReversePage::filterReverse);
    connect(m_fixed, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_parent->setEnabled(index != 0); });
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
    QStringList lines {m_summary->text()};
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_table->isRowHidden(row))
            continue;
        const QStandardItem *first = m_model->item(row, 0);
        const QString chance = m_model->item(row, m_model->columnCount() - 1)->text();
        if (!m_missing) {
            lines << QStringLiteral("%1 × %2 → %3 %4")
                         .arg(first->data(PetRole).toString(),
                             first->data(SecondPetRole).toString(), toQString(m_fusedName), chance);
        } else {
            lines << QStringLiteral("%1 %2").arg(first->data(PetRole).toString(), chance);
        }
    }
    return m_model->rowCount() == 0 && m_summary->text().isEmpty() ? QString()
                                                                   : lines.join(QLatin1Char('\n'));
}

void ReversePage::versionLoaded(const petdata::PetData &)
{
    const std::vector<PetRow> &pets = context().petList().pets();
    setCompletions(m_parent, petNames(pets, false));
    setCompletions(m_fused, petNames(pets, true));
}

void ReversePage::searchIndexReady()
{
    if (!m_filter->text().isEmpty())
        filterReverse();
}

void ReversePage::readSettings(const PageSettings &settings)
{
    m_fused->setText(settings.value(QStringLiteral("reverse/fused")).toString());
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
    m_pairLimit += PairPage;
    context().guard([this](const petdata::PetData &data) { runReverse(data); });
}

void ReversePage::runReverse(const petdata::PetData &data)
{
    m_model->clear();
    m_more->setEnabled(false);
    const std::string fused = context().resolveName(m_fused->text());
    const int fixed = m_fixed->currentIndex();
    const std::string parent = fixed == 0 ? std::string() : context().resolveName(m_parent->text());
    m_fusedName = fused;
    m_parentName = parent;
    m_missing.reset();
    if (fused.empty()) {
        m_summary->setText(QStringLiteral("请填写融宠。"));
        return;
    }
    if (fixed == 0) {
        const fusion::PairList pairs = fusion::FindPairs(data, fused, m_pairLimit);
        m_model->setHorizontalHeaderLabels({"主体", "主体的系", "客体1", "客体1的系", "概率"});
        const std::vector<std::string> series = data.ListSeries();
        auto seriesName = [&](std::int32_t index) {
            return index >= 0 && static_cast<std::size_t>(index) < series.size()
                ? toQString(series[static_cast<std::size_t>(index)])
                : QString();
        };
        for (const fusion::PetPair &pair : pairs.pairs) {
            auto *main = item(toQString(pair.main));
            main->setData(toQString(pair.main), PetRole);
            main->setData(toQString(pair.sub), SecondPetRole);
            m_model->appendRow({main, item(seriesName(pair.mainSeries), pair.mainSeries),
                item(toQString(pair.sub)), item(seriesName(pair.subSeries), pair.subSeries),
                chanceItem(pair.probability)});
        }
        m_more->setEnabled(pairs.total > pairs.pairs.size());
        m_summary->setText(pairs.total == 0
                ? QStringLiteral("没有能融合出「%1」的组合：%2")
                      .arg(toQString(fused), noPairReason(data, fused))
                : QStringLiteral("能融合出「%1」的组合共 %2 对，按概率列出前 %3 对。")
                      .arg(toQString(fused))
                      .arg(pairs.total)
                      .arg(pairs.pairs.size()));
    } else {
        const fusion::MissingParent missing
            = fixed == 1 ? fusion::MissingParent::Sub : fusion::MissingParent::Main;
        m_missing = missing;
        if (parent.empty()) {
            m_summary->setText(QStringLiteral("请填写%1。").arg(presentParentName(missing)));
            return;
        }
        const std::int32_t fusedSeries
            = petdata::fusedSeriesIndexOf(data.ReadPetValue(fused, petdata::field::Series));
        const auto candidates
            = fusion::FindCandidates(data, missing, parent, fused, fusedSeries, data.ListSeries());
        m_model->setHorizontalHeaderLabels(
            {missingParentName(missing), QStringLiteral("系"), QStringLiteral("概率")});
        for (const fusion::ParentCandidate &candidate : candidates) {
            auto *pet = item(toQString(candidate.pet));
            pet->setData(toQString(candidate.pet), PetRole);
            m_model->appendRow({pet, item(toQString(candidate.seriesName), candidate.series),
                chanceItem(candidate.probability)});
        }
        m_summary->setText(candidates.empty()
                ? QStringLiteral("没有可作%1的宠物：%2")
                      .arg(missingParentName(missing),
                          toQString(
                              fusion::WhyNoCandidates(data, missing, parent, fused, fusedSeries)))
                : QStringLiteral("与%1「%2」融合出「%3」，可作%4的宠物共 %5 个。")
                      .arg(presentParentName(missing), toQString(parent), toQString(fused),
                          missingParentName(missing))
                      .arg(candidates.size()));
    }
    filterReverse();
    m_table->resizeColumnsToContents();
}

void ReversePage::filterReverse()
{
    context().guard([this](const petdata::PetData &) {
        const QString text = m_filter->text().trimmed();
        std::unordered_set<std::string> matching;
        if (!text.isEmpty()) {
            const std::vector<PetRow> &pets = context().petList().pets();
            for (int position : context().matchingPets(text))
                matching.insert(pets[static_cast<std::size_t>(position)].name.toStdString());
        }
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QStandardItem *first = m_model->item(row, 0);
            const bool shown = text.isEmpty()
                || matching.contains(first->data(PetRole).toString().toStdString())
                || matching.contains(first->data(SecondPetRole).toString().toStdString());
            m_table->setRowHidden(row, !shown);
        }
    });
}

void ReversePage::reverseActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    TForm2 &form = context().form();
    const QStandardItem *first = m_model->item(index.row(), 0);
    const QString pet = first->data(PetRole).toString();
    const QString second = first->data(SecondPetRole).toString();
    const QString fused = toQString(m_fusedName);
    const QString parent = toQString(m_parentName);
    if (!m_missing) {
        form.pickPet(TForm2::MainPet, pet);
        form.pickPet(TForm2::SubPet1, second);
    } else if (*m_missing == fusion::MissingParent::Main) {
        form.pickPet(TForm2::MainPet, pet);
        form.pickPet(TForm2::SubPet1, parent);
    } else {
        form.pickPet(TForm2::MainPet, parent);
        form.pickPet(TForm2::SubPet1, pet);
    }
    form.pickPet(TForm2::FusedPet, fused);
}

} // namespace ui::assistant
