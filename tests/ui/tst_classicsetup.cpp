/*
 * Drives the classic window and the assistant as a player would, by clicks, right-clicks and the
 * clipboard, and checks the setup the window then holds. Most tests put a setup in with
 * applySetup, act on a control, then read the result back through setup(), eggStats() or the
 * numbered controls. Expected values come from the solver, from karvelin-cli or from the setup
 * that went in. The window under test, the assistant, the random source and the recorded message
 * boxes come from the harness as members, so a test clears the boxes itself when earlier steps may
 * have filled them.
 */
#include "windowfixture.h"

#include "clirun.h"
#include "formats/sharecode.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/recipepage.h"
#include "ui/form2.h"
#include "words/chances.h"
#include "words/sharecodes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// QFETCH and addColumn carry row values as QVariant, which takes a type of our own once it is
// declared here. These two are the column types that Qt does not know already.
Q_DECLARE_METATYPE(fusion::SharedSetup)
Q_DECLARE_METATYPE(std::optional<fusion::RosterEntry>)

namespace {

// Four demo pets as a player's trained ones; 霜鬃狮 and 岚背蜥 are below level 80.
fusion::Roster demoRoster()
{
    // Several tests share these four pets: a recipe's parents are indices into entries(), so
    // adding, removing or reordering pets can change which recipes the solver finds and their
    // order.
    fusion::Roster roster;
    roster.add({0, "岚背蜥", {30, 22, 18, 25}, true, {}});
    roster.add({0, "赤甲龟", {40, 12, 8, 20}, false, {}});
    roster.add({0, "霜鬃狮", {38, 25, 30, 29}, true, {}});
    roster.add({0, "岚尾狐", {26, 19, 15, 22}, false, {}});
    return roster;
}

// Three parents with stats no record has, one flagged, a grid of 12 medicines and a target.
fusion::SharedSetup fullSetup()
{
    fusion::SharedSetup setup;
    // The stats run from 0 to 255 and differ from panel to panel, so swapped panels or values
    // refilled from the data file would not compare equal.
    setup.parents = {fusion::SharedPet {"霜鬃狮", {51, 33, 40, 12}, true},
        fusion::SharedPet {"岚尾狐", {26, 19, 15, 22}, false},
        fusion::SharedPet {"赤甲龟", {7, 0, 255, 90}, false}};
    // 5 and 7 make the 12 medicines. The two cells lie in different rows and columns, so a grid
    // read back transposed or shifted would differ.
    setup.grid[0][4] = 5;
    setup.grid[3][0] = 7;
    setup.target = "澜灵犀";
    return setup;
}

} // namespace

// The classic window's setup in and out: a recipe or a share code put into it through
// the player's own handlers, and its panels' pets put into 我的宠物.
class ClassicSetupTest : public QObject, private AssistantHarness
{
    Q_OBJECT

private slots:
    void initTestCase() { useScratchSettings(); }
    // Qt Test calls init and cleanup around each data row, not just each test function, and
    // cleanup also runs after a failed check has left the test early. No row can count on windows
    // left by the one before.
    void init() { openOnDemoData(); }
    void cleanup() { closeWindows(); }

    void recipeInTheClassicWindowGivesItsEggHatchingAndChance();
    void recipePagePutsTheChosenRecipeIntoTheClassicWindow();
    void setupComesBackAsApplied_data();
    void setupComesBackAsApplied();
    void panelsOutsideTheSetupShowNothingOfTheOneBefore_data();
    void panelsOutsideTheSetupShowNothingOfTheOneBefore();
    void panelMenuAddsItsPetToTheRoster_data();
    void panelMenuAddsItsPetToTheRoster();
    void copiedShareCodePastesTheSameSetup();
    void linkKarvelinCliMadeOpensItsSetup();
    void refusedShareCodeChangesNothing_data();
    void refusedShareCodeChangesNothing();

private:
    // The helpers stand outside the private slots section because Qt Test runs each private slot
    // as a test of its own.
    template <typename T>
    T *formControl(const QString &name) const
    {
        return testsupport::findControl<T>(*m_form, name);
    }
    // A real press and release on the button, so the window's own handler runs and a disabled
    // button does nothing.
    void click(const QString &name)
    {
        QTest::mouseClick(formControl<QPushButton>(name), Qt::LeftButton);
    }
    // Reads what the fused panel shows, from UpDown17 for s = 0 up to UpDown20 for s = 3, rather
    // than a value kept inside the window.
    fusion::Stats fusedStats() const
    {
        fusion::Stats stats {};
        for (int s = 0; s < 4; ++s)
            stats[s] = formControl<QSpinBox>(QString("UpDown%1").arg(17 + s))->value();
        return stats;
    }
    // Right-clicks widget; returns the menu's texts after triggering the action named
    // pick in it (when there is one and it is enabled).
    QStringList rightClick(QWidget *widget, const QString &pick);
};

