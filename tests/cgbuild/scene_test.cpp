// The scene build: ground, floors, ceilings and stair steps of small plans
// worked out by hand, the phases' gates, progress, and builds that leave the
// editor's plan alone and repeat exactly.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgbuild_fixture.h"
#include "plan/planstore.h"
#include "support/expect_diag.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::CgTest;

// Converts a plan length in millimetres to canvas units at 96 per 1820; scene units are a tenth of
// that, so canvas(500) is about 26.37 and a 500 mm foundation stands 2.637 high in the scene.
float canvas(double mm) { return float(mm * 96 / 1820); }

// Progress sink that keeps every caption, count text and range in call order so tests can compare
// them whole; value calls are dropped, and pump runs onPump so a test can act in the middle of a
// running build.
class RecordingProgress : public cg::BuildProgress {
 public:
  QStringList captions, counts;
  std::vector<std::array<int, 3>> ranges;
  std::function<void()> onPump;
  void caption(const QString& t) override { captions << t; }
  void count(const QString& t) override { counts << t; }
  void range(int a, int b, int v) override { ranges.push_back({a, b, v}); }
  void value(int) override {}
  void pump() override {
    if (onPump) onPump();
  }
};

// Fixture for whole builds on a plan from initCgPlan with ceilings switched on; every build call
// reuses the same builder and progress, so repeated builds in one test share builder state and
// append to the same recordings.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    test::initCgPlan(st);
    st.CgSwitch(10) = 1;  // ceilings
  }
  std::shared_ptr<cg::BuildContext> build() {
    // The scope callback always answers true, so the build is never stopped by it.
    cg::BuildInput in{st, ui, &progress, nullptr, [](SceneScope&, UiPort&) { return true; }};
    return builder.CGbild(in);
  }
  AppState st;
  test::ScriptedUi ui;
  RecordingProgress progress;
  cg::SceneBuilder builder;
};

