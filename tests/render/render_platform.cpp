// The window tests need a platform that can show an OpenGL widget: run
// directly under xvfb-run (no QT_QPA_PLATFORM set), this program draws on the
// X server rather than the offscreen platform the other test programs use,
// where showing such a widget crashes inside Qt.
#include <cstdlib>

namespace {
const bool kPlatformChosen = [] {
  const char* display = std::getenv("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (display && *display && (!platform || !*platform)) setenv("QT_QPA_PLATFORM", "xcb", 1);
  return true;
}();
}  // namespace
