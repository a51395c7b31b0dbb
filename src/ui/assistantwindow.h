#pragma once

#include "fusion/candidates.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/petsearch.h"
#include "petdata/petdata.h"
#include "ui/form2.h"

#include <QFutureWatcher>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTextBrowser;

namespace ui {

class MessageSink;
class PetListModel;

// The fusion assistant: a pet list with search, every outcome of a fusion, the
// complete reverse searches and the best medicine plan, beside the classic window.
// Like the classic window it reads the data file's current version at each action
// and hands all calculation to the core; results it picks go into the classic window
// through that window's own handlers.
class AssistantWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Page { PetPage, OutcomePage, ReversePage, HatchPage };

    AssistantWindow(TForm2 &form, MessageSink &sink, QWidget *parent = nullptr);
    ~AssistantWindow() override;

    // Whether the pinyin index of the current data version is built; searches typed
    // before that show the whole list until it is.
    bool searchReady() const { return m_search != nullptr; }
    // The text "复制" puts on the clipboard for page.
    QString copyText(Page page) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct PlanCells
    {
        std::array<std::array<QLineEdit *, fusion::MedicineGrades>, 4> inventory {};
        std::array<std::array<QSpinBox *, fusion::MedicineGrades>, 4> plan {};
    };

    // Layout
    QWidget *createPetPage();
    QWidget *createOutcomePage();
    QWidget *createReversePage();
    QWidget *createHatchPage();
    void addCopyShortcut(QWidget *page, Page which, QPushButton *button);

    // Handlers
    void searchChanged();
    void pickIntoForm(TForm2::Pet pet);
    void showOutcomes();
    void takeParentsFromForm();
    void showReverse();
    void showMoreReverse();
    void reverseActivated(const QModelIndex &index);
    void filterReverse();
    void showBestPlan();
    void takeEggFromForm();
    void fillMedicineGrid();
    void explainPlan();
    void copyPage(Page page);

    template <typename Body>
    void guard(Body &&body);

    // The data file's current version; a new one rebuilds the pet list and starts
    // building its search index.
    std::shared_ptr<const petdata::PetData> snapshot();
    void loadVersion(std::shared_ptr<const petdata::PetData> data);
    void searchIndexBuilt();
    // Positions in the pet list of the pets text finds (all pets for empty text).
    std::vector<int> matchingPets(const QString &text) const;
    // A typed name as the pet it means: the name itself, else the best search match.
    std::string resolveName(const QLineEdit *edit) const;
    void runReverse(const petdata::PetData &data);

    void readSettings();
    void writeSettings() const;

    TForm2 &m_form;
    MessageSink &m_sink;

    std::shared_ptr<const petdata::PetData> m_data;
    std::shared_ptr<const fusion::PetSearch> m_search;
    QFutureWatcher<std::shared_ptr<const fusion::PetSearch>> m_searchBuild;
    std::shared_ptr<const petdata::PetData> m_searchBuildData;

    QTabWidget *m_pages = nullptr;

    // Pets
    QLineEdit *m_searchBox = nullptr;
    QComboBox *m_seriesFilter = nullptr;
    QTableView *m_petTable = nullptr;
    PetListModel *m_petModel = nullptr;
    QLabel *m_petCount = nullptr;

    // Outcomes
    QLineEdit *m_outcomeMain = nullptr;
    QLineEdit *m_outcomeSub = nullptr;
    QLabel *m_outcomeSummary = nullptr;
    QTableView *m_outcomeTable = nullptr;
    QStandardItemModel *m_outcomeModel = nullptr;
    QString m_outcomeCopy;

    // Reverse searches
    QLineEdit *m_reverseFused = nullptr;
    QComboBox *m_reverseFixed = nullptr;
    QLineEdit *m_reverseParent = nullptr;
    QLineEdit *m_reverseFilter = nullptr;
    QLabel *m_reverseSummary = nullptr;
    QTableView *m_reverseTable = nullptr;
    QStandardItemModel *m_reverseModel = nullptr;
    QPushButton *m_reverseMore = nullptr;
    std::size_t m_pairLimit = 0;
    std::string m_reverseFusedName; // of the list shown
    std::string m_reverseParentName;
    std::optional<fusion::MissingParent> m_reverseMissing; // nullopt: pairs

    // Hatching
    std::array<QSpinBox *, 4> m_eggStats {};
    PlanCells m_cells;
    QComboBox *m_goal = nullptr;
    std::array<QSpinBox *, 4> m_targets {};
    QSpinBox *m_medicineCap = nullptr;
    QLabel *m_planSummary = nullptr;
    QTextBrowser *m_explanation = nullptr;
    QString m_planCopy;
};

} // namespace ui
