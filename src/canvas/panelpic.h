// Pictures of the 3D-DXF parts on the plan: the part's bitmap, turned to the
// part's orientation, stretched over its rectangle and laid over the canvas
// with white left transparent.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <map>
#include <utility>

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

// Turned pictures kept between redraws; a file that changed on disk is read
// again.
class PanelPicCache {
 public:
  QImage turned(const QString& hostFile, int r);
  // The turned picture stretched to w x h pixels, nearest pixel.
  QImage stretched(const QString& hostFile, int r, int w, int h);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    QDateTime modified;
    qint64 size = 0;
    QImage img;
    QImage sized;  // the last stretch asked for
  };
  Entry* entry(const QString& hostFile, int r);
  static constexpr size_t MaxEntries = 64;
  std::map<std::pair<QString, int>, Entry> entries_;
};

// Lays the picture over the canvas in the rectangle (x1, y1)-(x2, y2) in
// canvas units, P1 at the picture's upper left. Returns true when the picture
// failed (missing, unreadable or empty); the canvas is then untouched.
bool PanelPicLoad(PictureBox& pb, const QString& hostFile, int x1, int y1, int x2, int y2, int r,
                  PanelPicCache* cache = nullptr);

}  // namespace hx
