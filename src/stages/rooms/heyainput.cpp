/*
 * Turns one finished canvas input of the room stage into stored records. `HeyaInput` builds a
 * `HeyaExec`, which reads the picked points in plan units and sends `CurCmd` to the right path: a
 * room with its marks, tatami lines and name letters, a room number, a stair, or a deletion by
 * region. Rooms go into `RoomTbl` and lines and letters into `KigoElemTbl`, each at the slot given
 * by its per-floor counter, which is then advanced. Any refusal, a full table or a `Step::Leave`
 * throws `EndInput`, which ends the input at once. Records already stored stay, and `CurStep` is
 * reset to 0.
 */
#include "stages/rooms/heyainput.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/cp932.h"
#include "base/errbox.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "plan/planviews.h"
#include "plan/roomnames.h"
#include "plan/units.h"
#include "stages/rooms/roomstate.h"
#include "stages/rooms/stairs.h"
#include "stages/rooms/tatami.h"

namespace hx {

int16_t HeyaCmdKind(int cmd) {
  // Maps the room command index to the kind it stores; any index outside 0-19 gives 0.
  static const int16_t kinds[20] = {2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 14, 13, 15, 16, 17, 18, 20, 19, 22};
  return cmd >= 0 && cmd < 20 ? kinds[cmd] : 0;
}

int16_t HeyaNoCode(int k) {
  // List index 0 and anything past the 72 letter and digit pairs give 0. For example, k = 10 gives
  // letter 2 and digit 1, so the code is 21; k = 72 gives 89.
  if (k <= 0 || k > 72) return 0;
  const int letter = (k - 1) / 9 + 1;
  const int digit = k - (letter - 1) * 9;
  return static_cast<int16_t>(letter * 10 + digit);
}

QString heyaTitle() { return QStringLiteral("室名設定"); }
QString heyaOverlapMsg() { return QStringLiteral("設定領域が重なっていますのでやり直して下さい｡"); }
QString heyaFullMsg() { return QStringLiteral("データの最大容量に達しましたのて一度保存して終って下さい｡"); }
QString heyaStairRangeMsg() { return QStringLiteral("階段が作図範囲の外に出ますのでやり直して下さい｡"); }

// Intersects the edge from corner 1 to corner 2 with the line through corner 3 and the click. The
// click is inside when it lies between corner 3 and that crossing, and the crossing lies on the
// edge. A click on corner 3 itself, or a line parallel to the edge, counts as a miss.
bool HeyaTriHit(int x1, int y1, int x2, int y2, int x3, int y3, int cx, int cy) {
  if (cx == x3 && cy == y3) return false;
  const double a1 = y2 - y1, b1 = x1 - x2, c1 = a1 * x1 + b1 * y1;
  const double a2 = y3 - cy, b2 = cx - x3, c2 = a2 * cx + b2 * cy;
  const double det = a1 * b2 - b1 * a2;
  if (det == 0) return false;
  const double qx = (c1 * b2 - c2 * b1) / det, qy = (a1 * c2 - a2 * c1) / det;
  const double rx = roundEven(qx), ry = roundEven(qy);
  auto within = [](double v, double e1, double e2) { return v >= std::min(e1, e2) && v <= std::max(e1, e2); };
  if (!within(cx, x3, rx) || !within(cy, y3, ry)) return false;
  return within(qx, x1, x2) && within(qy, y1, y2);
}

namespace {

// Thrown to end the input at once; what was stored stays.
struct EndInput {};

// Two-byte characters pack the first byte high and the second byte low. Single-byte characters
// give their byte, and an empty conversion gives 0.
int16_t cp932Code(QChar ch) {
  const QByteArray b = toCp932(QString(ch));
  if (b.size() >= 2)
    return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint8_t>(b[0]) << 8) | static_cast<uint8_t>(b[1])));
  return b.isEmpty() ? int16_t{0} : static_cast<int16_t>(static_cast<uint8_t>(b[0]));
}

class HeyaExec {
 public:
  HeyaExec(RoomScope& st, UiPort& ui, const HeyaView& view) : st_(st), ui_(ui), view_(view) {}

  void run() {
    try {
      input();
    } catch (const EndInput&) {
    }
    // Runs whether the input finished or was cut short, so the next click starts again at step 0.
    st_.CurStep = 0;
  }

