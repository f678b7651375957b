/*
 * Builds a glyph atlas of signed distance fields and answers text layout questions from it. The
 * atlas comes either from Load, which bakes a font through stb_truetype, or from LoadBaked, which
 * reads what Save wrote; Open picks between them by the file's first bytes. Both routes clear the
 * old glyphs first and fill the same tables, so the lookups need not know which one ran. Find and
 * Kerning answer in pixels of the bake size, Measure scales their sum to the size asked for, and
 * Wrap breaks decoded text into lines by calling Measure.
 */
#include "render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace render {

// Damaged input never stops the decoding: a bad byte yields one U+FFFD and the reading resumes at
// the very next byte, so the intact characters after it survive.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character, such as a stray continuation byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence that would run past the end counts as bad too, which keeps s[i + k] below in
        // range. For plain ASCII the bound is raised by one, so the last byte of the text still
        // passes.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. E2 80 94 has extra = 2, so E2 & 0x0F
        // leaves 2; the next two bytes add six bits each, giving 0x80 and then 0x2014.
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

// The whole file in one read: a byte-by-byte stream copy crawls in a debug build.
std::vector<unsigned char> ReadAll(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which ends up as an empty vector and so is refused by the
    // callers' own size checks.
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    if (!data.empty() && !in.read(reinterpret_cast<char*>(data.data()), size))
        data.resize(static_cast<size_t>(in.gcount()));
    return data;
}
// Big-endian, as font files store their numbers. There is no bounds check: the caller must know
// that at + 3 is inside d.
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
    // The directory is a 12-byte header and 16 bytes per table, and must fit before its entries
    // are read.
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        // Offset and length sit 8 and 12 bytes into an entry. They are added in 64 bits because a
        // 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10 and pass.
        uint64_t offset = Be32(d, 12 + i * 16 + 8), length = Be32(d, 12 + i * 16 + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}
}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

namespace {
// What the game's texts need beyond ASCII (they are English, and a player types nothing): Latin-1's
// signs (not its accented letters: no text has one, and the first visit downloads every glyph),
// typographic punctuation, arrows, and a few symbols used as icons on buttons.
std::vector<char32_t> Repertoire() {
    std::vector<char32_t> cs;
    for (char32_t c = 0x20; c < 0x7F; ++c) cs.push_back(c);
    for (char32_t c = 0xA0; c <= 0xBF; ++c) cs.push_back(c);
    cs.push_back(0xD7);  // ×
    cs.push_back(0xF7);  // ÷
    // U+FFFD at the end is what DecodeUtf8 puts in for bad bytes, so it needs a glyph of its own.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2190,
                       0x2191, 0x2192, 0x2193, 0x2212, 0x221E, 0x2605, 0x2606, 0x2665, 0x2694,
                       0x2699, 0x2713, 0x2715, 0x25B6, 0x25C0, 0x23F8, 0x2016, 0x266A, 0xFFFD})
        cs.push_back(c);
    return cs;
}
}  // namespace

// Empties the atlas but leaves the metrics alone. With pixels_ empty Save refuses to write, and
// Find returns the blank fallback for every character.
void FontAtlas::Reset() {
    glyphs_.clear();
    kerning_.clear();
    pixels_.clear();
    width_ = height_ = 0;
    fallback_ = Glyph{};
}

