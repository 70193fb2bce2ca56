// The part picker: measuring, the size boxes, the commit and "DXFInfo.tmp",
// the restore, cancelling a read, and files it must refuse.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/state.h"
#include "base/errbox.h"
#include "base/filefault.h"
#include "base/filesets.h"
#include "base/notesdir.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "dxf/dxftext.h"
#include "dxf/partpicker.h"
#include "plan/dxfinfo.h"
#include "plan/fileset.h"
#include "dxf_fixture.h"
#include "platform/filedialogs.h"
#include "support/hostile_folder.h"
#include "support/kill_at_step.h"
#include "support/readonly_folder.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using test::entities;
using test::faceEntity;

class Dialogs : public DialogBackend {
 public:
  std::deque<std::optional<QString>> files;
  int shown = 0;
  std::optional<QString> fileDialog(const FileDialogRequest&) override {
    ++shown;
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
  }
  std::optional<uint32_t> colorDialog(uint32_t, bool) override { return {}; }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return {}; }
};

// The box (0, 0, 0)-(x, y, z) as two faces: its bottom and its back.
QByteArray boxPart(double x, double y, double z, double x0 = 0, double y0 = 0, double z0 = 0) {
  return entities(faceEntity("0", 0, {x0, y0, z0, x, y0, z0, x, y, z0, x0, y, z0}) +
                  faceEntity("0", 0, {x0, y, z0, x, y, z0, x, y, z, x0, y, z}));
}

class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    st.AppDir = dir.stored();
    st.ModuleLen = 1820;
    dialog.setBackend(&dialogs);
  }
  ~PickerTest() override { setFileFaultHook({}); }
  std::unique_ptr<dxf::FormDXF> open() {
    auto f = std::make_unique<dxf::FormDXF>(st, state, ui, dialog);
    f->window = &window;
    f->load();
    return f;
  }
  // Chooses a part file holding `bytes` in a fresh window.
  std::unique_ptr<dxf::FormDXF> choose(const QByteArray& bytes, const QString& name = QStringLiteral("part.dxf")) {
    dir.write(name, bytes);
    auto f = open();
    dialogs.files.push_back(dir.host(name));
    f->DXFFIL();
    return f;
  }
  QStringList infoLines() const {
    QStringList l = QString::fromLatin1(dir.read(QStringLiteral("DXFInfo.tmp"))).split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
  }
  test::TempDir dir;
  AppState st;
  dxf::DxfPickerState state;
  test::ScriptedUi ui;
  QObject window;  // the picker's window, the one that takes input during a read
  Dialogs dialogs;
  LeadDlg dialog;
};

TEST_F(PickerTest, AFirstShowingIsEmpty) {
  auto f = open();
  EXPECT_FALSE(dir.exists(QStringLiteral("DXFInfo.tmp")));  // a showing writes nothing
  EXPECT_EQ(f->Label1, QStringLiteral("0"));
  EXPECT_EQ(f->Label8, QStringLiteral("X="));
  EXPECT_EQ(f->Text1[2], QStringLiteral("0"));
  EXPECT_FALSE(f->commitEnabled);
}

TEST_F(PickerTest, MeasuringAPart) {
  auto f = choose(boxPart(1200, 600, 2400));
  EXPECT_EQ(f->Label1, QStringLiteral("2"));
  EXPECT_EQ(f->Label7, dir.host(QStringLiteral("part.dxf")));
  EXPECT_EQ(f->Label8, QStringLiteral("X=0～1200"));
  EXPECT_EQ(f->Label9, QStringLiteral("Y=0～600"));
  EXPECT_EQ(f->Label10, QStringLiteral("H=0～2400"));
  EXPECT_EQ(f->Text1, (std::array<QString, 3>{"1200", "600", "2400"}));
  EXPECT_TRUE(f->commitEnabled);
  EXPECT_EQ(state.ReadState, 0);
  EXPECT_EQ(ui.current, Pointer::Default);
  // Wire previews (no picture beside the file): the bottom face drawn in the
  // default colour inside the large plan box.
  const QImage& plan = f->boxes[dxf::Plan].surface();
  EXPECT_EQ(plan.pixel(0, 0), qRgb(230, 192, 128));
  EXPECT_EQ(plan.pixel(plan.width() - 1, plan.height() - 1), qRgb(192, 192, 192));  // the squaring strip
}

// ---- previews

// Whether a pixel within two of the point at fractions (fx, fy) of the box
// has colour c.
bool inkNear(const QImage& surface, double fx, double fy, QRgb c) {
  const QImage img = surface.convertToFormat(QImage::Format_RGB32);
  const int cx = int(fx * img.width()), cy = int(fy * img.height());
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x)
      if (img.valid(x, y) && img.pixel(x, y) == c) return true;
  return false;
}

