#include "windowfixture.h"

#include "cli/cli.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/recipefrontchart.h"
#include "ui/assistant/recipepage.h"
#include "ui/form2.h"
#include "ui/petlistmodel.h"
#include "words/chances.h"
#include "words/plans.h"
#include "words/recipes.h"
#include "words/roster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The page's model holds every column of the core's order; 融宠 is hidden for one target.
constexpr int TargetColumn = int(fusion::RecipeColumn::Target);

} // namespace

// 最强配方 on the demo data and a roster in the test's folder: the page answers what
// karvelin-cli answers for the same roster, and a search stops at once when asked to
// or when what it reads changes under it.
class RecipePageTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase() { useScratchSettings(); }
    void init();
    void cleanup() { closeWindows(); }

    void topRecipesAreTheCliRecipes_data();
    void topRecipesAreTheCliRecipes();
    void emptyTargetAsksForAnyFusedPet();
    void inputsSurviveRestart();
    void cancelStopsALongSearchAtOnce();
    void staleAnswerActsOnNothing_data();
    void staleAnswerActsOnNothing();
    void saysWhyNothingQualifies_data();
    void saysWhyNothingQualifies();
    void largestRosterShowsProgressAndCancels();
    void changeUnderASearchCancelsIt_data();
    void changeUnderASearchCancelsIt();

private:
    template <typename T>
    T *find(const QString &name) const
    {
        return assistantControl<T>(name);
    }
    // Looked up afresh at each call, because reopening the windows replaces the page; a stored
    // pointer would dangle.
    ui::assistant::RecipePage *page() const
    {
        return m_assistant->findChild<ui::assistant::RecipePage *>("recipePage");
    }
    // Returns the model, which holds every column. Whether a column is hidden is known only to the
    // view, which has to be found separately.
    QAbstractItemModel *table() const { return find<QTableView>("recipeTable")->model(); }
    QString status() const { return find<QLabel>("recipeStatus")->text(); }
    void click(const QString &name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    // A roster of count entries cycling through the demo data's parent pets with stats
    // that differ from entry to entry, written to the assistant's roster file.
    // wide: stats over most of 5..60, so that many recipes reach the total cap.
    fusion::Roster writeRoster(std::size_t count, bool wide = false) const;
    // The fused pet roster gives in the most pairs.
    std::string commonestFused(const fusion::Roster &roster) const;
    // Sets the page to search a big roster for its commonest fused pet: seconds of work.
    void prepareLongSearch(std::size_t pets);
    // Starts that search and waits until it runs.
    void startLongSearch();
    json cli(std::vector<std::string> args) const;
};

void RecipePageTest::init()
{
    openOnDemoData();
    // The tests press the page's buttons with simulated mouse clicks, so its tab is brought to the
    // front first.
    find<QTabWidget>("assistantPages")->setCurrentIndex(ui::AssistantWindow::RecipePage);
}

fusion::Roster RecipePageTest::writeRoster(std::size_t count, bool wide) const
{
    std::vector<ui::PetRow> parents;
    for (const ui::PetRow &pet : ui::readPetRows(*m_form->dataFile().current())) {
        if (pet.known && !pet.fused)
            parents.push_back(pet);
    }
    return fusion::RosterFile(rosterPath().toStdString())
        .update([&](fusion::Roster &roster) {
            for (std::size_t i = 0; i < count; ++i) {
                const auto n = static_cast<std::int32_t>(i);
                const fusion::Stats stats = wide ? fusion::Stats {5 + n * 7 % 56, 5 + n * 11 % 53,
                                                5 + n * 13 % 51, 5 + n * 17 % 47}
                                                 : fusion::Stats {20 + n % 17, 15 + n * 7 % 23,
                                                     10 + n * 5 % 19, 12 + n * 3 % 13};
                roster.add(
                    {0, parents[i % parents.size()].name.toStdString(), stats, i % 3 == 0, ""});
            }
        })
        .roster;
}

