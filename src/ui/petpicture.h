#pragma once

#include <QSize>

#include <filesystem>

class QLabel;

namespace ui {

struct PictureFit
{
    QSize box;
    bool stretched = false;
};

// The box a pet picture is shown in: a picture wider or taller than 100 is scaled
// down to fit 100 on its longer side, keeping its proportions; a smaller one sits
// at its own size in the middle of a 100 x 100 box.
PictureFit fitPetPicture(QSize picture);

// Shows the GIF at path in box as a running animation and returns its size.
// Throws petdata::Error when the file is not a decodable GIF; box is left as it was.
QSize showAnimatedGif(QLabel *box, const std::filesystem::path &path);

// Empties box; its size and stretch mode stay.
void clearPicture(QLabel *box);

} // namespace ui
