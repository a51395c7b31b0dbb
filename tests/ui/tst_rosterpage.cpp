#include "windowfixture.h"

#include "fusion/medicineplan.h"
#include "fusion/roster.h"
#include "search/petsearch.h"
#include "words/names.h"
#include "words/plans.h"
#include "words/roster.h"
#include "words/search.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/petnameedit.h"
#include "ui/assistant/rosterpage.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

// 我的宠物 on the demo data: a roster built through the page is the player's file, kept
// across restarts; a file the page cannot read is reported and never overwritten.
class RosterPageTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase() { useScratchSettings(); }
    void init();
    void cleanup() { closeWindows(); }

    void rosterBuiltThroughThePageSurvivesARestart();
    void editsTheFileCannotKeepAreRefusedAndUndone();
    void pickAmongTheOfferedPetsFinishesTheAdd();
    void petPageAddsThePickedPetWithItsRecordsStats();
    void exportedRosterImportsAsTheSamePets();
    void brokenRosterFileIsReportedAndKept_data();
    void brokenRosterFileIsReportedAndKept();
    void pageFollowsChangesMadeOutside();
    void oneStockServesEveryPage();
    void stockStillServesHatchingWhenTheRosterCannotKeepIt();
    void enterInAnyBoxOfTheFormAdds_data();
    void enterInAnyBoxOfTheFormAdds();
    void typingSuggestsByPinyinAndEnterTakesWhatWasTyped();