std::string RecipePageTest::commonestFused(const fusion::Roster &roster) const
{
    const auto reachable = fusion::RecipeSolver(*m_form->dataFile().current(), roster).reachable();
    // Must be checked before max_element, whose result for an empty list may not be dereferenced.
    // Callers get an empty name instead.
    if (reachable.empty())
        return {};
    // When several pets are tied for the most pairs, the first of them is taken.
    return std::ranges::max_element(reachable, {}, &fusion::ReachableFused::pairs)->name;
}

json RecipePageTest::cli(std::vector<std::string> args) const
{
    // The options go in front of the caller's arguments, so the command and its own options follow
    // them.
    args.insert(args.begin(),
        {"--data", dataPath().toStdString(), "--roster", rosterPath().toStdString(), "--json"});
    std::ostringstream out;
    std::ostringstream err;
    cli::runCli(args, out, err);
    // The false makes unreadable output come back as a discarded value instead of an exception.
    // The exit code and the error text are not looked at.
    return json::parse(out.str(), nullptr, false);
}

void RecipePageTest::topRecipesAreTheCliRecipes_data()
{
    QTest::addColumn<int>("goal"); // the goal box's entry
    QTest::addColumn<QList<int>>("reach");
    QTest::addColumn<bool>("useSub2");
    QTest::addColumn<double>("minChance"); // in percent, as the box takes it
    QTest::addColumn<QStringList>("cliGoal");
    // Each row states one request twice: as settings of the page's controls and as arguments of
    // the command line. Entry 4 corresponds to 总, entry 1 to 攻 and entry 5 to --reach, and the
    // box's 60.0 to "60%".
    QTest::newRow("total") << 4 << QList<int>() << true << 0.0 << QStringList {"--goal", "总"};
    QTest::newRow("attack, no 客体2, a least chance")
        << 1 << QList<int>() << false << 60.0
        << QStringList {"--goal", "攻", "--no-sub2", "--min-chance", "60%"};
    QTest::newRow("targets") << 5 << QList<int> {30, 25, 20, 25} << true << 0.0
                             << QStringList {"--reach", "30,25,20,25"};
}

void RecipePageTest::topRecipesAreTheCliRecipes()
{
    QFETCH(int, goal);
    QFETCH(QList<int>, reach);
    QFETCH(bool, useSub2);
    QFETCH(double, minChance);
    QFETCH(QStringList, cliGoal);
    const fusion::Roster roster = writeRoster(12);
    const std::string target = commonestFused(roster);
    QVERIFY(!target.empty());

    find<QLineEdit>("recipeTarget")->setText(QString::fromStdString(target));
    find<QComboBox>("recipeGoal")->setCurrentIndex(goal);
    for (int s = 0; s < reach.size(); ++s)
        find<QSpinBox>(QString("recipeReach%1").arg(s))->setValue(reach[s]);
    find<QCheckBox>("recipeUseSub2")->setChecked(useSub2);
    find<QDoubleSpinBox>("recipeMinChance")->setValue(minChance);
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    click("recipeStart");
    QVERIFY(finished.wait(30000));
    QVERIFY(m_sink.boxes.empty());

    std::vector<std::string> args {"recipe", target};
    for (const QString &arg : cliGoal)
        args.push_back(arg.toStdString());
    const json answer = cli(args);
    const json &recipes = answer["recipes"];
    QVERIFY(!recipes.empty());
    // The CLI lists the front's recipes beyond the best ones after them.
    QVERIFY(table()->rowCount() > 0 && std::size_t(table()->rowCount()) <= recipes.size());
    auto pet = [&](const json &id) {
        if (id.is_null())
            return QStringLiteral("无");
        for (const fusion::RosterEntry &entry : roster.entries()) {
            if (entry.id == id.get<std::int64_t>())
                return QString::fromStdString(fusion::RosterPetText(entry));
        }
        return QStringLiteral("?");
    };
    for (int row = 0; row < table()->rowCount(); ++row) {
        const json &recipe = recipes[std::size_t(row)];
        fusion::MedicinePlan plan {};
        for (std::size_t k = 0; k < 20; ++k)
            plan[k / 5][k % 5] = recipe["plan"][k].get<std::int32_t>();
        const QStringList expected {QString::number(row + 1), pet(recipe["main"]),
            pet(recipe["sub1"]), pet(recipe["sub2"]),
            QString::fromStdString(fusion::ChanceText(recipe["probability"].get<double>())),
            QString::fromStdString(fusion::StatsText(recipe["egg"].get<fusion::Stats>())),
            QString::fromStdString(fusion::PlanFeedText(plan)),
            QString::number(recipe["medicines"].get<int>()),
            QString::fromStdString(fusion::StatsText(recipe["hatched"].get<fusion::Stats>()))};
        QStringList shown;
        for (int column = 0; column < table()->columnCount(); ++column) {
            if (column != TargetColumn) // 融宠: shown for any target only
                shown << table()->index(row, column).data().toString();
        }
        QCOMPARE(shown, expected);
    }
    QVERIFY(find<QTableView>("recipeTable")->isColumnHidden(TargetColumn));

    // 复制 gives the heading, then one line per recipe with its parents and stats.
    QGuiApplication::clipboard()->clear();
    click("recipeCopy");
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(copied.size(), table()->rowCount() + 2);
    QCOMPARE(copied.front(), status());
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QString &line = copied[row + 1];
        using fusion::RecipeColumn;
        for (const RecipeColumn column : {RecipeColumn::Main, RecipeColumn::Sub1,
                 RecipeColumn::Chance, RecipeColumn::Egg, RecipeColumn::Hatched}) {
            const QString cell = table()->index(row, int(column)).data().toString();
            QVERIFY2(line.contains(cell), qPrintable(line + " / " + cell));
        }
    }

    // The chart draws the CLI's front.
    const auto &points
        = m_assistant->findChild<ui::assistant::RecipeFrontChart *>("recipeChart")->points();
    QCOMPARE(points.size(), answer["front"].size());
    for (std::size_t i = 0; i < points.size(); ++i)
        QCOMPARE(points[i].chance, answer["front"][i]["probability"].get<double>());
    QVERIFY(!find<QLabel>("recipeFront")->text().isEmpty());
}