TEST_F(SceneTest, OneRoomPlan) {
  test::addRect(st, 1, 0, 0, 1920, 960, 2);  // 和室, canvas 192 × 96
  auto ctx = build();
  ASSERT_TRUE(ctx);
  EXPECT_FLOAT_EQ(ctx->OffX, 9.6f);
  EXPECT_FLOAT_EQ(ctx->OffY, -4.8f);

  const rm::MeshBuilder& g = *ctx->GroundMB;
  // The ground is one quad reaching 5 units past the room on each side: 14.6 = 9.6 + 5 and 9.8 =
  // 4.8 + 5.
  ASSERT_EQ(g.GetVertexCount(), 4);
  EXPECT_VEC(g.GetVertex(0), -14.6f, 0, -9.8f);
  EXPECT_VEC(g.GetVertex(1), -14.6f, 0, 9.8f);
  EXPECT_VEC(g.GetVertex(2), 14.6f, 0, 9.8f);
  EXPECT_VEC(g.GetVertex(3), 14.6f, 0, -9.8f);
  EXPECT_EQ(test::faceIndices(g), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
  EXPECT_EQ(g.faces()[0].colour, test::rgb(st.CgColor(6, 0), st.CgColor(6, 1), st.CgColor(6, 2)));

  // Floor slab, ceiling and ground slab, each a box of the wrapper's order.
  const rm::MeshBuilder& h = *ctx->HouseMB;
  // Three boxes of eight vertices and six faces each: floor slab, ceiling, ground slab.
  ASSERT_EQ(h.GetVertexCount(), 24);
  ASSERT_EQ(h.GetFaceCount(), 18);
  // Slab top worked through: 500 mm gives canvas 26.37, scene 2.637, plus the 0.1 lift gives
  // 2.737.
  const float base = canvas(500);
  EXPECT_VEC(h.GetVertex(0), 9.6f, base / 10 + 0.1f, -4.8f);
  EXPECT_VEC(h.GetVertex(2), -9.6f, 0.1f, -4.8f);
  EXPECT_NEAR(h.GetVertex(0).y, 2.737f, 1e-3);
  // The ceiling sits 2400 mm above the foundation: (26.37 + 126.59) / 10 is about 15.30, and its
  // box spans 0.1 on either side of that.
  const float ceiling = (base + canvas(2400)) / 10;
  EXPECT_NEAR(ceiling, 15.30f, 1e-2);
  EXPECT_VEC(h.GetVertex(8), 9.6f, ceiling + 0.1f, -4.8f);
  EXPECT_VEC(h.GetVertex(9), 9.6f, ceiling - 0.1f, -4.8f);
  // The ground slab runs from 0 to 0.2 whatever the foundation height.
  EXPECT_VEC(h.GetVertex(16), 9.6f, 0.2f, -4.8f);
  EXPECT_VEC(h.GetVertex(17), 9.6f, 0, -4.8f);
  EXPECT_EQ(test::faceIndices(h)[0], (std::vector<int>{0, 1, 2, 3}));
  // Face 6 is the first face of the second box, the ceiling, built on vertices 8 to 11.
  EXPECT_EQ(test::faceIndices(h)[6], (std::vector<int>{8, 9, 10, 11}));
  EXPECT_EQ(h.faces()[0].colour, test::rgb(204 / 255.f, 255 / 255.f, 153 / 255.f));
  EXPECT_EQ(h.faces()[6].colour, test::rgb(0.94f, 0.83f, 0.67f));
  EXPECT_EQ(h.faces()[12].colour, test::rgb(0.7f, 0.7f, 0.7f));

  // Gathered: house, then ground.
  EXPECT_EQ(rm::merged(ctx->SceneMB)->GetVertexCount(), 28);
  // The merged scene puts the 24 house vertices first, so vertex 24 is the ground's first vertex.
  EXPECT_EQ(rm::merged(ctx->SceneMB)->GetVertex(24), g.GetVertex(0));
  ASSERT_TRUE(ctx->HouseFrame);
  // The frame carries five visuals with the ground builder itself as the first.
  EXPECT_EQ(ctx->HouseFrame->visuals().size(), 5u);
  EXPECT_EQ(ctx->HouseFrame->visuals()[0], ctx->GroundMB);
  EXPECT_VEC(ctx->HouseFrame->GetPosition(ctx->SceneFrame), 0, -20, 70.7107f);
  EXPECT_TRUE(ui.boxes.empty());
}

// With the floor count set to one only floor 1 is built; the triangle gives three prisms of six
// vertices each.
TEST_F(SceneTest, TriangularRoomAndTheThirdCornerRounded) {
  st.KihonSet(9) = 1;
  // Corners (0, 0), (1920, 0), (0, 965): the third rounds to canvas 96 (96.5 half to even).
  test::addTriangle(st, 1, {0, 0}, {1920, 0}, {0, 965}, 3);
  auto ctx = build();
  ASSERT_TRUE(ctx);
  const rm::MeshBuilder& h = *ctx->HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 18);
  // Expected positions are written in plan coordinates and shifted by the build's offsets, so they
  // hold whatever centre the build picks.
  const float base = canvas(500), ox = ctx->OffX, oy = ctx->OffY;
  EXPECT_VEC(h.GetVertex(0), 0 - ox, base / 10, 0 - oy);
  EXPECT_VEC(h.GetVertex(2), 0 - ox, base / 10, -9.6f - oy);
  EXPECT_VEC(h.GetVertex(3), 0 - ox, 0.1f, 0 - oy);
  EXPECT_VEC(h.GetVertex(12), 0 - ox, 0.2f, 0 - oy);
  // The ground box took the third corner rounded to whole scene units: z -10 (9.65 to 10).
  EXPECT_FLOAT_EQ(oy, -5.f);
}

// What one room record adds to HouseMB: pieces of eight or six vertices.
struct KindCase {
  // Label shown through SCOPED_TRACE when a case fails.
  const char* name;
  int floor;
  int kind;
  // Number of eight-vertex boxes the record adds; zero means the record adds nothing.
  int pieces;            // slab, ceiling, ground slab as applicable
  // Zero skips the height and colour checks for that case.
  float slabTop;         // scene height of the floor slab's top (when there is one)
  // Expected slab colour as 0–255 channels, divided by 255 before comparing.
  std::array<int, 3> colour;
};

