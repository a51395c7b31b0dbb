/*
 * Turns the series and elements of two parent pets into a fusion code and a fused pet's name, and
 * runs the series part backwards for a reverse search. Going forward, the two series pick a class,
 * one drawn element from each pet picks a pair, and class and pair together pick the code that
 * PetData resolves to a name. A result of -1 means there is none, and the range-checked lookups
 * pass it on from step to step. The tables are constant, so the only state that changes is the
 * caller's Random.
 */
#include "fusion/rule.h"

#include <bit>
#include <vector>

namespace fusion {

// Main and sub are not interchangeable: row 0, column 5 holds 1, but row 5, column 0 holds 2. Each
// cell is used both as a row of FusionCodeTable and as an index into FusedSeriesOfClass, so a new
// value must exist in both.
const std::array<std::array<std::int32_t, FusionClassColumns>, FusionClassRows> FusionClassTable {{
    {1, 2, 5, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 5, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2,
        5}, // sub series 0
    {2, 5, 1, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5,
        1}, // sub series 1
    {5, 1, 2, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1,
        2}, // sub series 2
    {1, 2, 5, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2,
        5}, // sub series 3
    {2, 5, 1, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5,
        1}, // sub series 4
    {2, 1, 2, 1, 2, 2, 2, 5, 5, 1, 2, 5, 2, 1, 2, 1, 2, 5, 2, 1, 2, 1, 2, 5, 2, 5, 2, 1,
        2}, // sub series 5
    {1, 2, 5, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2,
        1}, // sub series 6
    {2, 5, 1, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5,
        2}, // sub series 7
    {10, 3, 10, 3, 10, 8, 10, 8, 10, 3, 10, 3, 10, 8, 10, 8, 10, 3, 10, 3, 10, 8, 10, 8, 10, 8, 10,
        3, 10}, // sub series 8
    {3, 8, 3, 8, 3, 10, 3, 10, 8, 3, 3, 8, 3, 8, 3, 10, 3, 10, 3, 8, 3, 8, 3, 10, 3, 10, 3, 8,
        3}, // sub series 9
    {3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3,
        8}, // sub series 10
    {5, 1, 5, 1, 5, 2, 5, 2, 5, 1, 5, 5, 5, 1, 5, 2, 5, 2, 5, 1, 5, 1, 5, 2, 5, 2, 5, 1,
        5}, // sub series 11
    {8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8,
        10}, // sub series 12
    {10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10,
        3}, // sub series 13
    {3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3,
        8}, // sub series 14
    {5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5,
        1}, // sub series 15
    {9, 0, 9, 0, 9, 4, 9, 4, 9, 0, 9, 0, 9, 4, 9, 4, 9, 0, 9, 0, 9, 4, 9, 4, 9, 0, 9, 4,
        9}, // sub series 16
    {1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1,
        2}, // sub series 17
    {6, 0, 6, 0, 6, 9, 6, 9, 6, 0, 6, 0, 6, 9, 6, 9, 6, 0, 6, 0, 6, 9, 6, 9, 6, 0, 6, 9,
        6}, // sub series 18
    {4, 6, 4, 6, 4, 9, 4, 9, 4, 6, 4, 6, 4, 9, 4, 9, 4, 6, 4, 6, 4, 9, 4, 9, 4, 6, 4, 9,
        4}, // sub series 19
    {8, 3, 8, 3, 8, 10, 8, 10, 8, 3, 8, 3, 8, 10, 8, 10, 8, 3, 8, 3, 8, 10, 8, 10, 8, 3, 8, 10,
        8}, // sub series 20
    {8, 10, 3, 8, 10, 3, 8, 10, 10, 3, 8, 10, 3, 8, 10, 3, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8,
        10}, // sub series 21
    {1, 2, 5, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2,
        5}, // sub series 22
    {0, 4, 0, 4, 0, 6, 0, 6, 0, 4, 0, 4, 0, 6, 0, 6, 0, 4, 0, 4, 0, 6, 0, 4, 0, 6, 0, 4,
        0}, // sub series 23
    {1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1, 2, 5, 1,
        2}, // sub series 24
    {3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3,
        8}, // sub series 25
    {10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10, 3, 8, 10,
        3}, // sub series 26
    {2, 1, 2, 1, 5, 1, 5, 1, 2, 1, 2, 1, 5, 1, 5, 1, 2, 1, 2, 1, 5, 1, 5, 1, 2, 1, 2, 5,
        1}, // sub series 27
    {6, 9, 6, 9, 6, 0, 6, 0, 6, 9, 6, 9, 6, 0, 6, 0, 6, 9, 6, 9, 6, 0, 6, 0, 6, 9, 6, 0,
        6}, // sub series 28
}};

// No code may stand in two rows, because FusionClassOfCode stops at the first row that holds it.
// Repeats within a row are normal: pairs 0 and 4 of class 0 both give 989.
const std::array<std::array<std::int32_t, FusionCodeColumns>, FusionCodeRows> FusionCodeTable {{
    {989, 990, 991, 992, 989, 992, 989, 990, 990, 990, 991, 991, 991, 992, 989, 992}, // class 0
    {1001, 1002, 1003, 1004, 1001, 1001, 1004, 1001, 1002, 1002, 1003, 1003, 1003, 1004, 1004,
        1003}, // class 1
    {1005, 1006, 1007, 1008, 1005, 1005, 1005, 1006, 1006, 1006, 1007, 1006, 1007, 1008, 1008,
        1008}, // class 2
    {1021, 1025, 1023, 1024, 1025, 1021, 1021, 1022, 1022, 1022, 1023, 1023, 1023, 1021, 1024,
        1024}, // class 3
    {1030, 1031, 1032, 1033, 1030, 1030, 1030, 1031, 1031, 1031, 1032, 1031, 1032, 1030, 1033,
        1033}, // class 4
    {1017, 1018, 1019, 1020, 1018, 1017, 1017, 1018, 1019, 1018, 1019, 1019, 1020, 1017, 1020,
        1020}, // class 5
    {1009, 1010, 1011, 1012, 1010, 1009, 1009, 1010, 1010, 1010, 1011, 1011, 1011, 1012, 1012,
        1011}, // class 6
    {993, 994, 995, 996, 994, 993, 993, 994, 995, 994, 995, 993, 996, 993, 996, 996}, // class 7
    {1026, 1027, 1028, 1029, 1026, 1026, 1026, 1026, 1028, 1027, 1028, 1028, 1029, 1029, 1029,
        1029}, // class 8
    {997, 998, 999, 999, 1000, 997, 997, 1000, 998, 998, 1000, 998, 999, 999, 999, 999}, // class 9
    {1013, 1014, 1015, 1016, 1013, 1013, 1016, 1013, 1015, 1014, 1015, 1015, 1015, 1016, 1016,
        1016}, // class 10
}};

// Equal elements lie on the diagonal as pairs 0 to 3. The other twelve depend on order: elements 0
// and 1 give 4, while 1 and 0 give 7.
const std::array<std::array<std::int32_t, 4>, 4> ElementPairTable {{
    {0, 4, 5, 6},
    {7, 1, 8, 9},
    {10, 11, 2, 12},
    {13, 14, 15, 3},
}};

// A permutation of 0..10, so each fused series belongs to exactly one class; index 3, for example,
// comes only from class 1.
const std::array<std::int32_t, FusionCodeRows> FusedSeriesOfClass {
    0, 3, 4, 8, 10, 7, 5, 1, 9, 2, 6};

std::int32_t FusionClassOf(std::int32_t mainSeries, std::int32_t subSeries)
{
    // operator[] of std::array does not check bounds, so series values read from pet data are
    // tested here before they become subscripts.
    if (mainSeries < 0 || mainSeries >= FusionClassColumns || subSeries < 0
        || subSeries >= FusionClassRows)
        return -1;
    return FusionClassTable[subSeries][mainSeries];
}

std::int32_t FusionCodeOf(std::int32_t fusionClass, std::int32_t pair)
{
    // Either argument may be the -1 of an earlier step, which comes out as -1 again instead of
    // being used as a subscript.
    if (fusionClass < 0 || fusionClass >= FusionCodeRows || pair < 0 || pair >= FusionCodeColumns)
        return -1;
    return FusionCodeTable[fusionClass][pair];
}

std::int32_t FusionClassOfCode(std::int32_t code)
{
    // The class is searched for, not computed, because the runs of codes do not follow class
    // order: 993 belongs to class 7 and 1001 to class 1.
    for (int fusionClass = 0; fusionClass < FusionCodeRows; ++fusionClass) {
        for (std::int32_t entry : FusionCodeTable[fusionClass]) {
            if (entry == code)
                return fusionClass;
        }
    }
    return -1;
}

std::int32_t FusedSeriesIndexOf(std::int32_t fusionClass)
{
    if (fusionClass < 0 || fusionClass >= FusionCodeRows)
        return -1;
    return FusedSeriesOfClass[fusionClass];
}

namespace {

// The element a pet gives: with n elements, the one at Random(n - 2) of the ascending
// list, and no draw at all when there is only one.
std::int32_t drawElement(std::uint8_t elements, Random &random)
{
    // The mask must not be 0: count - 2 would then wrap to a huge unsigned bound. PickElementPair
    // rules that out before it draws.
    const int count = std::popcount(elements);
    // n - 2, not n: with two or three elements the first is always taken, with four
    // only earth or water. That is the game's rule, not a slip.
    const std::uint32_t wanted = count == 1 ? 0 : random(static_cast<std::uint32_t>(count - 2));
    // Counts set bits only, since && skips the increment for a clear one. With mask 0b1010 and
    // wanted 0, element 0 leaves seen at 0 and element 1 is returned.
    std::uint32_t seen = 0;
    for (std::int32_t element = 0; element < petdata::ElementCount; ++element) {
        if ((elements & (1u << element)) != 0 && seen++ == wanted)
            return element;
    }
    return -1;
}

} // namespace

std::int32_t PickElementPair(
    std::uint8_t firstElements, std::uint8_t secondElements, Random &random)
{
    // Both masks are tested before either draw, so a failed pair takes nothing from random.
    if (firstElements == 0 || secondElements == 0)
        return -1;
    // The first pet must draw first: with the lines swapped, the same sequence of draws could give
    // another pair.
    const std::int32_t a = drawElement(firstElements, random);
    const std::int32_t b = drawElement(secondElements, random);
    return ElementPairTable[a][b];
}

std::int32_t PickElementPair(
    const petdata::PetRecord *first, const petdata::PetRecord *second, Random &random)
{
    // Read in its own statement because C++ leaves the evaluation order of function arguments
    // open; this way a bad first record is the one reported when both are bad.
    const std::uint8_t firstElements = petdata::ElementMaskOf(first);
    return PickElementPair(firstElements, petdata::ElementMaskOf(second), random);
}

std::int32_t PickElementPair(const petdata::PetData &data, Random &random,
    std::string_view firstName, std::string_view secondName)
{
    if (firstName.empty() || secondName.empty())
        return -1;
    return PickElementPair(data.recordOf(firstName), data.recordOf(secondName), random);
}

// All series returned share one class, since a fused series has only one. With Main missing, a
// present sub series of 16 and fused index 0, the class must be 0, which gives main series 1, 3,
// 9, 11, 17, 19 and 25.
std::vector<SearchedSeries> SeriesToSearch(
    MissingParent missing, std::int32_t presentSeries, std::int32_t fusedSeriesIndex)
{
    std::vector<SearchedSeries> searched;
    for (std::int32_t series = 0; series < FusionClassColumns; ++series) {
        const std::int32_t fusionClass = missing == MissingParent::Main
            ? FusionClassOf(series, presentSeries)
            : FusionClassOf(presentSeries, series);
        // The -1 test matters when presentSeries is out of range and fusedSeriesIndex is -1:
        // FusedSeriesIndexOf(-1) is also -1, so without it every series would match.
        if (fusionClass != -1 && FusedSeriesIndexOf(fusionClass) == fusedSeriesIndex)
            searched.push_back({series, fusionClass});
    }
    return searched;
}

// For example, main series 1 and sub series 0 give class 2; drawn elements 2 and 0 give pair 10;
// class 2 with pair 10 gives code 1007.
Prediction PredictFusedPet(const petdata::PetData &data, Random &random, std::string_view mainName,
    std::string_view subName)
{
    const std::int32_t mainSeries = data.ReadPetValue(mainName, petdata::field::Series);
    const std::int32_t subSeries = data.ReadPetValue(subName, petdata::field::Series);
    const std::int32_t fusionClass = FusionClassOf(mainSeries, subSeries);
    // The draw does not wait for a valid class, so random advances in the same way whatever the
    // two series are. The main pet counts as the first of the pair.
    const std::int32_t pair = PickElementPair(data, random, mainName, subName);
    Prediction prediction;
    // Becomes -1 when either the class or the pair is -1.
    prediction.code = FusionCodeOf(fusionClass, pair);
    prediction.name = data.FusedPetOfCode(prediction.code);
    return prediction;
}

} // namespace fusion
