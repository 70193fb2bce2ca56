// The UI port served with Qt: real message boxes, the system beep and the
// application-wide cursor. A long step pumps events with a filter on the
// application that drops user input to the windows it found but the step's
// own; a short repaint holds the input back until it is over.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "base/uiport.h"

class QProgressDialog;

namespace hx {

class QtUiPort : public UiPort {
 public:
  int msgBox(const QString& text, int style, const QString& title) override;
  void beep() override;
  Pointer pointer() const override { return pointer_; }
  void setPointer(Pointer p) override;
  void setMainEnabled(bool enabled) override;
  void letWindowsPaint() override;
  void letOnlyThisWindowTakeInput(const QObject* own) override;
  void repaintWindows() override;
  void afterStep(std::function<void()> tell) override;
  QString inputDialog(const QString& key, const QString& prompt, const QString& initial) override;
  void progressShow(const QString& caption, int maximum) override;
  void progressSet(int value, const QString& text) override;
  void progressHide() override;

  void setMainWindow(QWidget* w) { main_ = w; }
  QWidget* mainWindow() const { return main_; }
  // Stages register the Qt dialog behind an input-dialog key.
  using DialogFn = std::function<QString(QWidget* parent, const QString& prompt, const QString& initial)>;
  void registerDialog(const QString& key, DialogFn fn) { dialogs_[key] = std::move(fn); }

 private:
  void pumpTakingInputOnlyFor(const QObject* own);
  void tellNoticesLater();

  QPointer<QWidget> main_;
  Pointer pointer_ = Pointer::Default;
  QPointer<QProgressDialog> progress_;
  std::map<QString, DialogFn> dialogs_;
  int pumping_ = 0;  // steps' pumps under way, nested
  std::vector<std::function<void()>> notices_;
  bool noticesDue_ = false;
  QObject noticesContext_;  // the notices' timer goes with the port
};

}  // namespace hx
