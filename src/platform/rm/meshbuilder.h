// The mesh builder of the retained-mode scene: an ordered vertex list (each
// vertex with its texture coordinates), an ordered normal list and an ordered
// face list. Each face is a polygon of (vertex index, normal index) corners
// and carries its own colour (with alpha), material and texture, which merges
// and copies keep. Orders are never changed: callers set texture coordinates
// by vertex index and the exports walk the faces in order. A face's front is
// the side from which its corners run clockwise.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "platform/rm/objects.h"
#include "platform/rm/rmmath.h"
#include "platform/rm/facedata.h"

namespace hx::rm {

class MeshBuilder;
class NormalsMemo;
struct NormalScratch;
using MeshBuilderRef = std::shared_ptr<MeshBuilder>;
// A finished builder handed on to readers (a built scene's parts): whoever
// holds it reads it, nobody can edit it through this reference.
using ConstMeshBuilderRef = std::shared_ptr<const MeshBuilder>;

// Flags of GenerateNormals.
namespace gen {
constexpr int UseCreaseAngle = 1;  // keep edges sharp beyond the crease angle
constexpr int Precompact = 2;      // vertices at the same place count as one
}  // namespace gen

// Save formats and flags of the X file.
namespace xof {
constexpr int Binary = 0, Compressed = 1, Text = 2;
constexpr int Normals = 1, TextureCoordinates = 2, Materials = 4, TextureNames = 8, Templates = 16,
              TextureTopology = 32;
constexpr int All = 63;
}  // namespace xof


// A face handed out by a mesh builder: a handle that stays valid while the
// face exists (Empty removes it; an access then fails).
class Face {
 public:
  Face(MeshBuilder* mb, int32_t index) : mb_(mb), index_(index) {}
  int32_t index() const { return index_; }
  int32_t GetVertexCount() const;
  // Position and normal of corner i, in the face's own order.
  void GetVertex(int32_t i, Vec3& position, Vec3& normal) const;
  int32_t GetVertexIndex(int32_t i) const;
  int32_t GetNormalIndex(int32_t i) const;
  // Appends a corner; both indices must exist in the mesh builder.
  void AddVertexAndNormalIndexed(int32_t vertex, int32_t normal);
  void SetColor(uint32_t colour);
  void SetColorRGB(float r, float g, float b);
  uint32_t GetColor() const;
  void SetMaterial(MaterialRef m);
  MaterialRef GetMaterial() const;
  void SetTexture(TextureRef t);
  TextureRef GetTexture() const;
  // The face's geometric normal (unit; zero for a degenerate face).
  Vec3 GetNormal() const;

 private:
  [[noreturn]] static void badCall(const char* what);
  FaceData& data() const;
  MeshBuilder* mb_;
  int32_t index_;
};

class FreeFace;

class MeshBuilder : public Object {
 public:
  MeshBuilder();
  MeshBuilder(const MeshBuilder& o);
  MeshBuilder& operator=(const MeshBuilder&) = delete;

  void Empty();
  // Back to the state of a new builder (nothing in it, white, no material,
  // texture or name), keeping the room its lists have.
  void reset();
  int32_t AddVertex(float x, float y, float z);
  int32_t AddNormal(float x, float y, float z);
  Face CreateFace();
  // CreateFace with a corner at each of these vertices (in this order or
  // reversed), all with one normal; returns the face's index.
  int32_t CreateFace(std::span<const int32_t> vertices, int32_t normal, bool reversed = false);
  // Appends a face made on its own, with its corners as new vertices and
  // normals and its colour, material and texture.
  int32_t AddFace(const FreeFace& face);
  // Appends a polygon of these corners (3 or 4) seen from both sides: a face
  // in their order and one in reverse, in this colour, with the vertices and
  // normals a builder of that pair alone would get from GenerateNormals and
  // hand on in a merge. Returns the index of the first face.
  int32_t AddTwoSidedFace(std::span<const Vec3> corners, uint32_t colour);
  // Keeps the first `vertices`, `normals` and `faces` alone (what was there
  // before a part that failed half-way), and the room the lists have.
  void truncate(int32_t vertices, int32_t normals, int32_t faces);
  int32_t GetVertexCount() const { return int32_t(pos_.size()); }
  int32_t GetNormalCount() const { return int32_t(normals_.size()); }
  int32_t GetFaceCount() const { return int32_t(faces_.size()); }
  Face GetFace(int32_t index);
  Vec3 GetVertex(int32_t index) const;
  void SetVertex(int32_t index, float x, float y, float z);
  Vec3 GetNormal(int32_t index) const;
  void SetNormal(int32_t index, float x, float y, float z);
  void SetTextureCoordinates(int32_t index, float u, float v);
  void GetTextureCoordinates(int32_t index, float& u, float& v) const;
  // The texture coordinates of vertices first, first + 1, ... at once.
  void SetTextureCoordinates(int32_t first, std::span<const float> u, std::span<const float> v);

  // Whole-builder properties: every face gets them, and so do faces made later.
  void SetColor(uint32_t colour);
  void SetColorRGB(float r, float g, float b);
  void SetMaterial(MaterialRef m);
  void SetTexture(TextureRef t);