private:
    template <typename T>
    T *find(const QString &name) const
    {
        return assistantControl<T>(name);
    }
    QAbstractItemModel *table() const { return find<QTableView>("rosterTable")->model(); }
    QString cell(int row, int column) const
    {
        return table()->index(row, column).data().toString();
    }
    void showRosterPage()
    {
        find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::RosterPage);
    }
    // Types a pet into the add row and presses "添加".
    void addThroughPage(const fusion::RosterEntry &entry)
    {
        QLineEdit *name = find<QLineEdit>("rosterName");
        // QTest types Latin-1 only; a Chinese name goes in as an input method commits it.
        name->setText(QString::fromStdString(entry.name));
        for (int s = 0; s < 4; ++s)
            find<QSpinBox>(QString("rosterStat%1").arg(s))->setValue(entry.stats[s]);
        find<QCheckBox>("rosterBelowLevel80")->setChecked(entry.belowLevel80);
        find<QLineEdit>("rosterNote")->setText(QString::fromStdString(entry.note));
        QTest::mouseClick(find<QPushButton>("rosterAdd"), Qt::LeftButton);
    }
    std::vector<fusion::RosterEntry> onDisk() const
    {
        return fusion::RosterFile(rosterPath().toStdString()).load().roster.entries();
    }
    fusion::MedicineInventory stockOnDisk() const
    {
        return fusion::RosterFile(rosterPath().toStdString()).load().roster.stock();
    }
    // Types text into a stock cell as a player does, and ends it with Enter.
    void typeStock(const QString &name, const QString &text) const
    {
        QLineEdit *stock = find<QLineEdit>(name);
        stock->setFocus();
        stock->selectAll();
        QTest::keyClick(stock, Qt::Key_Backspace);
        QTest::keyClicks(stock, text);
        QTest::keyClick(stock, Qt::Key_Return);
    }
    void click(const QString &name) const
    {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
    }
    void activate() const
    {
        m_assistant->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_assistant));
    }
    // The 添加 form as it is after 添加: ready for the next pet.
    void checkFormIsReady() const
    {
        QVERIFY(find<QLineEdit>("rosterName")->text().isEmpty());
        QVERIFY(find<QLineEdit>("rosterName")->hasFocus());
        for (int s = 0; s < 4; ++s)
            QCOMPARE(find<QSpinBox>(QString("rosterStat%1").arg(s))->value(), 0);
        QVERIFY(!find<QCheckBox>("rosterBelowLevel80")->isChecked());
        QVERIFY(find<QLineEdit>("rosterNote")->text().isEmpty());
    }
    // The first count parent pets of the demo data.
    std::vector<std::string> parentNames(std::size_t count) const
    {
        std::vector<std::string> names;
        for (const ui::PetRow &pet : ui::readPetRows(*m_form->dataFile().current())) {
            if (pet.known && !pet.fused && names.size() < count)
                names.push_back(pet.name.toStdString());
        }
        return names;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void RosterPageTest::init()
{
    openOnDemoData();
    showRosterPage();
}

void RosterPageTest::rosterBuiltThroughThePageSurvivesARestart()
{
    const std::vector<std::string> names = parentNames(12);
    QCOMPARE(names.size(), std::size_t(12));
    std::vector<fusion::RosterEntry> wanted;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i);
        wanted.push_back({static_cast<std::int64_t>(i + 1), names[i], {20 + n, 30 + n, 40, 255},
            i % 3 == 0, i % 4 == 0 ? "主力 " + std::to_string(i) : ""});
        addThroughPage(wanted.back());
    }
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(table()->rowCount(), 12);

    // Removing two and taking it back leaves them where they were, ids and all.
    auto *view = find<QTableView>("rosterTable");
    view->selectionModel()->select(
        table()->index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->select(
        table()->index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(find<QPushButton>("rosterRemove"), Qt::LeftButton);
    QCOMPARE(table()->rowCount(), 10);
    QCOMPARE(onDisk().size(), std::size_t(10));
    QTest::mouseClick(find<QPushButton>("rosterUndo"), Qt::LeftButton);
    QCOMPARE(onDisk(), wanted);

    // Edits in the table, and the stock, go to the file as made.
    table()->setData(table()->index(5, 2 + 1), 99);
    wanted[5].stats[1] = 99;
    table()->setData(table()->index(2, 7), QStringLiteral("留着融合"));
    wanted[2].note = "留着融合";
    table()->setData(table()->index(1, 6), Qt::Checked, Qt::CheckStateRole);
    wanted[1].belowLevel80 = true;
    // Typed as a player types: a count, and a count taken back to 不限 (an empty cell).
    typeStock("rosterStock12", QStringLiteral("7"));
    typeStock("rosterStock00", QStringLiteral("5"));
    QCOMPARE(fusion::RosterFile(rosterPath().toStdString()).load().roster.stock()[0][0],
        std::optional<std::int32_t>(5));
    typeStock("rosterStock00", QString());
    QVERIFY(m_sink.boxes.empty());

    m_form.reset();
    openWindows();
    showRosterPage();
    const fusion::Roster saved = fusion::RosterFile(rosterPath().toStdString()).load().roster;
    QCOMPARE(saved.entries(), wanted);
    QCOMPARE(saved.stock()[1][2], std::optional<std::int32_t>(7));
    QVERIFY(!saved.stock()[0][0]);
    QCOMPARE(table()->rowCount(), 12);
    for (int row = 0; row < 12; ++row) {
        const fusion::RosterEntry &entry = wanted[static_cast<std::size_t>(row)];
        QCOMPARE(cell(row, 1), QString::fromStdString(entry.name));
        QCOMPARE(cell(row, 3), QString::number(entry.stats[1]));
        QCOMPARE(table()->index(row, 6).data(Qt::CheckStateRole).toInt(),
            entry.belowLevel80 ? int(Qt::Checked) : int(Qt::Unchecked));
        QCOMPARE(cell(row, 7), QString::fromStdString(entry.note));
    }
    QCOMPARE(find<QLineEdit>("rosterStock12")->text(), QStringLiteral("7"));
    QVERIFY(find<QLineEdit>("rosterStock00")->text().isEmpty());
    QVERIFY(QFile::exists(rosterPath() + ".bak"));
    QVERIFY(m_sink.boxes.empty());
}

void RosterPageTest::editsTheFileCannotKeepAreRefusedAndUndone()
{
    // A name typed by its initials is the pet it finds; one the file lacks is refused in
    // the roster's words, beside the form, which keeps what was typed to mend.
    addThroughPage({0, "cjg", {10, 10, 10, 10}, false, ""});
    QCOMPARE(find<QLabel>("rosterAddNote")->text(),
        QString::fromStdString(fusion::RosterAddedText(onDisk().front())));
    addThroughPage({0, "qqqq", {1, 1, 1, 1}, false, ""});
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(cell(0, 1), QStringLiteral("赤甲龟"));
    QVERIFY(m_sink.boxes.empty());
    QLabel *note = find<QLabel>("rosterAddNote");
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QString::fromStdString(fusion::UnknownPetText("qqqq")));
    QCOMPARE(find<QLineEdit>("rosterName")->text(), QStringLiteral("qqqq"));
    QCOMPARE(find<QSpinBox>("rosterStat0")->value(), 1);

    // A name typed into the table is found as in the add row.
    table()->setData(table()->index(0, 1), QStringLiteral("lanweihu"));
    QCOMPARE(QString::fromStdString(onDisk().front().name), QStringLiteral("岚尾狐"));
    QCOMPARE(cell(0, 1), QStringLiteral("岚尾狐"));

    // A stat typed as a name, or letters of no pet, are refused and the name comes back.
    for (const char *typed : {"300", "qqq"}) {
        table()->setData(table()->index(0, 1), QString::fromLatin1(typed));
        QCOMPARE(m_sink.boxes.size(), std::size_t(1));
        QVERIFY(m_sink.boxes[0].critical);
        QCOMPARE(m_sink.boxes[0].text, QString::fromStdString(fusion::UnknownPetText(typed)));
        QCOMPARE(cell(0, 1), QStringLiteral("岚尾狐"));
        QCOMPARE(QString::fromStdString(onDisk().front().name), QStringLiteral("岚尾狐"));
        m_sink.boxes.clear();
    }
    // A name that fits several pets changes nothing: the add row offers them, as for 添加.
    table()->setData(table()->index(0, 1), QStringLiteral("lzl"));
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(cell(0, 1), QStringLiteral("岚尾狐"));
    QCOMPARE(QString::fromStdString(onDisk().front().name), QStringLiteral("岚尾狐"));
    const fusion::PetSearch search(*m_form->dataFile().current());
    QCOMPARE(find<QLabel>("rosterAddNote")->text(),
        QString::fromStdString(fusion::NameResolutionText(
            fusion::ResolvePetName(search, "lzl", fusion::PetKind::Parent),
            fusion::PetKind::Parent)));
    QCOMPARE(find<QLineEdit>("rosterName")->text(), QStringLiteral("lzl"));
    find<QLineEdit>("rosterName")->clear();

    // A fused pet may be owned: it can be 客体2.
    addThroughPage({0, "岳鸣凤", {5, 5, 5, 5}, false, ""});
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(cell(1, 1), QStringLiteral("岳鸣凤"));

    table()->setData(table()->index(0, 2), 300);
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(cell(0, 2), QStringLiteral("10"));
    QCOMPARE(onDisk().front().stats[0], 10);

    // A stock count past what the roster keeps is refused in its words and put back.
    m_sink.boxes.clear();
    QLineEdit *stock = find<QLineEdit>("rosterStock00");
    stock->setFocus();
    QTest::keyClicks(stock, QString::number(fusion::RosterStockLimit + 1));
    QTest::keyClick(stock, Qt::Key_Return);
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QCOMPARE(m_sink.boxes[0].text, QString::fromStdString(fusion::RosterStockRefusal()));
    QVERIFY(stock->text().isEmpty());
    QVERIFY(!fusion::RosterFile(rosterPath().toStdString()).load().roster.stock()[0][0]);

    // An entry whose pet the data file lacks stays, marked.
    fusion::RosterFile(rosterPath().toStdString()).update([](fusion::Roster &roster) {
        roster.add({0, "不存在的宠物", {1, 2, 3, 4}, false, ""});
    });
    m_form.reset();
    openWindows();
    showRosterPage();
    QCOMPARE(table()->rowCount(), 3);
    QVERIFY(table()->index(0, 1).data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!table()->index(2, 1).data(Qt::ToolTipRole).toString().isEmpty());
}

