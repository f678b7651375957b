#include "render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "render/Gl.h"
#include "render/Meshes.h"

namespace render {
namespace {

// Returns 0 on failure, with the driver's log in error and the shader object already deleted, so
// the caller has nothing to release.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(GlBackend backend, const char* vertex, const char* fragment, std::string& error,
            const std::string& defines = {}) {
    std::string prefix = ShaderPrefix(backend) + defines;
    GLuint vs = Compile(GL_VERTEX_SHADER, prefix + vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prefix + fragment, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return 0;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The sprite atlas draws the cells of at most this many Looks a frame (some 30 000 triangles each on a
// software renderer), so a battle's first frames spread them out; their units keep their parts till then.
constexpr size_t kSpriteLooksAFrame = 2;

// Ground shadows while a frame holds at most this many shapes (see Draw).
constexpr size_t kGroundShadowsUpTo = 1500, kGroundShadowsMargin = 300;

// What casts a shadow onto the ground in the light setting: shapes whose top is above the flat plots and
// whose longest side is over 0.8 m (a tree, a tower, a wall; not a soldier's arm).
bool CastsOnTheGround(const Instance& i) {
    const float* r = i.row;
    const float top = r[7] + 0.5f * (std::abs(r[4]) + std::abs(r[5]) + std::abs(r[6]));
    float longest = 0;
    for (int c = 0; c < 3; ++c)
        longest = std::max(longest, std::sqrt(r[c] * r[c] + r[4 + c] * r[4 + c] + r[8 + c] * r[8 + c]));
    return top > 0.3f && longest > 0.8f;
}

// The height of an instance's top, from the rows of its placement: the unit cube's, or for the flat
// plane mesh, which has no height of its own, its two flat sides'.
float TopOf(const Instance& i, MeshKind kind) {
    const float* r = i.row;
    return IsFlat(kind) ? r[7] + 0.5f * (std::abs(r[4]) + std::abs(r[6]))
                                   : r[7] + 0.5f * (std::abs(r[4]) + std::abs(r[5]) + std::abs(r[6]));
}
// Shapes whose top stays below this lie on the ground: plots, paving, a courtyard's sand, the ground.
constexpr float kLiesFlatBelow = 0.3f;

// Round shapes whose parts cover fewer pixels than this across take the coarse meshes (six sides),
// fewer than the second the middle ones (eight sides): the fine ones' twelve show only on big parts.
constexpr float kCoarseBelowPixels = 14, kMidBelowPixels = 48;
// A figure shorter than this on screen is drawn far (Detail): a soldier 18 pixels tall shows arms a
// pixel or two wide, and a shield the size of its head.
constexpr float kFarBelowPixels = 18;

MeshData BuildMeshOf(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return BuildBox();
        case MeshKind::Cylinder:
            return BuildCylinder();
        case MeshKind::Cone:
            return BuildCone();
        case MeshKind::Sphere:
            return BuildSphere();
        case MeshKind::Plane:
            return BuildPlane();
        case MeshKind::CoarseCylinder:
            return BuildCylinder(6);
        case MeshKind::CoarseCone:
            return BuildCone(6);
        case MeshKind::CoarseSphere:
            return BuildSphere(4, 6);
        case MeshKind::CoarsePlane:
            return BuildPlane(1);
        case MeshKind::MidCylinder:
            return BuildCylinder(8);
        case MeshKind::MidCone:
            return BuildCone(8);
        case MeshKind::MidSphere:
            return BuildSphere(5, 8);
    }
    return BuildBox();
}

// A corner of the backdrop's mesh: clip-space position and colour.
struct BackdropVertex {
    float x, y;
    uint8_t rgba[4];
};

// How far ahead of the eye shapes cast shadows: the city's whole walls, the gate defence's field up to
// where the fog thickens. Farther shapes stand in the sun.
constexpr float kShadowReach = 160;
// The picture behind a panel: the scene drawn once at a quarter of the screen's resolution, averaged
// down to a grid of colours (this many cells along the screen's longer side) and shown as a mesh whose
// colours blend from corner to corner. That is a soft blur, and it costs a frame no texture lookups: a
// software renderer pays for every filtered lookup on every pixel.
constexpr float kSnapshotScale = 0.25f;
constexpr int kBackdropCells = 64;
// How bright the kept picture shows under the panel's own shade.
constexpr Color kBackdropTint{0.86f, 0.86f, 0.9f, 1};
// Ground shadows (the light setting) lie on this plane, a little above the ground and the flat plots,
// in this colour.
constexpr float kGroundShadowHeight = 0.06f;
constexpr Color kGroundShadow{0.08f, 0.09f, 0.16f, 0.34f};

std::string ShadowDefines(const Quality& q) {
    const int taps =
        q.shadows == Quality::Shadows::Map && q.shadowMapSize > 0 ? (q.shadowTaps >= 4 ? 4 : 1) : 0;
    return "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
}

// A colour texture (RGBA8, linear filtering, clamped) of a size.
GLuint ColourTexture(int width, int height) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}
}  // namespace

struct Renderer::Gpu {
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
    };
    std::array<Mesh, kMeshKinds> meshes;
    GLuint world = 0, ui = 0;
    GLint uViewProjection = -1, uToLight = -1, uSunColor = -1, uSkyAmbient = -1, uGroundAmbient = -1,
          uEye = -1, uFogColor = -1, uFogRange = -1;
    GLint uShadowMatrix = -1, uShadowOffset = -1, uShadowMap = -1, uShadowTexel = -1;
    GLuint uiText = 0, uiLayered = 0;
    GLint uScreen = -1, uTextScreen = -1, uAtlas = -1, uLayeredScreen = -1;
    GLuint uiVao = 0, uiBuffer = 0, atlas = 0;

    // The sun's depth map.
    GLuint shadow = 0, shadowFbo = 0, shadowDepth = 0;
    GLint uLightViewProjection = -1;
    int shadowSize = 0;

    // Shadows cast on the ground (the light setting).
    GLuint groundShadow = 0;
    GLint uGroundViewProjection = -1, uGroundToLight = -1, uGroundHeight = -1, uGroundColor = -1;

    // The picture behind a panel: drawn once into `sharp`, averaged into `grid`, read back and kept as a
    // mesh of coloured corners.
    GLuint blur = 0, backdrop = 0;
    GLint uBlurPicture = -1, uBlurTexel = -1, uBlurGrid = -1, uTint = -1;
    GLuint sharpFbo = 0, sharp = 0, sharpDepth = 0, gridFbo = 0, grid = 0;
    GLuint backdropVao = 0, backdropVertices = 0, backdropIndices = 0;
    GLsizei backdropIndexCount = 0;
    GLuint emptyVao = 0;  // for the triangle that makes its own corners
    // Units as sprites: the atlas's pages (a colour texture each, with a framebuffer to draw its cells
    // in over one shared depth buffer), the sprites' program and their instance buffer.
    GLuint sprite = 0, spriteVao = 0, spriteInstances = 0, spriteDepth = 0;
    GLint uSpriteViewProjection = -1, uSpriteRight = -1, uSpriteUp = -1, uSpriteForward = -1, uSpriteEye = -1,
          uSpriteFogRange = -1, uSpriteFogColor = -1, uSpriteCellSide = -1, uSpriteCells = -1;
    std::vector<GLuint> spritePages, spriteFbos;
    int snapW = 0, snapH = 0, gridW = 0, gridH = 0;
    bool snapshotKept = false;

