// merlon-font-bake FONT.ttf OUT.atlas: bakes the game's font atlas once, at build time, with the code
// the game would otherwise run at every start (render/Font.cpp), and writes it for FontAtlas::LoadBaked.
// The browser build runs it under node; the page then only uploads the pixels.
#include <cstdio>

#include "render/Font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: merlon-font-bake FONT.ttf OUT.atlas\n");
        return 2;
    }
    render::FontAtlas atlas;
    if (!atlas.Load(argv[1]) || !atlas.Save(argv[2])) {
        std::fprintf(stderr, "merlon-font-bake: %s\n", atlas.error().c_str());
        return 1;
    }
    std::printf("merlon-font-bake: %s, %d x %d, %zu kerning pairs\n", argv[2], atlas.width(), atlas.height(),
                atlas.kerningPairs());
    return 0;
}
