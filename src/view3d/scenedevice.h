// The 3D window's support object as the scene build's device: set-up on the
// window, the scene and camera frames, the viewport and rendering.
#pragma once

#include "cgbuild/scene/scenebuild.h"
#include "view3d/dx7support.h"

namespace hx {

class Dx7SceneDevice : public cg::SceneDevice {
 public:
  Dx7SceneDevice(Dx7D3drmSupport& dx, rm::Host* window) : dx_(dx), window_(window) {}
  bool Init() override { return dx_.Init(window_, Dx7D3drmSupport::DefaultGuid); }
  rm::FrameRef Scene() override { return dx_.Scene(); }
  rm::FrameRef Camera() override { return dx_.Camera(); }
  rm::ViewportRef Viewport() override { return dx_.Viewport(); }
  void Render(int options) override { dx_.Render(options); }

 private:
  Dx7D3drmSupport& dx_;
  rm::Host* window_;
};

}  // namespace hx
