#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace petdata {

// Where each piece of knowledge sits in a pet's record. Everything outside petdata
// speaks in these names, never in field numbers.
namespace field {
inline constexpr int FusionCode = 0; // of a fused pet: the code the rule gives it under
inline constexpr int FirstStat = 3; // vitality, attack, defense, agility follow in order
inline constexpr int FirstElement = 7; // earth, water, fire, wind follow in order
inline constexpr int Picture = 11; // the picture's number: data/<number>.gif
inline constexpr int Series = 12; // series index, or FusedSeriesBase + fused series index
} // namespace field

inline constexpr int StatCount = 4;
inline constexpr int ElementCount = 4;
// Fused pets store their fused series as this base plus its index, so that the one
// series field tells parent pets (0..28) from fused pets.
inline constexpr std::int32_t FusedSeriesBase = 30;

inline constexpr int statField(int stat)
{
    return field::FirstStat + stat;
}
inline constexpr int elementField(int element)
{
    return field::FirstElement + element;
}

// The fused series index a series field stands for, or -1 when the value is not a
// fused pet's (a parent pet's series, or -1 for no record).
inline constexpr std::int32_t fusedSeriesIndexOf(std::int32_t seriesValue)
{
    return seriesValue >= FusedSeriesBase ? seriesValue - FusedSeriesBase : -1;
}
// The series field value of fused series index i.
inline constexpr std::int32_t fusedSeriesValue(std::int32_t fusedSeriesIndex)
{
    return FusedSeriesBase + fusedSeriesIndex;
}

// Which series list a pet belongs to and where in it: the parent series of "系" or the
// fused series of "融合系". Parent series come before fused ones, each in file order.
struct SeriesId
{
    bool fused = false;
    std::int32_t index = -1; // -1: no series (no record)

    auto operator<=>(const SeriesId &) const = default;

    // One whole number per series, for lists that carry an int: a parent series' index,
    // -2 - index for a fused series, -1 for none; fromKey reads it back.
    constexpr std::int32_t key() const { return index < 0 ? -1 : fused ? -2 - index : index; }
    static constexpr SeriesId fromKey(std::int32_t key)
    {
        return key >= 0 ? SeriesId {false, key}
            : key == -1 ? SeriesId {}
                        : SeriesId {true, -2 - key};
    }
};

// The series a record's series field stands for; a value below 0 (no record) has none.
inline constexpr SeriesId seriesIdOf(std::int32_t seriesValue)
{
    if (seriesValue < 0)
        return {};
    const std::int32_t fusedIndex = fusedSeriesIndexOf(seriesValue);
    return fusedIndex >= 0 ? SeriesId {true, fusedIndex} : SeriesId {false, seriesValue};
}

// The thirteen comma-separated integers stored for one pet in section "data".
//
//  0      fusion code of a fused pet
//  3..6   base stats: vitality, attack, defense, agility
//  7..10  elements: earth, water, fire, wind (0..100)
//  11     picture number
//  12     series index of a parent pet, or 30 + fused series index of a fused pet
class PetRecord
{
public:
    static constexpr int FieldCount = 13;

    // Splits at every "," and converts each piece, left to right. A record with a
    // piece that is not a whole number is kept as a bad record: every field read
    // from it throws the conversion error of its first bad piece. A bad record refers
    // to text for its message, so text must outlive it.
    static PetRecord parse(std::string_view text);

    bool isValid() const { return !m_bad; }
    // The conversion error's message of a bad record; empty for a good one.
    std::string error() const;
    // How many pieces the text had (13 in a sound file).
    int pieceCount() const { return m_pieceCount; }

    // Field index (0..12). -1 for an index outside 0..12 or beyond the pieces the
    // record has. Throws ConversionError for a bad record.
    std::int32_t field(int index) const;

private:
    std::array<std::int32_t, FieldCount> m_fields {};
    int m_pieceCount = 0;
    bool m_bad = false;
    std::string_view m_badPiece;
};

} // namespace petdata
