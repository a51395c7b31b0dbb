// karvelin-gendata: writes a large generated data file, for measuring the program.
#include "bench/datagen.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

// Returns the exit status 2 so that main can write "return usage()"; failures while generating
// exit with 1 instead.
int usage()
{
    std::cerr << "usage: karvelin-gendata PETS FILE       write a data file of PETS pets\n"
                 "       karvelin-gendata --sample PETS   print the sample query's main, sub\n"
                 "                                        and fused pet, one per line\n";
    return 2;
}

// Accepts only a positive number that fills the whole text: "12x" stops before the x, "+5" and an
// empty text do not convert, an overflowing number sets error, and "0" or "-3" fails the last
// test.
bool parsePets(std::string_view text, int &pets)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pets);
    return error == std::errc() && end == text.data() + text.size() && pets > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return usage();
    try {
        int pets = 0;
        if (std::strcmp(argv[1], "--sample") == 0) {
            if (!parsePets(argv[2], pets))
                return usage();
            bench::SampleQuery query = bench::sampleQuery(pets);
            std::cout << query.main << '\n' << query.sub << '\n' << query.fused << '\n';
            return 0;
        }
        if (!parsePets(argv[1], pets))
            return usage();
        bench::writeDataFile(pets, argv[2]);
        return 0;
    } catch (const std::exception &error) {
        // A count can parse and still be refused by the generator, which throws; that ends here.
        std::cerr << "karvelin-gendata: " << error.what() << '\n';
        return 1;
    }
}
