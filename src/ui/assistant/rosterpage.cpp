/*
 * Shows the player's pets and medicine stock as editable grids and saves edits straight to the
 * roster file. An edit goes from a widget's slot through change() to the file store; the roster
 * that comes back passes through adopt() into m_roster and on through showRoster() into the
 * widgets. Changes made outside the page arrive by the file watcher, which starts a delay timer,
 * after which followFile() loads the file and adopts it if it differs. m_filling marks the time
 * when code, not the player, writes the cells, so the signals this raises are not saved back.
 */
#include "ui/assistant/rosterpage.h"

#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "petdata/paths.h"
#include "store/rosterfile.h"
#include "ui/application.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petnameedit.h"
#include "ui/assistant/stockgrid.h"
#include "ui/messagesink.h"
#include "ui/resulttexts.h"
#include "words/names.h"
#include "words/roster.h"
#include "words/search.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ui::assistant {

namespace {

// Holds a pet's roster id on its item in the id column. Selection, removal and editing find a pet
// by this id and not by its row, because a row number may mean another pet once the file has
// changed elsewhere.
constexpr int IdRole = Qt::UserRole + 10;
// A save is several renames in a row (the backup, then the file); one read after the last.
constexpr int FollowDelayMs = 200;

// The length is taken from the encoded bytes, not from the QString: "宠" is one QChar but three
// bytes in UTF-8.
std::string toUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Builds and wires the widgets without loading the roster. The table has no rows until opened()
// calls reload(), so a versionLoaded() that comes earlier finds nothing to refill.
RosterPage::RosterPage(AssistantContext &context, std::filesystem::path rosterPath, QWidget *parent)
    : AssistantPage(context, parent)
    , m_file(std::move(rosterPath))
{
    setObjectName(QStringLiteral("rosterPage"));

    m_addBox = new QGroupBox(QStringLiteral("添加宠物"), this);
    auto *addRow = new QHBoxLayout;
    m_name = new PetNameEdit(fusion::PetKind::Parent, QStringLiteral("rosterName"),
        QStringLiteral("名称、拼音或拼音首字母"), m_addBox);
    m_name->suggestWith([this](const QString &typed) { return suggestions(typed); });
    addRow->addWidget(m_name, 1);
    for (int s = 0; s < 4; ++s) {
        m_stats[s] = new QSpinBox(m_addBox);
        m_stats[s]->setObjectName(QStringLiteral("rosterStat%1").arg(s));
        m_stats[s]->setRange(fusion::StatMinimum, fusion::StatMaximum);
        addRow->addWidget(new QLabel(StatNames[s], m_addBox));
        addRow->addWidget(m_stats[s]);
    }
    m_belowLevel80 = new QCheckBox(QStringLiteral("80级以下"), m_addBox);
    m_belowLevel80->setObjectName(QStringLiteral("rosterBelowLevel80"));
    addRow->addWidget(m_belowLevel80);
    m_note = new QLineEdit(m_addBox);
    m_note->setObjectName(QStringLiteral("rosterNote"));
    m_note->setPlaceholderText(QStringLiteral("备注"));
    addRow->addWidget(m_note, 1);
    QPushButton *add = button(QStringLiteral("添加"), QStringLiteral("rosterAdd"), m_addBox);
    addRow->addWidget(add);
    // Right under the boxes, where the player is looking: what the name came to, the
    // pets it may mean, or why the pet was not added.
    m_addNote = new QLabel(m_addBox);
    m_addNote->setObjectName(QStringLiteral("rosterAddNote"));
    m_addNote->setWordWrap(true);
    m_addNote->hide();
    auto *addLayout = new QVBoxLayout(m_addBox);
    addLayout->addLayout(addRow);
    addLayout->addWidget(m_addNote);

    // The headers must stay in the order of the Column enum: id and name, the four stats, the
    // flag, the note, which makes the eight of ColumnCount.
    m_model = new QStandardItemModel(0, ColumnCount, this);
    QStringList headers {QStringLiteral("编号"), QStringLiteral("名")};
    headers << StatNames << QStringLiteral("80级以下") << QStringLiteral("备注");
    m_model->setHorizontalHeaderLabels(headers);
    m_table = resultTable(this, QStringLiteral("rosterTable"));
    m_table->setModel(m_model);
    // Typing on a selected cell opens its editor too. Delete does not get that far, as the
    // shortcut set on the table below takes it.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setColumnWidth(IdColumn, 40);
    m_table->setColumnWidth(NameColumn, 100);
    for (int column = FirstStatColumn; column < FlagColumn; ++column)
        m_table->setColumnWidth(column, 40);
    m_table->setColumnWidth(FlagColumn, 64);

    auto *buttons = new QHBoxLayout;
    QPushButton *remove = button(QStringLiteral("删除"), QStringLiteral("rosterRemove"), this);
    QPushButton *undo = button(QStringLiteral("撤销删除"), QStringLiteral("rosterUndo"), this);
    QPushButton *importButton
        = button(QStringLiteral("导入…"), QStringLiteral("rosterImport"), this);
    QPushButton *exportJson
        = button(QStringLiteral("导出 JSON…"), QStringLiteral("rosterExportJson"), this);
    QPushButton *exportCsv
        = button(QStringLiteral("导出 CSV…"), QStringLiteral("rosterExportCsv"), this);
    for (QPushButton *each : {remove, undo, importButton, exportJson, exportCsv})
        buttons->addWidget(each);
    buttons->addStretch(1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("rosterStatus"));
    m_status->setWordWrap(true);

    m_stock = new StockGrid(toQString(fusion::StockTitle()), QStringLiteral("rosterStock"), this);
    connect(m_stock, &StockGrid::edited, this, &RosterPage::stockEdited);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_table, 1);
    auto *side = new QVBoxLayout;
    // Keeps the grid no larger than its size hint, so the table takes the width left over.
    m_stock->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    side->addWidget(m_stock);
    side->addStretch(1);
    middle->addLayout(side);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_addBox);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(add, &QPushButton::clicked, this, &RosterPage::addTyped);
    // A pick among the pets offered for a name of several finishes the 添加 it answered;
    // a name picked while typing leads on to the pet's stats.
    connect(m_name, &PetNameEdit::choicePicked, this, &RosterPage::addTyped);
    connect(m_name, &PetNameEdit::suggestionPicked, this, [this] {
        m_stats[0]->setFocus();
        m_stats[0]->selectAll();
    });
    connect(remove, &QPushButton::clicked, this, &RosterPage::removeSelected);
    connect(undo, &QPushButton::clicked, this, &RosterPage::undoRemove);
    connect(importButton, &QPushButton::clicked, this, &RosterPage::chooseImport);
    connect(exportJson, &QPushButton::clicked, this, [this] { chooseExport(false); });
    connect(exportCsv, &QPushButton::clicked, this, [this] { chooseExport(true); });
    // The model raises itemChanged for cells written by fillRow() as well as for the player's
    // edits; cellEdited() tells them apart by m_filling.
    connect(m_model, &QStandardItemModel::itemChanged, this, &RosterPage::cellEdited);
    // Delete removes pets just while the table itself has the focus, so in an open cell editor or
    // a box of the form it still deletes text. Undo, below, works from the page and its children.
    auto *removeKey = new QShortcut(QKeySequence::Delete, m_table);
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, &RosterPage::removeSelected);
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    undoKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undoKey, &QShortcut::activated, this, &RosterPage::undoRemove);

    m_watcher = new QFileSystemWatcher(this);
    m_followDelay = new QTimer(this);
    m_followDelay->setSingleShot(true);
    m_followDelay->setInterval(FollowDelayMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &RosterPage::fileTouched);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &RosterPage::fileTouched);
    connect(m_followDelay, &QTimer::timeout, this, &RosterPage::followFile);
}

