#include "ui/petpicture.h"

#include "petdata/error.h"
#include "petdata/paths.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMovie>

#include <optional>
#include <string>

namespace ui {

namespace {

constexpr int BoxSide = 100;
// Qt decodes every frame onto a canvas of 32-bit pixels.
constexpr qint64 BytesPerPixel = 4;

[[noreturn]] void fail(const char *what, const std::filesystem::path &path)
{
    throw petdata::Error(what + petdata::utf8FromPath(path));
}

[[noreturn]] void failNotGif(const std::filesystem::path &path)
{
    fail("图片无法显示，不是有效的 GIF 文件：", path);
}

[[noreturn]] void failTooLarge(const std::filesystem::path &path)
{
    fail("图片无法显示，图片太大：", path);
}

// The whole file, read once. Only a regular file is opened: a pipe or device placed
// under a picture's name would block or never end.
QByteArray readPictureFile(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        fail("图片无法读取：", path);
    QFile file(QString::fromStdString(petdata::utf8FromPath(path)));
    if (!file.open(QIODevice::ReadOnly))
        fail("图片无法读取：", path);
    const qint64 size = file.size();
    if (size > MaxPictureFileBytes)
        failTooLarge(path);
    // A file still being written is taken as far as it had come; the GIF check below
    // then finds it cut off.
    QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError)
        fail("图片无法读取：", path);
    return bytes;
}

struct GifLayout
{
    QSize canvas; // the logical screen, grown to hold every frame
    qint64 frames = 0;
};

// Walks the GIF's blocks without decoding them. Qt's decoder shows a cut-off file
// as if its missing part were background, so the walk is what tells a download
// that stopped halfway from a whole picture. A file ending right after a complete
// block counts as whole: some writers leave out the closing byte.
std::optional<GifLayout> scanGif(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    auto word = [&](qsizetype offset) { return data[offset] | (data[offset + 1] << 8); };
    auto colourTableBytes = [](unsigned char flags) {
        return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 0x07)) : 0;
    };
    // Data sub-blocks up to and including the empty one that ends them.
    auto skipSubBlocks = [&] {
        while (at < size) {
            const int length = data[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };

    if (size < 13 || (bytes.left(6) != "GIF87a" && bytes.left(6) != "GIF89a"))
        return std::nullopt;
    GifLayout layout;
    layout.canvas = QSize(word(6), word(8));
    at = 13 + colourTableBytes(data[10]);
    while (at < size) {
        const unsigned char block = data[at++];
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            if (at >= size)
                return std::nullopt;
            ++at; // the extension's label
            if (!skipSubBlocks())
                return std::nullopt;
        } else if (block == 0x2C) {
            if (at + 9 > size)
                return std::nullopt;
            const int right = word(at) + word(at + 4);
            const int bottom = word(at + 2) + word(at + 6);
            layout.canvas = layout.canvas.expandedTo(QSize(right, bottom));
            at += 9 + colourTableBytes(data[at + 8]);
            ++at; // the smallest LZW code size
            if (at > size || !skipSubBlocks())
                return std::nullopt;
            ++layout.frames;
        } else {
            return std::nullopt;
        }
    }
    if (at > size || layout.frames == 0)
        return std::nullopt;
    return layout;
}

void replaceMovie(QLabel *box, QMovie *movie)
{
    QMovie *previous = box->movie();
    if (movie)
        box->setMovie(movie);
    else
        box->clear();
    delete previous;
}

} // namespace

PictureFit fitPetPicture(QSize picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (h > BoxSide || w > BoxSide) {
        if (h > w)
            return {QSize(w * BoxSide / h, BoxSide), true};
        return {QSize(BoxSide, h * BoxSide / w), true};
    }
    return {QSize(BoxSide, BoxSide), false};
}

void limitImageMemory()
{
    QImageReader::setAllocationLimit(ImageAllocationLimitMb);
}

QSize showAnimatedGif(QLabel *box, const std::filesystem::path &path)
{
    const QByteArray bytes = readPictureFile(path);
    const std::optional<GifLayout> layout = scanGif(bytes);
    if (!layout)
        failNotGif(path);
    const qint64 area = qint64(layout->canvas.width()) * layout->canvas.height();
    if (area * BytesPerPixel > qint64(ImageAllocationLimitMb) * 1024 * 1024
        || area * layout->frames > MaxAnimationPixels)
        failTooLarge(path);

    // Check the first frame decodes before the box gives up its picture.
    QBuffer probe;
    probe.setData(bytes);
    QImageReader reader(&probe, "gif");
    const QImage firstFrame = reader.read();
    if (firstFrame.isNull())
        failNotGif(path);

    // Frames are decoded as they are shown, none kept: the memory an animation takes
    // does not grow with its length.
    auto *movie = new QMovie(box);
    auto *buffer = new QBuffer(movie);
    buffer->setData(bytes);
    movie->setFormat("gif");
    movie->setDevice(buffer);
    movie->setCacheMode(QMovie::CacheNone);
    replaceMovie(box, movie);
    movie->start();
    return firstFrame.size();
}

void loadGifDecoder()
{
    QBuffer header;
    header.setData(QByteArrayLiteral("GIF89a"));
    header.open(QIODevice::ReadOnly);
    QImageReader reader(&header, "gif");
    reader.canRead();
}

void clearPicture(QLabel *box)
{
    replaceMovie(box, nullptr);
}

} // namespace ui
