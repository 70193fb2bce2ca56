// A small test plan drawn in each of the five stage views on the image
// surface: rooms, walls, openings, symbols and panels land where they belong.
// With HALVEX_SHOT_DIR set, the views and the canvas window are saved there
// as PNG files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include "app/startup.h"
#include "canvas/plancanvas.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "canvas/ui/formsakuz.h"
#include "draw_fixture.h"
#include "platform/imagepicturebox.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::addElem;
using test::addKigo;
using test::addPanel;
using test::addRoom;

// A house of 4 x 3 modules with two rooms above, in stored units.
void testPlan(AppState& st, const QString& partFolder) {
  test::sizePlan(st);
  st.FloorArea(1) = 39.75f;
  addRoom(st, 1, {0, 0, 1920, 1920, 2, 0, 0, 11});          // 和室 A1
  addRoom(st, 1, {1920, 0, 3840, 1920, 3, 0, 0, 12});       // 洋室 A2
  addRoom(st, 1, {0, 1920, 1920, 2880, 4, 0, 0, 21});       // 台所 B1
  addRoom(st, 1, {1920, 1920, 3840, 1920, 9, 3840, 2880, 10031});  // 浴室 C1, a triangle
  addRoom(st, 1, {1920, 1920, 1920, 2880, 13, 3840, 2880, 10032}); // 廊下 C2
  for (auto w : std::vector<std::array<int, 4>>{{0, 0, 3840, 0}, {0, 2880, 3840, 2880}, {0, 0, 0, 2880},
                                               {3840, 0, 3840, 2880}, {1920, 0, 1920, 2880}, {0, 1920, 3840, 1920}})
    addElem(st, 1, {w[0], w[1], w[2], w[3], 1});
  addElem(st, 1, {480, 0, 1440, 0, 2, 2005, 0});         // two-panel sash with its pocket
  addElem(st, 1, {2400, 0, 3360, 0, 2, 3000, 1800});     // three-panel sash, height set
  addElem(st, 1, {1920, 480, 1920, 960, 4, 0});          // door
  addElem(st, 1, {2400, 2880, 3360, 2880, 4, 20000});    // double door
  addElem(st, 1, {480, 1920, 1200, 1920, 5, 1000});      // single sliding door
  addElem(st, 1, {0, 480, 0, 1440, 6});                  // fixed window
  addElem(st, 1, {3840, 480, 3840, 1440, 7});            // shutter
  addElem(st, 1, {960, 2880, 1440, 2880, 11});           // folding door
  for (auto c : std::vector<std::array<int, 2>>{{0, 0}, {3840, 0}, {0, 2880}, {3840, 2880}})
    addElem(st, 1, {c[0], c[1], 0, 0, 3});
  addElem(st, 1, {1920, 2880, 0, 0, 16, 240, 240});      // RC column
  addElem(st, 1, {1920, 0, 0, 0, 15, 240});              // round column
  // dimension line with its value, tatami lines, a closet line, two characters, a circle
  addKigo(st, 1, {0, -400, 3840, -400, 4});
  addKigo(st, 1, {0, -400, 20, 0, 7284});
  addKigo(st, 1, {3840, -400, 20, 0, 7284});
  addKigo(st, 1, {1920, -400, 2 * 10 + 0, 728, 10});     // 7280 mm
  addKigo(st, 1, {-400, 0, -400, 2880, 4});
  addKigo(st, 1, {-400, 1440, 1 * 10 + 0, 546, 10});     // 5460 mm, vertical
  addKigo(st, 1, {960, 0, 960, 1920, 2});
  addKigo(st, 1, {0, 960, 960, 960, 2});
  addKigo(st, 1, {200, 2700, 1600, 2700, 6});
  addKigo(st, 1, {300, 2600, 0, static_cast<int16_t>(0x8CBA), 9});  // 玄
  addKigo(st, 1, {300, 2600, 1, static_cast<int16_t>(0x8AD6), 9});  // 関
  addKigo(st, 1, {2880, 960, 300, 0, 7284});
  // CG panels beside the house: upright, horizontal, triangle, a part with its picture, one without
  addPanel(st, 1, {4400, 0, 4400, 1920, 0, 0, 0, 0, 1, 105});
  addPanel(st, 1, {4700, 300, 5300, 300, 910, 0, 0, 0, 2});
  addPanel(st, 1, {4700, 900, 5300, 900, 0, 0, 5000, 1500, 8});
  addPanel(st, 1, {4600, 1900, 5400, 2500, 0, 0, 0, 0, 7}, partFolder + "Sofa.DXF");
  addPanel(st, 1, {4600, 2600, 5000, 3000, 10000, 0, 0, 0, 7}, partFolder + "Lamp.dxf");
  // floor above, and a roof over the house
  addRoom(st, 2, {0, 0, 1920, 1920, 3, 0, 0, 0});
  addRoom(st, 2, {1920, 0, 3840, 1920, 3, 0, 0, 0});
  st.RoofCnt(1) = 5;
  const int roof[4][6] = {{-400, -400, 4240, -400, 101, 61}, {4240, -400, 4240, 3280, 101, 61},
                          {4240, 3280, -400, 3280, 101, 61}, {-400, 3280, -400, -400, 101, 61}};
  for (int i = 0; i < 4; ++i) {
    st.RoofLineTbl(1, i + 1) = static_cast<int16_t>(roof[i][0]);
    st.RoofLineTbl(2, i + 1) = static_cast<int16_t>(roof[i][1]);
    st.RoofLineTbl(4, i + 1) = static_cast<int16_t>(roof[i][2]);
    st.RoofLineTbl(5, i + 1) = static_cast<int16_t>(roof[i][3]);
    st.RoofLineTbl(7, i + 1) = static_cast<int16_t>(roof[i][4]);
    st.RoofLineTbl(8, i + 1) = static_cast<int16_t>(roof[i][5]);
  }
}

