/*
 * Audits a pet data file and collects the problems it finds instead of stopping at the first one.
 * CheckPetData builds a Checker for a single call, and run() goes through the sections as such,
 * then the pet records, then the entries that map fusion codes to pet names, and last the rule's
 * codes that no pet answers to. The passes append to one shared list, which is put in line order
 * at the end. Where a section is missing, the checks of its contents are skipped, because its
 * absence is already an error of its own.
 */
#include "fusion/datacheck.h"

#include "fusion/rule.h"
#include "petdata/conversion.h"

#include <algorithm>
#include <string_view>

namespace fusion {

namespace {

using petdata::IniDocument;
using petdata::IniEntry;
using petdata::IniSection;
using petdata::PetRecord;
using Severity = DataProblem::Severity;

// The codes the rule can name a fused pet under.
constexpr std::int32_t FirstRuleCode = 989;
constexpr std::int32_t LastRuleCode = 1033;

// Holds the data and the probe by reference, so both must outlive it; it is meant to live for one
// run().
class Checker
{
public:
    Checker(const petdata::PetData &data, const PictureProbe &hasPicture)
        : m_data(data)
        , m_hasPicture(hasPicture)
    {
    }

    std::vector<DataProblem> run()
    {
        checkSections();
        if (const IniSection *pets = section(petdata::PetSection))
            checkPets(*pets);
        if (const IniSection *fusion = section(petdata::FusionSection))
            checkFusion(*fusion);
        checkUnmappedCodes();
        // The passes follow the rule's order, not the file's, so the list is sorted by line here.
        // Problems without a line have 0 and come first; the stable sort keeps problems on one
        // line in the order they were found.
        std::stable_sort(m_problems.begin(), m_problems.end(),
            [](const DataProblem &a, const DataProblem &b) { return a.line < b.line; });
        // Moving the member out leaves the checker without its results, so run() is good for one
        // call.
        return std::move(m_problems);
    }

private:
    const IniSection *section(std::string_view name) const
    {
        return m_data.ini().findSection(name);
    }

    // Leaves kind empty, which is how errors differ from the warnings made by warn().
    void add(std::string_view sectionName, std::string_view key, int line, Severity severity,
        std::string message)
    {
        m_problems.push_back(
            {std::string(sectionName), std::string(key), line, severity, std::move(message), {}});
    }
    void warn(std::string_view sectionName, std::string_view key, int line, std::string message,
        std::string_view kind)
    {
        m_problems.push_back({std::string(sectionName), std::string(key), line, Severity::Warning,
            std::move(message), std::string(kind)});
    }

    void checkSections()
    {
        for (std::string_view name : {petdata::SeriesSection, petdata::FusedSeriesSection,
                 petdata::PetSection, petdata::FusionSection}) {
            if (!section(name))
                add(name, "", 0, Severity::Error, "缺少这一节");
        }
        for (const IniSection &each : m_data.ini().sections()) {
            // Lookup by name gives one section, so a section that is not the very object found is
            // a repeat. Addresses are compared because the names are equal.
            if (m_data.ini().findSection(each.name) != &each)
                warn(each.name, "", each.line, "这一节重复出现，只读取第一次出现的内容",
                    "节重复出现");
        }
        // Called only for the duplicate reports; the returned entries are not needed. The pet and
        // fusion sections are left out because checkPets and checkFusion make the same call, and
        // listing them here would report their duplicates twice.
        for (std::string_view name : {petdata::SeriesSection, petdata::FusedSeriesSection}) {
            if (const IniSection *keys = section(name))
                firstOccurrences(*keys);
        }
    }

    // The entries the reader sees; a later duplicate of a key is reported and never read.
    std::vector<const IniEntry *> firstOccurrences(const IniSection &keys)
    {
        std::vector<const IniEntry *> entries;
        for (const IniEntry &entry : keys.entries) {
            if (!entry.value)
                continue;
            // findEntry gives an index, so the entry's own index is worked out from its address
            // and compared. With one key at indexes 2 and 5 the lookup gives 2: the entry at 2 is
            // kept and the one at 5 is reported.
            if (m_data.ini().findEntry(keys, entry.key) == &entry - keys.entries.data())
                entries.push_back(&entry);
            else
                add(keys.name, entry.key, entry.line, Severity::Error,
                    "键重复，只读取第一次出现的值");
        }
        return entries;
    }

