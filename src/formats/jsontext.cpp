/*
 * Bounds the cost of a JSON text before nlohmann's parser builds anything from it. parseBounded
 * checks the byte count, then shapeProblem scans nesting and separators, and only a text that
 * passes both is parsed; refusals and parse failures leave as RosterError. Readers then pass
 * numbers of the parsed tree through integerIn, which answers nullopt instead of throwing.
 */
#include "formats/jsontext.h"

#include "fusion/roster.h"

namespace fusion::jsontext {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
// Deeper nesting would only be a way to exhaust the parser's stack.
constexpr int DepthLimit = 16;

// Why text cannot be one of our files, from its shape alone; empty when it may be.
std::string shapeProblem(std::string_view text, std::size_t valueLimit)
{
    // Commas and opening brackets stand in for the values: [1,2,3] has one bracket and two commas,
    // so it counts 3. Unbalanced brackets pass here and are left to the parser.
    int depth = 0;
    std::size_t values = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > DepthLimit)
                return "嵌套太深";
            ++values;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            ++values;
        }
        if (values > valueLimit)
            return "的项目太多（超过" + std::to_string(valueLimit) + "个）";
    }
    return {};
}

} // namespace

Json parseBounded(std::string_view text, std::string_view what, const JsonBounds &bounds)
{
    const std::string notOurs = "，不是" + std::string(bounds.formatName) + "的格式。";
    if (text.size() > bounds.bytes)
        throw RosterError(std::string(what) + "太大（" + std::to_string(text.size()) + "字节，最多"
            + std::to_string(bounds.bytes) + "）" + notOurs);
    if (text.starts_with(Bom))
        text.remove_prefix(Bom.size());
    if (const std::string problem = shapeProblem(text, bounds.values); !problem.empty())
        throw RosterError(std::string(what) + problem + notOurs);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error &error) {
        throw RosterError(std::string(what) + "不是有效的JSON（第" + std::to_string(error.byte)
            + "个字节附近）。");
    } catch (const Json::exception &) {
        // A number too large even for a double (1E999) fails the parse as out of range.
        throw RosterError(std::string(what) + "不是有效的JSON（有超出范围的数）。");
    }
}

std::optional<std::int64_t> integerIn(const Json &value, std::int64_t low, std::int64_t high)
{
    // is_number_integer also holds for unsigned values, so these come first: read as int64, 2^64-1
    // would turn into -1. Testing high before the cast keeps a negative high from becoming a huge
    // unsigned limit.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (high >= 0 && number <= static_cast<std::uint64_t>(high)
            && static_cast<std::int64_t>(number) >= low)
            return static_cast<std::int64_t>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= low && number <= high)
            return number;
    }
    return std::nullopt;
}

} // namespace fusion::jsontext
