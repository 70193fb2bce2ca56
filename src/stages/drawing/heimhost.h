// What the drawing stage needs of the canvas and the main window around it.
// The program serves it with the plan canvas; tests with a recorder.
#pragma once

#include "base/uiport.h"

namespace hx {

struct DrawingScope;
class MainFrame;
class PictureBox;

class HeimHost {
 public:
  virtual ~HeimHost() = default;
  // Draws plan element CurStep of CurFloor (ElemDsp).
  virtual void ElemDsp() = 0;
  // Draws plan element `index` of CurFloor again in white with the copy pen,
  // with the same coordinates as ElemDsp drew it.
  virtual void ElemErase(int index) = 0;
  // Draws symbol element CurStep of CurFloor (KigoElemDsp).
  virtual void KigoElemDsp() = 0;
  // The drawing surface for draft lines and area outlines; null when none.
  virtual PictureBox* picture() = 0;
  // Erases the rubber band and the cross-hair (FormSakuz.Croff).
  virtual void Croff() = 0;
  // The full redraw of the canvas (HeimDsp).
  virtual void HeimDsp() = 0;
  // Resumes an input interrupted by the zoom window (InputRestore).
  virtual void InputRestore() = 0;
  // The main window's side of the panel's opening and closing: UnloadOk,
  // PanelNo and the menu states of the drawing stage.
  virtual void PanelOpened() = 0;
  virtual void PanelClosed() = 0;
  // Shows the registered symbol picker FormMuKi modally; it writes
  // FormHeim.Label6 and Label7 when a symbol is chosen.
  virtual void ShowSymbolPicker() = 0;
};

// What every routine of the stage works with.
struct DrawingCtx {
  DrawingScope& st;
  UiPort& ui;
  MainFrame& frame;
  HeimHost& host;
};

}  // namespace hx
