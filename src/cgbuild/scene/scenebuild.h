// The scene build: the plan becomes the builders of a lit 3D house in fixed
// phases (set-up, ground, floors and ceilings with stair steps, foundation,
// roof, then per floor walls, furniture, CG panels and 3D-DXF parts, and the
// gathering). It runs headless on its own snapshot of the plan.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "base/uiport.h"
#include "cgbuild/buildcontext.h"
#include "cgbuild/scenescope.h"
#include "platform/rm/frame.h"
#include "platform/rm/viewport.h"

namespace hx::cg {

// The 3D window's device as the build needs it. Without one the build makes
// its own scene frame and renders nothing.
class SceneDevice {
 public:
  virtual ~SceneDevice() = default;
  // Sets up device, scene and camera; false (after its own message) on failure.
  virtual bool Init() = 0;
  virtual rm::FrameRef Scene() = 0;
  virtual rm::FrameRef Camera() = 0;
  virtual rm::ViewportRef Viewport() = 0;
  virtual void Render(int options) = 0;
};

// Progress through the UI port's progress window.
class UiBuildProgress : public BuildProgress {
 public:
  explicit UiBuildProgress(UiPort& ui) : ui_(ui) {}
  void caption(const QString& text) override;
  void count(const QString& text) override;
  void range(int minimum, int maximum, int value) override;
  void value(int v) override;
  void pump() override { ui_.letWindowsPaint(); }

 private:
  UiPort& ui_;
  QString caption_, count_;
  int value_ = 0;
};

struct BuildInput {
  const SceneScope& shared;  // plan, KihonSet, CgSwitch, CgColor, TexOn, TexName, ViewSave
  UiPort& ui;
  BuildProgress* progress = nullptr;
  SceneDevice* device = nullptr;
  // Reloads the plan into the build's snapshot (ReqMode 2); the plan store's
  // PlanLoad unless replaced (tests build from the tables as they stand).
  std::function<bool(SceneScope&, UiPort&)> reload{};
  // What builds keep from one to the next (the 3D view's); null: the build
  // makes a fresh one of its own.
  std::shared_ptr<BuildCache> cache{};
  // The clock of the build's pumps (tests); empty: the system's.
  StepPump::Clock pumpClock{};
};

// One builder per 3D window: a build is refused while another runs (the
// progress port lets window events in), and the window asks running() before
// it closes. The large mesh builders of the last build are kept in the build
// cache; those nobody holds any more by the next build are emptied and
// filled again, so a rebuild finds their room instead of asking for fresh
// memory.
class SceneBuilder {
 public:
  // The finished build, or null when the device could not be set up, the
  // plan could not be reloaded or a build is already running.
  std::shared_ptr<BuildContext> CGbild(const BuildInput& in);
  bool running() const { return running_; }

 private:
  std::shared_ptr<BuildContext> build(const BuildInput& in);
  bool running_ = false;
};

// Copies what outlives the build into the shared state: the loaded texture
// paths (for the X file), the texture slots used, the foundation as loaded.
void publishBuild(const BuildContext& ctx, SceneScope& st);

// The message of what a build skipped (empty when nothing was).
QString skippedMessage(const SkipCounts& s);

// Runs one item of a phase; a failure skips that item only and is counted.
template <class F>
void trapPart(BuildContext& ctx, F&& f) {
  try {
    f();
  } catch (const std::exception&) {
    ++ctx.skipped.parts;
  }
}

}  // namespace hx::cg
