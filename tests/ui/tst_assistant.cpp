/*
 * Drives the assistant window by its controls on a demo data file and checks what it shows against
 * the fusion core, asked directly on the same data. The harness opens a classic window and an
 * assistant for a test function. The test finds controls by object name, types and clicks, then
 * compares tables, summaries and the clipboard with results computed here. What the assistant
 * hands over is read back from the classic window's controls, and message boxes land in a
 * recording sink instead of on the screen. Expected lists keep the core's order, so most
 * comparisons check order as well as content.
 */
#include "windowfixture.h"

#include "fusion/candidates.h"
#include "fusion/hatch.h"
#include "fusion/medicineplan.h"
#include "fusion/odds.h"
#include "fusion/rule.h"
#include "search/petnames.h"
#include "search/petsearch.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/form2.h"
#include "words/outcomes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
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
class AssistantTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    // QTest finds these three by name: initTestCase runs once before all tests, init and cleanup
    // run around each test function and each of its data rows. So no test sees windows that
    // another one left behind.
    void initTestCase();
    void init();
    void cleanup();

    // A slot named like a test plus _data fills that test's table. QTest runs it first, then calls
    // the test once for each row.
    void searchByPinyinInitialsFindsPet_data();
    void searchByPinyinInitialsFindsPet();
    void seriesFilterShowsOneSeries();
    void pickingFromListPicksInClassicWindow();
    void outcomesMatchCoreAndSumToOne_data();
    void outcomesMatchCoreAndSumToOne();
    void reverseListsEveryCandidateOfCore();
    void typedNamesResolveOrAsk_data();
    void typedNamesResolveOrAsk();
    void severalPetsArePickedFromTheBox();
    void reverseFilterNarrowsTheWholeAnswer();
    void reversePairsShowMoreAndTotal();
    void planFillsGridAndHatchGivesShownStats();
    void unreachableTargetsShowTheClosestPlanInPlaceOfTheOld();
    void inputsAndPageSurviveRestart();
    void findAndCopyShortcutsReachTheirPages();
    void badRecordEndsActionWithOneErrorBox();

private:
    // Searches the whole widget tree of the assistant by object name and type. A wrong name or a
    // wrong T ends in an exception that carries the name, not in a null pointer used further on.
    // The window keeps ownership of the widget.
    template <typename T>
    T *find(const QString &name) const
    {
        auto *widget = m_assistant->findChild<T *>(name);
        if (!widget)
            throw std::runtime_error("no control " + name.toStdString());
        return widget;
    }
    // Does for the classic window what find() does for the assistant. Its controls have numbered
    // names, so a typical caller builds the name from a stat's index.
    template <typename T>
    T *formControl(const QString &name) const
    {
        auto *widget = m_form->findChild<T *>(name);
        if (!widget)
            throw std::runtime_error("no control " + name.toStdString());
        return widget;
    }
    // The click goes to the button itself, so the page it sits on need not be the current one;
    // several tests press buttons of pages they never open.
    void click(const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Gives the display texts of one column, top to bottom in the model's current order. Rows that
    // the view merely hides are included, so a test of hidden rows must ask the view.
    QStringList column(const QString &table, int column) const;
    // Gives the version of the data file that the classic window holds at the time of the call, so
    // expectations come from the same data as the answers shown. The shared pointer keeps that
    // version alive while it is used.
    std::shared_ptr<const petdata::PetData> data() const { return m_form->dataFile().current(); }
};

void AssistantTest::initTestCase()
{
    useScratchSettings();
}

void AssistantTest::init()
{
    openOnDemoData();
}

void AssistantTest::cleanup()
{
    closeWindows();
}

