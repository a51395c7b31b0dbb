/*
 * Paints a check box whose label wraps over several lines, and accepts clicks over the whole
 * widget to match.
 */
#include "ui/wrappingcheckbox.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace ui {

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();

    const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);

    QStyleOptionButton indicator = option;
    // Centred on the full height, not on the first text line: a 16 pixel indicator in a 40 pixel
    // widget starts at 12.
    indicator.rect = QRect(0, (height() - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter, this);

    // Only the left edge moves, so the label wraps within the width the indicator and spacing
    // leave.
    const QRect textRect = rect().adjusted(indicatorWidth + spacing, 0, 0, 0);
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
        palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrappingCheckBox::hitButton(const QPoint &pos) const
{
    // Lets a click on any wrapped line, or the space around it, toggle the box.
    return rect().contains(pos);
}

} // namespace ui
