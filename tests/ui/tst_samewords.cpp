/*
 * Drives the assistant and the classic window through their named controls, runs the command line
 * in process on the same data copy, and compares the words shown with strings from its JSON
 * answer. The windows open on a fresh copy before each test and close after it. A test sets the
 * controls, triggers the answer, then calls cli() with matching arguments, so the two sets of
 * inputs must be changed together.
 */
#include "windowfixture.h"

#include "cli/cli.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/form2.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>

using nlohmann::json;

// The windows and karvelin-cli answer the same question on the same data file: they must
// show the same words, because each places the core's texts and words none itself. (The
// web page is held to karvelin-cli --json by web/tests.)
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

private:
    // What karvelin-cli --json prints for args on the window's data file.
    json cli(std::vector<std::string> args) const;
    template <typename T>
    T *find(const QString &name) const
    {
        return assistantControl<T>(name);
    }
    void click(const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void showPage(ui::AssistantWindow::Page page)
    {
        // The Page value is used as the tab index, so the enum's order must match the tabs.
        find<QTabWidget>("assistantPages")->setCurrentIndex(page);
    }
    void setEgg(const fusion::Stats &egg);
};

void SameWordsTest::initTestCase()
{
    useScratchSettings();
}

void SameWordsTest::init()
{
    openOnDemoData();
}

void SameWordsTest::cleanup()
{
    closeWindows();
}

json SameWordsTest::cli(std::vector<std::string> args) const
{
    // The common options go in front, so odds with two pets becomes --data, the path, --json, odds
    // and the two names.
    args.insert(args.begin(), {"--data", dataPath().toStdString(), "--json"});
    std::ostringstream out;
    std::ostringstream err;
    cli::runCli(args, out, err);
    return json::parse(out.str(), nullptr, false);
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
    // Two lines or more are required, so an empty or single-entry answer cannot pass and the
    // newline between lines is tested too.
    QVERIFY(lines.size() > 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join('\n'));
    QCOMPARE(find<QLabel>("outcomeSummary")->text(),
        QString::fromStdString(odds["summary"].get<std::string>()));
}

void SameWordsTest::classicCandidateLinesAreTheCliLines()
{
    // Seed 1 fixes the draw, so each run looks for the same fused pet.
    const std::string fused = cli({"--seed", "1", "fuse", "岚背蜥", "赤螯蟹"})["name"];
    const json sub = cli({"search", "赤螯蟹"})["pets"][0];
    const json fusedPet = cli({"search", fused})["pets"][0];
    // The series number from the search answer indexes the list that the series command prints,
    // which gives the text to pick. Series goes before pet because choose() throws when the pet is
    // not in its list.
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
    // --main names the parent being sought, so 赤螯蟹 is the known sub pet.
    const json candidates = cli({"candidates", "--main", "赤螯蟹", fused})["candidates"];
    // Equal counts keep candidates[i] in range below. Splitting an empty text still gives one
    // entry, so an empty box does not match zero candidates.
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
    // The cap is read from the window's own box, so both sides plan under the same limit.
    const json plan = cli({"plan", "--egg", "20,10,10,10", "--reach", "60,60,60,60", "--max",
        std::to_string(find<QSpinBox>("planCap")->value())});
    // An error text wins over a summary; with neither, the label is expected to be empty.
    const std::string said = plan.value("error", plan.value("summary", ""));
    QCOMPARE(find<QLabel>("planSummary")->text(), QString::fromStdString(said));
}

void SameWordsTest::hatchStepsAreTheCliSteps()
{
    showPage(ui::AssistantWindow::HatchPage);
    setEgg({20, 10, 10, 10});
    find<QSpinBox>("planCell14")->setValue(10); // ten grade-5 attack medicines
    // The list is flat, five grades to a stat: stat 1, grade index 4 is 1 * 5 + 4 = 9, so the 10
    // stands tenth of twenty, matching planCell14.
    const json steps = cli({"hatch", "--explain", "--egg", "20,10,10,10", "--plan",
        "0,0,0,0,0,0,0,0,0,10,0,0,0,0,0,0,0,0,0,0"})["rows"];
    // Without rows the loop below would find nothing missing and pass.
    QVERIFY(!steps.empty());
    const QString shown = find<QTextBrowser>("planExplanation")->toPlainText();
    QStringList missing;
    for (const json &row : steps) {
        if (!shown.contains(QString::fromStdString(row["caption"].get<std::string>())))
            missing << QString::fromStdString(row["caption"].get<std::string>());
    }
    QCOMPARE(missing, QStringList());
}

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included after the class.
QTEST_MAIN(SameWordsTest)
#include "tst_samewords.moc"
