// A whole editing session of the roof stage in the main window: the stage
// opened from the plan menu, eave height, overhang and pitch typed into the
// panel, a rectangular face drawn with its reference edge, a line's content
// shown and its kind changed in the dialog, two eave ranges with a click
// taken by their crossing, a second face deleted, the roof shown over the
// drawing stage, then saved and read back. Set HALVEX_ROOF_SHOT to a PNG
// path to keep a picture of the window before the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include "stage_session.h"
#include "stages/roof/roofstage.h"
#include "stages/roof/ui/formych.h"
#include "stages/roof/ui/formyane.h"
#include "stages/roof/ui/roofwiring.h"
#include "stages/roof/yanepanel.h"
#include "support/expect_diag.h"

namespace hx {
namespace {

using test::mouse;

void leave(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(w, &out);
}

using Row = std::array<int, 9>;

std::vector<Row> rows(const VbArray<int16_t, 2>& t, int count) {
  std::vector<Row> v;
  for (int i = 1; i < count; ++i) {
    Row r;
    for (int f = 0; f < 9; ++f) r[static_cast<size_t>(f)] = t(f + 1, i);
    v.push_back(r);
  }
  return v;
}

int pixelsOf(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
  return n;
}

TEST(RoofSession, FaceContentKindRangesDeletionOverlaySaveAndReload) {
  test::StageSession s(QStringLiteral("RS"));
  auto& st = s.st;
  auto& ui = s.ui;
  auto& shell = s.shell;
  auto& canvas = s.canvas;
  auto& sakuz = s.sakuz;
  s.hooks.YaneDsp = [&] { canvas.YaneDsp(); };
  s.hooks.yaneShowEaveHeight = [&](const QString& t) { yaneShowEaveHeight(st, t); };
  attachRoofStage(canvas, st, ui, s.frame);
  wireRoofPanel(canvas, st, s.frame, ui);

  shell.stageSwitch(4);
  ASSERT_EQ(st.CurStage, 4);
  auto* form = qobject_cast<FormYane*>(s.host.panel());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(sakuz);
  EXPECT_TRUE(s.frame.menus.checked(QStringLiteral("Fmenu24")));
  // The double view stands where its scroll bar at the middle puts it: the
  // picture's rows start below the button bar, not under it.
  QWidget* pic = sakuz->picture3();
  const int top = pic->y();
  canvas.VScroll1Change(50);
  EXPECT_EQ(pic->y(), top);
  canvas.ZoomAll();
  canvas.HeimDsp();
  st.ScaleIdx = 6;  // no snapping to the grid
  QApplication::processEvents();

  auto at = [&](float x, float y) { return s.pixelOf(x, y); };
  auto clickAt = [&](float x, float y) {
    mouse(pic, QEvent::MouseMove, at(x, y));
    st.PickX = x;
    st.PickY = y;
    mouse(pic, QEvent::MouseButtonPress, at(x, y), Qt::LeftButton);
  };
  auto type = [&](int box, const char* text) {
    form->text1(box)->setText(QString::fromUtf8(text));
    leave(form->text1(box));
  };
  const QImage& image = static_cast<ImagePictureBox&>(canvas.pic()).surface();

  // 桁高 3000, 軒出 455 (a run of 240), 勾配 5 寸.
  type(0, "3000");
  type(1, "455");
  type(2, "5");
  EXPECT_EQ(form->text1(2)->text(), QStringLiteral("5.0"));

  // A face of 192 x 96 canvas units, its long side y = 0 the eave.
  form->option1(3)->click();
  EXPECT_EQ(st.CurCmd, 3);
  for (auto [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {192, 0}, {192, 96}, {0, 96}, {0, 0}}) clickAt(x, y);
  EXPECT_EQ(st.CurPtKind, 7);
  mouse(pic, QEvent::MouseMove, at(50, 50));
  EXPECT_EQ(s.frame.Msg, QStringLiteral("◎軒先の線を指示して下さい｡"));
  clickAt(96, 0);
  ASSERT_EQ(st.RoofCnt(1), 5);
  EXPECT_GT(st.RoofCnt(2), 1);
  EXPECT_EQ(st.RoofLineTbl(7, 1), 101);
  EXPECT_GT(pixelsOf(image, qRgb(255, 0, 255)), 100) << "the eave in its own colour";

  // The content of the verge at x = 192 and its kind changed to 隅棟.
  form->option1(4)->click();
  clickAt(192, 48);
  EXPECT_EQ(form->label3(0)->text(), QStringLiteral("破風"));
  EXPECT_EQ(form->label3(3)->text(), QStringLiteral("5.0"));
  EXPECT_EQ(form->label3(5)->text(), QStringLiteral("455"));
  ASSERT_TRUE(form->command1()->isEnabled());
  const int verge = st.ReqMode;
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<FormYch*>(QApplication::activeModalWidget());
    if (!dlg) {
      ADD_FAILURE() << "no kind dialog";
      return;
    }
    EXPECT_EQ(dlg->label2()->text(), QStringLiteral("破風"));
    EXPECT_FALSE(dlg->option1(0)->isEnabled());
    dlg->option1(4)->setChecked(true);
    dlg->changeButton()->click();
  });
  form->command1()->click();
  EXPECT_EQ(st.RoofLineTbl(7, verge), 104);
  EXPECT_EQ(form->label3(0)->text(), QStringLiteral("隅棟"));