 private:
  template <class F>
  void step(F&& f) {
    // A `Step::Leave` from `runStep` abandons the rest of the input, just as a refusal does.
    if (runStep(ui_, f) == Step::Leave) throw EndInput{};
  }
  [[noreturn]] void refuse(const QString& msg) {
    ui_.beep();
    ui_.msgBox(msg, mb::OkOnly, heyaTitle());
    throw EndInput{};
  }
  void draw(const std::function<void()>& hook, int n) {
    // The drawing hooks draw record `CurStep`, so `n` is placed there for the call and cleared
    // afterwards.
    st_.CurStep = to16(n);
    if (hook) hook();
    st_.CurStep = 0;
  }
  // Canvas coordinates are scaled by 10 and rounded to the int16 plan units that the tables use.
  static int16_t plan(float canvas) { return cint(single(canvas * 10.0f)); }
  int16_t floor() const { return st_.CurFloor; }

  void input() {
    step([&] {
      hw_ = HalfWall(st_) * 10;
      letters_ = st_.HeyaLetters;
      st_.ReqMode = 2;
    });
    step([&] { readPoints(); });
    // A drag shorter than 6 units on both axes is treated as a slip: it beeps and stores nothing.
    // For three-point input, only the first two points are compared.
    if (st_.CurPtKind != 0 && std::abs(x1_ - x2_) < 6 && std::abs(y1_ - y2_) < 6) {
      ui_.beep();
      return;
    }
    const int cmd = st_.CurCmd;
    if (cmd == heyacmd::RoomNo) {
      step([&] { roomNumber(); });
      if (view_.croff) view_.croff();
      draw(view_.heyaDspA, 0);
      return;
    }
    if (cmd == heyacmd::Delete) {
      regionDelete();
      return;
    }
    if (cmd >= heyacmd::StairFirst && cmd <= heyacmd::StairLast) {
      stair(static_cast<int16_t>(cmd - heyacmd::StairFirst));
      return;
    }
    // After this check, only the room commands 0-19 continue; any other number does nothing.
    if (cmd < 0 || cmd > 19) return;
    kind_ = HeyaCmdKind(cmd);
    // Can end the input itself: for a three-point room, or when the new rectangle overlaps an old
    // one.
    overlap();
    // Only these commands draw marks inside the room; every room command still gets its name
    // letters.
    switch (cmd) {
      case 0: tatami(); break;
      case 3: cross(1); break;
      case 13: cross(2); break;
      case 14: boards(); break;
      case 16: balcony(); break;
      default: break;
    }
    mark();
  }

  void readPoints() {
    switch (st_.CurPtKind) {
      // A single pick is enough for room-number input; `x2_` and `y2_` keep their earlier values.
      case 0:
        x1_ = plan(st_.PickX);
        y1_ = plan(st_.PickY);
        break;
      case 2:
        x1_ = plan(st_.PtX(1));
        y1_ = plan(st_.PtY(1));
        x2_ = plan(st_.PickX);
        y2_ = plan(st_.PickY);
        // Orders the corners so that `x1_ <= x2_` and `y1_ <= y2_`, which the rectangle tests and
        // the mark layout rely on.
        if (x1_ > x2_) std::swap(x1_, x2_);
        if (y1_ > y2_) std::swap(y1_, y2_);
        break;
      default:
        // Three-point input keeps the clicks in their order; the order is the triangle's corner
        // order.
        x1_ = plan(st_.PtX(1));
        y1_ = plan(st_.PtY(1));
        x2_ = plan(st_.PtX(2));
        y2_ = plan(st_.PtY(2));
        x3_ = plan(st_.PickX);
        y3_ = plan(st_.PickY);
        break;
    }
  }

  // --- rooms and elements ---

