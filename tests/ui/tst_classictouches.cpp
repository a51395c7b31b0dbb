/*
 * Drives the window with simulated picks, clicks and keys over a fixture data file and checks the
 * extra texts it gives beside its main results. The window is created inside the tests that need
 * one, so a test can rewrite the data file first. Message boxes are read back from m_sink, and
 * m_random fixes the draw behind a chance result. A series is picked before a name, because the
 * name list is filled from the chosen series.
 */
#include "windowfixture.h"

#include "fusion/candidates.h"
#include "fusion/rule.h"
#include "ui/application.h"
#include "ui/resulttexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

// The classic window's additions around its unchanged layout: Qt's Chinese texts,
// the odds note, the reverse search's details and the tooltips.
class ClassicTouchesTest : public QObject, private WindowHarness
{
    Q_OBJECT

private slots:
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    void qtStandardTextsReadChinese();
    void reverseSearchBoxAddsHeadingAndEveryCandidate();
    void reverseSearchFindingNothingSaysWhy();
    void drawnQueryShowsEveryOutcomeNearFusedPet();
    void elementBarsTellExactValues();
    void gridTooltipCountsMedicinesAndTellsOfCap();
    void seriesChangeGreysParentUntilNamePicked();
};

void ClassicTouchesTest::qtStandardTextsReadChinese()
{
    QVERIFY(ui::installQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    // The box is never executed, so nothing waits for a click. This checks the text a real button
    // receives, where the line above asks the translator directly.
    QMessageBox box(QMessageBox::NoIcon, "t", "x", QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

void ClassicTouchesTest::reverseSearchBoxAddsHeadingAndEveryCandidate()
{
    createForm();
    choose(list(3), "青木系");
    choose(list(4), "碧水龟");
    choose(list(7), "晨曦系");
    // Picked by position because 晨曦鹿 stands twice in this list, at 0 and at 2.
    chooseIndex(list(8), 0);
    // No main pet was picked, and that gap is what turns the query into a search for main pets.
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);

    QCOMPARE(m_sink.boxes.size(), size_t(1));
    const RecordingMessageSink::Box &box = m_sink.boxes[0];
    QCOMPARE(box.text, QStringLiteral("青木系青木小鹿\r")); // unchanged
    QCOMPARE(box.informative, QStringLiteral("可作主体的宠物（本次列出 1 个）"));

    ui::TForm2 &form = *m_form;
    const auto data = form.dataFile().current();
    // The expected candidates come from the fusion code itself, so the check is that the box shows
    // them all in the same order, one line each.
    const auto candidates = fusion::FindCandidates(
        *data, fusion::MissingParent::Main, "碧水龟", "晨曦鹿", 3, data->ListSeries());
    const QStringList lines = box.detailed.split('\n');
    QCOMPARE(lines.size(), qsizetype(candidates.size()));
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QString pet = QString::fromStdString(candidates[i].pet);
        QVERIFY2(lines[int(i)].contains(pet), qPrintable(lines[int(i)]));
        // The mark must be absent for the one pet named in the box's text and present for each
        // other candidate.
        QCOMPARE(lines[int(i)].contains("本次未列出"), pet != "青木小鹿");
    }
}

void ClassicTouchesTest::reverseSearchFindingNothingSaysWhy()
{
    createForm();
    // 图鼠 has no element at all: nothing can pair with it.
    choose(list(3), "赤焰系");
    choose(list(4), "图鼠");
    choose(list(7), "晨曦系");
    // The fused pet is chosen properly here, so the empty result comes from the sub pet alone.
    chooseIndex(list(8), 0);
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);

    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QCOMPARE(m_sink.boxes[0].text, QString());
    QVERIFY2(m_sink.boxes[0].informative.contains("没有任何元素"),
        qPrintable(m_sink.boxes[0].informative));
    QCOMPARE(m_sink.boxes[0].detailed, QString());

    // With a 赤焰系 sub pet only series the file has no pets of give 晨曦系: the box
    // names them (by number, as the file names only two series).
    m_sink.boxes.clear();
    // The series and the fused pet stay as picked; changing just the sub pet leads to the second
    // explanation.
    choose(list(4), "赤焰狐");
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QCOMPARE(m_sink.boxes[0].informative,
        QStringLiteral(
            "没有可作主体的宠物：能与客体1「赤焰狐」融合出「晨曦鹿」这一系的是第2系、第4系、"
            "第7系、第10系、第13系、第16系、第19系、第22系、第25系、第28系，"
            "数据文件里这些系没有宠物。"));
}

