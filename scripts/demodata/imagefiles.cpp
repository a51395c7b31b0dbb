/*
 * Encodes pictures into GIF and PNG files and reports trouble as a std::runtime_error whose text
 * starts with the path. The GIF goes through giflib step by step while the file is open: version,
 * screen and palette, loop extension, then a control block, a descriptor and the rows for each
 * frame. The PNG is put together in memory as a signature and three chunks, with zlib supplying
 * compression and checksums, and is written in one go.
 */
#include "imagefiles.h"

#include <gif_lib.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace demodata {
namespace {

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        // Runs when an exception leaves writeGif early. The error is dropped because another
        // exception is already on its way.
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// Reads the reason from gif itself, so the handle must still be open when this is called.
void check(int result, GifFileType *gif, const std::string &path)
{
    if (result != GIF_OK)
        throw std::runtime_error(path + ": " + GifErrorString(gif->Error));
}

} // namespace

void writeGif(const std::string &path, const Animation &animation)
{
    // Tested before the file is opened, so an empty animation neither touches an existing file nor
    // reaches front() below.
    if (animation.frames.empty())
        throw std::runtime_error(path + ": no frames");
    int error = 0;
    // false lets an existing file be overwritten. A failed open gives no handle to ask, so the
    // reason arrives in error.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileName(path.c_str(), false, &error));
    if (!gif)
        throw std::runtime_error(path + ": " + GifErrorString(error));
    // Chooses GIF89a, which the extensions below need. It has to come before the screen
    // descriptor, which writes the version out.
    EGifSetGifVersion(gif.get(), true);

    std::array<GifColorType, PaletteSize> colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {Palette[i].r, Palette[i].g, Palette[i].b};
    // giflib makes a map only for a power of two, so PaletteSize has to stay one.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> map(
        GifMakeMapObject(PaletteSize, colours.data()), GifFreeMapObject);
    // The first frame sets the screen size. Frames are compared pixel by pixel at equal indexes
    // below, so all of them must share that size.
    const Canvas &first = animation.frames.front();
    check(EGifPutScreenDesc(gif.get(), first.width, first.height, 8, Clear, map.get()), gif.get(),
        path);

    // loop for ever
    unsigned char netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1, then the repeat count in two bytes, low byte first; zero means without end.
    unsigned char loop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), gif.get(), path);
    check(EGifPutExtensionBlock(gif.get(), sizeof netscape, netscape), gif.get(), path);
    check(EGifPutExtensionBlock(gif.get(), sizeof loop, loop), gif.get(), path);
    check(EGifPutExtensionTrailer(gif.get()), gif.get(), path);

    // A frame that only covers what it changes keeps the one before it on show
    // and leaves the rest transparent, which makes a blink cost a few bytes. That
    // cannot clear a pixel, so a frame that clears one replaces the whole picture.
    const std::size_t count = animation.frames.size();
    // Needs i of at least 1. It compares the full frames, not the reduced ones that are written.
    auto clearsAnything = [&](std::size_t i) {
        const auto &before = animation.frames[i - 1].pixels;
        const auto &after = animation.frames[i].pixels;
        for (std::size_t p = 0; p < after.size(); ++p) {
            if (after[p] == Clear && before[p] != Clear)
                return true;
        }
        return false;
    };
    // The last entry stays false, so the last frame is disposed of and the loop starts again on an
    // empty screen.
    std::vector<bool> drawnOver(count, false); // frame i is kept for frame i + 1 to draw over
    for (std::size_t i = 1; i < count; ++i)
        drawnOver[i - 1] = !clearsAnything(i);

    for (std::size_t i = 0; i < count; ++i) {
        const Canvas &frame = animation.frames[i];
        Canvas written = frame;
        // The screen still shows all of frame i - 1 here, so equal pixels can be left out: A A B
        // followed by A C B is written as Clear C Clear. After a disposed frame the screen is
        // empty and the frame is written whole.
        if (i > 0 && drawnOver[i - 1]) {
            const auto &before = animation.frames[i - 1].pixels;
            for (std::size_t p = 0; p < written.pixels.size(); ++p) {
                if (written.pixels[p] == before[p])
                    written.pixels[p] = Clear;
            }
        }
        GraphicsControlBlock control {};
        // Disposal says what happens after this frame, hence entry i here and entry i - 1 above.
        control.DisposalMode = drawnOver[i] ? DISPOSE_DO_NOT : DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        // In hundredths of a second; delays needs an entry for each frame.
        control.DelayTime = animation.delays[i];
        control.TransparentColor = Clear;
        GifByteType block[4];
        const auto length = EGifGCBToExtension(&control, block);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block),
            gif.get(), path);
        check(EGifPutImageDesc(gif.get(), 0, 0, frame.width, frame.height, false, nullptr),
            gif.get(), path);
        for (int y = 0; y < frame.height; ++y) {
            // Points into the copy, since giflib takes a row it may modify.
            auto *row = &written.pixels[static_cast<std::size_t>(y) * frame.width];
            check(EGifPutLine(gif.get(), row, frame.width), gif.get(), path);
        }
    }
    // EGifCloseFile frees the handle even when it fails, so the pointer gives it up first or it
    // would be freed twice. Closing here rather than in GifCloser lets a failure be reported.
    GifFileType *raw = gif.release();
    if (EGifCloseFile(raw, &error) != GIF_OK)
        throw std::runtime_error(path + ": " + GifErrorString(error));
}

namespace {

// Highest byte first, as PNG wants: 256 becomes 0, 0, 1, 0.
void putBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// type has room for a four-letter literal and its terminating zero, which is not copied.
void putChunk(
    std::vector<std::uint8_t> &out, const char (&type)[5], const std::vector<std::uint8_t> &data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length, because the checksum covers the type and the data but not the
    // length. With empty data, as for IEND, it covers the four letters alone.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out,
        static_cast<std::uint32_t>(::crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

} // namespace

// rgba must hold height rows of width * 4 bytes, top row first, with no padding between them.
void writePng(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgba)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    putChunk(png, "IHDR", header);

    std::vector<std::uint8_t> raw;
    // Each row has one filter byte before its pixels: a 64 x 64 picture takes 64 * 257 = 16448
    // bytes.
    raw.reserve(static_cast<std::size_t>(height) * (width * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + width * 4);
    }
    // Goes in as the room available, the worst case for this input, and comes back as the size
    // used. The resize below keeps the unused tail out of the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9)
        != Z_OK)
        throw std::runtime_error(path + ": cannot compress");
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});

    std::ofstream file(path, std::ios::binary);
    // A failed open leaves the stream in a failed state, so the test after the write catches that
    // as well.
    file.write(
        reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file)
        throw std::runtime_error(path + ": cannot write");
}

} // namespace demodata