void RecipePageTest::emptyTargetAsksForAnyFusedPet()
{
    const fusion::Roster roster = writeRoster(12);
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    click("recipeStart");
    QVERIFY(finished.wait(30000));

    // What the core answers for any fused pet, each recipe naming the one it gives.
    fusion::RecipeRequest request;
    request.target.clear();
    const fusion::RecipeResult expected
        = fusion::RecipeSolver(*m_form->dataFile().current(), roster).solve(request);
    QCOMPARE(std::size_t(table()->rowCount()), expected.recipes.size());
    for (int row = 0; row < table()->rowCount(); ++row) {
        const fusion::Recipe &recipe = expected.recipes[std::size_t(row)];
        QCOMPARE(table()->index(row, TargetColumn).data().toString(),
            QString::fromStdString(recipe.target));
        QCOMPARE(table()->index(row, 2).data().toString(),
            QString::fromStdString(fusion::RosterPetText(roster.entries()[recipe.main])));
    }
    if (expected.recipes.empty())
        QCOMPARE(status(), QString::fromStdString(fusion::NoRecipeText(request, expected)));
    else
        QVERIFY(!find<QTableView>("recipeTable")->isColumnHidden(TargetColumn));
}

void RecipePageTest::inputsSurviveRestart()
{
    find<QLineEdit>("recipeTarget")->setText(QStringLiteral("岳鸣凤"));
    find<QComboBox>("recipeGoal")->setCurrentIndex(5);
    find<QSpinBox>("recipeReach2")->setValue(33);
    find<QSpinBox>("recipeCap")->setValue(12);
    find<QDoubleSpinBox>("recipeMinChance")->setValue(25);
    find<QCheckBox>("recipeUseSub2")->setChecked(false);
    // Destroying the form stands for closing the program, so the inputs must have been stored by
    // the time this returns. Controls found earlier must not be used afterwards.
    m_form.reset();

    openWindows();
    QCOMPARE(find<QLineEdit>("recipeTarget")->text(), QStringLiteral("岳鸣凤"));
    QCOMPARE(find<QComboBox>("recipeGoal")->currentIndex(), 5);
    QCOMPARE(find<QSpinBox>("recipeReach2")->value(), 33);
    // The target boxes belong to goal 5, so restoring that goal has to enable them as well as fill
    // in their values.
    QVERIFY(find<QSpinBox>("recipeReach2")->isEnabled());
    QCOMPARE(find<QSpinBox>("recipeCap")->value(), 12);
    QCOMPARE(find<QDoubleSpinBox>("recipeMinChance")->value(), 25.0);
    QVERIFY(!find<QCheckBox>("recipeUseSub2")->isChecked());
}

