/*
 * Carries out one pointing action of the CG symbol stage on the current floor's tables in
 * KigoScope: placing a CG panel, a dimension line or a registered symbol, or erasing or cutting
 * symbol elements, panels and rooms. KigoInput builds a KigoExec, which reads the clicked points
 * into plan units (canvas times ten) and dispatches on CurCmd. Each sub-step runs through runStep.
 * A Leave result, a full table or a zero-length beam throws EndInput, which run catches, so
 * whatever was already stored stays. Drawing goes through the optional hooks of KigoView, and
 * KigoPromptText gives the prompt for the current command and step.
 */
#include "stages/cgsymbols/kigoinput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/errbox.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "catalogue/symfile.h"
#include "plan/planviews.h"
#include "platform/mainframe.h"
#include "stages/cgsymbols/kigostate.h"

namespace hx {

QString kigoTitle() { return QStringLiteral("確認"); }
QString kigoFullMsg() { return QStringLiteral("データの最大容量に達しました｡保存して終って下さい｡"); }
QString kigoMulpAsk() { return QStringLiteral("表示した登録記号を入れますか？"); }
QString kigoZeroBeamMsg() { return QStringLiteral("柱横の長さが０です｡２点を離して指示して下さい｡"); }

// The colour is stored as the text of its number in the panel's file field.
QString kigoColourText(uint32_t colour) { return str(double(colour)); }

// Only the panel, dimension, erase and cut commands have prompts. Any other command gives an empty
// text, with no ending appended.
QString KigoPromptText(const CanvasState& st) {
  QString base;
  switch (st.CurCmd) {
    case kigocmd::Panel:
      if (st.CurPtKind == 5) base = QStringLiteral("CGパネルの配置位置");
      else if (st.CurStep == 0) base = QStringLiteral("CGパネルの幅の１点目");
      else if (st.CurStep == 1) base = QStringLiteral("CGパネルの幅の２点目");
      else base = QStringLiteral("CGパネルの終点");
      break;
    case kigocmd::Dimension:
      if (st.CurStep == 0) base = QStringLiteral("寸法線の始点");
      else if (st.CurStep == 1) base = QStringLiteral("寸法線の終点");
      else base = QStringLiteral("引出線を延ばす位置");
      break;
    case kigocmd::PointErase: base = QStringLiteral("削除する記号"); break;
    case kigocmd::AreaErase:
      base = QStringLiteral("削除する領域の対角の") + (st.CurStep == 0 ? QStringLiteral("始点") : QStringLiteral("終点"));
      break;
    case kigocmd::FaceCut:
      base = QStringLiteral("切り取りする領域の対角の") +
             (st.CurStep == 0 ? QStringLiteral("始点") : QStringLiteral("終点"));
      break;
    default: break;
  }
  if (!base.isEmpty()) base += QStringLiteral("を指示してください。");
  return base;
}

void KigoPrompt(const KigoScope& st, MainFrame& frame) { frame.setMsg(KigoPromptText(st)); }

namespace {

// A quarter turn in radians; arc angles are kept in thousandths of a radian.
constexpr double QuarterTurn = 1.570795;

// The sum is formed in 64 bits before to16 narrows it, so the int addition itself cannot overflow.
int16_t add16(int a, int b) { return to16(int64_t{a} + b); }

}  // namespace

// The start angle is startMrad and the end angle is kind minus 1005, both in thousandths of a
// radian. Each angle is reduced to its quarter q plus an offset, mirrored in quarters 2 and 4, and
// dx and dy take their signs from the quarter. Example: startMrad 0 with radius 100 at (500, 500)
// gives (600, 500).
ArcEnds ArcEndPoints(int cx, int cy, int radius, int startMrad, int kind) {
  auto end = [&](double a, int& x, int& y) {
    int q = 1;
    while (a > QuarterTurn) {
      a -= QuarterTurn;
      ++q;
    }
    if (q == 2 || q == 4) a = QuarterTurn - a;
    int dx = cint(radius * std::cos(a));
    int dy = cint(radius * std::sin(a));
    if (q == 2 || q == 3) dx = -dx;
    if (q == 1 || q == 2) dy = -dy;
    x = add16(cx, dx);
    y = add16(cy, dy);
  };
  ArcEnds e;
  end(startMrad / 1000.0, e.x1, e.y1);
  end((kind - 1005) / 1000.0, e.x2, e.y2);
  // The ends are ordered as dimension lines order them: smaller x first, or smaller y first for a
  // vertical chord. The hit tests can then take x1 <= x2.
  if (e.y1 == e.y2 && e.x1 > e.x2) {
    std::swap(e.x1, e.x2);
  } else if (e.x1 == e.x2 && e.y1 > e.y2) {
    std::swap(e.y1, e.y2);
  } else if (e.x1 != e.x2 && e.y1 != e.y2 && e.x1 > e.x2) {
    std::swap(e.x1, e.x2);
    std::swap(e.y1, e.y2);
  }
  return e;
}

namespace {

// Thrown to end the input at once; what was written stays.
struct EndInput {};

// Kinds of 1000 and up that do not end in 5 are tested by the area checks as a square of half-side
// field 3 around (field 1, field 2).
bool isArcKind(int kind) { return kind >= 1000 && kind % 10 == 5; }

class KigoExec {
 public:
  KigoExec(KigoScope& st, UiPort& ui, const KigoView& view) : st_(st), ui_(ui), view_(view) {}

  void run() {
    try {
      input();
    } catch (const EndInput&) {
    }
  }