QStringList AssistantTest::column(const QString &table, int column) const
{
    // The view's own model is read, so sorting the view changes the order returned here.
    const QAbstractItemModel *model = find<QTableView>(table)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

void AssistantTest::searchByPinyinInitialsFindsPet_data()
{
    // The typed text need not be unique: only the first hit is fixed by a row, since "lwh" fits
    // further pets too.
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
    // The unfiltered row count is taken before typing. It is the measure both for the list getting
    // shorter and for it coming back whole.
    const int all = find<QTableView>("petTable")->model()->rowCount();
    // Guards the comparisons below: on an empty or tiny list a search that filters nothing could
    // go unnoticed.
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

    // Emptying the box must bring back every row, not keep the last result.
    find<QLineEdit>("petSearch")->clear();
    QCOMPARE(find<QTableView>("petTable")->model()->rowCount(), all);
}

void AssistantTest::seriesFilterShowsOneSeries()
{
    // A parent series and a fused one (the fifth of "融合系"): the pets listed under each.
    auto *filter = find<QComboBox>("petSeriesFilter");
    // The number is the series value the core takes. Fused series count from 30, so the fifth one,
    // index 4, is 30 + 4 = 34.
    for (const auto &[name, value] : {std::pair {"青岚系", 0}, std::pair {"凤鸣系", 30 + 4}}) {
        const int entry = filter->findText(name);
        // findText gives -1 for a missing text, and entry 0 is no series looked for here, so both
        // must fail.
        QVERIFY(entry > 0);
        filter->setCurrentIndex(entry);
        // Qt emits activated only when a user chooses an entry, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit filter->activated(entry);
        std::vector<std::string> expected;
        data()->ListPetsOfSeries(value, expected);
        QStringList names;
        for (const std::string &pet : expected)
            names << QString::fromStdString(pet);
        QCOMPARE(column("petTable", 1), names);
    }
}

void AssistantTest::pickingFromListPicksInClassicWindow()
{
    QTest::keyClicks(find<QLineEdit>("petSearch"), "lwh");
    // The pick buttons act on the selected row, so a row has to be selected after the search has
    // narrowed the list.
    find<QTableView>("petTable")->selectRow(0);
    click("pickMainButton");
    QCOMPARE(formControl<QComboBox>("ComboBox1")->currentText(), QStringLiteral("青岚系"));
    QCOMPARE(formControl<QComboBox>("ComboBox2")->currentText(), QStringLiteral("岚尾狐"));
    QVERIFY(formControl<QComboBox>("ComboBox2")->count() > 1); // the series' names listed
    const fusion::Stats stats = data()->ReadPetStats("岚尾狐");
    // The spin boxes count from 1 and the stats from 0: UpDown1 shows stat 0 and UpDown4 shows
    // stat 3.
    for (int s = 0; s < 4; ++s)
        QCOMPARE(formControl<QSpinBox>(QString("UpDown%1").arg(1 + s))->value(), stats[s]);
    QVERIFY(formControl<QSpinBox>("UpDown1")->isEnabled());

    // A fused pet goes through its fused series.
    find<QLineEdit>("petSearch")->setText("岳鸣凤");
    // The new search text changed the rows, so the selection is made afresh before the button is
    // pressed.
    find<QTableView>("petTable")->selectRow(0);
    click("pickFusedButton");
    QCOMPARE(formControl<QComboBox>("ComboBox8")->currentText(), QStringLiteral("岳鸣凤"));
    // Neither pick may have raised a message box; the sink would have recorded it.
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
}

void AssistantTest::outcomesMatchCoreAndSumToOne()
{
    QFETCH(QString, main);
    QFETCH(QString, sub);
    QFETCH(bool, certain);
    find<QLineEdit>("outcomeMain")->setText(main);
    find<QLineEdit>("outcomeSub")->setText(sub);
    click("outcomeButton");

    // The expected outcomes come straight from the core, in the order in which the table has to
    // list them.
    const auto outcomes = fusion::PredictionOdds(*data(), main.toStdString(), sub.toStdString());
    const QAbstractItemModel *model = find<QTableView>("outcomeTable")->model();
    QCOMPARE(model->rowCount(), int(outcomes.size()));
    double sum = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const QString name = QString::fromStdString(fusion::OutcomeName(outcomes[i]));
        QCOMPARE(model->index(int(i), 0).data().toString(), name);
        // This role holds the chance as a number. The display text would not do for comparing with
        // the core or for adding up.
        const double chance = model->index(int(i), 2).data(Qt::UserRole + 1).toDouble();
        QCOMPARE(chance, outcomes[i].probability);
        QVERIFY(model->index(int(i), 3).data().toString().contains("主体出"));
        sum += chance;
    }
    // The chances are doubles, and adding them can leave a tiny rounding error, hence a tolerance
    // instead of equality.
    QVERIFY(qAbs(sum - 1.0) < 1e-12);
    const QString summary = find<QLabel>("outcomeSummary")->text();
    // The wording and the number of outcomes must both agree with the row: a single outcome is
    // announced as certain, and several never are.
    QCOMPARE(summary.startsWith("结果确定："), certain);
    QCOMPARE(outcomes.size() == 1, certain);

    click("outcomeCopy");
    if (certain) {
        QCOMPARE(
            QGuiApplication::clipboard()->text(), QStringLiteral("岚尾狐 × 赤甲龟 → 岳鸣凤 100%"));
    } else {
        // One line per outcome with no line break after the last, so four outcomes give three
        // breaks.
        QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), int(outcomes.size()) - 1);
    }
}

