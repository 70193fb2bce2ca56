#include "platform/rm/meshbuilder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "base/vb.h"
#include "platform/rm/normalsmemo.h"

namespace hx::rm {

namespace {
// The first allocation of a list: parts of a few vertices and faces grow once.
constexpr size_t kFirstVertices = 8, kFirstNormals = 16, kFirstFaces = 16;
template <class V>
void growFirst(V& v, size_t n) {
  if (v.capacity() == 0) v.reserve(n);
}
// A list reserved for a great many parts asks for large pages: a scene of a
// few hundred megabytes otherwise spends a third of its build in page faults.
// Only a hint; nothing depends on it being taken.
constexpr size_t kHuge = size_t(2) << 20;
constexpr size_t kLargeList = kHuge;
// Advice on the whole units of `unit` bytes that a list's storage holds.
template <class V>
void advise(V& v, uintptr_t unit, int advice) {
#if defined(__linux__)
  const size_t bytes = v.capacity() * sizeof(typename V::value_type);
  const uintptr_t a = reinterpret_cast<uintptr_t>(v.data());
  const uintptr_t lo = (a + unit - 1) & ~(unit - 1), hi = (a + bytes) & ~(unit - 1);
  if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, advice);
#else
  (void)v, (void)unit, (void)advice;
#endif
}
// Room for exactly `cap`: a large list moves into storage that has asked for
// large pages before anything touches it (a reserve would copy into it first).
// `filled`: the room will be filled, not merely kept in case.
template <class V>
void growTo(V& v, size_t cap, bool filled = false) {
  if (cap * sizeof(typename V::value_type) < kLargeList) {
    v.reserve(cap);
    return;
  }
  V fresh;
  fresh.reserve(cap);
#if defined(MADV_HUGEPAGE)
  advise(fresh, kHuge, MADV_HUGEPAGE);
#endif
  // The pages of a list that will be filled are made in one call instead of
  // one fault each: a fault is dear under a hypervisor, and a list of 100 MB
  // takes tens of thousands. Only a hint, like the large pages.
#if defined(MADV_POPULATE_WRITE)
  if (filled) advise(fresh, 4096, MADV_POPULATE_WRITE);
#endif
  fresh.insert(fresh.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
  v.swap(fresh);
}
// Room for n more, growing geometrically: an exact reserve on every merge
// made a scene of thousands of merged parts quadratic.
template <class V>
void roomFor(V& v, size_t n, bool filled = false) {
  const size_t need = v.size() + n;
  if (v.capacity() < need) {
    const size_t cap = std::max(need, 2 * v.capacity());
    // Only room asked for exactly is filled; a doubling's spare half may not be.
    growTo(v, cap, filled && cap == need);
  }
}
// A copy of a list, in storage of its own size.
template <class V>
V copyOf(const V& src) {
  V v;
  growTo(v, src.size(), true);
  v.insert(v.end(), src.begin(), src.end());
  return v;
}
constexpr int16_t BadCall = 5;  // an index the builder does not have
// A sum of unit face normals shorter than this is the two sides of a
// double-sided face cancelling up to rounding, not a direction.
constexpr float kCancelledSum = 1e-3f;

uint64_t bitsKey(const Vec3& p) {
  uint32_t a, b, c;
  std::memcpy(&a, &p.x, 4), std::memcpy(&b, &p.y, 4), std::memcpy(&c, &p.z, 4);
  return (uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(b) * 0xC2B2AE3D27D4EB4Full) ^ (uint64_t(c) << 7) ^ c;
}
struct Vec3Hash {
  size_t operator()(const Vec3& p) const { return size_t(bitsKey(p)); }
};
}  // namespace

// ---- CornerList ----

void CornerList::grow(size_t cap) {
  Corner* q = new Corner[cap];
  std::copy(p(), p() + n_, q);
  if (cap_ > kInline) delete[] s_.heap;
  s_.heap = q, cap_ = uint32_t(cap);
}

void CornerList::assignLarge(const Corner* src, uint32_t n) {
  if (n > cap_) {
    Corner* q = new Corner[n];
    if (cap_ > kInline) delete[] s_.heap;
    s_.heap = q, cap_ = n;
  }
  std::copy(src, src + n, p());
  n_ = n;
}

// ---- Face ----

void Face::badCall(const char* what) { raise(BadCall, what); }

int32_t Face::GetVertexCount() const { return int32_t(data().corners.size()); }

void Face::GetVertex(int32_t i, Vec3& position, Vec3& normal) const {
  const FaceData& f = data();
  if (i < 0 || i >= int32_t(f.corners.size())) raise(BadCall, "corner index out of range");
  position = mb_->GetVertex(f.corners[i].v);
  normal = mb_->GetNormal(f.corners[i].n);
}

int32_t Face::GetVertexIndex(int32_t i) const {
  const FaceData& f = data();
  if (i < 0 || i >= int32_t(f.corners.size())) raise(BadCall, "corner index out of range");
  return f.corners[i].v;
}

int32_t Face::GetNormalIndex(int32_t i) const {
  const FaceData& f = data();
  if (i < 0 || i >= int32_t(f.corners.size())) raise(BadCall, "corner index out of range");
  return f.corners[i].n;
}

void Face::SetColor(uint32_t colour) {
  data().colour = colour;
  mb_->touch();
}
void Face::SetColorRGB(float r, float g, float b) { SetColor(packRgba(r, g, b, 1)); }
uint32_t Face::GetColor() const { return data().colour; }
void Face::SetMaterial(MaterialRef m) {
  data().material = std::move(m);
  mb_->touch();
}
MaterialRef Face::GetMaterial() const { return data().material; }
void Face::SetTexture(TextureRef t) {
  data().texture = std::move(t);
  mb_->touch();
}
TextureRef Face::GetTexture() const { return data().texture; }

Vec3 Face::GetNormal() const {
  const FaceData& f = data();
  Vec3 sum;
  if (f.corners.size() >= 3) {
    const Vec3 p0 = mb_->GetVertex(f.corners[0].v);
    for (size_t i = 1; i + 1 < f.corners.size(); ++i)
      sum += cross(mb_->GetVertex(f.corners[i].v) - p0, mb_->GetVertex(f.corners[i + 1].v) - p0);
  }
  return normalized(sum);
}

// ---- MeshBuilder ----

MeshBuilder::MeshBuilder() = default;

MeshBuilder::MeshBuilder(const MeshBuilder& o)
    : pos_(copyOf(o.pos_)),
      u_(copyOf(o.u_)),
      v_(copyOf(o.v_)),
      normals_(copyOf(o.normals_)),
      faces_(copyOf(o.faces_)),
      defColour_(o.defColour_),
      defMaterial_(o.defMaterial_),
      defTexture_(o.defTexture_) {}

int32_t MeshBuilder::AddFace(const FreeFace& face) {
  CornerList corners;
  corners.reserve(face.vertices().size());
  for (const FreeFace::Vertex& v : face.vertices()) {
    pos_.push_back(v.position);
    u_.push_back(0), v_.push_back(0);
    normals_.push_back(v.normal);
    corners.push_back({int32_t(pos_.size() - 1), int32_t(normals_.size() - 1)});
  }
  FaceData f;
  f.corners = std::move(corners);
  f.colour = face.GetColor();
  f.material = face.GetMaterial();
  f.texture = face.GetTexture();
  faces_.push_back(std::move(f));
  touch();
  return int32_t(faces_.size() - 1);
}

void MeshBuilder::Empty() {
  pos_.clear(), u_.clear(), v_.clear(), normals_.clear(), faces_.clear();
  touch();
}

void MeshBuilder::reset() {
  Empty();
  defColour_ = 0xFFFFFFFFu;
  defMaterial_.reset();
  defTexture_.reset();
  SetName(QString());
}

void MeshBuilder::truncate(int32_t vertices, int32_t normals, int32_t faces) {
  if (vertices < 0 || vertices > GetVertexCount() || normals < 0 || normals > GetNormalCount() || faces < 0 ||
      faces > GetFaceCount())
    raise(BadCall, "truncate beyond the builder's end");
  auto cut = [](auto& list, int32_t n) { list.erase(list.begin() + n, list.end()); };
  cut(pos_, vertices), cut(u_, vertices), cut(v_, vertices), cut(normals_, normals), cut(faces_, faces);
  touch();
}

int32_t MeshBuilder::AddVertex(float x, float y, float z) {
  growFirst(pos_, kFirstVertices), growFirst(u_, kFirstVertices), growFirst(v_, kFirstVertices);
  pos_.push_back({x, y, z});
  u_.push_back(0), v_.push_back(0);
  touch();
  return int32_t(pos_.size() - 1);
}

int32_t MeshBuilder::AddNormal(float x, float y, float z) {
  growFirst(normals_, kFirstNormals);
  normals_.push_back({x, y, z});
  touch();
  return int32_t(normals_.size() - 1);
}

Face MeshBuilder::CreateFace() {
  FaceData f;
  f.colour = defColour_;
  f.material = defMaterial_;
  f.texture = defTexture_;
  growFirst(faces_, kFirstFaces);
  faces_.push_back(std::move(f));
  touch();
  return Face(this, int32_t(faces_.size() - 1));
}

int32_t MeshBuilder::CreateFace(std::span<const int32_t> vertices, int32_t normal, bool reversed) {
  growFirst(faces_, kFirstFaces);
  FaceData& f = faces_.emplace_back();
  f.colour = defColour_;
  f.material = defMaterial_;
  f.texture = defTexture_;
  touch();
  // As corners added one by one: a bad index fails with the corners before
  // it in place.
  const size_t n = vertices.size();
  const int32_t nv = GetVertexCount();
  const bool badNormal = normal < 0 || normal >= GetNormalCount();
  if (n <= 4 && !badNormal) {
    // Triangles and quads, nearly every face: corners set at once.
    Corner c[4];
    for (size_t i = 0; i < n; ++i) {
      const int32_t v = vertices[reversed ? n - 1 - i : i];
      if (v < 0 || v >= nv) {
        f.corners.assign(c, uint32_t(i));
        raise(BadCall, "vertex index out of range");
      }
      c[i] = {v, normal};
    }
    f.corners.assign(c, uint32_t(n));
    return int32_t(faces_.size() - 1);
  }
  f.corners.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = vertices[reversed ? n - 1 - i : i];
    if (v < 0 || v >= nv) raise(BadCall, "vertex index out of range");
    if (badNormal) raise(BadCall, "normal index out of range");
    f.corners.push_back({v, normal});
  }
  return int32_t(faces_.size() - 1);
}

