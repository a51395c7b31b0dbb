/*
 * Runs the whole window against a fixture data file and generated pictures, and checks what its
 * controls show after simulated input. A test writes or removes files, creates the window, picks
 * pets through the lists and then clicks a button or types into the grid. Results are read back
 * from stat boxes, bars of squares, pictures and grid cells, while message boxes are collected in
 * m_sink. Most tests end by looking at m_sink, since an unexpected box means that an action was
 * broken off. Files that matter at start-up have to be in place before createForm().
 */
#include "windowfixture.h"

#include "fusion/random.h"
#include "ui/form2.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

const QString Title = QStringLiteral("Drovenna融合查询器 β2.5");
const QString Square = QString(QChar(0x25A0));

// Builds the text expected in an element bar. Zero squares give an empty string, which is also
// what a panel without a pet shows.
QString bar(int squares)
{
    return Square.repeated(squares);
}

} // namespace

// Qt Test runs the private slots as tests and takes a slot ending in _data as the table for the
// test of the same name. The helpers are therefore plain private methods; as slots they would be
// run as tests too.
class Form2Test : public QObject, private WindowHarness
{
    Q_OBJECT

private slots:
    // Called before every test and every data row, with cleanup() after it even when a check
    // fails, so each row starts with its own set-up.
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    void startUpShowsListsGridAndEgg();
    void everyControlCarriesItsName();
    void tabVisitsPanelsInOrder();
    void eggPictureIsShownAtItsOwnSize();
    void undecodableEggPictureIsReportedAndStartUpGoesOn();
    void missingDataFileEndsTheProgram();

    void pickingSeriesFillsNameListAndKeepsPetShown();
    void pickingNameShowsStatsAndBars_data();
    void pickingNameShowsStatsAndBars();
    void pictureBoxFitsPicture_data();
    void pictureBoxFitsPicture();
    void petWithoutPictureEmptiesBoxKeepingItsSize();
    void undecodablePictureKeepsPreviousPicture();
    void badRecordEndsActionLeavingPanelAsItWas();
    void selectFusedPetTakesLaterOfTwoEntries();
    void selectFusedPetWithUnknownNameShowsEmptyPet();

    void queryPredictsFusedPet();
    void queryMessages_data();
    void queryMessages();
    void eggButtonComputesEgg_data();
    void eggButtonComputesEgg();
    void hatchButtonWritesHatchedStatsAfterQuery();
    void hatchWithNonNumberCellEndsBeforeQuery();

    void gridSwallowsNonDigitKeys();
    void gridCapsTotalWhileTyping_data();
    void gridCapsTotalWhileTyping();
    void selectingCellFillsEmptyCellsWithZero();
    void gridEditorRejectsPastedNonDigits();

    void paymentPictureOpensPaymentPage();

private:
    QSpinBox *stat(int number) const { return control<QSpinBox>(QString("UpDown%1").arg(number)); }
    QTableWidget *grid() const { return control<QTableWidget>("StringGrid1"); }
    void setEggStats(const QList<int> &values);

    void clickCell(int column, int row);
    void typeIntoGrid(const QString &keys);
    QLineEdit *gridEditor() const;
    // The arguments are column first, as in the other grid helpers here, while
    // QTableWidget::item() takes the row first.
    QString cell(int column, int row) const { return grid()->item(row, column)->text(); }
    void setCells(const QList<QList<int>> &cells); // {column, row, count}
};

// Writes the four egg stats, UpDown13 to UpDown16, so values needs at least four entries.
void Form2Test::setEggStats(const QList<int> &values)
{
    for (int i = 0; i < 4; ++i)
        stat(13 + i)->setValue(values[i]);
}

void Form2Test::clickCell(int column, int row)
{
    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the table around it.
    const QRect rect = grid()->visualRect(grid()->model()->index(row, column));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
}

// Gives null while the current cell has no open editor, which the tests use to tell whether
// editing has begun.
QLineEdit *Form2Test::gridEditor() const
{
    return qobject_cast<QLineEdit *>(grid()->indexWidget(grid()->currentIndex()));
}