// "lzl" may mean several pets: 添加 offers them, and the pick (the popup's, which
// tst_namepopups clicks) adds the one picked with the stats typed, with no second 添加.
void RosterPageTest::pickAmongTheOfferedPetsFinishesTheAdd()
{
    addThroughPage({0, "lzl", {7, 8, 9, 10}, false, ""});
    QCOMPARE(table()->rowCount(), 0);
    const fusion::PetSearch search(*m_form->dataFile().current());
    const auto choices = fusion::ResolvePetName(search, "lzl", fusion::PetKind::Parent).choices;
    QVERIFY(choices.size() > 1);

    auto *name = find<ui::assistant::PetNameEdit>("rosterName");
    name->setText(QString::fromStdString(choices[1]));
    emit name->choicePicked();
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(cell(0, 1), QString::fromStdString(choices[1]));
    QCOMPARE(onDisk().front().stats, (fusion::Stats {7, 8, 9, 10}));
    QVERIFY(m_sink.boxes.empty());
}

void RosterPageTest::petPageAddsThePickedPetWithItsRecordsStats()
{
    auto *pages = find<QTabWidget>("assistantPages");
    // The roster page is up after init(), so the test leaves it first; otherwise the later check
    // that the button brings it up would prove nothing.
    pages->setCurrentIndex(ui::AssistantWindow::PetPage);
    find<QLineEdit>("petSearch")->setText(QStringLiteral("赤甲龟"));
    find<QTableView>("petTable")->selectRow(0);
    QTest::mouseClick(find<QPushButton>("addToRosterButton"), Qt::LeftButton);

    QCOMPARE(pages->currentIndex(), int(ui::AssistantWindow::RosterPage));
    const petdata::PetRecord record = *m_form->dataFile().current()->recordOf("赤甲龟");
    const std::vector<fusion::RosterEntry> saved = onDisk();
    QCOMPARE(saved.size(), std::size_t(1));
    QCOMPARE(saved[0].name, std::string("赤甲龟"));
    for (int s = 0; s < 4; ++s)
        QCOMPARE(saved[0].stats[s], record.field(petdata::statField(s)));
    QCOMPARE(cell(0, 1), QStringLiteral("赤甲龟"));
}

