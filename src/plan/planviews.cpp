/*
 * Turns the plan tables' raw rows into typed views, and packs typed values back into the decimal
 * codes those rows hold. Each reader copies one row by its 1-based field numbers and splits packed
 * fields with d and m; each encode function undoes one such split and narrows its result with
 * to16. A counter holds one more than its rows in use (a cleared table holds 1), so every count
 * reader but the panels' subtracts one.
 */
#include "plan/planviews.h"

#include <cmath>
#include <cstdlib>

#include "base/vb.h"

namespace hx {

namespace {
// Quotient and remainder through idiv and imod, narrowed to int; every decoder below splits its
// digits with them.
int d(int64_t a, int64_t b) { return static_cast<int>(idiv(a, b)); }
int m(int64_t a, int64_t b) { return static_cast<int>(imod(a, b)); }
}  // namespace

// ---------------------------------------------------------------- plan elements

int16_t encodeElemKind(ElemKind k, bool bayWindow) {
  return static_cast<int16_t>(static_cast<int>(k) + (bayWindow ? BayWindowKind : 0));
}

bool isOpening(ElemKind k) {
  switch (k) {
    case ElemKind::Sash: case ElemKind::Door: case ElemKind::SlidingDoor: case ElemKind::FixedWindow:
    case ElemKind::Shutter: case ElemKind::FoldingDoor: return true;
    default: return false;
  }
}

bool isHingedOpening(ElemKind k) {
  return k == ElemKind::Door || k == ElemKind::SlidingDoor || k == ElemKind::FoldingDoor;
}


// A code of 12345 reads as drawing part 12, side 3, number 45, fitting part 345, hinge 1 and door
// side 2: the door view and the fitting view are two splits of the same digits.
int OpeningCode::drawingPart() const { return d(value, 1000); }
int OpeningCode::side() const { return m(d(value, 100), 10); }
int OpeningCode::number() const { return m(value, 100); }
int OpeningCode::fittingPart() const { return m(value, 1000); }
int OpeningCode::hinge() const { return d(value, 10000); }
int OpeningCode::doorSide() const { return m(d(value, 1000), 10); }

int16_t encodeDoorCode(int hinge, int side, int rest) {
  return to16(int64_t{hinge} * 10000 + int64_t{side} * 1000 + rest);
}

int16_t encodeSashCode(int panels) { return encodeDoorCode(0, panels); }

// Replaces everything above the last four digits with the pair: code 12345 and pair 3 give 32345.
int16_t encodeSashPair(int code, int pair) { return to16(int64_t{pair} * 10000 + imod(int64_t{code}, 10000)); }

int16_t encodeFittingCode(int drawingPart, int side, int number) {
  return to16(int64_t{drawingPart} * 1000 + int64_t{side} * 100 + number);
}

// Keeps all but the last two digits: code 12345 and number 7 give 12307.
int16_t encodeFittingNumber(int code, int number) { return to16(idiv(int64_t{code}, 100) * 100 + number); }

// Hinges 0 and 1 swap while 2 stays, and the door side becomes 1 minus itself: 11345 becomes 345
// (hinge 0, side 0, the same fitting part).
int16_t flippedDoorCode(int code) {
  const OpeningCode c{code};
  int a = c.hinge();
  if (a != 2) a = 1 - a;
  return encodeDoorCode(a, 1 - c.doorSide(), c.fittingPart());
}

int planElemCount(const PlanTables& t, int floor) { return t.PlanElemCnt(floor) - 1; }

PlanElem planElem(const PlanTables& t, int floor, int n) {
  const auto& T = t.PlanElemTbl;
  PlanElem e;
  e.floor = floor;
  e.index = n;
  e.x1 = T(1, floor, n);
  e.y1 = T(2, floor, n);
  e.x2 = T(3, floor, n);
  e.y2 = T(4, floor, n);
  e.rawKind = T(5, floor, n);
  e.kind = elemKind(e.rawKind);
  e.bayWindow = isBayWindow(e.rawKind);
  e.f6 = T(6, floor, n);
  e.f7 = T(7, floor, n);
  e.f8 = T(8, floor, n);
  e.f9 = T(9, floor, n);
  // Field 6 doubles as the opening code, so the OpeningCode accessors read it unchanged.
  e.code.value = e.f6;
  return e;
}

// ---------------------------------------------------------------- symbol elements

SymbolShape symbolShape(int kind) {
  // Any kind of 1000 or more is an arc, whatever its digits, which is where encodeArcKind puts arc
  // kinds.
  if (kind >= 1000) return SymbolShape::Arc;
  switch (kind) {
    case 1: case 4: case 5: case 6: case 7: case 11: case 12: case 13: case 16: return SymbolShape::Line;
    case 2: return SymbolShape::DotLine;
    case 3: return SymbolShape::DashLine;
    case 9: return SymbolShape::Char;
    case 10: return SymbolShape::Dimension;
    case 14: return SymbolShape::Box;
    default: return SymbolShape::None;
  }
}

int SymbolElem::dimDirection() const { return d(f3, 10); }
// Field 3 packs the direction in its tens and the value's last digit, field 4 the rest: f3 24 and
// f4 123 give direction 2 and value 1234.
int SymbolElem::dimValue() const { return f4 * 10 + m(f3, 10); }

int symbolElemCount(const PlanTables& t, int floor) { return t.KigoElemCnt(floor) - 1; }

SymbolElem symbolElem(const PlanTables& t, int floor, int n) {
  const auto& T = t.KigoElemTbl;
  SymbolElem e;
  e.floor = floor;
  e.index = n;
  e.f1 = T(1, floor, n);
  e.f2 = T(2, floor, n);
  e.f3 = T(3, floor, n);
  e.f4 = T(4, floor, n);
  e.kind = T(5, floor, n);
  e.f6 = T(6, floor, n);
  e.f7 = T(7, floor, n);
  e.f8 = T(8, floor, n);
  e.shape = symbolShape(e.kind);
  return e;
}

std::array<int16_t, 2> encodeDimension(int direction, int value) {
  return {to16(int64_t{direction} * 10 + imod(int64_t{value}, 10)), to16(idiv(int64_t{value}, 10))};
}

// An end angle of 1571 milliradians stores 2576; any angle from -5 up stays at or above 1000, so
// symbolShape reads it as an arc.
int16_t encodeArcKind(int endMilliradians) { return to16(int64_t{endMilliradians} + 1005); }

// ---------------------------------------------------------------- rooms

RoomForm roomForm(int field5, int field8) {
  // The order matters: a zero kind marks a deleted row before any tread test, and a tread's field
  // 8 is a coordinate, so the triangle flag is read only after that.
  if (field5 == 0) return RoomForm::Deleted;
  if (isTreadKind(field5)) return RoomForm::Tread;
  if (field8 >= TriangleFlag) return RoomForm::Triangle;
  return RoomForm::Rect;
}

int roomNumberCode(int field8) { return m(field8, TriangleFlag); }
int roomLetter(int numberCode) { return d(numberCode, 10); }
int roomDigit(int numberCode) { return m(numberCode, 10); }

int Room::letter() const { return roomLetter(numberCode); }
int Room::digit() const { return roomDigit(numberCode); }

// Tens pick the letter (1 is A) and units the digit; a part out of range shows as '/', and code 0
// gives no label: 23 gives B3, 273 gives /3.
QString Room::roomNumberLabel(int numberCode) {
  const int letter = roomLetter(numberCode), digit = roomDigit(numberCode);
  QString s;
  if (letter == 0 && digit == 0) return s;
  s += letter >= 1 && letter <= 26 ? QChar(64 + letter) : QChar(u'/');
  s += digit >= 1 && digit <= 9 ? QChar(u'0' + digit) : QChar(u'/');
  return s;
}

int roomCount(const PlanTables& t, int floor) { return t.RoomCnt(floor) - 1; }

Room room(const PlanTables& t, int floor, int n) {
  Room r;
  r.floor = floor;
  r.index = n;
  for (int k = 0; k < 8; ++k) r.raw[static_cast<size_t>(k)] = t.RoomTbl(k + 1, floor, n);
  r.x1 = r.raw[0];
  r.y1 = r.raw[1];
  r.x2 = r.raw[2];
  r.y2 = r.raw[3];
  r.kind = r.raw[4];
  r.x3 = r.raw[5];
  r.y3 = r.raw[6];
  r.form = roomForm(r.kind, r.raw[7]);
  // A tread's field 8 holds a signed coordinate rather than a room number, so its number code is
  // forced to 0.
  r.numberCode = r.form == RoomForm::Tread ? 0 : roomNumberCode(r.raw[7]);
  return r;
}

int16_t encodeRoomNumber(int numberCode, bool triangle) {
  return to16(int64_t{numberCode} + (triangle ? TriangleFlag : 0));
}

// Fields 2 to 8 store their value plus 10000, with the sign carrying a flag: field 2's sign says
// down, and the signs of fields 3 to 8 form six bits, field 3 highest. Signs + - - - - + give step
// 33.
TreadRec treadRec(const std::array<int16_t, 8>& f) {
  auto v = [&](int field) { return std::abs(static_cast<int>(f[static_cast<size_t>(field - 1)])) - 10000; };
  TreadRec t;
  t.corners = {QPoint(f[0], v(2)), QPoint(v(3), v(4)), QPoint(v(5), v(6)), QPoint(v(7), v(8))};
  t.down = f[1] < 0;
  int n = 0;
  for (int field = 3; field <= 8; ++field) n = n * 2 + (f[static_cast<size_t>(field - 1)] > 0 ? 1 : 0);
  t.step = n;
  return t;
}

TreadRec treadRec(const PlanTables& t, int floor, int n) {
  std::array<int16_t, 8> f{};
  for (int k = 0; k < 8; ++k) f[static_cast<size_t>(k)] = t.RoomTbl(k + 1, floor, n);
  return treadRec(f);
}

std::array<int16_t, 8> encodeTreadRec(const std::array<QPoint, 4>& c, int step, bool down) {
  // Only the step's low six bits survive, one per field from 3 to 8; a step of 65 is stored as 1.
  const int n = step & 63;
  auto put = [](int value, bool positive) {
    const int64_t v = int64_t{value} + 10000;
    return to16(positive ? v : -v);
  };
  std::array<int16_t, 8> f{};
  f[0] = to16(c[0].x());
  f[1] = put(c[0].y(), !down);
  const int values[6] = {c[1].x(), c[1].y(), c[2].x(), c[2].y(), c[3].x(), c[3].y()};
  for (int k = 0; k < 6; ++k) f[static_cast<size_t>(k + 2)] = put(values[k], ((n >> (5 - k)) & 1) != 0);
  return f;
}

// ---------------------------------------------------------------- roof lines

EdgeKind RoofLine::edgeKind() const { return edge >= 1 && edge <= 7 ? static_cast<EdgeKind>(edge) : EdgeKind::None; }

int roofLineCount(const PlanTables& t) { return t.RoofCnt(1) - 1; }
int tileLineCount(const PlanTables& t) { return t.RoofCnt(2) - 1; }

RoofLine roofLine(const PlanTables& t, int n) {
  const auto& T = t.RoofLineTbl;
  RoofLine l;
  l.index = n;
  l.x1 = T(1, n);
  l.y1 = T(2, n);
  l.h1 = T(3, n);
  l.x2 = T(4, n);
  l.y2 = T(5, n);
  l.h2 = T(6, n);
  l.f7 = T(7, n);
  l.f8 = T(8, n);
  l.eaveHeight = T(9, n);
  // Field 7 packs roof and edge, field 8 overhang and floor: f7 305 gives roof 3 and edge 5, f8
  // 124 gives overhang 12 and floor 4. A line is live only while f7 is positive.
  l.roof = d(l.f7, 100);
  l.edge = m(l.f7, 100);
  l.overhang = d(l.f8, 10);
  l.floor = m(l.f8, 10);
  l.live = l.f7 > 0;
  return l;
}

TileLine tileLine(const PlanTables& t, int n) {
  const auto& T = t.RoofAuxTbl;
  TileLine l;
  l.index = n;
  l.x1 = T(1, n);
  l.y1 = T(2, n);
  l.h1 = T(3, n);
  l.x2 = T(4, n);
  l.y2 = T(5, n);
  l.h2 = T(6, n);
  l.roof = T(7, n);
  l.floor = T(8, n);
  l.eaveHeight = T(9, n);
  l.live = l.roof > 0;
  return l;
}

int16_t encodeRoofKind(int roof, int edge) { return to16(int64_t{roof} * 100 + edge); }
int16_t encodeRoofFloor(int overhang, int floor) { return to16(int64_t{overhang} * 10 + floor); }

// ---------------------------------------------------------------- CG panels

PanelKind panelKind(float field9) {
  // Only whole values from 1 to 8 name a kind; 2.5 or 9 give None.
  if (field9 >= 1 && field9 <= 8 && field9 == std::floor(field9)) return static_cast<PanelKind>(static_cast<int>(field9));
  return PanelKind::None;
}

// Field 5 is rounded, then divided by 10000 toward zero: 35000.4 gives 3. A magnitude of 2e9 or
// more would not fit an int32 and gives -1.
int CgPanel::dxfTurn() const {
  const double turn = roundEven(f[5]);
  return std::fabs(turn) < 2e9 ? static_cast<int32_t>(turn) / 10000 : -1;
}

int cgPanelCount(const PlanTables& t, int floor) { return t.CgPanelCnt(floor); }

CgPanel cgPanelFields(const PlanTables& t, int floor, int n) {
  CgPanel p;
  p.floor = floor;
  p.index = n;
  for (int k = 1; k <= 14; ++k) p.f[static_cast<size_t>(k)] = t.CgPanelTbl(k, floor, n);
  p.kind = panelKind(p.f[9]);
  return p;
}

CgPanel cgPanel(const PlanTables& t, int floor, int n) {
  CgPanel p = cgPanelFields(t, floor, n);
  p.file = t.CgPanelFile(floor, n);
  return p;
}

// ---------------------------------------------------------------- basic settings

int foundationHeight(const PlanTables& t) { return t.KihonSet(kihon::Foundation); }
int beamHeight(const PlanTables& t, int floor) { return t.KihonSet(kihon::beam(floor)); }
int wallThickness(const PlanTables& t) { return t.KihonSet(kihon::WallThickness); }
int floorCount(const PlanTables& t) { return t.KihonSet(kihon::FloorCount); }
int structureKind(const PlanTables& t) { return t.KihonSet(kihon::Structure); }

}  // namespace hx
