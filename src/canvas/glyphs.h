// The plan symbols of one plan element: wall and column glyphs, opening
// glyphs. Points are canvas units; each glyph draws a fixed sequence of
// strokes through the canvas primitives. Only the wall glyph looks at the
// stage (it fills its box in the CG symbol stage).
#pragma once

#include <array>
#include <cstdint>

#include "plan/planviews.h"
#include "platform/picturebox.h"

namespace hx {

// Walls and columns.
void KabeDsp(PictureBox& pb, int curStage, int x1, int y1, int x2, int y2, double w, int c);
void HasiraDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c, int e);
void TareKabeDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c);
void HanHasiraTDsp(PictureBox& pb, int x1, int y1, double w, int c);
void HanHasiraYDsp(PictureBox& pb, int x1, int y1, double w, int c);
void HHasiraTDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c);
void HHasiraYDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c);
void KakuHasiraDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c);
void MaruHasiraDsp(PictureBox& pb, int x1, int y1, int diameter, int M, int c);
void RcHasiraDsp(PictureBox& pb, int x1, int y1, int width, int depth, int M, int c);
void RcMaruHasiraDsp(PictureBox& pb, int x1, int y1, int diameter, int M, int c);

// Openings. A double door leaves its midpoint in x1, y1.
void HikiDsp(PictureBox& pb, int x1, int y1, int x2, int y2, int code, int height, double w, int c);
void DoorDsp(PictureBox& pb, int16_t& x1, int16_t& y1, int x2, int y2, int code, double w, int c, int e);
void KatabikiDsp(PictureBox& pb, int x1, int y1, int x2, int y2, int code, double w, int c);
void FixDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c);
void ShutterDsp(PictureBox& pb, int x1, int y1, int x2, int y2, double w, int c);
void OriDoDsp(PictureBox& pb, int x1, int y1, int x2, int y2, int code, int M, int e, int c);

// The two colour arguments of an element's glyph, in the order its drawer
// takes them (the second only where it has one); a first colour below 0
// draws nothing.
struct GlyphInk {
  int c1 = -1;
  int c2 = -1;
};
// The inks of one view, by base kind 0-18.
using GlyphInks = std::array<GlyphInk, 19>;

// The glyph of one plan element by its kind: the one place that picks a
// drawer for a kind. Ends in canvas units; code and height are fields 6 and 7
// (the sizes of a sized column). A double door leaves its midpoint in x1, y1.
void ElemGlyph(PictureBox& pb, int curStage, ElemKind kind, int16_t& x1, int16_t& y1, int x2, int y2, int code,
               int height, double w, int M, const GlyphInks& inks);

}  // namespace hx
