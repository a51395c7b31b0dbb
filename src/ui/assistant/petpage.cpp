/*
 * Shows the pet list, narrows it by search text and series, and hands the current pet to the
 * classic window or the roster. Changes of text or series end in searchChanged(), which gets
 * matching positions from the context, drops those of other series and gives the rest to the
 * context's list model, which the table shows directly. The buttons and the table's context menu
 * share their handlers, and these act on the table's current row. The series box is refilled
 * whenever a data version is loaded.
 */
#include "ui/assistant/petpage.h"

#include "ui/assistant/pagewidgets.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui::assistant {

namespace {

// The series filter's entries carry a SeriesId's key; "全部" carries this one.
constexpr std::int32_t AllSeries = -1;

} // namespace

PetPage::PetPage(AssistantContext &context, QWidget *parent)
    : AssistantPage(context, parent)
{
    setObjectName(QStringLiteral("petPage"));
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("petSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("名称、拼音或拼音首字母（Ctrl+F）"));
    m_searchBox->setClearButtonEnabled(true);
    m_seriesFilter = new QComboBox(this);
    m_seriesFilter->setObjectName(QStringLiteral("petSeriesFilter"));
    m_seriesFilter->setMinimumContentsLength(8);
    m_petCount = new QLabel(this);
    m_petCount->setObjectName(QStringLiteral("petCount"));

    m_petTable = resultTable(this, QStringLiteral("petTable"));
    m_petTable->setModel(&context.petList());
    m_petTable->setSortingEnabled(true);
    // Section -1 takes the sort mark off the header, so no column counts as sorted until the
    // player clicks one.
    m_petTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_petTable->setIconSize(QSize(PetListModel::PictureSize, PetListModel::PictureSize));
    m_petTable->verticalHeader()->setDefaultSectionSize(PetListModel::PictureSize + 4);
    // resultTable() turned the stretching on; it stays off while the fixed widths are set and
    // comes back below, so that the last column takes the space left over.
    m_petTable->horizontalHeader()->setStretchLastSection(false);
    m_petTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_petTable->setColumnWidth(PetListModel::PictureColumn, PetListModel::PictureSize + 8);
    m_petTable->setColumnWidth(PetListModel::NameColumn, 110);
    m_petTable->setColumnWidth(PetListModel::SeriesColumn, 80);
    // KindColumn is the first column after the stats, so the loop stops before it.
    for (int column = PetListModel::FirstStatColumn; column < PetListModel::KindColumn; ++column)
        m_petTable->setColumnWidth(column, 44);
    m_petTable->horizontalHeader()->setStretchLastSection(true);
    // With this policy the actions added to the table below become its context menu.
    m_petTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("搜索："), this));
    top->addWidget(m_searchBox, 1);
    top->addWidget(new QLabel(QStringLiteral("系："), this));
    top->addWidget(m_seriesFilter);
    top->addWidget(m_petCount);

    auto *buttons = new QHBoxLayout;
    const struct
    {
        TForm2::Pet pet;
        const char *text;
        const char *name;
    } picks[] = {
        {TForm2::MainPet, "设为主体", "pickMainButton"},
        {TForm2::SubPet1, "设为客体1", "pickSub1Button"},
        {TForm2::SubPet2, "设为客体2", "pickSub2Button"},
        {TForm2::FusedPet, "设为融宠", "pickFusedButton"},
    };
    for (const auto &pick : picks) {
        QPushButton *pickButton
            = button(QString::fromUtf8(pick.text), QString::fromUtf8(pick.name), this);
        // Copied so that the lambdas hold the value itself: picks is a local array, gone by the
        // time a button is clicked.
        const TForm2::Pet pet = pick.pet;
        connect(pickButton, &QPushButton::clicked, this, [this, pet] { pickIntoForm(pet); });
        buttons->addWidget(pickButton);
        auto *action = new QAction(QString::fromUtf8(pick.text), m_petTable);
        connect(action, &QAction::triggered, this, [this, pet] { pickIntoForm(pet); });
        m_petTable->addAction(action);
    }
    QPushButton *addButton
        = button(QStringLiteral("加入我的宠物"), QStringLiteral("addToRosterButton"), this);
    connect(addButton, &QPushButton::clicked, this, &PetPage::addToRoster);
    buttons->addWidget(addButton);
    auto *addAction = new QAction(addButton->text(), m_petTable);
    connect(addAction, &QAction::triggered, this, &PetPage::addToRoster);
    m_petTable->addAction(addAction);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_petTable, 1);
    layout->addLayout(buttons);

    // Searching is what the assistant is opened for most: Ctrl+F reaches it from any page.
    auto *find = new QShortcut(QKeySequence::Find, &context.assistantWindow());
    // The shortcut's parent is the window because one on this page would not fire while another
    // page hides it.
    connect(find, &QShortcut::activated, this, &PetPage::focusSearch);
    connect(m_searchBox, &QLineEdit::textChanged, this, &PetPage::searchChanged);
    // activated comes only from the player's own choice, so refilling the box in versionLoaded()
    // starts no search for each entry. textChanged also follows setText(), so a search text read
    // from the settings takes effect.
    connect(m_seriesFilter, &QComboBox::activated, this, &PetPage::searchChanged);
}