Face MeshBuilder::GetFace(int32_t index) {
  if (index < 0 || index >= GetFaceCount()) raise(BadCall, "face index out of range");
  return Face(this, index);
}

FaceData& MeshBuilder::faceData(int32_t index) {
  if (index < 0 || index >= GetFaceCount()) raise(BadCall, "face index out of range");
  // Handed out to be changed: the renderer must upload the builder again.
  touch();
  return faces_[size_t(index)];
}

void MeshBuilder::checkVertex(int32_t index) const {
  if (index < 0 || index >= GetVertexCount()) raise(BadCall, "vertex index out of range");
}

Vec3 MeshBuilder::GetVertex(int32_t index) const {
  checkVertex(index);
  return pos_[size_t(index)];
}

void MeshBuilder::SetVertex(int32_t index, float x, float y, float z) {
  checkVertex(index);
  pos_[size_t(index)] = {x, y, z};
  touch();
}

Vec3 MeshBuilder::GetNormal(int32_t index) const {
  if (index < 0 || index >= GetNormalCount()) raise(BadCall, "normal index out of range");
  return normals_[size_t(index)];
}

void MeshBuilder::SetNormal(int32_t index, float x, float y, float z) {
  if (index < 0 || index >= GetNormalCount()) raise(BadCall, "normal index out of range");
  normals_[size_t(index)] = {x, y, z};
  touch();
}

