#pragma once

#include "petdata/petdata.h"
#include "search/petsearch.h"
#include "ui/assistant/assistantpage.h"

#include <QFutureWatcher>
#include <QMainWindow>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

class QTabWidget;

class QLabel;

namespace ui::assistant {
class ObservationPage;
class RecipePage;
class RosterPage;
} // namespace ui::assistant

namespace ui {

class MessageSink;
class PetListModel;
class TForm2;

// The fusion assistant: a pet list with search, every outcome of a fusion, the
// complete reverse searches and the best medicine plan, beside the classic window.
// Like the classic window it reads the data file's current version at each action
// and hands all calculation to the core; results it picks go into the classic window
// through that window's own handlers. Each page is a class of its own (ui/assistant);
// the window keeps what they share and the settings file.
class AssistantWindow : public QMainWindow, private assistant::AssistantContext
{
    Q_OBJECT

public:
    // The pages in the order the window registers them.
    enum Page {
        PetPage,
        OutcomePage,
        ReversePage,
        HatchPage,
        RulesPage,
        RosterPage,
        RecipePage,
        ObservationPage,
        DataPage
    };

    AssistantWindow(TForm2 &form, MessageSink &sink, QWidget *parent = nullptr);
    ~AssistantWindow() override;

    // Whether the pinyin index of the current data version is built; searches typed
    // before that show the whole list until it is.
    bool searchReady() const override { return m_search != nullptr; }
    // The text "复制" puts on the clipboard for page.
    QString copyText(Page page) const;

    // What the classic window's right-click menu "加入我的宠物" does: the pet goes into
    // 我的宠物 with the panel's stats and flag, and the page shows it.
    void addToRoster(const QString &name, const fusion::Stats &stats, bool belowLevel80) override;
    QString keepStock(const fusion::MedicineInventory &stock) override;
    // What the classic window's right-click menu "记下实测…" does: the 实测 page, filled
    // from that window and checked.
    void observeFromForm();

    // The file the assistant keeps its settings in: assistant.conf beside the roster file
    // (the player's folder on every system; on Windows never the registry).
    std::filesystem::path settingsPath() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void addPage(assistant::AssistantPage *page);

    // AssistantContext
    TForm2 &form() override { return m_form; }
    MessageSink &sink() override { return m_sink; }
    std::shared_ptr<const petdata::PetData> snapshot() override;
    PetListModel &petList() override { return *m_petList; }
    std::vector<int> matchingPets(const QString &text) const override;
    fusion::NameResolution resolvePet(const std::string &typed, fusion::PetKind kind) override;
    fusion::PetFilter petFilter(const QString &text) override;
    const fusion::PetSearch &searchIndex() override;
    QWidget &assistantWindow() override { return *this; }
    void showPage(assistant::AssistantPage &page) override;
    void showStatus(const QString &text) override;

    // "复制分享码" and "粘贴分享码": the classic window's setup as a share code, and a code
    // from the clipboard put into that window whole or, refused, not at all.
    QWidget *createShareButtons();
    void copyShareCode();
    void pasteShareCode();

    void loadVersion(std::shared_ptr<const petdata::PetData> data);
    void searchIndexBuilt();

    void readSettings();
    void writeSettings() const;

    TForm2 &m_form;
    MessageSink &m_sink;

    std::shared_ptr<const petdata::PetData> m_data;
    std::shared_ptr<const fusion::PetSearch> m_search;
    QFutureWatcher<std::shared_ptr<const fusion::PetSearch>> m_searchBuild;
    std::shared_ptr<const petdata::PetData> m_searchBuildData;

    PetListModel *m_petList = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::vector<assistant::AssistantPage *> m_pages; // in tab order, owned by m_tabs
    assistant::RosterPage *m_rosterPage = nullptr;
    assistant::RecipePage *m_recipePage = nullptr;
    assistant::ObservationPage *m_observationPage = nullptr;
    QLabel *m_dataVersion = nullptr; // in the status line
};

} // namespace ui
