// 实测 and 数据 in the assistant: what the game gave, taken from the classic window or
// typed, checked with the same verdicts and explanations as karvelin-cli; the journal
// beside the roster across a restart and a data change; share codes naming their data.
#include "windowfixture.h"

#include "clirun.h"
#include "formats/sharecode.h"
#include "store/rosterfile.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/datapage.h"
#include "ui/assistant/observationpage.h"
#include "ui/assistant/recipepage.h"
#include "ui/form2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The demo data with 赤甲龟's series mistyped: 14 (落霞系) for 1 (赤砂系). The file's size
// changes with it, so the window sees a new version at once.
QByteArray mistypedSeries(const QByteArray &demo)
{
    QByteArray bytes = demo;
    // The match takes in the line break before the name and the carriage return after the last
    // field, so it covers one whole record in a file with CRLF line ends. Bytes are compared, not
    // characters, so the file must hold the name in the same encoding as this source.
    const QByteArray right = "\n赤甲龟=0,2,0,35,9,5,15,0,100,0,0,2010,1\r";
    const int at = bytes.indexOf(right);
    // The whole record is spelled out above, so a change to 赤甲龟 in the demo data has to be
    // repeated in both literals.
    Q_ASSERT(at >= 0);
    // Only the last field differs, 1 becoming 14, which makes the file one byte longer.
    bytes.replace(at, right.size(), "\n赤甲龟=0,2,0,35,9,5,15,0,100,0,0,2010,14\r");
    return bytes;
}

} // namespace

// Most expectations are not written out but taken from karvelin-cli, run on the same data file, so
// that window and command line cannot drift apart unnoticed. The classic window, the assistant and
// the files on disk are the shared state: tests change a file, act on a page, then read the page's
// controls back.
class ObservationPageTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase() { useScratchSettings(); }
    void init() { openOnDemoData(); }
    void cleanup() { closeWindows(); }

    // Qt Test runs these in the order declared, each between its own init() and cleanup(), so no
    // test may count on windows left by another.
    void classicWindowAfterHatchingFitsAndAFlippedFlagIsNamed();
    void mistypedSeriesIsNamedAsKarvelinCliNamesIt();
    void recipeAndRecordStatsFillThePage();
    void journalSurvivesRestartAndIsRecheckedOnNewData();
    void shareCodeFromOtherDataWarnsBeforeApplying();
    void dataPageShowsVersionCheckAndDiff();

private:
    // Looks in the classic window, where assistantControl() looks in the assistant.
    template <typename T>
    T *formControl(const QString &name) const
    {
        return testsupport::findControl<T>(*m_form, name);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickOnPage(const QString &name) { click(assistantControl<QPushButton>(name)); }
    ui::assistant::ObservationPage *page() const
    {
        return assistantControl<ui::assistant::ObservationPage>("observationPage");
    }
    QString verdict() const { return assistantControl<QLabel>("observationVerdict")->text(); }
    // Read as plain text, without the browser's formatting, so that it can be compared with what
    // karvelin-cli prints.
    QString explanations() const
    {
        return assistantControl<QTextBrowser>("observationExplanations")->toPlainText();
    }
    // Looked up anew on each call, because the restart test destroys the windows and with them the
    // old model. In its rows, column 3 holds the fused pet and column 5 the verdict.
    QStandardItemModel *journal() const
    {
        return qobject_cast<QStandardItemModel *>(
            assistantControl<QTableView>("journalTable")->model());
    }
    // Types an observation into the page: parents at their record's stats.
    void type(const QString &main, const fusion::Stats &mainStats, const QString &sub,
        const fusion::Stats &subStats, const QString &fused);
    // karvelin-cli --json observe on data with the same parents.
    json cliObserve(const std::vector<std::string> &arguments, const QString &data) const;
    // Used both to see that the page wrote its journal and to hand the same file to karvelin-cli.
    QString journalPath() const { return m_dir->filePath("journal.json"); }
};

