/*
 * Drives the real window with pictures and data files that are damaged, oversized, of the wrong
 * kind or replaced while it is open, and checks what it then shows and reports. Each test writes
 * files into the fixture's folder, creates the form, picks entries in the series and pet lists,
 * and compares labels, movies and the boxes collected in m_sink. A file written before
 * createForm() is what the window starts on; one written after it is a change under a running
 * window. Expected results stand in data rows, and for the hostile data files in a table keyed by
 * file name.
 */
#include "windowfixture.h"

#include "hostiledatafiles.h"

#include "fusion/random.h"
#include "ui/form2.h"
#include "ui/messagesink.h"
#include "ui/petpicture.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#endif

namespace {

using testsupport::WindowTitle;
// Both texts are only beginnings: the box ends with the picture's full path, which the tests
// append before comparing.
const QString NotGif = QStringLiteral("图片无法显示，不是有效的 GIF 文件：");
const QString TooLarge = QStringLiteral("图片无法显示，图片太大：");

// The fixture with 青木小鹿's stats changed and a pet added to its series.
QByteArray changedDataFile()
{
    QByteArray bytes = fixtureDataFile();
    // QByteArray::replace leaves the bytes alone when the pattern is absent, so this text and the
    // heading below must match the fixture exactly. The new pet goes in just before the heading,
    // as the last record of the section above it, which is why it comes third in the expected
    // names.
    bytes.replace("青木小鹿=0,0,0,20,15,12,9,", "青木小鹿=0,0,0,44,45,46,47,");
    bytes.replace("[融合]", "新木鹿=0,0,0,1,2,3,4,0,0,0,0,1,0\n[融合]");
    return bytes;
}

// Writes bytes beside path, then renames the new file over it, as editors and
// installers replace files.
void replaceByRename(const QString &path, const QByteArray &bytes)
{
    // The new file lies in the same folder, so the rename stays within one file system. It takes
    // over an existing path in one step, and throws if it fails.
    const QString fresh = path + ".new";
    writeFile(fresh, bytes);
    std::filesystem::rename(fresh.toStdString(), path.toStdString());
}

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A box as the tests compare them, a long text cut short.
QString described(bool critical, const QString &text)
{
    // Expected and shown texts both pass through here, so a comparison covers at most the first 60
    // UTF-16 units, plus the sign that more followed. A text of exactly 60 stays whole; one of 61
    // loses its last unit and gains the "…".
    const QString shown = text.size() > 60 ? text.left(60) + QStringLiteral("…") : text;
    return (critical ? "critical: " : "information: ") + shown;
}
QString critical(const QString &text)
{
    return described(true, text);
}
QString information(const QString &text)
{
    return described(false, text);
}

// The highest resident memory of this process so far, in bytes.
qint64 peakResidentBytes()
{
#ifdef _WIN32
    // The peak never falls, so the difference of two readings also counts memory that was taken
    // and given back between them. A reading that fails yields 0.
    PROCESS_MEMORY_COUNTERS counters {};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return static_cast<qint64>(counters.PeakWorkingSetSize);
#endif
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel gives the figure in kB: "VmHWM:    5120 kB" is cut to "5120" and returned as
    // 5242880.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

} // namespace

// The window against files that are broken, oversized, or changed while it runs.
class HostileFilesTest : public QObject, private WindowHarness
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so one row's window is torn down before the next row starts.
    void init() { setUpWindow(); }
    void cleanup() { tearDownWindow(); }

    void badPictureKeepsPreviousPicture_data();
    void badPictureKeepsPreviousPicture();
    void runningAnimationIgnoresChangesToItsFile();
    void pictureThatIsNoFileIsReported_data();
    void pictureThatIsNoFileIsReported();

    void dataFileChangesReachNextAction_data();
    void dataFileChangesReachNextAction();
    void pictureFileChangesReachNextAction_data();
    void pictureFileChangesReachNextAction();

    void hostileDataFileWalk_data();
    void hostileDataFileWalk();

    void pictureNumberIsOnlyEverANumber_data();
    void pictureNumberIsOnlyEverANumber();
    void longMessageLinesAreShortenedOnScreen();

private:
    void click(const QString &button) const
    {
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    }
    QStringList boxes() const;
};