void AssistantTest::reverseListsEveryCandidateOfCore()
{
    find<QLineEdit>("reverseFused")->setText("岳鸣凤");
    find<QComboBox>("reverseFixed")->setCurrentIndex(1); // main fixed, find the sub
    find<QLineEdit>("reverseParent")->setText("岚尾狐");
    click("reverseButton");

    // The core is told which parent is missing, the known parent, the fused pet and the index of
    // its fused series, which is derived from the series field of its record.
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
    // Both lists are put in text order before comparing, so only their content counts and the
    // order by chance drops out.
    QStringList sorted = column("reverseTable", 0);
    sorted.sort();
    expected.sort();
    QCOMPARE(sorted, expected);

    // The search text narrows the list to matching pets.
    find<QLineEdit>("reverseFilter")->setText("cjg");
    // With one parent fixed, the filter hides rows in the view and leaves them in the model.
    // column() would still return them all, so isRowHidden decides here.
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
    // The signal is emitted directly, with the row looked up by name, because sorting by chance
    // has moved the pets from the core's order.
    emit table->doubleClicked(index);
    QCOMPARE(formControl<QComboBox>("ComboBox2")->currentText(), QStringLiteral("岚尾狐"));
    QCOMPARE(formControl<QComboBox>("ComboBox4")->currentText(), QStringLiteral("赤甲龟"));
    QCOMPARE(formControl<QComboBox>("ComboBox8")->currentText(), QStringLiteral("岳鸣凤"));

    // The filter outlives a query, so it has to be emptied before the next one or it would narrow
    // that answer too.
    find<QLineEdit>("reverseFilter")->clear();

    // A 青岚系 sub pet pairs with no series into 晨曦系.
    find<QLineEdit>("reverseFused")->setText("岳曦鹿");
    find<QComboBox>("reverseFixed")->setCurrentIndex(2);
    find<QLineEdit>("reverseParent")->setText("岚尾狐");
    click("reverseButton");
    // An empty answer must come with its reason: the summary names the parent's series and the
    // series that cannot be reached.
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(find<QLabel>("reverseSummary")->text(),
        QStringLiteral("没有可作主体的宠物：客体1「岚尾狐」属青岚系，和哪个系的宠物融合都得不到"
                       "晨曦系的宠物。"));
}

