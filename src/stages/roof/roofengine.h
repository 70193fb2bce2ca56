// The roof stage's geometry: a roof face becomes the roof lines of one roof
// with their heights and edge kinds and the tile lines across it; the edge
// kinds of the whole roof plan are derived again after each roof input; the
// roof numbers are closed up after a deletion. No display: drawing goes
// through hooks, messages through the UI port.
#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "stages/roof/rooftables.h"

namespace hx {

struct RoofScope;
struct PlanTables;
class UiPort;

// Roof bases of the face input, by their command numbers.
enum class RoofBase : int16_t {
  Eave = 3,     // 軒基準: the panel's height at the wall line
  Ridge = 4,    // 棟基準: the picked edge is the ridge
  EaveTip = 5,  // 軒先基準: the panel's height at the eave tips
  Flat = 6      // 陸屋根
};

// Tile directions of the panel's list.
namespace tiledir {
constexpr int16_t Square = 0;    // 垂直: square to the reference edge
constexpr int16_t Parallel = 1;  // 水平: parallel to it
}  // namespace tiledir

// The roof panel's values as numbers (the texts read by their leading number).
struct RoofPanelValues {
  double eaveHeight = 0;   // 桁高, mm above the foundation top
  double overhang = 0;     // 軒出, mm
  double pitch = 0;        // 勾配, 寸
  double ridgeHeight = 0;  // 棟高, mm above the foundation top
  int16_t tileDir = tiledir::Square;
};

// What one face conversion takes besides the polygon and the reference click.
struct RoofFaceParams {
  RoofBase base = RoofBase::Eave;
  float refLevel = 0;       // height code of the reference edge
  float slope = 0;          // rise per unit of run
  int32_t overhang = 0;     // mm, stored in field 8
  int32_t eaveHeight = 0;   // mm above the ground, stored in field 9
  int16_t tileDir = tiledir::Square;
  // False when a panel value is no number or its height has no code: the
  // face is refused with the range message.
  bool valid = true;
  // 0 eave-based, 1 ridge-based, 2 flat.
  int mode() const { return base == RoofBase::Ridge ? 1 : base == RoofBase::Flat ? 2 : 0; }
};

// The reference level and the other face values from the panel and the plan's
// foundation height and module.
RoofFaceParams roofFaceParams(const PlanTables& t, const RoofPanelValues& v, RoofBase base);

// How the engine reaches the canvas; either hook may be empty.
struct RoofDrawHooks {
  std::function<void()> yaneLine;                             // roof line CurStep
  std::function<void(int x1, int y1, int x2, int y2)> tileLine;  // plan units
};

enum class FaceResult {
  Stored,           // the lines (and tile lines) of the face are in the tables
  TooFewEdges,      // fewer than three edges: nothing stored
  NoReferenceEdge,  // the reference click meets no edge: nothing stored
  Refused           // a limit was reached: the user was told, nothing stored
};

// The roof stage's messages, titled "屋根伏図入力".
QString roofTitle();
QString roofFullMsg();
QString roofRangeMsg();

// The extent of a face around its reference edge.
struct FaceExtent {
  float reach1 = 0, reach2 = 0;          // from end 1 / end 2 of the reference edge
  int maxAbs = 0, maxSigned = 0, minSigned = 0;
  float side = -1;                        // the side the face mainly extends to
};

// Signed distance of a point from the line through a and b: positive on the
// smaller-y side, on the greater-x side of an upright line.
struct Kyori {
  int d = 0;
  int footX = 0, footY = 0;
  float rise = 0;
};
Kyori KijunKyori(double ax, double ay, double bx, double by, double px, double py, float slope);

// A tile line piece before it is stored.
struct TilePiece {
  int x1, y1, h1, x2, y2, h2;
};

class RoofEngine {
 public:
  RoofEngine(RoofScope& st, UiPort& ui, RoofDrawHooks hooks = {});

  // Set when a roof line was appended; YaneKindSet clears it.
  int16_t RoofAdded = 0;

  // Runs one step of storing a face (a line, its drawing, a tile line, ...)
  // under the executor's failure handling, so that a retry repeats only the
  // step that failed and stores nothing twice. Empty: the step just runs and
  // a failure leaves YaneMen.
  std::function<void(const std::function<void()>&)> step;

  // One roof face: the polygon in canvas units (the closing click last) and,
  // for a sloped face, the reference click in canvas units.
  FaceResult YaneMen(const RoofFaceParams& p, const std::vector<QPointF>& polygon, QPointF pick = {});

  // Derives the edge kinds of every live roof line again.
  void YaneKindSet();

  // The steps, open for the stage and for tests.
  int KabeCheck(int line) const;  // 1 when a room of the line's storey lies beside it
  void MuneCheck(int line);       // ridge test, or hip and valley test
  // Tile lines of the face in RoofPtF (vertices 1 to k) with reference edge r.
  std::vector<TilePiece> KawaraSweep(int k, int r, const FaceExtent& ext, int16_t tileDir) const;
  // The pieces of the line through a and b inside the face, in order along
  // it from the end nearer its first crossing in edge order (its last with
  // `fromLast`, for lines parallel to the reference edge).
  void KawaraClip(int k, double ax, double ay, double bx, double by, std::vector<TilePiece>& out,
                  bool fromLast = false) const;

 private:
  int collectFace(const std::vector<QPointF>& polygon);
  int pickEdge(int k, QPointF pick) const;
  FaceExtent MenKindSet(int k, int r, float slope);
  void hipTest(int edge, int e, int o, int r);

  RoofScope& st_;
  UiPort& ui_;
  RoofDrawHooks hooks_;
};

// Whether the point lies in the triangle room (x1, y1), (x2, y2), (x3, y3).
bool SankakuIn(int x1, int y1, int x2, int y2, int x3, int y3, int px, int py);

// Closes up the roof numbers and packs the roof tables after a deletion.
void YaneSeiri(PlanTables& t);

}  // namespace hx