void MeshBuilder::SetTextureCoordinates(int32_t index, float u, float v) {
  checkVertex(index);
  u_[size_t(index)] = u, v_[size_t(index)] = v;
  touch();
}

void MeshBuilder::SetTextureCoordinates(int32_t first, std::span<const float> u, std::span<const float> v) {
  if (u.size() != v.size()) raise(BadCall, "texture coordinates without their pair");
  if (u.empty()) return;
  checkVertex(first), checkVertex(first + int32_t(u.size()) - 1);
  std::copy(u.begin(), u.end(), u_.begin() + first);
  std::copy(v.begin(), v.end(), v_.begin() + first);
  touch();
}

void MeshBuilder::GetTextureCoordinates(int32_t index, float& u, float& v) const {
  checkVertex(index);
  u = u_[size_t(index)], v = v_[size_t(index)];
}

void MeshBuilder::SetColor(uint32_t colour) {
  defColour_ = colour;
  for (FaceData& f : faces_) f.colour = colour;
  touch();
}

void MeshBuilder::SetColorRGB(float r, float g, float b) { SetColor(packRgba(r, g, b, 1)); }

void MeshBuilder::SetMaterial(MaterialRef m) {
  defMaterial_ = m;
  for (FaceData& f : faces_) f.material = m;
  touch();
}

