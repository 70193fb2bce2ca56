// The retained-mode visuals beyond the plain mesh builder: the mesh with
// vertex groups, the progressive mesh drawn at a chosen detail, the shadow
// (a flattened copy of a visual on a plane, away from a light) and the wrap
// that gives a mesh its texture coordinates. Each is drawn as a mesh builder.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/objects.h"
#include "platform/rm/rmmath.h"

namespace hx::rm {

// A mesh whose vertices come in groups; each group has its own faces,
// colour, material and texture.
class Mesh : public MeshBuilder {
 public:
  struct Vertex {
    Vec3 position, normal;
    float u = 0, v = 0;
  };
  // Adds vertexCount vertices (at the origin) and faceCount faces over them.
  // faceData holds the group's own vertex indices: vertexPerFace per face, or
  // with vertexPerFace 0 each face's count before its indices. A group that
  // refers to a vertex it does not have is failure 5 and adds nothing.
  int32_t AddGroup(int32_t vertexCount, int32_t faceCount, int32_t vertexPerFace,
                   const std::vector<int32_t>& faceData);
  int32_t GetGroupCount() const { return int32_t(groups_.size()); }
  // Sets vertices index .. index + count - 1 of the group.
  void SetVertices(int32_t group, int32_t index, const std::vector<Vertex>& vertices);
  void SetGroupColor(int32_t group, uint32_t colour);
  void SetGroupColorRGB(int32_t group, float r, float g, float b) { SetGroupColor(group, packRgba(r, g, b, 1)); }
  uint32_t GetGroupColor(int32_t group) const;
  void SetGroupMaterial(int32_t group, MaterialRef m);
  void SetGroupTexture(int32_t group, TextureRef t);
  int32_t GetGroupFaceCount(int32_t group) const;

 private:
  struct Group {
    int32_t firstVertex = 0, vertexCount = 0, firstFace = 0, faceCount = 0;
    uint32_t colour = 0xFFFFFFFFu;
  };
  const Group& group(int32_t g) const;
  std::vector<Group> groups_;
};
using MeshRef = std::shared_ptr<Mesh>;

// A mesh drawn with fewer faces when less detail is wanted: the faces are
// ranked by their area, and at a detail of n faces the n largest are drawn
// (in their original order).
class ProgressiveMesh : public MeshBuilder {
 public:
  // Takes the faces of `base` (a copy); full detail afterwards.
  void LoadFromMeshBuilder(const MeshBuilder& base);
  void GetFaceDetailRange(int32_t& minimum, int32_t& maximum) const;
  // Clamped into the range; the minimum is at least 1 face once there are any.
  void SetFaceDetail(int32_t faces);
  int32_t GetFaceDetail() const { return detail_; }
  // 0 to 1 of the base's faces.
  void SetDetail(float d);
  float GetDetail() const;
  // The fewest faces ever drawn, as a share 0 to 1 of the base.
  void SetMinRenderDetail(float d);

 private:
  void rebuild();
  std::shared_ptr<MeshBuilder> base_;
  std::vector<int32_t> rank_;  // face indices of the base, most important first
  int32_t detail_ = 0, minimum_ = 0;
};
using ProgressiveMeshRef = std::shared_ptr<ProgressiveMesh>;

// The shadow of a visual on a plane, cast by a light: a flattened dark copy
// of the visual, to be added to the same frame as the visual. A directional
// light casts along its frame's forward axis, the others from their frame's
// position. Without the light in the scene nothing is drawn.
class Shadow : public MeshBuilder {
 public:
  Shadow(MeshBuilderRef visual, LightRef light, Vec3 planePoint, Vec3 planeNormal);
  // Recomputes the flattened copy for the visual drawn in `owner` (the
  // renderer calls it before drawing).
  void prepareToDraw(const FrameRef& owner) override;
  void SetShadowColor(uint32_t c) { colour_ = c, key_.clear(); }

 private:
  MeshBuilderRef visual_;
  LightRef light_;
  Vec3 point_, normal_;
  uint32_t colour_ = 0xFF000000u;
  std::vector<float> key_;  // what the current copy was made from
};
using ShadowRef = std::shared_ptr<Shadow>;

namespace wrap {
constexpr int Flat = 0, Cylinder = 1, Sphere = 2, Chrome = 3, Sheet = 4, Box = 5;
}

// Gives the vertices of a mesh builder texture coordinates by a projection:
// flat (onto the plane of the up and right axes), cylinder, sphere, chrome
// (by the vertex normal), sheet (by the direction from the origin) or box
// (flat onto the side the normal faces most). The origin, forward and up
// axes are in the reference frame (the scene when it was given none); u and
// v are scaled by su, sv and shifted by ou, ov.
class Wrap : public Object {
 public:
  // A kind outside 0-5 is failure 5.
  Wrap(int type, Vec3 origin, Vec3 dir, Vec3 up, float ou, float ov, float su, float sv, FrameRef ref);
  int GetType() const { return type_; }
  // The builder's coordinates taken as the reference frame's.
  void Apply(MeshBuilder& mb) const;
  // The builder drawn in `frame`: its coordinates are carried into the
  // reference frame first.
  void ApplyRelative(const FrameRef& frame, MeshBuilder& mb) const;

 private:
  void applyWith(MeshBuilder& mb, const Xform& toRef) const;
  int type_;
  Vec3 origin_, x_, y_, z_;
  float ou_, ov_, su_, sv_;
  std::weak_ptr<Frame> ref_;
  bool hasRef_;
};
using WrapRef = std::shared_ptr<Wrap>;

// The object of that name in the scene below `scene`: a frame, a visual or a
// light (the first in depth-first order), or null.
ObjectRef findNamedObject(const FrameRef& scene, const QString& name);

}  // namespace hx::rm