    void ReleaseSnapshot() {
        GLuint f[2] = {sharpFbo, gridFbo}, t[2] = {sharp, grid};
        gl::DeleteFramebuffers(2, f);
        gl::DeleteTextures(2, t);
        gl::DeleteRenderbuffers(1, &sharpDepth);
        sharpFbo = gridFbo = sharp = grid = sharpDepth = 0;
        snapW = snapH = gridW = gridH = 0;
        snapshotKept = false;
    }
    void ReleaseShadow() {
        gl::DeleteFramebuffers(1, &shadowFbo);
        gl::DeleteTextures(1, &shadowDepth);
        shadowFbo = shadowDepth = 0;
        shadowSize = 0;
    }
    // A depth texture of `size` texels a side that compares as it is sampled, and its framebuffer.
    bool MakeShadow(int size) {
        ReleaseShadow();
        gl::GenTextures(1, &shadowDepth);
        gl::BindTexture(GL_TEXTURE_2D, shadowDepth);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &shadowFbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
        const GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        shadowSize = size;
        return gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    bool MakeSnapshot(int w, int h, int gw, int gh) {
        ReleaseSnapshot();
        sharp = ColourTexture(w, h);
        grid = ColourTexture(gw, gh);
        gl::GenFramebuffers(1, &sharpFbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, sharpFbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sharp, 0);
        gl::GenRenderbuffers(1, &sharpDepth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, sharpDepth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sharpDepth);
        bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::GenFramebuffers(1, &gridFbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, gridFbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, grid, 0);
        ok = ok && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        snapW = w;
        snapH = h;
        gridW = gw;
        gridH = gh;
        return ok;
    }

    ~Gpu() {
        ReleaseShadow();
        gl::DeleteFramebuffers(static_cast<GLsizei>(spriteFbos.size()), spriteFbos.data());
        gl::DeleteTextures(static_cast<GLsizei>(spritePages.size()), spritePages.data());
        gl::DeleteRenderbuffers(1, &spriteDepth);
        gl::DeleteVertexArrays(1, &spriteVao);
        gl::DeleteBuffers(1, &spriteInstances);
        gl::DeleteProgram(sprite);
        ReleaseSnapshot();
        gl::DeleteVertexArrays(1, &emptyVao);
        gl::DeleteVertexArrays(1, &backdropVao);
        GLuint bb[2] = {backdropVertices, backdropIndices};
        gl::DeleteBuffers(2, bb);
        gl::DeleteProgram(shadow);
        gl::DeleteProgram(groundShadow);
        gl::DeleteProgram(backdrop);
        gl::DeleteProgram(blur);
        for (auto& m : meshes) {
            gl::DeleteVertexArrays(1, &m.vao);
            GLuint b[3] = {m.vertices, m.indices, m.instances};
            gl::DeleteBuffers(3, b);
        }
        gl::DeleteVertexArrays(1, &uiVao);
        gl::DeleteBuffers(1, &uiBuffer);
        gl::DeleteTextures(1, &atlas);
        gl::DeleteProgram(world);
        gl::DeleteProgram(ui);
        gl::DeleteProgram(uiText);
        gl::DeleteProgram(uiLayered);
    }
};

Renderer::Renderer() = default;
// Defined here because Gpu is complete only in this file.
Renderer::~Renderer() = default;

bool Renderer::IsSoftwareRenderer(std::string_view r) {
    for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (r.find(name) != std::string_view::npos) return true;
    return false;
}

namespace {
// Builds the world's program for a setting and looks its uniforms up.
template <class G>
bool BuildWorldProgram(G& gpu, GlBackend backend, const Quality& q, std::string& error) {
    GLuint p = Link(backend, kWorldVertexShader, kWorldFragmentShader, error, ShadowDefines(q));
    if (!p) return false;
    gl::DeleteProgram(gpu.world);
    gpu.world = p;
    auto where = [p](const char* name) { return gl::GetUniformLocation(p, name); };
    gpu.uViewProjection = where("uViewProjection");
    gpu.uToLight = where("uToLight");
    gpu.uSunColor = where("uSunColor");
    gpu.uSkyAmbient = where("uSkyAmbient");
    gpu.uGroundAmbient = where("uGroundAmbient");
    gpu.uEye = where("uEye");
    gpu.uFogColor = where("uFogColor");
    gpu.uFogRange = where("uFogRange");
    gpu.uShadowMatrix = where("uShadowMatrix");
    gpu.uShadowOffset = where("uShadowOffset");
    gpu.uShadowMap = where("uShadowMap");
    gpu.uShadowTexel = where("uShadowTexel");
    return true;
}
}  // namespace

bool Renderer::SetQuality(Quality q, std::string& error) {
    if (gpu_ && ShadowDefines(q) != ShadowDefines(quality_) && !BuildWorldProgram(*gpu_, backend_, q, error))
        return false;
    if (gpu_ && q.shadowMapSize != quality_.shadowMapSize) gpu_->ReleaseShadow();
    quality_ = q;
    return true;
}

// Runs once: built for size, as are the other seldom-run parts of this file (the browser's build builds
// the rest of it for speed).
[[gnu::cold]] bool Renderer::Init(GlBackend backend, const std::string& fontPath, std::string& error, Quality quality) {
    if (!font_.Open(fontPath)) {
        error = font_.error();
        return false;
    }
    backend_ = backend;
    quality_ = quality;
    auto gpu = std::make_unique<Gpu>();
    if (!BuildWorldProgram(*gpu, backend, quality_, error)) return false;
    gpu->ui = Link(backend, kUiVertexShader, kUiFragmentShader, error);
    if (!gpu->ui) return false;
    gpu->uiText = Link(backend, kUiVertexShader, kUiFragmentShader, error, "#define UI_TEXT 1\n");
    if (!gpu->uiText) return false;
    gpu->uiLayered = Link(backend, kUiVertexShader, kUiFragmentShader, error, "#define UI_LAYERED 1\n");
    if (!gpu->uiLayered) return false;
    gpu->shadow = Link(backend, kShadowVertexShader, kShadowFragmentShader, error, kCastsMacro);
    if (!gpu->shadow) return false;
    gpu->groundShadow =
        Link(backend, kGroundShadowVertexShader, kFlatColourFragmentShader, error, kCastsMacro);
    if (!gpu->groundShadow) return false;
    gpu->blur = Link(backend, kPictureVertexShader, kGridAverageFragmentShader, error);
    if (!gpu->blur) return false;
    gpu->backdrop =
        Link(backend, kBackdropVertexShader, kFlatColourFragmentShader, error, "#define TINTED 1\n");
    if (!gpu->backdrop) return false;
    gpu->sprite = Link(backend, kSpriteVertexShader, kSpriteFragmentShader, error);
    if (!gpu->sprite) return false;
    auto where = [](GLuint p, const char* name) { return gl::GetUniformLocation(p, name); };
    gpu->uSpriteViewProjection = where(gpu->sprite, "uViewProjection");
    gpu->uSpriteRight = where(gpu->sprite, "uRight");
    gpu->uSpriteUp = where(gpu->sprite, "uUp");
    gpu->uSpriteForward = where(gpu->sprite, "uForward");
    gpu->uSpriteEye = where(gpu->sprite, "uEye");
    gpu->uSpriteFogRange = where(gpu->sprite, "uFogRange");
    gpu->uSpriteFogColor = where(gpu->sprite, "uFogColor");
    gpu->uSpriteCellSide = where(gpu->sprite, "uCellSide");
    gpu->uSpriteCells = where(gpu->sprite, "uCells");
    gl::GenVertexArrays(1, &gpu->spriteVao);
    gl::BindVertexArray(gpu->spriteVao);
    gl::GenBuffers(1, &gpu->spriteInstances);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu->spriteInstances);
    for (unsigned a : {attrib::SpriteCentre, attrib::SpriteCell, attrib::SpriteRect}) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                                Offset(a == attrib::SpriteCentre ? 0
                                       : a == attrib::SpriteCell ? offsetof(SpriteInstance, cell)
                                                                 : offsetof(SpriteInstance, rect)));
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    gpu->uScreen = where(gpu->ui, "uScreen");
    gpu->uTextScreen = where(gpu->uiText, "uScreen");
    gpu->uLayeredScreen = where(gpu->uiLayered, "uScreen");
    gpu->uAtlas = where(gpu->uiText, "uAtlas");
    gpu->uLightViewProjection = where(gpu->shadow, "uLightViewProjection");
    gpu->uGroundViewProjection = where(gpu->groundShadow, "uViewProjection");
    gpu->uGroundToLight = where(gpu->groundShadow, "uToLight");
    gpu->uGroundHeight = where(gpu->groundShadow, "uHeight");
    gpu->uGroundColor = where(gpu->groundShadow, "uColor");
    gpu->uBlurPicture = where(gpu->blur, "uPicture");
    gpu->uBlurTexel = where(gpu->blur, "uTexel");
    gpu->uBlurGrid = where(gpu->blur, "uGrid");
    gpu->uTint = where(gpu->backdrop, "uColor");
    gl::GenVertexArrays(1, &gpu->emptyVao);
    gl::GenVertexArrays(1, &gpu->backdropVao);
    gl::BindVertexArray(gpu->backdropVao);
    gl::GenBuffers(1, &gpu->backdropVertices);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu->backdropVertices);
    gl::EnableVertexAttribArray(attrib::UiPosition);
    gl::VertexAttribPointer(attrib::UiPosition, 2, GL_FLOAT, GL_FALSE, sizeof(BackdropVertex), Offset(0));
    gl::EnableVertexAttribArray(attrib::UiColor);
    gl::VertexAttribPointer(attrib::UiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BackdropVertex),
                            Offset(offsetof(BackdropVertex, rgba)));
    gl::GenBuffers(1, &gpu->backdropIndices);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->backdropIndices);
    gl::BindVertexArray(0);

    for (int k = 0; k < kMeshKinds; ++k) {
        MeshData data = BuildMeshOf(static_cast<MeshKind>(k));
        auto& m = gpu->meshes[k];
        gl::GenVertexArrays(1, &m.vao);
        gl::BindVertexArray(m.vao);
        gl::GenBuffers(1, &m.vertices);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(attrib::Position);
        gl::VertexAttribPointer(attrib::Position, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(0));
        gl::EnableVertexAttribArray(attrib::Normal);
        gl::VertexAttribPointer(attrib::Normal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                Offset(offsetof(MeshVertex, nx)));
        gl::GenBuffers(1, &m.indices);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        gl::GenBuffers(1, &m.instances);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
        const GLsizei stride = sizeof(Instance);
        for (unsigned r = 0; r < 3; ++r) {
            gl::EnableVertexAttribArray(attrib::ModelRow0 + r);
            gl::VertexAttribPointer(attrib::ModelRow0 + r, 4, GL_FLOAT, GL_FALSE, stride,
                                    Offset(offsetof(Instance, row) + r * 4 * sizeof(float)));
            gl::VertexAttribDivisor(attrib::ModelRow0 + r, 1);
            gl::EnableVertexAttribArray(attrib::NormalRow0 + r);
            gl::VertexAttribPointer(attrib::NormalRow0 + r, 3, GL_FLOAT, GL_FALSE, stride,
                                    Offset(offsetof(Instance, normal) + r * 3 * sizeof(float)));
            gl::VertexAttribDivisor(attrib::NormalRow0 + r, 1);
        }
        gl::EnableVertexAttribArray(attrib::Color);
        gl::VertexAttribPointer(attrib::Color, 4, GL_FLOAT, GL_FALSE, stride,
                                Offset(offsetof(Instance, color)));
        gl::VertexAttribDivisor(attrib::Color, 1);
    }

    gl::GenVertexArrays(1, &gpu->uiVao);
    gl::BindVertexArray(gpu->uiVao);
    gl::GenBuffers(1, &gpu->uiBuffer);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu->uiBuffer);
    const GLsizei us = sizeof(UiVertex);
    gl::EnableVertexAttribArray(attrib::UiPosition);
    gl::VertexAttribPointer(attrib::UiPosition, 2, GL_FLOAT, GL_FALSE, us, Offset(offsetof(UiVertex, x)));
    gl::EnableVertexAttribArray(attrib::UiTexCoord);
    gl::VertexAttribPointer(attrib::UiTexCoord, 2, GL_FLOAT, GL_FALSE, us, Offset(offsetof(UiVertex, u)));
    gl::EnableVertexAttribArray(attrib::UiColor);
    gl::VertexAttribPointer(attrib::UiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, us,
                            Offset(offsetof(UiVertex, rgba)));
    gl::EnableVertexAttribArray(attrib::UiShape);
    gl::VertexAttribPointer(attrib::UiShape, 4, GL_FLOAT, GL_FALSE, us, Offset(offsetof(UiVertex, shape)));
    gl::EnableVertexAttribArray(attrib::UiStyle);
    gl::VertexAttribPointer(attrib::UiStyle, 4, GL_FLOAT, GL_FALSE, us, Offset(offsetof(UiVertex, style)));
    gl::BindVertexArray(0);

    gl::GenTextures(1, &gpu->atlas);
    gl::BindTexture(GL_TEXTURE_2D, gpu->atlas);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   font_.pixels().data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    ui_ = std::make_unique<UiBatch>(font_);
    gpu_ = std::move(gpu);
    return true;
}

