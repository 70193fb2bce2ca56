// The CG panels and the furniture of a floor in the scene: the builders,
// layers, colours, switches, picture coordinates and where the parts go.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgbuild_fixture.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

float scene(double mm) { return float(mm * 96 / 1820 / 10); }

class PanelsTest : public test::CgTest {
 protected:
  PanelsTest() {
    ctx.TexScale = float(TexScale(1820));
    ctx.FittingMB = rm::CreateMeshBuilder();
    ctx.ClearPanelMB = rm::CreateMeshBuilder();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.save(dir.host(QStringLiteral("pic.bmp")));
    pic = dir.stored() + QStringLiteral("pic.bmp");
  }
  // Appends a panel: fields 1-8 and 10, its kind and file.
  int add(std::array<float, 8> f, int kind, float f10, const QString& file = {}, int floor = 1) {
    const int n = st().CgPanelCnt(floor) + 1;
    for (int k = 0; k < 8; ++k) st().CgPanelTbl(k + 1, floor, n) = f[size_t(k)];
    st().CgPanelTbl(9, floor, n) = float(kind);
    st().CgPanelTbl(10, floor, n) = f10;
    st().CgPanelFile(floor, n) = file;
    st().CgPanelCnt(floor) = int16_t(n);
    return n;
  }
  void phase() {
    ctx.CurFloor = 1;
    cg::cgPanelsPhase(ctx);
  }
  test::TempDir dir;
  QString pic;
};

TEST_F(PanelsTest, TransparentPanelsGoToTheClearBuilderInLayers) {
  struct Case {
    float thickness;
    int layers;
  } const cases[] = {{120, 3}, {100, 2}, {50, 1}, {51, 2}, {1, 1}};
  for (const Case& c : cases) {
    ctx.FittingMB = rm::CreateMeshBuilder();
    ctx.ClearPanelMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, c.thickness, pic);
    add({0, 0, 1920, 1920, 960, c.thickness, 500, 500}, 4, c.thickness, pic);
    phase();
    EXPECT_EQ(ctx.ClearPanelMB->GetVertexCount(), 2 * 8 * c.layers) << c.thickness;
    EXPECT_EQ(ctx.FittingMB->GetVertexCount(), 0) << c.thickness;
  }
  // The layers of 120 mm are nested about the same line: half widths 60, 35, 10.
  ctx.ClearPanelMB = rm::CreateMeshBuilder();
  resetPanelTables(st());
  add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, 120);
  phase();
  float half[3];
  for (int l = 0; l < 3; ++l) {
    const auto v = test::vertices(*ctx.ClearPanelMB);
    half[l] = std::max(std::fabs(v[size_t(8 * l)].z), std::fabs(v[size_t(8 * l + 3)].z));
  }
  EXPECT_NEAR(half[0], scene(60), 1e-5);
  EXPECT_NEAR(half[1], scene(35), 1e-5);
  EXPECT_NEAR(half[2], scene(10), 1e-5);
}

// A transparent panel thicker than any typed thickness (from a damaged file)
// would be built in layers without end: it fails as an item and the panels
// beside it are built.
TEST_F(PanelsTest, ATransparentPanelTooThickToLayerIsSkippedAndCounted) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int kind;
    float thickness;
    int layers;  // -1: skipped
  } const cases[] = {{3, 32767, 656}, {4, 32767, 656}, {3, 32768, -1}, {4, 1e9f, -1}, {4, 1e30f, -1}, {3, inf, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.thickness);
    ctx.ClearPanelMB = rm::CreateMeshBuilder();
    ctx.skipped = {};
    resetPanelTables(st());
    add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, 120, pic);
    if (c.kind == 3) add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, c.thickness, pic);
    else add({0, 0, 1920, 1920, 960, c.thickness, 500, 500}, 4, 25, pic);
    add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, 51, pic);
    phase();
    EXPECT_EQ(ctx.ClearPanelMB->GetVertexCount(), 8 * (3 + 2 + std::max(c.layers, 0)));
    EXPECT_EQ(ctx.skipped.parts, c.layers < 0 ? 1 : 0);
  }
}

