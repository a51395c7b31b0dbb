#include "windowfixture.h"

#include "fusion/candidates.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/rule.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/form2.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTest>

#include <memory>

// The assistant on the demo data, beside a classic window it picks pets in.
class AssistantTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchByPinyinInitialsFindsPet_data();
    void searchByPinyinInitialsFindsPet();
    void pickingFromListPicksInClassicWindow();
    void outcomesMatchCoreAndSumToOne_data();
    void outcomesMatchCoreAndSumToOne();
    void reverseListsEveryCandidateOfCore();
    void reversePairsShowMoreAndTotal();
    void planFillsGridAndHatchGivesShownStats();
    void unreachableGoalSaysSo();
    void inputsAndPageSurviveRestart();
    void findAndCopyShortcutsReachTheirPages();
    void badRecordEndsActionWithOneErrorBox();

private:
    void openWindows();
    template <typename T>
    T *find(const QString &name) const
    {
        auto *widget = m_assistant->findChild<T *>(name);
        if (!widget)
            throw std::runtime_error("no control " + name.toStdString());
        return widget;
    }
    template <typename T>
    T *formControl(const QString &name) const
    {
        auto *widget = m_form->findChild<T *>(name);
        if (!widget)
            throw std::runtime_error("no control " + name.toStdString());
        return widget;
    }
    void click(const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QStringList column(const QString &table, int column) const;
    std::shared_ptr<const petdata::PetData> data() const { return m_form->dataFile().current(); }

    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    fusion::Random m_random {7};
    RecordingMessageSink m_sink;
    std::unique_ptr<ui::TForm2> m_form;
    ui::AssistantWindow *m_assistant = nullptr;
};

void AssistantTest::initTestCase()
{
    // Stored settings go to a folder of the test's own, never the user's.
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void AssistantTest::init()
{
    QSettings(QStringLiteral("karvelin"), QStringLiteral("assistant")).clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(KARVELIN_DEMO_DATA_FILE, m_dir->filePath("karvelin.dat")));
    m_sink.boxes.clear();
    openWindows();
}

void AssistantTest::cleanup()
{
    m_form.reset();
    m_assistant = nullptr;
    m_dir.reset();
}

void AssistantTest::openWindows()
{
    m_form = std::make_unique<ui::TForm2>(
        m_dir->filePath("karvelin.dat").toStdString(), KARVELIN_DEMO_PICTURES, m_random, m_sink);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClick(m_form.get(), Qt::Key_F2);
    m_assistant = m_form->assistant();
    QVERIFY(m_assistant);
    QVERIFY(m_assistant->isVisible());
    QVERIFY(!m_assistant->isModal());
    QTRY_VERIFY(m_assistant->searchReady());
}

QStringList AssistantTest::column(const QString &table, int column) const
{
    const QAbstractItemModel *model = find<QTableView>(table)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

void AssistantTest::searchByPinyinInitialsFindsPet_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::newRow("initials") << "lwh"
                              << "岚尾狐";
    QTest::newRow("full pinyin") << "chijiagui"
                                 << "赤甲龟";
    QTest::newRow("part of a name") << "甲龟"
                                    << "赤甲龟";
}

void AssistantTest::searchByPinyinInitialsFindsPet()
{
    QFETCH(QString, typed);
    QFETCH(QString, first);
    const int all = find<QTableView>("petTable")->model()->rowCount();
    QVERIFY(all > 100);
    // QTest types Latin letters only; a Chinese text arrives as an input method commits it.
    if (typed.front().unicode() < 128)
        QTest::keyClicks(find<QLineEdit>("petSearch"), typed);
    else
        find<QLineEdit>("petSearch")->insert(typed);
    const QStringList names = column("petTable", 1);
    QVERIFY(!names.isEmpty());
    QVERIFY(names.size() < all);
    QCOMPARE(names.first(), first);

    find<QLineEdit>("petSearch")->clear();
    QCOMPARE(find<QTableView>("petTable")->model()->rowCount(), all);
}

void AssistantTest::pickingFromListPicksInClassicWindow()
{
    QTest::keyClicks(find<QLineEdit>("petSearch"), "lwh");
    find<QTableView>("petTable")->selectRow(0);
    click("pickMainButton");
    QCOMPARE(formControl<QComboBox>("ComboBox1")->currentText(), QStringLiteral("青岚系"));
    QCOMPARE(formControl<QComboBox>("ComboBox2")->currentText(), QStringLiteral("岚尾狐"));
    QVERIFY(formControl<QComboBox>("ComboBox2")->count() > 1); // the series' names listed
    const fusion::Stats stats = data()->ReadPetStats("岚尾狐");
    for (int s = 0; s < 4; ++s)
        QCOMPARE(formControl<QSpinBox>(QString("UpDown%1").arg(1 + s))->value(), stats[s]);
    QVERIFY(formControl<QSpinBox>("UpDown1")->isEnabled());

    // A fused pet goes through its fused series.
    find<QLineEdit>("petSearch")->setText("岳鸣凤");
    find<QTableView>("petTable")->selectRow(0);
    click("pickFusedButton");
    QCOMPARE(formControl<QComboBox>("ComboBox8")->currentText(), QStringLiteral("岳鸣凤"));
    QVERIFY(m_sink.boxes.empty());
}