QString RosterPage::title() const
{
    return QStringLiteral("我的宠物");
}

// Refills the rows from the roster already in memory, without reading the file, because the name
// column marks pets that this version's data lacks.
void RosterPage::versionLoaded(const petdata::PetData &data)
{
    m_name->setNames(petNames(context().petList().pets(), false));
    // Which entries the data file lacks changes with the file. A new version may arrive
    // while the table is being refilled, with fewer rows than the roster it is given.
    const int rows = std::min(m_model->rowCount(), static_cast<int>(m_roster.entries().size()));
    for (int row = 0; row < rows; ++row)
        fillRow(row, m_roster.entries()[static_cast<std::size_t>(row)], data);
}

void RosterPage::opened()
{
    reload();
    watchFile();
}

void RosterPage::reload()
{
    context().guard([this] { adopt(load()); });
}

void RosterPage::watchFile()
{
    if (m_file.path().empty())
        return;
    // A save replaces the file by a rename, which ends a watch on the file itself: the
    // folder's watch sees the rename, the file's sees writes in place, and the file's is
    // laid again after each. A folder not made yet is awaited in the nearest one there is.
    const QString file = QString::fromStdString(petdata::utf8FromPath(m_file.path()));
    // Climbs to the nearest folder that exists. If x is missing in /home/u/x/y, the watch is laid
    // on /home/u; making x touches that folder, fileTouched() calls this again, and the watch
    // moves down to x, then to y. The root is its own parent, which ends the loop.
    QString folder = QFileInfo(file).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            return;
        folder = up;
    }
    // One folder is watched at a time, so the old watch is dropped when the nearest existing
    // folder has changed. When it is the same, the watch is left alone.
    const QStringList watched = m_watcher->directories();
    if (!watched.contains(folder)) {
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        m_watcher->addPath(folder);
    }
    // The watcher drops a file that was removed or replaced from files(), which is how a file
    // renamed into place is noticed here and watched anew.
    if (QFileInfo::exists(file) && !m_watcher->files().contains(file))
        m_watcher->addPath(file);
}

