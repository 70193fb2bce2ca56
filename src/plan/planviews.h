// Typed read views over the stored plan tables. The tables stay exactly as
// stored (they are the file contract); these views name their packed digits
// and fields once, and the encode functions put them back together for the
// stages that write.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>

#include "base/vb.h"
#include "base/vbarray.h"
#include "plan/tables.h"

namespace hx {

// ---------------------------------------------------------------- plan elements

// Base kind of a plan element: field 5 Mod 100. 300 is added for bay-window
// items; 0 (deleted) and anything outside 1-18 read as None.
enum class ElemKind : int {
  None = 0,
  Wall = 1,
  Sash = 2,           // sliding sash
  Column = 3,
  Door = 4,           // door or double door
  SlidingDoor = 5,    // single sliding door
  FixedWindow = 6,
  Shutter = 7,
  HangingWall = 8,    // 308 is the corrected outer wall
  HalfColumnV = 9,
  HalfColumnH = 10,
  FoldingDoor = 11,
  HColumnV = 12,
  HColumnH = 13,
  SquareColumn = 14,
  RoundColumn = 15,
  RcColumn = 16,
  RoundRcColumn = 17,
  WaistWall = 18,
};

constexpr int BayWindowKind = 300;

// Field 5 to its base kind (field 5 Mod 100; None outside 1-18). Inline:
// the element passes call it for every entry. (C++ % on integers is Mod.)
inline ElemKind elemKind(int field5) {
  const int k = field5 % 100;
  return k >= 1 && k <= 18 ? static_cast<ElemKind>(k) : ElemKind::None;
}
// Field 5 Mod 100 is 0: deleted (the deleters write 0). Narrower than
// ElemKind::None, which a damaged kind outside 1-18 reads as too.
inline bool isDeletedKind(int field5) { return field5 % 100 == 0; }
// The hundreds digit of field 5 is 3: a bay-window item.
inline bool isBayWindow(int field5) { return field5 / 100 % 10 == 3; }
// Field 5 for a kind, with the bay-window hundreds when asked.
int16_t encodeElemKind(ElemKind k, bool bayWindow = false);

// The one switch over element kinds: calls the member of `v` named for the
// kind (nothing for None). Drawers, painters and builders implement the
// members and group kinds as they need.
template <class V>
void visitElemKind(ElemKind k, V&& v) {
  switch (k) {
    case ElemKind::Wall: v.wall(); break;
    case ElemKind::Sash: v.sash(); break;
    case ElemKind::Column: v.column(); break;
    case ElemKind::Door: v.door(); break;
    case ElemKind::SlidingDoor: v.slidingDoor(); break;
    case ElemKind::FixedWindow: v.fixedWindow(); break;
    case ElemKind::Shutter: v.shutter(); break;
    case ElemKind::HangingWall: v.hangingWall(); break;
    case ElemKind::HalfColumnV: v.halfColumnV(); break;
    case ElemKind::HalfColumnH: v.halfColumnH(); break;
    case ElemKind::FoldingDoor: v.foldingDoor(); break;
    case ElemKind::HColumnV: v.hColumnV(); break;
    case ElemKind::HColumnH: v.hColumnH(); break;
    case ElemKind::SquareColumn: v.squareColumn(); break;
    case ElemKind::RoundColumn: v.roundColumn(); break;
    case ElemKind::RcColumn: v.rcColumn(); break;
    case ElemKind::RoundRcColumn: v.roundRcColumn(); break;
    case ElemKind::WaistWall: v.waistWall(); break;
    case ElemKind::None: break;
  }
}

// Openings: the kinds the fittings stage completes and the counters number.
bool isOpening(ElemKind k);
// Doors, single sliding doors and folding doors: the kinds whose code holds
// the hinge digit and the side digit.
bool isHingedOpening(ElemKind k);
// Columns sized in fields 6 and 7 (12-17).
inline bool isSizedColumn(ElemKind k) {
  const int v = static_cast<int>(k);
  return v >= 12 && v <= 17;
}
// Columns and half columns (3, 9, 10): only their first point is a
// position; the second is a turn or a repeat, and moves with nothing.
inline bool isFirstPointOnly(ElemKind k) {
  return k == ElemKind::Column || k == ElemKind::HalfColumnV || k == ElemKind::HalfColumnH;
}
// Elements given by one point (columns and half columns).
inline bool isPointElem(ElemKind k) { return isFirstPointOnly(k) || isSizedColumn(k); }
// Line elements (1, 2, 4-8, 11, 18): two ends that must differ.
inline bool isLineElem(ElemKind k) { return k != ElemKind::None && !isPointElem(k); }

// Fitting numbers (field 6 Mod 100) the fittings stage writes: 44 for an
// entrance side panel; a registered fitting's number is 1-80 for an internal
// fitting and 81-99 for an entrance or back door.
constexpr int SidePanelNumber = 44;
constexpr int LastInternalFittingNumber = 80;
constexpr int LastFittingNumber = 99;

// Field 6 of an opening: the drawing stage's part (the thousands and up) and
// the fittings stage's side digit and number.
//   code = hinge × 10000 + panels/side × 1000 + interior side × 100 + number
struct OpeningCode {
  int value = 0;

