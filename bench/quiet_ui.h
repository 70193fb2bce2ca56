// A UI port for benchmarks: answers every box with one fixed answer and shows
// nothing.
#pragma once

#include "base/uiport.h"

namespace hx::bench {

class QuietUi : public UiPort {
 public:
  int boxAnswer = mb::Ok;
  QString answer;  // the text every input dialog returns
  int msgBox(const QString&, int, const QString&) override { return boxAnswer; }
  void beep() override {}
  Pointer pointer() const override { return Pointer::Default; }
  void setPointer(Pointer) override {}
  void setMainEnabled(bool) override {}
  QString inputDialog(const QString&, const QString&, const QString&) override { return answer; }
};

}  // namespace hx::bench