 private:
  template <class F>
  void step(F&& f) {
    // runStep decides for each step whether the input goes on. Leave ends the whole input through
    // EndInput, which run catches.
    if (runStep(ui_, f) == Step::Leave) throw EndInput{};
  }
  // The user is told the table is full, then the input ends; earlier steps stay stored.
  [[noreturn]] void full() {
    ui_.msgBox(kigoFullMsg(), mb::OkOnly + mb::Exclamation, kigoTitle());
    throw EndInput{};
  }
  void draw(const std::function<void()>& hook, int n) {
    // The draw hooks find the element to draw through CurStep, which holds its index only during
    // the hook call and is then reset to 0.
    st_.CurStep = to16(n);
    if (hook) hook();
    st_.CurStep = 0;
  }
  void redraw() {
    if (view_.heimDsp) view_.heimDsp();
  }
  // Converts canvas units to plan units: times ten, rounded through single precision. A click at
  // 12.34 becomes 123.
  static int16_t plan(float canvas) { return cint(single(canvas * 10.0f)); }
  int16_t floor() const { return st_.CurFloor; }
  const KigoPanelModel& panel() const { return st_.FormKigo; }
  static bool twoPoint(int kind) { return kind >= 1 && kind <= 3; }

  void input() {
    const int cmd = st_.CurCmd;
    // The set-up run of a registered symbol is no click: it takes no points.
    if (cmd != kigocmd::MulpSetup) {
      step([&] { readPoints(); });
      // This handles a two-point panel given by a single click. The width comes from the thickness
      // box: Text1[4]*96/ModuleLen*5 on each side of the click. Example: 100 with a module of 960
      // gives 50, so x1 = x-50 and x2 = x+50.
      if (cmd == kigocmd::Panel && twoPoint(st_.CurPtKind) && x1_ == x2_ && y1_ == y2_) {
        const double w = val(panel().Text1[4]) * 96 / st_.ModuleLen * 5;
        step([&] {
          const int x = x1_;
          x1_ = cint(x - w);
          x2_ = cint(x + w);
        });
      } else if (twoPoint(st_.CurPtKind)) {
        // Any other two-point action whose points lie within 20 plan units of each other in both x
        // and y does nothing.
        if (std::abs(x1_ - x2_) < 20 && std::abs(y1_ - y2_) < 20) return;
      }
    }
    switch (cmd) {
      case kigocmd::Panel: placePanel(); break;
      case kigocmd::Dimension: dimension(); break;
      case kigocmd::PointErase: pointErase(); break;
      case kigocmd::PanelPointErase: panelPointErase(); break;
      case kigocmd::AreaErase:
        order();
        if (panel().Option1 == 1) panelAreaErase();
        else areaErase();
        break;
      case kigocmd::PanelAreaErase:
        order();
        panelAreaErase();
        break;
      case kigocmd::FaceCut:
        order();
        faceCut();
        break;
      case kigocmd::MulpPlace: mulpPlace(); break;
      case kigocmd::MulpSetup:
        // Setup clears the first two points. mulpPlace then stores the frame corners there instead
        // of placing anything.
        for (int i = 1; i <= 2; ++i) st_.PtX(i) = st_.PtY(i) = 0;
        mulpPlace();
        break;
      default: break;
    }
  }

  // Kinds 1 and 2 pair the first stored point with the pick. Kind 3 uses the two stored points.
  // Any other kind uses only the pick and leaves the second point at 0.
  void readPoints() {
    x1_ = y1_ = x2_ = y2_ = 0;
    switch (st_.CurPtKind) {
      case 1:
      case 2:
        x1_ = plan(st_.PtX(1));
        y1_ = plan(st_.PtY(1));
        x2_ = plan(st_.PickX);
        y2_ = plan(st_.PickY);
        break;
      case 3:
        x1_ = plan(st_.PtX(1));
        y1_ = plan(st_.PtY(1));
        x2_ = plan(st_.PtX(2));
        y2_ = plan(st_.PtY(2));
        break;
      default:
        x1_ = plan(st_.PickX);
        y1_ = plan(st_.PickY);
        break;
    }
  }

  // Makes (x1, y1) the low corner of the rectangle used by the area commands.
  void order() {
    if (x1_ > x2_) std::swap(x1_, x2_);
    if (y1_ > y2_) std::swap(y1_, y2_);
  }

  // ---------------------------------------------------------------- CG panels

  // A thickness or size box in whole millimetres, so that the stored list
  // keeps it.
  static int16_t wholeMm(const QString& text) { return cint(val(text)); }

  void placePanel() {
    if (view_.settle) view_.settle();
    step([&] { appendPanel(); });
  }

