/*
 * Runs a window of four tabs around the classic form: a searchable pet list, the odds of a fusion,
 * the reverse search for parents, and a planner for feeding and hatching an egg. Handlers that
 * need pet data go through guard, which first calls snapshot to pick up the form's current data
 * version and reports exceptions to the message sink. A new version refills the pet list, the name
 * completions and the series filter, then starts a background build of the search index. Until
 * that build is done, searches list every pet and typed names are used as they stand. Picks and
 * medicine plans go back into the form, and the inputs are kept in the settings between runs.
 */
#include "ui/assistantwindow.h"

#include "fusion/rule.h"
#include "ui/application.h"
#include "ui/messagesink.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <set>
#include <type_traits>
#include <unordered_set>

namespace ui {

namespace {

// The order is that of the stat index s used in fusion::Stats, the medicine tables and the column
// loops below, so index 2 is 防 throughout.
const QStringList StatNames = {"体", "攻", "防", "敏"};
const QStringList GradeNames = {"1级", "2级", "3级", "4级", "5级"};
// The position in this list is the goal's index in the combo box and in the stored settings. The
// first four must keep the order of StatNames, because the index is passed on as the stat to
// maximize.
const QStringList GoalNames
    = {"最大体力", "最大攻击", "最大防御", "最大敏捷", "最大总和", "达到目标"};
// These two are positions in GoalNames and have to move with it.
constexpr int ReachGoal = 5;
constexpr int MaximizeTotalGoal = 4;
// Pairs listed at first, and added by each "显示更多".
constexpr std::size_t PairPage = 200;
// Sorting a result column sorts by this role: numbers as numbers.
constexpr int SortRole = Qt::UserRole + 1;
// Set on the first cell of a result row: the plain pet name, for handlers that must not depend on
// the text shown.
constexpr int PetRole = Qt::UserRole + 2;
// Set only when the reverse search lists pairs, where it holds the second parent; in the other
// listings it reads back as an empty string.
constexpr int SecondPetRole = Qt::UserRole + 3;

// QSettings cannot be copied or moved; returning the temporary directly works because it is built
// in the caller's variable. Reader and writer share this one place for the names.
QSettings settings()
{
    return QSettings(QStringLiteral("karvelin"), QStringLiteral("assistant"));
}

// Makes a read-only cell. Without a sort key the text itself becomes the key, so a column sorts
// correctly as text unless the caller passes a number.
QStandardItem *item(const QString &text, const QVariant &sortKey = {})
{
    auto *cell = new QStandardItem(text);
    cell->setEditable(false);
    // The models sort by SortRole, so the key has to be set on each cell even when it equals the
    // text.
    cell->setData(sortKey.isValid() ? sortKey : QVariant(text), SortRole);
    return cell;
}

// The raw probability is the sort key: compared as text, 10 would come before 9.
QStandardItem *chanceItem(double probability)
{
    QStandardItem *cell = item(percentText(probability), probability);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

// Common set-up of the three result tables: whole rows are selected, one at a time, and nothing
// can be typed into a cell. Callers override the column stretching where they need to.
QTableView *resultTable(QWidget *parent, const QString &objectName)
{
    auto *table = new QTableView(parent);
    table->setObjectName(objectName);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    return result;
}

// Makes a name box whose completer also matches in the middle of a name, ignoring case. The list
// starts empty and is filled by setCompletions when a data version is loaded.
QLineEdit *nameEdit(const QString &objectName, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    auto *completer = new QCompleter(edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    // The model belongs to the completer and the completer to the edit, so deleting the edit frees
    // all three. setCompletions relies on the model being a QStringListModel.
    completer->setModel(new QStringListModel(completer));
    edit->setCompleter(completer);
    return edit;
}

void setCompletions(QLineEdit *edit, const QStringList &names)
{
    // The cast is valid only for edits made by nameEdit, which gives the completer exactly this
    // model type. The list is replaced as a whole, so names gone from the file do not linger.
    static_cast<QStringListModel *>(edit->completer()->model())->setStringList(names);
}

// Joins the four values with their names: {10, 20, 30, 40} becomes "体10 攻20 防30 敏40".
QString statsText(const fusion::Stats &stats)
{
    QStringList parts;
    for (int s = 0; s < 4; ++s)
        parts << StatNames[s] + QString::number(stats[s]);
    return parts.join(QLatin1Char(' '));
}

// One row of the explanation table; a value a cap changed is marked.
template <typename Values, typename Marks>
QString explanationRow(
    const QString &caption, const Values &values, const Marks &marks, const QString &note = {})
{
    // Caption and note are inserted as HTML without escaping, so callers must pass text free of
    // markup characters.
    QString row = QStringLiteral("<tr><td>%1</td>").arg(caption);
    for (int s = 0; s < 4; ++s) {
        const QString value = QString::number(values[s]);
        // A marked value is bold with a star: 60 becomes 60*, which the caption above the table
        // explains to the player.
        row += marks[s] ? QStringLiteral("<td align=right><b>%1*</b></td>").arg(value)
                        : QStringLiteral("<td align=right>%1</td>").arg(value);
    }
    return row + QStringLiteral("<td>%1</td></tr>").arg(note);
}

} // namespace

AssistantWindow::AssistantWindow(TForm2 &form, MessageSink &sink, QWidget *parent)
    : QMainWindow(parent)
    , m_form(form)
    , m_sink(sink)
{
    setObjectName(QStringLiteral("AssistantWindow"));
    setWindowTitle(QStringLiteral("融合助手 - ") + applicationTitle());
    // Closing only hides the window, so results and inputs are still there when it is shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The desktop's own font: the application's is the classic window's small one.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("assistantPages"));
    // The tabs must be added in the order of the Page values: the find shortcut uses PetPage as a
    // tab index, and the settings store the index as well.
    m_pages->addTab(createPetPage(), QStringLiteral("宠物"));
    m_pages->addTab(createOutcomePage(), QStringLiteral("融合结果"));
    m_pages->addTab(createReversePage(), QStringLiteral("反查"));
    m_pages->addTab(createHatchPage(), QStringLiteral("孵化"));
    setCentralWidget(m_pages);
    resize(920, 620);

    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_pages->setCurrentIndex(PetPage);
        m_searchBox->setFocus();
        m_searchBox->selectAll();
    });
    // Connected before anything can start an index build. That may happen as early as
    // readSettings, where restoring a search text runs searchChanged and with it snapshot.
    connect(
        &m_searchBuild, &QFutureWatcherBase::finished, this, &AssistantWindow::searchIndexBuilt);

