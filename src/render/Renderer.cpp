/*
 * Turns the scene and the UI into GL draw calls, and provides off-screen targets to draw into and
 * read back. Init must succeed before Draw, because it creates the programs, buffers and atlas
 * texture that Draw uses. Draw first works out instances and UI vertices on the CPU, can stop
 * there if nothing differs from the last recorded frame, and otherwise draws opaque shapes,
 * see-through shapes and the 2D layer in that order. It draws into whatever framebuffer is bound,
 * so a RenderTarget has to be bound first. Destructors release the GL objects and need the context
 * current.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>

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

// Both stages get the same backend prefix in front of their source. Returns 0 with error set if a
// stage or the link fails, and each failing path deletes what was created before it.
GLuint Link(GlBackend backend, const char* vertex, const char* fragment, std::string& error) {
    std::string prefix = ShaderPrefix(backend);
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
    // GL keeps an attached shader alive until its program goes, so after this the program is the
    // one object left to delete.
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

// While a buffer is bound, GL takes the pointer argument of VertexAttribPointer as a byte offset
// into that buffer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

// Owns the GL objects of the renderer. Names start at 0, which the GL delete calls ignore, so a
// half-filled Gpu can be destroyed when Init gives up midway.
struct Renderer::Gpu {
    // The vertices and indices are uploaded once in Init; the instances buffer is refilled
    // whenever Draw has shapes of this kind.
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
    };
    std::array<Mesh, kMeshKinds> meshes;
    GLuint world = 0, ui = 0;
    // GL ignores writes to location -1, so a uniform the shader compiler dropped does no harm.
    GLint uViewProjection = -1, uToLight = -1, uSunColor = -1, uSkyAmbient = -1, uGroundAmbient = -1,
          uEye = -1, uFogColor = -1, uFogRange = -1;
    GLint uScreen = -1, uAtlas = -1;
    GLuint uiVao = 0, uiBuffer = 0, atlas = 0;

    ~Gpu() {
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
    }
};

Renderer::Renderer() = default;
// Defined here because Gpu is complete only in this file.
Renderer::~Renderer() = default;

// Builds into a local Gpu and hands it over as the last step, so a failed call releases its GL
// objects and leaves gpu_ and ui_ as they were. The font comes first because the atlas upload and
// the UI batch both need it.
bool Renderer::Init(GlBackend backend, const std::string& fontPath, std::string& error) {
    if (!font_.Open(fontPath)) {
        error = font_.error();
        return false;
    }
    auto gpu = std::make_unique<Gpu>();
    gpu->world = Link(backend, kWorldVertexShader, kWorldFragmentShader, error);
    if (!gpu->world) return false;
    gpu->ui = Link(backend, kUiVertexShader, kUiFragmentShader, error);
    if (!gpu->ui) return false;
    auto where = [](GLuint p, const char* name) { return gl::GetUniformLocation(p, name); };
    gpu->uViewProjection = where(gpu->world, "uViewProjection");
    gpu->uToLight = where(gpu->world, "uToLight");
    gpu->uSunColor = where(gpu->world, "uSunColor");
    gpu->uSkyAmbient = where(gpu->world, "uSkyAmbient");
    gpu->uGroundAmbient = where(gpu->world, "uGroundAmbient");
    gpu->uEye = where(gpu->world, "uEye");
    gpu->uFogColor = where(gpu->world, "uFogColor");
    gpu->uFogRange = where(gpu->world, "uFogRange");
    gpu->uScreen = where(gpu->ui, "uScreen");
    gpu->uAtlas = where(gpu->ui, "uAtlas");

    // Draw pairs meshes[k] with instance list k, so the order of kShapes has to match the order in
    // which those lists are indexed.
    for (int k = 0; k < kMeshKinds; ++k) {
        static constexpr Shape kShapes[kMeshKinds] = {Shape::Box, Shape::Cylinder, Shape::Cone, Shape::Sphere,
                                                      Shape::Plane};
        MeshData data = BuildShape(kShapes[k]);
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
        // The vertex array records this binding, so Draw gets the indices by binding the vertex
        // array alone. It must therefore happen while m.vao is bound.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        gl::GenBuffers(1, &m.instances);
        // An attribute remembers the array buffer bound when its pointer is set. The pointers
        // above read the mesh vertices; those below read the instance buffer, which gets its
        // storage later in Draw.
        gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
        const GLsizei stride = sizeof(Instance);
        // An attribute holds at most four floats, so the matrices go in as rows: model rows start
        // 0, 16 and 32 bytes into row, normal rows 0, 12 and 24 bytes into normal. Divisor 1
        // advances them once per instance instead of once per vertex.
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
    // GL_TRUE scales the four bytes to 0..1, so 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(attrib::UiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, us,
                            Offset(offsetof(UiVertex, rgba)));
    gl::EnableVertexAttribArray(attrib::UiShape);
    gl::VertexAttribPointer(attrib::UiShape, 4, GL_FLOAT, GL_FALSE, us, Offset(offsetof(UiVertex, shape)));
    gl::EnableVertexAttribArray(attrib::UiStyle);
    gl::VertexAttribPointer(attrib::UiStyle, 4, GL_FLOAT, GL_FALSE, us, Offset(offsetof(UiVertex, style)));
    gl::BindVertexArray(0);

    gl::GenTextures(1, &gpu->atlas);
    gl::BindTexture(GL_TEXTURE_2D, gpu->atlas);
    // Atlas rows are packed at one byte per texel. The default alignment of 4 would make GL expect
    // padding after each row whose width is not a multiple of 4, and the image would shear.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   font_.pixels().data());
    // The default minifying filter reads mipmaps, and this texture has just level 0, so without
    // this line it would be incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // GL keeps an error flag until it is read, so one check here covers the setup calls above.
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    ui_ = std::make_unique<UiBatch>(font_);
    gpu_ = std::move(gpu);
    return true;
}

namespace {
// Appends the objects as they lie in memory, padding included, so T has to be plain data.
template <typename T>
void AppendBytes(std::vector<unsigned char>& out, const T* data, size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + count * sizeof(T));
}
}  // namespace

// Returns true if the frame was drawn and false if it was skipped as unchanged. Stats and drawn
// texts are refreshed in both cases. Without a main camera the world, bars and labels are left out
// and the UI is drawn over the sky colour.
bool Renderer::Draw(const Runtime& runtime, int width, int height, double now, bool onlyIfChanged) {
    const Environment& env = environment;
    stats_ = {};

    // First what the frame shows, worked out on the CPU; then, when it differs from the last frame
    // drawn (or always, unless asked otherwise), the GL work.
    Camera* camera = Camera::main();
    world_.Clear();
    Mat4 vp{};
    Vec3 eye{};
    float fog[2] = {0, 0};
    if (camera) {
        CollectWorld(runtime, now, poses_, world_);
        vp = camera->ViewProjectionMatrix();
        // Comes before the ground is added, so the ground plane is not put to this test and the
        // instance count is taken after culling.
        CullOutsideView(world_, vp);
        // The ground follows the camera so it never ends in view.
        eye = camera->gameObject().position();
        // The plane mesh spans -0.5 to 0.5, so a groundSize of 200 reaches 100 units from the eye
        // each way. The height comes from the environment and does not follow the camera.
        AddInstance(world_, MeshKind::Plane,
                    Mat4::Translate({eye.x, env.groundHeight, eye.z}) *
                        Mat4::Scale({env.groundSize, 1, env.groundSize}),
                    env.ground);
        stats_.instances = world_.InstanceCount();
        // Opaque shapes nearest first, so hidden layers (the ground under the plots, under the
        // buildings) fail the depth test before they cost a colour write; see-through ones farthest
        // first, so they blend over what is behind them.
        const Vec3 forward = camera->gameObject().forward();
        // Elements 3, 7 and 11 are the translation column of the three matrix rows. Depth is
        // measured along the view direction to the shape's origin, not as a straight-line
        // distance.
        auto depth = [&](const Instance& i) {
            return Vec3::Dot(Vec3{i.row[3], i.row[7], i.row[11]} - eye, forward);
        };
        for (auto& list : world_.opaque)
            std::sort(list.begin(), list.end(),
                      [&](const Instance& a, const Instance& b) { return depth(a) < depth(b); });
        for (auto& list : world_.transparent)
            std::sort(list.begin(), list.end(),
                      [&](const Instance& a, const Instance& b) { return depth(a) > depth(b); });
        // The end is set first because the start depends on it. With fogEnd 300, farClip 200 and
        // fogStart 150 the range becomes 100 to 200: fog ends no later than the far plane and has
        // at least half of that distance to build up.
        fog[1] = std::min(env.fogEnd, camera->farClip);
        fog[0] = std::min(env.fogStart, fog[1] * 0.5f);
    }

    // The 2D layer: bars over the world, then the UI back to front.
    ui_->Clear();
    ui_->SetScreen(float(width), float(height));
    drawnTexts_.clear();
    // The 2D layer is drawn without a depth test, so the order of these calls is the order of
    // painting: labels go over bars, and the UI goes over both.
    if (camera) BuildBars(*ui_, world_.bars, *camera, float(height));
    if (camera) BuildLabels(*ui_, world_.labels, *camera, float(height));
    BuildUi(*ui_, Ui::DrawList(), &drawnTexts_);
    const auto& verts = ui_->vertices();
    stats_.uiVertices = verts.size();
    stats_.texts = drawnTexts_.size();

    if (onlyIfChanged) {
        // Everything the GL work below reads, byte for byte.
        frame_.clear();
        const int head[3] = {width, height, camera ? 1 : 0};
        AppendBytes(frame_, head, 3);
        AppendBytes(frame_, &env, 1);
        AppendBytes(frame_, vp.data(), 16);
        AppendBytes(frame_, &eye, 1);
        AppendBytes(frame_, fog, 2);
        for (const auto* lists : {&world_.opaque, &world_.transparent})
            for (const auto& list : *lists) {
                // The count marks where a list ends. Without it, lists {A}, {B} and {A, B}, {}
                // would give the same bytes although the shapes belong to different meshes.
                const size_t n = list.size();
                AppendBytes(frame_, &n, 1);
                AppendBytes(frame_, list.data(), n);
            }
        AppendBytes(frame_, verts.data(), verts.size());
        // Returns before any GL call, so the bound framebuffer keeps its content; the caller must
        // still have the earlier image to show.
        if (frame_ == lastFrame_) return false;
        // Swapping keeps the memory of both buffers for reuse, where a copy would move the whole
        // frame again.
        std::swap(frame_, lastFrame_);
    } else {
        // This frame is not recorded, so the next call with onlyIfChanged compares against an
        // empty buffer and draws. A recorded frame is never empty, because it starts with the
        // size.
        lastFrame_.clear();
    }

    gl::Viewport(0, 0, width, height);
    gl::ClearColor(env.sky.r, env.sky.g, env.sky.b, 1);
    // Clear obeys the depth mask, so with writes off the old depth values would stay.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Under a screen-filling panel neither the world nor the UI below it is drawn: a loading screen over
    // the title over the ground was three full screens of pixels a frame, and is one.
    const size_t firstVertex = ui_->coverFrom().value_or(0);
    if (camera && !ui_->coverFrom()) {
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
        // The fog takes the colour the screen was cleared to, so distant shapes can fade into the
        // background.
        gl::Uniform3f(gpu_->uFogColor, env.sky.r, env.sky.g, env.sky.b);
        gl::Uniform2f(gpu_->uFogRange, fog[0], fog[1]);
        // Opaque and see-through shapes of one kind share an instance buffer. BufferData gives it
        // new contents for the second pass without disturbing the draw already issued, and the
        // attribute pointers stay valid because the buffer name is the same.
        auto drawAll = [&](std::array<std::vector<Instance>, kMeshKinds>& lists) {
            for (int k = 0; k < kMeshKinds; ++k) {
                auto& list = lists[k];
                if (list.empty()) continue;
                auto& m = gpu_->meshes[k];
                gl::BindVertexArray(m.vao);
                gl::BindBuffer(GL_ARRAY_BUFFER, m.instances);
                gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(),
                               GL_STREAM_DRAW);
                gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                          static_cast<GLsizei>(list.size()));
            }
        };
        gl::Disable(GL_BLEND);
        drawAll(world_.opaque);
        gl::Enable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives
        // 0.5 * 1 + 1 * 0.5 = 1, whereas GL_SRC_ALPHA would give 0.75.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through shapes are still tested against the opaque depth but do not write their own,
        // so they cannot hide one another.
        gl::DepthMask(GL_FALSE);
        drawAll(world_.transparent);
        // Restored so that later depth writes and clears work again.
        gl::DepthMask(GL_TRUE);
    }
    // With 600 vertices and a cover starting at 240, the last 360 are uploaded and drawn. Without
    // a cover firstVertex is 0 and the whole batch goes.
    if (verts.size() > firstVertex) {
        // The world pass leaves depth testing and culling on; either could drop UI triangles,
        // which rely on draw order.
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::UseProgram(gpu_->ui);
        gl::Uniform2f(gpu_->uScreen, float(width), float(height));
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, gpu_->atlas);
        gl::Uniform1i(gpu_->uAtlas, 0);
        gl::BindVertexArray(gpu_->uiVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, gpu_->uiBuffer);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr((verts.size() - firstVertex) * sizeof(UiVertex)),
                       verts.data() + firstVertex, GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() - firstVertex));
    }
    gl::BindVertexArray(0);
    return true;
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
