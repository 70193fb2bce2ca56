#include "canvas_fixture.h"

namespace hx::test {
namespace {

TEST_F(CanvasTest, OpeningAndTheTwoViews) {
  open();
  canvas->SakuzOpen(10000 + 1780, 9000);  // opens in the double view
  const CanvasLayout& l = canvas->layout();
  EXPECT_EQ(st.ZoomState, 2.0f);
  EXPECT_EQ(l.formLeft, 1590);
  EXPECT_EQ(l.formWidth, 10000);
  EXPECT_EQ(l.formHeight, 9000 - 1590);
  EXPECT_EQ(l.picWidth, 19392);
  EXPECT_EQ(l.picHeight, 13536);
  EXPECT_EQ(l.picLeft, -4848);
  // Below the button bar, as the scroll bar at 50 puts it: the picture's top shows.
  EXPECT_EQ(l.picTop, 250 - 3384);
  EXPECT_EQ(l.hscroll.max, 100);
  EXPECT_EQ(l.vscroll.value, 50);
  EXPECT_EQ(l.hscroll.largeChange, 100);
  EXPECT_EQ(l.hscrollWidth(), 10000 - 2920);
  EXPECT_EQ(canvas->pic().widthPx(), 19392 / 15);
  EXPECT_EQ(canvas->pic().scaleLeft(), -976);
  EXPECT_EQ(canvas->pic().scaleWidth(), 2592);
  EXPECT_EQ(canvas->pic().scaleHeight(), 1824);
  EXPECT_TRUE(ui.current == Pointer::Default);

  canvas->ZoomAll();
  EXPECT_EQ(st.ZoomState, 0.0f);
  EXPECT_EQ(l.picWidth, 9696);
  EXPECT_EQ(l.picHeight, 6768);
  EXPECT_EQ(l.picLeft, 0);
  EXPECT_EQ(l.picTop, 250);
  EXPECT_EQ(l.hscroll.max, 0);
  EXPECT_EQ(l.vscroll.value, 0);
  EXPECT_EQ(canvas->pic().scaleTop(), -489);
}

TEST_F(CanvasTest, ScrollBarsMoveThePictureOnlyWhenZoomed) {
  open();
  canvas->HScroll1Change(30);
  EXPECT_EQ(canvas->layout().picLeft, 0);
  canvas->Zoom2();
  canvas->HScroll1Change(20);
  EXPECT_DOUBLE_EQ(canvas->layout().picLeft, -(19392 / 200.0) * 20);
  canvas->VScroll1Change(50);
  EXPECT_DOUBLE_EQ(canvas->layout().picTop, 250 - 13536 / 4.0);
}

TEST_F(CanvasTest, GridOfTheWholeView) {
  open();
  canvas->DspInit();
  std::vector<double> xs, ys;
  for (const Figure& f : rec->figures) {
    if (f.kind != Figure::Line || f.style != DrawStyle::Dot) continue;
    EXPECT_EQ(f.color, qRgb(204, 204, 204));
    if (f.x1 == f.x2) xs.push_back(f.x1);
    if (f.y1 == f.y2) ys.push_back(f.y1);
  }
  // Only the last grid: after the last clear.
  auto last = [](std::vector<double> v, size_t n) { return std::vector<double>(v.end() - long(n), v.end()); };
  ASSERT_GE(xs.size(), 55u);
  ASSERT_GE(ys.size(), 39u);
  xs = last(xs, 55), ys = last(ys, 39);
  EXPECT_EQ(xs.front(), -976);
  EXPECT_EQ(xs[1], -928);
  EXPECT_EQ(xs.back(), 1616);
  EXPECT_EQ(ys.front(), -489);
  EXPECT_EQ(ys[1], -441);
  EXPECT_EQ(ys.back(), 1335);
  EXPECT_EQ(canvas->pic().drawStyle, DrawStyle::Solid);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.CrossOn, 0);
}

TEST_F(CanvasTest, ButtonsWholeAndRedisplay) {
  open();
  // 全体 in the whole view redraws nothing.
  redraws = 0;
  canvas->Command1Click();
  EXPECT_EQ(redraws, 0);
  canvas->Zoom2();
  canvas->Command1Click();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(st.ZoomState, 0.0f);
  // 再表示 during an input ends it.
  command(1, 1);
  click(0, 0);
  canvas->Command3Click();
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(ui.current, Pointer::Default);
  // No redraw outside the stages.
  st.CurStage = 99;
  canvas->Command3Click();
  canvas->ReDsp();
  EXPECT_EQ(redraws, 2);
  // The resize handler: new size, whole view.
  st.CurStage = 0;
  canvas->Zoom2();
  canvas->fitToMain(14000, 9000);
  EXPECT_EQ(canvas->layout().formWidth, 14000 - 1780);
  EXPECT_EQ(st.ZoomState, 0.0f);
  EXPECT_EQ(canvas->layout().picWidth, wholeViewSize(14000 - 1780).width);
  EXPECT_EQ(redraws, 3);
}

TEST_F(CanvasTest, ClosingAsks) {
  open();
  canvas->formLoad();
  EXPECT_EQ(st.SakuzShown, 1);
  ui.answers = {mb::No};
  EXPECT_FALSE(canvas->queryUnload());
  EXPECT_EQ(st.UnloadOk, 0);
  EXPECT_EQ(st.SakuzShown, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("終了してよろしいですか？"));
  EXPECT_EQ(ui.boxes[0].style, mb::YesNo + mb::Question + mb::DefaultButton2);
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Korvane の終了"));
  EXPECT_EQ(ui.beeps, 1);
  ui.answers = {mb::Yes};
  EXPECT_TRUE(canvas->queryUnload());
  EXPECT_EQ(st.UnloadOk, 1);
  EXPECT_EQ(st.SakuzShown, 0);
  // Closed by the program: no question, and no longer shown either.
  canvas->formLoad();
  st.UnloadOk = 1;
  EXPECT_TRUE(canvas->queryUnload());
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(st.SakuzShown, 0);
}

// --- Zoom window ---

TEST_F(CanvasTest, ZoomWindowInTheDoubleView) {
  open();
  canvas->Zoom2();
  st.ScaleIdx = 5;
  command(7, 1);
  canvas->Command2Click();
  EXPECT_EQ(st.CurCmd, 88);
  EXPECT_EQ(st.CurPtKind, 2);
  EXPECT_EQ(st.ScaleIdx, 0);
  move(-20, -10);  // picked at 48 whatever the pitch list says
  EXPECT_EQ(st.PickX, -16);
  EXPECT_EQ(st.PickY, -9);
  EXPECT_EQ(frame.Msg, QStringLiteral("◎拡大表示領域の始点を指示して下さい。"));
  canvas->Picture3MouseDown(1);
  move(80, 39);
  EXPECT_EQ(frame.Msg, QStringLiteral("◎拡大表示領域の終点を指示して下さい。"));
  canvas->Picture3MouseDown(1);
  EXPECT_EQ(st.ZoomState, 2.0f);
  EXPECT_FLOAT_EQ(float(canvas->pic().scaleLeft()), -160);
  EXPECT_FLOAT_EQ(float(canvas->pic().scaleTop()), -105);
  EXPECT_NEAR(canvas->pic().scaleLeft() + canvas->pic().scaleWidth(), 224, 1e-3);
  EXPECT_NEAR(canvas->pic().scaleTop() + canvas->pic().scaleHeight(), 163.04, 0.01);
  EXPECT_EQ(canvas->layout().picWidth, 19392);  // zoomed already: the size stays
  EXPECT_EQ(canvas->layout().picLeft, -19392 / 4.0);
  EXPECT_EQ(st.ScaleIdx, 1);  // "1/2" after a zoom
  EXPECT_EQ(st.CurCmd, 7);
  EXPECT_EQ(st.CurPtKind, 1);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(CanvasTest, ZoomFromTheWholeViewDoublesThePicture) {
  open();
  command(7, 1);
  canvas->Command2Click();
  clicks({{0, 15}, {96, 63}});
  EXPECT_EQ(canvas->layout().picWidth, 2 * 9696);
  EXPECT_EQ(canvas->layout().picHeight, 2 * 6768);
  EXPECT_EQ(canvas->layout().hscroll.value, 50);
  // The whole plan area: zoom state 1.0.
  canvas->Command2Click();
  clicks({{-976, -489}, {1616, 1335}});
  EXPECT_EQ(st.ZoomState, 1.0f);
  EXPECT_EQ(canvas->layout().picWidth, 2 * 9696);
  EXPECT_EQ(canvas->pic().scaleLeft(), -976);
  EXPECT_EQ(canvas->pic().scaleWidth(), 2592);
}

TEST_F(CanvasTest, SuspendedCommandResumesAfterTheZoom) {
  open();
  command(5, 1);
  click(0, 0);  // a wall's first point
  canvas->Command2Click();
  EXPECT_EQ(st.SavCmd(1), 5);
  EXPECT_EQ(st.SavCmd(3), 1);
  clicks({{-96, -9}, {96, 135}});
  EXPECT_EQ(st.CurCmd, 5);
  EXPECT_EQ(st.CurStep, 1);
  EXPECT_EQ(st.PtX(1), 0);
  st.ScaleIdx = 6;
  click(48, 0);  // the next click is its second point
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].cmd, 5);
  EXPECT_EQ(calls[0].points[0].first, 0);
  EXPECT_EQ(calls[0].pickX, 48);
}

