// The retained-mode root's further factories: faces and meshes that are
// filled and drawn, progressive meshes at a chosen detail, shadows, wraps,
// animations, interpolators and objects found by name.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/vb.h"
#include "platform/rm/animation.h"
#include "platform/rm/visuals.h"
#include "support/scripted_ui.h"
#include "view3d/dx7support.h"

using namespace hx;
using namespace hx::rm;

namespace {

void expectVec(const Vec3& v, float x, float y, float z, float tol = 1e-4f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A quad of side s in the plane z = 0, centred at (cx, cy).
void quad(MeshBuilder& mb, float cx, float cy, float s) {
  const int32_t a = mb.AddVertex(cx - s / 2, cy + s / 2, 0), b = mb.AddVertex(cx + s / 2, cy + s / 2, 0),
                c = mb.AddVertex(cx + s / 2, cy - s / 2, 0), d = mb.AddVertex(cx - s / 2, cy - s / 2, 0);
  const int32_t n = mb.AddNormal(0, 0, -1);
  Face f = mb.CreateFace();
  for (int32_t v : {a, b, c, d}) f.AddVertexAndNormalIndexed(v, n);
}

// Members are built in declaration order, and dx takes ui by reference, so ui must stay declared
// first; each test gets a fresh pair.
struct Factories : testing::Test {
  test::ScriptedUi ui;
  Dx7D3drmSupport dx{ui};
};

}  // namespace

// The builder already holds one vertex, so the face's three corners are appended after it: the
// count goes from 1 to 4 and the face's first corner reads index 1, while the returned face index
// is still 0.
TEST_F(Factories, FreeFaceJoinsAMeshBuilderWithItsLook) {
  FreeFaceRef face = dx.CreateFace();
  face->AddVertex(0, 0, 0, 0, 0, -1);
  face->AddVertex(1, 0, 0, 0, 0, -1);
  face->AddVertex(1, -1, 0, 0, 0, -1);
  face->SetColorRGB(1, 0, 0);
  MeshBuilder mb;
  mb.AddVertex(9, 9, 9);  // what was there stays
  EXPECT_EQ(mb.AddFace(*face), 0);
  ASSERT_EQ(mb.GetVertexCount(), 4);
  Face f = mb.GetFace(0);
  ASSERT_EQ(f.GetVertexCount(), 3);
  EXPECT_EQ(f.GetVertexIndex(0), 1);
  EXPECT_EQ(f.GetColor(), Dx7D3drmSupport::RGB(1, 0, 0));
  expectVec(f.GetNormal(), 0, 0, -1);
}

TEST_F(Factories, MeshGroupsCarryTheirFacesVerticesAndColours) {
  MeshRef mesh = dx.CreateMesh();
  // Two triangles with three corners each, then a quad given by its count.
  EXPECT_EQ(mesh->AddGroup(4, 2, 3, {0, 1, 2, 0, 2, 3}), 0);
  EXPECT_EQ(mesh->AddGroup(4, 1, 0, {4, 0, 1, 2, 3}), 1);
  EXPECT_EQ(mesh->GetGroupCount(), 2);
  EXPECT_EQ(mesh->GetFaceCount(), 3);
  EXPECT_EQ(mesh->GetGroupFaceCount(1), 1);
  // The second group's corners are its own vertices.
  EXPECT_EQ(mesh->GetFace(2).GetVertexIndex(0), 4);

  // The start index is taken within group 1, whose vertices begin at mesh index 4, so index 2 of
  // the group is mesh vertex 6.
  mesh->SetVertices(1, 2, {{{5, 6, 7}, {0, 1, 0}, 0.5f, 0.25f}});
  expectVec(mesh->GetVertex(6), 5, 6, 7);
  float u, v;
  mesh->GetTextureCoordinates(6, u, v);
  EXPECT_FLOAT_EQ(u, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.25f);

  mesh->SetGroupColorRGB(0, 0, 1, 0);
  EXPECT_EQ(mesh->GetFace(0).GetColor(), Dx7D3drmSupport::RGB(0, 1, 0));
  EXPECT_EQ(mesh->GetFace(1).GetColor(), Dx7D3drmSupport::RGB(0, 1, 0));
  // Only group 0 was recoloured; the quad in group 1 keeps the opaque white it started with.
  EXPECT_EQ(mesh->GetFace(2).GetColor(), 0xFFFFFFFFu);

  // Bad groups add nothing.
  struct Bad {
    int32_t vertices, faces, perFace;
    std::vector<int32_t> data;
  } bad[] = {{3, 1, 3, {0, 1, 3}}, {3, 2, 3, {0, 1, 2}}, {3, 1, 0, {}}, {3, 1, 2, {0, 1}}};
  // The bad groups are, in order: index 3 among three vertices, six indices short for two
  // triangles, no data for a counted face, and a face of two corners. Each is refused with error 5
  // before anything is added, so the mesh stays at 8 vertices and 2 groups.
  for (const Bad& b : bad) {
    try {
      mesh->AddGroup(b.vertices, b.faces, b.perFace, b.data);
      ADD_FAILURE() << "accepted";
    } catch (const VbError& e) {
      EXPECT_EQ(e.code(), 5);
    }
    EXPECT_EQ(mesh->GetVertexCount(), 8);
    EXPECT_EQ(mesh->GetGroupCount(), 2);
  }
  // Two vertices from index 3 run past the four vertices of group 0; group 2 does not exist.
  EXPECT_THROW(mesh->SetVertices(0, 3, {{}, {}}), VbError);
  EXPECT_THROW(mesh->SetGroupColor(2, 0), VbError);
}

// The areas are 1, 9 and 4, so lowering the detail drops the x = 0 quad first, then the x = 10
// one. The faces still drawn keep their original order.
TEST_F(Factories, ProgressiveMeshDropsTheSmallestFacesFirst) {
  MeshBuilder base;
  quad(base, 0, 0, 1);   // face 0: area 1
  quad(base, 5, 0, 3);   // face 1: area 9
  quad(base, 10, 0, 2);  // face 2: area 4
  ProgressiveMeshRef pm = dx.CreateProgressiveMesh();
  pm->LoadFromMeshBuilder(base);
  int32_t lo, hi;
  pm->GetFaceDetailRange(lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  EXPECT_EQ(pm->GetFaceCount(), 3);

  struct Case {
    int32_t detail;
    std::vector<float> centres;  // x of the faces drawn, in their order
  } cases[] = {{3, {0, 5, 10}}, {2, {5, 10}}, {1, {5}}, {0, {5}}, {7, {0, 5, 10}}};
  for (const Case& c : cases) {
    pm->SetFaceDetail(c.detail);
    ASSERT_EQ(pm->GetFaceCount(), int32_t(c.centres.size())) << c.detail;
    for (size_t i = 0; i < c.centres.size(); ++i) {
      Vec3 sum;
      Face f = pm->GetFace(int32_t(i));
      // A quad's centre is the mean of its four corners, which tells which face survived.
      for (int k = 0; k < 4; ++k) sum += pm->GetVertex(f.GetVertexIndex(k));
      EXPECT_NEAR(sum.x / 4, c.centres[i], 1e-5) << c.detail;
    }
  }
  // A fractional detail is mapped onto the face range of 1 to 3; 0.67 lands on 2 faces.
  pm->SetDetail(0.67f);
  EXPECT_EQ(pm->GetFaceDetail(), 2);
  // A minimum render detail of 1.0 overrides the detail of 2 and draws all three faces.
  pm->SetMinRenderDetail(1.0f);
  EXPECT_EQ(pm->GetFaceCount(), 3);
  // The base builder is not touched.
  EXPECT_EQ(base.GetFaceCount(), 3);
}

TEST_F(Factories, ShadowFlattensTheVisualAwayFromItsLight) {
  // A unit cube centred at (0, 2, 0) in a frame moved 3 along x; the plane
  // y = 0; a directional light shining straight down, then a point light.
  FrameRef scene = Frame::create();
  FrameRef house = Frame::create(scene);
  house->SetPosition(scene, 3, 0, 0);
  MeshBuilderRef box = dx.CreateMeshBuilder();
  dx.Cube(*box, 0.5f);
  box->Translate(0, 2, 0);
  house->AddVisual(box);
  LightRef sun = dx.CreateLight(light::Directional, 0xFFFFFFFF);
  FrameRef sunFrame = Frame::create(scene);
  sunFrame->AddLight(sun);
  sunFrame->SetOrientation(scene, 0, -1, 0, 0, 0, 1);
  ShadowRef shadow = dx.CreateShadow(box, sun, 0, 0, 0, 0, 1, 0);
  house->AddVisual(shadow);

  // The light is found through the scene from the house frame, so prepareToDraw needs the frame
  // the shadow is drawn in.
  shadow->prepareToDraw(house);
  ASSERT_EQ(shadow->GetVertexCount(), box->GetVertexCount());
  // The flattened copy has twice the box's faces.
  EXPECT_EQ(shadow->GetFaceCount(), 2 * box->GetFaceCount());
  for (int32_t i = 0; i < box->GetVertexCount(); ++i) {
    const Vec3 v = box->GetVertex(i), s = shadow->GetVertex(i);
    // The vertices are compared in the house's own frame, so the move of 3 along x does not show.
    // Every corner drops straight onto y = 0 and is lifted 0.01 above the plane.
    expectVec(s, v.x, 0.01f, v.z);
  }
  EXPECT_EQ(shadow->GetFace(0).GetColor(), 0xFF000000u);

  // A point light at (3, 4, 0) in the scene: the corner (0.5, 2.5, 0.5) of
  // the box, 1.5 below it, lands 4/1.5 as far out on the plane.
  sunFrame->DeleteLight(sun);
  LightRef lamp = dx.CreateLight(light::Point, 0xFFFFFFFF);
  FrameRef lampFrame = Frame::create(scene);
  lampFrame->SetPosition(scene, 3, 4, 0);
  lampFrame->AddLight(lamp);
  ShadowRef lampShadow = dx.CreateShadow(box, lamp, 0, 0, 0, 0, 1, 0);
  house->AddVisual(lampShadow);
  lampShadow->prepareToDraw(house);
  for (int32_t i = 0; i < box->GetVertexCount(); ++i) {
    const Vec3 v = box->GetVertex(i);
    // Only the top corner at positive x and z is checked. The lamp is at (0, 4, 0) in the house
    // frame, 1.5 above that corner and 4 above the plane, so x and z scale by 4 / 1.5, about 2.67.
    if (v.y > 2.4f && v.x > 0 && v.z > 0) expectVec(lampShadow->GetVertex(i), 0.5f * 4 / 1.5f, 0.01f, 0.5f * 4 / 1.5f);
  }
  // A light outside the scene casts nothing.
  ShadowRef none = dx.CreateShadow(box, sun, 0, 0, 0, 0, 1, 0);
  none->prepareToDraw(house);
  EXPECT_EQ(none->GetFaceCount(), 0);
}

TEST_F(Factories, WrapAssignsTextureCoordinatesByItsKind) {
  // One vertex at (1, 2, 0) with normal (1, 0, 0) in a wrap at the origin
  // looking along z with y up, scale 0.5 and shift 0.25.
  constexpr float pi = std::numbers::pi_v<float>;
  // The vertex (1, 2, 0) lies at distance sqrt(5) from the wrap's origin, which the sphere and
  // sheet cases divide by.
  const float len = std::sqrt(5.0f);
  struct Case {
    int kind;
    float u, v;
  } cases[] = {
      {wrap::Flat, 0.25f + 0.5f * 1, 0.25f - 0.5f * 2},
      {wrap::Cylinder, 0.25f + 0.5f * 0.25f, 0.25f - 0.5f * 2},
      {wrap::Sphere, 0.25f + 0.5f * 0.25f, 0.25f + 0.5f * std::acos(2 / len) / pi},
      {wrap::Chrome, 0.25f + 0.5f * 1, 0.25f + 0.5f * 0.5f},
      {wrap::Sheet, 0.25f + 0.5f * (0.5f + 0.5f / len), 0.25f + 0.5f * (0.5f - 1 / len)},
      {wrap::Box, 0.25f + 0.5f * 0, 0.25f - 0.5f * 2},
  };
  for (const Case& c : cases) {
    MeshBuilder mb;
    mb.AddVertex(1, 2, 0), mb.AddVertex(1, 2, 1), mb.AddVertex(1, 1, 1);
    const int32_t n = mb.AddNormal(1, 0, 0);
    Face f = mb.CreateFace();
    for (int32_t i = 0; i < 3; ++i) f.AddVertexAndNormalIndexed(i, n);
    // The arguments are: kind, origin (0, 0, 0), direction (0, 0, 1), up (0, 1, 0), u and v
    // offsets of 0.25, and u and v scales of 0.5. Only vertex 0 is checked; the other two just
    // make a face.
    WrapRef w = dx.CreateWrap(c.kind, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0.25f, 0.25f, 0.5f, 0.5f, FrameRef{});
    w->Apply(mb);
    float u, v;
    mb.GetTextureCoordinates(0, u, v);
    EXPECT_NEAR(u, c.u, 1e-5) << "kind " << c.kind;
    EXPECT_NEAR(v, c.v, 1e-5) << "kind " << c.kind;
  }
  // Kind 6 is past the six kinds above.
  EXPECT_THROW(dx.CreateWrap(6, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, FrameRef{}), VbError);
  // Here the direction and the up vector are both (0, 1, 0), which leaves no frame to map with.
  EXPECT_THROW(dx.CreateWrap(0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, FrameRef{}), VbError);

  // Relative to a frame: the mesh's frame moved 1 along x is seen from the
  // reference frame, so the flat u grows by 1.
  FrameRef ref = Frame::create(), at = Frame::create(ref);
  at->SetPosition(ref, 1, 0, 0);
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0);
  // The vertex at the origin of the moved frame is at x = 1 in the reference frame; the flat u is
  // 0 + 1 * 1.
  dx.CreateWrap(wrap::Flat, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, ref)->ApplyRelative(at, mb);
  float u, v;
  mb.GetTextureCoordinates(0, u, v);
  EXPECT_FLOAT_EQ(u, 1);
}

TEST_F(Factories, AnimationMovesItsFrameBetweenKeysOverTicks) {
  FrameRef scene = Frame::create(), f = Frame::create(scene);
  AnimationRef a = dx.CreateAnimation();
  a->SetFrame(f);
  a->SetOptions(anim::Open | anim::Linear | anim::Position | anim::Rotation);
  a->AddPositionKey(0, 0, 0, 0);
  a->AddPositionKey(10, 10, 0, 20);
  a->AddRotateKey(0, Quaternion::fromAxisAngle({0, 1, 0}, 0));
  a->AddRotateKey(10, Quaternion::fromAxisAngle({0, 1, 0}, std::numbers::pi_v<float> / 2));
  AnimationSetRef set = dx.CreateAnimationSet();
  set->AddAnimation(a);

  struct Step {
    double ticks;  // added to the set's clock
    float x, z;
    float turned;  // radians about y
  } steps[] = {{2.5, 2.5f, 5, 0.25f}, {2.5, 5, 10, 0.5f}, {5, 10, 20, 1}, {5, 10, 20, 1}};
  for (const Step& s : steps) {
    set->Tick(s.ticks);
    expectVec(f->GetPosition(scene), s.x, 0, s.z);
    Vec3 dir, up;
    f->GetOrientation(scene, dir, up);
    const Vec3 want = rotateAbout({0, 0, 1}, {0, 1, 0}, s.turned * std::numbers::pi / 2);
    expectVec(dir, want.x, want.y, want.z);
  }
  // Closed keys run round; deleting a key leaves the other.
  a->SetOptions(anim::Closed | anim::Linear | anim::Position);
  // Closed keys repeat every 10, so time 12.5 reads as 2.5, giving x = 2.5 and z = 5.
  a->SetTime(12.5);
  expectVec(f->GetPosition(scene), 2.5f, 0, 5);
  // DeleteKey(10) drops the position and rotation keys at time 10, leaving the two keys at time 0,
  // so any time gives the origin.
  a->DeleteKey(10);
  EXPECT_EQ(a->GetKeyCount(), 2);
  a->SetTime(7);
  expectVec(f->GetPosition(scene), 0, 0, 0);
  set->DeleteAnimation(a);
  EXPECT_EQ(set->GetAnimationCount(), 0);
}

TEST_F(Factories, InterpolatorsPutTheValueBetweenTheirKeys) {
  // Frame: position and background.
  auto fi = dx.CreateInterpolatorFrame();
  fi->SetIndex(0), fi->SetPosition(0, 0, 0), fi->SetSceneBackground(0xFF000000u);
  fi->SetIndex(4), fi->SetPosition(8, 4, 0), fi->SetSceneBackground(0xFFFF8000u);
  FrameRef f = Frame::create();
  // Index 1 lies a quarter of the way from key 0 to key 4. The position becomes (2, 1, 0), and the
  // background's red 0xFF / 4 rounds to 0x40 while its green 0x80 / 4 gives 0x20.
  fi->Interpolate(1, *f);
  expectVec(f->GetPosition({}), 2, 1, 0);
  EXPECT_EQ(f->GetSceneBackground(), 0xFF402000u);
  // Step holds key 0's value until index 4 is reached.
  fi->Interpolate(1, *f, anim::Open | anim::Step);
  expectVec(f->GetPosition({}), 0, 0, 0);
  // Past the last key, the value stays at key 4.
  fi->Interpolate(9, *f);
  expectVec(f->GetPosition({}), 8, 4, 0);
  // Closed keys wrap at 4, so index 5 reads as 1.
  fi->Interpolate(5, *f, anim::Closed | anim::Linear);
  expectVec(f->GetPosition({}), 2, 1, 0);

  // Mesh: vertices and colour.
  auto mi = dx.CreateInterpolatorMesh();
  mi->SetIndex(0), mi->SetVertices({{0, 0, 0}, {1, 0, 0}});
  mi->SetIndex(2), mi->SetVertices({{0, 2, 0}, {1, 4, 0}}), mi->SetColor(0xFF00FF00u);
  MeshBuilder mb;
  mb.AddVertex(0, 0, 0), mb.AddVertex(0, 0, 0), mb.AddVertex(7, 7, 7);
  quad(mb, 0, 0, 1);
  // Halfway between keys 0 and 2. The keys hold two vertices, so vertex 2 is left alone; the
  // colour has only the key at 2 and is applied as it stands.
  mi->Interpolate(1, mb);
  expectVec(mb.GetVertex(0), 0, 1, 0);
  expectVec(mb.GetVertex(1), 1, 2, 0);
  expectVec(mb.GetVertex(2), 7, 7, 7);
  EXPECT_EQ(mb.GetFace(0).GetColor(), 0xFF00FF00u);

  // Light, material, texture, viewport.
  auto li = dx.CreateInterpolatorLight();
  li->SetIndex(0), li->SetColor(0xFF000000u), li->SetIndex(1), li->SetColor(0xFFFFFFFFu);
  Light lt(light::Point, 0);
  li->Interpolate(0.5, lt);
  // Halfway from black to white, each channel 0xFF * 0.5 rounds to 0x80.
  EXPECT_EQ(lt.GetColor(), 0xFF808080u);

  auto ai = dx.CreateInterpolatorMaterial();
  ai->SetIndex(0), ai->SetPower(0), ai->SetEmissive(0, 0, 0);
  ai->SetIndex(10), ai->SetPower(20), ai->SetEmissive(1, 0.5f, 0);
  Material m;
  ai->Interpolate(5, m);
  EXPECT_FLOAT_EQ(m.GetPower(), 10);
  expectVec(m.emissive, 0.5f, 0.25f, 0);
  expectVec(m.specular, 1, 1, 1);  // no keys: unchanged

  auto ti = dx.CreateInterpolatorTexture();
  ti->SetIndex(0), ti->SetDecalTransparencyColor(0x000000), ti->SetIndex(2), ti->SetDecalTransparencyColor(0x0000FE);
  Texture tex(QImage(1, 1, QImage::Format_RGB32), QStringLiteral("a.bmp"));
  ti->Interpolate(1, tex);
  // Half of the blue 0xFE gives 0x7F.
  EXPECT_EQ(tex.GetDecalTransparencyColor(), 0x00007Fu);

  auto vi = dx.CreateInterpolatorViewport();
  vi->SetIndex(0), vi->SetField(0.5f), vi->SetBack(100);
  vi->SetIndex(1), vi->SetField(1.0f), vi->SetBack(200);
  Viewport vp(nullptr, nullptr, 0, 0, 10, 10);
  vi->Interpolate(0.25, vp);
  EXPECT_FLOAT_EQ(vp.GetField(), 0.625f);
  EXPECT_FLOAT_EQ(vp.GetBack(), 125);
  // The front clip has no keys and keeps 1, while field and back move a quarter of the way: 0.5 to
  // 1 gives 0.625, and 100 to 200 gives 125.
  EXPECT_FLOAT_EQ(vp.GetFront(), 1);
}

TEST_F(Factories, NamedObjectsAreFoundInTheScene) {
  EXPECT_THROW(dx.GetNamedObject(QStringLiteral("x")), VbError);  // not set up
  FrameRef scene = Frame::create(), a = Frame::create(scene), b = Frame::create(a);
  MeshBuilderRef mb = CreateMeshBuilder();
  LightRef lt = std::make_shared<Light>(light::Point, 0);
  b->AddVisual(mb), b->AddLight(lt);
  a->SetName(QStringLiteral("house")), mb->SetName(QStringLiteral("walls")), lt->SetName(QStringLiteral("lamp"));
  // The search reaches child frames, visuals and lights two levels below the scene root.
  EXPECT_EQ(findNamedObject(scene, QStringLiteral("house")), a);
  EXPECT_EQ(findNamedObject(scene, QStringLiteral("walls")), mb);
  EXPECT_EQ(std::dynamic_pointer_cast<Light>(findNamedObject(scene, QStringLiteral("lamp"))), lt);
  EXPECT_EQ(findNamedObject(scene, QStringLiteral("roof")), nullptr);
  EXPECT_EQ(findNamedObject(scene, QString()), nullptr);  // unnamed objects are not found by ""
}