// A square part, 1000 by 1000 by 500: two points in green at its far
// corners and a red face over (100, 100), (900, 100), (100, 500), its fourth
// corner over the third at another height.
QByteArray trianglePart() {
  return entities(faceEntity("0", 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                  faceEntity("0", 3, {1000, 1000, 500, 1000, 1000, 500, 1000, 1000, 500, 1000, 1000, 500}) +
                  faceEntity("0", 1, {100, 100, 0, 900, 100, 0, 100, 500, 400, 100, 500, 200}));
}

// The picture beside the part fills each plan box along its longer side from
// the top left, turned with the box; the wire edges then stay out of them.
TEST_F(PickerTest, ThePictureBesideThePartFitsAndTurnsWithEachPlanBox) {
  // 300 x 200: red, green over blue, yellow.
  QImage pic(300, 200, QImage::Format_RGB32);
  const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), Y = qRgb(255, 255, 0);
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) pic.setPixel(x, y, y < 100 ? (x < 150 ? R : G) : (x < 150 ? B : Y));
  ASSERT_TRUE(pic.save(dir.host(QStringLiteral("part.bmp")), "BMP"));
  auto f = choose(trianglePart());
  EXPECT_EQ(state.WireOn, 0);
  struct Case {
    dxf::PreviewBox box;
    bool upright;           // turned a quarter: the picture 2/3 wide, full high
    QRgb tl, tr, bl, br;    // the corners of the picture as shown
  } const cases[] = {
      {dxf::Plan, false, R, G, B, Y},   {dxf::Turn0, false, R, G, B, Y}, {dxf::Turn180, false, Y, B, G, R},
      {dxf::Turn90, true, G, Y, R, B},  {dxf::Turn270, true, B, R, Y, G},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.box));
    const QImage img = f->boxes[size_t(c.box)].surface().convertToFormat(QImage::Format_RGB32);
    // The shown picture's extent as fractions of the box.
    const double w = c.upright ? 2.0 / 3 : 1, h = c.upright ? 1 : 2.0 / 3;
    auto at = [&](double fx, double fy) { return img.pixel(int(fx * w * img.width()), int(fy * h * img.height())); };
    EXPECT_EQ(at(0.25, 0.25), c.tl);
    EXPECT_EQ(at(0.75, 0.25), c.tr);
    EXPECT_EQ(at(0.25, 0.75), c.bl);
    EXPECT_EQ(at(0.75, 0.75), c.br);
    // Beyond the picture the box stays white: no wire edge is drawn over it
    // (each box's edges would cross that part).
    const int pw = int(w * img.width()) + 1, ph = int(h * img.height()) + 1;
    int stray = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((x >= pw || y >= ph) && img.pixel(x, y) != white) ++stray;
    EXPECT_EQ(stray, 0);
  }
  // The front view is drawn all the same.
  EXPECT_TRUE(inkNear(f->boxes[dxf::Front].surface(), 0.5, 0.75, R));
}

// A picture that cannot be loaded or has no size: wire edges in every plan
// box, each turned with its box, and the front and side views; a face whose
// fourth corner lies over its third is a triangle in plan but shows all four
// edges in the front and side views.
TEST_F(PickerTest, WirePreviewsTurnWithTheirBoxes) {
  // A 24-bit BMP header of a picture 0 wide.
  QByteArray empty(54, '\0');
  empty[0] = 'B', empty[1] = 'M', empty[2] = 54, empty[10] = 54, empty[14] = 40, empty[22] = 4, empty[26] = 1,
  empty[28] = 24;
  const QRgb R = qRgb(255, 0, 0);
  for (const QByteArray* bmp : {static_cast<const QByteArray*>(nullptr), static_cast<const QByteArray*>(&empty)}) {
    SCOPED_TRACE(bmp ? "a picture 0 wide" : "no picture");
    if (bmp) dir.write(QStringLiteral("part.bmp"), *bmp);
    else QFile::remove(dir.host(QStringLiteral("part.bmp")));
    auto f = choose(trianglePart());
    EXPECT_EQ(state.WireOn, 1);
    // Plan views: the leg along x = 100 at (100, 300), the one along y = 100
    // at (800, 100) and the empty corner over (800, 800), where each turn
    // puts them.
    struct Case {
      dxf::PreviewBox box;
      double legX[2], legY[2], empty[2];
    } const cases[] = {
        {dxf::Plan, {0.1, 0.7}, {0.8, 0.9}, {0.8, 0.2}},    {dxf::Turn0, {0.1, 0.7}, {0.8, 0.9}, {0.8, 0.2}},
        {dxf::Turn90, {0.7, 0.9}, {0.9, 0.2}, {0.2, 0.2}},  {dxf::Turn180, {0.9, 0.3}, {0.2, 0.1}, {0.2, 0.8}},
        {dxf::Turn270, {0.3, 0.1}, {0.1, 0.8}, {0.8, 0.8}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(int(c.box));
      const QImage& img = f->boxes[size_t(c.box)].surface();
      EXPECT_TRUE(inkNear(img, c.legX[0], c.legX[1], R)) << "the edge from corner 1 to 3";
      EXPECT_TRUE(inkNear(img, c.legY[0], c.legY[1], R)) << "the edge from corner 1 to 2";
      EXPECT_FALSE(inkNear(img, c.empty[0], c.empty[1], R));
    }
    // Front (x to the right, z up, z from -250 to 750): the bottom edge at
    // z 0, the upright edges over x 100 from z 0 to 400, nothing over x 900.
    const QImage& front = f->boxes[dxf::Front].surface();
    EXPECT_TRUE(inkNear(front, 0.5, 0.75, R));
    EXPECT_TRUE(inkNear(front, 0.1, 0.45, R));
    EXPECT_FALSE(inkNear(front, 0.9, 0.45, R));
    // Side (y to the left): corner 1 to 4 from (100, 0) to (500, 200) passes
    // (300, 100); corner 3 to 4 stands over y 500.
    const QImage& side = f->boxes[dxf::Side].surface();
    EXPECT_TRUE(inkNear(side, 0.7, 0.65, R));
    EXPECT_FALSE(inkNear(side, 0.3, 0.65, R));
    EXPECT_TRUE(inkNear(side, 0.5, 0.45, R));
  }
}

TEST_F(PickerTest, RangesAreRoundedDown) {
  auto f = choose(boxPart(250.009, 2.3, 1.5, -12.341, 0.29, -1.234));
  EXPECT_EQ(f->Label8, QStringLiteral("X=-12.35～250"));
  EXPECT_EQ(f->Label9, QStringLiteral("Y=0.28～2.29"));
  EXPECT_EQ(f->Label10, QStringLiteral("H=-1.24～1.5"));
}

TEST_F(PickerTest, FilesWithoutAPartCommitNothing) {
  auto f = choose(boxPart(1200, 600, 2400));
  ASSERT_TRUE(f->commitEnabled);
  dir.write(QStringLiteral("lines.dxf"), entities(test::dxfLines({"0", "LINE", "10", "1", "20", "1", "30", "1"})));
  dialogs.files.push_back(dir.host(QStringLiteral("lines.dxf")));
  f->DXFFIL();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("選択されたDXFファイルには3DFACEが含まれていません。"));
  // The part read before stays, ready to commit.
  EXPECT_EQ(f->Label7, dir.host(QStringLiteral("part.dxf")));
  EXPECT_EQ(f->Label8, QStringLiteral("X=0～1200"));
  EXPECT_TRUE(f->commitEnabled);
  ASSERT_TRUE(f->commit(0));
  EXPECT_EQ(st.DxfFile, dir.stored() + "part.dxf");
}

