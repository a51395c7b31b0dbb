// Writes the demo data set: the data file (and its GB18030 and UTF-16LE copies for
// the tests), a picture for every pet, the egg picture and the application icon.
//
//   karvelin-demodata <source folder>

#include "catalogue.h"
#include "drawing.h"
#include "imagefiles.h"

#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace demodata;

namespace {

// Converts the whole text in a single iconv call, so the output buffer must be large enough from
// the start.
std::string convert(const std::string &utf8, const char *encoding)
{
    iconv_t converter = iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter to ") + encoding);
    // Neither target needs more than four bytes for a character, and a character has at least one
    // byte in UTF-8, so the output always fits.
    std::string out(utf8.size() * 4 + 16, '\0');
    // iconv asks for a non-const pointer but does not write to the input.
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *outPos = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &outPos, &outLeft);
    // Saved at once, because iconv_close may overwrite errno.
    const int error = errno;
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error(
            std::string("cannot convert to ") + encoding + ": " + std::to_string(error));
    // outLeft is what iconv did not use. "A" to UTF-16LE starts with 20 bytes, leaves 18 and keeps
    // 2.
    out.resize(out.size() - outLeft);
    return out;
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    // std::ofstream does not create missing folders.
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error(path.string() + ": cannot write");
}

// The folder must exist already. The number alone makes the file name, so a second picture with
// the same number would replace the first.
void writePicture(const fs::path &folder, const Picture &picture)
{
    const fs::path path = folder / (std::to_string(picture.number) + ".gif");
    writeGif(path.string(), drawPicture(picture));
    // giflib creates files readable by their owner only
    fs::permissions(path,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::others_read);
}

} // namespace

// Returns 2 for a wrong call and 1 when a step throws. Files written before the failing step stay
// as they are.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <source folder>\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        const Catalogue catalogue = buildCatalogue();

        // All three data files come from this one text, so they differ only in encoding.
        const std::string text = dataFileText(catalogue);
        writeFile(root / "data/karvelin.dat", text);
        writeFile(root / "tests/data/demo-gb18030.dat", convert(text, "GB18030"));
        // A converter with a named byte order writes no byte order mark, so the mark is put in
        // front by hand.
        writeFile(root / "tests/data/demo-utf16le.dat", "\xFF\xFE" + convert(text, "UTF-16LE"));

        // Old pictures go first, so a pet that was renumbered leaves nothing behind.
        const fs::path pictures = root / "data/data";
        // Deletes everything in the folder, including files this program did not make. A folder
        // that does not exist yet is no error.
        fs::remove_all(pictures);
        fs::create_directories(pictures);
        for (const Pet &pet : catalogue.pets)
            writePicture(pictures, pet.picture);
        // The egg shares the folder with the pets, so its number must differ from all of theirs.
        writePicture(pictures, catalogue.egg);

        // Each size is drawn anew rather than scaled. side also names the folder, as in 256x256,
        // and drawIcon has to return side * side * 4 bytes to suit writePng.
        for (int side : {256, 64}) {
            const fs::path icon = root / "packaging/icons"
                / (std::to_string(side) + "x" + std::to_string(side)) / "karvelin.png";
            fs::create_directories(icon.parent_path());
            writePng(icon.string(), side, side, drawIcon(side));
        }
        std::cout << catalogue.series.size() << " series, " << catalogue.fusedSeries.size()
                  << " fused series, " << catalogue.pets.size() << " pets, "
                  << catalogue.fusions.size() << " fusion codes\n";
    } catch (const std::exception &error) {
        std::cerr << "karvelin-demodata: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
