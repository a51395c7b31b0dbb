// The yardstick for start-up time: an empty window of the calculator's size and title,
// shown by the same Qt, font and probe, and nothing else.
#include "ui/application.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(ui::applicationTitle());
    window.setFont(ui::windowFont());
    window.setFixedSize(566, 528);
    ui::exitAfterFirstPaintWhenAsked(window);
    window.show();
    return QApplication::exec();
}
