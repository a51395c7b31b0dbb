/*
 * Turns a calculator setup into a short pasteable text and back. Encoding checks the names,
 * numbers and data id while it fills a payload, wraps that in version, length and checksum, and
 * writes the whole as base64url after the prefix. Decoding takes the same layers off and reads the
 * fields only once the checksum agrees, in the very order the encoder wrote them, so the two must
 * change together. Refusals leave through one helper as exceptions, so no caller sees half a
 * setup. Checking the pets against a data file is a separate step on a decoded setup.
 */
#include "formats/sharecode.h"

#include "fusion/dataversion.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "petdata/petdata.h"
#include "petdata/textdecoding.h"
#include "words/names.h"
#include "words/sharecodes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fusion {

namespace {

// The text is the prefix, then base64url (no padding) of:
//   version (1 byte), payload length (varint), payload, CRC-32 of all before it (4 bytes, LE).
// The payload: a byte of flags (bits 0..2: 主体, 客体1, 客体2 present; bits 3..5: that
// parent is 80级以下), per present parent its name (varint length, UTF-8) and four stat
// bytes, a 20-bit mask of the grid's non-empty cells (3 bytes, LE) with a varint count for
// each, then the target's name (varint length, UTF-8, maybe empty). Version 2 adds the data
// file's id (varint length, DataIdLength lowercase hex digits) after the target.
// The length before the payload tells a code cut short from a damaged one.
constexpr std::string_view Prefix = "KV";
// The highest version written and opened: the decoder refuses anything above it, and the encoder
// uses it only when there is a data id.
constexpr std::uint8_t FormatVersion = 2;
constexpr std::uint8_t FirstVersion = 1; // no data id
// Far above any real code; keeps a pasted book from costing time.
constexpr std::size_t TextLimit = 4096;
// Counted in bytes, not characters. The data id is read as a name too, so this bounds it before
// its own check.
constexpr std::size_t NameLimit = RosterNameLimit;

// Entry n is what eight single-bit steps make of byte n, worked out at compile time, so crc32
// needs one lookup a byte.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Covers the first size bytes only, so the decoder can run it over a buffer that still ends in the
// stored checksum. The table, start value and final inversion belong to the format: change one and
// existing codes read as damaged.
std::uint32_t crc32(const std::vector<std::uint8_t> &bytes, std::size_t size)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = CrcTable[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A character's position is its 6-bit value, so the order is part of the format.
constexpr std::string_view Alphabet
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Takes 6 bits at a time from the top and fills a rest of 2 or 4 bits up with zeros: the byte 0xFF
// gives 63 and 48, the text "_w". Old bits may fall off the top of the accumulator, as at most 12
// are in use.
std::string toBase64Url(const std::vector<std::uint8_t> &bytes)
{
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += Alphabet[(bits >> held) & 63u];
        }
    }
    if (held > 0)
        text += Alphabet[(bits << (6 - held)) & 63u];
    return text;
}