// The timer has to be set before the event is sent: sendEvent does not return while the menu is
// open, so the menu can be read and closed just from inside that nested loop. By the time
// sendEvent returns, texts is filled and the picked action has run.
QStringList ClassicSetupTest::rightClick(QWidget *widget, const QString &pick)
{
    QStringList texts;
    // The menu runs its own event loop; it is read and answered from inside it.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *picked = nullptr;
        for (QAction *action : menu->actions()) {
            // Separators are left out, so the expected lists hold just the entries a player can
            // read.
            if (action->isSeparator())
                continue;
            // A greyed entry keeps its place in the list with a mark, as in "加入我的宠物 (disabled)";
            // pick is compared with the bare text.
            texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
            if (action->text() == pick && action->isEnabled())
                picked = action;
        }
        // The menu is closed before the action is triggered, so the handler runs with no popup
        // open and may show a window of its own.
        menu->close();
        if (picked)
            picked->trigger();
    });
    const QPoint at(widget->width() / 2, widget->height() / 2);
    // Sent to the widget itself, at its centre. When the widget does not handle it, Qt passes a
    // context menu event on to the parent widget, so a click on a picture can reach the panel
    // around it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return texts;
}

// The solver's best recipe gives the expected numbers, and the window has to reach the same ones
// by its own buttons. The order matters: Button2 makes the egg, Button3 hatches it into the fused
// panel, and Button1 then shows the note with the odds.
void ClassicSetupTest::recipeInTheClassicWindowGivesItsEggHatchingAndChance()
{
    const auto data = m_form->dataFile().current();
    const fusion::Roster roster = demoRoster();
    fusion::RecipeRequest request;
    request.target = "澜灵犀";
    request.top = 1;
    const fusion::RecipeResult result = fusion::RecipeSolver(*data, roster).solve(request);
    // Checked before recipes[0] is read; an empty result fails here instead of reading past the
    // end.
    QCOMPARE(result.recipes.size(), std::size_t(1));
    const fusion::Recipe &recipe = result.recipes[0];
    // The case worth checking: three parents, a flag among them, a chance below certain
    // (so the query's note lists more than one outcome).
    QVERIFY(recipe.sub2);
    // recipe.main is a position in roster.entries(), not an entry's id. SetupFromRecipe is given
    // the roster for the same reason.
    QVERIFY(roster.entries()[recipe.main].belowLevel80);
    QVERIFY(recipe.probability > 0 && recipe.probability < 1);

    m_form->applySetup(fusion::SetupFromRecipe(roster, recipe, request.target));
    QVERIFY(m_sink.boxes.empty());

    click("Button2");
    QCOMPARE(m_form->eggStats(), recipe.egg);
    click("Button3");
    QCOMPARE(fusedStats(), recipe.plan.hatched);

    // A draw may name no pet ("融合出错！", no note): try seeds until the note shows.
    for (std::uint32_t seed = 0; seed < 100; ++seed) {
        // Cleared before each draw, so an empty list afterwards means that this draw went through.
        // Setting the state from the seed makes the run repeatable; if seeds 0 to 99 all end in a
        // box, the check after the loop fails.
        m_sink.boxes.clear();
        m_random.setState(seed);
        click("Button1");
        if (m_sink.boxes.empty())
            break;
    }
    QVERIFY(m_sink.boxes.empty());
    // Waits by running the event loop, as the tooltip need not be up when the click returns.
    QTRY_VERIFY(QToolTip::isVisible());
    const QString line
        = QString::fromStdString(request.target + " " + fusion::ChanceText(recipe.probability));
    const QStringList lines = QToolTip::text().split('\n');
    // The note has a line for each outcome in an order this test does not fix, so it is enough
    // that one begins with the target and its chance.
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                 [&](const QString &each) { return each.startsWith(line); }),
        qPrintable(line + " in " + QToolTip::text()));
}

