#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

enum class Shape {
    Blob, // a round creature, any box size
    Serpent, // a long body of segments, for wide boxes
    Tower, // a long neck on a small body, for tall boxes
    Egg
};

enum class Motion {
    Bob, // two frames, the body rises and sinks
    Blink, // two frames, eyes shut on the second
    BobAndBlink // three frames: a blink, then a hop
};

struct Picture
{
    int number = 0;
    int width = 0;
    int height = 0;
    Shape shape = Shape::Blob;
    Motion motion = Motion::Bob;
    std::array<int, 4> elements {}; // earth, water, fire, wind: the body's colour bands
    std::uint32_t seed = 0; // ears, horns and spots vary with it
};

struct Pet
{
    std::string name;
    std::array<std::int32_t, 13> record {};
    Picture picture;
};

struct Catalogue
{
    std::vector<std::string> series; // "系", in index order
    std::vector<std::string> fusedSeries; // "融合系", in index order
    std::vector<Pet> pets; // "data": parent pets by series, then fused pets by code
    std::vector<std::pair<int, std::string>> fusions; // "融合": code -> fused pet name
    Picture egg;
};

inline constexpr int FirstFusionCode = 989;
inline constexpr int LastFusionCode = 1033;
inline constexpr int EggPictureNumber = 101489;

// The whole demo data set. Deterministic: the same catalogue on every run.
Catalogue buildCatalogue();

// The data file's text: UTF-8 without byte-order mark, CRLF line ends.
std::string dataFileText(const Catalogue &catalogue);

} // namespace demodata