// Making room for the floors above reads only what the tables hold: a floor
// count past them neither slips nor loses the floor's panels.
TEST_F(PanelsTest, AFloorCountPastTheTablesStillBuildsTheFloor) {
  for (int floors : {0, 2, 99}) {
    ctx.ClearPanelMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    st().KihonSet(kihon::FloorCount) = int16_t(floors);
    add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, 120, pic);
    add({0, 0, 1920, 0, 2500, 2500, 500, 500}, 3, 120, pic, 2);
    phase();
    EXPECT_EQ(ctx.ClearPanelMB->GetVertexCount(), 3 * 8) << floors;
  }
}

TEST_F(PanelsTest, SwitchesDecideWhichKindsAreBuilt) {
  // One panel of each kind the phase builds, and a 3D-DXF part it leaves.
  add({0, 0, 960, 0, 2500, 2500, 500, 500}, 1, 25);
  add({0, 0, 960, 0, 960, 25, 500, 500}, 2, 25);
  add({0, 0, 960, 0, 2500, 2500, 500, 500}, 3, 1);
  add({0, 0, 960, 0, 960, 1, 500, 500}, 4, 1);
  add({0, 0, 50, 0, 2500, 2500, 500, 500}, 5, 90);
  add({0, 0, 960, 0, 2500, 2500, 2400, 2400}, 6, 105);
  add({0, 0, 960, 0, 500, 500, 480, 480}, 8, 25);
  add({0, 0, 960, 960, 0, 0, 0, 0}, 7, 0, QStringLiteral("a.dxf"));
  struct Case {
    int panels, noTextures, columns, clear;
    int fitting, clearParts;  // parts in each builder
  } const cases[] = {
      {1, 0, 1, 1, 5, 2}, {0, 0, 1, 1, 2, 2}, {1, 0, 0, 0, 3, 0},
      {0, 0, 0, 1, 0, 2}, {1, 1, 1, 1, 5, 2},  // without textures triangles are still built
  };
  for (const Case& c : cases) {
    st().CgSwitch(20) = int16_t(c.panels);
    st().CgSwitch(23) = int16_t(c.noTextures);
    st().CgSwitch(24) = int16_t(c.columns);
    st().CgSwitch(25) = int16_t(c.clear);
    ctx.FittingMB = rm::CreateMeshBuilder();
    ctx.ClearPanelMB = rm::CreateMeshBuilder();
    phase();
    // Boxes and slabs have 8 vertices; the triangle has 6.
    const int triangle = c.panels ? 6 : 0;
    EXPECT_EQ(ctx.FittingMB->GetVertexCount(), 8 * (c.fitting - (c.panels ? 1 : 0)) + triangle)
        << c.panels << c.noTextures << c.columns << c.clear;
    EXPECT_EQ(ctx.ClearPanelMB->GetVertexCount(), 8 * c.clearParts);
  }
  EXPECT_EQ(ctx.CurStep, 9);
}