void Form2Test::typeIntoGrid(const QString &keys)
{
    for (QChar key : keys) {
        // The target is looked up again for every key, because the first digit sent to the grid
        // opens an editor and the keys after it belong there.
        QWidget *target = gridEditor() ? static_cast<QWidget *>(gridEditor()) : grid();
        if (key == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (key == QLatin1Char('\r'))
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, key.toLatin1());
    }
}

// Sets the texts directly, without an editor or key presses. Each entry needs all three numbers,
// and the index order is swapped for item().
void Form2Test::setCells(const QList<QList<int>> &cells)
{
    for (const QList<int> &entry : cells)
        grid()->item(entry[1], entry[0])->setText(QString::number(entry[2]));
}

// ---- Start-up ----

void Form2Test::startUpShowsListsGridAndEgg()
{
    createForm();
    QVERIFY(m_sink.boxes.empty());
    QVERIFY(!m_form->terminationRequested());
    QCOMPARE(m_form->windowTitle(), Title);
    QCOMPARE(m_form->size(), QSize(566, 528));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());

    for (int number : {1, 3, 5}) {
        QCOMPARE(list(number)->count(), 2);
        QCOMPARE(list(number)->itemText(0), QStringLiteral("青木系"));
        // Index -1 means that the lists are filled but nothing is picked yet, which is also why
        // the name lists below are empty.
        QCOMPARE(list(number)->currentIndex(), -1);
    }
    QCOMPARE(list(7)->count(), 4);
    QCOMPARE(list(7)->itemText(3), QStringLiteral("晨曦系"));
    QCOMPARE(list(7)->currentIndex(), -1);
    for (int number : {2, 4, 6, 8})
        QCOMPARE(list(number)->count(), 0);

    for (int first : {1, 5, 9, 17})
        QCOMPARE(stats(first), QList<int>({0, 0, 0, 0}));
    // The egg panel is the exception among the stat groups: it starts with its own values instead
    // of zeros.
    QCOMPARE(stats(13), QList<int>({20, 10, 10, 10}));
    QCOMPARE(label("Panel13")->text(), bar(10));
    QCOMPARE(label("Panel14")->text(), QString());
    // No egg picture was written for this test, and its absence must bring no box either.
    QVERIFY(!label("Image4")->movie());

    QCOMPARE(cell(0, 0), QStringLiteral("等级"));
    QCOMPARE(cell(3, 0), QStringLiteral("3级"));
    QCOMPARE(cell(0, 4), QStringLiteral("速度"));
    // Row 0 and column 0 hold the headings, so the counts lie in columns 1 to 5 and rows 1 to 4;
    // this is the last of them.
    QCOMPARE(cell(5, 4), QStringLiteral("0"));
}

