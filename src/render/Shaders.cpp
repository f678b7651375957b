#include "render/Shaders.h"

namespace render {

std::string ShaderPrefix(GlBackend backend) {
    switch (backend) {
        case GlBackend::Desktop33:
            return "#version 330 core\n";
        case GlBackend::Es30:
            return "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
    }
    return {};
}

// Lighting and fog are worked out per vertex: the shapes are flat-faced and low in polygons, planes are
// tessellated finely enough for the fog to follow the distance, and on a software renderer the fragment
// stage is where the time goes. The vertex stage splits the colour into what the sky and the fog give
// (vBase) and what the sun adds (vSun), so the fragment stage only has to ask the shadow map how much of
// the sun reaches it; without a shadow map it hands on the whole colour, one value to interpolate
// instead of three. SHADOW_TAPS (put in front by the renderer) is 0 (no shadows), 1 (one filtered
// lookup: a 2×2 soft edge) or 4 (four filtered lookups: a wider, softer edge).
const char* const kWorldVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec3 iNormal0;
layout(location = 6) in vec3 iNormal1;
layout(location = 7) in vec3 iNormal2;
layout(location = 8) in vec4 iColor;

uniform mat4 uViewProjection;
uniform vec3 uToLight;     // unit vector toward the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end
uniform mat4 uShadowMatrix;  // world to the shadow map's texture coordinates and depth
uniform float uShadowOffset;  // metres a receiver is pushed along its normal before the lookup

#if SHADOW_TAPS > 0
out vec3 vBase;
out vec3 vSun;
out float vAlpha;
out vec3 vShadow;
#else
out vec4 vColor;  // without shadows the whole colour is known here: one varying instead of three
#endif

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(vec3(dot(iNormal0, aNormal), dot(iNormal1, aNormal), dot(iNormal2, aNormal)));
    float sun = max(dot(n, uToLight), 0.0);
    // Soft light from the whole sky: full from above, the warm bounce of the ground from below, and a
    // little less low down, where walls and neighbours hide part of the sky.
    float open = 0.82 + 0.18 * clamp(world.y * 0.25, 0.0, 1.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) * open;
    float fog = clamp((distance(world, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fog *= fog;
    vec3 base = mix(iColor.rgb * ambient, uFogColor, fog);
    vec3 lit = iColor.rgb * uSunColor * (sun * (1.0 - fog));
#if SHADOW_TAPS > 0
    vBase = base;
    vSun = lit;
    vAlpha = iColor.a;
    vShadow = (uShadowMatrix * vec4(world + n * uShadowOffset, 1.0)).xyz;
#else
    vColor = vec4(base + lit, iColor.a);
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kWorldFragmentShader = R"(
#if SHADOW_TAPS > 0
in vec3 vBase;
in vec3 vSun;
in float vAlpha;
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;  // one texel of the map, in texture coordinates
#else
in vec4 vColor;
#endif

out vec4 fragColor;

void main() {
#if SHADOW_TAPS > 0
    float lit;
    // Past the map's far side (nothing there casts) is lit.
    vec3 at = vec3(vShadow.xy, min(vShadow.z, 1.0));
#if SHADOW_TAPS == 1
    lit = texture(uShadowMap, at);
#else
    vec2 d = uShadowTexel * 0.75;
    lit = 0.25 * (texture(uShadowMap, at + vec3(-d.x, -d.y, 0.0)) + texture(uShadowMap, at + vec3(d.x, -d.y, 0.0)) +
                  texture(uShadowMap, at + vec3(-d.x, d.y, 0.0)) + texture(uShadowMap, at + vec3(d.x, d.y, 0.0)));
#endif
    fragColor = vec4(vBase + vSun * lit, vAlpha);
#else
    fragColor = vColor;
#endif
}
)";

// Shapes that lie flat on the ground (plots, paving, a courtyard's sand) cast nothing: an instance
// whose top (from the rows of its placement) is below this height sends every vertex outside the view.
const char* const kCastsMacro =
    "#define CASTS(r1) ((r1).w + 0.5 * (abs((r1).x) + abs((r1).y) + abs((r1).z)) > 0.3)\n";

// The shadow map's pass: only depth, seen from the sun.
const char* const kShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;

uniform mat4 uLightViewProjection;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uLightViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
    if (!CASTS(iRow1)) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
)";

const char* const kShadowFragmentShader = R"(
out vec4 fragColor;

void main() {
    fragColor = vec4(1.0);
}
)";

// Shadows on the ground: each shape's points slid along the sun's rays down to a plane at uHeight (the
// renderer sends only the shapes that cast there).
const char* const kGroundShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;

uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform float uHeight;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    float above = max(world.y - uHeight, 0.0);
    vec3 onGround = vec3(world.x - uToLight.x * above / uToLight.y, uHeight, world.z - uToLight.z * above / uToLight.y);
    gl_Position = uViewProjection * vec4(onGround, 1.0);

}
)";