  void overlap() {
    // A three-point room skips the overlap test and is stored with `TriangleFlag` as its number
    // field. Throwing afterwards means it gets no marks or name letters.
    if (st_.CurPtKind == 3) {
      roomNo_ = TriangleFlag;
      addRoom({x1_, y1_, x2_, y2_, kind_, x3_, y3_, roomNo_});
      throw EndInput{};
    }
    // Rooms of kinds 12 and 19 may be placed over others.
    if (kind_ != 12 && kind_ != 19) {
      bool hit = false;
      step([&] {
        // The counter holds the next free slot, so the stored rooms are 1 to count - 1.
        const int n = st_.RoomCnt(floor()) - 1;
        const int nx1 = std::min(x1_, x2_), nx2 = std::max(x1_, x2_);
        const int ny1 = std::min(y1_, y2_), ny2 = std::max(y1_, y2_);
        for (int i = 1; i <= n && !hit; ++i) {
          // Rectangles only: stairs and three-point rooms may be overlapped.
          const Room r = room(st_, floor(), i);
          if (r.form != RoomForm::Rect) continue;
          // Strict comparisons: rectangles that only share an edge do not overlap.
          hit = r.x1 < nx2 && r.x2 > nx1 && r.y1 < ny2 && r.y2 > ny1;
        }
      });
      if (hit) refuse(heyaOverlapMsg());
    }
    roomNo_ = 0;
    x3_ = y3_ = 0;
    addRoom({x1_, y1_, x2_, y2_, kind_, x3_, y3_, roomNo_});
  }

  // HeyaAdd: the record at the floor's count, drawn at once.
  void addRoom(const std::array<int16_t, 8>& f) {
    step([&] {
      const int n = st_.RoomCnt(floor());
      // Refuses when the next slot is past `MaxRooms` or is not in the table. Nothing is written
      // in that case.
      if (n > MaxRooms || n < 1 || !st_.RoomTbl.has(8, floor(), n)) refuse(heyaFullMsg());
      // Fields 1-8 take x1, y1, x2, y2, kind, x3, y3 and number, in that order. Deletion later
      // clears field 5 and room numbering rewrites field 8.
      for (int k = 0; k < 8; ++k) st_.RoomTbl(k + 1, floor(), n) = f[static_cast<size_t>(k)];
      st_.RoomCnt(floor()) = to16(n + 1);
      draw(view_.heyaDsp, n);
    });
  }

  // HeyaLineAdd: orders the pending line, then stores it.
  void lineAdd() {
    // Orders the line like `orderPts`: left end first, or top end first when the line is vertical.
    if (lx1_ > lx2_) {
      std::swap(lx1_, lx2_);
      std::swap(ly1_, ly2_);
    } else if (lx1_ == lx2_ && ly1_ > ly2_) {
      std::swap(ly1_, ly2_);
    }
    elemAdd();
  }

  // Checked before any write, so a full table leaves the existing entry as it was.
  bool elemTableFull() const {
    const int n = st_.KigoElemCnt(floor());
    return n > MaxKigoElems || n < 1 || !st_.KigoElemTbl.has(8, floor(), n);
  }

  // HeyaElemAdd: the pending line as it stands.
  void elemAdd() {
    step([&] {
      if (elemTableFull()) refuse(heyaFullMsg());
      const int n = st_.KigoElemCnt(floor());
      // Fields 1-4 hold the ends rounded to integers and field 5 holds the kind. Letters reuse
      // fields 3 and 4 for a position and a character code.
      st_.KigoElemTbl(1, floor(), n) = cint(lx1_);
      st_.KigoElemTbl(2, floor(), n) = cint(ly1_);
      st_.KigoElemTbl(3, floor(), n) = cint(lx2_);
      st_.KigoElemTbl(4, floor(), n) = cint(ly2_);
      st_.KigoElemTbl(5, floor(), n) = lkind_;
      // Clears the pending kind so that a later store without a new kind cannot repeat it.
      lkind_ = 0;
      st_.KigoElemCnt(floor()) = to16(n + 1);
      draw(view_.kigoElemDsp, n);
    });
  }

  void line(double ax, double ay, double bx, double by, int16_t kind) {
    lx1_ = single(ax);
    ly1_ = single(ay);
    lx2_ = single(bx);
    ly2_ = single(by);
    lkind_ = kind;
    lineAdd();
  }

  // --- marks ---

  void cross(int16_t kind) {
    // Draws both diagonals of the room, each end moved inward by half a wall (`hw_`, in plan
    // units).
    const double l = roundEven(x1_ + hw_), t = roundEven(y1_ + hw_);
    const double r = roundEven(x2_ - hw_), b = roundEven(y2_ - hw_);
    line(l, t, r, b, kind);
    line(l, b, r, t, kind);
  }

