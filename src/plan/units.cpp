/*
 * Converts between plan values, canvas units and millimetres, the roof height codes and the
 * separate wall half widths, each by the formula its header comment gives. The functions hold no
 * state: each works from its arguments or from the tables' ModuleLen, wall thickness, foundation
 * height and KihonSet.
 */
#include "plan/units.h"

#include <algorithm>
#include <cmath>

#include "base/vb.h"
#include "plan/planviews.h"

namespace hx {

// Halves go to even: 125 gives 12.5 and then 12, while 135 gives 13.5 and then 14.
int16_t canvasRounded(double planValue) { return static_cast<int16_t>(roundEven(planValue / 10.0)); }

int16_t heightCode(double mm, int moduleLen) {
  // With ModuleLen 1820, 0 mm gives (615 − 0) × 10 = 6150 and 910 mm gives (615 − 48) × 10 = 5670.
  return to16(static_cast<int64_t>(roundEven((615 - mm / moduleLen * 96) * 10)));
}

int heightFromCode(int code, int moduleLen) {
  // Inverse of heightCode: code 5670 with ModuleLen 1820 gives 1820 / 960 × 480 = 910 mm.
  return static_cast<int>(roundEven(static_cast<double>(moduleLen) / 960 * (6150 - code)));
}

float overhangRun(double mm, int moduleLen) {
  // With ModuleLen 1820 the half module is 910, so 455 mm runs 455 / 910 × 480 = 240, which is 6
  // grid steps of 40; floor(x + 0.5) rounds halves up here, not to even.
  const double half = roundEven(moduleLen / 2.0);
  const float run = static_cast<float>(mm / half * 480);
  return static_cast<float>(std::floor(static_cast<double>(run) / 40 + 0.5) * 40);
}

double WallGlyphHalf(int wallMm, int moduleLen) { return std::floor(96.0 / moduleLen * wallMm) / 2 + 0.1; }
double WallGlyphHalf(const PlanTables& t) { return WallGlyphHalf(wallThickness(t), t.ModuleLen); }

int RoomBandHalf(const PlanTables& t) {
  // Held to a range that cannot overflow, as for any value no plan holds.
  const double h = roundEven(wallThickness(t) / 2.0 * (96.0 / t.ModuleLen));
  // h differs from itself only when it is NaN, for example when the wall and ModuleLen are both
  // zero, and that gives 0; an infinite value is clamped to 1e8.
  return h == h ? static_cast<int>(std::clamp(h, -1e8, 1e8)) : 0;
}

float PanelBandHalf(double widthMm, int moduleLen) {
  return static_cast<float>(96.0 / moduleLen * widthMm / 2 + 0.1);
}

double HalfWall(int wallMm, int moduleLen) { return wallMm / 2.0 * 96 / moduleLen; }
double HalfWall(const PlanTables& t) { return HalfWall(wallThickness(t), t.ModuleLen); }
double PostHalf(const PlanTables& t) { return HalfWall(t) - 0.5; }

double FloorBase(const PlanTables& t, int floor) {
  // Floor 0 and below are treated like floor 1.
  const double mm = floor <= 1 ? foundationHeight(t) : double(foundationHeight(t)) + t.KihonSet(floor);
  return canvasFromMm(mm, t.ModuleLen);
}

double StoreyHeight(const PlanTables& t, int floor) {
  // Floor 1 uses beamHeight; floor n uses the KihonSet step from n to n + 1.
  const double mm = floor <= 1 ? beamHeight(t, 1) : double(t.KihonSet(floor + 1)) - t.KihonSet(floor);
  return canvasFromMm(mm, t.ModuleLen);
}

int StepDown(const PlanTables& t) {
  const int f = foundationHeight(t);
  // A foundation of 400 gives 350; 600 gives 450.
  return f >= 500 ? 450 : f - 50;
}

double TexScale(int moduleLen) { return 9600.0 / moduleLen; }

}  // namespace hx
