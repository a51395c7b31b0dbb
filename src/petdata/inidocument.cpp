#include "petdata/inidocument.h"

#include <cstring>

namespace petdata {
namespace {

constexpr std::size_t MaxValueCharacters = 2047;

// The profile reader counts Ctrl-Z as a blank: files edited with old DOS tools end in one.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char foldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Cuts text after max UTF-8 characters, never inside one.
std::string_view cutCharacters(std::string_view text, std::size_t max)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == max)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

} // namespace

bool IniDocument::namesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    }
    return true;
}

std::size_t IniDocument::FoldHash::operator()(std::string_view text) const
{
    // FNV-1a over the case-folded bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(foldCase(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

IniDocument::IniDocument(std::string text)
    : m_text(std::move(text))
{
    const std::string_view all(m_text);
    // Sized once: growing a vector of a hundred thousand entries line by line costs
    // more than counting the lines.
    std::size_t lineCount = 1;
    for (const char *p = all.data(), *end = p + all.size();
         (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p)
        ++lineCount;
    m_entries.reserve(lineCount);
    std::vector<std::size_t> firstEntry; // per section, its first index in m_entries
    bool inSection = false;
    int lineNumber = 0;
    std::size_t position = 0;
    while (position < all.size()) {
        // A line ends at CR, LF or CRLF; a lone CR counts as a line end of its own.
        const char *begin = all.data() + position;
        const std::size_t rest = all.size() - position;
        const auto *newline = static_cast<const char *>(std::memchr(begin, '\n', rest));
        std::size_t length = newline ? static_cast<std::size_t>(newline - begin) : rest;
        std::size_t next = position + length + 1;
        if (const auto *cr = static_cast<const char *>(std::memchr(begin, '\r', length))) {
            length = static_cast<std::size_t>(cr - begin);
            next = position + length + 1;
            if (next < all.size() && all[next] == '\n' && cr + 1 == newline)
                ++next;
        }
        ++lineNumber;
        const std::string_view line = trimmed(all.substr(position, length));
        position = next;

        if (line.empty())
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                m_sections.push_back({trimmed(line.substr(1, close - 1)), lineNumber, {}});
                firstEntry.push_back(m_entries.size());
                inSection = true;
                continue;
            }
        }
        // Lines before the first section belong to no section the reader can name.
        if (!inSection || line.front() == ';')
            continue;
        IniEntry entry;
        entry.line = lineNumber;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            entry.key = line;
        } else {
            entry.key = trimmed(line.substr(0, equals));
            entry.value = trimmed(line.substr(equals + 1));
        }
        m_entries.push_back(entry);
    }
    firstEntry.push_back(m_entries.size());
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i].entries = std::span<const IniEntry>(m_entries).subspan(
            firstEntry[i], firstEntry[i + 1] - firstEntry[i]);
    }
    m_indexes.resize(m_sections.size());
}

const IniSection *IniDocument::findSection(std::string_view name) const
{
    name = trimmed(name);
    for (const IniSection &section : m_sections) {
        if (namesEqual(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniDocument::KeyIndex &IniDocument::indexOf(const IniSection &section) const
{
    const auto sectionIndex = static_cast<std::size_t>(&section - m_sections.data());
    std::unique_ptr<KeyIndex> &index = m_indexes[sectionIndex];
    if (!index) {
        index = std::make_unique<KeyIndex>();
        index->reserve(section.entries.size());
        // emplace keeps the first occurrence of a duplicate key, as the reader does.
        for (std::size_t i = 0; i < section.entries.size(); ++i)
            index->emplace(section.entries[i].key, i);
    }
    return *index;
}

std::ptrdiff_t IniDocument::findEntry(const IniSection &section, std::string_view key) const
{
    const KeyIndex &index = indexOf(section);
    const auto found = index.find(trimmed(key));
    return found == index.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::vector<std::string> IniDocument::keys(std::string_view sectionName) const
{
    std::vector<std::string> result;
    const IniSection *section = findSection(sectionName);
    if (!section)
        return result;
    result.reserve(section->entries.size());
    for (const IniEntry &entry : section->entries) {
        if (entry.value)
            result.emplace_back(entry.key);
    }
    return result;
}

std::string_view IniDocument::readerValue(std::string_view stored)
{
    // Nothing to cut when even the byte count is within the limit.
    if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'')
        && stored.back() == stored.front()) {
        stored = stored.substr(1, stored.size() - 2);
    }
    return stored.size() <= MaxValueCharacters ? stored : cutCharacters(stored, MaxValueCharacters);
}

std::optional<std::string_view> IniDocument::value(
    std::string_view sectionName, std::string_view key) const
{
    const IniSection *section = findSection(sectionName);
    if (!section)
        return std::nullopt;
    const std::ptrdiff_t entry = findEntry(*section, key);
    if (entry < 0 || !section->entries[entry].value)
        return std::nullopt;
    return readerValue(*section->entries[entry].value);
}

std::string IniDocument::readString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return std::string(value(section, key).value_or(defaultValue));
}

} // namespace petdata