// The watches are laid again at once, so that further changes are seen, but reading waits.
// Starting the running timer again restarts its count: touches at 0, 50 and 120 ms give one read,
// at about 320 ms.
void RosterPage::fileTouched()
{
    watchFile();
    m_followDelay->start();
}

bool RosterPage::editInProgress() const
{
    // The table's cell editors are the shown children of its viewport; a closed one is
    // hidden until it is deleted.
    const QList<QWidget *> editors
        = m_table->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (std::ranges::any_of(editors, [](const QWidget *editor) { return !editor->isHidden(); }))
        return true;
    return m_stock->editInProgress();
}

void RosterPage::followFile()
{
    // What is being typed would be overwritten; the edit goes to the latest file by id
    // when it ends, and the file is read again after it (looked for again, not waited on).
    if (editInProgress()) {
        m_followDelay->start();
        return;
    }
    watchFile();
    context().guard([this] {
        const fusion::RosterLoad loaded = load();
        // The page's own saves come back here too, already shown.
        if (loaded.roster != m_roster || !loaded.notice.empty())
            adopt(loaded);
    });
}

void RosterPage::requireFolder() const
{
    // Neither a home folder nor a settings folder to keep the player's pets in.
    if (m_file.path().empty())
        throw fusion::RosterError("找不到存放我的宠物的文件夹");
}

fusion::RosterLoad RosterPage::load() const
{
    requireFolder();
    return m_file.load();
}

// The edit is run by the file store, not on m_roster. If the edit or the save throws, adopt() is
// not reached and m_roster keeps what was last loaded, which the callers rely on when they call
// showRoster() to put the old values back.
void RosterPage::change(const std::function<void(fusion::Roster &)> &edit)
{
    requireFolder();
    adopt(m_file.update(edit));
}