    // Needs the pages built, since it writes straight into their widgets.
    readSettings();
    // Loads the data version even if no stored setting triggered a search. An unreadable file is
    // reported through the sink instead of leaving the constructor as an exception.
    guard([this] { snapshot(); });
    searchChanged();
    // Spin boxes signal only real changes, so with no stored egg the table would stay blank
    // without this first call.
    explainPlan();
}

AssistantWindow::~AssistantWindow()
{
    // Closing does not destroy the window, and the program can end without a close event, so the
    // settings are written in both places.
    writeSettings();
    // The build holds its own reference to its data version; its result is not needed.
    m_searchBuild.disconnect(this);
}

void AssistantWindow::closeEvent(QCloseEvent *event)
{
    writeSettings();
    QMainWindow::closeEvent(event);
}

// ---- Layout ----

QWidget *AssistantWindow::createPetPage()
{
    // Created without a parent; addTab in the constructor takes it over. The other pages are
    // handled the same way.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("petPage"));
    m_searchBox = new QLineEdit(page);
    m_searchBox->setObjectName(QStringLiteral("petSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("名称、拼音或拼音首字母（Ctrl+F）"));
    m_searchBox->setClearButtonEnabled(true);
    m_seriesFilter = new QComboBox(page);
    m_seriesFilter->setObjectName(QStringLiteral("petSeriesFilter"));
    m_seriesFilter->setMinimumContentsLength(8);
    m_petCount = new QLabel(page);
    m_petCount->setObjectName(QStringLiteral("petCount"));

    m_petModel = new PetListModel(m_form.pictureDir(), this);
    m_petTable = resultTable(page, QStringLiteral("petTable"));
    // The model goes in before the widths below, because a header ignores a width for a column it
    // does not have yet.
    m_petTable->setModel(m_petModel);
    m_petTable->setSortingEnabled(true);
    // Section -1 stands for no sorted column, so the header starts without a sort mark.
    m_petTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_petTable->setIconSize(QSize(PetListModel::PictureSize, PetListModel::PictureSize));
    m_petTable->verticalHeader()->setDefaultSectionSize(PetListModel::PictureSize + 4);
    // resultTable turned stretching on. It is off while the fixed widths are set and comes back
    // below, so the last column takes whatever width is left.
    m_petTable->horizontalHeader()->setStretchLastSection(false);
    m_petTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_petTable->setColumnWidth(PetListModel::PictureColumn, PetListModel::PictureSize + 8);
    m_petTable->setColumnWidth(PetListModel::NameColumn, 110);
    m_petTable->setColumnWidth(PetListModel::SeriesColumn, 80);
    // Covers the stat columns and stops before KindColumn, which is left to the stretching.
    for (int column = PetListModel::FirstStatColumn; column < PetListModel::KindColumn; ++column)
        m_petTable->setColumnWidth(column, 44);
    m_petTable->horizontalHeader()->setStretchLastSection(true);
    // The right-click menu is made of the actions added to the table in the loop below, so it
    // offers the same picks as the buttons.
    m_petTable->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("搜索："), page));
    top->addWidget(m_searchBox, 1);
    top->addWidget(new QLabel(QStringLiteral("系："), page));
    top->addWidget(m_seriesFilter);
    top->addWidget(m_petCount);

    auto *buttons = new QHBoxLayout;
    // One entry gives both a button and a context menu action; the third field is the button's
    // object name.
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
            = button(QString::fromUtf8(pick.text), QString::fromUtf8(pick.name), page);
        // Copied out so that the lambdas hold the value: the picks array is gone once this
        // function returns.
        const TForm2::Pet pet = pick.pet;
        connect(pickButton, &QPushButton::clicked, this, [this, pet] { pickIntoForm(pet); });
        buttons->addWidget(pickButton);
        auto *action = new QAction(QString::fromUtf8(pick.text), m_petTable);
        connect(action, &QAction::triggered, this, [this, pet] { pickIntoForm(pet); });
        m_petTable->addAction(action);
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_petTable, 1);
    layout->addLayout(buttons);

    connect(m_searchBox, &QLineEdit::textChanged, this, &AssistantWindow::searchChanged);
    // activated fires only when the player chooses an entry. loadVersion clears and refills this
    // box inside a guarded call, and currentIndexChanged would start another search in the middle
    // of that.
    connect(m_seriesFilter, &QComboBox::activated, this, &AssistantWindow::searchChanged);
    return page;
}

QWidget *AssistantWindow::createOutcomePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("outcomePage"));
    m_outcomeMain = nameEdit(QStringLiteral("outcomeMain"), QStringLiteral("主体"), page);
    m_outcomeSub = nameEdit(QStringLiteral("outcomeSub"), QStringLiteral("客体1"), page);
    QPushButton *compute = button(QStringLiteral("查询"), QStringLiteral("outcomeButton"), page);
    QPushButton *fromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("outcomeFromForm"), page);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("outcomeCopy"), page);
    m_outcomeSummary = new QLabel(page);
    m_outcomeSummary->setObjectName(QStringLiteral("outcomeSummary"));
    m_outcomeSummary->setWordWrap(true);
    // The four columns and their headers are set once; showOutcomes removes only the rows.
    m_outcomeModel = new QStandardItemModel(0, 4, this);
    m_outcomeModel->setHorizontalHeaderLabels({"融宠", "属性", "概率", "元素"});
    m_outcomeModel->setSortRole(SortRole);
    m_outcomeTable = resultTable(page, QStringLiteral("outcomeTable"));
    m_outcomeTable->setModel(m_outcomeModel);
    // Rows added later are not sorted on insertion: they keep the order the core returned until
    // the player clicks a header.
    m_outcomeTable->setSortingEnabled(true);
    m_outcomeTable->setIconSize(QSize(PetListModel::PictureSize, PetListModel::PictureSize));
    m_outcomeTable->setWordWrap(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("主体："), page));
    top->addWidget(m_outcomeMain, 1);
    top->addWidget(new QLabel(QStringLiteral("客体1："), page));
    top->addWidget(m_outcomeSub, 1);
    top->addWidget(compute);
    top->addWidget(fromForm);
    top->addWidget(copy);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_outcomeSummary);
    layout->addWidget(m_outcomeTable, 1);

    connect(compute, &QPushButton::clicked, this, &AssistantWindow::showOutcomes);
    connect(m_outcomeMain, &QLineEdit::returnPressed, this, &AssistantWindow::showOutcomes);
    connect(m_outcomeSub, &QLineEdit::returnPressed, this, &AssistantWindow::showOutcomes);
    connect(fromForm, &QPushButton::clicked, this, &AssistantWindow::takeParentsFromForm);
    addCopyShortcut(page, OutcomePage, copy);
    return page;
}

