#pragma once
// Text for the UI: one signed-distance atlas baked from a TrueType font, so a single texture draws
// crisp text at any size (labels on a phone, headings on a monitor). Layout (measure, wrap, lines)
// is CPU work and has no GL in it; the renderer only uploads the pixels.
//
// Baking costs a phone's browser half a second, so the browser build bakes once at build time
// (app/fontbake, this same code run by node) and the game only reads the result: Save writes a baked
// atlas, LoadBaked reads one back exactly. The desktop bakes its system font at start (Load).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

// Code points of a UTF-8 text; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas rectangle, 0..1
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, in bake pixels, y down
    float advance = 0;                     // bake pixels
};

struct TextLine {
    std::u32string text;
    float width = 0;  // at the size asked for
};

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes the Latin alphabet (with accents), digits, punctuation and the symbols the game's texts use.
    // Returns false with `error()` set when the font file is missing or unreadable.
    bool Load(const std::string& path, float bakePixels = 40);
    // Writes what Load baked (pixels, glyphs, metrics, kerning) to a file LoadBaked reads.
    bool Save(const std::string& path);
    // Reads a file Save wrote. A missing, cut short, foreign or damaged file (every byte is checked
    // against the sum stored in it) returns false with `error()` saying which, and leaves no atlas.
    bool LoadBaked(const std::string& path);
    // A baked atlas when the file is one, else a TrueType font to bake.
    bool Open(const std::string& path);
    const std::string& error() const { return error_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // one byte per texel: distance
    // The centre of a fully-inside patch, for solid quads drawn with the same texture.
    float solidU() const { return solidU_; }
    float solidV() const { return solidV_; }
    float bakePixels() const { return bake_; }
    // Distance field spread in bake pixels (how far outside a glyph the field reaches).
    float spread() const { return spread_; }

    // The glyph for a code point; unknown ones fall back to '?'.
    const Glyph& Find(char32_t c) const;
    bool Has(char32_t c) const { return glyphs_.count(c) != 0; }
    float Kerning(char32_t a, char32_t b) const;  // bake pixels
    size_t kerningPairs() const { return kerning_.size(); }

    // Metrics at `px` pixels of font size (the distance from one baseline to the next is lineHeight).
    float Ascent(float px) const { return ascent_ * px / bake_; }
    float Descent(float px) const { return descent_ * px / bake_; }  // negative
    float LineHeight(float px) const { return (ascent_ - descent_ + lineGap_) * px / bake_; }
    float Measure(std::u32string_view text, float px) const;
    // Splits at line breaks, and at spaces where a line would pass maxWidth (0: no wrapping). A word
    // wider than maxWidth stays whole on its own line.
    std::vector<TextLine> Wrap(std::string_view utf8, float px, float maxWidth) const;

private:
    void Reset();
    std::string error_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float bake_ = 40, spread_ = 5;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    float solidU_ = 0, solidV_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    // Every pair of baked letters that the font kerns, worked out at the bake.
    std::unordered_map<uint64_t, float> kerning_;
    Glyph fallback_;
};

}  // namespace render
