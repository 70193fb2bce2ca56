// A whole session of the CG symbol stage in the main window: picture panels
// (one with the default picture, one transparent), a column, a triangle, a
// beam, a dimension line and a sofa from the shipped symbols, each placed
// with mouse events on the canvas window and clicks on the panel; a face
// cut and deletions by point and by area; then saved, read back alike and
// built into the scene. Set HALVEX_KIGO_SHOT to a PNG path to keep a picture
// of the window before the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "catalogue/ui/formmuki.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "stage_session.h"
#include "stages/cgsymbols/kigopanel.h"
#include "stages/cgsymbols/kigostage.h"
#include "stages/cgsymbols/ui/formkigo.h"
#include "stages/cgsymbols/ui/kigowiring.h"

namespace hx {
namespace {

using test::mouse;

using PanelRow = std::array<float, 10>;

std::vector<std::pair<PanelRow, QString>> livePanels(const AppState& st, int floor) {
  std::vector<std::pair<PanelRow, QString>> rows;
  for (int i = 1; i <= st.CgPanelCnt(floor); ++i) {
    if (st.CgPanelTbl(9, floor, i) == 0) continue;
    PanelRow r;
    for (int f = 0; f < 10; ++f) r[size_t(f)] = st.CgPanelTbl(f + 1, floor, i);
    rows.emplace_back(r, st.CgPanelFile(floor, i));
  }
  return rows;
}

std::vector<std::array<int, 8>> liveElems(const AppState& st, int floor) {
  std::vector<std::array<int, 8>> rows;
  for (int i = 1; i < st.KigoElemCnt(floor); ++i) {
    if (st.KigoElemTbl(5, floor, i) == 0) continue;
    std::array<int, 8> r;
    for (int f = 0; f < 8; ++f) r[size_t(f)] = st.KigoElemTbl(f + 1, floor, i);
    rows.push_back(r);
  }
  return rows;
}

int countKind(const AppState& st, int kind) {
  int n = 0;
  for (const auto& r : liveElems(st, 1)) n += r[4] == kind;
  return n;
}

TEST(KigoSession, PlacesCutsDeletesSavesAndBuilds) {
  test::StageSession s(QStringLiteral("CG"));
  auto& st = s.st;
  auto& ui = s.ui;
  // The shipped symbols and the two default pictures in the program folder.
  s.dir.write(QStringLiteral("MULPDAT.qzk"), [] {
    QFile f(QStringLiteral(HALVEX_BUILD_APPDIR "/MULPDAT.qzk"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }());
  for (const char* folder : {"CG部品/外壁", "CG部品/透明用"}) QDir(s.dir.host()).mkpath(QString::fromUtf8(folder));
  QImage wall(16, 16, QImage::Format_RGB32), gate(16, 16, QImage::Format_RGB32);
  wall.fill(QColor(150, 90, 60));
  gate.fill(Qt::white);
  ASSERT_TRUE(wall.save(s.dir.host(QStringLiteral("CG部品/外壁/壁08-1.bmp")), "BMP"));
  ASSERT_TRUE(gate.save(s.dir.host(QStringLiteral("CG部品/透明用/門扉.bmp")), "BMP"));
  st.PanelPicWall = st.AppDir + QStringLiteral("CG部品\\外壁\\壁08-1.bmp");
  st.PanelPicClear = st.AppDir + QStringLiteral("CG部品\\透明用\\門扉.bmp");
  st.PanelPic = st.PanelPicWall;

  attachKigoStage(s.canvas, s.draw, st, ui, s.frame);
  s.hooks.kigoShowHeights = wireKigoPanel(s.canvas, s.draw, st, s.frame, ui, {}, {});
  s.shell.stageSwitch(3);
  ASSERT_EQ(st.CurStage, 3);
  auto* form = qobject_cast<FormKigo*>(s.host.panel());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(s.sakuz);
  EXPECT_TRUE(ui.boxes.empty()) << "the default picture loads";
  st.ScaleIdx = 6;  // no snapping
  const int16_t top = st.KigoOpt(1), level = st.KigoOpt(3);
  EXPECT_EQ(form->text1(0)->text(), QString::number(top - level));

  // A floor move shows the new floor's heights from its floor level.
  st.KihonSet(9) = 2;
  form->option2(1)->click();
  EXPECT_EQ(form->text1(0)->text(), QString::number(top));
  s.shell.floorUp();
  ASSERT_EQ(st.CurFloor, 2);
  EXPECT_TRUE(form->option2(0)->isChecked());
  const int base2 = st.KihonSet(1) + st.KihonSet(2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->text1(i)->text(), QString::number(st.KigoOpt(i + 1) - base2)) << i;
  s.shell.floorDown();
  ASSERT_EQ(st.CurFloor, 1);
  EXPECT_EQ(form->text1(0)->text(), QString::number(top - level));

  QWidget* pic = s.sakuz->picture3();
  auto clickAt = [&](float x, float y) {
    mouse(pic, QEvent::MouseMove, s.pixelOf(x, y));
    st.PickX = x;
    st.PickY = y;
    mouse(pic, QEvent::MouseButtonPress, s.pixelOf(x, y), Qt::LeftButton);
  };
  auto kindOf = [&](int n) { return int(st.CgPanelTbl(9, 1, n)); };

  // A picture panel with the default picture, then a transparent one.
  clickAt(20, 20);
  clickAt(116, 20);
  ASSERT_EQ(st.CgPanelCnt(1), 1);
  EXPECT_EQ(kindOf(1), 1);
  EXPECT_EQ(st.CgPanelFile(1, 1), st.PanelPicWall);
  form->check1()->click();
  clickAt(20, 60);
  clickAt(116, 60);
  EXPECT_EQ(kindOf(2), 3);
  EXPECT_EQ(st.CgPanelFile(1, 2), st.PanelPicClear);
  EXPECT_EQ(st.CgPanelTbl(10, 1, 2), 1);

  // A column, a triangle and a beam.
  form->option3(3)->click();
  EXPECT_EQ(st.CurPtKind, 5);
  clickAt(150, 150);
  EXPECT_EQ(kindOf(3), 5);
  EXPECT_EQ(st.CgPanelFile(1, 3), QStringLiteral(" 39372"));
  form->option3(5)->click();
  EXPECT_FALSE(form->check1()->isChecked());
  clickAt(20, 120);
  clickAt(116, 120);
  clickAt(60, 200);
  EXPECT_EQ(kindOf(4), 8);
  form->option3(4)->click();
  {
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QCoreApplication::sendEvent(form->text1(3), &in);
    form->text1(3)->setText(QStringLiteral("2600"));
    QCoreApplication::sendEvent(form->text1(3), &out);
  }
  clickAt(200, 20);
  clickAt(200, 116);
  EXPECT_EQ(kindOf(5), 6);
  EXPECT_EQ(st.CgPanelTbl(7, 1, 5), level);
  EXPECT_EQ(st.CgPanelTbl(6, 1, 5), level + 2600 + 90);

  // A dimension line along the top.
  form->option1(3)->click();
  EXPECT_EQ(st.CurCmd, 11);
  clickAt(20, 250);
  clickAt(116, 250);
  clickAt(60, 270);
  EXPECT_EQ(countKind(st, 10), 1);
  EXPECT_EQ(countKind(st, 4), 3);

  // A sofa from the shipped symbols, picked in the picker.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<FormMuKi*>(QApplication::activeModalWidget());
    if (!dlg) {
      ADD_FAILURE() << "no picker";
      return;
    }
    dlg->list()->setCurrentRow(14);
    dlg->turnButton(0)->click();
  });
  form->option1(8)->click();
  EXPECT_TRUE(form->label3()->text().startsWith(QStringLiteral("15")));
  EXPECT_EQ(st.CurCmd, 15);
  EXPECT_EQ(st.CurPtKind, 5);
  const int before = st.KigoElemCnt(1);
  ui.answers = {mb::Yes};
  clickAt(300, 200);
  EXPECT_EQ(ui.boxes.back().text, kigoMulpAsk());
  EXPECT_EQ(st.KigoElemCnt(1), before + 4) << "the sofa's four boxes";
  EXPECT_EQ(countKind(st, 14), 4);
  EXPECT_EQ(st.KigoElemTbl(8, 1, before), 15);

  s.keepShot("KIGO");

  // A face cut over the sofa's left half takes its arm; the dimension line
  // crossing the rectangle stays whole.
  form->option1(7)->click();
  clickAt(295, 100);
  clickAt(310, 205);
  EXPECT_EQ(countKind(st, 14), 3);
  // The value by a click on it, the transparent panel by a click on its line,
  // the column by a rectangle.
  form->option1(5)->click();
  clickAt(68, 240);
  EXPECT_EQ(countKind(st, 10), 0);
  form->option1(2)->click();
  clickAt(60, 60);
  EXPECT_EQ(kindOf(2), 0);
  form->option1(1)->click();
  clickAt(140, 140);
  clickAt(160, 160);
  EXPECT_EQ(kindOf(3), 0);
  EXPECT_EQ(kindOf(1), 1);

  const auto panels = livePanels(st, 1);
  const auto elems = liveElems(st, 1);
  ASSERT_EQ(panels.size(), 3u);
  ui.answers = {mb::Yes};
  s.shell.saveAndEnd();
  EXPECT_EQ(st.CurStage, 99);
  AppState back;
  ASSERT_TRUE(s.reload(back));
  EXPECT_EQ(livePanels(back, 1), panels);
  EXPECT_EQ(liveElems(back, 1), elems);

  // The scene: the panels with the fittings, the furniture with the house.
  initCgState(back, back.AppDir);
  back.CgSwitch(17) = 1;
  back.CgSwitch(5) = 1;
  cg::SceneBuilder builder;
  cg::BuildInput in{back, ui, nullptr, nullptr, [](SceneScope&, UiPort&) { return true; }};
  auto ctx = builder.CGbild(in);
  ASSERT_TRUE(ctx);
  EXPECT_EQ(ctx->ClearPanelMB->GetVertexCount(), 0);
  // Picture panel, triangle and beam.
  EXPECT_EQ(ctx->FittingMB->GetVertexCount(), 8 + 6 + 8);
  bool textured = false;
  for (const auto& f : ctx->FittingMB->faces()) textured = textured || f.texture;
  EXPECT_TRUE(textured);
  EXPECT_GE(ctx->HouseMB->GetVertexCount(), 3 * 8) << "three boxes of the sofa";
}

}  // namespace
}  // namespace hx