  // Draws board lines every 80 units across the shorter side, running along the longer side, with
  // their ends inset 40. For example, a room 400 high and 1000 wide gives round(400/80 - 1) = 4
  // horizontal lines, at 80, 160, 240 and 320 below the top.
  void boards() {
    const int w = std::abs(x2_ - x1_), h = std::abs(y2_ - y1_);
    if (w > h) {
      const int n = static_cast<int>(roundEven(h / 80.0 - 1));
      for (int i = 1; i <= n; ++i) line(x1_ + 40, y1_ + 80 * i, x2_ - 40, y1_ + 80 * i, 1);
    } else {
      const int n = static_cast<int>(roundEven(w / 80.0 - 1));
      for (int i = 1; i <= n; ++i) line(x1_ + 80 * i, y1_ + 40, x1_ + 80 * i, y2_ - 40, 1);
    }
  }

  void balcony() {
    // The outline of the room, inset by half a wall, drawn as four separate kind-1 lines.
    const double l = x1_ + hw_, t = y1_ + hw_, r = x2_ - hw_, b = y2_ - hw_;
    line(l, t, r, t, 1);
    line(l, b, r, b, 1);
    line(l, t, l, b, 1);
    line(r, t, r, b, 1);
  }

  void charAdd(int x, int y, int pos, QChar ch) {
    lx1_ = single(x);
    // A letter is stored as a kind-9 element: its left x, its baseline 74 below the given y, the
    // position slot in field 3 and the CP932 code in field 4.
    ly1_ = single(y + 74);
    lx2_ = single(pos);
    ly2_ = cp932Code(ch);
    lkind_ = 9;
    elemAdd();
  }

  // HeyaMark: the name letters across the middle of the room.
  void mark() {
    // Only when the panel's name-letter option was on at the start of the input.
    if (!letters_) return;
    const int cx = static_cast<int>(roundEven((x1_ + x2_) / 2.0));
    const int cy = static_cast<int>(roundEven((y1_ + y2_) / 2.0));
    const double area = static_cast<double>(std::abs(x2_ - x1_)) * std::abs(y2_ - y1_) / 200;
    // Upright when the room is taller than it is wide; the letters are then stacked instead of
    // placed side by side.
    const bool upright = cx - x1_ < cy - y1_;
    const QString name = kind_ >= 0 && kind_ < 23 ? RoomNameTbl[static_cast<size_t>(kind_)] : QString();
    switch (kind_) {
      case 1: case 5: case 7: case 8: case 9: case 10: case 11: case 14: case 15: case 16: case 17:
        if (upright) {
          charAdd(cx - 75, cy - 76, 0, name[0]);
          charAdd(cx - 75, cy + 76, 0, name[1]);
        } else {
          charAdd(cx - 150, cy, 0, name[0]);
          charAdd(cx + 2, cy, 0, name[1]);
        }
        break;
      case 2: case 3: case 4:
        // Area is width times height divided by 200. Rooms of kinds 2-4 below 23.1 get no letters.
        if (area < 23.1) break;
        charAdd(cx - 150, cy, 0, name[0]);
        // Both letters use the same point and are told apart only by the position slot, 0 or 1.
        charAdd(cx - 150, cy, 1, name[1]);
        break;
      case 18: {
        const QString v = QStringLiteral("ベランダ");
        for (int i = 0; i < 4; ++i) {
          if (upright)
            charAdd(cx - 75, cy - 250 + 160 * i, 0, v[i]);
          else
            charAdd(cx - 300 + 160 * i, cy, 0, v[i]);
        }
        break;
      }
      default: break;
    }
  }

