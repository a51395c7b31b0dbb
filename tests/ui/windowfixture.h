#pragma once

#include "ui/messagesink.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

class QComboBox;

// Records message boxes instead of showing them.
class RecordingMessageSink : public ui::MessageSink
{
public:
    struct Box
    {
        bool critical = false;
        QString title;
        QString text;
    };

    void information(const QString &title, const QString &text) override
    {
        boxes.push_back({false, title, text});
    }
    void critical(const QString &title, const QString &text) override
    {
        boxes.push_back({true, title, text});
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