// One colour (TINTED: the vertex's colour times it).
const char* const kFlatColourFragmentShader = R"(
uniform vec4 uColor;
#ifdef TINTED
in vec4 vColor;
#endif

out vec4 fragColor;

void main() {
#ifdef TINTED
    fragColor = vColor * uColor;
#else
    fragColor = uColor;
#endif
}
)";

// One triangle that covers the viewport, with texture coordinates across it.
const char* const kPictureVertexShader = R"(
out vec2 vTexCoord;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vTexCoord = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A grid's corners from a picture: each pixel of the (cells + 1)-wide target is a corner at
// i / cells of the picture, and takes the average of nine filtered lookups around it.
const char* const kGridAverageFragmentShader = R"(
uniform sampler2D uPicture;
uniform vec2 uTexel;  // spacing of the lookups, in texture coordinates
uniform vec2 uGrid;   // cells across and up

out vec4 fragColor;

void main() {
    vec2 at = (gl_FragCoord.xy - 0.5) / uGrid;
    vec3 c = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) c += texture(uPicture, at + vec2(float(x), float(y)) * uTexel).rgb;
    fragColor = vec4(c / 9.0, 1.0);
}
)";

// The backdrop's mesh: clip-space corners with their colours.
const char* const kBackdropVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;

out vec4 vColor;

void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// UI quads in pixels. Shapes (rectangles with round corners, discs) are cut by a distance function of
// the quad's own coordinates, text by the distance field in the font atlas; both antialias over about
// one pixel, so panels stay crisp at any size. The two are separate programs (UI_TEXT put in front for
// text): a software renderer runs both sides of a branch for every pixel, and a panel's big shapes
// would pay for a texture lookup they never use. Panels and raised buttons have a third (UI_LAYERED), which
// works out their shadow, rim and face in one pass.
const char* const kUiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // local position from the shape's centre, half size (pixels)
layout(location = 4) in vec4 aStyle;  // corner radius, text threshold, text softness, mode

uniform vec2 uScreen;

out vec2 vTexCoord;
out vec4 vColor;
out vec4 vShape;
out vec4 vStyle;

