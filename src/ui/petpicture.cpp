#include "ui/petpicture.h"

#include "petdata/error.h"

#include <QImageReader>
#include <QLabel>
#include <QMovie>

namespace ui {

namespace {

constexpr int BoxSide = 100;

QString toQString(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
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

QSize showAnimatedGif(QLabel *box, const std::filesystem::path &path)
{
    const QString fileName = toQString(path);
    // Check the whole first frame decodes before the box gives up its picture.
    QImageReader reader(fileName, "gif");
    const QImage firstFrame = reader.read();
    if (firstFrame.isNull())
        throw petdata::Error("图片无法显示，不是有效的 GIF 文件：" + path.string());

    auto *movie = new QMovie(fileName, "gif", box);
    movie->setCacheMode(QMovie::CacheAll);
    replaceMovie(box, movie);
    movie->start();
    return firstFrame.size();
}

void clearPicture(QLabel *box)
{
    replaceMovie(box, nullptr);
}

} // namespace ui
