#pragma once

#include "petdata/inidocument.h"
#include "petdata/paths.h"
#include "petdata/petrecord.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace petdata {

inline constexpr std::string_view SeriesSection = "系";
inline constexpr std::string_view FusedSeriesSection = "融合系";
inline constexpr std::string_view PetSection = "data";
inline constexpr std::string_view FusionSection = "融合";
// The default text of a value read; a stored "%" therefore reads as absent.
inline constexpr std::string_view AbsentValue = "%";

inline constexpr std::string_view DataFileName = "karvelin.dat";
inline constexpr std::string_view MissingDataFileMessage = "配置文件丢失，请重新安装!";

// The elements (bit e for element e: earth, water, fire, wind) whose value is above 0
// in a record; 0 for no record. Throws ConversionError for a bad record.
std::uint8_t ElementMaskOf(const PetRecord *record);
// The same for a pet's four element values (earth, water, fire, wind).
std::uint8_t ElementMaskOf(const std::array<std::int32_t, ElementCount> &elements);

// A pet as a walk over the pets of one series meets it.
struct PetRef
{
    std::string_view name;
    const PetRecord *record = nullptr; // null: the key has no record
    std::uint32_t position = 0; // among the listed keys of "data": file order
    std::uint8_t elements = 0; // ElementMaskOf(record)
};

// One version of the data file, parsed. Everything a user action reads comes from
// one PetData, so an action sees one consistent file. Records are converted on
// first use and kept; not safe for use from several threads at once.
class PetData
{
public:
    // Decodes (see decodeToUtf8) and parses the file's bytes; remembers their SHA-256 and
    // modified (seconds since 1970, UTC), the file's date when it came from a file.
    static std::shared_ptr<const PetData> fromBytes(
        std::string bytes, std::optional<std::int64_t> modified = std::nullopt);
    // What a missing file reads as: no sections at all.
    static std::shared_ptr<const PetData> empty();

    explicit PetData(std::string utf8Text);
    ~PetData();
    PetData(const PetData &) = delete;
    PetData &operator=(const PetData &) = delete;

    const IniDocument &ini() const { return m_ini; }

    // The SHA-256 of the bytes fromBytes read, in hex; of the UTF-8 text for a version
    // made from text. It names the version a player's report or observation was made with.
    const std::string &sha256() const;
    // The file's modification time (seconds since 1970, UTC); nullopt when not from a file.
    std::optional<std::int64_t> modified() const { return m_modified; }

    // Keys of "系" / "融合系" in file order; their positions are the series indexes.
    std::vector<std::string> ListSeries() const;
    std::vector<std::string> ListFusedSeries() const;

    // The key of "系" / "融合系" at index, as the lists above hold it; empty when the
    // index is outside the list.
    std::string seriesName(std::int32_t index) const;
    std::string fusedSeriesName(std::int32_t index) const;
    std::string seriesName(SeriesId series) const;

    // Empties list, then appends every key of "data" whose field 12 equals
    // seriesValue, in file order. Reaching a bad record throws ConversionError and
    // leaves the keys appended so far in list.
    void ListPetsOfSeries(std::int32_t seriesValue, std::vector<std::string> &list) const;

    // Field index of the record of name; -1 for an empty name, an index outside
    // 0..12 or a name without a record. Throws ConversionError for a bad record.
    std::int32_t ReadPetValue(std::string_view name, int index) const;

    // A pet's stats (vitality, attack, defense, agility) and its element values (earth,
    // water, fire, wind), each field read as ReadPetValue reads it.
    std::array<std::int32_t, StatCount> ReadPetStats(std::string_view name) const;
    std::array<std::int32_t, ElementCount> ReadPetElements(std::string_view name) const;

    // The name "融合" stores under the decimal text of code; nullopt when there is
    // no such key or the stored text is "%".
    std::optional<std::string> FusedPetOfCode(std::int32_t code) const;

    // The record stored under name, or null when the name is empty or has none.
    // The record may be a bad one (see PetRecord).
    const PetRecord *recordOf(std::string_view name) const;

    // The keys of "data" whose series field equals seriesValue, in file order, as far
    // as a walk over the whole key list gets: it ends at the first bad record, which
    // throwIfBadRecord() then reports. A key without a record has the series -1.
    // Costs nothing once the version's index is built.
    std::span<const PetRef> petsOfSeries(std::int32_t seriesValue) const;
    // Throws the ConversionError of the first bad record in "data", where every walk
    // over its keys stops; does nothing for a file without one.
    void throwIfBadRecord() const;

    // Calls visit(key, record) for every listed key of "data", in file order, bad
    // records included (record->isValid() tells); record is null for a key without
    // one. Throws nothing of its own.
    void forEachPet(const std::function<void(std::string_view, const PetRecord *)> &visit) const;

private:
    struct PetIndex;
    const PetIndex &petIndex() const;
    std::size_t recordEntryOf(std::string_view name) const;
    const PetRecord *recordAt(std::size_t entryIndex) const;

    IniDocument m_ini;
    const IniSection *m_pets;
    mutable std::string m_sha256; // empty until asked
    // What sha256 needs beyond the text: the bytes of a file that was not UTF-8 (freed once
    // hashed), or whether a UTF-8 file began with a byte-order mark.
    mutable std::string m_storedBytes;
    bool m_bytesDiffer = false;
    bool m_markedUtf8 = false;
    std::optional<std::int64_t> m_modified; // the section "data" the reader sees, or null
    // Records of the entries of "data", converted on first read: a slot holds one plus
    // the position of its entry's record in m_convertedRecords, 0 until converted. A
    // version read for one name then costs four bytes per pet, not a whole record.
    mutable std::vector<std::uint32_t> m_recordSlots;
    mutable std::deque<PetRecord> m_convertedRecords;
    mutable std::unique_ptr<PetIndex> m_petIndex;
};

// The data file on disk, read through its current version. Each call to current()
// checks the file's identity and parses it again only when that changed: on Linux its
// size, modification time in nanoseconds, inode and device; on Windows its size and
// its last-write and creation times in 100 ns steps. A deleted file reads as missing,
// a file that reappears is read again.
class PetDataFile
{
public:
    explicit PetDataFile(std::filesystem::path path);

    const std::filesystem::path &path() const { return m_path; }
    bool exists() const;

    // Never null: a missing or unreadable file gives PetData::empty().
    std::shared_ptr<const PetData> current() const;

private:
    struct Version
    {
        bool present = false;
        std::uintmax_t size = 0;
        std::int64_t modified = 0; // in the file system's own steps
        std::uint64_t inode = 0; // Windows: the creation time
        std::uint64_t device = 0;
        bool operator==(const Version &) const = default;
    };
    static Version versionOf(const std::filesystem::path &path);
    // The file's date for the version's identity, from Version::modified.
    static std::int64_t secondsSince1970(std::int64_t modified);

    std::filesystem::path m_path;
    mutable Version m_version;
    mutable std::shared_ptr<const PetData> m_data;
};

} // namespace petdata
