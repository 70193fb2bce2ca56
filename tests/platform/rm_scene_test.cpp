// The headless scene model: mesh builders, faces, normals, merges, frames and
// viewports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "base/vb.h"
#include "platform/rm/frame.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/viewport.h"

using namespace hx;
using namespace hx::rm;

namespace {

void expectVec(const Vec3& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// Adds a flat face over the given vertices with one fresh normal.
void face(MeshBuilder& mb, std::initializer_list<int32_t> v) {
  const int32_t n = mb.AddNormal(0, 0, 0);
  Face f = mb.CreateFace();
  for (int32_t i : v) f.AddVertexAndNormalIndexed(i, n);
}

Vec3 cornerNormal(MeshBuilder& mb, int32_t faceIndex, int32_t corner) {
  Vec3 p, n;
  mb.GetFace(faceIndex).GetVertex(corner, p, n);
  return n;
}

// Two quads sharing the edge x = 0, the second bent up by `angle` radians
// about that edge. Shared vertices unless `separate`.
void hinge(MeshBuilder& mb, double angle, bool separate) {
  mb.Empty();
  // First quad in the plane y = 0, front facing up (clockwise seen from above).
  mb.AddVertex(0, 0, 0);   // 0
  mb.AddVertex(0, 0, 1);   // 1
  mb.AddVertex(-1, 0, 1);  // 2
  mb.AddVertex(-1, 0, 0);  // 3
  const float c = float(std::cos(angle)), s = float(std::sin(angle));
  int32_t a = 0, b = 1;
  if (separate) {
    a = mb.AddVertex(0, 0, 0);
    b = mb.AddVertex(0, 0, 1);
  }
  const int32_t p = mb.AddVertex(c, s, 1), q = mb.AddVertex(c, s, 0);
  face(mb, {0, 3, 2, 1});
  face(mb, {a, b, p, q});
}

}  // namespace

TEST(MeshBuilder, FaceNormalFollowsClockwiseFront) {
  MeshBuilder mb;
  mb.AddVertex(1, 1, 0), mb.AddVertex(1, -1, 0), mb.AddVertex(-1, -1, 0), mb.AddVertex(-1, 1, 0);
  face(mb, {0, 1, 2, 3});
  // Seen from z < 0 the corners run clockwise, so the front faces -z.
  expectVec(mb.GetFace(0).GetNormal(), 0, 0, -1);
}

TEST(MeshBuilder, GenerateNormalsSmoothsOrKeepsCreases) {
  struct Case {
    double angle;  // bend between the two quads
    float crease;
    int flags;
    bool separate;
    bool smooth;  // the shared edge gets one averaged normal
  } cases[] = {
      {0.5, 0.0f, 0, false, true},                       // no crease test: averaged
      {0.5, 0.6f, gen::UseCreaseAngle, false, true},     // within the crease angle
      {0.5, 0.4f, gen::UseCreaseAngle, false, false},    // beyond it: sharp
      {0.5, 0.0f, gen::UseCreaseAngle, false, false},    // crease 0: flat
      {0.5, 0.6f, gen::UseCreaseAngle, true, false},     // separate vertices do not meet
      {0.5, 0.6f, 3, true, true},                        // unless compacted by place
      {1.6, 0.0f, 0, false, true},                       // more than 90 degrees apart: averaged too
      {1.6, 1.7f, gen::UseCreaseAngle, false, true},     // and within a crease angle that wide
      {1.6, 1.5f, gen::UseCreaseAngle, false, false},    // but not beyond it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << k.angle << " crease " << k.crease << " flags " << k.flags);
    MeshBuilder mb;
    hinge(mb, k.angle, k.separate);
    const int32_t verts = mb.GetVertexCount();
    mb.GenerateNormals(k.crease, k.flags);
    EXPECT_EQ(mb.GetVertexCount(), verts);  // compacting never renumbers
    const Vec3 n0 = cornerNormal(mb, 0, 0);  // first quad at the shared edge
    const Vec3 far0 = cornerNormal(mb, 0, 2);  // first quad away from the edge
    expectVec(far0, 0, 1, 0);
    if (k.smooth) {
      const float half = float(k.angle / 2);
      expectVec(n0, -std::sin(half), std::cos(half), 0);
      const Vec3 n1 = cornerNormal(mb, 1, 0);  // second quad at the same place
      expectVec(n1, n0.x, n0.y, n0.z);
    } else {
      expectVec(n0, 0, 1, 0);
    }
  }
}

TEST(MeshBuilder, DoubleSidedFaceKeepsOppositeNormals) {
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0), mb.AddVertex(0, 0, 1), mb.AddVertex(1, 0, 1);
  face(mb, {0, 1, 2});
  face(mb, {2, 1, 0});
  mb.GenerateNormals(0, 0);
  for (int c = 0; c < 3; ++c) {
    expectVec(cornerNormal(mb, 0, c), 0, 1, 0);
    expectVec(cornerNormal(mb, 1, c), 0, -1, 0);
  }
}