TEST_F(PanelsTest, ColumnColourFromItsText) {
  struct Case {
    const char* text;
    std::array<float, 3> rgb;
  } const cases[] = {
      {" 13434828", {0.8f, 1.0f, 0.8f}}, {"", {0.8f, 0.6f, 0}}, {" 39372", {0.8f, 0.6f, 0}},
      {"abc", {0, 0, 0}},                {" 255", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    ctx.FittingMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    add({0, 0, 50, 0, 2500, 2500, 500, 500}, 5, 90, QString::fromLatin1(c.text));
    phase();
    ASSERT_GT(ctx.FittingMB->GetFaceCount(), 0);
    EXPECT_EQ(ctx.FittingMB->faces()[0].colour, test::rgb(c.rgb[0], c.rgb[1], c.rgb[2])) << c.text;
    EXPECT_EQ(ctx.FittingMB->faces()[0].texture, nullptr);
  }
}

TEST_F(PanelsTest, AnUprightPanelWhoseTopMeetsItsBottomStands40mmHigh) {
  add({960, 480, 0, 480, 500, 500, 500, 500}, 1, 20);
  ctx.OffX = 1, ctx.OffY = -2;
  phase();
  const auto v = test::vertices(*ctx.FittingMB);
  EXPECT_NEAR(v[0].y, scene(540), 1e-5);
  EXPECT_NEAR(v[1].y, scene(540), 1e-5);
  EXPECT_NEAR(v[4].y, scene(500), 1e-5);
  // In place on the plan, centred: from x 0 to 9.6 along z -4.8.
  float lo = 99, hi = -99;
  for (const auto& p : v) {
    lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    EXPECT_NEAR(std::fabs(p.z - (-4.8f + 2)), scene(10), 1e-4);
  }
  EXPECT_NEAR(lo, -1, 1e-4);
  EXPECT_NEAR(hi, 9.6f - 1, 1e-4);
}

TEST_F(PanelsTest, PicturesTileOpaquePanelsAndStretchOverTransparentOnes) {
  // An upright panel 2000 mm along x and 1000 mm high, drawn right to left.
  const float len = float(2000 * 96 / 1820.0 * 10);
  add({len, 0, 0, 0, 1500, 1500, 500, 500}, 1, 20, pic);
  add({len, 0, 0, 0, 1500, 1500, 500, 500}, 3, 20, pic);
  phase();
  auto uv = [](const rm::MeshBuilder& mb, int i) {
    float u, v;
    mb.GetTextureCoordinates(i, u, v);
    return std::array<float, 2>{u, v};
  };
  const rm::MeshBuilder& opaque = *ctx.FittingMB;
  EXPECT_NEAR(std::fabs(uv(opaque, 3)[0] - uv(opaque, 2)[0]), 2, 1e-3);
  EXPECT_NEAR(uv(opaque, 7)[1] - uv(opaque, 3)[1], 1, 1e-3);
  // Transparent: u = 0 at the end of smaller x, whichever way it was drawn.
  const rm::MeshBuilder& clear = *ctx.ClearPanelMB;
  for (int c = 0; c < 4; ++c) {
    const float u = uv(clear, c)[0];
    EXPECT_EQ(u, clear.GetVertex(c).x < 1 ? 0.0f : 1.0f) << c;
    EXPECT_EQ(uv(clear, c)[1], 0);
    EXPECT_EQ(uv(clear, c + 4)[1], 1);
  }
  // The transparent panel's white is see-through, the opaque one's is not.
  ASSERT_NE(opaque.faces()[0].texture, nullptr);
  ASSERT_NE(clear.faces()[0].texture, nullptr);
  EXPECT_FALSE(opaque.faces()[0].texture->GetDecalTransparency());
  EXPECT_TRUE(clear.faces()[0].texture->GetDecalTransparency());
  EXPECT_EQ(clear.faces()[0].texture->GetDecalTransparencyColor(), 0xFFFFFFu);
  // Without textures anywhere, the picture panels take the wall colour.
  st().CgSwitch(23) = 1;
  ctx.FittingMB = rm::CreateMeshBuilder();
  phase();
  EXPECT_EQ(ctx.FittingMB->faces()[0].texture, nullptr);
  EXPECT_EQ(ctx.FittingMB->faces()[0].colour, test::rgb(ctx.colour(3, 0), ctx.colour(3, 1), ctx.colour(3, 2)));
}

// Panels of one shape share the work of building it: each still gets its
// own place, colour and picture, build after build, whatever the panel of
// that shape before it looked like.
TEST_F(PanelsTest, PanelsOfOneShapeKeepTheirOwnPlaceColourAndPicture) {
  enum Look { Picture, Column, Plain };
  const Look looks[] = {Picture, Column, Plain, Picture, Column, Plain, Plain, Picture};
  for (size_t i = 0; i < std::size(looks); ++i) {
    // Exact in floats wherever they stand: every panel the same shape.
    const float x = 25600.0f * float(i);
    const Look l = looks[i];
    add({x, 0, x + 6400, 0, 2500, 2500, 500, 500}, l == Column ? 5 : 1, 20,
        l == Picture ? pic : l == Column ? QStringLiteral(" 255") : QString());
  }
  const uint32_t wall = test::rgb(ctx.colour(3, 0), ctx.colour(3, 1), ctx.colour(3, 2));
  for (const bool textures : {true, false, true}) {
    SCOPED_TRACE(textures);
    st().CgSwitch(23) = textures ? 0 : 1;
    ctx.FittingMB = rm::CreateMeshBuilder();
    phase();
    const rm::MeshBuilder& mb = *ctx.FittingMB;
    ASSERT_EQ(mb.GetVertexCount(), int(8 * std::size(looks)));
    ASSERT_EQ(mb.GetFaceCount(), int(12 * std::size(looks)));
    for (size_t i = 0; i < std::size(looks); ++i) {
      SCOPED_TRACE(i);
      for (size_t v = 0; v < 8; ++v) {
        const rm::Vec3 a = mb.positions()[v], b = mb.positions()[8 * i + v];
        EXPECT_EQ(b.x, a.x + 256.0f * float(i));
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.z, a.z);
      }
      for (size_t f = 12 * i; f < 12 * i + 12; ++f) {
        const rm::FaceData& face = mb.faces()[f];
        switch (looks[i]) {
          case Picture:
            EXPECT_EQ(face.texture != nullptr, textures);
            EXPECT_EQ(face.colour, textures ? 0xFFFFFFFFu : wall);
            break;
          case Column:
            EXPECT_EQ(face.texture, nullptr);
            EXPECT_EQ(face.colour, test::rgb(1, 0, 0));
            break;
          case Plain:
            EXPECT_EQ(face.texture, nullptr);
            EXPECT_EQ(face.colour, wall);
            break;
        }
        EXPECT_EQ(face.material, nullptr);
        for (const rm::Corner& c : face.corners) {
          EXPECT_GE(c.v, int(8 * i));
          EXPECT_LT(c.v, int(8 * i + 8));
        }
      }
    }
    // The normals of each part are its own entries, and equal to the first's.
    ASSERT_EQ(mb.normals().size(), 48 * std::size(looks));
    for (size_t n = 48; n < mb.normals().size(); ++n) EXPECT_EQ(mb.normals()[n], mb.normals()[n % 48]) << n;
  }
}

