/*
 * Turns a symbol's rows into four previews; the first row is the frame and the rest are elements.
 * Drawing-stage (muh) rows are moved to the frame's corner. CG (mulp) rows are first scaled about
 * the frame centre by the module length and then moved. drawPreviews turns this one row set a
 * quarter turn at a time, in place, and draws after each turn, so box k shows k quarter turns and
 * box 0 shows the fourth, the symbol's own orientation. A row whose numbers fail to convert is
 * dropped, and a failing frame drops the whole symbol.
 */
#include "catalogue/preview.h"

#include <cmath>
#include <utility>

#include "base/vb.h"
#include "catalogue/painters.h"
#include "plan/planviews.h"
#include "plan/units.h"

namespace hx {

namespace {

int baseKind(const SymRow& r) { return static_cast<int>(imod(int64_t{r[5]}, int64_t{100})); }
// Columns and half columns: only their first point is a position.
bool isPointRow(const SymRow& r) { return isFirstPointOnly(elemKind(r[5])); }

// Applies `change` to every row; a row it fails on is dropped, and when the
// frame fails the whole symbol goes.
template <class F>
void eachRow(std::vector<SymRow>& rows, F&& change) {
  // Each row is changed on a copy, so a row that fails partway leaves nothing half-changed in the
  // result.
  std::vector<SymRow> kept;
  kept.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SymRow r = rows[i];
    try {
      change(r, i == 0);
    } catch (const VbError&) {
      // Every later row is placed relative to the frame, so without the frame none can be drawn.
      if (i == 0) {
        rows.clear();
        return;
      }
      continue;
    }
    kept.push_back(r);
  }
  rows = std::move(kept);
}

int16_t sub16(int a, int b) { return to16(int64_t{a} - b); }

// (x, y) turned a quarter turn inside a frame of width wf: (y, wf - x).
void turnPoint(int16_t& x, int16_t& y, int wf) {
  // Example: wf = 100 turns (10, 20) into (20, 90).
  const int16_t nx = y;
  const int16_t ny = sub16(wf, x);
  x = nx;
  y = ny;
}

void drawFrame(PictureBox& pb, const std::vector<SymRow>& rows, bool cg) {
  const FrameSize fs = frameSize(rows, cg);
  const int m = fs.W > fs.H ? fs.W : fs.H;
  // A square scale set by the larger frame side plus a margin of 20 across and 15 down, so all
  // four turns share one scale.
  pb.setScale(-20, -15, m + 20, m + 15);
  const SymRow& f = rows.front();
  // CG rows hold the frame's far corner in columns 4 and 5; drawing rows hold it in columns 3 and
  // 4.
  const int x2 = cg ? 4 : 3, y2 = cg ? 5 : 4;
  pb.box(f[1] / 10.0, f[2] / 10.0, f[x2] / 10.0, f[y2] / 10.0, paletteColor(14), false);
}

// The painter of each element kind; bay-window items in colour c = 3. The
// rows carry no depth for sized columns.
struct MuhPainters {
  PictureBox& pb;
  double X1, Y1, X2, Y2;
  int code;
  double z;
  int mj, c;
  void wall() { paint::Hei01(pb, X1, Y1, X2, Y2, z, c); }
  void sash() { paint::Hei02(pb, X1, Y1, X2, Y2, code, 0, z, c); }
  // Fixed palette numbers: 6 for the column fill and for the door and folding-door base lines, 5
  // for half columns, and 3 for sized columns.
  void column() { paint::Hei03(pb, X1, Y1, X2, Y2, z, c, 6); }
  void door() { paint::Hei04(pb, X1, Y1, X2, Y2, code, z, c, 6); }
  void slidingDoor() { paint::Hei05(pb, X1, Y1, X2, Y2, code, z, c); }
  void fixedWindow() { paint::Hei06(pb, X1, Y1, X2, Y2, z, c); }
  void shutter() { paint::Hei07(pb, X1, Y1, X2, Y2, z, c); }
  void hangingWall() { paint::Hei08(pb, X1, Y1, X2, Y2, z, c); }
  void halfColumnV() { paint::Hei09(pb, X1, Y1, z, 5); }
  void halfColumnH() { paint::Hei10(pb, X1, Y1, z, 5); }
  void foldingDoor() { paint::Hei11(pb, X1, Y1, X2, Y2, code, mj, 6, c); }
  void hColumnV() { paint::Hei12(pb, X1, Y1, code, 0, mj, 3); }
  void hColumnH() { paint::Hei13(pb, X1, Y1, code, 0, mj, 3); }
  void squareColumn() { paint::Hei14(pb, X1, Y1, code, 0, mj, 3); }
  void roundColumn() { paint::Hei15(pb, X1, Y1, code, mj, 3); }
  void rcColumn() { paint::Hei16(pb, X1, Y1, code, 0, mj, 3); }
  void roundRcColumn() { paint::Hei17(pb, X1, Y1, code, mj, 3); }
  void waistWall() { paint::Hei01(pb, X1, Y1, X2, Y2, z, 6); }
};

void drawMuhRow(PictureBox& pb, const SymRow& r, double z, int mj) {
  pb.drawMode = DrawMode::Copy;
  const double X1 = r[1] / 10.0, Y1 = r[2] / 10.0, X2 = r[3] / 10.0, Y2 = r[4] / 10.0;
  // A line row is drawn as a plain line in palette colour 0, whatever else the row holds.
  if (baseKind(r) == MuhLineRowKind) {
    pb.line(X1, Y1, X2, Y2, paletteColor(0));
    return;
  }
  const int c = isBayWindow(r[5]) ? 3 : 0;
  // visitElemKind calls the MuhPainters member that matches the element kind.
  visitElemKind(elemKind(r[5]), MuhPainters{pb, X1, Y1, X2, Y2, r[6], z, mj, c});
}

// The colour value 7 itself, not palette entry 7: red 7, green 0, blue 0.
constexpr QRgb CgInk = qRgb(7, 0, 0);

void drawMulpRow(PictureBox& pb, const SymRow& r) {
  const double x1 = r[1] / 10.0, y1 = r[2] / 10.0, x2 = r[4] / 10.0, y2 = r[5] / 10.0;
  switch (r[7]) {
    case 1:
    case 4: pb.line(x1, y1, x2, y2, CgInk); break;
    case 2: pb.box(x1, y1, x2, y2, CgInk, false); break;
    case 5:
    case 6: {
      // The start is in thousandths in column 4, and the end sits in the tens of column 5 as
      // hundredths plus 100. Column 5 = 2575 gives 257 - 100 = 157, an end of 1.57.
      const double end = static_cast<double>(idiv(int64_t{r[5]}, int64_t{10}) - 100) / 100;
      pb.circle(x1, y1, r[3] / 10.0, CgInk, true, r[4] / 1000.0, end, 1.0);
      break;
    }
    // Other types draw nothing.
    default: break;
  }
}

}  // namespace