TEST(MeshBuilder, DoubleSidedFacesKeepTheirOwnNormals) {
  // Every face with its back, as the part builders make them: a skewed slab
  // and, apart from it, a warped quad far from the origin whose two sides
  // cancel only up to rounding. Every corner gets its own face's normal.
  MeshBuilder mb;
  const float top[4][3] = {{0, 3.1f, 0}, {0.173f, 3.37f, 0}, {0.19f, 3.41f, 2.9f}, {0, 3.1f, 2.9f}};
  for (const auto& p : top) mb.AddVertex(p[0], p[1], p[2]);
  for (const auto& p : top) mb.AddVertex(p[0], 0.27f, p[2]);
  const float x = 37.31f, z = -12.77f;
  mb.AddVertex(x, 3.1f, z), mb.AddVertex(x + 1.73f, 3.37f, z + 0.011f), mb.AddVertex(x + 1.9f, 3.41f, z + 2.9f),
      mb.AddVertex(x - 0.07f, 3.13f, z + 2.93f);
  const std::initializer_list<int32_t> quads[] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 1}, {1, 5, 6, 2},
                                                  {2, 6, 7, 3}, {3, 7, 4, 0}, {8, 9, 10, 11}};
  for (const auto& q : quads) {
    face(mb, q);
    std::vector<int32_t> r(q);
    std::reverse(r.begin(), r.end());
    const int32_t n = mb.AddNormal(0, 0, 0);
    Face f = mb.CreateFace();
    for (int32_t i : r) f.AddVertexAndNormalIndexed(i, n);
  }
  const int32_t warped = mb.GetFaceCount() - 2;
  const Vec3 residue = mb.GetFace(warped).GetNormal() + mb.GetFace(warped + 1).GetNormal();
  EXPECT_GT(length(residue), 0);  // the case the tolerance is for
  mb.GenerateNormals(0, 0);
  for (int32_t i = 0; i < mb.GetFaceCount(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 own = mb.GetFace(i).GetNormal();
    for (int c = 0; c < 4; ++c) {
      const Vec3 n = cornerNormal(mb, i, c);
      expectVec(n, own.x, own.y, own.z);
    }
  }
}

TEST(MeshBuilder, RepeatedPartsGetTheNormalsOfTheirOwnGeometry) {
  // Parts of one shape are common; each must get exactly the normal entries
  // and corner indices its own geometry gives, whatever came before it.
  auto box = [](float nudge, bool turned) {
    MeshBuilder mb;
    const float x[4] = {0, 2, 2, 0}, z[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) mb.AddVertex(x[i] + (i == 2 ? nudge : 0), 1, z[i]);
    for (int i = 0; i < 4; ++i) mb.AddVertex(x[i], 0, z[i]);
    const std::vector<std::vector<int32_t>> quads = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 1},
                                                     {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& q : quads) {
      std::vector<int32_t> v = q;
      if (turned) std::reverse(v.begin(), v.end());
      face(mb, std::initializer_list<int32_t>{v[0], v[1], v[2], v[3]});
    }
    return mb;
  };
  auto normalsOf = [](MeshBuilder& mb) {
    std::vector<float> out;
    for (const Vec3& n : mb.normals()) out.insert(out.end(), {n.x, n.y, n.z});
    for (const FaceData& f : mb.faces())
      for (const Corner& c : f.corners) out.push_back(float(c.n));
    return out;
  };
  // Each differs from the first in one input only, and so in its normals.
  struct Case {
    float nudge;
    bool turned;
    float crease;
    int flags;
  } cases[] = {{0, false, 0, 0}, {0.5f, false, 0, 0}, {0, true, 0, 0}, {0, false, 0.1f, gen::UseCreaseAngle}};
  std::vector<std::vector<float>> first;
  for (const Case& k : cases) {
    MeshBuilder mb = box(k.nudge, k.turned);
    mb.GenerateNormals(k.crease, k.flags);
    first.push_back(normalsOf(mb));
  }
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << i << " " << j;
  // Again, in the other order, from builders whose normals were edited.
  for (size_t i = std::size(cases); i-- > 0;) {
    SCOPED_TRACE(i);
    const Case& k = cases[i];
    MeshBuilder mb = box(k.nudge, k.turned);
    mb.SetNormal(0, 5, 5, 5);
    mb.GenerateNormals(k.crease, k.flags);
    EXPECT_EQ(normalsOf(mb), first[i]);
  }
}