void Form2Test::everyControlCarriesItsName()
{
    createForm();
    // The third argument is a null pointer that is never followed; only its type is used, to
    // choose the class findChild() looks for.
    auto expectAll = [this](const char *kind, int last, auto *typeTag) {
        using Type = std::remove_pointer_t<decltype(typeTag)>;
        for (int number = 1; number <= last; ++number) {
            // Number 32 is left out of the label check, so the range up to 50 stands for 49
            // labels.
            if (QByteArray(kind) == "Label" && number == 32)
                continue;
            const QString name = QString::fromLatin1(kind) + QString::number(number);
            QVERIFY2(m_form->findChild<Type *>(name), qPrintable(name));
        }
    };
    expectAll("ComboBox", 8, static_cast<QComboBox *>(nullptr));
    expectAll("Edit", 20, static_cast<QLineEdit *>(nullptr));
    expectAll("UpDown", 20, static_cast<QSpinBox *>(nullptr));
    expectAll("Panel", 20, static_cast<QLabel *>(nullptr));
    expectAll("Image", 6, static_cast<QLabel *>(nullptr));
    expectAll("Label", 50, static_cast<QLabel *>(nullptr));
    expectAll("Button", 3, static_cast<QPushButton *>(nullptr));
    expectAll("CheckBox", 3, static_cast<QCheckBox *>(nullptr));
    expectAll("GroupBox", 6, static_cast<QGroupBox *>(nullptr));
    QCOMPARE(m_form->objectName(), QStringLiteral("Form2"));

    // Each edit is the one of its own stat box.
    QCOMPARE(control<QLineEdit>("Edit13")->parentWidget(), stat(13));
    QCOMPARE(control<QGroupBox>("GroupBox6")->geometry(), QRect(189, 264, 188, 264));
    QCOMPARE(control<QGroupBox>("GroupBox5")->geometry(), QRect(378, 264, 188, 264));
    QCOMPARE(stat(20)->geometry(), QRect(32, 140, 42, 21));

    // All thirty cells lie inside the grid's 172 x 89, with nothing to scroll.
    QCOMPARE(grid()->size(), QSize(172, 89));
    // Row 4 and column 5 are the last of 5 rows and 6 columns. If this cell lies inside the
    // viewport, the others do too.
    const QRect lastCell = grid()->visualRect(grid()->model()->index(4, 5));
    QVERIFY(grid()->viewport()->rect().contains(lastCell));
    QCOMPARE(lastCell.size(), QSize(27, 16));
    QVERIFY(!grid()->horizontalScrollBar()->isVisible());
}