// Keeps the order in which the boxes came, so comparing the list also checks their number and
// sequence. Titles are left out; tests that care about them compare them separately.
QStringList HostileFilesTest::boxes() const
{
    QStringList shown;
    for (const RecordingMessageSink::Box &box : m_sink.boxes)
        shown << described(box.critical, box.text);
    return shown;
}

// ---- Pictures ----

void HostileFilesTest::badPictureKeepsPreviousPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray whole = gifOfSize({60, 60});
    const QByteArray threeFrames = gifOfSize({60, 60}, 3);
    // 65535 is the most a GIF's 16-bit width or height can hold. At four bytes a pixel such an
    // image would need about 17 GB, so allocating it before checking would show up at once.
    const QSize huge(65535, 65535);
    QTest::newRow("PNG under a GIF's name") << png({40, 40}) << NotGif;
    QTest::newRow("cut in its first frame") << whole.left(whole.size() / 2) << NotGif;
    // The first frame is intact here, so a check that stopped after decoding it would wrongly
    // accept the file.
    QTest::newRow("cut in its last frame") << threeFrames.left(threeFrames.size() - 20) << NotGif;
    // Expects the "not a GIF" text despite the huge size: no pixel data follows the descriptor,
    // and being incomplete decides the message.
    QTest::newRow("header claiming 65535 x 65535, no pixels")
        << gifHead(huge) + gifImageDescriptor(huge) << NotGif;
    // The only frame is a single pixel, so the size of the screen alone has to cause the refusal.
    QTest::newRow("whole, on a 65535 x 65535 screen")
        << gifHead(huge) + gifFrame({1, 1}) + ';' << TooLarge;
    // The reverse case: the screen is empty and the frame is huge. The length 6 is given because
    // the bytes contain a NUL, at which a plain string constructor would stop and lose the closing
    // ';'.
    QTest::newRow("frame claiming 65535 x 65535 on an empty screen")
        << gifHead({0, 0}) + gifImageDescriptor(huge) + QByteArray("\x02\x02\x4c\x01\x00;", 6)
        << TooLarge;
    // Each frame is tiny in the file but is shown on the whole screen: 4000 x 4000 x 4 bytes is 64
    // MB, and fifty of them 3.2 GB. One such frame alone would not show whether the frame count
    // matters.
    QByteArray manyLargeFrames = gifHead({4000, 4000});
    for (int i = 0; i < 50; ++i)
        manyLargeFrames += gifFrame({1, 1});
    QTest::newRow("fifty frames of 4000 x 4000") << manyLargeFrames + ';' << TooLarge;
    // A complete GIF followed by padding as long as the limit, so the file exceeds it by exactly
    // the length of the GIF.
    QTest::newRow("over 16 MiB") << gifOfSize({40, 40}) + QByteArray(ui::MaxPictureFileBytes, '\0')
                                 << TooLarge;
}

void HostileFilesTest::badPictureKeepsPreviousPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // 图鼠 has picture 7 and 五行兽 picture 4, so moving from the first pet to the second replaces a
    // good picture by the row's bad one.
    writeFile(picturePath(7), gifOfSize({200, 50}));
    writeFile(picturePath(4), bytes);
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "图鼠");
    QLabel *image = label("Image1");
    // The pointer is kept to prove later that the very same movie is still in the label, not an
    // equal one loaded again.
    QMovie *shown = image->movie();
    QVERIFY(shown);

    // Read after the good picture is loaded, so that only the bad one counts towards the 32 MiB
    // bound.
    const qint64 peakBefore = peakResidentBytes();
    choose(list(2), "五行兽");
    QVERIFY2(peakResidentBytes() - peakBefore < 32 * 1024 * 1024, "the picture took memory");
    QCOMPARE(boxes(), QStringList {critical(message + picturePath(4))});
    QCOMPARE(m_sink.boxes[0].title, WindowTitle);
    // The new pet's stats are in place; the picture, its size and stretching are as before.
    QCOMPARE(stats(1), QList<int>({255, 0, 0, 255}));
    QCOMPARE(image->movie(), shown);
    // The 200 x 50 picture is shown at half size to fit a width of 100, giving 100 x 25; the bad
    // picture must not disturb that.
    QCOMPARE(image->size(), QSize(100, 25));
    QVERIFY(image->hasScaledContents());

    // The window goes on: the next pet with a sound picture shows it.
    choose(list(2), "图鼠");
    // Still the one box from before: showing a good picture again reports nothing.
    QCOMPARE(m_sink.boxes.size(), size_t(1));
    QVERIFY(image->movie());
    QCOMPARE(image->movie()->currentImage().size(), QSize(200, 50));
}

