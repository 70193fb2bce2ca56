// The tool panels of the editing stages and the plan canvas as windows in
// the main window's work area. A stage sets its own panel in its entry of the
// stage table; until it does,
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
  // The stages, whose entries hold their tool panels.
  const StageTable* stages = nullptr;
  // The plan canvas FormSakuz; `opened` runs after it is shown (SakuzOpen's
  // own set-up); `fit` places it after the main window changed size (without
  // it the canvas fills the work area beside the panel).
  void registerCanvas(Factory f, std::function<void()> opened = {}, std::function<void()> fit = {}) {
    canvas_ = std::move(f);
    canvasOpened_ = std::move(opened);
    canvasFit_ = std::move(fit);
  }
  // The tool panel of a stage (0-4, CurStage numbering); null when it has none.
  const Factory* panel(int16_t stage) const { return stages ? stages->panel(stage) : nullptr; }
  const Factory& canvas() const { return canvas_; }
  const std::function<void()>& canvasOpened() const { return canvasOpened_; }
  const std::function<void()>& canvasFit() const { return canvasFit_; }

 private:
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
  ~ShellWindowHost() override;
  void setShell(Shell* s) { shell_ = s; }

  void openPanel(int16_t stage) override;
  void closePanel() override;
  void openCanvas() override;
  void closeCanvas() override;
  void showPlanFileDialog() override;
  void showKihonDialog() override;
  void showEnvDialog() override;
  void showAboutBox() override;
  // Through xdg-open, watched for its answer for as long as it runs.
  void openDocument(const QString& urlOrHostPath, std::function<void(OpenFailure)> failed) override;
  bool startProgram(const QString& hostProgram, const QString& hostWorkDir) override;

  // Openers started and not ended yet.
  int runningOpeners() const;
  // An opener's 4 this long after its start may be the viewer's end, after
  // the page was shown. Tests set it so a slow machine cannot move a quick 4
  // past it.
  qint64 viewerMayHaveShownMs = 2000;

  QWidget* panel() const { return panel_; }
  QWidget* canvas() const { return canvas_; }
  // Fits the open panel and canvas to the work area after the main window
  // changed size.
  void fit();

 private:
  // Places the panel's frame; returns its width.
  int placePanel();
  void placePlainCanvas(int frameWidth);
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
  // Parent of the openers still running; their answers end with the host.
  QObject openers_;
};

}  // namespace hx