namespace {
// Points a mesh's per-instance attributes at `first` in its (bound) vertex array's instance buffer, so
// a draw starts there: GL 3.3 and WebGL2 have no base instance.
void PointInstances(GLuint buffer, size_t first) {
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(Instance);
    const size_t at = first * sizeof(Instance);
    for (unsigned r = 0; r < 3; ++r) {
        gl::VertexAttribPointer(attrib::ModelRow0 + r, 4, GL_FLOAT, GL_FALSE, stride,
                                Offset(at + offsetof(Instance, row) + r * 4 * sizeof(float)));
        gl::VertexAttribPointer(attrib::NormalRow0 + r, 3, GL_FLOAT, GL_FALSE, stride,
                                Offset(at + offsetof(Instance, normal) + r * 3 * sizeof(float)));
    }
    gl::VertexAttribPointer(attrib::Color, 4, GL_FLOAT, GL_FALSE, stride, Offset(at + offsetof(Instance, color)));
}

template <typename T>
void AppendBytes(std::vector<unsigned char>& out, const T* data, size_t count) {
    const size_t at = out.size(), n = count * sizeof(T);
    if (n == 0) return;
    out.resize(at + n);
    std::memcpy(out.data() + at, data, n);
}
}  // namespace

// The world's shapes into the bound framebuffer (cleared to the sky first), lit by the sun through its
// shadow map when `shadowed`. The opaque instances must already be in their buffers (Draw uploads them
// once for the shadow pass and this one).
void Renderer::DrawWorld(const Mat4& vp, Vec3 eye, const float fog[2], bool shadowed) {
    const Environment& env = environment;
    gl::ClearColor(env.sky.r, env.sky.g, env.sky.b, 1);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Camera space is left-handed: outward counter-clockwise faces arrive clockwise on screen.
    gl::FrontFace(GL_CW);
    gl::UseProgram(gpu_->world);
    gl::UniformMatrix4fv(gpu_->uViewProjection, 1, GL_FALSE, vp.data());
    gl::Uniform3f(gpu_->uToLight, env.toSun.x, env.toSun.y, env.toSun.z);
    gl::Uniform3f(gpu_->uSunColor, env.sun.r, env.sun.g, env.sun.b);
    gl::Uniform3f(gpu_->uSkyAmbient, env.skyAmbient.r, env.skyAmbient.g, env.skyAmbient.b);
    gl::Uniform3f(gpu_->uGroundAmbient, env.groundAmbient.r, env.groundAmbient.g, env.groundAmbient.b);
    gl::Uniform3f(gpu_->uEye, eye.x, eye.y, eye.z);
    gl::Uniform3f(gpu_->uFogColor, env.sky.r, env.sky.g, env.sky.b);
    gl::Uniform2f(gpu_->uFogRange, fog[0], fog[1]);
    if (gpu_->uShadowMap >= 0) {
        // Without a map this frame (nothing casts), everything samples as lit: the matrix puts every
        // point in front of the map's near side.
        Mat4 toMap =
            Mat4::Translate({0.5f, 0.5f, 0.5f}) * Mat4::Scale({0.5f, 0.5f, 0.5f}) * sun_.viewProjection;
        if (!shadowed) toMap = Mat4::Scale({0, 0, 0});
        gl::UniformMatrix4fv(gpu_->uShadowMatrix, 1, GL_FALSE, toMap.data());
        gl::Uniform1f(gpu_->uShadowOffset, sun_.texelMetres * 1.5f);
        const float texel = 1.f / static_cast<float>(std::max(gpu_->shadowSize, 1));
        gl::Uniform2f(gpu_->uShadowTexel, texel, texel);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, gpu_->shadowDepth);
        gl::Uniform1i(gpu_->uShadowMap, 1);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    auto drawAll = [&](std::array<std::vector<Instance>, kMeshKinds>& lists, bool upload) {
        for (int k = 0; k < kMeshKinds; ++k) {
            auto& list = lists[k];
            if (list.empty()) continue;
            auto& m = gpu_->meshes[k];
            gl::BindVertexArray(m.vao);
            if (upload) {
                gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
                gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                               GL_STREAM_DRAW);
            }
            gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                      static_cast<GLsizei>(list.size()));
        }
    };
    gl::Disable(GL_BLEND);
    // What stands first, then the layers on the ground (see Draw). Each batch is handed to the driver
    // as soon as it is issued: a software renderer then fills its pixels on its own thread while this
    // one transforms the next batch's vertices.
    for (int k = 0; k < kMeshKinds; ++k) {
        const size_t n = std::min(standing_[k], world_.opaque[k].size());
        if (n == 0) continue;
        gl::BindVertexArray(gpu_->meshes[k].vao);
        gl::DrawElementsInstanced(GL_TRIANGLES, gpu_->meshes[k].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(n));
        gl::Flush();
    }
    DrawSprites(vp, eye, fog, false);
    for (int k = 0; k < kMeshKinds; ++k) {
        const size_t first = std::min(standing_[k], world_.opaque[k].size());
        const size_t n = world_.opaque[k].size() - first;
        if (n == 0) continue;
        auto& m = gpu_->meshes[k];
        gl::BindVertexArray(m.vao);
        if (first > 0) PointInstances(m.instances, first);
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(n));
        if (first > 0) PointInstances(m.instances, 0);
    }
    gl::Flush();
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (quality_.shadows == Quality::Shadows::Ground && groundShadowsOn_) {
        // Every shape flattened along the sun's rays onto a plane just above the ground, in one dark
        // see-through colour. All of it lies in that plane, so where two shadows overlap the second
        // fails the depth test the first wrote: a pixel darkens once, however many shapes shade it.
        // Anything standing on the ground hides the shadow behind it; walls and roofs take none.
        // Of a closed shape, the faces toward the sun flattened cover its whole shadow, and they stay
        // front faces seen from above; the faces away from it would only fill the same pixels again.
        gl::DepthFunc(GL_LESS);
        gl::UseProgram(gpu_->groundShadow);
        gl::UniformMatrix4fv(gpu_->uGroundViewProjection, 1, GL_FALSE, vp.data());
        gl::Uniform3f(gpu_->uGroundToLight, env.toSun.x, env.toSun.y, env.toSun.z);
        gl::Uniform1f(gpu_->uGroundHeight, kGroundShadowHeight);
        gl::Uniform4f(gpu_->uGroundColor, kGroundShadow.r, kGroundShadow.g, kGroundShadow.b, kGroundShadow.a);
        // Only the big shapes go through (trees, towers, walls): a software renderer's time is the
        // vertices it shades, and units lie on blobs of their own.
        for (int k = 0; k < kMeshKinds; ++k) {
            auto& casters = groundCasters_[k];
            casters.clear();
            if (IsFlat(static_cast<MeshKind>(k))) continue;
            for (const Instance& i : world_.opaque[k])
                if (CastsOnTheGround(i)) casters.push_back(i);
            if (casters.empty()) continue;
            auto& m = gpu_->meshes[k];
            gl::BindVertexArray(m.vao);
            gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(casters.size() * sizeof(Instance)), casters.data(),
                           GL_STREAM_DRAW);
            gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                      static_cast<GLsizei>(casters.size()));
        }
        gl::DepthFunc(GL_LEQUAL);
        gl::UseProgram(gpu_->world);
    }
    gl::DepthMask(GL_FALSE);
    drawAll(world_.transparent, true);
    DrawSprites(vp, eye, fog, true);
    gl::DepthMask(GL_TRUE);
    // The transparent lists took the buffers: the opaque ones go back for the next pass of this frame.
    for (int k = 0; k < kMeshKinds; ++k)
        if ((!world_.transparent[k].empty() || !groundCasters_[k].empty()) && !world_.opaque[k].empty()) {
            gl::BindBuffer(GL_ARRAY_BUFFER, gpu_->meshes[k].instances);
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(world_.opaque[k].size() * sizeof(Instance)),
                           world_.opaque[k].data(), GL_STREAM_DRAW);
        }
}

