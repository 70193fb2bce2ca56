// The typed views read the packed fields of the plan tables as the stages
// wrote them, and the encoders give back the exact stored values.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "base/vb.h"
#include "plan/planviews.h"

namespace hx {
namespace {

// Tables sizes every table that PlanTables exposes so each test can write records directly. In the
// 3-D tables the first range is the field number, the second the floor and the third the record
// index, the order that elem and roomRec use for field i, floor f and record n.
struct Tables : PlanTables {
  Tables() {
    // Nine fields per element, floors 1 to 5 and records 0 to 20, so planElem(t, 2, 5) can read a
    // record that was never written and still get zeros.
    PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{0, 20});
    PlanElemCnt.redim(Range{1, 5});
    KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{0, 20});
    KigoElemCnt.redim(Range{1, 5});
    RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{0, 20});
    RoomCnt.redim(Range{1, 5});
    // Roof lines have no floor dimension: the floor is packed into field 8 of each line instead.
    RoofLineTbl.redim(Range{1, 10}, Range{1, 20});
    RoofAuxTbl.redim(Range{1, 9}, Range{1, 20});
    RoofCnt.redim(Range{1, 3});
    CgPanelTbl.redim(Range{1, 14}, Range{1, 5}, Range{0, 20});
    CgPanelFile.redim(Range{1, 5}, Range{0, 20});
    CgPanelCnt.redim(Range{1, 5});
    KihonSet.redim(Range{1, 15});
  }
  // Writes the values to fields 1, 2, 3 and on, in list order, narrowing each to int16_t. Fields
  // past the end of the list keep what they held before.
  void elem(int f, int n, std::initializer_list<int> v) {
    int i = 1;
    for (int x : v) PlanElemTbl(i++, f, n) = static_cast<int16_t>(x);
  }
  // Same as elem, for the eight room fields.
  void roomRec(int f, int n, std::initializer_list<int> v) {
    int i = 1;
    for (int x : v) RoomTbl(i++, f, n) = static_cast<int16_t>(x);
  }
};

