// Shows the classic window and each page of the assistant on a data file, with
// something filled in, and saves each as a PNG: scripts/screenshots.sh runs it.
// Usage: karvelin-screenshots <data file> <picture folder> <output folder>
#include "formats/sharecode.h"
#include "fusion/random.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "store/rosterfile.h"
#include "ui/application.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/assistant/datapage.h"
#include "ui/assistant/pagewidgets.h"
#include "ui/assistant/recipepage.h"
#include "ui/form2.h"
#include "ui/messagesink.h"
#include "ui/petlistmodel.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(
            stderr, "usage: karvelin-screenshots <data file> <picture folder> <output folder>\n");
        return 2;
    }
    // The assistant remembers its inputs; pictures taken on a player's machine must not
    // overwrite what the player left there.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    ui::setUpApplication();
    const QDir output(QString::fromLocal8Bit(argv[3]));
    fusion::Random random(7);
    ui::QMessageBoxSink sink;
    ui::TForm2 form(argv[1], argv[2], random, sink);
    // The roster too: a pet the data file lacks shows how such an entry is marked.
    const std::filesystem::path rosterPath
        = std::filesystem::path(settingsFolder.path().toStdString()) / "roster.json";
    fusion::RosterFile(rosterPath).update([](fusion::Roster &roster) {
        roster.add({0, "旧版宠物", {30, 30, 30, 30}, false, "数据文件已删"});
    });
    form.setRosterPath(rosterPath);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }

    auto save = [&](QWidget &window, const QString &name) {
        QTest::qWait(300);
        window.grab().save(output.filePath(name));
        std::printf("%s\n", qPrintable(output.filePath(name)));
    };

    ui::AssistantWindow &assistant = *form.openAssistant();
    if (!QTest::qWaitForWindowExposed(&assistant)) {
        std::fprintf(stderr, "the assistant was never shown\n");
        return 1;
    }
    for (int waited = 0; !assistant.searchReady() && waited < 10000; waited += 50)
        QTest::qWait(50);
    auto *pages = assistant.findChild<QTabWidget *>("assistantPages");
    auto click = [&](const char *name) {
        QTest::mouseClick(assistant.findChild<QPushButton *>(name), Qt::LeftButton);
    };

    pages->setCurrentIndex(ui::AssistantWindow::PetPage);
    assistant.findChild<QLineEdit *>("petSearch")->setText("lan");
    assistant.findChild<QTableView *>("petTable")->selectRow(0);
    click("pickMainButton");
    save(assistant, "assistant-pets.png");

    pages->setCurrentIndex(ui::AssistantWindow::OutcomePage);
    assistant.findChild<QLineEdit *>("outcomeMain")->setText("岚背蜥");
    assistant.findChild<QLineEdit *>("outcomeSub")->setText("赤螯蟹");
    click("outcomeButton");
    save(assistant, "assistant-outcomes.png");
    // A name that could mean several pets lists them in its box's popup, a window of its
    // own: the shot is of the screen.
    assistant.findChild<QLineEdit *>("outcomeMain")->setText("hu");
    assistant.findChild<QLineEdit *>("outcomeSub")->setText("cjg");
    click("outcomeButton");
    QTest::qWait(300);
    assistant.screen()
        ->grabWindow(0, assistant.x(), assistant.y(), assistant.frameGeometry().width(),
            assistant.frameGeometry().height())
        .save(output.filePath("assistant-names.png"));
    std::printf("%s\n", qPrintable(output.filePath("assistant-names.png")));
    assistant.findChild<QLineEdit *>("outcomeMain")->completer()->popup()->hide();

    pages->setCurrentIndex(ui::AssistantWindow::ReversePage);
    assistant.findChild<QLineEdit *>("reverseFused")->setText("岳鸣凤");
    assistant.findChild<QComboBox *>("reverseFixed")->setCurrentIndex(1);
    assistant.findChild<QLineEdit *>("reverseParent")->setText("岚尾狐");
    click("reverseButton");
    save(assistant, "assistant-reverse.png");
    assistant.findChild<QComboBox *>("reverseFixed")->setCurrentIndex(0);
    click("reverseButton");
    save(assistant, "assistant-pairs.png");
    assistant.findChild<QLineEdit *>("reverseFilter")->setText("chijia");
    save(assistant, "assistant-pairs-filtered.png");

    pages->setCurrentIndex(ui::AssistantWindow::HatchPage);
    const int egg[] = {25, 18, 12, 9};
    for (int s = 0; s < 4; ++s)
        assistant.findChild<QSpinBox *>(QString("eggStat%1").arg(s))->setValue(egg[s]);
    assistant.findChild<QComboBox *>("planGoal")->setCurrentIndex(1);
    click("planButton");
    click("planFillGrid");
    save(assistant, "assistant-hatch.png");
    // Targets out of reach of a short stock (ten 攻5级 and nothing else, 我的宠物's stock
    // too): the closest plan, said as such.
    auto *attackStock = assistant.findChild<QLineEdit *>("inventory14");
    attackStock->setText("10");
    emit attackStock->editingFinished();
    click("inventoryRestZero");
    assistant.findChild<QComboBox *>("planGoal")->setCurrentIndex(5);
    assistant.findChild<QSpinBox *>("planTarget1")->setValue(40);
    click("planButton");
    save(assistant, "assistant-hatch-closest.png");

    pages->setCurrentIndex(ui::AssistantWindow::RulesPage);
    assistant.findChild<QLineEdit *>("rulesMain")->setText("岚背蜥");
    assistant.findChild<QLineEdit *>("rulesSub")->setText("赤甲龟");
    click("rulesButton");
    save(assistant, "assistant-rules.png");

    // 最强配方 before the dozen: no pet the data file knows, then one; each says why.
    auto *recipes = assistant.findChild<ui::assistant::RecipePage *>("recipePage");
    auto solve = [&] {
        click("recipeStart");
        for (int waited = 0; recipes->solving() && waited < 30000; waited += 50)
            QTest::qWait(50);
    };
    pages->setCurrentIndex(ui::AssistantWindow::RosterPage);
    save(assistant, "assistant-roster-empty.png");
    pages->setCurrentIndex(ui::AssistantWindow::RecipePage);
    solve();
    save(assistant, "assistant-recipe-empty.png");
    pages->setCurrentIndex(ui::AssistantWindow::RosterPage);
    assistant.findChild<QLineEdit *>("rosterName")->setText(QStringLiteral("岚尾狐"));
    click("rosterAdd");
    save(assistant, "assistant-roster-one.png");
    pages->setCurrentIndex(ui::AssistantWindow::RecipePage);
    solve();
    save(assistant, "assistant-recipe-one.png");
    // That pet goes again, as a player deletes it, before the dozen comes.
    pages->setCurrentIndex(ui::AssistantWindow::RosterPage);
    auto *rosterTable = assistant.findChild<QTableView *>("rosterTable");
    rosterTable->selectRow(rosterTable->model()->rowCount() - 1);
    click("rosterRemove");

    pages->setCurrentIndex(ui::AssistantWindow::RosterPage);
    int added = 0;
    for (const ui::PetRow &pet : ui::readPetRows(*form.dataFile().current())) {
        if (!pet.known || pet.fused || added == 12)
            continue;
        assistant.findChild<QLineEdit *>("rosterName")->setText(pet.name);
        for (int s = 0; s < 4; ++s)
            assistant.findChild<QSpinBox *>(QString("rosterStat%1").arg(s))
                ->setValue(std::min(255, pet.stats[s] + 3 * added));
        assistant.findChild<QCheckBox *>("rosterBelowLevel80")->setChecked(added % 3 == 0);
        assistant.findChild<QLineEdit *>("rosterNote")
            ->setText(added % 4 == 0 ? QStringLiteral("练过攻") : QString());
        click("rosterAdd");
        ++added;
    }
    const char *stock[] = {"rosterStock00", "rosterStock14", "rosterStock22"};
    for (const char *cell : stock) {
        auto *edit = assistant.findChild<QLineEdit *>(cell);
        edit->setText("5");
        emit edit->editingFinished();
    }
    save(assistant, "assistant-roster.png");
    // Typing a pet's initials: the suggestions, a window of their own.
    auto *rosterName = assistant.findChild<QLineEdit *>("rosterName");
    rosterName->setFocus();
    QTest::keyClicks(rosterName, "lwh");
    QTest::qWait(300);
    assistant.screen()
        ->grabWindow(0, assistant.x(), assistant.y(), assistant.frameGeometry().width(),
            assistant.frameGeometry().height())
        .save(output.filePath("assistant-roster-suggestions.png"));
    std::printf("%s\n", qPrintable(output.filePath("assistant-roster-suggestions.png")));
    rosterName->completer()->popup()->hide();
    // A name of no pet: refused beside the box.
    rosterName->setText(QStringLiteral("小火龙"));
    click("rosterAdd");
    save(assistant, "assistant-roster-refused.png");
    rosterName->clear();

    // The strongest attack that dozen can give, for the fused pet whose front of chance
    // against attack has the most points: the chart then shows what a lower chance buys.
    pages->setCurrentIndex(ui::AssistantWindow::RecipePage);
    const fusion::RecipeSolver solver(
        *form.dataFile().current(), fusion::RosterFile(rosterPath).load().roster);
    std::size_t mostPoints = 0;
    for (const fusion::ReachableFused &fused : solver.reachable()) {
        fusion::RecipeRequest request;
        request.target = fused.name;
        request.goal = fusion::MaximizeStat {1};
        const std::size_t points = solver.solve(request).front.size();
        if (points > mostPoints) {
            mostPoints = points;
            assistant.findChild<QLineEdit *>("recipeTarget")
                ->setText(QString::fromStdString(fused.name));
        }
    }
    assistant.findChild<QComboBox *>("recipeGoal")->setCurrentIndex(1);
    solve();
    save(assistant, "assistant-recipe.png");
    const QSize size = assistant.size();
    assistant.resize(1280, 860);
    save(assistant, "assistant-recipe-1280.png");
    // Any fused pet: each recipe names the one it gives.
    assistant.findChild<QLineEdit *>("recipeTarget")->clear();
    click("recipeStart");
    for (int waited = 0; recipes->solving() && waited < 30000; waited += 50)
        QTest::qWait(50);
    save(assistant, "assistant-recipe-any.png");
    // Targets out of reach: the closest recipes, with how far each falls short; then
    // another goal leaves that answer greyed, out of date.
    assistant.findChild<QComboBox *>("recipeGoal")->setCurrentIndex(ui::assistant::ReachGoal);
    for (int s = 0; s < 4; ++s)
        assistant.findChild<QSpinBox *>(QString("recipeReach%1").arg(s))->setValue(60);
    solve();
    save(assistant, "assistant-recipe-closest.png");
    assistant.findChild<QComboBox *>("recipeGoal")->setCurrentIndex(1);
    save(assistant, "assistant-recipe-stale.png");
    assistant.resize(size);

    // 实测: what the game gave, kept, one that fits and one that does not.
    pages->setCurrentIndex(ui::AssistantWindow::ObservationPage);
    auto observe = [&](const QString &fused, const fusion::Stats &egg) {
        assistant.findChild<QLineEdit *>("observationMain")->setText("岚尾狐");
        assistant.findChild<QLineEdit *>("observationSub1")->setText("赤甲龟");
        assistant.findChild<QLineEdit *>("observationFused")->setText(fused);
        const int mainStats[] = {24, 7, 33, 38};
        const int subStats[] = {35, 9, 5, 15};
        for (int s = 0; s < 4; ++s) {
            assistant.findChild<QSpinBox *>(QString("observationMainStat%1").arg(s))
                ->setValue(mainStats[s]);
            assistant.findChild<QSpinBox *>(QString("observationSub1Stat%1").arg(s))
                ->setValue(subStats[s]);
            assistant.findChild<QSpinBox *>(QString("observationEgg%1").arg(s))->setValue(egg[s]);
        }
        assistant.findChild<QGroupBox *>("observationEggBox")->setChecked(true);
        click("observationCheck");
        click("observationKeep");
    };
    observe("岳鸣凤", {28, 7, 21, 28});
    save(assistant, "assistant-observe-fits.png");
    observe("澜鸣凤", {28, 7, 22, 28});
    save(assistant, "assistant-observe-misfits.png");

    // 数据: the version, the check, and what a file with 赤甲龟's series mistyped changes.
    pages->setCurrentIndex(ui::AssistantWindow::DataPage);
    QFile dataFile(QString::fromLocal8Bit(argv[1]));
    if (dataFile.open(QIODevice::ReadOnly)) {
        QByteArray bytes = dataFile.readAll();
        bytes.replace("\n赤甲龟=0,2,0,35,9,5,15,0,100,0,0,2010,1\r",
            "\n赤甲龟=0,2,0,35,9,5,15,0,100,0,0,2010,14\r");
        QFile other(QDir(settingsFolder.path()).filePath("new.dat"));
        if (other.open(QIODevice::WriteOnly) && other.write(bytes) == bytes.size()) {
            other.close();
            assistant.findChild<ui::assistant::DataPage *>("dataPage")
                ->compareWith(other.fileName().toStdString());
        }
    }
    save(assistant, "assistant-data.png");

    auto *sub = form.findChild<QComboBox *>("ComboBox3");
    sub->setCurrentIndex(1);
    emit sub->activated(1);
    save(form, "classic.png");

    // The parent panels' right-click menu, a window of its own: the shot is of the screen,
    // with the assistant out of the way.
    assistant.hide();
    form.raise();
    form.activateWindow();
    form.pickPet(ui::TForm2::MainPet, QStringLiteral("岚背蜥"));
    auto *mainPanel = form.findChild<QWidget *>("GroupBox1");
    const QPoint at(mainPanel->width() / 2, mainPanel->height() / 2);
    QTimer::singleShot(300, &form, [&] {
        const QString file = output.filePath("classic-panel-menu.png");
        form.screen()
            ->grabWindow(
                0, form.x(), form.y(), form.frameGeometry().width(), form.frameGeometry().height())
            .save(file);
        std::printf("%s\n", qPrintable(file));
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, mainPanel->mapToGlobal(at));
    QApplication::sendEvent(mainPanel, &menuEvent);

    // The classic window after a whole recipe (three parents, egg, hatched pet), then
    // after one of two pets put in over it: 客体2 empty, the egg that recipe's.
    const fusion::Roster dozen = fusion::RosterFile(rosterPath).load().roster;
    const fusion::RecipeSolver owned(*form.dataFile().current(), dozen);
    fusion::RecipeRequest withSub2;
    withSub2.target = assistant.findChild<QLineEdit *>("recipeTarget")->text().toStdString();
    withSub2.top = 1;
    fusion::RecipeRequest withoutSub2 = withSub2;
    withoutSub2.useSub2 = false;
    for (const fusion::RecipeRequest &request : {withSub2, withoutSub2}) {
        const fusion::RecipeResult result = owned.solve(request);
        if (result.recipes.empty())
            continue;
        const fusion::Recipe &recipe = result.recipes[0];
        form.applySetup(fusion::SetupFromRecipe(dozen, recipe, recipe.target));
        if (recipe.sub2) {
            QTest::mouseClick(form.findChild<QPushButton *>("Button2"), Qt::LeftButton);
            QTest::mouseClick(form.findChild<QPushButton *>("Button3"), Qt::LeftButton);
            save(form, "classic-recipe-three.png");
        } else {
            save(form, "classic-recipe-two.png");
        }
    }
    // A code of 主体 alone, pasted: 客体1 emptied too, the fused panel with nothing.
    assistant.show();
    fusion::SharedSetup mainOnly;
    mainOnly.parents[0] = fusion::SharedPet {"岚背蜥", {13, 17, 6, 13}, true};
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(fusion::EncodeShareCode(mainOnly)));
    click("pasteShareCodeButton");
    save(form, "classic-code-main-only.png");
    save(assistant, "assistant-pasted.png");
    click("copyShareCodeButton");
    save(assistant, "assistant-copied.png");
    QGuiApplication::clipboard()->clear();
    click("pasteShareCodeButton");
    save(assistant, "assistant-paste-empty.png");

    // A pick from the popup "lwh" offered, after a click on 查询: the answer is the pick's.
    pages->setCurrentIndex(ui::AssistantWindow::OutcomePage);
    assistant.activateWindow();
    auto *outcomeMain = assistant.findChild<QLineEdit *>("outcomeMain");
    outcomeMain->setText("lwh");
    assistant.findChild<QLineEdit *>("outcomeSub")->setText("赤甲龟");
    click("outcomeButton");
    QAbstractItemView *popup = outcomeMain->completer()->popup();
    QTest::qWait(300);
    if (popup->isVisible()) {
        const QRect row = popup->visualRect(popup->model()->index(0, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, row.center());
    }
    save(assistant, "assistant-picked.png");
    return 0;
}