void main() {
    vTexCoord = aTexCoord;
    vColor = aColor;
    vShape = aShape;
    vStyle = aStyle;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragmentShader = R"(
in vec2 vTexCoord;
in vec4 vColor;
in vec4 vShape;
in vec4 vStyle;

uniform sampler2D uAtlas;

out vec4 fragColor;

// Signed distance in pixels to a rectangle of half size `size` with corners rounded by `r`, negative inside.
float RoundBox(vec2 p, vec2 size, float r) {
    vec2 q = abs(p) - (size - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// How much of the pixel a rectangle covers: a pixel's width of softening inside its edge.
float Cover(vec2 p, vec2 size, float r) {
    r = clamp(r, 0.0, max(min(size.x, size.y), 0.0));
    return (size.x > 0.0 && size.y > 0.0) ? clamp(0.5 - RoundBox(p, size, r), 0.0, 1.0) : 0.0;
}

void main() {
#ifdef UI_LAYERED
    // A panel (mode 2): a shadow (black, 0.28 of the colour's alpha) grown 2 px and moved 6 px down, the
    // rim (the colour at 0.72), the face inset 3 px. A button (mode 3): its underside (the colour at 0.62)
    // 4 px down, the face. Pixels are at the interface's scale s. The layers blended over one another,
    // worked out here so the pixel is blended once.
    vec2 p = vShape.xy, size = vShape.zw;
    float r = vStyle.x, s = vStyle.y;
    bool panel = vStyle.w < 2.5;
    float a = vColor.a;
    float a0 = panel ? 0.28 * a * Cover(p - vec2(0.0, -6.0 * s), size + vec2(2.0 * s), r + 2.0 * s)
                     : a * Cover(p - vec2(0.0, -4.0 * s), size, r);
    vec3 c0 = panel ? vec3(0.0) : vColor.rgb * 0.62;
    float a1 = a * Cover(p, size, r);
    vec3 c1 = panel ? vColor.rgb * 0.72 : vColor.rgb;
    float a2 = panel ? a * Cover(p, size - vec2(3.0 * s), r - 3.0 * s) : 0.0;
    vec3 lit = vColor.rgb * a2 + (1.0 - a2) * (c1 * a1 + (1.0 - a1) * c0 * a0);
    float alpha = 1.0 - (1.0 - a0) * (1.0 - a1) * (1.0 - a2);
    fragColor = vec4(lit / max(alpha, 1e-4), alpha);
#elif defined(UI_TEXT)
    // The letters cut at vStyle.y of the field, over their dark rim cut lower down (vShape.w; vShape.z its
    // opacity, 0 for none; vStyle.z its softness), both from the one lookup and blended once.
    float field = texture(uAtlas, vTexCoord).r;
    float edge = fwidth(field) * 0.75;
    float ink = vColor.a * smoothstep(vStyle.y - edge, vStyle.y + edge, field);
    float soft = max(edge, vStyle.z);
    float rim = vColor.a * vShape.z * smoothstep(vShape.w - soft, vShape.w + soft, field);
    float alpha = ink + rim * (1.0 - ink);
    fragColor = vec4(mix(vec3(0.05, 0.04, 0.03), vColor.rgb, ink / max(alpha, 1e-4)), alpha);
#else
    // Rounded rectangle: signed distance in pixels, negative inside.
    vec2 q = abs(vShape.xy) - (vShape.zw - vec2(vStyle.x));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vStyle.x;
    float alpha = clamp(0.5 - d, 0.0, 1.0);
#endif
#if !defined(UI_LAYERED) && !defined(UI_TEXT)
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
#endif
}
)";

// A figure as a picture of itself (render/Sprites.h): a rectangle facing the camera, each of its six
// corners made from the vertex's number (two triangles, counter-clockwise on screen), showing the
// figure's part of one cell of the atlas. The instance holds the centre and the radius (iCentre), the
// cell's corner with the white flash and the alpha (iCell), and the figure's rectangle in the cell's
// square, -1..1 (iRect).
// The cells show a figure as the camera sees one straight ahead; one off to the side is seen along its
// own line from the eye, so its rectangle is turned about the upright axis from the camera's forward to
// that line (its heading was picked along it too). The rectangle is drawn where the front of the
// figure's sphere is, along each corner's ray from the eye (so it keeps its size on screen): the whole
// figure is behind it, so its feet and a fallen body never sink under the ground drawn after it. The
// fog is the figure's centre's, once a rectangle. vTint: the flash, the fog, the alpha.
const char* const kSpriteVertexShader = R"(
layout(location = 2) in vec4 iCentre;
layout(location = 3) in vec4 iCell;
layout(location = 4) in vec4 iRect;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uEye;
uniform vec2 uFogRange;
uniform float uCellSide;
out vec2 vUv;
out vec3 vTint;
vec3 Turned(mat2 turn, vec3 v) { return vec3(turn * v.xz, 0.0).xzy + vec3(0.0, v.y, 0.0); }
void main() {
    int i = gl_VertexID;
    vec2 c = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
    vec2 s = mix(iRect.xy, iRect.zw, c);
    float r = iCentre.w;
    vec3 toCentre = iCentre.xyz - uEye;
    vec2 f = normalize(uForward.xz);
    vec2 d = dot(toCentre.xz, toCentre.xz) > 1e-6 ? normalize(toCentre.xz) : f;
    float cs = dot(f, d), sn = f.x * d.y - f.y * d.x;
    mat2 turn = mat2(cs, sn, -sn, cs);
    vec3 corner = iCentre.xyz + (Turned(turn, uRight) * s.x + Turned(turn, uUp) * s.y) * r;
    vec3 ray = corner - uEye;
    float depth = dot(ray, Turned(turn, uForward));
    vec3 world = uEye + ray * (max(depth - r, 0.05) / max(depth, 0.05));
    float fog = clamp((distance(iCentre.xyz, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vUv = iCell.xy + (s * 0.5 + 0.5) * uCellSide;
    vTint = vec3(iCell.z, fog * fog, iCell.w);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The cells are cleared to nothing: at a figure's rim the filtered colour is part figure, part nothing,
// and divided by its cover it is the figure's own.
const char* const kSpriteFragmentShader = R"(
in vec2 vUv;
in vec3 vTint;
uniform sampler2D uCells;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uCells, vUv);
    if (c.a < 0.5) discard;
    fragColor = vec4(mix(mix(c.rgb / c.a, vec3(1.0), vTint.x), uFogColor, vTint.y), vTint.z);
}
)";

}  // namespace render