QWidget *AssistantWindow::createReversePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("reversePage"));
    m_reverseFused = nameEdit(QStringLiteral("reverseFused"), QStringLiteral("融宠"), page);
    m_reverseFixed = new QComboBox(page);
    m_reverseFixed->setObjectName(QStringLiteral("reverseFixed"));
    // runReverse reads these by index: 0 lists pairs, 1 keeps the main pet and looks for the sub
    // pet, 2 the other way round.
    m_reverseFixed->addItems({"不固定（列出每一对）", "固定主体，找客体1", "固定客体1，找主体"});
    m_reverseParent = nameEdit(QStringLiteral("reverseParent"), QStringLiteral("固定的一方"), page);
    m_reverseFilter = new QLineEdit(page);
    m_reverseFilter->setObjectName(QStringLiteral("reverseFilter"));
    m_reverseFilter->setPlaceholderText(QStringLiteral("筛选：名称或拼音"));
    m_reverseFilter->setClearButtonEnabled(true);
    QPushButton *search = button(QStringLiteral("反查"), QStringLiteral("reverseButton"), page);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("reverseCopy"), page);
    m_reverseMore = button(QStringLiteral("显示更多"), QStringLiteral("reverseMore"), page);
    m_reverseSummary = new QLabel(page);
    m_reverseSummary->setObjectName(QStringLiteral("reverseSummary"));
    m_reverseSummary->setWordWrap(true);
    // Left without columns here, because the two kinds of listing have different ones and
    // runReverse sets the headers each time.
    m_reverseModel = new QStandardItemModel(this);
    m_reverseModel->setSortRole(SortRole);
    m_reverseTable = resultTable(page, QStringLiteral("reverseTable"));
    m_reverseTable->setModel(m_reverseModel);
    m_reverseTable->setSortingEnabled(true);
    m_reverseTable->horizontalHeader()->setStretchLastSection(false);
    m_reverseTable->horizontalHeader()->setMinimumSectionSize(96);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("融宠："), page));
    top->addWidget(m_reverseFused, 1);
    top->addWidget(m_reverseFixed);
    top->addWidget(m_reverseParent, 1);
    top->addWidget(search);
    auto *second = new QHBoxLayout;
    second->addWidget(m_reverseFilter, 1);
    second->addWidget(m_reverseMore);
    second->addWidget(copy);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(m_reverseSummary);
    layout->addWidget(m_reverseTable, 1);
    auto *hint = new QLabel(QStringLiteral("双击一行：把这些宠物放进主窗口。"), page);
    layout->addWidget(hint);

    connect(search, &QPushButton::clicked, this, &AssistantWindow::showReverse);
    connect(m_reverseFused, &QLineEdit::returnPressed, this, &AssistantWindow::showReverse);
    connect(m_reverseParent, &QLineEdit::returnPressed, this, &AssistantWindow::showReverse);
    connect(m_reverseMore, &QPushButton::clicked, this, &AssistantWindow::showMoreReverse);
    connect(m_reverseTable, &QTableView::doubleClicked, this, &AssistantWindow::reverseActivated);
    // Filtering hides rows of the listing already there; it does not run the reverse search again.
    connect(m_reverseFilter, &QLineEdit::textChanged, this, &AssistantWindow::filterReverse);
    // The fixed parent has a meaning only when one side is fixed, so index 0 disables its box.
    connect(m_reverseFixed, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_reverseParent->setEnabled(index != 0); });
    // The box already stood at index 0 when the handler was connected, so no signal has set this
    // state.
    m_reverseParent->setEnabled(false);
    // Stays off until a search finds more pairs than it lists.
    m_reverseMore->setEnabled(false);
    addCopyShortcut(page, ReversePage, copy);
    return page;
}

QWidget *AssistantWindow::createHatchPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("hatchPage"));

    auto *eggBox = new QGroupBox(QStringLiteral("宠物蛋"), page);
    auto *eggLayout = new QHBoxLayout(eggBox);
    for (int s = 0; s < 4; ++s) {
        m_eggStats[s] = new QSpinBox(eggBox);
        m_eggStats[s]->setObjectName(QStringLiteral("eggStat%1").arg(s));
        // Values taken from the form or the settings are clamped to this range by setValue.
        m_eggStats[s]->setRange(0, 255);
        eggLayout->addWidget(new QLabel(StatNames[s], eggBox));
        eggLayout->addWidget(m_eggStats[s]);
    }
    QPushButton *eggFromForm
        = button(QStringLiteral("取自主窗口"), QStringLiteral("eggFromForm"), eggBox);
    eggLayout->addWidget(eggFromForm);
    eggLayout->addStretch(1);

    // Counts the player has, and the plan: both laid out like the medicine grid.
    auto grid = [&](QGroupBox *box, auto makeCell) {
        // makeCell creates the widget for stat s and grade g, stores it in m_cells and returns it;
        // this lambda only places it.
        auto *layout = new QGridLayout(box);
        // Row 0 and column 0 hold the captions, so a cell sits one further each way: s = 2, g = 3
        // goes to row 3, column 4.
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            layout->addWidget(new QLabel(GradeNames[g], box), 0, g + 1, Qt::AlignCenter);
        for (int s = 0; s < 4; ++s) {
            layout->addWidget(new QLabel(StatNames[s], box), s + 1, 0);
            for (int g = 0; g < fusion::MedicineGrades; ++g)
                layout->addWidget(makeCell(s, g), s + 1, g + 1);
        }
        return layout;
    };
    auto *inventoryBox = new QGroupBox(QStringLiteral("现有药品（空 = 不限）"), page);
    grid(inventoryBox, [&](int s, int g) {
        auto *cell = new QLineEdit(inventoryBox);
        cell->setObjectName(QStringLiteral("inventory%1%2").arg(s).arg(g));
        // Limits typing to whole numbers up to 99999. An empty cell is still allowed and differs
        // from 0: empty means no limit, 0 means none in stock.
        cell->setValidator(new QIntValidator(0, 99999, cell));
        cell->setPlaceholderText(QStringLiteral("不限"));
        cell->setMaximumWidth(56);
        m_cells.inventory[s][g] = cell;
        return cell;
    });

    auto *goalBox = new QGroupBox(QStringLiteral("目标"), page);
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
    // The cap starts at the normal count but may be raised to the planner's own limit.
    m_medicineCap->setRange(0, fusion::PlanMedicineCapLimit);
    m_medicineCap->setValue(fusion::MedicineCountCap);
    goalLayout->addRow(QStringLiteral("药数上限："), m_medicineCap);
    QPushButton *find = button(QStringLiteral("求最佳方案"), QStringLiteral("planButton"), goalBox);
    goalLayout->addRow(find);

    auto *planBox = new QGroupBox(QStringLiteral("方案（可改动）"), page);
    grid(planBox, [&](int s, int g) {
        auto *cell = new QSpinBox(planBox);
        cell->setObjectName(QStringLiteral("planCell%1%2").arg(s).arg(g));
        // Uses the same upper limit as the cap box: setValue clamps to the range, so a lower
        // maximum here could cut a plan the search found.
        cell->setRange(0, fusion::PlanMedicineCapLimit);
        m_cells.plan[s][g] = cell;
        // explainPlan reads all the plan cells and writes to m_explanation, neither complete at
        // this point. No cell's value may therefore change before the page is finished.
        connect(cell, &QSpinBox::valueChanged, this, &AssistantWindow::explainPlan);
        return cell;
    });
    m_planSummary = new QLabel(page);
    m_planSummary->setObjectName(QStringLiteral("planSummary"));
    m_planSummary->setWordWrap(true);
    QPushButton *fill = button(QStringLiteral("填入喂药表"), QStringLiteral("planFillGrid"), page);
    QPushButton *copy = button(QStringLiteral("复制"), QStringLiteral("planCopy"), page);
    m_explanation = new QTextBrowser(page);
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
    right->addWidget(new QLabel(QStringLiteral("孵化过程（* 为上限起了作用的值）"), page));
    right->addWidget(m_explanation, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // Connected last, once the plan cells and the explanation that explainPlan uses exist.
    for (QSpinBox *box : m_eggStats)
        connect(box, &QSpinBox::valueChanged, this, &AssistantWindow::explainPlan);
    connect(m_goal, &QComboBox::currentIndexChanged, this, [this](int goal) {
        for (QSpinBox *box : m_targets)
            box->setEnabled(goal == ReachGoal);
    });
    // The box starts at its first goal, which needs no targets, and no signal has been sent for
    // that.
    for (QSpinBox *box : m_targets)
        box->setEnabled(false);
    connect(eggFromForm, &QPushButton::clicked, this, &AssistantWindow::takeEggFromForm);
    connect(find, &QPushButton::clicked, this, &AssistantWindow::showBestPlan);
    connect(fill, &QPushButton::clicked, this, &AssistantWindow::fillMedicineGrid);
    addCopyShortcut(page, HatchPage, copy);
    return page;
}

