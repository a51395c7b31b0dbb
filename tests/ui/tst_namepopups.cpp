#include "windowfixture.h"

#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/petnameedit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// Typed as keys that carry the text, as an input method hands over Chinese.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
}

} // namespace

// A name picked from a box's popup finishes what the player started in that box.
class NamePopupsTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase() { useScratchSettings(); }
    void init() { openOnDemoData(); }
    void cleanup() { closeWindows(); }

    void pickFromPopupAnswers_data();
    void pickFromPopupAnswers();
    void pickAmongOfferedChoicesSaysSo();

private:
    template <typename T>
    T *find(const QString &name) const
    {
        return assistantControl<T>(name);
    }
};

void NamePopupsTest::pickFromPopupAnswers_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("otherBox");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("button"); // the page's own button, clicked to ask; else Enter
    QTest::addColumn<QString>("answer"); // the label the answer shows in
    QTest::addColumn<QString>("shows");

    using W = ui::AssistantWindow;
    // On the demo data "lwh" is 岚尾狐, 露尾狐 and 雷尾狐, "lingxi" four fused 灵犀.
    // clang-format off
    QTest::newRow("融合结果, Enter")
        << int(W::OutcomePage) << "outcomeMain" << "outcomeSub" << "赤甲龟" << "lwh" << "岚尾狐"
        << "" << "outcomeSummary" << "岚尾狐 × 赤甲龟 →";
    QTest::newRow("融合结果, 查询 clicked")
        << int(W::OutcomePage) << "outcomeSub" << "outcomeMain" << "赤甲龟" << "lwh" << "露尾狐"
        << "outcomeButton" << "outcomeSummary" << "赤甲龟 × 露尾狐 →";
    QTest::newRow("规则, 算例子 clicked")
        << int(W::RulesPage) << "rulesMain" << "rulesSub" << "赤甲龟" << "lwh" << "雷尾狐"
        << "rulesButton" << "rulesText" << "雷尾狐";
    QTest::newRow("反查, the fused pet")
        << int(W::ReversePage) << "reverseFused" << "" << "" << "lingxi" << "澜灵犀"
        << "reverseButton" << "reverseSummary" << "澜灵犀";
    QTest::newRow("最强配方, the target")
        << int(W::RecipePage) << "recipeTarget" << "" << "" << "lingxi" << "炽灵犀"
        << "recipeStart" << "recipeStatus" << "炽灵犀";
    // clang-format on
}

void NamePopupsTest::pickFromPopupAnswers()
{
    QFETCH(int, page);
    QFETCH(QString, box);
    QFETCH(QString, otherBox);
    QFETCH(QString, otherText);
    QFETCH(QString, typed);
    QFETCH(QString, pick);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, shows);

    find<QTabWidget>("assistantPages")->setCurrentIndex(page);
    m_assistant->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_assistant));
    if (!otherBox.isEmpty())
        find<QLineEdit>(otherBox)->setText(otherText);
    auto *edit = find<QLineEdit>(box);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, typed);
    if (button.isEmpty())
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    QAbstractItemView *popup = edit->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    int row = -1;
    for (int i = 0; i < popup->model()->rowCount(); ++i) {
        if (popup->model()->index(i, 0).data().toString() == pick)
            row = i;
    }
    QVERIFY(row >= 0);
    const QRect at = popup->visualRect(popup->model()->index(row, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at.center());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(edit->text(), pick);
    // The answer is for the pick (最强配方 gives it from its search), and no note still
    // asks which pet was meant.
    QWidget *shown = find<QWidget>(answer);
    auto text = [&] {
        return shown->property(qobject_cast<QLabel *>(shown) ? "text" : "plainText").toString();
    };
    QTRY_VERIFY2(text().contains(shows), qPrintable(text()));
    for (const QLabel *label :
        find<QTabWidget>("assistantPages")->currentWidget()->findChildren<QLabel *>())
        QVERIFY2(!label->text().contains("可指"), qPrintable(label->text()));
    QVERIFY(m_sink.boxes.empty());
}

// 我的宠物 adds only on a pick among the choices its 添加 offered, not on every name
// completed while the player types (the stats may still be to come).
void NamePopupsTest::pickAmongOfferedChoicesSaysSo()
{
    QWidget page;
    auto *edit = new ui::assistant::PetNameEdit(
        fusion::PetKind::Parent, QStringLiteral("name"), QString(), &page);
    auto *other = new QLineEdit(&page);
    other->move(0, 40);
    edit->setNames({"岚尾狐", "露尾狐", "雷尾狐", "赤甲龟"});
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QSignalSpy picked(edit, &ui::assistant::PetNameEdit::picked);
    QSignalSpy choice(edit, &ui::assistant::PetNameEdit::choicePicked);
    QAbstractItemView *popup = edit->completer()->popup();
    auto pickRow = [&](int row) {
        QTRY_VERIFY(popup->isVisible());
        const QRect at = popup->visualRect(popup->model()->index(row, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at.center());
        QTRY_VERIFY(!popup->isVisible());
    };

    edit->setFocus();
    typeText(edit, QStringLiteral("尾"));
    pickRow(1);
    QCOMPARE(edit->text(), QStringLiteral("露尾狐"));
    QCOMPARE(picked.size(), 1);
    QCOMPARE(choice.size(), 0);

    // Offered after the focus went elsewhere, as after a click on the page's button.
    other->setFocus();
    edit->setText("lwh");
    edit->offer({"岚尾狐", "露尾狐", "雷尾狐"});
    pickRow(2);
    QCOMPARE(edit->text(), QStringLiteral("雷尾狐"));
    QCOMPARE(picked.size(), 2);
    QCOMPARE(choice.size(), 1);

    // The offer is over: typing completes names again, and their pick is no choice.
    edit->clear();
    typeText(edit, QStringLiteral("赤"));
    pickRow(0);
    QCOMPARE(edit->text(), QStringLiteral("赤甲龟"));
    QCOMPARE(picked.size(), 3);
    QCOMPARE(choice.size(), 1);
}

QTEST_MAIN(NamePopupsTest)
#include "tst_namepopups.moc"
