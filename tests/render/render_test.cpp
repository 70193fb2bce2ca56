// OpenGL drawing of the retained-mode scene, offscreen and in a window (runs
// under xvfb-run with Mesa).
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTimer>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <algorithm>
#include <cmath>

#include "gl_readback.h"
#include "platform/rm/glrenderer.h"
#include "platform/rm/offscreen.h"
#include "platform/rm/xfile.h"
#include "platform/rm/ui/rmview.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "view3d/dx7support.h"

using namespace hx;
using namespace hx::rm;

namespace {

// The red of a cube face lit head-on: each corner's normal is the average of
// its three faces, 1/sqrt(3) towards the light, plus the ambient 0.4.
const int kLitCubeRed = int(std::lround(255 * (0.4 + 1 / std::sqrt(3.0))));

void expectColour(QRgb got, int r, int g, int b, int tol = 4) {
  EXPECT_NEAR(qRed(got), r, tol) << "red";
  EXPECT_NEAR(qGreen(got), g, tol) << "green";
  EXPECT_NEAR(qBlue(got), b, tol) << "blue";
}

struct Offscreen : testing::Test {
  test::ScriptedUi ui;
  Dx7D3drmSupport dx{ui};
  OffscreenHost host{QSize(200, 160)};
  FrameRef lightFrame;