void MeshBuilder::SetTexture(TextureRef t) {
  defTexture_ = t;
  for (FaceData& f : faces_) f.texture = t;
  touch();
}

void MeshBuilder::Translate(float dx, float dy, float dz) {
  for (Vec3& p : pos_) p.x += dx, p.y += dy, p.z += dz;
  touch();
}

void MeshBuilder::Scale(float sx, float sy, float sz) {
  for (Vec3& p : pos_) p.x *= sx, p.y *= sy, p.z *= sz;
  touch();
}

void MeshBuilder::AddMeshBuilder(const MeshBuilder& other, int flags) {
  (void)flags;
  if (&other == this) {
    MeshBuilder copy(other);
    AddMeshBuilder(copy, flags);
    return;
  }
  const int32_t vOff = GetVertexCount(), nOff = GetNormalCount();
  roomFor(pos_, other.pos_.size()), roomFor(u_, other.u_.size()), roomFor(v_, other.v_.size());
  roomFor(normals_, other.normals_.size());
  pos_.insert(pos_.end(), other.pos_.begin(), other.pos_.end());
  u_.insert(u_.end(), other.u_.begin(), other.u_.end());
  v_.insert(v_.end(), other.v_.begin(), other.v_.end());
  normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
  roomFor(faces_, other.faces_.size());
  for (const FaceData& f : other.faces_) {
    faces_.push_back(f);
    for (Corner& c : faces_.back().corners) c.v += vOff, c.n += nOff;
  }
  touch();
}

void MeshBuilder::AddMeshBuilder(MeshBuilder&& other, int flags) {
  if (&other == this) {
    AddMeshBuilder(static_cast<const MeshBuilder&>(other), flags);
    return;
  }
  const int32_t vOff = GetVertexCount(), nOff = GetNormalCount();
  roomFor(pos_, other.pos_.size()), roomFor(u_, other.u_.size()), roomFor(v_, other.v_.size());
  roomFor(normals_, other.normals_.size());
  pos_.insert(pos_.end(), other.pos_.begin(), other.pos_.end());
  u_.insert(u_.end(), other.u_.begin(), other.u_.end());
  v_.insert(v_.end(), other.v_.begin(), other.v_.end());
  normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
  roomFor(faces_, other.faces_.size());
  if (vOff || nOff)
    for (FaceData& f : other.faces_)
      for (Corner& c : f.corners) c.v += vOff, c.n += nOff;
  faces_.insert(faces_.end(), std::make_move_iterator(other.faces_.begin()),
                std::make_move_iterator(other.faces_.end()));
  other.Empty();
  touch();
}

