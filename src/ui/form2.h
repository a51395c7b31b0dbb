#pragma once

#include "fusion/hatch.h"
#include "fusion/random.h"
#include "fusion/stats.h"
#include "petdata/petdata.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {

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

private:
    enum Pet { MainPet, SubPet1, SubPet2, FusedPet };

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
    void selectFusedPet(const petdata::PetData &data, const std::string &name);
    void queryFusion(const petdata::PetData &data);
    void showInformation(std::string_view text);

    // Reading and writing controls
    std::string pickedName(Pet pet) const;
    fusion::Stats readStats(const std::array<QSpinBox *, 4> &boxes) const;
    static void writeStats(const std::array<QSpinBox *, 4> &boxes, const fusion::Stats &stats);
    fusion::MedicineTexts readMedicineTexts() const;

    petdata::PetDataFile m_file;
    std::filesystem::path m_pictureDir;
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
};

} // namespace ui
