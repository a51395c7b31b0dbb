#include "ui/application.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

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

} // namespace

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
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(
            QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QFont windowFont(int pixelSize)
{
    const QStringList families = QFontDatabase::families();
    QFont font(families.contains(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                           : QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace ui