TEST(MeshBuilder, MergeAndCopyKeepPerFaceAttributesAndOrder) {
  auto tex = std::make_shared<Texture>(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("wall.bmp"));
  auto glass = std::make_shared<Material>(50.0f);
  MeshBuilder a;
  a.AddVertex(0, 0, 0), a.AddVertex(1, 0, 0), a.AddVertex(1, 1, 0);
  face(a, {0, 1, 2});
  a.SetColor(packRgba(1, 0, 0, 0.6));
  a.SetMaterial(glass);
  a.SetTextureCoordinates(2, 0.25f, 0.75f);

  MeshBuilder b;
  b.AddVertex(5, 5, 5), b.AddVertex(6, 5, 5), b.AddVertex(6, 6, 5), b.AddVertex(5, 6, 5);
  face(b, {0, 1, 2, 3});
  face(b, {3, 2, 1, 0});
  b.SetTexture(tex);
  b.GetFace(1).SetColorRGB(0, 1, 0);
  b.SetTextureCoordinates(3, 2, 3);

  a.AddMeshBuilder(b, 0);
  ASSERT_EQ(a.GetVertexCount(), 7);
  ASSERT_EQ(a.GetFaceCount(), 3);
  EXPECT_EQ(b.GetVertexCount(), 4);  // the other builder is unchanged
  EXPECT_EQ(b.GetFaceCount(), 2);
  // Faces in order, indices moved past the first builder's vertices.
  EXPECT_EQ(a.GetFace(1).GetVertexIndex(0), 3);
  EXPECT_EQ(a.GetFace(2).GetVertexIndex(0), 6);
  EXPECT_EQ(a.GetFace(1).GetNormalIndex(0), 1);
  EXPECT_EQ(a.GetFace(0).GetColor(), packRgba(1, 0, 0, 0.6));
  EXPECT_EQ(a.GetFace(0).GetMaterial(), glass);
  EXPECT_EQ(a.GetFace(0).GetTexture(), nullptr);
  EXPECT_EQ(a.GetFace(1).GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(a.GetFace(1).GetTexture(), tex);
  EXPECT_EQ(a.GetFace(2).GetColor(), packRgba(0, 1, 0, 1));
  EXPECT_EQ(a.GetFace(2).GetMaterial(), nullptr);
  float u, v;
  a.GetTextureCoordinates(2, u, v);
  EXPECT_EQ(u, 0.25f);
  EXPECT_EQ(v, 0.75f);
  a.GetTextureCoordinates(6, u, v);
  EXPECT_EQ(u, 2.0f);
  EXPECT_EQ(v, 3.0f);

  // A copy is independent and keeps everything.
  MeshBuilderRef copy = a.Clone();
  copy->Translate(1, 2, 3);
  copy->GetFace(0).SetColorRGB(0, 0, 1);
  expectVec(a.GetVertex(3), 5, 5, 5);
  expectVec(copy->GetVertex(3), 6, 7, 8);
  EXPECT_EQ(a.GetFace(0).GetColor(), packRgba(1, 0, 0, 0.6));
  EXPECT_EQ(copy->GetFace(2).GetTexture(), tex);
  EXPECT_EQ(copy->GetFace(1).GetVertexIndex(2), 5);
  const uint64_t original = a.revision();
  copy->Translate(0, 0, 1);
  EXPECT_EQ(a.revision(), original) << "an edit of the copy is not one of the original";

  // Merging a builder into itself doubles it.
  b.AddMeshBuilder(b, 0);
  EXPECT_EQ(b.GetVertexCount(), 8);
  EXPECT_EQ(b.GetFace(3).GetVertexIndex(0), 7);
}

TEST(MeshBuilder, TranslateMovesVerticesOnly) {
  MeshBuilder mb;
  mb.AddVertex(1, 2, 3), mb.AddVertex(-1, 0, 0), mb.AddVertex(0, 5, 0);
  face(mb, {0, 1, 2});
  mb.GenerateNormals(0, 0);
  const Vec3 n = mb.GetNormal(0);
  mb.Translate(10, -1, 0.5f);
  expectVec(mb.GetVertex(0), 11, 1, 3.5f);
  expectVec(mb.GetVertex(2), 10, 4, 0.5f);
  EXPECT_EQ(mb.GetNormal(0), n);
}

TEST(MeshBuilder, WholeBuilderColourAlsoReachesLaterFaces) {
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(1, 1, 0);
  face(mb, {0, 1, 2});
  mb.SetColorRGB(0.5f, 0.5f, 0.5f);
  face(mb, {2, 1, 0});
  EXPECT_EQ(mb.GetFace(0).GetColor(), mb.GetFace(1).GetColor());
  EXPECT_EQ(alphaOf(mb.GetFace(1).GetColor()), 1.0f);
}

TEST(MeshBuilder, BadIndicesFail) {
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0);
  const int32_t n = mb.AddNormal(0, 0, 0);
  Face f = mb.CreateFace();
  EXPECT_THROW(f.AddVertexAndNormalIndexed(1, n), VbError);
  EXPECT_THROW(f.AddVertexAndNormalIndexed(0, 5), VbError);
  EXPECT_THROW(mb.GetFace(1), VbError);
  EXPECT_THROW(mb.SetTextureCoordinates(-1, 0, 0), VbError);
  mb.Empty();
  EXPECT_THROW(f.GetVertexCount(), VbError);  // the face is gone
}

