#pragma once

#include "formats/sharecode.h"
#include "fusion/candidates.h"
#include "fusion/hatch.h"
#include "fusion/query.h"
#include "fusion/random.h"
#include "fusion/stats.h"
#include "petdata/petdata.h"
#include "store/rosterfile.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {

class AssistantWindow;
class ClickablePicture;
class MedicineGrid;
class MessageSink;

// The calculator's one window. Every handler reads the controls, hands the work to
// the fusion core and writes the results back; a failure inside a handler ends it
// (and any handler it ran) with one error box, keeping what it changed before.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    // dataFile is read afresh at the start of each action; pet pictures are
    // "<picture number>.gif" in pictureDir; every element draw comes from random.
    TForm2(std::filesystem::path dataFile, std::filesystem::path pictureDir, fusion::Random &random,
        MessageSink &sink, QWidget *parent = nullptr);
    ~TForm2() override;

    // Set when the data file was missing at start-up: the application quits as soon
    // as its event loop runs.
    bool terminationRequested() const { return m_terminationRequested; }

    // Puts the fused pet name into the fused pet panel and shows it.
    void SelectFusedPet(const QString &name);

    enum Pet { MainPet, SubPet1, SubPet2, FusedPet };

    // Picks name in a panel as the player does: its series in the series list, then
    // the name in the name list, each followed by that list's handler. A fused pet
    // goes through its fused series. An unknown name leaves the name list unpicked.
    void pickPet(Pet pet, const QString &name);
    QString pickedPet(Pet pet) const;
    // A panel's stat boxes; the fused panel's hold the hatched stats after "孵化宠物蛋".
    fusion::Stats petStats(Pet pet) const;
    fusion::Stats eggStats() const;
    // The medicine grid's twenty count cells, as "孵化宠物蛋" reads them.
    fusion::MedicineTexts medicineGridTexts() const;
    // Types plan's counts into the medicine grid cell by cell, each followed by the
    // grid's edit handler, so the total cap acts as on the player's typing.
    void fillMedicineGrid(const fusion::MedicinePlan &plan);

    // What a share code carries of this window: each parent panel's picked pet with its
    // stats and 80级以下 flag (none when no name is picked), the grid's counts and the
    // fused panel's pet as the target (empty when none). Throws ConversionError for a
    // grid cell that is not a whole number, as "孵化宠物蛋" would.
    fusion::SharedSetup setup() const;
    // Puts setup into this window as the player would: each parent picked as pickPet
    // does, its stat boxes set and its flag clicked to the setup's; a missing one through
    // no series, which empties its name list, with its stats 0, its flag off and no bars
    // or picture; the grid typed as fillMedicineGrid does; the target picked in the fused
    // panel, or that panel emptied when there is none; then the egg made as 融合宠物蛋
    // makes it, so no panel still shows a part of an earlier setup. The caller checks
    // setup against the data file first (fusion::CheckSharedSetup).
    void applySetup(const fusion::SharedSetup &setup);

    // The assistant window, created on first use and kept; it reads this window's
    // data file and picks pets here.
    AssistantWindow *openAssistant();
    AssistantWindow *assistant() const { return m_assistant.get(); }
    petdata::PetDataFile &dataFile() { return m_file; }
    const std::filesystem::path &pictureDir() const { return m_pictureDir; }
    // The player's roster file (我的宠物) the assistant keeps; fusion::DefaultRosterPath()
    // unless set before the assistant is first opened.
    const std::filesystem::path &rosterPath() const { return m_rosterPath; }
    void setRosterPath(std::filesystem::path path) { m_rosterPath = std::move(path); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct PetPanel
    {
        QGroupBox *box = nullptr;
        QComboBox *series = nullptr;
        QComboBox *names = nullptr;
        std::array<QSpinBox *, 4> stats {};
        std::array<QLabel *, 4> bars {};
        QLabel *picture = nullptr;
        QCheckBox *belowLevel80 = nullptr; // parent pets only
    };

    struct EggPanel
    {
        QGroupBox *box = nullptr;
        std::array<QSpinBox *, 4> stats {};
        std::array<QLabel *, 4> bars {};
        QLabel *picture = nullptr;
    };

    // Layout
    void createPetPanel(Pet pet, int boxNumber, QPoint position, const QString &caption);
    void createEggPanel();
    void createMedicinePanel();
    void setTabOrder();

    // Handlers
    void FormCreate();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ComboBox7Change();
    void ComboBox8Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void StringGrid1KeyPress(char16_t &key);
    void StringGrid1SelectCell(int column, int row);
    void StringGrid1SetEditText(int column, int row, const QString &value);
    void Image6Click();

    // Runs body, handing it the data file's current version when it takes one; an
    // exception ends it with the standard error box.
    template <typename Body>
    void guard(Body &&body);

    // Bodies, sharing one version of the data file within an action
    void seriesChanged(const petdata::PetData &data, Pet pet);
    void nameChanged(const petdata::PetData &data, Pet pet);
    void ShowElementBars(const petdata::PetData &data, const std::string &name, int group);
    void showPetPicture(const petdata::PetData &data, const std::string &name, QLabel *box);
    void pickPetIn(const petdata::PetData &data, Pet pet, const std::string &name);
    void selectFusedPet(const petdata::PetData &data, const std::string &name);
    // A panel that takes no part in a setup put in: its stats 0, no bars, no picture.
    void clearPanel(Pet pet);
    // 融合宠物蛋: the egg of the parents the panels hold now.
    void makeEgg();
    void queryFusion(const petdata::PetData &data);
    void showInformation(std::string_view text);
    void showReverseResult(const petdata::PetData &data, fusion::MissingParent missing,
        const std::string &present, const std::string &fusedPet,
        const std::vector<fusion::ListedCandidate> &listed);
    void showOutcomeNote(const petdata::PetData &data, const std::string &main,
        const std::string &sub, std::int32_t drawnCode);
    QPoint outcomeNotePosition(const QString &note) const;
    void showMedicineTotal(std::optional<std::int32_t> capped);
    // What the picked parent draws when it fuses, on its name list and picture.
    void showDrawChances(const PetPanel &panel, const QString &tip);
    void setPanelShown(Pet pet, bool shown);
    // The parent panel at pos (in this window), for its right-click menu.
    std::optional<Pet> parentPanelAt(QPoint pos) const;
    void addPanelToRoster(Pet pet);

    // Reading and writing controls
    std::string pickedName(Pet pet) const;
    fusion::Stats readStats(const std::array<QSpinBox *, 4> &boxes) const;
    static void writeStats(const std::array<QSpinBox *, 4> &boxes, const fusion::Stats &stats);
    fusion::MedicineTexts readMedicineTexts() const;

    petdata::PetDataFile m_file;
    std::filesystem::path m_pictureDir;
    std::filesystem::path m_rosterPath;
    fusion::Random &m_random;
    MessageSink &m_sink;
    bool m_terminationRequested = false;

    std::array<PetPanel, 4> m_pets;
    EggPanel m_egg;
    QGroupBox *m_medicineBox = nullptr;
    MedicineGrid *m_grid = nullptr;
    QPushButton *m_queryButton = nullptr;
    QPushButton *m_eggButton = nullptr;
    QPushButton *m_hatchButton = nullptr;
    ClickablePicture *m_paymentPicture = nullptr;
    QLabel *m_donationNote = nullptr;
    QAction *m_assistantAction = nullptr;
    std::unique_ptr<AssistantWindow> m_assistant;
};

} // namespace ui
