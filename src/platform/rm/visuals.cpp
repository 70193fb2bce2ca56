/*
 * Implements the grouped mesh, the progressive mesh, the shadow and the texture wrap, each filling
 * in an inherited mesh builder's vertices, normals and faces. A Mesh keeps each group as the start
 * and length of a run of vertices and a run of faces, and sends colour, material and texture
 * changes to that run of faces. A ProgressiveMesh keeps its own copy of a base builder and a
 * ranking of the base's faces by area, and every SetFaceDetail rebuilds it from them. A Shadow
 * rebuilds its flattened copy in prepareToDraw when its key of transforms, visual revision and
 * light type changes, and a Wrap writes texture coordinates into a builder it is given.
 */
#include "platform/rm/visuals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "base/vb.h"

namespace hx::rm {

namespace {
// The failure code raised here for bad arguments to the mesh and wrap calls.
constexpr int16_t BadCall = 5;

// Sums cross products over a fan of triangles from corner 0 and halves the length. The unit square
// (0,0,0),(1,0,0),(1,1,0),(0,1,0) gives two products of (0,0,1), a sum of length 2 and an area of
// 1. A face with fewer than three corners runs no loop and gets 0.
float faceArea(const MeshBuilder& mb, const FaceData& f) {
  Vec3 sum;
  const auto& p = mb.positions();
  for (size_t i = 1; i + 1 < f.corners.size(); ++i) {
    const Vec3 a = p[size_t(f.corners[0].v)], b = p[size_t(f.corners[i].v)], c = p[size_t(f.corners[i + 1].v)];
    sum += cross(b - a, c - a);
  }
  return length(sum) / 2;
}

// Copies the listed faces of `from` into `to`, sharing nothing but the
// colours, materials and textures.
void copyFaces(const MeshBuilder& from, const std::vector<int32_t>& faces, MeshBuilder& to) {
  // `to` is emptied first, so the index i of each copied vertex matches its source index. Every
  // vertex and normal is copied even when only a few faces are, so the source's corner indices
  // stay valid unchanged.
  to.Empty();
  for (int32_t i = 0; i < from.GetVertexCount(); ++i) {
    const Vec3 v = from.GetVertex(i);
    to.AddVertex(v.x, v.y, v.z);
    float u, w;
    from.GetTextureCoordinates(i, u, w);
    to.SetTextureCoordinates(i, u, w);
  }
  for (const Vec3& n : from.normals()) to.AddNormal(n.x, n.y, n.z);
  for (int32_t i : faces) {
    const FaceData& src = from.faces()[size_t(i)];
    Face f = to.CreateFace();
    for (const Corner& c : src.corners) f.AddVertexAndNormalIndexed(c.v, c.n);
    FaceData& d = to.faceData(f.index());
    d.colour = src.colour, d.material = src.material, d.texture = src.texture;
  }
}

// Appends 12 floats per transform, so two keys are equal only when every axis and position matches
// exactly.
void pushXform(std::vector<float>& k, const Xform& x) {
  for (const Vec3* v : {&x.ax, &x.ay, &x.az, &x.pos}) k.insert(k.end(), {v->x, v->y, v->z});
}

// Searches depth-first for the frame whose own light list holds `l`. The first match wins, and a
// null frame or no match gives a null reference.
FrameRef frameOfLight(const FrameRef& f, const LightRef& l) {
  if (!f) return {};
  for (const LightRef& x : f->lights())
    if (x == l) return f;
  for (const FrameRef& c : f->children())
    if (FrameRef r = frameOfLight(c, l)) return r;
  return {};
}
}  // namespace

// ---- Mesh ----

int32_t Mesh::AddGroup(int32_t vertexCount, int32_t faceCount, int32_t vertexPerFace,
                       const std::vector<int32_t>& data) {
  if (vertexCount < 0 || faceCount < 0 || vertexPerFace < 0) raise(BadCall, "bad group size");
  // Read the faces first, so a bad group adds nothing.
  std::vector<std::vector<int32_t>> faces;
  size_t at = 0;
  // With vertexPerFace 0, each face's count is read before its indices. With faceCount 2, the data
  // [3,0,1,2, 4,0,1,2,3] gives a triangle and a quad. A face with fewer than three corners, or an
  // index not below vertexCount, raises before the mesh changes.
  for (int32_t i = 0; i < faceCount; ++i) {
    int32_t n = vertexPerFace;
    if (n == 0) {
      if (at >= data.size()) raise(BadCall, "face data too short");
      n = data[at++];
    }
    if (n < 3 || at + size_t(n) > data.size()) raise(BadCall, "face data too short");
    std::vector<int32_t> f(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + size_t(n)));
    for (int32_t v : f)
      if (v < 0 || v >= vertexCount) raise(BadCall, "face refers to a vertex the group does not have");
    at += size_t(n);
    faces.push_back(std::move(f));
  }
  Group g;
  g.firstVertex = GetVertexCount();
  g.vertexCount = vertexCount;
  g.firstFace = GetFaceCount();
  g.faceCount = faceCount;
  // The new vertices start at the origin with zero normals, which SetVertices fills in later.
  for (int32_t i = 0; i < vertexCount; ++i) AddVertex(0, 0, 0), AddNormal(0, 0, 0);
  for (const auto& f : faces) {
    Face face = CreateFace();
    // Group-local indices are shifted by firstVertex, and the same shifted number is used as the
    // normal index.
    for (int32_t v : f) face.AddVertexAndNormalIndexed(g.firstVertex + v, g.firstVertex + v);
    faceData(face.index()).colour = g.colour;
  }
  groups_.push_back(g);
  return int32_t(groups_.size() - 1);
}

