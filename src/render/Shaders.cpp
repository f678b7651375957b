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
// stage is where the time goes, so it only passes the colour on.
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

out vec4 vColor;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(vec3(dot(iNormal0, aNormal), dot(iNormal1, aNormal), dot(iNormal2, aNormal)));
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
    vec3 lit = iColor.rgb * (ambient + uSunColor * sun);
    float fog = clamp((distance(world, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, fog * fog), iColor.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kWorldFragmentShader = R"(
in vec4 vColor;

out vec4 fragColor;

void main() {
    fragColor = vColor;
}
)";

// UI quads in pixels. Shapes (rectangles with round corners, discs) are cut by a distance function of
// the quad's own coordinates, text by the distance field in the font atlas; both antialias over about
// one pixel, so panels stay crisp at any size.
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

void main() {
    float alpha;
    if (vStyle.w < 0.5) {
        // Rounded rectangle: signed distance in pixels, negative inside.
        vec2 q = abs(vShape.xy) - (vShape.zw - vec2(vStyle.x));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vStyle.x;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    } else {
        float field = texture(uAtlas, vTexCoord).r;
        float w = max(fwidth(field) * 0.75, vStyle.z);
        alpha = smoothstep(vStyle.y - w, vStyle.y + w, field);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

}  // namespace render
