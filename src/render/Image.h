#pragma once
// RGBA8 pictures: what a screenshot is, written to and read from PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(Rgba, Rgba) = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // rows top to bottom

    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Flips rows (GL reads bottom to top).
    void FlipVertically();
    // Distinct colours inside a rectangle (clamped to the picture); stops counting at `limit`.
    int DistinctColours(int x, int y, int w, int h, int limit = 1 << 30) const;
};

bool WritePng(const std::string& path, const Picture& picture, std::string* error = nullptr);
bool ReadPng(const std::string& path, Picture& picture, std::string* error = nullptr);

}  // namespace render
