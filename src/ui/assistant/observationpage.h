#pragma once

#include "formats/sharecode.h"
#include "fusion/observation.h"
#include "ui/assistant/assistantpage.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTextBrowser;

namespace ui::assistant {

class PetNameEdit;

// 实测: what the game really gave, checked by the core against the data file and the rule;
// the verdict, every outcome with the observed one marked, the computed stats beside the
// observed ones and the single changes that would make it fit. "记下" keeps it in the
// journal beside the roster, which the page lists with each verdict on the current data.
class ObservationPage : public AssistantPage
{
    Q_OBJECT

public:
    // recipe gives the 最强配方 page's selected recipe as a setup (nullopt when none).
    ObservationPage(AssistantContext &context, std::filesystem::path journalPath,
        std::function<std::optional<fusion::SharedSetup>()> recipe, QWidget *parent = nullptr);

    QString title() const override;
    // "复制报告": the core's report of the last check.
    QString copyText() const override { return m_report; }
    void versionLoaded(const petdata::PetData &data) override;
    void opened() override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

    // "取自主窗口": the classic window's parents, stats, flags, grid and egg, its fused
    // panel's pet and stats as what the game gave and hatched; then checks it.
    void takeFromForm();
    // "取自配方": the selected recipe's parents and plan, its target as the fused pet.
    void takeFromRecipe();
    // "核对": the observation on the page against the current data.
    void check();
    // "记下": keeps the observation checked last in the journal.
    void keep();

    const std::filesystem::path &journalPath() const { return m_journalPath; }

private:
    struct ParentRow
    {
        PetNameEdit *name = nullptr;
        std::array<QSpinBox *, 4> stats {};
        QCheckBox *belowLevel80 = nullptr;
    };

    void fill(const fusion::SharedSetup &setup, const std::optional<fusion::Stats> &egg,
        const std::optional<fusion::Stats> &hatched);
    void fill(const fusion::Observation &observation);
    // The observation as typed, its names resolved; nullopt (with the reason shown) when a
    // box names no pet to use.
    std::optional<fusion::Observation> readObservation();
    void clearAnswer();
    void showCheck(const petdata::PetData &data, const fusion::Observation &observation,
        const fusion::ObservationCheck &check);
    // The journal on disk, each observation's verdict on data; changed says the data
    // file is another than the one the list was checked on.
    void showJournal(const petdata::PetData &data, bool changed);
    void openSelected();
    void removeSelected();
    std::optional<fusion::Observation> selectedObservation() const;

    std::filesystem::path m_journalPath;
    std::function<std::optional<fusion::SharedSetup>()> m_recipe;

    std::array<ParentRow, 3> m_parents;
    PetNameEdit *m_fused = nullptr;
    QGroupBox *m_eggBox = nullptr;
    std::array<QSpinBox *, 4> m_egg {};
    QGroupBox *m_hatchBox = nullptr;
    std::array<std::array<QSpinBox *, fusion::MedicineGrades>, 4> m_plan {};
    std::array<QSpinBox *, 4> m_hatched {};
    QLineEdit *m_note = nullptr;
    QPushButton *m_keep = nullptr;

    QLabel *m_verdict = nullptr;
    QStandardItemModel *m_outcomes = nullptr;
    QTableView *m_outcomeTable = nullptr;
    QStandardItemModel *m_stats = nullptr;
    QTableView *m_statsTable = nullptr;
    QTextBrowser *m_explanations = nullptr;

    QLabel *m_journalSummary = nullptr;
    QStandardItemModel *m_journalModel = nullptr;
    QTableView *m_journalTable = nullptr;
    std::vector<fusion::Observation> m_journalShown;
    std::string m_journalDataId; // the data the list was checked on

    std::optional<fusion::Observation> m_checked; // the observation checked last
    QString m_report;
};

} // namespace ui::assistant
