// Strips, sloped strips, triangular slabs and corner-height panels, with
// vertices and faces worked out by hand.
#include <QImage>
#include <cmath>

#include "cgbuild/parts/parts.h"
#include "cgbuild_fixture.h"

namespace hx {
namespace {

using test::CgTest;
using test::faceIndices;

using PrismTest = CgTest;

// Corner (x', z') pairs of the strip outlines, one case per row.
struct OutlineCase {
  const char* name;
  float X1, X2, Y1, Y2, AT;
  float x[4], z[4];
};

TEST_F(PrismTest, SikakuOutlineByCaseWithFreeColumnNumbering) {
  const OutlineCase cases[] = {
      {"point", 2, 2, 3, 3, 0.5f, {-0.5f, -0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f, -0.5f}},
      {"along z", 1, 1, 5, 2, 0.5f, {-0.5f, -0.5f, 0.5f, 0.5f}, {-0.5f, 3.5f, 3.5f, -0.5f}},
      {"along z reversed", 1, 1, 2, 5, 0.5f, {-0.5f, -0.5f, 0.5f, 0.5f}, {-3.5f, 0.5f, 0.5f, -3.5f}},
      {"along x", 1, 3, 2, 2, 0.5f, {-0.5f, 2.5f, 2.5f, -0.5f}, {0.5f, 0.5f, -0.5f, -0.5f}},
      {"along x reversed", 3, 1, 2, 2, 0.5f, {-2.5f, 0.5f, 0.5f, -2.5f}, {0.5f, 0.5f, -0.5f, -0.5f}},
      {"oblique", 0, 3, 0, 4, 1, {-0.8f, 2.2f, 3.8f, 0.8f}, {-3.4f, 0.6f, -0.6f, -4.6f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rm::MeshBuilderRef mb = cg::Sikaku(ctx, c.X1, c.X2, c.Y1, c.Y2, 4, c.AT);
    EXPECT_EQ(mb, ctx.PartMB);
    ASSERT_EQ(mb->GetVertexCount(), 8);
    for (int i = 0; i < 4; ++i) {
      EXPECT_VEC(mb->GetVertex(2 * i), c.x[i], 2, c.z[i]);
      EXPECT_VEC(mb->GetVertex(2 * i + 1), c.x[i], -2, c.z[i]);
    }
    const std::vector<std::vector<int>> faces = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6},
                                                 {6, 7, 1, 0}, {0, 2, 4, 6}, {7, 5, 3, 1}};
    EXPECT_EQ(faceIndices(*mb), faces);
  }
}

TEST_F(PrismTest, SikakuObliqueIsARectangleOfTheSegmentsLengthInEveryDirection) {
  const float ends[][4] = {{0, 3, 0, 4}, {3, 0, 0, 4}, {0, 3, 4, 0}, {3, 0, 4, 0}};
  for (const auto& e : ends) {
    rm::MeshBuilderRef mb = cg::Sikaku(ctx, e[0], e[1], e[2], e[3], 1, 1);
    auto p = [&](int i) { return mb->GetVertex(2 * i); };
    auto len = [](rm::Vec3 a, rm::Vec3 b) { return rm::length(a - b); };
    EXPECT_NEAR(len(p(0), p(1)), 5, 1e-5);
    EXPECT_NEAR(len(p(1), p(2)), 2, 1e-5);
    EXPECT_NEAR(len(p(2), p(3)), 5, 1e-5);
    EXPECT_NEAR(rm::dot(p(1) - p(0), p(2) - p(1)), 0, 1e-5);
  }
}

TEST_F(PrismTest, SikakuOfNoHeightIsEmpty) {
  rm::MeshBuilderRef mb = cg::Sikaku(ctx, 0, 5, 0, 0, 0, 1);
  EXPECT_EQ(mb->GetVertexCount(), 0);
  EXPECT_EQ(mb->GetFaceCount(), 0);
}

TEST_F(PrismTest, Sikaku2PushesShortSlopesApartAndExchangesAlongZ) {
  struct Case {
    const char* name;
    float X1, X2, Y1, Y2, h1, h2, AT, out1, out2;
  } cases[] = {
      {"along x, r 0.05", 0, 10, 0, 0, 10, 20, 0.5f, 9.7f, 20.3f},
      {"along x, falling", 0, 10, 0, 0, 20, 10, 0.5f, 20.3f, 9.7f},
      {"r exactly 0.1", 0, 10, 0, 0, 10, 20, 1, 10, 20},
      {"difference exactly 2", 0, 10, 0, 0, 10, 12, 0.5f, 10, 12},
      {"oblique", 0, 10, 0, 1, 10, 20, 0.5f, 10, 20},
      {"along z: adjusted, then exchanged", 0, 0, 0, 10, 1, 5, 0.5f, 5.3f, 0.7f},
      {"point: neither", 2, 2, 2, 2, 1, 5, 0.5f, 1, 5},
      {"equal heights along z", 0, 0, 0, 10, 3, 3, 0.5f, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float h1 = c.h1, h2 = c.h2;
    rm::MeshBuilderRef mb = cg::Sikaku2(ctx, c.X1, c.X2, c.Y1, c.Y2, h1, h2, c.AT);
    EXPECT_NEAR(h1, c.out1, 1e-5);
    EXPECT_NEAR(h2, c.out2, 1e-5);
    ASSERT_EQ(mb->GetVertexCount(), 8);
    // Corners 0 and 3 carry h1, 1 and 2 carry h2; the bottom is at 0.
    EXPECT_NEAR(mb->GetVertex(0).y, h1, 1e-5);
    EXPECT_NEAR(mb->GetVertex(1).y, h2, 1e-5);
    EXPECT_NEAR(mb->GetVertex(2).y, h2, 1e-5);
    EXPECT_NEAR(mb->GetVertex(3).y, h1, 1e-5);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(mb->GetVertex(i).y, 0);
  }
}

TEST_F(PrismTest, Sikaku2FacesAreDoubleSidedInTheirOrder) {
  float h1 = 1, h2 = 2;
  rm::MeshBuilderRef mb = cg::Sikaku2(ctx, 0, 5, 0, 0, h1, h2, 0.5f);
  const auto expected = test::doubleSided(
      {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 1}, {1, 5, 6, 2}, {3, 7, 6, 2}, {3, 7, 4, 0}});
  EXPECT_EQ(faceIndices(*mb), expected);
  // Along z the lower z' end (corners 0, 3) carries the caller's h2.
  float a = 1, b = 2;
  mb = cg::Sikaku2(ctx, 0, 0, 0, -3, a, b, 0.5f);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(mb->GetVertex(0).z, -0.5f);
  EXPECT_EQ(mb->GetVertex(0).y, 2);
}

TEST_F(PrismTest, TriangularSlabAndPlate) {
  rm::MeshBuilderRef mb = cg::Sankaku(ctx, 1, 2, 3, 4, 5, 6, 7, 8);
  ASSERT_EQ(mb->GetVertexCount(), 6);
  EXPECT_VEC(mb->GetVertex(0), 1, 7, 4);
  EXPECT_VEC(mb->GetVertex(2), 3, 7, 6);
  EXPECT_VEC(mb->GetVertex(3), 1, 8, 4);  // h below AT stays as given
  EXPECT_VEC(mb->GetVertex(5), 3, 8, 6);
  const auto faces = test::doubleSided({{0, 1, 2}, {3, 4, 5}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}});
  EXPECT_EQ(faceIndices(*mb), faces);

