/*
 * Turns the bytes of a data file into one parsed version and answers lookups on it. The text goes
 * into an IniDocument once, while a pet's record is converted when it is first asked for and then
 * reused. Reads by name go through recordEntryOf, which picks the entry, and recordAt, which
 * converts it. Walks by series use an index built on first demand, and that index resolves its
 * records through the same two methods. The views and pointers handed out refer into the PetData,
 * so a caller must keep it alive while using them.
 */
#include "petdata/petdata.h"

#include "petdata/error.h"
#include "petdata/sha256.h"
#include "petdata/textdecoding.h"

#include <limits>
#include <unordered_map>

namespace petdata {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

} // namespace

// What a walk over the keys of "data" needs, built once per file version: for every
// listed key the entry holding its record (the key's first occurrence), and the pets of
// each series value up to the first bad record, where every walk stops.
struct PetData::PetIndex
{
    // Also the value of firstBad when no listed record is bad.
    static constexpr std::size_t NoRecord = std::numeric_limits<std::size_t>::max();
    struct Listed
    {
        std::string_view key;
        std::size_t recordEntry = NoRecord;
    };
    std::vector<Listed> listed;
    std::unordered_map<std::int32_t, std::vector<PetRef>> petsBySeries;
    std::size_t firstBad = NoRecord; // position in listed
};

std::uint8_t ElementMaskOf(const std::array<std::int32_t, ElementCount> &elements)
{
    // Zero and negative values leave their bit clear: {0, 5, -1, 3} sets bits 1 and 3, giving 10.
    std::uint8_t mask = 0;
    for (int e = 0; e < ElementCount; ++e) {
        if (elements[e] > 0)
            mask |= static_cast<std::uint8_t>(1u << e);
    }
    return mask;
}

std::uint8_t ElementMaskOf(const PetRecord *record)
{
    if (!record)
        return 0;
    std::array<std::int32_t, ElementCount> elements {};
    for (int e = 0; e < ElementCount; ++e)
        elements[e] = record->field(elementField(e));
    return ElementMaskOf(elements);
}

std::shared_ptr<const PetData> PetData::fromBytes(
    std::string bytes, std::optional<std::int64_t> modified)
{
    // The identity is of the bytes as stored: two files that decode alike but differ on
    // disk (GB18030 and UTF-8) are two versions. It is worked out when first asked, not
    // on every open: a UTF-8 file's bytes are its text (after the mark, if any); other
    // files keep their bytes until then.
    const TextEncoding encoding = detectEncoding(bytes);
    std::shared_ptr<PetData> data;
    if (encoding == TextEncoding::Utf8) {
        // Decoded here rather than by decodeToUtf8, which would look at every byte again.
        const bool marked = bytes.starts_with(Utf8Bom);
        if (marked)
            bytes.erase(0, Utf8Bom.size());
        data = std::make_shared<PetData>(std::move(bytes));
        data->m_markedUtf8 = marked;
    } else {
        // The text is decoded before the next line moves the bytes away.
        data = std::make_shared<PetData>(decodeToUtf8(bytes));
        data->m_storedBytes = std::move(bytes);
        data->m_bytesDiffer = true;
    }
    data->m_modified = modified;
    return data;
}

const std::string &PetData::sha256() const
{
    // A hex digest is never empty, so an empty string can mean "not worked out yet".
    if (m_sha256.empty()) {
        if (m_bytesDiffer) {
            m_sha256 = Sha256Hex(m_storedBytes);
            // The digest is now set, so this branch is not entered again and the bytes are no
            // longer needed.
            m_storedBytes = std::string();
        } else if (m_markedUtf8) {
            // fromBytes cut the mark off the text, so it is put back to hash the bytes as they
            // were stored.
            m_sha256 = Sha256Hex(std::string(Utf8Bom) + m_ini.text());
        } else {
            m_sha256 = Sha256Hex(m_ini.text());
        }
    }
    return m_sha256;
}

std::shared_ptr<const PetData> PetData::empty()
{
    static const std::shared_ptr<const PetData> nothing
        = std::make_shared<const PetData>(std::string());
    return nothing;
}

// m_pets points into m_ini, so m_ini must stay declared before it: members are initialized in
// declaration order.
PetData::PetData(std::string utf8Text)
    : m_ini(std::move(utf8Text))
    , m_pets(m_ini.findSection(PetSection))
{
    if (m_pets)
        m_recordSlots.resize(m_pets->entries.size());
}

// Defined here, where PetIndex is complete, because destroying the unique_ptr to it needs the full
// type.
PetData::~PetData() = default;

std::vector<std::string> PetData::ListSeries() const
{
    return m_ini.keys(SeriesSection);
}

std::vector<std::string> PetData::ListFusedSeries() const
{
    return m_ini.keys(FusedSeriesSection);
}

namespace {

std::string listedKeyAt(const IniDocument &ini, std::string_view sectionName, std::int32_t index)
{
    const IniSection *section = ini.findSection(sectionName);
    if (!section || index < 0)
        return {};
    std::int32_t position = 0;
    for (const IniEntry &entry : section->entries) {
        // The position advances only on entries with a value, so it counts as keys() does. With
        // the lines "A=1", "B" and "C=2", index 1 gives "C".
        if (entry.value && position++ == index)
            return std::string(entry.key);
    }
    return {};
}

} // namespace

std::string PetData::seriesName(std::int32_t index) const
{
    return listedKeyAt(m_ini, SeriesSection, index);
}

std::string PetData::fusedSeriesName(std::int32_t index) const
{
    return listedKeyAt(m_ini, FusedSeriesSection, index);
}

std::string PetData::seriesName(SeriesId series) const
{
    return series.fused ? fusedSeriesName(series.index) : seriesName(series.index);
}

