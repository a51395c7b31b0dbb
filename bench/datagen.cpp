/*
 * Builds the text of a synthetic pet data file section by section, and can write it to disk. Names
 * follow from a position, a series or a fusion code alone, so the pet records, the fusion section
 * and the sample query agree on them without sharing a table. Series and fusion codes of fused
 * pets go through the fusion rule. The remaining variety comes from one number sequence started
 * afresh for each file, so the count and order of draws are part of the output: adding or moving a
 * draw changes the records after it.
 */
#include "bench/datagen.h"

#include "fusion/rule.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace bench {

namespace {

constexpr int ParentSeriesCount = 29;
constexpr int FusedSeriesCount = 11;
constexpr std::int32_t FirstFusionCode = 989;
constexpr std::int32_t LastFusionCode = 1033;
constexpr int FusedPetCount = LastFusionCode - FirstFusionCode + 1;

// Syllables of the names; 17 and 10 are coprime, so the first 170 pairs differ.
constexpr std::array<std::string_view, 17> Colours {"青", "赤", "玄", "白", "金", "碧", "紫", "苍",
    "银", "幽", "雷", "霜", "炎", "岩", "星", "月", "云"};
constexpr std::array<std::string_view, 10> Kinds {
    "木", "焰", "水", "羽", "鳞", "牙", "角", "翼", "尾", "爪"};
constexpr std::array<std::string_view, 12> Beasts {
    "鹿", "狐", "龙", "虎", "熊", "鹰", "狼", "蛇", "龟", "猫", "豹", "鹤"};
// Fused names start with none of the Colours, so no fused name equals a parent's.
constexpr std::array<std::string_view, 5> Honours {"圣", "神", "天", "灵", "魔"};
// The order matters: the index that the fusion rule gives for a fused series is a position in this
// list as written under 融合系.
constexpr std::array<std::string_view, FusedSeriesCount> FusedSeriesNames {"晨曦系", "暮光系",
    "苍穹系", "深渊系", "烈阳系", "寒月系", "星辰系", "雷霆系", "翠岚系", "幻影系", "混沌系"};

// splitmix64: fixed seed, so a file depends on its size only.
class Sequence
{
public:
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above zero, since it is the divisor. The result runs from 0 to n - 1, while
    // between includes both of its ends.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::uint64_t m_state = 0x4B617276656C696Eull;
};

std::string seriesName(int index)
{
    return std::string(Colours[index % Colours.size()]) + std::string(Kinds[index % Kinds.size()])
        + "系";
}

// The number at the end is position + 1 and nothing before it is a digit, so no two positions
// share a name, whatever their series. Position 8 in series 8 gives 幽尾龟9.
std::string parentName(int position, int series)
{
    return std::string(Colours[(position / 7 + series) % Colours.size()])
        + std::string(Kinds[series % Kinds.size()]) + std::string(Beasts[position % Beasts.size()])
        + std::to_string(position + 1);
}

// Code 989 leaves 4, 9 and 5 when divided by 5, 10 and 12, which gives 魔爪鹰989.
std::string fusedName(std::int32_t code)
{
    return std::string(Honours[code % Honours.size()]) + std::string(Kinds[code % Kinds.size()])
        + std::string(Beasts[code % Beasts.size()]) + std::to_string(code);
}

using Elements = std::array<int, 4>;

// count elements (1..4) out of earth, water, fire, wind, their values tens adding up
// to 100.
Elements randomElements(Sequence &sequence, int count)
{
    std::array<int, 4> order {0, 1, 2, 3};
    // Shuffles the four element indexes; the first count of them then receive a value.
    for (int i = 3; i > 0; --i)
        std::swap(order[i], order[sequence.below(i + 1)]);
    Elements values {};
    // One ten is set aside for each chosen element, so none ends up at zero. With count 2, 8 tens
    // are left: a draw of 3 gives the first element 40, and the last takes the other 5 for 60. A
    // single element gets 100 without a draw.
    int tensLeft = 10 - count;
    for (int i = 0; i < count; ++i) {
        int extra = i + 1 == count ? tensLeft : sequence.below(tensLeft + 1);
        tensLeft -= extra;
        values[order[i]] = (1 + extra) * 10;
    }
    return values;
}

int randomElementCount(Sequence &sequence)
{
    int roll = sequence.below(100);
    return roll < 40 ? 1 : roll < 70 ? 2 : roll < 85 ? 3 : 4;
}

void appendRecord(std::string &out, const std::array<std::int32_t, 13> &fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += std::to_string(fields[i]);
    }
}

void appendLine(std::string &out, std::string_view line)
{
    out += line;
    out += "\r\n";
}

