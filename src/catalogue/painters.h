// The preview painters of the symbol picker: line, box and circle primitives
// in palette colours, and one glyph painter per plan element kind, drawn in
// canvas units on a preview box. A painter of an element of length 0 draws
// nothing (it would divide by the length); a coordinate that does not fit an
// Integer raises the overflow failure for the caller to skip the element.
#pragma once

#include "platform/picturebox.h"

namespace hx::paint {

// Primitives; integer coordinates, palette colour co.
void Dline0(PictureBox& pb, int x1, int y1, int x2, int y2, int co);
void Dline2(PictureBox& pb, int x1, int y1, int x2, int y2, int co);  // dotted
void Dline3(PictureBox& pb, int x1, int y1, int x2, int y2, int co);  // dash-dot
void Dline4(PictureBox& pb, int x1, int y1, int x2, int y2, int co);  // dash-dot-dot
void DlineB(PictureBox& pb, int x1, int y1, int x2, int y2, int co);
void DlineBF(PictureBox& pb, int x1, int y1, int x2, int y2, int co);
void DlineS(PictureBox& pb, int x2, int y2, int co);  // from the current point
void Dcir0(PictureBox& pb, int cx, int cy, double r, int co);
void Dcir1(PictureBox& pb, int cx, int cy, double r, double start, double end, int co);
void Dcir2(PictureBox& pb, int cx, int cy, double r, double start, double end, double aspect, int co);

// Element painters. z is the half wall width, na the element's code field,
// z45 a second size in mm, mj the module length in mm.
void Hei01(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1);
void Hei02(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, int z45, double z, int co1);
void Hei03(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1, int co2);
void Hei04(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, double z, int co1, int co2);
void Hei05(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, double z, int co1);
void Hei06(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1);
void Hei07(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1);
void Hei08(PictureBox& pb, double X1, double Y1, double X2, double Y2, double z, int co1);
void Hei09(PictureBox& pb, double X1, double Y1, double z, int co);
void Hei10(PictureBox& pb, double X1, double Y1, double z, int co);
void Hei11(PictureBox& pb, double X1, double Y1, double X2, double Y2, int na, int mj, int co2, int co1);
void Hei12(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co);
void Hei13(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co);
void Hei14(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co);
void Hei15(PictureBox& pb, double X1, double Y1, int na, int mj, int co);
void Hei16(PictureBox& pb, double X1, double Y1, int na, int z45, int mj, int co);
void Hei17(PictureBox& pb, double X1, double Y1, int na, int mj, int co);

}  // namespace hx::paint