TEST_F(PickerTest, DamagedFacesAreCountedAndMissingFilesReported) {
  QByteArray part = boxPart(100, 100, 100);
  part.replace("21\r\n100\r\n", "21\r\ninf\r\n");
  auto f = choose(part);
  EXPECT_EQ(f->Label1, QStringLiteral("2（読めない面 1）"));
  EXPECT_TRUE(f->commitEnabled);

  auto g = open();
  dialogs.files.push_back(dir.host(QStringLiteral("gone.dxf")));
  g->DXFFIL();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(53, dir.host(QStringLiteral("gone.dxf"))));
  EXPECT_EQ(state.ReadState, 0);
  EXPECT_EQ(ui.current, Pointer::Default);
}

TEST_F(PickerTest, PathsThePlanCannotHoldAreRefused) {
  for (const QString& name : {QStringLiteral("a\"b.dxf"), QStringLiteral("한.dxf")}) {
    ui.boxes.clear();
    auto f = choose(boxPart(10, 10, 10), name);
    ASSERT_EQ(ui.boxes.size(), 1u) << name.toStdString();
    EXPECT_FALSE(f->commitEnabled);
    EXPECT_TRUE(f->Label7.isEmpty());
  }
}

TEST_F(PickerTest, SizeBoxesKeepTheProportion) {
  auto f = choose(boxPart(500, 600, 800));
  struct Case {
    int box;
    const char* text;
    std::array<const char*, 3> shown;
  } const cases[] = {
      {0, "1500", {"1500", "1800", "2400"}},
      {0, "1,500", {"1", "1.2", "1.6"}},     // reading stops at the comma
      {2, "0", {"1", "1.2", "1.6"}},         // not a size: the box shows its size again
      {1, "-3", {"1", "1.2", "1.6"}},
      {1, "word", {"1", "1.2", "1.6"}},
      {1, "", {"1", "1.2", "1.6"}},
      {1, "1e999", {"1", "1.2", "1.6"}},
      {2, "&H640", {"1000", "1200", "1600"}},  // 1600
  };
  for (const Case& c : cases) {
    f->sizeEdited(c.box, QString::fromLatin1(c.text));
    EXPECT_EQ(f->Text1, (std::array<QString, 3>{c.shown[0], c.shown[1], c.shown[2]})) << c.text;
  }
}

TEST_F(PickerTest, SizeBoxesOfAFlatPart) {
  // No extent in X: editing Y leaves X; editing X changes nothing else.
  auto f = choose(entities(faceEntity("0", 0, {5, 0, 0, 5, 100, 0, 5, 100, 50, 5, 0, 50})));
  f->sizeEdited(1, QStringLiteral("200"));
  EXPECT_EQ(f->Text1, (std::array<QString, 3>{"0", "200", "100"}));
  f->sizeEdited(0, QStringLiteral("30"));
  EXPECT_EQ(f->Text1, (std::array<QString, 3>{"30", "200", "100"}));
  ASSERT_TRUE(f->commit(0));
  EXPECT_EQ(st.PartBox(2), 2);  // the scale from Y
}

TEST_F(PickerTest, CommitAtEachOrientation) {
  struct Case {
    int index;
    float ptx, pty;
  } const cases[] = {{0, -96, 48}, {1, 48, 96}, {2, 96, -48}, {3, -48, -96}, {7, -48, -96}};
  for (const Case& c : cases) {
    auto f = choose(boxPart(1820, 910, 700));
    ASSERT_TRUE(f->commit(c.index)) << c.index;
    EXPECT_TRUE(f->closed);
    EXPECT_EQ(st.PtX(1), c.ptx) << c.index;
    EXPECT_EQ(st.PtY(1), c.pty) << c.index;
    EXPECT_EQ(st.PartBox(1), std::min(c.index, 3));
    EXPECT_EQ(st.PartBox(2), 1);
    EXPECT_EQ(st.PartBox(6), c.ptx);
    EXPECT_EQ(st.PartBox(7), c.pty);
  }
  st.ModuleLen = 1800;
  auto f = choose(boxPart(1000, 500, 10));
  ASSERT_TRUE(f->commit(0));
  EXPECT_FLOAT_EQ(st.PtX(1), float(-1000.0 * 96 / 1800));
}

