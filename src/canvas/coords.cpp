#include "canvas/coords.h"

#include <algorithm>

#include <cmath>
#include <utility>

#include "base/vb.h"
#include "plan/units.h"

namespace hx {

int snapPitch(int16_t curCmd, int16_t scaleIdx) {
  if (curCmd == ZoomCmd) return Lattice;
  switch (scaleIdx) {
    case 0: return 48;
    case 1: return 24;
    case 2: return 12;
    case 3: return 8;
    case 4: return 4;
    default: return scaleIdx < 6 ? 2 : 0;
  }
}

float snapCoord(float v, float base, int pitch) {
  if (pitch <= 0) return v;
  float t = v - base;
  t += static_cast<float>(pitch - 1);
  return base + static_cast<float>(pitch * idiv(static_cast<double>(t), static_cast<double>(pitch)));
}

float latticeSnap(float v, float base, int k) {
  float t = v - base;
  t += static_cast<float>(k);
  return base + static_cast<float>(Lattice * idiv(static_cast<double>(t), static_cast<double>(Lattice)));
}

int16_t storedUnits(float canvas) { return to16(static_cast<int64_t>(roundEven(static_cast<double>(canvas * 10.0f)))); }

Readout readout(const CanvasState& st, int moduleLen) {
  double x, y, t;
  if (st.CurStep < 1) {
    x = st.PickX;
    y = st.PickY;
    t = 0;
  } else {
    const float dx = std::abs(st.PtX(1) - st.PickX);
    const float dy = std::abs(st.PtY(1) - st.PickY);
    x = dx;
    y = dy;
    t = std::floor(std::sqrt(x * x + y * y));
  }
  const double mm = mmPerCanvas(moduleLen);
  const QString mask = QStringLiteral("#####0");
  return {format(mm * x, mask), format(mm * y, mask), format(mm * t, mask)};
}

int whole48(double twips) { return static_cast<int>(idiv(static_cast<int64_t>(roundEven(twips)), int64_t{48}) * 48); }

PictureSize wholeViewSize(int formWidth) {
  const double w = formWidth - 300;
  return {whole48(w), whole48(0.7 * w)};
}

PictureSize doubleViewSize(int formWidth) {
  const double w = formWidth - 300;
  return {whole48(2 * w), whole48(0.7 * 2 * w)};
}

ZoomWindow zoomWindow(float px1, float py1, float px2, float py2, float left, float top, float aspect) {
  ZoomWindow z;
  if (px1 > px2) std::swap(px1, px2);
  if (py1 > py2) std::swap(py1, py2);
  // A window narrower than tall becomes a square, widened to the right.
  if (px2 - px1 < py2 - py1) px2 = py2 - py1 + px1;
  z.cx1 = px1, z.cy1 = py1, z.cx2 = px2, z.cy2 = py2;

  // On the lattice of the current view, with a cell of margin on the longer side.
  float x1, y1, x2, y2;
  if (px2 - px1 < py2 - py1) {
    x1 = latticeSnap(px1, left, 47), y1 = latticeSnap(py1, top, -2);
    x2 = latticeSnap(px2, left, 47), y2 = latticeSnap(py2, top, 49);
  } else {
    x1 = latticeSnap(px1, left, -2), y1 = latticeSnap(py1, top, 47);
    x2 = latticeSnap(px2, left, 49), y2 = latticeSnap(py2, top, 47);
  }
  // Doubled in the longer direction, in the picture's proportions.
  if (y2 - y1 > x2 - x1) {
    if (y2 - y1 < 48) y2 = y2 + 48;
    const float h = y2 - y1;
    y1 = static_cast<float>(y1 - h / 2.0);
    y2 = static_cast<float>(y2 + h / 2.0);
    x1 = static_cast<float>(x1 - h / 2.0);
    x2 = static_cast<float>(x1 + static_cast<double>(y2 - y1) * aspect);
  } else {
    if (x2 - x1 < 144) x2 = x1 + 144;
    // The visible half must hold the window's height too, with a cell to spare
    // for the lattice shift below: a window nearly as tall as wide would
    // otherwise lose its bottom.
    const float tall = static_cast<float>((static_cast<double>(y2 - y1) + Lattice) * aspect);
    if (x2 - x1 < tall) {
      const float grow = (tall - (x2 - x1)) / 2;
      x1 -= grow, x2 += grow;
    }
    const float w = x2 - x1;
    x1 = static_cast<float>(x1 - w / 2.0);
    x2 = static_cast<float>(x2 + w / 2.0);
    y1 = static_cast<float>(y1 - w / 2.0);
    y2 = static_cast<float>(y1 + static_cast<double>(x2 - x1) / aspect);
  }
  // The top left corner onto the lattice, the size kept.
  const float dx = latticeSnap(x1, left, 47) - x1;
  const float dy = latticeSnap(y1, top, 47) - y1;
  x1 += dx, x2 += dx, y1 += dy, y2 += dy;

  if (x2 - x1 >= PlanRight - PlanLeft || y2 - y1 >= PlanBottom - PlanTop) {
    x1 = PlanLeft, y1 = PlanTop, x2 = PlanRight, y2 = PlanBottom;
    z.wholePlan = true;
  }
  // Inside the plan area.
  if (x1 < PlanLeft) x2 = x2 + (PlanLeft - x1), x1 = PlanLeft;
  if (x2 > PlanRight) x1 = x1 - (x2 - PlanRight), x2 = PlanRight;
  if (y1 < PlanTop) y2 = y2 + (PlanTop - y1), y1 = PlanTop;
  if (y2 > PlanBottom) y1 = y1 - (y2 - PlanBottom), y2 = PlanBottom;
  z.x1 = x1, z.y1 = y1, z.x2 = x2, z.y2 = y2;
  return z;
}

int zoomScrollValue(double lo, double hi, double picLo, double picHi, double picTwips, double visLo, double visHi) {
  if (picTwips <= 0 || picHi <= picLo) return 50;
  const double perTwip = (picHi - picLo) / picTwips;
  // Value v shows the picture's twips visLo + T v / 200 to visHi + T v / 200.
  const double most = std::floor(200 / picTwips * ((lo - picLo) / perTwip - visLo));
  const double least = std::ceil(200 / picTwips * ((hi - picLo) / perTwip - visHi));
  double v = 50;
  if (least <= most)
    v = std::clamp(v, least, most);
  else
    v = std::round((least + most) / 2);  // larger than the window: its middle
  return static_cast<int>(std::clamp(v, 0.0, 100.0));
}

}  // namespace hx