  // Two overlapping eave ranges; a draft line from their crossing.
  type(1, "0");
  form->option1(0)->click();
  clickAt(300, 0);
  clickAt(400, 100);
  clickAt(350, 50);
  clickAt(450, 150);
  EXPECT_EQ(st.RoofPtCnt(2), 2);
  form->option1(2)->click();
  clickAt(404, 47);  // within 8 of the crossing (400, 50)
  EXPECT_EQ(st.PtX(1), 400);
  EXPECT_EQ(st.PtY(1), 50);
  clickAt(500, 200);

  // A second face, flat, then deleted with a click on one of its lines.
  form->combo2()->setCurrentIndex(3);
  emit form->combo2()->activated(3);
  EXPECT_EQ(st.CurCmd, 6);
  for (auto [x, y] : std::vector<std::pair<float, float>>{{0, 200}, {96, 200}, {96, 296}, {0, 296}, {0, 200}})
    clickAt(x, y);
  ASSERT_EQ(st.RoofCnt(1), 9);
  form->option1(5)->click();
  clickAt(48, 296);
  EXPECT_EQ(st.RoofCnt(1), 5);
  EXPECT_EQ(st.RoofCnt(3), 2);
  EXPECT_EQ(st.RoofLineTbl(7, verge), 104);

  s.keepShot("ROOF");
  const auto lines = rows(st.RoofLineTbl, st.RoofCnt(1));
  const auto tiles = rows(st.RoofAuxTbl, st.RoofCnt(2));

  // 屋根表示 over the drawing stage: the roof lines in light blue.
  {
    test::ExpectMissingHooks noDrawingStage;  // this session attaches only the roof stage
    shell.stageSwitch(0);
    ASSERT_EQ(st.CurStage, 0);
    const int before = pixelsOf(image, paletteColor(9));
    shell.roofOverlay();
    EXPECT_GT(pixelsOf(image, paletteColor(9)), before + 100);
  }

  // A short main window hides nothing of the panel.
  shell.stageSwitch(4);
  s.w.resize(599, 380);
  QApplication::processEvents();
  auto* frame = s.w.workArea()->findChild<QScrollArea*>(QStringLiteral("PanelFrame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_LE(s.host.panel()->width(), frame->viewport()->width());

  s.ui.answers = {mb::Yes};
  shell.saveAndEnd();
  EXPECT_EQ(st.CurStage, 99);
  AppState back;
  ASSERT_TRUE(s.reload(back));
  EXPECT_EQ(rows(back.RoofLineTbl, back.RoofCnt(1)), lines);
  EXPECT_EQ(rows(back.RoofAuxTbl, back.RoofCnt(2)), tiles);
  EXPECT_EQ(back.RoofCnt(3), 2);
}

}  // namespace
}  // namespace hx