// Draws the atlas's cells not drawn yet: each figure with the world's program, into its square of its
// page, lit by the sun of the atlas's view and without fog (the sprite takes its own). Leaves the world's
// program in use and the instance buffers to be filled again. Seldom run: built small.
[[gnu::cold]] void Renderer::DrawSpriteCells() {
    const std::vector<int> undrawn = sprites_.TakeUndrawn(kSpriteLooksAFrame);
    if (undrawn.empty()) return;
    auto& g = *gpu_;
    while (g.spritePages.size() < static_cast<size_t>(sprites_.pages())) {
        if (!g.spriteDepth) {
            gl::GenRenderbuffers(1, &g.spriteDepth);
            gl::BindRenderbuffer(GL_RENDERBUFFER, g.spriteDepth);
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSpritePagePixels, kSpritePagePixels);
        }
        GLuint page = ColourTexture(kSpritePagePixels, kSpritePagePixels), fbo = 0;
        gl::GenFramebuffers(1, &fbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.spriteDepth);
        g.spritePages.push_back(page);
        g.spriteFbos.push_back(fbo);
    }
    const Environment& env = environment;
    const Vec3 sun = sprites_.toSun();
    gl::UseProgram(g.world);
    gl::Uniform3f(g.uToLight, sun.x, sun.y, sun.z);
    gl::Uniform3f(g.uSunColor, env.sun.r, env.sun.g, env.sun.b);
    gl::Uniform3f(g.uSkyAmbient, env.skyAmbient.r, env.skyAmbient.g, env.skyAmbient.b);
    gl::Uniform3f(g.uGroundAmbient, env.groundAmbient.r, env.groundAmbient.g, env.groundAmbient.b);
    gl::Uniform3f(g.uEye, 0, 0, 0);
    gl::Uniform2f(g.uFogRange, 1e8f, 2e8f);
    if (g.uShadowMap >= 0) {
        const Mat4 lit = Mat4::Scale({0, 0, 0});  // every point in front of the map: in the sun
        gl::UniformMatrix4fv(g.uShadowMatrix, 1, GL_FALSE, lit.data());
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, g.shadowDepth);
        gl::Uniform1i(g.uShadowMap, 1);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_SCISSOR_TEST);
    gl::ClearColor(0, 0, 0, 0);
    WorldFrame cell;
    for (int e : undrawn) {
        const SpriteAtlas::Entry& entry = sprites_.entry(e);
        gl::BindFramebuffer(GL_FRAMEBUFFER, g.spriteFbos[static_cast<size_t>(entry.page)]);
        for (int pose = 0; pose < kSpritePoses; ++pose)
            for (int heading = 0; heading < kSpriteHeadings; ++heading) {
                const Mat4 vp = sprites_.CellFrame(e, pose, heading, cell);
                const auto corner = sprites_.CellCorner(entry, pose, heading);
                const int x = static_cast<int>(std::lround(corner[0] * kSpritePagePixels));
                const int y = static_cast<int>(std::lround(corner[1] * kSpritePagePixels));
                gl::Viewport(x, y, kSpriteCellPixels, kSpriteCellPixels);
                gl::Scissor(x, y, kSpriteCellPixels, kSpriteCellPixels);
                gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                gl::UniformMatrix4fv(g.uViewProjection, 1, GL_FALSE, vp.data());
                for (int k = 0; k < kMeshKinds; ++k) {
                    const auto& list = cell.opaque[k];
                    if (list.empty()) continue;
                    auto& m = g.meshes[k];
                    gl::BindVertexArray(m.vao);
                    gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
                    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                                   GL_STREAM_DRAW);
                    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                              static_cast<GLsizei>(list.size()));
                }
            }
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
}