void RosterPageTest::exportedRosterImportsAsTheSamePets()
{
    const std::vector<std::string> names = parentNames(2);
    // The comma and the quotes in this note have to be escaped in CSV, or the row would split in
    // the wrong places on import.
    addThroughPage({0, names[0], {1, 2, 3, 4}, true, "逗号, 和\"引号\""});
    addThroughPage({0, names[1], {5, 6, 7, 8}, false, ""});
    auto *page = m_assistant->findChild<ui::assistant::RosterPage *>("rosterPage");
    QVERIFY(page);
    page->exportTo(m_dir->filePath("export.json"), false);
    page->exportTo(m_dir->filePath("export.csv"), true);
    page->importFrom(m_dir->filePath("export.json"));
    page->importFrom(m_dir->filePath("export.csv"));
    QVERIFY(m_sink.boxes.empty());
    const std::vector<fusion::RosterEntry> saved = onDisk();
    // An import appends: 2 pets typed in, 2 from the JSON file and 2 from the CSV file.
    QCOMPARE(saved.size(), std::size_t(6));
    for (std::size_t i = 2; i < saved.size(); ++i) {
        fusion::RosterEntry again = saved[i];
        // Imported pets get ids of their own, so the id is evened out before comparing. Entry 5,
        // the second from the CSV file, is held against entry 1.
        again.id = saved[i % 2].id;
        QCOMPARE(again, saved[i % 2]);
    }
    // A file that is not a roster adds nothing and says why.
    writeFile(m_dir->filePath("bad.csv"), "名,体\n岚尾狐,x\n");
    page->importFrom(m_dir->filePath("bad.csv"));
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(onDisk().size(), std::size_t(6));
}

void RosterPageTest::brokenRosterFileIsReportedAndKept_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("keptAside"); // else left in place, the page refusing every change
    QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"entries\": [") << true;
    QTest::newRow("newer version")
        << QByteArray("{\"format\": \"karvelin-roster\", \"version\": 99, \"entries\": []}")
        << false;
}