void MeshBuilder::AddPlaced(const MeshBuilder& part, const Vec3& by, uint32_t colour, const TextureRef& texture) {
  if (&part == this) {
    MeshBuilder copy(part);
    AddPlaced(copy, by, colour, texture);
    return;
  }
  const int32_t vOff = GetVertexCount(), nOff = GetNormalCount();
  roomFor(pos_, part.pos_.size()), roomFor(u_, part.u_.size()), roomFor(v_, part.v_.size());
  roomFor(normals_, part.normals_.size());
  for (const Vec3& p : part.pos_) pos_.push_back({p.x + by.x, p.y + by.y, p.z + by.z});
  u_.insert(u_.end(), part.u_.begin(), part.u_.end());
  v_.insert(v_.end(), part.v_.begin(), part.v_.end());
  // As one block: an insert copies normals one by one.
  static_assert(std::is_trivially_copyable_v<Vec3>);
  if (const size_t n0 = normals_.size(), m = part.normals_.size(); m) {
    normals_.resize(n0 + m);
    std::memcpy(normals_.data() + n0, part.normals_.data(), m * sizeof(Vec3));
  }
  roomFor(faces_, part.faces_.size());
  for (const FaceData& f : part.faces_) {
    FaceData& g = faces_.emplace_back(f);
    for (Corner& c : g.corners) c.v += vOff, c.n += nOff;
    g.colour = colour;
    g.texture = texture;
  }
  touch();
}

void MeshBuilder::Reserve(size_t vertices, size_t normals, size_t faces, bool counted) {
  roomFor(pos_, vertices, counted), roomFor(u_, vertices, counted), roomFor(v_, vertices, counted);
  roomFor(normals_, normals, counted);
  roomFor(faces_, faces, counted);
}

MeshBuilderRef MeshBuilder::Clone() const { return std::make_shared<MeshBuilder>(*this); }

