/*
 * Clicks the assistant's copy and paste buttons and compares the status line with the text that
 * the fusion functions build for the same case. Both tests are data-driven: the copy test brings a
 * page to the state its row needs, the paste test loads the clipboard from its row. They share the
 * clipboard of the application, so each writes to it before clicking. The harness opens the
 * windows before each row and closes them after it, and no row may leave a message box in m_sink.
 */
#include "windowfixture.h"

#include "formats/sharecode.h"
#include "fusion/roster.h"
#include "store/rosterfile.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/recipepage.h"
#include "ui/form2.h"
#include "words/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

Q_DECLARE_METATYPE(fusion::SharedSetup)

// Every copy and paste in the assistant says in its status line what it did, in the words
// the page uses too.
class CopyStatusTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase() { useScratchSettings(); }
    void init() { openOnDemoData(); }
    void cleanup() { closeWindows(); }

    void everyCopySaysWhatItCopied_data();
    void everyCopySaysWhatItCopied();
    void pasteSaysWhatItDid_data();
    void pasteSaysWhatItDid();

private:
    // currentMessage() gives only the temporary message, so this is empty once clearMessage() has
    // run.
    QString status() const { return m_assistant->statusBar()->currentMessage(); }
    void click(const QString &name)
    {
        QTest::mouseClick(assistantControl<QPushButton>(name), Qt::LeftButton);
    }
    // The enum value is used directly as the tab index, so the order of the tabs has to match the
    // order of Page.
    void showPage(ui::AssistantWindow::Page page)
    {
        assistantControl<QTabWidget>("assistantPages")->setCurrentIndex(page);
    }
};

void CopyStatusTest::everyCopySaysWhatItCopied_data()
{
    // The button's object name both finds the button and selects the preparation in the test. A
    // new row whose name fits no branch there gets the share code preparation.
    QTest::addColumn<QString>("button");
    QTest::newRow("融合结果 复制") << "outcomeCopy";
    QTest::newRow("反查 复制") << "reverseCopy";
    QTest::newRow("规则 复制") << "rulesCopy";
    QTest::newRow("复制分享码") << "copyShareCodeButton";
    QTest::newRow("最强配方 复制") << "recipeCopy";
    QTest::newRow("复制配方分享码") << "recipeShareCode";
    QTest::newRow("孵化 复制 before any plan") << "planCopy";
}

void CopyStatusTest::everyCopySaysWhatItCopied()
{
    QFETCH(QString, button);
    // Something different on the clipboard first, so the copy is seen to happen.
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    if (button == "outcomeCopy") {
        showPage(ui::AssistantWindow::OutcomePage);
        assistantControl<QLineEdit>("outcomeMain")->setText("岚尾狐");
        assistantControl<QLineEdit>("outcomeSub")->setText("赤甲龟");
        click("outcomeButton");
    } else if (button == "reverseCopy") {
        showPage(ui::AssistantWindow::ReversePage);
        assistantControl<QLineEdit>("reverseFused")->setText("岳鸣凤");
        click("reverseButton");
    } else if (button == "rulesCopy") {
        showPage(ui::AssistantWindow::RulesPage);
    } else if (button.startsWith("recipe")) {
        // Both recipe buttons come through here. The pets are written to the roster file before
        // the search is started.
        fusion::RosterFile(rosterPath().toStdString()).update([](fusion::Roster &kept) {
            kept.add({0, "岚尾狐", {26, 19, 15, 22}, false, {}});
            kept.add({0, "赤甲龟", {40, 12, 8, 20}, false, {}});
        });
        showPage(ui::AssistantWindow::RecipePage);
        assistantControl<QLineEdit>("recipeTarget")->setText("岳鸣凤");
        auto *page = m_assistant->findChild<ui::assistant::RecipePage *>("recipePage");
        // The spy has to be connected before the click. wait() then runs the event loop until the
        // search reports its end, for at most 30 seconds.
        QSignalSpy finished(page, &ui::assistant::RecipePage::solveFinished);
        click("recipeStart");
        QVERIFY(finished.wait(30000));
        assistantControl<QTableView>("recipeTable")->selectRow(0);
    } else if (button == "planCopy") {
        showPage(ui::AssistantWindow::HatchPage);
    } else {
        m_form->pickPet(ui::TForm2::MainPet, "岚尾狐");
    }
    // Without this, a message left by the preparation could pass for the one the copy is to give.
    m_assistant->statusBar()->clearMessage();

    click(button);
    const QString copied = QGuiApplication::clipboard()->text();
    if (button == "planCopy") {
        // With no plan made, the text put there beforehand must still be on the clipboard.
        QCOMPARE(copied, QStringLiteral("别的"));
        QCOMPARE(status(), QString::fromUtf8(fusion::NothingToCopyText()));
        return;
    }
    QVERIFY(copied != QStringLiteral("别的"));
    // The check above would also pass if the button merely emptied the clipboard.
    QVERIFY(!copied.isEmpty());
    // The mark covers the next comparison only, and Continue lets the box check after it still
    // run. Should the comparison start to pass for this row, Qt reports that as a failure, and the
    // mark has to go.
    if (button == "recipeShareCode")
        QEXPECT_FAIL("", "最强配方 puts its share code on the clipboard itself", Continue);
    QCOMPARE(status(), QString::fromStdString(fusion::CopiedText(copied.toStdString())));
    QVERIFY(m_sink.boxes.empty());
}

void CopyStatusTest::pasteSaysWhatItDid_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("applied");
    fusion::SharedSetup setup;
    setup.parents[0] = fusion::SharedPet {"岚背蜥", {13, 17, 6, 13}, true};
    QTest::newRow("a code") << QString::fromStdString(fusion::EncodeShareCode(setup))
                            << QString::fromUtf8(fusion::ShareCodePastedText()) << true;
    const QString empty = QString::fromUtf8(fusion::ClipboardEmptyText());
    QTest::newRow("an empty clipboard") << QString() << empty << false;
    // Whitespace alone counts as an empty clipboard and gives the same words.
    QTest::newRow("only blanks") << QStringLiteral(" \n\t ") << empty << false;
}

void CopyStatusTest::pasteSaysWhatItDid()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, said);
    QFETCH(bool, applied);
    // A pet is picked first so that the window has something to lose: a blank paste that cleared
    // it would show up as a change.
    m_form->pickPet(ui::TForm2::SubPet1, "赤甲龟");
    const fusion::SharedSetup before = m_form->setup();
    QGuiApplication::clipboard()->setText(clipboard);
    click("pasteShareCodeButton");
    QCOMPARE(status(), said);
    // Nothing to paste is no error: no box, and the window as it was.
    QVERIFY(m_sink.boxes.empty());
    // For the code row the setup must differ: 赤甲龟 as a sub pet before, 岚背蜥 as the main pet after.
    // For the blank rows it must be equal.
    QCOMPARE(m_form->setup() == before, !applied);
    if (applied)
        QCOMPARE(m_form->pickedPet(ui::TForm2::MainPet), QStringLiteral("岚背蜥"));
}

QTEST_MAIN(CopyStatusTest)
#include "tst_copystatus.moc"