// StepDown 450 lowers the entrance, porch and shop floors to 500 − 450 = 50 mm, and floor 2 starts
// at 500 + 3000 = 3500 mm; floor 2 slabs have their top 0.2 above the base where floor 1 slabs
// have 0.1.
TEST_F(CgTest, RoomsOfEachKind) {
  st().CgSwitch(10) = 1;
  ctx.StepDown = 450;
  const float b1 = canvas(500), low = canvas(50), b2 = canvas(3500);
  const KindCase cases[] = {
      {"washitsu", 1, 2, 3, b1 / 10 + 0.1f, {204, 255, 153}},
      {"entrance lowered", 1, 5, 3, low / 10 + 0.1f, {255, 153, 102}},
      {"porch: no ceiling", 1, 6, 2, low / 10 + 0.1f, {203, 203, 203}},
      {"shop lowered", 1, 17, 3, low / 10 + 0.1f, {255, 153, 255}},
      {"stairs: ground slab only", 1, 12, 1, 0, {}},
      {"void on floor 1", 1, 15, 2, b1 / 10 + 0.1f, {0, 255, 102}},
      {"void on floor 2", 2, 15, 0, 0, {}},
      {"veranda", 2, 18, 1, b2 / 10 + 0.2f, {153, 204, 204}},
      {"bay window", 1, 19, 0, 0, {}},
      {"workroom", 2, 21, 1, b2 / 10 + 0.2f, {0, 213, 200}},
      {"other", 2, 22, 2, b2 / 10 + 0.2f, {255, 204, 255}},
      {"unknown kind", 2, 40, 2, b2 / 10 + 0.2f, {0, 0, 0}},
      {"negative kind", 2, -3, 2, b2 / 10 + 0.2f, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    st().RoomCnt(c.floor) = 1;
    test::addRect(st(), c.floor, 0, 0, 960, 480, c.kind);
    // A fresh builder per case so vertex indices restart at 0 and counts belong to this record
    // alone.
    ctx.HouseMB = rm::CreateMeshBuilder();
    ctx.CurFloor = int16_t(c.floor);
    ctx.CurStep = 1;
    cg::buildRoomRecord(ctx);
    // Each piece is a box of eight vertices, so the count gives the number of pieces.
    EXPECT_EQ(ctx.HouseMB->GetVertexCount(), 8 * c.pieces);
    if (c.slabTop > 0) {
      EXPECT_NEAR(ctx.HouseMB->GetVertex(0).y, c.slabTop, 1e-4);
      EXPECT_EQ(ctx.HouseMB->faces()[0].colour,
                test::rgb(c.colour[0] / 255.f, c.colour[1] / 255.f, c.colour[2] / 255.f));
    }
  }
  // The entrance's ceiling stands 2650 mm above its lowered floor.
  st().RoomCnt(1) = 1;
  test::addRect(st(), 1, 0, 0, 960, 480, 5);
  ctx.HouseMB = rm::CreateMeshBuilder();
  ctx.CurFloor = 1;
  cg::buildRoomRecord(ctx);
  // Vertex 8 starts the ceiling box: 50 mm floor plus 2650 mm, in scene units, plus the 0.1
  // half-thickness.
  EXPECT_NEAR(ctx.HouseMB->GetVertex(8).y, (low + canvas(2650)) / 10 + 0.1f, 1e-4);
}

// Above floor 1 a triangular room's slab is a plate 0.1 thick lying on the
// floor base, not a prism from the ground.
TEST_F(CgTest, AnUpperTriangularRoomsSlabLiesOnItsFloorBase) {
  // Ceilings off, so the only piece the record can add is its slab.
  st().CgSwitch(10) = 0;
  const float b2 = canvas(500 + 3000);
  test::addTriangle(st(), 2, {0, 0}, {1920, 0}, {0, 960}, 3);
  ctx.HouseMB = rm::CreateMeshBuilder();
  ctx.CurFloor = 2;
  ctx.CurStep = 1;
  cg::buildRoomRecord(ctx);
  // One triangular prism: three top vertices followed by three bottom ones.
  ASSERT_EQ(ctx.HouseMB->GetVertexCount(), 6);
  float low = 1e9f, high = -1e9f;
  for (int v = 0; v < 6; ++v) {
    low = std::min(low, ctx.HouseMB->GetVertex(v).y);
    high = std::max(high, ctx.HouseMB->GetVertex(v).y);
  }
  // Bottom on the floor 2 base at 3500 mm, top 0.1 above it.
  EXPECT_NEAR(low, b2 / 10, 1e-4);
  EXPECT_NEAR(high, b2 / 10 + 0.1f, 1e-4);
  EXPECT_NEAR(ctx.HouseMB->GetVertex(0).y, b2 / 10 + 0.1f, 1e-4);
  EXPECT_NEAR(ctx.HouseMB->GetVertex(3).y, b2 / 10, 1e-4);
}

TEST_F(CgTest, ARoomWithoutWidthOrDepthAddsNothing) {
  // One record has no depth and the other no width; both steps are walked and neither may add a
  // vertex.
  test::addRect(st(), 1, 0, 0, 960, 0, 2);
  test::addRect(st(), 1, 100, 0, 100, 500, 2);
  ctx.HouseMB = rm::CreateMeshBuilder();
  ctx.CurFloor = 1;
  for (ctx.CurStep = 1; ctx.CurStep <= 2; ++ctx.CurStep) cg::buildRoomRecord(ctx);
  EXPECT_EQ(ctx.HouseMB->GetVertexCount(), 0);
}

// TexScale 9600 / 1820 is about 5.27 scene units, which is 1000 mm through canvas() and the tenth;
// texture coordinates divide x and z by it, so the image repeats every metre.
TEST_F(CgTest, FloorTexturesTileEveryMetre) {
  test::TempDir dir;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  img.save(dir.host("floor.png"), "PNG");
  st().TexOn(17) = 1;
  st().TexName(153) = dir.stored() + "floor.png";
  ctx.TexScale = 9600.f / 1820;
  test::addRect(st(), 1, 0, 0, 960, 480, 2);
  ctx.HouseMB = rm::CreateMeshBuilder();
  ctx.CurFloor = 1, ctx.CurStep = 1;
  cg::buildRoomRecord(ctx);
  const rm::MeshBuilder& h = *ctx.HouseMB;
  ASSERT_NE(h.faces()[0].texture, nullptr);
  EXPECT_EQ(h.faces()[0].colour, 0xFFFFFFFFu);  // a textured slab gets no colour
  // Checks all eight slab vertices: u = x / TexScale and v = 1 − z / TexScale.
  for (int k = 0; k < 8; ++k) {
    float u, v;
    h.GetTextureCoordinates(k, u, v);
    EXPECT_NEAR(u, h.GetVertex(k).x / ctx.TexScale, 1e-6);
    EXPECT_NEAR(v, 1 - h.GetVertex(k).z / ctx.TexScale, 1e-6);
  }
  // Kind 22 has no floor slot: coloured even with floor textures on.
  st().RoomTbl(5, 1, 1) = 22;
  ctx.HouseMB = rm::CreateMeshBuilder();
  cg::buildRoomRecord(ctx);
  EXPECT_EQ(ctx.HouseMB->faces()[0].texture, nullptr);
}

// Step numbers from 0 to 63 all fit in six bits and decode back unchanged; only step 37 is stored
// as a downward tread.
TEST_F(CgTest, TreadRecordsDecodeSixStepBitsAndRoundFieldsSixAndSeven) {
  const std::array<QPoint, 4> c = {QPoint(0, 100), QPoint(500, 100), QPoint(500, 125), QPoint(135, 200)};
  for (int step : {0, 5, 16, 37, 63}) {
    st().RoomCnt(1) = 1;
    test::addTread(st(), 1, c, step, step == 37);
    const cg::Tread t = cg::decodeTread(ctx, 1, 1);
    EXPECT_EQ(t.step, step);
    EXPECT_EQ(t.dir, step == 37 ? -1 : 1);
    EXPECT_EQ(t.x[0], 0);
    EXPECT_EQ(t.y[1], 100);
    // 125 falls to 120 and 135 rises to 140, which matches rounding a half to the even ten.
    EXPECT_EQ(t.y[2], 120);  // 10125 counts as 10120
    EXPECT_EQ(t.x[3], 140);  // 10135 counts as 10140
  }
}

// Twenty treads of 100 plan units each, one scene unit deep, on a stair room whose own record adds
// only the ground slab.
TEST_F(SceneTest, AStraightStairOfTwentyTreads) {
  st.KihonSet(9) = 1;
  test::addRect(st, 1, 0, 0, 1000, 2000, 12);
  for (int k = 0; k < 20; ++k)
    test::addTread(st, 1, {QPoint(0, 100 * k), QPoint(1000, 100 * k), QPoint(1000, 100 * k + 100),
                           QPoint(0, 100 * k + 100)}, k);
  auto ctx = build();
  ASSERT_TRUE(ctx);
  const rm::MeshBuilder& h = *ctx->HouseMB;
  ASSERT_EQ(h.GetVertexCount(), 8 + 20 * 8);  // the ground slab under the stairs, then the treads
  // A floor height of 3000 mm is split into 13 rises; tread k tops out at base + k·rise, and its
  // bottom face is one rise lower.
  const float base = canvas(500), rise = canvas(3000) / 13;
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const int v = 8 + 8 * k;
    EXPECT_NEAR(h.GetVertex(v).y, (base + rise * k) / 10, 1e-4);
    EXPECT_NEAR(h.GetVertex(v + 4).y, (base + rise * k) / 10 - rise / 10, 1e-4);
    EXPECT_NEAR(h.GetVertex(v).z, -k - ctx->OffY, 1e-4);
    // The stair room's ground slab takes faces 0–5, then each tread adds twelve faces, so face 6 +
    // 12k belongs to tread k.
    EXPECT_EQ(h.faces()[size_t(6 + 12 * k)].colour, test::rgb(0.8f, 0.6f, 0));
  }
  // Step 13 reaches the base of floor 2 (3500 mm).
  EXPECT_NEAR(h.GetVertex(8 + 8 * 13).y, canvas(3500) / 10, 1e-3);
}

