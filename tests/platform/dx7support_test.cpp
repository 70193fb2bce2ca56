// The 3D support object without a display: primitives against hand-computed
// geometry, colours, set-up and release, the timer and the full-screen members.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

#include "base/vb.h"
#include "platform/rm/headlesshost.h"
#include "support/expect_diag.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "view3d/dx7support.h"

using namespace hx;
using namespace hx::rm;
using hx::test::ScriptedUi;

namespace {

void expectVec(const Vec3& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

std::vector<int32_t> corners(MeshBuilder& mb, int32_t f) {
  std::vector<int32_t> out;
  Face face = mb.GetFace(f);
  for (int32_t i = 0; i < face.GetVertexCount(); ++i) out.push_back(face.GetVertexIndex(i));
  return out;
}

struct Support : testing::Test {
  ScriptedUi ui;
  Dx7D3drmSupport dx{ui};
  HeadlessHost host;
};

const QString kNoRuntime = QStringLiteral("DirectXﾗﾝﾀｲﾑがｲﾝｽﾄｰﾙされていない可能性があります。");

}  // namespace

TEST_F(Support, AddFaceAndAddFace2) {
  MeshBuilder mb;
  for (int i = 0; i < 3; ++i) mb.AddVertex(float(i), float(i * i), 0);
  EXPECT_EQ(dx.AddFace(mb, {0, 1, 2}), 0);
  EXPECT_EQ(mb.GetNormalCount(), 1);
  expectVec(mb.GetNormal(0), 0, 0, 0);  // filled in later by the caller
  EXPECT_EQ(dx.AddFace2(mb, std::vector<int32_t>{2, 0, 1}), 2);
  EXPECT_EQ(mb.GetFaceCount(), 3);
  EXPECT_EQ(mb.GetNormalCount(), 3);
  EXPECT_EQ(corners(mb, 1), (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(corners(mb, 2), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(mb.GetFace(1).GetNormalIndex(0), 1);
  EXPECT_EQ(mb.GetFace(2).GetNormalIndex(2), 2);
  EXPECT_THROW(dx.AddFace(mb, {0, 1, 7}), VbError);
}

TEST_F(Support, CubeVerticesFacesAndNormals) {
  MeshBuilder mb;
  float b = 2, c = 3;
  dx.Cube(mb, 1, b, c);
  ASSERT_EQ(mb.GetVertexCount(), 8);
  ASSERT_EQ(mb.GetFaceCount(), 6);
  const float v[8][3] = {{1, 2, -3}, {1, -2, -3}, {-1, -2, -3}, {-1, 2, -3},
                         {1, 2, 3},  {1, -2, 3},  {-1, -2, 3},  {-1, 2, 3}};
  for (int i = 0; i < 8; ++i) expectVec(mb.GetVertex(i), v[i][0], v[i][1], v[i][2]);
  const std::vector<int32_t> f[6] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4},
                                     {4, 5, 1, 0}, {0, 3, 7, 4}, {1, 5, 6, 2}};
  // Normals generated with flags 0 average the three faces at each corner:
  // the corner's diagonal, whatever the half-sizes.
  const float d = float(1 / std::sqrt(3.0));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(corners(mb, i), f[i]);
    for (int k = 0; k < 4; ++k) {
      Vec3 p, n;
      mb.GetFace(i).GetVertex(k, p, n);
      expectVec(n, std::copysign(d, p.x), std::copysign(d, p.y), std::copysign(d, p.z));
    }
  }
  // Omitted or zero half-sizes become r1, also in the caller's variables.
  float zero = 0, zero2 = 0;
  dx.Cube(mb, 0.5f, zero, zero2);
  EXPECT_EQ(zero, 0.5f);
  EXPECT_EQ(zero2, 0.5f);
  dx.Cube(mb, 4);
  expectVec(mb.GetVertex(6), -4, -4, 4);
  EXPECT_EQ(mb.GetFaceCount(), 6);
}

TEST_F(Support, CylinderRingsCapsAndCone) {
  MeshBuilder mb;
  dx.Cylinder(mb, 4, 1, 2, 2);
  ASSERT_EQ(mb.GetVertexCount(), 8);
  ASSERT_EQ(mb.GetFaceCount(), 6);
  const float c1 = float(std::cos(1.5707963)), s1 = float(std::sin(1.5707963));
  expectVec(mb.GetVertex(0), 1, 1, 0);
  expectVec(mb.GetVertex(1), 2, -1, 0);
  expectVec(mb.GetVertex(2), c1, 1, s1);
  expectVec(mb.GetVertex(3), 2 * c1, -1, 2 * s1);
  expectVec(mb.GetVertex(4), -1, 1, 0);
  expectVec(mb.GetVertex(7), 0, -1, -2);
  EXPECT_EQ(corners(mb, 0), (std::vector<int32_t>{1, 0, 2, 3}));
  EXPECT_EQ(corners(mb, 3), (std::vector<int32_t>{7, 6, 0, 1}));
  EXPECT_EQ(corners(mb, 4), (std::vector<int32_t>{6, 4, 2, 0}));  // top cap
  EXPECT_EQ(corners(mb, 5), (std::vector<int32_t>{1, 3, 5, 7}));  // bottom cap
  expectVec(mb.GetFace(4).GetNormal(), 0, 1, 0);
  expectVec(mb.GetFace(5).GetNormal(), 0, -1, 0);

  dx.Cylinder(mb, 12, 0, 0, 5);
  EXPECT_EQ(mb.GetVertexCount(), 0);
  // A cone: the bottom ring shrinks to a tiny radius and gets no cap.
  dx.Cylinder(mb, 6, 1, 0, 2);
  EXPECT_EQ(mb.GetVertexCount(), 12);
  EXPECT_EQ(mb.GetFaceCount(), 7);
  expectVec(mb.GetVertex(1), 0.00001f, -1, 0, 1e-9f);
  EXPECT_THROW(dx.Cylinder(mb, 20000, 1, 1, 1), VbError);  // indices past 32767
}

TEST_F(Support, FreeColumnPrismPyramidAndDegenerateCases) {
  const std::vector<float> square{0, 0, 1, 0, 1, 1, 0, 1};
  MeshBuilder mb;
  dx.FreeColumn(mb, &square, nullptr, 2, 0);
  ASSERT_EQ(mb.GetVertexCount(), 8);
  ASSERT_EQ(mb.GetFaceCount(), 6);
  expectVec(mb.GetVertex(0), 0, 1, 0);
  expectVec(mb.GetVertex(1), 0, -1, 0);
  expectVec(mb.GetVertex(4), 1, 1, 1);
  expectVec(mb.GetVertex(7), 0, -1, 1);
  EXPECT_EQ(corners(mb, 0), (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(corners(mb, 3), (std::vector<int32_t>{6, 7, 1, 0}));
  EXPECT_EQ(corners(mb, 4), (std::vector<int32_t>{0, 2, 4, 6}));
  EXPECT_EQ(corners(mb, 5), (std::vector<int32_t>{7, 5, 3, 1}));
  // Crease 0 with flags 3: every face flat.
  Vec3 p, n;
  mb.GetFace(0).GetVertex(0, p, n);
  expectVec(n, 0, 0, 1);
  mb.GetFace(4).GetVertex(1, p, n);
  expectVec(n, 0, -1, 0);

  // The same outline given twice, or with its first point repeated, builds the same.
  const std::vector<float> closed{0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  MeshBuilder other;
  dx.FreeColumn(other, &closed, &square, 2, 0);
  ASSERT_EQ(other.GetVertexCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(other.GetVertex(i), mb.GetVertex(i));
  dx.FreeColumn(other, nullptr, &closed, 2, 0);
  EXPECT_EQ(other.GetFaceCount(), 6);

  dx.FreeColumn(mb, &square, &square, 0, 0);
  EXPECT_EQ(mb.GetVertexCount(), 0);

  // A one-point top outline: a pyramid with its apex at vertex 0.
  const std::vector<float> apex{0.5f, 0.5f};
  dx.FreeColumn(mb, &apex, &square, 2, 0);
  ASSERT_EQ(mb.GetVertexCount(), 5);
  expectVec(mb.GetVertex(0), 0.5f, 1, 0.5f);
  expectVec(mb.GetVertex(3), 1, -1, 1);
  EXPECT_EQ(corners(mb, 0), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(corners(mb, 4), (std::vector<int32_t>{4, 3, 2, 1}));

  // A bottom outline shorter than the top one fails.
  const std::vector<float> tri{0, 0, 1, 0, 1, 1};
  {
    test::ExpectSlips slips;  // malformed outlines are failure 9
    EXPECT_THROW(dx.FreeColumn(mb, &square, &tri, 2, 0), VbError);
    EXPECT_THROW(dx.FreeColumn(mb, nullptr, nullptr, 2, 0), VbError);
  }
}

TEST_F(Support, OtherSolids) {
  MeshBuilder mb;
  // Sphere: 2 poles and (m - 1) rings of n; the bottom pole at -r2.
  float r2 = 0, r3 = 0;
  dx.Sphere(mb, 8, 1, r2, r3);
  EXPECT_EQ(mb.GetVertexCount(), 2 + 3 * 8);
  EXPECT_EQ(mb.GetFaceCount(), 8 + 2 * 8 + 8);
  expectVec(mb.GetVertex(1), 0, -1, 0, 1e-6f);
  EXPECT_EQ(r2, 1.0f);
  // Prism and Sphere want an empty builder.
  dx.Prism(mb, 6, 1, 1, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "d3dPrism");
  EXPECT_EQ(mb.GetVertexCount(), 26);
  MeshBuilder prism;
  dx.Prism(prism, 6, 1, 0, 2);  // a pyramid: apex and a ring, base face
  EXPECT_EQ(prism.GetVertexCount(), 7);
  EXPECT_EQ(prism.GetFaceCount(), 7);
  expectVec(prism.GetVertex(0), 0, -1, 0);
  // Rotator: a last point equal to the first closes the profile.
  const std::vector<float> profile{1, 0, 2, 1, 1, 2, 1, 0};
  dx.Rotator(mb, 5, profile);
  EXPECT_EQ(mb.GetVertexCount(), 15);
  EXPECT_EQ(mb.GetFaceCount(), 15);
  const std::vector<float> open{1, 0, 2, 1, 1, 2};
  dx.Rotator(mb, 5, open);
  EXPECT_EQ(mb.GetFaceCount(), 10);
  // Spline: n = 1 gives two samples at the start.
  const std::vector<float> pts{0, 0, 1, 0, 1, 1, 0, 0};
  const std::vector<float> s = dx.Spline(pts, 1);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0], 0, 1e-6);
  EXPECT_NEAR(s[3], 0, 1e-5);
  {
    test::ExpectSlips slips;  // too few points is failure 9
    EXPECT_THROW(dx.Spline({1, 1}, 4), VbError);
  }
  // Rotate: (1, 0, 0) about y by pi/2 lands on the z axis.
  MeshBuilder one;
  one.AddVertex(1, 0, 0), one.AddVertex(0, 1, 0), one.AddVertex(0, 0, 1);
  dx.AddFace(one, {0, 1, 2});
  dx.Rotate(one, 0, 1, 0, float(M_PI / 2));
  const Vec3 r = one.GetVertex(0);
  EXPECT_NEAR(std::abs(r.z), 1, 1e-6);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_EQ(one.GetFaceCount(), 1);
}

TEST(SupportColours, PackedValues) {
  EXPECT_EQ(Dx7D3drmSupport::RGB(1, 1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(Dx7D3drmSupport::RGBA(1, 0, 0, 0.6f), 0x99FF0000u);
  EXPECT_EQ(Dx7D3drmSupport::QBColor(12), 0xFFFF0000u);
  EXPECT_EQ(Dx7D3drmSupport::QBColor(7), 0xFFC0C0C0u);
  EXPECT_EQ(Dx7D3drmSupport::VBColor(0x00FF8000u), 0xFF0080FFu);  // low byte red
  float r, g, b, a;
  Dx7D3drmSupport::GetRGBA(0x80FF0000u, r, g, b, a);
  EXPECT_EQ(r, 1.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_NEAR(a, 128 / 255.0, 1e-6);
}

TEST_F(Support, InitBuildsSceneCameraDeviceAndViewport) {
  ASSERT_TRUE(dx.Init(&host));
  EXPECT_TRUE(dx.Initialized());
  ASSERT_TRUE(dx.Scene());
  ASSERT_TRUE(dx.Camera());
  EXPECT_EQ(dx.Camera()->GetParent(), dx.Scene());
  EXPECT_EQ(dx.Device()->GetGuid(), "IID_IDirect3DRGBDevice");
  EXPECT_EQ(dx.Device()->GetWidth(), 320);
  EXPECT_EQ(dx.Device()->quality, 137);
  EXPECT_EQ(dx.Device()->textureQuality, 1);
  EXPECT_EQ(dx.CreateFrame()->GetParent(), dx.Scene());
  EXPECT_EQ(dx.CreateFrame(nullptr)->GetParent(), nullptr);
  EXPECT_TRUE(ui.boxes.empty());
  dx.Render(1);
  EXPECT_EQ(host.presents, 1);
}

TEST_F(Support, InitFailureShowsOneMessageAndLeavesNothing) {
  host.gl = false;
  EXPECT_FALSE(dx.Init(&host));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kNoRuntime);
  EXPECT_EQ(ui.boxes[0].style, mb::OkOnly | mb::Exclamation);
  EXPECT_FALSE(dx.Initialized());
  EXPECT_FALSE(dx.Scene());
  EXPECT_FALSE(dx.Init(nullptr));
  EXPECT_FALSE(dx.Init(&host, QStringLiteral("IID_Unknown")));
  EXPECT_EQ(ui.boxes.size(), 3u);
}

TEST_F(Support, ResizeKeepsCameraAndSettings) {
  ASSERT_TRUE(dx.Init(&host));
  dx.Viewport()->SetField(2), dx.Viewport()->SetFront(2), dx.Viewport()->SetBack(500);
  dx.Camera()->SetPosition(nullptr, 1, 2, 3);
  dx.Device()->quality = 99;
  const FrameRef camera = dx.Camera();
  host.size = QSize(640, 480);
  ASSERT_TRUE(dx.ResizeDevice());
  EXPECT_EQ(dx.Device()->GetWidth(), 640);
  EXPECT_EQ(dx.Viewport()->GetHeight(), 480);
  EXPECT_EQ(dx.Camera(), camera);
  EXPECT_EQ(dx.Viewport()->GetField(), 2.0f);
  EXPECT_EQ(dx.Viewport()->GetBack(), 500.0f);
  EXPECT_EQ(dx.Device()->quality, 99);
  // A size no device can have keeps the old device.
  host.size = QSize(0, 10);
  const DeviceRef before = dx.Device();
  EXPECT_FALSE(dx.ResizeDevice());
  EXPECT_EQ(dx.Device(), before);
}

TEST_F(Support, NothingRunsOnReleasedObjectsAfterQuit) {
  ASSERT_TRUE(dx.Init(&host));
  dx.HideCursor();
  dx.HideCursor();
  dx.ShowCursor();  // hiding twice counts once
  EXPECT_FALSE(host.cursorHidden);
  dx.HideCursor();
  EXPECT_TRUE(host.cursorHidden);
  dx.Quit();
  EXPECT_FALSE(host.cursorHidden);
  dx.Quit();  // twice is harmless
  EXPECT_FALSE(dx.Initialized());
  // The window is still known in window mode; nothing may touch the released objects.
  const int presents = host.presents;
  dx.Render(1);
  dx.Tick(1);
  EXPECT_FALSE(dx.ResizeDevice());
  EXPECT_FALSE(dx.SelectDevice(QStringLiteral("IID_IDirect3DRGBDevice")));
  EXPECT_EQ(host.presents, presents);
  dx.SaveScene(QStringLiteral("/nonexistent/x.bmp"));
  EXPECT_EQ(ui.boxes.size(), 1u);  // reported, not crashed
}

TEST_F(Support, TickMovesFramesAndRenders) {
  dx.Tick(1);  // before set-up: nothing
  ASSERT_TRUE(dx.Init(&host));
  FrameRef house = dx.CreateFrame();
  house->SetRotation(dx.Camera(), 0, 1, 0, 0.05f);
  dx.Tick(1.0);
  dx.Tick(1.0);
  Vec3 dir, up;
  house->GetOrientation(nullptr, dir, up);
  EXPECT_NEAR(dir.x, std::sin(0.1), 1e-5);
  EXPECT_EQ(host.presents, 2);
}

namespace {
struct Counter : AnimateCallback {
  Dx7D3drmSupport* dx = nullptr;
  int calls = 0, stopAt = 0;
  bool fail = false;
  void Animate() override {
    ++calls;
    if (fail) raise(err::Overflow);
    if (calls == stopAt) dx->KillTimer();
  }
};

using test::runPastTimersOf;
using test::runUntil;
}  // namespace

TEST_F(Support, TimerTicksFromTheEventLoopUntilKilled) {
  ASSERT_TRUE(dx.Init(&host));
  Counter cb;
  cb.dx = &dx;
  cb.stopAt = 4;
  dx.SetTimer(cb, 30);  // returns at once
  // The slots keep their period: a timer due just before the fourth slot
  // fires before it, whenever the event loop comes round.
  QObject guard;
  int callsBeforeThreePeriods = -1;
  QTimer::singleShot(89, Qt::PreciseTimer, &guard, [&] { callsBeforeThreePeriods = cb.calls; });
  EXPECT_EQ(cb.calls, 0);
  EXPECT_TRUE(dx.timerOn());
  EXPECT_TRUE(runUntil([&] { return !dx.timerOn() && callsBeforeThreePeriods >= 0; }));
  EXPECT_EQ(cb.calls, 4);  // stopped from inside the callback
  EXPECT_LE(callsBeforeThreePeriods, 3);
  runPastTimersOf(100);
  EXPECT_EQ(cb.calls, 4);

  // A second SetTimer replaces the first; Quit stops it.
  Counter a, b;
  dx.SetTimer(a, 30);
  dx.SetTimer(b, 30);
  EXPECT_TRUE(runUntil([&] { return b.calls > 0; }));
  EXPECT_EQ(a.calls, 0);
  dx.Quit();
  const int seen = b.calls;
  runPastTimersOf(100);
  EXPECT_EQ(b.calls, seen);
  EXPECT_THROW(dx.SetTimer(b, 0), VbError);
}

TEST_F(Support, FailingAnimateStopsTheMotionAndIsReported) {
  ASSERT_TRUE(dx.Init(&host));
  Counter cb;
  cb.fail = true;
  dx.SetTimer(cb, 10);
  EXPECT_TRUE(runUntil([&] { return cb.calls > 0; }));
  runPastTimersOf(100);
  EXPECT_EQ(cb.calls, 1);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// A tick comes from the event loop, which may run inside a step's pump: its
// failure is reported once the step is over, not inside it.
TEST_F(Support, AFailingTickInsideAStepIsReportedAfterIt) {
  ASSERT_TRUE(dx.Init(&host));
  Counter cb;
  cb.fail = true;
  dx.SetTimer(cb, 10);
  size_t boxesInStep = 0;
  ui.onPump = [&] {
    EXPECT_TRUE(runUntil([&] { return cb.calls > 0; }));
    boxesInStep = ui.boxes.size();
  };
  ui.letWindowsPaint();
  ui.onPump = nullptr;
  EXPECT_EQ(cb.calls, 1);
  EXPECT_EQ(boxesInStep, 0u);
  ui.runInput();
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// A switch lets the windows paint while the window system changes mode, and
// the user's input meanwhile is refused: a close would take the device from
// under it.
TEST_F(Support, FullScreenSwitchesTakeNoInput) {
  ASSERT_TRUE(dx.Init(&host));
  for (const bool toFull : {true, false}) {
    SCOPED_TRACE(toFull);
    const int pumps = ui.pumps;
    ui.droppedInput = 0;
    ui.onPump = [&] { ui.sendInput([&] { dx.Quit(); }); };
    const bool switched = toFull ? dx.SwitchToFull(640, 480, 16) : dx.SwitchToNormal();
    ui.onPump = nullptr;
    EXPECT_TRUE(switched);
    ASSERT_GT(ui.pumps, pumps);
    EXPECT_EQ(ui.droppedInput, ui.pumps - pumps);
    EXPECT_EQ(dx.IsFullScreen(), toFull);
    EXPECT_TRUE(dx.Initialized());
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Support, FullScreenMembers) {
  EXPECT_FALSE(dx.SwitchToFull(640, 480, 16));  // no window
  EXPECT_FALSE(dx.SwitchToNormal());
  ASSERT_TRUE(dx.Init(&host));
  EXPECT_TRUE(dx.SwitchToNormal());  // already window mode
  dx.DrawText(1, 2, QStringLiteral("x"));
  EXPECT_TRUE(dx.Device()->backText.empty());
  EXPECT_FALSE(dx.BackSurface());

  const QRect before = host.outer;
  ASSERT_TRUE(dx.SwitchToFull(640, 480, 16));
  EXPECT_TRUE(dx.IsFullScreen());
  EXPECT_TRUE(host.full);
  EXPECT_TRUE(dx.BackSurface());
  EXPECT_TRUE(dx.SwitchToFull(800, 600, 16));  // already: unchanged
  EXPECT_EQ(dx.Device()->GetWidth(), 640);
  EXPECT_EQ(dx.Device()->bufferCount, 2);
  EXPECT_TRUE(dx.ResizeDevice());  // full screen: nothing to do
  dx.DrawText(5, 6, QStringLiteral("text"));
  EXPECT_TRUE(dx.Device()->shownText.empty());
  dx.Flip();
  ASSERT_EQ(dx.Device()->shownText.size(), 1u);

  host.outer = QRect(0, 0, 1280, 1024);
  ASSERT_TRUE(dx.SwitchToNormal());
  EXPECT_FALSE(host.full);
  EXPECT_EQ(host.outer, before);
  EXPECT_EQ(dx.Device()->bufferCount, 1);
  EXPECT_TRUE(ui.boxes.empty());

  // After InitFull there is no way back to a window.
  ASSERT_TRUE(dx.InitFull(&host, 640, 480, 16));
  EXPECT_FALSE(dx.SwitchToNormal());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("ノーマル・ウィンドウ・モードへの切り替えに失敗しました。"));
  EXPECT_FALSE(dx.Initialized());
  EXPECT_FALSE(dx.Scene());
}

TEST_F(Support, AWindowWithoutGlIsNeverMadeFullScreen) {
  // A window that cannot show GL gets no device, so covering the screen with
  // it would only show an empty window (on the offscreen platform it crashes).
  struct Recording : HeadlessHost {
    int coverings = 0;
    void setFullScreen(bool on) override {
      coverings += on;
      HeadlessHost::setFullScreen(on);
    }
  } window;
  window.gl = false;
  EXPECT_FALSE(dx.Init(&window));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kNoRuntime);
  // The failed set-up keeps the window; switching to full screen fails back to
  // the empty state.
  EXPECT_FALSE(dx.SwitchToFull(640, 480, 16));
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[1].text, QStringLiteral("ノーマル・ウィンドウ・モードへの切り替えに失敗しました。"));
  EXPECT_EQ(ui.boxes[2].text, QStringLiteral("フルスクリーン・モードへの切り替えに失敗しました"));
  EXPECT_FALSE(dx.InitFull(&window, 640, 480, 16));
  ASSERT_EQ(ui.boxes.size(), 4u);
  EXPECT_EQ(ui.boxes[3].text, QStringLiteral("Direct3Dを初期化できません。"));
  EXPECT_EQ(window.coverings, 0);
  EXPECT_FALSE(window.full);
  EXPECT_FALSE(dx.Initialized());
  EXPECT_FALSE(dx.IsFullScreen());
}

TEST_F(Support, TexturesLoadOncePerFileAlongTheSearchPath) {
  hx::test::TempDir dir;
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::white);
  ASSERT_TRUE(img.save(dir.host(QStringLiteral("w.bmp"))));
  EXPECT_THROW(dx.LoadTexture(QStringLiteral("w.bmp")), VbError);  // before set-up
  ASSERT_TRUE(dx.Init(&host));
  dx.AddSearchPath(dir.stored());
  const TextureRef a = dx.LoadTexture(QStringLiteral("w.bmp"));
  const TextureRef b = dx.LoadTexture(dir.stored() + QStringLiteral("w.bmp"));
  EXPECT_EQ(a, b);
  a->SetDecalTransparencyColor(Dx7D3drmSupport::RGB(1, 1, 1));
  a->SetDecalTransparency(true);
  EXPECT_EQ(qAlpha(b->keyedImage().pixel(3, 3)), 0);
  try {
    dx.LoadTexture(QStringLiteral("missing.bmp"));
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::FileNotFound);
  }
}
