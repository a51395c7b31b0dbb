#pragma once

#include "catalogue.h"

#include <array>
#include <cstdint>
#include <vector>

namespace demodata {

// Palette entries shared by every picture; 0 is the transparent background.
enum Colour : std::uint8_t {
    Clear,
    Outline,
    White,
    Pupil,
    Earth,
    Water,
    Fire,
    Wind,
    EarthDark,
    WaterDark,
    FireDark,
    WindDark,
    Blush,
    Shadow,
    Shell,
    ShellSpot,
    PaletteSize
};

struct Rgb
{
    std::uint8_t r, g, b;
};

extern const std::array<Rgb, PaletteSize> Palette;

// An image of palette indexes.
struct Canvas
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h)
        : width(w)
        , height(h)
        , pixels(static_cast<std::size_t>(w) * h, Clear)
    {
    }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void set(int x, int y, std::uint8_t colour)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
};

struct Animation
{
    std::vector<Canvas> frames;
    std::vector<int> delays; // hundredths of a second, one per frame
};

// Draws a picture's frames.
Animation drawPicture(const Picture &picture);

// The application icon as RGBA rows, side x side.
std::vector<std::uint8_t> drawIcon(int side);

} // namespace demodata
