// Shared working values and steps of one run of the drawing executor.
#pragma once

#include <cstdint>

#include "stages/drawing/heimhost.h"

namespace hx {

struct HeimWork {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int16_t kind = 0;    // base kind 1-18
  int16_t code = 0;    // field 6
  int16_t height = 0;  // field 7
  int16_t BayFlag = 0;
};

enum class HeimAddResult { Added, Duplicate, Full };

// Appends the element of `w` to CurFloor unless the floor is full or holds the
// same element; `index` gets the new entry.
HeimAddResult ElemAdd(DrawingCtx& cx, const HeimWork& w, int& index);
// ElemAdd, then draws the new entry. False when the floor was full: the
// command ends there.
bool ElemAddShow(DrawingCtx& cx, const HeimWork& w, int* index = nullptr);
// The full-table message.
void heimShowFull(DrawingCtx& cx);

// A point in canvas units as stored: times ten, rounded half to even.
int16_t heimCoord(float v);

// Commands kept in their own files.
void heimSymbolCommand(DrawingCtx& cx);
void heimMirror(DrawingCtx& cx, bool leftRight);
void heimFloorCopy(DrawingCtx& cx);

}  // namespace hx