// The frame's sprites, each page's in one call: the ones that stand whole, or the fading ones (blended,
// after the see-through shapes). Leaves the world's program in use.
void Renderer::DrawSprites(const Mat4& vp, Vec3 eye, const float fog[2], bool fading) {
    auto& g = *gpu_;
    const size_t pages = std::min(world_.sprites.size(), g.spritePages.size());
    auto range = [&](size_t p, size_t& first, size_t& n) {
        const size_t solid = std::min(p < solidSprites_.size() ? solidSprites_[p] : 0, world_.sprites[p].size());
        first = fading ? solid : 0;
        n = fading ? world_.sprites[p].size() - solid : solid;
    };
    size_t any = 0;
    for (size_t p = 0; p < pages; ++p) {
        size_t first = 0, n = 0;
        range(p, first, n);
        any += n;
    }
    if (any == 0) return;
    const Environment& env = environment;
    const Vec3 right = spriteCamera_ * Vec3{1, 0, 0}, up = spriteCamera_ * Vec3{0, 1, 0},
               forward = spriteCamera_ * Vec3{0, 0, 1};
    gl::UseProgram(g.sprite);
    gl::UniformMatrix4fv(g.uSpriteViewProjection, 1, GL_FALSE, vp.data());
    gl::Uniform3f(g.uSpriteRight, right.x, right.y, right.z);
    gl::Uniform3f(g.uSpriteUp, up.x, up.y, up.z);
    gl::Uniform3f(g.uSpriteForward, forward.x, forward.y, forward.z);
    gl::Uniform3f(g.uSpriteEye, eye.x, eye.y, eye.z);
    gl::Uniform2f(g.uSpriteFogRange, fog[0], fog[1]);
    gl::Uniform3f(g.uSpriteFogColor, env.sky.r, env.sky.g, env.sky.b);
    gl::Uniform1f(g.uSpriteCellSide, SpriteAtlas::CellSide());
    gl::Uniform1i(g.uSpriteCells, 0);
    gl::Disable(GL_CULL_FACE);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(g.spriteVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.spriteInstances);
    for (size_t p = 0; p < pages; ++p) {
        size_t first = 0, n = 0;
        range(p, first, n);
        if (n == 0) continue;
        gl::BindTexture(GL_TEXTURE_2D, g.spritePages[p]);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(SpriteInstance)), world_.sprites[p].data() + first,
                       GL_STREAM_DRAW);
        gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(n));
    }
    if (!fading) gl::Flush();
    gl::Enable(GL_CULL_FACE);
    gl::UseProgram(g.world);
}