void AssistantTest::outcomesMatchCoreAndSumToOne_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<bool>("certain");
    QTest::newRow("certain") << "岚尾狐"
                             << "赤甲龟" << true;
    QTest::newRow("four-element pets") << "岚背蜥"
                                       << "赤螯蟹" << false;
    QTest::newRow("typed as initials") << "lwh"
                                       << "cjg" << true;
}

void AssistantTest::outcomesMatchCoreAndSumToOne()
{
    QFETCH(QString, main);
    QFETCH(QString, sub);
    QFETCH(bool, certain);
    find<QLineEdit>("outcomeMain")->setText(main);
    find<QLineEdit>("outcomeSub")->setText(sub);
    click("outcomeButton");

    const QString mainName = main == "lwh" ? "岚尾狐" : main;
    const QString subName = sub == "cjg" ? "赤甲龟" : sub;
    const auto outcomes
        = fusion::PredictionOdds(*data(), mainName.toStdString(), subName.toStdString());
    const QAbstractItemModel *model = find<QTableView>("outcomeTable")->model();
    QCOMPARE(model->rowCount(), int(outcomes.size()));
    double sum = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const QString name = outcomes[i].name ? QString::fromStdString(*outcomes[i].name)
                                              : QStringLiteral("融合出错");
        QCOMPARE(model->index(int(i), 0).data().toString(), name);
        const double chance = model->index(int(i), 2).data(Qt::UserRole + 1).toDouble();
        QCOMPARE(chance, outcomes[i].probability);
        QVERIFY(model->index(int(i), 3).data().toString().contains("主体出"));
        sum += chance;
    }
    QVERIFY(qAbs(sum - 1.0) < 1e-12);
    const QString summary = find<QLabel>("outcomeSummary")->text();
    QCOMPARE(summary.startsWith("结果确定："), certain);
    QCOMPARE(outcomes.size() == 1, certain);

    click("outcomeCopy");
    if (certain) {
        QCOMPARE(
            QGuiApplication::clipboard()->text(), QStringLiteral("岚尾狐 × 赤甲龟 → 岳鸣凤 100%"));
    } else {
        QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), int(outcomes.size()) - 1);
    }
}

void AssistantTest::reverseListsEveryCandidateOfCore()
{
    find<QLineEdit>("reverseFused")->setText("岳鸣凤");
    find<QComboBox>("reverseFixed")->setCurrentIndex(1); // main fixed, find the sub
    find<QLineEdit>("reverseParent")->setText("岚尾狐");
    click("reverseButton");

    const auto candidates
        = fusion::FindCandidates(*data(), fusion::MissingParent::Sub, "岚尾狐", "岳鸣凤",
            petdata::fusedSeriesIndexOf(data()->ReadPetValue("岳鸣凤", petdata::field::Series)),
            data()->ListSeries());
    QVERIFY(!candidates.empty());
    QStringList expected;
    for (const auto &candidate : candidates)
        expected << QString::fromStdString(candidate.pet);
    QCOMPARE(column("reverseTable", 0), expected);
    QVERIFY(find<QLabel>("reverseSummary")->text().contains(QString::number(candidates.size())));

    // Sorting by chance keeps every candidate.
    find<QTableView>("reverseTable")->sortByColumn(2, Qt::DescendingOrder);
    QStringList sorted = column("reverseTable", 0);
    sorted.sort();
    expected.sort();
    QCOMPARE(sorted, expected);

    // The search text narrows the list to matching pets.
    find<QLineEdit>("reverseFilter")->setText("cjg");
    auto *table = find<QTableView>("reverseTable");
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            shown << table->model()->index(row, 0).data().toString();
    }
    QCOMPARE(shown, QStringList {"赤甲龟"});

    // Double-click puts the pair and the fused pet into the classic window.
    const QModelIndex index = table->model()->index(
        table->model()->match(table->model()->index(0, 0), Qt::DisplayRole, "赤甲龟").first().row(),
        0);
    emit table->doubleClicked(index);
    QCOMPARE(formControl<QComboBox>("ComboBox2")->currentText(), QStringLiteral("岚尾狐"));
    QCOMPARE(formControl<QComboBox>("ComboBox4")->currentText(), QStringLiteral("赤甲龟"));
    QCOMPARE(formControl<QComboBox>("ComboBox8")->currentText(), QStringLiteral("岳鸣凤"));

    // A parent without elements: nothing, and why.
    find<QLineEdit>("reverseFilter")->clear();
    find<QLineEdit>("reverseParent")->setText("没有这只");
    click("reverseButton");
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY2(find<QLabel>("reverseSummary")->text().contains("没有记录"),
        qPrintable(find<QLabel>("reverseSummary")->text()));

    // A 青岚系 sub pet pairs with no series into 晨曦系.
    find<QLineEdit>("reverseFused")->setText("岳曦鹿");
    find<QComboBox>("reverseFixed")->setCurrentIndex(2);
    find<QLineEdit>("reverseParent")->setText("岚尾狐");
    click("reverseButton");
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(find<QLabel>("reverseSummary")->text(),
        QStringLiteral("没有可作主体的宠物：客体1「岚尾狐」属青岚系，和哪个系的宠物融合都得不到"
                       "晨曦系的宠物。"));
}

