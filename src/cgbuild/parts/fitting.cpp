// The fitting of a sash opening: the glass pane with its picture and, for an
// external sash with shutters, the shutter box or the roller-shutter housing.
#include <algorithm>
#include <cmath>

#include "base/vb.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {

constexpr float kPanePower = 50.0f;  // specular power of glass
// Height in mm of the roller-shutter housing; only class 5 uses it, through ctx.sceneMm.
constexpr int kHousingMm = 150;

// Hiki picks the orientation from which coordinates of the opening are equal: equal Y gives
// Horizontal, equal X gives Vertical, and neither gives Diagonal.
enum class Orient { Horizontal, Vertical, Diagonal };

// Shutter class by accessory number: 1-4 shutter boxes, 5 roller shutter, 0 none.
int shutterClass(int acc) {
  // Each shutter class is reached by four accessory numbers; any number not listed gives 0, and
  // Hiki then draws the pane alone.
  switch (acc) {
    case 5: case 17: case 23: case 29: return 1;
    case 6: case 18: case 24: case 30: return 2;
    case 7: case 19: case 25: case 31: return 3;
    case 8: case 20: case 26: case 32: return 4;
    case 10: case 22: case 28: case 34: return 5;
    default: return 0;
  }
}

// A segment in canvas units; it is handed to Sikaku divided by 10, and its (x1, y2) end is the
// point the piece is translated to.
struct Seg {
  float x1, x2, y1, y2;
};

// The box beside an axis-parallel opening is one leaf wide (w) and lies on a line offset sideways
// by a multiple of A. For example, Horizontal, placement 1, cls 1, A = 10, d = -1 gives off = -2 *
// 10 * -1 = 20, so the box runs from xmin back to xmin - w at Y1 + 20.
Seg placedBox(Orient o, int placement, int cls, int d, float X1, float X2, float Y1, float Y2, float A, float w) {
  const float xmin = std::min(X1, X2), xmax = std::max(X1, X2), ymin = std::min(Y1, Y2), ymax = std::max(Y1, Y2);
  if (o == Orient::Horizontal) {
    if (placement == 1) {
      const float off = cls == 2 ? 2 * A : -2 * A * d;
      return {xmin, xmin - w, Y1 + off, Y1 + off};
    }
    const float off = cls == 3 ? A : -A * d;
    return {xmax + w, xmax, Y1 + off, Y1 + off};
  }
  if (placement == 1) {
    if (cls == 1) return {X1 - 2 * A, X1 - 2 * A, ymax, ymax + w};
    if (cls == 2) return {X1 + 2 * A, X1 + 2 * A, ymax, ymax + w};
    return {X1 - 2 * A, X1 - 2 * A, ymin, ymin - w};
  }
  if (cls == 4 || cls == 1) return {X1 - A, X1 - A, ymax + w, ymax};
  return {X1 + A, X1 + A, ymin - w, ymin};
}

// s makes the box's y extent follow the opening's direction. For example, with Y1 < Y2, cls 1 runs
// from X2 to X2 - wx and from Y2 - B to Y2 + wy - B.
Seg diagonalBox(int cls, float X1, float X2, float Y1, float Y2, float B, float wx, float wy) {
  const float s = Y1 < Y2 ? 1.f : -1.f;
  switch (cls) {
    case 1: return {X2, X2 - wx, Y2 - B, Y2 + s * wy - B};
    case 2: return {X1 - wx, X1, Y1 - s * wy + B, Y1 + B};
    case 3: return {X2, X2 + wx, Y2 + B, Y2 + s * wy + B};
    default: return {X1 + wx, X1, Y1 - s * wy - B, Y1 - B};
  }
}

// The housing is the opening line itself moved sideways by B; which way depends on the direction
// the opening runs.
Seg housing(Orient o, float X1, float X2, float Y1, float Y2, float B) {
  switch (o) {
    case Orient::Vertical: {
      const float dx = Y1 < Y2 ? -B : B;
      return {X1 + dx, X2 + dx, Y1, Y2};
    }
    case Orient::Horizontal: {
      const float dy = X1 < X2 ? B : -B;
      return {X1, X2, Y1 + dy, Y2 + dy};
    }
    case Orient::Diagonal: {
      const float dx = X1 < X2 ? -B : B, dy = Y1 < Y2 ? B : -B;
      return {X1 + dx, X2 + dx, Y1 + dy, Y2 + dy};
    }
  }
  // Reached only for a value outside the three enumerators; the opening line is kept unmoved.
  return {X1, X2, Y1, Y2};
}

}  // namespace

