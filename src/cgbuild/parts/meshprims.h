// The mesh primitives the part builders use: single- and double-sided faces,
// the centred box, the prism of an outline and the cylinder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/rm/meshbuilder.h"

namespace hx::cg {

// One single-sided face over the vertices in order; returns its index.
int32_t AddFace(rm::MeshBuilder& mb, std::initializer_list<int32_t> v);
// The face and its reverse (double-sided); returns the index of the last face.
int32_t AddFace2(rm::MeshBuilder& mb, std::initializer_list<int32_t> v);
// Empties mb and builds the box of half sizes a, b, c centred on the origin;
// a b or c of 0 becomes a (also in the caller's variable).
void Cube(rm::MeshBuilder& mb, float a, float& b, float& c);
// The prism of an outline (x0, z0, x1, z1, ...), top at +h/2 and bottom at
// -h/2, single-sided faces; nothing when h is 0.
void FreeColumn(rm::MeshBuilder& mb, const std::vector<float>& outline, float h, float creaseAngle);
// n-sided cylinder centred on y = 0, radii r1 (top) and r2 (bottom).
void Cylinder(rm::MeshBuilder& mb, int16_t n, float r1, float r2, float h);

}  // namespace hx::cg
