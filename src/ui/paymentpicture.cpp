#include "ui/paymentpicture.h"

#include <QImageReader>
#include <QMouseEvent>

namespace ui {

QPixmap paymentPicture()
{
    static const QImage picture = [] {
        // Read as PNG and nothing else: a reader free to guess loads every image plugin
        // to ask it first, which would cost the start-up more than the picture does.
        QImageReader reader(QStringLiteral(":/karvelin/pictures/payment.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return QPixmap::fromImage(picture);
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