// A run of texture coordinates sets those vertices alone; a run that passes
// the last vertex, or whose lists differ in length, fails and sets none.
TEST(MeshBuilder, ARunOfTextureCoordinatesSetsThoseVerticesOrNone) {
  MeshBuilder mb;
  for (int i = 0; i < 4; ++i) mb.AddVertex(float(i), 0, 0);
  const float u[3] = {0.5f, 1, 2}, v[3] = {0.25f, -1, 3};
  mb.SetTextureCoordinates(1, u, v);
  EXPECT_EQ(mb.texU(), (std::vector<float>{0, 0.5f, 1, 2}));
  EXPECT_EQ(mb.texV(), (std::vector<float>{0, 0.25f, -1, 3}));
  const float w[3] = {7, 7, 7};
  EXPECT_THROW(mb.SetTextureCoordinates(2, w, w), VbError);
  EXPECT_THROW(mb.SetTextureCoordinates(-1, w, w), VbError);
  EXPECT_THROW(mb.SetTextureCoordinates(0, std::span<const float>(w, 2), std::span<const float>(w, 3)), VbError);
  EXPECT_EQ(mb.texU(), (std::vector<float>{0, 0.5f, 1, 2}));
  EXPECT_EQ(mb.texV(), (std::vector<float>{0, 0.25f, -1, 3}));
}

// Faces of up to four corners keep them inside the face, longer ones
// elsewhere: copies, merges and moves must keep both kinds whole and
// independent of the original.
TEST(MeshBuilder, FacesOfEveryLengthSurviveCopiesMergesAndGrowth) {
  MeshBuilder a;
  for (int i = 0; i < 12; ++i) a.AddVertex(float(i), float(i % 3), 0);
  const std::vector<std::vector<int32_t>> shapes = {{}, {0, 1, 2}, {3, 4, 5, 6}, {0, 2, 4, 6, 8}, {11, 10, 9, 8, 7, 6, 5, 4, 3}};
  // Enough faces that the face list moves several times.
  for (int round = 0; round < 40; ++round)
    for (const auto& v : shapes) {
      const int32_t nn = a.AddNormal(0, 0, 0);
      Face f = a.CreateFace();
      for (int32_t i : v) f.AddVertexAndNormalIndexed(i, nn);
    }
  auto corners = [](const MeshBuilder& mb, size_t f) {
    std::vector<int32_t> v;
    for (const Corner& c : mb.faces()[f].corners) v.push_back(c.v);
    return v;
  };
  for (size_t f = 0; f < a.faces().size(); ++f) ASSERT_EQ(corners(a, f), shapes[f % shapes.size()]) << f;

  MeshBuilderRef copy = a.Clone();
  MeshBuilder merged;
  merged.AddVertex(0, 0, 0);
  merged.AddMeshBuilder(a, 0);
  a.AddMeshBuilder(a, 0);
  // Grow the original's short and long faces: the copies keep theirs.
  a.GetFace(2).AddVertexAndNormalIndexed(7, 0);
  a.GetFace(4).AddVertexAndNormalIndexed(0, 0);
  const size_t n = shapes.size() * 40;
  for (size_t f = 0; f < n; ++f) {
    EXPECT_EQ(corners(*copy, f), shapes[f % shapes.size()]) << f;
    std::vector<int32_t> shifted = shapes[f % shapes.size()];
    for (int32_t& v : shifted) ++v;
    EXPECT_EQ(corners(merged, f), shifted) << f;
    std::vector<int32_t> doubled = shapes[f % shapes.size()];
    for (int32_t& v : doubled) v += 12;
    EXPECT_EQ(corners(a, n + f), doubled) << f;
  }
  EXPECT_EQ(corners(a, 2), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(corners(a, 4), (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 0}));
}