// Sikaku refills ctx.PartMB, and TAtext dresses ctx.PartMB, so the picture is applied between the
// pane's Sikaku call and the shutter's. Both the pane and the shutter piece go into ctx.GroupMB.
rm::MeshBuilderRef Hiki(BuildContext& ctx, int16_t Tgfk, float X1, float X2, float Y1, float Y2, int16_t TH,
                        int16_t hi, int16_t Mi, float AT, int16_t NA) {
  ctx.GroupMB = rm::CreateMeshBuilder();
  rm::MeshBuilder& group = *ctx.GroupMB;
  const float A = AT;
  const int acc = int(imod(int64_t(NA), 100));
  // Head minus height in 32 bits: a high head with a tall fitting must not overflow.
  const double centre = ctx.sceneMm(TH / 2.0 + (int32_t(hi) - int32_t(TH)));

  // Canvas coordinates are divided by 10 into scene units, and the pane is A / 30 thick.
  rm::MeshBuilderRef pane = Sikaku(ctx, X1 / 10, X2 / 10, Y1 / 10, Y2 / 10, ctx.sceneMm(TH), A / 30);
  pane->SetColor(rm::packRgba(ctx.colour(10, 0), ctx.colour(10, 1), ctx.colour(10, 2), float(ctx.cg().glassAlpha())));
  pane->SetMaterial(std::make_shared<rm::Material>(kPanePower));
  int16_t kind = int16_t(acc);
  // Only with Tgfk 0 and an accessory below 81 does Mi 2, 3 or 4 pick picture kind 1, 2 or 3;
  // otherwise the kind is the accessory number.
  if (Tgfk == 0 && acc < 81) kind = Mi == 2 ? 1 : Mi == 3 ? 2 : Mi == 4 ? 3 : int16_t(acc);
  // Mirrored only when a vertical opening runs towards larger Y or a horizontal one towards larger
  // X; a diagonal opening is never mirrored.
  const int16_t mirror = ((X1 == X2 && Y1 < Y2) || (Y1 == Y2 && X1 < X2)) ? 1 : 0;
  TAtext(ctx, Tgfk, kind, TH, mirror);
  pane->Translate(ctx.sx(X1), float(centre), ctx.sz(Y2));
  group.AddMeshBuilder(*pane, 0);

  const int cls = shutterClass(acc);
  // A shutter is drawn only when Tgfk is 0, the shutter switch is 1 and the accessory has a class.
  if (Tgfk != 0 || ctx.cg()(CgSlot::Shutters) != 1 || cls == 0) return ctx.GroupMB;
  const Orient o = Y1 == Y2 ? Orient::Horizontal : X1 == X2 ? Orient::Vertical : Orient::Diagonal;
  // Mi 0 counts as two leaves: a 900-long opening then gets a box 450 long.
  const int leaves = Mi == 0 ? 2 : Mi;
  const int d = (X1 < X2 || (X1 == X2 && Y1 < Y2)) ? -1 : 1;
  const float B = 2 * A;
  Seg s{};
  float height = 0, widen = 0, at = float(centre);
  if (cls == 5) {
    s = housing(o, X1, X2, Y1, Y2, B);
    // The housing stands at head height hi rather than at the pane's centre.
    height = ctx.sceneMm(kHousingMm), widen = B / 20, at = ctx.sceneMm(hi);
  } else if (o == Orient::Diagonal) {
    s = diagonalBox(cls, X1, X2, Y1, Y2, B, std::abs(X2 - X1) / leaves, std::abs(Y2 - Y1) / leaves);
    height = ctx.sceneMm(TH) - B / 20, widen = B / 20;
  } else {
    // For d = 1, classes 1 and 2 take placement 1; for d = -1, classes 2 and 4 do. Every other
    // case takes placement 2.
    const int placement = d == 1 ? (cls <= 2 ? 1 : 2) : ((cls == 2 || cls == 4) ? 1 : 2);
    const float w = o == Orient::Horizontal ? (std::max(X1, X2) - std::min(X1, X2)) / leaves
                                            : (std::max(Y1, Y2) - std::min(Y1, Y2)) / leaves;
    s = placedBox(o, placement, cls, d, X1, X2, Y1, Y2, A, w);
    height = ctx.sceneMm(TH) - A / 20, widen = A / 20;
  }
  rm::MeshBuilderRef piece = Sikaku(ctx, s.x1 / 10, s.x2 / 10, s.y1 / 10, s.y2 / 10, height, widen);
  piece->SetColorRGB(ctx.colour(8, 0), ctx.colour(8, 1), ctx.colour(8, 2));
  piece->Translate(ctx.sx(s.x1), at, ctx.sz(s.y2));
  group.AddMeshBuilder(*piece, 0);
  return ctx.GroupMB;
}

}  // namespace hx::cg