void RosterPageTest::brokenRosterFileIsReportedAndKept()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, keptAside);
    // init() has already opened the windows, so they are closed before the bad file is planted;
    // the page then meets it at start, with the box count at zero.
    m_form.reset();
    writeFile(rosterPath(), text);
    m_sink.boxes.clear();
    openWindows();
    showRosterPage();

    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    // Setting the file aside lets the page carry on and is no critical box; refusing to touch it
    // is.
    QCOMPARE(m_sink.boxes[0].critical, !keptAside);
    QCOMPARE(table()->rowCount(), 0);
    const QStringList aside
        = QDir(m_dir->path()).entryList({"roster.json.unreadable-*"}, QDir::Files);
    if (keptAside) {
        QCOMPARE(aside.size(), 1);
        QVERIFY(m_sink.boxes[0].text.contains(aside.front()));
        QCOMPARE(readAll(m_dir->filePath(aside.front())), text);
    } else {
        QVERIFY(aside.isEmpty());
    }

    // With the old file out of the way the add starts a new roster of one pet; with it still in
    // place the add raises a second box and the bytes stay as they were.
    addThroughPage({0, parentNames(1).front(), {1, 2, 3, 4}, false, ""});
    if (keptAside) {
        QCOMPARE(onDisk().size(), std::size_t(1));
    } else {
        QCOMPARE(m_sink.boxes.size(), std::size_t(2));
        QVERIFY(m_sink.boxes[1].critical);
        QCOMPARE(readAll(rosterPath()), text);
    }
}

void RosterPageTest::pageFollowsChangesMadeOutside()
{
    auto *page = m_assistant->findChild<ui::assistant::RosterPage *>("rosterPage");
    QVERIFY(page);
    int changes = 0;
    const QObject counting; // ends the count with this function
    connect(page, &ui::assistant::RosterPage::rosterFileChanged, &counting, [&] { ++changes; });
    // Longer than the page waits for a save's renames to settle.
    const auto settle = [] { QTest::qWait(700); };
    const std::vector<std::string> names = parentNames(4);
    addThroughPage({0, names[0], {1, 1, 1, 1}, false, ""});
    addThroughPage({0, names[1], {2, 2, 2, 2}, false, ""});
    const std::int64_t chosen = onDisk()[1].id;
    auto *view = find<QTableView>("rosterTable");
    view->selectRow(1);
    settle();
    QCOMPARE(changes, 2); // the page's own saves are not news to it

    // karvelin-cli takes the first pet out and adds one: the chosen pet stays chosen.
    fusion::RosterFile file(rosterPath().toStdString());
    file.update([&](fusion::Roster &roster) {
        roster.remove(roster.entries().front().id);
        roster.add({0, names[2], {3, 3, 3, 3}, true, ""});
    });
    QTRY_COMPARE_WITH_TIMEOUT(cell(1, 1), QString::fromStdString(names[2]), 5000);
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(changes, 3); // so a running 最强配方 search stops
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 0);
    QCOMPARE(table()->index(0, 0).data().toLongLong(), chosen);

    // A change while a cell is being typed in waits for the edit, which is kept.
    const QModelIndex note = table()->index(0, 7);
    view->edit(note);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(note));
    QVERIFY(editor);
    editor->setText(QStringLiteral("正在写"));
    file.update([&](fusion::Roster &roster) {
        roster.add({0, names[3], {4, 4, 4, 4}, false, ""});
    });
    settle();
    QCOMPARE(table()->rowCount(), 2);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 3, 5000);
    QCOMPARE(cell(0, 7), QStringLiteral("正在写"));
    QCOMPARE(onDisk()[0].note, std::string("正在写"));
    QCOMPARE(onDisk().size(), std::size_t(3));

    // A file spoilt outside is reported once, kept aside, and the page starts blank.
    QVERIFY(m_sink.boxes.empty());
    const QByteArray spoilt("{\"version\": 1, \"entries\": [");
    writeFile(rosterPath(), spoilt);
    QTRY_COMPARE_WITH_TIMEOUT(m_sink.boxes.size(), std::size_t(1), 5000);
    QVERIFY(!m_sink.boxes[0].critical);
    QCOMPARE(table()->rowCount(), 0);
    settle();
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    const QStringList aside
        = QDir(m_dir->path()).entryList({"roster.json.unreadable-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(m_dir->filePath(aside.front())), spoilt);
}

// 我的宠物's stock is the one 孵化 plans with and 最强配方 reads from the file: a count typed
// on either page is the other's, "其余为0" says "only these" and "全部不限" takes it back,
// and each medicine is named as the plans name it.
void RosterPageTest::oneStockServesEveryPage()
{
    auto *pages = find<QTabWidget>("assistantPages");
    pages->setCurrentIndex(ui::AssistantWindow::HatchPage);
    activate();
    const fusion::Stats egg {25, 18, 12, 9};
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("eggStat%1").arg(s))->setValue(egg[s]);
    find<QComboBox>("planGoal")->setCurrentIndex(1); // highest attack
    // Only two 攻5级 and nothing else: one count, one click.
    typeStock("inventory14", QStringLiteral("2"));
    click("inventoryRestZero");
    fusion::MedicineInventory only;
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            only[s][g] = s == 1 && g == 4 ? 2 : 0;
    }
    QCOMPARE(stockOnDisk(), only);
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g) {
            const QString at = QString("%1%2").arg(s).arg(g);
            QCOMPARE(find<QLineEdit>("rosterStock" + at)->text(), QString::number(*only[s][g]));
            QCOMPARE(find<QLineEdit>("inventory" + at)->text(), QString::number(*only[s][g]));
            // One name for a medicine on both grids, the plans' own.
            const QString medicine = QString::fromStdString(fusion::MedicineText(s, g + 1));
            QCOMPARE(find<QLineEdit>("rosterStock" + at)->toolTip(), medicine);
            QCOMPARE(find<QLineEdit>("inventory" + at)->toolTip(), medicine);
        }
    }
    click("planButton");
    const fusion::BestPlan best = fusion::FindBestPlan(egg, only, fusion::MaximizeStat {1}, 40);
    // The stock is what decides: without it the plan is another.
    QVERIFY(best.plan != fusion::FindBestPlan(egg, {}, fusion::MaximizeStat {1}, 40).plan);
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            QCOMPARE(
                find<QSpinBox>(QString("planCell%1%2").arg(s).arg(g))->value(), best.plan[s][g]);
    }
    QVERIFY(
        find<QLabel>("planSummary")
            ->text()
            .contains(QString::fromStdString(fusion::PlanSummary(fusion::MaximizeStat {1}, best))));

    // 全部不限 in 我的宠物 frees every count on 孵化 too, and the stock survives a restart.
    pages->setCurrentIndex(ui::AssistantWindow::RosterPage);
    click("rosterStockAllUnlimited");
    QCOMPARE(stockOnDisk(), fusion::MedicineInventory {});
    QVERIFY(find<QLineEdit>("inventory14")->text().isEmpty());
    typeStock("rosterStock32", QStringLiteral("7"));
    m_form.reset();
    openWindows();
    QCOMPARE(find<QLineEdit>("inventory32")->text(), QStringLiteral("7"));
    QVERIFY(find<QLineEdit>("inventory14")->text().isEmpty());
    QVERIFY(m_sink.boxes.empty());
}