void AssistantTest::reversePairsShowMoreAndTotal()
{
    find<QLineEdit>("reverseFused")->setText("岳鸣凤");
    find<QComboBox>("reverseFixed")->setCurrentIndex(0);
    click("reverseButton");
    const auto all = fusion::FindPairs(*data(), "岳鸣凤", 100000);
    QVERIFY(all.total > 200);
    const QAbstractItemModel *model = find<QTableView>("reverseTable")->model();
    QCOMPARE(model->rowCount(), 200);
    QVERIFY(find<QLabel>("reverseSummary")->text().contains(QString::number(all.total)));
    QVERIFY(find<QPushButton>("reverseMore")->isEnabled());
    click("reverseMore");
    QCOMPARE(std::size_t(model->rowCount()), std::min<std::size_t>(400, all.total));

    click("reverseCopy");
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.value(1),
        QStringLiteral("%1 × %2 → 岳鸣凤 100%")
            .arg(QString::fromStdString(all.pairs[0].main),
                QString::fromStdString(all.pairs[0].sub)));
}

void AssistantTest::planFillsGridAndHatchGivesShownStats()
{
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::HatchPage);
    const fusion::Stats egg {25, 18, 12, 9};
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("eggStat%1").arg(s))->setValue(egg[s]);
    find<QLineEdit>("inventory14")->setText("2"); // at most two grade-5 attack medicines
    find<QComboBox>("planGoal")->setCurrentIndex(1); // highest attack
    click("planButton");

    fusion::MedicineInventory inventory;
    inventory[1][4] = 2;
    const auto best = fusion::FindBestPlan(egg, inventory, fusion::MaximizeStat {1}, 40);
    QVERIFY(best);
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            QCOMPARE(
                find<QSpinBox>(QString("planCell%1%2").arg(s).arg(g))->value(), best->plan[s][g]);
    }
    const QString summary = find<QLabel>("planSummary")->text();
    QVERIFY2(summary.contains(QString("用药 %1 瓶").arg(best->medicines)), qPrintable(summary));

    click("planFillGrid");
    auto *grid = formControl<QTableWidget>("StringGrid1");
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            QCOMPARE(grid->item(1 + s, 1 + g)->text(), QString::number(best->plan[s][g]));
    }
    for (int s = 0; s < 4; ++s)
        formControl<QSpinBox>(QString("UpDown%1").arg(13 + s))->setValue(egg[s]);
    QTest::mouseClick(formControl<QPushButton>("Button3"), Qt::LeftButton);
    for (int s = 0; s < 4; ++s) {
        const int shown = formControl<QSpinBox>(QString("UpDown%1").arg(17 + s))->value();
        QCOMPARE(shown, best->hatched[s]);
    }
    QVERIFY(summary.contains(QString("孵化后 体%1 攻%2 防%3 敏%4")
                                 .arg(best->hatched[0])
                                 .arg(best->hatched[1])
                                 .arg(best->hatched[2])
                                 .arg(best->hatched[3])));

    // The explanation follows the plan as it is changed by hand.
    find<QSpinBox>("planCell00")->setValue(20);
    fusion::MedicinePlan changed = best->plan;
    changed[0][0] = 20;
    const auto steps = fusion::ExplainHatch(egg, changed);
    QVERIFY(find<QTextBrowser>("planExplanation")
                ->toPlainText()
                .contains(QString("E=%1，T=E+G÷2=%2").arg(steps.eggTotal).arg(steps.spreadBase)));

    click("planCopy");
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(
        copied.startsWith(QStringLiteral("宠物蛋 体25 攻18 防12 敏9，喂 ")), qPrintable(copied));
    QVERIFY2(copied.endsWith(QString("（共 %1 瓶）→ 孵化 体%2 攻%3 防%4 敏%5")
                                 .arg(best->medicines)
                                 .arg(best->hatched[0])
                                 .arg(best->hatched[1])
                                 .arg(best->hatched[2])
                                 .arg(best->hatched[3])),
        qPrintable(copied));
}

