#include "view3d/view3d.h"

#include "base/errbox.h"
#include "base/steppump.h"
#include "base/vb.h"
#include "platform/mainframe.h"

namespace hx {

namespace {

struct MotionDef {
  Motion button;
  int16_t code;
  bool rotation;
  rm::Vec3 v;  // axis or direction, in the camera's frame
};

constexpr MotionDef kMotions[] = {
    {Motion::Up, 1, true, {-1, 0, 0}},
    {Motion::Down, 4, true, {1, 0, 0}},
    {Motion::Right, 3, true, {0, 1, 0}},
    {Motion::Left, 2, true, {0, -1, 0}},
    {Motion::SlashTopLeft, 1, true, {0, 0, 1}},
    {Motion::SlashBottomRight, 1, true, {0, 0, 1}},
    {Motion::BackslashTopRight, 1, true, {0, 0, -1}},
    {Motion::BackslashBottomLeft, 1, true, {0, 0, -1}},
    {Motion::MoveUp, 5, false, {0, -1, 0}},
    {Motion::MoveLeft, 6, false, {1, 0, 0}},
    {Motion::MoveRight, 7, false, {-1, 0, 0}},
    {Motion::MoveDown, 8, false, {0, 1, 0}},
    {Motion::Forward, 9, false, {0, 0, -1}},
    {Motion::Back, 10, false, {0, 0, 1}},
};

const MotionDef& defOf(Motion m) {
  for (const MotionDef& d : kMotions)
    if (d.button == m) return d;
  raise(5, "unknown motion button");
}

constexpr int kTickMs = 30;

}  // namespace

int16_t motionCode(Motion m) { return defOf(m).code; }

View3d::View3d(View3dScope& st, UiPort& ui, View3dHost& host) : st_(st), ui_(ui), host_(host), dx_(ui) {}

View3d::~View3d() { dx_.KillTimer(); }

void View3d::CGview() {
  if (busy()) return;
  // Each step reports its own failure; Leave ends the opening there.
  if (runStep(ui_, [&] {
        host_.openWindows();
        open_ = true;
        builtThisOpening_ = false;
        // A new window: nothing of an earlier one may be drawn or resized.
        device_.reset();
      }) == Step::Leave)
    return;
  if (runStep(ui_, [&] {
        st_.CurStage = 7;
        st_.ReqMode = 2;
        if (planLoad) planLoad();
      }) == Step::Leave)
    return;
  if (runStep(ui_, [&] {
        st_.CurFloor = 1;
        st_.CurStep = 0;
        st_.PtY(2) = 0;
        st_.CurCmd = 0;
      }) == Step::Leave)
    return;
  if (runStep(ui_, [&] { host_.settingsDialog(); }) == Step::Leave) return;
  runStep(ui_, [&] {
    if (st_.CurStage == 9) {
      CGSAKU();
      st_.CurStage = 7;
    }
  });
}

void View3d::panelLoaded() {
  st_.PanelNo = 1;
  host_.showNavigation(false);
}

void View3d::CGSAKU() {
  if (busy()) return;
  // From the progress window's first paint to the scene taken over.
  const LongStep step(*this);
  // Nothing may tick the scene while it is taken apart and built again.
  AnimaKill();
  const Pointer was = ui_.pointer();
  ui_.setPointer(Pointer::Hourglass);
  cg::BuildProgress* progress = host_.openProgress();
  ui_.letWindowsPaint();
  rm::Host* surface = host_.surface();
  if (!device_ && surface) device_ = std::make_unique<Dx7SceneDevice>(dx_, surface);
  // The scene held goes before the build: it fills again the builders the
  // last build left, and a rebuild never holds two scenes.
  releaseScene(false);
  if (!hold_.cache) hold_.cache = std::make_shared<cg::BuildCache>();
  cg::BuildInput in{st_, ui_, progress, device_.get(), reload, hold_.cache, pumpClock};
  std::shared_ptr<cg::BuildContext> ctx = builder_.CGbild(in);
  if (ctx && surface) {
    // The window's buffers and its first frame are made here, the progress
    // window moving on the step's clock to the end, not by a paint after it
    // closes.
    StepPump pumps(ui_, nullptr, pumpClock);
    surface->prepareDrawing([&pumps] { pumps.tick(); });
    pumps.tick();
  }
  host_.closeProgress();
  if (ctx) {
    cg::publishBuild(*ctx, st_);
    hold_.SceneMB = ctx->SceneMB;
    hold_.HouseFrame = ctx->HouseFrame;
    for (int i = hold_.TexObj.lo(); i <= hold_.TexObj.hi(); ++i) hold_.TexObj(i) = ctx->tex.TexObj(i);
    hold_.texturePaths = ctx->tex.TexLoaded();
    builtThisOpening_ = true;
    animMode_ = 0;
    host_.showNavigation(true);
    host_.outputsEnabled();
    if (afterBuild) afterBuild();
  }
  ui_.setPointer(was);
}

void View3d::rebuild() {
  if (busy()) return;
  DSXYZ();
  host_.settingsDialog();
  if (st_.CurStage == 9) {
    CGSAKU();
    st_.CurStage = 7;
  }
}

void View3d::close() {
  // The step uses the device, the scene and the cache: they stay until it ends.
  if (busy()) return;
  // Nothing may tick a closed window.
  AnimaKill();
  st_.UnloadOk = 1;
  // The window's scene goes with it.
  dx_.Quit();
  host_.closeWindows();
  st_.PanelNo = 0;
  st_.SakuzShown = 0;
  open_ = false;
  device_.reset();
  releaseScene(true);
}

void View3d::releaseScene(bool andCache) {
  builtThisOpening_ = false;
  std::shared_ptr<cg::BuildCache> cache = std::move(hold_.cache);
  hold_ = SceneHold{};
  if (!andCache) hold_.cache = std::move(cache);
}

bool View3d::queryClose(bool panel) {
  // The window stays until the step on it is done.
  if (busy()) return false;
  if (st_.UnloadOk != 0) return true;
  if (!confirmClose(ui_, st_.UnloadOk)) return false;
  if (panel) {
    st_.PanelNo = 0;
  } else {
    st_.SakuzShown = 0;
    AnimaKill();
    dx_.Quit();
    releaseScene(true);
  }
  return true;
}

void View3d::paint() {
  if (device_) dx_.Render(1);
}

void View3d::resized() {
  if (device_) dx_.ResizeDevice();
}

void View3d::press(Motion m) {
  const int16_t code = motionCode(m);
  if (animMode_ == code) {
    AnimaKill();
    return;
  }
  animMode_ = code;
  motion(m);
  startTimer();
}

void View3d::motion(Motion m) {
  const MotionDef& d = defOf(m);
  const rm::FrameRef house = hold_.HouseFrame, camera = dx_.Camera();
  if (!house || !camera) return;
  if (d.rotation) {
    const float speed = float(host_.speed()) / 100;
    house->SetVelocity(camera, 0, 0, 0, false);
    if (host_.turnHouse()) {
      house->SetRotation(camera, d.v.x, d.v.y, d.v.z, speed);
      camera->SetRotation(camera, 0, 0, 0, 0);
    } else {
      house->SetRotation(camera, 0, 0, 0, 0);
      camera->SetRotation(camera, d.v.x, d.v.y, d.v.z, speed);
    }
  } else {
    house->SetRotation(camera, 0, 0, 0, 0);
    camera->SetRotation(camera, 0, 0, 0, 0);
    house->SetVelocity(camera, d.v.x, d.v.y, d.v.z, false);
  }
}

void View3d::startTimer() {
  if (!dx_.Initialized()) return;
  dx_.SetTimer(*this, kTickMs);
}

void View3d::Animate() { dx_.Tick(1.0); }

void View3d::AnimaKill() {
  dx_.KillTimer();
  animMode_ = 0;
}

void View3d::DSXYZ() {
  const rm::FrameRef house = hold_.HouseFrame, camera = dx_.Camera();
  if (!house || !camera || !builtThisOpening_) return;
  auto put = [&](int row, const rm::Vec3& v) {
    st_.ViewSave(row, 0) = v.x, st_.ViewSave(row, 1) = v.y, st_.ViewSave(row, 2) = v.z;
  };
  rm::Vec3 dir, up;
  put(0, house->GetPosition({}));
  house->GetOrientation({}, dir, up);
  put(1, dir), put(2, up);
  put(3, camera->GetPosition({}));
  camera->GetOrientation({}, dir, up);
  put(4, dir), put(5, up);
  st_.ViewRestore = 1;
}

}  // namespace hx
