#pragma once

#include "fusion/medicineplan.h"
#include "fusion/stats.h"
#include "petdata/petdata.h"
#include "search/petnames.h"
#include "ui/guard.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPushButton;

namespace fusion {
class PetSearch;
class Roster;
} // namespace fusion

namespace ui {

class MessageSink;
class PetListModel;
class TForm2;

} // namespace ui

namespace ui::assistant {

class AssistantPage;

// What the assistant's pages share, kept by the window: the data file's current
// version with its pet list and search index, the classic window the pages pick pets
// in, and the message sink their errors go to.
class AssistantContext
{
public:
    virtual ~AssistantContext() = default;

    virtual TForm2 &form() = 0;
    virtual MessageSink &sink() = 0;
    // The data file's current version; a new one refills the pet list, tells every page
    // (AssistantPage::versionLoaded) and starts building its search index.
    virtual std::shared_ptr<const petdata::PetData> snapshot() = 0;
    // Every pet of the version last loaded, as the pet page lists them.
    virtual PetListModel &petList() = 0;
    // Whether the search index of that version is built; until it is, searches find
    // every pet.
    virtual bool searchReady() const = 0;
    // Positions in petList().pets() of the pets text finds (all pets for empty text).
    virtual std::vector<int> matchingPets(const QString &text) const = 0;
    // A typed name as the pet of kind it means (fusion::ResolvePetName), and the
    // filter a typed text makes over an answer (fusion::PetFilter). Both wait for the
    // search index when it is still being built.
    virtual fusion::NameResolution resolvePet(const std::string &typed, fusion::PetKind kind) = 0;
    virtual fusion::PetFilter petFilter(const QString &text) = 0;
    // The search index of the current version, waited for when still being built; what
    // 我的宠物 resolves typed names with (fusion::Roster::add with a search).
    virtual const fusion::PetSearch &searchIndex() = 0;
    // The assistant's window, for what acts on all of it (its shortcuts), and a way
    // to bring one of its pages to the front.
    virtual QWidget &assistantWindow() = 0;
    virtual void showPage(AssistantPage &page) = 0;
    // Says in the window's status line what an action did (a copy, a paste).
    virtual void showStatus(const QString &text) = 0;
    // Puts a pet of the data file into 我的宠物 with the given stats and 80级以下 flag and
    // shows it there, for the player to set what training has changed.
    virtual void addToRoster(const QString &name, const fusion::Stats &stats, bool belowLevel80)
        = 0;
    // Makes stock 我的宠物's, the one stock every page uses (RosterPage::keepStock): what
    // kept it from the roster file, or nothing when it is kept.
    virtual QString keepStock(const fusion::MedicineInventory &stock) = 0;

    // Runs a handler's body as both windows do (ui::guarded), a body that takes the
    // data getting the current version.
    template <typename Body>
    void guard(Body &&body)
    {
        const auto current = [this] { return snapshot(); };
        guarded(sink(), current, std::forward<Body>(body));
    }
};

// The assistant's stored settings as a page sees them; each page reads and writes
// only keys of its own.
class PageSettings
{
public:
    virtual ~PageSettings() = default;
    virtual QVariant value(const QString &key, const QVariant &fallback = {}) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
};

// One page of the assistant: its controls, their handlers, the text its "复制" copies
// and its stored inputs. The window calls the hooks below; a page uses the context
// for everything beyond its own controls.
class AssistantPage : public QWidget
{
    Q_OBJECT

public:
    explicit AssistantPage(AssistantContext &context, QWidget *parent = nullptr);

    // The page's tab caption.
    virtual QString title() const = 0;
    // What "复制" puts on the clipboard; empty when there is nothing to copy.
    virtual QString copyText() const { return {}; }

    // A new version of the data file has been loaded into the pet list.
    virtual void versionLoaded(const petdata::PetData &data) { Q_UNUSED(data) }
    // The search index of the current version is ready.
    virtual void searchIndexReady() { }
    // The roster file holds roster now, not what 我的宠物 showed before: the page changed
    // it, or something outside the assistant did.
    virtual void rosterChanged(const fusion::Roster &roster) { Q_UNUSED(roster) }
    // Once, after every page has read its settings and the first version is loaded.
    virtual void opened() { }
    virtual void readSettings(const PageSettings &settings) { Q_UNUSED(settings) }
    virtual void writeSettings(PageSettings &settings) const { Q_UNUSED(settings) }

protected:
    AssistantContext &context() const { return m_context; }
    // button and Ctrl+C within the page copy copyText().
    void addCopyButton(QPushButton *button);
    // Puts text on the clipboard and says so in the status line, in the words every face
    // uses (fusion::CopiedText).
    void copyToClipboard(const QString &text);

private:
    void copy();

    AssistantContext &m_context;
};

} // namespace ui::assistant