void AssistantTest::typedNamesResolveOrAsk_data()
{
    QTest::addColumn<QString>("page"); // "outcome": main and sub; "reverse": fused and main
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("summary"); // its first line
    QTest::addColumn<bool>("answered");
    // On the demo data "lwh" is 岚尾狐, 露尾狐 and 雷尾狐; "hu" starts 幻雪狮's pinyin.
    // clang-format off
    QTest::newRow("abbreviations used and said") << "outcome" << "cjg" << "lanweihu"
        << "cjg → 赤甲龟，lanweihu → 岚尾狐" << true;
    // Names typed in full need no line saying how they were read, so the answer itself comes
    // first.
    QTest::newRow("exact names") << "outcome" << "岚尾狐" << "赤甲龟"
        << "结果确定：岚尾狐 × 赤甲龟 → 岳鸣凤 100%" << true;
    QTest::newRow("several pets") << "outcome" << "lwh" << "赤甲龟"
        << "“lwh”可指 3 只宠物，请选一只。" << false;
    // The expected text stops before the number of pets, since the test compares only the
    // beginning of the line.
    QTest::newRow("fused pet never a parent") << "outcome" << "hu" << "赤甲龟"
        << "“hu”可指" << false;
    QTest::newRow("typo") << "outcome" << "岚尾狐" << "qqq"
        << "没有名为“qqq”的宠物" << false;
    QTest::newRow("fused pet typed as parent") << "outcome" << "岳鸣凤" << "赤甲龟"
        << "岳鸣凤是融合宠物，不能作父母。" << false;
    // The same abbreviation rules hold for the box of the fused pet, where only fused pets are
    // wanted.
    QTest::newRow("fused pet abbreviated") << "reverse" << "ymf" << "赤甲龟"
        << "ymf → 岳鸣凤" << true;
    QTest::newRow("parent typed as fused") << "reverse" << "赤甲龟" << "岚尾狐"
        << "赤甲龟不是融合宠物。" << false;
    QTest::newRow("unknown parent") << "reverse" << "岳鸣凤" << "没有这只"
        << "没有名为“没有这只”的宠物" << false;
    // clang-format on
}

void AssistantTest::typedNamesResolveOrAsk()
{
    QFETCH(QString, page);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, summary);
    QFETCH(bool, answered);
    if (page == "outcome") {
        find<QLineEdit>("outcomeMain")->setText(first);
        find<QLineEdit>("outcomeSub")->setText(second);
        click("outcomeButton");
    } else {
        find<QLineEdit>("reverseFused")->setText(first);
        find<QComboBox>("reverseFixed")->setCurrentIndex(2); // the sub fixed: find the main
        find<QLineEdit>("reverseParent")->setText(second);
        click("reverseButton");
    }
    // The page's name is the prefix of its controls: "outcome" leads to outcomeSummary and
    // outcomeTable, "reverse" to reverseSummary and reverseTable.
    const QString shown = find<QLabel>(page + "Summary")->text();
    QVERIFY2(shown.section('\n', 0, 0).startsWith(summary), qPrintable(shown));
    // Rows in the table and an answer go together. An unresolved name must leave the table empty,
    // not with an older result.
    QCOMPARE(find<QTableView>(page + "Table")->model()->rowCount() > 0, answered);
    // A name that resolves to no pet never shows a result that reads like an answer.
    if (!answered)
        QVERIFY2(!shown.contains("融合出错") && !shown.contains("%"), qPrintable(shown));
    // The answer names the pets it used.
    if (answered && page == "outcome")
        QVERIFY2(shown.contains("赤甲龟 × 岚尾狐 →") || shown.contains("岚尾狐 × 赤甲龟 →"),
            qPrintable(shown));
    if (answered && page == "reverse")
        QVERIFY2(shown.contains("「赤甲龟」融合出「岳鸣凤」"), qPrintable(shown));
    // Unknown and ambiguous names are dealt with in the summary line, without a message box.
    QVERIFY(m_sink.boxes.empty());
}

void AssistantTest::severalPetsArePickedFromTheBox()
{
    auto *main = find<QLineEdit>("outcomeMain");
    main->setText("hu");
    find<QLineEdit>("outcomeSub")->setText("赤甲龟");
    click("outcomeButton");
    QAbstractItemView *popup = main->completer()->popup();
    // The popup is a window of its own and may take a moment to appear, so the check is repeated
    // until it holds or times out.
    QTRY_VERIFY(popup->isVisible());
    // The parents "hu" finds, and no fused pet among them.
    QStringList offered;
    for (int row = 0; row < popup->model()->rowCount(); ++row)
        offered << popup->model()->index(row, 0).data().toString();
    QStringList parents;
    // The expected offers are the core's hits for the same text, in the same order, with the fused
    // pets dropped because they cannot be parents.
    for (const fusion::PetSearchHit &hit : fusion::PetSearch(*data()).find("hu")) {
        if (!hit.fused)
            parents << QString::fromStdString(hit.name);
    }
    QCOMPARE(offered, parents);
    QVERIFY(find<QLabel>("outcomeSummary")->text().contains(QString::number(parents.size())));

    // Picking one answers at once, for that pet.
    popup->setCurrentIndex(popup->model()->index(1, 0));
    // The second entry is taken, so a popup that always gave its first would fail. Return goes to
    // the popup, and no button is pressed afterwards. "hu" must find at least two parents for this
    // to work.
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(main->text(), parents[1]);
    QVERIFY(find<QTableView>("outcomeTable")->model()->rowCount() > 0);
    QVERIFY2(find<QLabel>("outcomeSummary")->text().contains(parents[1] + " × 赤甲龟 → "),
        qPrintable(find<QLabel>("outcomeSummary")->text()));
}