// Every face of the two builders alike: corners, colour, material, texture.
static void expectSameFaces(const MeshBuilder& got, const MeshBuilder& want) {
  ASSERT_EQ(got.GetFaceCount(), want.GetFaceCount());
  for (int f = 0; f < got.GetFaceCount(); ++f) {
    const FaceData &a = got.faces()[size_t(f)], &b = want.faces()[size_t(f)];
    ASSERT_EQ(a.corners.size(), b.corners.size()) << f;
    for (size_t k = 0; k < a.corners.size(); ++k) {
      EXPECT_EQ(a.corners[k].v, b.corners[k].v) << f;
      EXPECT_EQ(a.corners[k].n, b.corners[k].n) << f;
    }
    EXPECT_EQ(a.colour, b.colour) << f;
    EXPECT_EQ(a.material, b.material) << f;
    EXPECT_EQ(a.texture, b.texture) << f;
  }
}

// A merge that takes the other builder's faces gives what a copying merge
// gives, and leaves the other builder empty.
TEST(MeshBuilder, MergeThatTakesTheFacesGivesWhatACopyGives) {
  auto tex = std::make_shared<Texture>(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("wall.bmp"));
  auto glass = std::make_shared<Material>(50.0f);
  MeshBuilder src;
  for (int i = 0; i < 6; ++i) src.AddVertex(float(i), float(i * i), 1);
  face(src, {0, 1, 2});
  src.SetTexture(tex);
  face(src, {0, 1, 2, 3, 4, 5});
  src.GetFace(1).SetColorRGB(0, 1, 0);
  src.GetFace(1).SetMaterial(glass);
  face(src, {5, 4, 3, 2});
  src.SetTextureCoordinates(4, 0.5f, 2);
  src.GenerateNormals(0, 0);
  auto target = [] {
    MeshBuilder t;
    t.AddVertex(9, 9, 9);
    t.AddNormal(0, 1, 0);
    return t;
  };
  MeshBuilder copied = target(), taken = target(), gone(src);
  copied.AddMeshBuilder(src, 0);
  taken.AddMeshBuilder(std::move(gone), 0);
  EXPECT_EQ(gone.GetVertexCount() + gone.GetNormalCount() + gone.GetFaceCount(), 0);
  EXPECT_EQ(taken.positions(), copied.positions());
  EXPECT_EQ(taken.normals(), copied.normals());
  EXPECT_EQ(taken.texU(), copied.texU());
  EXPECT_EQ(taken.texV(), copied.texV());
  expectSameFaces(taken, copied);
  EXPECT_EQ(taken.GetFace(1).GetVertexIndex(5), 6);
  EXPECT_EQ(taken.GetFace(2).GetTexture(), tex);
  // The picture is held by this test, src (its three faces and its own
  // setting), the faces of copied and taken, and the setting gone keeps.
  EXPECT_EQ(tex.use_count(), 1 + 4 + 3 + 3 + 1);
}

