/*
 * Words the status line for copying and pasting; CopiedText builds its message from the copied
 * text, the other functions return fixed sentences.
 */
#include "words/clipboard.h"

#include <algorithm>
#include <cstddef>

namespace fusion {

namespace {

constexpr std::size_t ShownCharacters = 60;

// The bytes of text's first count characters; a byte that is not UTF-8 counts as one.
std::size_t prefixBytes(std::string_view text, std::size_t count)
{
    // Each step takes one byte and the continuation bytes (10xxxxxx) after it, so a cut never
    // splits a character: one character of "主a" is 3 bytes.
    std::size_t at = 0;
    for (std::size_t shown = 0; at < text.size() && shown < count; ++shown) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace

std::string CopiedText(std::string_view copied)
{
    // Done before counting, so "a\n" is one line and not two.
    while (!copied.empty() && (copied.back() == '\n' || copied.back() == '\r'))
        copied.remove_suffix(1);
    if (copied.empty())
        return "已复制";
    std::string_view first = copied.substr(0, copied.find('\n'));
    // With "\r\n" breaks the cut at '\n' leaves a '\r' behind.
    if (!first.empty() && first.back() == '\r')
        first.remove_suffix(1);
    std::string text = "已复制：";
    const std::size_t cut = prefixBytes(first, ShownCharacters);
    text += first.substr(0, cut);
    if (cut < first.size())
        text += "…";
    const auto lines = static_cast<std::size_t>(std::count(copied.begin(), copied.end(), '\n')) + 1;
    if (lines > 1)
        text += "（共 " + std::to_string(lines) + " 行）";
    return text;
}

std::string_view NothingToCopyText()
{
    return "还没有可复制的结果。";
}

std::string_view ShareCodePastedText()
{
    return "已把分享码放进主窗口。";
}

std::string_view ClipboardEmptyText()
{
    return "剪贴板是空的：请先复制一段分享码，再粘贴。";
}

} // namespace fusion