TEST_F(PickerTest, CommitWritesDxfInfoAndThePreviews) {
  auto f = choose(boxPart(1820, 910, 700));
  f->sizeEdited(0, QStringLiteral("3640"));
  ASSERT_TRUE(f->commit(1));
  EXPECT_EQ(infoLines(), (QStringList{dir.stored() + "part.dxf", " 1 ", " 2 ", " 0 ", " 0 ", " 0 ", " 96 ",
                                      " 192 ", " 0 ", " 1820 ", " 0 ", " 910 ", " 0 ", " 700 ", " 3640 ", " 1820 ",
                                      " 1400 ", " 1820 ", " 910 ", " 700 ", " 2 "}));
  for (const char* b : {"DUM.BMP", "DUM0.BMP", "DUM1.BMP", "DUM2.BMP", "DUM3.BMP", "DUM4.BMP", "DUM5.BMP"})
    EXPECT_FALSE(QImage(dir.host(QString::fromLatin1(b))).isNull()) << b;

  // The next showing restores the part and can commit it again.
  auto g = open();
  EXPECT_TRUE(g->commitEnabled);
  // The file keeps the stored form; the line shows the host's.
  EXPECT_EQ(g->Label7, dir.host(QStringLiteral("part.dxf")));
  EXPECT_FALSE(g->Label7.contains(u'\\'));
  EXPECT_EQ(g->Text1, (std::array<QString, 3>{"3640", "1820", "1400"}));
  EXPECT_EQ(g->boxes[dxf::Plan].surface().convertToFormat(QImage::Format_RGB32).pixel(5, 5),
            f->boxes[dxf::Plan].surface().convertToFormat(QImage::Format_RGB32).pixel(5, 5));
  ASSERT_TRUE(g->commit(2));
  EXPECT_EQ(infoLines()[1], QStringLiteral(" 2 "));
  EXPECT_EQ(infoLines()[6], QStringLiteral(" 192 "));

  // A missing preview: the part must be read again.
  QFile::remove(dir.host(QStringLiteral("DUM3.BMP")));
  EXPECT_FALSE(open()->commitEnabled);
}

TEST_F(PickerTest, ScalesThePlanCannotHoldAreRefused) {
  for (const char* size : {"0.04", "10000"}) {
    ui.boxes.clear();
    auto f = choose(boxPart(1, 1, 1));
    f->sizeEdited(1, QString::fromLatin1(size));
    EXPECT_FALSE(f->commit(0)) << size;
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(f->closed);
    EXPECT_TRUE(st.DxfFile.isEmpty());
  }
  auto f = choose(boxPart(1, 1, 1));
  f->sizeEdited(1, QStringLiteral("999.9"));
  EXPECT_TRUE(f->commit(0));
}

TEST_F(PickerTest, AFailedWriteCommitsNothing) {
  auto f = choose(boxPart(1820, 910, 700));
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Write ? ENOSPC : 0; });
  ui.answers = {mb::Cancel};
  EXPECT_FALSE(f->commit(0));
  setFileFaultHook({});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(61));
  EXPECT_TRUE(st.DxfFile.isEmpty());
  EXPECT_FALSE(f->closed);
  EXPECT_EQ(dir.read(QStringLiteral("DXFInfo.tmp")), QByteArray());
}

// A folder sync that fails once every new file of the commit is in (the
// done mark's, or the removal's): "DXFInfo.tmp" names the new part, so the
// picker takes it, and one box says that it may not be on the disk yet,
// naming the folder that failed; no error box, no 中止 that keeps the old part.
TEST_F(PickerTest, ACommitInThoughALaterSyncFailedTakesThePart) {
  std::vector<QString> syncs;
  {
    ASSERT_TRUE(choose(boxPart(1820, 910, 700))->commit(0));
    auto f = choose(boxPart(1820, 910, 700));
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::SyncFolder) syncs.push_back(QDir::cleanPath(host));
      return 0;
    });
    ASSERT_TRUE(f->commit(0));
    setFileFaultHook({});
    ASSERT_GE(syncs.size(), 2u);
  }
  for (const size_t failing : {syncs.size() - 2, syncs.size() - 1}) {
    SCOPED_TRACE(testing::Message() << "sync " << failing + 1 << " of " << syncs.size() << " fails");
    ui.boxes.clear();
    st.DxfFile.clear();
    auto f = choose(boxPart(910, 910, 700), QStringLiteral("other.dxf"));
    size_t seen = 0;
    setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::SyncFolder && seen++ == failing ? EIO : 0; });
    EXPECT_TRUE(f->commit(0));
    setFileFaultHook({});
    EXPECT_EQ(infoLines().value(0), dir.stored() + QStringLiteral("other.dxf"));
    EXPECT_EQ(st.DxfFile, dir.stored() + QStringLiteral("other.dxf"));
    EXPECT_TRUE(f->closed);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("3DDXF部品を選択しましたが、フォルダ %1 への書き込みを確かめられなかったため、"
                                               "まだディスクに書き込まれていない可能性があります。")
                                    .arg(syncs[failing]));
    EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
    EXPECT_EQ(ui.boxes[0].title, PartPickerTitle);
  }
}