// Placing a kept part gives what moving, dressing and merging a copy of it
// gives, to the bit (a -0 moved by 0 becomes +0), and leaves the part as it was.
TEST(MeshBuilder, PlacingAPartGivesWhatMovingAndMergingACopyGives) {
  auto tex = std::make_shared<Texture>(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("wall.bmp"));
  auto glass = std::make_shared<Material>(50.0f);
  MeshBuilder part;
  for (int i = 0; i < 6; ++i) part.AddVertex(float(i) / 3, -0.0f, float(i * i) * 0.7f);
  face(part, {0, 1, 2});
  face(part, {0, 1, 2, 3, 4, 5});
  part.GetFace(1).SetMaterial(glass);
  face(part, {5, 4, 3, 2});
  part.SetTextureCoordinates(4, 0.5f, 2);
  part.GenerateNormals(0, 0);
  const MeshBuilder before(part);
  struct Case {
    Vec3 by;
    uint32_t colour;
    TextureRef texture;
  };
  const Case cases[] = {{{1.1f, 0, -7.3f}, 0xFF336699u, tex}, {{-0.1f, 2.5f, 0}, 0xFFFFFFFFu, nullptr}};
  MeshBuilder placed, merged;
  placed.AddVertex(9, 9, 9), merged.AddVertex(9, 9, 9);
  placed.AddNormal(0, 1, 0), merged.AddNormal(0, 1, 0);
  for (const Case& c : cases) {
    placed.AddPlaced(part, c.by, c.colour, c.texture);
    MeshBuilder copy(part);
    copy.Translate(c.by.x, c.by.y, c.by.z);
    copy.SetColor(c.colour);
    copy.SetTexture(c.texture);
    merged.AddMeshBuilder(std::move(copy), 0);
  }
  auto bits = [](const std::vector<Vec3>& v) {
    std::vector<uint32_t> b(3 * v.size());
    std::memcpy(b.data(), v.data(), b.size() * 4);
    return b;
  };
  EXPECT_EQ(bits(placed.positions()), bits(merged.positions()));
  EXPECT_EQ(bits(placed.normals()), bits(merged.normals()));
  EXPECT_EQ(placed.texU(), merged.texU());
  EXPECT_EQ(placed.texV(), merged.texV());
  expectSameFaces(placed, merged);
  EXPECT_EQ(bits(part.positions()), bits(before.positions()));
  EXPECT_EQ(part.faces()[0].colour, before.faces()[0].colour);
  EXPECT_EQ(part.faces()[0].texture, nullptr);
}

TEST(MeshBuilder, FaceOverIndicesFailsAsCornersAddedOneByOne) {
  MeshBuilder mb;
  for (int i = 0; i < 4; ++i) mb.AddVertex(float(i), 0, float(i * i));
  const int32_t n = mb.AddNormal(0, 0, 0);
  const std::vector<int32_t> v{0, 1, 2, 3};
  EXPECT_EQ(mb.CreateFace(v, n), 0);
  EXPECT_EQ(mb.CreateFace(v, n, true), 1);
  EXPECT_EQ(mb.GetFace(1).GetVertexIndex(0), 3);
  EXPECT_EQ(mb.GetFace(1).GetVertexIndex(3), 0);
  // A bad index fails and leaves the face with the corners before it.
  const std::vector<int32_t> bad{2, 1, 9, 0};
  EXPECT_THROW(mb.CreateFace(bad, n), VbError);
  ASSERT_EQ(mb.GetFaceCount(), 3);
  EXPECT_EQ(mb.GetFace(2).GetVertexCount(), 2);
  EXPECT_THROW(mb.CreateFace(v, 7), VbError);
  EXPECT_EQ(mb.GetFace(3).GetVertexCount(), 0);
}

