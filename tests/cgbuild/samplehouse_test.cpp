// The sample house as the executors enter it, and the scene built from it:
// its vertex and face counts are the sums of its parts counted by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "cgbuild/scene/scenebuild.h"
#include "cgbuild_fixture.h"
#include "samplehouse/samplehouse.h"
#include "app/startup.h"
#include "base/paths.h"
#include "plan/planstore.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

struct SampleHouse : ::testing::Test {
  AppState st;
  test::ScriptedUi ui;
  QStringList boxes;
  SampleHouse() { boxes = sample::writeSampleHouse(st); }

  std::shared_ptr<cg::BuildContext> build() {
    cg::SceneBuilder builder;
    cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
    return builder.CGbild(in);
  }
};

TEST_F(SampleHouse, TheExecutorsTakeEveryInput) {
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
  EXPECT_EQ(planElemCount(st, 1), 17);
  EXPECT_EQ(planElemCount(st, 2), 7);
  EXPECT_EQ(roomCount(st, 1), 2);
  EXPECT_EQ(roomCount(st, 2), 2);
  // Every opening has its heights; the inner door's are an internal
  // fitting's (negated), every other opening's an external one's.
  int internal = 0;
  for (int f = 1; f <= 2; ++f)
    for (int i = 1; i <= planElemCount(st, f); ++i) {
      const PlanElem e = planElem(st, f, i);
      if (!isOpening(e.kind)) continue;
      SCOPED_TRACE(testing::Message() << "floor " << f << " element " << i);
      const int sign = e.internalFitting() ? -1 : 1;
      internal += e.internalFitting() ? 1 : 0;
      EXPECT_GT(sign * e.fittingHeight(), 0);
      EXPECT_GT(sign * e.innerHeight(), 0);
    }
  EXPECT_EQ(internal, 1);
  // The gable: roof lines of floor 2; each face keeps its own line of the ridge.
  int ridges = 0, lines = 0;
  for (int i = 1; i <= roofLineCount(st); ++i) {
    const RoofLine L = roofLine(st, i);
    if (!L.live) continue;
    ++lines;
    EXPECT_EQ(L.floor, 2);
    if (L.edgeKind() == EdgeKind::Ridge) ++ridges;
  }
  EXPECT_GT(lines, 4);
  EXPECT_EQ(ridges, 2);
}


// Vertices and faces of one part, and how many the house has.
struct Part {
  const char* what;
  int count, vertices, faces;
};
struct Totals {
  int vertices = 0, faces = 0;
};
Totals sum(std::initializer_list<Part> parts) {
  Totals t;
  for (const Part& p : parts) t.vertices += p.count * p.vertices, t.faces += p.count * p.faces;
  return t;
}

// A sloped wall slab: two halves of 8 vertices and 12 faces (six two-sided
// quads), its top line (4, 2) and 8 and 12 for each end cap. A level slab's
// halves and caps are prisms of 8 vertices and 6 faces.
constexpr Part slab(const char* what, int count, int caps) { return {what, count, 20 + 8 * caps, 26 + 12 * caps}; }
constexpr Part level(const char* what, int count, int caps) { return {what, count, 16 + 8 * caps, 12 + 6 * caps}; }
constexpr Part prism(const char* what, int count) { return {what, count, 8, 6}; }