void AssistantTest::unreachableGoalSaysSo()
{
    find<QComboBox>("planGoal")->setCurrentIndex(5);
    find<QSpinBox>("planTarget0")->setValue(60);
    find<QSpinBox>("planTarget1")->setValue(60);
    find<QSpinBox>("planTarget2")->setValue(60);
    find<QSpinBox>("planTarget3")->setValue(60);
    click("planButton");
    QCOMPARE(find<QLabel>("planSummary")->text(), QStringLiteral("没有能达到目标的方案"));
}

void AssistantTest::inputsAndPageSurviveRestart()
{
    find<QLineEdit>("petSearch")->setText("lwh");
    find<QLineEdit>("outcomeMain")->setText("岚尾狐");
    find<QSpinBox>("eggStat2")->setValue(33);
    find<QLineEdit>("inventory32")->setText("7");
    find<QSpinBox>("planCap")->setValue(25);
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::ReversePage);
    m_assistant->resize(1000, 700);
    m_form.reset();

    openWindows();
    QCOMPARE(
        find<QTabWidget>("assistantPages")->currentIndex(), int(ui::AssistantWindow::ReversePage));
    QCOMPARE(find<QLineEdit>("petSearch")->text(), QStringLiteral("lwh"));
    QCOMPARE(column("petTable", 1).value(0), QStringLiteral("岚尾狐"));
    QCOMPARE(find<QLineEdit>("outcomeMain")->text(), QStringLiteral("岚尾狐"));
    QCOMPARE(find<QSpinBox>("eggStat2")->value(), 33);
    QCOMPARE(find<QLineEdit>("inventory32")->text(), QStringLiteral("7"));
    QCOMPARE(find<QSpinBox>("planCap")->value(), 25);
    QCOMPARE(m_assistant->size(), QSize(1000, 700));
}

void AssistantTest::findAndCopyShortcutsReachTheirPages()
{
    QVERIFY(QTest::qWaitForWindowActive(m_assistant));
    auto *pages = find<QTabWidget>("assistantPages");
    pages->setCurrentIndex(ui::AssistantWindow::HatchPage);
    find<QSpinBox>("eggStat0")->setFocus();
    QTest::keyClick(m_assistant, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), int(ui::AssistantWindow::PetPage));
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("petSearch"));

    // Each page copies its own answer, whichever of its controls has the focus.
    find<QLineEdit>("outcomeMain")->setText("岚尾狐");
    find<QLineEdit>("outcomeSub")->setText("赤甲龟");
    click("outcomeButton");
    click("planButton");
    const struct
    {
        ui::AssistantWindow::Page page;
        const char *focus;
        QString expected;
    } rows[] = {
        {ui::AssistantWindow::OutcomePage, "outcomeTable", "岚尾狐 × 赤甲龟 → 岳鸣凤 100%"},
        {ui::AssistantWindow::HatchPage, "planFillGrid", "宠物蛋 体0 攻0 防0 敏0，喂 "},
    };
    for (const auto &row : rows) {
        QGuiApplication::clipboard()->clear();
        pages->setCurrentIndex(row.page);
        find<QWidget>(row.focus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(QGuiApplication::clipboard()->text().startsWith(row.expected), row.focus);
        QCOMPARE(QGuiApplication::clipboard()->text(), m_assistant->copyText(row.page));
    }
    QVERIFY(m_assistant->copyText(ui::AssistantWindow::PetPage).isEmpty());
}

void AssistantTest::badRecordEndsActionWithOneErrorBox()
{
    // The file changes under the running program: 岚尾狐's record loses its series.
    QFile file(m_dir->filePath("karvelin.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray broken = file.readAll();
    file.close();
    const QByteArray record = QStringLiteral("岚尾狐=0,1,0,24,7,33,38,87,0,0,0,2000,0").toUtf8();
    QVERIFY(broken.contains(record));
    broken.replace(record, QStringLiteral("岚尾狐=0,1,0,24,7,33,38,87,0,0,0,2000,x0").toUtf8());
    writeFile(m_dir->filePath("karvelin.dat"), broken);

    find<QLineEdit>("outcomeMain")->setText("岚尾狐");
    find<QLineEdit>("outcomeSub")->setText("赤甲龟");
    click("outcomeButton");
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, m_form->windowTitle());
    QVERIFY2(m_sink.boxes[0].text.contains("x0"), qPrintable(m_sink.boxes[0].text));

    // The next action works on the same version.
    find<QLineEdit>("outcomeMain")->setText("岚背蜥");
    click("outcomeButton");
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(find<QTableView>("outcomeTable")->model()->rowCount() > 0);
}

QTEST_MAIN(AssistantTest)
#include "tst_assistant.moc"