void AssistantWindow::addCopyShortcut(QWidget *page, Page which, QPushButton *copyButton)
{
    auto *shortcut = new QShortcut(QKeySequence::Copy, page);
    // The key acts only while the focus is inside this page, so each page copies its own text.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, which] { copyPage(which); });
    connect(copyButton, &QPushButton::clicked, this, [this, which] { copyPage(which); });
}

// ---- Handlers ----

template <typename Body>
void AssistantWindow::guard(Body &&body)
{
    // Exceptions must not escape into Qt's event loop, so anything derived from std::exception
    // ends as a message box request to the sink.
    try {
        // The body's signature decides: one that takes PetData gets the current version, one
        // without parameters runs without touching the data file.
        if constexpr (std::is_invocable_v<Body, const petdata::PetData &>) {
            // This local reference keeps the version alive until the body returns, even if the
            // form moves on to a newer one meanwhile.
            const std::shared_ptr<const petdata::PetData> data = snapshot();
            body(*data);
        } else {
            body();
        }
    } catch (const std::exception &error) {
        m_sink.critical(applicationTitle(), QString::fromUtf8(error.what()));
    }
}

void AssistantWindow::searchChanged()
{
    // The data parameter is unused, but declaring it makes guard call snapshot first, so the rows
    // below belong to the latest version.
    guard([this](const petdata::PetData &) {
        // These are positions in the model's full pet list, not rows of the table.
        std::vector<int> rows = matchingPets(m_searchBox->text());
        const QVariant series = m_seriesFilter->currentData();
        // The entry for all series carries -1, and an empty box gives an invalid value; neither
        // filters anything.
        if (series.isValid() && series.toInt() >= 0) {
            const int wanted = series.toInt();
            std::erase_if(rows, [&](int position) {
                const PetRow &pet = m_petModel->pets()[static_cast<std::size_t>(position)];
                // Fused series are numbered from 1000 to keep them apart from the ordinary ones:
                // fused series 3 is 1003, ordinary series 3 is 3. loadVersion gives the entries
                // the same numbers. Pets that are not known drop out under any specific series.
                return !pet.known || (pet.fused ? 1000 + pet.series : pet.series) != wanted;
            });
        }
        // Counted here because the rows are moved away on the next line.
        const qsizetype shown = static_cast<qsizetype>(rows.size());
        m_petModel->showRows(std::move(rows));
        QString count = QStringLiteral("%1 只").arg(shown);
        // Without an index matchingPets returns every pet, so the count says why the text has not
        // narrowed the list yet. searchIndexBuilt runs this search again.
        if (!m_searchBox->text().isEmpty() && !m_search)
            count += QStringLiteral("（正在建立拼音索引…）");
        m_petCount->setText(count);
        // Makes the first hit the current row, so a pick button works right after typing, without
        // a click in the table.
        if (shown > 0)
            m_petTable->selectRow(0);
    });
}

void AssistantWindow::pickIntoForm(TForm2::Pet pet)
{
    // The current row is a row of the filtered table; rowAt turns it into the pet. With no current
    // row, as in an empty list, the form is left alone.
    const QModelIndex current = m_petTable->currentIndex();
    if (!current.isValid())
        return;
    m_form.pickPet(pet, m_petModel->rowAt(current.row()).name);
}