TEST_F(SampleHouse, SceneCountsAreTheSumsOfItsParts) {
  auto ctx = build();
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->skipped.parts, 0);
  // Every wall has a room beside it, so each is shortened at both ends and
  // capped where it ends in the open: at the corners of the house and at the
  // ends of the split gable walls on the outline. Ceilings are off.
  const Totals house = sum({
      {"floor and ground slabs of the floor-1 rooms", 4, 8, 6},
      {"floor slabs of the floor-2 rooms", 2, 8, 6},
      prism("foundation strips: 9 walls, 4 openings, the bay window's waist wall", 14),
      // Floor 1.
      slab("north and east walls, capped at both corners", 2, 2),
      slab("wall pieces ending at one corner or on the outline", 6, 1),
      slab("walls and walls above openings between openings", 6, 0),
      level("waist walls of the west sash and the bay window", 2, 0),
      level("waist wall of the fixed window at the corner", 1, 1),
      {"bay window head and sill boards: two rings of four, two two-sided faces each", 2, 8, 4},
      // Floor 2: the three walls across the ridge are split in two.
      slab("north wall", 1, 2),
      slab("gable and inner wall pieces, capped on the outline", 6, 1),
      slab("south walls at the corners", 2, 1),
      slab("wall above the south sash", 1, 0),
      level("waist wall of the south sash", 1, 0),
  });
  EXPECT_EQ(ctx->HouseMB->GetVertexCount(), house.vertices);
  EXPECT_EQ(ctx->HouseMB->GetFaceCount(), house.faces);
  const Totals fittings = sum({
      prism("panes: west sash, entrance door, fixed window, inner door, bay sash, south sash", 6),
      prism("the bay window's two wall panels", 2),
      prism("edges of the head and sill boards", 8),
  });
  EXPECT_EQ(ctx->FittingMB->GetVertexCount(), fittings.vertices);
  EXPECT_EQ(ctx->FittingMB->GetFaceCount(), fittings.faces);
  EXPECT_EQ(ctx->GroundMB->GetVertexCount(), 4);
  // The scene gathers house, ground, roof and fittings.
  EXPECT_EQ(rm::merged(ctx->SceneMB)->GetVertexCount(), house.vertices + 4 + ctx->RoofMB->GetVertexCount() + fittings.vertices);
  EXPECT_EQ(rm::merged(ctx->SceneMB)->GetFaceCount(), house.faces + 1 + ctx->RoofMB->GetFaceCount() + fittings.faces);
  EXPECT_TRUE(ui.boxes.empty());
}

// The sample with walls drawn whole from corner to corner past their
// openings, as a user draws a house: the same house. A ray across the wall
// line through every opening meets no wall face, one through
// a wall beside an opening meets its slab (two halves, 8 faces), and the
// scene is the sample's face for face, above the foundation and with it.
struct Edit {
  int floor;
  std::array<int, 4> from;  // an element's ends (canvas units) as the sample has them
  std::array<int, 4> to;    // its new ends; all 0: removed
};
struct Beside {
  int floor, x, y;  // canvas units
  bool alongX;
};
struct Variant {
  const char* name;
  std::vector<Edit> edits;
  std::vector<Beside> beside;
  bool gableSash;  // a sash across the ridge on floor 2's west gable
};

void applyEdit(AppState& st, const Edit& e) {
  const std::array<int, 4> from{e.from[0] * 10, e.from[1] * 10, e.from[2] * 10, e.from[3] * 10};
  for (int i = 1; i <= planElemCount(st, e.floor); ++i) {
    const PlanElem p = planElem(st, e.floor, i);
    if (std::array<int, 4>{p.x1, p.y1, p.x2, p.y2} != from) continue;
    if (e.to == std::array<int, 4>{}) {
      st.PlanElemTbl(5, e.floor, i) = 0;
      return;
    }
    for (int k = 0; k < 4; ++k) st.PlanElemTbl(k + 1, e.floor, i) = int16_t(e.to[size_t(k)] * 10);
    return;
  }
  ADD_FAILURE() << "no element at " << e.from[0] << "," << e.from[1] << " " << e.from[2] << "," << e.from[3];
}

// Appends element fields 1-8 (stored units) to a floor.
void appendElem(AppState& st, int f, std::array<int16_t, 8> v) {
  const int n = st.PlanElemCnt(f);
  for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, f, n) = v[size_t(k)];
  st.PlanElemCnt(f) = int16_t(n + 1);
}

// The faces of a scene above the floor-1 base: the foundation strips left out.
std::vector<std::pair<std::vector<double>, QString>> aboveFoundation(const rm::MeshBuilder& mb, float base) {
  auto all = test::faceSet(mb);
  std::erase_if(all, [&](const auto& f) {
    for (size_t i = 1; i + 4 < f.first.size(); i += 5)
      if (f.first[i + 1] > base + 1e-4) return false;
    return true;
  });
  return all;
}

