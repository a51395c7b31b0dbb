#include "ui/application.h"

#include <QApplication>
#include <QIcon>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifdef KARVELIN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ui {
namespace {

QtMessageHandler previousHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "karvelin: the window cannot be shown: %s\n", qPrintable(text));
    std::_Exit(1);
}

#ifdef __linux__
// Milliseconds since the process started: field 22 of /proc/self/stat counts clock
// ticks since boot, as CLOCK_BOOTTIME does.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces; fields count after it.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// The CPU time the process has used, user and system.
double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}
#else
// The start-up probe times Linux runs; elsewhere it still ends the program at once.
double msSinceProcessStart()
{
    return -1;
}
double cpuMs()
{
    return -1;
}
#endif

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            double ms = -1;
            if (const QByteArray start = qgetenv("KARVELIN_START_NS"); !start.isEmpty()) {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                ms = (std::chrono::duration<double, std::milli>(now).count())
                    - start.toDouble() / 1e6;
            } else {
                ms = msSinceProcessStart();
            }
            // CPU time too: on a busy machine the wall clock mostly measures the others.
            std::printf("shown_ms=%.1f cpu_ms=%.1f\n", ms, cpuMs());
            std::fflush(stdout);
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

void exitAfterFirstPaintWhenAsked(QWidget &window)
{
    if (qgetenv("KARVELIN_EXIT_AFTER_SHOW") != "1")
        return;
    window.installEventFilter(new FirstPaintProbe(&window));
}

FontConfigurationPreload::FontConfigurationPreload()
{
#ifdef KARVELIN_FONTCONFIG
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration itself when it needs it.
    }
#endif
}

FontConfigurationPreload::~FontConfigurationPreload()
{
    wait();
}

void FontConfigurationPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

StartupGuard::StartupGuard()
{
    previousHandler = qInstallMessageHandler(startupMessageHandler);
}

StartupGuard::~StartupGuard()
{
    qInstallMessageHandler(previousHandler);
}

QString applicationTitle()
{
    return QStringLiteral("Drovenna融合查询器 β2.5");
}

bool displayAvailable()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

bool installQtTranslations()
{
    // The Windows package carries them in a folder beside the program, where Qt's own
    // idea of its installation (derived from where its DLLs lie) does not look.
    const QStringList folders {
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    delete translator;
    return false;
}

void setUpApplication()
{
    QApplication::setApplicationName(applicationTitle());
    QApplication::setApplicationDisplayName(applicationTitle());
    // The title bar shows the program's icon, not the system's generic one.
    QIcon icon;
    icon.addFile(QStringLiteral(":/karvelin/icon-64.png"));
    icon.addFile(QStringLiteral(":/karvelin/icon-256.png"));
    QApplication::setWindowIcon(icon);
    installQtTranslations();
    // Every widget's font, not only the window's: a spin box lays out its text in the
    // application's font before it takes its parent's, which would load a second font
    // before the window shows. Message boxes and tooltips speak Chinese in it too.
    QApplication::setFont(windowFont());
}

QFont windowFont(int pixelSize)
{
    // Asked for every panel's bars: looking through the installed fonts once is enough.
    static const QString family = QFontDatabase::families().contains(QStringLiteral("Tahoma"))
        ? QStringLiteral("Tahoma")
        : QStringLiteral("Noto Sans CJK SC");
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Chinese and digits need no shaping rules: skipping them spares the first paint.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace ui