TEST_F(SceneTest, ADownwardStairGoesBelowTheFloor) {
  st.KihonSet(9) = 1;
  // A downward tread at step 3 hangs three rises below the floor base.
  test::addTread(st, 1, {QPoint(0, 0), QPoint(100, 0), QPoint(100, 100), QPoint(0, 100)}, 3, true);
  auto ctx = build();
  const float base = canvas(500), rise = canvas(3000) / 13;
  EXPECT_NEAR(ctx->HouseMB->GetVertex(0).y, (base - 3 * rise) / 10, 1e-4);
}

// With no rooms the offsets stay at zero and the ground becomes a fixed ±895 square; its normal
// must still point the same way up as the ground of a plan with rooms.
TEST_F(SceneTest, GroundWithoutRoomsStillFacesUp) {
  auto empty = build();
  test::addRect(st, 1, 0, 0, 960, 960, 2);
  auto normal = build();
  ASSERT_TRUE(empty && normal);
  EXPECT_EQ(empty->OffX, 0);
  EXPECT_EQ(empty->OffY, 0);
  const rm::MeshBuilder& g = *empty->GroundMB;
  EXPECT_VEC(g.GetVertex(0), -895, 0, -895);
  EXPECT_VEC(g.GetVertex(2), 895, 0, 895);
  const float up = rm::Face(normal->GroundMB.get(), 0).GetNormal().y;
  EXPECT_NE(up, 0);
  EXPECT_EQ(rm::Face(empty->GroundMB.get(), 0).GetNormal().y, up);
}

