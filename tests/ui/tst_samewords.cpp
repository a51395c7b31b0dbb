/*
 * Puts one question to the windows and to the command line and compares the words they give. Each
 * test fills in controls as a player would, reads the answer from a label, table, message box or
 * the clipboard, then runs cli::runCli in the same process with matching arguments. Expected texts
 * come from that second answer, not from literals here, so rewording the core needs no change in
 * these tests. init() opens the windows on a fresh copy of the demo data for each test, and both
 * sides read that copy.
 */
#include "windowfixture.h"

#include "cli/cli.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/recipepage.h"
#include "ui/form2.h"
#include "words/recipes.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>

using nlohmann::json;

// The windows and karvelin-cli answer the same question on the same data file: they must
// show the same words, because each places the core's texts and words none itself. (The
// web page is held to karvelin-cli --json by web/tests, the recipe table and its copied
// text included.)
class SameWordsTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outcomeLinesAreTheCliLines();
    void classicCandidateLinesAreTheCliLines();
    void noCandidateReasonIsTheCliReason();
    void noPlanReasonIsTheCliReason();
    void hatchStepsAreTheCliSteps();
    void recipeTableAndCopyAreTheCliOnes_data();
    void recipeTableAndCopyAreTheCliOnes();

private:
    // What karvelin-cli --json prints for args on the window's data file.
    json cli(std::vector<std::string> args) const;
    // What karvelin-cli prints for people, on the window's data file and roster.
    QString cliText(std::vector<std::string> args) const;
    // Searches the assistant window only. Controls of the classic form are found through
    // testsupport::findControl on *m_form.
    template <typename T>
    T *find(const QString &name) const
    {
        return assistantControl<T>(name);
    }
    void click(const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void showPage(ui::AssistantWindow::Page page)
    {
        // The enum value serves as the tab index, so the order of Page must match the order of the
        // tabs.
        find<QTabWidget>("assistantPages")->setCurrentIndex(page);
    }
    void setEgg(const fusion::Stats &egg);
};

// Runs once, before the first init(), so that no window opens before the settings point to the
// scratch folder.
void SameWordsTest::initTestCase()
{
    useScratchSettings();
}

void SameWordsTest::init()
{
    openOnDemoData();
}

// Runs after a failed check too: QVERIFY and QCOMPARE only return from the test function.
void SameWordsTest::cleanup()
{
    closeWindows();
}

json SameWordsTest::cli(std::vector<std::string> args) const
{
    // Global options go ahead of the command. The exit status and err are dropped, so a refusal
    // has to be read from the JSON, as the "error" checks below do. The roster is not passed here;
    // callers that need it add --roster themselves.
    args.insert(args.begin(), {"--data", dataPath().toStdString(), "--json"});
    std::ostringstream out;
    std::ostringstream err;
    cli::runCli(args, out, err);
    // With exceptions off, output that is not JSON gives a discarded value instead of throwing
    // here.
    return json::parse(out.str(), nullptr, false);
}

QString SameWordsTest::cliText(std::vector<std::string> args) const
{
    args.insert(
        args.begin(), {"--data", dataPath().toStdString(), "--roster", rosterPath().toStdString()});
    std::ostringstream out;
    std::ostringstream err;
    cli::runCli(args, out, err);
    return QString::fromStdString(out.str());
}

void SameWordsTest::setEgg(const fusion::Stats &egg)
{
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("eggStat%1").arg(s))->setValue(egg[s]);
}

void SameWordsTest::outcomeLinesAreTheCliLines()
{
    find<QLineEdit>("outcomeMain")->setText("岚背蜥");
    find<QLineEdit>("outcomeSub")->setText("赤螯蟹");
    click("outcomeButton");
    click("outcomeCopy");

    const json odds = cli({"odds", "岚背蜥", "赤螯蟹"});
    QStringList lines;
    for (const json &outcome : odds["outcomes"])
        lines << QString::fromStdString(outcome["line"].get<std::string>());
    // With a single outcome the line breaks between the copied lines would go untested.
    QVERIFY(lines.size() > 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join('\n'));
    QCOMPARE(find<QLabel>("outcomeSummary")->text(),
        QString::fromStdString(odds["summary"].get<std::string>()));
}

