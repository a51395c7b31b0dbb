#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace petdata {

// One line "key=value" (or a line without "=") of a section. The views point into
// the owning IniDocument's text.
struct IniEntry
{
    std::string_view key; // trimmed
    std::optional<std::string_view> value; // trimmed; nullopt for a line without "="
    int line = 0; // 1-based line number in the file
};

struct IniSection
{
    std::string_view name;
    int line = 0;
    std::span<const IniEntry> entries;
};

// A parsed INI text, read the way the Windows private-profile reader reads it:
// - lines end at CR, LF or both; blanks (and Ctrl-Z) around a line are ignored;
// - "[name]" opens a section; the name runs to the last "]" and is trimmed;
//   a "[" line without "]" is an ordinary line;
// - lines before the first section belong to no section and cannot be read;
// - a line starting with ";" is a comment;
// - "key=value" splits at the first "="; blanks around key and value are dropped;
//   "key=" has the empty value; a line without "=" is a key without a value,
//   which is not listed and reads as the default;
// - section and key names match without regard to letter case in every script
//   ("ÄRGER" is "ärger", "ДАННЫЕ" is "данные", "ＡＢＣ" is "ａｂｃ"), by Unicode's simple
//   case folding; a byte that is not valid UTF-8 matches only itself. A section that
//   appears twice is read from its first appearance only, a key that appears twice
//   from its first occurrence.
class IniDocument
{
public:
    // The text must be UTF-8; the document keeps it.
    explicit IniDocument(std::string text);
    IniDocument(const IniDocument &) = delete;
    IniDocument &operator=(const IniDocument &) = delete;

    // The first section of that name, or null.
    const IniSection *findSection(std::string_view name) const;

    // Keys of the section in file order, duplicates included, without comments and
    // lines that have no "="; empty when the section is missing.
    std::vector<std::string> keys(std::string_view section) const;

    // The index in section.entries of the first occurrence of key, or -1.
    std::ptrdiff_t findEntry(const IniSection &section, std::string_view key) const;

    // The value as the reader returns it: trimmed, a matching pair of surrounding
    // quotes removed, cut at 2047 characters; nullopt when the section or key is
    // missing or the line has no "=".
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    std::string readString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // The whole text the document was made from.
    const std::string &text() const { return m_text; }

    // Every section, in file order, duplicates included (the reader only sees the first).
    const std::vector<IniSection> &sections() const { return m_sections; }

    // The reader's view of a stored value: quotes stripped and length cut.
    static std::string_view readerValue(std::string_view stored);

    // Whether two section or key names match, as lookups match them (see above).
    static bool namesEqual(std::string_view a, std::string_view b);

private:
    // Equal for names that namesEqual matches.
    static std::uint32_t foldHash(std::string_view text);
    // The hash of text with ASCII capitals folded; highBits gets every word's bits
    // or-ed together, so a caller learns whether text was ASCII.
    static std::uint32_t asciiFoldHash(std::string_view text, std::uint64_t &highBits);

    // Open addressing over one section's entries, at most half full: a data file's
    // hundred thousand pets index in a few milliseconds and without a node per key.
    struct KeyIndex
    {
        struct Slot
        {
            std::uint32_t hash = 0;
            std::uint32_t entry = 0; // index in section.entries plus one; 0 marks a free slot
        };
        std::vector<Slot> table; // size a power of two (not "slots": Qt reserves that word)
    };

    const KeyIndex &indexOf(const IniSection &section) const;

    std::string m_text;
    std::vector<IniEntry> m_entries; // all sections' entries, in file order
    std::vector<IniSection> m_sections;
    // Built on first lookup in a section, one per section of m_sections.
    mutable std::vector<std::unique_ptr<KeyIndex>> m_indexes;
};

} // namespace petdata