// ---- picture coordinates by kind and direction

// A length along the plan in plan units (1/100 of a scene unit).
float planMm(double mm) { return float(mm * 96 / 1820 * 10); }

struct UV {
  float u, v;
};
UV uvAt(const rm::MeshBuilder& mb, int i) {
  UV t{};
  mb.GetTextureCoordinates(i, t.u, t.v);
  return t;
}

// Opaque panels along an axis tile the picture from their place in the
// scene: one copy per 1000 mm, turned by the direction they were drawn in.
TEST_F(PanelsTest, OpaquePanelsAlongAnAxisTileByTheirDirection) {
  const float a = planMm(1000), b = planMm(3000);
  const float TS = ctx.TexScale;
  struct Case {
    const char* name;
    std::array<float, 8> f;
    int kind;
    std::function<UV(int i, rm::Vec3 p)> want;
  } const cases[] = {
      // Flat: 1000 mm wide, 30 thick, its underside 500 mm up. The scene's
      // z is the plan's y negated.
      {"flat along z, towards larger z", {a, b, a, a, 1000, 30, 500, 500}, 2,
       [&](int i, rm::Vec3 p) {
         return UV{p.x / TS, i < 4 ? 1 - (p.z + p.y) / TS : 1 - (p.z - p.y) / TS};
       }},
      {"flat along z, towards smaller z", {a, a, a, b, 1000, 30, 500, 500}, 2,
       [&](int i, rm::Vec3 p) {
         return UV{1 - p.x / TS, i < 4 ? (p.z - p.y) / TS : (p.z + p.y) / TS};
       }},
      {"flat along x, left to right", {a, a, b, a, 1000, 30, 500, 500}, 2,
       [&](int i, rm::Vec3 p) {
         return UV{1 - p.z / TS, i < 4 ? 1 - (p.x + p.y) / TS : 1 - (p.x - p.y) / TS};
       }},
      {"flat along x, right to left", {b, a, a, a, 1000, 30, 500, 500}, 2,
       [&](int i, rm::Vec3 p) {
         return UV{p.z / TS, i < 4 ? (p.x + p.y) / TS : (p.x - p.y) / TS};
       }},
      // Upright with a sloping top: v follows each vertex's own height, u
      // runs along the panel, forwards on the side of corners 2 and 3.
      {"upright along z, sloping top", {a, a, a, b, 2500, 1500, 500, 500}, 1,
       [&](int i, rm::Vec3 p) {
         const bool forwards = i % 4 >= 2;
         return UV{forwards ? (p.x + p.z) / TS : 1 - (p.x + p.z) / TS, 1 - p.y / TS};
       }},
      {"upright along x, right to left", {b, a, a, a, 1500, 2500, 500, 700}, 1,
       [&](int i, rm::Vec3 p) {
         const bool forwards = i % 4 >= 2;
         return UV{forwards ? (p.x + p.z) / TS : 1 - (p.x + p.z) / TS, 1 - p.y / TS};
       }},
  };
  ctx.OffX = 1.5f, ctx.OffY = -2.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.FittingMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    add(c.f, c.kind, 20, pic);
    phase();
    const rm::MeshBuilder& mb = *ctx.FittingMB;
    ASSERT_EQ(mb.GetVertexCount(), 8);
    ASSERT_NE(mb.faces()[0].texture, nullptr);
    for (int i = 0; i < 8; ++i) {
      const UV got = uvAt(mb, i), want = c.want(i, mb.GetVertex(i));
      EXPECT_NEAR(got.u, want.u, 1e-4) << i;
      EXPECT_NEAR(got.v, want.v, 1e-4) << i;
    }
  }
}