void AssistantWindow::showOutcomes()
{
    guard([this](const petdata::PetData &data) {
        const std::string main = resolveName(m_outcomeMain);
        const std::string sub = resolveName(m_outcomeSub);
        // removeRows keeps the headers, which clear() would drop as well.
        m_outcomeModel->removeRows(0, m_outcomeModel->rowCount());
        // Emptied before the computation, so a missing name or an exception does not leave an
        // earlier pair's text to be copied.
        m_outcomeCopy.clear();
        if (main.empty() || sub.empty()) {
            m_outcomeSummary->setText(QStringLiteral("请填写主体和客体1。"));
            return;
        }
        // Returns one entry for each possible result with its total probability. An entry without
        // a name is a fusion that fails.
        const std::vector<fusion::Outcome> outcomes = fusion::PredictionOdds(data, main, sub);

        const QString pair = toQString(main) + QStringLiteral(" × ") + toQString(sub);
        QStringList copyLines;
        for (const fusion::Outcome &outcome : outcomes) {
            const QString name
                = outcome.name ? toQString(*outcome.name) : QStringLiteral("融合出错");
            auto *nameCell = item(name);
            // A failed fusion gets an empty name here, though its cell shows a text.
            nameCell->setData(outcome.name ? name : QString(), PetRole);
            if (outcome.name) {
                const int position = m_petModel->indexOf(*outcome.name);
                if (position >= 0) {
                    const PetRow &pet = m_petModel->pets()[static_cast<std::size_t>(position)];
                    // Picture and series are shown only for a pet that is in the list and known;
                    // otherwise the row has the name alone.
                    if (pet.known) {
                        nameCell->setIcon(m_petModel->pictureOf(pet.picture));
                        nameCell->setToolTip(pet.seriesName);
                    }
                }
            }
            // The -1 values are only a filler: without a name the stats cell below is left empty.
            const fusion::Stats stats
                = outcome.name ? data.ReadPetStats(*outcome.name) : fusion::Stats {-1, -1, -1, -1};
            // The element draws that lead to this result, each with its own chance. The list is
            // empty when a parent has no element, and the cell then says so.
            QStringList draws;
            for (const fusion::ElementDraw &draw : outcome.draws)
                draws << drawText(draw) + QLatin1Char(' ') + percentText(draw.probability());
            m_outcomeModel->appendRow({nameCell, item(outcome.name ? statsText(stats) : QString()),
                chanceItem(outcome.probability),
                item(draws.isEmpty() ? QStringLiteral("（有一方没有元素）")
                                     : draws.join(QStringLiteral("；")))});
            // The three texts go in with a single arg call, so a percent sign followed by a digit
            // in one of them cannot be mistaken for a placeholder.
            copyLines
                << QStringLiteral("%1 → %2 %3").arg(pair, name, percentText(outcome.probability));
        }
        m_outcomeCopy = copyLines.join(QLatin1Char('\n'));
        if (outcomes.size() == 1) {
            // Rows are still in the order they were appended, so row 0 is that single result, a
            // failed fusion included.
            m_outcomeSummary->setText(
                QStringLiteral("结果确定：%1").arg(m_outcomeModel->item(0)->text()));
        } else {
            m_outcomeSummary->setText(QStringLiteral("%1 共有 %2 种可能的结果，合计 100%。")
                                          .arg(pair)
                                          .arg(outcomes.size()));
        }
        m_outcomeTable->resizeColumnsToContents();
    });
}

void AssistantWindow::takeParentsFromForm()
{
    // Only the main pet and the first sub pet are taken; the odds depend on this pair.
    m_outcomeMain->setText(m_form.pickedPet(TForm2::MainPet));
    m_outcomeSub->setText(m_form.pickedPet(TForm2::SubPet1));
    showOutcomes();
}

void AssistantWindow::showReverse()
{
    // A new search starts again with one page of pairs, whatever the last one had grown to.
    m_pairLimit = PairPage;
    guard([this](const petdata::PetData &data) { runReverse(data); });
}

void AssistantWindow::showMoreReverse()
{
    // Raises the limit and runs the search anew instead of appending: 200 pairs become 400, then
    // 600.
    m_pairLimit += PairPage;
    guard([this](const petdata::PetData &data) { runReverse(data); });
}

void AssistantWindow::runReverse(const petdata::PetData &data)
{
    // Clears the headers too, as a pair listing has five columns and a candidate listing three.
    m_reverseModel->clear();
    // Switched off first, so the early returns, an exception and the candidate listing leave it
    // off.
    m_reverseMore->setEnabled(false);
    const std::string fused = resolveName(m_reverseFused);
    const int fixed = m_reverseFixed->currentIndex();
    const std::string parent = fixed == 0 ? std::string() : resolveName(m_reverseParent);
    // Kept for reverseActivated and copyText: the boxes may hold other text by the time a row is
    // double-clicked or copied.
    m_reverseFusedName = fused;
    m_reverseParentName = parent;
    // No value means the table lists pairs; otherwise it tells which parent the rows supply.
    m_reverseMissing.reset();
    if (fused.empty()) {
        m_reverseSummary->setText(QStringLiteral("请填写融宠。"));
        return;
    }
    if (fixed == 0) {
        // pairs.pairs holds at most m_pairLimit entries, while pairs.total counts them all.
        const fusion::PairList pairs = fusion::FindPairs(data, fused, m_pairLimit);
        m_reverseModel->setHorizontalHeaderLabels(
            {"主体", "主体的系", "客体1", "客体1的系", "概率"});
        const std::vector<std::string> series = data.ListSeries();
        // An index outside the series list gives an empty cell instead of reading past the end.
        auto seriesName = [&](std::int32_t index) {
            return index >= 0 && static_cast<std::size_t>(index) < series.size()
                ? toQString(series[static_cast<std::size_t>(index)])
                : QString();
        };
        for (const fusion::PetPair &pair : pairs.pairs) {
            auto *main = item(toQString(pair.main));
            // Both names sit on the first cell, so the filter, the double-click and the copy find
            // them whichever column was used.
            main->setData(toQString(pair.main), PetRole);
            main->setData(toQString(pair.sub), SecondPetRole);
            // Series columns sort by series index, which keeps the order of the data file and not
            // that of the names.
            m_reverseModel->appendRow({main, item(seriesName(pair.mainSeries), pair.mainSeries),
                item(toQString(pair.sub)), item(seriesName(pair.subSeries), pair.subSeries),
                chanceItem(pair.probability)});
        }
        // With 450 pairs the button stays on at 200 and 400 listed, and goes off once the limit of
        // 600 shows them all.
        m_reverseMore->setEnabled(pairs.total > pairs.pairs.size());
        // The conditional evaluates one branch only, so the reason is worked out just when there
        // is no pair.
        m_reverseSummary->setText(pairs.total == 0
                ? QStringLiteral("没有能融合出「%1」的组合：%2")
                      .arg(toQString(fused), noPairReason(data, fused))
                : QStringLiteral("能融合出「%1」的组合共 %2 对，按概率列出前 %3 对。")
                      .arg(toQString(fused))
                      .arg(pairs.total)
                      .arg(pairs.pairs.size()));
    } else {
        // The fixed side and the missing side are opposites: with the main pet fixed, the sub pet
        // is looked for.
        const fusion::MissingParent missing
            = fixed == 1 ? fusion::MissingParent::Sub : fusion::MissingParent::Main;
        m_reverseMissing = missing;
        if (parent.empty()) {
            m_reverseSummary->setText(QStringLiteral("请填写%1。").arg(presentParentName(missing)));
            return;
        }
        // The pet's record holds its series in the file's own numbering; this turns it into the
        // fused series index that the search takes.
        const std::int32_t fusedSeries
            = petdata::fusedSeriesIndexOf(data.ReadPetValue(fused, petdata::field::Series));
        const auto candidates
            = fusion::FindCandidates(data, missing, parent, fused, fusedSeries, data.ListSeries());
        m_reverseModel->setHorizontalHeaderLabels(
            {missingParentName(missing), QStringLiteral("系"), QStringLiteral("概率")});
        for (const fusion::ParentCandidate &candidate : candidates) {
            auto *pet = item(toQString(candidate.pet));
            pet->setData(toQString(candidate.pet), PetRole);
            // The chance has to stay in the last column, as in the pair listing: copyText reads it
            // from there.
            m_reverseModel->appendRow({pet, item(toQString(candidate.seriesName), candidate.series),
                chanceItem(candidate.probability)});
        }
        // As above, the explanation is computed only when no candidate was found.
        m_reverseSummary->setText(candidates.empty()
                ? QStringLiteral("没有可作%1的宠物：%2")
                      .arg(missingParentName(missing),
                          toQString(
                              fusion::WhyNoCandidates(data, missing, parent, fused, fusedSeries)))
                : QStringLiteral("与%1「%2」融合出「%3」，可作%4的宠物共 %5 个。")
                      .arg(presentParentName(missing), toQString(parent), toQString(fused),
                          missingParentName(missing))
                      .arg(candidates.size()));
    }
    // New rows start visible, so a filter text still in the box has to be applied to them.
    filterReverse();
    m_reverseTable->resizeColumnsToContents();
}

