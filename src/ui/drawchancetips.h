#pragma once

#include "petdata/petdata.h"

#include <QObject>

#include <functional>
#include <memory>

class QAbstractItemView;

namespace ui {

// Hovering a name in a list of parent pets tells what that pet draws when it fuses and
// why. Worked out for the hovered name only, so a series of many pets costs nothing
// until one is pointed at. Owned by the view.
class DrawChanceTips : public QObject
{
    Q_OBJECT

public:
    using DataSource = std::function<std::shared_ptr<const petdata::PetData>()>;

    DrawChanceTips(QAbstractItemView *view, DataSource data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    DataSource m_data;
};

} // namespace ui