size_t OrderOpaque(std::vector<Instance>& list, MeshKind kind, Vec3 eye, Vec3 forward) {
    struct Key {
        bool flat;
        float order, depth;
        size_t index;
        bool operator<(const Key& b) const {
            if (flat != b.flat) return b.flat;
            if (order != b.order) return order < b.order;
            if (depth != b.depth) return depth < b.depth;
            return index < b.index;
        }
    };
    thread_local std::vector<Key> keys;
    thread_local std::vector<Instance> sorted;
    keys.clear();
    size_t standing = 0;
    for (size_t n = 0; n < list.size(); ++n) {
        const Instance& i = list[n];
        const float top = TopOf(i, kind);
        const float depth = Vec3::Dot(Vec3{i.row[3], i.row[7], i.row[11]} - eye, forward);
        const bool flat = top < kLiesFlatBelow;
        standing += flat ? 0 : 1;
        keys.push_back({flat, flat ? -top : depth, depth, n});
    }
    std::sort(keys.begin(), keys.end());
    sorted.clear();
    for (const Key& key : keys) sorted.push_back(list[key.index]);
    list.swap(sorted);
    return standing;
}

bool Renderer::Draw(const Runtime& runtime, int width, int height, double now, bool onlyIfChanged) {
    if (!Prepare(runtime, width, height, now, onlyIfChanged)) return false;
    Submit();
    return true;
}

bool Renderer::Prepare(const Runtime& runtime, int width, int height, double now, bool onlyIfChanged) {
    const Environment& env = environment;
    stats_ = {};
    prepared_.ready = false;

    // First what the frame shows, worked out on the CPU; then, when it differs from the last frame
    // drawn (or always, unless asked otherwise), the GL work.
    Camera* camera = Camera::main();
    world_.Clear();
    Mat4 vp{};
    Vec3 eye{};
    float fog[2] = {0, 0};
    bool shadowed = false;
    if (camera) {
        world_.unitShadowsTowardSun.reset();
        if (quality_.shadows == Quality::Shadows::Ground && groundShadowsOn_)
            world_.unitShadowsTowardSun = env.toSun;
        eye = camera->gameObject().position();
        const Vec3 forward = camera->gameObject().forward();
        const float pixelsPerMetre =
            camera->orthographic
                ? float(height) / (2 * std::max(camera->orthographicSize, 1e-3f))
                : float(height) / (2 * std::tan(camera->fieldOfView * Mathf::Deg2Rad * 0.5f));
        world_.detailView = WorldFrame::DetailView{eye, forward, pixelsPerMetre, kFarBelowPixels,
                                                   camera->orthographic};
        world_.spriteView.reset();
        if (quality_.spritesBelowPixels > 0 && !camera->orthographic) {
            spriteCamera_ = camera->gameObject().rotation();
            sprites_.SetView(spriteCamera_, env.toSun);
            world_.spriteView = WorldFrame::SpriteView{&sprites_, quality_.spritesBelowPixels};
        }
        CollectWorld(runtime, now, poses_, world_);
        vp = camera->ViewProjectionMatrix();
        CullOutsideView(world_, vp);
        // Sprites that stand whole before the fading ones, which blend over what is behind them. Their
        // order among themselves saves nothing: a picture with see-through texels is shaded before its
        // depth is tested (llvmpipe), hidden or not.
        solidSprites_.assign(world_.sprites.size(), 0);
        for (size_t p = 0; p < world_.sprites.size(); ++p) {
            auto& list = world_.sprites[p];
            solidSprites_[p] = static_cast<size_t>(
                std::partition(list.begin(), list.end(), [](const SpriteInstance& a) { return a.alpha >= 1; }) -
                list.begin());
        }
        stats_.sprites = world_.SpriteCount();
        // The sun's box is fitted before the ground joins: the ground receives shadows, it casts none.
        shadowed = quality_.shadows == Quality::Shadows::Map && quality_.shadowMapSize > 0 &&
                   FitSunView(world_, env.toSun, eye, forward, kShadowReach, quality_.shadowMapSize, sun_);
        // The ground follows the camera so it never ends in view.
        AddInstance(world_, MeshKind::Plane,
                    Mat4::Translate({eye.x, env.groundHeight, eye.z}) *
                        Mat4::Scale({env.groundSize, 1, env.groundSize}),
                    env.ground);
        HideCoveredLayers(world_, kLiesFlatBelow);
        if (!camera->orthographic) CoarsenSmallParts(world_, eye, forward, pixelsPerMetre, kCoarseBelowPixels, kMidBelowPixels);
        stats_.instances = world_.InstanceCount();
        for (int k = 0; k < kMeshKinds; ++k) {
            stats_.byMesh[k] = world_.opaque[k].size() + world_.transparent[k].size();
            stats_.triangles += stats_.byMesh[k] * size_t(gpu_->meshes[k].indexCount / 3);
        }
        stats_.triangles += 2 * stats_.sprites;
        // Ground shadows cost a software renderer about as much again as the shapes that cast them: a
        // crowded field (hundreds of soldiers) goes without them, with a margin either way so they do
        // not flicker on and off as a fight swells and thins.
        // A sprite counts as the shapes it stands for: its blob on the ground is as dear as before.
        const size_t crowd = stats_.instances + world_.spriteShapes;
        if (groundShadowsOn_ && crowd > kGroundShadowsUpTo + kGroundShadowsMargin) groundShadowsOn_ = false;
        if (!groundShadowsOn_ && crowd < kGroundShadowsUpTo) groundShadowsOn_ = true;
        // Opaque shapes in the order that leaves the fewest pixels to shade (OrderOpaque); see-through
        // ones farthest first, so they blend over what is behind them.
        auto depth = [&](const Instance& i) {
            return Vec3::Dot(Vec3{i.row[3], i.row[7], i.row[11]} - eye, forward);
        };
        for (int k = 0; k < kMeshKinds; ++k)
            standing_[k] = OrderOpaque(world_.opaque[k], static_cast<MeshKind>(k), eye, forward);
        for (auto& list : world_.transparent)
            std::sort(list.begin(), list.end(),
                      [&](const Instance& a, const Instance& b) { return depth(a) > depth(b); });
        fog[1] = std::min(env.fogEnd, camera->farClip);
        fog[0] = std::min(env.fogStart, fog[1] * 0.5f);
    }

    // The 2D layer: bars over the world, then the UI back to front.
    ui_->Clear();
    ui_->SetScreen(float(width), float(height));
    drawnTexts_.clear();
    if (camera) BuildBars(*ui_, world_.bars, *camera, float(height));
    if (camera) BuildLabels(*ui_, world_.labels, *camera, float(height));
    const std::vector<UiNode> nodes = Ui::DrawList();
    BuildUi(*ui_, nodes, &drawnTexts_);
    const auto& verts = ui_->vertices();
    stats_.uiVertices = verts.size();
    stats_.texts = drawnTexts_.size();

    // Under a panel the scene shows as it was when the panel opened: a picture kept from that frame.
    const bool backdrop = ui_->coverFrom() && ui_->coverIsBackdrop();
    const int snapW = std::max(1, int(width * kSnapshotScale)),
              snapH = std::max(1, int(height * kSnapshotScale));
    const bool snapshotSize = gpu_->snapW == snapW && gpu_->snapH == snapH;
    const bool takeSnapshot = backdrop && camera && !(gpu_->snapshotKept && snapshotSize);
    if (!backdrop) gpu_->snapshotKept = false;
    if (takeSnapshot) {
        if (!snapshotUi_) snapshotUi_ = std::make_unique<UiBatch>(font_);
        snapshotUi_->Clear();
        snapshotUi_->SetScreen(float(width), float(height));
        BuildBars(*snapshotUi_, world_.bars, *camera, float(height));
        BuildLabels(*snapshotUi_, world_.labels, *camera, float(height));
        BuildUi(*snapshotUi_, nodes, nullptr, UiLayer::BelowTopPanel);
        ++snapshots_;
    }
    const bool worldShown = camera && !ui_->coverFrom();

    if (onlyIfChanged) {
        // Everything the GL work below reads, byte for byte.
        frame_.clear();
        const int head[4] = {width, height, camera ? 1 : 0, worldShown || takeSnapshot ? 1 : 0};
        AppendBytes(frame_, head, 4);
        AppendBytes(frame_, &snapshots_, 1);
        AppendBytes(frame_, &quality_, 1);
        if (worldShown || takeSnapshot) {
            AppendBytes(frame_, &env, 1);
            AppendBytes(frame_, vp.data(), 16);
            AppendBytes(frame_, &eye, 1);
            AppendBytes(frame_, fog, 2);
            for (const auto* lists : {&world_.opaque, &world_.transparent})
                for (const auto& list : *lists) {
                    const size_t n = list.size();
                    AppendBytes(frame_, &n, 1);
                    AppendBytes(frame_, list.data(), n);
                }
            for (const auto& list : world_.sprites) {
                const size_t n = list.size();
                AppendBytes(frame_, &n, 1);
                AppendBytes(frame_, list.data(), n);
            }
            AppendBytes(frame_, &spriteCamera_, 1);
        }
        AppendBytes(frame_, verts.data(), verts.size());
        if (frame_ == lastFrame_) return false;
        std::swap(frame_, lastFrame_);
    } else {
        lastFrame_.clear();
    }
    Prepared& f = prepared_;
    f = {true, width, height, camera != nullptr, vp, eye, {fog[0], fog[1]}, shadowed, backdrop, takeSnapshot,
         worldShown};
    return true;
}