void AssistantTest::reverseFilterNarrowsTheWholeAnswer()
{
    // The limit is set far above the 400 pairs the page is asked to show below, so that the whole
    // answer can be filtered here.
    const fusion::PairList all = fusion::FindPairs(*data(), "岳鸣凤", 1000000);
    const fusion::PetSearch search(*data());
    auto *filter = find<QLineEdit>("reverseFilter");
    find<QLineEdit>("reverseFused")->setText("岳鸣凤");
    click("reverseButton");
    // The texts try a pinyin beginning, part of a series name, and letters meant to fit nothing.
    for (const char *text : {"chijia", "青岚", "zzz"}) {
        const fusion::PetFilter kept(*data(), search, text);
        QStringList expected; // the core's unfiltered list, filtered here
        for (const fusion::PetPair &pair : all.pairs) {
            // A pair stays when either of its parents matches, by the pet or by its series.
            if (kept.keeps(pair.main, pair.mainSeries) || kept.keeps(pair.sub, pair.subSeries))
                expected << QString::fromStdString(pair.main + " " + pair.sub);
        }
        filter->setText(text);
        QVERIFY2(
            find<QLabel>("reverseSummary")
                ->text()
                .contains(QString("筛选后 %1 对（共 %2 对）").arg(expected.size()).arg(all.total)),
            qPrintable(find<QLabel>("reverseSummary")->text()));
        // The page shows 200 pairs at first and 400 after one press. With 450 matches the table
        // ends at 400 and the button stays enabled; with 250 it shows all of them and the button
        // is disabled.
        if (expected.size() > 200)
            click("reverseMore");
        QStringList shown;
        // Column 0 holds the main pet and column 2 the sub pet, joined in the form used for the
        // expected list.
        for (int row = 0; row < find<QTableView>("reverseTable")->model()->rowCount(); ++row)
            shown << column("reverseTable", 0)[row] + " " + column("reverseTable", 2)[row];
        QCOMPARE(shown, expected.mid(0, 400));
        QCOMPARE(find<QPushButton>("reverseMore")->isEnabled(), expected.size() > 400);
    }
    // 28 main pets give 岳鸣凤 with 赤甲龟, and a new query keeps the filter in sight.
    filter->setText("chijia");
    find<QComboBox>("reverseFixed")->setCurrentIndex(2);
    find<QLineEdit>("reverseParent")->setText("赤甲龟");
    click("reverseButton");
    QVERIFY2(find<QLabel>("reverseSummary")->text().contains("筛选后 "),
        qPrintable(find<QLabel>("reverseSummary")->text()));
    // Clearing the filter must bring back the summary of the full answer, with its own total.
    filter->clear();
    QVERIFY2(find<QLabel>("reverseSummary")->text().contains("可作主体的宠物共 28 个"),
        qPrintable(find<QLabel>("reverseSummary")->text()));
    QCOMPARE(find<QTableView>("reverseTable")->model()->rowCount(), 28);
}