namespace {
bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void MeshBuilder::GenerateNormals(float creaseAngle, int flags, NormalsMemo* memo) {
  if (!memo) {
    NormalScratch s;
    generateNormals(creaseAngle, flags, s);
    return;
  }
  const bool keyed = memo->key(pos_, faces_, creaseAngle, flags);
  if (keyed && memo->apply(normals_, faces_)) {
    touch();
    return;
  }
  generateNormals(creaseAngle, flags, memo->scratch);
  if (keyed) memo->keep(normals_, faces_);
}

void MeshBuilder::generateNormals(float creaseAngle, int flags, NormalScratch& s) {
  const size_t nf = faces_.size(), nv = pos_.size();
  const Vec3* pos = pos_.data();
  s.fn.resize(nf);
  Vec3* fn = s.fn.data();
  size_t corners = 0;
  for (size_t f = 0; f < nf; ++f) {
    const CornerList& cs = faces_[f].corners;
    const Corner* c = cs.data();
    const size_t n = cs.size();
    corners += n;
    Vec3 sum;
    if (n >= 3) {
      const Vec3 p0 = pos[size_t(c[0].v)];
      for (size_t i = 1; i + 1 < n; ++i) sum += cross(pos[size_t(c[i].v)] - p0, pos[size_t(c[i + 1].v)] - p0);
    }
    fn[f] = normalized(sum);
  }

  // The class of each vertex: itself, or the first vertex at the same place.
  s.cls.resize(nv);
  int32_t* cls = s.cls.data();
  if (flags & gen::Precompact) {
    std::unordered_map<Vec3, int32_t, Vec3Hash> first;
    first.reserve(nv);
    for (size_t i = 0; i < nv; ++i) cls[i] = first.emplace(pos[i], int32_t(i)).first->second;
  } else {
    for (size_t i = 0; i < nv; ++i) cls[i] = int32_t(i);
  }

  const bool crease = flags & gen::UseCreaseAngle;
  // Without the crease angle every corner of a class gets the class's sum of
  // its faces (each face once, in face order): summed once per class.
  Vec3* classSum = nullptr;
  uint8_t* cancels = nullptr;
  int32_t* start = nullptr;
  int32_t* around = nullptr;
  int32_t* fill = nullptr;
  if (!crease) {
    s.classSum.assign(nv, Vec3{});
    s.last.assign(nv, -1);
    s.cancels.resize(nv);
    classSum = s.classSum.data();
    cancels = s.cancels.data();
    int32_t* last = s.last.data();
    for (size_t f = 0; f < nf; ++f)
      for (const Corner& c : faces_[f].corners) {
        const size_t k = size_t(cls[size_t(c.v)]);
        if (last[k] == int32_t(f)) continue;
        last[k] = int32_t(f);
        classSum[k] += fn[f];
      }
    for (size_t k = 0; k < nv; ++k) {
      cancels[k] = !(length(classSum[k]) > kCancelledSum);
      if (!cancels[k]) classSum[k] = normalized(classSum[k]);
    }
  } else {
    // Faces around each class (each face once), for the per-corner sums.
    s.start.assign(nv + 1, 0);
    start = s.start.data();
    for (const FaceData& f : faces_)
      for (const Corner& c : f.corners) ++start[size_t(cls[size_t(c.v)]) + 1];
    for (size_t i = 1; i <= nv; ++i) start[i] += start[i - 1];
    s.around.resize(size_t(start[nv]));
    s.fill.assign(start, start + nv);
    around = s.around.data();
    fill = s.fill.data();
    for (size_t f = 0; f < nf; ++f)
      for (const Corner& c : faces_[f].corners) {
        const size_t k = size_t(cls[size_t(c.v)]);
        if (fill[k] > start[k] && around[size_t(fill[k] - 1)] == int32_t(f)) continue;
        around[size_t(fill[k]++)] = int32_t(f);
      }
  }
  const float limit = crease ? float(std::cos(double(creaseAngle))) - 1e-5f : 0;

  // The old normals are not read: the new ones go straight into their list,
  // at most one per corner. A small part (the most common case by far) gets
  // that room at once and fills it without growing; a large mesh grows.
  // A small part's normals are made in the scratch table (which keeps its
  // room) and copied over once; a large mesh's grow in place.
  const bool small = corners <= 256;
  std::vector<Vec3>& out = small ? s.out : normals_;
  if (small) {
    if (out.size() < corners) out.resize(corners);
  } else {
    out.clear();
    out.reserve(nf * 2);
  }
  // Each vertex shares one normal entry among its corners that get the same
  // normal (the same bits); the entries of a vertex are chained.
  s.head.assign(nv, -1);
  int32_t* head = s.head.data();
  std::vector<int32_t>& chain = s.chain;
  chain.resize(corners);
  int32_t* next = chain.data();
  size_t count = 0;
  for (size_t f = 0; f < nf; ++f) {
    const Vec3 own = fn[f];
    CornerList& cs = faces_[f].corners;
    Corner* c = cs.data();
    for (Corner* const end = c + cs.size(); c != end; ++c) {
      const size_t v = size_t(c->v), k = size_t(cls[v]);
      Vec3 n;
      if (!crease) {
        n = cancels[k] ? own : classSum[k];
      } else {
        Vec3 sum;
        for (int32_t a = start[k]; a < fill[k]; ++a) {
          const Vec3& g = fn[size_t(around[size_t(a)])];
          if (dot(own, g) >= limit) sum += g;
        }
        n = length(sum) > kCancelledSum ? normalized(sum) : own;
      }
      int32_t e = head[v];
      while (e >= 0 && !sameBits(out[size_t(e)], n)) e = next[size_t(e)];
      if (e < 0) {
        e = int32_t(count);
        if (small) out[count] = n;
        else out.push_back(n);
        next[count++] = head[v];
        head[v] = e;
      }
      c->n = e;
    }
  }
  if (small) normals_.assign(out.begin(), out.begin() + std::ptrdiff_t(count));
  s.trim();
  touch();
}

namespace {
// The unit normal of the face of these corners in this order, as
// generateNormals takes it: the sum of the fan's cross products from the
// first corner.
Vec3 fanNormal(const Vec3* p, const int* order, size_t n) {
  Vec3 sum;
  const Vec3 p0 = p[order[0]];
  for (size_t i = 1; i + 1 < n; ++i) sum += cross(p[order[i]] - p0, p[order[i + 1]] - p0);
  return normalized(sum);
}
}  // namespace

int32_t MeshBuilder::AddTwoSidedFace(std::span<const Vec3> v, uint32_t colour) {
  const size_t n = v.size();
  if (n != 3 && n != 4) raise(BadCall, "a two-sided face has 3 or 4 corners");
  static constexpr int front[4] = {0, 1, 2, 3}, backTri[3] = {2, 1, 0}, backQuad[4] = {3, 2, 1, 0};
  const int* back = n == 3 ? backTri : backQuad;
  // Both faces hold every vertex: a vertex's sum is the two face normals,
  // which cancel but for rounding; where they do, each side keeps its own.
  const Vec3 fn[2] = {fanNormal(v.data(), front, n), fanNormal(v.data(), back, n)};
  Vec3 sum;
  sum += fn[0];
  sum += fn[1];
  const bool cancels = !(length(sum) > kCancelledSum);
  const Vec3 n0 = cancels ? fn[0] : normalized(sum), n1 = cancels ? fn[1] : n0;
  const int32_t vOff = GetVertexCount(), nOff = GetNormalCount();
  for (size_t j = 0; j < n; ++j) AddVertex(v[j].x, v[j].y, v[j].z);
  for (size_t j = 0; j < n; ++j) AddNormal(n0.x, n0.y, n0.z);
  // A vertex shares its normal entry with the other side when the two are
  // the very same bits.
  const bool shared = sameBits(n0, n1);
  if (!shared)
    for (size_t j = 0; j < n; ++j) AddNormal(n1.x, n1.y, n1.z);
  const int32_t first = CreateFace().index();
  CreateFace();
  FaceData& a = faces_[size_t(first)];
  FaceData& b = faces_[size_t(first) + 1];
  a.colour = b.colour = colour;
  a.material.reset(), b.material.reset(), a.texture.reset(), b.texture.reset();
  for (size_t j = 0; j < n; ++j) a.corners.push_back({vOff + int32_t(j), nOff + int32_t(j)});
  for (size_t i = 0; i < n; ++i) {
    const int32_t k = back[i];
    b.corners.push_back({vOff + k, shared ? nOff + k : nOff + int32_t(n + i)});
  }
  return first;
}

size_t vertexTotal(MeshPieces pieces) {
  size_t n = 0;
  for (const ConstMeshBuilderRef& m : pieces) n += m->positions().size();
  return n;
}
size_t normalTotal(MeshPieces pieces) {
  size_t n = 0;
  for (const ConstMeshBuilderRef& m : pieces) n += m->normals().size();
  return n;
}
size_t faceTotal(MeshPieces pieces) {
  size_t n = 0;
  for (const ConstMeshBuilderRef& m : pieces) n += m->faces().size();
  return n;
}

MeshBuilderRef& refill(MeshBuilderRef& mb) {
  const MeshBuilder* held = mb.get();
  if (held && mb.use_count() == 1 && typeid(*held) == typeid(MeshBuilder))
    mb->reset();
  else
    mb = CreateMeshBuilder();
  return mb;
}

}  // namespace hx::rm