  void appendPanel() {
    const KigoPanelModel& p = panel();
    const int type = p.Option3;
    const int M = st_.ModuleLen;
    int x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    double width = 0;
    const int16_t size = wholeMm(p.Text1[6]);
    // With three points and a non-triangle, the panel runs from the midpoint of the first two
    // points to that midpoint moved by the pick's offset from the line through them. The width is
    // their distance over 96 times ModuleLen, so a distance of 96 gives one module.
    if (st_.CurPtKind == 3 && type != kigotype::Triangle) {
      const float ax = st_.PtX(1), ay = st_.PtY(1), bx = st_.PtX(2), by = st_.PtY(2);
      x1 = cint((double(ax) + bx) / 2 * 10);
      y1 = cint((double(ay) + by) / 2 * 10);
      if (ax == bx) {
        x2 = plan(st_.PickX);
        y2 = y1;
      } else if (ay == by) {
        x2 = x1;
        y2 = plan(st_.PickY);
      } else {
        // F is the foot of the perpendicular from the pick C onto line AB, solved from dy*x - dx*y
        // = c1 and dx*x + dy*y = c2, so C - F is the pick's perpendicular offset.
        const int64_t Ax = plan(ax), Ay = plan(ay), Bx = plan(bx), By = plan(by);
        const int64_t Cx = plan(st_.PickX), Cy = plan(st_.PickY);
        const int64_t dx = Bx - Ax, dy = By - Ay;
        const int64_t c1 = dy * Ax - dx * Ay, c2 = dx * Cx + dy * Cy, D = dx * dx + dy * dy;
        const double Fx = roundEven(double(dy * c1 + dx * c2) / double(D));
        const double Fy = roundEven(double(dy * c2 - dx * c1) / double(D));
        x2 = cint((double(bx) - ax) / 2 * 10 + Ax + (Cx - Fx));
        y2 = cint((double(by) - ay) / 2 * 10 + Ay + (Cy - Fy));
      }
      const double ex = double(ax) - bx, ey = double(ay) - by;
      width = roundEven(std::sqrt(ex * ex + ey * ey) / 96 * M);
    } else if (st_.CurPtKind == 5 && type == kigotype::ColumnV) {
      const double h = double(size) * 96 / M * 5;
      const int x = x1;
      x2 = cint(x + h);
      x1 = cint(x - h);
      y2 = y1;
    } else if (st_.CurPtKind == 5) {
      x1 = plan(st_.PickX);
      y1 = plan(st_.PickY);
      x2 = plan(st_.PickX - st_.PtX(1));
      y2 = plan(st_.PickY - st_.PtY(1));
      if (x1 > x2) std::swap(x1, x2);
      if (y1 > y2) std::swap(y1, y2);
    }

    // Fields 5 to 8 default to KigoOpt 1 to 4, and each type below overrides the ones it needs.
    const int H1 = st_.KigoOpt(1), H2 = st_.KigoOpt(2), L1 = st_.KigoOpt(3), L2 = st_.KigoOpt(4);
    std::array<float, 11> f{};
    f[5] = float(H1), f[6] = float(H2), f[7] = float(L1), f[8] = float(L2);
    // The new panel goes after the last one. Reaching MaxCgPanels, or having no slot in the table,
    // ends the input before anything is stored.
    const int n = st_.CgPanelCnt(floor()) + 1;
    if (n >= MaxCgPanels || !st_.CgPanelTbl.has(10, floor(), n)) full();
    const bool clear = p.Check1;
    const int16_t thick = wholeMm(clear ? p.Text1[5] : p.Text1[4]);
    int kind = 1;
    switch (type) {
      case kigotype::Flat:
        kind = 2;
        f[5] = float(width);
        f[6] = float(thick);
        f[7] = float(L1), f[8] = float(L2);
        break;
      case kigotype::Triangle:
        kind = 8;
        f[5] = float(L1), f[6] = float(L2);
        f[7] = single(st_.PickX * 10.0f), f[8] = single(st_.PickY * 10.0f);
        break;
      case kigotype::ColumnV:
        kind = 5;
        f[5] = f[6] = float(H1);
        f[7] = f[8] = float(L1);
        break;
      case kigotype::ColumnH: kind = 6; beam(f, x1, y1, x2, y2, L1, L2, size); break;
      case kigotype::Dxf:
        kind = 7;
        f[5] = single(st_.PartBox(1) * 10000 + st_.PartBox(2) * 10);
        f[6] = single(st_.PartBox(3) * 10);
        f[7] = single(st_.PartBox(4) * 10);
        f[8] = single(st_.PartBox(5) * 10);
        break;
      default: break;
    }
    // A clear panel moves kinds 1 and 2 to 3 and 4; panelAreaErase puts 1/3 and 2/4 under the same
    // filter box.
    if (clear && kind < 5) kind += 2;
    QString file;
    if (kind == 7) {
      f[10] = float(L1);
      file = st_.DxfFile;
    } else if (kind == 5 || kind == 6) {
      f[10] = float(size);
      file = kigoColourText(p.Picture2);
    } else {
      f[10] = float(thick);
      file = st_.PanelPic;
    }
    f[1] = float(x1), f[2] = float(y1), f[3] = float(x2), f[4] = float(y2);
    f[9] = float(kind);
    // All ten fields and the file are written before the count is raised.
    for (int k = 1; k <= 10; ++k) st_.CgPanelTbl(k, floor(), n) = f[size_t(k)];
    st_.CgPanelFile(floor(), n) = file;
    st_.CgPanelCnt(floor()) = to16(n);
    if (view_.croff) view_.croff();
    draw(view_.panelDsp, n);
  }

  // A beam between the two points: level when its bottoms agree, else
  // following the slope with the vertical thickness of its size.
  void beam(std::array<float, 11>& f, int x1, int y1, int x2, int y2, int L1, int L2, int s) {
    // A zero-length beam warns the user and ends the input; nothing is stored for it.
    if (x1 == x2 && y1 == y2) {
      ui_.msgBox(kigoZeroBeamMsg(), mb::OkOnly + mb::Exclamation, kigoTitle());
      throw EndInput{};
    }
    if (L1 == L2) {
      f[7] = float(L1), f[8] = float(L2);
      f[5] = float(add16(L1, s)), f[6] = float(add16(L2, s));
      return;
    }
    // For a slope, pp is the plan length scaled by ModuleLen/480 and q is the sloped length, so t
    // = s*q/pp. Example: p 150, ModuleLen 960, L1 0, L2 400 and s 120 give pp 300, q 500 and t
    // 200. Fields 5 to 8 then become 200, 520, 0 and 320.
    const double dh = std::abs(add16(L2, -L1));
    double p;
    if (x1 == x2) p = std::abs(y2 - y1);
    else if (y1 == y2) p = std::abs(x2 - x1);
    else p = std::hypot(double(x2 - x1), double(y2 - y1));
    const double pp = p / 480 * st_.ModuleLen;
    const double q = std::sqrt(dh * dh + pp * pp);
    const double t = std::floor(s / pp * q);
    // A t beyond 16 bits raises an overflow error before the table is touched.
    if (!fits16(int64_t(t))) raise(err::Overflow);
    const int16_t top2 = add16(L2, s);
    f[7] = float(L1);
    f[6] = float(top2);
    f[5] = float(add16(L1, int(t)));
    f[8] = float(add16(top2, -int(t)));
  }