FrameSize frameSize(const std::vector<SymRow>& rows, bool cg) {
  if (rows.empty()) return {};
  const SymRow& f = rows.front();
  const int x2 = cg ? 4 : 3, y2 = cg ? 5 : 4;
  // Sides are rounded from tenths, so a frame from 0 to 1234 is 123 wide.
  return {cint((f[x2] - f[1]) / 10.0), cint((f[y2] - f[2]) / 10.0)};
}

double halfWallWidth(int moduleLen, int wallThick) {
  // Without a module length there is no scale for the wall, so a thin 0.1 is used.
  if (moduleLen <= 0) return 0.1;
  return WallGlyphHalf(wallThick, moduleLen);
}

void shiftMuhRows(std::vector<SymRow>& rows) {
  if (rows.empty()) return;
  const int fx = rows.front()[1], fy = rows.front()[2];
  eachRow(rows, [&](SymRow& r, bool frame) {
    r[1] = sub16(r[1], fx);
    r[2] = sub16(r[2], fy);
    // Column rows hold no second position in columns 3 and 4, so those columns are left as they
    // are.
    if (frame || !isPointRow(r)) {
      r[3] = sub16(r[3], fx);
      r[4] = sub16(r[4], fy);
    }
  });
}

void turnMuhRows(std::vector<SymRow>& rows) {
  if (rows.empty()) return;
  // The frame's width is the axis of every quarter turn.
  const int wf = rows.front()[3] - rows.front()[1];
  eachRow(rows, [&](SymRow& r, bool frame) {
    turnPoint(r[1], r[2], wf);
    const bool point = !frame && isPointRow(r);
    if (!point) turnPoint(r[3], r[4], wf);
    // The turned frame keeps its top above its bottom.
    if (frame && r[2] > r[4]) std::swap(r[2], r[4]);
    const ElemKind k = elemKind(r[5]);
    // Point rows and sashes keep their order. Other elements are reordered so the first point is
    // on the left, or on top when the element is vertical.
    if (point || k == ElemKind::Sash) return;
    bool exchanged = false;
    if (r[1] > r[3]) {
      std::swap(r[1], r[3]);
      std::swap(r[2], r[4]);
      exchanged = true;
    } else if (r[1] == r[3] && r[2] > r[4]) {
      std::swap(r[2], r[4]);
      exchanged = true;
    }
    // Swapping the ends reverses a hinged opening, so its code is flipped to keep the door on its
    // side.
    if (exchanged && isHingedOpening(k)) r[6] = flippedDoorCode(r[6]);
  });
}

void drawMuhRows(PictureBox& pb, const std::vector<SymRow>& rows, double z, int moduleLen) {
  if (rows.empty()) return;
  drawFrame(pb, rows, false);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // A row whose glyph does not fit the box's integer coordinates is left out.
    try {
      drawMuhRow(pb, rows[i], z, moduleLen);
    } catch (const VbError&) {
      // A painter that fails mid-call may leave a dotted style or a solid fill set, so both are
      // reset before the next row.
      pb.drawStyle = DrawStyle::Solid;
      pb.fillSolid = false;
    }
  }
}

