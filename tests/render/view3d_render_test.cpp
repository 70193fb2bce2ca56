// The 3D view drawn offscreen: every navigation button moves the picture and
// a stop holds it, closing stops the timer, a rebuild keeps the view, and
// the scene picture is saved as a bitmap and printed to PDF (under xvfb-run).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

#include "base/errbox.h"
#include "platform/rm/offscreen.h"
#include "support/run_tool.h"
#include "support/wait_for.h"
#include "view3d/ui/view3dforms.h"
#include "view3d/view3d_fixture.h"

namespace hx {
namespace {

using test::runPastTimersOf;
using test::runUntil;

// Longer than the motion timer's period.
constexpr int kTickBoundMs = 100;

struct ViewRender : test::View3dFixture {
  rm::OffscreenHost surface{QSize(320, 240)};
  test::TempDir out;

  void SetUp() override {
    if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
    View3dFixture::SetUp();
    // The surface has to be attached before CGview builds the scene, so that the scene is drawn
    // onto this 320×240 offscreen surface and shot() can grab it.
    host.surfaceHost = &surface;
    view.CGview();
    ASSERT_TRUE(view.sceneReady());
  }
  // Tests compare whole QImages for equality, so a single changed pixel counts as a moved picture.
  QImage shot() { return surface.grabDisplayed(); }
  // Reads the house frame's direction vector against an empty reference and drops the up vector;
  // the tests compare two such directions by the angle between them.
  rm::Vec3 houseDir() {
    rm::Vec3 d, u;
    view.hold().HouseFrame->GetOrientation({}, d, u);
    return d;
  }
};

// Each of the fourteen motions is tried twice, once turning the house and once turning the camera.
TEST_F(ViewRender, EveryMotionButtonMovesThePicture) {
  const Motion all[] = {Motion::Right,  Motion::Left,      Motion::Up,        Motion::Down,
                        Motion::SlashTopLeft, Motion::SlashBottomRight, Motion::BackslashTopRight,
                        Motion::BackslashBottomLeft, Motion::Forward, Motion::Back, Motion::MoveUp,
                        Motion::MoveDown, Motion::MoveLeft, Motion::MoveRight};
  for (bool house : {true, false}) {
    host.house = house;
    for (Motion m : all) {
      // Stopping the previous motion first makes `before` a still picture, so any change comes
      // from this button alone.
      view.AnimaKill();
      const QImage before = shot();
      view.press(m);
      // Three steps are taken by calling Animate directly, without waiting on the timer, so the
      // test does not depend on timing.
      for (int i = 0; i < 3; ++i) view.Animate();
      EXPECT_NE(shot(), before) << "button " << int(m) << (house ? " turning the house" : " turning the camera");
    }
  }
  view.AnimaKill();
}

TEST_F(ViewRender, TimerTicksUntilStopAndCloseStopsIt) {
  view.press(Motion::Right);
  EXPECT_TRUE(view.dx().timerOn());
  const QImage first = shot();
  const int64_t ticks = view.dx().timerTicks();
  // Waits for three real ticks of the motion timer, counted from the moment the button was
  // pressed.
  ASSERT_TRUE(runUntil([&] { return view.dx().timerTicks() >= ticks + 3; }));
  EXPECT_NE(shot(), first);
  // Pressing the running button a second time stops the motion, so the timer goes off and the tick
  // count freezes.
  view.press(Motion::Right);  // the running button again: stop
  EXPECT_FALSE(view.dx().timerOn());
  const QImage held = shot();
  const int64_t stopped = view.dx().timerTicks();
  // Running the loop past one timer period means a tick that was still pending would have arrived;
  // neither the count nor the picture may change.
  runPastTimersOf(kTickBoundMs);
  EXPECT_EQ(view.dx().timerTicks(), stopped);
  EXPECT_EQ(shot(), held);

  view.press(Motion::Left);
  ASSERT_TRUE(view.dx().timerOn());
  // Closing while a motion runs must stop the timer and reset AnimMode to 0, or a late tick would
  // keep drawing after the close.
  view.close();
  EXPECT_FALSE(view.dx().timerOn());
  EXPECT_EQ(view.AnimMode(), 0);
  const QImage closed = shot();
  const int64_t atClose = view.dx().timerTicks();
  runPastTimersOf(kTickBoundMs);
  EXPECT_EQ(view.dx().timerTicks(), atClose);
  EXPECT_EQ(shot(), closed);
}

// A speed s turns the house by s×0.01 rad per tick: speed 1 gives 0.01 and speed 9 gives 0.09.
// Forward moves 1.0 unit per tick even though the last speed set was 9.
TEST_F(ViewRender, SpeedIsRadiansPerTickAndTranslationsIgnoreIt) {
  struct Case {
    int speed;
    double radians;
  } cases[] = {{1, 0.01}, {9, 0.09}};
  for (const Case& c : cases) {
    host.speedValue = c.speed;
    const rm::Vec3 before = houseDir();
    view.press(Motion::Right);
    view.Animate();
    view.AnimaKill();
    const rm::Vec3 after = houseDir();
    // Rounding can push the dot product just past ±1, where acos gives NaN, so it is clamped
    // first.
    EXPECT_NEAR(std::acos(std::clamp(double(rm::dot(before, after)), -1.0, 1.0)), c.radians, 1e-3) << c.speed;
  }
  const rm::Vec3 p0 = view.hold().HouseFrame->GetPosition({});
  view.press(Motion::Forward);
  view.Animate();
  view.AnimaKill();
  EXPECT_NEAR(rm::length(view.hold().HouseFrame->GetPosition({}) - p0), 1.0, 1e-4);
}

TEST_F(ViewRender, RebuildShowsTheKeptView) {
  view.press(Motion::Down);
  for (int i = 0; i < 5; ++i) view.Animate();
  view.press(Motion::Forward);
  for (int i = 0; i < 5; ++i) view.Animate();
  view.AnimaKill();
  const QImage turned = shot();
  const rm::Vec3 pos = view.hold().HouseFrame->GetPosition({}), dir = houseDir();
  // The one answer the rebuild's question receives is yes; after it, ViewRestore is 1 and the
  // position, the direction and the picture are all unchanged.
  host.confirm = {true};
  view.rebuild();
  EXPECT_EQ(st.ViewRestore, 1);
  const rm::Vec3 pos2 = view.hold().HouseFrame->GetPosition({}), dir2 = houseDir();
  EXPECT_NEAR(rm::length(pos2 - pos), 0, 1e-3);
  EXPECT_NEAR(rm::length(dir2 - dir), 0, 1e-3);
  EXPECT_EQ(shot(), turned);
}

TEST_F(ViewRender, SceneBitmapIsA24BitPictureOfTheWindow) {
  struct Case {
    QString chosen, written;
  } cases[] = {{QStringLiteral("view"), QStringLiteral("view.bmp")}, {QStringLiteral("UP.BMP"), QStringLiteral("UP.BMP")}};
  for (const Case& c : cases) {
    files.files.push_back(out.host(c.chosen));
    outputs.SeSave();
    ASSERT_TRUE(out.exists(c.written)) << c.written.toStdString();
    const QByteArray b = out.read(c.written);
    // 54 bytes is the BMP file header (14) plus the info header (40); byte 28 is the
    // bits-per-pixel field of the info header.
    ASSERT_GT(b.size(), 54);
    EXPECT_EQ(uint8_t(b[28]), 24);  // bits per pixel
    EXPECT_EQ(test::runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), out.host(c.written)}),
              QStringLiteral("BMP3 320 240"));
  }
  // The next proposal is in the folder just used.
  EXPECT_EQ(st.DataDir[2], out.stored());
  // An empty answer stands for a cancelled dialog: nothing is written and no box appears, but the
  // request still proposes TEST.bmp in the folder used last.
  files.files.push_back(std::nullopt);
  outputs.SeSave();
  EXPECT_EQ(files.requests.back().fileName, out.host(QStringLiteral("TEST.bmp")));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ViewRender, UnwritableBitmapReportsAndLeavesNoFile) {
  // A plain file named "plain" sits where the chosen path needs a folder.
  out.write(QStringLiteral("plain"), "x");
  files.files.push_back(out.host(QStringLiteral("plain/view.bmp")));
  outputs.SeSave();
  ASSERT_EQ(ui.boxes.size(), 1u);
  // A folder that is a file is no folder: the write path says so.
  EXPECT_EQ(ui.boxes[0].text, errMessage(err::PathNotFound));
  // Hidden files are listed too, so a leftover temporary file would also make this fail.
  EXPECT_EQ(QDir(out.host()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

TEST_F(ViewRender, PrintGoesToPdfThroughATemporaryPicture) {
  const QString pdf = out.host(QStringLiteral("print.pdf"));
  // The print hands its temporary picture to the print window, and this callback stands in for
  // that window by printing the picture to an A4 PDF. Once the callback returns, the picture must
  // be gone.
  host.onPrint = [&](const QString& file) {
    EXPECT_TRUE(QFile::exists(file));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    FormPrint dlg(printer, frame, ui);
    ASSERT_TRUE(dlg.FilLOAD2(file));
    dlg.PDdsp();
    EXPECT_EQ(dlg.layoutState().paperName, QStringLiteral("Ａ４(縦)"));
    dlg.print();
  };
  outputs.SePrint();
  ASSERT_EQ(host.printed.size(), 1u);
  EXPECT_TRUE(host.printed[0].startsWith(QDir::tempPath()));
  EXPECT_FALSE(QFile::exists(host.printed[0]));  // removed after the print window
  ASSERT_TRUE(QFile::exists(pdf));
  const QString images = test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  // Rows of `pdfimages -list` carry the type "image", so exactly one image of 320×240 must be in
  // the PDF.
  EXPECT_EQ(images.count(QStringLiteral("image")), 1) << images.toStdString();
  EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("image\\s+320\\s+240\\s")))) << images.toStdString();
}