  // ---------------------------------------------------------------- symbol elements

  bool elemFull() const {
    // KigoElemCnt is the next free index, one past the last element. The table counts as full when
    // that index passes MaxKigoElems, is below 1, or has no slot.
    const int n = st_.KigoElemCnt(floor());
    return n > MaxKigoElems || n < 1 || !st_.KigoElemTbl.has(8, floor(), n);
  }

  // KigoElemAppend: the element as it stands, drawn at once.
  void elemAppend(int x1, int y1, int x2, int y2, int kind) {
    if (elemFull()) full();
    // Fields 1 to 5 are written at the free index, the count is raised, and then that element is
    // drawn.
    const int n = st_.KigoElemCnt(floor());
    const int16_t v[5] = {to16(x1), to16(y1), to16(x2), to16(y2), to16(kind)};
    for (int k = 0; k < 5; ++k) st_.KigoElemTbl(k + 1, floor(), n) = v[k];
    st_.KigoElemCnt(floor()) = to16(n + 1);
    draw(view_.kigoElemDsp, n);
  }
  // KigoElemAppendOrd: the smaller x first, for equal x the smaller y.
  void elemAppendOrd(int x1, int y1, int x2, int y2, int kind) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    } else if (x1 == x2 && y1 > y2) {
      std::swap(y1, y2);
    }
    elemAppend(x1, y1, x2, y2, kind);
  }
  // KigoElemAppendBox: ordered, the end values carried along.
  void elemAppendBox(int x1, int y1, int x2, int y2, int kind, int w1, int w2) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(w1, w2);
    } else if (x1 == x2 && y1 > y2) {
      std::swap(y1, y2);
      std::swap(w1, w2);
    }
    // Kind 14 also wants y1 <= y2. Only the y values and end values are swapped, so the x order
    // stays as it is.
    if (kind == 14 && y1 > y2) {
      std::swap(y1, y2);
      std::swap(w1, w2);
    }
    elemAppend(x1, y1, x2, y2, kind);
    // m is the slot elemAppend has just filled; fields 6 and 7 carry the end values.
    const int m = st_.KigoElemCnt(floor()) - 1;
    st_.KigoElemTbl(6, floor(), m) = to16(w1);
    st_.KigoElemTbl(7, floor(), m) = to16(w2);
  }

  // ---------------------------------------------------------------- dimension lines

  void dimension() {
    int x1 = x1_, y1 = y1_, x2 = x2_, y2 = y2_;
    if (y1 == y2 && x1 > x2) {
      std::swap(x1, x2);
    } else if (x1 == x2 && y1 > y2) {
      std::swap(y1, y2);
    } else if (x1 != x2 && y1 != y2 && x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // Direction 2, measured along x, applies whenever the x values differ; direction 1 applies
    // only to a vertical line.
    const int direction = x1 != x2 ? 2 : 1;
    int length = 0, ax = 0, ay = 0;
    step([&] {
      length = direction == 2 ? add16(x2, -x1) : add16(y2, -y1);
      if (direction == 1) {
        ax = x1;
        ay = cint(add16(y1, y2) / 2.0);
      } else {
        ax = cint(add16(x1, x2) / 2.0);
        ay = y1;
      }
    });
    // Each part is its own step, so a Leave keeps the parts already stored. The parts are two end
    // marks of kind 7284, the line of kind 4, two extension lines to the picked level, and then
    // the text.
    step([&] { elemAppend(x1, y1, 20, 0, 7284); });
    step([&] { elemAppend(x2, y2, 20, 0, 7284); });
    step([&] { elemAppendOrd(x1, y1, x2, y2, 4); });
    if (direction == 1) {
      int px = 0;
      step([&] { px = plan(st_.PickX); });
      step([&] { elemAppendOrd(x1, y1, px, y1, 4); });
      step([&] { elemAppendOrd(x1, y2, px, y2, 4); });
    } else {
      int py = 0;
      step([&] { py = plan(st_.PickY); });
      step([&] { elemAppendOrd(x1, y1, x1, py, 4); });
      step([&] { elemAppendOrd(x2, y1, x2, py, 4); });
    }
    step([&] {
      // The value is length/48 times ModuleLen/2, in tenths, floored. Example: length 480 with
      // ModuleLen 910 gives 10*455/10 = 455.
      const int v = int(std::floor(((length / 48.0) * (st_.ModuleLen / 2.0)) / 10));
      const auto code = encodeDimension(direction, v);
      elemAppend(ax, ay, code[0], code[1], 10);
    });
  }

  // ---------------------------------------------------------------- deletions

  int16_t elem(int field, int i) const { return st_.KigoElemTbl(field, floor(), i); }
  // Erasing only zeroes the kind field; the slot stays counted, and every loop skips kind 0.
  void kill(int i) {
    st_.KigoElemTbl(5, floor(), i) = 0;
    ui_.beep();
  }

  // Whether a click hits the segment (f1, f2)-(f3, f4) stored in point
  // order, within the segment's own extent.
  static bool segmentHit(int f1, int f2, int f3, int f4, int px, int py) {
    // The click must be within 5 units of the segment's x range.
    if (!(f1 <= add16(px, 5) && f3 >= add16(px, -5))) return false;
    // For an axis-aligned line, the click's y must fall between the stored y values, which are
    // ascending for a vertical line.
    if (f1 == f3 || f2 == f4) return f2 <= py && py <= f4;
    // A flat line interpolates y at the click's x, and a steep line interpolates x at the click's
    // y; either way the click must be within 15.
    if (std::abs(f3 - f1) >= std::abs(f4 - f2)) {
      const double s = double(f4 - f2) / std::abs(f3 - f1);
      const double yl = f2 + s * std::abs(px - f1);
      return yl - 15 < py && py < yl + 15;
    }
    if (py < std::min(f2, f4) || py > std::max(f2, f4)) return false;
    const double s = double(f3 - f1) / std::abs(f4 - f2);
    const double xl = f1 + s * std::abs(py - f2);
    return xl - 15 < px && px < xl + 15;
  }

  bool pointHit(int i, int px, int py) const {
    const int f1 = elem(1, i), f2 = elem(2, i), f3 = elem(3, i), f4 = elem(4, i), f5 = elem(5, i);
    // Arcs are tested along the chord between their ends. Other kinds of 1000 and up never match a
    // click.
    if (f5 >= 1000) {
      if (!isArcKind(f5)) return false;
      const ArcEnds a = ArcEndPoints(f1, f2, f3, f4, f5);
      if (!(a.x1 <= px && px <= a.x2)) return false;
      if (a.x1 == a.x2 || a.y1 == a.y2) return a.y1 <= py && py <= a.y2;
      const float s = single(double(a.y2 - a.y1) / std::abs(a.x2 - a.x1));
      const float yl = single(a.y1 + double(s) * std::abs(px - a.x1));
      return yl - 15 < py && py < yl + 15;
    }
    // A kind 8 mark is hit within 30 each way. Kind 9 is a 150 box to the right of and above its
    // point. Kind 10 is a 160 by 400 box whose side depends on whether field 3 over 10 is 1.
    switch (f5) {
      case 8: return std::abs(f1 - px) < 30 && std::abs(f2 - py) < 30;
      case 9: return f1 <= px && px <= add16(f1, 150) && add16(f2, -150) <= py && py <= f2;
      case 10:
        if (f3 / 10 == 1) return add16(f1, -160) <= px && px <= f1 && add16(f2, -200) < py && py < add16(f2, 200);
        return add16(f1, -200) < px && px < add16(f1, 200) && add16(f2, -160) <= py && py <= f2;
      default: return segmentHit(f1, f2, f3, f4, px, py);
    }
  }

  void pointErase() {
    const int px = x1_, py = y1_;
    // Every element under the click is erased, not only the first, and the canvas is redrawn once
    // after the loop.
    for (int i = 1; i <= st_.KigoElemCnt(floor()); ++i) {
      step([&] {
        if (elem(5, i) != 0 && pointHit(i, px, py)) kill(i);
      });
    }
    redraw();
  }

  bool areaInside(int i) const {
    const int f1 = elem(1, i), f2 = elem(2, i), f3 = elem(3, i), f4 = elem(4, i), f5 = elem(5, i);
    const int X1 = x1_, Y1 = y1_, X2 = x2_, Y2 = y2_;
    // From kind 1000 up, the whole square must lie inside. Kinds 9 and 10 use the same boxes as
    // pointHit, and lines need both ends inside.
    if (f5 >= 1000)
      return X1 <= add16(f1, -f3) && add16(f1, f3) <= X2 && Y1 <= add16(f2, -f3) && add16(f2, f3) <= Y2;
    if (f5 == 9)
      return X1 <= add16(f1, -150) && add16(f1, 150) <= X2 && Y1 <= add16(f2, -150) && add16(f2, 150) <= Y2;
    if (f5 == 10) {
      if (f3 / 10 == 1)
        return X1 <= add16(f1, -160) && f1 <= X2 && Y1 <= add16(f2, -200) && add16(f2, 200) <= Y2;
      return X1 <= add16(f1, -200) && add16(f1, 200) <= X2 && Y1 <= add16(f2, -160) && f2 <= Y2;
    }
    return X1 <= f1 && f1 <= X2 && X1 <= f3 && f3 <= X2 && Y1 <= f2 && f2 <= Y2 && Y1 <= f4 && f4 <= Y2;
  }

  void areaErase() {
    for (int i = 1; i <= st_.KigoElemCnt(floor()); ++i) {
      step([&] {
        if (elem(5, i) != 0 && areaInside(i)) kill(i);
      });
    }
    redraw();
  }

  float pf(int field, int n) const { return st_.CgPanelTbl(field, floor(), n); }
  // The result is at least 1, so slot 1 is always visited; an empty slot has kind 0 and is
  // skipped.
  int panelLast() const { return std::max(1, int(st_.CgPanelCnt(floor()))); }

  void panelAreaErase() {
    const auto& chk = panel().Check2;
    for (int n = 1; n <= panelLast(); ++n) {
      step([&] {
        const float k = pf(9, n);
        if (k == 0) return;
        // The Check2 boxes map as 1/3 to box 0, 2/4 to box 1, 8 to box 2, 7 to box 3 and 5/6 to
        // box 4. An unticked box spares its kinds.
        int box = -1;
        if (k == 1 || k == 3) box = 0;
        else if (k == 2 || k == 4) box = 1;
        else if (k == 8) box = 2;
        else if (k == 5 || k == 6) box = 4;
        else if (k == 7) box = 3;
        if (box >= 0 && chk[size_t(box)] == 0) return;
        // Only kinds 1 to 8 can be erased, and both stored corners must lie inside the rectangle.
        if (k <= 0 || k >= 9) return;
        const int f1 = cint(pf(1, n)), f2 = cint(pf(2, n)), f3 = cint(pf(3, n)), f4 = cint(pf(4, n));
        if (x1_ <= f1 && f1 <= x2_ && x1_ <= f3 && f3 <= x2_ && y1_ <= f2 && f2 <= y2_ && y1_ <= f4 && f4 <= y2_) {
          st_.CgPanelTbl(9, floor(), n) = 0;
          ui_.beep();
        }
      });
    }
    redraw();
  }

  bool panelHit(int n, float px, float py) const {
    const float x1 = pf(1, n), y1 = pf(2, n), x2 = pf(3, n), y2 = pf(4, n);
    // A kind 7 panel is hit anywhere inside its box. Other panels are tested as segments, as in
    // segmentHit, but with ends in any order.
    if (pf(9, n) == 7) return x1 <= px && px <= x2 && y1 <= py && py <= y2;
    const float xmin = std::min(x1, x2), xmax = std::max(x1, x2), ymin = std::min(y1, y2), ymax = std::max(y1, y2);
    if (!(xmin <= px + 5 && xmax >= px - 5)) return false;
    if (x1 == x2 || y1 == y2) return ymin <= py && py <= ymax;
    if (std::abs(y2 - y1) <= std::abs(x2 - x1)) {
      const float s = (y2 - y1) / std::abs(x2 - x1);
      const float yl = y1 + s * std::abs(px - x1);
      return yl - 15 < py && py < yl + 15;
    }
    if (py < ymin || py > ymax) return false;
    const float s = (x2 - x1) / std::abs(y2 - y1);
    const float xl = x1 + s * std::abs(py - y1);
    return xl - 15 < px && px < xl + 15;
  }

  // Unlike element erasing, each hit here redraws and beeps at once.
  void panelPointErase() {
    const float px = float(x1_), py = float(y1_);
    for (int n = 1; n <= panelLast(); ++n) {
      bool hit = false;
      step([&] { hit = pf(9, n) != 0 && panelHit(n, px, py); });
      if (!hit) continue;
      st_.CgPanelTbl(9, floor(), n) = 0;
      redraw();
      ui_.beep();
    }
  }

  // ---------------------------------------------------------------- face cut

  struct Cross {
    float x, y;
  };

  // Elements wholly inside the rectangle are erased, and lines that cross its edge are trimmed by
  // cut. Rooms whose four corners are all inside get field 5 set to 0. The canvas is redrawn and
  // beeps once at the end.
  void faceCut() {
    const int RX1 = x1_, RY1 = y1_, RX2 = x2_, RY2 = y2_;
    auto in = [&](double x, double y) { return RX1 <= x && x <= RX2 && RY1 <= y && y <= RY2; };
    for (int i = 1; i <= st_.KigoElemCnt(floor()); ++i) {
      step([&] {
        const int f1 = elem(1, i), f2 = elem(2, i), f3 = elem(3, i), f4 = elem(4, i), f5 = elem(5, i);
        if (f5 == 0) return;
        bool gone = false;
        if (f5 >= 1000) {
          if (isArcKind(f5)) {
            const ArcEnds a = ArcEndPoints(f1, f2, f3, f4, f5);
            gone = RX1 <= a.x1 && a.x2 <= RX2 && RY1 <= a.y1 && a.y1 <= RY2 && RY1 <= a.y2 && a.y2 <= RY2;
          } else {
            gone = RX1 <= add16(f1, -f3) && add16(f1, f3) <= RX2 && RY1 <= add16(f2, -f3) && add16(f2, f3) <= RY2;
          }
        } else if (f5 == 4 || f5 == 6 || (f5 >= 13 && f5 <= 16)) {
          gone = RX1 <= f1 && f3 <= RX2 && RY1 <= f2 && f4 <= RY2;
        } else if (f5 == 8) {
          gone = in(f1, f2);
        } else if (f5 == 9) {
          gone = RX1 <= f1 && add16(f1, 16) <= RX2 && RY1 <= add16(f2, -16) && f2 <= RY2;
        } else if (f5 == 10) {
          if (f3 / 10 == 1)
            gone = RX1 <= f1 && add16(f1, 7) <= RX2 && RY1 <= add16(f2, -10) && add16(f2, 10) <= RY2;
          else
            gone = RX1 <= add16(f1, -10) && add16(f1, 10) <= RX2 && RY1 <= f2 && add16(f2, 7) <= RY2;
        } else if (RX1 <= f1 && f3 <= RX2 && RY1 <= f2 && f2 <= RY2 && RY1 <= f4 && f4 <= RY2) {
          gone = true;
        } else if (f1 <= RX2 && f3 >= RX1 && std::min(f2, f4) <= RY2 && std::max(f2, f4) >= RY1) {
          cut(i, f1, f2, f3, f4, f5, RX1, RY1, RX2, RY2);
        }
        if (gone) st_.KigoElemTbl(5, floor(), i) = 0;
      });
    }
    step([&] {
      for (int i = 1; i <= st_.RoomCnt(floor()); ++i) {
        auto r = [&](int k) { return int(st_.RoomTbl(k, floor(), i)); };
        // Rooms whose field 5 has a magnitude under 100 are skipped. The other corner values are
        // read as magnitudes less 10000.
        if (std::abs(r(5)) < 100) continue;
        const int xs[4] = {r(1), std::abs(r(3)) - 10000, std::abs(r(5)) - 10000, std::abs(r(7)) - 10000};
        const int ys[4] = {std::abs(r(2)) - 10000, std::abs(r(4)) - 10000, std::abs(r(6)) - 10000,
                           std::abs(r(8)) - 10000};
        bool all = true;
        for (int k = 0; k < 4; ++k) all = all && in(xs[k], ys[k]);
        if (all) st_.RoomTbl(5, floor(), i) = 0;
      }
    });
    redraw();
    ui_.beep();
  }

  void cut(int i, int x1, int y1, int x2, int y2, int kind, int RX1, int RY1, int RX2, int RY2) {
    // The element's line is A*x - B*y = C. Each rectangle side is intersected with it, and a
    // crossing is kept only if it lies within both the element's extent and the rectangle.
    const int64_t A = y2 - y1, B = x2 - x1, C = int64_t{x1} * A - int64_t{y1} * B;
    std::vector<Cross> list;
    auto edge = [&](int sx1, int sy1, int sx2, int sy2) {
      const int64_t U = sx2 - sx1, V = sy2 - sy1, D = A * U - B * V;
      if (D == 0) return;
      const int64_t E = int64_t{sx1} * V - int64_t{sy1} * U;
      const double X = double(C * U - E * B) / double(D), Y = double(C * V - E * A) / double(D);
      // The vertical sides count a crossing only when sy1 <= Y < sy2, so a crossing at y = RY2 is
      // left to the side along RY2.
      if (sx1 == sx2 && !(sy1 <= Y && Y < sy2)) return;
      if (x1 != x2 ? (X < std::min(x1, x2) || X > std::max(x1, x2)) : (Y < std::min(y1, y2) || Y > std::max(y1, y2)))
        return;
      if (!(RX1 <= X && X <= RX2 && RY1 <= Y && Y <= RY2)) return;
      // If the two listed crossings are equal, the second is dropped before the next one is added.
      if (list.size() == 2 && list[0].x == list[1].x && list[0].y == list[1].y) list.pop_back();
      list.push_back({single(X), single(Y)});
    };
    edge(RX1, RY1, RX1, RY2);
    edge(RX1, RY1, RX2, RY1);
    edge(RX2, RY1, RX2, RY2);
    edge(RX1, RY2, RX2, RY2);
    auto set = [&](int field, float x, float y) {
      st_.KigoElemTbl(field, floor(), i) = cint(x);
      st_.KigoElemTbl(field + 1, floor(), i) = cint(y);
    };
    if (list.empty()) return;
    // With one crossing, the end inside the rectangle moves to it: end 1 when end 1 is inside,
    // otherwise end 2.
    if (list.size() == 1) {
      const bool firstIn = RX1 <= x1 && x1 <= RX2 && RY1 <= y1 && y1 <= RY2;
      set(firstIn ? 1 : 3, list[0].x, list[0].y);
      return;
    }
    Cross p1 = list[0], p2 = list[1];
    // With two crossings, they are sorted by x then y. If end 1 lies within 10 of the first
    // crossing, only the start moves, to the second crossing. Otherwise the element is trimmed to
    // end at the first crossing. Unless it is under 15 long in both axes, the rest beyond the
    // second crossing becomes a new element of the same kind.
    if (p2.x < p1.x || (p2.x == p1.x && p2.y < p1.y)) std::swap(p1, p2);
    if (std::abs(x1 - p1.x) < 10 && std::abs(y1 - p1.y) < 10) {
      set(1, p2.x, p2.y);
      return;
    }
    const bool split = !(std::abs(x2 - x1) < 15 && std::abs(y2 - y1) < 15);
    // The piece beyond the rectangle needs a slot: without one nothing is cut.
    if (split && elemFull()) full();
    set(3, p1.x, p1.y);
    if (split) elemAppendOrd(cint(p2.x), cint(p2.y), x2, y2, kind);
  }

  // ---------------------------------------------------------------- registered symbols

  void mulpPlace() {
    int n = 0;
    std::vector<SymRow> rows;
    step([&] {
      const QString label = panel().Label3;
      // The symbol number is the first two characters of Label3. A number outside 1 to
      // SymbolCount, or no rows read, ends the action.
      n = label.isEmpty() ? 0 : cint(val(label.left(2)));
      if (n >= 1 && n <= SymbolCount) rows = readMulpRows(mulpDatPath(st_.AppDir), n);
    });
    if (n < 1 || n > SymbolCount || rows.empty()) return;
    int w = 0, h = 0, a = 0;
    step([&] { prepare(rows, w, h, a); });
    const bool setup = st_.CurCmd != kigocmd::MulpPlace;
    float o1x = 0, o2x = 0, o1y = 0, o2y = 0;
    // These are the frame corners for the turn angle; setup mode keeps them as the two guide
    // points.
    if (a == 0) o1x = 0, o2x = float(w), o1y = float(h), o2y = 0;
    else if (a == 90) o1x = float(w), o2x = 0, o1y = float(h), o2y = 0;
    else if (a == 180) o1x = float(w), o2x = 0, o1y = 0, o2y = float(h);
    else o1x = 0, o2x = float(w), o1y = 0, o2y = float(h);
    if (setup) {
      st_.PtX(1) = o1x, st_.PtX(2) = o2x, st_.PtY(1) = o1y, st_.PtY(2) = o2y;
      return;
    }
    int ox = 0, oy = 0;
    step([&] {
      const float px = st_.PickX, py = st_.PickY;
      // For 90 and 180 the pick's x is taken relative to point 1, and for 0 and 90 its y is. The
      // origin is then converted to plan units.
      const float cx = a == 0 || (a != 90 && a != 180) ? px : px - st_.PtX(1);
      const float cy = a == 180 || (a != 0 && a != 90) ? py : py - st_.PtY(1);
      ox = to16(int64_t{cint(cx)} * 10);
      oy = to16(int64_t{cint(cy)} * 10);
    });
    // Nothing is stored unless the user answers Yes.
    if (ui_.msgBox(kigoMulpAsk(), mb::YesNo, kigoTitle()) != mb::Yes) return;
    // Row 0 is the frame and is not stored. Rows of kinds 5 and 6 keep their third to fifth
    // fields. Other rows become box elements of kind row[7]+12, with fields 3 and 6 as their end
    // values.
    for (size_t r = 1; r < rows.size(); ++r) {
      step([&] {
        const SymRow& row = rows[r];
        if (row[7] == 5 || row[7] == 6)
          elemAppend(add16(row[1], ox), add16(row[2], oy), row[3], row[4], row[5]);
        else
          elemAppendBox(add16(row[1], ox), add16(row[2], oy), add16(row[4], ox), add16(row[5], oy), row[7] + 12,
                        row[3], row[6]);
        // The first stored element carries the symbol number in field 8.
        if (r == 1) st_.KigoElemTbl(8, floor(), st_.KigoElemCnt(floor()) - 1) = to16(n);
      });
    }
  }

  // Scales the rows to the module, puts the frame's corner at the origin and
  // turns them; w and h are the frame's size in canvas units.
  void prepare(std::vector<SymRow>& rows, int& w, int& h, int& a) const {
    // S scales about the frame's centre; ModuleLen 1000 gives 1.92. Rows after the frame with kind
    // above 4 scale only field 3; the other rows also scale their second point.
    const double S = 2000.0 / st_.ModuleLen * 48 / 50;
    SymRow& fr = rows[0];
    const int cx = cint(add16(fr[1], fr[4]) / 2.0), cy = cint(add16(fr[2], fr[5]) / 2.0);
    for (size_t r = 0; r < rows.size(); ++r) {
      SymRow& row = rows[r];
      row[1] = cint((row[1] - cx) * S + cx);
      row[2] = cint((row[2] - cy) * S + cy);
      if (row[7] > 4 && r > 0) {
        row[3] = cint(row[3] * S);
      } else {
        row[4] = cint((row[4] - cx) * S + cx);
        row[5] = cint((row[5] - cy) * S + cy);
      }
    }
    // The frame size is taken in canvas units, then every point is moved so that the frame's first
    // corner is the origin.
    const int X1 = fr[1], Y1 = fr[2];
    w = cint((fr[4] - X1) / 10.0);
    h = cint((fr[5] - Y1) / 10.0);
    for (SymRow& row : rows) {
      row[1] = add16(row[1], -X1);
      row[2] = add16(row[2], -Y1);
      if (row[7] < 5) {
        row[4] = add16(row[4], -X1);
        row[5] = add16(row[5], -Y1);
      }
    }
    a = cint(val(panel().Label4));
    // Angles outside 0 to 270 count as 0.
    if (a < 0 || a > 270) a = 0;
    if (a > 0) turn(rows, a, w, h);
  }

  static void turn(std::vector<SymRow>& rows, int a, int& w, int& h) {
    // The rounded sine and cosine are exact for multiples of 90. At 90, s is 1 and c is 0, so (x,
    // y) becomes (y, -x). am is the turn in thousandths of a radian, 1571 at 90.
    const int s = cint(std::sin(a * 0.017453277)), c = cint(std::cos(a * 0.017453277));
    const int am = cint(a / 90.0 * QuarterTurn * 1000);
    auto point = [&](int16_t& x, int16_t& y) {
      const int16_t nx = to16(int64_t{x} * c + int64_t{y} * s);
      const int16_t ny = to16(int64_t{y} * c - int64_t{x} * s);
      x = nx, y = ny;
    };
    auto turnRow = [&](SymRow& r) {
      point(r[1], r[2]);
      point(r[4], r[5]);
      // The ends are re-ordered as elemAppendOrd orders them, with the end values in fields 3 and
      // 6 carried along.
      if (r[1] > r[4]) {
        std::swap(r[1], r[4]);
        std::swap(r[2], r[5]);
        std::swap(r[3], r[6]);
      } else if (r[1] == r[4] && r[2] > r[5]) {
        std::swap(r[2], r[5]);
        std::swap(r[3], r[6]);
      }
    };
    SymRow& fr = rows[0];
    turnRow(fr);
    // The frame also keeps the smaller y first, so its first point is the corner with the smaller
    // x and the smaller y.
    if (fr[2] > fr[5]) {
      std::swap(fr[2], fr[5]);
      std::swap(fr[3], fr[6]);
    }
    w = cint((fr[4] - fr[1]) / 10.0);
    h = cint((fr[5] - fr[2]) / 10.0);
    const int Ax = fr[1], Ay = fr[2];
    auto shift = [&](int16_t& x, int16_t& y) {
      x = add16(x, -Ax);
      y = add16(y, -Ay);
    };
    shift(fr[1], fr[2]);
    shift(fr[4], fr[5]);
    for (size_t r = 1; r < rows.size(); ++r) {
      SymRow& row = rows[r];
      if (row[7] > 4) {
        point(row[1], row[2]);
        shift(row[1], row[2]);
        // Arc angles turn by am and are wrapped within 6283. The end is rounded down to tens and
        // turned back into a kind by adding 1005. Rows whose field 5 ends in 4 keep their angles.
        // Example: a start of 5000 at 90 becomes 6571, then 288.
        if (row[5] % 10 != 4) {
          int start = row[4] + am, end = row[5] - 1005 + am;
          if (start > 6283 || end > 6283) start -= 6283, end -= 6283;
          if (start < 0) start += 6283;
          if (end < 0) end += 6283;
          row[4] = to16(start);
          row[5] = to16(end / 10 * 10 + 1005);
        }
      } else {
        turnRow(row);
        shift(row[1], row[2]);
        shift(row[4], row[5]);
      }
    }
  }

  KigoScope& st_;
  UiPort& ui_;
  const KigoView& view_;
  // These are the current action's points in plan units, set by readPoints and changed by the
  // single-click width step and by order.
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

}  // namespace

// A new KigoExec is made for each call, so no points carry over from one action to the next.
void KigoInput(KigoScope& st, UiPort& ui, const KigoView& view) { KigoExec(st, ui, view).run(); }

}  // namespace hx