void SameWordsTest::classicCandidateLinesAreTheCliLines()
{
    // The fixed seed gives the same fused pet on each run, and taking it from a real fusion with
    // 赤螯蟹 means the search below has a candidate to find.
    const std::string fused = cli({"--seed", "1", "fuse", "岚背蜥", "赤螯蟹"})["name"];
    const json sub = cli({"search", "赤螯蟹"})["pets"][0];
    const json fusedPet = cli({"search", fused})["pets"][0];
    // A pet's "series" is an index into a printed list: "series" for parent pets, "fused_series"
    // for fused ones. The index is turned into the entry's text because choose() picks by text. No
    // main pet is chosen, so the button searches for one.
    choose(testsupport::findControl<QComboBox>(*m_form, "ComboBox3"),
        QString::fromStdString(cli({"series"})["series"][sub["series"].get<int>()]));
    choose(testsupport::findControl<QComboBox>(*m_form, "ComboBox4"), "赤螯蟹");
    choose(testsupport::findControl<QComboBox>(*m_form, "ComboBox7"),
        QString::fromStdString(
            cli({"fused-series"})["fused_series"][fusedPet["series"].get<int>()]));
    choose(
        testsupport::findControl<QComboBox>(*m_form, "ComboBox8"), QString::fromStdString(fused));
    QTest::mouseClick(testsupport::findControl<QPushButton>(*m_form, "Button1"), Qt::LeftButton);

    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    const QStringList shown = m_sink.boxes.front().detailed.split('\n');
    const json candidates = cli({"candidates", "--main", "赤螯蟹", fused})["candidates"];
    // Checked before the loop, which uses one index for both lists.
    QCOMPARE(shown.size(), int(candidates.size()));
    for (int i = 0; i < shown.size(); ++i) {
        // The box also marks the candidates this one search did not list.
        const QString line = QString::fromStdString(candidates[i]["line"].get<std::string>());
        QVERIFY2(shown[i].startsWith(line), qPrintable(shown[i] + " / " + line));
    }
}

void SameWordsTest::noCandidateReasonIsTheCliReason()
{
    showPage(ui::AssistantWindow::ReversePage);
    find<QLineEdit>("reverseFused")->setText("岳曦鹿");
    find<QComboBox>("reverseFixed")->setCurrentIndex(2); // the sub pet fixed, the main pet sought
    find<QLineEdit>("reverseParent")->setText("岚尾狐");
    click("reverseButton");
    QCOMPARE(find<QLabel>("reverseSummary")->text(),
        QString::fromStdString(cli({"candidates", "--main", "岚尾狐", "岳曦鹿"})["summary"]));
}

void SameWordsTest::noPlanReasonIsTheCliReason()
{
    showPage(ui::AssistantWindow::HatchPage);
    setEgg({20, 10, 10, 10});
    find<QComboBox>("planGoal")->setCurrentIndex(5); // targets to reach
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("planTarget%1").arg(s))->setValue(60);
    click("planButton");
    // The cap is read from the window, so both sides plan under the same limit whatever its
    // default is.
    const json plan = cli({"plan", "--egg", "20,10,10,10", "--reach", "60,60,60,60", "--max",
        std::to_string(find<QSpinBox>("planCap")->value())});
    // The reason may come as an error or as the summary of an answer without a plan; the error
    // wins when there is one.
    const std::string said = plan.value("error", plan.value("summary", ""));
    QCOMPARE(find<QLabel>("planSummary")->text(), QString::fromStdString(said));
}

void SameWordsTest::hatchStepsAreTheCliSteps()
{
    showPage(ui::AssistantWindow::HatchPage);
    setEgg({20, 10, 10, 10});
    find<QSpinBox>("planCell14")->setValue(10); // ten grade-5 attack medicines
    // The cell's name holds stat and grade counted from 0, and --plan lists the grid stat by stat,
    // five grades each. Cell 14 is stat 1, grade index 4, so 1 × 5 + 4 = 9: the tenth of the
    // twenty numbers.
    const json steps = cli({"hatch", "--explain", "--egg", "20,10,10,10", "--plan",
        "0,0,0,0,0,0,0,0,0,10,0,0,0,0,0,0,0,0,0,0"})["rows"];
    QVERIFY(!steps.empty());
    // No button is clicked first: the explanation has to follow the spin boxes by itself.
    const QString shown = find<QTextBrowser>("planExplanation")->toPlainText();
    QStringList missing;
    for (const json &row : steps) {
        if (!shown.contains(QString::fromStdString(row["caption"].get<std::string>())))
            missing << QString::fromStdString(row["caption"].get<std::string>());
    }
    QCOMPARE(missing, QStringList());
}

