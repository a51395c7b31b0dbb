#pragma once

#include "ui/assistant/assistantpage.h"
#include "ui/form2.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace ui::assistant {

// 宠物: every pet of the data file, searched as the player types (name, pinyin or
// initials) and filtered by series; the picked one goes into a panel of the classic
// window.
class PetPage : public AssistantPage
{
    Q_OBJECT

public:
    explicit PetPage(AssistantContext &context, QWidget *parent = nullptr);

    QString title() const override;
    void versionLoaded(const petdata::PetData &data) override;
    void searchIndexReady() override;
    void opened() override;
    void readSettings(const PageSettings &settings) override;
    void writeSettings(PageSettings &settings) const override;

private:
    void focusSearch();
    void searchChanged();
    void pickIntoForm(TForm2::Pet pet);
    void addToRoster();

    QLineEdit *m_searchBox = nullptr;
    QComboBox *m_seriesFilter = nullptr;
    QTableView *m_petTable = nullptr;
    QLabel *m_petCount = nullptr;
};

} // namespace ui::assistant