// The renderer uploads a builder again only when its revision changed.
TEST(MeshBuilder, EveryEditChangesTheRevisionAndNothingElseDoes) {
  MeshBuilder other;
  other.AddVertex(0, 0, 0);
  const std::vector<std::pair<const char*, std::function<void(MeshBuilder&)>>> edits = {
      {"vertex", [](MeshBuilder& mb) { mb.AddVertex(1, 1, 1); }},
      {"normal", [](MeshBuilder& mb) { mb.AddNormal(0, 1, 0); }},
      {"face", [](MeshBuilder& mb) { mb.CreateFace(); }},
      {"corner", [](MeshBuilder& mb) { mb.GetFace(0).AddVertexAndNormalIndexed(1, 0); }},
      {"uv", [](MeshBuilder& mb) { mb.SetTextureCoordinates(0, 0.5f, 0.5f); }},
      {"set vertex", [](MeshBuilder& mb) { mb.SetVertex(0, 0, 2, 0); }},
      {"set normal", [](MeshBuilder& mb) { mb.SetNormal(0, 0, 0, 1); }},
      {"scale", [](MeshBuilder& mb) { mb.Scale(2, 2, 2); }},
      {"material", [](MeshBuilder& mb) { mb.SetMaterial(std::make_shared<Material>(5)); }},
      {"texture",
       [](MeshBuilder& mb) {
         mb.SetTexture(std::make_shared<Texture>(QImage(2, 2, QImage::Format_RGB32), QStringLiteral("t.bmp")));
       }},
      {"face material", [](MeshBuilder& mb) { mb.GetFace(0).SetMaterial(std::make_shared<Material>(5)); }},
      {"face data", [](MeshBuilder& mb) { mb.faceData(0).colour = 0xFF0000FFu; }},
      {"empty", [](MeshBuilder& mb) { mb.Empty(); }},
      {"face colour", [](MeshBuilder& mb) { mb.GetFace(0).SetColor(0xFF00FF00u); }},
      {"colour", [](MeshBuilder& mb) { mb.SetColorRGB(1, 0, 0); }},
      {"move", [](MeshBuilder& mb) { mb.Translate(1, 0, 0); }},
      {"normals", [](MeshBuilder& mb) { mb.GenerateNormals(0, 0); }},
      {"merge", [&](MeshBuilder& mb) { mb.AddMeshBuilder(other, 0); }},
      {"placed", [&](MeshBuilder& mb) { mb.AddPlaced(other, {1, 0, 0}, 0xFFFFFFFFu, nullptr); }},
      {"uv run",
       [](MeshBuilder& mb) {
         const float u[2] = {0.5f, 1}, v[2] = {0.25f, 0};
         mb.SetTextureCoordinates(1, u, v);
       }},
      {"reset", [](MeshBuilder& mb) { mb.reset(); }},
  };
  for (const auto& [name, edit] : edits) {
    MeshBuilder mb;
    mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(0, 0, 1);
    face(mb, {0, 1, 2});
    const uint64_t before = mb.revision();
    EXPECT_EQ(mb.revision(), before) << name;
    edit(mb);
    const uint64_t after = mb.revision();
    EXPECT_NE(after, before) << name;
    EXPECT_EQ(mb.revision(), after) << name;
    (void)mb.positions(), (void)mb.GetFaceCount();
    EXPECT_EQ(mb.revision(), after) << name;
  }
}

