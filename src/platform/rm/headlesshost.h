// A window that draws nothing, for building and moving scenes where there is
// no display (the logic's tests): it takes every device, counts what it is
// asked to present and shows a fixed picture.
#pragma once

#include <QImage>

#include "platform/rm/viewport.h"

namespace hx::rm {

struct HeadlessHost : Host {
  QSize size{320, 240};
  QRect outer{10, 20, 330, 270};
  bool gl = true;
  int presents = 0;
  bool full = false;
  bool cursorHidden = false;
  QImage shown;

  QSize clientSize() const override { return size; }
  QRect windowRect() const override { return outer; }
  void setWindowRect(const QRect& r) override { outer = r; }
  bool glAvailable() const override { return gl; }
  void present(Device&) override { ++presents; }
  QImage grabDisplayed() override { return shown; }
  void setFullScreen(bool on) override { full = on; }
  void setCursorHidden(bool hidden) override { cursorHidden = hidden; }
};

}  // namespace hx::rm
