// A UI port that answers every box with the button that goes on (the
// deletion's OK, the save's はい over another's save), leaves every offer to
// try again, and records each box's text.
#pragma once

#include <QString>
#include <QStringList>

#include "base/uiport.h"

namespace hx::test {

class RecordingUi : public UiPort {
 public:
  QStringList texts;
  int msgBox(const QString& text, int style, const QString&) override {
    texts << text;
    switch (mb::buttonsOf(style)) {
      case mb::OkCancel: return mb::Ok;
      case mb::AbortRetryIgnore: return mb::Abort;
      case mb::YesNoCancel:
      case mb::YesNo: return mb::Yes;
      case mb::RetryCancel: return mb::Cancel;
      default: return mb::Ok;
    }
  }
  void beep() override {}
  Pointer pointer() const override { return Pointer::Default; }
  void setPointer(Pointer) override {}
  void setMainEnabled(bool) override {}
  QString inputDialog(const QString&, const QString&, const QString& initial) override { return initial; }
};

}  // namespace hx::test