  // TatamiWari: the mat lines of the clear rectangle.
  void tatami() {
    // Works on the clear rectangle inside the walls: the room inset by half a wall on every side.
    int xa = 0, ya = 0, w = 0, h = 0;
    const TatamiLayout* layout = nullptr;
    step([&] {
      xa = to16(static_cast<int64_t>(roundEven(x1_ + hw_)));
      ya = to16(static_cast<int64_t>(roundEven(y1_ + hw_)));
      const int xb = to16(static_cast<int64_t>(roundEven(x2_ - hw_)));
      const int yb = to16(static_cast<int64_t>(roundEven(y2_ - hw_)));
      w = to16(xb - xa);
      h = to16(yb - ya);
      layout = tatamiLayout(tatamiCount(w), tatamiCount(h));
    });
    // `tatamiLayout` gives null when there is no layout for that count of mats; the room then gets
    // no mat lines.
    if (!layout) return;
    for (const TatamiLine& l : layout->lines) {
      // A layout position is a fraction `n/d` of the run, measured from the base. The product `n *
      // run` is narrowed to int16 before it is divided.
      auto at = [](int base, int run, const Frac& f) { return single(base + static_cast<double>(to16(f.n * run)) / f.d); };
      if (l.horizontal)
        line(at(xa, w, l.from), at(ya, h, l.pos), at(xa, w, l.to), at(ya, h, l.pos), 6);
      else
        line(at(xa, w, l.pos), at(ya, h, l.from), at(xa, w, l.pos), at(ya, h, l.to), 6);
    }
  }

  // --- room numbers ---

  void roomNumber() {
    const int16_t code = HeyaNoCode(st_.HeyaRoomNoIdx);
    const int n = st_.RoomCnt(floor()) - 1;
    // Every room under the click is numbered, not only the first one found.
    for (int i = 1; i <= n; ++i) {
      step([&] {
        const Room r = room(st_, floor(), i);
        // Deleted rooms and stair treads cannot be numbered.
        if (r.form == RoomForm::Deleted || r.form == RoomForm::Tread) return;
        bool hit;
        if (r.form == RoomForm::Triangle)
          hit = HeyaTriHit(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, x1_, y1_);
        else
          hit = r.x1 <= x1_ && x1_ <= r.x2 && r.y1 <= y1_ && y1_ <= r.y2;
        if (!hit) return;
        ui_.beep();
        // Whatever lies above the number (the triangle flag) stays.
        const int no = r.raw[7];
        // Keeps the multiple of `TriangleFlag` and replaces the rest with the new code. For
        // example, TriangleFlag + 23 with code 11 becomes TriangleFlag + 11.
        st_.RoomTbl(8, floor(), i) = to16(idiv(static_cast<int64_t>(no), int64_t{TriangleFlag}) * TriangleFlag + code);
      });
    }
  }

  // --- deletion by region ---

  void regionDelete() {
    int X1 = std::min(x1_, x2_), X2 = std::max(x1_, x2_);
    int Y1 = std::min(y1_, y2_), Y2 = std::max(y1_, y2_);
    rx1_ = X1, ry1_ = Y1, rx2_ = X2, ry2_ = Y2;
    try {
      for (int i = 1;; ++i) {
        bool more = true;
        // The count is read again at each pass because `cut` can append the far piece of a split
        // line. That piece is then judged in a later pass too.
        step([&] { more = i <= st_.KigoElemCnt(floor()) - 1; });
        if (!more) break;
        step([&] { judgeElement(i); });
      }
    } catch (const EndInput&) {
      // The table filled while a line was split: show what has gone so far.
      if (view_.heimDsp) view_.heimDsp();
      throw;
    }
    int n = 0;
    step([&] { n = st_.RoomCnt(floor()) - 1; });
    // Rooms are judged after all the lines and letters are done.
    for (int i = 1; i <= n; ++i) step([&] { judgeRoom(i); });
    if (view_.heimDsp) view_.heimDsp();
    ui_.beep();
  }

  bool inRegion(double x, double y) const { return x >= rx1_ && x <= rx2_ && y >= ry1_ && y <= ry2_; }
  // Both ends in the region, x taken as ordered.
  bool spanInside(double ax, double ay, double bx, double by) const {
    // Expects `ax <= bx`, as the stored lines are ordered; the y ends may come in either order.
    if (!(ax >= rx1_ && bx <= rx2_)) return false;
    return ay <= by ? (ay >= ry1_ && by <= ry2_) : (by >= ry1_ && ay <= ry2_);
  }

