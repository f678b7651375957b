#include "render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace render {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

namespace {
uint32_t Be32(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// stb_truetype trusts its input, so the table directory is checked first: a TrueType or OpenType
// signature, and every table inside the file.
bool LooksLikeFont(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    uint32_t tag = Be32(d, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    size_t tables = size_t(d[4]) << 8 | d[5];
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        uint64_t offset = Be32(d, 12 + i * 16 + 8), length = Be32(d, 12 + i * 16 + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}
}  // namespace

struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

namespace {
// What the game's texts need beyond ASCII: Latin-1 and Latin Extended-A letters, typographic
// punctuation, arrows, and a few symbols used as icons on buttons.
std::vector<char32_t> Repertoire() {
    std::vector<char32_t> cs;
    for (char32_t c = 0x20; c < 0x7F; ++c) cs.push_back(c);
    for (char32_t c = 0xA0; c <= 0x17F; ++c) cs.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2190,
                       0x2191, 0x2192, 0x2193, 0x2212, 0x221E, 0x2605, 0x2606, 0x2665, 0x2694,
                       0x2699, 0x2713, 0x2715, 0x25B6, 0x25C0, 0x23F8, 0x2016, 0x266A, 0xFFFD})
        cs.push_back(c);
    return cs;
}
}  // namespace

bool FontAtlas::Load(const std::string& path, float bakePixels) {
    error_.clear();
    glyphs_.clear();
    kerning_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open font " + path;
        return false;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), {});
    if (!LooksLikeFont(face->data) || !stbtt_InitFont(&face->info, face->data.data(), 0)) {
        error_ = "not a TrueType font: " + path;
        return false;
    }
    bake_ = bakePixels;
    spread_ = std::max(3.f, std::round(bakePixels / 8));
    face->scale = stbtt_ScaleForPixelHeight(&face->info, bake_);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    ascent_ = asc * face->scale;
    descent_ = desc * face->scale;
    lineGap_ = gap * face->scale;

    // Bake each glyph's distance field, then shelf-pack them into a power-of-two square.
    struct Baked {
        char32_t c;
        int w, h, xoff, yoff;
        float advance;
        unsigned char* sdf;
    };
    std::vector<Baked> baked;
    const int pad = static_cast<int>(spread_);
    const unsigned char onEdge = 128;
    const float distScale = 128.f / spread_;
    for (char32_t c : Repertoire()) {
        int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(c));
        if (index == 0 && c != 0x20) continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&face->info, index, &adv, &lsb);
        Baked b{c, 0, 0, 0, 0, adv * face->scale, nullptr};
        b.sdf = stbtt_GetGlyphSDF(&face->info, face->scale, index, pad, onEdge, distScale, &b.w, &b.h,
                                  &b.xoff, &b.yoff);
        baked.push_back(b);
    }
    std::vector<size_t> order(baked.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return baked[a].h > baked[b].h; });

    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots(baked.size());
    const int solid = 4;  // a patch of "deep inside" for solid quads
    auto pack = [&](int size) {
        int x = solid + 1, y = 0, shelf = solid + 1;
        for (size_t i : order) {
            const auto& b = baked[i];
            if (x + b.w + 1 > size) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            if (y + b.h + 1 > size) return false;
            spots[i] = {x, y};
            x += b.w + 1;
            shelf = std::max(shelf, b.h + 1);
        }
        return true;
    };
    int size = 256;
    while (!pack(size)) size *= 2;
    width_ = height_ = size;
    pixels_.assign(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < solid; ++y)
        for (int x = 0; x < solid; ++x) pixels_[y * size + x] = 255;
    solidU_ = solidV_ = (solid / 2.f) / size;

    for (size_t i = 0; i < baked.size(); ++i) {
        const auto& b = baked[i];
        Glyph g;
        g.advance = b.advance;
        if (b.sdf) {
            for (int y = 0; y < b.h; ++y)
                std::copy_n(b.sdf + y * b.w, b.w, pixels_.begin() + (spots[i].y + y) * size + spots[i].x);
            stbtt_FreeSDF(b.sdf, nullptr);
            g.u0 = float(spots[i].x) / size;
            g.v0 = float(spots[i].y) / size;
            g.u1 = float(spots[i].x + b.w) / size;
            g.v1 = float(spots[i].y + b.h) / size;
            g.x0 = float(b.xoff);
            g.y0 = float(b.yoff);
            g.x1 = float(b.xoff + b.w);
            g.y1 = float(b.yoff + b.h);
        }
        glyphs_[b.c] = g;
    }
    fallback_ = glyphs_.count(U'?') ? glyphs_[U'?'] : Glyph{};
    face_ = std::move(face);
    return true;
}

const Glyph& FontAtlas::Find(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? fallback_ : it->second;
}

float FontAtlas::Kerning(char32_t a, char32_t b) const {
    if (!face_) return 0;
    uint64_t key = (uint64_t(a) << 32) | b;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    float k =
        stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(a), static_cast<int>(b)) * face_->scale;
    kerning_.emplace(key, k);
    return k;
}

float FontAtlas::Measure(std::u32string_view text, float px) const {
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        w += Find(text[i]).advance;
        if (i + 1 < text.size()) w += Kerning(text[i], text[i + 1]);
    }
    return w * px / bake_;
}

std::vector<TextLine> FontAtlas::Wrap(std::string_view utf8, float px, float maxWidth) const {
    std::vector<TextLine> lines;
    std::u32string all = DecodeUtf8(utf8);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view para(all.data() + start, end - start);
        if (maxWidth <= 0 || Measure(para, px) <= maxWidth) {
            lines.push_back({std::u32string(para), Measure(para, px)});
        } else {
            // Greedy: take words while they fit.
            std::u32string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t space = para.find(U' ', i);
                if (space == std::u32string_view::npos) space = para.size();
                std::u32string word(para.substr(i, space - i));
                std::u32string candidate = line.empty() ? word : line + U' ' + word;
                if (!line.empty() && Measure(candidate, px) > maxWidth) {
                    lines.push_back({line, Measure(line, px)});
                    line = word;
                } else {
                    line = candidate;
                }
                i = space + 1;
            }
            lines.push_back({line, Measure(line, px)});
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace render
