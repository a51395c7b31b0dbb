#pragma once

#include "windowcontrols.h"

#include "fusion/random.h"
#include "ui/assistant/assistantwindow.h"
#include "ui/form2.h"
#include "ui/messagesink.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

// Records message boxes instead of showing them.
class RecordingMessageSink : public ui::MessageSink
{
public:
    struct Box
    {
        bool critical = false;
        QString title;
        QString text;
        QString informative;
        QString detailed;
    };

    void information(const QString &title, const QString &text) override
    {
        boxes.push_back({false, title, text, {}, {}});
    }
    void information(
        const QString &title, const QString &text, const ui::MessageDetails &details) override
    {
        boxes.push_back({false, title, text, details.informative, details.detailed});
    }
    void critical(const QString &title, const QString &text) override
    {
        boxes.push_back({true, title, text, {}, {}});
    }

    std::vector<Box> boxes;
};

// Stands in for the desktop's web browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A tiny data file: two series, four fused series (the last one holds the fused pets,
// one of them listed twice), pets with plain, out-of-range and extreme values.
QByteArray fixtureDataFile();

void writeFile(const QString &path, const QByteArray &bytes);

// A GIF of frames images of the given size (Qt reads GIF but cannot write it).
QByteArray gifOfSize(QSize size, int frames = 1);

// Its parts, for pictures that are cut off or claim more than they hold: the
// signature with the logical screen and a two-colour table; an image descriptor at
// the top left; the descriptor followed by its pixels.
QByteArray gifHead(QSize screen);
QByteArray gifImageDescriptor(QSize size);
QByteArray gifFrame(QSize size);

// Picks the entry text of list as the player does.
void choose(QComboBox *list, const QString &text);
void chooseIndex(QComboBox *list, int index);

// A window of its own on the fixture data file, in a fresh temporary folder with an
// empty picture folder "data". Test classes derive from it beside QObject and call
// setUpWindow() from init() and tearDownWindow() from cleanup().
class WindowHarness
{
protected:
    void setUpWindow();
    void tearDownWindow();
    void createForm();

    template <typename T>
    T *control(const QString &name) const
    {
        return testsupport::findControl<T>(*m_form, name);
    }
    QComboBox *list(int number) const
    {
        return control<QComboBox>(QString("ComboBox%1").arg(number));
    }
    QLabel *label(const QString &name) const { return control<QLabel>(name); }
    // The four stat boxes from UpDown<first> on.
    QList<int> stats(int first) const;
    QString dataPath() const { return m_dir.filePath("karvelin.dat"); }
    QString picturePath(int number) const
    {
        return m_dir.filePath(QString("data/%1.gif").arg(number));
    }

    std::unique_ptr<QTemporaryDir> m_dirHolder;
    QDir m_dir;
    fusion::Random m_random {12345};
    RecordingMessageSink m_sink;
    std::unique_ptr<ui::TForm2> m_form;
};

// The assistant (F2) beside the classic window it picks pets in, both on a copy of the
// demo data, with stored settings in a folder of the test's own. Test classes derive
// from it beside QObject and call useScratchSettings() from initTestCase(),
// openOnDemoData() from init() and closeWindows() from cleanup().
class AssistantHarness
{
protected:
    void useScratchSettings();
    // A fresh copy of the demo data, its settings cleared, and the windows on it.
    void openOnDemoData();
    // The windows again on the same copy, as after a restart.
    void openWindows();
    void closeWindows();

    template <typename T>
    T *assistantControl(const QString &name) const
    {
        return testsupport::findControl<T>(*m_assistant, name);
    }
    QString dataPath() const { return m_dir->filePath("karvelin.dat"); }
    // The roster the assistant keeps, beside the data copy.
    QString rosterPath() const { return m_dir->filePath("roster.json"); }

    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    fusion::Random m_random {7};
    RecordingMessageSink m_sink;
    std::unique_ptr<ui::TForm2> m_form;
    ui::AssistantWindow *m_assistant = nullptr;
};