    void checkPets(const IniSection &pets)
    {
        const auto fusedSeriesCount = static_cast<std::int32_t>(m_data.ListFusedSeries().size());
        for (const IniEntry *entry : firstOccurrences(pets)) {
            const PetRecord record = PetRecord::parse(IniDocument::readerValue(*entry->value));
            if (!record.isValid()) {
                addPetError(pets, *entry, "记录不是13个整数：" + record.error());
                continue;
            }
            // A record can be valid and still hold the wrong number of values, so the count is
            // checked separately, before any field is read.
            if (record.pieceCount() != PetRecord::FieldCount) {
                addPetError(pets, *entry,
                    "记录有" + std::to_string(record.pieceCount()) + "个数，应为13个");
                continue;
            }
            const std::int32_t series = record.field(petdata::field::Series);
            const std::int32_t fusedSeries = petdata::fusedSeriesIndexOf(series);
            // An index of -1 means the series is not a fused one, and it must then be a column of
            // the class table. A fused index is instead bounded by the keys the file lists: with 3
            // keys, 0 to 2 pass and 3 is reported. Either error still lets the picture be checked.
            if (fusedSeries == -1 && (series < 0 || series >= FusionClassColumns)) {
                addPetError(pets, *entry, "系序号" + std::to_string(series) + "不在0到28之间");
            } else if (fusedSeries >= fusedSeriesCount) {
                addPetError(pets, *entry,
                    "融合系序号" + std::to_string(fusedSeries) + "超出“融合系”的"
                        + std::to_string(fusedSeriesCount) + "个键");
            }
            checkPicture(pets, *entry, record.field(petdata::field::Picture));
        }
    }

    void addPetError(const IniSection &pets, const IniEntry &entry, std::string message)
    {
        add(pets.name, entry.key, entry.line, Severity::Error, std::move(message));
    }

    void checkPicture(const IniSection &pets, const IniEntry &entry, std::int32_t picture)
    {
        // Calling an empty std::function would throw, so without a probe the check is skipped.
        if (!m_hasPicture)
            return;
        const std::string fileName = std::to_string(picture) + ".gif";
        if (!m_hasPicture(fileName))
            warn(pets.name, entry.key, entry.line, "缺少图片文件" + fileName, "宠物缺少图片文件");
    }

    void checkFusion(const IniSection &fusion)
    {
        for (const IniEntry *entry : firstOccurrences(fusion)) {
            const std::string key(entry->key);
            const std::string_view name = IniDocument::readerValue(*entry->value);
            if (name == petdata::AbsentValue)
                continue;
            std::int32_t code = 0;
            // The rule looks codes up by their plain decimal text; any other spelling
            // of a number is never found.
            if (!petdata::tryToInt32(entry->key, code) || std::to_string(code) != key) {
                warn(fusion.name, entry->key, entry->line, "键不是十进制写法的融合代码，不会被读取",
                    "键不是十进制写法的融合代码");
                continue;
            }
            const std::int32_t fusionClass = FusionClassOfCode(code);
            // Only a warning, and the entry is not dropped: its pet's record and stored code are
            // still checked below. Just the series check at the end needs a class and is left out.
            if (fusionClass == -1)
                warn(fusion.name, entry->key, entry->line, "融合规则不会得出代码" + key,
                    "融合规则不会得出的代码");

            const PetRecord *record = m_data.recordOf(name);
            if (!record) {
                add(fusion.name, entry->key, entry->line, Severity::Error,
                    "宠物“" + std::string(name) + "”在“data”中没有记录");
                continue;
            }
            // A bad record is reported where it stands, in "data".
            if (!record->isValid() || record->pieceCount() != PetRecord::FieldCount)
                continue;
            const std::int32_t storedCode = record->field(petdata::field::FusionCode);
            // The mapping is stored twice, as the key here and as a field of the pet's record, and
            // the two must agree. This does not end the entry's checks, so a wrong series can be
            // reported for it as well.
            if (storedCode != code)
                add(fusion.name, entry->key, entry->line, Severity::Error,
                    "宠物“" + std::string(name) + "”的字段0是" + std::to_string(storedCode)
                        + "，不是" + key);
            // The class of the code decides which fused series the pet must belong to. An ordinary
            // pet has a fused index of -1, so it fails the comparison too and gets its own
            // wording.
            if (fusionClass != -1) {
                const std::int32_t expected = FusedSeriesIndexOf(fusionClass);
                const std::int32_t series = record->field(petdata::field::Series);
                const std::int32_t fusedSeries = petdata::fusedSeriesIndexOf(series);
                const std::string where = fusedSeries == -1
                    ? "不是融合宠物（系序号" + std::to_string(series) + "）"
                    : "在融合系序号" + std::to_string(fusedSeries);
                if (fusedSeries != expected)
                    add(fusion.name, entry->key, entry->line, Severity::Error,
                        "宠物“" + std::string(name) + "”" + where + "，代码" + key
                            + "应在融合系序号" + std::to_string(expected));
            }
        }
    }

    void checkUnmappedCodes()
    {
        // A missing section is reported once, not once per code.
        const IniSection *fusion = section(petdata::FusionSection);
        if (!fusion)
            return;
        // Both ends are included, 45 codes in all. A code without a pet has no entry to point at,
        // so the warning takes the section's line and sorts to the section's start.
        for (std::int32_t code = FirstRuleCode; code <= LastRuleCode; ++code) {
            if (!m_data.FusedPetOfCode(code))
                warn(fusion->name, std::to_string(code), fusion->line,
                    "没有宠物对应代码" + std::to_string(code), "没有宠物对应的融合代码");
        }
    }

    const petdata::PetData &m_data;
    const PictureProbe &m_hasPicture;
    std::vector<DataProblem> m_problems;
};

} // namespace

std::vector<DataProblem> CheckPetData(const petdata::PetData &data, const PictureProbe &hasPicture)
{
    return Checker(data, hasPicture).run();
}

} // namespace fusion
