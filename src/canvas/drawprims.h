// The canvas primitives as the drawers use them: coordinates in stored units
// (canvas units x 10), colours as palette indices. Each divides by 10 and
// makes one call on the picture box.
//
// Temporary adapter: these forward to the PictureBox until the canvas core's
// own primitives are merged; the drawers call only this header.
#pragma once

#include "platform/picturebox.h"

namespace hx::prim {

inline double su(double v) { return static_cast<float>(v / 10.0); }

inline void PLine(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  pb.line(su(x1), su(y1), su(x2), su(y2), paletteColor(c));
}
inline void PLineTo(PictureBox& pb, double x, double y, int c) { pb.lineTo(su(x), su(y), paletteColor(c)); }
inline void styled(PictureBox& pb, DrawStyle s, double x1, double y1, double x2, double y2, int c) {
  pb.drawStyle = s;
  pb.line(su(x1), su(y1), su(x2), su(y2), paletteColor(c));
  pb.drawStyle = DrawStyle::Solid;
}
inline void PLineDot(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  styled(pb, DrawStyle::Dot, x1, y1, x2, y2, c);
}
inline void PLineDash(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  styled(pb, DrawStyle::DashDot, x1, y1, x2, y2, c);
}
inline void PLineDash2(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  styled(pb, DrawStyle::DashDotDot, x1, y1, x2, y2, c);
}
inline void PBox(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  pb.box(su(x1), su(y1), su(x2), su(y2), paletteColor(c), false);
}
inline void PBoxF(PictureBox& pb, double x1, double y1, double x2, double y2, int c) {
  pb.box(su(x1), su(y1), su(x2), su(y2), paletteColor(c), true);
}
inline void PCircle(PictureBox& pb, double x, double y, double r, int c) {
  pb.circle(su(x), su(y), su(r), paletteColor(c));
}
inline void PArc(PictureBox& pb, double x, double y, double r, double start, double end, int c) {
  pb.circle(su(x), su(y), su(r), paletteColor(c), true, static_cast<float>(start), static_cast<float>(end));
}

}  // namespace hx::prim