void ObservationPageTest::type(const QString &main, const fusion::Stats &mainStats,
    const QString &sub, const fusion::Stats &subStats, const QString &fused)
{
    assistantControl<QLineEdit>("observationMain")->setText(main);
    assistantControl<QLineEdit>("observationSub1")->setText(sub);
    // The second sub pet, the egg and the hatching are switched off, so that nothing entered
    // earlier takes part in the check. The boxes for pets below level 80 are left as they are.
    assistantControl<QLineEdit>("observationSub2")->clear();
    assistantControl<QLineEdit>("observationFused")->setText(fused);
    assistantControl<QGroupBox>("observationEggBox")->setChecked(false);
    assistantControl<QGroupBox>("observationHatchBox")->setChecked(false);
    // The stat's index is part of the control's name: for s = 2 and stats {24, 7, 33, 38},
    // observationMainStat2 gets 33.
    for (int s = 0; s < 4; ++s) {
        assistantControl<QSpinBox>(QString("observationMainStat%1").arg(s))->setValue(mainStats[s]);
        assistantControl<QSpinBox>(QString("observationSub1Stat%1").arg(s))->setValue(subStats[s]);
    }
}

json ObservationPageTest::cliObserve(
    const std::vector<std::string> &arguments, const QString &data) const
{
    // The options for data, roster and journal stand before the observe command, the caller's
    // arguments after it. The page and the command line thus read the same files.
    std::vector<std::string> args {"--json", "--data", data.toStdString(), "--roster",
        rosterPath().toStdString(), "--journal", journalPath().toStdString(), "observe"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const testsupport::CliRun run = testsupport::runCli(args);
    // Only the printed output is used. json::parse throws if it is not valid JSON.
    return json::parse(run.out);
}

void ObservationPageTest::classicWindowAfterHatchingFitsAndAFlippedFlagIsNamed()
{
    // The player's fusion in the classic window, hatched there.
    fusion::SharedSetup setup;
    // Index 0 is the main pet and index 1 is 客体1. The last field says whether the pet is below
    // level 80, which is true here for 赤甲龟 alone; the second half of the test turns on that flag.
    setup.parents[0] = fusion::SharedPet {"岚尾狐", {24, 7, 33, 38}, false};
    setup.parents[1] = fusion::SharedPet {"赤甲龟", {35, 9, 5, 15}, true};
    // The first index is the row and the second the column. The same cell comes back below as the
    // control observationPlan14 and as an entry in the --plan list.
    setup.grid[1][4] = 3;
    setup.grid[0][0] = 2;
    m_form->applySetup(setup);
    // The egg has to exist before it can be hatched, so the two clicks cannot change places. Their
    // results stay in the form and are read from it further down.
    click(formControl<QPushButton>("Button2")); // 生成宠物蛋
    click(formControl<QPushButton>("Button3")); // 孵化宠物蛋
    QCOMPARE(m_form->pickedPet(ui::TForm2::FusedPet), QString("岳鸣凤"));

    // Right-click on the fused panel: 记下实测… opens the page filled from the window.
    QTimer::singleShot(0, this, [] {
        // sendEvent() below returns only when the handler is done, so the open menu has to be
        // answered from inside it. The timer is therefore queued before the event is sent, and it
        // fires in the event loop that runs while the menu is open.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (action->text() == "记下实测…") {
                // Closing the menu chooses nothing, so the action is triggered by hand afterwards.
                menu->close();
                action->trigger();
                return;
            }
        QFAIL("no 记下实测…");
    });
    QWidget *fusedPanel = formControl<QGroupBox>("GroupBox5");
    // The event goes straight to the panel, whatever child widget lies at its middle. It needs the
    // point twice, in the panel's coordinates and in those of the screen.
    const QPoint at(fusedPanel->width() / 2, fusedPanel->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, fusedPanel->mapToGlobal(at));
    QApplication::sendEvent(fusedPanel, &event);

    QCOMPARE(assistantControl<QTabWidget>("assistantPages")->currentWidget(), page());
    QVERIFY2(verdict().startsWith("对得上"), qPrintable(verdict()));
    // The flag and the plan must arrive along with the names: this one comes from parents[1], and
    // the 3 checked below from grid[1][4].
    QVERIFY(assistantControl<QCheckBox>("observationSub1Low")->isChecked());
    QVERIFY(assistantControl<QGroupBox>("observationEggBox")->isChecked());
    QVERIFY(assistantControl<QGroupBox>("observationHatchBox")->isChecked());
    QCOMPARE(assistantControl<QSpinBox>("observationPlan14")->value(), 3);
    QVERIFY(explanations().isEmpty());
    // The observed outcome is marked.
    auto *outcomes = qobject_cast<QStandardItemModel *>(
        assistantControl<QTableView>("observationOutcomes")->model());
    // These parents have a single possible outcome, so the mark must be in row 0.
    QCOMPARE(outcomes->rowCount(), 1);
    QCOMPARE(outcomes->item(0, 2)->text(), QString("游戏给的"));

    // The player forgot that 客体1 is below level 80: the egg no longer fits, and the
    // explanation names that flag, as karvelin-cli does.
    assistantControl<QCheckBox>("observationSub1Low")->setChecked(false);
    clickOnPage("observationCheck");
    QVERIFY2(verdict().startsWith("对不上"), qPrintable(verdict()));
    // Both were worked out while 赤甲龟 still counted as below level 80. Unticking the box changes
    // what the page assumes, not these numbers, and that is why they stop fitting.
    const fusion::Stats egg = m_form->eggStats();
    const fusion::Stats hatched = m_form->petStats(ui::TForm2::FusedPet);
    // Joins the four stats the way the command line takes them, such as 24,7,33,38.
    const auto list = [](const fusion::Stats &stats) {
        return std::to_string(stats[0]) + "," + std::to_string(stats[1]) + ","
            + std::to_string(stats[2]) + "," + std::to_string(stats[3]);
    };
    // The flag for 客体1 is left out here, to match the box just unticked. The plan is the grid
    // written row by row with five cells to a row: grid[0][0] = 2 is entry 0, and grid[1][4] = 3
    // is entry 1 × 5 + 4 = 9.
    const json cli
        = cliObserve({"--main", "岚尾狐:24,7,33,38", "--sub1", "赤甲龟:35,9,5,15", "--got",
                         "岳鸣凤", "--egg", list(egg), "--plan",
                         "2,0,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,0,0", "--hatched", list(hatched)},
            dataPath());
    QVERIFY(!cli.at("fits").get<bool>());
    // The label shows only the first line of the command line's text. If there were no line break,
    // find() would give npos and substr() would take the whole text.
    QCOMPARE(verdict().toStdString(),
        cli.at("text").get<std::string>().substr(0, cli.at("text").get<std::string>().find('\n')));
    bool namesFlag = false;
    // Each explanation from the command line must appear on the page, wherever it stands there.
    // One of them naming the flag is enough, since others may explain the misfit too.
    for (const json &explanation : cli.at("explanations")) {
        QVERIFY(explanations().contains(QString::fromStdString(explanation.at("text"))));
        namesFlag = namesFlag || explanation.at("change").at("what") == "below_level_80";
    }
    QVERIFY(namesFlag);
    QVERIFY(explanations().contains("若客体1其实在80级以下"));
    QVERIFY(m_sink.boxes.empty());
}

