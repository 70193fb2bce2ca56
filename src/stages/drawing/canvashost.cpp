/*
 * Forwards each HeimHost call to the plan canvas or its drawer. Erasing goes through heimEraseElem
 * with the canvas picture and the drawer's half wall width.
 */
#include "stages/drawing/canvashost.h"

#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "stages/drawing/heimerase.h"

namespace hx {

void CanvasHeimHost::ElemDsp() { draw_.ElemDsp(); }
void CanvasHeimHost::ElemErase(int index) { heimEraseElem(st_, canvas_.pic(), index, draw_.halfWall()); }
void CanvasHeimHost::KigoElemDsp() { draw_.KigoElemDsp(); }
PictureBox* CanvasHeimHost::picture() { return &canvas_.pic(); }
void CanvasHeimHost::Croff() { canvas_.Croff(); }
void CanvasHeimHost::HeimDsp() { canvas_.HeimDsp(); }
void CanvasHeimHost::InputRestore() { canvas_.InputRestore(); }

}  // namespace hx
