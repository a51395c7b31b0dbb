// Bytes of a data file through encoding detection, decoding and every read the
// program makes of the parsed document.
#include "petdata/conversion.h"
#include "petdata/error.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Enough keys and values to reach every branch of a read without making an input's
// cost grow with the square of its size.
constexpr std::size_t ReadLimit = 64;

// decodeToUtf8 promises UTF-8 whatever comes in (undecodable bytes become U+FFFD).
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead & 0xE0) == 0xC0            ? 2
            : (lead & 0xF0) == 0xE0            ? 3
            : (lead & 0xF8) == 0xF0            ? 4
                                               : 0;
        if (length == 0 || text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// An invariant that does not hold is a finding: name it, then crash for the fuzzer.
[[noreturn]] void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define CHECK(condition) ((condition) ? void() : fail(#condition, __LINE__))

void readPets(const petdata::PetData &data, const std::vector<std::string> &names)
{
    for (std::size_t i = 0; i < std::min(names.size(), ReadLimit); ++i) {
        for (int index = -1; index <= petdata::PetRecord::FieldCount; ++index) {
            try {
                const std::int32_t value = data.ReadPetValue(names[i], index);
                if (index < 0 || index >= petdata::PetRecord::FieldCount)
                    CHECK(value == -1);
            } catch (const petdata::ConversionError &) {
            }
        }
        if (const petdata::PetRecord *record = data.recordOf(names[i]))
            CHECK(record->isValid() == record->error().empty());
    }
}

void listPets(const petdata::PetData &data)
{
    std::vector<std::string> list;
    for (std::int32_t series : {-1, 0, 1, 28, 30, 31, 2147483647}) {
        try {
            data.ListPetsOfSeries(series, list);
        } catch (const petdata::ConversionError &) {
        }
        readPets(data, list);
    }
}

void readFusedPets(const petdata::PetData &data)
{
    for (std::int32_t code : {0, 989, 1033, -1, 2147483647})
        (void)data.FusedPetOfCode(code);
    const auto codes = data.ini().keys(petdata::FusionSection);
    for (std::size_t i = 0; i < std::min(codes.size(), ReadLimit); ++i) {
        std::int32_t code = 0;
        if (petdata::tryToInt32(codes[i], code))
            (void)data.FusedPetOfCode(code);
    }
}

void readSections(const petdata::IniDocument &ini)
{
    const auto &sections = ini.sections();
    for (std::size_t s = 0; s < std::min(sections.size(), ReadLimit); ++s) {
        const petdata::IniSection &section = sections[s];
        const petdata::IniSection *first = ini.findSection(section.name);
        CHECK(first != nullptr && petdata::IniDocument::namesEqual(first->name, section.name));
        const auto keys = ini.keys(section.name);
        for (std::size_t k = 0; k < std::min(keys.size(), ReadLimit); ++k) {
            const std::ptrdiff_t entry = ini.findEntry(*first, keys[k]);
            CHECK(entry >= 0 && static_cast<std::size_t>(entry) < first->entries.size());
            CHECK(petdata::IniDocument::namesEqual(first->entries[entry].key, keys[k]));
            // The first occurrence answers, even when it is a line without "=" and a
            // later one with a value put the key in the list.
            const auto &stored = first->entries[entry].value;
            const auto value = ini.value(section.name, keys[k]);
            CHECK(value.has_value() == stored.has_value());
            if (value)
                CHECK(*value == petdata::IniDocument::readerValue(*stored));
            CHECK(ini.readString(section.name, keys[k], "\x01") == value.value_or("\x01"));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    std::string input(reinterpret_cast<const char *>(bytes), size);
    const std::string utf8 = petdata::decodeToUtf8(input);
    CHECK(isUtf8(utf8));

    const auto data = petdata::PetData::fromBytes(std::move(input));
    CHECK(data->ini().sections().size() <= utf8.size());
    readSections(data->ini());
    (void)data->ListSeries();
    (void)data->ListFusedSeries();
    listPets(*data);
    readPets(*data, data->ini().keys(petdata::PetSection));
    readPets(*data, {"", "%", "[data]", "="});
    readFusedPets(*data);
    return 0;
}
