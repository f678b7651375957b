// The single home of the stb implementations the front end uses (font baking, PNG writing and
// reading back screenshots in tests).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if !defined(__EMSCRIPTEN__)
// PNGs are deflated by zlib rather than stb's own compressor, which is several times slower and makes
// bigger files; the window tests write dozens of full-screen pictures.
#include <zlib.h>
namespace {
unsigned char* Deflate(unsigned char* data, int length, int* outLength, int level) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), level) != Z_OK) {
        free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS Deflate
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
