// Textured wall slabs: halves, shortening and end caps by the rooms beside
// and beyond the wall, face textures by room kind, and the level slab.
#include <QImage>

#include "cgbuild/parts/parts.h"
#include "cgbuild_fixture.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::CgTest;

class WallSlabTest : public CgTest {
 protected:
  test::TempDir dir;
  QString picture(const QString& name) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.save(dir.host(name), "PNG");
    return dir.stored() + name;
  }
  uint32_t wallColour() { return test::rgb(st().CgColor(3, 0), st().CgColor(3, 1), st().CgColor(3, 2)); }
  // Texture name of the piece whose first vertex is `v` (pieces are merged in order).
  QString textureAt(const rm::MeshBuilder& mb, int face) {
    const rm::TextureRef t = mb.faces()[size_t(face)].texture;
    return t ? t->GetName() : QString();
  }
};

TEST_F(WallSlabTest, NoRoomBesideTheWall) {
  float h1 = 3, h2 = 3;
  rm::MeshBuilderRef mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 10, 1, 20);
  EXPECT_EQ(mb, ctx.PartMB);
  // A–B half, D–C half, top line: no shortening, no caps.
  ASSERT_EQ(mb->GetVertexCount(), 20);
  EXPECT_VEC(mb->GetVertex(0), 10 - 0.05f, 1 + 3, 20 + 0.05f);   // A, top
  EXPECT_VEC(mb->GetVertex(1), 10 + 2.05f, 1 + 3, 20 + 0.05f);   // B
  EXPECT_VEC(mb->GetVertex(2), 10 + 2.05f, 1 + 3, 20);           // mid(B, C)
  EXPECT_VEC(mb->GetVertex(7), 10 - 0.05f, 1, 20);               // mid(A, D), bottom
  EXPECT_VEC(mb->GetVertex(8 + 2), 10 + 2.05f, 1 + 3, 20 - 0.05f);  // C of the D–C half
  EXPECT_VEC(mb->GetVertex(16), 10 - 0.05f, 1 + 3.02f, 20 + 0.05f);  // the top line
  EXPECT_EQ(mb->faces()[0].colour, wallColour());
  EXPECT_EQ(mb->faces().back().colour, test::rgb(0.18f, 0.18f, 0.18f));
  EXPECT_EQ(mb->GetFaceCount(), 12 + 12 + 2);
}

TEST_F(WallSlabTest, ARoomOnOneSideShortensTheEndsAndCapsThemInTheOpen) {
  test::addRect(st(), 1, 50, -100, 150, 0, 3);  // canvas x 5..15, y 0..10: holds S1 (11, 1)
  float h1 = 3, h2 = 3;
  rm::MeshBuilderRef mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  ASSERT_EQ(mb->GetVertexCount(), 8 + 8 + 4 + 8 + 8);
  EXPECT_VEC(mb->GetVertex(0), 0, 3, 0.05f);   // A moved by d
  EXPECT_VEC(mb->GetVertex(1), 2, 3, 0.05f);   // B moved back by d
  // The A–D cap fills the 0.05 before the shortened end.
  EXPECT_VEC(mb->GetVertex(20), -0.05f, 3, 0.05f);
  EXPECT_VEC(mb->GetVertex(21), 0, 3, 0.05f);
  // The B–C cap.
  EXPECT_VEC(mb->GetVertex(28), 2, 3, 0.05f);
  EXPECT_VEC(mb->GetVertex(29), 2.05f, 3, 0.05f);
  // A room just beyond an end suppresses that end's cap.
  test::addRect(st(), 1, 205, -50, 300, 50, 3);  // holds R2 (21, ±1)
  mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  ASSERT_EQ(mb->GetVertexCount(), 28);
  EXPECT_VEC(mb->GetVertex(20), -0.05f, 3, 0.05f);
}