// Bakes the repertoire from a font file at bakePixels height. When it fails, error_ says why and
// the atlas is left empty, not as it was before the call.
bool FontAtlas::Load(const std::string& path, float bakePixels) {
    error_.clear();
    Reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open font " + path;
        return false;
    }
    std::vector<unsigned char> data = ReadAll(in);
    // info keeps pointers into data instead of a copy, so data has to live until the last stb
    // call, the kerning pass at the end.
    stbtt_fontinfo info{};
    if (!LooksLikeFont(data) || !stbtt_InitFont(&info, data.data(), 0)) {
        error_ = "not a TrueType font: " + path;
        return false;
    }
    bake_ = bakePixels;
    // How far the distance field reaches beyond an outline, in bake pixels: 48 gives 6, while 16
    // would give 2 and is raised to 3.
    spread_ = std::max(3.f, std::round(bakePixels / 8));
    const float scale = stbtt_ScaleForPixelHeight(&info, bake_);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = asc * scale;
    descent_ = desc * scale;
    lineGap_ = gap * scale;

    // Bake each glyph's distance field, then shelf-pack them into a power-of-two square.
    struct Baked {
        char32_t c;
        int index;
        int w, h, xoff, yoff;
        float advance;
        // Allocated by stb, and released with stbtt_FreeSDF once copied into the atlas; null for a
        // glyph without an outline.
        unsigned char* sdf;
    };
    std::vector<Baked> baked;
    const int pad = static_cast<int>(spread_);
    const unsigned char onEdge = 128;
    // The outline sits at 128 and the value falls by distScale per pixel. With a spread of 6 that
    // is about 21.3, so the field reaches 0 just at the padding's outer rim and nothing is cut
    // off.
    const float distScale = 128.f / spread_;
    for (char32_t c : Repertoire()) {
        int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Index 0 is the font's missing-glyph box. Leaving such characters out lets Find return
        // the fallback for them; the space stays in regardless, since text needs its advance.
        if (index == 0 && c != 0x20) continue;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
        // Width and height start at zero because stb leaves them untouched when there is no
        // outline, as for a space; such a glyph then packs as an empty box.
        Baked b{c, index, 0, 0, 0, 0, adv * scale, nullptr};
        b.sdf = stbtt_GetGlyphSDF(&info, scale, index, pad, onEdge, distScale, &b.w, &b.h, &b.xoff, &b.yoff);
        baked.push_back(b);
    }
    // Tallest first, so the glyphs on one shelf are of similar height and little is wasted above
    // the shorter ones. Only indices are sorted, which keeps spots[i] matched to baked[i].
    std::vector<size_t> order(baked.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return baked[a].h > baked[b].h; });

    struct Spot {
        int x, y;
    };
    std::vector<Spot> spots(baked.size());
    const int solid = 4;  // a patch of "deep inside" for solid quads
    auto pack = [&](int size) {
        // The first shelf starts to the right of the solid patch and is at least as tall, so
        // neither it nor the shelves below can cover the patch. Each glyph takes an extra column
        // and row, which keeps neighbours from bleeding into each other when the texture is
        // filtered.
        int x = solid + 1, y = 0, shelf = solid + 1;
        for (size_t i : order) {
            const auto& b = baked[i];
            if (x + b.w + 1 > size) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            // A failed try may leave some spots set; the next, larger size sets them all again.
            if (y + b.h + 1 > size) return false;
            spots[i] = {x, y};
            x += b.w + 1;
            shelf = std::max(shelf, b.h + 1);
        }
        return true;
    };
    int size = 256;
    while (!pack(size)) size *= 2;
    // The shelves fill the square from the top: the rows below the last one are cut off (to a power of
    // two still), which halves what the page downloads and uploads.
    int used = solid;
    for (size_t i = 0; i < baked.size(); ++i) used = std::max(used, spots[i].y + baked[i].h + 1);
    int rows = 1;
    while (rows < used) rows *= 2;
    width_ = size;
    height_ = std::min(size, rows);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    for (int y = 0; y < solid; ++y)
        for (int x = 0; x < solid; ++x) pixels_[y * size + x] = 255;
    // The middle of the patch, two texels in, so a filtered sample there meets nothing but 255.
    solidU_ = (solid / 2.f) / width_;
    solidV_ = (solid / 2.f) / height_;

    for (size_t i = 0; i < baked.size(); ++i) {
        const auto& b = baked[i];
        Glyph g;
        g.advance = b.advance;
        if (b.sdf) {
            for (int y = 0; y < b.h; ++y)
                std::copy_n(b.sdf + y * b.w, b.w, pixels_.begin() + (spots[i].y + y) * size + spots[i].x);
            stbtt_FreeSDF(b.sdf, nullptr);
            g.u0 = float(spots[i].x) / width_;
            g.v0 = float(spots[i].y) / height_;
            g.u1 = float(spots[i].x + b.w) / width_;
            g.v1 = float(spots[i].y + b.h) / height_;
            // The quad's corners are offsets from the pen position in bake pixels, unlike the
            // texture coordinates above, which are fractions of the atlas.
            g.x0 = float(b.xoff);
            g.y0 = float(b.yoff);
            g.x1 = float(b.xoff + b.w);
            g.y1 = float(b.yoff + b.h);
        }
        glyphs_[b.c] = g;
    }
    // Shown for any character without a glyph. It is a copy, so it has to be set again whenever
    // glyphs_ is refilled.
    fallback_ = glyphs_.count(U'?') ? glyphs_[U'?'] : Glyph{};

    // Kerning of every pair of baked letters, once: the font is not kept after the bake.
    for (const auto& a : baked)
        for (const auto& b : baked)
            if (int k = stbtt_GetGlyphKernAdvance(&info, a.index, b.index); k != 0)
                kerning_.emplace((uint64_t(a.c) << 32) | b.c, k * scale);
    return true;
}

