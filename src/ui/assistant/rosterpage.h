#pragma once

#include "fusion/roster.h"
#include "store/rosterfile.h"
#include "ui/assistant/assistantpage.h"

#include <array>
#include <filesystem>
#include <vector>

class QCheckBox;
class QFileSystemWatcher;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace ui::assistant {

class PetNameEdit;
class StockGrid;

// 我的宠物: the pets the player owns and the medicines they have, kept in the roster
// file; its stock is the one 孵化 and 最强配方 use. Every change is applied by the core to the latest file (atomic, with a backup);
// a file the core cannot read is reported and left as it is. The page follows the file
// while it is open: what karvelin-cli or another window saves shows up by itself.
class RosterPage : public AssistantPage
{
    Q_OBJECT

public:
    RosterPage(
        AssistantContext &context, std::filesystem::path rosterPath, QWidget *parent = nullptr);

    QString title() const override;
    void versionLoaded(const petdata::PetData &data) override;
    void opened() override;

    // Adds a pet of the data file with the given stats, as "添加" does.
    void addPet(const QString &name, const fusion::Stats &stats, bool belowLevel80);
    // What the import and export buttons do once the player has picked a file.
    void importFrom(const QString &path);
    void exportTo(const QString &path, bool csv);
    // Keeps stock as 我的宠物's, as an edit of its grid does; what kept it from the file
    // (in the roster's words) when it could not, and nothing then changes.
    QString keepStock(const fusion::MedicineInventory &stock);

protected:
    // Enter in any box of the 添加 form adds, as the button does.
    void keyPressEvent(QKeyEvent *event) override;

signals:
    // What the roster file holds (roster) is not what the page showed before.
    void rosterFileChanged(const fusion::Roster &roster);

private:
    enum Column {
        IdColumn,
        NameColumn,
        FirstStatColumn,
        FlagColumn = FirstStatColumn + 4,
        NoteColumn,
        ColumnCount
    };

    void addTyped();
    void removeSelected();
    void undoRemove();
    void cellEdited(QStandardItem *cell);
    void stockEdited(const fusion::MedicineInventory &stock);
    void chooseImport();
    void chooseExport(bool csv);

    // Applies change to the roster file and shows what was saved.
    void change(const std::function<void(fusion::Roster &)> &edit);
    void reload();
    // Following the file: any change in its folder is read again a moment later, once
    // the player has finished an edit in progress.
    void watchFile();
    void fileTouched();
    void followFile();
    bool editInProgress() const;
    // Shows what the file holds, and the notice of a file kept aside.
    void adopt(const fusion::RosterLoad &loaded);
    void requireFolder() const;
    fusion::RosterLoad load() const;
    void showRoster();
    void fillRow(int row, const fusion::RosterEntry &entry, const petdata::PetData &data);
    // What the player changed in cell, as the roster takes an edit.
    fusion::RosterEdit readCell(const QStandardItem &cell) const;
    fusion::Stats readStats() const;
    // After 添加 with a name that may mean several pets: the add row offers them.
    void offerChoices(const fusion::RosterTyped &answer);
    // Adds entry, a pet typed or picked: added, the pets it may mean offered, or the
    // roster's refusal beside the form; true when it was added.
    bool addEntry(const fusion::RosterEntry &entry);
    // The form ready for the next pet: the name box empty and focused, the stats 0.
    void clearForm();
    // What the form says beside its boxes; a refusal stands out.
    void showAddNote(const QString &text, bool refusal);
    QStringList suggestions(const QString &typed);

    fusion::RosterFile m_file;
    fusion::Roster m_roster;
    // Each removal's entries with where they stood, the last removal last, for "撤销删除".
    std::vector<std::vector<fusion::RosterRemoval>> m_removed;
    bool m_filling = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_followDelay = nullptr;

    QGroupBox *m_addBox = nullptr;
    PetNameEdit *m_name = nullptr;
    std::array<QSpinBox *, 4> m_stats {};
    QCheckBox *m_belowLevel80 = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_addNote = nullptr;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    StockGrid *m_stock = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace ui::assistant
