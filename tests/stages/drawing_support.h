// A drawing stage without a display: the state, a scripted user, the main
// window model and a host that records what the stage drew.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "platform/mainframe.h"
#include "platform/picturebox.h"
#include "stages/drawing/heimhost.h"
#include "stages/drawing/heiminput.h"
#include "support/scripted_ui.h"

namespace hx::test {

class DrawingHost : public HeimHost {
 public:
  explicit DrawingHost(AppState& st) : st_(st) {}
  void ElemDsp() override { drawn.push_back(st_.CurStep); }
  void ElemErase(int index) override { erased.push_back(index); }
  void KigoElemDsp() override { kigoDrawn.push_back(st_.CurStep); }
  PictureBox* picture() override { return &pic; }
  void Croff() override {
    ++croffs;
    st_.CrossOn = 0;
    if (st_.CurPtKind != 6 && st_.CurPtKind != 7) st_.CurStep = 0;
  }
  void HeimDsp() override { ++redraws; }
  void InputRestore() override { ++restores; }
  void PanelOpened() override {
    ++opened;
    st_.UnloadOk = 0;
    st_.PanelNo = 1;
  }
  void PanelClosed() override {
    ++closed;
    st_.PanelNo = 0;
  }
  void ShowSymbolPicker() override {
    ++pickers;
    if (pick) pick();
  }

  std::vector<int> drawn, erased, kigoDrawn;
  int croffs = 0, redraws = 0, restores = 0, opened = 0, closed = 0, pickers = 0;
  std::function<void()> pick;  // what the user does in the picker
  RecordingPictureBox pic;

 private:
  AppState& st_;
};

struct DrawingFixture : ::testing::Test {
  AppState st;
  ScriptedUi ui;
  MainFrame frame;
  DrawingHost host{st};
  DrawingCtx cx{st, ui, frame, host};

  DrawingFixture() {
    initPlanTables(st);
    st.CurStage = 0;
    st.CurFloor = 1;
  }

  int count(int f = 1) const { return st.PlanElemCnt(f) - 1; }
  // Fields 1-7 of plan element i.
  std::vector<int> elem(int i, int f = 1) const {
    std::vector<int> v;
    for (int k = 1; k <= 7; ++k) v.push_back(st.PlanElemTbl(k, f, i));
    return v;
  }
  void putElem(int i, std::vector<int> fields, int f = 1) {
    for (size_t k = 0; k < fields.size(); ++k) st.PlanElemTbl(static_cast<int>(k) + 1, f, i) = static_cast<int16_t>(fields[k]);
    if (st.PlanElemCnt(f) <= i) st.PlanElemCnt(f) = static_cast<int16_t>(i + 1);
  }
  // A one-point command at (x, y) canvas units.
  void point(int16_t cmd, int16_t kind, float x, float y) {
    st.CurCmd = cmd;
    st.CurPtKind = kind;
    st.PickX = x;
    st.PickY = y;
    HeimInput(cx);
  }
  // A two-point command: first click, second click.
  void line(int16_t cmd, float x1, float y1, float x2, float y2, int16_t kind = 1) {
    st.CurCmd = cmd;
    st.CurPtKind = kind;
    st.PtX(1) = x1;
    st.PtY(1) = y1;
    st.PickX = x2;
    st.PickY = y2;
    HeimInput(cx);
  }
  // A line and a side point.
  void side(int16_t cmd, float x1, float y1, float x2, float y2, float sx, float sy) {
    st.CurCmd = cmd;
    st.CurPtKind = 3;
    st.PtX(1) = x1;
    st.PtY(1) = y1;
    st.PtX(2) = x2;
    st.PtY(2) = y2;
    st.PickX = sx;
    st.PickY = sy;
    HeimInput(cx);
  }
};

}  // namespace hx::test