void AssistantWindow::filterReverse()
{
    // Taking the data makes guard refresh the version before the pet positions are used.
    guard([this](const petdata::PetData &) {
        const QString text = m_reverseFilter->text().trimmed();
        // Names are collected once for quick lookup, since the rows carry names and matchingPets
        // gives positions.
        std::unordered_set<std::string> matching;
        if (!text.isEmpty()) {
            for (int position : matchingPets(text))
                matching.insert(
                    m_petModel->pets()[static_cast<std::size_t>(position)].name.toStdString());
        }
        for (int row = 0; row < m_reverseModel->rowCount(); ++row) {
            const QStandardItem *first = m_reverseModel->item(row, 0);
            // A pair stays if either parent matches. Before the index is ready every listed pet
            // counts as matching, and searchIndexBuilt filters again afterwards.
            const bool shown = text.isEmpty()
                || matching.contains(first->data(PetRole).toString().toStdString())
                || matching.contains(first->data(SecondPetRole).toString().toStdString());
            m_reverseTable->setRowHidden(row, !shown);
        }
    });
}

void AssistantWindow::reverseActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The names are on the first cell, whichever column was double-clicked.
    const QStandardItem *first = m_reverseModel->item(index.row(), 0);
    const QString pet = first->data(PetRole).toString();
    const QString second = first->data(SecondPetRole).toString();
    const QString fused = toQString(m_reverseFusedName);
    const QString parent = toQString(m_reverseParentName);
    // In a pair row both parents come from the row. In the other two cases the row supplies the
    // missing parent and the name remembered from the search supplies the fixed one.
    if (!m_reverseMissing) {
        m_form.pickPet(TForm2::MainPet, pet);
        m_form.pickPet(TForm2::SubPet1, second);
    } else if (*m_reverseMissing == fusion::MissingParent::Main) {
        m_form.pickPet(TForm2::MainPet, pet);
        m_form.pickPet(TForm2::SubPet1, parent);
    } else {
        m_form.pickPet(TForm2::MainPet, parent);
        m_form.pickPet(TForm2::SubPet1, pet);
    }
    m_form.pickPet(TForm2::FusedPet, fused);
}

void AssistantWindow::showBestPlan()
{
    // The planner needs no pet data, so the body takes no parameter and guard only reports errors.
    guard([this] {
        fusion::Stats egg {};
        for (int s = 0; s < 4; ++s)
            egg[s] = m_eggStats[s]->value();
        fusion::MedicineInventory inventory;
        for (int s = 0; s < 4; ++s) {
            for (int g = 0; g < fusion::MedicineGrades; ++g) {
                const QString text = m_cells.inventory[s][g]->text();
                // An empty cell leaves the entry at its default, which the page labels as no
                // limit; a typed 0 is a real count.
                if (!text.isEmpty())
                    inventory[s][g] = text.toInt();
            }
        }
        const int goalIndex = m_goal->currentIndex();
        // Maximizing the total is the fallback, so index 4 needs no branch of its own below.
        fusion::PlanGoal goal = fusion::MaximizeTotal {};
        // Indexes 0 to 3 double as the stat index: choosing 最大防御, index 2, gives MaximizeStat {2}.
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

        // Without a plan the cells keep what they held, and the copy text records the failure
        // together with the egg.
        if (!best) {
            m_planSummary->setText(QStringLiteral("没有能达到目标的方案"));
            m_planCopy = QStringLiteral("宠物蛋 %1：没有能达到目标的方案").arg(statsText(egg));
            return;
        }
        for (int s = 0; s < 4; ++s) {
            for (int g = 0; g < fusion::MedicineGrades; ++g) {
                // Blocks valueChanged while the plan is written; otherwise explainPlan would run
                // for each changed cell, on a mix of the old and the new plan.
                QSignalBlocker blocker(m_cells.plan[s][g]);
                m_cells.plan[s][g]->setValue(best->plan[s][g]);
            }
        }
        // One explanation for the finished plan, in place of the signals blocked above.
        explainPlan();
        m_planSummary->setText(QStringLiteral("%1：用药 %2 瓶，孵化后 %3")
                                   .arg(GoalNames[goalIndex])
                                   .arg(best->medicines)
                                   .arg(statsText(best->hatched)));
        // Lists only medicines that are used, for example "体3级×2"; an empty list is worded as
        // feeding nothing.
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

void AssistantWindow::takeEggFromForm()
{
    const fusion::Stats egg = m_form.eggStats();
    for (int s = 0; s < 4; ++s)
        m_eggStats[s]->setValue(egg[s]);
}

void AssistantWindow::fillMedicineGrid()
{
    // Read from the cells and not from the last search, so changes made by hand go into the form
    // too.
    fusion::MedicinePlan plan {};
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            plan[s][g] = m_cells.plan[s][g]->value();
    }
    m_form.fillMedicineGrid(plan);
}

// Rebuilds the table that traces a hatching step by step, from the egg boxes and plan cells as
// they are now. It runs on each change of either and needs no data file.
void AssistantWindow::explainPlan()
{
    fusion::Stats egg {};
    for (int s = 0; s < 4; ++s)
        egg[s] = m_eggStats[s]->value();
    fusion::MedicinePlan plan {};
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g)
            plan[s][g] = m_cells.plan[s][g]->value();
    }
    const fusion::HatchSteps steps = fusion::ExplainHatch(egg, plan);

    // For the steps that have no cap, so explanationRow can be used for them as well.
    const std::array<bool, 4> none {};
    std::array<bool, 4> scaled {};
    std::array<bool, 4> cut {};
    for (int s = 0; s < 4; ++s) {
        // The core gives flags for some caps; for the two proportional cuts the marks come from
        // comparing the values before and after. A gain of 20 that becomes 12 is marked, one of 0
        // that stays 0 is not.
        scaled[s] = steps.scaledGain[s] != steps.gain[s];
        cut[s] = steps.hatched[s] != steps.spread[s];
    }
    QString html = QStringLiteral("<table cellspacing=0 cellpadding=3 border=1>"
                                  "<tr><th>步骤</th><th>体</th><th>攻</th><th>防</th><th>敏</th>"
                                  "<th>说明</th></tr>");
    // The rows follow the order of the calculation, each step starting from values shown above it.
    html += explanationRow(QStringLiteral("药点"), steps.points, none, QStringLiteral("数量×药效"));
    html += explanationRow(
        QStringLiteral("成长"), steps.rawGain, none, QStringLiteral("药点×7÷1000"));
    html += explanationRow(QStringLiteral("成长（每项0到60）"), steps.gain, steps.gainCapped,
        QStringLiteral("G=%1").arg(steps.totalGainBefore));
    // The note shows G after this step, while the row before shows it uncut, so the player can
    // compare the two.
    html += explanationRow(QStringLiteral("成长（合计不过50）"), steps.scaledGain, scaled,
        steps.totalGainCapped ? QStringLiteral("G超过50，按比例缩减；G=%1").arg(steps.totalGain)
                              : QStringLiteral("G=%1").arg(steps.totalGain));
    // T is the base for sharing out the gain: by the note's formula, an egg total E of 100 and G
    // of 50 give T = 125.
    html += explanationRow(QStringLiteral("宠物蛋"), steps.egg, steps.eggClamped,
        QStringLiteral("E=%1，T=E+G÷2=%2").arg(steps.eggTotal).arg(steps.spreadBase));
    // The shares are divided by T, so with T at zero or below nothing is handed out and the note
    // says that instead.
    html += explanationRow(QStringLiteral("分得"), steps.add, none,
        steps.spreadBase > 0 ? QStringLiteral("按(蛋+成长÷2)÷T分G")
                             : QStringLiteral("T不大于0，不分"));
    html += explanationRow(QStringLiteral("相加（1到60）"), steps.spread, steps.spreadClamped,
        QStringLiteral("H=%1").arg(steps.hatchedTotalBefore));
    // Stars appear here only where the cut of the total really changed a value; the note depends
    // on the total alone.
    html += explanationRow(QStringLiteral("孵化结果"), steps.hatched, cut,
        steps.hatchedTotalCapped ? QStringLiteral("H超过150，按比例缩减") : QString());
    html += QStringLiteral("</table>");
    m_explanation->setHtml(html);
}

