#pragma once
// A rendered frame's pixels (RGBA, 8 bits each, rows from the bottom up as GL reads them) and
// PNG files of it. Writing goes through AtomicFile, so a failed write leaves the old file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at x, y counted from the bottom-left corner.
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
    // Writes a PNG (top row first, as image files keep it); false after logging on failure.
    bool WritePng(const std::string& path) const;
    // Reads a PNG back into this image; false when it cannot be read.
    bool ReadPng(const std::string& path);
};

}  // namespace platform