// The least size is 45 fused pets plus 29 first parents, 74 in all. It also keeps the stride in
// generateDataFile at 1 or more.
void checkSize(int pets)
{
    if (pets < FusedPetCount + ParentSeriesCount)
        throw std::invalid_argument("a data file needs at least "
            + std::to_string(FusedPetCount + ParentSeriesCount) + " pets");
}

// The sample pair: the first two parent pets, series 0 and 1, earth only and water only.
constexpr Elements SampleMainElements {100, 0, 0, 0};
constexpr Elements SampleSubElements {0, 100, 0, 0};

std::int32_t sampleFusionCode()
{
    // Here 0 and 1 are the series of the sample parents; in the table below they are their
    // elements, earth and water. Both must match the pets at positions 0 and 1.
    std::int32_t fusionClass = fusion::FusionClassOf(0, 1);
    return fusion::FusionCodeOf(fusionClass, fusion::ElementPairTable[0][1]);
}

} // namespace

std::string generateDataFile(int pets)
{
    checkSize(pets);
    Sequence sequence;
    std::string out;
    out.reserve(static_cast<std::size_t>(pets) * 56 + 4096);

    appendLine(out, "[系]");
    for (int i = 0; i < ParentSeriesCount; ++i)
        appendLine(out, seriesName(i) + "=1");
    appendLine(out, "[融合系]");
    for (std::string_view name : FusedSeriesNames)
        appendLine(out, std::string(name) + "=1");

    // Fused pets are spread through the section, one every `stride` keys, after the
    // first parent of every series.
    appendLine(out, "[data]");
    // Rounding down keeps the last fused pet inside the file. For 1,000 pets, 971 / 45 gives 21,
    // so fused pets stand at positions 29, 50, 71 and so on up to 953.
    const int stride = (pets - ParentSeriesCount) / FusedPetCount;
    std::int32_t nextCode = FirstFusionCode;
    for (int position = 0; position < pets; ++position) {
        std::array<std::int32_t, 13> fields {};
        std::string name;
        bool fused = nextCode <= LastFusionCode
            && (position - ParentSeriesCount) == (nextCode - FirstFusionCode) * stride;
        if (fused) {
            std::int32_t fusionClass = fusion::FusionClassOfCode(nextCode);
            Elements elements = randomElements(sequence, sequence.between(1, 2));
            // A braced list is evaluated from left to right, which fixes the order of the draws.
            // Function arguments would not give that guarantee, and the bytes could differ between
            // compilers.
            fields
                = {nextCode, sequence.between(60, 99), sequence.below(10), sequence.between(30, 60),
                    sequence.between(30, 60), sequence.between(30, 60), sequence.between(30, 60),
                    elements[0], elements[1], elements[2], elements[3], 200000 + nextCode,
                    petdata::fusedSeriesValue(fusion::FusedSeriesIndexOf(fusionClass))};
            name = fusedName(nextCode);
            ++nextCode;
        } else {
            // The first 29 positions take their own number as series, so no parent series is empty
            // and the sample pair lands in series 0 and 1.
            int series
                = position < ParentSeriesCount ? position : sequence.below(ParentSeriesCount);
            Elements elements = position == 0 ? SampleMainElements
                : position == 1               ? SampleSubElements
                                : randomElements(sequence, randomElementCount(sequence));
            fields = {0, sequence.between(1, 99), sequence.below(10), sequence.between(8, 45),
                sequence.between(8, 45), sequence.between(8, 45), sequence.between(8, 45),
                elements[0], elements[1], elements[2], elements[3], 100000 + position, series};
            name = parentName(position, series);
        }
        out += name;
        out += '=';
        appendRecord(out, fields);
        out += "\r\n";
    }

    // Maps each code to its fused pet. The names must equal the keys written under data, which
    // holds because both come from fusedName.
    appendLine(out, "[融合]");
    for (std::int32_t code = FirstFusionCode; code <= LastFusionCode; ++code)
        appendLine(out, std::to_string(code) + "=" + fusedName(code));
    return out;
}

SampleQuery sampleQuery(int pets)
{
    checkSize(pets);
    // The names are rebuilt rather than looked up; beyond the size check, the result does not
    // depend on pets.
    std::int32_t code = sampleFusionCode();
    return {parentName(0, 0), parentName(1, 1), fusedName(code),
        fusion::FusedSeriesIndexOf(fusion::FusionClassOfCode(code))};
}

void writeDataFile(int pets, const std::filesystem::path &path)
{
    // Built before any file is opened, so a size that is too small throws without touching the
    // disk.
    std::string text = generateDataFile(pets);
    std::filesystem::path temporary = path;
    // The temporary file lies beside the target, so the rename stays within one directory, and the
    // process id keeps two runs from writing to the same one.
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes what is still buffered, so the check after it catches a failed open,
        // write or flush before the rename can replace a good file.
        out.close();
        if (!out)
            throw std::system_error(
                errno, std::generic_category(), "cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

} // namespace bench