void scaleMulpRows(std::vector<SymRow>& rows, int moduleLen) {
  if (rows.empty() || moduleLen <= 0) return;
  // Example: a module of 960 gives 2000 / 960 · 48 / 50 = 2.
  const double s = 2000.0 / moduleLen * 48 / 50;
  const SymRow f = rows.front();
  const int cx = cint((f[1] + f[4]) / 2.0), cy = cint((f[2] + f[5]) / 2.0);
  eachRow(rows, [&](SymRow& r, bool frame) {
    r[1] = cint((r[1] - cx) * s + cx);
    r[2] = cint((r[2] - cy) * s + cy);
    // Shapes of type 5 and above keep angles in columns 4 and 5, so only their radius in column 3
    // is scaled.
    if (frame || r[7] <= 4) {
      r[4] = cint((r[4] - cx) * s + cx);
      r[5] = cint((r[5] - cy) * s + cy);
    } else {
      r[3] = cint(r[3] * s);
    }
  });
}

void shiftMulpRows(std::vector<SymRow>& rows) {
  if (rows.empty()) return;
  const int fx = rows.front()[1], fy = rows.front()[2];
  eachRow(rows, [&](SymRow& r, bool) {
    r[1] = sub16(r[1], fx);
    r[2] = sub16(r[2], fy);
    if (r[7] <= 4) {
      r[4] = sub16(r[4], fx);
      r[5] = sub16(r[5], fy);
    }
  });
}

void turnMulpRows(std::vector<SymRow>& rows) {
  if (rows.empty()) return;
  const int wf = rows.front()[4] - rows.front()[1];
  // A quarter turn in thousandths of a radian: nearest(1.570795 * 1000).
  const int d = cint(90.0 / 90 * 1.570795 * 1000);
  eachRow(rows, [&](SymRow& r, bool frame) {
    if (frame) {
      turnPoint(r[1], r[2], wf);
      turnPoint(r[4], r[5], wf);
      // Columns 3 and 6 move with the two y columns whenever the ends are exchanged.
      if (r[2] > r[5]) {
        std::swap(r[2], r[5]);
        std::swap(r[3], r[6]);
      }
      return;
    }
    if (r[7] <= 4) {
      turnPoint(r[1], r[2], wf);
      turnPoint(r[4], r[5], wf);
      if (r[1] > r[4]) {
        std::swap(r[1], r[4]);
        std::swap(r[2], r[5]);
        std::swap(r[3], r[6]);
      } else if (r[1] == r[4] && r[2] > r[5]) {
        std::swap(r[2], r[5]);
        std::swap(r[3], r[6]);
      }
      return;
    }
    turnPoint(r[1], r[2], wf);
    if (imod(int64_t{r[5]}, int64_t{10}) == 4) return;  // a full circle keeps its angles
    int64_t a = int64_t{r[4]} + d;
    int64_t e = int64_t{r[5]} - 1005 + d;
    // Both angles move back into range together. Example: r[4] = 0 and r[5] = 2575 give a = 1571
    // and e = 3141, which are stored as 1571 and 4145.
    if (a > 6283 || e > 6283) {
      a -= 6283;
      e -= 6283;
    }
    if (a < 0) a += 6283;
    if (e < 0) e += 6283;
    r[4] = to16(a);
    // The end is rounded down to tens before 1005 is added back, so its last digit stays 5.
    r[5] = to16(idiv(e, int64_t{10}) * 10 + 1005);
  });
}

void drawMulpRows(PictureBox& pb, const std::vector<SymRow>& rows) {
  if (rows.empty()) return;
  drawFrame(pb, rows, true);
  for (std::size_t i = 1; i < rows.size(); ++i) drawMulpRow(pb, rows[i]);
}

void drawPreviews(std::vector<SymRow> rows, bool cg, int moduleLen, int wallThick,
                  const std::array<PictureBox*, 4>& boxes) {
  if (cg) {
    // No rows still shows the frame of zero size: a point at the origin.
    if (rows.empty()) rows.push_back(SymRow{});
    scaleMulpRows(rows, moduleLen);
    shiftMulpRows(rows);
  } else {
    // A drawing symbol with no rows draws nothing.
    if (rows.empty()) return;
    shiftMuhRows(rows);
  }
  // z is used only by drawing rows.
  const double z = halfWallWidth(moduleLen, wallThick);
  for (int t = 1; t <= 4; ++t) {
    // Turn 1 goes to box 1, turn 2 to box 2, turn 3 to box 3, and turn 4 to box 0.
    PictureBox* b = boxes[static_cast<std::size_t>(t == 4 ? 0 : t)];
    if (cg) {
      turnMulpRows(rows);
      if (b) drawMulpRows(*b, rows);
    } else {
      turnMuhRows(rows);
      if (b) drawMuhRows(*b, rows, z, moduleLen);
    }
  }
}

}  // namespace hx
