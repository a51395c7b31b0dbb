/*
 * Turns a code point into a syllable: its block's offset plus its distance from first picks an
 * entry of SyllableOf, which indexes Syllables.
 */
#include "search/pinyin.h"

#include <cstdint>

namespace fusion {
namespace {

struct PinyinBlock
{
    char32_t first;
    char32_t last;
    std::uint32_t offset; // of first in SyllableOf
};

#include "search/pinyintable.inc"

} // namespace

std::string_view pinyinOf(char32_t c)
{
    for (const PinyinBlock &block : PinyinBlocks) {
        if (c >= block.first && c <= block.last)
            return Syllables[SyllableOf[block.offset + (c - block.first)]];
    }
    return {};
}

} // namespace fusion
