#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

// The pets a query on a generated file is run with: main and sub each have exactly
// one element, so their fusion gives fused without drawing a number; the reverse
// searches for main (with sub and fused) and for sub (with main and fused) find them.
struct SampleQuery
{
    std::string main;
    std::string sub;
    std::string fused;
    std::int32_t fusedSeriesIndex = -1; // position of fused's series among "融合系"
};

// A valid data file of exactly pets pets (UTF-8, CRLF line ends, as players share
// them): 29 parent series, 11 fused series, one fused pet for every fusion code the
// rule can give, named in "融合", the rest parent pets spread over the series with
// one to four elements. The same pets always give the same bytes.
// Throws std::invalid_argument when pets is too small to hold every fused pet plus
// one parent pet per series.
std::string generateDataFile(int pets);

// The query that suits generateDataFile(pets).
SampleQuery sampleQuery(int pets);

// Writes generateDataFile(pets) to path, through a temporary file renamed into
// place, so a reader never sees half a file.
void writeDataFile(int pets, const std::filesystem::path &path);

} // namespace bench
