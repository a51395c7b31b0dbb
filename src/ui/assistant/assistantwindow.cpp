#include "ui/assistant/assistantwindow.h"

#include "formats/sharecode.h"
#include "fusion/dataversion.h"
#include "petdata/paths.h"
#include "store/journalfile.h"
#include "ui/application.h"
#include "ui/assistant/datapage.h"
#include "ui/assistant/hatchpage.h"
#include "ui/assistant/observationpage.h"
#include "ui/assistant/outcomepage.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/petpage.h"
#include "ui/assistant/recipepage.h"
#include "ui/assistant/reversepage.h"
#include "ui/assistant/rosterpage.h"
#include "ui/assistant/rulespage.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "ui/resulttexts.h"
#include "words/clipboard.h"
#include "words/observation.h"
#include "words/sharecodes.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace ui {

namespace {

constexpr const char *SettingsFileName = "assistant.conf";

// The settings file as the pages read and write it.
class StoredSettings final : public assistant::PageSettings
{
public:
    explicit StoredSettings(QSettings &stored)
        : m_stored(stored)
    {
    }
    QVariant value(const QString &key, const QVariant &fallback) const override
    {
        return m_stored.value(key, fallback);
    }
    void setValue(const QString &key, const QVariant &value) override
    {
        m_stored.setValue(key, value);
    }

private:
    QSettings &m_stored;
};

} // namespace

AssistantWindow::AssistantWindow(TForm2 &form, MessageSink &sink, QWidget *parent)
    : QMainWindow(parent)
    , m_form(form)
    , m_sink(sink)
{
    setObjectName(QStringLiteral("AssistantWindow"));
    setWindowTitle(QStringLiteral("融合助手 - ") + applicationTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The desktop's own font: the application's is the classic window's small one.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("assistantPages"));
    m_petList = new PetListModel(m_form.pictureDir(), this);
    // In the order of Page; a new page is one more line here.
    addPage(new assistant::PetPage(*this));
    addPage(new assistant::OutcomePage(*this));
    addPage(new assistant::ReversePage(*this));
    addPage(new assistant::HatchPage(*this));
    addPage(new assistant::RulesPage(*this));
    m_rosterPage = new assistant::RosterPage(*this, m_form.rosterPath());
    addPage(m_rosterPage);
    m_recipePage = new assistant::RecipePage(*this);
    addPage(m_recipePage);
    const std::filesystem::path journalPath = m_form.rosterPath().empty()
        ? std::filesystem::path()
        : m_form.rosterPath().parent_path() / std::string(fusion::JournalFileName);
    m_observationPage = new assistant::ObservationPage(
        *this, journalPath, [this] { return m_recipePage->selectedSetup(); });
    addPage(m_observationPage);
    addPage(
        new assistant::DataPage(*this, m_form.dataFile().path(), journalPath, m_form.rosterPath()));
    m_tabs->setCornerWidget(createShareButtons(), Qt::TopRightCorner);
    setCentralWidget(m_tabs);
    statusBar()->setObjectName(QStringLiteral("assistantStatus"));
    // What a copy or paste said belongs to the page it was done on.
    connect(m_tabs, &QTabWidget::currentChanged, statusBar(), &QStatusBar::clearMessage);
    // Which data the answers come from, so two players comparing them know; beside what a
    // copy or paste says, never hidden by it.
    m_dataVersion = new QLabel(this);
    m_dataVersion->setObjectName(QStringLiteral("statusDataVersion"));
    statusBar()->addPermanentWidget(m_dataVersion);
    resize(920, 620);

    connect(m_rosterPage, &assistant::RosterPage::rosterFileChanged, this,
        [this](const fusion::Roster &roster) {
            for (assistant::AssistantPage *page : m_pages)
                page->rosterChanged(roster);
        });
    connect(
        &m_searchBuild, &QFutureWatcherBase::finished, this, &AssistantWindow::searchIndexBuilt);

    readSettings();
    guard([this] { snapshot(); });
    for (assistant::AssistantPage *page : m_pages)
        page->opened();
}

AssistantWindow::~AssistantWindow()
{
    // A box that ends its edit on losing focus (a stock count in 我的宠物) must end it
    // now, while its page can still reach this window: the teardown below moves the
    // focus only once this window is half destroyed.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    writeSettings();
    // The build holds its own reference to its data version; its result is not needed.
    m_searchBuild.disconnect(this);
}

void AssistantWindow::addPage(assistant::AssistantPage *page)
{
    m_tabs->addTab(page, page->title());
    m_pages.push_back(page);
}

void AssistantWindow::showPage(assistant::AssistantPage &page)
{
    m_tabs->setCurrentWidget(&page);
}

void AssistantWindow::addToRoster(
    const QString &name, const fusion::Stats &stats, bool belowLevel80)
{
    showPage(*m_rosterPage);
    m_rosterPage->addPet(name, stats, belowLevel80);
}

void AssistantWindow::observeFromForm()
{
    showPage(*m_observationPage);
    m_observationPage->takeFromForm();
}

QString AssistantWindow::keepStock(const fusion::MedicineInventory &stock)
{
    return m_rosterPage->keepStock(stock);
}

// ---- Share codes ----

QWidget *AssistantWindow::createShareButtons()
{
    // Beside the page tabs: a setup is the classic window's, not any one page's.
    auto *buttons = new QWidget(m_tabs);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 4, 0);
    QPushButton *copy = assistant::button(
        QStringLiteral("复制分享码"), QStringLiteral("copyShareCodeButton"), buttons);
    QPushButton *paste = assistant::button(
        QStringLiteral("粘贴分享码"), QStringLiteral("pasteShareCodeButton"), buttons);
    copy->setToolTip(QStringLiteral("把主窗口的主体、客体、喂药格子和融宠复制成一段分享码"));
    paste->setToolTip(QStringLiteral("把剪贴板里的分享码放进主窗口"));
    row->addWidget(copy);
    row->addWidget(paste);
    connect(copy, &QPushButton::clicked, this, &AssistantWindow::copyShareCode);
    connect(paste, &QPushButton::clicked, this, &AssistantWindow::pasteShareCode);
    return buttons;
}