// The entry must have a value, which recordEntryOf makes sure of. A bad record is stored like a
// good one, and callers check it. Appending to a deque leaves its elements in place, so pointers
// returned earlier stay valid. The first record converted gets slot value 1 and sits at position
// 0.
const PetRecord *PetData::recordAt(std::size_t entryIndex) const
{
    std::uint32_t &slot = m_recordSlots[entryIndex];
    if (slot == 0) {
        m_convertedRecords.push_back(
            PetRecord::parse(IniDocument::readerValue(*m_pets->entries[entryIndex].value)));
        slot = static_cast<std::uint32_t>(m_convertedRecords.size());
    }
    return &m_convertedRecords[slot - 1];
}

std::size_t PetData::recordEntryOf(std::string_view name) const
{
    if (name.empty() || !m_pets)
        return PetIndex::NoRecord;
    // Only the first occurrence counts: if that line has no "=", the name has no record even when
    // a later duplicate has one.
    const std::ptrdiff_t entry = m_ini.findEntry(*m_pets, name);
    // A stored "%" is indistinguishable from the default the reader is asked with.
    if (entry < 0 || !m_pets->entries[entry].value
        || IniDocument::readerValue(*m_pets->entries[entry].value) == AbsentValue)
        return PetIndex::NoRecord;
    return static_cast<std::size_t>(entry);
}

const PetRecord *PetData::recordOf(std::string_view name) const
{
    const std::size_t entry = recordEntryOf(name);
    return entry == PetIndex::NoRecord ? nullptr : recordAt(entry);
}

std::int32_t PetData::ReadPetValue(std::string_view name, int index) const
{
    // Checked before the lookup, so an index out of range gives -1 even for a bad record.
    if (name.empty() || index < 0 || index >= PetRecord::FieldCount)
        return -1;
    const PetRecord *record = recordOf(name);
    return record ? record->field(index) : -1;
}

std::array<std::int32_t, StatCount> PetData::ReadPetStats(std::string_view name) const
{
    std::array<std::int32_t, StatCount> stats {};
    for (int s = 0; s < StatCount; ++s)
        stats[s] = ReadPetValue(name, statField(s));
    return stats;
}

std::array<std::int32_t, ElementCount> PetData::ReadPetElements(std::string_view name) const
{
    std::array<std::int32_t, ElementCount> elements {};
    for (int e = 0; e < ElementCount; ++e)
        elements[e] = ReadPetValue(name, elementField(e));
    return elements;
}

const PetData::PetIndex &PetData::petIndex() const
{
    if (m_petIndex)
        return *m_petIndex;
    // Built in a local and stored at the end, so an exception on the way leaves no half-built
    // index behind.
    auto index = std::make_unique<PetIndex>();
    if (const IniSection *pets = m_pets) {
        index->listed.reserve(pets->entries.size());
        for (const IniEntry &entry : pets->entries) {
            // A repeated key is listed each time, but with the record of its first occurrence.
            // Listing is finished before any record is checked, so forEachPet also reaches the
            // keys behind a bad one.
            if (entry.value)
                index->listed.push_back({entry.key, recordEntryOf(entry.key)});
        }
        for (std::size_t position = 0; position < index->listed.size(); ++position) {
            const PetIndex::Listed &listed = index->listed[position];
            const PetRecord *record
                = listed.recordEntry == PetIndex::NoRecord ? nullptr : recordAt(listed.recordEntry);
            // Must come before the field reads below, which throw for a bad record. If position 3
            // is bad, positions 0 to 2 are grouped and the rest are left out of petsBySeries.
            if (record && !record->isValid()) {
                index->firstBad = position;
                break;
            }
            const std::int32_t series = record ? record->field(field::Series) : -1;
            index->petsBySeries[series].push_back(
                {listed.key, record, static_cast<std::uint32_t>(position), ElementMaskOf(record)});
        }
    }
    m_petIndex = std::move(index);
    return *m_petIndex;
}

std::span<const PetRef> PetData::petsOfSeries(std::int32_t seriesValue) const
{
    const PetIndex &index = petIndex();
    const auto found = index.petsBySeries.find(seriesValue);
    if (found == index.petsBySeries.end())
        return {};
    // The index is not changed once built, so the span stays valid as long as this PetData.
    return found->second;
}

void PetData::throwIfBadRecord() const
{
    const PetIndex &index = petIndex();
    // firstBad is set only for a key that has a record, so recordEntry is a real entry here.
    if (index.firstBad != PetIndex::NoRecord)
        throw ConversionError(recordAt(index.listed[index.firstBad].recordEntry)->error());
}

void PetData::forEachPet(
    const std::function<void(std::string_view, const PetRecord *)> &visit) const
{
    for (const PetIndex::Listed &listed : petIndex().listed)
        visit(listed.key,
            listed.recordEntry == PetIndex::NoRecord ? nullptr : recordAt(listed.recordEntry));
}

void PetData::ListPetsOfSeries(std::int32_t seriesValue, std::vector<std::string> &list) const
{
    list.clear();
    const std::span<const PetRef> pets = petsOfSeries(seriesValue);
    list.reserve(pets.size());
    for (const PetRef &pet : pets)
        list.emplace_back(pet.name);
    // Comes last so that the list is already filled. It throws for a bad record anywhere in
    // "data", even when no pet has seriesValue.
    throwIfBadRecord();
}

std::optional<std::string> PetData::FusedPetOfCode(std::int32_t code) const
{
    // The key must be the plain decimal text: code 12 finds "12" but not "012". An empty stored
    // value comes back as an empty name, not as nullopt.
    const auto name = m_ini.value(FusionSection, std::to_string(code));
    if (!name || *name == AbsentValue)
        return std::nullopt;
    return std::string(*name);
}

} // namespace petdata
