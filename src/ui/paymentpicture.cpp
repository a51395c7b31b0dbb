#include "ui/paymentpicture.h"

#include "ui/application.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

QPixmap drawPaymentPicture()
{
    QPixmap picture(136, 84);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor blue(0x1a, 0x8c, 0xe6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawRoundedRect(QRectF(2, 2, 132, 80), 12, 12);

    // Wallet body with its flap, and a coin standing in front of it.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(12, 22, 44, 34), 6, 6);
    painter.setBrush(blue.lighter(160));
    painter.drawRoundedRect(QRectF(38, 32, 20, 14), 4, 4);
    painter.setBrush(QColor(0xff, 0xc8, 0x2e));
    painter.setPen(QPen(QColor(0xe0, 0x9a, 0x00), 2));
    painter.drawEllipse(QPointF(30, 58), 13, 13);
    painter.setPen(QPen(QColor(0xb8, 0x70, 0x00), 2));
    // The window's own font family: it is loaded already, another family would cost
    // the first paint a font search of its own.
    QFont coinFont = windowFont(14);
    coinFont.setBold(true);
    painter.setFont(coinFont);
    painter.drawText(QRectF(17, 45, 26, 26), Qt::AlignCenter, QStringLiteral("¥"));

    QFont nameFont = windowFont(22);
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(62, 2, 72, 80), Qt::AlignCenter, QStringLiteral("支付宝"));
    return picture;
}

void ClickablePicture::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace ui