// Of text in the alphabet and of a length base64 can have; nullopt when the bits past the
// last byte are not 0, as the encoder leaves them: one code per setup.
std::optional<std::vector<std::uint8_t>> fromBase64Url(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        // A character outside the alphabet would give npos and be mixed in as bits, so the caller
        // must check the alphabet first.
        const std::size_t value = Alphabet.find(c);
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> held) & 0xFFu));
        }
    }
    // Two characters leave 4 bits over, three leave 2. "_w" ends in 0000 and reads as 0xFF; "_x"
    // would give the same byte but ends in 0001, so it is refused.
    if ((bits & ((1u << held) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

// Being noreturn, it lets a check stand as a plain if, and lets Reader::varint end on a refusal
// without a return value.
[[noreturn]] void refuse(std::string message)
{
    throw ShareCodeError(std::move(message));
}

bool isSoundName(std::string_view name, bool mayBeEmpty)
{
    if (name.empty())
        return mayBeEmpty;
    // The cast matters where char is signed: the bytes of a Chinese character in UTF-8 are 0x80
    // and up, and as negative numbers they would count as control characters.
    return name.size() <= NameLimit && petdata::detectEncoding(name) == petdata::TextEncoding::Utf8
        && std::none_of(
            name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Uppercase digits are refused, so an id has a single spelling.
bool isSoundDataId(std::string_view id)
{
    return id.size() == DataIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

std::string statWhat(std::size_t parent, std::size_t stat)
{
    return std::string(ParentRoleName(parent)) + "的"
        + std::string(StatName(static_cast<std::int32_t>(stat)));
}

// Takes the grid's grade index, which starts at 0, and hands GradeName a grade starting at 1.
std::string cellWhat(std::size_t stat, std::size_t grade)
{
    return "药品格子" + std::string(MedicineName(static_cast<std::int32_t>(stat)))
        + GradeName(static_cast<std::int32_t>(grade + 1));
}

class Writer
{
public:
    void byte(std::uint8_t value) { m_bytes.push_back(value); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02,
    // and a value below 128 takes one byte.
    void varint(std::uint32_t value)
    {
        while (value >= 0x80) {
            byte(static_cast<std::uint8_t>(value | 0x80u));
            value >>= 7;
        }
        byte(static_cast<std::uint8_t>(value));
    }
    // Checks nothing itself; the encoder runs isSoundName or isSoundDataId before each call.
    void name(std::string_view text)
    {
        varint(static_cast<std::uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t> &bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads a payload whose length the header promised; running past it means the length
// and the fields disagree, which a sound checksum leaves only to a hand-made code.
class Reader
{
public:
    // Keeps a reference, so bytes must outlive the reader. With begin <= end <= bytes.size()
    // given, m_at <= m_end holds after every read.
    Reader(const std::vector<std::uint8_t> &bytes, std::size_t begin, std::size_t end)
        : m_bytes(bytes)
        , m_at(begin)
        , m_end(end)
    {
    }
    std::uint8_t byte()
    {
        if (m_at >= m_end)
            refuse(std::string(ShareCodeCutShortText()));
        return m_bytes[m_at++];
    }
    std::uint32_t varint()
    {
        std::uint64_t value = 0;
        // Five bytes carry 35 bits, so value is 64 bits wide and an excess over 32 bits is seen,
        // not cut off. That excess, or a fifth byte that still promises more, ends in the refusal
        // below.
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7Fu) << shift;
            if (!(b & 0x80u)) {
                if (value > 0xFFFFFFFFu)
                    break;
                return static_cast<std::uint32_t>(value);
            }
        }
        refuse(ShareCodeValueText("数字", static_cast<std::int64_t>(value)));
    }
    std::string name(std::string_view what, bool mayBeEmpty)
    {
        const std::uint32_t size = varint();
        if (size > NameLimit)
            refuse(ShareCodeNameText(what));
        // Compared with the bytes left rather than by adding to m_at; the subtraction cannot wrap,
        // as m_at never passes m_end.
        if (size > m_end - m_at)
            refuse(std::string(ShareCodeCutShortText()));
        std::string text(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
            m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + size));
        m_at += size;
        if (!isSoundName(text, mayBeEmpty))
            refuse(ShareCodeNameText(what));
        return text;
    }
    bool atEnd() const { return m_at == m_end; }

private:
    const std::vector<std::uint8_t> &m_bytes;
    std::size_t m_at;
    std::size_t m_end;
};

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The code's text alone: blanks around it and an address before "#r=" taken off.
std::string_view codeOf(std::string_view text)
{
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // The last anchor counts. Blanks right after it are not taken off, so they fail the prefix
    // check in DecodeShareCode.
    constexpr std::string_view Anchor = "#r=";
    if (const std::size_t at = text.rfind(Anchor); at != std::string_view::npos)
        text.remove_prefix(at + Anchor.size());
    return text;
}

} // namespace

// The smallest code is an empty setup without a data id: 5 bytes of payload (flags, three of mask,
// a zero target length), 11 with version, length and checksum, so 15 characters after the prefix.
std::string EncodeShareCode(const SharedSetup &setup)
{
    Writer payload;
    // Flags go first, as the decoder must know which parents follow. With 主体 and 客体2 present and
    // only 客体2 below level 80, they are 1 + 4 + 32 = 37.
    std::uint8_t flags = 0;
    for (std::size_t p = 0; p < setup.parents.size(); ++p) {
        if (!setup.parents[p])
            continue;
        flags |= static_cast<std::uint8_t>(1u << p);
        if (setup.parents[p]->belowLevel80)
            flags |= static_cast<std::uint8_t>(1u << (3 + p));
    }
    payload.byte(flags);
    for (std::size_t p = 0; p < setup.parents.size(); ++p) {
        if (!setup.parents[p])
            continue;
        const SharedPet &pet = *setup.parents[p];
        if (!isSoundName(pet.name, false))
            refuse(ShareCodeNameText(ParentRoleName(p)));
        payload.name(pet.name);
        for (std::size_t r = 0; r < pet.stats.size(); ++r) {
            if (pet.stats[r] < 0 || pet.stats[r] > 255)
                refuse(ShareCodeValueText(statWhat(p, r), pet.stats[r]));
            payload.byte(static_cast<std::uint8_t>(pet.stats[r]));
        }
    }
    std::uint32_t mask = 0;
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t g = 0; g < MedicineGrades; ++g) {
            const std::int32_t count = setup.grid[r][g];
            if (count < 0 || count > PlanMedicineCapLimit)
                refuse(ShareCodeValueText(cellWhat(r, g), count));
            // Four stats in 20 bits make five grades each, so stat 1 with g = 2 sets bit 7.
            if (count > 0)
                mask |= 1u << (r * MedicineGrades + g);
        }
    }
    for (int shift = 0; shift < 24; shift += 8)
        payload.byte(static_cast<std::uint8_t>(mask >> shift));
    // The counts carry no cell number: they follow in rising bit order, and the decoder pairs them
    // with the mask by walking the same loops.
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t g = 0; g < MedicineGrades; ++g)
            if (setup.grid[r][g] > 0)
                payload.varint(static_cast<std::uint32_t>(setup.grid[r][g]));
    if (!isSoundName(setup.target, true))
        refuse(ShareCodeNameText("目标"));
    payload.name(setup.target);
    if (!setup.dataId.empty()) {
        if (!isSoundDataId(setup.dataId))
            refuse(std::string(ShareCodeDataIdText()));
        payload.name(setup.dataId);
    }

    Writer code;
    // Must agree with the payload above, since the decoder looks for a data id by this byte alone.
    code.byte(setup.dataId.empty() ? FirstVersion : FormatVersion);
    code.varint(static_cast<std::uint32_t>(payload.bytes().size()));
    code.bytes().insert(code.bytes().end(), payload.bytes().begin(), payload.bytes().end());
    // Taken before its own four bytes are appended. It covers version and length as well, but not
    // the prefix.
    const std::uint32_t crc = crc32(code.bytes(), code.bytes().size());
    for (int shift = 0; shift < 32; shift += 8)
        code.byte(static_cast<std::uint8_t>(crc >> shift));
    return std::string(Prefix) + toBase64Url(code.bytes());
}

// An empty text is blank too, as all_of holds when there are no characters.
bool IsBlankShareText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), blank);
}