// ---- the baked atlas file ---------------------------------------------------------------------------
//
// Little-endian throughout: the magic "MERLONFA", the format version, the metrics, the glyphs, the
// kerning pairs, the pixels, and last a 32-bit FNV-1a sum of every byte before it, so a file damaged
// anywhere (a bad download, a truncated copy) is refused rather than drawn as garbage.
namespace {
constexpr char kAtlasMagic[8] = {'M', 'E', 'R', 'L', 'O', 'N', 'F', 'A'};
// LoadBaked accepts this number alone, so a change to the layout in Save needs a new one, and the
// atlases have to be saved again.
constexpr uint32_t kAtlasVersion = 1;
// Far past what the repertoire bakes to (a 1024-pixel square, a few hundred glyphs and kerning pairs
// in the thousands), so only a damaged file reaches them.
constexpr uint32_t kMaxAtlasSide = 4096;
constexpr uint32_t kMaxAtlasGlyphs = 1 << 16;
constexpr uint32_t kMaxAtlasKerning = 1 << 20;

uint32_t Fnv1a(const unsigned char* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// Collects the file in memory, so that the sum can be taken over all of it before anything is
// written. Shifting the bytes out keeps the order little-endian on any machine: 0x0102 becomes 02
// 01 00 00.
class Writer {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    std::vector<unsigned char> bytes;
};

// Walks over bytes it does not own. at_ never passes size_, so size_ - at_ cannot wrap, and each
// read checks what is left before it moves.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t& v) {
        if (size_ - at_ < 4) return false;
        v = uint32_t(data_[at_]) | uint32_t(data_[at_ + 1]) << 8 | uint32_t(data_[at_ + 2]) << 16 |
            uint32_t(data_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool F32(float& f) {
        uint32_t v;
        if (!U32(v)) return false;
        std::memcpy(&f, &v, 4);
        // NaN and infinities are refused here because later range checks such as bake <= 0 would
        // let a NaN through.
        return std::isfinite(f);
    }
    bool Bytes(size_t n, const unsigned char*& out) {
        if (size_ - at_ < n) return false;
        out = data_ + at_;
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
};
}  // namespace

// The order of the fields is the format: LoadBaked reads them back in exactly this sequence, so
// the two must change together.
bool FontAtlas::Save(const std::string& path) {
    error_.clear();
    if (pixels_.empty()) {
        error_ = "no atlas to save";
        return false;
    }
    Writer w;
    w.bytes.insert(w.bytes.end(), std::begin(kAtlasMagic), std::end(kAtlasMagic));
    w.U32(kAtlasVersion);
    for (float f : {bake_, spread_, ascent_, descent_, lineGap_, solidU_, solidV_}) w.F32(f);
    w.U32(uint32_t(width_));
    w.U32(uint32_t(height_));
    // Sorted, so one bake always writes the same bytes (the build can tell a changed atlas by its sum).
    std::vector<char32_t> letters;
    for (const auto& [c, g] : glyphs_) letters.push_back(c);
    std::sort(letters.begin(), letters.end());
    w.U32(uint32_t(letters.size()));
    for (char32_t c : letters) {
        const Glyph& g = glyphs_.at(c);
        w.U32(uint32_t(c));
        for (float f : {g.u0, g.v0, g.u1, g.v1, g.x0, g.y0, g.x1, g.y1, g.advance}) w.F32(f);
    }
    std::vector<std::pair<uint64_t, float>> pairs(kerning_.begin(), kerning_.end());
    // Keys are unique in the map, so the order rests on the key alone and the kerning value never
    // decides it.
    std::sort(pairs.begin(), pairs.end());
    w.U32(uint32_t(pairs.size()));
    for (const auto& [key, k] : pairs) {
        w.U32(uint32_t(key >> 32));
        w.U32(uint32_t(key));
        w.F32(k);
    }
    w.bytes.insert(w.bytes.end(), pixels_.begin(), pixels_.end());
    // The argument is worked out before U32 appends anything, so the sum covers everything up to
    // itself but not its own four bytes.
    w.U32(Fnv1a(w.bytes.data(), w.bytes.size()));

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size()));
    // Closing flushes what is still buffered, so the test below also catches a disk that filled up
    // at the last moment, as well as a file that never opened.
    out.close();
    if (!out) {
        error_ = "cannot write font atlas " + path;
        return false;
    }
    return true;
}