void HostileFilesTest::runningAnimationIgnoresChangesToItsFile()
{
    // Two frames are needed so that the movie can move forward and back after its file has
    // changed.
    writeFile(picturePath(7), gifOfSize({40, 40}, 2));
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "图鼠");
    QMovie *movie = label("Image1")->movie();
    QVERIFY(movie);

    writeFile(picturePath(7), "no longer a picture");
    // Going back to frame 0 needs the start of the data again, so an uncached movie reading from
    // the disk would meet the new text here.
    for (int frame : {1, 0, 1})
        QVERIFY(movie->jumpToFrame(frame));
    // On Windows the removal can also fail while the file is still held open, so success there
    // shows that the movie keeps no such handle.
    QVERIFY(QFile::remove(picturePath(7)));
    for (int frame : {0, 1, 0}) {
        QVERIFY(movie->jumpToFrame(frame));
        QCOMPARE(movie->currentImage().size(), QSize(40, 40));
    }
    QVERIFY(m_sink.boxes.empty());
}

void HostileFilesTest::pictureThatIsNoFileIsReported_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("folder") << false;
    QTest::newRow("named pipe") << true; // opening it would wait for a writer forever
}

void HostileFilesTest::pictureThatIsNoFileIsReported()
{
    QFETCH(bool, pipe);
    const QString path = picturePath(4);
    if (pipe) {
#ifdef _WIN32
        QSKIP("Windows keeps named pipes apart from files (\\\\.\\pipe\\), so none can "
              "stand where a picture is expected");
#else
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else {
        // Creates a folder under the exact name the picture would have, so the path exists but
        // cannot be read as a file.
        QVERIFY(m_dir.mkpath(path));
    }
    createForm();
    choose(list(1), "赤焰系");
    choose(list(2), "五行兽");
    QCOMPARE(boxes(), QStringList {critical("图片无法读取：" + path)});
    // The stats are filled in even though the picture could not be read; one failure does not hold
    // back the other.
    QCOMPARE(stats(1), QList<int>({255, 0, 0, 255}));
}

// ---- Files changing under the running window ----

void HostileFilesTest::dataFileChangesReachNextAction_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("expectedStats");
    QTest::addColumn<QStringList>("expectedNames");
    const QList<int> changed {44, 45, 46, 47};
    // The two pets the fixture already has in this series, then the one changedDataFile() adds.
    const QStringList names {"青木小鹿", "碧水龟", "新木鹿"};
    QTest::newRow("edited in place") << "edit" << changed << names;
    QTest::newRow("replaced by rename") << "rename" << changed << names;
    // Without a file every field reads -1, shown as 0, and no series has pets.
    QTest::newRow("deleted") << "delete" << QList<int> {0, 0, 0, 0} << QStringList {};
    QTest::newRow("deleted, then written again") << "recreate" << changed << names;
}