void ObservationPageTest::mistypedSeriesIsNamedAsKarvelinCliNamesIt()
{
    // What the game really gives, checked against a file with 赤甲龟's series mistyped.
    QFile demo(dataPath());
    QVERIFY(demo.open(QIODevice::ReadOnly));
    const QByteArray bytes = demo.readAll();
    // Closed before the same path is written again, as some platforms refuse to replace a file
    // that is still open.
    demo.close();
    writeFile(dataPath(), mistypedSeries(bytes));
    m_assistant->observeFromForm(); // the page, empty
    // Typed after the page is opened, since opening it fills the page from the classic window and
    // would overwrite these values.
    type("岚尾狐", {24, 7, 33, 38}, "赤甲龟", {35, 9, 5, 15}, "岳鸣凤");
    clickOnPage("observationCheck");
    QVERIFY2(verdict().startsWith("对不上"), qPrintable(verdict()));
    const json cli = cliObserve(
        {"--main", "岚尾狐:24,7,33,38", "--sub1", "赤甲龟:35,9,5,15", "--got", "岳鸣凤"},
        dataPath());
    // The page shows the command line's text from 只改一处 onward, so the part before that is cut off.
    // If the phrase were absent, substr() would throw.
    QCOMPARE(explanations().toStdString(),
        cli.at("text").get<std::string>().substr(
            cli.at("text").get<std::string>().find("只改一处")));
    // The explanation has to undo exactly the change made by mistypedSeries(): it offers 赤砂系 for
    // 赤甲龟 and says that the data has 落霞系.
    QVERIFY2(explanations().contains("若赤甲龟的系是赤砂系（数据里是落霞系）"),
        qPrintable(explanations()));
    // 复制报告 copies the core's report, naming the data.
    QCOMPARE(m_assistant->copyText(ui::AssistantWindow::ObservationPage).toStdString(),
        cli.at("report").get<std::string>());
}