void AssistantWindow::copyShareCode()
{
    guard([this](const petdata::PetData &data) {
        fusion::SharedSetup setup = m_form.setup();
        setup.dataId = fusion::DataVersionOf(data).id;
        const std::string code = fusion::EncodeShareCode(setup);
        QGuiApplication::clipboard()->setText(QString::fromStdString(code));
        showStatus(toQString(fusion::CopiedText(code)));
    });
}

void AssistantWindow::pasteShareCode()
{
    guard([this](const petdata::PetData &data) {
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        if (fusion::IsBlankShareText(text)) {
            showStatus(toQString(fusion::ClipboardEmptyText()));
            return;
        }
        // Read and checked whole before the classic window sees any of it.
        const fusion::SharedSetup setup = fusion::DecodeShareCode(text);
        fusion::CheckSharedSetup(data, setup);
        // Its pets are all here; made on other data, the player is told before it applies.
        const std::string notice
            = fusion::ShareCodeDataNotice(setup.dataId, fusion::DataVersionOf(data).id);
        if (!notice.empty())
            m_sink.information(QStringLiteral("粘贴分享码"), toQString(notice));
        m_form.applySetup(setup);
        m_form.raise();
        showStatus(toQString(fusion::ShareCodePastedText()));
    });
}

void AssistantWindow::showStatus(const QString &text)
{
    statusBar()->showMessage(text);
}

void AssistantWindow::closeEvent(QCloseEvent *event)
{
    writeSettings();
    QMainWindow::closeEvent(event);
}

QString AssistantWindow::copyText(Page page) const
{
    return m_pages[static_cast<std::size_t>(page)]->copyText();
}

// ---- Data versions and search ----

std::shared_ptr<const petdata::PetData> AssistantWindow::snapshot()
{
    std::shared_ptr<const petdata::PetData> data = m_form.dataFile().current();
    if (data != m_data)
        loadVersion(data);
    return data;
}

