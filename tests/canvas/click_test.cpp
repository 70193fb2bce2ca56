/*
 * Drives a PlanCanvas through the CanvasTest fixture with mouse moves and clicks, and checks what
 * each stage executor finds. Each test opens the canvas, sets a command and point kind with
 * command(), then clicks, and the fixture records one Dispatch per executor call. Results are read
 * from that record, from CurStep, from beeps and from PtX, PtY, PickX and PickY. Other tests cover
 * the transient figures and their erasure by Croff, the prompt, readout and snapping, the
 * hourglass pointer, roof snap points in stage 4 and overlays.
 */
#include "canvas_fixture.h"
#include "support/expect_diag.h"
#include "stages/roof/roofstage.h"

namespace hx::test {
namespace {

// With the fixture's free pitch these are taken as clicked. Button 2 is the right button and 4 the
// middle one, as the case names use them.
const Click A{0, 0}, B{96, 0}, C{96, 48}, D{0, 48}, Right{10, 10, 2}, Middle{10, 10, 4};

// One row of the click table: point kind, clicks, then the expected executor calls, the CurStep
// left behind and the beep count.
struct ClickCase {
  const char* name;
  int16_t kind;
  std::vector<Click> clicks;
  int dispatches;
  int16_t step;  // CurStep afterwards
  int beeps;
};

// command() calls Croff and zeroes CurStep, so one case cannot leak into the next. A repeated
// point beeps and keeps the step. A right click with points collected beeps and drops them, except
// that a polygon keeps them and can go on. The middle button cancels with a beep. A polygon
// dispatches when it closes on its first point.
TEST_F(CanvasTest, ClickStateMachineByPointKind) {
  const ClickCase cases[] = {
      {"one point", 0, {A}, 1, 0, 0},
      {"outline point", 5, {A, B}, 2, 0, 0},
      {"line", 1, {A, B}, 1, 0, 0},
      {"line, first point only", 1, {A}, 0, 1, 0},
      {"line, repeated point beeps", 1, {A, A}, 0, 1, 1},
      {"line, repeated then right", 1, {A, A, Right}, 0, 0, 2},
      {"line, middle button cancels", 1, {A, Middle}, 0, 0, 1},
      {"right with nothing collected is silent", 1, {Right}, 0, 0, 0},
      {"rectangle", 2, {A, C}, 1, 0, 0},
      {"circle", 4, {A, C}, 1, 0, 0},
      {"line and side", 3, {A, B, C}, 1, 0, 0},
      {"side on point 1 beeps", 3, {A, B, A}, 0, 2, 1},
      {"side on point 2 beeps", 3, {A, B, B}, 0, 2, 1},
      {"second on first beeps", 3, {A, A}, 0, 1, 1},
      {"triangle A B A", 6, {A, B, A}, 1, 0, 0},
      {"polygon A A beeps", 6, {A, A}, 0, 1, 1},
      {"quad", 6, {A, B, C, D, A}, 1, 0, 0},
      {"polygon: P1 as point 2 beeps", 6, {A, B, B}, 0, 2, 1},
      {"polygon keeps its points on right", 6, {A, B, Right}, 0, 2, 1},
      {"polygon goes on after right", 6, {A, B, Right, C, A}, 1, 0, 1},
      {"unknown kind does nothing", 8, {A, B}, 0, 0, 0},
  };
  open();
  for (const ClickCase& c : cases) {
    calls.clear();
    ui.beeps = 0;
    command(1, c.kind);
    clicks(c.clicks);
    EXPECT_EQ(static_cast<int>(calls.size()), c.dispatches) << c.name;
    EXPECT_EQ(st.CurStep, c.step) << c.name;
    EXPECT_EQ(ui.beeps, c.beeps) << c.name;
    // Every executor must find the transient figures erased and the pen back in copy mode.
    for (const Dispatch& d : calls) {
      EXPECT_TRUE(d.transientsGone) << c.name;
      EXPECT_TRUE(d.copyPen) << c.name;
    }
  }
}

TEST_F(CanvasTest, ExecutorsFindThePointsWhereTheyBelong) {
  open();
  // For a line, the first point lands in PtX/PtY(1) and the last stays in PickX/PickY. The step is
  // already back to 0 when the executor runs.
  command(1, 1);
  clicks({A, C});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].points[0], std::make_pair(0.f, 0.f));
  EXPECT_EQ(calls[0].pickX, 96);
  EXPECT_EQ(calls[0].pickY, 48);
  EXPECT_EQ(calls[0].step, 0);

  // Kind 3 keeps two points and takes the side from the pick.
  command(2, 3);
  clicks({A, B, C});
  EXPECT_EQ(calls[1].points[1], std::make_pair(96.f, 0.f));
  EXPECT_EQ(calls[1].pickY, 48);
  EXPECT_EQ(calls[1].step, 0);