  void judgeElement(int i) {
    auto f = [&](int field) { return static_cast<int>(st_.KigoElemTbl(field, floor(), i)); };
    const int k = f(5);
    // Kind 0 marks an element that is already deleted.
    if (k == 0) return;
    bool gone = false;
    // Kinds of 1000 and above are circles and arcs, stored as centre, radius and one angle in
    // thousandths. Whole circles go only when their bounding square lies inside the region.
    if (k >= 1000) {
      const int cx = f(1), cy = f(2), r = f(3);
      if (k % 10 != 5) {
        gone = cx - r >= rx1_ && cx + r <= rx2_ && cy - r >= ry1_ && cy + r <= ry2_;
      } else {
        int ax, ay, bx, by;
        // The second angle of an arc is carried in the kind itself, as `k - 1005` thousandths.
        arcEnds(cx, cy, r, f(4) / 1000.0, (k - 1005) / 1000.0, ax, ay, bx, by);
        gone = spanInside(ax, ay, bx, by);
      }
    } else {
      const int x1 = f(1), y1 = f(2), x2 = f(3), y2 = f(4);
      switch (k) {
        // Elements of kinds 4 and 10 are never deleted by region.
        case 4: case 10: break;
        case 6: case 13: case 14: case 15: case 16:
          gone = x1 >= rx1_ && x2 <= rx2_ && y1 >= ry1_ && y2 <= ry2_;
          break;
        case 8: gone = inRegion(x1, y1); break;
        // A letter goes when its 16-unit box, rising from its stored baseline, lies inside the
        // region.
        case 9: gone = x1 >= rx1_ && x1 + 16 <= rx2_ && y1 - 16 >= ry1_ && y1 <= ry2_; break;
        default:
          if (spanInside(x1, y1, x2, y2)) {
            gone = true;
          } else {
            const bool meetsY = y1 <= y2 ? (y1 <= ry2_ && y2 >= ry1_) : (y2 <= ry2_ && y1 >= ry1_);
            // A line that is not wholly inside but whose bounding box meets the region loses only
            // the part inside.
            if (x1 <= rx2_ && x2 >= rx1_ && meetsY) cut(i, k, x1, y1, x2, y2);
          }
          break;
      }
    }
    if (gone) st_.KigoElemTbl(5, floor(), i) = 0;
  }

  // KigoArcEnds: the two end points of an arc, ordered.
  static void arcEnds(int cx, int cy, int r, double a1, double a2, int& ax, int& ay, int& bx, int& by) {
    auto end = [&](double th, int& x, int& y) {
      int q = 1;
      // Reduces the angle to quadrant `q` (1-4) and an angle inside that quadrant. Quadrants 2 and
      // 4 measure from the other axis, so the angle is mirrored.
      while (th > StairPi / 2) {
        th -= StairPi / 2;
        ++q;
      }
      if (q == 2 || q == 4) th = StairPi / 2 - th;
      int dx = static_cast<int>(roundEven(r * std::cos(th)));
      int dy = static_cast<int>(roundEven(r * std::sin(th)));
      if (q == 2 || q == 3) dx = -dx;
      // Plan y grows downward, so the upper quadrants 1 and 2 take negative dy. For example, angle
      // π/4 with r = 100 gives the end (cx + 71, cy - 71).
      if (q == 1 || q == 2) dy = -dy;
      x = cx + dx;
      y = cy + dy;
    };
    end(a1, ax, ay);
    end(a2, bx, by);
    orderPts(ax, ay, bx, by);
  }