// Walks the focus through the window with the Tab key and compares the names met on the way with
// the expected order.
void Form2Test::tabVisitsPanelsInOrder()
{
    createForm();
    m_form->activateWindow();
    // Keyboard focus needs an active window; without the wait focusWidget() could still be null in
    // the loop.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    list(1)->setFocus();
    QStringList visited;
    // One round for each of the 35 names in the expected list. A control added to the tab order
    // needs both the list and this count changed.
    for (int i = 0; i < 35; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // A stat box stands for its edit.
        auto *statBox = qobject_cast<QSpinBox *>(focus);
        // The focus rests on the spin box and not on the line edit inside it, so the name is taken
        // from the child.
        visited << (statBox ? statBox->findChild<QLineEdit *>()->objectName()
                            : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // clang-format off
    const QStringList expected = {
        "ComboBox1", "ComboBox2", "Edit1", "Edit2", "Edit3", "Edit4", "CheckBox1",
        "ComboBox3", "ComboBox4", "Edit5", "Edit6", "Edit7", "Edit8", "CheckBox2",
        "ComboBox5", "ComboBox6", "Edit9", "Edit10", "Edit11", "Edit12", "CheckBox3",
        "Edit13", "Edit14", "Edit15", "Edit16",
        "Edit17", "Edit18", "Edit19", "Edit20", "ComboBox7", "ComboBox8",
        "Button1", "StringGrid1", "Button2", "Button3",
    };
    // clang-format on
    QCOMPARE(visited, expected);
}

// Unlike a pet's picture, the egg's is not fitted: at 120 x 90 it is wider than its 100 x 100 box,
// yet neither the box nor the picture is scaled.
void Form2Test::eggPictureIsShownAtItsOwnSize()
{
    writeFile(picturePath(101489), gifOfSize({120, 90}));
    createForm();
    QVERIFY(m_sink.boxes.empty());
    QLabel *egg = label("Image4");
    QVERIFY(egg->movie());
    QCOMPARE(egg->movie()->currentImage().size(), QSize(120, 90));
    QCOMPARE(egg->geometry(), QRect(80, 17, 100, 100));
    QVERIFY(!egg->hasScaledContents());
}

void Form2Test::undecodableEggPictureIsReportedAndStartUpGoesOn()
{
    // The data opens like a GIF but cannot be decoded, so the file is found and the failure comes
    // from reading it.
    writeFile(picturePath(101489), "GIF89a, but not really");
    createForm();
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, Title);
    QVERIFY(m_sink.boxes[0].text.contains("101489.gif"));
    QVERIFY(!label("Image4")->movie());
    // The filled list and the zero in the grid show that the rest of the start-up still ran after
    // the error box.
    QCOMPARE(list(1)->count(), 2);
    QCOMPARE(cell(1, 1), QStringLiteral("0"));
}

void Form2Test::missingDataFileEndsTheProgram()
{
    // Removed after the set-up and before the window exists, so the window meets the gap at
    // start-up.
    QVERIFY(QFile::remove(m_dir.filePath("karvelin.dat")));
    createForm();
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QVERIFY(!m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, Title);
    QCOMPARE(m_sink.boxes[0].text, QStringLiteral("配置文件丢失，请重新安装!"));
    // The window reports the wish to end through this flag, so the test can go on to check that
    // the lists stayed empty.
    QVERIFY(m_form->terminationRequested());
    QCOMPARE(list(1)->count(), 0);
    QCOMPARE(list(7)->count(), 0);
}

// ---- Pet panels ----

void Form2Test::pickingSeriesFillsNameListAndKeepsPetShown()
{
    writeFile(picturePath(1), gifOfSize({40, 40}));
    createForm();
    choose(list(1), "青木系");
    QCOMPARE(list(2)->count(), 2);
    QCOMPARE(list(2)->itemText(1), QStringLiteral("碧水龟"));
    QCOMPARE(list(2)->currentIndex(), -1);
    QCOMPARE(list(2)->currentText(), QString());

    choose(list(2), "青木小鹿");
    QCOMPARE(stats(1), QList<int>({20, 15, 12, 9}));
    QCOMPARE(label("Panel1")->text(), bar(3));
    QVERIFY(label("Image1")->movie());

    choose(list(1), "赤焰系");
    QCOMPARE(list(2)->count(), 4);
    QCOMPARE(list(2)->currentText(), QString());
    // The same values as before the change of series: the former pet is still the one shown.
    QCOMPARE(stats(1), QList<int>({20, 15, 12, 9}));
    QCOMPARE(label("Panel1")->text(), bar(3));
    QVERIFY(label("Image1")->movie());
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::pickingNameShowsStatsAndBars_data()
{
    QTest::addColumn<QString>("pet");
    QTest::addColumn<QList<int>>("expectedStats");
    QTest::addColumn<QList<int>>("expectedSquares");
    // 五行兽: stats 300 and -5 show the nearer bound; elements 100, 55, 10, 9.
    QTest::newRow("bounds and tenths")
        << "五行兽" << QList<int> {255, 0, 0, 255} << QList<int> {10, 5, 1, 0};
    // 异兽: elements 150, -20, -95, 110 lie beyond the bar's ends.
    QTest::newRow("beyond the bar")
        << "异兽" << QList<int> {1, 2, 3, 4} << QList<int> {10, 0, 0, 10};
}

void Form2Test::pickingNameShowsStatsAndBars()
{
    QFETCH(QString, pet);
    QFETCH(QList<int>, expectedStats);
    QFETCH(QList<int>, expectedSquares);
    createForm();
    choose(list(3), "赤焰系");
    choose(list(4), pet);
    // The pet is picked as the first sub pet, whose stats begin at UpDown5 and whose bars begin at
    // Panel5.
    QCOMPARE(stats(5), expectedStats);
    for (int e = 0; e < 4; ++e)
        QCOMPARE(label(QString("Panel%1").arg(5 + e))->text(), bar(expectedSquares[e]));
    QVERIFY(!label("Image2")->movie()); // no 4.gif
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::pictureBoxFitsPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("stretched");
    // A picture with a side over 100 shrinks until its longer side is 100, keeping its shape: 200
    // x 50 is halved to 100 x 25.
    QTest::newRow("wide") << QSize(200, 50) << QSize(100, 25) << true;
    QTest::newRow("tall") << QSize(50, 200) << QSize(25, 100) << true;
    QTest::newRow("large square") << QSize(150, 150) << QSize(100, 100) << true;
    // One pixel over the limit is enough: the height becomes 100 * 100 / 101 = 99.01, cut to 99.
    QTest::newRow("just too wide") << QSize(101, 100) << QSize(100, 99) << true;
    // A picture that fits is neither enlarged nor given a smaller box; the box keeps its full 100
    // x 100.
    QTest::newRow("small") << QSize(80, 60) << QSize(100, 100) << false;
    QTest::newRow("exact") << QSize(100, 100) << QSize(100, 100) << false;
}

void Form2Test::pictureBoxFitsPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(bool, stretched);
    writeFile(picturePath(7), gifOfSize(picture));
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "图鼠");
    QLabel *image = label("Image1");
    QVERIFY(image->movie());
    // The top left corner is the same for every row, so a smaller box shrinks towards it and is
    // not centred.
    QCOMPARE(image->geometry(), QRect(QPoint(80, 69), box));
    QCOMPARE(image->hasScaledContents(), stretched);
    QVERIFY(m_sink.boxes.empty());
}

