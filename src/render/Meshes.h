#pragma once
// The primitive meshes every Look is made of, built on the CPU once. Each fits the unit cube centred on
// the origin (full extents 1 along x, y and z), so a part's size is simply its scale. Cylinders and
// cones stand along +Y; the cone's tip is at the top; the plane lies flat in XZ with its normal up.
// Capsules are drawn as a cylinder with two spheres (see Renderer), so they need no mesh of their own.
#include <cstdint>
#include <vector>

#include "platform/Look.h"

namespace render {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData BuildBox();
MeshData BuildCylinder(int segments = 12);
MeshData BuildCone(int segments = 12);
MeshData BuildSphere(int rings = 6, int segments = 12);
MeshData BuildPlane(int cells = 16);

// The mesh for a shape; Shape::Capsule gives the sphere (the renderer composes capsules).
MeshData BuildShape(Shape shape);

}  // namespace render