// The comparison comes before m_roster is replaced, and the signal after the table is filled, so
// listeners hear of real differences and find the page up to date. The notice comes last, when
// nothing is left half done behind a message.
void RosterPage::adopt(const fusion::RosterLoad &loaded)
{
    const bool changed = loaded.roster != m_roster;
    m_roster = loaded.roster;
    showRoster();
    if (changed)
        emit rosterFileChanged(m_roster);
    if (!loaded.notice.empty())
        context().sink().information(applicationTitle(), toQString(loaded.notice));
}

void RosterPage::showRoster()
{
    const std::shared_ptr<const petdata::PetData> data = context().snapshot();
    // The selection stays with the pets chosen, wherever a change elsewhere moved them,
    // and the view where the player scrolled it.
    QItemSelectionModel *selection = m_table->selectionModel();
    // selectedRows() gives indexes in column 0, which is IdColumn, so IdRole can be read from them
    // directly. These ids must be gathered before the rows are rewritten, for afterwards the same
    // indexes may show other pets.
    std::vector<std::int64_t> selected;
    for (const QModelIndex &index : selection->selectedRows())
        selected.push_back(index.data(IdRole).toLongLong());
    const QModelIndex current = selection->currentIndex();
    const std::int64_t currentId
        = current.isValid() ? m_model->index(current.row(), IdColumn).data(IdRole).toLongLong() : 0;
    const int scrolled = m_table->verticalScrollBar()->value();

    // Stays set until the stock grid is filled too, so that neither cellEdited() nor stockEdited()
    // takes the refill for the player's work.
    m_filling = true;
    m_model->setRowCount(static_cast<int>(m_roster.entries().size()));
    for (std::size_t i = 0; i < m_roster.entries().size(); ++i)
        fillRow(static_cast<int>(i), m_roster.entries()[i], *data);

    // Rows are rewritten in place, so the selection model still holds the old row numbers. With
    // ids 3, 5 and 9 shown and 9 selected, losing 5 moves 9 from row 2 to row 1; the selection is
    // rebuilt from the ids to follow it. An id that is gone is simply not selected again.
    QItemSelection kept;
    for (std::size_t i = 0; i < m_roster.entries().size(); ++i) {
        const std::int64_t id = m_roster.entries()[i].id;
        const int row = static_cast<int>(i);
        if (std::ranges::find(selected, id) != selected.end())
            kept.select(m_model->index(row, 0), m_model->index(row, ColumnCount - 1));
        // NoUpdate moves the current cell without touching the selection, which is set as a whole
        // after the loop.
        if (id == currentId && current.isValid() && row != current.row())
            selection->setCurrentIndex(
                m_model->index(row, current.column()), QItemSelectionModel::NoUpdate);
    }
    selection->select(kept, QItemSelectionModel::ClearAndSelect);
    m_table->verticalScrollBar()->setValue(scrolled);
    m_stock->showStock(m_roster.stock());
    m_filling = false;
    m_status->setText(QStringLiteral("%1 只 · %2")
                          .arg(m_roster.entries().size())
                          .arg(QString::fromStdString(petdata::utf8FromPath(m_file.path()))));
}

