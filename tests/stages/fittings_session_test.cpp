// A whole editing session of the fittings stage in the main window: the
// plan opened from the plan menu, a sash given its heights, a screen and
// storm shutters, an internal fitting picked from the catalogue with its
// preview, an entrance door with its lowered inner height and a side piece,
// each set with mouse events on the canvas window and clicks on the panel,
// then saved and read back. Set HALVEX_FITTINGS_SHOT to a PNG path to keep a
// picture of the window before the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "app/shellcmds.h"
#include "app/startup.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "canvas/ui/formsakuz.h"
#include "catalogue/ui/previewbox.h"
#include "fittings_fixture.h"
#include "stage_session.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "platform/imagepicturebox.h"
#include "stages/fittings/fitstage.h"
#include "stages/fittings/ui/fittingswiring.h"
#include "stages/fittings/ui/formmuta.h"
#include "stages/fittings/ui/formtategu.h"

namespace hx {
namespace {

using test::mouse;

void leave(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(w, &out);
}

using Row = std::array<int, 9>;

std::vector<Row> elemRows(const AppState& st, int floor) {
  std::vector<Row> rows;
  for (int i = 1; i < st.PlanElemCnt(floor); ++i) {
    Row r;
    for (int f = 0; f < 9; ++f) r[static_cast<size_t>(f)] = st.PlanElemTbl(f + 1, floor, i);
    rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Counts the pixels of a colour on a preview.
int pixelsOf(PreviewBox* b, QRgb c) {
  const QImage& img = static_cast<ImagePictureBox&>(b->surface()).surface();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
  return n;
}

// Answers the picker once it is up: a row, a look at its preview, 決定.
void pickOnceShown(int row, int* magenta, QString* entry) {
  QTimer::singleShot(0, [=] {
    auto* dlg = qobject_cast<FormMuTa*>(QApplication::activeModalWidget());
    if (!dlg) {
      ADD_FAILURE() << "no picker";
      return;
    }
    dlg->list()->setCurrentRow(row);
    *magenta = pixelsOf(dlg->preview(), paletteColor(5));
    *entry = dlg->entryBox()->text();
    dlg->decideButton()->click();
  });
}

TEST(FittingSession, SetSashDoorsAndFittingsThenSave) {
  test::StageSession s(QStringLiteral("FS"));
  auto& dir = s.dir;
  auto& st = s.st;
  auto& frame = s.frame;
  auto& ui = s.ui;
  auto& host = s.host;
  auto& shell = s.shell;
  auto& canvas = s.canvas;
  auto& sakuz = s.sakuz;
  dir.write(QStringLiteral("MUTGDAT.qzk"), test::shippedCatalogue());
  attachFittingsStage(canvas, st, ui, frame);
  wireFittingsPanel(canvas, st, frame, ui, {});

  shell.stageSwitch(2);
  ASSERT_EQ(st.CurStage, 2);
  auto* form = qobject_cast<FormTategu*>(host.panel());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(sakuz);
  EXPECT_TRUE(frame.menus.checked(QStringLiteral("Fmenu22")));
  st.ScaleIdx = 6;  // no snapping

  // The openings the drawing stage left: a two-panel sash on the south wall
  // of a room, an inner door, an entrance door and a door beside it.
  auto put = [&](std::array<int, 9> v) {
    const int n = st.PlanElemCnt(1);
    for (int k = 0; k < 9; ++k) st.PlanElemTbl(k + 1, 1, n) = static_cast<int16_t>(v[static_cast<size_t>(k)]);
    st.PlanElemCnt(1) = static_cast<int16_t>(n + 1);
    return n;
  };
  const int sash = put({480, 1920, 1440, 1920, 2, 2000, 0, 0, 0});
  const int inner = put({1920, 480, 1920, 1200, 4, 10000, 0, 0, 0});
  const int entrance = put({2400, 1920, 3120, 1920, 4, 0, 0, 0, 0});
  const int side = put({3120, 1920, 3360, 1920, 4, 11000, 0, 0, 0});
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8}) st.RoomTbl(k, 1, 1) = std::array<int16_t, 8>{0, 0, 1920, 1920, 2, 0, 0, 0}[k - 1];
  st.RoomCnt(1) = 2;
  canvas.HeimDsp();
  QApplication::processEvents();

  QWidget* pic = sakuz->picture3();
  auto at = [&](float x, float y) { return s.pixelOf(x, y); };
  auto clickAt = [&](float x, float y) {
    mouse(pic, QEvent::MouseMove, at(x, y));
    st.PickX = x;
    st.PickY = y;
    mouse(pic, QEvent::MouseButtonPress, at(x, y), Qt::LeftButton);
  };
  auto elem = [&](int e) {
    return std::array<int, 3>{st.PlanElemTbl(6, 1, e), st.PlanElemTbl(7, 1, e), st.PlanElemTbl(8, 1, e)};
  };

  // The sash: 6.5 尺 high with its head at 2000 mm, a screen and a left storm shutter.
  mouse(pic, QEvent::MouseMove, at(10, 10));
  EXPECT_EQ(frame.Msg, QStringLiteral("◎外部建具に設定する建具を指示して下さい｡"));
  form->text1(0)->setText(QStringLiteral("6.5"));
  leave(form->text1(0));
  EXPECT_EQ(form->text2(0)->text(), QStringLiteral("1970"));
  form->text2(1)->setText(QStringLiteral("2000"));
  leave(form->text2(1));
  EXPECT_EQ(form->text1(1)->text(), QStringLiteral("6.6"));
  for (int b : {0, 3}) form->check1(b)->click();
  ui.answers = {mb::Ok};
  clickAt(96, 192);
  // The room lies on the -y side: side 0, the left shutter stored as "1".
  EXPECT_EQ(elem(sash), (std::array<int, 3>{2017, 1970, 2000}));
  EXPECT_EQ(ui.boxes.back().text, QStringLiteral("◎設定内容に設定します。"));

  // An internal fitting picked from the catalogue, set on the inner door.
  int magenta = 0;
  QString entry;
  pickOnceShown(4, &magenta, &entry);
  form->option1(1)->click();
  EXPECT_EQ(entry, QStringLiteral("05ｸﾗｼｯｸD3 "));
  EXPECT_GT(magenta, 20) << "the preview shows the frame";
  EXPECT_EQ(form->label5(0)->text(), entry);
  EXPECT_EQ(st.CurCmd, 1);
  form->text2(0)->setText(QStringLiteral("2000"));
  leave(form->text2(0));
  ui.answers = {mb::Ok};
  clickAt(192, 84);
  EXPECT_EQ(elem(inner), (std::array<int, 3>{10005, -2000, -2000}));

  // An entrance door, its inner height lowered by the foundation (500 mm).
  pickOnceShown(2, &magenta, &entry);
  form->option1(2)->click();
  EXPECT_EQ(form->label5(1)->text(), QStringLiteral("03ｶﾞﾚｼﾞ3  "));
  form->text2(0)->setText(QStringLiteral("2100"));
  leave(form->text2(0));
  form->text2(1)->setText(QStringLiteral("2300"));
  leave(form->text2(1));
  ui.answers = {mb::Ok, mb::Yes};
  clickAt(276, 192);
  EXPECT_EQ(elem(entrance), (std::array<int, 3>{83, 2100, 1880}));

  // The side piece beside it.
  form->option1(3)->click();
  ui.answers = {mb::Ok};
  clickAt(324, 192);
  EXPECT_EQ(elem(side), (std::array<int, 3>{11044, 2100, 2300}));

  s.keepShot("FITTINGS");

  const std::vector<Row> before = elemRows(st, 1);
  ui.answers = {mb::Yes};
  shell.saveAndEnd();
  EXPECT_EQ(st.CurStage, 99);
  AppState back;
  ASSERT_TRUE(s.reload(back));
  EXPECT_EQ(elemRows(back, 1), before);
}

}  // namespace
}  // namespace hx
