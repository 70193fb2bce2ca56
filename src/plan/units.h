// One place for the units of the plan and the scene.
//
//   plan value   what the tables store: canvas units × 10
//   canvas unit  96 to a module of ModuleLen mm
//   scene unit   plan value / 100, the plan's y negated, centred on floor 1
//
// Several things of one name are computed by different formulas in different
// places (the wall half width of the 3D build, of the wall glyph, of the room
// band). Each formula has its own function here and they are never merged:
// their results differ in the last digits, and stored pictures and files
// depend on those.
#pragma once

#include <cstdint>

#include "plan/tables.h"

namespace hx {

// ---------------------------------------------------------------- plan and canvas

// Plan value to canvas units, exact.
inline double canvasFromPlan(double v) { return v / 10; }
inline double planFromCanvas(double c) { return c * 10; }
// Plan value to whole canvas units, halves to even: what the drawers and
// executors load from the tables.
int16_t canvasRounded(double planValue);

// Canvas units per mm: 96 / ModuleLen.
inline double canvasPerMm(int moduleLen) { return 96.0 / moduleLen; }
// h mm in canvas units: h × 96 / ModuleLen.
inline double canvasFromMm(double mm, int moduleLen) { return mm * 96 / moduleLen; }
// Mm per canvas unit: ModuleLen / 96 (the coordinate readout).
inline double mmPerCanvas(int moduleLen) { return moduleLen / 96.0; }
// Canvas units to mm: c / 96 × ModuleLen.
inline double mmFromCanvas(double c, int moduleLen) { return c / 96 * moduleLen; }
// Half a size in mm, in canvas units: mm / ModuleLen × 48 (the sized
// column glyphs and the preview painters).
inline double halfCanvasOfMm(double mm, int moduleLen) { return mm / moduleLen * 48; }
// The same half size in single precision, size × 96 / M / 2, as the
// drawing panel's column cursor computes it.
inline float halfCanvasOfMmF(float mm, float moduleLen) { return mm * 96 / moduleLen / 2; }

// Lengths of the finish take-off in metres. Room outlines and porches work
// (|d| / 480) × (ModuleLen / 2000); the wall sums n / 480 × ModuleLen / 2000.
inline double takeoffMetres(double d, int moduleLen) { return (d < 0 ? -d : d) / 480 * (moduleLen / 2000.0); }
inline double wallMetres(double n, int moduleLen) { return n / 480 * moduleLen / 2000; }

// Roof height codes: a height of H mm above the ground as plan units on a
// falling scale with the ground at 6150.
int16_t heightCode(double mm, int moduleLen);
int heightFromCode(int code, int moduleLen);
// A roof's overhang of mm on the plan, in plan units on a grid of 40:
// mm / nearest(ModuleLen / 2) × 480 in single precision, to the nearest
// grid step.
float overhangRun(double mm, int moduleLen);

// ---------------------------------------------------------------- wall half widths

// The wall glyph's half width in canvas units: Int(96 / M × wall) / 2 + 0.1
// (the canvas, the stairs' clearance, the symbol previews).
double WallGlyphHalf(int wallMm, int moduleLen);
double WallGlyphHalf(const PlanTables& t);
// The room band's half thickness in whole canvas units:
// wall / 2 × (96 / M), halves to even.
int RoomBandHalf(const PlanTables& t);
// The CG panel band's half width in canvas units, single precision:
// 96 / M × width / 2 + 0.1.
float PanelBandHalf(double widthMm, int moduleLen);

// ---------------------------------------------------------------- scene

// `HalfWall`: half the wall thickness in canvas units, wall / 2 × 96 / M.
double HalfWall(int wallMm, int moduleLen);
double HalfWall(const PlanTables& t);
// `PostHalf`: `HalfWall` − 0.5.
double PostHalf(const PlanTables& t);
// `FloorBase`: the base of a floor in canvas units: the foundation on floor 1,
// foundation + KihonSet(n) on floor n ≥ 2.
double FloorBase(const PlanTables& t, int floor);
// `StoreyHeight`: a floor's base to its beam, canvas units.
double StoreyHeight(const PlanTables& t, int floor);
// `StepDown` in mm: 450 when the foundation is at least 500, else
// foundation − 50.
int StepDown(const PlanTables& t);
// `TexScale`: 9600 / ModuleLen scene units (1000 mm).
double TexScale(int moduleLen);

// Scene coordinates of one build: x = plan x / 100 − OffX,
// z = −(plan y / 100) − OffY, heights mm × 96 / ModuleLen / 10.
struct SceneUnits {
  int ModuleLen = 1820;
  double OffX = 0;
  double OffY = 0;

  double x(double planX) const { return planX / 100 - OffX; }
  double z(double planY) const { return -(planY / 100) - OffY; }
  // Uncentred scene units (the slab and panel builders place them later).
  static double rawX(double planX) { return planX / 100; }
  static double rawZ(double planY) { return -(planY / 100); }
  // h mm as a scene height.
  double height(double mm) const { return mm * 96 / ModuleLen / 10; }
  // Canvas units to scene units.
  static double fromCanvas(double c) { return c / 10; }
};

}  // namespace hx
