// The symbol preview of the picker: the row table of one symbol moved to its
// frame's corner, turned a quarter turn at a time, and drawn into a preview
// box. Values stay 16-bit as in the files; a row that would leave that range
// when moved, scaled or turned is dropped, and a symbol whose frame would is
// emptied, so a bad row never stops the preview.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "catalogue/symfile.h"
#include "plan/planviews.h"
#include "platform/picturebox.h"

namespace hx {

// Size of the frame row (the first row) in canvas units, rounded half to even.
// A CG row holds its second point in fields 4 and 5, a drawing-stage row in 3
// and 4.
struct FrameSize {
  int W = 0, H = 0;
};
FrameSize frameSize(const std::vector<SymRow>& rows, bool cg = false);

// Half wall width of the painters in canvas units.
double halfWallWidth(int moduleLen, int wallThick);

// The door code after its end points were exchanged: the reverse digit flips
// (a double door keeps 2) and so does the side digit.
inline int16_t flipDoorCode(int16_t code) { return flippedDoorCode(code); }

// Drawing-stage symbols ("MUHDAT.qzk" rows).
// Moves the rows so that the frame's first point is the origin; the second
// point of columns and half columns (kinds 3, 9, 10) is not a point and stays.
void shiftMuhRows(std::vector<SymRow>& rows);
// One quarter turn, counter-clockwise on the screen, then the end-point order.
void turnMuhRows(std::vector<SymRow>& rows);
// Draws the rows into one box: scale, frame and the element painters.
void drawMuhRows(PictureBox& pb, const std::vector<SymRow>& rows, double z, int moduleLen);

// CG symbols ("MULPDAT.qzk" rows).
// Scales about the frame's centre to the module (one stored unit is 2 mm).
void scaleMulpRows(std::vector<SymRow>& rows, int moduleLen);
void shiftMulpRows(std::vector<SymRow>& rows);
void turnMulpRows(std::vector<SymRow>& rows);
void drawMulpRows(PictureBox& pb, const std::vector<SymRow>& rows);

// The four previews: rows as read from the file, boxes 0-3; box 1 shows one
// turn, 2 two, 3 three and box 0 the symbol as stored. `cg` selects the CG
// symbol form. The caller clears the boxes; no drawing-stage rows draws nothing.
void drawPreviews(std::vector<SymRow> rows, bool cg, int moduleLen, int wallThick,
                  const std::array<PictureBox*, 4>& boxes);

}  // namespace hx