QString PetPage::title() const
{
    return QStringLiteral("宠物");
}

void PetPage::versionLoaded(const petdata::PetData &data)
{
    // Kept before clear() drops it. On the first load the box is empty and this is invalid, which
    // selects 全部 below.
    const QVariant chosen = m_seriesFilter->currentData();
    m_seriesFilter->clear();
    m_seriesFilter->addItem(QStringLiteral("全部"), AllSeries);
    // Parent series first, then the fused ones.
    for (const bool fused : {false, true}) {
        const std::size_t count = (fused ? data.ListFusedSeries() : data.ListSeries()).size();
        for (std::size_t i = 0; i < count; ++i) {
            // A series is its kind and its place in that kind's list: {true, 0} is the first fused
            // series. The entry carries the key, which searchChanged() turns back with fromKey().
            const petdata::SeriesId series {fused, static_cast<std::int32_t>(i)};
            m_seriesFilter->addItem(toQString(data.seriesName(series)), series.key());
        }
    }
    const int again = m_seriesFilter->findData(chosen.isValid() ? chosen : QVariant(AllSeries));
    // findData() gives -1 when the chosen series is no longer listed; entry 0 is 全部.
    m_seriesFilter->setCurrentIndex(again >= 0 ? again : 0);
}

void PetPage::searchIndexReady()
{
    // The text is unchanged, but searching again renews the matches and takes the note about the
    // pinyin index out of the count.
    searchChanged();
}

void PetPage::opened()
{
    searchChanged();
}

void PetPage::readSettings(const PageSettings &settings)
{
    m_searchBox->setText(settings.value(QStringLiteral("search")).toString());
}

void PetPage::writeSettings(PageSettings &settings) const
{
    settings.setValue(QStringLiteral("search"), m_searchBox->text());
}

void PetPage::focusSearch()
{
    // The page comes to the front first, so the focus goes to a visible box. Selecting the old
    // text lets the next key replace it.
    context().showPage(*this);
    m_searchBox->setFocus();
    m_searchBox->selectAll();
}

void PetPage::searchChanged()
{
    context().guard([this](const petdata::PetData &) {
        const PetListModel &pets = context().petList();
        // These are positions in pets(), the whole list, and not rows of the table.
        std::vector<int> rows = context().matchingPets(m_searchBox->text());
        const QVariant series = m_seriesFilter->currentData();
        if (series.isValid() && series.toInt() != AllSeries) {
            const petdata::SeriesId wanted = petdata::SeriesId::fromKey(series.toInt());
            std::erase_if(rows, [&](int position) {
                const PetRow &pet = pets.pets()[static_cast<std::size_t>(position)];
                // A pet that is not known has no series to compare, so it drops out under any
                // filter but 全部.
                return !pet.known || pet.seriesId() != wanted;
            });
        }
        // Counted before the move below, which leaves rows without a dependable size.
        const qsizetype shown = static_cast<qsizetype>(rows.size());
        context().petList().showRows(std::move(rows));
        QString count = QStringLiteral("%1 只").arg(shown);
        if (!m_searchBox->text().isEmpty() && !context().searchReady())
            count += QStringLiteral("（正在建立拼音索引…）");
        m_petCount->setText(count);
        // A current row lets the pick buttons and 加入我的宠物 work right after a search, without a
        // click in the table.
        if (shown > 0)
            m_petTable->selectRow(0);
    });
}

void PetPage::pickIntoForm(TForm2::Pet pet)
{
    const QModelIndex current = m_petTable->currentIndex();
    // There is no current row when a search finds nothing; the button then does nothing.
    if (!current.isValid())
        return;
    // The table's row counts only the pets shown, so the pet comes from rowAt() and not from
    // pets().
    context().form().pickPet(pet, context().petList().rowAt(current.row()).name);
}

void PetPage::addToRoster()
{
    const QModelIndex current = m_petTable->currentIndex();
    if (!current.isValid())
        return;
    // The record's stats are where a new pet starts; the player sets its trained ones.
    const PetRow &pet = context().petList().rowAt(current.row());
    context().addToRoster(pet.name, pet.stats, false);
}

} // namespace ui::assistant