  // Closing on A gives step 4, with point 4 stored equal to point 1. The fixture's record then
  // hands the step back as 0.
  command(3, 6);
  clicks({A, B, C, A});
  EXPECT_EQ(calls[2].step, 4);
  EXPECT_EQ(calls[2].points[3], calls[2].points[0]);
  EXPECT_EQ(calls[2].points[2], std::make_pair(96.f, 48.f));

  // Kind 7 leaves the stage's step count alone.
  command(4, 7);
  st.CurStep = 3;
  click(12, 34);
  EXPECT_EQ(calls[3].step, 3);
  EXPECT_EQ(calls[3].pickX, 12);
  EXPECT_EQ(st.CurStep, 3);

  // Kind 4: the radius is the larger distance at the last move.
  command(5, 4);
  click(10, 10);
  move(40, 90);
  EXPECT_EQ(st.PtX(2), 80);
  EXPECT_EQ(st.PtY(2), 80);
  move(70, 20);
  EXPECT_EQ(st.PtX(2), 60);
  EXPECT_EQ(st.PtY(2), 10);
  canvas->Picture3MouseDown(1);
  EXPECT_EQ(calls[4].points[1].first, 60);
}

// Point slots run from 1 to 20, so with 19 collected only a closing click is accepted. The
// executor then sees step 20, with point 20 equal to point 1.
TEST_F(CanvasTest, PolygonOfTwentyEntriesMustCloseWithTheLast) {
  open();
  command(1, 6);
  for (int i = 0; i < 19; ++i) click(float(i * 10), float((i % 2) * 10));
  EXPECT_EQ(st.CurStep, 19);
  // A twentieth point that does not close is refused: it would leave no room.
  click(500, 500);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(st.CurStep, 19);
  EXPECT_TRUE(calls.empty());
  click(0, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].step, 20);
  EXPECT_EQ(calls[0].points[19], calls[0].points[0]);
}

TEST_F(CanvasTest, NoExecutorOutsideTheEditingStages) {
  open();
  // The fixture registers stages 0 to 4 only. At stage 7 the line still completes and resets the
  // step, but nothing is called.
  st.CurStage = 7;
  command(1, 1);
  clicks({A, B});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(st.CurStep, 0);
  // A stage registered later is called from then on; an unregistered one is a
  // no-op, and a wiring fault as every stage is built.
  PlanCanvas bare(st, frame, ui, std::make_unique<RecordingPictureBox>());
  st.CurStage = 4;
  {
    // bare has no stage registered, so StageDispatch returns false and one missing-hook report is
    // counted.
    test::ExpectMissingHooks unregistered;
    EXPECT_FALSE(bare.StageDispatch());
    EXPECT_EQ(unregistered.count(), 1);
  }
  int n = 0;
  // A null prompt is accepted; only the executor runs here.
  bare.stages.registerStage(4, nullptr, [&] { ++n; });
  EXPECT_TRUE(bare.StageDispatch());
  EXPECT_EQ(n, 1);
}

TEST_F(CanvasTest, TransientFiguresByPointKind) {
  open();
  command(1, 3);
  // A move shows two Cross figures and sets CrossOn. Two clicks leave an Edge, and Croff clears
  // all figures, CrossOn and the step, and restores copy mode.
  move(5, 5);
  EXPECT_EQ(count(Transient::Cross), 2);
  EXPECT_EQ(st.CrossOn, 1);
  click(0, 0);
  click(96, 0);
  EXPECT_EQ(count(Transient::Edge), 1);
  move(50, 50);
  EXPECT_EQ(count(Transient::Band), 2);  // from both points to the cursor
  canvas->Croff();
  EXPECT_TRUE(canvas->transients().empty());
  EXPECT_EQ(st.CrossOn, 0);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(canvas->pic().drawMode, DrawMode::Copy);

  // The outline of kind 5 goes with the cross-hair, sized by the panel.
  command(2, 5);
  // Points 1 and 2 give the outline's reach left/up and right/down of the cursor: 100-10, 100-20,
  // 100+30 and 100+40.
  st.PtX(1) = 10, st.PtY(1) = 20, st.PtX(2) = 30, st.PtY(2) = 40;
  move(100, 100);
  ASSERT_EQ(count(Transient::Outline), 1);
  for (const Transient& t : canvas->transients())
    if (t.role == Transient::Outline) {
      EXPECT_EQ(t.x1, 90);
      EXPECT_EQ(t.y1, 80);
      EXPECT_EQ(t.x2, 130);
      EXPECT_EQ(t.y2, 140);
    }

  // Polygon: each band to a clicked point stays as an edge.
  command(3, 6);
  // After A, B and C, two edges stay and one band follows the cursor from C.
  clicks({A, B, C});
  move(10, 90);
  EXPECT_EQ(count(Transient::Edge), 2);
  EXPECT_EQ(count(Transient::Band), 1);
}