void RecipePageTest::prepareLongSearch(std::size_t pets)
{
    // Every fused pet the roster can make, the highest 体: on these stats many recipes reach
    // 60 and a total of 150, told apart by their medicines, the longest search found yet.
    writeRoster(pets, true);
    find<QLineEdit>("recipeTarget")->clear();
    find<QComboBox>("recipeGoal")->setCurrentIndex(0);
}

void RecipePageTest::startLongSearch()
{
    click("recipeStart");
    // The click returns while the search is still running, so the page must already report that it
    // is solving.
    QVERIFY(page()->solving());
    // qWait keeps handling events, so a search that finished early would be noticed by the check
    // that follows. Without that check, the tests could end up cancelling a search that was
    // already over.
    QTest::qWait(200);
    QVERIFY2(page()->solving(), "the search ended before it could be stopped");
}

void RecipePageTest::cancelStopsALongSearchAtOnce()
{
    prepareLongSearch(fusion::RosterEntryLimit);
    // A search of seconds, stopped well inside them: the page answers the cancel and is
    // ready for the next search. How fast is the benchmark's to measure, not a test's.
    startLongSearch();
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    click("recipeCancel");
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!page()->solving());
    QCOMPARE(status(), QStringLiteral("已取消。"));
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(find<QPushButton>("recipeStart")->isEnabled());
    QVERIFY(!find<QPushButton>("recipeCancel")->isEnabled());
    QVERIFY(m_sink.boxes.empty());
}

// On the largest roster the bar moves off 0 and never back, the page answers meanwhile, and
// 取消 ends the search.
void RecipePageTest::largestRosterShowsProgressAndCancels()
{
    prepareLongSearch(fusion::RosterEntryLimit);
    auto *bar = find<QProgressBar>("recipeProgress");
    QList<int> shown;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { shown << value; });
    click("recipeStart");
    QVERIFY(page()->solving());
    // The page keeps answering: a timer of the event loop fires while the search runs.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(10);
    // The share is what the search can tell of its work: on this search it holds while the
    // queue grows and moves once the search goes depth first, within a second or two.
    QTRY_VERIFY_WITH_TIMEOUT(std::ranges::count_if(shown, [](int value) { return value > 0; }) >= 1
            || !page()->solving(),
        20000);
    QVERIFY2(page()->solving(), "the search ended before it could be stopped");
    QVERIFY(ticks > 0);
    QVERIFY(std::ranges::is_sorted(shown));
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    click("recipeCancel");
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(status(), QStringLiteral("已取消。"));
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(m_sink.boxes.empty());
}

void RecipePageTest::changeUnderASearchCancelsIt_data()
{
    QTest::addColumn<bool>("dataChanges"); // else the roster does
    // The status has to name the cause, so each kind of change has its own text, distinct from the
    // plain one shown after pressing cancel.
    QTest::addColumn<QString>("said");
    QTest::newRow("a pet added in 我的宠物")
        << false << QStringLiteral("我的宠物有了变动，已取消；请重新开始。");
    QTest::newRow("a new data version")
        << true << QStringLiteral("数据文件有了新版本，已取消；请重新开始。");
}

