/*
 * Moves pictures between memory and PNG files through stb, with two helpers that work on the
 * pixels. Rows run top first in both directions, so a bottom-up picture has to be flipped before
 * it is written. Failures come back as false, with a message if the caller passed a string for it.
 */
#include "render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace render {

// The middle row of an odd height stays where it is.
void Picture::FlipVertically() {
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + y * width, pixels.begin() + (y + 1) * width,
                         pixels.begin() + (height - 1 - y) * width);
}

// The clamped rectangle is half open: x = -5 with w = 10 scans columns 0 to 4.
int Picture::DistinctColours(int x, int y, int w, int h, int limit) const {
    int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
    int x1 = std::clamp(x + w, 0, width), y1 = std::clamp(y + h, 0, height);
    std::unordered_set<uint32_t> seen;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            Rgba p = At(xx, yy);
            seen.insert(uint32_t(p.r) << 24 | uint32_t(p.g) << 16 | uint32_t(p.b) << 8 | p.a);
            if (static_cast<int>(seen.size()) >= limit) return limit;
        }
    return static_cast<int>(seen.size());
}

bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
    // stb reads width * height * 4 bytes from the pointer, so the vector must hold exactly that
    // many pixels.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        if (error) *error = "empty picture";
        return false;
    }
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.pixels.data(),
                        picture.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Picture& picture, std::string* error) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files; n gets the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(static_cast<size_t>(w) * h);
    std::memcpy(picture.pixels.data(), data, picture.pixels.size() * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace render
