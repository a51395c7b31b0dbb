#pragma once

#include <string>
#include <string_view>

namespace fusion {

// What the status line says after a copy or a paste, on every face alike.

// After a copy: "已复制：" and the copied text's first line, cut to 60 characters with "…",
// then "（共 N 行）" when it has more lines; "已复制" alone for nothing copied.
std::string CopiedText(std::string_view copied);
// When 复制 finds no answer to copy.
std::string_view NothingToCopyText();
// After 粘贴分享码 put a code's setup into the classic window.
std::string_view ShareCodePastedText();
// When 粘贴分享码 finds nothing to paste (the clipboard empty or only blanks).
std::string_view ClipboardEmptyText();

} // namespace fusion
