#pragma once
// Draws what the scene holds: the main camera's view of every object with a Look (lit by one sun, over
// a ground plane, under a sky), the health bars above them, and the UI on top. It knows nothing of the
// game: a new building or unit needs a Look, not code here.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Look.h"
#include "render/Font.h"
#include "render/Image.h"
#include "render/Shaders.h"
#include "render/Sprites.h"
#include "render/UiDraw.h"
#include "render/WorldDraw.h"

class Runtime;

namespace render {

// The light and the backdrop of every scene: a warm afternoon sun from behind the viewer's left.
struct Environment {
    Color sky{0.55f, 0.74f, 0.92f, 1};
    Color ground{0.42f, 0.6f, 0.3f, 1};
    Vec3 toSun = Vec3{-0.45f, 0.8f, -0.4f}.Normalized();
    Color sun{0.78f, 0.74f, 0.66f, 1};
    Color skyAmbient{0.46f, 0.5f, 0.56f, 1};
    Color groundAmbient{0.3f, 0.28f, 0.24f, 1};
    float fogStart = 90, fogEnd = 420;
    float groundSize = 1000;      // reaches past the fog's end in every direction
    float groundHeight = -0.02f;  // just under y = 0, so scene planes at 0 win
};

// How much of the light a frame works out. With a GPU the sun casts through a shadow map onto
// everything; a software renderer shades every pixel on one core and a filtered lookup a pixel costs it
// more than the whole scene, so its setting casts shadows onto the ground alone, drawn as flattened
// shapes (no lookups at all).
struct Quality {
    enum class Shadows { Map, Ground, None };
    Shadows shadows = Shadows::Map;
    int shadowMapSize = 2048;  // texels along the map's side
    int shadowTaps = 4;        // filtered lookups a pixel: 1 (a 2×2 soft edge) or 4 (softer)
    // Units shorter than this on screen (pixels) are drawn as sprites (render/Sprites.h): with a GPU
    // none are, it has triangles to spare; a software renderer draws every one so, since the triangles
    // of a crowd are what its frame goes on.
    float spritesBelowPixels = 0;
    static constexpr float kEveryUnit = 1e9f;
    static Quality Full() { return {}; }
    static Quality Light() { return {Shadows::Ground, 0, 0, kEveryUnit}; }
    static Quality Plain() { return {Shadows::None, 0, 0, kEveryUnit}; }  // the sky's and the sun's light, no shadows
    friend bool operator==(const Quality&, const Quality&) = default;
};

struct FrameStats {
    size_t instances = 0;
    size_t triangles = 0;  // of the world's shapes, after culling and levels of detail
    size_t sprites = 0;    // units drawn as sprites (two triangles each, counted in `triangles`)
    std::array<size_t, kMeshKinds> byMesh{};  // instances of each mesh
    size_t uiVertices = 0;
    size_t texts = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context with the entry points loaded (gl::Load). Returns false and sets
    // `error` when a shader does not build or the font (a baked atlas or a TrueType font to bake, see
    // FontAtlas::Open) is missing or damaged.
    bool Init(GlBackend backend, const std::string& fontPath, std::string& error,
              Quality quality = Quality::Full());
    // Changes the setting (rebuilds the world's shader when the shadow lookups change). False with
    // `error` when that shader does not build; the setting before stays.
    bool SetQuality(Quality quality, std::string& error);
    const Quality& quality() const { return quality_; }
    // Whether the GL context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader): the
    // renderer's string, as GL_RENDERER gives it.
    static bool IsSoftwareRenderer(std::string_view glRenderer);