const Mesh::Group& Mesh::group(int32_t g) const {
  // Every group call checks its handle here: handles run from 0 to the group count minus 1.
  if (g < 0 || g >= int32_t(groups_.size())) raise(BadCall, "no such group");
  return groups_[size_t(g)];
}

void Mesh::SetVertices(int32_t g, int32_t index, const std::vector<Vertex>& vertices) {
  const Group& gr = group(g);
  // In a group of 4 vertices, index 2 with 2 vertices passes, but index 3 with 2 raises.
  if (index < 0 || index + int32_t(vertices.size()) > gr.vertexCount) raise(BadCall, "vertex outside the group");
  for (size_t i = 0; i < vertices.size(); ++i) {
    const int32_t v = gr.firstVertex + index + int32_t(i);
    const Vertex& x = vertices[i];
    SetVertex(v, x.position.x, x.position.y, x.position.z);
    SetNormal(v, x.normal.x, x.normal.y, x.normal.z);
    SetTextureCoordinates(v, x.u, x.v);
  }
}

void Mesh::SetGroupColor(int32_t g, uint32_t colour) {
  // This call only validates g. The writable group is then taken from groups_, because group()
  // returns a const reference.
  group(g);
  Group& gr = groups_[size_t(g)];
  gr.colour = colour;
  for (int32_t f = gr.firstFace; f < gr.firstFace + gr.faceCount; ++f) faceData(f).colour = colour;
  touch();
}

uint32_t Mesh::GetGroupColor(int32_t g) const { return group(g).colour; }

void Mesh::SetGroupMaterial(int32_t g, MaterialRef m) {
  const Group& gr = group(g);
  // The material and texture go only to the group's faces. Unlike the colour, the Group keeps no
  // copy of them.
  for (int32_t f = gr.firstFace; f < gr.firstFace + gr.faceCount; ++f) faceData(f).material = m;
  touch();
}

void Mesh::SetGroupTexture(int32_t g, TextureRef t) {
  const Group& gr = group(g);
  for (int32_t f = gr.firstFace; f < gr.firstFace + gr.faceCount; ++f) faceData(f).texture = t;
  touch();
}