TEST_F(SceneTest, GatesOfTheFloorsAndTheGround) {
  test::addRect(st, 1, 0, 0, 960, 960, 2);
  test::addRect(st, 2, 0, 0, 960, 960, 2);
  // Switch 21 off leaves the ground empty and switch 5 off hides floor 1; the offsets are still
  // taken from floor 1's room.
  st.CgSwitch(21) = 0;
  st.CgSwitch(5) = 0;  // floor 1 not shown
  auto ctx = build();
  EXPECT_EQ(ctx->GroundMB->GetVertexCount(), 0);
  EXPECT_EQ(ctx->OffX, 4.8f);  // the centre is still taken
  // Two boxes of eight: floor 2's slab and ceiling.
  EXPECT_EQ(ctx->HouseMB->GetVertexCount(), 16);  // floor 2's slab and ceiling only
  EXPECT_TRUE(progress.captions.contains(QStringLiteral("1階の床・天井整理中")));
  EXPECT_EQ(progress.captions.first(), QStringLiteral("初期設定中"));
}

// Floor counts below 1 become 1 and above 5 become 5 in the build's copy of the plan; one floor
// caption is shown per built floor, and the editor's value is left as it was.
TEST_F(SceneTest, AFloorCountOutsideOneToFiveIsClamped) {
  for (int n : {0, -3, 9}) {
    st.KihonSet(9) = int16_t(n);
    progress.captions.clear();
    auto ctx = build();
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->plan.KihonSet(9), n < 1 ? 1 : 5);
    EXPECT_EQ(progress.captions.filter(QStringLiteral("階の床・天井整理中")).size(), n < 1 ? 1 : 5);
    EXPECT_EQ(st.KihonSet(9), n);
  }
}