void AssistantWindow::copyPage(Page page)
{
    const QString text = copyText(page);
    // A page with nothing to copy leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QString AssistantWindow::copyText(Page page) const
{
    switch (page) {
    case OutcomePage:
        return m_outcomeCopy;
    case HatchPage:
        return m_planCopy;
    // Built from the table on demand, unlike the stored texts of the other pages, so the copy
    // follows the filter and the sorting on screen.
    case ReversePage: {
        QStringList lines {m_reverseSummary->text()};
        for (int row = 0; row < m_reverseModel->rowCount(); ++row) {
            if (m_reverseTable->isRowHidden(row))
                continue;
            const QStandardItem *first = m_reverseModel->item(row, 0);
            // The chance is the last column in both layouts, the fifth or the third.
            const QString chance
                = m_reverseModel->item(row, m_reverseModel->columnCount() - 1)->text();
            if (!m_reverseMissing) {
                lines << QStringLiteral("%1 × %2 → %3 %4")
                             .arg(first->data(PetRole).toString(),
                                 first->data(SecondPetRole).toString(),
                                 toQString(m_reverseFusedName), chance);
            } else {
                // With one parent fixed, the summary line on top already names it and the fused
                // pet, so a row needs only the candidate.
                lines << QStringLiteral("%1 %2").arg(first->data(PetRole).toString(), chance);
            }
        }
        // Before the first search there is neither row nor summary; returning nothing keeps the
        // clipboard from being overwritten with a blank line.
        return m_reverseModel->rowCount() == 0 && m_reverseSummary->text().isEmpty()
            ? QString()
            : lines.join(QLatin1Char('\n'));
    }
    case PetPage:
        break;
    }
    return {};
}

// ---- Data versions and search ----

std::shared_ptr<const petdata::PetData> AssistantWindow::snapshot()
{
    std::shared_ptr<const petdata::PetData> data = m_form.dataFile().current();
    // Compares the pointers: a version counts as new when the form hands out another object, so
    // repeated calls cost almost nothing.
    if (data != m_data)
        loadVersion(data);
    return data;
}

void AssistantWindow::loadVersion(std::shared_ptr<const petdata::PetData> data)
{
    m_data = data;
    // The old index belongs to the old version. Until the new one is ready, searches list every
    // pet and resolveName returns what was typed.
    m_search.reset();
    // Reading every record here, on this thread, converts them all and builds the
    // version's indexes; the index build below then only reads the version, while
    // this thread may read it too (PetData converts lazily and does not lock).
    std::vector<PetRow> rows = readPetRows(*data);

    QStringList parents;
    QStringList fused;
    // Fused pets complete only the fused box and the others only the parent boxes. The names are
    // taken before the rows are moved into the model.
    for (const PetRow &pet : rows)
        (pet.fused ? fused : parents) << pet.name;
    setCompletions(m_outcomeMain, parents);
    setCompletions(m_outcomeSub, parents);
    setCompletions(m_reverseParent, parents);
    setCompletions(m_reverseFused, fused);
    m_petModel->setPets(std::move(rows));

    // Remembered before clear() drops the entries, to restore the player's choice below.
    const QVariant chosen = m_seriesFilter->currentData();
    m_seriesFilter->clear();
    m_seriesFilter->addItem(QStringLiteral("全部"), -1);
    const std::vector<std::string> series = data->ListSeries();
    for (std::size_t i = 0; i < series.size(); ++i)
        m_seriesFilter->addItem(toQString(series[i]), static_cast<int>(i));
    const std::vector<std::string> fusedSeries = data->ListFusedSeries();
    // The offset of 1000 is the one searchChanged compares with. It keeps the two kinds apart as
    // long as there are fewer than 1000 ordinary series.
    for (std::size_t i = 0; i < fusedSeries.size(); ++i)
        m_seriesFilter->addItem(toQString(fusedSeries[i]), 1000 + static_cast<int>(i));
    // The choice is found again by its number, not by its name. A number that no longer exists, or
    // a first load, ends at the entry for all series.
    const int again = m_seriesFilter->findData(chosen.isValid() ? chosen : QVariant(-1));
    m_seriesFilter->setCurrentIndex(again >= 0 ? again : 0);

    // Names the version this build is for, so searchIndexBuilt can tell a late result from the
    // current one.
    m_searchBuildData = data;
    m_searchBuild.setFuture(QtConcurrent::run(
        [data] { return std::shared_ptr<const fusion::PetSearch>(new fusion::PetSearch(*data)); }));
}

void AssistantWindow::searchIndexBuilt()
{
    // A build for a version that has since been replaced is dropped; the newer
    // version's build is on its way.
    if (m_searchBuildData != m_data)
        return;
    m_search = m_searchBuild.result();
    // The mark has done its work; clearing it lets go of this extra reference to the version.
    m_searchBuildData.reset();
    // Earlier searches for this version ran without an index and listed every pet, so the list has
    // to be narrowed now.
    searchChanged();
    if (!m_reverseFilter->text().isEmpty())
        filterReverse();
}

// Returns positions in the model's pet list. The hits keep the order in which the index gives
// them; a blank text or a missing index gives the whole list in its own order.
std::vector<int> AssistantWindow::matchingPets(const QString &text) const
{
    std::vector<int> rows;
    const std::string wanted = text.trimmed().toStdString();
    if (wanted.empty() || !m_search) {
        rows.resize(m_petModel->pets().size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int>(i);
        return rows;
    }
    for (const fusion::PetSearchHit &hit : m_search->find(wanted)) {
        const int position = m_petModel->indexOf(hit.name);
        // A hit that the list does not contain is skipped, so callers can index pets() without
        // checking.
        if (position >= 0)
            rows.push_back(position);
    }
    return rows;
}

// Turns a typed text into a pet name. It is empty only for a blank box, which callers use to ask
// for the name.
std::string AssistantWindow::resolveName(const QLineEdit *edit) const
{
    const std::string typed = edit->text().trimmed().toStdString();
    // An exact name wins over the search, so a pet whose name is also part of a longer one can
    // still be chosen.
    if (typed.empty() || m_petModel->indexOf(typed) >= 0 || !m_search)
        return typed;
    const std::vector<fusion::PetSearchHit> hits = m_search->find(typed);
    // Otherwise the first hit is taken, which lets pinyin stand for a name. Without a hit the text
    // goes on unchanged.
    return hits.empty() ? typed : hits.front().name;
}

// ---- Settings ----

void AssistantWindow::readSettings()
{
    QSettings stored = settings();
    restoreGeometry(stored.value(QStringLiteral("geometry")).toByteArray());
    m_pages->setCurrentIndex(stored.value(QStringLiteral("page"), 0).toInt());
    // A non-empty text triggers searchChanged at once and so loads the data version, while the
    // settings below are not restored yet.
    m_searchBox->setText(stored.value(QStringLiteral("search")).toString());
    m_outcomeMain->setText(stored.value(QStringLiteral("outcome/main")).toString());
    m_outcomeSub->setText(stored.value(QStringLiteral("outcome/sub")).toString());
    m_reverseFused->setText(stored.value(QStringLiteral("reverse/fused")).toString());
    // An index other than 0 also enables the fixed parent's box, through the handler set up with
    // the page.
    m_reverseFixed->setCurrentIndex(stored.value(QStringLiteral("reverse/fixed"), 0).toInt());
    m_reverseParent->setText(stored.value(QStringLiteral("reverse/parent")).toString());
    const QList<QVariant> egg = stored.value(QStringLiteral("hatch/egg")).toList();
    // A missing or shorter list is accepted; the boxes without a stored value keep theirs.
    for (int s = 0; s < 4 && s < egg.size(); ++s)
        m_eggStats[s]->setValue(egg[s].toInt());
    const QStringList inventory = stored.value(QStringLiteral("hatch/inventory")).toStringList();
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < fusion::MedicineGrades; ++g) {
            // The table is stored flat, stat by stat: with five grades, s = 2 and g = 3 is entry
            // 13. writeSettings has to use the same order.
            const int at = s * fusion::MedicineGrades + g;
            if (at < inventory.size())
                m_cells.inventory[s][g]->setText(inventory[at]);
        }
    }
    // Also sets whether the target boxes are enabled, as the change signal is already connected.
    m_goal->setCurrentIndex(stored.value(QStringLiteral("hatch/goal"), MaximizeTotalGoal).toInt());
    const QList<QVariant> targets = stored.value(QStringLiteral("hatch/targets")).toList();
    for (int s = 0; s < 4 && s < targets.size(); ++s)
        m_targets[s]->setValue(targets[s].toInt());
    // A stored value above the range is clamped by the spin box.
    m_medicineCap->setValue(
        stored.value(QStringLiteral("hatch/cap"), fusion::MedicineCountCap).toInt());
}