TEST_F(WallSlabTest, EachCapIsProbedBeyondTheEndItCloses) {
  // The wall runs from x 2 down to x 0: its A–D end is at x 0 (end 2).
  test::addRect(st(), 1, 50, -100, 150, 0, 3);    // the side room
  test::addRect(st(), 1, -100, -50, -5, 50, 3);   // beyond x 0, holds (-1, ±1)
  float h1 = 3, h2 = 3;
  rm::MeshBuilderRef mb = cg::Sikaku3(ctx, 2, 0, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  ASSERT_EQ(mb->GetVertexCount(), 28);
  // The one cap is the B–C cap at x 2 (local 0 to 0.05 from X1 = 2).
  for (int i = 20; i < 28; ++i) {
    EXPECT_GE(mb->GetVertex(i).x, -1e-6f);
    EXPECT_LE(mb->GetVertex(i).x, 0.05f + 1e-6f);
  }
}

TEST_F(WallSlabTest, HeightsArePushedApartAndExchangedAlongZ) {
  struct Case {
    const char* name;
    float X1, X2, Y1, Y2, h1, h2, out1, out2;
  } cases[] = {
      {"along x, short ratio", 0, 20, 0, 0, 10, 13, 9.85f, 13.15f},
      {"along x, ratio 0.125", 0, 4, 0, 0, 10, 13, 10, 13},
      {"difference 2", 0, 20, 0, 0, 10, 12, 10, 12},
      {"slanted", 0, 20, 0, 5, 10, 13, 10, 13},
      {"along z: exchanged", 0, 0, 0, 4, 10, 13, 13, 10},
      {"a point", 1, 1, 1, 1, 10, 13, 10, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float h1 = c.h1, h2 = c.h2;
    cg::Sikaku3(ctx, c.X1, c.X2, c.Y1, c.Y2, h1, h2, 0.5f, 0, 0, 0);
    EXPECT_NEAR(h1, c.out1, 1e-5);
    EXPECT_NEAR(h2, c.out2, 1e-5);
  }
}

TEST_F(WallSlabTest, FacesShowTheirRoomsOrTheOuterWall) {
  const QString western = picture("western.png"), outer = picture("outer.png"), corridor = picture("corridor.png");
  st().TexOn(16) = 1;
  st().TexOn(0) = 1;
  st().TexName(138) = western;   // inner wall of kind 3
  st().TexName(146) = corridor;  // inner wall of kind 13
  st().TexName(0) = outer;       // outer wall of floor 1
  test::addRect(st(), 1, -100, -100, 300, 0, 3);  // +z side of a wall along x at 0
  float h1 = 3, h2 = 3;
  // Sikaku3: A–B (+z) faces the room, D–C (-z) the outside; faces 0 and 12 start the halves.
  rm::MeshBuilderRef mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  EXPECT_EQ(textureAt(*mb, 0), western);
  EXPECT_EQ(textureAt(*mb, 12), outer);
  // Sikaku7 from (0,0) to (2,0): the +z face follows its room, the -z face shows the outer wall.
  mb = cg::Sikaku7(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  EXPECT_EQ(textureAt(*mb, 0), western);
  EXPECT_EQ(textureAt(*mb, 12), outer);
  // Reversed, the outside is on the +z face whatever room lies there.
  mb = cg::Sikaku7(ctx, 2, 0, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  EXPECT_EQ(textureAt(*mb, 0), outer);
  // Stairs beside a Sikaku3 wall show the corridor's wall; Sikaku4 and Sikaku7 keep the plain colour.
  st().RoomTbl(5, 1, 1) = 12;
  mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  EXPECT_EQ(textureAt(*mb, 0), corridor);
  mb = cg::Sikaku4(ctx, 0, 2, 0, 0, 3, 0.05f, 0, 0, 0);
  EXPECT_EQ(textureAt(*mb, 0), QString());
  EXPECT_EQ(mb->faces()[0].colour, wallColour());
  // No textures at all.
  st().CgSwitch(23) = 1;
  st().RoomTbl(5, 1, 1) = 3;
  mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 0, 0, 0);
  EXPECT_EQ(textureAt(*mb, 0), QString());
  EXPECT_EQ(mb->faces()[0].colour, wallColour());
}

TEST_F(WallSlabTest, TextureRepeatsEveryMetreAlongAndUp) {
  st().TexOn(0) = 1;
  st().TexName(0) = picture("outer.png");
  const float T = 9600.f / 1820;
  float h1 = 3, h2 = 3;
  rm::MeshBuilderRef mb = cg::Sikaku3(ctx, 0, 2, 0, 0, h1, h2, 0.05f, 1, 0.5f, 2);
  // P3 of the A–B half is mid(A, D): bottom vertex 7, top vertex 3.
  const rm::Vec3 b = mb->GetVertex(7);
  float u, v;
  mb->GetTextureCoordinates(7, u, v);
  EXPECT_NEAR(u, (b.x + b.z) / T, 1e-5);
  EXPECT_NEAR(v, 1 - b.y / T, 1e-5);
  mb->GetTextureCoordinates(3, u, v);
  EXPECT_NEAR(u, (b.x + b.z) / T, 1e-5);
  EXPECT_NEAR(v, 1 - mb->GetVertex(3).y / T, 1e-5);
  // P0 (A): mirrored.
  mb->GetTextureCoordinates(4, u, v);
  EXPECT_NEAR(u, 1 - (mb->GetVertex(4).x + mb->GetVertex(4).z) / T, 1e-5);
  // The level slab numbers its vertices as the prism does: P3 bottom is 7, top 6.
  mb = cg::Sikaku4(ctx, 0, 2, 0, 0, 3, 0.05f, 1, 5, 2);
  const rm::Vec3 q = mb->GetVertex(7);
  mb->GetTextureCoordinates(6, u, v);
  EXPECT_NEAR(u, (q.x + q.z) / T, 1e-5);
  EXPECT_NEAR(v, 1 - mb->GetVertex(6).y / T, 1e-5);
}

TEST_F(WallSlabTest, LevelSlabSpansAroundItsMiddleAndIsEmptyWithoutHeight) {
  rm::MeshBuilderRef mb = cg::Sikaku4(ctx, 0, 2, 0, 0, 3, 0.05f, 0, 5, 0);
  ASSERT_EQ(mb->GetVertexCount(), 16);
  for (const rm::Vec3& p : mb->positions()) EXPECT_TRUE(p.y == 3.5f || p.y == 6.5f) << p.y;
  st().TexOn(0) = 1;
  st().TexName(0) = picture("outer.png");
  for (float h : {0.f, -1.f}) {
    mb = cg::Sikaku4(ctx, 0, 2, 0, 0, h, 0.05f, 0, 5, 0);
    EXPECT_EQ(mb->GetVertexCount(), 0);
    EXPECT_EQ(mb, ctx.PartMB);
  }
}

TEST_F(WallSlabTest, APointIsASquareBlockAndSlantedWallsAreNeverShortened) {
  float h1 = 2, h2 = 4;
  rm::MeshBuilderRef mb = cg::Sikaku3(ctx, 1, 1, 1, 1, h1, h2, 0.5f, 0, 0, 0);
  EXPECT_VEC(mb->GetVertex(0), -0.5f, 2, -0.5f);
  EXPECT_VEC(mb->GetVertex(1), -0.5f, 4, 0.5f);
  test::addRect(st(), 1, -1000, -1000, 1000, 1000, 3);
  mb = cg::Sikaku3(ctx, 0, 3, 0, 4, h1, h2, 0.5f, 0, 0, 0);
  EXPECT_EQ(mb->GetVertexCount(), 20);  // no caps
  EXPECT_VEC(mb->GetVertex(4), -0.4f, 0, -4 + 0.3f);  // A = W1 + N, unshortened
}

}  // namespace
}  // namespace hx
