/*
 * Converts UTF-8 test text to UTF-16LE or GB18030, with one encodeText for Windows and one for
 * other systems. The Windows one goes through UTF-16 and turns to a table built from the decoder
 * when the code page gives nothing; the other makes a single iconv call. Both throw rather than
 * return partly converted text.
 */
#include "textencoding.h"

#include <stdexcept>
#include <string_view>

#ifdef _WIN32
#include "petdata/textdecoding.h"

#include <map>

#include <windows.h>
#else
#include <iconv.h>
#endif

namespace testsupport {

#ifdef _WIN32

// Wine has no code page 54936. There the two-byte codes, which hold every Chinese
// character the tests use, come from the core's own decoder turned round: such tests
// then hold detection and the reading of a file, while textdecoding_test holds the
// decoder's tables to glibc on Linux.
std::string gb18030FromDecoder(const std::wstring &wide)
{
    // Built once, on the first call, by decoding every two-byte code and storing the result under
    // its UTF-16 unit.
    static const std::map<wchar_t, std::string> codes = [] {
        std::map<wchar_t, std::string> map;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const std::string code {static_cast<char>(lead), static_cast<char>(trail)};
                const std::string utf8 = petdata::decodeGb18030(code);
                wchar_t unit = 0;
                // With room for one unit the call fails on longer results, so codes that decode to
                // more than one unit are left out. emplace keeps the lowest code when two decode
                // alike.
                if (MultiByteToWideChar(
                        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &unit, 1)
                    == 1)
                    map.emplace(unit, code);
            }
        }
        return map;
    }();
    std::string out;
    for (const wchar_t unit : wide) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        // A character beyond U+FFFF arrives as two surrogates, which the table lacks, so it
        // throws.
        const auto code = codes.find(unit);
        if (code == codes.end())
            throw std::runtime_error("no two-byte GB18030 code for a character of the text");
        out += code->second;
    }
    return out;
}

// Windows' own converters: GB18030 is code page 54936.
std::string encodeText(const std::string &utf8, const char *encoding)
{
    // The first call only measures. It returns 0 both for invalid UTF-8 and for empty text, so the
    // check below also looks at the input.
    const int units = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (units == 0 && !utf8.empty())
        throw std::runtime_error("text is not UTF-8");
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);

    if (std::string_view(encoding) == "UTF-16LE") {
        std::string out;
        for (const wchar_t unit : wide) {
            // Low byte first: 青, U+9752, becomes 52 97.
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>((unit >> 8) & 0xFF);
        }
        return out;
    }
    if (std::string_view(encoding) != "GB18030")
        throw std::runtime_error(std::string("no converter to ") + encoding);
    constexpr UINT Gb18030CodePage = 54936;
    const int size
        = WideCharToMultiByte(Gb18030CodePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    // No bytes for a text that has units means the code page is not available.
    if (size == 0 && units != 0)
        return gb18030FromDecoder(wide);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(Gb18030CodePage, 0, wide.data(), units, out.data(), size, nullptr, nullptr);
    return out;
}

#else

// glibc's iconv.
std::string encodeText(const std::string &utf8, const char *encoding)
{
    iconv_t converter = iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter to ") + encoding);
    // Neither encoding needs more than twice the bytes of the UTF-8, so one call always has room.
    // 青 takes 3 bytes, which gives a buffer of 20.
    std::string out(utf8.size() * 4 + 8, '\0');
    // iconv wants a non-const pointer but only moves it along and does not write to the input.
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *outPointer = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    // Closed before the result is checked, so the throw below leaks no converter.
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error(std::string("text not convertible to ") + encoding);
    // iconv lowers outLeft by what it writes: for 青 in GB18030, 18 of 20 bytes are left and 2 are
    // kept.
    out.resize(out.size() - outLeft);
    return out;
}

#endif

} // namespace testsupport
