// Arbitrary bytes as a pasted share code, and as a code's payload with a sound header and
// checksum (random text almost never passes the checksum): each ends in a setup or in
// ShareCodeError, and a setup read re-encodes to a code that reads the same.
#include "formats/sharecode.h"

#include "../tests/support/sharecodebytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define CHECK(condition) ((condition) ? void() : fail(#condition, __LINE__))

void decode(std::string_view text)
{
    fusion::SharedSetup setup;
    try {
        setup = fusion::DecodeShareCode(text);
    } catch (const fusion::ShareCodeError &error) {
        CHECK(*error.what() != '\0');
        return;
    }
    const std::string code = fusion::EncodeShareCode(setup);
    CHECK(fusion::DecodeShareCode(code) == setup);
    CHECK(fusion::EncodeShareCode(fusion::DecodeShareCode(code)) == code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    decode(std::string_view(reinterpret_cast<const char *>(bytes), size));
    if (size < 1000) {
        std::vector<std::uint8_t> framed {
            1, static_cast<std::uint8_t>(size | 0x80u), static_cast<std::uint8_t>(size >> 7)};
        framed.insert(framed.end(), bytes, bytes + size);
        decode(testsupport::ShareCodeOfBytes(std::move(framed)));
    }
    return 0;
}
