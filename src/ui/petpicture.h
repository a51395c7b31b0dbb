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

// Pet pictures are about 100 x 100; these bound what one picture file may cost.
inline constexpr qint64 MaxPictureFileBytes = 16 * 1024 * 1024;
// The most memory Qt may allocate for one decoded image, in megabytes.
inline constexpr int ImageAllocationLimitMb = 64;
// Frames times the picture's area: what one round of the animation decodes.
inline constexpr qint64 MaxAnimationPixels = 64 * 1024 * 1024;

// Caps the memory any image decoding in the program may take at ImageAllocationLimitMb;
// a picture claiming more then fails to load instead of exhausting memory.
void limitImageMemory();

// Shows the GIF at path in box as a running animation and returns its size. The file
// is read once: changing or deleting it later does not touch the running animation.
// Throws petdata::Error, leaving box as it was, when the file cannot be read, is larger
// than MaxPictureFileBytes, is not a whole decodable GIF (a cut-off one included), or
// its frames exceed MaxAnimationPixels or the allocation limit.
QSize showAnimatedGif(QLabel *box, const std::filesystem::path &path);

// Loads Qt's GIF decoder, a plugin, ahead of the first picture: start-up calls it while
// it waits for other work anyway.
void loadGifDecoder();

// Empties box; its size and stretch mode stay.
void clearPicture(QLabel *box);

} // namespace ui