void ClassicSetupTest::recipePagePutsTheChosenRecipeIntoTheClassicWindow()
{
    const fusion::Roster roster = demoRoster();
    // The pets go into the roster file before the page is used, and the same roster feeds the
    // test's own solver below, so both work from the same pets.
    fusion::RosterFile(rosterPath().toStdString()).update([&](fusion::Roster &kept) {
        kept = roster;
    });
    assistantControl<QTabWidget>("assistantPages")
        ->setCurrentIndex(ui::AssistantWindow::RecipePage);
    assistantControl<QLineEdit>("recipeTarget")->setText(QStringLiteral("澜灵犀"));
    auto *page = m_assistant->findChild<ui::assistant::RecipePage *>("recipePage");
    QVERIFY(page);
    // The spy is made before the click so that it is already listening. wait returns false after
    // 30 seconds without the signal, which fails the test.
    QSignalSpy finished(page, &ui::assistant::RecipePage::solveFinished);
    QTest::mouseClick(assistantControl<QPushButton>("recipeStart"), Qt::LeftButton);
    QVERIFY(finished.wait(30000));

    // The second recipe, so that the page's choice and not just its first row is taken.
    fusion::RecipeRequest request;
    // Apart from the target the request keeps its defaults. Row 1 of the table has to be
    // recipes[1] here, so a change to the page's own request or sort order breaks this comparison.
    request.target = "澜灵犀";
    const fusion::RecipeResult result
        = fusion::RecipeSolver(*m_form->dataFile().current(), roster).solve(request);
    QVERIFY(result.recipes.size() >= 2);
    auto *apply = assistantControl<QPushButton>("recipeApply");
    // A row is selected before the apply button is checked and clicked, since the button acts on
    // the selected recipe.
    assistantControl<QTableView>("recipeTable")->selectRow(1);
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(m_sink.boxes.empty());
    QVERIFY(m_form->setup() == fusion::SetupFromRecipe(roster, result.recipes[1], "澜灵犀"));

    // The chosen recipe's own share code brings it back into a window set otherwise.
    QTest::mouseClick(assistantControl<QPushButton>("recipeShareCode"), Qt::LeftButton);
    // The copied code waits in the clipboard while the window is given something else. Without
    // this step the last comparison would pass even if the paste did nothing.
    m_form->applySetup(fullSetup());
    QTest::mouseClick(assistantControl<QPushButton>("pasteShareCodeButton"), Qt::LeftButton);
    QVERIFY(m_sink.boxes.empty());
    QVERIFY(m_form->setup() == fusion::SetupFromRecipe(roster, result.recipes[1], "澜灵犀"));
}

void ClassicSetupTest::setupComesBackAsApplied_data()
{
    QTest::addColumn<fusion::SharedSetup>("setup");
    QTest::newRow("three parents, grid and target") << fullSetup();
    // Each row starts from fullSetup and changes a few parts, so a failing row points at the part
    // that was not carried over.
    fusion::SharedSetup noSub2 = fullSetup();
    noSub2.parents[2].reset();
    noSub2.grid = {};
    QTest::newRow("客体2 left empty, empty grid") << noSub2;
    fusion::SharedSetup noTarget = fullSetup();
    // The flags go from on, off, off to off, on, off, so one has to be cleared and another set by
    // the same call.
    noTarget.parents[0]->belowLevel80 = false;
    noTarget.parents[1]->belowLevel80 = true;
    noTarget.target.clear();
    QTest::newRow("flags swapped, no target") << noTarget;
    QTest::newRow("nothing") << fusion::SharedSetup {};
}

