// The plan symbols of one plan element: wall and column glyphs, opening
// glyphs. Points are canvas units; each glyph draws a fixed sequence of
// strokes through the canvas primitives. Only the wall glyph looks at the
// stage (it fills its box in the CG symbol stage).
#pragma once

#include <cstdint>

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

}  // namespace hx