int32_t Mesh::GetGroupFaceCount(int32_t g) const { return group(g).faceCount; }

// ---- ProgressiveMesh ----

void ProgressiveMesh::LoadFromMeshBuilder(const MeshBuilder& base) {
  // The base is copied, so later changes to the caller's builder do not reach this mesh.
  base_ = std::make_shared<MeshBuilder>(base);
  const auto& faces = base_->faces();
  std::vector<float> area(faces.size());
  for (size_t i = 0; i < faces.size(); ++i) area[i] = faceArea(*base_, faces[i]);
  rank_.resize(faces.size());
  std::iota(rank_.begin(), rank_.end(), 0);
  // Faces are ranked largest area first, and the stable sort keeps equal areas in their original
  // order. Areas [2, 5, 5, 1] rank as [1, 2, 0, 3].
  std::stable_sort(rank_.begin(), rank_.end(), [&](int32_t a, int32_t b) { return area[size_t(a)] > area[size_t(b)]; });
  minimum_ = faces.empty() ? 0 : 1;
  detail_ = int32_t(faces.size());
  rebuild();
}

void ProgressiveMesh::GetFaceDetailRange(int32_t& minimum, int32_t& maximum) const {
  minimum = minimum_;
  maximum = int32_t(rank_.size());
}

void ProgressiveMesh::SetFaceDetail(int32_t faces) {
  // Requests outside the range are clamped, not refused. With 4 faces and minimum 1, a request of
  // 0 gives 1 and a request of 9 gives 4.
  detail_ = std::clamp(faces, minimum_, int32_t(rank_.size()));
  rebuild();
}

void ProgressiveMesh::SetDetail(float d) {
  // The share is rounded to a face count: 0.5 of 4 faces is 2, and 0.3 of 4 rounds 1.2 to 1.
  SetFaceDetail(int32_t(std::lround(std::clamp(d, 0.0f, 1.0f) * float(rank_.size()))));
}

float ProgressiveMesh::GetDetail() const { return rank_.empty() ? 0.0f : float(detail_) / float(rank_.size()); }

void ProgressiveMesh::SetMinRenderDetail(float d) {
  const int32_t n = int32_t(std::lround(std::clamp(d, 0.0f, 1.0f) * float(rank_.size())));
  // Lowering the minimum leaves the detail as it is. Only a detail that now falls below the new
  // minimum is raised to it.
  minimum_ = std::max(n, rank_.empty() ? 0 : 1);
  if (detail_ < minimum_) SetFaceDetail(minimum_);
}

void ProgressiveMesh::rebuild() {
  if (!base_) return;
  // The first detail_ entries of the ranking are the largest faces, and sorting them restores the
  // base's face order. With rank [1, 2, 0, 3] and detail 3, faces 0, 1 and 2 are drawn.
  std::vector<int32_t> keep(rank_.begin(), rank_.begin() + detail_);
  std::sort(keep.begin(), keep.end());
  copyFaces(*base_, keep, *this);
}

// ---- Shadow ----

Shadow::Shadow(MeshBuilderRef visual, LightRef light, Vec3 planePoint, Vec3 planeNormal)
    : visual_(std::move(visual)), light_(std::move(light)), point_(planePoint), normal_(normalized(planeNormal)) {
  if (!visual_ || !light_) raise(91, "shadow without visual or light");
}

