// The editing state of the command in progress: the canvas and its click
// protocol keep it, and the shell and the plan dialogs share some of it.
#pragma once

#include <QString>
#include <cstdint>

#include "base/vbarray.h"

namespace hx {

struct CanvasState {
  int16_t CurCmd = 0;
  int16_t CurPtKind = 0;
  int16_t CurStep = 0;
  VbArray<float, 1> PtX{Range{0, 20}};  // points 1-20 of the command in progress
  VbArray<float, 1> PtY{Range{0, 20}};
  float PickX = 0;  // the snapped cursor point
  float PickY = 0;
  int16_t ScaleIdx = 1;   // snap pitch index of the pitch box, 0-6
  float ZoomState = 1.0f;
  QString PromptBuf;
  int16_t CrossOn = 0;
  // The command suspended while a zoom window is picked: (1) CurCmd,
  // (2) CurPtKind, (3) CurStep, and copies of PtX / PtY 1-20.
  VbArray<int16_t, 1> SavCmd{Range{1, 3}};
  VbArray<float, 1> SavPtX{Range{1, 20}};
  VbArray<float, 1> SavPtY{Range{1, 20}};
};

}  // namespace hx