// Another host's restore claims the commit's note and is held there, before
// it moves anything, while the picker runs to its end (a program folder whose
// locks do not reach that host): the picker is told what the other decided by
// the name it claimed the note under, and takes the part only when that is
// done, never because "DXFInfo.tmp" still holds the new part half way through
// an undo. The other then runs through and the folder ends as told.
TEST_F(PickerTest, ACommitWhoseNoteAnotherHostClaimedTakesThePartOnlyWhenItStaysIn) {
  const struct {
    const char* name;
    const char* claimedAs;  // "undo" at "DXFInfo.tmp"'s move in, "done" before the done mark
  } cases[] = {
      {"claimed to undo", "undo"},
      {"claimed done", "done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool undo = QLatin1String(c.claimedAs) == QLatin1String("undo");
    ui.boxes.clear();
    st.DxfFile.clear();
    ASSERT_TRUE(choose(boxPart(1820, 910, 700))->commit(0));
    const QByteArray before = dir.read(QStringLiteral("DXFInfo.tmp"));
    auto f = choose(boxPart(910, 910, 700), QStringLiteral("other.dxf"));
    const QString was = st.DxfFile;
    bool claimed = false;
    int infoRenames = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;
      if (op != FileOp::Rename || claimed) return 0;
      const bool note = host.contains(QLatin1String(NotesDir) + u'/');
      const bool infoIn = host.endsWith(QStringLiteral("/DXFInfo.tmp")) && ++infoRenames == 2;
      if (!(undo ? infoIn : note)) return 0;
      // The other host's claim, its first step: one rename of the note.
      const QStringList notes = QDir(dir.host(QLatin1String(NotesDir))).entryList({QStringLiteral("set-*")}, QDir::Files);
      if (notes.size() != 1) return 0;
      const QString from = dir.host(QLatin1String(NotesDir) + u'/' + notes[0]);
      claimed = QFile::rename(from, from.chopped(10) + QLatin1String(c.claimedAs) + u'-' + from.right(6));
      return 0;
    });
    const bool taken = f->commit(0);
    setFileFaultHook({});
    ASSERT_TRUE(claimed);
    EXPECT_EQ(taken, !undo);
    EXPECT_EQ(f->closed, !undo);
    EXPECT_EQ(st.DxfFile, undo ? was : dir.stored() + QStringLiteral("other.dxf"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("3DDXF部品の選択は、その途中でほかのコピーがフォルダ %1 の記録から%2")
                  .arg(QFileInfo(dir.host()).canonicalFilePath(),
                       undo ? QStringLiteral("元に戻したため、できませんでした。") : QStringLiteral("仕上げました。")));
    EXPECT_EQ(ui.boxes[0].title, PartPickerTitle);
    // The other host's restore runs through.
    setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
    (void)restoreFileSets(dir.stored(), std::chrono::milliseconds(0));
    setProcessCheckHook({});
    if (undo) {
      EXPECT_EQ(dir.read(QStringLiteral("DXFInfo.tmp")), before);
    } else {
      EXPECT_EQ(infoLines().value(0), dir.stored() + QStringLiteral("other.dxf"));
    }
  }
}

// A program folder that takes no file: the picker shows and reads a part
// without a word; its commit says once, naming the folder, that no part can
// be chosen, and commits nothing.
TEST_F(PickerTest, AReadOnlyProgramFolderIsToldOnceAtTheCommit) {
  test::TempDir outer;
  const QString at = outer.host(QStringLiteral("prog"));
  dir.write(QStringLiteral("part.dxf"), boxPart(1820, 910, 700));
  test::ReadOnlyFolder folder(at, [] {});
  SCOPED_TRACE(folder.name());
  st.AppDir = storedPath(at) + u'\\';
  auto f = open();
  dialogs.files.push_back(dir.host(QStringLiteral("part.dxf")));
  f->DXFFIL();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(f->commit(0));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("プログラムのフォルダに書き込みできないため、部品は選択できません。\r\n") + at);
  EXPECT_EQ(ui.boxes[0].title, PartPickerTitle);
  EXPECT_TRUE(st.DxfFile.isEmpty());
  EXPECT_FALSE(f->closed);
  EXPECT_TRUE(QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The previews and "DXFInfo.tmp" while another process writes the program
// folder's files: the commit waits for it, then tells that it may not write
// (70) and commits nothing.
TEST_F(PickerTest, AFolderAnotherProcessWritesCommitsNothing) {
  auto f = choose(boxPart(1820, 910, 700));
  test::OtherLockHolder other(dir.stored());
  ASSERT_TRUE(other.held());
  ui.answers = {mb::Cancel};
  EXPECT_FALSE(f->commit(0));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(70));
  EXPECT_TRUE(st.DxfFile.isEmpty());
  EXPECT_FALSE(f->closed);
  EXPECT_EQ(dir.read(QStringLiteral("DXFInfo.tmp")), QByteArray());
}

