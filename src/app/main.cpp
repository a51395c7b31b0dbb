#include "fusion/random.h"
#include "petdata/petdata.h"
#include "ui/application.h"
#include "ui/form2.h"
#include "ui/messagesink.h"
#include "ui/paymentpicture.h"
#include "ui/petpicture.h"

#include <QApplication>

#include <iostream>
#include <memory>

int main(int argc, char *argv[])
{
#ifndef _WIN32
    // A Linux matter: started from a text console or over ssh, there is no screen.
    if (!ui::displayAvailable()) {
        std::cerr << "karvelin: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "start it from a desktop session.\n";
        return 1;
    }
#endif
    fusion::Random random = fusion::Random::fromClock();

    ui::FontConfigurationPreload fontConfiguration;
    auto startupGuard = std::make_unique<ui::StartupGuard>();
    QApplication app(argc, argv);
    startupGuard.reset();
    // Pictures need no fonts: they are read while the font configuration still is.
    ui::loadGifDecoder();
    ui::paymentPicture();
    fontConfiguration.wait();
    ui::setUpApplication();

    ui::QMessageBoxSink sink;
    const auto folder = petdata::executableDir();
    ui::TForm2 form(folder / petdata::DataFileName, folder / "data", random, sink);
    ui::exitAfterFirstPaintWhenAsked(form);
    form.show();
    if (QApplication::arguments().contains(QStringLiteral("--assistant")))
        form.openAssistant();
    return QApplication::exec();
}
