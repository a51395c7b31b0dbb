#pragma once

#include <QLabel>
#include <QPixmap>

namespace ui {

// The payment picture: a wallet with a coin and the service's name, 136 x 84, from
// the program's resources (scripts/make-payment-picture.sh draws it). Decoded once,
// on the first call.
QPixmap paymentPicture();

// A picture that reports a click (press and release inside it).
class ClickablePicture : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace ui