// Oblique panels measure the picture along themselves: 3000 mm along x and
// 4000 mm along z make a panel 5000 mm long.
TEST_F(PanelsTest, ObliquePanelsMeasureThePictureAlongThemselves) {
  const float x1 = planMm(1000), x2 = planMm(4000), y1 = planMm(5000), y2 = planMm(1000);
  const float TS = ctx.TexScale, K = 5.0f / 3;
  ctx.OffX = 1.5f, ctx.OffY = -2.5f;
  // Upright, both ways: u = x K / TS on the side of corners 2 and 3 when
  // drawn towards larger x, on the side of corners 0 and 1 when drawn back.
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "drawn back" : "drawn forwards");
    ctx.FittingMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    if (back) add({x2, y2, x1, y1, 1500, 1500, 500, 500}, 1, 20, pic);
    else add({x1, y1, x2, y2, 1500, 1500, 500, 500}, 1, 20, pic);
    phase();
    const rm::MeshBuilder& mb = *ctx.FittingMB;
    ASSERT_EQ(mb.GetVertexCount(), 8);
    for (int i = 0; i < 8; ++i) {
      const rm::Vec3 p = mb.GetVertex(i);
      const bool forwards = (i % 4 >= 2) != back;
      const float t = p.x * K / TS;
      EXPECT_NEAR(uvAt(mb, i).u, forwards ? t : 1 - t, 1e-4) << i;
      EXPECT_NEAR(uvAt(mb, i).v, 1 - p.y / TS, 1e-4) << i;
    }
    // Five copies along the panel, not three.
    EXPECT_NEAR(std::fabs(uvAt(mb, 2).u - uvAt(mb, 3).u), 5, 1e-3);
  }
  // Flat, 1000 mm wide: laid from corner 3 of each face, u across the
  // panel, v along it.
  ctx.FittingMB = rm::CreateMeshBuilder();
  resetPanelTables(st());
  add({x1, y1, x2, y2, 1000, 30, 500, 500}, 2, 20, pic);
  phase();
  const rm::MeshBuilder& mb = *ctx.FittingMB;
  ASSERT_EQ(mb.GetVertexCount(), 8);
  for (int face = 0; face < 2; ++face) {
    SCOPED_TRACE(face);
    const int o = 4 * face;
    const rm::Vec3 p3 = mb.GetVertex(3 + o);
    const float R = std::hypot(p3.x, p3.z) / TS;
    const float v0 = face == 0 ? 1 - R : R;
    const UV want[4] = {{p3.x / TS - 1, v0}, {p3.x / TS - 1, v0 - 5}, {p3.x / TS, v0 - 5}, {p3.x / TS, v0}};
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(uvAt(mb, c + o).u, want[c].u, 1e-3) << c;
      EXPECT_NEAR(uvAt(mb, c + o).v, want[c].v, 1e-3) << c;
    }
  }
}

