/*
 * Implements the colour conversions and named-object lookup of Dx7D3drmSupport, and the
 * message-box reporter handed to two mesh primitives. VBColor first resolves a value whose top
 * byte is 0x80 through the Qt palette, then repacks it. QBColor maps a 0..15 index through a fixed
 * 16-entry table and passes the result to VBColor.
 */
#include "view3d/dx7support.h"

#include <QGuiApplication>
#include <QPalette>

#include "base/vb.h"

namespace hx {

rm::Report Dx7D3drmSupport::reporter() {
  // The lambda captures this, so the reporter must not be called after the object is gone. Each
  // report is an OK-only exclamation box with the caller's title.
  return [this](const QString& text, const QString& title) { ui_.msgBox(text, mb::OkOnly | mb::Exclamation, title); };
}

// ---- colours ----

void Dx7D3drmSupport::GetRGB(uint32_t c, float& r, float& g, float& b) {
  r = GetRed(c), g = GetGreen(c), b = GetBlue(c);
}

void Dx7D3drmSupport::GetRGBA(uint32_t c, float& r, float& g, float& b, float& a) {
  GetRGB(c, r, g, b);
  a = GetAlpha(c);
}

namespace {
// The window system's colour of a system colour index, as 0x00BBGGRR.
uint32_t sysColour(int index) {
  QPalette p = QGuiApplication::palette();
  QPalette::ColorRole role = QPalette::Window;
  switch (index) {
    case 4: case 15: role = QPalette::Button; break;
    case 5: role = QPalette::Base; break;
    case 7: case 8: role = QPalette::WindowText; break;
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 16: role = QPalette::Dark; break;
    case 17: role = QPalette::PlaceholderText; break;
    case 18: role = QPalette::ButtonText; break;
    case 20: role = QPalette::Light; break;
    default: break;
  }
  const QColor c = p.color(role);
  // Red goes in the low byte: for example (255, 128, 0) packs to 0x000080FF.
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
}  // namespace

uint32_t Dx7D3drmSupport::VBColor(uint32_t color) {
  // Only the low byte is used as the index. Any index not listed in the switch falls to the Window
  // role.
  if ((color >> 24) == 0x80) color = sysColour(int(color & 0xFF));
  // Each byte is scaled to 0..1 before RGB repacks it, so a red byte of 255 becomes 1.0f.
  return RGB(float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f);
}

uint32_t Dx7D3drmSupport::QBColor(int16_t nIndex) {
  static const uint8_t pal[16][3] = {{0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                     {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                     {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
                                     {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  // Any index outside 0..15 raises error 5 before the table is read.
  if (nIndex < 0 || nIndex > 15) raise(5, "colour index out of range");
  const uint8_t* c = pal[nIndex];
  return VBColor(uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16));
}

}  // namespace hx

namespace hx {

rm::ObjectRef Dx7D3drmSupport::GetNamedObject(const QString& objectName) const {
  // Error 91 is raised when either the root or the scene is missing.
  if (!session_.Direct3DRM() || !session_.Scene()) raise(91, "3D support not set up");
  return rm::findNamedObject(session_.Scene(), objectName);
}

}  // namespace hx
