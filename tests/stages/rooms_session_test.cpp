// A whole editing session of the room stage in the main window: the plan
// opened from the plan menu, rooms, a stair and a deletion entered with mouse
// events on the canvas window and clicks on the room panel, then saved and
// read back. Set HALVEX_ROOMS_SHOT to a PNG path to keep a picture of the
// window before the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>

#include "app/shellcmds.h"
#include "app/startup.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "canvas/ui/formsakuz.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "platform/imagepicturebox.h"
#include "stages/rooms/roomstage.h"
#include "stages/rooms/stairs.h"
#include "stages/rooms/ui/formheya.h"
#include "stages/rooms/ui/roomwiring.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "stage_session.h"

namespace hx {
namespace {

using test::mouse;

using Row = std::array<int, 8>;

std::vector<Row> roomRows(const AppState& st, int floor) {
  std::vector<Row> rows;
  for (int i = 1; i < st.RoomCnt(floor); ++i) {
    Row r;
    for (int f = 0; f < 8; ++f) r[static_cast<size_t>(f)] = st.RoomTbl(f + 1, floor, i);
    if (r[4] != 0) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST(RoomSession, EnterRoomsAStairDeleteAndSave) {
  test::StageSession s(QStringLiteral("RS"), QStringLiteral("\\prog\\"));
  auto& st = s.st;
  auto& frame = s.frame;
  auto& ui = s.ui;
  auto& host = s.host;
  auto& shell = s.shell;
  auto& canvas = s.canvas;
  auto& sakuz = s.sakuz;
  auto& draw = s.draw;
  attachRoomStage(canvas, draw, st, ui, frame);
  wireRoomPanel(canvas, st, frame, ui);

  shell.stageSwitch(1);
  ASSERT_EQ(st.CurStage, 1);
  auto* form = qobject_cast<FormHeya*>(host.panel());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(sakuz);
  EXPECT_TRUE(frame.menus.checked(QStringLiteral("Fmenu20")));
  st.ScaleIdx = 6;  // no snapping
  QApplication::processEvents();

  QWidget* pic = sakuz->picture3();
  auto at = [&](float x, float y) { return s.pixelOf(x, y); };
  // The pointer moves to the pixel of the point; the point itself is taken
  // exactly, as the snap would give it.
  auto clickAt = [&](float x, float y) {
    mouse(pic, QEvent::MouseMove, at(x, y));
    EXPECT_NEAR(st.PickX, x, 2);
    EXPECT_NEAR(st.PickY, y, 2);
    st.PickX = x;
    st.PickY = y;
    mouse(pic, QEvent::MouseButtonPress, at(x, y), Qt::LeftButton);
  };

  // A 和室 of three half modules square: the room, its mats and its name.
  mouse(pic, QEvent::MouseMove, at(10, 10));
  EXPECT_EQ(frame.Msg, QStringLiteral("室名設定領域の対角の始点を指示して下さい。"));
  clickAt(0, 0);
  clickAt(144, 144);
  ASSERT_EQ(st.RoomCnt(1), 2);
  EXPECT_EQ(st.RoomTbl(3, 1, 1), 1440);
  EXPECT_EQ(st.KigoElemCnt(1), 7);

  // A 押入 beside it.
  form->combo1()->setCurrentIndex(3);
  form->combo1()->activated(3);
  clickAt(144, 0);
  clickAt(240, 96);
  ASSERT_EQ(st.RoomCnt(1), 3);
  EXPECT_EQ(st.RoomTbl(5, 1, 2), 1);

  // A straight stair of ten steps going down from step 3.
  form->option1(1)->click();
  form->combo2()->setCurrentIndex(1);
  form->combo2()->activated(1);
  form->text1()->setText(QStringLiteral("3"));
  ui.inputs[QStringLiteral("FormDansu")] = {QStringLiteral("10")};
  clickAt(288, 0);
  clickAt(384, 0);
  clickAt(288, 192);
  ASSERT_EQ(st.RoomCnt(1), 3 + 1 + 10);
  TreadFields f;
  for (int k = 0; k < 8; ++k) f[static_cast<size_t>(k)] = st.RoomTbl(k + 1, 1, 4);
  EXPECT_EQ(decodeTread(f).step, 3);
  EXPECT_TRUE(decodeTread(f).down);

  // Delete the closet and its marks.
  form->option1(2)->click();
  clickAt(144, 0);
  clickAt(240, 96);
  EXPECT_EQ(st.RoomTbl(5, 1, 2), 0);

  // Number the Japanese room.
  form->option1(3)->click();
  form->combo3()->setCurrentIndex(1);
  form->combo3()->activated(1);
  clickAt(48, 48);
  EXPECT_EQ(st.RoomTbl(8, 1, 1), 11);

  s.keepShot("ROOMS");

  const std::vector<Row> before = roomRows(st, 1);
  ASSERT_EQ(before.size(), 12u);
  ui.answers = {mb::Yes};
  shell.saveAndEnd();
  EXPECT_EQ(st.CurStage, 99);

  AppState back;
  ASSERT_TRUE(s.reload(back));
  EXPECT_EQ(roomRows(back, 1), before);
  int mats = 0;
  for (int i = 1; i < back.KigoElemCnt(1); ++i) mats += back.KigoElemTbl(5, 1, i) == 6;
  EXPECT_EQ(mats, 4);
}

}  // namespace
}  // namespace hx