// A roster file the page cannot read keeps its stock too; 孵化 plans with what is typed
// there all the same and says it is not kept, and the file stays as it was.
void RosterPageTest::stockStillServesHatchingWhenTheRosterCannotKeepIt()
{
    m_form.reset();
    const QByteArray newer("{\"format\": \"karvelin-roster\", \"version\": 99, \"entries\": []}");
    writeFile(rosterPath(), newer);
    openWindows();
    QCOMPARE(m_sink.boxes.size(), std::size_t(1)); // the unreadable file, said once
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::HatchPage);
    activate();
    const fusion::Stats egg {20, 10, 10, 10};
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("eggStat%1").arg(s))->setValue(egg[s]);
    find<QComboBox>("planGoal")->setCurrentIndex(1);
    typeStock("inventory14", QStringLiteral("2"));
    click("inventoryRestZero");
    click("planButton");

    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY2(find<QLabel>("stockNote")
                 ->text()
                 .startsWith(QString::fromStdString(fusion::StockNotKeptText(""))),
        qPrintable(find<QLabel>("stockNote")->text()));
    QCOMPARE(readAll(rosterPath()), newer);
    fusion::MedicineInventory only;
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            only[s][g] = s == 1 && g == 4 ? 2 : 0;
    }
    const fusion::BestPlan best = fusion::FindBestPlan(egg, only, fusion::MaximizeStat {1}, 40);
    QCOMPARE(find<QSpinBox>("planCell14")->value(), best.plan[1][4]);
    QCOMPARE(find<QSpinBox>("planCell13")->value(), 0);
}