// A zero foundation becomes 1 mm in the build's copy, so the slab top is canvas(1) / 10 + 0.1,
// while CgBaseHeight and the published value stay 0.
TEST_F(SceneTest, AFoundationOfZeroIsRaisedInsideTheBuildOnly) {
  st.KihonSet(1) = 0;
  test::addRect(st, 1, 0, 0, 960, 960, 2);
  auto ctx = build();
  EXPECT_EQ(ctx->CgBaseHeight, 0);
  EXPECT_EQ(ctx->plan.KihonSet(1), 1);
  EXPECT_EQ(st.KihonSet(1), 0);
  EXPECT_NEAR(ctx->HouseMB->GetVertex(0).y, canvas(1) / 10 + 0.1f, 1e-5);
  AppState published;
  test::initCgPlan(published);
  cg::publishBuild(*ctx, published);
  EXPECT_EQ(published.CgBaseHeight, 0);
}

TEST_F(SceneTest, SkippedTexturesAreToldOnceAtTheEnd) {
  test::TempDir dir;
  // A file that is not an image: the ground texture is skipped, counted, reported in a single box,
  // and the ground keeps its colour.
  dir.write("ground.png", "garbage");
  st.TexOn(5) = 1;
  st.TexName(5) = dir.stored() + "ground.png";
  auto ctx = build();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("テクスチャ：1件")));
  EXPECT_EQ(ctx->GroundMB->faces()[0].colour, test::rgb(st.CgColor(6, 0), st.CgColor(6, 1), st.CgColor(6, 2)));
}

// The first pump of a running build starts a second one, which must return null; after the outer
// build ends, the builder is no longer running.
TEST_F(SceneTest, ASecondBuildWhileOneRunsIsRefused) {
  std::shared_ptr<cg::BuildContext> inner;
  bool tried = false;
  progress.onPump = [&] {
    if (tried) return;
    tried = true;
    EXPECT_TRUE(builder.running());
    inner = build();
  };
  auto outer = build();
  EXPECT_TRUE(tried);
  EXPECT_EQ(inner, nullptr);
  EXPECT_NE(outer, nullptr);
  EXPECT_FALSE(builder.running());
}

// trapPart counts each part whose body raises, whatever the error, and a body that returns
// normally is not counted; the message lists textures before parts, and empty counts give an empty
// string.
TEST_F(CgTest, AFailingItemIsSkippedAndCountedAndToldOnce) {
  test::ExpectSlips slips;
  cg::trapPart(ctx, [] { raise(err::Subscript); });
  cg::trapPart(ctx, [] { raise(err::Overflow); });
  cg::trapPart(ctx, [] {});
  EXPECT_EQ(ctx.skipped.parts, 2);
  ctx.skipped.textures = 3;
  EXPECT_EQ(cg::skippedMessage(ctx.skipped),
            QStringLiteral("作成できなかったものがあります。\nテクスチャ：3件\n部品：2件"));
  EXPECT_EQ(cg::skippedMessage(cg::SkipCounts{}), QString());
}

