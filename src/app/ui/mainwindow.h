// The main window MDIHForm: menu bar, the two status bars with the pitch box,
// the work area where the tool panels and the canvas open, its placement
// between runs, and its closing.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QComboBox>
#include <functional>
#include <map>

#include "app/state.h"
#include "base/uiport.h"
#include "platform/mainframe.h"
#include "platform/ui/mainarea.h"

namespace hx {

class MainWindow : public QMainWindow, public MainArea {
  Q_OBJECT

 public:
  MainWindow(AppState& st, MainFrame& frame, UiPort& ui);
  ~MainWindow() override;

  // The window's own load: placement, first menu and status state, caption.
  void load();
  // The exit item: writes the placement and ends the program.
  void exitProgram();

  QAction* action(const QString& name) const;
  // The area below the top bar where the tool panels and the canvas open;
  // children are placed in twips from its top left.
  QWidget* workArea() const override { return work_; }
  // Handlers of the menu items, by control name; set by the subsystems.
  void setHandler(const QString& name, std::function<void()> fn) { handlers_[name] = std::move(fn); }
  // Fits the open panel and canvas after a resize; set by the stage switching.
  std::function<void()> fitChildren;

  // Window size in twips, as the layouts of the panels count it.
  int heightTwips() const override;
  int widthTwips() const override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void buildMenus();
  void buildStatusBars();
  void syncMenu(const QString& name);
  void syncStatus();
  void onResize();
  // The frame the window system puts around the window, or room for a title
  // bar before it has framed it.
  QMargins frameMargins() const;
  // Moves and shrinks a normal window until its frame lies on its screen.
  void fitOnScreen();

  AppState& st_;
  MainFrame& frame_;
  UiPort& ui_;
  std::map<QString, QAction*> actions_;
  std::map<QString, QMenu*> menus_;
  std::map<QString, std::function<void()>> handlers_;
  QWidget* top_ = nullptr;
  QWidget* work_ = nullptr;
  QLabel* label2_[6] = {};
  QLabel* label1_[10] = {};
  QLabel* label5_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* msg_ = nullptr;
  bool exiting_ = false;
  bool inResize_ = false;
};

}  // namespace hx