void ClassicSetupTest::setupComesBackAsApplied()
{
    QFETCH(fusion::SharedSetup, setup);
    // Over a window already holding another setup: each part is replaced, a missing
    // parent emptied, and the fused panel too when no target is given.
    const fusion::SharedSetup before = fullSetup();
    m_form->applySetup(before);
    // Makes sure the window really holds the earlier setup; otherwise the rows with missing parts
    // would prove nothing about replacing it.
    QVERIFY(m_form->setup() == before);
    m_form->applySetup(setup);
    QVERIFY(m_sink.boxes.empty());

    const fusion::SharedSetup shown = m_form->setup();
    // Compared part by part, so a failure tells whether parents, grid or target went wrong.
    QVERIFY(shown.parents == setup.parents);
    QVERIFY(shown.grid == setup.grid);
    QCOMPARE(shown.target, setup.target);
}

void ClassicSetupTest::panelsOutsideTheSetupShowNothingOfTheOneBefore_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<fusion::SharedSetup>("setup"); // for a code; a recipe is solved
    // 主体 and 客体2 stay filled with a gap between them, so the panels cannot simply be filled from
    // the first one onwards.
    fusion::SharedSetup noSub1 = fullSetup();
    noSub1.parents[1].reset();
    noSub1.target.clear();
    QTest::newRow("粘贴分享码: a code without 客体1 or target") << "paste" << noSub1;
    fusion::SharedSetup mainOnly;
    mainOnly.parents[0] = fusion::SharedPet {"岚背蜥", {13, 17, 6, 13}, false};
    mainOnly.target = "岳鸣凤";
    QTest::newRow("粘贴分享码: 主体 alone, with a target") << "paste" << mainOnly;
    QTest::newRow("放进主窗口: a recipe of two pets, no 客体2")
        << "recipe" << fusion::SharedSetup {};
}

// Fills the whole window, replaces its setup by one of two ways, then looks at the panels which
// the new setup leaves out. The expected setup is the row's own for a paste and is read back from
// the window for a recipe.
void ClassicSetupTest::panelsOutsideTheSetupShowNothingOfTheOneBefore()
{
    QFETCH(QString, way);
    QFETCH(fusion::SharedSetup, setup);
    // The window as after a whole earlier recipe: three parents, an egg, a hatched pet
    // and the query's odds.
    m_form->applySetup(fullSetup());
    click("Button2");
    click("Button3");
    // Drops whatever the preparing clicks reported, so the check for no boxes further down speaks
    // of the paste or the recipe alone.
    m_sink.boxes.clear();

    if (way == "paste") {
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(fusion::EncodeShareCode(setup)));
        QTest::mouseClick(assistantControl<QPushButton>("pasteShareCodeButton"), Qt::LeftButton);
    } else {
        fusion::Roster two;
        two.add({0, "岚背蜥", {30, 22, 18, 25}, true, {}});
        two.add({0, "赤甲龟", {40, 12, 8, 20}, false, {}});
        // The file's whole roster is replaced by these two pets, so no recipe can have a 客体2.
        fusion::RosterFile(rosterPath().toStdString()).update([&](fusion::Roster &kept) {
            kept = two;
        });
        assistantControl<QTabWidget>("assistantPages")
            ->setCurrentIndex(ui::AssistantWindow::RecipePage);
        assistantControl<QLineEdit>("recipeTarget")->clear(); // any fused pet they make
        auto *page = m_assistant->findChild<ui::assistant::RecipePage *>("recipePage");
        QSignalSpy finished(page, &ui::assistant::RecipePage::solveFinished);
        QTest::mouseClick(assistantControl<QPushButton>("recipeStart"), Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        assistantControl<QTableView>("recipeTable")->selectRow(0);
        QTest::mouseClick(assistantControl<QPushButton>("recipeApply"), Qt::LeftButton);
        // Which recipe comes first is not known beforehand, so the setup is taken from the window.
        // The next check makes sure 客体2 is the panel left out; without an empty parent the loop
        // below would check nothing.
        setup = m_form->setup();
        QVERIFY(setup.parents[0] && setup.parents[1] && !setup.parents[2]);
    }
    QVERIFY(m_sink.boxes.empty());
    QVERIFY(m_form->setup() == setup);
    QVERIFY(!QToolTip::isVisible());

    // A panel left out reads as untouched: no name, stats 0 and greyed, flag off, no
    // element bars, no picture.
    auto isEmptied = [&](int firstStat, int picture) {
        for (int s = firstStat; s < firstStat + 4; ++s) {
            if (formControl<QSpinBox>(QString("UpDown%1").arg(s))->value() != 0
                || !formControl<QLabel>(QString("Panel%1").arg(s))->text().isEmpty())
                return false;
        }
        const auto *image = formControl<QLabel>(QString("Image%1").arg(picture));
        // The label may show an animation or a still picture, so both have to be gone.
        return image->movie() == nullptr && image->pixmap().isNull();
    };
    // The first stat number of 主体, 客体1 and 客体2, four apart: role 2 covers 9 to 12 and goes with
    // Image3 and CheckBox3.
    const int firstStats[] = {1, 5, 9};
    for (int role = 0; role < 3; ++role) {
        if (setup.parents[role])
            continue;
        QVERIFY2(isEmptied(firstStats[role], role + 1), fusion::ParentRoleName(role).data());
        // The cast needs the first three values of TForm2::Pet to be the parent roles in the same
        // order as setup.parents.
        QVERIFY(m_form->pickedPet(ui::TForm2::Pet(role)).isEmpty());
        QVERIFY(!formControl<QCheckBox>(QString("CheckBox%1").arg(role + 1))->isChecked());
        QVERIFY(!formControl<QSpinBox>(QString("UpDown%1").arg(firstStats[role]))->isEnabled());
    }

    // The egg is these parents' own: 融合宠物蛋 pressed now changes nothing.
    const fusion::Stats egg = m_form->eggStats();
    click("Button2");
    QCOMPARE(m_form->eggStats(), egg);

    // The fused panel shows the setup's target as picked, or nothing.
    if (setup.target.empty()) {
        QVERIFY(m_form->pickedPet(ui::TForm2::FusedPet).isEmpty());
        QVERIFY(isEmptied(17, 5));
    } else {
        QCOMPARE(m_form->pickedPet(ui::TForm2::FusedPet), QString::fromStdString(setup.target));
        // With a target the panel shows that pet's stats from the data file, not the hatched stats
        // left there by Button3.
        QCOMPARE(fusedStats(), m_form->dataFile().current()->ReadPetStats(setup.target));
    }
}

