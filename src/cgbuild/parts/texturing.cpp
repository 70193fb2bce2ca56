// Fitting pictures and glass on a strip part: the slot by side, kind and
// height class, the glass colours and the picture stretched once over it.
#include "base/paths.h"
#include "cgbuild/parts/parts.h"

namespace hx::cg {

namespace {
constexpr int kInternalGroup = 15, kEntranceGroup = 13, kExternalGroup = 14;
constexpr int kLastSlot = 172;

int heightClass(int16_t A3) { return A3 >= 1800 ? 0 : A3 >= 900 ? 1 : 2; }

void glass(BuildContext& ctx, int row, CgSlot alphaSwitch) {
  ctx.PartMB->SetColor(rm::packRgba(ctx.colour(row, 0), ctx.colour(row, 1), ctx.colour(row, 2),
                                    float(ctx.cg()(alphaSwitch) / 10.0)));
}
}  // namespace

FittingSlot fittingSlot(int16_t TGA1, int16_t A2, int16_t A3) {
  if (TGA1 != 0) {
    if (A2 >= 1 && A2 <= LastInternalFittingNumber) return {A2 + 12, kInternalGroup};
    return {};
  }
  if (A2 > LastInternalFittingNumber && A2 <= LastFittingNumber) return {A2 + 12, kEntranceGroup};
  if (A2 == 9) return {170 + heightClass(A3), kExternalGroup};
  return {(A2 - 1) * 3 + 112 + heightClass(A3), kExternalGroup};
}

void TAtext(BuildContext& ctx, int16_t TGA1, int16_t A2, int16_t A3, int16_t A4) {
  if (!ctx.PartMB) return;
  const FittingSlot s = fittingSlot(TGA1, A2, A3);
  if (s.group >= 0 && (ctx.cg()(CgSlot::NoTextures) == 1 || ctx.plan.TexOn(s.group) == 0)) return;
  // A slot no kind owns, or a part without its eight vertices, shows plain glass.
  const bool usable = s.slot >= 0 && s.slot <= kLastSlot && ctx.PartMB->GetVertexCount() >= 8;
  const QString path = usable ? ctx.plan.TexName(s.slot) : QString();
  if (path.isEmpty() || FileCheck(path) == 0) {
    glass(ctx, 10, CgSlot::GlassOpacity);
    return;
  }
  const int i = ctx.tex.txchk(path, ctx.skipped);
  if (i < 0) {
    glass(ctx, 10, CgSlot::GlassOpacity);
    return;
  }
  glass(ctx, 11, CgSlot::TexGlassOpacity);
  ctx.PartMB->SetTexture(ctx.tex.TexObj(i));
  ctx.TexSize[size_t(s.slot)] = 1;
  const float uLow = A4 == 0 ? 0.f : 1.f, uHigh = 1.f - uLow;
  for (int k = 0; k < 4; ++k) {
    const float u = (k == 0 || k == 3) ? uLow : uHigh;
    ctx.PartMB->SetTextureCoordinates(2 * k, u, 0);
    ctx.PartMB->SetTextureCoordinates(2 * k + 1, u, 1);
  }
}

}  // namespace hx::cg