void RecipePageTest::changeUnderASearchCancelsIt()
{
    QFETCH(bool, dataChanges);
    QFETCH(QString, said);
    prepareLongSearch(dataChanges ? fusion::RosterEntryLimit : fusion::RosterEntryLimit - 1);
    // 我的宠物 with one pet more, passed on as the window passes on a change, at once: the
    // search may take less time than a save of the whole roster.
    fusion::Roster changed = fusion::RosterFile(rosterPath().toStdString()).load().roster;
    if (!dataChanges)
        changed.add({0, "赤甲龟", {10, 10, 10, 10}, false, ""});
    startLongSearch();
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    if (dataChanges) {
        QFile file(dataPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll() + "\n";
        file.close();
        writeFile(dataPath(), bytes);
        // The next action that reads the data file meets the new version.
        find<QLineEdit>("outcomeMain")->setText(QStringLiteral("岚尾狐"));
        find<QLineEdit>("outcomeSub")->setText(QStringLiteral("赤甲龟"));
        click("outcomeButton");
    } else {
        page()->rosterChanged(changed);
    }
    QVERIFY(finished.count() == 1 || finished.wait(1000));
    QCOMPARE(status(), said);
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(m_sink.boxes.empty());
}

void RecipePageTest::staleAnswerActsOnNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("cleared"); // else kept in view, greyed
    QTest::addColumn<QString>("said");
    QTest::newRow("a request that fails") << "qqq" << true << "没有名为“qqq”的宠物";
    QTest::newRow("a shown recipe's pet deleted")
        << "delete" << false
        << QString::fromStdString(fusion::StaleRecipeText(fusion::RecipeChange::Roster));
    QTest::newRow("another goal") << "goal" << false
                                  << QString::fromStdString(
                                         fusion::StaleRecipeText(fusion::RecipeChange::Request));
}

void RecipePageTest::staleAnswerActsOnNothing()
{
    QFETCH(QString, change);
    QFETCH(bool, cleared);
    QFETCH(QString, said);
    const fusion::Roster roster = writeRoster(12);
    const std::string target = commonestFused(roster);
    find<QLineEdit>("recipeTarget")->setText(QString::fromStdString(target));
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    click("recipeStart");
    QVERIFY(finished.wait(30000));
    QVERIFY(table()->rowCount() > 0);
    QVERIFY(page()->selectedSetup());
    QVERIFY(!page()->copyText().isEmpty());
    const fusion::RecipeSolver solver(*m_form->dataFile().current(), roster);
    fusion::RecipeRequest request;
    request.target = target;
    const std::size_t used = solver.solve(request).recipes.front().main;

    if (change == "delete") {
        // As 我的宠物 passes on a deletion: the file changes, then the pages hear of it.
        const fusion::Roster left
            = fusion::RosterFile(rosterPath().toStdString())
                  .update([&](fusion::Roster &kept) { kept.remove(roster.entries()[used].id); })
                  .roster;
        page()->rosterChanged(left);
    } else if (change == "goal") {
        find<QComboBox>("recipeGoal")->setCurrentIndex(ui::assistant::ReachGoal);
    } else {
        QTest::keyClicks(find<QLineEdit>("recipeTarget"), "x");
        find<QLineEdit>("recipeTarget")->setText(change);
        click("recipeStart");
    }
    QVERIFY2(status().contains(said), qPrintable(status()));
    QCOMPARE(table()->rowCount() == 0, cleared);
    QVERIFY(!find<QTableView>("recipeTable")->isEnabled() || cleared);
    // Nothing acts on an answer that is not the current one.
    QVERIFY(!find<QPushButton>("recipeApply")->isEnabled());
    QVERIFY(!find<QPushButton>("recipeShareCode")->isEnabled());
    QVERIFY(!page()->selectedSetup());
    QVERIFY(page()->copyText().isEmpty());
    QVERIFY(
        m_assistant->findChild<ui::assistant::RecipeFrontChart *>("recipeChart")->points().empty());
    QTest::mouseDClick(find<QTableView>("recipeTable")->viewport(), Qt::LeftButton, {},
        find<QTableView>("recipeTable")->visualRect(table()->index(0, 2)).center());
    QVERIFY(!page()->selectedSetup());

    // 开始 again answers the request as it now stands.
    if (change == "qqq")
        find<QLineEdit>("recipeTarget")->setText(QString::fromStdString(target));
    click("recipeStart");
    QVERIFY(finished.wait(30000));
    QVERIFY(find<QTableView>("recipeTable")->isEnabled());
    QVERIFY(page()->selectedSetup());
    QVERIFY(!page()->copyText().isEmpty());
}