// Writes one entry into its row, making the items on first use and reusing them later. It is
// called from showRoster() and from versionLoaded().
void RosterPage::fillRow(int row, const fusion::RosterEntry &entry, const petdata::PetData &data)
{
    // The former value is put back at the end instead of false: within showRoster() the flag must
    // stay set after a row is done, or the next write would count as an edit.
    const bool wasFilling = std::exchange(m_filling, true);
    auto cell = [&](int column) {
        QStandardItem *existing = m_model->item(row, column);
        if (!existing) {
            existing = new QStandardItem;
            m_model->setItem(row, column, existing);
        }
        return existing;
    };
    QStandardItem *id = cell(IdColumn);
    id->setData(QVariant::fromValue(static_cast<qlonglong>(entry.id)), Qt::DisplayRole);
    id->setData(QVariant::fromValue(static_cast<qlonglong>(entry.id)), IdRole);
    id->setEditable(false);
    QStandardItem *name = cell(NameColumn);
    name->setText(toQString(entry.name));
    // Tooltip, colour and slant are set for known pets as well, since the reused cell may have
    // shown an unknown pet before.
    const bool known = fusion::IsKnownPet(data, entry);
    name->setToolTip(known ? QString() : QStringLiteral("数据文件中没有，不参与配方"));
    name->setForeground(known ? QBrush() : QBrush(Qt::red));
    QFont font = name->font();
    font.setItalic(!known);
    name->setFont(font);
    // Stored as numbers under EditRole, not as text, so that the cell's editor is one for numbers
    // and readCell() can convert the value back.
    for (int s = 0; s < 4; ++s)
        cell(FirstStatColumn + s)->setData(entry.stats[s], Qt::EditRole);
    QStandardItem *flag = cell(FlagColumn);
    flag->setCheckable(true);
    flag->setEditable(false);
    flag->setCheckState(entry.belowLevel80 ? Qt::Checked : Qt::Unchecked);
    cell(NoteColumn)->setText(toQString(entry.note));
    m_filling = wasFilling;
}

// Fills in just the field that belongs to the cell's column, so the edit says nothing about the
// pet's other fields. The stats start at column 2, so column 4 sets stats[2].
fusion::RosterEdit RosterPage::readCell(const QStandardItem &cell) const
{
    fusion::RosterEdit edit;
    const int column = cell.column();
    if (column == NameColumn) {
        edit.name = toUtf8(cell.text());
    } else if (column >= FirstStatColumn && column < FlagColumn) {
        bool number = false;
        const int value = cell.data(Qt::EditRole).toInt(&number);
        // What is not a number the roster refuses as a stat out of its range.
        edit.stats[static_cast<std::size_t>(column - FirstStatColumn)] = number ? value : -1;
    } else if (column == FlagColumn) {
        edit.belowLevel80 = cell.checkState() == Qt::Checked;
    } else if (column == NoteColumn) {
        edit.note = toUtf8(cell.text());
    }
    return edit;
}

fusion::Stats RosterPage::readStats() const
{
    fusion::Stats stats {};
    for (int s = 0; s < 4; ++s)
        stats[s] = m_stats[s]->value();
    return stats;
}

// The typed name is put into the form's box first, because it may have come from a table cell or
// from addPet() and not from that box.
void RosterPage::offerChoices(const fusion::RosterTyped &answer)
{
    QStringList choices;
    for (const std::string &choice : answer.name.choices)
        choices << toQString(choice);
    m_name->setText(toQString(answer.name.typed));
    m_name->offer(choices);
    showAddNote(toQString(fusion::NameResolutionText(answer.name, fusion::PetKind::Parent)), false);
}

// An empty text hides the label. The style is reset for an ordinary note, or the red of an earlier
// refusal would remain.
void RosterPage::showAddNote(const QString &text, bool refusal)
{
    m_addNote->setText(text);
    m_addNote->setStyleSheet(refusal ? QStringLiteral("color: #c00000;") : QString());
    m_addNote->setVisible(!text.isEmpty());
}

QStringList RosterPage::suggestions(const QString &typed)
{
    QStringList names;
    // Until the search index is built, the names that hold the text, as before it.
    if (!context().searchReady()) {
        // This plain search ignores case and outer blanks and stops adding at
        // RosterSuggestionLimit. A blank text is contained in each name, so it gives the first
        // names of the list.
        for (const QString &name : petNames(context().petList().pets(), false)) {
            if (name.contains(typed.trimmed(), Qt::CaseInsensitive)
                && names.size() < static_cast<int>(fusion::RosterSuggestionLimit))
                names << name;
        }
        return names;
    }
    for (const std::string &name :
        fusion::RosterNameSuggestions(context().searchIndex(), toUtf8(typed)))
        names << toQString(name);
    return names;
}