  for (float at : {0.f, 99.f}) {
    mb = cg::Sankaku2(ctx, 0, 4, 0, 0, 0, 4, 1, 2, at);
    EXPECT_VEC(mb->GetVertex(0), 0, 1.1f, 0);
    EXPECT_VEC(mb->GetVertex(1), 4, 1.1f, 0);
    EXPECT_VEC(mb->GetVertex(2), 0, 2.1f, 4);
    EXPECT_VEC(mb->GetVertex(5), 0, 2, 4);
    EXPECT_EQ(faceIndices(*mb), faces);
  }
}

TEST_F(PrismTest, CornerHeightPanelCarriesEachEndsHeights) {
  // Along x from 10 to 0: corners 0 and 3 stand at the second end.
  rm::MeshBuilderRef mb = cg::Sikaku5(ctx, 10, 0, 5, 5, 8, 8, 2, 3, 0.5f);
  EXPECT_VEC(mb->GetVertex(0), -10, 8, 0.5f);
  EXPECT_VEC(mb->GetVertex(1), 0, 8, 0.5f);
  EXPECT_VEC(mb->GetVertex(3), -10, 8, -0.5f);
  EXPECT_VEC(mb->GetVertex(4), -10, 3, 0.5f);
  EXPECT_VEC(mb->GetVertex(5), 0, 2, 0.5f);
  EXPECT_EQ(faceIndices(*mb), test::blockFaces2());

  struct Case {
    float X1, X2, Y1, Y2, h1, h2, top1, top2;
  } tops[] = {
      {0, 10, 0, 0, 10, 5, 10.3f, 4.7f},  // r 0.05
      {0, 10, 0, 0, 10, 9, 10, 9},        // difference 1
      {0, 4, 0, 0, 10, 5, 10, 5},         // r 0.125
      {0, 10, 0, 3, 10, 5, 10, 5},        // oblique
  };
  for (const auto& c : tops) {
    mb = cg::Sikaku5(ctx, c.X1, c.X2, c.Y1, c.Y2, c.h1, c.h2, 0, 0, 0.5f);
    EXPECT_NEAR(mb->GetVertex(0).y, c.top1, 1e-5);
    EXPECT_NEAR(mb->GetVertex(1).y, c.top2, 1e-5);
  }
  // A point: a square of side 2W, corners 0 and 3 with the first end's heights.
  mb = cg::Sikaku5(ctx, 1, 1, 1, 1, 6, 7, 1, 2, 0.5f);
  EXPECT_VEC(mb->GetVertex(0), -0.5f, 6, -0.5f);
  EXPECT_VEC(mb->GetVertex(2), 0.5f, 7, 0.5f);
  EXPECT_VEC(mb->GetVertex(7), 0.5f, 1, -0.5f);
}

TEST_F(PrismTest, FlatPanelSlabIsAtWideAndCbThick) {
  // Along the depth axis from the larger to the smaller depth: the corners at
  // the smaller depth carry h4. h2 has no effect.
  for (float h2 : {0.f, 50.f}) {
    rm::MeshBuilderRef mb = cg::Sikaku6(ctx, 0, 0, 10, 0, 2, h2, 1, 2, 0.5f);
    EXPECT_VEC(mb->GetVertex(0), -1, 2.5f, 0);
    EXPECT_VEC(mb->GetVertex(1), -1, 1.5f, 10);
    EXPECT_VEC(mb->GetVertex(2), 1, 1.5f, 10);
    EXPECT_VEC(mb->GetVertex(4), -1, 2, 0);
    EXPECT_VEC(mb->GetVertex(5), -1, 1, 10);
  }
}

// A part builder is used again only when nobody else holds it, and then
// starts as a new one: the colour, texture and name of the part before do
// not leak into the next.
TEST_F(PrismTest, NextPartNeverChangesAHeldPartNorInheritsItsLook) {
  rm::MeshBuilderRef held = cg::Sikaku5(ctx, 0, 3, 0, 0, 2, 2, 0, 0, 0.5f);
  held->SetColorRGB(1, 0, 0);
  held->SetName(QStringLiteral("held"));
  const std::vector<std::vector<int>> heldFaces = faceIndices(*held);
  rm::MeshBuilderRef next = cg::Sankaku2(ctx, 0, 1, 0, 0, 0, 1, 1, 1, 0);
  EXPECT_NE(next, held);
  EXPECT_EQ(held->GetVertexCount(), 8);
  EXPECT_EQ(faceIndices(*held), heldFaces);
  EXPECT_EQ(held->GetFace(0).GetColor(), rm::packRgba(1, 0, 0, 1));

  const rm::TextureRef tex = std::make_shared<rm::Texture>(QImage(2, 2, QImage::Format_RGB32), QStringLiteral("p.bmp"));
  next->SetColorRGB(0, 1, 0);
  next->SetTexture(tex);
  next->SetName(QStringLiteral("last"));
  next.reset();
  held.reset();
  rm::MeshBuilderRef again = cg::Sikaku6(ctx, 0, 0, 10, 0, 2, 0, 1, 2, 0.5f);
  ASSERT_EQ(again->GetVertexCount(), 8);
  ASSERT_EQ(again->GetFaceCount(), 12);
  EXPECT_TRUE(again->GetName().isEmpty());
  for (int f = 0; f < again->GetFaceCount(); ++f) {
    EXPECT_EQ(again->GetFace(f).GetColor(), 0xFFFFFFFFu) << f;
    EXPECT_FALSE(again->GetFace(f).GetTexture()) << f;
  }
  // It has the same geometry as a part built from nothing.
  ctx.PartMB.reset();
  rm::MeshBuilderRef fromNothing = cg::Sikaku6(ctx, 0, 0, 10, 0, 2, 0, 1, 2, 0.5f);
  EXPECT_EQ(faceIndices(*again), faceIndices(*fromNothing));
  EXPECT_EQ(again->positions(), fromNothing->positions());
  EXPECT_EQ(again->normals(), fromNothing->normals());
}

}  // namespace
}  // namespace hx
