#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

namespace testsupport {

// The window's caption and the title of every message box it shows.
inline const QString WindowTitle = QStringLiteral("Drovenna融合查询器 β2.5");

// The control named name below root. Throws std::runtime_error when there is none, so
// a renamed control fails the test with its name instead of crashing it.
template <typename T>
T *findControl(const QObject &root, const QString &name)
{
    auto *widget = root.findChild<T *>(name);
    if (!widget)
        throw std::runtime_error("no control " + name.toStdString());
    return widget;
}

} // namespace testsupport