// A missing picture is a normal case without a message. The box loses its picture but keeps the
// size fitted to the last one, until another picture sets it anew.
void Form2Test::petWithoutPictureEmptiesBoxKeepingItsSize()
{
    writeFile(picturePath(7), gifOfSize({200, 50}));
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "图鼠");
    QVERIFY(QFile::remove(picturePath(7)));
    // Picking the same name again must act again, and the picture has to be looked up on disk each
    // time, or the removal would go unnoticed.
    choose(list(2), "图鼠");
    QLabel *image = label("Image1");
    QVERIFY(!image->movie());
    QVERIFY(image->pixmap().isNull());
    QCOMPARE(image->size(), QSize(100, 25));

    writeFile(picturePath(7), gifOfSize({80, 60}));
    choose(list(2), "图鼠");
    QVERIFY(image->movie());
    // 80 x 60 fits, so the box returns from 100 x 25 to its full size.
    QCOMPARE(image->size(), QSize(100, 100));
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::undecodablePictureKeepsPreviousPicture()
{
    writeFile(picturePath(7), gifOfSize({200, 50}));
    writeFile(picturePath(4), "not a picture");
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "图鼠");
    // The address is kept to prove later that the very same movie is still in place, and not an
    // equal one loaded again.
    QMovie *shown = label("Image1")->movie();
    QVERIFY(shown);

    choose(list(2), "五行兽");
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, Title);
    QVERIFY(m_sink.boxes[0].text.contains("4.gif"));
    // The new pet's stats and bars are in place; the picture is still the previous one.
    QCOMPARE(stats(1), QList<int>({255, 0, 0, 255}));
    QCOMPARE(label("Panel1")->text(), bar(10));
    QCOMPARE(label("Image1")->movie(), shown);
    QCOMPARE(label("Image1")->size(), QSize(100, 25));
    // Size and scaling belong to the picture that stayed, so a failed load must change neither of
    // them.
    QVERIFY(label("Image1")->hasScaledContents());
}

void Form2Test::badRecordEndsActionLeavingPanelAsItWas()
{
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    // The file changes under the running program: 碧水龟's record loses a number.
    QByteArray broken = fixtureDataFile();
    // The x turns one number into text that cannot be read as a number. The good record was shown
    // first, so there are old values to keep.
    broken.replace("碧水龟=0,0,0,18,", "碧水龟=0,0,0,x18,");
    writeFile(m_dir.filePath("karvelin.dat"), broken);

    choose(list(2), "碧水龟");
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, Title);
    QVERIFY2(m_sink.boxes[0].text.contains("x18"), qPrintable(m_sink.boxes[0].text));
    // The list already stands on the new name while the panel still shows the old pet: the record
    // is read in full before any of it reaches the panel.
    QCOMPARE(list(2)->currentText(), QStringLiteral("碧水龟"));
    QCOMPARE(stats(1), QList<int>({20, 15, 12, 9}));
    QCOMPARE(label("Panel1")->text(), bar(3));

    // The window stays usable.
    choose(list(2), "青木小鹿");
    // Still the one box from before, so picking a pet with a good record brought no further error.
    QCOMPARE(m_sink.boxes.size(), size_t(1));
}

