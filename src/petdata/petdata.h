#pragma once

#include "petdata/inidocument.h"
#include "petdata/petrecord.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

// One version of the data file, parsed. Everything a user action reads comes from
// one PetData, so an action sees one consistent file. Records are converted on
// first use and kept; not safe for use from several threads at once.
class PetData
{
public:
    // Decodes (see decodeToUtf8) and parses the file's bytes.
    static std::shared_ptr<const PetData> fromBytes(std::string bytes);
    // What a missing file reads as: no sections at all.
    static std::shared_ptr<const PetData> empty();

    explicit PetData(std::string utf8Text);
    ~PetData();
    PetData(const PetData &) = delete;
    PetData &operator=(const PetData &) = delete;

    const IniDocument &ini() const { return m_ini; }

    // Keys of "系" / "融合系" in file order; their positions are the series indexes.
    std::vector<std::string> ListSeries() const;
    std::vector<std::string> ListFusedSeries() const;

    // Empties list, then appends every key of "data" whose field 12 equals
    // seriesValue, in file order. Reaching a bad record throws ConversionError and
    // leaves the keys appended so far in list.
    void ListPetsOfSeries(std::int32_t seriesValue, std::vector<std::string> &list) const;

    // Field index of the record of name; -1 for an empty name, an index outside
    // 0..12 or a name without a record. Throws ConversionError for a bad record.
    std::int32_t ReadPetValue(std::string_view name, int index) const;

    // The name "融合" stores under the decimal text of code; nullopt when there is
    // no such key or the stored text is "%".
    std::optional<std::string> FusedPetOfCode(std::int32_t code) const;

    // The record stored under name, or null when the name is empty or has none.
    // The record may be a bad one (see PetRecord).
    const PetRecord *recordOf(std::string_view name) const;

    // Calls visit(key, record) for each key of "data" whose field 12 equals
    // seriesValue, in file order, exactly as walking the whole key list and reading
    // each key's field 12 would: reaching a bad record throws its ConversionError.
    // record is null for a key without a record (only seriesValue -1 lists those).
    // Costs the pets of that series, not the whole list.
    void forEachPetOfSeries(std::int32_t seriesValue,
        const std::function<void(std::string_view, const PetRecord *)> &visit) const;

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
    const IniSection *m_pets; // the section "data" the reader sees, or null
    // Records of the entries of "data", converted on first read: a slot holds one plus
    // the position of its entry's record in m_convertedRecords, 0 until converted. A
    // version read for one name then costs four bytes per pet, not a whole record.
    mutable std::vector<std::uint32_t> m_recordSlots;
    mutable std::deque<PetRecord> m_convertedRecords;
    mutable std::unique_ptr<PetIndex> m_petIndex;
};

// The data file on disk, read through its current version. Each call to current()
// checks the file's identity (size, modification time in nanoseconds, inode and
// device) and parses it again only when that changed; a deleted file reads as
// missing, a file that reappears is read again.
class PetDataFile
{
public:
    explicit PetDataFile(std::filesystem::path path);

    const std::filesystem::path &path() const { return m_path; }
    bool exists() const;

    // Never null: a missing or unreadable file gives PetData::empty().
    std::shared_ptr<const PetData> current() const;

    // The INI reader's two primitives, on the current version.
    std::vector<std::string> readSection(std::string_view section) const;
    std::string readString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;

private:
    struct Version
    {
        bool present = false;
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0;
        std::uint64_t inode = 0;
        std::uint64_t device = 0;
        bool operator==(const Version &) const = default;
    };
    static Version versionOf(const std::filesystem::path &path);

    std::filesystem::path m_path;
    mutable Version m_version;
    mutable std::shared_ptr<const PetData> m_data;
};

// The folder of the running executable, symbolic links resolved.
std::filesystem::path executableDir();

// The data file beside the executable ("karvelin.dat"); the caller tells the player
// MissingDataFileMessage when it does not exist.
PetDataFile OpenPetData();

// The reads of the rest of the program, each on the file's current version.
std::vector<std::string> ListSeries(const PetDataFile &file);
std::vector<std::string> ListFusedSeries(const PetDataFile &file);
void ListPetsOfSeries(
    const PetDataFile &file, std::int32_t seriesValue, std::vector<std::string> &list);
std::int32_t ReadPetValue(const PetDataFile &file, std::string_view name, int index);
std::optional<std::string> FusedPetOfCode(const PetDataFile &file, std::int32_t code);

} // namespace petdata
