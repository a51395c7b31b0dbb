#pragma once

// What the JSON readers of the player's files share: a parse whose cost is bounded before
// the parser runs, and reading whole numbers. Not for the faces.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fusion::jsontext {

using Json = nlohmann::json;

// How a file may be shaped: its bytes, its values (counted as the commas and brackets
// between them) and its nesting; formatName names the file in a refusal ("我的宠物").
struct JsonBounds
{
    std::size_t bytes = 0;
    std::size_t values = 0;
    std::string_view formatName;
};

// Parses text (a byte-order mark dropped). Throws RosterError, what followed by the
// reason: too large, nested too deep or holding too many values (checked in one pass over
// the bytes, so a hostile text costs no parser memory), or not JSON.
Json parseBounded(std::string_view text, std::string_view what, const JsonBounds &bounds);

// value as a whole number within low..high; nullopt for anything else.
std::optional<std::int64_t> integerIn(const Json &value, std::int64_t low, std::int64_t high);

} // namespace fusion::jsontext
