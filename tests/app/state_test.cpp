// The one state object and the scopes the layers see of it.
#include <gtest/gtest.h>

#include <utility>

#include "app/state.h"

namespace hx {
namespace {

void fill(AppState& st) {
  st.PlanName = QStringLiteral("AB12");
  st.DataDir[1] = QStringLiteral("C:\\PLANS\\");
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{1, 3});
  st.PlanElemTbl(5, 2, 3) = 7;
  st.PtY(2) = 12;
  st.FormHeim.Label6 = QStringLiteral("05name");
  st.TexName.redim(Range{0, 2});
  st.TexName(1) = QStringLiteral("wall.bmp");
}

void expectFilled(const AppState& st) {
  EXPECT_EQ(st.PlanName, QStringLiteral("AB12"));
  EXPECT_EQ(st.DataDir[1], QStringLiteral("C:\\PLANS\\"));
  EXPECT_EQ(st.PlanElemTbl(5, 2, 3), 7);
  EXPECT_EQ(st.PtY(2), 12);
  EXPECT_EQ(st.FormHeim.Label6, QStringLiteral("05name"));
  EXPECT_EQ(st.TexName(1), QStringLiteral("wall.bmp"));
}

TEST(AppState, EveryScopeSeesTheSameTables) {
  AppState st;
  fill(st);
  PlanScope& plan = st;
  CanvasScope& canvas = st;
  DrawingScope& drawing = st;
  SceneScope& scene = st;
  EXPECT_EQ(&plan.PlanElemTbl, &scene.PlanElemTbl);
  EXPECT_EQ(&canvas.PlanName, &drawing.PlanName);
  EXPECT_EQ(&canvas.PtY, &static_cast<PlanDialogScope&>(st).PtY);
  drawing.CurFloor = 4;
  EXPECT_EQ(scene.CurFloor, 4);
}

// The shared bases are reached along several paths; a copy or a move of
// the whole must take each of them once, whole.
TEST(AppState, CopiesAndMovesKeepEveryTable) {
  AppState a;
  fill(a);
  AppState copied(a);
  expectFilled(copied);
  AppState assigned;
  assigned = a;
  expectFilled(assigned);
  AppState moved(std::move(copied));
  expectFilled(moved);
  AppState moveAssigned;
  moveAssigned = std::move(assigned);
  expectFilled(moveAssigned);
}

}  // namespace
}  // namespace hx
