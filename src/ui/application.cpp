#include "ui/application.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdlib>

namespace ui {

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

QFont windowFont(int pixelSize)
{
    const QStringList families = QFontDatabase::families();
    QFont font(families.contains(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma")
                                                           : QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace ui