  void Translate(float dx, float dy, float dz);
  void Scale(float sx, float sy, float sz);
  // Appends copies of the other builder's vertices, normals and faces (with
  // their colours, materials and textures); the other builder is unchanged.
  void AddMeshBuilder(const MeshBuilder& other, int flags = 0);
  // The same, taking the other builder's faces instead of copying them; the
  // other builder is left empty (as by Empty).
  void AddMeshBuilder(MeshBuilder&& other, int flags = 0);
  // Appends a copy of a part moved by `by` (as Translate moves it), every
  // copied face taking this colour and texture: a part built once and
  // placed many times.
  void AddPlaced(const MeshBuilder& part, const Vec3& by, uint32_t colour, const TextureRef& texture);
  MeshBuilderRef Clone() const;
  // Room for this many more vertices, normals and faces, so that merging
  // many parts moves what is there as seldom as possible. Changes nothing seen.
  // `counted`: the numbers are counted from the data, not estimated (at most
  // a bound the data itself gives, as a part file's faces), so the room will
  // be filled and its memory is made ready at once.
  void Reserve(size_t vertices, size_t normals, size_t faces, bool counted = false);
  // Recomputes every corner's normal from the geometry: the average of the
  // faces sharing its vertex, all of them, or with UseCreaseAngle only those
  // within the crease angle (radians) of the corner's face. Where the faces
  // cancel (the two sides of a double-sided face) the face's own normal stays.
  // With a memo (normalsmemo.h) a small mesh worked out before takes the kept
  // result, the same to the bit.
  void GenerateNormals(float creaseAngle, int flags, NormalsMemo* memo = nullptr);

  // Read access for the renderer and the writers.
  const std::vector<Vec3>& positions() const { return pos_; }
  const std::vector<float>& texU() const { return u_; }
  const std::vector<float>& texV() const { return v_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<FaceData>& faces() const { return faces_; }
  // A face to change in place (an edit, as every mutator is).
  FaceData& faceData(int32_t index);
  // Called by the renderer before the builder is drawn as a visual of
  // `owner`; visuals whose geometry follows the scene (shadows) update here.
  virtual void prepareToDraw(const std::shared_ptr<class Frame>& owner) { (void)owner; }
  // Changes on every edit of this builder. Readers that keep something of a
  // builder (the renderer's buffers, a shadow) know it by its owner and this
  // count together.
  uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }

 private:
  friend class Face;
  void checkVertex(int32_t index) const;
  void generateNormals(float creaseAngle, int flags, NormalScratch& s);
  std::vector<Vec3> pos_;
  std::vector<float> u_, v_;
  std::vector<Vec3> normals_;
  std::vector<FaceData> faces_;
  uint32_t defColour_ = 0xFFFFFFFFu;
  MaterialRef defMaterial_;
  TextureRef defTexture_;
  uint64_t revision_ = 1;
};

inline FaceData& Face::data() const {
  if (!mb_ || index_ < 0 || index_ >= mb_->GetFaceCount()) badCall("face no longer exists");
  return mb_->faces_[size_t(index_)];
}

inline void Face::AddVertexAndNormalIndexed(int32_t vertex, int32_t normal) {
  FaceData& f = data();
  if (vertex < 0 || vertex >= mb_->GetVertexCount()) badCall("vertex index out of range");
  if (normal < 0 || normal >= mb_->GetNormalCount()) badCall("normal index out of range");
  f.corners.push_back({vertex, normal});
  mb_->touch();
}

// A face made on its own (the root's CreateFace): corners with their
// positions and normals, colour, material and texture, until it is added to a
// mesh builder.
class FreeFace : public Object {
 public:
  struct Vertex {
    Vec3 position, normal;
  };
  void AddVertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 0) {
    vertices_.push_back({{x, y, z}, {nx, ny, nz}});
  }
  int32_t GetVertexCount() const { return int32_t(vertices_.size()); }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  void SetColor(uint32_t c) { colour_ = c; }
  void SetColorRGB(float r, float g, float b) { colour_ = packRgba(r, g, b, 1); }
  uint32_t GetColor() const { return colour_; }
  void SetMaterial(MaterialRef m) { material_ = std::move(m); }
  MaterialRef GetMaterial() const { return material_; }
  void SetTexture(TextureRef t) { texture_ = std::move(t); }
  TextureRef GetTexture() const { return texture_; }

 private:
  std::vector<Vertex> vertices_;
  uint32_t colour_ = 0xFFFFFFFFu;
  MaterialRef material_;
  TextureRef texture_;
};
using FreeFaceRef = std::shared_ptr<FreeFace>;

// Builders read one after another as one mesh (a scene's parts), and what
// that mesh holds.
using MeshPieces = std::span<const ConstMeshBuilderRef>;
size_t vertexTotal(MeshPieces pieces);
size_t normalTotal(MeshPieces pieces);
size_t faceTotal(MeshPieces pieces);

inline MeshBuilderRef CreateMeshBuilder() { return std::make_shared<MeshBuilder>(); }
// `mb` emptied to the state of a new builder (keeping its room) when nobody
// else holds it and it is a plain builder; otherwise a new builder in its
// place. Builders used build after build then allocate next to nothing.
MeshBuilderRef& refill(MeshBuilderRef& mb);

}  // namespace hx::rm
