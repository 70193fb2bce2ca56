// The 3D view as logic: opening it on the current plan (the settings dialog,
// then the build behind the progress window), the navigation panel's motions
// on the animation timer, the kept viewpoint, and closing. The windows are
// reached through View3dHost; the 3D support object and what a build leaves
// (SceneHold) live here for the run of the program.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/copyonly.h"
#include "base/editstate.h"
#include "base/steppump.h"
#include "base/uiport.h"
#include "cgbuild/scene/scenebuild.h"
#include "view3d/view3dscope.h"
#include "view3d/dx7support.h"
#include "view3d/scenedevice.h"
#include "view3d/scenehold.h"

namespace hx {

// What the 3D view needs of its windows.
class View3dHost {
 public:
  virtual ~View3dHost() = default;
  // Loads, places and shows the 3D window and the navigation panel (each
  // reports its load through View3d::windowLoaded / panelLoaded).
  virtual void openWindows() = 0;
  // Hides and unloads both without asking (UnloadOk is 1 by then).
  virtual void closeWindows() = 0;
  // The 3D window's drawing surface; null while it is not loaded.
  virtual rm::Host* surface() = 0;
  // The panel's navigation controls (hidden until the first build).
  virtual void showNavigation(bool on) = 0;
  // The build's progress window: shown before the build, its port used
  // during it, hidden after.
  virtual cg::BuildProgress* openProgress() = 0;
  virtual void closeProgress() = 0;
  // The 3D-CG settings dialog, modal; it leaves CurStage at 9 when confirmed
  // and at 7 when cancelled.
  virtual void settingsDialog() = 0;
  // The main window's separator AA and output items after a build.
  virtual void outputsEnabled() = 0;
  // The speed list's value (1 to 9) and whether the house turns (else the camera).
  virtual int speed() const = 0;
  virtual bool turnHouse() const = 0;
};

// The motion buttons of the navigation panel, by their control names.
enum class Motion {
  Up = 4, Down = 3, Right = 2, Left = 5,  // rotation pad
  SlashTopLeft = 12, SlashBottomRight = 18, BackslashTopRight = 16, BackslashBottomLeft = 17,
  MoveUp = 6, MoveLeft = 7, MoveRight = 8, MoveDown = 9,  // translation pad
  Forward = 10, Back = 11,
};

class View3d : public AnimateCallback {
 public:
  View3d(View3dScope& st, UiPort& ui, View3dHost& host);
  ~View3d() override;

  // CGview: opens the windows, reloads the plan, runs the settings dialog and
  // builds when it was confirmed. `reload` is the plan store's PlanLoad.
  void CGview();
  // Form3dmenu.CGSAKU: builds and shows the scene.
  void CGSAKU();
  // "3D表示": keeps the view, the dialog, a build when confirmed.
  void rebuild();
  // "閉じる": stops the motion, closes both windows without asking and lets
  // go of the scene and the build cache.
  void close();

  // A long step on this view (a build, an output): while one runs, opening,
  // rebuilding and closing the view are refused with no effect, whoever asks.
  // The motion stops when one begins.
  bool busy() const { return builder_.running() || steps_ > 0; }
  class LongStep {
   public:
    // A step pumps: nothing may tick the scene under it, nor break into it.
    explicit LongStep(View3d& v) : v_(v) {
      ++v_.steps_;
      v_.AnimaKill();
    }
    ~LongStep() { --v_.steps_; }
    LongStep(const LongStep&) = delete;
    LongStep& operator=(const LongStep&) = delete;

   private:
    View3d& v_;
  };

  // The windows' loads and the 3D window's paint and resize.
  void windowLoaded() { st_.SakuzShown = 1; }
  void panelLoaded();
  void paint();
  void resized();
  // The user closing either window (its close box or the main window's):
  // true when it may close.
  bool queryClose(bool panel);

  // What the settings dialog's "開　　始" leaves (the dialog's stand-in
  // until it is wired).
  void confirmSettings() { st_.CurStage = 9; }

  // A motion button, a stop button ("停止", "■").
  void press(Motion m);
  void AnimaKill();
  int16_t AnimMode() const { return animMode_; }
  void Animate() override;
  // Form3d.DSXYZ: the viewpoint into ViewSave, ViewRestore 1.
  void DSXYZ();

  // True when a scene was built since this view opened: the outputs act on
  // nothing else.
  bool sceneReady() const { return builtThisOpening_; }
  bool isOpen() const { return open_; }
  Dx7D3drmSupport& dx() { return dx_; }
  const SceneHold& hold() const { return hold_; }
  SceneHold& hold() { return hold_; }
  const cg::SceneBuilder& builder() const { return builder_; }

  // The plan reload of the build (the plan store's unless set).
  std::function<bool(SceneScope&, UiPort&)> reload;
  // The plan reload of the opening (PlanLoad into the shared tables).
  std::function<bool()> planLoad;
  // Called after each build that gave a scene (the main window's status line).
  std::function<void()> afterBuild;
  // The clock of a build's pumps, from its start to its end (tests); empty:
  // the system's.
  StepPump::Clock pumpClock;

 private:
  void motion(Motion m);
  void startTimer();
  // Lets go of the scene held (outputs then act on nothing), and of the
  // build cache too when `andCache`.
  void releaseScene(bool andCache);

  View3dScope& st_;
  UiPort& ui_;
  View3dHost& host_;
  Dx7D3drmSupport dx_;
  cg::SceneBuilder builder_;
  SceneHold hold_;
  std::unique_ptr<Dx7SceneDevice> device_;
  int16_t animMode_ = 0;
  bool builtThisOpening_ = false;
  bool open_ = false;
  int steps_ = 0;
};

// The code each motion button sets in AnimMode.
int16_t motionCode(Motion m);

}  // namespace hx
