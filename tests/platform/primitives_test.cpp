// The mesh primitives as free functions: no support object, no device, and the
// not-empty report handed to the caller's callback.
#include <gtest/gtest.h>

#include <QStringList>

#include "base/vb.h"
#include "platform/rm/primitives.h"

using namespace hx;
using namespace hx::rm;

TEST(Primitives, PrismAndSphereReportANonEmptyBuilderThroughTheCallback) {
  QStringList seen;
  const Report report = [&](const QString& text, const QString& title) { seen << title << text; };
  const QString text = QStringLiteral("このプロシージャはメッシュビルダが頂点を持たない空の状態で実行してください。");
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0);
  Prism(mb, 6, 1, 1, 1, report);
  float r2 = 0, r3 = 0;
  Sphere(mb, 8, 1, r2, r3, 0, report);
  EXPECT_EQ(seen, (QStringList{"d3dPrism", text, "d3dSphere", text}));
  EXPECT_EQ(mb.GetVertexCount(), 1);  // left alone
  EXPECT_EQ(r2, 0.0f);
  // Without a callback the refusal is silent.
  Prism(mb, 6, 1, 1, 1);
  EXPECT_EQ(mb.GetVertexCount(), 1);
  EXPECT_EQ(seen.size(), 4);
  // On an empty builder nothing is reported.
  MeshBuilder empty;
  Prism(empty, 6, 1, 1, 1, report);
  EXPECT_EQ(empty.GetVertexCount(), 12);
  EXPECT_EQ(empty.GetFaceCount(), 8);
  EXPECT_EQ(seen.size(), 4);
}

TEST(Primitives, SolidsBuildWithoutASupportObject) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    int vertices, faces;
  } cases[] = {
      {"cube", [](MeshBuilder& mb) { Cube(mb, 1); }, 8, 6},
      {"cylinder", [](MeshBuilder& mb) { Cylinder(mb, 6, 1, 1, 2); }, 12, 8},
      {"column", [](MeshBuilder& mb) {
         const std::vector<float> sq{0, 0, 1, 0, 1, 1, 0, 1};
         FreeColumn(mb, &sq, nullptr, 2, 0);
       }, 8, 6},
      {"plot", [](MeshBuilder& mb) { Plot(mb, {{0, 1}, {1, 2}, {0, 0}}, 0, 0, false, false); }, 6, 4},
      {"rotator", [](MeshBuilder& mb) { Rotator(mb, 4, {1, 0, 1, 1}); }, 8, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MeshBuilder mb;
    mb.AddVertex(9, 9, 9);  // emptied first
    k.build(mb);
    EXPECT_EQ(mb.GetVertexCount(), k.vertices);
    EXPECT_EQ(mb.GetFaceCount(), k.faces);
  }
}
