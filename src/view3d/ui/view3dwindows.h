// The 3D view's windows in the main window's work area: the 3D window and the
// navigation panel at their places, the progress windows and the dialogs of
// the outputs.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/mainframe.h"
#include "platform/ui/mainarea.h"
#include "view3d/outputs.h"
#include "view3d/ui/view3dforms.h"
#include "view3d/view3d.h"

class QPrinter;

namespace hx {

class View3dWindows : public View3dHost, public OutputHost {
 public:
  View3dWindows(MainArea& main, MainFrame& frame, UiPort& ui);
  ~View3dWindows() override;
  void setView(View3d* v) { view_ = v; }
  // The 3D-CG settings dialog; until set, the dialog confirms at once.
  std::function<void()> showSettingsDialog;
  // The printer the print window uses (the system's unless set, as tests do).
  std::function<QPrinter*()> printer;

  // Places both windows by the main window's size.
  void fit();
  static void place(MainArea& main, QWidget* panel, QWidget* view);
  Form3d* form3d() const { return form3d_; }
  Form3dmenu* panel() const { return panel_; }

  void openWindows() override;
  void closeWindows() override;
  rm::Host* surface() override { return form3d_; }
  void showNavigation(bool on) override;
  cg::BuildProgress* openProgress() override;
  void closeProgress() override;
  void settingsDialog() override;
  void outputsEnabled() override;
  int speed() const override;
  bool turnHouse() const override;

  float askXFormat(const QString& path) override;
  void xProgressShow(const QString& path) override;
  void xProgressText(const QString& label3, const QString& label2) override;
  void xProgressHide() override;
  bool startProgram(const QString& program, const QStringList& args, const QString& workDir) override;
  void refresh3d() override;
  void printDialog(const QString& pictureFile, const QString& pdfProposal) override;

 private:
  MainArea& main_;
  MainFrame& frame_;
  UiPort& ui_;
  View3d* view_ = nullptr;
  QPointer<Form3d> form3d_;
  QPointer<Form3dmenu> panel_;
  std::unique_ptr<FormBild> bild_;
  std::unique_ptr<Formxbld> xbld_;
  std::unique_ptr<QPrinter> systemPrinter_;
};

}  // namespace hx