// Transparent panels stretch the picture once over each face. Upright: u = 0
// at the end of smaller x (along x), of smaller z (along z) or at the first
// point (oblique), whichever way it was drawn; v = 0 at the top. Flat: v = 1
// at the end of smaller x or z, or at the first point, and u across.
TEST_F(PanelsTest, TransparentPanelsStretchThePictureOnceEitherWay) {
  const float a = planMm(1000), b = planMm(3000);
  struct Case {
    const char* name;
    std::array<float, 8> f;
    int kind;
    int axis;  // the low end: of smaller x (0), of smaller z (1), the first point (2)
    float uSide;  // flat: u on the side of the builder's corners 0 and 1
  } const cases[] = {
      {"upright along x, left to right", {a, a, b, a, 2500, 2500, 500, 500}, 3, 0, 0},
      {"upright along x, right to left", {b, a, a, a, 2500, 2500, 500, 500}, 3, 0, 0},
      {"upright along z, towards larger z", {a, b, a, a, 2500, 2500, 500, 500}, 3, 1, 0},
      {"upright along z, towards smaller z", {a, a, a, b, 2500, 2500, 500, 500}, 3, 1, 0},
      {"upright oblique", {b, a, a, b, 2500, 2500, 500, 500}, 3, 2, 0},
      {"flat along x, left to right", {a, a, b, a, 1000, 30, 500, 500}, 4, 0, 0},
      {"flat along x, right to left", {b, a, a, a, 1000, 30, 500, 500}, 4, 0, 1},
      {"flat along z, towards larger z", {a, b, a, a, 1000, 30, 500, 500}, 4, 1, 0},
      {"flat along z, towards smaller z", {a, a, a, b, 1000, 30, 500, 500}, 4, 1, 1},
      {"flat oblique", {b, a, a, b, 1000, 30, 500, 500}, 4, 2, 0},
  };
  ctx.OffX = 1.5f, ctx.OffY = -2.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.ClearPanelMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    add(c.f, c.kind, 20, pic);
    phase();
    const rm::MeshBuilder& mb = *ctx.ClearPanelMB;
    ASSERT_EQ(mb.GetVertexCount(), 8);
    const rm::Vec3 first{c.f[0] / 100 - ctx.OffX, 0, -c.f[1] / 100 - ctx.OffY};
    const rm::Vec3 second{c.f[2] / 100 - ctx.OffX, 0, -c.f[3] / 100 - ctx.OffY};
    for (int i = 0; i < 8; ++i) {
      // Whether the vertex lies at the panel's low end.
      const rm::Vec3 p = mb.GetVertex(i);
      bool low;
      if (c.axis == 0) low = p.x < (first.x + second.x) / 2;
      else if (c.axis == 1) low = p.z < (first.z + second.z) / 2;
      else low = std::hypot(p.x - first.x, p.z - first.z) < std::hypot(p.x - second.x, p.z - second.z);
      const UV t = uvAt(mb, i);
      if (c.kind == 3) {
        EXPECT_EQ(t.u, low ? 0 : 1) << i;
        EXPECT_EQ(t.v, i < 4 ? 0 : 1) << i;
      } else {
        EXPECT_EQ(t.v, low ? 1 : 0) << i;
        EXPECT_EQ(t.u, i % 4 < 2 ? c.uSide : 1 - c.uSide) << i;
      }
    }
  }
}