bool FontAtlas::LoadBaked(const std::string& path) {
    error_.clear();
    Reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open font atlas " + path;
        return false;
    }
    std::vector<unsigned char> data = ReadAll(in);
    // Glyphs and kerning go straight into the members while reading, so a refusal halfway has to
    // empty them again.
    auto damaged = [&](const std::string& what) {
        Reset();
        error_ = "font atlas " + path + " is damaged (" + what + ")";
        return false;
    };
    if (data.size() < sizeof kAtlasMagic ||
        !std::equal(std::begin(kAtlasMagic), std::end(kAtlasMagic), data.begin())) {
        error_ = "not a font atlas: " + path;
        return false;
    }
    // Room for the magic, the version and the sum, 16 bytes in all; without it the subtractions
    // below could wrap around.
    if (data.size() < sizeof kAtlasMagic + 8) return damaged("cut short");
    uint32_t sum = uint32_t(data[data.size() - 4]) | uint32_t(data[data.size() - 3]) << 8 |
                   uint32_t(data[data.size() - 2]) << 16 | uint32_t(data[data.size() - 1]) << 24;
    if (Fnv1a(data.data(), data.size() - 4) != sum) return damaged("its check sum does not match");

    // Covers what lies between the magic and the sum, so AtEnd means that the pixels stop exactly
    // where the sum begins.
    Reader r(data.data() + sizeof kAtlasMagic, data.size() - sizeof kAtlasMagic - 4);
    uint32_t version = 0;
    r.U32(version);
    if (version != kAtlasVersion)
        return damaged("format " + std::to_string(version) + ", this game reads " +
                       std::to_string(kAtlasVersion));
    // Into locals first: a refused file leaves the metrics as they were.
    uint32_t w = 0, h = 0, glyphCount = 0, pairCount = 0;
    float bake = 0, spread = 0, ascent = 0, descent = 0, lineGap = 0, solidU = 0, solidV = 0;
    if (!r.F32(bake) || !r.F32(spread) || !r.F32(ascent) || !r.F32(descent) || !r.F32(lineGap) ||
        !r.F32(solidU) || !r.F32(solidV) || !r.U32(w) || !r.U32(h) || !r.U32(glyphCount))
        return damaged("cut short in its metrics");
    // Measure divides by the bake size, so zero must not get in. The side limit also bounds the
    // pixel count at 4096 × 4096, about 16.8 million bytes.
    if (bake <= 0 || spread <= 0 || w == 0 || h == 0 || w > kMaxAtlasSide || h > kMaxAtlasSide ||
        glyphCount > kMaxAtlasGlyphs)
        return damaged("impossible sizes");
    auto inUnit = [](float f) { return f >= 0 && f <= 1; };
    if (!inUnit(solidU) || !inUnit(solidV)) return damaged("a texel outside the atlas");
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint32_t c = 0;
        Glyph g;
        if (!r.U32(c) || !r.F32(g.u0) || !r.F32(g.v0) || !r.F32(g.u1) || !r.F32(g.v1) || !r.F32(g.x0) ||
            !r.F32(g.y0) || !r.F32(g.x1) || !r.F32(g.y1) || !r.F32(g.advance))
            return damaged("cut short in its glyphs");
        if (!inUnit(g.u0) || !inUnit(g.v0) || !inUnit(g.u1) || !inUnit(g.v1))
            return damaged("a glyph outside the atlas");
        glyphs_[char32_t(c)] = g;
    }
    if (!r.U32(pairCount) || pairCount > kMaxAtlasKerning) return damaged("cut short in its kerning");
    for (uint32_t i = 0; i < pairCount; ++i) {
        uint32_t a = 0, b = 0;
        float k = 0;
        if (!r.U32(a) || !r.U32(b) || !r.F32(k)) return damaged("cut short in its kerning");
        kerning_[(uint64_t(a) << 32) | b] = k;
    }
    // Points into data, so the pixels are copied into pixels_ before data goes away. Nothing can
    // be refused after the two checks below, and only then are the metrics replaced.
    const unsigned char* pixels = nullptr;
    if (!r.Bytes(size_t(w) * h, pixels)) return damaged("cut short in its pixels");
    if (!r.AtEnd()) return damaged("bytes past its end");
    width_ = int(w);
    height_ = int(h);
    bake_ = bake;
    spread_ = spread;
    ascent_ = ascent;
    descent_ = descent;
    lineGap_ = lineGap;
    solidU_ = solidU;
    solidV_ = solidV;
    pixels_.assign(pixels, pixels + size_t(w) * h);
    fallback_ = glyphs_.count(U'?') ? glyphs_[U'?'] : Glyph{};
    return true;
}