TEST_F(PickerTest, GarbledDxfInfoMeansNoPart) {
  auto f = choose(boxPart(1820, 910, 700));
  ASSERT_TRUE(f->commit(0));
  const QByteArray good = dir.read(QStringLiteral("DXFInfo.tmp"));
  // The file with another face count on its last line.
  const qsizetype countLine = good.lastIndexOf("\r\n", good.size() - 3) + 2;
  auto count = [&](const char* line) { return good.left(countLine) + line + "\r\n"; };
  ASSERT_TRUE(dxfInfoOf(count(" 12 ")).has_value());
  struct Case {
    const char* what;
    QByteArray bytes;
  } const cases[] = {
      {"short", good.left(good.indexOf(" 1820 "))},
      {"word", QByteArray(good).replace(" 910 ", "nine")},
      {"nan", QByteArray(good).replace(" 700 ", " NaN ")},
      {"turn", QByteArray(good).replace("\r\n 0 \r\n 1 \r\n", "\r\n 7 \r\n 1 \r\n")},
      {"turn 1e30", QByteArray(good).replace("\r\n 0 \r\n 1 \r\n", "\r\n1e30\r\n 1 \r\n")},
      {"turn -1e30", QByteArray(good).replace("\r\n 0 \r\n 1 \r\n", "\r\n-1e30\r\n 1 \r\n")},
      {"40 digits", QByteArray(good).replace(" 910 ", "1234567890123456789012345678901234567890")},
      {"beyond a single", QByteArray(good).replace(" 1820 ", " 1e39 ")},
      {"empty path", good.mid(good.indexOf("\r\n"))},
      {"count 2.5", count(" 2.5 ")},
      {"count -1", count("-1 ")},
      {"count beyond 32 bits", count(" 2147483648 ")},
  };
  for (const Case& c : cases) {
    dir.write(QStringLiteral("DXFInfo.tmp"), c.bytes);
    st.DxfFile = QStringLiteral("kept");
    auto g = open();
    EXPECT_FALSE(g->commitEnabled) << c.what;
    EXPECT_EQ(st.DxfFile, QStringLiteral("kept")) << c.what;
    EXPECT_TRUE(g->Label7.isEmpty()) << c.what;
  }
}

// The longest "DXFInfo.tmp" its layout allows, a path of 4,096 bytes and
// twenty numbers in 32 bytes, each on a line of its own with CR LF, and the
// end mark, is read whole. The bound is the layout's sum, worked out here
// by hand: a wrong term in its formula moves the bound, never this file.
TEST_F(PickerTest, TheLongestDxfInfoIsReadWhole) {
  EXPECT_EQ(DxfInfoMaxBytes, 4781);  // 20 numbers × (32 + 2) + (4,098 + 2) + 1
  const QByteArray path = QByteArray("D:\\parts\\").leftJustified(4092, 'p') + ".dxf";
  QByteArray info = path + "\r\n";
  for (int k = 1; k <= 20; ++k) info += QByteArray::number(k == 1 ? 2 : k * 10).rightJustified(32, '0') + "\r\n";
  info += '\x1a';
  ASSERT_EQ(info.size(), 4779);
  dir.write(QStringLiteral("DXFInfo.tmp"), info);
  const std::optional<DxfInfo> d = readDxfInfo(dir.stored() + QStringLiteral("DXFInfo.tmp"));
  ASSERT_TRUE(d.has_value());
  EXPECT_TRUE(d->DxfFile == QString::fromLatin1(path)) << "the part's path";
  EXPECT_EQ(d->PartBox[0], 2);
  EXPECT_EQ(d->PartBox[6], 70);
  EXPECT_EQ(d->PartExt[2], 190);
  EXPECT_EQ(d->FaceCnt, 200);
}

TEST_F(PickerTest, TheCountAndRangesRunWhileReading) {
  QByteArray body;
  for (int i = 0; i < 100; ++i) body += faceEntity("0", 0, test::square(i, 10));
  dir.write(QStringLiteral("big.dxf"), entities(body));
  auto f = open();
  QStringList seen;
  ui.onPump = [&] {
    if (state.ReadState == 1 && seen.isEmpty()) seen << f->Label1 << f->Label10;
  };
  dialogs.files.push_back(dir.host(QStringLiteral("big.dxf")));
  f->DXFFIL();
  ui.onPump = nullptr;
  ASSERT_EQ(seen.size(), 2);
  EXPECT_GT(seen[0].toInt(), 0);
  EXPECT_LT(seen[0].toInt(), 100);
  EXPECT_TRUE(seen[1].startsWith(QStringLiteral("H=0～"))) << seen[1].toStdString();
  EXPECT_EQ(f->Label10, QStringLiteral("H=0～99"));
}

TEST_F(PickerTest, CancellingARead) {
  QByteArray body;
  for (int i = 0; i < 400; ++i) body += faceEntity("0", 0, test::square(i, 10));
  dir.write(QStringLiteral("big.dxf"), entities(body));
  struct Case {
    std::vector<int> answers;  // to the question
    bool secondPress;
    bool closed, enabled;
  } const cases[] = {
      {{mb::Yes}, false, false, false},  // stopped while measuring: nothing read counts
      {{mb::No}, false, false, true},    // the read goes on
      {{}, true, true, false},           // pressed twice: the window closes when the read stops
  };
  for (const Case& c : cases) {
    auto f = open();
    ui.boxes.clear();
    ui.answers.assign(c.answers.begin(), c.answers.end());
    bool pressed = false;
    // The presses reach the picker's own window while it reads.
    ui.onPump = [&] {
      if (state.ReadState != 1 || pressed) return;
      pressed = true;
      ui.sendInput([&] {
        f->cancelClicked();
        if (c.secondPress) f->cancelClicked();
        f->DXFFIL();  // a second choice during the read is refused
      }, &window);
      // The program's other windows take nothing meanwhile.
      ui.sendInput([&] { f->closed = true; });
    };
    ui.droppedInput = 0;
    dialogs.shown = 0;
    dialogs.files.push_back(dir.host(QStringLiteral("big.dxf")));
    f->DXFFIL();
    ui.onPump = nullptr;
    EXPECT_EQ(ui.droppedInput, 1);
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(ui.boxes.size(), c.answers.size());
    EXPECT_EQ(f->closed, c.closed);
    EXPECT_EQ(f->commitEnabled, c.enabled);
    EXPECT_EQ(state.ReadState, 0);
  }
  // Idle, 中止 closes the window.
  auto f = open();
  f->cancelClicked();
  EXPECT_TRUE(f->closed);
}