TEST_F(SampleHouse, WallsDrawnWholePastTheirOpeningsBuildTheSameHouse) {
  const int W = sample::Width, D = sample::Depth, B0 = sample::BayFrom, B1 = sample::BayTo;
  const Variant variants[] = {
      {"as drawn", {}, {{1, 0, 48, false}, {2, 48, D, true}}, false},
      {"floor 2's south wall drawn whole past its sash",
       {{2, {0, D, 96, D}, {0, D, W, D}}, {2, {288, D, W, D}, {}}},
       {{2, 48, D, true}, {2, 336, D, true}},
       false},
      {"floor 1's walls drawn whole past their openings",
       {{1, {0, 0, 0, 96}, {0, 0, 0, D}},
        {1, {0, 192, 0, D}, {}},
        {1, {0, D, 48, D}, {0, D, B0, D}},
        {1, {96, D, B0, D}, {}},
        {1, {B1, D, 288, D}, {B1, D, W, D}},
        {1, {192, 0, 192, 96}, {192, 0, 192, D}},
        {1, {192, 144, 192, D}, {}}},
       {{1, 0, 48, false}, {1, 0, 240, false}, {1, 24, D, true}, {1, 120, D, true}, {1, 264, D, true},
        {1, 192, 48, false}, {1, 192, 216, false}},
       false},
      {"a sash across the ridge of floor 2's west gable drawn whole", {}, {{2, 0, 48, false}, {2, 0, 240, false}},
       true},
      {"the same gable wall split at the sash's ends",
       {{2, {0, 0, 0, D}, {0, 0, 0, 96}}},
       {{2, 0, 48, false}, {2, 0, 240, false}},
       true},
  };
  std::shared_ptr<cg::BuildContext> drawn, gable;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    AppState house;
    ASSERT_TRUE(sample::writeSampleHouse(house).isEmpty());
    for (const Edit& e : v.edits) applyEdit(house, e);
    if (v.gableSash) appendElem(house, 2, {0, 960, 0, 1920, 2, 2000, 1100, 1800});
    if (v.gableSash && !v.edits.empty()) appendElem(house, 2, {0, 1920, 0, int16_t(D * 10), 1, 0, 0, 0});
    cg::SceneBuilder builder;
    cg::BuildInput in{house, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }, nullptr, {}};
    auto ctx = builder.CGbild(in);
    ASSERT_TRUE(ctx);
    const auto sceneY = [&](int f, double mm) {
      return float((FloorBase(house, f) + canvasFromMm(mm, house.ModuleLen)) / 10);
    };
    int openings = 0;
    for (int f = 1; f <= 2; ++f)
      for (int i = 1; i <= planElemCount(house, f); ++i) {
        const PlanElem e = planElem(house, f, i);
        if (!isOpening(e.kind) || e.bayWindow) continue;
        ++openings;
        SCOPED_TRACE(testing::Message() << "opening " << i << " of floor " << f);
        const int fit = std::abs(e.fittingHeight()), inner = std::abs(e.innerHeight());
        // At its thirds: floor 2's inner wall ends at the middle of the south sash.
        for (const double t : {1 / 3.0, 2 / 3.0})
          EXPECT_EQ(test::facesAcross(*ctx, *ctx->HouseMB, e.x1 + t * (e.x2 - e.x1), e.y1 + t * (e.y2 - e.y1),
                                      e.x2 - e.x1, e.y2 - e.y1, sceneY(f, inner - fit / 2.0)),
                    0);
      }
    EXPECT_EQ(openings, v.gableSash ? 6 : 5);
    for (const Beside& b : v.beside) {
      SCOPED_TRACE(testing::Message() << "beside at " << b.x << ", " << b.y << " of floor " << b.floor);
      EXPECT_EQ(test::facesAcross(*ctx, *ctx->HouseMB, b.x * 10, b.y * 10, b.alongX ? 1 : 0, b.alongX ? 0 : 1,
                                  sceneY(b.floor, 1250)),
                8);
    }
    const float base = sceneY(1, 0);
    if (!drawn) {
      drawn = ctx;
    } else if (!v.gableSash) {
      EXPECT_TRUE(aboveFoundation(*ctx->HouseMB, base) == aboveFoundation(*drawn->HouseMB, base));
      EXPECT_TRUE(test::faceSet(*ctx->HouseMB) == test::faceSet(*drawn->HouseMB)) << "foundations alike";
      EXPECT_TRUE(test::faceSet(*ctx->FittingMB) == test::faceSet(*drawn->FittingMB)) << "panes trimmed alike";
    } else if (!gable) {
      gable = ctx;
    } else {
      EXPECT_TRUE(test::faceSet(*ctx->HouseMB) == test::faceSet(*gable->HouseMB));
      EXPECT_TRUE(test::faceSet(*ctx->FittingMB) == test::faceSet(*gable->FittingMB)) << "panes trimmed alike";
    }
  }
}

