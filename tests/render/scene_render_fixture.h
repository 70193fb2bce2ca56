// A one-storey plan with one room, built into a scene and drawn offscreen
// through the 3D support object (runs under xvfb-run).
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "app/startup.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "platform/rm/offscreen.h"
#include "support/scripted_ui.h"
#include "view3d/dx7support.h"
#include "view3d/scenedevice.h"

namespace hx::test {

struct SceneRenderFixture : testing::Test {
  ScriptedUi ui;
  Dx7D3drmSupport dx{ui};
  rm::OffscreenHost host{QSize(320, 240)};
  Dx7SceneDevice device{dx, &host};
  AppState st;

  // Foundation 500 mm, beam 3000 mm, wall 105 mm, one floor, and the room.
  void setUpPlan(const std::array<int16_t, 8>& room) {
    initPlanTables(st);
    resetPanelTables(st);
    initCgState(st, st.AppDir);
    st.KihonSet(1) = 500;
    st.KihonSet(2) = 3000;
    st.KihonSet(8) = 105;
    st.KihonSet(9) = 1;
    for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, 1, 1) = room[static_cast<size_t>(k)];
    st.RoomCnt(1) = 2;
  }
};

}  // namespace hx::test