void ClassicSetupTest::panelMenuAddsItsPetToTheRoster_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("sub2Empty");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<std::optional<fusion::RosterEntry>>("added");
    const QStringList panelMenu {"加入我的宠物", "融合助手…"};
    const QStringList windowMenu {"融合助手…"};
    // An empty optional marks the rows where nothing may be saved and the assistant has to stay
    // closed.
    const std::optional<fusion::RosterEntry> none;
    const fusion::SharedSetup setup = fullSetup();
    // The expected entry has id 1 because the roster file starts out empty and the pet is its
    // first entry. The stats and the flag are those in the panel, not the data file's record.
    auto entry = [](const fusion::SharedPet &pet) {
        return std::optional<fusion::RosterEntry>(
            fusion::RosterEntry {1, pet.name, pet.stats, pet.belowLevel80, {}});
    };
    QTest::newRow("主体 box") << "GroupBox1" << false << panelMenu << entry(*setup.parents[0]);
    QTest::newRow("客体1 picture") << "Image2" << false << panelMenu << entry(*setup.parents[1]);
    QTest::newRow("客体2 box") << "GroupBox3" << false << panelMenu << entry(*setup.parents[2]);
    QTest::newRow("客体2 without a pet")
        << "GroupBox3" << true << QStringList {"加入我的宠物 (disabled)", "融合助手…"} << none;
    QTest::newRow("egg panel: the window's menu") << "GroupBox4" << false << windowMenu << none;
    QTest::newRow("fused panel: 记下实测 and the window's menu")
        << "GroupBox5" << false << QStringList {"记下实测…", "融合助手…"} << none;
}

