#pragma once

#include <QFont>
#include <QString>

#include <thread>

class QWidget;

namespace ui {

// The window's caption, the application's title and the title of every message box.
QString applicationTitle();

// Whether a window can be shown at all: an X or Wayland display, or a platform
// chosen by hand (QT_QPA_PLATFORM, e.g. "offscreen").
bool displayAvailable();

// Reads the system's font configuration (fontconfig: its files and caches, the
// largest part of a first start) on a second thread, so that it overlaps the creation
// of the application object. wait() before anything asks for a font: a second reader
// at the same time would read it all again. Does nothing where fontconfig is not used.
class FontConfigurationPreload
{
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

    void wait();

private:
    std::thread m_thread;
};

// While it lives, a fatal Qt message (a display that is set but does not answer, no
// usable platform plugin) ends the program with that message and exit status 1
// instead of an abort. Meant to guard the creation of the application object only.
class StartupGuard
{
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;
};

// Loads Qt's own Simplified Chinese texts (standard buttons, dialogs, the edit
// boxes' context menus) from the folder "translations" beside the program, else from
// the system's Qt translations; call once, after the
// application object exists and before any window is built. False when they are
// not installed: Qt then speaks English.
bool installQtTranslations();

// What every start of the window does once the application object exists: its name,
// Qt's Chinese texts (installQtTranslations) and the window's font as the
// application's.
void setUpApplication();

// For start-up measurements: when KARVELIN_EXIT_AFTER_SHOW=1, prints
// "shown_ms=<milliseconds>" to standard output at window's first paint and quits.
// The time counts from KARVELIN_START_NS (nanoseconds since the epoch, set by the
// script that starts the program), else from the process's own start as the kernel
// records it. Does nothing otherwise.
void exitAfterFirstPaintWhenAsked(QWidget &window);

// Tahoma at 11 pixels where it is installed, else a CJK sans serif at the same size.
QFont windowFont(int pixelSize = 11);

} // namespace ui