void AssistantWindow::loadVersion(std::shared_ptr<const petdata::PetData> data)
{
    m_data = data;
    m_search.reset();
    // Reading every record here, on this thread, converts them all and builds the
    // version's indexes; the index build below then only reads the version, while
    // this thread may read it too (PetData converts lazily and does not lock).
    m_petList->setPets(readPetRows(*data));
    const fusion::DataVersion version = fusion::DataVersionOf(*data);
    m_dataVersion->setText(toQString(fusion::DataIdText(version)));
    m_dataVersion->setToolTip(toQString(fusion::DataVersionText(version)));
    for (assistant::AssistantPage *page : m_pages)
        page->versionLoaded(*data);

    m_searchBuildData = data;
    m_searchBuild.setFuture(QtConcurrent::run(
        [data] { return std::shared_ptr<const fusion::PetSearch>(new fusion::PetSearch(*data)); }));
}

void AssistantWindow::searchIndexBuilt()
{
    // A build for a version that has since been replaced is dropped; the newer
    // version's build is on its way.
    if (m_searchBuildData != m_data)
        return;
    m_search = m_searchBuild.result();
    m_searchBuildData.reset();
    for (assistant::AssistantPage *page : m_pages)
        page->searchIndexReady();
}

std::vector<int> AssistantWindow::matchingPets(const QString &text) const
{
    std::vector<int> rows;
    const std::string wanted = text.trimmed().toStdString();
    if (wanted.empty() || !m_search) {
        rows.resize(m_petList->pets().size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int>(i);
        return rows;
    }
    for (const fusion::PetSearchHit &hit : m_search->find(wanted)) {
        const int position = m_petList->indexOf(hit.name);
        if (position >= 0)
            rows.push_back(position);
    }
    return rows;
}

const fusion::PetSearch &AssistantWindow::searchIndex()
{
    snapshot();
    // An answer needs the whole index: a name typed before it is built resolves too.
    if (!m_search) {
        m_searchBuild.waitForFinished();
        searchIndexBuilt();
    }
    if (!m_search)
        m_search = std::make_shared<const fusion::PetSearch>(*m_data);
    return *m_search;
}

fusion::NameResolution AssistantWindow::resolvePet(const std::string &typed, fusion::PetKind kind)
{
    return fusion::ResolvePetName(searchIndex(), typed, kind);
}

fusion::PetFilter AssistantWindow::petFilter(const QString &text)
{
    const fusion::PetSearch &search = searchIndex();
    return fusion::PetFilter(*m_data, search, text.toStdString());
}

// ---- Settings ----

std::filesystem::path AssistantWindow::settingsPath() const
{
    if (m_form.rosterPath().empty())
        return {};
    return m_form.rosterPath().parent_path() / SettingsFileName;
}

namespace {

// The settings file beside the roster, in INI format on every system; without a folder
// for the player's files, the system's place for them.
std::unique_ptr<QSettings> openSettings(const std::filesystem::path &path)
{
    if (path.empty())
        return std::make_unique<QSettings>(QStringLiteral("karvelin"), QStringLiteral("assistant"));
    return std::make_unique<QSettings>(
        toQString(petdata::utf8FromPath(path)), QSettings::IniFormat);
}

} // namespace

void AssistantWindow::readSettings()
{
    const std::unique_ptr<QSettings> file = openSettings(settingsPath());
    QSettings &stored = *file;
    restoreGeometry(stored.value(QStringLiteral("geometry")).toByteArray());
    m_tabs->setCurrentIndex(stored.value(QStringLiteral("page"), 0).toInt());
    const StoredSettings pageSettings(stored);
    for (assistant::AssistantPage *page : m_pages)
        page->readSettings(pageSettings);
}

void AssistantWindow::writeSettings() const
{
    const std::unique_ptr<QSettings> file = openSettings(settingsPath());
    QSettings &stored = *file;
    stored.setValue(QStringLiteral("geometry"), saveGeometry());
    stored.setValue(QStringLiteral("page"), m_tabs->currentIndex());
    StoredSettings pageSettings(stored);
    for (const assistant::AssistantPage *page : m_pages)
        page->writeSettings(pageSettings);
}

} // namespace ui
