// The mesh primitives: faces, solids, height fields, splines and rotation,
// built into a mesh builder the caller passes in. They need no device, so the
// scene builders and tests call them directly. Each solid empties the builder
// first, except Prism and Sphere, which want an empty builder and otherwise
// report it and leave the builder alone. Failures (an index the builder does
// not have, indices past 32767, a division by zero) reach the caller with the
// geometry built so far left in the builder.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/rm/meshbuilder.h"

namespace hx::rm {

// How Prism and Sphere tell the user the builder was not empty: the message
// and its title. An empty function stays silent.
using Report = std::function<void(const QString& text, const QString& title)>;

// Faces over vertex indices. AddFace and AddFace2 give each face one new zero
// normal, left for a later GenerateNormals; AddFace2 adds the reverse face too
// and returns its index. AddCurvedFace uses normal v for vertex v; the
// two-sided one uses 2v (front) and 2v + 1 (back). Each returns the index of
// the last face made.
int32_t AddFace(MeshBuilder& mb, std::span<const int32_t> v);
inline int32_t AddFace(MeshBuilder& mb, const std::vector<int32_t>& v) {
  return AddFace(mb, std::span<const int32_t>(v));
}
inline int32_t AddFace(MeshBuilder& mb, std::initializer_list<int32_t> v) {
  return AddFace(mb, std::span<const int32_t>(v.begin(), v.size()));
}
int32_t AddFace2(MeshBuilder& mb, std::span<const int32_t> v);
inline int32_t AddFace2(MeshBuilder& mb, const std::vector<int32_t>& v) {
  return AddFace2(mb, std::span<const int32_t>(v));
}
inline int32_t AddFace2(MeshBuilder& mb, std::initializer_list<int32_t> v) {
  return AddFace2(mb, std::span<const int32_t>(v.begin(), v.size()));
}
int32_t AddCurvedFace(MeshBuilder& mb, const std::vector<int32_t>& v);
int32_t AddCurvedFace2(MeshBuilder& mb, const std::vector<int32_t>& v);
// The six two-sided faces of an eight-vertex block: top 0-3, bottom 4-7,
// both in the same turn.
void AddBlockFaces2(MeshBuilder& mb);

// The solids that work out their normals take the caller's memo (the scene
// build's), if it has one.

// Top radius r1 at y = h/2, bottom r2 at -h/2; smooth sides, a cap at each
// end of positive radius.
void Cylinder(MeshBuilder& mb, int16_t n, float r1, float r2, float h, NormalsMemo* memo = nullptr);
// Half-sizes r1 (x), r2 (y), r3 (z); r2 and r3 of 0 become r1, also in the
// caller's variables.
void Cube(MeshBuilder& mb, float r1, float& r2, float& r3, NormalsMemo* memo = nullptr);
void Cube(MeshBuilder& mb, float r1);
// As Cylinder but flat-shaded; a zero radius makes a pyramid.
void Prism(MeshBuilder& mb, int16_t n, float r1, float r2, float h, const Report& report = {});
// Radii r1 (x), r2 (y), r3 (z), r2 and r3 of 0 becoming r1 in the caller's
// variables; spanAngle > 0 stops at that latitude with a flat face, < 0 leaves
// the bowl open.
void Sphere(MeshBuilder& mb, int16_t n, float r1, float& r2, float& r3, float spanAngle = 0,
            const Report& report = {});
// A profile of (radius, height) pairs turned about the y axis; a last pair of
// negative radius, or a last point equal to the first, closes it.
void Rotator(MeshBuilder& mb, int16_t n, const std::vector<float>& xyData, float creaseAngle = 0,
             const std::vector<uint32_t>* colorData = nullptr);
// Outlines of (x, z) pairs, top at y = h/2 and bottom at -h/2; an omitted one
// (null) is taken from the other.
void FreeColumn(MeshBuilder& mb, const std::vector<float>* xzData1, const std::vector<float>* xzData2, float h,
                float creaseAngle, NormalsMemo* memo = nullptr);
// Heights d[i][j]: vertex (i - iXOrg, d, j - iYOrg).
void Plot(MeshBuilder& mb, const std::vector<std::vector<float>>& d, int32_t iXOrg = 0, int32_t iYOrg = 0,
          bool bCurved = false, bool bOneSide = false);
// max(n, 2) samples of the closed cubic spline through the (x, y) pairs, as
// x, y alternating.
std::vector<float> Spline(const std::vector<float>& aData, int16_t n);
// Turns every vertex and normal by theta radians about the axis (ax, ay, az);
// a zero axis changes nothing.
void Rotate(MeshBuilder& mb, float ax, float ay, float az, float theta);

}  // namespace hx::rm
