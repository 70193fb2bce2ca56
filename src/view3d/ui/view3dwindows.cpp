#include "view3d/ui/view3dwindows.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProcess>
#include <QWidget>
#include <algorithm>

#include "base/twips.h"

namespace hx {

View3dWindows::View3dWindows(MainArea& main, MainFrame& frame, UiPort& ui) : main_(main), frame_(frame), ui_(ui) {}

View3dWindows::~View3dWindows() {
  // The view may be gone already at the end of the program.
  if (form3d_) form3d_->closing = nullptr;
  delete panel_.data();
  delete form3d_.data();
}

void View3dWindows::fit() { place(main_, panel_, form3d_); }

void View3dWindows::place(MainArea& main, QWidget* panel, QWidget* view) {
  // The panel keeps at least its designed height (its minimum), which the
  // work area keeps room for while the panel is there. The panel and the 3D
  // window beside it take what the work area has below the bars, however
  // high the window's frame, menu bar and fonts are.
  QWidget* area = main.workArea();
  if (panel && area) area->setMinimumHeight(panel->minimumHeight());
  int height = area ? area->height() : px(std::max(0, main.heightTwips() - 1590));
  const int width = area ? area->width() - px(1590) : px(std::max(0, main.widthTwips() - 1780));
  if (panel) {
    panel->setGeometry(0, 0, px(1590), height);
    height = panel->height();
  }
  if (view) view->setGeometry(px(1590), 0, std::max(width, 1), height);
}

void View3dWindows::openWindows() {
  QWidget* area = main_.workArea();
  if (!form3d_) {
    form3d_ = new Form3d(*view_, area);
    // However the window goes, nothing may draw into it afterwards.
    form3d_->closing = [this](rm::Host* h) { view_->dx().HostClosing(h); };
  }
  view_->windowLoaded();
  if (!panel_) panel_ = new Form3dmenu(*view_, frame_, area);
  // Told once the panel is ours: what the view hides on it must reach it.
  view_->panelLoaded();
  fit();
  form3d_->show();
  panel_->show();
}

void View3dWindows::closeWindows() {
  // The 3D window's device goes with it.
  if (form3d_) {
    view_->dx().HostClosing(form3d_);
    form3d_->closing = nullptr;
    form3d_->hide();
    form3d_->deleteLater();
  }
  if (panel_) {
    panel_->hide();
    panel_->deleteLater();
    if (QWidget* area = main_.workArea()) area->setMinimumHeight(0);
  }
  form3d_.clear();
  panel_.clear();
}

void View3dWindows::showNavigation(bool on) {
  if (panel_) panel_->showNavigation(on);
}

cg::BuildProgress* View3dWindows::openProgress() {
  bild_ = std::make_unique<FormBild>(ui_, main_.workArea() ? main_.workArea()->window() : nullptr);
  bild_->show();
  ui_.letWindowsPaint();
  return bild_.get();
}

void View3dWindows::closeProgress() {
  if (bild_) bild_->hide();
  bild_.reset();
}

void View3dWindows::settingsDialog() {
  if (showSettingsDialog) showSettingsDialog();
  else if (view_) view_->confirmSettings();
}

void View3dWindows::outputsEnabled() {
  MenuModel& m = frame_.menus;
  m.setVisible(QStringLiteral("AA"), true);
  for (const char* n : {"Fmenu6", "Fmenu4", "Fmenu5"}) m.setEnabled(QString::fromLatin1(n), true);
  frame_.notify();
}

int View3dWindows::speed() const { return panel_ ? panel_->speed() : 5; }
bool View3dWindows::turnHouse() const { return panel_ ? panel_->turnHouse() : true; }

float View3dWindows::askXFormat(const QString& path) {
  FormXsv dlg(path, main_.workArea() ? main_.workArea()->window() : nullptr);
  dlg.exec();
  return dlg.pick();
}

void View3dWindows::xProgressShow(const QString& path) {
  xbld_ = std::make_unique<Formxbld>(main_.workArea() ? main_.workArea()->window() : nullptr);
  xbld_->setTexts(QString(), path);
  xbld_->show();
}

void View3dWindows::xProgressText(const QString& label3, const QString& label2) {
  if (xbld_) xbld_->setTexts(label3, label2);
}

void View3dWindows::xProgressHide() {
  if (xbld_) xbld_->hide();
  xbld_.reset();
}

bool View3dWindows::startProgram(const QString& program, const QStringList& args, const QString& workDir) {
  return QProcess::startDetached(program, args, workDir);
}

void View3dWindows::refresh3d() {
  if (form3d_) form3d_->update();
  ui_.repaintWindows();
}

void View3dWindows::printDialog(const QString& pictureFile, const QString& pdfProposal) {
  QPrinter* p = printer ? printer() : nullptr;
  if (!p) {
    if (!systemPrinter_) systemPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p = systemPrinter_.get();
  }
  FormPrint dlg(*p, frame_, ui_, main_.workArea() ? main_.workArea()->window() : nullptr);
  dlg.pdfProposal = pdfProposal;
  if (!dlg.FilLOAD2(pictureFile)) return;
  dlg.PDdsp();
  dlg.exec();
}

}  // namespace hx