// The house the program folder ships: the counted house finished by a user,
// stairs, a hipped bay roof and a garden of the CG symbol stage.
struct FullSampleHouse : ::testing::Test {
  AppState st;
  test::ScriptedUi ui;
  QStringList boxes;
  FullSampleHouse() {
    st.AppDir = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
    boxes = sample::writeFullSampleHouse(st);
  }
};

TEST_F(FullSampleHouse, StairsHipsPanelsAndFurnitureAreTaken) {
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
  // A straight flight in the hall's corner: its region and its treads.
  int regions = 0, treads = 0;
  for (int i = 1; i <= roomCount(st, 1); ++i) {
    const Room r = room(st, 1, i);
    if (r.form == RoomForm::Tread) ++treads;
    else if (r.live() && r.kind == 12) ++regions;
  }
  EXPECT_EQ(regions, 1);
  EXPECT_GE(treads, 8);
  // The bay roof: hips from both eave corners and a line against the wall
  // above, all on floor 1; the gable stays on floor 2.
  int hips = 0, wall = 0, floorOne = 0;
  for (int i = 1; i <= roofLineCount(st); ++i) {
    const RoofLine L = roofLine(st, i);
    if (!L.live || L.floor != 1) continue;
    ++floorOne;
    hips += L.edgeKind() == EdgeKind::Hip;
    wall += L.edgeKind() == EdgeKind::WallLevel;
  }
  EXPECT_GT(floorOne, 6) << "faces and their tile lines";
  EXPECT_GE(hips, 2);
  EXPECT_GE(wall, 1);
  // A brick wall, a see-through tree and a column; the furniture's boxes.
  ASSERT_EQ(st.CgPanelCnt(1), 3);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 1), 1);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 2), 3);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 3), 5);
  int boxesOfFurniture = 0;
  for (int n = 1; n < st.KigoElemCnt(1); ++n) boxesOfFurniture += st.KigoElemTbl(5, 1, n) == 14;
  EXPECT_GE(boxesOfFurniture, 4);
}

TEST_F(FullSampleHouse, TheProgramFolderShipsItByteForByte) {
  // Saved again here, the plan files are those the build put into DATA3;
  // only the index carries the day of the save.
  test::TempDir dir;
  ASSERT_TRUE(sample::saveSampleHouse(st, ui, dir.stored(), sample::ShippedName));
  ASSERT_TRUE(sample::saveSampleScene(st, dir.stored(), sample::ShippedName));
  const QString shipped = QStringLiteral(HALVEX_BUILD_APPDIR "/DATA3/");
  for (const char* ext : {".M1", ".M2", ".CGK", ".CGD", ".CGT"}) {
    QFile f(shipped + sample::ShippedName + QLatin1String(ext));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ext;
    EXPECT_EQ(f.readAll(), dir.read(sample::ShippedName + QLatin1String(ext))) << ext;
  }
  // And the program reads it back whole.
  AppState back;
  back.AppDir = st.AppDir;
  initPlanTables(back);
  back.DataDir[1] = storedPath(shipped);
  back.PlanName = sample::ShippedName;
  back.ReqMode = 100;
  ASSERT_TRUE(PlanLoad(back, ui));
  EXPECT_EQ(back.CgPanelCnt(1), 3);
  EXPECT_EQ(back.CgPanelFile(1, 2), st.CgPanelFile(1, 2));
  EXPECT_EQ(back.KigoElemCnt(1), st.KigoElemCnt(1));
  EXPECT_EQ(roofLineCount(back), roofLineCount(st));
  EXPECT_EQ(roomCount(back, 1), roomCount(st, 1));
}

TEST_F(FullSampleHouse, SceneHasTheGardenAndNothingSkipped) {
  cg::SceneBuilder builder;
  cg::BuildInput in{st, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->skipped.parts, 0);
  EXPECT_EQ(ctx->skipped.textures, 0) << "every picture of the library is found";
  EXPECT_EQ(ctx->ClearPanelMB->GetFaceCount(), 12) << "the tree: a thin slab of six two-sided faces";
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace hx