void ClassicSetupTest::panelMenuAddsItsPetToTheRoster()
{
    QFETCH(QString, widget);
    QFETCH(bool, sub2Empty);
    QFETCH(QStringList, menu);
    QFETCH(std::optional<fusion::RosterEntry>, added);
    fusion::SharedSetup setup = fullSetup();
    if (sub2Empty)
        setup.parents[2].reset();
    m_form->applySetup(setup);
    // Closed first, so that finding it visible afterwards shows that the menu entry opened it.
    m_assistant->close();

    QCOMPARE(rightClick(formControl<QWidget>(widget), "加入我的宠物"), menu);
    // Loaded afresh from the file, so the test sees what was saved rather than what a window holds
    // in memory.
    const std::vector<fusion::RosterEntry> saved
        = fusion::RosterFile(rosterPath().toStdString()).load().roster.entries();
    // rightClick triggers nothing on these rows, as the entry is either greyed or not in the menu
    // at all.
    if (!added) {
        QVERIFY(saved.empty());
        QVERIFY(!m_assistant->isVisible());
        return;
    }
    QCOMPARE(saved.size(), std::size_t(1));
    QVERIFY(saved[0] == *added);
    QVERIFY(m_assistant->isVisible()); // on 我的宠物, showing the new entry
    QVERIFY(m_sink.boxes.empty());
}

void ClassicSetupTest::copiedShareCodePastesTheSameSetup()
{
    const fusion::SharedSetup copied = fullSetup();
    m_form->applySetup(copied);
    QTest::mouseClick(assistantControl<QPushButton>("copyShareCodeButton"), Qt::LeftButton);
    const QString code = QGuiApplication::clipboard()->text();
    QVERIFY(!code.isEmpty());

    fusion::SharedSetup other;
    other.parents[0] = fusion::SharedPet {"岚背蜥", {1, 2, 3, 4}, false};
    // The window has to hold something else before the paste, or the comparison with copied would
    // pass without one.
    m_form->applySetup(other);
    QGuiApplication::clipboard()->setText("  " + code + "\n"); // as a chat hands it over
    QTest::mouseClick(assistantControl<QPushButton>("pasteShareCodeButton"), Qt::LeftButton);
    QVERIFY(m_sink.boxes.empty());
    QVERIFY(m_form->setup() == copied);

    // A panel emptied in the copied setup is emptied by the paste too.
    other.target = copied.target;
    // Copies a setup with 主体 alone, then fills all three panels again, so the paste has to empty
    // 客体1 and 客体2 to match.
    m_form->applySetup(other);
    QTest::mouseClick(assistantControl<QPushButton>("copyShareCodeButton"), Qt::LeftButton);
    m_form->applySetup(copied);
    QTest::mouseClick(assistantControl<QPushButton>("pasteShareCodeButton"), Qt::LeftButton);
    QVERIFY(m_form->setup() == other);
}

// The web page's tests open this same link; both faces must show what karvelin-cli reads
// from it.
void ClassicSetupTest::linkKarvelinCliMadeOpensItsSetup()
{
    // The code is made by running the tool rather than in this process. The plan is given as
    // twenty counts, with 7 at index 2 and 12 at index 14, and there is no 客体2.
    const testsupport::CliRun encoded = testsupport::runCli({"--data", dataPath().toStdString(),
        "--json", "share", "encode", "--main", "岚背蜥:13,17,6,13:低", "--sub1",
        "赤螯蟹:30,10,15,21", "--plan", "0,0,7,0,0,0,0,0,0,0,0,0,0,0,12,0,0,0,0,0"});
    // The status is checked before the output is parsed, so a failed run shows up as such and not
    // as a JSON exception.
    QCOMPARE(encoded.status, 0);
    const std::string link = "https://example.org/karvelin/#r="
        + nlohmann::json::parse(encoded.out).at("code").get<std::string>();
    // The tool's own reading of the link is the reference for the window, not the arguments given
    // to encode. It gets the same full link that the player pastes.
    const testsupport::CliRun decoded = testsupport::runCli(
        {"--data", dataPath().toStdString(), "--json", "share", "decode", link});
    QCOMPARE(decoded.status, 0);
    const nlohmann::json shown = nlohmann::json::parse(decoded.out);

    // Fills 客体2 as well, so the link has to empty it.
    m_form->applySetup(fullSetup());
    QGuiApplication::clipboard()->setText(QString::fromStdString(link));
    QTest::mouseClick(assistantControl<QPushButton>("pasteShareCodeButton"), Qt::LeftButton);
    QVERIFY(m_sink.boxes.empty());

    const fusion::SharedSetup now = m_form->setup();
    const char *roles[] = {"main", "sub1", "sub2"};
    for (int role = 0; role < 3; ++role) {
        const nlohmann::json &pet = shown.at(roles[role]);
        // decode writes a missing parent as null. Whether each parent is there is compared first,
        // because the lines below read through the optional.
        QCOMPARE(now.parents[role].has_value(), !pet.is_null());
        if (pet.is_null())
            continue;
        QCOMPARE(now.parents[role]->name, pet.at("name").get<std::string>());
        QCOMPARE(now.parents[role]->stats, pet.at("stats").get<fusion::Stats>());
        QCOMPARE(now.parents[role]->belowLevel80, pet.at("low").get<bool>());
    }
    std::vector<int> grid;
    // Lays the grid's rows end to end, which is the order of the tool's flat plan.
    for (const auto &row : now.grid)
        grid.insert(grid.end(), row.begin(), row.end());
    QCOMPARE(grid, shown.at("plan").get<std::vector<int>>());
}

