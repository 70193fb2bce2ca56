// The plan canvas window FormSakuz: the button bar with 全体, 拡大 and
// 再表示 and the horizontal scroll bar, the strip with the vertical one, and
// the drawing surface Picture3 showing the canvas's image. A thin window over
// PlanCanvas, which holds all of the behaviour.
#pragma once

#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "canvas/plancanvas.h"

namespace hx {

class ImagePictureBox;
class MainArea;

// Picture3: shows the persistent image and passes the mouse on.
class CanvasView : public QWidget {
  Q_OBJECT

 public:
  CanvasView(PlanCanvas& canvas, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  PlanCanvas& canvas_;
};

class FormSakuz : public QWidget {
  Q_OBJECT

 public:
  // The canvas must draw on an ImagePictureBox and outlive the window.
  FormSakuz(PlanCanvas& canvas, QWidget* parent);
  ~FormSakuz() override;

  // Opens the canvas in the main window's work area beside the tool panel,
  // in the double view, and shows it.
  static FormSakuz* SakuzOpen(PlanCanvas& canvas, const MainArea& main);
  // The main window's resize: the canvas takes its new size and redraws.
  void fitToMain(const MainArea& main);

  CanvasView* picture3() const { return view_; }
  QPushButton* command(int i) const { return commands_[i - 1]; }
  QScrollBar* hscroll() const { return hscroll_; }
  QScrollBar* vscroll() const { return vscroll_; }

  // Places the window and its controls as the canvas's layout says.
  void syncLayout();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  PlanCanvas& canvas_;
  QWidget* bar_ = nullptr;    // Picture2
  QWidget* strip_ = nullptr;  // Picture4
  CanvasView* view_ = nullptr;
  QPushButton* commands_[3] = {};
  QScrollBar* hscroll_ = nullptr;
  QScrollBar* vscroll_ = nullptr;
};

}  // namespace hx