TEST_F(CanvasTest, XorFiguresLeaveTheCanvasCleanAfterCroff) {
  open(true);
  // On an image surface, the figures must change pixels while shown and leave exactly the clean
  // copy after Croff, including after moves off the picture to -300 and 700.
  const QImage clean = img->surface().copy();
  const struct {
    int16_t kind;
    std::vector<Click> clicks;
  } cases[] = {
      {1, {A}}, {2, {A}}, {3, {A}}, {3, {A, B}}, {4, {A}}, {5, {}}, {6, {A, B, C}}, {6, {A}}, {1, {A, A}},
  };
  for (const auto& c : cases) {
    command(1, c.kind);
    // Kind 5 needs no click; points 1 and 2 size its outline.
    st.PtX(1) = 20, st.PtY(1) = 20, st.PtX(2) = 20, st.PtY(2) = 20;  // kind 5 outline
    clicks(c.clicks);
    for (float x : {13.f, 200.f, -300.f, 700.f}) move(x, x / 2);
    EXPECT_NE(img->surface(), clean) << c.kind;
    canvas->Croff();
    EXPECT_EQ(img->surface(), clean) << "kind " << c.kind << " after " << c.clicks.size() << " clicks";
  }
  // Polygon, two points, right button: edge and band both disappear, the points stay.
  command(1, 6);
  clicks({A, B});
  move(300, 300);
  // The right click erases the edge and the band while both points stay in PtX/PtY.
  click(300, 300, 2);
  EXPECT_EQ(img->surface(), clean);
  EXPECT_EQ(st.CurStep, 2);
  // Moving on shows only what can be erased again.
  move(400, 100);
  canvas->Croff();
  EXPECT_EQ(img->surface(), clean);
}

// Stage 2's prompt runs once on the first move after PromptBuf is cleared, and again only after a
// click. Its message is also kept in PromptBuf.
TEST_F(CanvasTest, PromptIsBuiltOnceUntilAClick) {
  open();
  st.CurStage = 2;
  command(1, 1);
  st.PromptBuf.clear();
  move(1, 1);
  move(2, 2);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(frame.Msg, QStringLiteral("prompt 2"));
  EXPECT_EQ(st.PromptBuf, frame.Msg);
  click(3, 3);
  move(4, 4);
  EXPECT_EQ(prompts, 2);
}

TEST_F(CanvasTest, ReadOutAndSnapping) {
  open();
  // At ScaleIdx 0 the pitch is 48, counted from the view edge at -976. -970.3 is 5.7 in, 52.7
  // rounds to 53 and steps once to -928, which reads as -928*1820/96 = -17593 mm. -975.6 is 0.4 in
  // and stays at -976. PickY -480 is 9 in and steps to -441.
  st.ScaleIdx = 0;  // "1/1"
  command(1, 1);
  move(-970.3f, -489);
  EXPECT_EQ(st.PickX, -928);
  EXPECT_EQ(frame.Label2[2].text, QStringLiteral("-17593"));
  move(-975.6f, -480);
  EXPECT_EQ(st.PickX, -976);
  EXPECT_EQ(st.PickY, -441);
  EXPECT_EQ(frame.Label2[2].text, QStringLiteral("-18503"));
  EXPECT_EQ(frame.Label2[4].text, QStringLiteral("0"));
  // Back at pitch 0, the move to 48,24 after clicking 0,0 reads 910 and 455. T is the 53.67-unit
  // distance cut to 53, which gives 1005 mm.
  st.ScaleIdx = 6;
  move(0, 0);
  click(0, 0);
  move(48, 24);
  EXPECT_EQ(frame.Label2[2].text, QStringLiteral("910"));
  EXPECT_EQ(frame.Label2[3].text, QStringLiteral("455"));
  EXPECT_EQ(frame.Label2[4].text, QStringLiteral("1005"));
  move(12.34f, 56.78f);  // free pitch: exactly the mouse
  EXPECT_EQ(st.PickX, 12.34f);
  EXPECT_EQ(st.PickY, 56.78f);
}