  void SetUp() override {
    if (!openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
    ASSERT_TRUE(dx.Init(&host));
    dx.Viewport()->SetField(0.5f), dx.Viewport()->SetFront(1), dx.Viewport()->SetBack(100);
    dx.Scene()->SetSceneBackgroundRGB(0.2f, 0.3f, 0.4f);
    dx.Scene()->AddLight(dx.CreateLightRGB(light::Ambient, 0.4f, 0.4f, 0.4f));
    lightFrame = dx.CreateFrame();
    lightFrame->AddLight(dx.CreateLightRGB(light::Directional, 1, 1, 1));
    lightFrame->SetOrientation(dx.Scene(), 0, 0, 1, 0, 1, 0);  // shining away from the camera
  }

  // A red cube of half-size 1 at distance 5 in front of the camera.
  MeshBuilderRef cube(float r = 1, float g = 0, float b = 0) {
    MeshBuilderRef mb = dx.CreateMeshBuilder();
    dx.Cube(*mb, 1);
    mb->SetColorRGB(r, g, b);
    return mb;
  }
  FrameRef place(const MeshBuilderRef& mb, float z) {
    FrameRef f = dx.CreateFrame();
    f->AddVisual(mb);
    f->SetPosition(dx.Scene(), 0, 0, z);
    return f;
  }
  QImage shot() {
    dx.Render(0);
    return host.grabDisplayed();
  }
};

}  // namespace

TEST_F(Offscreen, LitCubeAgainstTheBackground) {
  place(cube(), 5);
  QImage img = shot();
  ASSERT_EQ(img.size(), QSize(200, 160));
  expectColour(img.pixel(100, 80), kLitCubeRed, 0, 0);  // facing the light
  expectColour(img.pixel(3, 3), 51, 77, 102);   // background
  // The light from behind: only the ambient part is left.
  lightFrame->SetOrientation(dx.Scene(), 0, 0, -1, 0, 1, 0);
  img = shot();
  expectColour(img.pixel(100, 80), 102, 0, 0);
  // The cube's front face spans +-1 at distance 4: +-(1/4)/0.5 of the half width.
  expectColour(img.pixel(100 + 45, 80), 102, 0, 0);
  expectColour(img.pixel(100 + 55, 80), 51, 77, 102);
}

TEST_F(Offscreen, PictureIsTheRightWayUp) {
  // A cube above the view axis and one to its right: the picture read back
  // must show them where the viewport's own transform puts them.
  FrameRef up = place(cube(), 8);
  up->SetPosition(dx.Scene(), 0, 2, 8);
  FrameRef right = place(cube(0, 0, 1), 8);
  right->SetPosition(dx.Scene(), 2.5f, 0, 8);
  const QImage img = shot();
  ASSERT_EQ(img.size(), QSize(200, 160));
  struct Case {
    Vec3 at;
    int r, g, b;
  };
  for (const Case& c : {Case{{0, 2, 8}, kLitCubeRed, 0, 0}, Case{{2.5f, 0, 8}, 0, 0, kLitCubeRed}}) {
    const Vec4 s = dx.Viewport()->Transform(c.at);
    const int x = int(s.x / s.w), y = int(s.y / s.w);
    SCOPED_TRACE(testing::Message() << "screen " << x << "," << y);
    expectColour(img.pixel(x, y), c.r, c.g, c.b);
    expectColour(img.pixel(x, 159 - y), c.at.y == 0 ? c.r : 51, c.at.y == 0 ? c.g : 77, c.at.y == 0 ? c.b : 102);
  }
  const Vec4 s = dx.Viewport()->Transform({0, 2, 8});
  EXPECT_LT(s.y / s.w, 80);  // above the axis is the upper half
}

TEST_F(Offscreen, BackFacesAreNotDrawn) {
  MeshBuilderRef mb = dx.CreateMeshBuilder();
  mb->AddVertex(-1, 1, 5), mb->AddVertex(1, 1, 5), mb->AddVertex(1, -1, 5), mb->AddVertex(-1, -1, 5);
  dx.AddFace(*mb, {3, 2, 1, 0});  // counter-clockwise as seen: its back
  mb->GenerateNormals(0, 0);
  dx.Scene()->AddVisual(mb);
  expectColour(shot().pixel(100, 80), 51, 77, 102);
  dx.AddFace(*mb, {0, 1, 2, 3});
  mb->GenerateNormals(0, 0);
  expectColour(shot().pixel(100, 80), 255, 255, 255);
}

TEST_F(Offscreen, GlassBlendsOverWhatIsBehindWhateverTheOrder) {
  // The glass comes first in the builder and the cube after it.
  MeshBuilderRef mb = dx.CreateMeshBuilder();
  mb->AddVertex(-0.5f, 0.5f, 3), mb->AddVertex(0.5f, 0.5f, 3), mb->AddVertex(0.5f, -0.5f, 3),
      mb->AddVertex(-0.5f, -0.5f, 3);
  dx.AddFace2(*mb, {0, 1, 2, 3});
  mb->GenerateNormals(0, 0);
  mb->SetColor(Dx7D3drmSupport::RGBA(1, 1, 1, 0.5f));
  MeshBuilderRef red = cube();
  red->Translate(0, 0, 5);
  mb->AddMeshBuilder(*red);
  dx.Scene()->AddVisual(mb);
  QImage img = shot();
  expectColour(img.pixel(100, 80), 255, 128, 128, 6);
  expectColour(img.pixel(100 + 40, 80), kLitCubeRed, 0, 0);  // beside the glass: the cube alone
  // Two panes one behind the other: both show.
  MeshBuilderRef pane = mb->Clone();
  pane->Empty();
  pane->AddVertex(-0.5f, 0.5f, 2), pane->AddVertex(0.5f, 0.5f, 2), pane->AddVertex(0.5f, -0.5f, 2),
      pane->AddVertex(-0.5f, -0.5f, 2);
  dx.AddFace(*pane, {0, 1, 2, 3});
  pane->GenerateNormals(0, 0);
  pane->SetColor(Dx7D3drmSupport::RGBA(0, 0, 1, 0.5f));
  dx.Scene()->AddVisual(pane);
  img = shot();
  expectColour(img.pixel(100, 80), 128, 64, 191, 8);
}

TEST_F(Offscreen, TranslucentFacesAreSortedFarthestFirst) {
  // In one builder the near blue pane comes before the far white one.
  MeshBuilderRef mb = dx.CreateMeshBuilder();
  for (float z : {2.0f, 3.0f}) {
    const int32_t v = mb->AddVertex(-0.5f, 0.5f, z);
    mb->AddVertex(0.5f, 0.5f, z), mb->AddVertex(0.5f, -0.5f, z), mb->AddVertex(-0.5f, -0.5f, z);
    dx.AddFace(*mb, {v, v + 1, v + 2, v + 3});
  }
  mb->GenerateNormals(0, 0);
  mb->GetFace(0).SetColor(Dx7D3drmSupport::RGBA(0, 0, 1, 0.5f));
  mb->GetFace(1).SetColor(Dx7D3drmSupport::RGBA(1, 1, 1, 0.5f));
  dx.Scene()->AddVisual(mb);
  place(cube(), 5);
  // Red, then white over it, then blue over both. Drawn in builder order the
  // white would land last (191, 128, 191), or be hidden if depth were written.
  expectColour(shot().pixel(100, 80), 128, 64, 191, 8);
}

TEST_F(Offscreen, TextureWithItsTransparentColour) {
  QImage pic(64, 64, QImage::Format_RGB32);
  pic.fill(qRgb(255, 255, 255));
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) pic.setPixel(x, y, qRgb(0, 255, 0));
  auto tex = std::make_shared<Texture>(pic, QStringLiteral("panel.bmp"));
  tex->SetDecalTransparencyColor(Dx7D3drmSupport::RGB(1, 1, 1));
  tex->SetDecalTransparency(true);
  MeshBuilderRef quad = dx.CreateMeshBuilder();
  quad->AddVertex(-1, 1, 3), quad->AddVertex(1, 1, 3), quad->AddVertex(1, -1, 3), quad->AddVertex(-1, -1, 3);
  dx.AddFace(*quad, {0, 1, 2, 3});
  quad->GenerateNormals(0, 0);
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) quad->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
  quad->SetTexture(tex);
  dx.Scene()->AddVisual(quad);
  place(cube(), 8);
  QImage img = shot();
  expectColour(img.pixel(100 + 30, 80), 0, 255, 0);  // right half of the picture
  expectColour(img.pixel(100 - 12, 80), kLitCubeRed, 0, 0);  // see-through white: the cube behind
  expectColour(img.pixel(100 - 50, 80), 51, 77, 102);
}

