// A drawing session through the program's windows: the main window, the
// drawing tool panel and the plan canvas with real mouse events, the Edit
// menu, then save and reload. Runs offscreen, or on an X server with
// QT_QPA_PLATFORM=xcb under xvfb-run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/planstart.h"
#include "app/shellcmds.h"
#include "app/startup.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "canvas/ui/formsakuz.h"
#include "plan/planstore.h"
#include "platform/imagepicturebox.h"
#include "stages/drawing/drawingstage.h"
#include "stages/drawing/ui/drawingwiring.h"
#include "stages/drawing/ui/formheim.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::ScriptedUi;
using test::TempDir;

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::NoButton) {
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent e(type, QPointF(at), global, b, type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(b),
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// The live entries of a floor, all fields, in order.
std::vector<std::vector<int>> live(const VbArray<int16_t, 3>& tbl, int fields, int f, int count) {
  std::vector<std::vector<int>> out;
  for (int i = 1; i < count; ++i) {
    if (tbl(5, f, i) == 0) continue;
    std::vector<int> e;
    for (int k = 1; k <= fields; ++k) e.push_back(tbl(k, f, i));
    out.push_back(e);
  }
  return out;
}

struct Session {
  TempDir dir;
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  PanelRegistry panels;
  ShellHooks hooks;
  MainWindow window{st, frame, ui};
  ShellWindowHost shellHost{window, st, frame, ui, panels};
  Shell shell{st, frame, ui, shellHost, hooks};
  PlanCanvas canvas{st, frame, ui, std::make_unique<ImagePictureBox>()};
  PlanDraw draw{st, canvas.pic()};
  DrawingStage drawing{st, frame, ui, canvas, draw};

  Session() {
    initPlanTables(st);
    st.AppDir = dir.stored();
    st.DataDir[1] = dir.stored();
    st.DataDir[2] = dir.stored();
    st.PlanName = QStringLiteral("HOUSE1");
    st.CurStage = 99;
    shellHost.setShell(&shell);
    draw.frame = &frame;
    draw.ui = &ui;
    attachPlanDraw(canvas, draw);
    panels.registerCanvas([this](QWidget* parent) { return new FormSakuz(canvas, parent); },
                          [this] { canvas.SakuzOpen(window.widthTwips(), window.heightTwips()); });
    hooks.HeimDsp = [this] { canvas.HeimDsp(); };
    hooks.Croff = [this] { canvas.Croff(); };
    hooks.PlanStart = [this] {
      PlanStartHooks h;
      h.openCanvas = [this] { shellHost.openCanvas(); };
      h.drawGrid = [this] { canvas.DspInit(); };
      return PlanStart(st, ui, h);
    };
    hooks.PlanSave = [this] { return PlanSave(st, ui); };
    hooks.stages = &canvas.stages;
    panels.stages = &canvas.stages;
    drawing.attach();
    wireDrawingPanel(drawing, nullptr);
    window.resize(1100, 800);
    window.show();
  }

  FormHeim* panel() const { return qobject_cast<FormHeim*>(shellHost.panel()); }
  QWidget* view() const { return qobject_cast<FormSakuz*>(shellHost.canvas())->picture3(); }

  // Moves to the canvas point and clicks it; returns the snapped point.
  QPointF click(float x, float y) {
    const QPointF p = canvas.pic().toPixel(x, y);
    const QPoint at(int(std::floor(p.x())), int(std::floor(p.y())));
    mouse(view(), QEvent::MouseMove, at);
    const QPointF picked(st.PickX, st.PickY);
    mouse(view(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    return picked;
  }
  void move(float x, float y) {
    const QPointF p = canvas.pic().toPixel(x, y);
    mouse(view(), QEvent::MouseMove, QPoint(int(std::floor(p.x())), int(std::floor(p.y()))));
  }
  // Whether a pixel of the colour lies on the vertical run from (x, y0) to (x, y1).
  bool seen(float x, float y0, float y1, QRgb c) {
    move(300, 300);  // the cross-hair out of the way
    auto& img = static_cast<ImagePictureBox&>(canvas.pic());
    const QPoint a = img.pixelOf(x, y0), b = img.pixelOf(x, y1);
    for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y)
      if (img.surface().pixel(a.x(), y) == c) return true;
    return false;
  }
};

TEST(DrawingSession, DrawEditSaveAndReload) {
  Session s;
  AppState& st = s.st;
  s.shell.stageSwitch(0);
  ASSERT_NE(s.panel(), nullptr);
  ASSERT_NE(s.shellHost.canvas(), nullptr);
  EXPECT_EQ(st.CurStage, 0);
  EXPECT_EQ(st.CurCmd, 0);
  EXPECT_TRUE(s.frame.menus.enabled(QStringLiteral("Emenu1")));
  FormHeim* p = s.panel();

  // An outline of walls with columns at the corners (two modules by one).
  p->option(1)->click();
  EXPECT_EQ(st.CurCmd, 4);
  // Points on the 24-unit snap lattice of the double view (-976 + 24k, -489 + 24k).
  const float L = 8, T = 15, R = 200, B = 111;
  const QPointF a = s.click(L, T), b = s.click(R, T);
  EXPECT_EQ(a, QPointF(L, T));
  EXPECT_EQ(b, QPointF(R, T));
  s.click(R, T), s.click(R, B);
  s.click(R, B), s.click(L, B);
  s.click(L, B), s.click(L, T);
  EXPECT_EQ(st.PlanElemCnt(1) - 1, 8);  // four walls and a column at each corner
  EXPECT_EQ(st.PlanElemTbl(1, 1, 1), std::lround(a.x() * 10));
  EXPECT_EQ(st.PlanElemTbl(3, 1, 1), std::lround(b.x() * 10));
  EXPECT_TRUE(s.seen(104, 11, 19, paletteColor(0))) << "the wall is drawn on the canvas";

  // A column inside, a two-panel sash and a door on the walls.
  p->option(2)->click();
  EXPECT_EQ(st.CurCmd, 11);
  s.click(104, 63);
  p->option(3)->click();
  s.click(32, 15), s.click(80, 15);
  emit p->combo(4)->activated(2);  // ドア
  EXPECT_EQ(st.CurCmd, 30);
  EXPECT_EQ(st.CurPtKind, 3);
  s.click(176, 111), s.click(152, 111), s.click(164, 87);
  ASSERT_EQ(st.PlanElemCnt(1) - 1, 11);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 10), 2);
  EXPECT_EQ(st.PlanElemTbl(6, 1, 10), 2000);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 11), 4);
  EXPECT_EQ(st.PlanElemTbl(6, 1, 11), 10000);  // hinge at the larger x, opening upwards
  s.move(100, 50);
  EXPECT_EQ(s.frame.Msg, QStringLiteral("ドアの丁番の取付け側を指示してください。"));

  // Delete the inner column by a click on it.
  EXPECT_TRUE(s.seen(104, 59, 67, paletteColor(6)));
  p->option(6)->click();
  s.click(104, 63);
  EXPECT_EQ(st.PlanElemTbl(5, 1, 9), 0);
  s.move(100, 50);
  EXPECT_FALSE(s.seen(104, 59, 67, paletteColor(6))) << "the column is erased";

  // Mirror left to right and back, then copy floor 1 onto floor 2.
  const auto before = live(st.PlanElemTbl, 9, 1, st.PlanElemCnt(1));
  s.shell.editCommand(44);
  EXPECT_NE(live(st.PlanElemTbl, 9, 1, st.PlanElemCnt(1)), before);
  s.shell.editCommand(44);
  EXPECT_EQ(live(st.PlanElemTbl, 9, 1, st.PlanElemCnt(1)), before);
  EXPECT_EQ(st.CurCmd, 40);
  s.ui.inputs[QStringLiteral("FormKai")] = {QStringLiteral("2")};
  s.shell.editCommand(45);
  EXPECT_EQ(st.CurFloor, 2);
  EXPECT_EQ(live(st.PlanElemTbl, 9, 2, st.PlanElemCnt(2)), before);

  // The area of floor 2 from its outline.
  p->option(8)->click();
  EXPECT_EQ(st.CurCmd, 42);
  s.click(L, T), s.click(R, T), s.click(R, B), s.click(L, B), s.click(L, T);
  EXPECT_NEAR(st.FloorArea(2), 6.6248, 1e-3);
  p->option(0)->click();  // leaving the area command shows the total
  EXPECT_EQ(s.frame.Label2[5].text, QStringLiteral(" 2階 6.62㎡"));

  // Save and end, then load the plan again.
  struct Floors {
    std::vector<std::vector<std::vector<int>>> elems, kigo, rooms;
    std::vector<float> area;
  } saved;
  for (int f = 1; f <= 5; ++f) {
    saved.elems.push_back(live(st.PlanElemTbl, 9, f, st.PlanElemCnt(f)));
    saved.kigo.push_back(live(st.KigoElemTbl, 8, f, st.KigoElemCnt(f)));
    saved.rooms.push_back(live(st.RoomTbl, 8, f, st.RoomCnt(f)));
    saved.area.push_back(st.FloorArea(f));
  }
  s.ui.answers = {mb::Yes};
  s.shell.saveAndEnd();
  EXPECT_EQ(st.CurStage, 99);
  EXPECT_EQ(s.shellHost.panel(), nullptr);

  AppState back;
  initPlanTables(back);
  back.DataDir = st.DataDir;
  back.AppDir = st.AppDir;
  back.PlanName = st.PlanName;
  ASSERT_TRUE(PlanLoad(back, s.ui));
  for (int f = 1; f <= 5; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(live(back.PlanElemTbl, 9, f, back.PlanElemCnt(f)), saved.elems[static_cast<size_t>(f - 1)]);
    EXPECT_EQ(live(back.KigoElemTbl, 8, f, back.KigoElemCnt(f)), saved.kigo[static_cast<size_t>(f - 1)]);
    EXPECT_EQ(live(back.RoomTbl, 8, f, back.RoomCnt(f)), saved.rooms[static_cast<size_t>(f - 1)]);
    EXPECT_NEAR(back.FloorArea(f), saved.area[static_cast<size_t>(f - 1)], 1e-3);
  }
  EXPECT_EQ(back.PlanElemCnt(1) - 1, 10);  // the deleted column is left out
}

}  // namespace
}  // namespace hx