TEST_F(CanvasTest, ZoomStartsFromNothingInEveryStage) {
  // The CG symbol stage is not redrawn by 拡大; a collected point must not
  // turn the first corner into the second.
  open();
  canvas->Zoom2();
  st.CurStage = 3;
  command(5, 1);
  click(0, 0);
  const double left = canvas->pic().scaleLeft();
  canvas->Command2Click();
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_TRUE(canvas->transients().empty());
  click(96, 48);
  EXPECT_EQ(canvas->pic().scaleLeft(), left);  // one click does not zoom
  EXPECT_EQ(st.CurStep, 1);
  click(192, 96);
  EXPECT_NE(canvas->pic().scaleLeft(), left);
  EXPECT_EQ(st.CurCmd, 5);
  EXPECT_EQ(st.CurStep, 1);

  // A polygon in the whole view keeps its step through Croff: the zoom
  // still starts from nothing and the polygon comes back.
  canvas->ZoomAll();
  st.CurStage = 0;
  command(6, 6);
  clicks({{0, 0}, {96, 0}});
  canvas->Command2Click();
  EXPECT_EQ(st.CurStep, 0);
  clicks({{-96, -48}, {192, 96}});
  EXPECT_EQ(st.CurCmd, 6);
  EXPECT_EQ(st.CurStep, 2);
  EXPECT_EQ(count(Transient::Edge), 1);  // the edge it holds is shown again
}