void ObservationPageTest::recipeAndRecordStatsFillThePage()
{
    // 取自配方 with nothing chosen says what to do.
    m_assistant->observeFromForm();
    // Clicked before any search has run, so there is no selected recipe to take.
    clickOnPage("observationFromRecipe");
    QCOMPARE(verdict(), QString("请先在“最强配方”里选中一行配方。"));

    fusion::RosterFile(rosterPath().toStdString()).update([](fusion::Roster &roster) {
        roster.add({0, "岚尾狐", {30, 12, 35, 40}, true, ""});
        roster.add({0, "赤甲龟", {40, 12, 8, 20}, false, ""});
        roster.add({0, "霜鬃狮", {38, 25, 30, 29}, false, ""});
    });
    auto *recipes = assistantControl<ui::assistant::RecipePage>("recipePage");
    assistantControl<QTabWidget>("assistantPages")->setCurrentWidget(recipes);
    // With no target given, the test cannot know beforehand which pet the best recipe yields. It
    // reads the target from the selected recipe instead.
    assistantControl<QLineEdit>("recipeTarget")->clear();
    QSignalSpy finished(recipes, &ui::assistant::RecipePage::solveFinished);
    clickOnPage("recipeStart");
    // The table has rows to select only after the search has ended, and the search reports that
    // through the event loop.
    QVERIFY(finished.wait(30000));
    assistantControl<QTableView>("recipeTable")->selectRow(0);
    // Kept as a copy, so the comparisons below still have the recipe after the observation page
    // has taken it over.
    const std::optional<fusion::SharedSetup> chosen = recipes->selectedSetup();
    // The entries may be empty, so both are checked before they are dereferenced below.
    QVERIFY(chosen && chosen->parents[0] && chosen->parents[1]);

    m_assistant->observeFromForm();
    clickOnPage("observationFromRecipe");
    // The recipe's parents[0] must land in the main pet's fields and parents[1] in those of the
    // first sub pet. Names, flag and stats are sampled rather than compared in full.
    QCOMPARE(assistantControl<QLineEdit>("observationMain")->text(),
        QString::fromStdString(chosen->parents[0]->name));
    QCOMPARE(assistantControl<QLineEdit>("observationFused")->text(),
        QString::fromStdString(chosen->target));
    QCOMPARE(assistantControl<QCheckBox>("observationMainLow")->isChecked(),
        chosen->parents[0]->belowLevel80);
    QCOMPARE(
        assistantControl<QSpinBox>("observationSub1Stat0")->value(), chosen->parents[1]->stats[0]);
    // The game's egg and hatching are the player's to type.
    QVERIFY(!assistantControl<QGroupBox>("observationEggBox")->isChecked());
    QVERIFY(!assistantControl<QGroupBox>("observationHatchBox")->isChecked());

    // A name typed over stats at 0 takes its record's, as karvelin-cli's observe does;
    // stats the player set stay.
    auto *sub2 = assistantControl<QLineEdit>("observationSub2");
    sub2->setText("赤甲龟");
    // setText() does not emit editingFinished(), which normally comes with Enter or when the box
    // loses focus, so the test emits it.
    emit sub2->editingFinished();
    // The first stat in the record of 赤甲龟, the same 35 that stands in the literal of
    // mistypedSeries().
    QCOMPARE(assistantControl<QSpinBox>("observationSub2Stat0")->value(), 35);
    auto *main = assistantControl<QLineEdit>("observationMain");
    main->setText("赤甲龟");
    emit main->editingFinished();
    // The box already holds the recipe's stats, so the new name must not bring in the record's 35.
    // None of the pets put in the roster has that value as its first stat (30, 40 and 38), so a
    // replaced one would be noticed.
    QCOMPARE(
        assistantControl<QSpinBox>("observationMainStat0")->value(), chosen->parents[0]->stats[0]);
    QVERIFY(m_sink.boxes.empty());
}