// On a machine without a printer the print asks for a PDF file, proposing
// the plan's name in the scene folder, and prints the picture into it; the
// next print asks again. A file that cannot be written says why.
TEST_F(ViewRender, WithNoPrinterConfiguredThePrintGoesToAPdfFile) {
  // The PDF-file route is taken only when no printer is configured, so the test is skipped
  // otherwise.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  // DataDir[2] is the scene folder, where the PDF proposal TEST.pdf must appear.
  st.DataDir[2] = out.stored();
  QPrinter printer(QPrinter::HighResolution);
  host.onPrint = [&](const QString& file) {
    FormPrint dlg(printer, frame, ui);
    dlg.pdfProposal = host.pdfProposal;
    ASSERT_TRUE(dlg.FilLOAD2(file));
    dlg.PDdsp();
    // The first print goes to a writable file and the second to a missing folder; each print asks
    // for its own file, which makes two requests.
    files.files = {out.host(QStringLiteral("scene.pdf"))};
    dlg.print();
    files.files = {out.host(QStringLiteral("no/such/folder/scene.pdf"))};
    dlg.print();
  };
  outputs.SePrint();
  ASSERT_EQ(files.requests.size(), 2u);
  for (const FileDialogRequest& r : files.requests) {
    EXPECT_EQ(r.title, QStringLiteral("PDFファイルに印刷"));
    EXPECT_EQ(r.fileName, out.host(QStringLiteral("TEST.pdf")));
  }
  const QString images =
      test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out.host(QStringLiteral("scene.pdf"))});
  EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("image\\s+320\\s+240\\s")))) << images.toStdString();
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The failed print shows one box carrying the error number and the PathNotFound message, and
  // creates no folder along the way.
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("ｴﾗｰ: '76' - ") + errMessage(err::PathNotFound) + u'.');
  EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ｴﾗｰ: 印刷"));
  EXPECT_FALSE(out.exists(QStringLiteral("no")));
  // After the failure the pointer must be back to the default one.
  EXPECT_EQ(ui.current, Pointer::Default);
}

// A second print while the first one's window is open (of this program or
// another copy) keeps to its own picture and leaves the first one's alone.
TEST_F(ViewRender, PrintsAtOnceKeepTheirOwnPictures) {
  std::vector<QString> printed;
  host.onPrint = [&](const QString& file) {
    printed.push_back(file);
    // The second print runs inside the first one's callback while the first picture still exists,
    // so each needs its own temporary file. Each file must still be a 320×240 picture when its own
    // callback reads it, and both must be removed afterwards.
    if (printed.size() == 1) outputs.SePrint();
    EXPECT_EQ(QImage(file).size(), QSize(320, 240)) << printed.size();
  };
  outputs.SePrint();
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[0], printed[1]);
  for (const QString& f : printed) EXPECT_FALSE(QFileInfo::exists(f));
}

}  // namespace
}  // namespace hx