// Errors other than the roster's refusal of this pet leave through the exception, so callers run
// this inside guard(). A false result means that the form now shows either the choices or the
// refusal.
bool RosterPage::addEntry(const fusion::RosterEntry &entry)
{
    const fusion::PetSearch &search = context().searchIndex();
    fusion::RosterTyped answer;
    // The roster's refusal of this pet goes beside the form, for the player to mend the
    // box; a file that cannot be written is the box's to say.
    std::optional<std::string> refusal;
    try {
        // The refusal is noted inside the edit and then thrown on, so that the store does not go
        // on to save. Outside, an empty refusal shows that the RosterError came from elsewhere,
        // such as requireFolder(), and it is passed up.
        change([&](fusion::Roster &roster) {
            try {
                answer = roster.add(search, entry);
            } catch (const fusion::RosterError &error) {
                refusal = error.what();
                throw;
            }
        });
    } catch (const fusion::RosterError &) {
        if (!refusal)
            throw;
        showAddNote(toQString(*refusal), true);
        m_name->setFocus();
        m_name->selectAll();
        return false;
    }
    if (answer.needsChoice()) {
        offerChoices(answer);
        return false;
    }
    // change() has refilled the table by now, and the new pet is taken to be in its last row. The
    // note is written from the entry as saved, found by the id in the answer, since the entry
    // passed in carries id 0 and the name as typed.
    m_table->selectRow(m_model->rowCount() - 1);
    if (const fusion::RosterEntry *added = m_roster.find(answer.id))
        showAddNote(toQString(fusion::RosterAddedText(*added)), false);
    return true;
}

void RosterPage::clearForm()
{
    // Each pet has its own stats: the last pet's would read as this one's if left.
    m_name->clear();
    for (QSpinBox *stat : m_stats)
        stat->setValue(0);
    m_belowLevel80->setChecked(false);
    m_note->clear();
    m_name->setFocus();
}

// The form is cleared only after a pet was added. When a choice is needed the stats, flag and note
// stay, so that picking a name, which calls this again, adds the pet with them.
void RosterPage::addTyped()
{
    context().guard([this] {
        const fusion::RosterEntry entry {0, toUtf8(m_name->text()), readStats(),
            m_belowLevel80->isChecked(), toUtf8(m_note->text())};
        if (addEntry(entry))
            clearForm();
    });
}

void RosterPage::addPet(const QString &name, const fusion::Stats &stats, bool belowLevel80)
{
    context().guard([&] { addEntry({0, toUtf8(name), stats, belowLevel80, {}}); });
}

// Enter with the focus outside the add form goes on to the base class.
void RosterPage::keyPressEvent(QKeyEvent *event)
{
    // The boxes let Enter through once they took their text (a spin box its number).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && m_addBox->isAncestorOf(focusWidget())) {
        addTyped();
        return;
    }
    AssistantPage::keyPressEvent(event);
}

void RosterPage::removeSelected()
{
    context().guard([this] {
        // The ids are collected before the change, which refills the table and may move its rows.
        std::vector<std::int64_t> ids;
        for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
            ids.push_back(m_model->item(index.row(), IdColumn)->data(IdRole).toLongLong());
        if (ids.empty())
            return;
        std::vector<fusion::RosterRemoval> removed;
        change([&](fusion::Roster &roster) { removed = roster.remove(ids); });
        // Recorded after the change went through, so a failed save leaves no removal to undo. The
        // status text also has to follow the change, because showRoster() writes its own count
        // there.
        m_removed.push_back(removed);
        m_status->setText(toQString(fusion::RosterRemovedText(removed.size())));
    });
}

// Takes back one removal per call, the latest first. The record is dropped only once the restore
// is saved, so after a failure the player can try again.
void RosterPage::undoRemove()
{
    context().guard([this] {
        if (m_removed.empty())
            return;
        std::size_t back = 0;
        change([&](fusion::Roster &roster) { back = roster.restore(m_removed.back()); });
        m_removed.pop_back();
        m_status->setText(toQString(fusion::RosterRestoredText(back)));
    });
}