void Shadow::prepareToDraw(const FrameRef& owner) {
  const FrameRef lf = owner ? frameOfLight(owner->GetScene(), light_) : FrameRef{};
  std::vector<float> key;
  if (lf && owner) {
    pushXform(key, owner->world());
    pushXform(key, lf->world());
    // The revision is split into its low 24 bits and the rest, because a float holds integers up
    // to 2^24 exactly.
    key.push_back(float(visual_->revision() & 0xFFFFFF));
    key.push_back(float(visual_->revision() >> 24));
    key.push_back(float(light_->GetType()));
  }
  // The current copy is kept when the key is unchanged and the copy either has faces or is meant
  // to be empty. SetShadowColor clears key_ so that the next call rebuilds.
  if (key == key_ && (GetFaceCount() > 0 || key.empty())) return;
  key_ = key;
  Empty();
  if (key.empty()) return;
  const Xform ow = owner->world(), lw = lf->world();
  // Directional and ambient lights both cast along the light frame's z axis. Any other light casts
  // from its frame's position.
  const bool directional = light_->GetType() == light::Directional || light_->GetType() == light::Ambient;
  const Vec3 lightDir = normalized(lw.az);
  // Lifted a little off the plane so the plane itself does not hide it.
  const Vec3 lift = normal_ * 0.01f;
  for (const Vec3& v : visual_->positions()) {
    const Vec3 p = ow.apply(v);
    const Vec3 d = directional ? lightDir : normalized(p - lw.pos);
    const float den = dot(normal_, d);
    Vec3 q = p;
    // Each vertex moves along its ray to the plane. For the plane y = 0 and a ray (0,-1,0), the
    // vertex (1,2,0) gives den -1 and a distance term of -2, and lands at (1,0,0). A ray nearly
    // parallel to the plane is not followed; the vertex is dropped straight onto the plane
    // instead.
    if (std::abs(den) > 1e-6f) q = p + d * (dot(normal_, point_ - p) / den);
    else q = p - normal_ * dot(normal_, p - point_);
    // The point is carried back into the owner's coordinates because the shadow is drawn in the
    // visual's frame.
    const Vec3 l = ow.inverseApply(q + lift);
    AddVertex(l.x, l.y, l.z);
  }
  const Vec3 n = ow.inverseRotate(normal_);
  const int32_t up = AddNormal(n.x, n.y, n.z), down = AddNormal(-n.x, -n.y, -n.z);
  // Flattened faces turn either way; both sides are drawn.
  for (const FaceData& src : visual_->faces()) {
    Face f = CreateFace();
    for (const Corner& c : src.corners) f.AddVertexAndNormalIndexed(c.v, up);
    f.SetColor(colour_);
    Face b = CreateFace();
    for (auto it = src.corners.rbegin(); it != src.corners.rend(); ++it) b.AddVertexAndNormalIndexed(it->v, down);
    b.SetColor(colour_);
  }
}

// ---- Wrap ----

Wrap::Wrap(int type, Vec3 origin, Vec3 dir, Vec3 up, float ou, float ov, float su, float sv, FrameRef ref)
    : type_(type), origin_(origin), ou_(ou), ov_(ov), su_(su), sv_(sv), ref_(ref), hasRef_(bool(ref)) {
  if (type < wrap::Flat || type > wrap::Box) raise(BadCall, "unknown wrap type");
  z_ = normalized(dir);
  // z runs along dir, x is up crossed with dir, and y is z crossed with x. Axes whose length comes
  // out zero are refused.
  x_ = normalized(cross(up, dir));
  if (length(z_) == 0 || length(x_) == 0) raise(BadCall, "wrap axes are parallel or zero");
  y_ = cross(z_, x_);
}

void Wrap::Apply(MeshBuilder& mb) const { applyWith(mb, Xform{}); }

// A null frame counts as the world. So does a reference frame that no longer exists, since ref_ is
// held weakly.
void Wrap::ApplyRelative(const FrameRef& frame, MeshBuilder& mb) const {
  const Xform fw = frame ? frame->world() : Xform{};
  const FrameRef ref = ref_.lock();
  const Xform rw = ref ? ref->world() : Xform{};
  // Frame coordinates into the reference frame's.
  Xform toRef;
  toRef.ax = rw.inverseRotate(fw.ax);
  toRef.ay = rw.inverseRotate(fw.ay);
  toRef.az = rw.inverseRotate(fw.az);
  toRef.pos = rw.inverseApply(fw.pos);
  applyWith(mb, toRef);
}

