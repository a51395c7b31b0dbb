/*
 * Converts one comma-separated record in a single pass; a failed piece is remembered instead of
 * thrown, and throws only when field() is called.
 */
#include "petdata/petrecord.h"

#include "petdata/conversion.h"
#include "petdata/error.h"

namespace petdata {

PetRecord PetRecord::parse(std::string_view text)
{
    PetRecord record;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty text still gives one empty piece, and so does a trailing comma: "1,2," yields "1",
        // "2" and "".
        const std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::int32_t value = 0;
        if (!tryToInt32(piece, value)) {
            record.m_bad = true;
            record.m_badPiece = piece;
            return record;
        }
        // Pieces past the thirteenth are still converted, so a bad one still fails the
        // record, but they carry no meaning.
        if (record.m_pieceCount < FieldCount)
            record.m_fields[record.m_pieceCount] = value;
        ++record.m_pieceCount;
        if (comma == std::string_view::npos)
            return record;
        start = comma + 1;
    }
}

std::string PetRecord::error() const
{
    return m_bad ? conversionErrorMessage(m_badPiece) : std::string();
}

std::int32_t PetRecord::field(int index) const
{
    if (m_bad)
        throwConversionError(m_badPiece);
    // m_fields starts out as zeros, so without the m_pieceCount test a missing piece would read as
    // 0.
    if (index < 0 || index >= FieldCount || index >= m_pieceCount)
        return -1;
    return m_fields[index];
}

} // namespace petdata
