/*
 * Drives the real windows on the demo data and compares the rule texts they show with the same
 * texts worked out directly through the fusion functions. Qt Test opens the windows anew before
 * each test and closes them after it, so a test starts from unpicked pets and an empty page.
 * Expected texts come from data(), tipOf() and showsExamples(). A few literal strings pin the
 * wording and the arithmetic, which a comparison with the same functions could not do.
 */
#include "windowfixture.h"

#include "ui/assistant/assistantwindow.h"
#include "ui/drawchancetips.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "words/explain.h"

#include <QAbstractItemView>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

#include <memory>

// The rule beside the number on the demo data: the assistant's 规则 page and what a
// parent pet draws, on hover in the pet list and in the classic window's panels.
class RulesTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rulesPageWorksItsExamplesOutFromTheFileAsItIsNow();
    void rulesPageSaysWhenANamedPetIsUnknown();
    void petListTellsWhatAParentDraws();
    void classicPanelsTellWhatThePickedParentDraws();
    void classicNameListTellsWhatTheHoveredNameDraws();
    void hatchPageExplainsTheClassicWindowsHatching();

private:
    // Reaches controls of the assistant only; those of the classic window are looked up with
    // testsupport::findControl on *m_form.
    template <typename T>
    T *find(const QString &name) const
    {
        return assistantControl<T>(name);
    }
    // Asked for again at each use instead of being kept, so expected texts follow the file once a
    // test has rewritten it. The returned pointer keeps the data alive until the end of the full
    // expression that dereferences it.
    std::shared_ptr<const petdata::PetData> data() const { return m_form->dataFile().current(); }
    QString rulesText() const { return find<QTextBrowser>("rulesText")->toPlainText(); }
    static QString tipOf(const petdata::PetData &data, const std::string &name)
    {
        return QString::fromStdString(
            fusion::DrawChancesTip(name, fusion::DrawChancesOf(data, name)));
    }
    // Whether text shows every example line of sections.
    static bool showsExamples(const QString &text, const std::vector<fusion::RuleSection> &sections)
    {
        // Sections without example lines count as shown, so a true result says something only
        // where RuleSections yields examples.
        for (const fusion::RuleSection &section : sections) {
            for (const std::string &line : section.example) {
                if (!text.contains(QString::fromStdString(line)))
                    return false;
            }
        }
        return true;
    }
};

void RulesTest::initTestCase()
{
    useScratchSettings();
}

void RulesTest::init()
{
    openOnDemoData();
}

void RulesTest::cleanup()
{
    // A message box recorded during a test fails that test, as this runs after each one.
    QVERIFY(m_sink.boxes.empty());
    closeWindows();
}

void RulesTest::rulesPageWorksItsExamplesOutFromTheFileAsItIsNow()
{
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::RulesPage);
    QVERIFY(showsExamples(rulesText(), fusion::RuleSections(*data(), "", "")));

    find<QLineEdit>("rulesMain")->setText(QStringLiteral("岚背蜥"));
    // Typed in Latin letters, yet the expected sections below are for 赤甲龟: the page has to resolve
    // the spelling to that pet.
    find<QLineEdit>("rulesSub")->setText(QStringLiteral("chijiagui"));
    QTest::mouseClick(find<QPushButton>("rulesButton"), Qt::LeftButton);
    const auto sections = fusion::RuleSections(*data(), "岚背蜥", "赤甲龟");
    QVERIFY(showsExamples(rulesText(), sections));
    QCOMPARE(m_assistant->copyText(ui::AssistantWindow::RulesPage),
        QString::fromStdString(fusion::RuleSectionsText(sections)));

    // The file changes under the page: the next action works the examples out again.
    QFile file(dataPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The two edits turn 13 into 99 and 19 into 0. QByteArray::replace changes nothing when the
    // row isn't found, so this text must match the demo file exactly; otherwise the literal checks
    // below fail.
    bytes.replace("岚背蜥=0,1,0,13,17,6,13,19,30,5,36", "岚背蜥=0,1,0,99,17,6,13,0,30,5,36");
    writeFile(dataPath(), bytes);
    find<QLineEdit>("rulesSub")->setText(QStringLiteral("赤甲龟"));
    QTest::mouseClick(find<QPushButton>("rulesButton"), Qt::LeftButton);
    QVERIFY(rulesText().contains(QStringLiteral("岚背蜥 抽到：水 100%")));
    // 99 × 6 = 594, and dividing by 10 drops the fraction, giving 59.
    QVERIFY(rulesText().contains(QStringLiteral("主体 99 ×6÷10 = 59")));
    QVERIFY(showsExamples(rulesText(), fusion::RuleSections(*data(), "岚背蜥", "赤甲龟")));
}

void RulesTest::rulesPageSaysWhenANamedPetIsUnknown()
{
    find<QLineEdit>("rulesMain")->setText(QStringLiteral("没有这只"));
    find<QLineEdit>("rulesSub")->setText(QStringLiteral("赤甲龟"));
    // Return in the field has to do the same work as a click on rulesButton.
    QTest::keyClick(find<QLineEdit>("rulesSub"), Qt::Key_Return);
    QCOMPARE(find<QLabel>("rulesNote")->text(),
        QStringLiteral("没有名为“没有这只”的宠物\n例子用的是数据文件里的头两只宠物。"));
    // One unknown name is enough to drop both: 赤甲龟 exists, but the examples are those for two
    // empty names.
    QVERIFY(showsExamples(rulesText(), fusion::RuleSections(*data(), "", "")));
}