void AssistantWindow::writeSettings() const
{
    QSettings stored = settings();
    stored.setValue(QStringLiteral("geometry"), saveGeometry());
    stored.setValue(QStringLiteral("page"), m_pages->currentIndex());
    stored.setValue(QStringLiteral("search"), m_searchBox->text());
    // Stores the text as typed and not the resolved name, so it is resolved again with the data of
    // the next run.
    stored.setValue(QStringLiteral("outcome/main"), m_outcomeMain->text());
    stored.setValue(QStringLiteral("outcome/sub"), m_outcomeSub->text());
    stored.setValue(QStringLiteral("reverse/fused"), m_reverseFused->text());
    stored.setValue(QStringLiteral("reverse/fixed"), m_reverseFixed->currentIndex());
    stored.setValue(QStringLiteral("reverse/parent"), m_reverseParent->text());
    QList<QVariant> egg;
    QList<QVariant> targets;
    for (int s = 0; s < 4; ++s) {
        egg << m_eggStats[s]->value();
        targets << m_targets[s]->value();
    }
    stored.setValue(QStringLiteral("hatch/egg"), egg);
    stored.setValue(QStringLiteral("hatch/targets"), targets);
    QStringList inventory;
    for (const auto &grades : m_cells.inventory) {
        // The texts are stored instead of numbers, so an empty cell comes back as no limit and not
        // as 0.
        for (const QLineEdit *cell : grades)
            inventory << cell->text();
    }
    stored.setValue(QStringLiteral("hatch/inventory"), inventory);
    stored.setValue(QStringLiteral("hatch/goal"), m_goal->currentIndex());
    stored.setValue(QStringLiteral("hatch/cap"), m_medicineCap->value());
}

} // namespace ui
