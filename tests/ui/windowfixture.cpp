/*
 * Builds what the window tests run on: a small data file, GIF pictures assembled byte by byte, and
 * combo box picks that act like a player's. Two harnesses open the windows on data in a temporary
 * folder. WindowHarness needs setUpWindow() before createForm(), since the form is given paths
 * made there; AssistantHarness redirects the settings first, then openOnDemoData() copies the data
 * and calls openWindows(). Both destroy the form before the folder.
 */
#include "windowfixture.h"

#include "petdata/paths.h"
#include "testfiles.h"

#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <stdexcept>

QByteArray fixtureDataFile()
{
    return QByteArray(R"([系]
青木系=1
赤焰系=1
[融合系]
甲系=1
乙系=1
丙系=1
晨曦系=1
[data]
青木小鹿=0,0,0,20,15,12,9,30,0,0,0,1,0
碧水龟=0,0,0,18,14,10,8,0,55,0,0,2,0
赤焰狐=0,0,0,22,18,9,14,0,0,60,0,3,1
五行兽=0,0,0,300,-5,0,255,100,55,10,9,4,1
异兽=0,0,0,1,2,3,4,150,-20,-95,110,4,1
图鼠=0,0,0,1,1,1,1,0,0,0,0,7,1
晨曦鹿=1001,0,0,30,20,20,20,50,50,0,0,5,33
暮光鹿=1002,0,0,31,21,21,21,50,50,0,0,6,33
晨曦鹿=1001,0,0,99,99,99,99,0,0,0,0,5,33
[融合]
1001=晨曦鹿
)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

namespace {

void appendWord(QByteArray &out, int value)
{
    // Low byte first, as GIF wants: 300 is written as 0x2c 0x01. Bits above the sixteenth are
    // dropped.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

} // namespace

QByteArray gifHead(QSize screen)
{
    QByteArray out("GIF89a");
    appendWord(out, screen.width());
    appendWord(out, screen.height());
    out.append(char(0x80)); // global colour table of two entries
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray::fromHex("3366ccffcc00"));
    return out;
}

QByteArray gifImageDescriptor(QSize size)
{
    QByteArray out;
    out.append(char(0x2c));
    appendWord(out, 0);
    appendWord(out, 0);
    appendWord(out, size.width());
    appendWord(out, size.height());
    out.append(char(0));
    return out;
}

QByteArray gifFrame(QSize size)
{
    // LZW with 3-bit codes: a clear code before every second pixel keeps the code
    // table from growing, so no real compression is needed.
    constexpr int clearCode = 4;
    // Both codes follow from the minimum code size 2 written below: clear is 1 << 2 = 4, end is
    // one more, and codes start one bit wider, at 3.
    constexpr int endCode = 5;
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs codes lowest bit first. The opening codes 4, 0, 0 of a picture make nine bits, so 0x04
    // goes out and one bit waits for the next code.
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    int pixel = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x, ++pixel) {
            if (pixel % 2 == 0)
                put(clearCode);
            // Squares of 8 by 8 pixels alternate: x = 8, y = 0 gives colour 1, while x = 8, y = 8
            // gives 0.
            put(((x / 8) + (y / 8)) % 2);
        }
    }
    put(endCode);
    if (bitCount > 0)
        data.append(char(bits & 0xff));

    QByteArray out = gifImageDescriptor(size);
    out.append(char(2)); // minimum code size
    // A block's length is one byte, so 600 bytes go out as 255, 255 and 90; the zero after the
    // loop ends the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

QByteArray gifOfSize(QSize size, int frames)
{
    QByteArray out = gifHead(size);
    const QByteArray frame = gifFrame(size);
    for (int i = 0; i < frames; ++i)
        out.append(frame);
    out.append(char(0x3b));
    return out;
}

void chooseIndex(QComboBox *list, int index)
{
    // setCurrentIndex() does not emit activated, which Qt keeps for the user's own picks, so it is
    // emitted by hand.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void choose(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    if (index < 0)
        throw std::runtime_error(
            list->objectName().toStdString() + " has no entry " + text.toStdString());
    chooseIndex(list, index);
}

void WindowHarness::setUpWindow()
{
    m_dirHolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dirHolder->isValid());
    m_dir = QDir(m_dirHolder->path());
    QVERIFY(m_dir.mkdir("data"));
    writeFile(dataPath(), fixtureDataFile());
    // One test object serves all its tests, so boxes from the last one must go.
    m_sink.boxes.clear();
}

void WindowHarness::tearDownWindow()
{
    m_form.reset();
    m_dirHolder.reset();
}

void WindowHarness::createForm()
{
    m_form = std::make_unique<ui::TForm2>(
        dataPath().toStdString(), m_dir.filePath("data").toStdString(), m_random, m_sink);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

QList<int> WindowHarness::stats(int first) const
{
    QList<int> values;
    for (int i = 0; i < 4; ++i)
        values << control<QSpinBox>(QString("UpDown%1").arg(first + i))->value();
    return values;
}

void AssistantHarness::useScratchSettings()
{
    // Stored settings go to a folder of the test's own, never the user's.
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void AssistantHarness::openOnDemoData()
{
    // The settings folder outlives a single test, so what the last one stored is cleared.
    QSettings(QStringLiteral("karvelin"), QStringLiteral("assistant")).clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(
        QString::fromStdString(petdata::utf8FromPath(testsupport::demoDataPath())), dataPath()));
    m_sink.boxes.clear();
    openWindows();
}

void AssistantHarness::openWindows()
{
    const auto pictures = testsupport::demoDataPath().parent_path() / "data";
    // On a reopen the new form is built before the assignment destroys the old one.
    m_form = std::make_unique<ui::TForm2>(
        dataPath().toStdString(), petdata::utf8FromPath(pictures), m_random, m_sink);
    m_form->setRosterPath(rosterPath().toStdString());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::keyClick(m_form.get(), Qt::Key_F2);
    m_assistant = m_form->assistant();
    QVERIFY(m_assistant);
    QVERIFY(m_assistant->isVisible());
    QVERIFY(!m_assistant->isModal());
    // Readiness may come later, so this keeps the event loop running until it does or the wait
    // times out.
    QTRY_VERIFY(m_assistant->searchReady());
}

void AssistantHarness::closeWindows()
{
    m_form.reset();
    // A plain pointer taken from the form, so it is cleared along with it.
    m_assistant = nullptr;
    m_dir.reset();
}