// Bytes this process has read so far, by its kernel's count.
int64_t bytesReadSoFar() {
  int64_t n = -1;
  if (FILE* f = std::fopen("/proc/self/io", "r")) {
    long long v = 0;
    if (std::fscanf(f, "rchar: %lld", &v) == 1) n = v;
    std::fclose(f);
  }
  return n;
}

// A part the picker cannot read as one is told in one box that names it and
// says why, with OK alone: trying again cannot mend it. The part shown
// before stays. One that never ends is read no further than its bound and
// one chunk past it.
TEST_F(PickerTest, EachRefusedPartIsToldNamingItAndWhy) {
  enum Form { TooLong, NeverEnds, Fifo, Folder, Socket, Device };
  const char* const names[] = {"past its bound", "never ending", "FIFO", "folder", "socket", "device"};
  for (const Form form : {TooLong, NeverEnds, Fifo, Folder, Socket, Device}) {
    SCOPED_TRACE(names[form]);
    const QString name = QStringLiteral("refused%1.dxf").arg(int(form));
    const QString host = dir.host(name);
    switch (form) {
      case TooLong: {
        dir.write(name, boxPart(10, 10, 10));
        QFile big(host);
        ASSERT_TRUE(big.resize(dxf::PartMaxBytes + 1));  // sparse: nothing is written
        break;
      }
      case NeverEnds: test::link(QStringLiteral("/proc/self/pagemap"), host); break;
      case Fifo: test::fifo(host); break;
      case Folder: ASSERT_TRUE(QDir().mkpath(host)); break;
      case Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(host);
        ASSERT_LT(size_t(path.size()), sizeof at.sun_path);
        std::memcpy(at.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
        ::close(fd);  // the socket stays in the folder
        break;
      }
      case Device: {
        const QString why = test::makeCharDevice(host, test::kMemMajor, test::kZeroMinor);
        if (!why.isEmpty()) {
          std::printf("no device row: %s\n", qPrintable(why));
          continue;
        }
        break;
      }
    }
    const QString told = form <= NeverEnds ? fileTooLongText(FileTooLong(host, dxf::PartMaxBytes))
                                           : errBoxText(err::LoadFromFile, host);
    auto f = choose(boxPart(1200, 600, 2400));
    ASSERT_TRUE(f->commitEnabled);
    ui.boxes.clear();
    const test::ChildRun run = test::runInChild(120, 5, [&](std::vector<int>& out) {
      dialogs.files.push_back(host);
      const int64_t before = bytesReadSoFar();
      f->DXFFIL();
      out[0] = int(ui.boxes.size());
      out[1] = ui.boxes.empty() ? -1 : ui.boxes[0].text == told ? 1 : 0;
      out[2] = ui.boxes.empty() ? -1 : ui.boxes[0].style;
      out[3] = int((bytesReadSoFar() - before) >> 10);
      out[4] = f->commitEnabled && f->Label7 == dir.host(QStringLiteral("part.dxf")) && state.ReadState == 0 ? 1 : 0;
    });
    ASSERT_FALSE(run.hung) << "the read waited";
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(run.out[0], 1) << "boxes";
    EXPECT_EQ(run.out[1], 1) << "a box that does not name the part and why";
    EXPECT_EQ(run.out[2], mb::Exclamation + mb::OkOnly) << "a box offering what cannot help";
    EXPECT_EQ(run.out[4], 1) << "the part shown before was not kept";
    const int64_t readKb = (form == NeverEnds ? dxf::PartMaxBytes + int64_t(dxf::LineSplitter::ChunkBytes) : 0) / 1024;
    EXPECT_LE(run.out[3], readKb + 64) << "KiB read";
  }
}

