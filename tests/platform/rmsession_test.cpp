// The 3D session on its own, and what the 3D window keeps across builds.
#include <gtest/gtest.h>

#include <QImage>

#include "base/vb.h"
#include "platform/rm/headlesshost.h"
#include "support/expect_diag.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "view3d/dx7support.h"
#include "view3d/rmsession.h"
#include "view3d/scenehold.h"

using namespace hx;
using namespace hx::rm;
using hx::test::ScriptedUi;

// Renders go through the headless host, which counts presents: after Quit a further Render
// presents nothing, the scene is gone, and no message box is shown at any point.
TEST(RmSessionAlone, SetsUpRendersAndReleases) {
  ScriptedUi ui;
  RmSession s(ui);
  HeadlessHost host;
  ASSERT_TRUE(s.Init(&host));
  const FrameRef f = s.CreateFrame();
  EXPECT_EQ(f->GetParent(), s.Scene());
  s.Render(0);
  EXPECT_EQ(host.presents, 1);
  s.Quit();
  // After Quit this call must not reach the host, so the count stays at 1.
  s.Render(0);
  EXPECT_EQ(host.presents, 1);
  EXPECT_FALSE(s.Scene());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(SceneHold, KeepsItsObjectsWhenTheSessionQuits) {
  hx::test::ExpectSlips slips;  // the probe past the texture table's end below
  hx::test::TempDir dir;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(dir.host(QStringLiteral("t.bmp"))));
  ScriptedUi ui;
  Dx7D3drmSupport dx(ui);
  HeadlessHost host;
  SceneHold hold;
  ASSERT_TRUE(dx.Init(&host));
  dx.AddSearchPath(dir.stored());
  // Slot 170 takes the loaded texture, and slot 171, past the table's end, throws and is counted
  // as one slip.
  hold.TexObj(170) = dx.LoadTexture(QStringLiteral("t.bmp"));
  EXPECT_THROW(hold.TexObj(171), VbError);
  EXPECT_EQ(slips.count(), 1);
  const rm::MeshBuilderRef house = dx.CreateMeshBuilder();
  dx.Cube(*house, 1);
  house->SetTexture(hold.TexObj(170));
  // The joined mesh and the frame hold the same house builder, which the last check compares.
  hold.SceneMB = rm::JoinedMesh::of({house});
  hold.HouseFrame = dx.CreateFrame();
  hold.HouseFrame->AddVisual(house);
  hold.HouseFrame->SetPosition(dx.Scene(), 0, -20, 70);

  // After Quit, the mesh's six cube faces, its texture and the frame's position must still read as
  // set, and the slip count must stay at one.
  dx.Quit();
  // The exports and the next build still find them whole.
  ASSERT_EQ(hold.SceneMB.pieces().size(), 1u);
  EXPECT_EQ(hold.SceneMB.faceCount(), 6u);
  EXPECT_EQ(hold.SceneMB.pieces()[0]->faces()[0].texture, hold.TexObj(170));
  EXPECT_EQ(hold.HouseFrame->GetPosition(nullptr).y, -20.0f);
  EXPECT_EQ(hold.HouseFrame->visuals().front(), hold.SceneMB.pieces()[0]);
  EXPECT_EQ(slips.count(), 1);  // nothing after Quit slipped
}
