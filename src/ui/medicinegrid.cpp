/*
 * Shows a small table whose first row and column are captions and whose other cells hold digit
 * text. Each typed character is first offered to a key handler, which can cancel it, whether the
 * table or an open cell editor has the focus. Each edit is written into the table item and then
 * reported to the edit handler, so the item's text is the one state that painting, editing and
 * outside readers share. Keyboard and mouse handling are overridden so that typing on a cell, or
 * clicking the current one, opens its editor at once.
 */
#include "ui/medicinegrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace ui {

namespace {

// Cells are 27 x 16 with a 1-pixel line after each; the sunken border takes 2 pixels
// a side, so 6 x 28 + 4 by 5 x 17 + 4 shows every cell with nothing to scroll.
constexpr int CellWidth = 27;
constexpr int CellHeight = 16;
constexpr int GridLine = 1;

// The character a key event types, or 0 for keys that type none (arrows, Delete,
// Tab, which moves between controls).
char16_t typedCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0;
    default:
        return event->text().isEmpty() ? 0 : event->text().front().unicode();
    }
}

// Supplies the digit editors, paints the cells and puts the grid's key handler ahead of an open
// editor's own key processing.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(MedicineGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The pattern accepts empty text, so a cell can be cleared, and it sets no limit on length
        // or value.
        editor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor));
        // A plain index is not meant to be kept, so the connection holds a persistent one. If its
        // cell goes away it turns invalid and storeEditedText ignores the edit.
        const QPersistentModelIndex cell(index);
        QObject::connect(editor, &QLineEdit::textEdited, m_grid,
            [grid = m_grid, cell](const QString &text) { grid->storeEditedText(cell, text); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Resetting the same text would move the cursor while the player types.
        auto *line = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // When an edit handler rewrites the cell, the view calls this for the open editor and the
        // new text appears there. setText does not emit textEdited, so this cannot start another
        // round of storing.
        if (line->text() != text)
            line->setText(text);
    }

    void setModelData(
        QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // Runs when the editor commits, although textEdited has already stored each keystroke. The
        // edit handler is therefore called once more with the final text, even if nothing was
        // typed.
        m_grid->storeEditedText(index, static_cast<QLineEdit *>(editor)->text());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const bool caption = index.row() == 0 || index.column() == 0;
        const bool selected = !caption && option.state.testFlag(QStyle::State_Selected);
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect,
            caption        ? palette.button()
                : selected ? palette.highlight()
                           : palette.base());
        // Caption cells are disabled items, but their text reads as normal text.
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                : caption        ? palette.color(QPalette::Active, QPalette::ButtonText)
                                 : palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            index.data(Qt::DisplayRole).toString());
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The handler comes before the base filter, so it can also cancel Enter before that
            // commits and closes the editor.
            if (m_grid->swallowsKey(key))
                return true;
            // Tab leaves the grid for the next control rather than moving between cells.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    MedicineGrid *m_grid;
};

} // namespace

MedicineGrid::MedicineGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setItemDelegate(new CellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsMovable(false);
    }
    // A section includes its grid line, so columns are 27 + 1 = 28 pixels wide and rows 16 + 1 =
    // 17 high.
    horizontalHeader()->setDefaultSectionSize(CellWidth + GridLine);
    verticalHeader()->setDefaultSectionSize(CellHeight + GridLine);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    setAutoScroll(false);

    // Rows and columns come after the headers are hidden: a visible header would measure
    // its captions first, which costs the start-up a font of its own.
    setRowCount(Rows);
    setColumnCount(Columns);
    for (int column = 0; column < Columns; ++column) {
        for (int row = 0; row < Rows; ++row) {
            auto *item = new QTableWidgetItem;
            // Caption cells can be neither selected nor edited.
            item->setFlags(row == 0 || column == 0
                    ? Qt::NoItemFlags
                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            // The table owns the items. Filling every cell here is what lets cellText and
            // setCellText use item() without a null check.
            setItem(row, column, item);
        }
    }
    setCurrentCell(1, 1);
}

QString MedicineGrid::cellText(int column, int row) const
{
    return item(row, column)->text();
}

// Changes the item without calling the edit handler, which only storeEditedText does. Column comes
// first here, while item() takes the row first.
void MedicineGrid::setCellText(int column, int row, const QString &text)
{
    item(row, column)->setText(text);
}

// The handler gets the character by reference and cancels it by setting it to 0. Any other
// replacement has no effect, because the event itself is not rewritten.
bool MedicineGrid::swallowsKey(const QKeyEvent *event)
{
    char16_t key = typedCharacter(event);
    if (key == 0 || !m_handlers.keyPress)
        return false;
    m_handlers.keyPress(key);
    return key == 0;
}

void MedicineGrid::storeEditedText(const QModelIndex &index, const QString &text)
{
    if (!index.isValid())
        return;
    // The cell is updated before the handler runs, so a handler that reads the grid sees the new
    // text and may overwrite it.
    setCellText(index.column(), index.row(), text);
    if (m_handlers.setEditText)
        m_handlers.setEditText(index.column(), index.row(), text);
}

void MedicineGrid::keyPressEvent(QKeyEvent *event)
{
    if (swallowsKey(event)) {
        event->accept();
        return;
    }
    // A character typed on a count cell opens its editor and replaces the text with it.
    const QModelIndex cell = currentIndex();
    // Control characters lie below 32, so Backspace (8) and Enter (13) do not open an editor here.
    if (typedCharacter(event) >= 32 && state() != EditingState && cell.isValid()
        && cell.flags().testFlag(Qt::ItemIsEditable)) {
        edit(cell);
        if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(cell))) {
            editor->selectAll();
            // With everything selected, typing 7 on a cell holding 12 leaves 7, while a letter is
            // refused by the validator and 12 stays. The event passes through the delegate's
            // filter on its way, so the key handler sees this character a second time.
            QCoreApplication::sendEvent(editor, event);
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void MedicineGrid::mousePressEvent(QMouseEvent *event)
{
    // Must be noted before the base handler, which can make the pressed cell current and so make
    // every press look like one on the current cell.
    m_pressedOnCurrent = indexAt(event->position().toPoint()) == currentIndex();
    QTableWidget::mousePressEvent(event);
}

void MedicineGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    const bool clickedCurrent = m_pressedOnCurrent && cell == currentIndex();
    m_pressedOnCurrent = false;
    if (clickedCurrent && event->button() == Qt::LeftButton && state() != EditingState
        && cell.flags().testFlag(Qt::ItemIsEditable)) {
        // Returning early skips the base release handler, which would end a drag selection begun
        // by the press, so that state is cleared here.
        setState(NoState);
        edit(cell);
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void MedicineGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.isValid() && m_handlers.selectCell)
        m_handlers.selectCell(current.column(), current.row());
    QTableWidget::currentChanged(current, previous);
}

} // namespace ui