void Renderer::Submit() {
    if (!prepared_.ready) return;
    prepared_.ready = false;
    const Environment& env = environment;
    const auto& [ready, width, height, camera, vp, eye, fog, shadowedAsked, backdrop, takeSnapshot, worldShown] =
        prepared_;
    (void)ready;
    bool shadowed = shadowedAsked;
    const auto& verts = ui_->vertices();

    GLint out = 0;
    gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &out);
    auto bindOut = [&] { gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(out)); };

    if (worldShown || takeSnapshot) {
        DrawSpriteCells();
        // The opaque instances go up once, for the sun's pass and the view's.
        for (int k = 0; k < kMeshKinds; ++k) {
            const auto& list = world_.opaque[k];
            if (list.empty()) continue;
            gl::BindBuffer(GL_ARRAY_BUFFER, gpu_->meshes[k].instances);
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                           GL_STREAM_DRAW);
        }
        // The world's shader samples the map whenever the setting has shadows, so it exists even on a
        // frame where nothing casts.
        if (quality_.shadows == Quality::Shadows::Map && quality_.shadowMapSize > 0 &&
            (gpu_->shadowSize != quality_.shadowMapSize || !gpu_->shadowFbo) &&
            !gpu_->MakeShadow(quality_.shadowMapSize))
            shadowed = false;
        if (shadowed) {
            // Depth from the sun, back faces only: a lit face never shades itself, and flat planes on the
            // ground (plots, roads, the ground itself) cast nothing.
            gl::BindFramebuffer(GL_FRAMEBUFFER, gpu_->shadowFbo);
            gl::Viewport(0, 0, gpu_->shadowSize, gpu_->shadowSize);
            gl::DepthMask(GL_TRUE);
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            gl::Enable(GL_DEPTH_TEST);
            gl::DepthFunc(GL_LESS);
            gl::Enable(GL_CULL_FACE);
            gl::FrontFace(GL_CW);
            gl::CullFace(GL_FRONT);
            gl::Disable(GL_BLEND);
            gl::UseProgram(gpu_->shadow);
            gl::UniformMatrix4fv(gpu_->uLightViewProjection, 1, GL_FALSE, sun_.viewProjection.data());
            for (int k = 0; k < kMeshKinds; ++k) {
                if (IsFlat(static_cast<MeshKind>(k)) || world_.opaque[k].empty()) continue;
                auto& m = gpu_->meshes[k];
                gl::BindVertexArray(m.vao);
                gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                          static_cast<GLsizei>(world_.opaque[k].size()));
            }
            gl::CullFace(GL_BACK);
        }
    }

    if (takeSnapshot) TakeSnapshot(width, height, vp, eye, fog.data(), shadowed);
    bindOut();
    gl::Viewport(0, 0, width, height);

    if (worldShown) {
        DrawWorld(vp, eye, fog.data(), shadowed);
    } else {
        const Color clear = backdrop ? kOverlayFill : env.sky;
        gl::ClearColor(clear.r, clear.g, clear.b, 1);
        gl::DepthMask(GL_TRUE);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);

    if (backdrop && camera && gpu_->snapshotKept) {
        gl::Disable(GL_BLEND);
        gl::UseProgram(gpu_->backdrop);
        gl::Uniform4f(gpu_->uTint, kBackdropTint.r, kBackdropTint.g, kBackdropTint.b, 1);
        gl::BindVertexArray(gpu_->backdropVao);
        gl::DrawElements(GL_TRIANGLES, gpu_->backdropIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }

    // Under a screen-filling panel neither the world nor the UI below it is drawn live: a loading screen
    // over the title over the ground was three full screens of pixels a frame, and is one.
    const size_t firstVertex = ui_->coverFrom().value_or(0);
    DrawUi(verts, firstVertex, width, height);
    gl::BindVertexArray(0);
}

// UI triangles from `first` on, blended over what is there: runs of shapes and runs of text, each by its
// own program, in the order they were laid out.
void Renderer::DrawUi(const std::vector<UiVertex>& verts, size_t first, int width, int height) {
    if (verts.size() <= first) return;
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(gpu_->uiText);
    gl::Uniform2f(gpu_->uTextScreen, float(width), float(height));
    gl::Uniform1i(gpu_->uAtlas, 0);
    gl::UseProgram(gpu_->uiLayered);
    gl::Uniform2f(gpu_->uLayeredScreen, float(width), float(height));
    gl::UseProgram(gpu_->ui);
    gl::Uniform2f(gpu_->uScreen, float(width), float(height));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, gpu_->atlas);
    gl::BindVertexArray(gpu_->uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu_->uiBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr((verts.size() - first) * sizeof(UiVertex)),
                   verts.data() + first, GL_STREAM_DRAW);
    // The program a triangle takes by its mode: shapes, text, layered rectangles.
    // An opaque rectangle takes the shapes' program without blending: nothing behind it is read.
    const GLuint programs[4] = {gpu_->ui, gpu_->uiText, gpu_->uiLayered, gpu_->ui};
    auto programOf = [](const UiVertex& v) {
        return v.style[3] < 0.5f ? 0 : v.style[3] < 1.5f ? 1 : v.style[3] < kOpaqueMode - 0.5f ? 2 : 3;
    };
    int program = 0;
    size_t runStart = first;
    auto flush = [&](size_t end) {
        if (end > runStart)
            gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart - first),
                           static_cast<GLsizei>(end - runStart));
        runStart = end;
    };
    // Triangles never mix modes (a quad or a sweep is one or the other), so runs split on whole ones.
    for (size_t i = first; i < verts.size(); i += 3) {
        const int p = programOf(verts[i]);
        if (p == program) continue;
        flush(i);
        if ((p == 3) != (program == 3)) (p == 3 ? gl::Disable : gl::Enable)(GL_BLEND);
        program = p;
        gl::UseProgram(programs[p]);
    }
    flush(verts.size());
    if (program == 3) gl::Enable(GL_BLEND);
}

