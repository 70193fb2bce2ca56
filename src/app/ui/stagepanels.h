// The tool panels of the editing stages and the plan canvas as windows in
// the main window's work area. A stage registers its own panel; until it does,
// an empty panel with the stage's name stands in, so that switching, saving
// and ending already work.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "app/shellcmds.h"

class QScrollArea;

namespace hx {

class MainWindow;

class PanelRegistry {
 public:
  using Factory = std::function<QWidget*(QWidget* parent)>;
  // The tool panel of a stage (0-4, CurStage numbering).
  void registerPanel(int16_t stage, Factory f) { panels_[static_cast<size_t>(stage)] = std::move(f); }
  // The plan canvas FormSakuz; `opened` runs after it is shown (SakuzOpen's
  // own set-up); `fit` places it after the main window changed size (without
  // it the canvas fills the work area beside the panel).
  void registerCanvas(Factory f, std::function<void()> opened = {}, std::function<void()> fit = {}) {
    canvas_ = std::move(f);
    canvasOpened_ = std::move(opened);
    canvasFit_ = std::move(fit);
  }
  const Factory& panel(int16_t stage) const { return panels_[static_cast<size_t>(stage)]; }
  const Factory& canvas() const { return canvas_; }
  const std::function<void()>& canvasOpened() const { return canvasOpened_; }
  const std::function<void()>& canvasFit() const { return canvasFit_; }

 private:
  std::array<Factory, 5> panels_;
  Factory canvas_;
  std::function<void()> canvasOpened_;
  std::function<void()> canvasFit_;
};

// The caption of a stage's plan menu item (the empty panel shows it).
QString stageCaption(int16_t stage);

// Serves the shell's window needs in the Qt main window.
class ShellWindowHost : public ShellHost {
 public:
  ShellWindowHost(MainWindow& w, AppState& st, MainFrame& frame, UiPort& ui, PanelRegistry& reg);
  void setShell(Shell* s) { shell_ = s; }

  void openPanel(int16_t stage) override;
  void closePanel() override;
  void openCanvas() override;
  void closeCanvas() override;
  void showPlanFileDialog() override;
  void showKihonDialog() override;
  void showEnvDialog() override;
  void showAboutBox() override;
  void openDocument(const QString& urlOrHostPath) override;
  bool startProgram(const QString& hostProgram, const QString& hostWorkDir) override;

  QWidget* panel() const { return panel_; }
  QWidget* canvas() const { return canvas_; }
  // Fits the open panel and canvas to the work area.
  void fit();

 private:
  MainWindow& w_;
  AppState& st_;
  MainFrame& frame_;
  UiPort& ui_;
  PanelRegistry& reg_;
  Shell* shell_ = nullptr;
  QPointer<QWidget> panel_;
  // The panel's frame: a panel taller than the work area scrolls in it.
  QPointer<QScrollArea> panelScroll_;
  int16_t panelStage_ = -1;
  QPointer<QWidget> canvas_;
};

}  // namespace hx
