/*
 * Carries out one finished click input of the roof stage's current command and keeps its results
 * in RoofScope. run validates and reads the panel through YaneRead, then input puts the picked
 * points in order by CurPtKind and dispatches on CurCmd. The targets are eave ranges with their
 * crossing guides, parallel eave lines, a dotted draft line, face conversion through RoofEngine,
 * the content display of a line, and deletion. Each drawing or storing action runs through step,
 * so the error box's Retry repeats only that action, while Leave throws EndInput, which run
 * catches. Snap points go into the RoofPt ring and eave ranges into the RoofSeg list. The free
 * functions also serve the kind dialog and the line pick.
 */
#include "stages/roof/yaneinput.h"

#include <algorithm>
#include <cmath>

#include "base/errbox.h"
#include "base/vb.h"
#include "canvas/primitives.h"
#include "canvas/roofglyph.h"
#include "platform/mainframe.h"
#include "stages/roof/rooftables.h"
#include "stages/roof/roofwork.h"
#include "stages/roof/yanepanel.h"

namespace hx {

using namespace roof;

namespace {

constexpr int MarkRadius = 30;  // plan units: 3 canvas units

int nearest(double v) { return cint(v); }

// Plan units of a canvas value.
int plan(float canvas) { return cint(static_cast<double>(canvas) * 10); }

// Indexed by edge kind, with 0 being the tile line.
const char16_t* const KindNames[8] = {u"瓦線", u"鼻隠し", u"破風", u"棟", u"隅棟", u"入隅", u"壁付", u"昇壁付"};
// The dialog's options by their index, and the group of a kind (0 level, 1 sloped).
constexpr int OptionKinds[7] = {1, 3, 6, 2, 4, 5, 7};
// Kinds 1, 3 and 6 are level (0); kinds 2, 4, 5 and 7 are sloped (1); every other value, including
// 0, gives -1 and so matches neither group.
int kindGroup(int k) { return k == 1 || k == 3 || k == 6 ? 0 : k == 2 || k == 4 || k == 5 || k == 7 ? 1 : -1; }

// The boxes a command reads.
std::vector<int> boxesOf(int cmd) {
  // Box indices are 0 eave height, 1 overhang, 2 pitch and 3 ridge height. So commands 0 and 1
  // check only the overhang, 4 checks ridge height and pitch, and 2, 7 and 8 check nothing.
  switch (cmd) {
    case 0: case 1: return {1};
    case 3: return {0, 1, 2};
    case 4: return {3, 2};
    case 5: return {0, 2};
    case 6: return {0};
    default: return {};
  }
}

// A sloping line passes near the point within its own length, grown by
// `reach` along its run. The distance is taken across the line's shorter axis.
bool slantHit(int x1, int y1, int x2, int y2, int X, int Y, int reach) {
  const double dx = x2 - x1, dy = y2 - y1;
  // The line is flatter than 45°, so the vertical gap to the line at X is measured. For example,
  // on (0,0)-(100,50) the point (40,30) lies 10 above yl 20, which is a hit. The tolerance is a
  // fixed 20, whatever reach is.
  if (std::fabs(dx) >= std::fabs(dy)) {
    if (X < std::min(x1, x2) - reach || X > std::max(x1, x2) + reach) return false;
    const double yl = y1 + (X - x1) * dy / dx;
    return std::fabs(Y - yl) < 20;
  }
  if (Y < std::min(y1, y2) - reach || Y > std::max(y1, y2) + reach) return false;
  const double xl = x1 + (Y - y1) * dx / dy;
  return std::fabs(X - xl) < 20;
}

bool lineHit(int x1, int y1, int x2, int y2, int X, int Y, int reach) {
  if (X < std::min(x1, x2) - reach || X > std::max(x1, x2) + reach) return false;
  // Axis-parallel lines are hit anywhere in their bounding box grown by reach. With reach 0, a
  // horizontal line needs Y exactly on it.
  if (x1 == x2 || y1 == y2) return Y >= std::min(y1, y2) - reach && Y <= std::max(y1, y2) + reach;
  return slantHit(x1, y1, x2, y2, X, Y, reach);
}

}  // namespace

QString roofSegFullMsg() {
  return QStringLiteral("軒出範囲はこれ以上入力できません｡再表示してから入力して下さい｡");
}

QString roofKindName(int edge) {
  if (edge == 0) return QString::fromUtf16(KindNames[0]);
  // Any kind past the wall kinds reads as the last one.
  return QString::fromUtf16(KindNames[edge >= 1 && edge <= 6 ? edge : 7]);
}

YaneValues YaneRead(RoofScope& st, MainFrame& frame, UiPort& ui) {
  YaneValues v;
  // A box that never lost focus is checked here as leaving it would.
  for (int b : boxesOf(st.CurCmd))
    if (!yaneBoxCheck(st, frame, ui, b)) {
      v.ok = false;
      return v;
    }
  const YanePanelModel& p = st.FormYane;
  const int ml = st.ModuleLen;
  v.halfModule = nearest(ml / 2.0);
  v.panel.eaveHeight = val(p.Text1[0]);
  v.panel.overhang = val(p.Text1[1]);
  v.panel.pitch = val(p.Text1[2]);
  v.panel.ridgeHeight = val(p.Text1[3]);
  v.panel.tileDir = static_cast<int16_t>(p.Combo1 == 1 ? tiledir::Parallel : tiledir::Square);
  v.tileDir = v.panel.tileDir;
  v.overhang = st.CurCmd == 4 || st.CurCmd == 5 ? 1 : nearest(v.panel.overhang);
  v.run = overhangRun(v.overhang, ml);
  return v;
}

RoofPick RoofLinePick(const RoofScope& st, int X, int Y) {
  RoofPick pick;
  const int f = st.CurFloor;
  const int nr = st.RoofCnt(1) - 1;
  // Row 1 is tried even when the count says none. The scan stops at the first row the table lacks.
  for (int i = 1; i <= nr || i == 1; ++i) {
    if (!st.RoofLineTbl.has(9, i)) break;
    const RoofLine l = roofLine(st, i);
    if (l.f7 == 0 || l.floor != f) continue;
    // Roof lines are searched first and with reach 10, so they win over a tile line under the same
    // point. The first hit in table order is returned.
    if (lineHit(l.x1, l.y1, l.x2, l.y2, X, Y, 10)) {
      pick.roofLine = i;
      return pick;
    }
  }
  const int nt = st.RoofCnt(2) - 1;
  for (int i = 1; i <= nt || i == 1; ++i) {
    if (!st.RoofAuxTbl.has(9, i)) break;
    const TileLine l = tileLine(st, i);
    if (l.roof == 0 || l.floor != f) continue;
    if (lineHit(l.x1, l.y1, l.x2, l.y2, X, Y, 0)) {
      pick.tileLine = i;
      return pick;
    }
  }
  return pick;
}

YchState YchLoad(int edgeKind) {
  YchState s;
  // The out-of-range fallback here is the same one roofKindName applies.
  const int k = edgeKind >= 1 && edgeKind <= 6 ? edgeKind : 7;
  s.current = roofKindName(k);
  const int group = kindGroup(k);
  for (int o = 0; o < 7; ++o) {
    const int ok = OptionKinds[o];
    // An option is open when its kind shares the picked kind's group but differs from it. For
    // EdgeKind 3 (棟), group 0 opens option 0 (kind 1) and option 2 (kind 6), and option 0 becomes
    // the one selected.
    s.enabled[static_cast<size_t>(o)] = kindGroup(ok) == group && ok != k;
    if (s.enabled[static_cast<size_t>(o)] && s.selected < 0) s.selected = o;
  }
  return s;
}

// An out-of-range option gives 0, which YchChange refuses.
int ychOptionKind(int option) { return option >= 0 && option < 7 ? OptionKinds[option] : 0; }

bool YchChange(RoofScope& st, int option) {
  const int k = ychOptionKind(option);
  // ReqMode holds the roof line index recorded by the content display. It is reset to 0 by
  // deletion and by the panel's load, which makes the range test below fail.
  const int i = st.ReqMode;
  if (k == 0 || i < 1 || i > st.RoofCnt(1) - 1 || !st.RoofLineTbl.has(9, i)) return false;
  const RoofLine l = roofLine(st, i);
  // Only the line that was picked, and only within its group.
  if (l.f7 == 0 || kindGroup(l.edge) != kindGroup(k) || kindGroup(st.EdgeKind) != kindGroup(k)) return false;
  // EdgeKind follows the change, so reopening the dialog offers the options around the new kind.
  st.EdgeKind = static_cast<int16_t>(k);
  setRoofLineKind(st, i, k);
  st.FormYane.Label3[0] = roofKindName(k);
  st.FormYane.changed();
  return true;
}

void YaneLine(const RoofScope& st, PictureBox& pb) {
  pb.drawMode = DrawMode::Copy;
  const int i = st.CurStep;
  // CurStep serves here as a roof line index. An index past the table draws nothing.
  if (i > st.RoofCnt(1) - 1 || !st.RoofLineTbl.has(9, i)) return;
  const RoofLine l = roofLine(st, i);
  if (roofLineShown(l, st.CurFloor)) RoofLineGlyph(pb, l);
}

YaneInput::YaneInput(RoofScope& st, UiPort& ui, MainFrame& frame, PictureBox& pic)
    : st_(st),
      ui_(ui),
      frame_(frame),
      pic_(pic),
      engine_(st, ui,
              RoofDrawHooks{[this] { YaneLine(); },
                            [this](int x1, int y1, int x2, int y2) {
                              pic_.drawMode = DrawMode::Copy;
                              PLine(pic_, x1, y1, x2, y2, 0);
                            }}) {
  // The engine's storing runs through this object's step, so its failures get the same Retry,
  // Continue and Leave handling.
  engine_.step = [this](const std::function<void()>& f) { step(f); };
}

void YaneInput::YaneLine() { hx::YaneLine(st_, pic_); }

namespace {
// Thrown by a step the user left: ends the input at once.
struct EndInput {};
}  // namespace

void YaneInput::step(const std::function<void()>& f) {
  // The throw unwinds through the engine and input back to run, which skips every remaining step.
  if (runStep(ui_, f) == Step::Leave) throw EndInput{};
}

void YaneInput::run() {
  const YaneValues v = YaneRead(st_, frame_, ui_);
  if (!v.ok) return;
  // Only YaneDel sets the flag, and only then does the packing step run at the end of input.
  RoofDeleted = 0;
  try {
    input(v);
  } catch (const EndInput&) {
  }
}

// Each statement group is a step of its own, as the error box's Retry
// repeats only the step that failed: nothing already stored is stored twice.
void YaneInput::input(const YaneValues& v) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // plan scales canvas values by 10. Kind 0 uses the click alone; kinds 1 and 2 pair the first
  // stored point with the click.
  step([&] {
    switch (st_.CurPtKind) {
      case 0: x1 = plan(st_.PickX), y1 = plan(st_.PickY); break;
      case 1:
      case 2:
        x1 = plan(st_.PtX(1)), y1 = plan(st_.PtY(1));
        x2 = plan(st_.PickX), y2 = plan(st_.PickY);
        break;
      default: break;
    }
  });
  if (st_.CurPtKind == 1) {
    // Lines are turned to run left to right, with x and y swapped together so the ends stay
    // paired: (50,10)-(20,40) becomes (20,40)-(50,10). A vertical line is turned to run from the
    // smaller y.
    if ((y1 == y2 && x1 > x2) || (x1 != x2 && y1 != y2 && x1 > x2)) {
      std::swap(x1, x2);
      if (y1 != y2) std::swap(y1, y2);
    } else if (x1 == x2 && y1 > y2) {
      std::swap(y1, y2);
    }
  } else if (st_.CurPtKind == 2) {
    // Rectangle corners are swapped independently into min and max: (50,10),(20,40) becomes
    // (20,10),(50,40).
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
  switch (st_.CurCmd) {
    case 0: eaveRange(v, x1, y1, x2, y2); break;
    case 1: eaveLines(v, x1, y1, x2, y2); break;
    case 2:
      step([&] {
        pic_.drawMode = DrawMode::Copy;
        PLineDot(pic_, x1, y1, x2, y2, 12);
      });
      step([&] { RoofPtAdd(x1, y1, 13); });
      step([&] { RoofPtAdd(x2, y2, 13); });
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      face(v);
      // A refusal ends the call without the closing step.
      if (faceEnded_) return;
      break;
    case 7: step([&] { NaiyoDsp(x1, y1); }); break;
    case 8: step([&] { YaneDel(x1, y1); }); break;
    default: break;
  }
  // The kind-setting step runs only when the engine reports RoofAdded as 1.
  if (engine_.RoofAdded == 1) step([&] { engine_.YaneKindSet(); });
  if (RoofDeleted == 1) step([&] { YaneSeiri(st_); });
}

void YaneInput::RoofPtAdd(int x, int y, int colour) {
  // The point is written into slot n before the duplicate test. A duplicate returns without
  // advancing the count or drawing, so slot n is simply overwritten by the next point.
  int n = st_.RoofPtCnt(1);
  st_.RoofPt(1, n) = to16(x);
  st_.RoofPt(2, n) = to16(y);
  for (int k = 1; k < n; ++k)
    if (st_.RoofPt(1, k) == st_.RoofPt(1, n) && st_.RoofPt(2, k) == st_.RoofPt(2, n)) return;
  // After slot RoofPtSlots the count wraps to 1, so new points overwrite the oldest slots.
  n = n + 1 > RoofPtSlots ? 1 : n + 1;
  pic_.drawMode = DrawMode::Copy;
  pic_.drawWidth = 2;
  PCircle(pic_, x, y, MarkRadius, colour);
  pic_.drawWidth = 1;
  st_.RoofPtCnt(1) = static_cast<int16_t>(n);
}

void YaneInput::RoofPtAddPair(int x1, int y1, int x2, int y2) {
  RoofPtAdd(x1, y1, 10);
  RoofPtAdd(x2, y2, 10);
}

void YaneInput::eaveRange(const YaneValues& v, int x1, int y1, int x2, int y2) {
  // The list holds 100 ranges; a refused one is neither drawn nor snapped to.
  if (st_.RoofPtCnt(2) >= RoofSegSlots) {
    ui_.beep();
    ui_.msgBox(roofSegFullMsg(), mb::OkOnly + mb::Exclamation, roofTitle());
    return;
  }
  int r = 0, a = 0, b = 0, c = 0, d = 0;
  step([&] {
    r = nearest(v.run);
    // The range is grown by the run on every side and computed in 64 bits before narrowing. For
    // corners (100,200),(500,600) and run 50 this gives a=50, b=150, c=550, d=650.
    a = to16(int64_t{x1} - r), b = to16(int64_t{y1} - r), c = to16(int64_t{x2} + r), d = to16(int64_t{y2} + r);
  });
  step([&] {
    pic_.drawMode = DrawMode::Copy;
    PBox(pic_, a, b, c, d, 6);
  });
  step([&] {
    const int n = st_.RoofPtCnt(2) + 1;
    st_.RoofSeg(1, n) = static_cast<int16_t>(a);
    st_.RoofSeg(2, n) = static_cast<int16_t>(b);
    st_.RoofSeg(3, n) = static_cast<int16_t>(c);
    st_.RoofSeg(4, n) = static_cast<int16_t>(d);
    // The count grows only after all four coordinates are in place, so a Retry of this step reuses
    // the same slot.
    st_.RoofPtCnt(2) = static_cast<int16_t>(n);
  });
  step([&] { RoofPtAddPair(a, b, c, b); });
  step([&] { RoofPtAddPair(a, d, c, d); });
  const int my = nearest((y1 + y2) / 2.0), mx = nearest((x1 + x2) / 2.0);
  step([&] { PLineDot(pic_, a, my, c, my, 6); });
  step([&] { RoofPtAddPair(a, my, c, my); });
  step([&] { PLineDot(pic_, mx, b, mx, d, 6); });
  step([&] { RoofPtAddPair(mx, b, mx, d); });
  const int W = std::abs(x2 - x1), H = std::abs(y2 - y1);
  const int hw = nearest(W / 2.0), hh = nearest(H / 2.0);
  // e is the shorter side plus the run, which makes each corner guide a 45° line. With W 400, H
  // 200 and r 50, e is 250, and the guide from (a,b) ends at (x1+250, y1+250).
  const int e = W > H ? H + r : W + r;
  step([&] { PLineDot(pic_, a, b, x1 + e, y1 + e, 6); });
  step([&] { PLineDot(pic_, a, d, x1 + e, y2 - e, 6); });
  step([&] { PLineDot(pic_, c, b, x2 - e, y1 + e, 6); });
  step([&] { PLineDot(pic_, c, d, x2 - e, y2 - e, 6); });
  // From a corner at 45°, the guide reaches the centre x mx at half the width from the end:
  // (x1+hw) along x gives y1+hw along y. Each end of the centre line gets such a point, and the
  // next line does the same across.
  step([&] { RoofPtAddPair(mx, y1 + hw, mx, y2 - hw); });
  step([&] { RoofPtAddPair(x1 + hh, my, x2 - hh, my); });
  // Crossing guides need at least two ranges. Only the newest range is compared with the earlier
  // ones.
  if (st_.RoofPtCnt(2) > 1) step([&] { EaveCrossGuides(); });
}

void YaneInput::eaveLines(const YaneValues& v, int x1, int y1, int x2, int y2) {
  const float r = static_cast<float>(v.run);
  float ex = 0, ey = 0, ox = 0, oy = 0;
  if (x1 == x2) {
    ex = 0, ey = r, ox = r, oy = 0;
  } else if (y1 == y2) {
    ex = r, ey = 0, ox = 0, oy = r;
  } else {
    const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    // (q, m·q) has length r. For slope 1 and run 100, e is about (70.7,70.7) along the line and o
    // about (-70.7,70.7) across it.
    const float q = std::sqrt(r * r / (m * m + 1));
    // With a run of 0 the offset across is 0, so both lines fall on the picked line.
    oy = q * (r > 0 ? 1.0f : 0.0f);
    ox = -m * oy;
    ex = q;
    ey = m * ex;
  }
  // One line is drawn on each side of the picked line, each reaching past both ends by the run.
  for (const float side : {-1.0f, 1.0f}) {
    int ax = 0, ay = 0, bx = 0, by = 0;
    step([&] {
      ax = nearest(x1 - ex + side * ox), ay = nearest(y1 - ey + side * oy);
      bx = nearest(x2 + ex + side * ox), by = nearest(y2 + ey + side * oy);
    });
    step([&] {
      pic_.drawMode = DrawMode::Copy;
      PLineDot(pic_, ax, ay, bx, by, 6);
    });
    step([&] { RoofPtAddPair(ax, ay, bx, by); });
  }
}

void YaneInput::EaveCrossGuides() {
  const int count = st_.RoofPtCnt(2);
  if (count <= 1) return;
  auto range = [&](int i) {
    const int x1 = st_.RoofSeg(1, i), y1 = st_.RoofSeg(2, i), x2 = st_.RoofSeg(3, i), y2 = st_.RoofSeg(4, i);
    return std::array<int, 4>{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  };
  const std::array<int, 4> N = range(count);
  enum { X1, Y1, X2, Y2 };
  for (int i = 1; i < count; ++i) {
    const std::array<int, 4> O = range(i);
    struct Case {
      int px, py;
      bool on;
      const std::array<int, 4>* V;
      int sx;
      const std::array<int, 4>* H;
      int sy;
    };
    auto between = [](int lo, int v, int hi) { return lo < v && v < hi; };
    // Each case is a spot where a vertical edge of one range crosses a horizontal edge of the
    // other, strictly inside both. V is the range giving the vertical edge and sx points inward
    // from it; H and sy do the same for the horizontal edge. For N (0,0,100,100) and O
    // (50,50,200,200), case 3 gives (100,50) with sx -1 and sy 1, and case 7 gives (50,100).
    const Case cases[8] = {
        {N[X1], O[Y1], between(O[X1], N[X1], O[X2]) && between(N[Y1], O[Y1], N[Y2]), &N, 1, &O, 1},
        {N[X1], O[Y2], between(O[X1], N[X1], O[X2]) && between(N[Y1], O[Y2], N[Y2]), &N, 1, &O, -1},
        {N[X2], O[Y1], between(O[X1], N[X2], O[X2]) && between(N[Y1], O[Y1], N[Y2]), &N, -1, &O, 1},
        {N[X2], O[Y2], between(O[X1], N[X2], O[X2]) && between(N[Y1], O[Y2], N[Y2]), &N, -1, &O, -1},
        {O[X1], N[Y1], between(O[Y1], N[Y1], O[Y2]) && between(N[X1], O[X1], N[X2]), &O, 1, &N, 1},
        {O[X2], N[Y1], between(O[Y1], N[Y1], O[Y2]) && between(N[X1], O[X2], N[X2]), &O, -1, &N, 1},
        {O[X1], N[Y2], between(O[Y1], N[Y2], O[Y2]) && between(N[X1], O[X1], N[X2]), &O, 1, &N, -1},
        {O[X2], N[Y2], between(O[Y1], N[Y2], O[Y2]) && between(N[X1], O[X2], N[X2]), &O, -1, &N, -1},
    };
    for (const Case& k : cases) {
      if (!k.on) continue;
      const std::array<int, 4>& V = *k.V;
      const std::array<int, 4>& H = *k.H;
      const int px = k.px, py = k.py, sx = k.sx, sy = k.sy;
      RoofPtAdd(px, py, 13);
      // These tests keep a guide's end from passing the far edge of the range that sets its
      // direction.
      auto yTest = [&](int ey) { return sy > 0 ? ey <= H[Y2] : ey >= H[Y1]; };
      auto xTest = [&](int ex) { return sx > 0 ? ex <= V[X2] : ex >= V[X1]; };
      // a: toward the centre line of V across x.
      {
        // This guide runs at 45° to V's centre x. From (100,50) with V = N, it ends at (50,100),
        // which lies inside O and is kept.
        const int ex = nearest((V[X1] + V[X2]) / 2.0), ey = nearest(py + sy * (V[X2] - V[X1]) / 2.0);
        if (yTest(ey)) crossGuide(px, py, ex, ey, N, O);
      }
      // b: toward the centre line of H across y.
      {
        const int ex = nearest(px + sx * (H[Y2] - H[Y1]) / 2.0), ey = nearest((H[Y1] + H[Y2]) / 2.0);
        if (xTest(ex)) crossGuide(px, py, ex, ey, N, O);
      }
      // c: toward the centre line of V across y.
      {
        const double m = (V[Y1] + V[Y2]) / 2.0;
        // A crossing already on the centre line would make a guide of zero length, so it is
        // skipped.
        if (m != py) {
          const int ex = nearest(px + sx * std::fabs(m - py)), ey = nearest(m);
          if (xTest(ex)) crossGuide(px, py, ex, ey, N, O);
        }
      }
      // d: toward the centre line of H across x.
      {
        const double m = (H[X1] + H[X2]) / 2.0;
        if (m != px) {
          const int ex = nearest(m), ey = nearest(py + sy * std::fabs(m - px));
          if (yTest(ey)) crossGuide(px, py, ex, ey, N, O);
        }
      }
    }
  }
}

void YaneInput::crossGuide(int px, int py, int ex, int ey, const std::array<int, 4>& n, const std::array<int, 4>& o) {
  // The end point must lie in either range, edges included. Otherwise neither a point nor a line
  // is added.
  auto inside = [&](const std::array<int, 4>& r) { return r[0] <= ex && ex <= r[2] && r[1] <= ey && ey <= r[3]; };
  if (!inside(o) && !inside(n)) return;
  RoofPtAdd(ex, ey, 13);
  pic_.drawMode = DrawMode::Copy;
  PLineDot(pic_, px, py, ex, ey, 12);
}

void YaneInput::face(const YaneValues& v) {
  faceEnded_ = false;
  const auto base = static_cast<RoofBase>(st_.CurCmd);
  // For sloped bases, the first completed outline only draws and waits. The face itself is
  // converted on the next input, when CurPtKind is 7.
  if (base != RoofBase::Flat && st_.CurPtKind == 6) {
    // The outline in red; the next click picks its reference edge.
    step([&] {
      pic_.drawMode = DrawMode::Copy;
      for (int i = 1; i <= st_.CurStep - 1; ++i)
        PLine(pic_, st_.PtX(i) * 10.0, st_.PtY(i) * 10.0, st_.PtX(i + 1) * 10.0, st_.PtY(i + 1) * 10.0, 4);
    });
    st_.CurPtKind = 7;
    return;
  }
  std::vector<QPointF> polygon;
  // The number of outline points is capped at PtX's upper bound.
  const int n = std::min<int>(st_.CurStep, st_.PtX.hi());
  for (int i = 1; i <= n; ++i) polygon.emplace_back(st_.PtX(i), st_.PtY(i));
  const RoofFaceParams p = roofFaceParams(st_, v.panel, base);
  // The conversion stores nothing until the face is whole; its storing runs
  // in steps of its own (the engine's `step`).
  FaceResult r = FaceResult::TooFewEdges;
  step([&] { r = engine_.YaneMen(p, polygon, QPointF(st_.PickX, st_.PickY)); });
  if (base == RoofBase::Flat) {
    st_.CurStep = 0;
    // A flat face always starts over. A refusal or a missing reference edge also skips the closing
    // steps.
    faceEnded_ = r == FaceResult::Refused || r == FaceResult::NoReferenceEdge;
    return;
  }
  switch (r) {
    case FaceResult::Stored: break;
    // The outline and point kind stay as they are, so the next click can pick the reference edge
    // again.
    case FaceResult::NoReferenceEdge: faceEnded_ = true; break;
    case FaceResult::TooFewEdges:
    case FaceResult::Refused:
      // Nothing came of the face: a new one starts rather than the same
      // one being tried at every click.
      ui_.beep();
      st_.CurStep = 0;
      st_.CurPtKind = 6;
      faceEnded_ = r == FaceResult::Refused;
      break;
  }
}

void YaneInput::NaiyoDsp(int X, int Y) {
  const RoofPick pick = RoofLinePick(st_, X, Y);
  if (!pick.any()) return;
  YanePanelModel& panel = st_.FormYane;
  st_.EdgeKind = 0;
  st_.ReqMode = 0;
  panel.Command1Enabled = false;
  // Heights are shown relative to KihonSet(1).
  const int found = st_.KihonSet(1);
  const int ml = st_.ModuleLen;
  QString name;
  int overhang = 0, eave = 0, x1, y1, x2, y2, h1, h2;
  if (pick.roofLine) {
    const RoofLine l = roofLine(st_, pick.roofLine);
    const int k = l.edge;
    // Only kinds 1–7 enable 種類変更 and record the line in ReqMode, which YchChange later checks.
    if (k > 0 && k < 8) {
      st_.EdgeKind = static_cast<int16_t>(k);
      st_.ReqMode = static_cast<int16_t>(pick.roofLine);
      panel.Command1Enabled = true;
    }
    name = roofKindName(k >= 1 ? k : 7);
    overhang = l.overhang;
    eave = l.eaveHeight - found;
    x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2, h1 = l.h1, h2 = l.h2;
  } else {
    const TileLine l = tileLine(st_, pick.tileLine);
    name = roofKindName(0);
    // Tile lines have no overhang, so that field shows 0.
    eave = l.eaveHeight - found;
    x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2, h1 = l.h1, h2 = l.h2;
  }
  const int H1 = heightFromCode(h1, ml), H2 = heightFromCode(h2, ml);
  const double dx = x2 - x1, dy = y2 - y1;
  // The plan length is divided by 480 and scaled by ModuleLen/2. For dx 480, dy 0 and ModuleLen
  // 910, run is 455, and a height difference of 182 then shows a pitch of 4.0.
  const double run = std::sqrt((dx / 480) * (dx / 480) + (dy / 480) * (dy / 480)) * 1000 * ml / 2000;
  // A zero-length line shows pitch 0 rather than dividing by zero.
  const double pitch = run > 0 ? std::abs(H1 - H2) / run : 0;
  ui_.beep();
  const QString whole = QStringLiteral("######");
  panel.Label3[0] = name;
  panel.Label3[1] = format(H1 - found, whole);
  panel.Label3[2] = format(H2 - found, whole);
  panel.Label3[3] = format(pitch * 10, QStringLiteral("#0.0"));
  panel.Label3[4] = format(eave, whole);
  panel.Label3[5] = format(overhang, whole);
  panel.changed();
}

void YaneInput::YaneDel(int X, int Y) {
  const RoofPick pick = RoofLinePick(st_, X, Y);
  if (!pick.any()) return;
  pic_.drawMode = DrawMode::Copy;
  auto paintOut = [&](int x1, int y1, int x2, int y2) { PLine(pic_, x1, y1, x2, y2, 15); };
  if (pick.roofLine) {
    // Deleting a roof line clears every roof line and tile line with the same roof number. A tile
    // line picked alone clears only itself and sets no packing.
    const int r = roofLine(st_, pick.roofLine).roof;
    RoofDeleted = 1;
    for (int j = 1; j <= st_.RoofCnt(1) - 1 && st_.RoofLineTbl.has(9, j); ++j) {
      const RoofLine l = roofLine(st_, j);
      if (l.roof != r) continue;
      // Colour 15 paints over the line on the canvas; clearing column 7 then takes the row out of
      // the pick.
      paintOut(l.x1, l.y1, l.x2, l.y2);
      st_.RoofLineTbl(7, j) = 0;
    }
    for (int j = 1; j <= st_.RoofCnt(2) - 1 && st_.RoofAuxTbl.has(9, j); ++j) {
      const TileLine l = tileLine(st_, j);
      if (l.roof != r) continue;
      paintOut(l.x1, l.y1, l.x2, l.y2);
      st_.RoofAuxTbl(7, j) = 0;
    }
  } else {
    const TileLine l = tileLine(st_, pick.tileLine);
    paintOut(l.x1, l.y1, l.x2, l.y2);
    st_.RoofAuxTbl(7, pick.tileLine) = 0;
  }
  // The packing moves the lines: no earlier pick may name one of them.
  st_.ReqMode = 0;
  st_.EdgeKind = 0;
  st_.FormYane.Command1Enabled = false;
  st_.FormYane.changed();
}

}  // namespace hx