void Wrap::applyWith(MeshBuilder& mb, const Xform& toRef) const {
  constexpr float pi = std::numbers::pi_v<float>;
  // The normal of each vertex: the first corner that uses it.
  std::vector<Vec3> vn(size_t(mb.GetVertexCount()));
  // A vertex takes its normal from the first corner, in face order, that names a valid normal
  // index and yields a non-zero normal. A zero-length stored normal falls back to that face's
  // normal, and an unused vertex keeps zero.
  for (const FaceData& f : mb.faces())
    for (const Corner& c : f.corners)
      if (length(vn[size_t(c.v)]) == 0 && c.n >= 0 && c.n < mb.GetNormalCount()) {
        Vec3 n = mb.GetNormal(c.n);
        vn[size_t(c.v)] = length(n) > 0 ? n : mb.GetFace(int32_t(&f - mb.faces().data())).GetNormal();
      }
  // Gives the angle around the wrap's y axis as a share of a full turn. x 1, z 0 gives 0.25, and x
  // -1, z 0 gives -0.25, which is shifted to 0.75.
  auto around = [&](float x, float z) {
    float a = std::atan2(x, z) / (2 * pi);
    return a < 0 ? a + 1 : a;
  };
  for (int32_t i = 0; i < mb.GetVertexCount(); ++i) {
    const Vec3 r = toRef.apply(mb.GetVertex(i)) - origin_;
    const Vec3 p{dot(r, x_), dot(r, y_), dot(r, z_)};
    const Vec3 nr = toRef.rotate(vn[size_t(i)]);
    const Vec3 n{dot(nr, x_), dot(nr, y_), dot(nr, z_)};
    float u = 0, v = 0;
    switch (type_) {
      case wrap::Flat:
        u = p.x, v = -p.y;
        break;
      case wrap::Cylinder:
        u = around(p.x, p.z), v = -p.y;
        break;
      case wrap::Sphere: {
        const float len = length(p);
        u = around(p.x, p.z);
        // v runs from 0 at the +y pole to 1 at the -y pole, and a vertex on the origin gets 0.5.
        // The ratio is clamped so that rounding cannot push acos outside -1..1.
        v = len > 0 ? std::acos(std::clamp(p.y / len, -1.0f, 1.0f)) / pi : 0.5f;
        break;
      }
      case wrap::Chrome:
        // The normal's x and y are mapped from -1..1 to 0..1, with v flipped.
        u = 0.5f + n.x / 2, v = 0.5f - n.y / 2;
        break;
      case wrap::Sheet: {
        const Vec3 d = normalized(p);
        u = 0.5f + d.x / 2, v = 0.5f - d.y / 2;
        break;
      }
      case wrap::Box: {
        // Projects onto the side facing the normal's largest component, with ties going to x and
        // then y. The normal (0, 0.9, 0.3) picks y and uses x and -z.
        const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
        if (ax >= ay && ax >= az) u = p.z, v = -p.y;
        else if (ay >= az) u = p.x, v = -p.z;
        else u = p.x, v = -p.y;
        break;
      }
    }
    mb.SetTextureCoordinates(i, ou_ + su_ * u, ov_ + sv_ * v);
  }
}

// ---- names ----

ObjectRef findNamedObject(const FrameRef& f, const QString& name) {
  // A null frame or an empty name finds nothing. Each frame checks itself, then its visuals, then
  // its lights, before searching its children in order.
  if (!f || name.isEmpty()) return {};
  if (f->GetName() == name) return f;
  for (const MeshBuilderRef& v : f->visuals())
    if (v && v->GetName() == name) return v;
  for (const LightRef& l : f->lights())
    if (l && l->GetName() == name) return l;
  for (const FrameRef& c : f->children())
    if (ObjectRef r = findNamedObject(c, name)) return r;
  return {};
}

}  // namespace hx::rm