void RecipePageTest::saysWhyNothingQualifies_data()
{
    QTest::addColumn<int>("pets");
    // "commonest": the roster's commonest fused pet; "none": one no pair of it gives
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("minChance"); // percent
    QTest::addColumn<int>("reach"); // every stat's target for 达到目标; 0: 最大总和
    QTest::addColumn<int>("none");
    QTest::newRow("an empty roster") << 0 << "" << 0.0 << 0 << int(fusion::RecipeNone::EmptyRoster);
    QTest::newRow("one pet") << 1 << "" << 0.0 << 0 << int(fusion::RecipeNone::OnePet);
    QTest::newRow("no pair makes the target")
        << 2 << "none" << 0.0 << 0 << int(fusion::RecipeNone::NoPair);
    QTest::newRow("targets out of reach")
        << 12 << "commonest" << 0.0 << 60 << int(fusion::RecipeNone::OutOfReach);
}

void RecipePageTest::saysWhyNothingQualifies()
{
    QFETCH(int, pets);
    QFETCH(QString, target);
    QFETCH(double, minChance);
    QFETCH(int, reach);
    QFETCH(int, none);
    const fusion::Roster roster = writeRoster(std::size_t(pets));
    const fusion::RecipeSolver solver(*m_form->dataFile().current(), roster);
    fusion::RecipeRequest request;
    if (target == "commonest")
        request.target = commonestFused(roster);
    const auto reachable = solver.reachable();
    for (const ui::PetRow &pet : ui::readPetRows(*m_form->dataFile().current()))
        if (target == "none" && request.target.empty() && pet.known && pet.fused
            && std::ranges::none_of(reachable, [&](const fusion::ReachableFused &fused) {
                   return fused.name == pet.name.toStdString();
               }))
            request.target = pet.name.toStdString();
    request.minChance = minChance / 100;
    if (reach > 0)
        request.goal = fusion::ReachStats {{reach, reach, reach, reach}};
    const fusion::RecipeResult expected = solver.solve(request);
    QCOMPARE(int(expected.none), none);

    find<QLineEdit>("recipeTarget")->setText(QString::fromStdString(request.target));
    find<QDoubleSpinBox>("recipeMinChance")->setValue(minChance);
    find<QComboBox>("recipeGoal")
        ->setCurrentIndex(reach > 0 ? ui::assistant::ReachGoal : ui::assistant::MaximizeTotalGoal);
    for (int s = 0; s < 4; ++s)
        find<QSpinBox>(QString("recipeReach%1").arg(s))->setValue(reach);
    QSignalSpy finished(page(), &ui::assistant::RecipePage::solveFinished);
    click("recipeStart");
    QVERIFY(finished.wait(30000));
    // The core's reason, as the core words it.
    const QString why = QString::fromStdString(fusion::NoRecipeText(request, expected));
    QVERIFY(!why.isEmpty());
    QVERIFY2(status().contains(why), qPrintable(status()));
    QCOMPARE(std::size_t(table()->rowCount()), expected.recipes.size());
    if (expected.closest) {
        // The closest recipe is shown as a recipe, with how far it falls short.
        const QString hatched
            = table()->index(0, int(fusion::RecipeColumn::Hatched)).data().toString();
        QVERIFY2(hatched.contains(" 差 "), qPrintable(hatched));
        QVERIFY(page()->selectedSetup());
    } else {
        // No recipe: the table keeps its columns, the chart draws no axes.
        QCOMPARE(table()->columnCount(), int(fusion::RecipeColumnCount));
        auto *chart = m_assistant->findChild<ui::assistant::RecipeFrontChart *>("recipeChart");
        const QImage drawn = chart->grab().toImage();
        const QRgb background = drawn.pixel(0, 0);
        bool blank = true;
        for (int y = 0; y < drawn.height() && blank; ++y)
            for (int x = 0; x < drawn.width() && blank; ++x)
                blank = drawn.pixel(x, y) == background;
        QVERIFY2(blank, "an empty chart drew something");
    }
}

QTEST_MAIN(RecipePageTest)
#include "store/rosterfile.h"
#include "tst_recipepage.moc"