    // One frame of the runtime's scene into the bound framebuffer of width × height pixels; `now` is the
    // clock animations follow (seconds). With onlyIfChanged, a frame that would draw exactly what the
    // last one drew (a title, a panel nobody touches) issues no GL work at all and returns false: a
    // browser then keeps showing the last picture and its GPU does nothing that frame.
    bool Draw(const Runtime& runtime, int width, int height, double now, bool onlyIfChanged = false);
    // Draw in two halves, for a loop that overlaps them with other work: Prepare works the frame out
    // on the CPU (the world's collection, the UI's layout; no GL) and returns what Draw would, and
    // Submit issues its GL work into the bound framebuffer. A software renderer fills the pixels of
    // one frame on its own thread while the game's thread steps and prepares the next.
    bool Prepare(const Runtime& runtime, int width, int height, double now, bool onlyIfChanged = false);
    void Submit();  // the last prepared frame's GL work; nothing when none is waiting

    Environment environment;
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }
    const FrameStats& stats() const { return stats_; }
    // Pictures kept behind panels so far (one each time a panel opens).
    uint32_t snapshotCount() const { return snapshots_; }
    const FontAtlas& font() const { return font_; }

private:
    struct Gpu;
    void DrawUi(const std::vector<UiVertex>& vertices, size_t first, int width, int height);
    void DrawWorld(const Mat4& viewProjection, Vec3 eye, const float fog[2], bool shadowed);
    void DrawSpriteCells();  // the atlas's cells not drawn yet
    void DrawSprites(const Mat4& viewProjection, Vec3 eye, const float fog[2], bool fading);
    void TakeSnapshot(int width, int height, const Mat4& viewProjection, Vec3 eye, const float fog[2],
                      bool shadowed);
    // What Prepare worked out for Submit.
    struct Prepared {
        bool ready = false;
        int width = 0, height = 0;
        bool camera = false;
        Mat4 vp;
        Vec3 eye;
        std::array<float, 2> fog{};
        bool shadowed = false, backdrop = false, takeSnapshot = false, worldShown = false;
    };
    Prepared prepared_;
    std::unique_ptr<Gpu> gpu_;
    GlBackend backend_ = GlBackend::Desktop33;
    Quality quality_;
    std::unique_ptr<UiBatch> snapshotUi_;
    uint32_t snapshots_ = 0;  // pictures kept behind panels so far: a new one is a changed frame
    FontAtlas font_;
    PoseMemory poses_;
    SunView sun_;
    std::array<std::vector<Instance>, kMeshKinds> groundCasters_;
    std::array<size_t, kMeshKinds> standing_{};  // how many of each opaque list stand (OrderOpaque)
    bool groundShadowsOn_ = true;  // the light setting's, off on a crowded field
    WorldFrame world_;
    SpriteAtlas sprites_;
    Quat spriteCamera_;                 // the camera the frame's sprites face
    std::vector<size_t> solidSprites_;  // of each page's sprites, how many come before the fading ones
    std::unique_ptr<UiBatch> ui_;
    std::vector<DrawnText> drawnTexts_;
    FrameStats stats_;
    std::vector<unsigned char> frame_, lastFrame_;  // what a frame's GL work reads, this and the last
};

// Puts one opaque list of a mesh in drawing order and returns how many of its shapes stand: first what
// stands (top 0.3 m or more above the ground), nearest the eye along `forward` first; then the layers
// lying on the ground (the ground itself, the sand on it, the plots on the sand), the top layer first,
// nearest first among equals. A software renderer shades only what passes the depth test, and most of
// those layers' pixels lie under what stands and under the layer above.
size_t OrderOpaque(std::vector<Instance>& list, MeshKind kind, Vec3 eye, Vec3 forward);

// A framebuffer of its own, for off-screen frames and screenshots; multisampled when samples > 1.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Create(int width, int height, int samples, std::string& error);
    void Bind() const;  // draws go here
    // Resolves (when multisampled) and reads the picture back, top row first.
    Picture Read() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    unsigned resolveFbo_ = 0, resolveColour_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

// Reads the currently bound framebuffer back (top row first).
Picture ReadFramebuffer(int width, int height);

}  // namespace render