// The cases expect the kind to follow the last two digits, so 1302 leaves 2 and reads as Sash. A
// remainder of 0 or 19, or any negative value, gives None. A bay window is expected for 301 and
// 1302 but not for 1 or 202.
TEST(PlanViews, ElemKindOfField5) {
  struct Case {
    int field5;
    ElemKind kind;
    bool bay;
  } cases[] = {
      {1, ElemKind::Wall, false},        {301, ElemKind::Wall, true},          {308, ElemKind::HangingWall, true},
      {318, ElemKind::WaistWall, true},  {303, ElemKind::Column, true},        {17, ElemKind::RoundRcColumn, false},
      {0, ElemKind::None, false},        {19, ElemKind::None, false},          {100, ElemKind::None, false},
      {-1, ElemKind::None, false},       {-302, ElemKind::None, false},        {1302, ElemKind::Sash, true},
      {202, ElemKind::Sash, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(elemKind(c.field5), c.kind) << c.field5;
    EXPECT_EQ(isBayWindow(c.field5), c.bay) << c.field5;
  }
  // 318 is WaistWall's 18 carried in a bay-window code. Without the bay flag, Door is stored as
  // plain 4.
  EXPECT_EQ(encodeElemKind(ElemKind::WaistWall, true), 318);
  EXPECT_EQ(encodeElemKind(ElemKind::Door), 4);
}

TEST(PlanViews, KindClasses) {
  int openings = 0, points = 0, sized = 0, hinged = 0, lines = 0;
  // Casting 0 to 18 covers every enumerator only if ElemKind's values are contiguous.
  for (int k = 0; k <= 18; ++k) {
    const ElemKind e = static_cast<ElemKind>(k);
    openings += isOpening(e);
    points += isPointElem(e);
    sized += isSizedColumn(e);
    hinged += isHingedOpening(e);
    lines += isLineElem(e);
    EXPECT_FALSE(isLineElem(e) && isPointElem(e)) << k;
  }
  // Lines and points are disjoint and together count 18 of the 19 values, so exactly one kind is
  // neither.
  EXPECT_EQ(lines, 9);
  EXPECT_EQ(openings, 6);
  EXPECT_EQ(points, 9);
  EXPECT_EQ(sized, 6);
  EXPECT_EQ(hinged, 3);
  EXPECT_TRUE(isOpening(ElemKind::Shutter));
  EXPECT_FALSE(isOpening(ElemKind::HangingWall));
  EXPECT_TRUE(isPointElem(ElemKind::HalfColumnH));
}

// Each kind reaches its own member, and only that one.
TEST(PlanViews, VisitElemKindCallsTheKindsMember) {
  // Each member appends its own name to the shared string. A kind that called two members, or
  // none, would leave a string that does not match want.
  struct Names {
    std::string* out;
    void wall() { *out += "wall"; }
    void sash() { *out += "sash"; }
    void column() { *out += "column"; }
    void door() { *out += "door"; }
    void slidingDoor() { *out += "slidingDoor"; }
    void fixedWindow() { *out += "fixedWindow"; }
    void shutter() { *out += "shutter"; }
    void hangingWall() { *out += "hangingWall"; }
    void halfColumnV() { *out += "halfColumnV"; }
    void halfColumnH() { *out += "halfColumnH"; }
    void foldingDoor() { *out += "foldingDoor"; }
    void hColumnV() { *out += "hColumnV"; }
    void hColumnH() { *out += "hColumnH"; }
    void squareColumn() { *out += "squareColumn"; }
    void roundColumn() { *out += "roundColumn"; }
    void rcColumn() { *out += "rcColumn"; }
    void roundRcColumn() { *out += "roundRcColumn"; }
    void waistWall() { *out += "waistWall"; }
  };
  // want[k] is the name expected for code 300 + k. Code 300 has remainder 0, gives None and is
  // expected to call nothing.
  const char* want[] = {"",            "wall",        "sash",        "column",      "door",
                        "slidingDoor", "fixedWindow", "shutter",     "hangingWall", "halfColumnV",
                        "halfColumnH", "foldingDoor", "hColumnV",    "hColumnH",    "squareColumn",
                        "roundColumn", "rcColumn",    "roundRcColumn", "waistWall"};
  for (int k = 0; k <= 18; ++k) {
    std::string got;
    // Names is passed by value, but every copy holds the same pointer, so the calls still land in
    // got.
    visitElemKind(elemKind(k + 300), Names{&got});
    EXPECT_EQ(got, want[k]) << k;
  }
}

// The cases read a code as drawing part × 1000 + side × 100 + number. The drawing part splits into
// hinge (tens) and door side (units), so 11144 gives part 11, side 1, number 44, hinge 1 and door
// side 1. The same two digits also read as sash pair and sash panels.
TEST(PlanViews, OpeningCodeDigits) {
  struct Case {
    int code, part, side, number, hinge, doorSide;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {13000, 13, 0, 0, 1, 3},       // sash pair member 1 of three panels
      {23000, 23, 0, 0, 2, 3},
      {3105, 3, 1, 5, 0, 3},         // internal fitting 5 on a 3-panel sash, side 1
      {11144, 11, 1, 44, 1, 1},      // door, hinge at the second end, side 1, side panel 44
      {21099, 21, 0, 99, 2, 1},      // double door
  };
  for (const Case& c : cases) {
    const OpeningCode o{c.code};
    EXPECT_EQ(o.drawingPart(), c.part) << c.code;
    EXPECT_EQ(o.side(), c.side) << c.code;
    EXPECT_EQ(o.number(), c.number) << c.code;
    EXPECT_EQ(o.hinge(), c.hinge) << c.code;
    EXPECT_EQ(o.doorSide(), c.doorSide) << c.code;
    EXPECT_EQ(o.sashPair(), c.hinge) << c.code;
    EXPECT_EQ(o.sashPanels(), c.doorSide) << c.code;
    EXPECT_EQ(encodeFittingCode(o.drawingPart(), o.side(), o.number()), c.code) << c.code;
    // This passes only if fittingPart is the low three digits. For 11144 that is 144, and 1 ×
    // 10000 + 1 × 1000 + 144 = 11144.
    EXPECT_EQ(encodeDoorCode(o.hinge(), o.doorSide(), o.fittingPart()), c.code) << c.code;
  }
  // Hinge digit 2 marks a double door; hinge digit 1 does not.
  EXPECT_TRUE(OpeningCode{21000}.doubleDoor());
  EXPECT_FALSE(OpeningCode{11000}.doubleDoor());
}

TEST(PlanViews, OpeningEncoders) {
  // The hinge goes to the ten-thousands digit and the door side to the thousands digit.
  EXPECT_EQ(encodeDoorCode(1, 0), 10000);
  EXPECT_EQ(encodeDoorCode(2, 1), 21000);
  EXPECT_EQ(encodeSashCode(3), 3000);
  EXPECT_EQ(encodeSashPair(3000, 1), 13000);
  // Only the ten-thousands digit is replaced, so the fitting part 3105 survives.
  EXPECT_EQ(encodeSashPair(13105, 2), 23105);
  EXPECT_EQ(encodeFittingNumber(3105, 81), 3181);   // side digit kept
  EXPECT_EQ(encodeFittingCode(11, 1, 44), 11144);
  // The door code after the ends were exchanged.
  EXPECT_EQ(flippedDoorCode(0), 11000);
  // The cases swap hinge digits 0 and 1, keep 2, flip the door-side digit and keep the low three
  // digits. For example, 11042 becomes 00042, which is 42.
  EXPECT_EQ(flippedDoorCode(11042), 42);
  EXPECT_EQ(flippedDoorCode(21000), 20000);  // a double door stays double
  EXPECT_EQ(flippedDoorCode(flippedDoorCode(10155)), 10155);
  // A code beyond 16 bits is refused, not wrapped.
  EXPECT_THROW(encodeDoorCode(4, 0), VbError);
}

TEST(PlanViews, PlanElemReadsEveryField) {
  Tables t;
  // Fields 1 to 4 are the two ends, field 5 is kind 304 (a Door in a bay window) and field 6 is
  // the opening code. For a door, fields 7 and 8 are read as fitting height and inner height.
  t.elem(2, 3, {100, 200, 960, 200, 304, 11044, 2000, 1800, 999});
  // Kind 12 is HColumnV. For a column, the same fields 6, 7 and 9 are read as width, depth and
  // origin mark.
  t.elem(2, 4, {480, 480, 0, 0, 12, 120, 150, 0, 7});
  const PlanElem d = planElem(t, 2, 3);
  EXPECT_EQ(d.floor, 2);
  EXPECT_EQ(d.index, 3);
  EXPECT_EQ(d.x1, 100);
  EXPECT_EQ(d.y2, 200);
  EXPECT_EQ(d.kind, ElemKind::Door);
  EXPECT_TRUE(d.bayWindow);
  EXPECT_EQ(d.code.hinge(), 1);
  EXPECT_EQ(d.code.doorSide(), 1);
  EXPECT_EQ(d.code.number(), 44);
  EXPECT_EQ(d.fittingHeight(), 2000);
  EXPECT_EQ(d.innerHeight(), 1800);
  EXPECT_FALSE(d.internalFitting());
  EXPECT_TRUE(d.fromSymbol());
  const PlanElem c = planElem(t, 2, 4);
  EXPECT_EQ(c.kind, ElemKind::HColumnV);
  EXPECT_EQ(c.width(), 120);
  EXPECT_EQ(c.depth(), 150);
  EXPECT_EQ(c.originMark(), 7);
  // Record 5 was never written, so it is all zero and is expected not to be live.
  EXPECT_FALSE(planElem(t, 2, 5).live());
  // With the stored counter at 5 the reported count is expected to be 4, one less than the
  // counter.
  t.PlanElemCnt(2) = 5;
  EXPECT_EQ(planElemCount(t, 2), 4);
}

TEST(PlanViews, ElemEndsAndKindWrittenInPlace) {
  Tables t;
  t.elem(1, 2, {100, -200, 960, 300, 305, 12181, 2000, 1800, 0});
  const PlanElem before = planElem(t, 1, 2);
  // First is (field 1, field 2) and Second is (field 3, field 4). Negative coordinates read back
  // unchanged.
  EXPECT_EQ(before.end(ElemEnd::First), QPoint(100, -200));
  EXPECT_EQ(before.end(ElemEnd::Second), QPoint(960, 300));
  EXPECT_EQ(otherEnd(ElemEnd::First), ElemEnd::Second);
  EXPECT_EQ(otherEnd(ElemEnd::Second), ElemEnd::First);
  // Each writer changes its own fields and nothing else.
  storeElemEnd(t, 1, 2, ElemEnd::Second, QPoint(-32768, 32767));
  storeElemEnd(t, 1, 2, ElemEnd::First, QPoint(5, 6));
  const PlanElem moved = planElem(t, 1, 2);
  EXPECT_EQ(moved.end(ElemEnd::First), QPoint(5, 6));
  EXPECT_EQ(moved.end(ElemEnd::Second), QPoint(-32768, 32767));
  EXPECT_EQ(moved.rawKind, 305);
  EXPECT_EQ(moved.f6, 12181);
  // Door with the bay flag is stored as 304, the same form that field 5 is read in.
  storeElemKind(t, 1, 2, ElemKind::Door, true);
  EXPECT_EQ(t.PlanElemTbl(5, 1, 2), 304);
  // None is stored as 0 with no bay mark, and fields 4 and 6 stay as they were.
  storeElemKind(t, 1, 2, ElemKind::None);
  EXPECT_EQ(t.PlanElemTbl(5, 1, 2), 0);
  EXPECT_EQ(t.PlanElemTbl(4, 1, 2), 32767);
  EXPECT_EQ(t.PlanElemTbl(6, 1, 2), 12181);
  // A point beyond 16 bits is refused before either field is written.
  EXPECT_THROW(storeElemEnd(t, 1, 2, ElemEnd::First, QPoint(7, 32768)), VbError);
  EXPECT_EQ(planElem(t, 1, 2).end(ElemEnd::First), QPoint(5, 6));
}

// Deleted means field 5 mod 100 is 0, with C++'s signed remainder. That makes -100 deleted but -5
// not.
TEST(PlanViews, DeletedIsKindModHundredZero) {
  struct Case {
    int field5;
    bool deleted;
  } cases[] = {{0, true}, {300, true}, {-100, true}, {100, true}, {3, false}, {19, false}, {-5, false}, {303, false}};
  for (const Case& c : cases) EXPECT_EQ(isDeletedKind(c.field5), c.deleted) << c.field5;
}

// The cases expect last digits 44 to mark a side panel and 81 or 99 to mark an entrance-door
// number. 3180 and 12345 match neither.
TEST(PlanViews, SidePanelAndEntranceDoorNumbers) {
  struct Case {
    int code;
    bool sidePanel, entranceDoor;
  } cases[] = {
      {11144, true, false}, {44, true, false},    {-56, false, false},  // -56 Mod 100 = -56
      {3180, false, false}, {3181, false, true},  {21099, false, true}, {12344, true, false}, {12345, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningCode{c.code}.sidePanelMark(), c.sidePanel) << c.code;
    EXPECT_EQ(OpeningCode{c.code}.entranceDoorNumber(), c.entranceDoor) << c.code;
  }
}

// 1, 4 and 16 all draw as Line. Gaps such as 8, 15 and 999 give None, and every kind from 1000 up,
// such as 7284, is an Arc.
TEST(PlanViews, SymbolElements) {
  struct Case {
    int kind;
    SymbolShape shape;
  } cases[] = {{0, SymbolShape::None},     {-3, SymbolShape::None},       {1, SymbolShape::Line},
               {4, SymbolShape::Line},     {2, SymbolShape::DotLine},     {3, SymbolShape::DashLine},
               {8, SymbolShape::None},     {9, SymbolShape::Char},        {10, SymbolShape::Dimension},
               {14, SymbolShape::Box},     {15, SymbolShape::None},       {16, SymbolShape::Line},
               {999, SymbolShape::None},   {1000, SymbolShape::Arc},      {7284, SymbolShape::Arc}};
  for (const Case& c : cases) EXPECT_EQ(symbolShape(c.kind), c.shape) << c.kind;

  Tables t;
  // 3645 is split: 364 goes in the second field, and its last digit 5 sits beside direction 2 in
  // the first, giving 25. dimValue and dimDirection put them back together.
  const auto dim = encodeDimension(2, 3645);
  EXPECT_EQ(dim[0], 25);
  EXPECT_EQ(dim[1], 364);
  int i = 1;
  // int{} widens each packed value before the loop narrows it again into the int16_t table. Kind
  // 10 in field 5 makes the record a Dimension.
  for (int v : {500, 600, int{dim[0]}, int{dim[1]}, 10}) t.KigoElemTbl(i++, 1, 1) = static_cast<int16_t>(v);
  const SymbolElem s = symbolElem(t, 1, 1);
  EXPECT_EQ(s.dimDirection(), 2);
  EXPECT_EQ(s.dimValue(), 3645);
  EXPECT_EQ(s.shape, SymbolShape::Dimension);
  // 7284 is at least 1000, so it reads as an Arc, and arcEnd recovers 6279 from it.
  EXPECT_EQ(encodeArcKind(6279), 7284);
  t.KigoElemTbl(5, 1, 2) = 7284;
  EXPECT_EQ(symbolElem(t, 1, 2).arcEnd(), 6279);
}

TEST(PlanViews, RoomForms) {
  Tables t;
  // Form 3 reads as Rect. Number 23 gives letter 2 and digit 3, so letter 1 would be A and 23
  // labels as B3.
  t.roomRec(1, 1, {0, 0, 960, 960, 3, 0, 0, 23});
  // Form 12 is a triangle whose third corner is in fields 6 and 7. Field 8 is 10081: the 10000
  // mark is stripped from the number code, and 81 labels as H1.
  t.roomRec(1, 2, {0, 0, 960, 0, 12, 480, 960, 10000 + 81});
  // Form 0 is Deleted even though number 11 is set.
  t.roomRec(1, 3, {0, 0, 960, 960, 0, 0, 0, 11});
  // Number 0 gives an empty label.
  t.roomRec(1, 4, {0, 0, 960, 960, 22, 0, 0, 0});
  const Room r = room(t, 1, 1);
  EXPECT_EQ(r.form, RoomForm::Rect);
  EXPECT_EQ(r.letter(), 2);
  EXPECT_EQ(r.digit(), 3);
  EXPECT_EQ(r.label(), QStringLiteral("B3"));
  EXPECT_TRUE(r.named());
  const Room tri = room(t, 1, 2);
  EXPECT_EQ(tri.form, RoomForm::Triangle);
  EXPECT_EQ(tri.numberCode, 81);
  EXPECT_EQ(tri.label(), QStringLiteral("H1"));
  EXPECT_EQ(tri.x3, 480);
  EXPECT_EQ(tri.y3, 960);
  EXPECT_EQ(room(t, 1, 3).form, RoomForm::Deleted);
  EXPECT_EQ(room(t, 1, 4).label(), QString());
  // Digit 0 labels as a slash, so 10 gives A/.
  EXPECT_EQ(Room::roomNumberLabel(10), QStringLiteral("A/"));
  EXPECT_EQ(roomNumberCode(10023), 23);
  EXPECT_EQ(roomNumberCode(-23), -23);
  EXPECT_EQ(roomLetter(23), 2);
  EXPECT_EQ(roomDigit(23), 3);
  EXPECT_EQ(encodeRoomNumber(81, true), 10081);
  EXPECT_EQ(encodeRoomNumber(0, false), 0);
  // -101 is a tread while -100 is still Rect, so the form depends on more than the sign.
  EXPECT_EQ(roomForm(-101, 0), RoomForm::Tread);
  EXPECT_EQ(roomForm(-100, 0), RoomForm::Rect);
}

TEST(PlanViews, TreadRecordsRoundTrip) {
  const std::array<QPoint, 4> c = {QPoint(100, 200), QPoint(1060, 200), QPoint(1060, 320), QPoint(100, 320)};
  // Step 5: signs −, −, −, +, −, + on fields 3 to 8.
  const auto f = encodeTreadRec(c, 5, false);
  EXPECT_EQ(f[0], 100);
  EXPECT_EQ(f[1], 10200);
  EXPECT_EQ(f[2], -11060);
  EXPECT_EQ(f[3], -10200);
  EXPECT_EQ(f[4], -11060);
  EXPECT_EQ(f[5], 10320);
  EXPECT_EQ(f[6], -10100);
  EXPECT_EQ(f[7], 10320);
  // Six sign bits allow steps 0 to 63. Each step, with and without the down flag, must give back
  // both flags and all four corners.
  for (int step : {0, 1, 5, 31, 32, 63}) {
    for (bool down : {false, true}) {
      const TreadRec r = treadRec(encodeTreadRec(c, step, down));
      EXPECT_EQ(r.step, step);
      EXPECT_EQ(r.down, down);
      EXPECT_EQ(r.corners, c);
    }
  }
  // Steps are kept mod 64, so 64 reads back as 0 and 70 as 6.
  EXPECT_EQ(treadRec(encodeTreadRec(c, 64, false)).step, 0);
  EXPECT_EQ(treadRec(encodeTreadRec(c, 70, false)).step, 6);
  // Whatever the step, the kind field is never read as a room kind.
  for (int step = 0; step < 64; ++step) EXPECT_TRUE(isTreadKind(encodeTreadRec(c, step, true)[4]));

  Tables t;
  const auto g = encodeTreadRec(c, 9, true);
  // Copies the eight encoded fields into record 1 of floor 3, so room() and treadRec decode them
  // straight from the table.
  for (int k = 0; k < 8; ++k) t.RoomTbl(k + 1, 3, 1) = g[static_cast<size_t>(k)];
  EXPECT_EQ(room(t, 3, 1).form, RoomForm::Tread);
  EXPECT_EQ(treadRec(t, 3, 1).step, 9);
  EXPECT_TRUE(treadRec(t, 3, 1).down);
}

TEST(PlanViews, RoofLines) {
  Tables t;
  // Fields 1 to 3 and 4 to 6 are x, y and height for each end. 304 is roof × 100 + edge, 6002 is
  // overhang × 10 + floor, and 3500 is the eave height.
  const int line[] = {100, 200, 4304, 1060, 200, 4304, 304, 6002, 3500};
  for (int k = 0; k < 9; ++k) t.RoofLineTbl(k + 1, 1) = static_cast<int16_t>(line[k]);
  t.RoofLineTbl(7, 2) = -304;  // marked dead in memory
  t.RoofCnt(1) = 3;
  const RoofLine l = roofLine(t, 1);
  EXPECT_EQ(l.roof, 3);
  EXPECT_EQ(l.edge, 4);
  EXPECT_EQ(l.edgeKind(), EdgeKind::Hip);
  EXPECT_EQ(l.overhang, 600);
  EXPECT_EQ(l.floor, 2);
  EXPECT_EQ(l.eaveHeight, 3500);
  EXPECT_EQ(l.h1, 4304);
  EXPECT_EQ(l.x2, 1060);
  EXPECT_TRUE(l.live);
  EXPECT_FALSE(roofLine(t, 2).live);
  EXPECT_FALSE(roofLine(t, 3).live);
  // RoofCnt(1) is 3 but the expected count is 2, the same one-less pattern as the element count.
  EXPECT_EQ(roofLineCount(t), 2);
  EXPECT_EQ(encodeRoofKind(3, 4), 304);
  // 2000 × 10 + 5, which overflows into a fifth digit when the overhang is that large.
  EXPECT_EQ(encodeRoofFloor(2000, 5), 20005);
  EXPECT_EQ(encodeRoofFloor(1, 1), 11);

  t.RoofAuxTbl(7, 1) = 3;
  t.RoofAuxTbl(8, 1) = 2;
  t.RoofAuxTbl(9, 1) = 3500;
  const TileLine tl = tileLine(t, 1);
  EXPECT_EQ(tl.roof, 3);
  EXPECT_EQ(tl.floor, 2);
  EXPECT_TRUE(tl.live);
  EXPECT_FALSE(tileLine(t, 2).live);
}

// Field 9 is a float. Only the whole numbers 1 to 8 name a kind; 2.5, 9, -1 and 0 all give None.
TEST(PlanViews, CgPanels) {
  struct Case {
    float f9;
    PanelKind kind;
  } cases[] = {{0, PanelKind::None},   {1, PanelKind::Upright}, {4, PanelKind::ClearHorizontal},
               {7, PanelKind::Dxf},    {8, PanelKind::Triangle}, {2.5f, PanelKind::None},
               {9, PanelKind::None},   {-1, PanelKind::None}};
  for (const Case& c : cases) EXPECT_EQ(panelKind(c.f9), c.kind) << c.f9;

  Tables t;
  t.CgPanelCnt(1) = 2;
  for (int k = 1; k <= 4; ++k) t.CgPanelTbl(k, 1, 1) = 100.0f * k;
  t.CgPanelTbl(5, 1, 1) = 900;
  // With kind 2 the panel is flat and its width comes from field 5, which is 900. Field 3 is x2,
  // which is 300.
  t.CgPanelTbl(9, 1, 1) = 2;
  t.CgPanelTbl(10, 1, 1) = 105;
  // With the Dxf kind, 30020 gives turn 3.
  t.CgPanelTbl(5, 1, 2) = 30020;
  t.CgPanelTbl(9, 1, 2) = 7;
  // CgPanelFile is indexed by floor and then record, with no field dimension.
  t.CgPanelFile(1, 2) = QStringLiteral("\\a\\b.dxf");
  const CgPanel p = cgPanel(t, 1, 1);
  EXPECT_TRUE(p.flat());
  EXPECT_EQ(p.width(), 900);
  EXPECT_EQ(p.x2(), 300);
  // With kind 1 the width comes from field 10 instead, which is 105.
  t.CgPanelTbl(9, 1, 1) = 1;
  EXPECT_EQ(cgPanel(t, 1, 1).width(), 105);
  const CgPanel d = cgPanel(t, 1, 2);
  EXPECT_EQ(d.kind, PanelKind::Dxf);
  EXPECT_EQ(d.dxfTurn(), 3);
  EXPECT_EQ(d.file, QStringLiteral("\\a\\b.dxf"));
  EXPECT_EQ(cgPanelCount(t, 1), 2);
}

TEST(PlanViews, SettingsSlots) {
  Tables t;
  // Slot 1 is the foundation height, slots 2 to 6 are the beam heights of floors 1 to 5, and slot
  // 7 is the structure kind. Slot 8 is the wall thickness, slot 9 the floor count and slot 10 the
  // module.
  const int values[] = {500, 3000, 6000, 9000, 12000, 15000, 1, 105, 3, 1820};
  for (int i = 1; i <= 10; ++i) t.KihonSet(i) = static_cast<int16_t>(values[i - 1]);
  EXPECT_EQ(foundationHeight(t), 500);
  EXPECT_EQ(beamHeight(t, 1), 3000);
  EXPECT_EQ(beamHeight(t, 5), 15000);
  EXPECT_EQ(wallThickness(t), 105);
  EXPECT_EQ(floorCount(t), 3);
  EXPECT_EQ(structureKind(t), 1);
  EXPECT_EQ(t.KihonSet(kihon::Module), 1820);

  // The walls switch for floor 2 turns on only when slot 6 is set, so floor f reads slot f + 4 and
  // floor 5 reads slot 9.
  VbArray<int16_t, 1> sw(Range{0, 27});
  sw(4) = 1;
  sw(9) = 1;
  sw(16) = 6;
  sw(27) = 1;
  const CgSwitches s{sw};
  EXPECT_TRUE(s.roof(5));
  EXPECT_FALSE(s.roof(1));
  EXPECT_TRUE(s.walls(5));
  // Any value but 0 shows a floor's walls, as the build's floor loop reads it.
  sw(6) = 2;
  EXPECT_TRUE(s.walls(2));
  EXPECT_FALSE(s.walls(3));
  // A glass-opacity value of 6 is read as 0.6, in tenths.
  EXPECT_DOUBLE_EQ(s.glassAlpha(), 0.6);
  EXPECT_TRUE(s.on(CgSlot::NoHipGableWalls));
  EXPECT_EQ(s(CgSlot::GlassOpacity), 6);
}

}  // namespace
}  // namespace hx
