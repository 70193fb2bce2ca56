#include "stages/roof/roofstage.h"

#include <cmath>

#include "canvas/stage.h"

namespace hx {

namespace {

constexpr int16_t EmptySlot = -20000;

}  // namespace

bool RoofPointNear(const RoofWork& w, float& x, float& y) {
  const auto& rp = w.RoofPt;
  const int k = rp.lo(2);
  const double px = x, py = y;
  int best = 0;
  double bestD = 0, bx = 0, by = 0;
  for (int i = 1; i <= 100; ++i) {
    if (!rp.has(1, i, k) || !rp.has(2, i, k) || rp(1, i, k) == EmptySlot) continue;
    const double cx = rp(1, i, k) / 10.0, cy = rp(2, i, k) / 10.0;
    if (cx < px - 8 || cx > px + 8 || cy < py - 8 || cy > py + 8) continue;
    if (cx == px && cy == py) {
      best = i, bx = cx, by = cy;
      break;
    }
    const double d = std::sqrt((cx - px) * (cx - px) + (cy - py) * (cy - py));
    if (best == 0 || d < bestD) best = i, bestD = d, bx = cx, by = cy;
  }
  if (best == 0) return false;
  x = static_cast<float>(bx);
  y = static_cast<float>(by);
  return true;
}

void RoofPointsClear(RoofWork& w) {
  auto& p = w.RoofPt;
  for (int a = p.lo(0); a <= p.hi(0); ++a)
    for (int b = p.lo(1); b <= p.hi(1); ++b)
      for (int c = p.lo(2); c <= p.hi(2); ++c) p(a, b, c) = EmptySlot;
  if (w.RoofPtCnt.has(1)) w.RoofPtCnt(1) = 1;
  if (w.RoofPtCnt.has(2)) w.RoofPtCnt(2) = 0;
}

void attachRoofStage(StageTable& stages, RoofWork& w) {
  Stage* s = stages.at(4);
  s->capturePoint = [&w](float& x, float& y) { return RoofPointNear(w, x, y); };
  s->afterRedraw = [&w] { RoofPointsClear(w); };
}

}  // namespace hx