void ClassicSetupTest::refusedShareCodeChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // a word the refusal must contain
    std::string code = fusion::EncodeShareCode(fullSetup());
    // The middle character becomes A, or B if it was A already, so the code really changes and
    // keeps its length.
    code[code.size() / 2] = code[code.size() / 2] == 'A' ? 'B' : 'A';
    QTest::newRow("one character changed") << QString::fromStdString(code) << QString();
    QTest::newRow("foreign text") << QStringLiteral("今晚八点老地方见") << QString();
    // This code is well formed and decodes; it can be refused just because of the name, which the
    // message then has to mention.
    fusion::SharedSetup unknown = fullSetup();
    unknown.parents[2]->name = "没有这只宠物";
    QTest::newRow("a pet the data file lacks") << QString::fromStdString(
        fusion::EncodeShareCode(unknown)) << QStringLiteral("没有这只宠物");
    // 澜灵犀 is a pet that fusion makes, the target in the recipe tests, so the data file knows the
    // name but it may not stand as a parent.
    fusion::SharedSetup fusedParent = fullSetup();
    fusedParent.parents[1]->name = "澜灵犀";
    QTest::newRow("a fused pet as a parent")
        << QString::fromStdString(fusion::EncodeShareCode(fusedParent)) << QStringLiteral("澜灵犀");
}

void ClassicSetupTest::refusedShareCodeChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    m_form->applySetup(fullSetup());
    // Gives the window an egg, so the refusal also has results to leave alone and not just the
    // setup.
    click("Button2");
    const fusion::SharedSetup before = m_form->setup();
    const fusion::Stats egg = m_form->eggStats();
    const fusion::Stats fused = fusedStats();

    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(assistantControl<QPushButton>("pasteShareCodeButton"), Qt::LeftButton);
    // Exactly one box: a refusal is reported once, and the count is checked before boxes[0] is
    // read.
    QCOMPARE(m_sink.boxes.size(), std::size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, testsupport::WindowTitle);
    // Asked for separately so that rows which name no word still need a message with some text.
    QVERIFY(!m_sink.boxes[0].text.isEmpty());
    QVERIFY2(m_sink.boxes[0].text.contains(named), qPrintable(m_sink.boxes[0].text));
    // The setup alone would not show everything: the egg and the fused stats are compared as well,
    // since a paste that cleared them before refusing would leave the parents and grid intact.
    QVERIFY(m_form->setup() == before);
    QCOMPARE(m_form->eggStats(), egg);
    QCOMPARE(fusedStats(), fused);
}

// Makes the application object and runs the tests. The moc output is included below because the
// Q_OBJECT class is defined in this source file and the generated code needs its full definition
// first.
QTEST_MAIN(ClassicSetupTest)
#include "store/rosterfile.h"
#include "tst_classicsetup.moc"
