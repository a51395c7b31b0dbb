#pragma once

#include "drawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// A looping GIF89a with a transparent background; each frame replaces the last.
// Throws std::runtime_error when the file cannot be written.
void writeGif(const std::string &path, const Animation &animation);

// An RGBA PNG. Throws std::runtime_error on a write failure.
void writePng(
    const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgba);

} // namespace demodata