  // field 6 \ 1000: what the drawing stage wrote.
  int drawingPart() const;
  // (field 6 \ 100) Mod 10: the fittings stage's interior side digit.
  int side() const;
  // field 6 Mod 100: accessory number or registered fitting number.
  int number() const;
  // Mod 1000: side digit and number together.
  int fittingPart() const;
  // The number is the entrance side panel's. An internal fitting 44 ends
  // the same; the sign of field 7 tells them apart.
  bool sidePanelMark() const { return number() == SidePanelNumber; }
  // The number is a registered entrance or back door's (above 80); the
  // door is set once its fitting height (field 7) is positive.
  bool entranceDoorNumber() const { return number() > LastInternalFittingNumber; }

  // Doors, single sliding and folding doors.
  // field 6 \ 10000: 0 the first end is the hinge (pocket, pivot) end,
  // 1 the second end is, 2 or more a double door.
  int hinge() const;
  // (field 6 \ 1000) Mod 10: the side of the line the door opens to.
  int doorSide() const;
  bool doubleDoor() const { return hinge() >= 2; }

  // Sliding sashes.
  // field 6 \ 10000: 0 a single sash, 1 or 2 a member of an inner-sash pair.
  int sashPair() const { return hinge(); }
  // (field 6 \ 1000) Mod 10: the number of panels as stored (0 for none).
  int sashPanels() const { return doorSide(); }
};

// hinge × 10000 + side × 1000 + rest, with rest the lower three digits.
// Checked 16-bit store.
int16_t encodeDoorCode(int hinge, int side, int rest = 0);
// A single sash of n panels: n × 1000.
int16_t encodeSashCode(int panels);
// The sash code with another pair digit; the lower four digits stay.
int16_t encodeSashPair(int code, int pair);
// drawing part × 1000 + side × 100 + number: what the fittings stage writes.
int16_t encodeFittingCode(int drawingPart, int side, int number);
// field 6 \ 100 × 100 + number: a registered fitting, the side digit kept.
int16_t encodeFittingNumber(int code, int number);
// A door code after its ends were exchanged: the hinge digit 0 and 1
// exchanged (a double door keeps its 2) and the side digit turned over.
int16_t flippedDoorCode(int code);

// The two ends of a plan element: end 1 is fields 1 and 2, end 2 fields 3
// and 4.
enum class ElemEnd : int { First = 1, Second = 2 };

constexpr ElemEnd otherEnd(ElemEnd e) { return e == ElemEnd::First ? ElemEnd::Second : ElemEnd::First; }

// One entry of PlanElemTbl, decoded.
struct PlanElem {
  int floor = 0;
  int index = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // stored units (canvas units × 10)
  int rawKind = 0;                      // field 5 as stored
  ElemKind kind = ElemKind::None;
  bool bayWindow = false;
  OpeningCode code;                     // field 6
  int f6 = 0, f7 = 0, f8 = 0, f9 = 0;   // fields as stored