// While the pointer is Hourglass, moves and clicks are ignored. With ArrowHourglass the move is
// handled and the pointer goes back to Default.
TEST_F(CanvasTest, HourglassIgnoresTheMouse) {
  open();
  command(1, 1);
  move(10, 10);
  ui.current = Pointer::Hourglass;
  move(50, 50);
  canvas->Picture3MouseDown(1);
  EXPECT_EQ(st.PickX, 10);
  EXPECT_EQ(st.CurStep, 0);
  ui.current = Pointer::ArrowHourglass;
  move(50, 50);
  EXPECT_EQ(ui.current, Pointer::Default);
  EXPECT_EQ(st.PickX, 50);
}

// RoofPt holds stored units, ten per canvas unit, and -20000 marks an empty slot. A click snaps to
// a point within 8 units on each axis, bounds included. An exact match wins, then the nearer
// point, then the lower slot on a tie.
TEST_F(CanvasTest, RoofPointCapture) {
  open();
  st.CurStage = 4;
  attachRoofStage(canvas->stages, st);
  st.RoofPt.redim(Range{1, 2}, Range{1, 100});
  auto reset = [&] {
    for (int i = 1; i <= 100; ++i) st.RoofPt(1, i) = st.RoofPt(2, i) = -20000;
  };
  auto put = [&](int slot, int x, int y) {
    st.RoofPt(1, slot) = static_cast<int16_t>(x);
    st.RoofPt(2, slot) = static_cast<int16_t>(y);
  };
  const struct {
    const char* name;
    std::vector<std::array<int, 3>> points;  // slot, x, y in stored units
    float clickX, clickY, wantX, wantY;
  } cases[] = {
      {"5 right and 3 below", {{1, 1000, 500}}, 105, 53, 100, 50},
      {"nearer of two", {{1, 1070, 500}, {2, 970, 500}}, 100, 50, 97, 50},
      {"none within 8", {{1, 1090, 500}}, 100, 50, 100, 50},
      {"bounds included", {{1, 1080, 580}}, 100, 50, 108, 58},
      {"tie takes the lower slot", {{3, 1040, 500}, {7, 960, 500}}, 100, 50, 104, 50},
      {"exact point first", {{2, 1030, 500}, {5, 1000, 500}}, 100, 50, 100, 50},
      {"empty slots never match", {}, -1995, -1995, -1995, -1995},
  };
  for (const auto& c : cases) {
    reset();
    for (const auto& p : c.points) put(p[0], p[1], p[2]);
    calls.clear();
    command(1, 6);
    click(c.clickX, c.clickY);
    EXPECT_EQ(st.PtX(1), c.wantX) << c.name;
    EXPECT_EQ(st.PtY(1), c.wantY) << c.name;
  }
  // Lines and single points start and end on the snap points too.
  reset();
  put(1, 1000, 500);
  put(2, 2000, 500);
  calls.clear();
  command(1, 1);
  click(103, 52);
  click(197, 48);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].points[0], (std::pair<float, float>{100, 50}));
  EXPECT_EQ(calls[0].pickX, 200);
  command(7, 0);
  click(99, 45);
  EXPECT_EQ(calls.back().pickX, 100);
  EXPECT_EQ(calls.back().pickY, 50);
  // A captured point mid-polygon: the polygon shows up to it.
  calls.clear();
  reset();
  put(1, 1000, 500);
  command(1, 6);
  click(0, 0);
  click(0, 50);
  // The third click snaps to 100,50, and the edges drawn so far end there. Closing at 0,0 then
  // gives four points.
  click(103, 52);
  EXPECT_EQ(st.PtX(3), 100);
  EXPECT_EQ(count(Transient::Edge), 2);
  click(0, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].step, 4);
}

TEST_F(CanvasTest, OverlaysDrawUnderTheTransientFigures) {
  open(true);
  // The overlay line is drawn while a band shows. After Croff the surface must be exactly that
  // line drawn plainly, so erasing the figures must not cut into the overlay.
  canvas->hooks.KaiDsp = [this] { canvas->pic().line(-900, -400, 1500, 1200, paletteColor(0)); };
  const QImage clean = img->surface().copy();
  command(1, 1);
  click(0, 0);
  move(500, 300);
  canvas->KaiDsp();
  canvas->Croff();
  // What is left is the overlay alone, drawn plainly.
  QImage expected = clean;
  {
    ImagePictureBox ref(clean.width(), clean.height());
    // This is the whole-plan extent the canvas shows after ZoomAll in open.
    ref.setScale(-976, -489, 1616, 1335);
    ref.line(-900, -400, 1500, 1200, paletteColor(0));
    for (int y = 0; y < clean.height(); ++y)
      for (int x = 0; x < clean.width(); ++x)
        if (ref.surface().pixel(x, y) == qRgb(0, 0, 0)) expected.setPixel(x, y, qRgb(0, 0, 0));
  }
  EXPECT_EQ(img->surface(), expected);
}

}  // namespace
}  // namespace hx::test