TEST(MeshBuilder, ResetGivesANewBuildersDefaults) {
  MeshBuilder mb;
  mb.SetName(QStringLiteral("part"));
  mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(0, 0, 1);
  mb.SetColorRGB(1, 0, 0);
  mb.SetMaterial(std::make_shared<Material>(5));
  mb.SetTexture(std::make_shared<Texture>(QImage(2, 2, QImage::Format_RGB32), QStringLiteral("t.bmp")));
  face(mb, {0, 1, 2});
  mb.reset();
  EXPECT_EQ(mb.GetVertexCount() + mb.GetNormalCount() + mb.GetFaceCount(), 0);
  EXPECT_TRUE(mb.GetName().isEmpty());
  mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(0, 0, 1);
  face(mb, {0, 1, 2});
  EXPECT_EQ(mb.GetFace(0).GetColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(mb.GetFace(0).GetMaterial());
  EXPECT_FALSE(mb.GetFace(0).GetTexture());
}

TEST(Frame, TreePositionsAndOrientations) {
  FrameRef scene = Frame::create();
  FrameRef house = Frame::create(scene);
  FrameRef part = Frame::create(house);
  EXPECT_EQ(part->GetScene(), scene);
  EXPECT_EQ(Frame::create(nullptr)->GetParent(), nullptr);

  house->SetPosition(scene, 0, -20, 70.71f);
  house->SetOrientation(scene, 1, 0, 0, 0, 1, 0);  // looking along +x
  part->SetPosition(house, 0, 0, 2);               // 2 ahead of the house
  expectVec(part->GetPosition(nullptr), 2, -20, 70.71f);
  expectVec(part->GetPosition(house), 0, 0, 2);
  Vec3 dir, up;
  part->GetOrientation(nullptr, dir, up);
  expectVec(dir, 1, 0, 0);
  expectVec(up, 0, 1, 0);
  part->SetOrientation(nullptr, 0, 0, 1, 0, 1, 0);
  part->GetOrientation(house, dir, up);
  expectVec(dir, -1, 0, 0);
}

TEST(Frame, RotationAndVelocityApplyPerTick) {
  FrameRef scene = Frame::create();
  FrameRef camera = Frame::create(scene);
  FrameRef house = Frame::create(scene);
  camera->SetOrientation(scene, 1, 0, 0, 0, 1, 0);  // camera looks along +x
  house->SetPosition(scene, 0, 0, 10);

  // Turning a quarter per tick about y, relative to the scene.
  house->SetRotation(scene, 0, 1, 0, float(M_PI / 2));
  scene->Move(1);
  Vec3 dir, up;
  house->GetOrientation(scene, dir, up);
  expectVec(dir, 1, 0, 0);  // (0, 0, 1) turned clockwise seen from above
  expectVec(house->GetPosition(scene), 0, 0, 10);  // turns in place

  // Moving "forward" for the camera is +x of the scene; the setting stays.
  house->SetRotation(nullptr, 0, 0, 0, 0);
  house->SetVelocity(camera, 0, 0, -1, false);
  scene->Move(1);
  scene->Move(2);
  expectVec(house->GetPosition(scene), -3, 0, 10);
}

TEST(Viewport, TransformRoundTripAndCentre) {
  FrameRef scene = Frame::create();
  FrameRef camera = Frame::create(scene);
  camera->SetPosition(scene, 1, 2, -5);
  auto dev = std::make_shared<Device>(nullptr, QStringLiteral("IID_IDirect3DRGBDevice"), 400, 300);
  auto vp = std::make_shared<Viewport>(dev, camera, 0, 0, 400, 300);
  vp->SetField(2.0f), vp->SetFront(2.0f), vp->SetBack(500.0f);

  Vec4 s = vp->Transform({1, 2, 15});
  EXPECT_NEAR(s.x / s.w, 200, 1e-3);
  EXPECT_NEAR(s.y / s.w, 150, 1e-3);
  // The longer side spans +-field at unit distance: 40 right at 20 ahead is the edge.
  s = vp->Transform({1 + 40, 2, 15});
  EXPECT_NEAR(s.x / s.w, 400, 1e-2);
  s = vp->Transform({1, 2 + 30, 15});
  EXPECT_NEAR(s.y / s.w, 0, 1e-2);  // up is toward the top row

  const Vec3 p{3.5f, -1.25f, 40};
  s = vp->Transform(p);
  const Vec3 back = vp->InverseTransform({s.x / s.w, s.y / s.w, s.z / s.w, 1});
  expectVec(back, p.x, p.y, p.z, 1e-3f);
}

// A two-sided face keeps a normal per side (the two sides' normals cancel),
// its back runs the corners in reverse, and anything but 3 or 4 corners is
// refused.
TEST(MeshBuilder, TwoSidedFacesKeepTheirSidesNormals) {
  const struct {
    const char* name;
    std::vector<Vec3> corners;
    int normals;  // entries added
  } cases[] = {
      {"flat quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 8},
      {"flat triangle", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshBuilder mb;
    mb.AddVertex(9, 9, 9);  // what is there already is left alone
    const int32_t first = mb.AddTwoSidedFace(c.corners, 0xFF102030u);
    const size_t n = c.corners.size();
    ASSERT_EQ(first, 0);
    ASSERT_EQ(mb.GetFaceCount(), 2);
    ASSERT_EQ(mb.GetVertexCount(), int32_t(n) + 1);
    ASSERT_EQ(mb.GetNormalCount(), c.normals);
    const FaceData &front = mb.faces()[0], &back = mb.faces()[1];
    EXPECT_EQ(front.colour, 0xFF102030u);
    EXPECT_EQ(back.colour, 0xFF102030u);
    ASSERT_EQ(front.corners.size(), n);
    ASSERT_EQ(back.corners.size(), n);
    for (size_t j = 0; j < n; ++j) {
      EXPECT_EQ(front.corners[j].v, int32_t(j) + 1);
      EXPECT_EQ(back.corners[j].v, front.corners[n - 1 - j].v);
    }
    // Each side faces its own way.
    const Vec3 nf = mb.GetNormal(front.corners[0].n), nb = mb.GetNormal(back.corners[n - 1].n);
    EXPECT_FLOAT_EQ(nf.z, 1);
    EXPECT_FLOAT_EQ(nb.z, -1);
  }
  MeshBuilder mb;
  const std::vector<Vec3> five(5);
  EXPECT_THROW(mb.AddTwoSidedFace(five, 0), VbError);
  EXPECT_EQ(mb.GetVertexCount() + mb.GetFaceCount(), 0);
}
