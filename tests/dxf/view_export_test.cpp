// The 3D window's "3D-DXF書き出し" of a built house with a placed part: an
// independent reader finds every face of the scene.
#include <gtest/gtest.h>

#include <QProcess>
#include <map>

#include "app/view3dcmds.h"
#include "dxf_fixture.h"
#include "view3d/view3d_fixture.h"

namespace hx {
namespace {

struct ViewExport : test::View3dFixture {
  test::TempDir out;
};

TEST_F(ViewExport, TheBuiltSceneIsReadBackWithItsFaceCount) {
  out.write(QStringLiteral("desk.dxf"), test::entities(test::faceEntity("0", 30, test::square(0, 910)) +
                                                       test::faceEntity("0", 0, test::square(700, 910))));
  const float panel[11] = {0, 960, 960, 1920, 1920, 10, 0, 0, 0, 7, 500};
  for (int k = 1; k <= 10; ++k) st.CgPanelTbl(k, 1, 0) = panel[k];
  st.CgPanelFile(1, 0) = out.stored() + "desk.dxf";
  st.CgPanelCnt(1) = 1;

  View3dCommands cmds(st, frame, ui, view, outputs);
  std::map<QString, std::function<void()>> handlers;
  cmds.bind([&](const QString& name, std::function<void()> h) { handlers[name] = std::move(h); });
  ASSERT_TRUE(handlers.count(QStringLiteral("Fmenu8")));
  // Before a scene is built there is nothing to export.
  handlers[QStringLiteral("Fmenu8")]();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(files.requests.empty());

  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  const rm::MeshBuilderRef scene = rm::merged(view.hold().SceneMB);
  int faces = 0;
  for (const rm::FaceData& f : scene->faces()) faces += f.corners.size() == 3 || f.corners.size() == 4;
  const QString file = out.host(QStringLiteral("house.dxf"));
  files.files.push_back(file);
  handlers[QStringLiteral("Fmenu8")]();
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_TRUE(files.requests[0].fileName.endsWith(QStringLiteral("TEST3D.dxf")));

  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import sys, ezdxf\nfrom ezdxf import recover\ndoc, a = recover.readfile(sys.argv[1])\n"
                           "f = doc.modelspace().query('3DFACE')\nprint(len(a.errors), len(f), "
                           "len([e for e in f if e.dxf.color == 30]))"),
            file});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  // Both sides of the part's coloured face keep its colour number.
  EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("0 %1 2").arg(faces));
  EXPECT_GT(faces, 4);
}

}  // namespace
}  // namespace hx