  bool live() const { return kind != ElemKind::None; }
  // Field 5 Mod 100 is 0 (see isDeletedKind).
  bool deleted() const { return isDeletedKind(rawKind); }
  QPoint end(ElemEnd e) const { return e == ElemEnd::First ? QPoint(x1, y1) : QPoint(x2, y2); }
  // Sized columns: width along x (12, 13, 14, 16) or diameter (15, 17) in
  // mm in field 6; depth along y in mm in field 7.
  int width() const { return f6; }
  int diameter() const { return f6; }
  int depth() const { return f7; }
  // Openings after the fittings stage: fitting and inner height in mm,
  // negated for an internal fitting, 0 when not set.
  int fittingHeight() const { return f7; }
  int innerHeight() const { return f8; }
  bool internalFitting() const { return f7 < 0; }
  // Field 9: 0 for a drawn element, 999 for a registered symbol's row, the
  // symbol's number for the row that starts a symbol.
  int originMark() const { return f9; }
  bool fromSymbol() const { return f9 != 0; }
};

// Entries in use on a floor (the counter less one).
int planElemCount(const PlanTables& t, int floor);
PlanElem planElem(const PlanTables& t, int floor, int n);

// Writers of one field group of an element in place, for the passes that
// change elements without rewriting them. Checked 16-bit stores.
// An end (fields 1, 2 or 3, 4) to a point in stored units.
inline void storeElemEnd(PlanTables& t, int floor, int n, ElemEnd e, QPoint p) {
  const int x = e == ElemEnd::First ? 1 : 3;
  const int16_t px = to16(p.x()), py = to16(p.y());
  t.PlanElemTbl(x, floor, n) = px;
  t.PlanElemTbl(x + 1, floor, n) = py;
}
// Field 5: the kind, with the bay-window hundreds when asked. None deletes.
inline void storeElemKind(PlanTables& t, int floor, int n, ElemKind k, bool bayWindow = false) {
  t.PlanElemTbl(5, floor, n) = encodeElemKind(k, bayWindow);
}

// ---------------------------------------------------------------- symbol elements

// What a symbol element draws as, by its kind (field 5).
enum class SymbolShape {
  None,       // 0 or negative, 8, 15, 17-999
  Line,       // 1, 4, 5, 6, 7, 11, 12, 13, 16
  DotLine,    // 2
  DashLine,   // 3
  Char,       // 9
  Dimension,  // 10
  Box,        // 14
  Arc,        // 1000 and above
};

SymbolShape symbolShape(int kind);

struct SymbolElem {
  int floor = 0;
  int index = 0;
  int f1 = 0, f2 = 0, f3 = 0, f4 = 0;  // by kind, below
  int kind = 0;                        // field 5
  int f6 = 0, f7 = 0, f8 = 0;
  SymbolShape shape = SymbolShape::None;

  // Lines and boxes: two points, stored units.
  int x1() const { return f1; }
  int y1() const { return f2; }
  int x2() const { return f3; }
  int y2() const { return f4; }
  // Text character: the cell's lower left corner, the position in its text,
  // the code page 932 code.
  int charPosition() const { return f3; }
  int charCode() const { return f4; }
  // Dimension value: direction 1 vertical, else horizontal; value in mm.
  int dimDirection() const;
  int dimValue() const;
  // Circle or arc: centre (f1, f2), radius f3, start angle f4 in
  // milliradians, end angle in milliradians = kind − 1005.
  int radius() const { return f3; }
  int arcStart() const { return f4; }
  int arcEnd() const { return kind - 1005; }
};

int symbolElemCount(const PlanTables& t, int floor);
SymbolElem symbolElem(const PlanTables& t, int floor, int n);
// Fields 3 and 4 of a dimension value.
std::array<int16_t, 2> encodeDimension(int direction, int value);
// Kind of a circle or arc element for its end angle in milliradians.
int16_t encodeArcKind(int endMilliradians);

// ---------------------------------------------------------------- rooms

// The forms of a RoomRec, told apart in this order: kind 0, a deleted record;
// |kind| above 100, a stair tread; number code 10000 or more, a three-point
// room; otherwise a rectangle.
enum class RoomForm { Deleted, Rect, Triangle, Tread };

RoomForm roomForm(int field5, int field8);

constexpr int TriangleFlag = 10000;

// Field 8 without the triangle flag: letter index × 10 + digit (keeps the
// sign of a damaged value).
int roomNumberCode(int field8);
int roomLetter(int numberCode);  // numberCode \ 10, 1 = A
int roomDigit(int numberCode);   // numberCode Mod 10

struct Room {
  int floor = 0;
  int index = 0;
  RoomForm form = RoomForm::Deleted;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // stored units
  int x3 = 0, y3 = 0;                  // third point of a three-point room
  int kind = 0;                        // field 5
  int numberCode = 0;                  // field 8 without the triangle flag
  std::array<int16_t, 8> raw{};        // fields 1-8 as stored