// Saves one edited cell. The id and the edit are read out first, because a successful change
// rewrites the cells and may delete the row that cell belongs to.
void RosterPage::cellEdited(QStandardItem *cell)
{
    if (m_filling)
        return;
    const std::int64_t id = m_model->item(cell->row(), IdColumn)->data(IdRole).toLongLong();
    context().guard([&] {
        const fusion::RosterEdit edit = readCell(*cell);
        try {
            const fusion::PetSearch &search = context().searchIndex();
            fusion::RosterTyped answer;
            change([&](fusion::Roster &roster) { answer = roster.edit(search, id, edit); });
            if (answer.needsChoice()) {
                // The cell shows its pet again; the add row offers what the typed name
                // may mean.
                showRoster();
                offerChoices(answer);
            }
        } catch (...) {
            // The row goes back to what the file holds, then the box says why.
            showRoster();
            throw;
        }
    });
}

void RosterPage::stockEdited(const fusion::MedicineInventory &stock)
{
    if (m_filling)
        return;
    context().guard([&] {
        // An edit that ends with the same amounts does not write the file.
        if (stock == m_roster.stock())
            return;
        try {
            change([&](fusion::Roster &roster) { roster.setStock(stock); });
        } catch (...) {
            // The grid goes back to what the file holds, then the box says why.
            showRoster();
            throw;
        }
    });
}

// Unlike stockEdited(), this returns the error's text to the caller instead of going through
// guard(). An empty string means the stock was saved or was the same already.
QString RosterPage::keepStock(const fusion::MedicineInventory &stock)
{
    if (stock == m_roster.stock())
        return {};
    try {
        change([&](fusion::Roster &roster) { roster.setStock(stock); });
    } catch (const petdata::Error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

void RosterPage::importFrom(const QString &path)
{
    context().guard([&] {
        // The whole import file is read and parsed before change() is called, so one that cannot
        // be parsed leaves the roster file untouched. The entries then go in with a single update.
        const std::vector<fusion::RosterEntry> entries = fusion::ImportRosterEntries(
            fusion::readRosterImport(petdata::pathFromUtf8(toUtf8(path))));
        std::size_t imported = 0;
        change([&](fusion::Roster &roster) { imported = roster.add(entries).size(); });
        m_status->setText(toQString(fusion::RosterImportedText(imported)));
    });
}

void RosterPage::exportTo(const QString &path, bool csv)
{
    context().guard([&] {
        // What is on disk now: karvelin-cli may have changed it since the table was filled.
        adopt(load());
        const std::string text
            = csv ? fusion::RosterToCsv(m_roster) : fusion::RosterToJson(m_roster);
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed or
        // short write leaves a file already at path as it was. The sizes compared are bytes of
        // UTF-8.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)
            || out.write(text.data(), static_cast<qint64>(text.size()))
                != static_cast<qint64>(text.size())
            || !out.commit())
            throw fusion::RosterError(toUtf8(QStringLiteral("无法写入文件：%1").arg(path)));
        // Set after adopt(), whose showRoster() would otherwise overwrite it.
        m_status->setText(
            QStringLiteral("已导出 %1 只宠物到 %2").arg(m_roster.entries().size()).arg(path));
    });
}

void RosterPage::chooseImport()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入我的宠物"), {},
        QStringLiteral("我的宠物 (*.json *.csv);;所有文件 (*)"));
    if (!path.isEmpty())
        importFrom(path);
}

void RosterPage::chooseExport(bool csv)
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出我的宠物"),
        csv ? QStringLiteral("我的宠物.csv") : QStringLiteral("我的宠物.json"),
        csv ? QStringLiteral("CSV (*.csv)") : QStringLiteral("JSON (*.json)"));
    if (!path.isEmpty())
        exportTo(path, csv);
}

} // namespace ui::assistant