TEST_F(SceneTest, TheKeptViewIsRestoredAndClearPanelsStayOutOfTheScene) {
  test::addRect(st, 1, 0, 0, 960, 960, 2);
  st.ViewRestore = 1;
  // The first saved row gives the house frame's position, (1, 2, 3).
  const float rows[6][3] = {{1, 2, 3}, {0, 0, 1}, {0, 1, 0}, {4, 5, 6}, {1, 0, 0}, {0, 1, 0}};
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 3; ++k) st.ViewSave(r, k) = rows[r][k];
  auto ctx = build();
  EXPECT_VEC(ctx->HouseFrame->GetPosition(ctx->SceneFrame), 1, 2, 3);
  EXPECT_EQ(ctx->HouseFrame->visuals()[3], ctx->ClearPanelMB);
  // Visual 4 is a different builder from FittingMB; the merged scene counts house, ground, roof
  // and fittings but no clear panels.
  EXPECT_NE(ctx->HouseFrame->visuals()[4], ctx->FittingMB);  // a copy
  EXPECT_EQ(rm::merged(ctx->SceneMB)->GetVertexCount(), ctx->HouseMB->GetVertexCount() + ctx->GroundMB->GetVertexCount() +
                                                           ctx->RoofMB->GetVertexCount() + ctx->FittingMB->GetVertexCount());
  // The lights: an ambient one on the scene, the sun in a frame of its own.
  ASSERT_EQ(ctx->SceneFrame->lights().size(), 1u);
  EXPECT_EQ(ctx->SceneFrame->lights()[0]->GetType(), rm::light::Ambient);
  EXPECT_EQ(ctx->SceneFrame->lights()[0]->GetColor(), test::rgb(0.4f, 0.4f, 0.4f));
  ASSERT_FALSE(ctx->SceneFrame->children().empty());
  const rm::FrameRef sun = ctx->SceneFrame->children()[0];
  ASSERT_EQ(sun->lights().size(), 1u);
  EXPECT_EQ(sun->lights()[0]->GetType(), rm::light::Directional);
  rm::Vec3 dir, up;
  sun->GetOrientation(ctx->SceneFrame, dir, up);
  // The sun shines along the normalised (−1, −1, 1).
  EXPECT_VEC(dir, -1 / std::sqrt(3.f), -1 / std::sqrt(3.f), 1 / std::sqrt(3.f));
}

TEST_F(SceneTest, ProgressOfTheFloors) {
  st.KihonSet(9) = 1;
  test::addRect(st, 1, 0, 0, 960, 960, 2);
  test::addRect(st, 1, 960, 0, 1920, 960, 3);
  build();
  // The foundation phase shows its caption also without elements.
  EXPECT_EQ(progress.captions, QStringList({QStringLiteral("初期設定中"), QStringLiteral("1階の床・天井整理中"),
                                            QStringLiteral("基礎部の整理中")}));
  // Two rooms on one floor report 1/2 and 2/2 and set one range of 1 to 2 starting at 1.
  EXPECT_EQ(progress.counts, QStringList({"1/2", "2/2"}));
  ASSERT_EQ(progress.ranges.size(), 1u);
  EXPECT_EQ(progress.ranges[0], (std::array<int, 3>{1, 2, 1}));
}

// A porch (kind 6) takes texture slot 12 only when that slot is switched on; when it is off, the
// slab has no texture.
TEST_F(CgTest, APorchTakesThePorchTexture) {
  test::TempDir dir;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::gray);
  img.save(dir.host("porch.png"), "PNG");
  st().TexName(12) = dir.stored() + "porch.png";
  ctx.TexScale = 9600.f / 1820;
  ctx.StepDown = 450;
  test::addRect(st(), 1, 0, 0, 960, 480, 6);
  ctx.CurFloor = 1, ctx.CurStep = 1;
  for (int on : {0, 1}) {
    st().TexOn(12) = int16_t(on);
    ctx.HouseMB = rm::CreateMeshBuilder();
    cg::buildRoomRecord(ctx);
    EXPECT_EQ(ctx.HouseMB->faces()[0].texture != nullptr, on == 1);
  }
}