  bool live() const { return form != RoomForm::Deleted; }
  // A room kind of the room-name table (1-22).
  bool named() const { return form != RoomForm::Tread && kind >= 1 && kind <= 22; }
  int letter() const;  // numberCode \ 10 (1 = A)
  int digit() const;   // numberCode Mod 10
  QString label() const { return roomNumberLabel(numberCode); }

  static QString roomNumberLabel(int numberCode);
};

int roomCount(const PlanTables& t, int floor);
Room room(const PlanTables& t, int floor, int n);
// Field 8 for a number code (letter × 10 + digit) with the triangle flag kept.
int16_t encodeRoomNumber(int numberCode, bool triangle);

// A stair tread record: four corners, every value but the first stored as
// ±(value + 10000), the signs of fields 3-8 carrying the six bits of the step
// number and the sign of field 2 the direction.
struct TreadRec {
  std::array<QPoint, 4> corners;  // stored units
  int step = 0;                   // 0-63
  bool down = false;              // 下り
};

// A tread record: its kind field beyond 100 either way.
constexpr bool isTreadKind(int field5) { return field5 > 100 || field5 < -100; }
TreadRec treadRec(const std::array<int16_t, 8>& fields);
TreadRec treadRec(const PlanTables& t, int floor, int n);
// Fields 1-8 of a tread; the step number keeps its six lowest bits.
// Checked 16-bit stores.
std::array<int16_t, 8> encodeTreadRec(const std::array<QPoint, 4>& corners, int step, bool down);

// ---------------------------------------------------------------- roof lines

// Edge kinds: field 7 Mod 100 of a roof line.
enum class EdgeKind : int {
  None = 0,
  Fascia = 1,      // 鼻隠し
  Verge = 2,       // 破風
  Ridge = 3,       // 棟
  Hip = 4,         // 隅棟
  Valley = 5,      // 入隅
  WallLevel = 6,   // 壁付
  WallSloped = 7,  // 昇壁付
};

struct RoofLine {
  int index = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // plan units
  int h1 = 0, h2 = 0;                  // height codes of the ends
  int f7 = 0, f8 = 0;                  // as stored
  int roof = 0;                        // field 7 \ 100
  int edge = 0;                        // field 7 Mod 100
  int overhang = 0;                    // field 8 \ 10, mm
  int floor = 0;                       // field 8 Mod 10
  int eaveHeight = 0;                  // field 9, mm above the ground
  bool live = false;                   // field 7 > 0

  EdgeKind edgeKind() const;
};

// A tile line: the same ends, heights and eave height; field 7 the roof
// number alone, field 8 the floor alone.
struct TileLine {
  int index = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int h1 = 0, h2 = 0;
  int roof = 0;
  int floor = 0;
  int eaveHeight = 0;
  bool live = false;  // field 7 > 0
};

int roofLineCount(const PlanTables& t);
int tileLineCount(const PlanTables& t);
RoofLine roofLine(const PlanTables& t, int n);
TileLine tileLine(const PlanTables& t, int n);
int16_t encodeRoofKind(int roof, int edge);        // field 7
int16_t encodeRoofFloor(int overhang, int floor);  // field 8

// ---------------------------------------------------------------- CG panels

// PanelKind, field 9 compared exactly with whole numbers.
enum class PanelKind : int {
  None = 0,
  Upright = 1,          // 垂直
  Horizontal = 2,       // 水平
  ClearUpright = 3,     // 垂直, 透明パネル
  ClearHorizontal = 4,  // 水平, 透明パネル
  ColumnV = 5,          // 柱縦
  ColumnH = 6,          // 柱横
  Dxf = 7,              // 3DDXF
  Triangle = 8,         // 水平三角
};

PanelKind panelKind(float field9);

struct CgPanel {
  int floor = 0;
  int index = 0;
  std::array<float, 15> f{};  // fields 1-14 as stored (f[0] unused)
  PanelKind kind = PanelKind::None;
  QString file;