  // Horizontal pairs are ordered left to right and vertical pairs top to bottom. Slanted pairs are
  // ordered by x, with y moving along.
  static void orderPts(int& ax, int& ay, int& bx, int& by) {
    if (ay == by && ax > bx) {
      std::swap(ax, bx);
    } else if (ax == bx && ay > by) {
      std::swap(ay, by);
    } else if (ax != bx && ay != by && ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
  }

  // KigoCut: the part of line i inside the region goes.
  void cut(int i, int16_t k, double x1, double y1, double x2, double y2) {
    // The line is written as a·x - b·y = c1. Each region edge in the same form is solved against
    // it by Cramer's rule.
    const double c1 = (y2 - y1) * x1 - (x2 - x1) * y1;
    std::vector<std::pair<int, int>> pts;
    auto edge = [&](double ex1, double ey1, double ex2, double ey2) {
      const double d = (ex2 - ex1) * (y2 - y1) - (ey2 - ey1) * (x2 - x1);
      // Parallel edges, those whose truncated determinant is 0, give no crossing.
      if (fix(d) == 0) return;
      const double c2 = (ey2 - ey1) * ex1 - (ex2 - ex1) * ey1;
      const double X = ((ex2 - ex1) * c1 - (x2 - x1) * c2) / d;
      const double Y = ((ey2 - ey1) * c1 - (y2 - y1) * c2) / d;
      auto between = [](double v, double e1, double e2) { return v >= std::min(e1, e2) && v <= std::max(e1, e2); };
      if (ex1 == ex2 ? !between(Y, ey1, ey2) : !between(X, ex1, ex2)) return;
      if (x1 != x2 ? !between(X, x1, x2) : !between(Y, y1, y2)) return;
      if (X > rx2_ || X < rx1_ || Y > ry2_ || Y < ry1_) return;
      // Drops a duplicate, such as the same corner found by two edges, before a third point is
      // added.
      if (pts.size() == 2 && pts[0] == pts[1]) pts.pop_back();
      if (pts.size() >= 10) return;
      pts.emplace_back(static_cast<int>(roundEven(X)), static_cast<int>(roundEven(Y)));
    };
    edge(rx1_, ry1_, rx1_, ry2_);
    edge(rx1_, ry1_, rx2_, ry1_);
    edge(rx2_, ry1_, rx2_, ry2_);
    edge(rx1_, ry2_, rx2_, ry2_);
    auto set = [&](int field, int v) { st_.KigoElemTbl(field, floor(), i) = to16(v); };
    if (pts.empty()) return;
    // With one crossing, an end lies inside the region. That end is moved to the crossing: the
    // start when the start is inside, the end otherwise.
    if (pts.size() == 1) {
      if (inRegion(x1, y1)) {
        set(1, pts[0].first);
        set(2, pts[0].second);
      } else {
        set(3, pts[0].first);
        set(4, pts[0].second);
      }
      return;
    }
    int ax = pts[0].first, ay = pts[0].second, bx = pts[1].first, by = pts[1].second;
    orderPts(ax, ay, bx, by);
    // When the first crossing is within 10 of the start, only the start is moved, to the second
    // crossing.
    if (std::abs(x1 - ax) < 10 && std::abs(y1 - ay) < 10) {
      set(1, bx);
      set(2, by);
      return;
    }
    // Lines shorter than 15 on both axes are only shortened. Longer ones keep a second piece, from
    // the second crossing to the old end.
    const bool second = !(std::abs(x2 - x1) < 15 && std::abs(y2 - y1) < 15);
    // Make sure the second piece has a place before the entry is shortened.
    if (second && elemTableFull()) refuse(heyaFullMsg());
    set(3, ax);
    set(4, ay);
    if (!second) return;
    lx1_ = single(bx);
    ly1_ = single(by);
    lx2_ = single(x2);
    ly2_ = single(y2);
    lkind_ = k;
    lineAdd();
  }

  void judgeRoom(int i) {
    const Room r = room(st_, floor(), i);
    if (r.form == RoomForm::Deleted) return;
    bool gone;
    if (r.form == RoomForm::Tread) {
      // A tread goes only when all four of its corners are in the region. Other rooms go when
      // their box lies inside.
      const auto c = treadRec(r.raw).corners;
      gone = inRegion(c[0].x(), c[0].y()) && inRegion(c[1].x(), c[1].y()) && inRegion(c[2].x(), c[2].y()) &&
             inRegion(c[3].x(), c[3].y());
    } else {
      gone = r.x1 >= rx1_ && r.x2 <= rx2_ && r.y1 >= ry1_ && r.y2 <= ry2_;
    }
    if (gone) st_.RoomTbl(5, floor(), i) = 0;
  }

  // --- stairs ---

  void stair(int16_t shape) {
    int start = 0;
    bool down = false;
    double inset = 0;
    step([&] {
      // Direction option 1 stores the stair as going down. The typed step number, taken as
      // positive, numbers the first tread.
      down = st_.HeyaStairDir == 1;
      start = std::abs(static_cast<int>(cint(val(st_.HeyaStepText))));
    });
    step([&] { inset = StairInset(static_cast<int16_t>(wallThickness(st_)), st_.ModuleLen); });
    StairPt p1{x1_, y1_}, p2{x2_, y2_};
    const StairPt p3{x3_, y3_};
    // Orders the opening's two ends the same way as `orderPts`, moving whole points only when the
    // opening is slanted.
    if (p1.y == p2.y && p1.x > p2.x) {
      std::swap(p1.x, p2.x);
    } else if (p1.x == p2.x && p1.y > p2.y) {
      std::swap(p1.y, p2.y);
    } else if (p1.x != p2.x && p1.y != p2.y && p1.x > p2.x) {
      std::swap(p1, p2);
    }
    auto close = [](StairPt a, StairPt b) { return std::abs(a.x - b.x) < 240 && std::abs(a.y - b.y) < 240; };
    // Any two of the three clicks closer than 240 on both axes end the input silently, with
    // nothing stored.
    if (close(p1, p2) || close(p1, p3) || close(p2, p3)) return;
    const StairCorners c = KaidanCorner(p1, p2, p3);
    for (const StairPt& p : {c.A, c.B, c.C, c.D})
      if (p.x < TreadCoordMin || p.x > TreadCoordMax || p.y < TreadCoordMin || p.y > TreadCoordMax)
        refuse(heyaStairRangeMsg());
    auto s16 = [](int v) { return static_cast<int16_t>(v); };
    // An axis-aligned opening stores the stair area as one kind-12 rectangle spanning corners A
    // and C. A slanted one stores two flagged triangles, A-B-C and A-C-D.
    if (p1.x == p2.x || p1.y == p2.y) {
      addRoom({s16(std::min(c.A.x, c.C.x)), s16(std::min(c.A.y, c.C.y)), s16(std::max(c.A.x, c.C.x)),
               s16(std::max(c.A.y, c.C.y)), 12, 0, 0, 0});
    } else {
      addRoom({s16(c.A.x), s16(c.A.y), s16(c.B.x), s16(c.B.y), 12, s16(c.C.x), s16(c.C.y), TriangleFlag});
      addRoom({s16(c.A.x), s16(c.A.y), s16(c.C.x), s16(c.C.y), 12, s16(c.D.x), s16(c.D.y), TriangleFlag});
    }
    std::vector<Tread> treads;
    step([&] {
      // Shapes 0 and 5 run straight. Their step count is proposed to the user through
      // `showFormDansu`, and the answer is kept in `DlgAnswer`. The other shapes are winders.
      if (shape == 0 || shape == 5) {
        treads = StairStraight(c, inset, shape, [&](const QString& proposal) {
          st_.DlgAnswer = proposal;
          st_.DlgAnswer = showFormDansu(ui_, proposal);
          return st_.DlgAnswer;
        });
      } else {
        treads = StairWinder(c, inset, shape);
      }
    });
    for (size_t i = 0; i < treads.size(); ++i) {
      // The outline is stored before the treads are checked, so a refusal here leaves the outline
      // and any treads already added.
      if (!treadFits(treads[i])) refuse(heyaStairRangeMsg());
      addRoom(encodeTread(treads[i], start + static_cast<int>(i), down));
    }
  }

  RoomScope& st_;
  UiPort& ui_;
  const HeyaView& view_;

  // The clicked points in plan units, the room kind, and the number field of the room being
  // stored.
  int16_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0, x3_ = 0, y3_ = 0, kind_ = 0, roomNo_ = 0;
  // The pending element that `lineAdd` and `elemAdd` store; `charAdd` fills it with a letter.
  float lx1_ = 0, ly1_ = 0, lx2_ = 0, ly2_ = 0;
  int16_t lkind_ = 0;
  double hw_ = 0;
  bool letters_ = false;
  // The deletion region, ordered so that `rx1_ <= rx2_` and `ry1_ <= ry2_`.
  int rx1_ = 0, ry1_ = 0, rx2_ = 0, ry2_ = 0;
};

}  // namespace

// One call for each completed input; the executor keeps no state from one call to the next.
void HeyaInput(RoomScope& st, UiPort& ui, const HeyaView& view) { HeyaExec(st, ui, view).run(); }

}  // namespace hx
