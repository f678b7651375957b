#!/bin/sh
# subset-font.sh SOURCE.ttf OUT.ttf: keeps the glyphs the game bakes (render/Font.cpp's repertoire) and
# the kerning between them. Without fontTools the whole font is copied.
set -eu
if command -v pyftsubset >/dev/null 2>&1; then
  exec pyftsubset "$1" --output-file="$2" --layout-features='kern' --no-hinting --desubroutinize \
    --unicodes='U+0020-007E,U+00A0-017F,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+2190-2193,U+2212,U+221E,U+2605,U+2606,U+2665,U+2694,U+2699,U+2713,U+2715,U+25B6,U+25C0,U+23F8,U+2016,U+266A,U+FFFD'
fi
cp "$1" "$2"