void AssistantTest::reversePairsShowMoreAndTotal()
{
    find<QLineEdit>("reverseFused")->setText("岳鸣凤");
    find<QComboBox>("reverseFixed")->setCurrentIndex(0);
    click("reverseButton");
    const auto all = fusion::FindPairs(*data(), "岳鸣凤", 100000);
    // Without more than 200 pairs there would be nothing left for the "more" button to add, and
    // the checks below would prove nothing.
    QVERIFY(all.total > 200);
    const QAbstractItemModel *model = find<QTableView>("reverseTable")->model();
    QCOMPARE(model->rowCount(), 200);
    QVERIFY(find<QLabel>("reverseSummary")->text().contains(QString::number(all.total)));
    QVERIFY(find<QPushButton>("reverseMore")->isEnabled());
    click("reverseMore");
    // One press adds up to 200 rows, but never more than there are: a total of 300 gives 300.
    QCOMPARE(std::size_t(model->rowCount()), std::min<std::size_t>(400, all.total));

    click("reverseCopy");
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    // The first copied line is not a pair, so the first pair is looked for on the second. value()
    // gives an empty text if that line is missing, which fails the comparison without an invalid
    // access.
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
    // The two digits are the stat and the grade, both counted from 0: stat 1 is attack and grade
    // index 4 is grade 5.
    find<QLineEdit>("inventory14")->setText("2"); // at most two grade-5 attack medicines
    find<QComboBox>("planGoal")->setCurrentIndex(1); // highest attack
    click("planButton");

    fusion::MedicineInventory inventory;
    // Only this cell gets a count. The cells left unset mean unlimited stock, unlike a count of 0,
    // which means none.
    inventory[1][4] = 2;
    // Stock, goal and the limit of 40 must be the ones the page plans with, or the two plans could
    // rightly differ.
    const fusion::BestPlan best
        = fusion::FindBestPlan(egg, inventory, fusion::MaximizeStat {1}, 40);
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            QCOMPARE(
                find<QSpinBox>(QString("planCell%1%2").arg(s).arg(g))->value(), best.plan[s][g]);
    }
    const QString summary = find<QLabel>("planSummary")->text();
    QVERIFY2(summary.contains(QString("用药 %1 瓶").arg(best.medicines)), qPrintable(summary));

    click("planFillGrid");
    // Row 0 and column 0 of the grid are not plan cells, so the cell for stat 1 and grade index 4
    // is item(2, 5).
    auto *grid = formControl<QTableWidget>("StringGrid1");
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            QCOMPARE(grid->item(1 + s, 1 + g)->text(), QString::number(best.plan[s][g]));
    }
    // UpDown13 to UpDown16 take the egg, Button3 hatches it with the plan in the grid, and
    // UpDown17 to UpDown20 show the result. The classic window must arrive at the stats the
    // planner promised.
    for (int s = 0; s < 4; ++s)
        formControl<QSpinBox>(QString("UpDown%1").arg(13 + s))->setValue(egg[s]);
    QTest::mouseClick(formControl<QPushButton>("Button3"), Qt::LeftButton);
    for (int s = 0; s < 4; ++s) {
        const int shown = formControl<QSpinBox>(QString("UpDown%1").arg(17 + s))->value();
        QCOMPARE(shown, best.hatched[s]);
    }
    QVERIFY(summary.contains(QString("孵化后 体%1 攻%2 防%3 敏%4")
                                 .arg(best.hatched[0])
                                 .arg(best.hatched[1])
                                 .arg(best.hatched[2])
                                 .arg(best.hatched[3])));

    // The explanation follows the plan as it is changed by hand.
    find<QSpinBox>("planCell00")->setValue(20);
    // The same change is made to a copy of the plan, so the expected totals are worked out for the
    // edited cells.
    fusion::MedicinePlan changed = best.plan;
    changed[0][0] = 20;
    const auto steps = fusion::ExplainHatch(egg, changed);
    const QString explanation = find<QTextBrowser>("planExplanation")->toPlainText();
    QVERIFY2(explanation.contains(QString("E=%1").arg(steps.eggTotal))
            && explanation.contains(QString("T=%1").arg(steps.spreadBase)),
        qPrintable(explanation));

    // One cell has been edited by now, yet the copied text is checked against the plan as it was
    // found: its bottle count and hatched stats come from best.
    click("planCopy");
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(
        copied.startsWith(QStringLiteral("宠物蛋 体25 攻18 防12 敏9，喂 ")), qPrintable(copied));
    QVERIFY2(copied.endsWith(QString("（共 %1 瓶）→ 孵化 体%2 攻%3 防%4 敏%5")
                                 .arg(best.medicines)
                                 .arg(best.hatched[0])
                                 .arg(best.hatched[1])
                                 .arg(best.hatched[2])
                                 .arg(best.hatched[3])),
        qPrintable(copied));
}