// The order of the checks picks the player's message: foreign text first, then bad characters, a
// newer version, a code cut short, a wrong checksum, and last the single fields.
SharedSetup DecodeShareCode(std::string_view text)
{
    const std::string_view code = codeOf(text);
    if (code.size() > TextLimit || code.size() < Prefix.size()
        || code.substr(0, Prefix.size()) != Prefix)
        refuse(std::string(ShareCodeForeignText()));
    const std::string_view body = code.substr(Prefix.size());
    if (body.find_first_not_of(Alphabet) != std::string_view::npos)
        refuse(std::string(ShareCodeDamagedText()));
    if (body.size() % 4 == 1)
        refuse(std::string(ShareCodeCutShortText())); // a length base64 never has: cut off
    const auto decoded = fromBase64Url(body);
    if (!decoded)
        refuse(std::string(ShareCodeDamagedText()));
    const std::vector<std::uint8_t> &bytes = *decoded;

    if (bytes.empty())
        refuse(std::string(ShareCodeCutShortText()));
    // Judged before the length and checksum are read, so a newer code is named as such even if the
    // rest of its layout differs.
    if (bytes[0] > FormatVersion)
        refuse(ShareCodeNewerText(bytes[0]));
    if (bytes[0] == 0)
        refuse(std::string(ShareCodeDamagedText()));
    // The header: its length runs to at most five bytes.
    std::uint64_t length = 0;
    std::size_t at = 1;
    for (int shift = 0;; shift += 7) {
        if (at >= bytes.size())
            refuse(std::string(ShareCodeCutShortText()));
        if (shift >= 35)
            refuse(std::string(ShareCodeDamagedText()));
        const std::uint8_t b = bytes[at++];
        length |= static_cast<std::uint64_t>(b & 0x7Fu) << shift;
        if (!(b & 0x80u))
            break;
    }
    // Capping the length at bytes.size() keeps the sum from overflowing; a capped length is still
    // refused by the test below, which compares the uncapped value.
    const std::size_t payloadEnd
        = at + static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size()));
    if (length > bytes.size() || payloadEnd + 4 > bytes.size())
        refuse(std::string(ShareCodeCutShortText()));
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<std::uint32_t>(bytes[payloadEnd + static_cast<std::size_t>(i)])
            << (8 * i);
    if (crc32(bytes, payloadEnd) != stored)
        refuse(std::string(ShareCodeDamagedText()));
    // The checksum ends at payloadEnd, so text appended to a sound code passes it and is told
    // apart from damage here.
    if (payloadEnd + 4 != bytes.size())
        refuse(std::string(ShareCodeTrailingText()));

    Reader reader(bytes, at, payloadEnd);
    SharedSetup setup;
    const std::uint8_t flags = reader.byte();
    if (flags & 0xC0u)
        refuse(ShareCodeValueText("标记", flags));
    for (std::size_t p = 0; p < setup.parents.size(); ++p) {
        const bool present = flags & (1u << p);
        const bool below = flags & (1u << (3 + p));
        // The encoder sets a level bit only for a parent that is present, so a lone one is refused
        // rather than dropped.
        if (!present && below)
            refuse(ShareCodeValueText("标记", flags));
        if (!present)
            continue;
        SharedPet pet;
        pet.name = reader.name(ParentRoleName(p), false);
        for (std::int32_t &stat : pet.stats)
            stat = reader.byte();
        pet.belowLevel80 = below;
        setup.parents[p] = std::move(pet);
    }
    std::uint32_t mask = 0;
    for (int shift = 0; shift < 24; shift += 8)
        mask |= static_cast<std::uint32_t>(reader.byte()) << shift;
    // The three bytes hold 24 bits but the grid uses 20; the top four must be 0, or they would
    // name cells that do not exist.
    if (mask >> (4 * MedicineGrades))
        refuse(ShareCodeValueText("药品格子标记", mask));
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t g = 0; g < MedicineGrades; ++g) {
            if (!(mask & (1u << (r * MedicineGrades + g))))
                continue;
            const std::uint32_t count = reader.varint();
            // A set bit promises a non-empty cell, so a count of 0 contradicts the mask and is
            // refused as well.
            if (count == 0 || count > static_cast<std::uint32_t>(PlanMedicineCapLimit))
                refuse(ShareCodeValueText(cellWhat(r, g), count));
            setup.grid[r][g] = static_cast<std::int32_t>(count);
        }
    }
    setup.target = reader.name("目标", true);
    // A version 1 payload ends with the target, and dataId stays empty.
    if (bytes[0] >= 2) {
        setup.dataId = reader.name("数据版本", false);
        if (!isSoundDataId(setup.dataId))
            refuse(std::string(ShareCodeDataIdText()));
    }
    // Catches surplus bytes inside the promised length, where the earlier test sees only those
    // after the checksum.
    if (!reader.atEnd())
        refuse(std::string(ShareCodeTrailingText()));
    return setup;
}

