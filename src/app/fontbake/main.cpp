// merlon-font-bake FONT.ttf OUT.atlas [PIXELS]: bakes the game's font atlas once, at build time, with the code
// the game would otherwise run at every start (render/Font.cpp), and writes it for FontAtlas::LoadBaked.
// The browser build runs it under node; the page then only uploads the pixels.
#include <cstdio>
#include <cstdlib>

#include "render/Font.h"

int main(int argc, char** argv) {
    float pixels = argc == 4 ? std::strtof(argv[3], nullptr) : 40;
    if ((argc != 3 && argc != 4) || !(pixels >= 8 && pixels <= 128)) {
        std::fprintf(stderr, "usage: merlon-font-bake FONT.ttf OUT.atlas [PIXELS, 8 to 128; 40 if left out]\n");
        return 2;
    }
    render::FontAtlas atlas;
    if (!atlas.Load(argv[1], pixels) || !atlas.Save(argv[2])) {
        std::fprintf(stderr, "merlon-font-bake: %s\n", atlas.error().c_str());
        return 1;
    }
    std::printf("merlon-font-bake: %s, %d x %d, %zu kerning pairs\n", argv[2], atlas.width(), atlas.height(),
                atlas.kerningPairs());
    return 0;
}