// The scene as it stands, world and interface below the top panel, drawn small, averaged down to a
// grid of colours and kept as the backdrop's mesh. Runs on the frame a panel opens (and when the screen's
// size changes under it), never on the frames after.
[[gnu::cold]] void Renderer::TakeSnapshot(int width, int height, const Mat4& vp, Vec3 eye,
                            const float fog[2], bool shadowed) {
    const int sw = std::max(1, int(width * kSnapshotScale)), sh = std::max(1, int(height * kSnapshotScale));
    const float longer = float(std::max(width, height));
    const int cellsX = std::max(1, int(std::lround(kBackdropCells * width / longer)));
    const int cellsY = std::max(1, int(std::lround(kBackdropCells * height / longer)));
    const int gw = cellsX + 1, gh = cellsY + 1;  // one colour a corner
    if ((gpu_->snapW != sw || gpu_->snapH != sh || gpu_->gridW != gw || gpu_->gridH != gh ||
         !gpu_->sharpFbo) &&
        !gpu_->MakeSnapshot(sw, sh, gw, gh)) {
        gpu_->ReleaseSnapshot();
        return;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, gpu_->sharpFbo);
    gl::Viewport(0, 0, sw, sh);
    DrawWorld(vp, eye, fog, shadowed);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    // The interface's vertices are in screen pixels: the shader's screen size maps them onto the smaller
    // picture.
    DrawUi(snapshotUi_->vertices(), snapshotUi_->coverFrom().value_or(0), width, height);

    // Each corner's colour: the average of the picture around it, half a cell each way.
    gl::Disable(GL_BLEND);
    gl::BindFramebuffer(GL_FRAMEBUFFER, gpu_->gridFbo);
    gl::Viewport(0, 0, gw, gh);
    gl::UseProgram(gpu_->blur);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, gpu_->sharp);
    gl::Uniform1i(gpu_->uBlurPicture, 0);
    gl::Uniform2f(gpu_->uBlurTexel, 0.33f / float(cellsX), 0.33f / float(cellsY));
    gl::Uniform2f(gpu_->uBlurGrid, float(cellsX), float(cellsY));
    gl::BindVertexArray(gpu_->emptyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<Rgba> colours(static_cast<size_t>(gw) * gh);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, gw, gh, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());

    std::vector<BackdropVertex> vertices;
    vertices.reserve(colours.size());
    for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i) {
            const Rgba& c = colours[static_cast<size_t>(j) * gw + i];
            vertices.push_back({-1 + 2.f * i / cellsX, -1 + 2.f * j / cellsY, {c.r, c.g, c.b, 255}});
        }
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(cellsX) * cellsY * 6);
    for (int j = 0; j < cellsY; ++j)
        for (int i = 0; i < cellsX; ++i) {
            auto a = static_cast<uint16_t>(j * gw + i), b = static_cast<uint16_t>(a + 1);
            auto c = static_cast<uint16_t>(a + gw), d = static_cast<uint16_t>(c + 1);
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    gl::BindVertexArray(gpu_->backdropVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu_->backdropVertices);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(BackdropVertex)), vertices.data(),
                   GL_STATIC_DRAW);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                   GL_STATIC_DRAW);
    gpu_->backdropIndexCount = static_cast<GLsizei>(indices.size());
    gl::BindVertexArray(0);
    gpu_->snapshotKept = true;
}

RenderTarget::~RenderTarget() { Release(); }

// Sets the names back to 0, so a second call does nothing; both Create and the destructor rely on
// that.
void RenderTarget::Release() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (resolveFbo_) gl::DeleteFramebuffers(1, &resolveFbo_);
    GLuint rbs[3] = {colour_, depth_, resolveColour_};
    for (GLuint rb : rbs)
        if (rb) gl::DeleteRenderbuffers(1, &rb);
    fbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
}

// Can be called again to change size or sample count, as it releases the old buffers first. On
// success the new target is left bound. On failure the partly built objects stay in the members
// until the next Create or the destructor.
bool RenderTarget::Create(int width, int height, int samples, std::string& error) {
    Release();
    width_ = width;
    height_ = height;
    // 0 stands for no multisampling: 1 or less becomes 0, while 4 stays 4. The other methods test
    // this value to know whether a resolve framebuffer exists.
    samples_ = samples > 1 ? samples : 0;
    auto storage = [&](GLuint& rb, GLenum format, int s) {
        gl::GenRenderbuffers(1, &rb);
        gl::BindRenderbuffer(GL_RENDERBUFFER, rb);
        if (s > 1)
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, width, height);
        else
            gl::RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    storage(colour_, GL_RGBA8, samples_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    // Colour and depth use the same sample count, since GL reports a framebuffer with mixed counts
    // as incomplete.
    storage(depth_, GL_DEPTH24_STENCIL8, samples_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "off-screen framebuffer incomplete";
        return false;
    }
    // ReadPixels cannot read a multisampled framebuffer, so a second one with plain colour storage
    // receives the resolved image. It needs no depth, because nothing is drawn into it except by
    // the copy.
    if (samples_) {
        gl::GenFramebuffers(1, &resolveFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        storage(resolveColour_, GL_RGBA8, 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "resolve framebuffer incomplete";
            return false;
        }
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void RenderTarget::Bind() const { gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_); }

// Ends with fbo_ bound for drawing and reading, whatever was bound before, so more frames can
// follow without another Bind.
Picture RenderTarget::Read() const {
    if (samples_) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // This copy merges the samples of each pixel into one. Source and destination rectangles
        // have the same size, which GL requires when resolving.
        gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Binding GL_FRAMEBUFFER sets the read side too, so ReadFramebuffer gets the resolved
        // pixels.
        gl::BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    Picture p = ReadFramebuffer(width_, height_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return p;
}

// Reads from the framebuffer currently bound for reading, starting at its lower left corner; the
// caller binds the right one first.
Picture ReadFramebuffer(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<size_t>(width) * height);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.pixels.data());
    // Whatever alpha blending left in the target is dropped, so the picture comes out fully
    // opaque.
    for (auto& px : p.pixels) px.a = 255;
    // GL delivers the bottom row first, while Picture keeps the top row first.
    p.FlipVertically();
    return p;
}

}  // namespace render