void HostileFilesTest::dataFileChangesReachNextAction()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, expectedStats);
    QFETCH(QStringList, expectedNames);
    writeFile(picturePath(1), gifOfSize({40, 40}));
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    // The starting values, so that a later match with 44, 45, 46, 47 can only come from the
    // changed file.
    QCOMPARE(stats(1), QList<int>({20, 15, 12, 9}));

    if (change == "edit") {
        writeFile(dataPath(), changedDataFile()); // the same file, truncated and rewritten
    } else if (change == "rename") {
        replaceByRename(dataPath(), changedDataFile());
    } else {
        QVERIFY(QFile::remove(dataPath()));
        if (change == "recreate") {
            // An action while the file is gone makes the window take in its absence before the new
            // file appears. Without it, this row would be no different from a replacement.
            choose(list(2), "青木小鹿");
            QCOMPARE(stats(1), QList<int>({0, 0, 0, 0}));
            writeFile(dataPath(), changedDataFile());
        }
    }

    // The pet list still holds the names read earlier, since only choosing a series refills it, so
    // the pet can be picked even after the file was deleted.
    choose(list(2), "青木小鹿");
    QCOMPARE(stats(1), expectedStats);
    // The picture file itself is never touched. In the deleted row it disappears because no record
    // is left to give its number.
    QCOMPARE(bool(label("Image1")->movie()), !expectedNames.isEmpty());
    choose(list(1), "青木系");
    QStringList names;
    for (int i = 0; i < list(2)->count(); ++i)
        names << list(2)->itemText(i);
    QCOMPARE(names, expectedNames);
    // A missing data file is treated as empty data and not reported as an error.
    QVERIFY(m_sink.boxes.empty());
}

void HostileFilesTest::pictureFileChangesReachNextAction_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QSize>("picture"); // empty: the box is cleared
    QTest::addColumn<QSize>("box");
    QTest::newRow("edited in place") << "edit" << QSize(200, 50) << QSize(100, 25);
    QTest::newRow("replaced by rename") << "rename" << QSize(200, 50) << QSize(100, 25);
    // QSize() is empty and stands for "no picture"; the box then returns to 100 x 100.
    QTest::newRow("deleted") << "delete" << QSize() << QSize(100, 100);
    QTest::newRow("deleted, then written again") << "recreate" << QSize(200, 50) << QSize(100, 25);
}

void HostileFilesTest::pictureFileChangesReachNextAction()
{
    QFETCH(QString, change);
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    writeFile(picturePath(1), gifOfSize({40, 40}));
    createForm();
    choose(list(1), "青木系");
    choose(list(2), "青木小鹿");
    QLabel *image = label("Image1");
    QVERIFY(image->movie());

    // Differs from the first picture in size and proportions, so both the movie's image and the
    // label's size show which file was read.
    const QByteArray wide = gifOfSize({200, 50});
    if (change == "edit") {
        writeFile(picturePath(1), wide);
    } else if (change == "rename") {
        replaceByRename(picturePath(1), wide);
    } else {
        QVERIFY(QFile::remove(picturePath(1)));
        if (change == "recreate") {
            // Makes the window notice the missing picture, and clear it, before a new one is
            // written.
            choose(list(2), "青木小鹿");
            QVERIFY(!image->movie());
            writeFile(picturePath(1), wide);
        }
    }

    choose(list(2), "青木小鹿");
    if (picture.isEmpty())
        QVERIFY(!image->movie());
    else
        QCOMPARE(image->movie()->currentImage().size(), picture);
    QCOMPARE(image->size(), box);
    QVERIFY(m_sink.boxes.empty());
}

// ---- Hostile data files ----

