/*
 * Answers key lists, field reads and code lookups by parsing the data file again each time, and
 * builds the fusion calculations on top of those reads. NaivePetData holds only the path, so a
 * change on disk shows up at the next read, even in the middle of a calculation. The functions in
 * naive take the pet data and the random generator from the caller; the rules and tables come from
 * the fusion library, so what differs is how the data is reached.
 */
#include "bench/naivepetdata.h"

#include "petdata/petrecord.h"

#include <fstream>

namespace bench {

std::string readWholeFile(const std::filesystem::path &path)
{
    // Opening at the end makes tellg return the file's size, so the buffer is allocated once;
    // seekg then goes back to the start for the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Drops the zero bytes left at the end if the read delivered fewer bytes than the size
    // promised.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::shared_ptr<const petdata::PetData> NaivePetData::parse() const
{
    // A missing file counts as empty data. One that exists but cannot be opened reaches fromBytes
    // as an empty string.
    if (!std::filesystem::exists(m_path))
        return petdata::PetData::empty();
    return petdata::PetData::fromBytes(readWholeFile(m_path));
}

std::vector<std::string> NaivePetData::keys(std::string_view section) const
{
    return parse()->ini().keys(section);
}

std::int32_t NaivePetData::ReadPetValue(std::string_view name, int index) const
{
    // These cases return before parse, so they cost no file pass.
    if (name.empty() || index < 0 || index >= petdata::PetRecord::FieldCount)
        return -1;
    std::string text = parse()->ini().readString(petdata::PetSection, name, petdata::AbsentValue);
    if (text == petdata::AbsentValue)
        return -1;
    // The whole record is split even for one field, and field throws ConversionError if the record
    // is not valid, so callers can see an exception as well as -1.
    return petdata::PetRecord::parse(text).field(index);
}

// Codes are stored as decimal text keys, so 989 is looked up as "989".
std::optional<std::string> NaivePetData::FusedPetOfCode(std::int32_t code) const
{
    std::string text = parse()->ini().readString(
        petdata::FusionSection, std::to_string(code), petdata::AbsentValue);
    if (text == petdata::AbsentValue)
        return std::nullopt;
    return text;
}

namespace naive {

namespace {

// The list must not be empty. A single element is returned without a draw, which leaves the
// generator's state alone and also keeps size - 2 from wrapping round to a huge unsigned number.
std::int32_t drawElement(fusion::Random &random, const std::vector<std::int32_t> &elements)
{
    if (elements.size() == 1)
        return elements.front();
    return elements[random(static_cast<std::uint32_t>(elements.size() - 2))];
}

std::string seriesNameAt(const std::vector<std::string> &seriesNames, std::int32_t series)
{
    // The sign is tested before the cast, because -1 as a size_t would be a huge index. A series
    // without a name gives an empty string.
    return series >= 0 && static_cast<std::size_t>(series) < seriesNames.size()
        ? seriesNames[static_cast<std::size_t>(series)]
        : std::string();
}

constexpr std::int32_t CandidateSeriesCount = fusion::FusionClassColumns;

} // namespace

// Costs one pass for the key list and one for each non-empty key, so 1000 pets take 1001 passes.
// The list is cleared first and keeps the order of keys.
void ListPetsOfSeries(
    const NaivePetData &data, std::int32_t seriesValue, std::vector<std::string> &list)
{
    list.clear();
    for (const std::string &key : data.keys(petdata::PetSection)) {
        if (data.ReadPetValue(key, petdata::field::Series) == seriesValue)
            list.push_back(key);
    }
}

// Collects the elements whose field is above zero, then draws one for each pet. Fields 0, 6, 0, 4
// give the elements 1 and 3. A missing pet reads -1 everywhere, so its list stays empty and the
// result is -1 with no draw made.
std::int32_t PickElementPair(const NaivePetData &data, fusion::Random &random,
    std::string_view firstName, std::string_view secondName)
{
    if (firstName.empty() || secondName.empty())
        return -1;
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    for (std::int32_t element = 0; element < 4; ++element) {
        if (data.ReadPetValue(firstName, petdata::elementField(element)) > 0)
            first.push_back(element);
        if (data.ReadPetValue(secondName, petdata::elementField(element)) > 0)
            second.push_back(element);
    }
    if (first.empty() || second.empty())
        return -1;
    // The first pet draws before the second; swapping these lines would change results for the
    // same seed.
    std::int32_t a = drawElement(random, first);
    std::int32_t b = drawElement(random, second);
    return fusion::ElementPairTable[a][b];
}

// With two non-empty names this takes eleven passes: two for the series, eight for the elements
// and one for the name. The name is empty when the file has no entry for the code.
fusion::Prediction PredictFusedPet(const NaivePetData &data, fusion::Random &random,
    std::string_view mainName, std::string_view subName)
{
    std::int32_t mainSeries = data.ReadPetValue(mainName, petdata::field::Series);
    std::int32_t subSeries = data.ReadPetValue(subName, petdata::field::Series);
    std::int32_t fusionClass = fusion::FusionClassOf(mainSeries, subSeries);
    std::int32_t pair = PickElementPair(data, random, mainName, subName);
    std::int32_t code = fusion::FusionCodeOf(fusionClass, pair);
    return {code, data.FusedPetOfCode(code)};
}

// Each key of a candidate series costs nine field reads, the fused pet's code among
// them, as the old search read it again for every comparison.
std::vector<fusion::ListedCandidate> FindMainPet(const NaivePetData &data, fusion::Random &random,
    std::string_view subName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames)
{
    std::vector<fusion::ListedCandidate> found;
    std::int32_t subSeries = data.ReadPetValue(subName, petdata::field::Series);
    for (std::int32_t series = 0; series < CandidateSeriesCount; ++series) {
        std::int32_t fusionClass = fusion::FusionClassOf(series, subSeries);
        // Rejects a series before its keys are read, since no pet in it could give the wanted
        // fused series.
        if (fusionClass == -1 || fusion::FusedSeriesIndexOf(fusionClass) != fusedSeriesIndex)
            continue;
        // For 1000 pets of which 30 are in this series, the loop costs 1 + 1000 + 30 * 9 = 1271
        // passes.
        for (const std::string &key : data.keys(petdata::PetSection)) {
            if (data.ReadPetValue(key, petdata::field::Series) != series)
                continue;
            // The candidate goes first, as the main pet does in PredictFusedPet. Each candidate
            // draws afresh, so a pet with several elements may be listed under one seed and not
            // under another.
            std::int32_t pair = PickElementPair(data, random, key, subName);
            if (fusion::FusionCodeOf(fusionClass, pair)
                == data.ReadPetValue(fusedName, petdata::field::FusionCode))
                found.push_back({series, seriesNameAt(seriesNames, series), key});
        }
    }
    return found;
}

// Mirrors FindMainPet with the main pet fixed: the candidate's series and name now go second in
// both FusionClassOf and PickElementPair. Results come by rising series, then in key order.
std::vector<fusion::ListedCandidate> FindSubPet(const NaivePetData &data, fusion::Random &random,
    std::string_view mainName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames)
{
    std::vector<fusion::ListedCandidate> found;
    std::int32_t mainSeries = data.ReadPetValue(mainName, petdata::field::Series);
    for (std::int32_t series = 0; series < CandidateSeriesCount; ++series) {
        std::int32_t fusionClass = fusion::FusionClassOf(mainSeries, series);
        if (fusionClass == -1 || fusion::FusedSeriesIndexOf(fusionClass) != fusedSeriesIndex)
            continue;
        for (const std::string &key : data.keys(petdata::PetSection)) {
            if (data.ReadPetValue(key, petdata::field::Series) != series)
                continue;
            std::int32_t pair = PickElementPair(data, random, mainName, key);
            if (fusion::FusionCodeOf(fusionClass, pair)
                == data.ReadPetValue(fusedName, petdata::field::FusionCode))
                found.push_back({series, seriesNameAt(seriesNames, series), key});
        }
    }
    return found;
}

} // namespace naive

} // namespace bench
