// A canvas on a recording or image surface with a recording executor for
// every stage, driven by method calls as the window would drive it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/state.h"
#include "canvas/plancanvas.h"
#include "platform/imagepicturebox.h"
#include "platform/mainframe.h"
#include "support/scripted_ui.h"

namespace hx::test {

// What an executor found when the canvas called it.
struct Dispatch {
  int stage = 0;
  int16_t step = 0, kind = 0, cmd = 0;
  float pickX = 0, pickY = 0;
  std::vector<std::pair<float, float>> points;  // PtX / PtY 1..20
  bool transientsGone = false;
  bool copyPen = false;
};

struct Click {
  float x, y;
  int button = 1;
};

class CanvasTest : public ::testing::Test {
 protected:
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  std::unique_ptr<PlanCanvas> canvas;
  RecordingPictureBox* rec = nullptr;
  ImagePictureBox* img = nullptr;
  std::vector<Dispatch> calls;
  int prompts = 0;
  int redraws = 0;

  // A canvas window 10000 twips wide, in the whole view, with free pitch.
  void open(bool image = false) {
    st.ModuleLen = 1820;
    st.CurStage = 0;
    st.ScaleIdx = 6;
    std::unique_ptr<PictureBox> pb;
    if (image) {
      auto p = std::make_unique<ImagePictureBox>();
      img = p.get();
      pb = std::move(p);
    } else {
      auto p = std::make_unique<RecordingPictureBox>();
      rec = p.get();
      pb = std::move(p);
    }
    canvas = std::make_unique<PlanCanvas>(st, frame, ui, std::move(pb));
    for (int s = 0; s <= 4; ++s)
      canvas->stages.registerStage(
          s, [this] { ++prompts, frame.setMsg(QStringLiteral("prompt %1").arg(st.CurStage)); },
          [this, s] { record(s); });
    canvas->hooks.HeimDsp = [this] {
      ++redraws;
      canvas->HeimDspFrame();
    };
    canvas->SakuzOpen(10000 + 1780, 9000);
    canvas->ZoomAll();
    canvas->HeimDspFrame();
  }

  void record(int stage) {
    Dispatch d;
    d.stage = stage;
    d.step = st.CurStep, d.kind = st.CurPtKind, d.cmd = st.CurCmd;
    d.pickX = st.PickX, d.pickY = st.PickY;
    for (int i = 1; i <= 20; ++i) d.points.emplace_back(st.PtX(i), st.PtY(i));
    d.transientsGone = canvas->transients().empty();
    d.copyPen = canvas->pic().drawMode == DrawMode::Copy;
    calls.push_back(d);
    // Executors of polygons hand the step count back.
    if (st.CurPtKind == 6) st.CurStep = 0;
  }

  void command(int16_t cmd, int16_t kind) {
    canvas->Croff();
    st.CurCmd = cmd;
    st.CurPtKind = kind;
    st.CurStep = 0;
  }
  void move(float x, float y) { canvas->Picture3MouseMove(x, y); }
  void click(float x, float y, int button = 1) {
    move(x, y);
    canvas->Picture3MouseDown(button);
  }
  void clicks(const std::vector<Click>& cs) {
    for (const Click& c : cs) click(c.x, c.y, c.button);
  }
  int count(Transient::Role role) const {
    int n = 0;
    for (const Transient& t : canvas->transients()) n += t.role == role;
    return n;
  }
};

}  // namespace hx::test