void AssistantTest::unreachableTargetsShowTheClosestPlanInPlaceOfTheOld()
{
    // The test types into a focused box later on, and a widget only gets the keyboard focus in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(m_assistant));
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::HatchPage);
    auto *fill = find<QPushButton>("planFillGrid");
    QVERIFY(!fill->isEnabled()); // no plan yet
    const fusion::Stats egg {20, 10, 10, 10};
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("eggStat%1").arg(s))->setValue(egg[s]);
    find<QComboBox>("planGoal")->setCurrentIndex(1); // highest attack, from unlimited stock
    click("planButton");
    // The first plan uses 40 grade-5 attack bottles. The next stock holds only ten, so a cell left
    // over from this plan would show.
    QCOMPARE(find<QSpinBox>("planCell14")->value(), 40);

    // Now the stock holds ten grade-5 攻 medicines and nothing else, and 攻 is to reach 28.
    fusion::MedicineInventory inventory;
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g) {
            // Every cell gets a count this time. A 0 rules the medicine out, where an unset cell
            // would leave it unlimited.
            inventory[s][g] = s == 1 && g == 4 ? 10 : 0;
            find<QLineEdit>(QString("inventory%1%2").arg(s).arg(g))
                ->setText(QString::number(*inventory[s][g]));
        }
    }
    find<QComboBox>("planGoal")->setCurrentIndex(5);
    auto *target = find<QSpinBox>("planTarget1");
    target->setFocus();
    // Selecting the old value makes the typed digits replace it instead of joining it.
    target->selectAll();
    QTest::keyClicks(target, "28");
    // Return in the target box has to start the planning by itself; the button is not pressed.
    QTest::keyClick(target, Qt::Key_Return);

    // A target of 0 asks nothing of a stat, so only attack can fall short.
    const fusion::BestPlan closest
        = fusion::FindBestPlan(egg, inventory, fusion::ReachStats {{0, 28, 0, 0}}, 40);
    // Makes sure the case is what the test needs: if the core could reach 28, the summary below
    // would have no shortfall to tell.
    QVERIFY(!closest.reached());
    for (int s = 0; s < 4; ++s) {
        for (int g = 0; g < 5; ++g)
            QCOMPARE(
                find<QSpinBox>(QString("planCell%1%2").arg(s).arg(g))->value(), closest.plan[s][g]);
    }
    QCOMPARE(find<QLabel>("planSummary")->text(),
        QString("达不到：最接近的方案差 攻%1；用药 %2 瓶，孵化后 体%3 攻%4 防%5 敏%6")
            .arg(closest.shortfall[1])
            .arg(closest.medicines)
            .arg(closest.hatched[0])
            .arg(closest.hatched[1])
            .arg(closest.hatched[2])
            .arg(closest.hatched[3]));
    // The closest plan can be filled in like one that reaches its targets.
    QVERIFY(fill->isEnabled());
    click("planFillGrid");
    QCOMPARE(formControl<QTableWidget>("StringGrid1")->item(2, 5)->text(),
        QString::number(closest.plan[1][4]));
}

void AssistantTest::inputsAndPageSurviveRestart()
{
    find<QLineEdit>("petSearch")->setText("lwh");
    find<QLineEdit>("outcomeMain")->setText("岚尾狐");
    find<QSpinBox>("eggStat2")->setValue(33);
    // The stock is 我的宠物's, kept in its file once the count is typed.
    auto *stock = find<QLineEdit>("inventory32");
    stock->setText("7");
    // setText does not emit editingFinished, as leaving the box or pressing Return would, so the
    // signal is sent by hand.
    emit stock->editingFinished();
    find<QSpinBox>("planCap")->setValue(25);
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::ReversePage);
    m_assistant->resize(1000, 700);
    // Destroying the classic window stands in for closing the program. Controls fetched before
    // this belong to the old windows, so each one is looked up again below.
    m_form.reset();

    openWindows();
    QCOMPARE(
        find<QTabWidget>("assistantPages")->currentIndex(), int(ui::AssistantWindow::ReversePage));
    QCOMPARE(find<QLineEdit>("petSearch")->text(), QStringLiteral("lwh"));
    // The restored text must also be applied: the table is filtered by it, not only the box
    // filled.
    QCOMPARE(column("petTable", 1).value(0), QStringLiteral("岚尾狐"));
    QCOMPARE(find<QLineEdit>("outcomeMain")->text(), QStringLiteral("岚尾狐"));
    QCOMPARE(find<QSpinBox>("eggStat2")->value(), 33);
    QCOMPARE(find<QLineEdit>("inventory32")->text(), QStringLiteral("7"));
    QCOMPARE(find<QSpinBox>("planCap")->value(), 25);
    QCOMPARE(m_assistant->size(), QSize(1000, 700));
}

