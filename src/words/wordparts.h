#pragma once

// Pieces the texts of every topic are made of; not for the faces.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fusion::wordparts {

inline constexpr std::string_view Unknown = "？";
inline constexpr std::array<std::string_view, 4> ElementNames {"地", "水", "火", "风"};
inline constexpr std::array<std::string_view, 4> StatNames {"体", "攻", "防", "敏"};
inline constexpr std::array<std::string_view, 4> MedicineNames {"体力", "腕力", "耐力", "速度"};
inline constexpr std::array<std::string_view, 4> MaximizeNames {
    "最大体力", "最大攻击", "最大防御", "最大敏捷"};

template <std::size_t N>
std::string_view nameAt(const std::array<std::string_view, N> &names, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : Unknown;
}

inline std::string quoted(std::string_view name)
{
    return "「" + std::string(name) + "」";
}

template <typename Item, typename Line>
std::string joinedLines(const std::vector<Item> &items, Line &&line)
{
    std::string text;
    for (const Item &item : items)
        text += (text.empty() ? "" : "\n") + line(item);
    return text;
}

// A few names of a list, so a message stays one line: "岚尾狐、露尾狐等 12 只".
inline std::string someNames(const std::vector<std::string> &names)
{
    constexpr std::size_t Shown = 5;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
        text += (i == 0 ? "" : "、") + names[i];
    if (names.size() > Shown)
        text += "等 " + std::to_string(names.size()) + " 只";
    return text;
}

} // namespace fusion::wordparts
