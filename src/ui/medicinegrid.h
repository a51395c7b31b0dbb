#pragma once

#include <QTableWidget>

#include <functional>

namespace ui {

// The medicine grid: one caption row and column, then a count cell per stat and
// grade. The window decides what the grid does through three handlers; the grid
// provides the moments they run at:
// - keyPress sees each typed character, of the grid and of its cell editor, before
//   either acts on it, and swallows it by setting it to 0;
// - selectCell runs before the current cell moves (and before the cell being left
//   hands its text over);
// - setEditText runs after each change of the editor's text (typed, pasted, deleted)
//   and when the editor closes, with the cell already holding the new text.
// The cell editor only ever accepts digits, whatever route the text takes.
class MedicineGrid : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 6;
    static constexpr int Rows = 5;

    struct Handlers
    {
        std::function<void(char16_t &key)> keyPress;
        std::function<void(int column, int row)> selectCell;
        std::function<void(int column, int row, const QString &value)> setEditText;
    };

    explicit MedicineGrid(QWidget *parent = nullptr);

    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    QString cellText(int column, int row) const;
    // An open editor on the cell shows the new text at once; no edit is reported.
    void setCellText(int column, int row, const QString &text);

    // True when the key event is a character the key handler swallowed.
    bool swallowsKey(const QKeyEvent *event);
    void storeEditedText(const QModelIndex &index, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    Handlers m_handlers;
    bool m_pressedOnCurrent = false;
};

} // namespace ui
