// The grid as the canvas window shows it, pointed at with the mouse: where a
// pixel spans more than one canvas unit (the whole view; the double view in a
// small window) as where it spans less, every pixel of every drawn grid line
// reads, as the window reads a pixel and the canvas snaps, as that very line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "app/state.h"
#include "canvas/coords.h"
#include "canvas/plancanvas.h"
#include "canvas/ui/formsakuz.h"
#include "platform/imagepicturebox.h"
#include "platform/mainframe.h"
#include "support/scripted_ui.h"

namespace hx {
namespace {

constexpr QRgb kGrid = qRgb(204, 204, 204);

bool isGrid(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFFu) == (kGrid & 0xFFFFFFu); }

// The rows (or columns) along which a grid line runs: a dotted line covers
// about half of its row, crossing lines only a few pixels of it.
std::vector<int> lineRows(const QImage& img, bool rows) {
  const int n = rows ? img.height() : img.width(), len = rows ? img.width() : img.height();
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    int on = 0;
    for (int j = 0; j < len; ++j) on += rows ? isGrid(img, j, i) : isGrid(img, i, j);
    if (on * 10 > len * 3) out.push_back(i);
  }
  return out;
}

void moveTo(QWidget* w, QPoint at) {
  QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST(GridSnap, EveryPixelOfADrawnGridLineSnapsOntoThatLine) {
  // Main windows (frame, twips) from the designed size to a large screen.
  const struct Case {
    const char* name;
    int mainWidth, mainHeight;
    bool doubleView;
  } cases[] = {
      {"designed size, whole view", 8985, 6780, false},
      {"designed size, double view", 8985, 6780, true},
      {"800x600, whole view", 12000, 9000, false},
      {"1024x768, whole view", 15360, 11520, false},
      {"1024x768, double view", 15360, 11520, true},
      {"1280x1024, whole view", 19200, 15360, false},
      {"1920x1080, whole view", 28800, 16200, false},
      {"1920x1080, double view", 28800, 16200, true},
  };
  // The pitches "1/1", "1/2" and "1/4": each longer than a pixel of any view.
  const int16_t pitches[] = {0, 1, 2};

  for (const Case& c : cases) {
    AppState st;
    MainFrame frame;
    test::ScriptedUi ui;
    st.ModuleLen = 1820;
    st.CurStage = 0;
    PlanCanvas canvas(st, frame, ui, std::make_unique<ImagePictureBox>());
    canvas.stages.registerStage(0, [&] { frame.setMsg(QStringLiteral("◎始点を指示して下さい｡")); }, [] {});
    FormSakuz form(canvas, nullptr);
    canvas.SakuzOpen(c.mainWidth, c.mainHeight);
    if (!c.doubleView) canvas.ZoomAll();
    ASSERT_EQ(st.ZoomState, c.doubleView ? 2.0f : 0.0f) << c.name;
    canvas.DspInit();
    const QImage drawn = dynamic_cast<ImagePictureBox&>(canvas.pic()).surface().copy();

    // The lines lie every 48 units from the plan's top-left corner; the last
    // ones lie on the far edges, beyond the picture.
    const std::vector<int> rows = lineRows(drawn, true), cols = lineRows(drawn, false);
    const int64_t rowLines = std::llround((PlanBottom - PlanTop) / Lattice), colLines = std::llround((PlanRight - PlanLeft) / Lattice);
    ASSERT_EQ(int64_t(rows.size()), rowLines) << c.name;
    ASSERT_EQ(int64_t(cols.size()), colLines) << c.name;
    const double unitsPerPixel = (PlanRight - PlanLeft) / drawn.width();

    st.CurCmd = 1;
    st.CurPtKind = 1;
    for (int16_t pitch : pitches) {
      st.ScaleIdx = pitch;
      st.CurStep = 0;
      // Each line's pixels as the mouse reads them, counted per line: every
      // pixel through the window's reading of a pixel and the canvas's snap,
      // and the line's first pixel as a real mouse move on the window.
      const int p = snapPitch(st.CurCmd, st.ScaleIdx);
      const PictureBox& pb = canvas.pic();
      int pixels = 0, off = 0, linesOff = 0;
      QString first;
      auto check = [&](bool horizontal, size_t k, const std::vector<QPoint>& on) {
        const float line = horizontal ? PlanTop + Lattice * float(k) : PlanLeft + Lattice * float(k);
        int missed = 0;
        auto miss = [&](QPoint at, float got, const char* how) {
          ++missed;
          if (first.isEmpty())
            first = QStringLiteral("pixel (%1, %2) of the line at %3 reads %4 (%5)")
                        .arg(at.x())
                        .arg(at.y())
                        .arg(line)
                        .arg(got)
                        .arg(QLatin1String(how));
        };
        for (QPoint at : on) {
          const QPointF u = pb.cornerOf(at);
          const float got = horizontal ? snapCoord(float(u.y()), float(pb.scaleTop()), p)
                                       : snapCoord(float(u.x()), float(pb.scaleLeft()), p);
          if (got != line) miss(at, got, "snapped");
        }
        if (!on.empty()) {
          moveTo(form.picture3(), on.front());
          const float got = horizontal ? st.PickY : st.PickX;
          if (got != line) miss(on.front(), got, "mouse move");
        }
        pixels += int(on.size());
        off += missed;
        linesOff += missed > 0;
      };
      for (size_t k = 0; k < rows.size(); ++k) {
        std::vector<QPoint> on;
        for (int x = 0; x < drawn.width(); ++x)
          if (isGrid(drawn, x, rows[k])) on.emplace_back(x, rows[k]);
        check(true, k, on);
      }
      for (size_t k = 0; k < cols.size(); ++k) {
        std::vector<QPoint> on;
        for (int y = 0; y < drawn.height(); ++y)
          if (isGrid(drawn, cols[k], y)) on.emplace_back(cols[k], y);
        check(false, k, on);
      }
      EXPECT_GT(pixels, 0);
      EXPECT_EQ(off, 0) << c.name << ", pitch " << snapPitch(1, pitch) << ", " << unitsPerPixel
                        << " units a pixel: " << off << " of " << pixels << " pixels on " << linesOff << " of "
                        << rows.size() + cols.size() << " lines; " << first.toStdString();
    }
  }
}

}  // namespace
}  // namespace hx