void RulesTest::petListTellsWhatAParentDraws()
{
    const QAbstractItemModel *model = find<QTableView>("petTable")->model();
    int checked = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const std::string name
            = model->index(row, ui::PetListModel::NameColumn).data().toString().toStdString();
        // An index of 0 or more marks a fused pet, for which the list must give no tip.
        const bool fused
            = petdata::fusedSeriesIndexOf(data()->ReadPetValue(name, petdata::field::Series)) >= 0;
        const QVariant tip
            = model->index(row, ui::PetListModel::SeriesColumn).data(Qt::ToolTipRole);
        QCOMPARE(tip.toString(), fused ? QString() : tipOf(*data(), name));
        checked += fused ? 0 : 1;
    }
    // Keeps the test from passing on an empty list or one with fused pets only, where no tip would
    // have been compared.
    QVERIFY(checked > 0);
}

void RulesTest::classicPanelsTellWhatThePickedParentDraws()
{
    m_form->pickPet(ui::TForm2::MainPet, QStringLiteral("岚背蜥"));
    const QString tip = tipOf(*data(), "岚背蜥");
    // Pins the wording of the first line; the trailing newline requires that more text follows it.
    QVERIFY(tip.startsWith(QStringLiteral("岚背蜥 抽到：地 50%、水 50%\n")));
    QCOMPARE(testsupport::findControl<QLabel>(*m_form, "Image1")->toolTip(), tip);
    QCOMPARE(testsupport::findControl<QComboBox>(*m_form, "ComboBox2")->toolTip(), tip);

    // Another series clears the name, and with it what it drew.
    chooseIndex(testsupport::findControl<QComboBox>(*m_form, "ComboBox1"), 1);
    QVERIFY(testsupport::findControl<QLabel>(*m_form, "Image1")->toolTip().isEmpty());
}

void RulesTest::classicNameListTellsWhatTheHoveredNameDraws()
{
    auto *names = testsupport::findControl<QComboBox>(*m_form, "ComboBox4");
    // Going to 1 and back to 0 changes the index at least once whatever it was before, so the name
    // list is refilled before the tips are counted.
    chooseIndex(testsupport::findControl<QComboBox>(*m_form, "ComboBox3"), 1);
    chooseIndex(testsupport::findControl<QComboBox>(*m_form, "ComboBox3"), 0);
    // One set of tips however often the list is filled.
    QCOMPARE(names->findChildren<ui::DrawChanceTips *>().size(), 1);
    names->showPopup();
    QAbstractItemView *view = names->view();
    QTRY_VERIFY(view->isVisible());
    for (int row = 0; row < names->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        // visualRect() is in viewport coordinates, hence the event goes to the viewport and
        // carries the same point mapped to the screen as well.
        const QPoint at = view->visualRect(index).center();
        QHelpEvent hover(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tipOf(*data(), names->itemText(row).toStdString()));
    }
    names->hidePopup();
}

void RulesTest::hatchPageExplainsTheClassicWindowsHatching()
{
    m_form->pickPet(ui::TForm2::MainPet, QStringLiteral("岚背蜥"));
    m_form->pickPet(ui::TForm2::SubPet1, QStringLiteral("赤甲龟"));
    // The order matters: parents first, then this button, then the medicine grid, then Button3,
    // after which the hatched stats are read.
    QTest::mouseClick(testsupport::findControl<QPushButton>(*m_form, "Button2"), Qt::LeftButton);
    // The braces zero every cell, so only the two set below count. The first index picks the stat
    // and the second is the grade less one: [1][4] is grade 5, and [0][0] = 3 means three of grade
    // 1 on the first stat.
    fusion::MedicinePlan plan {};
    plan[1][4] = 20; // twenty grade-5 medicines on 腕力
    plan[0][0] = 3;
    m_form->fillMedicineGrid(plan);
    QTest::mouseClick(testsupport::findControl<QPushButton>(*m_form, "Button3"), Qt::LeftButton);
    fusion::Stats hatched {};
    // Reads UpDown17 to UpDown20, one box per stat in the order of fusion::Stats.
    for (int s = 0; s < 4; ++s)
        hatched[s]
            = testsupport::findControl<QSpinBox>(*m_form, QString("UpDown%1").arg(17 + s))->value();

    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::HatchPage);
    QTest::mouseClick(find<QPushButton>("eggFromForm"), Qt::LeftButton);
    const fusion::HatchExplanation words = fusion::ExplainHatchInWords(m_form->eggStats(), plan);
    // Ties the explanation to the classic window: its steps must end on the very numbers the boxes
    // showed, before its lines are looked for on the page.
    QCOMPARE(words.steps.hatched, hatched);
    const QString shown = find<QTextBrowser>("planExplanation")->toPlainText();
    for (const std::string &line : fusion::HatchExplanationLines(words))
        QVERIFY2(shown.contains(QString::fromStdString(line)), line.c_str());
    // The grid holds this plan already.
    QVERIFY(!find<QPushButton>("planFillGrid")->isEnabled());
}

// Q_OBJECT is used in a .cpp, so the moc output has to be included after the class definition.
QTEST_MAIN(RulesTest)
#include "tst_rules.moc"