// A builder of three quarters of a million vertices goes on the GPU a few
// megabytes between pumps, and draws as the same faces split into builders
// small enough to go whole: the wall, and glass before part of it, in two
// colours each.
TEST_F(Offscreen, ALargeBuilderGoesOnTheGpuInPiecesAndDrawsAsSmallOnes) {
  dx.Scene()->SetSceneBackgroundRGB(0, 0, 0);
  constexpr int kRows = 300, kCols = 300, kRowsPerSmall = 40;
  const auto addRow = [](MeshBuilder& mb, int j) {
    for (int i = 0; i < kCols; ++i) {
      const float x = -3 + 0.02f * float(i), y = -3 + 0.02f * float(j);
      const Vec3 c[4] = {{x, y, 0}, {x + 0.02f, y, 0}, {x + 0.02f, y + 0.02f, 0}, {x, y + 0.02f, 0}};
      mb.AddTwoSidedFace(c, (i + j) % 2 ? 0xFFC02020u : 0xFF2040C0u);
      if (i % 2 && j % 3) {
        const Vec3 g[4] = {{x, y, -1}, {x + 0.02f, y, -1}, {x + 0.02f, y + 0.02f, -1}, {x, y + 0.02f, -1}};
        mb.AddTwoSidedFace(g, i % 3 ? 0x8020C020u : 0x80F0F0F0u);
      }
    }
  };
  FrameRef house = dx.CreateFrame();
  house->SetPosition(dx.Scene(), 0, 0, 12);
  MeshBuilderRef large = dx.CreateMeshBuilder();
  for (int j = 0; j < kRows; ++j) addRow(*large, j);
  house->AddVisual(large);
  dx.Render(0);
  const QImage whole = host.grabDisplayed();

  // The same scene prepared by a renderer that holds nothing yet, in the
  // context the host left current.
  GlRenderer fresh;
  std::vector<uint64_t> atPumps{fresh.uploadedBytes()};
  fresh.prepare(*dx.Device(), [&] { atPumps.push_back(fresh.uploadedBytes()); });
  EXPECT_TRUE(fresh.holds(*large));
  ASSERT_GT(atPumps.back(), uint64_t(30) << 20);
  uint64_t most = 0;
  for (size_t k = 1; k < atPumps.size(); ++k) most = std::max(most, atPumps[k] - atPumps[k - 1]);
  EXPECT_LE(most, uint64_t(12) << 20) << "bytes put on the GPU between two pumps";
  fresh.release();

  house->DeleteVisual(large);
  for (int j0 = 0; j0 < kRows; j0 += kRowsPerSmall) {
    MeshBuilderRef small = dx.CreateMeshBuilder();
    for (int j = j0; j < std::min(kRows, j0 + kRowsPerSmall); ++j) addRow(*small, j);
    house->AddVisual(small);
  }
  dx.Render(0);
  const QImage split = host.grabDisplayed();
  EXPECT_EQ(test::differing(whole, split), 0);
  QImage black(whole.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  EXPECT_GT(test::differing(whole, black), 0.25);
}

// A builder filled past one part, drawn, then emptied and filled with a few
// faces draws as a builder that only ever held those: the parts of its
// larger filling are gone from the GPU with it.
TEST_F(Offscreen, ABuilderRefilledSmallerDrawsOnlyWhatItHoldsNow) {
  dx.Scene()->SetSceneBackgroundRGB(0, 0, 0);
  const auto square = [](MeshBuilder& mb, int i, int j, uint32_t colour) {
    const float x = -3 + 0.02f * float(i), y = -3 + 0.02f * float(j);
    const Vec3 c[4] = {{x, y, 0}, {x + 0.02f, y, 0}, {x + 0.02f, y + 0.02f, 0}, {x, y + 0.02f, 0}};
    mb.AddTwoSidedFace(c, colour);
  };
  // Three parts' worth of squares over the whole view, and a few in its middle.
  const auto fillLarge = [&](MeshBuilder& mb) {
    for (int j = 0; j < 300; ++j)
      for (int i = 0; i < 300; ++i) square(mb, i, j, (i + j) % 2 ? 0xFFC02020u : 0xFF2040C0u);
  };
  const auto fillSmall = [&](MeshBuilder& mb) {
    for (int j = 140; j < 160; ++j)
      for (int i = 140; i < 160; ++i) square(mb, i, j, 0xFF20C020u);
  };
  FrameRef house = dx.CreateFrame();
  house->SetPosition(dx.Scene(), 0, 0, 12);
  MeshBuilderRef mb = dx.CreateMeshBuilder();
  fillLarge(*mb);
  size_t corners = 0;
  for (const FaceData& f : mb->faces()) corners += f.corners.size();
  ASSERT_GT(corners, size_t(2) << 18);
  house->AddVisual(mb);
  const QImage large = shot();

  mb->Empty();
  fillSmall(*mb);
  const QImage refilled = shot();

  house->DeleteVisual(mb);
  MeshBuilderRef fresh = dx.CreateMeshBuilder();
  fillSmall(*fresh);
  house->AddVisual(fresh);
  const QImage small = shot();
  EXPECT_EQ(test::differing(refilled, small), 0);
  EXPECT_GT(test::differing(large, small), 0.25);
}

namespace {
struct Spinner : AnimateCallback {
  Dx7D3drmSupport* dx = nullptr;
  int calls = 0;
  void Animate() override {
    ++calls;
    dx->Tick(1.0);
  }
};

// Until the window has been drawn once more than `paints`.
void runUntilPaintedPast(const RmView& view, int paints) {
  ASSERT_TRUE(test::runUntil([&] { return view.paints() > paints; })) << "never drawn";
}

// Until a shown window has been drawn at all.
void runUntilShown(const RmView& view) { runUntilPaintedPast(view, 0); }

aiScene const* loadX(Assimp::Importer& imp, const QString& file) { return imp.ReadFile(file.toStdString(), 0); }
}  // namespace

TEST(RenderWindow, TurningTexturedSceneSavedAsBitmapAndXFile) {
  test::ScriptedUi ui;
  Dx7D3drmSupport dx(ui);
  RmView view;
  view.resize(320, 240);
  view.show();
  runUntilShown(view);
  ASSERT_TRUE(dx.Init(&view));
  dx.Viewport()->SetField(2.0f), dx.Viewport()->SetFront(2.0f), dx.Viewport()->SetBack(500.0f);
  dx.Scene()->SetSceneBackgroundRGB(0, 0, 0);
  dx.Scene()->AddLight(dx.CreateLightRGB(light::Ambient, 0.4f, 0.4f, 0.4f));
  FrameRef lf = dx.CreateFrame();
  lf->AddLight(dx.CreateLightRGB(light::Directional, 1, 1, 1));
  lf->SetOrientation(dx.Scene(), -1, -1, 1, 0, 0, 1);

  test::TempDir dir;
  QImage pic(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) pic.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(200, 180, 90) : qRgb(90, 60, 30));
  ASSERT_TRUE(pic.save(dir.host(QStringLiteral("brick.bmp"))));
  dx.AddSearchPath(dir.stored());
  MeshBuilderRef box = dx.CreateMeshBuilder();
  dx.Cube(*box, 10);
  box->SetTexture(dx.LoadTexture(QStringLiteral("brick.bmp")));
  for (int i = 0; i < 8; ++i) box->SetTextureCoordinates(i, float(i & 1), float((i >> 1) & 1));
  FrameRef house = dx.CreateFrame();
  house->AddVisual(box);
  house->SetPosition(dx.Scene(), 0, 0, 50);
  house->SetRotation(dx.Camera(), 0, 1, 0, 0.05f);
  dx.Render(0);

  Spinner spin;
  spin.dx = &dx;
  dx.SetTimer(spin, 30);
  ASSERT_TRUE(test::runUntil([&] { return spin.calls >= 4; }));
  runUntilPaintedPast(view, view.paints());
  const QImage first = view.grabDisplayed();
  const int callsAtFirst = spin.calls;
  ASSERT_TRUE(test::runUntil([&] { return spin.calls >= callsAtFirst + 4; }));
  runUntilPaintedPast(view, view.paints());
  const QImage second = view.grabDisplayed();
  dx.KillTimer();
  ASSERT_EQ(first.size(), QSize(320, 240));
  EXPECT_NE(qRgb(0, 0, 0), first.pixel(160, 120) & 0xFFFFFF);  // the house is there
  EXPECT_NE(first, second);                                   // and it turns

  // The bitmap of what is shown.
  const QString bmp = dir.stored() + QStringLiteral("scene.bmp");
  dx.SaveScene(bmp);
  EXPECT_TRUE(ui.boxes.empty());
  QFile f(dir.host(QStringLiteral("scene.bmp")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  ASSERT_EQ(b.size(), 54 + 240 * 320 * 3);
  EXPECT_EQ(b.left(2), "BM");
  EXPECT_EQ(quint8(b[18]) | quint8(b[19]) << 8, 320);
  EXPECT_EQ(quint8(b[22]) | quint8(b[23]) << 8, 240);
  EXPECT_EQ(quint8(b[28]), 24);

  // The X files of the scene's builder.
  for (int format : {xof::Text, xof::Binary}) {
    const QString x = dir.host(QStringLiteral("scene%1.x").arg(format));
    saveXFile(*box, x, format, xof::All);
    Assimp::Importer imp;
    const aiScene* sc = loadX(imp, x);
    ASSERT_TRUE(sc) << imp.GetErrorString();
    ASSERT_EQ(sc->mNumMeshes, 1u);
    EXPECT_EQ(sc->mMeshes[0]->mNumFaces, 6u);
  }
  view.closing = [&](Host* h) { dx.HostClosing(h); };
}

TEST(RenderWindow, ShowsWhatTheOffscreenPictureShows) {
  // The same scene in a window and offscreen: a cube above the view axis
  // lands in the upper half of both.
  auto build = [](Dx7D3drmSupport& dx) {
    dx.Viewport()->SetField(0.5f), dx.Viewport()->SetFront(1), dx.Viewport()->SetBack(100);
    dx.Scene()->SetSceneBackgroundRGB(0, 0, 0);
    dx.Scene()->AddLight(dx.CreateLightRGB(light::Ambient, 1, 1, 1));
    MeshBuilderRef mb = dx.CreateMeshBuilder();
    dx.Cube(*mb, 1);
    mb->SetColorRGB(1, 0, 0);
    FrameRef f = dx.CreateFrame();
    f->AddVisual(mb);
    f->SetPosition(dx.Scene(), 0, 2, 8);
    dx.Render(0);
  };
  test::ScriptedUi ui;
  if (!openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
  OffscreenHost host{QSize(200, 160)};
  Dx7D3drmSupport off(ui);
  ASSERT_TRUE(off.Init(&host));
  build(off);
  const QImage offImg = host.grabDisplayed();

  Dx7D3drmSupport dx(ui);
  RmView view;
  view.resize(200, 160);
  view.show();
  runUntilShown(view);
  ASSERT_TRUE(dx.Init(&view));
  view.closing = [&](Host* h) { dx.HostClosing(h); };
  const int paintsBefore = view.paints();
  build(dx);
  runUntilPaintedPast(view, paintsBefore);
  const QImage shown = view.grabDisplayed();
  ASSERT_EQ(shown.size(), QSize(200, 160));
  const Vec4 s = dx.Viewport()->Transform({0, 2, 8});
  const int x = int(s.x / s.w), y = int(s.y / s.w);
  ASSERT_LT(y, 80);
  for (const QImage* img : {&offImg, &shown}) {
    EXPECT_EQ(img->pixel(x, y) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img->pixel(x, 159 - y) & 0xFFFFFF, 0u);
  }
}

// A frame drawn inside a step goes in pieces, the step's pump after each
// (another context current after it), and is the frame the window draws by
// itself; the window then shows it without drawing again until its size or
// its picture changes.
TEST(RenderWindow, AFrameDrawnInAStepIsShownUntilItsSizeOrPictureChanges) {
  test::ScriptedUi ui;
  if (!openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
  Dx7D3drmSupport dx(ui);
  RmView view;
  view.resize(240, 180);
  view.show();
  runUntilShown(view);
  ASSERT_TRUE(dx.Init(&view));
  view.closing = [&](Host* h) { dx.HostClosing(h); };
  dx.Viewport()->SetField(0.5f), dx.Viewport()->SetFront(1), dx.Viewport()->SetBack(100);
  dx.Scene()->SetSceneBackgroundRGB(0, 0, 0);
  dx.Scene()->AddLight(dx.CreateLightRGB(light::Ambient, 1, 1, 1));
  // A wall of 12,800 faces in two colours, and 5,120 faces of glass before
  // its lower half: pieces of both.
  MeshBuilderRef wall = dx.CreateMeshBuilder(), glass = dx.CreateMeshBuilder();
  for (int i = 0; i < 80; ++i)
    for (int j = 0; j < 80; ++j) {
      const float x = -4 + 0.1f * float(i), y = -3 + 0.075f * float(j);
      const Vec3 c[4] = {{x, y, 0}, {x + 0.1f, y, 0}, {x + 0.1f, y + 0.075f, 0}, {x, y + 0.075f, 0}};
      wall->AddTwoSidedFace(c, (i + j) % 2 ? 0xFFC02020u : 0xFF2040C0u);
      if (j < 32) {
        const Vec3 g[4] = {{x, y, -1}, {x + 0.1f, y, -1}, {x + 0.1f, y + 0.075f, -1}, {x, y + 0.075f, -1}};
        glass->AddTwoSidedFace(g, i % 3 ? 0x8020C020u : 0x80F0F0F0u);
      }
    }
  FrameRef house = dx.CreateFrame();
  house->AddVisual(wall);
  house->AddVisual(glass);
  // The window shows the house lower; the step draws it moved.
  house->SetPosition(dx.Scene(), 0, -1, 8);
  {
    const int paints = view.paints();
    dx.Render(0);
    runUntilPaintedPast(view, paints);
  }
  house->SetPosition(dx.Scene(), 0, 0, 8);
  dx.Render(0);

  QOffscreenSurface otherSurface;
  otherSurface.create();
  QOpenGLContext other;
  ASSERT_TRUE(other.create());
  int pumps = 0;
  const auto pump = [&] {
    ++pumps;
    other.makeCurrent(&otherSurface);
  };
  view.prepareBuffers(pump);
  pumps = 0;
  view.prepareDrawing(pump);
  EXPECT_GE(pumps, 8);
  const QImage drawn = test::framebufferOf(view);
  const QImage whole = view.grabDisplayed();
  EXPECT_EQ(test::differing(drawn, whole), 0);
  QImage black(whole.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  EXPECT_GT(test::differing(whole, black), 0.5);

  const struct {
    const char* change;
    std::function<void()> make;
  } rows[] = {
      {"its size", [&] { view.resize(200, 150); }},
      {"its picture", [&] {
         house->SetPosition(dx.Scene(), 0, 1, 8);
         dx.Render(0);
       }},
  };
  for (const auto& row : rows) {
    const int paints = view.paints();
    view.prepareDrawing({});
    // Any update the window asked for is a posted event, run before a timer.
    test::runPastTimersOf(25);
    EXPECT_EQ(view.paints(), paints) << "drawn again before " << row.change << " changed";
    row.make();
    runUntilPaintedPast(view, paints);
  }
}

// The root's further visuals draw like any mesh builder: a mesh group, a
// progressive mesh at low detail and a shadow on a floor.
TEST_F(Offscreen, MeshProgressiveMeshAndShadowAreDrawn) {
  // A green mesh square, 2 wide, facing the camera at distance 5, left of centre.
  MeshRef mesh = dx.CreateMesh();
  mesh->AddGroup(4, 1, 4, {0, 1, 2, 3});
  mesh->SetVertices(0, 0, {{{-1, 1, 0}, {0, 0, -1}}, {{1, 1, 0}, {0, 0, -1}}, {{1, -1, 0}, {0, 0, -1}},
                           {{-1, -1, 0}, {0, 0, -1}}});
  mesh->SetGroupColorRGB(0, 0, 1, 0);
  FrameRef mf = place(mesh, 5);
  mf->SetPosition(dx.Scene(), -1.5f, 0, 5);
  mf->SetName(QStringLiteral("square"));
  // A progressive cube on the right at its lowest detail: one face only, so
  // the cube's front face may or may not be the one left; at full detail it shows.
  ProgressiveMeshRef pm = dx.CreateProgressiveMesh();
  pm->LoadFromMeshBuilder(*cube(0, 0, 1));
  FrameRef pf = place(pm, 5);
  pf->SetPosition(dx.Scene(), 1.5f, 0, 5);
  QImage img = shot();
  EXPECT_GT(qGreen(img.pixel(100 - 30, 80)), 150);
  EXPECT_GT(qBlue(img.pixel(100 + 30, 80)), 150);
  pm->SetFaceDetail(0);
  EXPECT_EQ(pm->GetFaceCount(), 1);
  img = shot();
  EXPECT_GT(qGreen(img.pixel(100 - 30, 80)), 150);

  EXPECT_EQ(dx.GetNamedObject(QStringLiteral("square")), mf);
}

TEST_F(Offscreen, ShadowDarkensThePlaneUnderTheVisual) {
  // A white floor below the camera, a cube above it and the light straight down.
  MeshBuilderRef floor = dx.CreateMeshBuilder();
  const int32_t a = floor->AddVertex(-20, -2, 0), b = floor->AddVertex(20, -2, 0), c = floor->AddVertex(20, -2, 40),
                d = floor->AddVertex(-20, -2, 40);
  dx.AddFace(*floor, {a, d, c, b});
  floor->GenerateNormals(0, 0);
  floor->SetColorRGB(1, 1, 1);
  place(floor, 0);
  MeshBuilderRef box = cube();
  FrameRef bf = place(box, 8);
  bf->SetPosition(dx.Scene(), 0, 1, 8);
  lightFrame->SetOrientation(dx.Scene(), 0, -1, 0, 0, 0, 1);
  const QImage before = shot();
  bf->AddVisual(dx.CreateShadow(box, lightFrame->lights().front(), 0, -2, 0, 0, 1, 0));
  const QImage after = shot();
  // Somewhere on the floor below the cube the picture went dark.
  int darkened = 0;
  for (int y = 100; y < 160; ++y)
    for (int x = 60; x < 140; ++x)
      if (qGray(before.pixel(x, y)) > 150 && qGray(after.pixel(x, y)) < 30) ++darkened;
  EXPECT_GT(darkened, 50);
}