void ObservationPageTest::journalSurvivesRestartAndIsRecheckedOnNewData()
{
    m_assistant->observeFromForm();
    type("岚尾狐", {24, 7, 33, 38}, "赤甲龟", {35, 9, 5, 15}, "岳鸣凤");
    clickOnPage("observationCheck");
    // If the check fails, the text of the first message box is added to the output, since it may
    // tell why there is no verdict.
    QVERIFY2(verdict().startsWith("对得上"),
        qPrintable(verdict() + (m_sink.boxes.empty() ? QString() : m_sink.boxes[0].text)));
    clickOnPage("observationKeep");
    QCOMPARE(journal()->rowCount(), 1);
    QCOMPARE(journal()->item(0, 5)->text(), QString("对得上"));
    // The file must be there as soon as the observation is kept, not only after the window closes.
    QVERIFY(QFile::exists(journalPath()));

    // A restart: the list comes back from the file beside the roster, the settings from
    // assistant.conf beside it (never the system's store).
    m_form.reset();
    // Looked at once the window is gone, so anything it saves while closing has been written.
    QVERIFY(QFile::exists(m_dir->filePath("assistant.conf")));
    QCOMPARE(QSettings(m_dir->filePath("assistant.conf"), QSettings::IniFormat)
                 .value("observation/fused")
                 .toString(),
        QString("岳鸣凤"));
    // QSettings built from an organisation and an application name opens the platform's own store,
    // where the page's entries must not turn up.
    QVERIFY(!QSettings(QStringLiteral("karvelin"), QStringLiteral("assistant"))
                 .contains("observation/fused"));
    openWindows();
    // The windows are new, so this row can only have been read from the journal file, and the name
    // in observationFused below from the settings.
    QCOMPARE(journal()->rowCount(), 1);
    QCOMPARE(journal()->item(0, 3)->text(), QString("岳鸣凤"));
    QCOMPARE(assistantControl<QLineEdit>("observationFused")->text(), QString("岳鸣凤"));

    // A new data file: the kept observation is checked again and the news is said.
    QFile demo(dataPath());
    QVERIFY(demo.open(QIODevice::ReadOnly));
    const QByteArray bytes = demo.readAll();
    demo.close();
    // The data is replaced under the open windows, after the observation was judged to fit.
    writeFile(dataPath(), mistypedSeries(bytes));
    clickOnPage("observationCheck"); // any action reads the file afresh
    // The kept row changes its verdict in place, from 对得上 to 对不上; nothing was kept a second time.
    QCOMPARE(journal()->item(0, 5)->text(), QString("对不上"));
    const QString summary = assistantControl<QLabel>("journalSummary")->text();
    // The number counts the kept observations that no longer fit, here the only one there is.
    QVERIFY2(summary.startsWith("新数据与 1 条实测不符"), qPrintable(summary));
    // The status line names the version now in use.
    const std::string id
        = testsupport::runCli({"--json", "--data", dataPath().toStdString(), "data", "id"}).out;
    QVERIFY(assistantControl<QLabel>("statusDataVersion")
                ->text()
                .contains(QString::fromStdString(json::parse(id).at("id"))));
}