void writePicture(const QString& file) {
  QImage pic(40, 30, QImage::Format_RGB32);
  pic.fill(qRgb(255, 255, 255));
  for (int y = 4; y < 26; ++y)
    for (int x = 3; x < 37; ++x) pic.setPixel(x, y, (y < 12) ? qRgb(120, 60, 20) : qRgb(200, 120, 60));
  ASSERT_TRUE(pic.save(file, "BMP"));
}

// The pixel at a canvas point or, for a thin line, one next to it.
bool seen(const ImagePictureBox& pb, double x, double y, QRgb want) {
  const QPoint p = pb.pixelOf(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (!pb.surface().rect().contains(q)) continue;
      const QRgb c = pb.surface().pixel(q);
      if (std::abs(qRed(c) - qRed(want)) <= 8 && std::abs(qGreen(c) - qGreen(want)) <= 8 &&
          std::abs(qBlue(c) - qBlue(want)) <= 8)
        return true;
    }
  return false;
}

// Draws the plan in the stage's view and checks that each layer shows.
void checkStageView(AppState& st, int stage, const QString& shotName) {
  SCOPED_TRACE(stage);
  st.CurStage = static_cast<int16_t>(stage);
  st.CurCmd = stage == 1 ? 27 : 0;
  st.CurFloor = 1;
  st.ZoomState = 2.0f;
  ImagePictureBox pb(1200, 800);
  pb.setScale(-70, -70, 580, 363.33);
  MainFrame frame;
  test::ScriptedUi ui;
  PlanDraw draw(st, pb);
  draw.frame = &frame;
  draw.ui = &ui;
  StageTable stages;
  attachRoomStageView(stages, st);
  draw.stages = &stages;
  draw.HeimDsp();
  const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
  if (!shots.isEmpty()) pb.surface().save(QDir(shots).filePath(shotName.arg(stage)));
  const QRgb wall = paletteColor(stage == 2 || stage == 4 ? 1 : 0);
  // rooms: the 和室 fill in the middle of its room (under the floor above in the roof view)
  EXPECT_TRUE(seen(pb, 140, 140, stage == 4 ? paletteColor(1) : qRgb(204, 255, 153)));
  // walls: the outline of the top wall (filled in the CG symbol stage)
  EXPECT_TRUE(seen(pb, 30, -3, wall));
  // openings: the mark of the first sash, black in every view but the roof's
  EXPECT_TRUE(seen(pb, 100, 16, paletteColor(stage == 4 ? 1 : 0)));
  if (stage == 2) {
    EXPECT_TRUE(seen(pb, 292, 16, paletteColor(12))) << "a fitting with its height in red";
  }
  // symbols: the dimension line, not in the fittings and roof views, nor
  // while room numbers are set
  EXPECT_EQ(seen(pb, 100, -40, paletteColor(0)), stage == 0 || stage == 3);
  // panels: only in the CG symbol stage
  EXPECT_EQ(seen(pb, 440, 100, paletteColor(13)), stage == 3);
  EXPECT_EQ(seen(pb, 500, 210, qRgb(120, 60, 20)), stage == 3) << "the part's picture";
  if (stage == 4) {
    EXPECT_TRUE(seen(pb, 100, -40, paletteColor(13))) << "the eaves";
  }
  EXPECT_EQ(frame.Label2[5].text, QStringLiteral(" 1階 39.75㎡"));
}

TEST(TestPlan, EveryStageViewShowsItsLayers) {
  test::TempDir dir;
  writePicture(dir.host("sofa.bmp"));
  for (int stage = 0; stage <= 4; ++stage) {
    AppState st;
    testPlan(st, dir.stored());
    checkStageView(st, stage, QStringLiteral("stage%1.png"));
  }
}

TEST(TestPlan, SavedAndLoadedByThePlanStore) {
  test::TempDir dir;
  writePicture(dir.host("sofa.bmp"));
  test::ScriptedUi ui;
  {
    AppState st;
    initPlanTables(st);
    resetPanelTables(st);
    testPlan(st, dir.stored());
    st.AppDir = dir.stored();
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("HOUSE");
    st.ReqMode = 100;
    ASSERT_TRUE(PlanSave(st, ui));
  }
  AppState st;
  initPlanTables(st);
  resetPanelTables(st);
  st.AppDir = dir.stored();
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("HOUSE");
  ASSERT_TRUE(PlanLoad(st, ui));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_GT(st.PlanElemCnt(1), 20);
  for (int stage = 0; stage <= 4; ++stage) checkStageView(st, stage, QStringLiteral("loaded-stage%1.png"));
}

// The canvas window itself, zoomed onto the house, for a look under a display.
TEST(TestPlan, CanvasWindowScreenshot) {
  const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "HALVEX_SHOT_DIR not set";
  test::TempDir dir;
  writePicture(dir.host("sofa.bmp"));
  AppState st;
  testPlan(st, dir.stored());
  st.CurStage = 3;
  MainFrame frame;
  test::ScriptedUi ui;
  PlanCanvas canvas(st, frame, ui, std::make_unique<ImagePictureBox>());
  PlanDraw draw(st, canvas.pic());
  draw.frame = &frame;
  draw.ui = &ui;
  attachPlanDraw(canvas, draw);
  FormSakuz form(canvas, nullptr);
  canvas.SakuzOpen(1280 * 15, 900 * 15);
  canvas.Command2Click();
  st.PtX(1) = -60, st.PtY(1) = -60;
  st.PickX = 560, st.PickY = 340;
  canvas.ZoomWin();
  form.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(QDir(shots).filePath("canvas-window.png")));
}

}  // namespace
}  // namespace hx
