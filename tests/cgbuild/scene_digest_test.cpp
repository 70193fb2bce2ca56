// The scene of the large plans the benchmarks build stays what it was, face
// for face and vertex for vertex, whatever the build does to be faster: its
// digests were recorded before the build was made to fill its lists in
// place, to index the roof and room probes and to keep its builders' room.
#include <gtest/gtest.h>

#include <QImage>

#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "dxf/sceneexport.h"
#include "platform/rm/xfile.h"
#include "support/large_plan.h"
#include "support/scene_digest.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

struct Recorded {
  int percent;
  int faces;
  uint64_t scene, frame;
};

uint64_t frameDigest(const cg::BuildContext& ctx) {
  test::SceneDigest d;
  for (const rm::MeshBuilderRef& v : ctx.HouseFrame->visuals()) d.add(*v);
  return d.value();
}

TEST(LargeSceneDigest, TheSceneOfEachFillIsAsRecorded) {
  const Recorded cases[] = {
      {25, 125801, 0xaa13b8f03cf23195ull, 0xfb3cd7b71703866eull},
      {50, 250849, 0xb6ea062cb01d6ae0ull, 0xe64f2f4171a557dfull},
      {100, 495743, 0x41745c1eedab26d1ull, 0x0b1516e2c28afbbeull},
  };
  for (const Recorded& c : cases) {
    SCOPED_TRACE(c.percent);
    AppState st;
    test::largePlan(st, c.percent);
    test::ScriptedUi ui;
    cg::SceneBuilder builder;
    cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
    auto ctx = builder.CGbild(in);
    ASSERT_TRUE(ctx);
    test::SceneDigest d;
    const rm::MeshBuilderRef whole = rm::merged(ctx->SceneMB);
    d.add(*whole);
    EXPECT_EQ(whole->GetFaceCount(), c.faces);
    EXPECT_EQ(d.value(), c.scene);
    EXPECT_EQ(frameDigest(*ctx), c.frame);
    if (c.percent != 50) continue;
    // A rebuild fills the builders the first build left behind: the same scene.
    const uint64_t first = d.value();
    ctx.reset();
    auto again = builder.CGbild(in);
    ASSERT_TRUE(again);
    test::SceneDigest d2;
    d2.add(*rm::merged(again->SceneMB));
    EXPECT_EQ(d2.value(), first);
    EXPECT_EQ(frameDigest(*again), c.frame);
  }
}

// A scene held from one build stays its own while the next builds fill again
// the builders nobody else holds.
TEST(LargeSceneDigest, AHeldSceneStaysItsOwnThroughTheNextBuilds) {
  const uint64_t quarter = 0xaa13b8f03cf23195ull, half = 0xb6ea062cb01d6ae0ull;
  AppState small, large;
  test::largePlan(small, 25);
  test::largePlan(large, 50);
  test::ScriptedUi ui;
  cg::SceneBuilder builder;
  auto build = [&](AppState& st) {
    cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
    return builder.CGbild(in);
  };
  auto digest = [](const rm::MeshBuilder& mb) {
    test::SceneDigest d;
    d.add(mb);
    return d.value();
  };
  auto a = build(small);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->SceneMB.faceCount(), 125801u);
  const rm::JoinedMesh heldA = a->SceneMB;
  const rm::MeshBuilder* houseA = a->HouseMB.get();
  a.reset();
  auto b = build(large);
  ASSERT_TRUE(b);
  EXPECT_NE(b->HouseMB.get(), houseA);
  EXPECT_EQ(digest(*rm::merged(heldA)), quarter);
  const rm::JoinedMesh heldB = b->SceneMB;
  EXPECT_EQ(digest(*rm::merged(heldB)), half);
  const rm::MeshBuilder* houseB = b->HouseMB.get();
  b.reset();
  // B's scene holds its builders: this build makes its own.
  auto c = build(small);
  ASSERT_TRUE(c);
  EXPECT_NE(c->HouseMB.get(), houseB);
  EXPECT_EQ(digest(*rm::merged(heldB)), half);
  EXPECT_EQ(digest(*rm::merged(c->SceneMB)), quarter);
  // C's builders are free once its scene goes: the next build fills them.
  const rm::MeshBuilder* houseC = c->HouseMB.get();
  c.reset();
  auto d = build(small);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->HouseMB.get(), houseC);
  EXPECT_EQ(digest(*rm::merged(d->SceneMB)), quarter);
  EXPECT_EQ(digest(*rm::merged(heldB)), half);
}

// The exports walk the scene's parts in order: their bytes are those of the
// merged scene builder.
TEST(LargeSceneDigest, TheExportsOfThePartsAreThoseOfTheMergedScene) {
  AppState st;
  test::largePlan(st, 25);
  test::ScriptedUi ui;
  cg::SceneBuilder builder;
  cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  ASSERT_TRUE(ctx);
  const std::vector<rm::ConstMeshBuilderRef> pieces = ctx->SceneMB.pieces();
  ASSERT_EQ(pieces.size(), 4u);
  const QByteArray text = rm::xFileBytes(pieces, rm::xof::Text, rm::xof::All);
  const QByteArray binary = rm::xFileBytes(pieces, rm::xof::Binary, rm::xof::All);
  using Told = std::vector<std::pair<int32_t, int32_t>>;
  Told toldParts, toldWhole;
  const QByteArray dxf =
      dxf::sceneDxfText(pieces, 1820, [&](int32_t done, int32_t count) { toldParts.emplace_back(done, count); });
  const rm::MeshBuilderRef merged = rm::merged(ctx->SceneMB);
  const rm::MeshBuilder& whole = *merged;
  EXPECT_TRUE(text == rm::xFileBytes(whole, rm::xof::Text, rm::xof::All));
  EXPECT_TRUE(binary == rm::xFileBytes(whole, rm::xof::Binary, rm::xof::All));
  EXPECT_TRUE(dxf == dxf::sceneDxfText(&whole, 1820, [&](int32_t done, int32_t count) {
    toldWhole.emplace_back(done, count);
  }));
  EXPECT_EQ(toldParts, toldWhole);
  EXPECT_GT(toldParts.size(), 10u);
  EXPECT_GT(text.size(), 10'000'000);
}

TEST(LargeSceneDigest, TheCgPanelsOfFiveFullFloorsAreAsRecorded) {
  test::TempDir dir;
  QImage img(64, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  ASSERT_TRUE(img.save(dir.host(QStringLiteral("pic.bmp"))));
  cg::BuildContext ctx;
  test::largePanels(ctx, dir.stored() + QStringLiteral("pic.bmp"));
  ctx.FittingMB = rm::CreateMeshBuilder();
  ctx.ClearPanelMB = rm::CreateMeshBuilder();
  for (ctx.CurFloor = 1; ctx.CurFloor <= 5; ++ctx.CurFloor) cg::cgPanelsPhase(ctx);
  test::SceneDigest d;
  d.add(*ctx.FittingMB);
  d.add(*ctx.ClearPanelMB);
  EXPECT_EQ(ctx.FittingMB->GetFaceCount(), 131190);
  EXPECT_EQ(d.value(), 0xf62b196fb5ddfe8full);
}

}  // namespace
}  // namespace hx
