// Arbitrary text through the whole-number conversion and the pet record.
#include "petdata/conversion.h"
#include "petdata/error.h"
#include "petdata/petrecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// An invariant that does not hold is a finding: name it, then crash for the fuzzer.
[[noreturn]] void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define CHECK(condition) ((condition) ? void() : fail(#condition, __LINE__))

void convert(std::string_view text)
{
    std::int32_t value = 0;
    const bool converted = petdata::tryToInt32(text, value);
    try {
        CHECK(petdata::toInt32(text) == value && converted);
    } catch (const petdata::ConversionError &error) {
        CHECK(!converted);
        // The whole message survives being read as a C string: no NUL gets into it.
        CHECK(error.what() == petdata::conversionErrorMessage(text));
    }
    if (!converted)
        return;
    // The printed value converts back to itself, and so does any text the rules accept
    // around it: leading spaces, a sign, leading zeros.
    std::int32_t again = 0;
    CHECK(petdata::tryToInt32(std::to_string(value), again) && again == value);
    CHECK(petdata::tryToInt32("  " + std::to_string(value), again) && again == value);
    if (value >= 0)
        CHECK(petdata::tryToInt32("+000" + std::to_string(value), again) && again == value);
    // Nothing may follow the digits.
    CHECK(!petdata::tryToInt32(std::string(text) + "x", again));
    CHECK(!petdata::tryToInt32(std::string(text) + " ", again));
}

void parseRecord(std::string_view text)
{
    const petdata::PetRecord record = petdata::PetRecord::parse(text);
    const auto pieces = static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1;
    if (!record.isValid()) {
        CHECK(!record.error().empty());
        for (int index : {-1, 0, 12, 13}) {
            try {
                (void)record.field(index);
                CHECK(false);
            } catch (const petdata::ConversionError &error) {
                CHECK(error.what() == record.error());
            }
        }
        return;
    }
    CHECK(record.error().empty());
    CHECK(record.pieceCount() == pieces);
    // Each field is the conversion of its piece; fields beyond the pieces read -1.
    std::size_t start = 0;
    for (int index = 0; index < petdata::PetRecord::FieldCount; ++index) {
        if (index >= pieces) {
            CHECK(record.field(index) == -1);
            continue;
        }
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma - start);
        CHECK(record.field(index) == petdata::toInt32(piece));
        start = comma + 1;
    }
    CHECK(record.field(-1) == -1 && record.field(petdata::PetRecord::FieldCount) == -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    convert(text);
    parseRecord(text);
    // The conversion of each piece on its own, as a medicine count would be read.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        convert(text.substr(start, comma - start));
        start = comma + 1;
    }
    return 0;
}
