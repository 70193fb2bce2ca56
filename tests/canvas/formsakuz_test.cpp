// The canvas window inside the main window, driven with real mouse events.
// Set HALVEX_CANVAS_SHOT to a PNG path to keep a picture of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/ui/mainwindow.h"
#include "base/twips.h"
#include "canvas/primitives.h"
#include "canvas/ui/formsakuz.h"
#include "platform/imagepicturebox.h"
#include "support/scripted_ui.h"

namespace hx {
namespace {

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton b = Qt::NoButton) {
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent e(type, at, global, b, type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(b),
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// The widget pixel of a canvas point.
QPoint pixelOf(PlanCanvas& c, float x, float y) {
  const QPointF p = c.pic().toPixel(x, y);
  return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

TEST(FormSakuz, OpensBesideAPanelTracksTheMouseAndZooms) {
  AppState st;
  MainFrame frame;
  test::ScriptedUi ui;
  st.ModuleLen = 1820;
  st.CurStage = 0;
  st.ScaleIdx = 1;
  PlanCanvas canvas(st, frame, ui, std::make_unique<ImagePictureBox>());  // outlives its window
  MainWindow w(st, frame, ui);
  w.resize(1000, 720);
  w.show();
  frame.showStageFields(true);

  // A stand-in for the drawing tool panel: 1590 twips wide at the left.
  auto* panel = new QWidget(w.workArea());
  panel->setGeometry(0, 0, px(1590), px(w.heightTwips() - 1590));
  auto* v = new QVBoxLayout(panel);
  for (const char* t : {"下書線", "壁", "柱", "引違い", "ドア"}) v->addWidget(new QLabel(QString::fromUtf8(t)));
  v->addStretch();
  panel->show();

  std::vector<std::pair<float, float>> got;
  canvas.stages.registerStage(0, [&] { frame.setMsg(QStringLiteral("◎始点を指示して下さい｡")); },
                              [&] { got.emplace_back(st.PickX, st.PickY); });
  canvas.hooks.HeimDsp = [&] {
    canvas.HeimDspFrame();
    // A few walls so that the picture has a plan on it.
    canvas.pic().drawWidth = 2;
    PLine(canvas.pic(), 0, 0, 3840, 0, 0);
    PLineTo(canvas.pic(), 3840, 2880, 0);
    PLineTo(canvas.pic(), 0, 2880, 0);
    PLineTo(canvas.pic(), 0, 0, 0);
    canvas.pic().drawWidth = 1;
    PArc(canvas.pic(), 1920, 2880, 480, 0, 3.1416, 9);
    st.CurStep = 0;
  };
  FormSakuz* form = FormSakuz::SakuzOpen(canvas, w);
  w.fitChildren = [&] { form->fitToMain(w); };
  EXPECT_EQ(st.SakuzShown, 1);
  EXPECT_EQ(st.ZoomState, 2.0f);
  canvas.ReDsp();  // as after the main window's resize: the whole view
  QApplication::processEvents();
  EXPECT_EQ(form->x(), px(1590));
  EXPECT_EQ(form->width(), px(w.widthTwips() - 1780));
  EXPECT_FALSE(form->hscroll()->isEnabled() && form->hscroll()->maximum() > 0);

  // A line: two clicks reach the executor; the cross-hair and the band show.
  st.CurCmd = 1;
  st.CurPtKind = 1;
  QWidget* pic = form->picture3();
  mouse(pic, QEvent::MouseMove, pixelOf(canvas, -16, -9));
  mouse(pic, QEvent::MouseButtonPress, pixelOf(canvas, -16, -9), Qt::LeftButton);
  EXPECT_EQ(st.CurStep, 1);
  EXPECT_EQ(st.PtX(1), -16);
  mouse(pic, QEvent::MouseMove, pixelOf(canvas, 488, 255));  // on the 24-unit lattice of the view
  EXPECT_EQ(st.PickX, 488);
  EXPECT_EQ(st.PickY, 255);
  EXPECT_EQ(frame.Msg, QStringLiteral("◎始点を指示して下さい｡"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label2_2"))->text(), QStringLiteral("9555"));
  const QImage& surface = dynamic_cast<ImagePictureBox&>(canvas.pic()).surface();
  const QPoint c = pixelOf(canvas, 488, 255);
  const int row = dynamic_cast<ImagePictureBox&>(canvas.pic()).pixelOf(488, 255).y();
  int red = 0;
  for (int x = 0; x < surface.width(); ++x) red += surface.pixel(x, row) == qRgb(255, 0, 0);
  EXPECT_GT(red, surface.width() / 2);  // the cross-hair across the view
  QApplication::processEvents();
  if (const QByteArray shot = qgetenv("HALVEX_CANVAS_SHOT"); !shot.isEmpty())
    w.grab().save(QString::fromLocal8Bit(shot));
  mouse(pic, QEvent::MouseButtonPress, c, Qt::LeftButton);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::make_pair(488.f, 255.f));

  // A scaled screen puts the mouse between whole pixels: anywhere on a
  // pixel reads its corner, so the snap never goes a step further.
  std::vector<QPoint> line;  // a row and a column of the view
  for (int x = 0; x < pic->width(); ++x) line.emplace_back(x, c.y());
  for (int y = 0; y < pic->height(); ++y) line.emplace_back(c.x(), y);
  for (QPoint p : line) {
    mouse(pic, QEvent::MouseMove, p);
    const std::pair<float, float> whole(st.PickX, st.PickY);
    mouse(pic, QEvent::MouseMove, QPointF(p) + QPointF(0.9, 0.9));
    ASSERT_EQ(std::make_pair(st.PickX, st.PickY), whole) << p.x() << "," << p.y();
  }

  // Every point kind through real clicks, in pixels of the view.
  st.ScaleIdx = 6;
  const struct {
    int16_t kind;
    std::vector<QPoint> clicks;
    size_t calls;
  } kinds[] = {{0, {{100, 100}}, 1},
               {1, {{100, 100}, {200, 120}}, 1},
               {2, {{100, 100}, {200, 160}}, 1},
               {3, {{100, 100}, {200, 100}, {150, 150}}, 1},
               {4, {{150, 150}, {190, 170}}, 1},
               {5, {{120, 80}}, 1},
               {6, {{100, 100}, {200, 100}, {150, 180}, {100, 100}}, 1},
               {7, {{60, 60}}, 1}};
  for (const auto& k : kinds) {
    got.clear();
    canvas.Croff();
    st.CurPtKind = k.kind;
    st.CurStep = 0;
    for (QPoint p : k.clicks) {
      mouse(pic, QEvent::MouseMove, p);
      mouse(pic, QEvent::MouseButtonPress, p, Qt::LeftButton);
    }
    EXPECT_EQ(got.size(), k.calls) << k.kind;
    if (k.kind == 6) st.CurStep = 0;
  }

  // 拡大, two corners, then 全体 back to the whole view.
  form->command(2)->click();
  EXPECT_EQ(st.CurCmd, 88);
  EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("Combo1"))->currentIndex(), 0);
  for (QPoint p : {pixelOf(canvas, -16, -9), pixelOf(canvas, 464, 327)}) {
    mouse(pic, QEvent::MouseMove, p);
    mouse(pic, QEvent::MouseButtonPress, p, Qt::LeftButton);
  }
  EXPECT_EQ(st.ZoomState, 2.0f);
  EXPECT_EQ(st.CurCmd, 1);
  EXPECT_GT(form->hscroll()->maximum(), 0);
  EXPECT_LT(pic->x(), 0);
  QApplication::processEvents();
  if (const QByteArray shot = qgetenv("HALVEX_CANVAS_SHOT"); !shot.isEmpty())
    w.grab().save(QString::fromLocal8Bit(shot).replace(QStringLiteral(".png"), QStringLiteral("-zoom.png")));
  form->hscroll()->setValue(20);
  EXPECT_EQ(pic->x(), int(std::floor(-(canvas.layout().picWidth / 200.0) * 20 / 15)));
  form->command(1)->click();
  EXPECT_EQ(st.ZoomState, 0.0f);
  EXPECT_EQ(pic->x(), 0);

  // Closed by the program: no question.
  st.UnloadOk = 1;
  QPointer<FormSakuz> closing(form);
  form->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(st.SakuzShown, 0);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace hx