void RosterPageTest::enterInAnyBoxOfTheFormAdds_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("name") << "rosterName";
    QTest::newRow("体") << "rosterStat0";
    QTest::newRow("敏") << "rosterStat3";
    QTest::newRow("80级以下") << "rosterBelowLevel80";
    QTest::newRow("备注") << "rosterNote";
    QTest::newRow("添加") << "rosterAdd";
}

// Enter adds from whichever box of the form the player is in, once, with every box as
// typed; then the form is ready for the next pet: the name box empty and focused, the
// stats, the flag and the note cleared, since each pet has its own.
void RosterPageTest::enterInAnyBoxOfTheFormAdds()
{
    QFETCH(QString, box);
    activate();
    find<QLineEdit>("rosterName")->setText(QStringLiteral("赤甲龟"));
    const fusion::Stats stats {31, 42, 53, 64};
    for (int s = 0; s < 4; ++s) {
        auto *stat = find<QSpinBox>(QString("rosterStat%1").arg(s));
        stat->setFocus();
        stat->selectAll();
        QTest::keyClicks(stat, QString::number(stats[s]));
    }
    find<QCheckBox>("rosterBelowLevel80")->setChecked(true);
    find<QLineEdit>("rosterNote")->setText(QStringLiteral("练攻"));
    QWidget *at = find<QWidget>(box);
    at->setFocus();
    QTest::keyClick(at, Qt::Key_Return);

    const std::vector<fusion::RosterEntry> saved = onDisk();
    QCOMPARE(saved.size(), std::size_t(1));
    QCOMPARE(saved[0], (fusion::RosterEntry {saved[0].id, "赤甲龟", stats, true, "练攻"}));
    checkFormIsReady();
    QVERIFY(m_sink.boxes.empty());
}

// The name box suggests by pinyin and initials as the player types; a pick leads on to
// the stats, and Enter with nothing picked takes the text as typed (its one pet, or the
// roster's refusal beside the box).
void RosterPageTest::typingSuggestsByPinyinAndEnterTakesWhatWasTyped()
{
    activate();
    auto *name = find<QLineEdit>("rosterName");
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "lwh");
    QAbstractItemView *popup = name->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    const fusion::PetSearch search(*m_form->dataFile().current());
    const std::vector<std::string> suggested = fusion::RosterNameSuggestions(search, "lwh");
    QVERIFY(suggested.size() > 1);
    QCOMPARE(popup->model()->rowCount(), int(suggested.size()));
    for (int row = 0; row < popup->model()->rowCount(); ++row)
        QCOMPARE(popup->model()->index(row, 0).data().toString(),
            QString::fromStdString(suggested[static_cast<std::size_t>(row)]));
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(name->text(), QString::fromStdString(suggested[0]));
    QVERIFY(onDisk().empty());
    QTRY_VERIFY(find<QSpinBox>("rosterStat0")->hasFocus());
    QTest::keyClicks(find<QSpinBox>("rosterStat0"), "33");
    QTest::keyClick(find<QSpinBox>("rosterStat0"), Qt::Key_Return);
    QCOMPARE(onDisk().size(), std::size_t(1));
    QCOMPARE(onDisk()[0].name, suggested[0]);
    QCOMPARE(onDisk()[0].stats, (fusion::Stats {33, 0, 0, 0}));
    checkFormIsReady();

    // Initials of one pet, Enter while the suggestions are open: that pet is added.
    QTest::keyClicks(name, "cjg");
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(onDisk().size(), std::size_t(2));
    QCOMPARE(onDisk()[1].name, std::string("赤甲龟"));
    QVERIFY(!popup->isVisible());
    checkFormIsReady();

    // Letters of no pet suggest nothing; Enter is refused beside the box, not in a box.
    QTest::keyClicks(name, "qqqq");
    QVERIFY(!popup->isVisible());
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(onDisk().size(), std::size_t(2));
    QCOMPARE(find<QLabel>("rosterAddNote")->text(),
        QString::fromStdString(fusion::UnknownPetText("qqqq")));
    QVERIFY(m_sink.boxes.empty());
    QVERIFY(name->hasFocus());
    QCOMPARE(name->selectedText(), QStringLiteral("qqqq"));
}

QTEST_MAIN(RosterPageTest)
#include "store/rosterfile.h"
#include "tst_rosterpage.moc"
