/*
 * Answers the tooltip events of an item view's viewport with the draw chances of the pet under the
 * mouse, reading the data afresh at each hover.
 */
#include "ui/drawchancetips.h"

#include "ui/resulttexts.h"
#include "words/explain.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace ui {

DrawChanceTips::DrawChanceTips(QAbstractItemView *view, DataSource data)
    : QObject(view)
    , m_view(view)
    , m_data(std::move(data))
{
    view->viewport()->installEventFilter(this);
}

bool DrawChanceTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    // Over empty space a tip left from the last name is taken down, and true keeps the view from
    // handling the event as well.
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    const std::string name = index.data().toString().toStdString();
    const auto data = m_data();
    QToolTip::showText(help->globalPos(),
        toQString(fusion::DrawChancesTip(name, fusion::DrawChancesOf(*data, name))),
        m_view->viewport());
    return true;
}

} // namespace ui
