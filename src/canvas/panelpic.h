// Pictures of the 3D-DXF parts on the plan: the part's bitmap, turned to the
// part's orientation, stretched over its rectangle and laid over the canvas
// with white left transparent.
#pragma once

#include <QImage>
#include <QString>

#include "platform/picturebox.h"

namespace hx {

// The picture file of a part: the bitmap of the same name beside its DXF file,
// the extensions matched without regard to case (names come from Windows).
// Empty when the part's file does not end in ".dxf" or no such bitmap exists.
QString panelPicturePath(const QString& dxfFile);

// Loads a bitmap as 24-bit colour and turns it r quarter turns counter-
// clockwise as seen on the screen (r outside 1-3: no turn). A null image when
// the file cannot be read.
QImage loadTurnedPicture(const QString& hostFile, int r);

// Lays the picture over the canvas in the rectangle (x1, y1)-(x2, y2) in
// canvas units, P1 at the picture's upper left. Returns true when the picture
// failed (missing, unreadable or empty); the canvas is then untouched.
bool PanelPicLoad(PictureBox& pb, const QString& hostFile, int x1, int y1, int x2, int y2, int r);

}  // namespace hx