void Form2Test::selectFusedPetTakesLaterOfTwoEntries()
{
    writeFile(picturePath(5), gifOfSize({60, 60}));
    createForm();
    // Called directly, without a query, to test the selection alone: it has to find the series and
    // the entry from the name.
    m_form->SelectFusedPet(QStringLiteral("晨曦鹿"));
    QCOMPARE(list(7)->currentIndex(), 3);
    QCOMPARE(list(8)->count(), 3);
    // The list has three entries with the name at 0 and 2, and the later one is taken.
    QCOMPARE(list(8)->currentIndex(), 2);
    // Both entries read the first record stored under the name.
    QCOMPARE(stats(17), QList<int>({30, 20, 20, 20}));
    QCOMPARE(label("Panel17")->text(), bar(5));
    QVERIFY(label("Image5")->movie());
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::selectFusedPetWithUnknownNameShowsEmptyPet()
{
    writeFile(picturePath(5), gifOfSize({60, 60}));
    createForm();
    m_form->SelectFusedPet(QStringLiteral("晨曦鹿"));
    // The first call fills the panel, so this one shows that an unknown name clears what was there
    // instead of leaving it.
    m_form->SelectFusedPet(QStringLiteral("无名"));
    QCOMPARE(list(7)->currentIndex(), -1);
    QCOMPARE(list(8)->count(), 0);
    QCOMPARE(list(8)->currentText(), QString());
    QCOMPARE(stats(17), QList<int>({0, 0, 0, 0}));
    QCOMPARE(label("Panel17")->text(), QString());
    QVERIFY(!label("Image5")->movie());
    QVERIFY(m_sink.boxes.empty());
}

// ---- Buttons ----

void Form2Test::queryPredictsFusedPet()
{
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿"); // earth only
    choose(list(3), "青木系");
    choose(list(4), "碧水龟"); // water only
    // Each parent has a single element, so there is nothing to draw by chance and no seed has to
    // be set.
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(list(7)->currentText(), QStringLiteral("晨曦系"));
    QCOMPARE(list(8)->currentIndex(), 2);
    QCOMPARE(list(8)->currentText(), QStringLiteral("晨曦鹿"));
    QCOMPARE(stats(17), QList<int>({30, 20, 20, 20}));
}

void Form2Test::queryMessages_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<bool>("fused");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("only the sub pet")
        << ""
        << "碧水龟" << false << QStringList {"请确定主体、客体1和融宠结果中至少两项！"};
    // Fire main with water sub gives a code the data file names no pet for.
    QTest::newRow("no pet for the code") << "赤焰狐"
                                         << "碧水龟" << false << QStringList {"融合出错！"};
    QTest::newRow("missing main pet") << ""
                                      << "碧水龟" << true << QStringList {"青木系青木小鹿\r"};
    // With the fused pet alone there are two boxes, both with empty text, so the list holds two
    // empty strings and not none.
    QTest::newRow("only the fused pet") << ""
                                        << "" << true << QStringList {"", ""};
}

void Form2Test::queryMessages()
{
    QFETCH(QString, main);
    QFETCH(QString, sub);
    QFETCH(bool, fused);
    QFETCH(QStringList, messages);
    createForm();
    // An empty name leaves both lists untouched, which is how a row states that a pet is missing.
    auto pick = [](QComboBox *series, QComboBox *names, const QString &pet) {
        if (pet.isEmpty())
            return;
        choose(series, pet == "赤焰狐" ? "赤焰系" : "青木系");
        choose(names, pet);
    };
    pick(list(1), list(2), main);
    pick(list(3), list(4), sub);
    if (fused) {
        choose(list(7), "晨曦系");
        // Chosen by position, as two entries of this list carry the same name.
        chooseIndex(list(8), 0);
    }
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);

    // The count is compared first, so the loop below can index both lists by the same number.
    QCOMPARE(m_sink.boxes.size(), size_t(messages.size()));
    for (qsizetype i = 0; i < messages.size(); ++i) {
        QVERIFY(!m_sink.boxes[i].critical);
        QCOMPARE(m_sink.boxes[i].title, Title);
        QCOMPARE(m_sink.boxes[i].text, messages[i]);
    }
}