// The replaced numbers are the pet's four elements: 30,0,0,0 becomes 10,55,10,9, so the main pet
// no longer has a single element and the result depends on a draw.
void ClassicTouchesTest::drawnQueryShowsEveryOutcomeNearFusedPet()
{
    // A main pet of all four elements draws earth or water; with 碧水龟 one gives 晨曦鹿,
    // the other a code the fixture names no pet for.
    writeFile(dataPath(),
        fixtureDataFile().replace(
            "青木小鹿=0,0,0,20,15,12,9,30,0,0,0,1,0", "青木小鹿=0,0,0,20,15,12,9,10,55,10,9,1,0"));
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    choose(list(3), "青木系");
    choose(list(4), "碧水龟");
    const auto outcomes
        = fusion::PredictionOdds(*m_form->dataFile().current(), "青木小鹿", "碧水龟");
    // Two outcomes are the premise of the test: one that names a pet and one that ends in the
    // error box.
    QCOMPARE(outcomes.size(), std::size_t(2));

    // A failed draw brings the usual box and no note; try seeds until one gives 晨曦鹿.
    auto *query = control<QPushButton>("Button1");
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        // Cleared on each round, since an empty sink is the sign that this seed's draw succeeded.
        m_sink.boxes.clear();
        m_random.setState(seed);
        QTest::mouseClick(query, Qt::LeftButton);
        if (m_sink.boxes.empty())
            break;
        QCOMPARE(m_sink.boxes[0].text, QStringLiteral("融合出错！")); // and no note
        QVERIFY(!QToolTip::isVisible());
    }
    // Catches the case where all 200 seeds failed and the loop ran out without a break.
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(list(8)->currentText(), QStringLiteral("晨曦鹿"));
    QVERIFY(QToolTip::isVisible());
    const QString note = QToolTip::text();
    for (const fusion::Outcome &outcome : outcomes)
        QVERIFY2(note.contains(ui::percentText(outcome.probability)), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("晨曦鹿 ")), qPrintable(note));
    // The mark for the current result stands exactly once, and the next check ties it to the line
    // of the pet that was drawn.
    QCOMPARE(note.count(QStringLiteral("← 本次")), 1);
    QVERIFY(note.split('\n').filter(QStringLiteral("← 本次")).first().startsWith("晨曦鹿"));

    // The note covers none of the boxes the player reads the result in.
    const QWidget *tip = nullptr;
    // QToolTip tells its text and visibility but not its position, so the label is found by the
    // object name Qt gives it.
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            tip = widget;
    }
    QVERIFY(tip);
    const QWidget *fusedPanel = list(8)->parentWidget();
    QList<const QWidget *> read {list(7), list(8)};
    for (const QSpinBox *box : fusedPanel->findChildren<QSpinBox *>())
        read << box;
    for (const QWidget *box : read) {
        // The note is a top-level window with a geometry in screen coordinates, so each box is
        // mapped to the screen before the two are compared.
        const QRect shown(box->mapToGlobal(QPoint(0, 0)), box->size());
        QVERIFY2(!tip->geometry().intersects(shown), qPrintable(box->objectName()));
    }
}

// A bar has one square for each full ten, so 55 and 50 look alike and 9 shows nothing; the tooltip
// carries the exact number.
void ClassicTouchesTest::elementBarsTellExactValues()
{
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "五行兽");
    const QStringList expected = {"地 100", "水 55", "火 10", "风 9"};
    for (int e = 0; e < 4; ++e)
        QCOMPARE(label(QString("Panel%1").arg(1 + e))->toolTip(), expected[e]);
}

void ClassicTouchesTest::gridTooltipCountsMedicinesAndTellsOfCap()
{
    createForm();
    auto *grid = control<QTableWidget>("StringGrid1");
    grid->item(1, 1)->setText("30");
    auto edit = [&](int column, int row, const QString &keys) {
        grid->setCurrentCell(row, column);
        grid->editItem(grid->item(row, column));
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
        QVERIFY(editor);
        // Selecting the old text makes the first typed digit replace it instead of being added to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, keys);
    };
    edit(2, 1, "5");
    QCOMPARE(grid->toolTip(), QStringLiteral("已用 35/40"));
    // Checked after each key: the 1 gives 30 + 5 + 1 = 36 and stays, then 15 would give 50, so the
    // cell is cut to 40 - 35 = 5.
    edit(3, 2, "15");
    QCOMPARE(grid->toolTip(), QStringLiteral("已用 40/40（已达上限，刚才的数量被减为 5）"));
}

// After a change of series the panel still shows the former pet, which no longer matches the
// lists. Greying marks that state, and picking a name ends it.
void ClassicTouchesTest::seriesChangeGreysParentUntilNamePicked()
{
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    QVERIFY(control<QSpinBox>("UpDown1")->isEnabled());

    choose(list(1), "赤焰系");
    QCOMPARE(stats(1), QList<int>({20, 15, 12, 9})); // values stay
    // The first and the last of the panel's four stat boxes stand for the whole group.
    for (const char *name : {"UpDown1", "UpDown4"})
        QVERIFY(!control<QSpinBox>(name)->isEnabled());
    QVERIFY(!label("Panel1")->isEnabled());
    QVERIFY(!label("Image1")->isEnabled());
    QVERIFY(control<QSpinBox>("UpDown5")->isEnabled()); // other panels untouched

    choose(list(2), "赤焰狐");
    QVERIFY(control<QSpinBox>("UpDown1")->isEnabled());
    QVERIFY(label("Panel1")->isEnabled());
    QVERIFY(label("Image1")->isEnabled());
}

QTEST_MAIN(ClassicTouchesTest)
#include "tst_classictouches.moc"