// Goes through the parents in order, then the target, and stops at the first fault. Empty parents
// and an empty target pass; dataId is not looked at. A series index of 0 or more marks a fused
// pet.
void CheckSharedSetup(const petdata::PetData &data, const SharedSetup &setup)
{
    for (std::size_t p = 0; p < setup.parents.size(); ++p) {
        if (!setup.parents[p])
            continue;
        const std::string &name = setup.parents[p]->name;
        const petdata::PetRecord *record = data.recordOf(name);
        if (!record || !record->isValid())
            refuse(SharedPetMissingText(ParentRoleName(p), name));
        if (petdata::fusedSeriesIndexOf(record->field(petdata::field::Series)) >= 0)
            refuse(SharedFusedParentText(ParentRoleName(p), name));
    }
    if (setup.target.empty())
        return;
    const petdata::PetRecord *record = data.recordOf(setup.target);
    if (!record || !record->isValid())
        refuse(SharedPetMissingText("目标", setup.target));
    if (petdata::fusedSeriesIndexOf(record->field(petdata::field::Series)) < 0)
        refuse(SharedTargetNotFusedText(setup.target));
}

// Copies values without checking them, as EncodeShareCode does that. dataId stays empty, so unless
// the caller fills it in, the setup is written as version 1.
SharedSetup SetupFromRecipe(const Roster &roster, const Recipe &recipe, std::string_view target)
{
    SharedSetup setup;
    const std::array<std::optional<std::size_t>, 3> roles {recipe.main, recipe.sub1, recipe.sub2};
    for (std::size_t p = 0; p < roles.size(); ++p) {
        // A recipe holds indexes into the roster; one past its end leaves that parent empty
        // instead of failing.
        if (!roles[p] || *roles[p] >= roster.entries().size())
            continue;
        const RosterEntry &entry = roster.entries()[*roles[p]];
        setup.parents[p] = SharedPet {entry.name, entry.stats, entry.belowLevel80};
    }
    setup.grid = recipe.plan.plan;
    setup.target = std::string(target);
    return setup;
}

} // namespace fusion