namespace {

// What one data file should lead to: how many series lists 1 and 7 offer, which pets get picked,
// and the boxes in the order they appear.
struct WalkOutcome
{
    int parentSeries = 0;
    int fusedSeries = 0;
    QStringList pets; // picked in 主体, 客体1 and 客体2; empty when the list was
    QStringList boxes;
};

const QString NeedTwoPets = information("请确定主体、客体1和融宠结果中至少两项！");
const QString FusionFailed = information("融合出错！");

// Every panel's series list walks the records up to the bad one: one box each.
QStringList badRecord(const QString &piece)
{
    // The four picks give one box each; the three button clicks then add two between them.
    const QString box = critical("'" + piece + "' is not a valid integer value");
    return {box, box, box, box, FusionFailed, FusionFailed};
}

const std::map<std::string, WalkOutcome> &walkOutcomes()
{
    const QStringList noPets {"", "", ""};
    const QStringList plainPets {"风鸟", "风鸟", ""};
    const QStringList failed {FusionFailed, FusionFailed};
    // With no series there is nothing to pick, so the boxes come from the buttons alone.
    const WalkOutcome nothingRead {0, 0, noPets, {NeedTwoPets, NeedTwoPets}};
    // Each key must equal a file's name, or the walk fails for that file. "小\0鹿" is given its
    // length, 3 + 1 + 3 = 7 bytes, because reading would otherwise end at the NUL. The megabyte
    // number is quoted as 24 digits, "…" and 24 digits; the full message of 80 characters is then
    // cut at 60 by described(), which still keeps both runs of digits.
    static const std::map<std::string, WalkOutcome> outcomes = {
        {"empty", nothingRead},
        {"utf8_bom_alone", nothingRead},
        {"utf16_bom_alone", nothingRead},
        {"utf16_odd_length", {2, 1, plainPets, failed}},
        // Bytes no encoding reads become U+FFFD.
        {"neither_utf8_nor_gb18030", {2, 1, {"风鸟", "\uFFFD\uFFFD", ""}, badRecord("\uFFFD ")}},
        {"nul_bytes", {2, 1, {"风鸟", QString::fromUtf8("小\0鹿", 7), ""}, badRecord("1\\x00")}},
        {"binary_garbage", nothingRead},
        {"hundred_megabytes", {2, 1, plainPets, failed}},
        {"million_keys", {2, 1, {"风鸟", "风鸟", "p0"}, failed}},
        {"one_megabyte_line",
            {2, 1, plainPets, badRecord(QString(24, '7') + "…" + QString(24, '7'))}},
        {"keys_before_section", {2, 1, plainPets, failed}},
        {"percent_values", {2, 1, {"风鸟", "%s%n%d", ""}, badRecord("%s")}},
        {"only_equals", {3, 0, plainPets, failed}},
        {"short_and_long_records", {2, 1, {"风鸟", "长尾", ""}, failed}},
        {"beyond_32_bits", {2, 1, plainPets, badRecord("99999999999")}},
        {"far_out_of_range", {2, 1, {"风鸟", "大元", ""}, failed}},
    };
    return outcomes;
}

} // namespace

void HostileFilesTest::hostileDataFileWalk_data()
{
    QTest::addColumn<std::string>("name");
    for (const testsupport::HostileDataFile &file : testsupport::hostileDataFiles())
        QTest::newRow(file.name.c_str()) << file.name;
}

// Starts the window on the file and does what a player would first try: a series and
// a pet in each panel, then the three buttons.
void HostileFilesTest::hostileDataFileWalk()
{
    QFETCH(std::string, name);
    const auto expected = walkOutcomes().find(name);
    if (expected == walkOutcomes().end())
        QFAIL(("no expected outcome for " + name).c_str());
    const WalkOutcome &outcome = expected->second;
    // The row carries only the name and the contents are fetched here, so the data function does
    // not have to hold the bytes of every file, one of them a hundred megabytes, at once.
    writeFile(dataPath(), QByteArray::fromStdString(testsupport::hostileDataFile(name).bytes()));
    writeFile(picturePath(105), gifOfSize({40, 40})); // 风鸟's
    createForm();
    QCOMPARE(list(1)->count(), outcome.parentSeries);
    QCOMPARE(list(7)->count(), outcome.fusedSeries);

    // 主体 takes the first pet of the first series, 客体1 the last pet of the first
    // series, 客体2 the first pet of the last series (the million pets), 融宠 the first.
    struct Pick
    {
        // The matching pet list has the next number: 1 goes with 2, 3 with 4, 5 with 6 and 7 with
        // 8.
        int seriesList;
        bool lastSeries;
        bool lastPet;
    };
    QStringList pets;
    for (Pick pick : {Pick {1, false, false}, Pick {3, false, true}, Pick {5, true, false},
             Pick {7, false, false}}) {
        QComboBox *series = list(pick.seriesList);
        QComboBox *names = list(pick.seriesList + 1);
        // An empty list is skipped, since its last index would be -1. The pet list is checked only
        // after the series was chosen, because that choice fills it.
        if (series->count() > 0)
            chooseIndex(series, pick.lastSeries ? series->count() - 1 : 0);
        if (names->count() > 0)
            chooseIndex(names, pick.lastPet ? names->count() - 1 : 0);
        // The fourth panel is exercised for its boxes, but its pet is not part of the expected
        // three.
        if (pick.seriesList != 7)
            pets << names->currentText();
    }
    // The order matters, as the boxes are compared in the sequence they were shown.
    click("Button1");
    click("Button2");
    click("Button3");

    QCOMPARE(pets, outcome.pets);
    QCOMPARE(boxes(), outcome.boxes);
    // A bad record elsewhere in the file must not spoil a good one: this pet still gets its stats
    // and picture.
    if (outcome.pets[0] == "风鸟") {
        QCOMPARE(stats(1), QList<int>({30, 20, 10, 40}));
        QVERIFY(label("Image1")->movie());
    }
    for (const RecordingMessageSink::Box &box : m_sink.boxes)
        QCOMPARE(box.title, WindowTitle);
}

