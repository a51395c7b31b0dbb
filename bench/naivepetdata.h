#pragma once

#include "fusion/query.h"
#include "fusion/random.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The old way of reading the data file, kept as the yardstick the program is measured
// against: every key list and every single field read opens the file, reads all of
// it, decodes and parses it afresh, and keeps nothing.
class NaivePetData
{
public:
    explicit NaivePetData(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }

    // One whole pass over the file: open, read, decode, parse.
    std::shared_ptr<const petdata::PetData> parse() const;

    std::vector<std::string> keys(std::string_view section) const;
    // Reads the one key's text with the default "%" and splits it, as every field
    // read did; -1 for an empty name, an index outside 0..12 or a missing record.
    std::int32_t ReadPetValue(std::string_view name, int index) const;
    std::optional<std::string> FusedPetOfCode(std::int32_t code) const;

private:
    std::filesystem::path m_path;
};

std::string readWholeFile(const std::filesystem::path &path);

// The calculations walked the way the old design walked them, one file pass per read.
namespace naive {

void ListPetsOfSeries(
    const NaivePetData &data, std::int32_t seriesValue, std::vector<std::string> &list);
std::int32_t PickElementPair(const NaivePetData &data, fusion::Random &random,
    std::string_view firstName, std::string_view secondName);
fusion::Prediction PredictFusedPet(const NaivePetData &data, fusion::Random &random,
    std::string_view mainName, std::string_view subName);
std::vector<fusion::ListedCandidate> FindMainPet(const NaivePetData &data, fusion::Random &random,
    std::string_view subName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames);
std::vector<fusion::ListedCandidate> FindSubPet(const NaivePetData &data, fusion::Random &random,
    std::string_view mainName, std::string_view fusedName, std::int32_t fusedSeriesIndex,
    const std::vector<std::string> &seriesNames);

} // namespace naive

} // namespace bench