// A triangle whose first edge runs more along x lays u along x; one along z,
// or at exactly 45 degrees, lays it along z.
TEST_F(PanelsTest, TrianglesTakeTheirPictureFromTheFirstEdge) {
  const float TS = ctx.TexScale, a = planMm(1000), b = planMm(3000), c3 = planMm(2900);
  struct Case {
    const char* name;
    std::array<float, 8> f;
    bool alongX;
  } const cases[] = {
      {"first edge along x", {a, a, b, planMm(1500), 800, 1300, a, b}, true},
      {"first edge along z", {a, a, planMm(1500), b, 800, 1300, b, a}, false},
      {"first edge at 45 degrees", {a, a, b, b, 800, 1300, c3, a}, false},
  };
  ctx.OffX = 1.5f, ctx.OffY = -2.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.FittingMB = rm::CreateMeshBuilder();
    resetPanelTables(st());
    add(c.f, 8, 25, pic);
    phase();
    const rm::MeshBuilder& mb = *ctx.FittingMB;
    ASSERT_EQ(mb.GetVertexCount(), 6);
    for (int i = 0; i < 6; ++i) {
      const rm::Vec3 p = mb.GetVertex(i);
      const UV want = c.alongX ? UV{p.x / TS, (p.z + p.y) / TS} : UV{1 - p.z / TS, (p.x + p.y) / TS};
      EXPECT_NEAR(uvAt(mb, i).u, want.u, 1e-4) << i;
      EXPECT_NEAR(uvAt(mb, i).v, want.v, 1e-4) << i;
    }
  }
}

TEST_F(PanelsTest, ATriangleLiesOverItsThreePoints) {
  add({0, 0, 960, 0, 800, 1300, 480, 960}, 8, 25, pic);
  ctx.OffX = 1, ctx.OffY = -2;
  phase();
  const auto v = test::vertices(*ctx.FittingMB);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_VEC(v[3], 0 - 1, scene(800), 0 + 2);
  EXPECT_VEC(v[4], 9.6f - 1, scene(800), 0 + 2);
  EXPECT_VEC(v[5], 4.8f - 1, scene(1300), -9.6f + 2);
}

// ---- furniture

class FurnitureTest : public test::CgTest {
 protected:
  int add(int x1, int y1, int x2, int y2, int kind, int e6, int e7, int floor = 1) {
    const int n = st().KigoElemCnt(floor);
    const int v[7] = {x1, y1, x2, y2, kind, e6, e7};
    for (int k = 0; k < 7; ++k) st().KigoElemTbl(k + 1, floor, n) = int16_t(v[k]);
    st().KigoElemCnt(floor) = int16_t(n + 1);
    return n;
  }
  std::vector<rm::Vec3> build(int floor = 1) {
    ctx.CurFloor = int16_t(floor);
    cg::Kigo(ctx);
    return test::vertices(*ctx.GroupMB);
  }
};

