#pragma once
// The renderer's shaders, written once in the common subset of GLSL 3.30 and GLSL ES 3.00. The version
// line and precision qualifiers are put in front per backend: a 3.3 core context rejects
// "#version 300 es", and WebGL2 insists on it.
#include <string>

namespace render {

enum class GlBackend { Desktop33, Es30 };

// The lines that must come before a shader body on this backend.
std::string ShaderPrefix(GlBackend backend);

// Shader bodies (no version line).
extern const char* const kWorldVertexShader;
extern const char* const kWorldFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
extern const char* const kGroundShadowVertexShader;
extern const char* const kCastsMacro;  // put in front of the two shadow passes' shaders
extern const char* const kFlatColourFragmentShader;
extern const char* const kPictureVertexShader;
extern const char* const kGridAverageFragmentShader;
extern const char* const kBackdropVertexShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;

// Vertex attribute slots shared by the shaders and the renderer's buffers.
namespace attrib {
enum : unsigned {
    Position = 0,
    Normal = 1,
    ModelRow0 = 2,  // per instance: the placement's three rows
    ModelRow1 = 3,
    ModelRow2 = 4,
    NormalRow0 = 5,  // per instance: the rows of the normal matrix
    NormalRow1 = 6,
    NormalRow2 = 7,
    Color = 8,  // per instance
};
// The sprites' instance buffer: centre and radius, the cell's corner with the tint, the figure's rectangle.
enum : unsigned { SpriteCentre = 2, SpriteCell = 3, SpriteRect = 4 };
enum : unsigned { UiPosition = 0, UiTexCoord = 1, UiColor = 2, UiShape = 3, UiStyle = 4 };
}  // namespace attrib

}  // namespace render