// Compares positions, texture coordinates, and each face's colour and corner vertex indices in
// order; texture handles are not compared, so two builds that load the same image separately can
// still match.
bool sameMesh(const rm::MeshBuilder& a, const rm::MeshBuilder& b) {
  if (a.positions() != b.positions() || a.texU() != b.texU() || a.texV() != b.texV()) return false;
  if (a.GetFaceCount() != b.GetFaceCount()) return false;
  for (int i = 0; i < a.GetFaceCount(); ++i) {
    const rm::FaceData &f = a.faces()[size_t(i)], &g = b.faces()[size_t(i)];
    if (f.colour != g.colour || f.corners.size() != g.corners.size()) return false;
    for (size_t k = 0; k < f.corners.size(); ++k)
      if (f.corners[k].v != g.corners[k].v) return false;
  }
  return true;
}

// Fixture that points the application and data folders at a temporary folder under the plan name
// AB, so builds read the saved plan files; no progress sink and no scope callback are passed.
class FileSceneTest : public ::testing::Test {
 protected:
  FileSceneTest() {
    test::initCgPlan(st);
    st.AppDir = dir.stored();
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("AB");
    st.CgSwitch(10) = 1;
  }
  std::shared_ptr<cg::BuildContext> build() {
    cg::BuildInput in{st, ui, nullptr, nullptr, {}};
    return builder.CGbild(in);
  }
  test::TempDir dir;
  AppState st;
  test::ScriptedUi ui;
  cg::SceneBuilder builder;
};

TEST_F(FileSceneTest, BuildsFromThePlansFilesTwiceAlikeAndLeavesTheEditorsPlanAlone) {
  test::addRect(st, 1, 0, 0, 1920, 960, 2);
  test::addRect(st, 1, 1920, 0, 2880, 960, 5);
  for (int k = 0; k < 18; ++k)
    test::addTread(st, 1, {QPoint(0, 100 * k), QPoint(500, 100 * k), QPoint(500, 100 * k + 100),
                           QPoint(0, 100 * k + 100)}, k);
  st.ReqMode = 100;
  // Saves the plan with ReqMode at 100; the later checks expect 0 afterwards.
  ASSERT_TRUE(PlanSave(st, ui));
  // An edit not yet saved: the build does not see it.
  test::addRect(st, 1, 0, 2000, 960, 2960, 3);
  st.KihonSet(1) = 0;
  const std::vector<int16_t> rooms = st.RoomTbl.raw();
  const int16_t roomCnt = st.RoomCnt(1);

  auto a = build();
  auto b = build();
  ASSERT_TRUE(a && b);
  // Walks the five builders through member pointers and requires each to match between the two
  // builds.
  for (auto mb : {&cg::BuildContext::GroundMB, &cg::BuildContext::HouseMB, &cg::BuildContext::FittingMB,
                  &cg::BuildContext::ClearPanelMB, &cg::BuildContext::RoofMB})
    EXPECT_TRUE(sameMesh(*((*a).*mb), *((*b).*mb)));
  EXPECT_TRUE(sameMesh(*rm::merged(a->SceneMB), *rm::merged(b->SceneMB)));
  // Two rooms and 18 treads come from the saved file, and the saved 500 mm foundation is used
  // instead of the unsaved 0.
  EXPECT_EQ(roomCount(a->plan, 1), 2 + 18);
  EXPECT_EQ(a->plan.KihonSet(1), 500);
  // The editor's tables are as they were.
  EXPECT_EQ(st.RoomTbl.raw(), rooms);
  EXPECT_EQ(st.RoomCnt(1), roomCnt);
  EXPECT_EQ(st.KihonSet(1), 0);
  EXPECT_EQ(st.ReqMode, 0);
}

}  // namespace
}  // namespace hx
