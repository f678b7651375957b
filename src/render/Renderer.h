#pragma once
// Draws what the scene holds: the main camera's view of every object with a Look (lit by one sun, over
// a ground plane, under a sky), the health bars above them, and the UI on top. It knows nothing of the
// game: a new building or unit needs a Look, not code here.
#include <memory>
#include <string>
#include <vector>

#include "platform/Look.h"
#include "render/Font.h"
#include "render/Image.h"
#include "render/Shaders.h"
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

struct FrameStats {
    size_t instances = 0;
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
    bool Init(GlBackend backend, const std::string& fontPath, std::string& error);

    // One frame of the runtime's scene into the bound framebuffer of width × height pixels; `now` is the
    // clock animations follow (seconds). With onlyIfChanged, a frame that would draw exactly what the
    // last one drew (a title, a panel nobody touches) issues no GL work at all and returns false: a
    // browser then keeps showing the last picture and its GPU does nothing that frame.
    bool Draw(const Runtime& runtime, int width, int height, double now, bool onlyIfChanged = false);

    Environment environment;
    const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }
    const FrameStats& stats() const { return stats_; }
    const FontAtlas& font() const { return font_; }

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    FontAtlas font_;
    PoseMemory poses_;
    WorldFrame world_;
    std::unique_ptr<UiBatch> ui_;
    std::vector<DrawnText> drawnTexts_;
    FrameStats stats_;
    std::vector<unsigned char> frame_, lastFrame_;  // what a frame's GL work reads, this and the last
};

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