void ObservationPageTest::shareCodeFromOtherDataWarnsBeforeApplying()
{
    fusion::SharedSetup setup;
    // The two pets get different stats, and the code pasted later has 9 throughout, so it can be
    // seen which setup the form holds.
    setup.parents[0] = fusion::SharedPet {"岚尾狐", {1, 2, 3, 4}, false};
    setup.parents[1] = fusion::SharedPet {"赤甲龟", {5, 6, 7, 8}, true};
    m_form->applySetup(setup);
    // Copied here, pasted here: the same data, nothing to say.
    clickOnPage("copyShareCodeButton");
    const QString code = QGuiApplication::clipboard()->text();
    // The code carries the id of the data it was made on, and this must be the id karvelin-cli
    // gives for the same file.
    QCOMPARE(QString::fromStdString(fusion::DecodeShareCode(code.toStdString()).dataId),
        QString::fromStdString(json::parse(
            testsupport::runCli({"--json", "--data", dataPath().toStdString(), "data", "id"}).out)
                                   .at("id")));
    clickOnPage("pasteShareCodeButton");
    QVERIFY(m_sink.boxes.empty());

    // Made on other data: said first, then applied, since its pets are all here.
    fusion::SharedSetup other = setup;
    other.parents[0]->stats = {9, 9, 9, 9};
    // The id alone makes the code foreign: its pets are still in the demo data, so it can be
    // applied. The same id must then appear in the message.
    other.dataId = "a1b2c3d4";
    QGuiApplication::clipboard()->setText(QString::fromStdString(fusion::EncodeShareCode(other)));
    clickOnPage("pasteShareCodeButton");
    // One box, and not a critical one: the player is told, but the paste goes through, as the
    // stats of 9 in the form show.
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(!m_sink.boxes[0].critical);
    QVERIFY2(m_sink.boxes[0].text.startsWith("分享码来自另一份数据（a1b2c3d4），这里是 "),
        qPrintable(m_sink.boxes[0].text));
    QVERIFY(m_sink.boxes[0].text.endsWith("；结果可能不同"));
    QCOMPARE(m_form->setup().parents[0]->stats, (fusion::Stats {9, 9, 9, 9}));

    // One whose pets this data lacks is refused whole, before any word of its data.
    other.parents[0]->name = "无名狐";
    QGuiApplication::clipboard()->setText(QString::fromStdString(fusion::EncodeShareCode(other)));
    clickOnPage("pasteShareCodeButton");
    // The code still carries the foreign id, yet only one box is added. An unknown pet ends the
    // paste before the message about the data would be given.
    QCOMPARE(m_sink.boxes.size(), std::size_t(2));
    QVERIFY(m_sink.boxes[1].critical);
    QCOMPARE(m_form->setup().parents[0]->stats, (fusion::Stats {9, 9, 9, 9}));
}

void ObservationPageTest::dataPageShowsVersionCheckAndDiff()
{
    auto *page = assistantControl<ui::assistant::DataPage>("dataPage");
    const testsupport::CliRun id
        = testsupport::runCli({"--data", dataPath().toStdString(), "data", "id"});
    // Run without --json, the command prints plain text ending in a line break. The label has
    // none, so one is added before comparing.
    QCOMPARE(
        assistantControl<QLabel>("dataVersion")->text() + "\n", QString::fromStdString(id.out));

    QFile demo(dataPath());
    QVERIFY(demo.open(QIODevice::ReadOnly));
    const QByteArray bytes = demo.readAll();
    demo.close();
    // Written under another name: the data in use stays as it is and is only compared with this
    // file.
    const QString other = m_dir->filePath("new.dat");
    writeFile(other, mistypedSeries(bytes));
    page->compareWith(other.toStdString());
    // The data in use comes first and the other file second, as the direction decides which value
    // is the old one. The roster and the journal are passed so that both sides work from the same
    // files.
    const testsupport::CliRun diff = testsupport::runCli(
        {"--roster", rosterPath().toStdString(), "--journal", journalPath().toStdString(), "data",
            "diff", dataPath().toStdString(), other.toStdString()});
    QCOMPARE(assistantControl<QTextBrowser>("dataDiff")->toPlainText() + "\n",
        QString::fromStdString(diff.out));
    // 赤甲龟 has the only record that differs, so its name must appear. Two texts that were equal but
    // empty would pass the comparison above and fail here.
    QVERIFY(assistantControl<QTextBrowser>("dataDiff")->toPlainText().contains("赤甲龟"));
    QVERIFY(m_sink.boxes.empty());
}

// Creates the application object that widgets need and runs the private slots. The moc output is
// included after the class because a Q_OBJECT class defined in a .cpp file has no header for moc
// to work from.
QTEST_MAIN(ObservationPageTest)
#include "tst_observationpage.moc"
