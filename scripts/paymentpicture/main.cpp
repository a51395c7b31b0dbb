// Draws the payment picture of the window (a wallet with a coin and the service's name,
// 136 x 84) into the PNG file named on the command line. The window shows the file
// from its resources: drawing the text at start-up would cost two font loads.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: karvelin-paymentpicture OUTPUT.png\n");
        return 2;
    }

    QImage picture(136, 84, QImage::Format_ARGB32_Premultiplied);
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
    QFont coinFont(QStringLiteral("Noto Sans CJK SC"));
    coinFont.setPixelSize(14);
    coinFont.setBold(true);
    painter.setFont(coinFont);
    painter.drawText(QRectF(17, 45, 26, 26), Qt::AlignCenter, QStringLiteral("¥"));

    QFont nameFont(QStringLiteral("Noto Sans CJK SC"));
    nameFont.setPixelSize(22);
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(62, 2, 72, 80), Qt::AlignCenter, QStringLiteral("支付宝"));
    painter.end();

    // Stored, not deflated: the window decodes it at start-up, and 45 KB cost nothing.
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG", 100)) {
        std::fprintf(stderr, "karvelin-paymentpicture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