void SameWordsTest::recipeTableAndCopyAreTheCliOnes_data()
{
    // Each row runs the test once, with its own init() and cleanup(), so the second run starts
    // without the first one's roster.
    QTest::addColumn<bool>("anyTarget");
    QTest::newRow("any fused pet, each row naming its own") << true;
    QTest::newRow("one fused pet") << false;
}

// The table's columns in the same order, row for row the same cells, and 复制 the text
// karvelin-cli gives for pasting.
void SameWordsTest::recipeTableAndCopyAreTheCliOnes()
{
    QFETCH(bool, anyTarget);
    const std::string roster = rosterPath().toStdString();
    const std::vector<std::pair<std::string, std::string>> pets {{"岚尾狐", "38,25,30,29"},
        {"岚鬃狼", "30,41,22,27"}, {"赤甲龟", "40,12,8,20"}, {"赤臂猿", "35,33,18,19"},
        {"赤瞳鸮", "20,24,12,36"}, {"潮鳞蛇", "24,30,16,33"}};
    // The pets are added while the windows are already open, so the recipe page must work from the
    // roster file as these writes leave it.
    for (const auto &[name, stats] : pets)
        QVERIFY(
            !cli({"--roster", roster, "roster", "add", name, "--stats", stats}).contains("error"));
    const json reachable = cli({"--roster", roster, "reachable"})["fused"];
    QVERIFY(!reachable.empty());
    // The first reachable pet is one this roster can make, so the search has a recipe to show.
    const std::string target
        = anyTarget ? std::string(fusion::AnyTargetWord) : reachable[0]["name"].get<std::string>();

    showPage(ui::AssistantWindow::RecipePage);
    find<QLineEdit>("recipeTarget")->setText(QString::fromStdString(target));
    find<QComboBox>("recipeGoal")->setCurrentIndex(1); // the highest attack
    // Set up before the click so the signal is recorded. wait() counts only signals that arrive
    // after it is called, so the solve has to finish from the event loop, not inside the click.
    QSignalSpy finished(m_assistant->findChild<ui::assistant::RecipePage *>("recipePage"),
        &ui::assistant::RecipePage::solveFinished);
    click("recipeStart");
    QVERIFY(finished.wait(30000));
    // Otherwise text left from earlier could pass for the copied one.
    QGuiApplication::clipboard()->clear();
    click("recipeCopy");

    // The CLI's table: its heading, then a row per recipe, cells apart by two spaces or more.
    const QStringList printed = cliText({"recipe", target, "--goal", "攻"}).split('\n');
    // Single spaces stay inside a cell. An empty cell would join two gaps into one and shift the
    // cells after it.
    const QRegularExpression apart(QStringLiteral(" {2,}"));
    const QTableView *table = find<QTableView>("recipeTable");
    const QAbstractItemModel *model = table->model();
    // With 3 recipes, printed[0] is the status, [1] the heading, [2] to [4] the rows and [5] the
    // closing line, so at least 3 + 3 lines are needed.
    QVERIFY(model->rowCount() > 0 && printed.size() >= model->rowCount() + 3);
    QCOMPARE(find<QLabel>("recipeStatus")->text(), printed[0]);
    // Row -1 stands for the heading, which lands on printed[1]; recipe 0 lands on printed[2].
    for (int row = -1; row < model->rowCount(); ++row) {
        QStringList shown;
        for (int column = 0; column < model->columnCount(); ++column) {
            // A column hidden in the table must be absent from the printed one too.
            if (!table->isColumnHidden(column))
                shown << (row < 0 ? model->headerData(column, Qt::Horizontal).toString()
                                  : model->index(row, column).data().toString());
        }
        QCOMPARE(shown, printed[row + 2].split(apart));
    }

    const json answer = cli({"--roster", roster, "recipe", target, "--goal", "攻"});
    // A row that only swaps 客体1 and 客体2 of an earlier one says so over its 客体2.
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(
            model->index(row, int(fusion::RecipeColumn::Sub2)).data(Qt::ToolTipRole).toString(),
            QString::fromStdString(answer["recipes"][row]["swap"].get<std::string>()));
    QCOMPARE(QGuiApplication::clipboard()->text(),
        QString::fromStdString(answer["copyText"].get<std::string>()));
    // The line right after the last row, printed[5] for 3 recipes, must also close the copied
    // text.
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(printed[model->rowCount() + 2]));
}

// Builds the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(SameWordsTest)
#include "tst_samewords.moc"