TEST_F(CanvasTest, SecondZoomButtonKeepsTheSuspendedCommand) {
  open();
  command(9, 3);
  clicks({{0, 0}});
  canvas->Command2Click();
  canvas->Command2Click();
  EXPECT_EQ(st.SavCmd(1), 9);
  canvas->Command1Click();  // 全体 abandons the pick
  EXPECT_EQ(st.CurCmd, 9);
  EXPECT_EQ(st.CurPtKind, 3);
  EXPECT_EQ(st.CurStep, 1);
}

TEST_F(CanvasTest, RightClickDuringZoomPickRestartsTheWindow) {
  open();
  command(9, 1);
  canvas->Command2Click();
  click(0, 0);
  click(5, 5, 2);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.CurCmd, 88);
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(CanvasTest, NoGhostRubberBandAfterTheZoom) {
  open(true);
  command(5, 1);
  click(0, 0);
  move(300, 200);
  canvas->Command2Click();
  clicks({{-96, -9}, {96, 135}});
  const QImage zoomed = img->surface().copy();
  move(50, 50);  // the band of the resumed input appears...
  EXPECT_NE(img->surface(), zoomed);
  canvas->Croff();  // ...and goes without a trace
  EXPECT_EQ(img->surface(), zoomed);
}

}  // namespace
}  // namespace hx::test