void Form2Test::eggButtonComputesEgg_data()
{
    QTest::addColumn<bool>("mainBelowLevel80");
    QTest::addColumn<QList<int>>("egg");
    QTest::newRow("no flags") << false << QList<int> {19, 14, 11, 8};
    // The same parents as in the row above, so the lower values come from the check box alone.
    QTest::newRow("main pet below level 80") << true << QList<int> {16, 12, 9, 7};
}

void Form2Test::eggButtonComputesEgg()
{
    QFETCH(bool, mainBelowLevel80);
    QFETCH(QList<int>, egg);
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    choose(list(3), "青木系");
    choose(list(4), "碧水龟");
    control<QCheckBox>("CheckBox1")->setChecked(mainBelowLevel80);
    QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(stats(13), egg);
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::hatchButtonWritesHatchedStatsAfterQuery()
{
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    choose(list(3), "青木系");
    choose(list(4), "碧水龟");
    // Set after the parents are picked, so that the hatching starts from known egg stats: 25 and
    // three zeros.
    setEggStats({25, 0, 0, 0});
    clickCell(5, 2); // twenty grade-5 medicines on attack
    typeIntoGrid("20");
    QCOMPARE(cell(5, 2), QStringLiteral("20"));

    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(list(8)->currentText(), QStringLiteral("晨曦鹿"));
    // The query alone would leave 30, 20, 20, 20 here, so these numbers show that the hatched
    // stats are written after the query has filled the panel.
    QCOMPARE(stats(17), QList<int>({39, 6, 1, 1}));
}

void Form2Test::hatchWithNonNumberCellEndsBeforeQuery()
{
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    choose(list(3), "青木系");
    choose(list(4), "碧水龟");
    clickCell(2, 3);
    // The digit opens the editor and replaces the 0, and the backspace then leaves the cell empty,
    // which does not read as a number.
    typeIntoGrid("7\b");
    QCOMPARE(cell(2, 3), QString());

    // A click on the button selects no other cell, so the empty one is not filled with 0
    // beforehand.
    QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QVERIFY(m_sink.boxes[0].critical);
    QCOMPARE(m_sink.boxes[0].title, Title);
    QCOMPARE(list(8)->count(), 0); // the query never ran
    QCOMPARE(stats(17), QList<int>({0, 0, 0, 0}));
}

// ---- Medicine grid ----

void Form2Test::gridSwallowsNonDigitKeys()
{
    createForm();
    clickCell(2, 2);
    // Letters, a minus sign, a space and Enter must neither change the cell nor begin an edit.
    typeIntoGrid("a- \r");
    QCOMPARE(cell(2, 2), QStringLiteral("0"));
    QVERIFY(!gridEditor()); // Enter did not open the editor

    typeIntoGrid("3");
    QVERIFY(gridEditor());
    typeIntoGrid("x-\r 4");
    // The 3 replaced the former 0 and the 4 was added to it; the four keys between them left no
    // trace.
    QCOMPARE(gridEditor()->text(), QStringLiteral("34"));
    // The cell already has the text while the editor is open, so counts are carried over key by
    // key and not at the end of the edit.
    QCOMPARE(cell(2, 2), QStringLiteral("34"));
    QVERIFY(gridEditor()); // nor did it close it
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::gridCapsTotalWhileTyping_data()
{
    QTest::addColumn<QList<QList<int>>>("others"); // {column, row, count}
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The 5 is accepted, and the 0 makes it 50, which is cut to the limit of 40.
    QTest::newRow("alone over 40") << QList<QList<int>> {} << "50"
                                   << "40";
    QTest::newRow("fits beside 30") << QList<QList<int>> {{1, 1, 30}} << "1"
                                    << "1";
    // The 1 brings the total to 31, then 15 would make it 45, so the cell keeps the 10 that are
    // left.
    QTest::newRow("over beside 30") << QList<QList<int>> {{1, 1, 30}} << "15"
                                    << "10";
    // 25 + 15 uses up the limit, so nothing is left and the typed 7 turns into 0.
    QTest::newRow("others already 40") << QList<QList<int>> {{1, 1, 25}, {4, 4, 15}} << "7"
                                       << "0";
}

void Form2Test::gridCapsTotalWhileTyping()
{
    QFETCH(QList<QList<int>>, others);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    createForm();
    // The other cells are filled before the typing starts, as the room left for this cell depends
    // on them.
    setCells(others);
    clickCell(2, 1);
    typeIntoGrid(typed);
    QCOMPARE(cell(2, 1), expected);
    QVERIFY(gridEditor());
    QCOMPARE(gridEditor()->text(), expected); // capped while the editor is still open
    QVERIFY(m_sink.boxes.empty());
}

// An empty cell is allowed during an edit, but selecting a cell puts 0 into the empty ones,
// including those that were never edited.
void Form2Test::selectingCellFillsEmptyCellsWithZero()
{
    createForm();
    clickCell(3, 2);
    typeIntoGrid("7\b");
    QCOMPARE(cell(3, 2), QString());
    grid()->item(4, 5)->setText(QString()); // another empty cell elsewhere
    clickCell(1, 4);
    QCOMPARE(cell(3, 2), QStringLiteral("0"));
    QCOMPARE(cell(5, 4), QStringLiteral("0"));
    // The filling must not move the selection away from the cell that was clicked.
    QCOMPARE(grid()->currentIndex(), grid()->model()->index(4, 1));
    QVERIFY(m_sink.boxes.empty());
}

void Form2Test::gridEditorRejectsPastedNonDigits()
{
    createForm();
    clickCell(1, 1);
    typeIntoGrid("7");
    // The editor opened by the typed 7 is kept, as pasting goes straight to it and not through the
    // grid's keys.
    QLineEdit *editor = gridEditor();
    QVERIFY(editor);
    QGuiApplication::clipboard()->setText(QStringLiteral("-5"));
    editor->selectAll();
    editor->paste();
    // The shortcut is tried as well as paste(), since it arrives as a key press and takes another
    // way into the editor.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // The paste is refused as a whole: the 5 is not picked out of -5, and the selected 7 is not
    // deleted.
    QCOMPARE(editor->text(), QStringLiteral("7"));
    QCOMPARE(cell(1, 1), QStringLiteral("7"));

    QGuiApplication::clipboard()->setText(QStringLiteral("45"));
    editor->selectAll();
    editor->paste(); // pasted digits count like typed ones, cap included
    QCOMPARE(cell(1, 1), QStringLiteral("40"));
    QVERIFY(m_sink.boxes.empty());
}

// ---- Payment picture ----

void Form2Test::paymentPictureOpensPaymentPage()
{
    UrlRecorder browser;
    // Sends https addresses to the recorder's open slot, so the click opens no browser and the
    // address can be read back.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    createForm();
    QLabel *picture = label("Image6");
    QCOMPARE(picture->geometry(), QRect(94, 137, 68, 42));
    // Exactly twice the label's 68 x 42 in each direction.
    QCOMPARE(picture->pixmap().size(), QSize(136, 84));
    QTest::mouseClick(picture, Qt::LeftButton);
    // Done before the opened address is checked: a failing check returns at once, and the recorder
    // is a local object that must not stay registered.
    QDesktopServices::unsetUrlHandler("https");

    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(browser.opened[0].path(), QStringLiteral("/send/payment/submit.htm"));
    QVERIFY(m_sink.boxes.empty());
    QCOMPARE(browser.opened[0], QUrl(QStringLiteral(KARVELIN_PAYMENT_PAGE_ADDRESS)));
    QVERIFY(label("Label31")->text().contains(QStringLiteral(KARVELIN_DONATION_ACCOUNT)));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(Form2Test)
#include "tst_form2.moc"