  float x1() const { return f[1]; }
  float y1() const { return f[2]; }
  float x2() const { return f[3]; }
  float y2() const { return f[4]; }
  float x3() const { return f[7]; }
  float y3() const { return f[8]; }
  bool clear() const { return kind == PanelKind::ClearUpright || kind == PanelKind::ClearHorizontal; }
  bool flat() const { return kind == PanelKind::Horizontal || kind == PanelKind::ClearHorizontal; }
  // The band width in mm: field 5 for horizontal panels, field 10 (the
  // panel's 幅) for upright panels and columns.
  float width() const { return flat() ? f[5] : f[10]; }
  // A 3D-DXF part's quarter turns: field 5 \ 10000 after rounding; −1 for
  // a value no table can hold.
  int dxfTurn() const;
};

int cgPanelCount(const PlanTables& t, int floor);
CgPanel cgPanel(const PlanTables& t, int floor, int n);
// The same without the picture or part file name, for a pass over every
// panel that needs only the numbers.
CgPanel cgPanelFields(const PlanTables& t, int floor, int n);

// ---------------------------------------------------------------- basic settings

// The KihonSet slots.
namespace kihon {
constexpr int Foundation = 1;      // foundation height, mm
constexpr int Structure = 7;       // structure kind code
constexpr int WallThickness = 8;   // mm
constexpr int FloorCount = 9;      // floors of the plan, 1-5
constexpr int Module = 10;         // copy of ModuleLen
constexpr int Stored11 = 11;       // stored and loaded back, no other use
// Beam height of a floor (1-5), mm above the top of the foundation.
constexpr int beam(int floor) { return floor + 1; }
}  // namespace kihon

int foundationHeight(const PlanTables& t);
int beamHeight(const PlanTables& t, int floor);
int wallThickness(const PlanTables& t);
int floorCount(const PlanTables& t);
int structureKind(const PlanTables& t);

// The CgSwitch slots (index 0-27). A check box gives 0 or 1.
enum class CgSlot : int {
  Roof1 = 0,               // 0-4: the roof of floor 1-5 is built
  Walls1 = 5,              // 5-9: the walls of floor 1-5 are built
  Ceilings = 10,
  ExternalFittings = 11,
  InternalFittings = 12,
  WallView = 13,           // 1 walls, else the column view
  ColumnView = 14,
  WallsToRoof = 15,        // 1 walls reach the roof, 0 the beam
  GlassOpacity = 16,       // 0-10, untextured glass
  Furniture = 17,
  Shutters = 18,
  TexGlassOpacity = 19,    // 0-10, textured glass
  CgPanels = 20,
  Ground = 21,
  DxfParts = 22,
  NoTextures = 23,
  CgColumns = 24,
  ClearPanels = 25,
  Ridges = 26,
  NoHipGableWalls = 27,
};

constexpr CgSlot roofSlot(int floor) { return static_cast<CgSlot>(floor - 1); }
constexpr CgSlot wallSlot(int floor) { return static_cast<CgSlot>(4 + floor); }

// Named reads of the CgSwitch table.
struct CgSwitches {
  const VbArray<int16_t, 1>& t;
  int16_t operator()(CgSlot s) const { return t(static_cast<int>(s)); }
  bool on(CgSlot s) const { return (*this)(s) == 1; }
  bool roof(int floor) const { return on(roofSlot(floor)); }
  // A floor's walls are built unless its switch is 0 (any other value counts).
  bool walls(int floor) const { return (*this)(wallSlot(floor)) != 0; }
  // Alpha of glass, switch / 10.
  double glassAlpha() const { return (*this)(CgSlot::GlassOpacity) / 10.0; }
  double texGlassAlpha() const { return (*this)(CgSlot::TexGlassOpacity) / 10.0; }
};

}  // namespace hx