TEST_F(FurnitureTest, BoxesPlanksAndSheetsBetweenTheirHeights) {
  const float base1 = scene(500), base2 = scene(3500);
  struct Case {
    const char* name;
    int floor;
    std::array<int, 7> e;
    float low, high;  // the lowest and highest vertex
  } const cases[] = {
      {"box on floor 1", 1, {0, 0, 960, 480, 14, 0, 70}, base1, scene(1200)},
      {"box on floor 2", 2, {0, 0, 960, 480, 14, 40, 100}, base2 + scene(400), base2 + scene(1000)},
      {"plank", 1, {960, 0, 0, 480, 13, 30, 60}, base1 + scene(300) - 0.1f, base1 + scene(600)},
      {"sheet of no height", 1, {0, 0, 960, 0, 16, 45, 45}, base1 + scene(450), base1 + scene(450) + 0.1f},
      {"heights past 16 bits once in mm", 1, {0, 0, 960, 480, 14, 3000, 3300}, base1 + scene(30000),
       base1 + scene(33000)},
  };
  for (const Case& c : cases) {
    st().KigoElemCnt(c.floor) = 1;
    add(c.e[0], c.e[1], c.e[2], c.e[3], c.e[4], c.e[5], c.e[6], c.floor);
    const auto v = build(c.floor);
    ASSERT_EQ(v.size(), 8u) << c.name;
    float lo = v[0].y, hi = v[0].y;
    for (const auto& p : v) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_NEAR(lo, c.low, 1e-4) << c.name;
    EXPECT_NEAR(hi, c.high, 1e-4) << c.name;
    EXPECT_EQ(ctx.GroupMB->faces()[0].colour, test::rgb(ctx.colour(5, 0), ctx.colour(5, 1), ctx.colour(5, 2)));
  }
  // A plank whose first point has the larger x keeps each height at its end.
  st().KigoElemCnt(1) = 1;
  add(960, 0, 0, 0, 13, 30, 60);
  const auto p = build(1);
  EXPECT_NEAR(p[0].x, 0.1f, 1e-5);
  EXPECT_NEAR(p[0].y, base1 + scene(600), 1e-5);
  EXPECT_NEAR(p[2].x, 9.6f - 0.1f, 1e-5);
  EXPECT_NEAR(p[2].y, base1 + scene(300), 1e-5);
}

TEST_F(FurnitureTest, OtherKindsAndRowsWithoutHeightsAreSkipped) {
  add(0, 0, 960, 0, 15, 10, 20);
  add(0, 0, 960, 0, 1, 10, 20);
  add(0, 0, 960, 0, 13, 0, 0);
  add(0, 0, 20, 0, 7284, 0, 0);
  EXPECT_TRUE(build().empty());
  st().KigoElemCnt(1) = 1;
  EXPECT_TRUE(build().empty());
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

TEST(PanelsInTheScene, ATransparentPanelIsShownButNotInTheScene) {
  AppState st;
  test::initCgPlan(st);
  test::addRect(st, 1, 0, 0, 960, 960, 2);
  const int n = 1;
  const float f[10] = {0, 480, 960, 480, 2500, 2500, 500, 500, 3, 20};
  for (int k = 0; k < 10; ++k) st.CgPanelTbl(k + 1, 1, n) = f[k];
  st.CgPanelCnt(1) = 1;
  test::ScriptedUi ui;
  cg::SceneBuilder builder;
  cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->ClearPanelMB->GetVertexCount(), 8);
  const rm::MeshBuilderRef whole = rm::merged(ctx->SceneMB);
  EXPECT_EQ(whole->GetVertexCount(), ctx->HouseMB->GetVertexCount() + ctx->GroundMB->GetVertexCount() +
                                         ctx->RoofMB->GetVertexCount() + ctx->FittingMB->GetVertexCount());
  const rm::Vec3 v = ctx->ClearPanelMB->GetVertex(0);
  bool inScene = false;
  for (const rm::Vec3& p : whole->positions()) inScene = inScene || (p.x == v.x && p.y == v.y && p.z == v.z);
  EXPECT_FALSE(inScene);
}

}  // namespace
}  // namespace hx