void AssistantTest::findAndCopyShortcutsReachTheirPages()
{
    // Shortcuts and QApplication::focusWidget() depend on the window being active.
    QVERIFY(QTest::qWaitForWindowActive(m_assistant));
    auto *pages = find<QTabWidget>("assistantPages");
    pages->setCurrentIndex(ui::AssistantWindow::HatchPage);
    // The focus starts in a box on another page, so Ctrl+F has to switch the page as well as move
    // the focus.
    find<QSpinBox>("eggStat0")->setFocus();
    QTest::keyClick(m_assistant, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), int(ui::AssistantWindow::PetPage));
    QCOMPARE(QApplication::focusWidget(), find<QLineEdit>("petSearch"));

    // Each page copies its own answer, whichever of its controls has the focus.
    find<QLineEdit>("outcomeMain")->setText("岚尾狐");
    find<QLineEdit>("outcomeSub")->setText("赤甲龟");
    click("outcomeButton");
    // No egg has been entered, so this plan is for an egg of four zeros, as the expected text
    // says.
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
        // Emptied for each row, so that a shortcut that copies nothing cannot pass on the text of
        // the row before.
        QGuiApplication::clipboard()->clear();
        // The page comes first, since a control on a hidden page cannot take the focus.
        pages->setCurrentIndex(row.page);
        find<QWidget>(row.focus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(QGuiApplication::clipboard()->text().startsWith(row.expected), row.focus);
        QCOMPARE(QGuiApplication::clipboard()->text(), m_assistant->copyText(row.page));
    }
    // The list of pets has no answer to copy, so its text is empty.
    QVERIFY(m_assistant->copyText(ui::AssistantWindow::PetPage).isEmpty());
}

void AssistantTest::badRecordEndsActionWithOneErrorBox()
{
    // The file changes under the running program: 岚尾狐's record loses its series.
    QFile file(dataPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray broken = file.readAll();
    file.close();
    const QByteArray record = QStringLiteral("岚尾狐=0,1,0,24,7,33,38,87,0,0,0,2000,0").toUtf8();
    // replace() does nothing when the text is absent. Without this check, a changed record in the
    // data file would leave the file intact and the failure hard to explain.
    QVERIFY(broken.contains(record));
    broken.replace(record, QStringLiteral("岚尾狐=0,1,0,24,7,33,38,87,0,0,0,2000,x0").toUtf8());
    writeFile(dataPath(), broken);

    find<QLineEdit>("outcomeMain")->setText("岚尾狐");
    find<QLineEdit>("outcomeSub")->setText("赤甲龟");
    click("outcomeButton");
    // The faulty record may be met more than once during one action, but the player must see a
    // single box.
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, m_form->windowTitle());
    // The box quotes the faulty value, so the player can find it in the file.
    QVERIFY2(m_sink.boxes[0].text.contains("x0"), qPrintable(m_sink.boxes[0].text));

    // The next action works on the same version.
    find<QLineEdit>("outcomeMain")->setText("岚背蜥");
    click("outcomeButton");
    // Still the one box from before: the bad record does not disturb a query about other pets, and
    // the sub pet typed earlier is used again.
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(find<QTableView>("outcomeTable")->model()->rowCount() > 0);
}

// Supplies main() with a QApplication, which widgets need. The moc include below belongs here
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(AssistantTest)
#include "tst_assistant.moc"