// Tells the two kinds of file apart by the magic, not by the file name. A missing file or one
// shorter than the magic goes to Load, which then reports the error.
bool FontAtlas::Open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kAtlasMagic] = {};
    if (in && in.read(head, sizeof head) &&
        std::equal(std::begin(head), std::end(head), std::begin(kAtlasMagic)))
        return LoadBaked(path);
    return Load(path);
}

// The reference points into the atlas itself, so it must not be kept across another load.
const Glyph& FontAtlas::Find(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? fallback_ : it->second;
}

float FontAtlas::Kerning(char32_t a, char32_t b) const {
    // The first letter fills the key's high half and the second its low half, so the pair A, V is
    // a different entry from V, A. A pair without an entry has no adjustment.
    auto it = kerning_.find((uint64_t(a) << 32) | b);
    return it == kerning_.end() ? 0.f : it->second;
}

float FontAtlas::Measure(std::u32string_view text, float px) const {
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        w += Find(text[i]).advance;
        if (i + 1 < text.size()) w += Kerning(text[i], text[i + 1]);
    }
    // Everything above is summed in bake pixels and scaled once: a sum of 480 from a 48-pixel bake
    // is 240 at 24 pixels.
    return w * px / bake_;
}

std::vector<TextLine> FontAtlas::Wrap(std::string_view utf8, float px, float maxWidth) const {
    std::vector<TextLine> lines;
    std::u32string all = DecodeUtf8(utf8);
    size_t start = 0;
    // The bound includes the size itself, so an empty text gives one empty line, and a text ending
    // in a newline gets an empty last line.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view para(all.data() + start, end - start);
        // A maxWidth of zero or less turns wrapping off; only the newlines break the text then.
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
                // A word too wide by itself is not split: with line still empty it is taken whole
                // and the line runs over maxWidth. Where a line does break, the space between the
                // two words is dropped.
                if (!line.empty() && Measure(candidate, px) > maxWidth) {
                    lines.push_back({line, Measure(line, px)});
                    line = word;
                } else {
                    line = candidate;
                }
                i = space + 1;
            }
            // The loop only pushes a line when the next word does not fit, so the last one is
            // still in hand here.
            lines.push_back({line, Measure(line, px)});
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace render