// ---- Paths ----

void HostileFilesTest::pictureNumberIsOnlyEverANumber_data()
{
    QTest::addColumn<QString>("piece");
    QTest::newRow("parent folder") << "../x";
    QTest::newRow("down and up again") << "1/../../y";
}

// A picture's path is built from the number a record holds: a record that names a
// path instead is a conversion error, and the file that path leads to is not opened.
void HostileFilesTest::pictureNumberIsOnlyEverANumber()
{
    QFETCH(QString, piece);
    writeFile(picturePath(5), gifOfSize({60, 60}));
    // Valid pictures are put where the two paths would lead, so that following one would show a 30
    // x 30 image instead of failing unnoticed.
    writeFile(m_dir.filePath("x.gif"), gifOfSize({30, 30}));
    writeFile(m_dir.filePath("y.gif"), gifOfSize({30, 30}));
    createForm();
    m_form->SelectFusedPet(QStringLiteral("晨曦鹿"));
    QMovie *shown = label("Image5")->movie();
    QVERIFY(shown);

    QByteArray bytes = fixtureDataFile();
    // The piece is the record's twelfth field, the place where changedDataFile() has picture
    // number 1.
    bytes.replace("[融合]", "坏图=1003,0,0,1,1,1,1,0,0,0,0," + piece.toUtf8() + ",33\n[融合]");
    writeFile(dataPath(), bytes);
    // Selecting the pet reads its record and gives the first error; choosing the series below
    // walks the records and gives the second.
    m_form->SelectFusedPet(QStringLiteral("坏图"));
    choose(list(7), "晨曦系");
    const QString error = critical("'" + piece + "' is not a valid integer value");
    QCOMPARE(boxes(), QStringList({error, error}));
    QCOMPARE(label("Image5")->movie(), shown);
    QCOMPARE(shown->currentImage().size(), QSize(60, 60));
}

// ---- Message boxes ----

// The standard error box of a record a megabyte long, shown for real.
void HostileFilesTest::longMessageLinesAreShortenedOnScreen()
{
    // The first and last digits differ from the rest, so the result shows that both ends of the
    // number were kept.
    const QString piece = "1" + QString(1024 * 1024, '7') + "8";
    QString shown;
    // The call below blocks until the box closes, so the timer is set beforehand and fires inside
    // the box's own event loop, where it notes the text and closes the box.
    QTimer::singleShot(0, this, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    QElapsedTimer timer;
    timer.start();
    ui::QMessageBoxSink().critical(
        WindowTitle, "'" + piece + "' is not a valid integer value\r\nnext");
    QVERIFY2(timer.elapsed() < 2000, "the box took seconds to show");
    // The long line keeps 100 characters on each side of the ellipsis: "'1" and 98 sevens before
    // it; 69 sevens, "8'" and the 29 characters of the message after it. The short second line is
    // unchanged, and "\r\n" has become "\n".
    QCOMPARE(shown,
        "'1" + QString(98, '7') + QChar(0x2026) + QString(69, QLatin1Char('7'))
            + "8' is not a valid integer value\nnext");
}

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(HostileFilesTest)
#include "tst_hostilefiles.moc"
