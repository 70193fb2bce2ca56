/*
 * Erases one plan element by redrawing its glyph with white ink in every slot using the copy pen.
 * For an RcColumn, it also fills the column's box white.
 */
#include "stages/drawing/heimerase.h"

#include "base/vb.h"
#include "canvas/glyphs.h"
#include "canvas/primitives.h"
#include "plan/planviews.h"
#include "plan/units.h"
#include "platform/picturebox.h"
#include "stages/drawing/drawstate.h"

namespace hx {

void heimEraseElem(const DrawingScope& st, PictureBox& pb, int index, double w) {
  constexpr int White = 15;
  const PlanElem e = planElem(st, st.CurFloor, index);
  int16_t x1 = canvasRounded(e.x1), y1 = canvasRounded(e.y1);
  const int16_t x2 = canvasRounded(e.x2), y2 = canvasRounded(e.y2);
  const int M = st.ModuleLen;
  pb.drawMode = DrawMode::Copy;
  GlyphInks white;
  white.fill(GlyphInk{White, White});
  ElemGlyph(pb, st.CurStage, e.kind, x1, y1, x2, y2, e.f6, e.f7, w, M, white);
  // The box is filled only for a non-zero ModuleLen, which the size conversion takes.
  if (e.kind == ElemKind::RcColumn && M != 0) {
    // Its hatching has a colour of its own: cover the whole box as well.
    const double a = halfCanvasOfMm(e.width(), M), b = halfCanvasOfMm(e.depth(), M);
    // The box spans x1 ± a and y1 ± b around the element's first point; the rounded corners are
    // multiplied by 10 for PBoxF.
    PBoxF(pb, roundEven(x1 - a) * 10, roundEven(y1 - b) * 10, roundEven(x1 + a) * 10, roundEven(y1 + b) * 10, White);
  }
}

}  // namespace hx
