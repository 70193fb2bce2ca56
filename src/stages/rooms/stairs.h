// The treads of the six stair shapes, the tread record form of the room table
// and the check of the step-count box.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "plan/planviews.h"

namespace hx {

class UiPort;
struct RoomScope;

constexpr double StairPi = 3.14159;  // the stage's own value of pi
constexpr int MaxTreads = 200;
constexpr int16_t TreadDepthStd = 120;  // an eighth of a module

struct StairPt {
  int x = 0, y = 0;
};

// One tread: corners 1-4, closed 1-2-3-4-1. Single values: the winder keeps a
// few coordinates unrounded until they are stored.
struct Tread {
  std::array<float, 4> x{}, y{};
};

// The four corners of a stair region: A near entrance end, D far entrance
// end, B and C the back corners behind A and D.
struct StairCorners {
  StairPt A, D, B, C;
};

// Direction of (dx, dy) in [0, 2 pi) with the stage's pi.
double StairAngle(double dx, double dy);

// The clearance of the treads from a wall side, in plan units.
double StairInset(int16_t wallMm, int16_t moduleLen);

// Squares the three points into the region: p1 and p2 the ordered entrance
// ends, p3 the third point.
StairCorners KaidanCorner(StairPt p1, StairPt p2, StairPt p3);

// The step count asked for a straight flight: gets the proposal as the
// box's text and gives back the text of the accepted count (or the
// proposal unchanged).
using DansuAsk = std::function<QString(const QString& proposal)>;

// Straight flight (shape 0, asks the count) and landing (shape 5).
std::vector<Tread> StairStraight(const StairCorners& c, double inset, int16_t shape, const DansuAsk& ask);
// Winders, shapes 1-4.
std::vector<Tread> StairWinder(const StairCorners& c, double inset, int16_t shape);

// The step-count box's check of its entry: the count 1-19, or none.
std::optional<int> DansuCheck(const QString& text);
// Shows the step-count box through the port: the accepted count's text
// (" 7"), or the proposal when the port gave nothing valid.
QString showFormDansu(UiPort& ui, const QString& proposal);

// Tread records: eight fields of a room record.
using TreadFields = std::array<int16_t, 8>;
// The largest and smallest corner values that the offset form holds with a
// sign to spare and a kind field beyond 100.
constexpr int TreadCoordMin = -9899;
constexpr int TreadCoordMax = 32767 - 10000;
bool treadFits(const Tread& t);
// The record of a tread with its corners rounded; `down` marks the direction,
// `step` the step number (its six lowest bits are kept).
TreadFields encodeTread(const Tread& t, int step, bool down);
// Reading a record back.
struct TreadInfo {
  std::array<int, 4> x{}, y{};
  int step = 0;  // 0-63
  bool down = false;
};
TreadInfo decodeTread(const TreadFields& f);

}  // namespace hx