// A part whose read fails (a failing disk, a dropped share) is told naming
// it; 再試行 opens and reads the part again, and a read that then goes
// through shows the part. The opens are counted by the file layer's hook.
TEST_F(PickerTest, RetryAfterAFailedReadReadsThePartAgain) {
  const struct {
    const char* name;
    int failures;                    // reads of the part that fail, from the first
    std::vector<int> answers;        // to the boxes
    int opens;                       // of the part
    bool shown;                      // the part is measured and may be committed
  } cases[] = {
      {"再試行, then 中止", 100, {mb::Retry, mb::Abort}, 2, false},
      {"再試行 twice, then it reads", 2, {mb::Retry, mb::Retry}, 3, true},
      {"中止", 100, {mb::Abort}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(QStringLiteral("part.dxf"), boxPart(1200, 600, 2400));
    const QString host = dir.host(QStringLiteral("part.dxf"));
    int opens = 0, failed = 0;
    setOpenedForReadingHook([&](const QString& h) { opens += h == host; });
    setReadHook([&](const QString& h, int fd, char* to, size_t want) -> int64_t {
      if (h != host || failed >= c.failures) return ::read(fd, to, want);
      ++failed;
      errno = EIO;
      return -1;
    });
    ui.boxes.clear();
    ui.answers.assign(c.answers.begin(), c.answers.end());
    auto f = open();
    dialogs.files.push_back(host);
    f->DXFFIL();
    setReadHook({});
    setOpenedForReadingHook({});
    // The measuring pass, and the drawing pass of a part measured.
    EXPECT_EQ(opens, c.opens + (c.shown ? 1 : 0)) << "opens of the part";
    ASSERT_EQ(ui.boxes.size(), c.answers.size());
    for (const auto& b : ui.boxes) EXPECT_EQ(b.text, errBoxText(err::DeviceIO, host));
    EXPECT_EQ(f->commitEnabled, c.shown);
    EXPECT_EQ(state.ReadState, 0);
  }
}

// A part the user has no right to read is told as a read refused, naming
// it, never as a write refused; 再試行 reads it again. As root, rights stop
// no read: the picker runs in a child that has given root's rights up.
TEST_F(PickerTest, APartTheUserMayNotReadIsToldAsAReadRefused) {
  dir.write(QStringLiteral("part.dxf"), boxPart(1200, 600, 2400));
  const QString host = dir.host(QStringLiteral("part.dxf"));
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(host).constData(), 0), 0);
  const test::ChildRun run = test::runReadInChild(4, [&](std::vector<int>& out) {
    if (!test::dropRootRights().isEmpty() || ::access(QFile::encodeName(host).constData(), R_OK) == 0) {
      out[0] = -2;
      return;
    }
    ui.answers = {mb::Retry, mb::Cancel};
    auto f = open();
    dialogs.files.push_back(host);
    f->DXFFIL();
    out[0] = int(ui.boxes.size());
    out[1] = ui.boxes.empty() ? -1 : ui.boxes[0].style;
    out[2] = !ui.boxes.empty() && ui.boxes[0].text == errBoxText(err::ReadDenied, host) &&
             !ui.boxes[0].text.contains(QStringLiteral("書き込み"));
    out[3] = !f->commitEnabled && state.ReadState == 0;
  });
  ASSERT_FALSE(run.hung || run.crashed);
  if (run.out[0] == -2) GTEST_SKIP() << "this process's reads are not stopped by rights (root that cannot become nobody)";
  EXPECT_EQ(run.out[0], 2) << "boxes: 再試行 did not read again";
  EXPECT_EQ(run.out[1], mb::Exclamation + mb::RetryCancel);
  EXPECT_EQ(run.out[2], 1) << "the box does not tell a read refused, naming the part";
  EXPECT_EQ(run.out[3], 1);
}

// A part that grows past its bound once it is measured is refused when the
// drawing pass opens it again: the box names it, and the part shown before
// keeps its own previews, which a commit then writes.
TEST_F(PickerTest, APartThatGrowsBeforeItIsDrawnKeepsThePreviewsBefore) {
  auto f = choose(boxPart(1200, 600, 2400));
  ASSERT_TRUE(f->commitEnabled);
  std::vector<QImage> before;
  for (const ImagePictureBox& b : f->boxes) before.push_back(b.surface().copy());
  const QString grows = dir.host(QStringLiteral("grows.dxf"));
  dir.write(QStringLiteral("grows.dxf"), boxPart(10, 20, 30));
  // The sizes show once the part is measured: it grows then.
  bool grown = false;
  f->onChange = [&] {
    if (grown || f->Text1[0] != QStringLiteral("10")) return;
    grown = true;
    ASSERT_TRUE(QFile(grows).resize(dxf::PartMaxBytes + 1));  // sparse: nothing is written
  };
  ui.boxes.clear();
  dialogs.files.push_back(grows);
  f->DXFFIL();
  f->onChange = nullptr;
  ASSERT_TRUE(grown);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, fileTooLongText(FileTooLong(grows, dxf::PartMaxBytes)));
  EXPECT_EQ(f->Label7, dir.host(QStringLiteral("part.dxf")));
  for (size_t b = 0; b < before.size(); ++b) EXPECT_TRUE(f->boxes[b].surface() == before[b]) << "preview " << b;
}

// The drawing pass, stopped or not, shows and commits the part's whole count
// as measured, not the faces drawn so far.
TEST_F(PickerTest, TheDrawingPassKeepsTheMeasuredCount) {
  QByteArray body;
  for (int i = 0; i < 100; ++i) body += faceEntity("0", 0, test::square(i, 10));
  body += faceEntity("0", 0, test::square(100, 10)).replace("22\r\n10\r\n", "22\r\ninf\r\n");
  dir.write(QStringLiteral("big.dxf"), entities(body));
  const QString whole = QStringLiteral("101（読めない面 1）");
  for (const int answer : {mb::Yes, mb::No}) {
    SCOPED_TRACE(answer == mb::Yes ? "stopped" : "gone on");
    QFile::remove(dir.host(QStringLiteral("DXFInfo.tmp")));  // nothing to restore: the sizes show "0"
    auto f = open();
    ui.boxes.clear();
    ui.answers = {answer};
    QStringList seen;  // the count at each look during the drawing pass
    // Each ask finds the window's interval over, so every poll looks.
    int64_t now = 0;
    f->setPumpClock([&now] { return now += 1000; });
    ui.onPump = [&] {
      if (state.ReadState != 1) return;
      // The sizes show once the part is measured: the drawing pass runs.
      if (f->Text1[0] == QStringLiteral("0")) return;
      seen << f->Label1;
      if (seen.size() == 1) ui.sendInput([&] { f->cancelClicked(); }, &window);
    };
    dialogs.files.push_back(dir.host(QStringLiteral("big.dxf")));
    f->DXFFIL();
    ui.onPump = nullptr;
    ASSERT_EQ(ui.boxes.size(), 1u) << "no look during the drawing pass";
    EXPECT_EQ(seen.front(), whole);
    EXPECT_EQ(seen.size() > 1, answer == mb::No);
    EXPECT_EQ(f->Label1, whole);
    ASSERT_TRUE(f->commit(0));
    EXPECT_EQ(infoLines()[20], QStringLiteral(" 101 "));
  }
}

}  // namespace
}  // namespace hx
