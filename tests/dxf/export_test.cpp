// The 3D-DXF export: the file's lines and numbers, a golden small scene, an
// independent reader, the locale, and writes that fail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <clocale>
#include <sys/stat.h>

#include "../cgbuild/cgbuild_fixture.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/errbox.h"
#include "cgbuild/scene/phases.h"
#include "dxf/sceneexport.h"
#include "dxf_fixture.h"
#include "platform/filedialogs.h"
#include "platform/rm/primitives.h"
#include "support/golden.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

QStringList linesOf(const QByteArray& text) {
  QStringList l = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
  EXPECT_EQ(l.takeLast(), QString());  // every line ends in CR LF
  return l;
}

// A face through new vertices, in the given colour.
void face(rm::MeshBuilder& mb, std::vector<rm::Vec3> corners, uint32_t colour) {
  std::vector<int32_t> idx;
  for (const rm::Vec3& c : corners) idx.push_back(mb.AddVertex(c.x, c.y, c.z));
  rm::AddFace(mb, idx);
  mb.faceData(mb.GetFaceCount() - 1).colour = colour;
}

// A quad in white, a triangle in pure red with alpha 128, a face of five
// corners, and a colour without a number.
rm::MeshBuilder smallScene() {
  rm::MeshBuilder mb;
  face(mb, {{1, 0, 0}, {-1.5f, 0, 0}, {96, 0.5f, 0.004f}, {0, 0, -0.5f}}, 0xFFFFFFFFu);
  face(mb, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0x80FF0000u);
  face(mb, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}, 0xFF000000u);
  face(mb, {{0, 0, 0}, {12345.678f, 0, 0}, {0, 0, 1e-6f}}, 0xFF140A05u);
  return mb;
}

TEST(DxfExport, AnEmptySceneIsEightLines) {
  const QStringList expected = {"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"};
  EXPECT_EQ(linesOf(dxf::sceneDxfText(nullptr, 1820)), expected);
  rm::MeshBuilder empty;
  EXPECT_EQ(linesOf(dxf::sceneDxfText(&empty, 1820)), expected);
}

TEST(DxfExport, FaceLinesNumberTextsAndTriangles) {
  const rm::MeshBuilder mb = smallScene();
  const QStringList l = linesOf(dxf::sceneDxfText(&mb, 1820));
  // Header, 30 lines of the white quad, 30 of the red triangle, none of the
  // five-corner face, 28 of the face without a colour number, trailer.
  ASSERT_EQ(l.size(), 4 + 30 + 30 + 28 + 4);
  const QStringList quad = l.mid(4, 30);
  EXPECT_EQ(quad.mid(0, 6), (QStringList{"  0", "3DFACE", "  8", "2", " 62", " 7"}));
  // Scene x 1 is 189.5833 mm; the file's Y is the scene z, its Z the height.
  EXPECT_EQ(quad.mid(6, 6), (QStringList{" 10", " 189.5833", " 20", " 0", " 30", " 0"}));
  EXPECT_EQ(quad.mid(12, 6), (QStringList{" 11", "-284.375", " 21", " 0", " 31", " 0"}));
  EXPECT_EQ(quad.mid(18, 6), (QStringList{" 12", " 18200", " 22", " .7583334", " 32", " 94.79166"}));
  EXPECT_EQ(quad.mid(24, 6).mid(0, 4), (QStringList{" 13", " 0", " 23", "-94.79166"}));
  const QStringList tri = l.mid(34, 30);
  EXPECT_EQ(tri.mid(4, 2), (QStringList{" 62", " 1"}));  // alpha is ignored
  // The third corner repeated as the fourth.
  EXPECT_EQ(tri.mid(24, 6), (QStringList{" 13", " 0", " 23", " 0", " 33", " 189.5833"}));
  const QStringList plain = l.mid(64, 28);
  EXPECT_EQ(plain.mid(4, 2), (QStringList{" 10", " 0"}));
  EXPECT_EQ(plain.mid(10, 2), (QStringList{" 11", " 2340535"}));  // seven digits
  EXPECT_EQ(plain.mid(18, 2), (QStringList{" 22", " .0001895833"}));
}

// Faces in runs of one colour, colours that come back, alpha that differs
// within a run, a colour without a number, written across many chunks of the
// file: every face's lines are those it has as a scene of its own, and the
// file holds the same bytes as the text.
TEST(DxfExport, EachFaceAsAloneWhateverCameBefore) {
  const uint32_t colours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF140A05u, 0xFF140A05u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu};
  rm::MeshBuilder mb;
  const int count = 3000;  // some 700 KB: several chunks of the streamed file
  for (int i = 0; i < count; ++i) {
    const float x = float(i % 97) * 0.37f - 12, z = float(i / 97) * -0.41f;
    const uint32_t c = colours[(i % 5 == 4 ? i + 1 : i / 3) % 7];
    if (i % 4)
      face(mb, {{x, 0.5f, z}, {x + 0.3f, 0.5f, z}, {x + 0.3f, 2.75f, z + 1e-3f}, {x, 2.75f, z}}, c);
    else
      face(mb, {{x, 0, z}, {x * 1e3f, 0, z}, {x, 1e-4f * float(i), z}}, c);
  }
  const QByteArray text = dxf::sceneDxfText(&mb, 1820);
  test::TempDir dir;
  dxf::writeSceneDxf(storedPath(dir.host(QStringLiteral("big.dxf"))), &mb, 1820);
  EXPECT_EQ(dir.read(QStringLiteral("big.dxf")), text);
  ASSERT_GT(text.size(), qsizetype(2 * StreamedFile::ChunkBytes));

  const QByteArray head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n", tail = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  qsizetype at = head.size();
  for (int i = 0; i < count; ++i) {
    rm::MeshBuilder one;
    std::vector<rm::Vec3> corners;
    for (const rm::Corner& k : mb.faces()[size_t(i)].corners) corners.push_back(mb.positions()[size_t(k.v)]);
    face(one, corners, mb.faces()[size_t(i)].colour);
    const QByteArray alone = dxf::sceneDxfText(&one, 1820);
    const QByteArray lines = alone.mid(head.size(), alone.size() - head.size() - tail.size());
    ASSERT_EQ(text.mid(at, lines.size()), lines) << "face " << i;
    at += lines.size();
  }
  EXPECT_EQ(text.mid(at), tail);
}

TEST(DxfExport, SmallSceneGolden) {
  const rm::MeshBuilder mb = smallScene();
  test::expectMatchesGolden(QStringLiteral("dxf/small_scene.dxf"), dxf::sceneDxfText(&mb, 1820));
}

TEST(DxfExport, SameBytesUnderADecimalCommaLocale) {
  const rm::MeshBuilder mb = smallScene();
  const QByteArray plain = dxf::sceneDxfText(&mb, 1820);
  const QByteArray part = test::entities(test::faceEntity("0", 0, {0.5, 0, 0, 1.25, 0, 0, 1, 1, 2.5, 0, 1, 0}));
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    ADD_FAILURE() << "the de_DE.UTF-8 locale is missing (tools/install-deps.sh generates it)";
    return;
  }
  const QByteArray comma = dxf::sceneDxfText(&mb, 1820);
  const auto read = test::readPart(part);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(comma, plain);
  ASSERT_EQ(read.faces.size(), 1u);
  EXPECT_EQ(read.faces[0].x[1], 1.25);
  EXPECT_EQ(read.faces[0].z[2], 2.5);
}

class DxfSaveTest : public ::testing::Test {
 protected:
  class Dialogs : public DialogBackend {
   public:
    std::optional<QString> answer;
    std::vector<FileDialogRequest> requests;
    std::optional<QString> fileDialog(const FileDialogRequest& r) override {
      requests.push_back(r);
      return answer;
    }
    std::optional<uint32_t> colorDialog(uint32_t, bool) override { return {}; }
    std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return {}; }
  };
  DxfSaveTest() { dialog.setBackend(&dialogs); }
  ~DxfSaveTest() override { setFileFaultHook({}); }
  bool save(const QString& hostTarget) {
    dialogs.answer = hostTarget;
    return dxf::DXFsave(ui, dialog, &scene, QStringLiteral("ABC"), 1820);
  }
  QStringList files() const { return QDir(dir.host()).entryList(QDir::Files); }
  test::TempDir dir;
  test::ScriptedUi ui;
  Dialogs dialogs;
  CommonDialog dialog;
  rm::MeshBuilder scene = smallScene();
};

TEST_F(DxfSaveTest, WritesTheChosenFileAsProposed) {
  ASSERT_TRUE(save(dir.host(QStringLiteral("out"))));
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].fileName, QStringLiteral("ABC3D.dxf"));
  EXPECT_EQ(files(), QStringList{"out"});  // no extension added, no temporary left
  EXPECT_EQ(dir.read(QStringLiteral("out")), dxf::sceneDxfText(&scene, 1820));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.current, Pointer::Default);
  // The progress names the file as the dialogs do, in the host's form.
  ASSERT_FALSE(ui.progress.empty());
  for (const auto& [value, text] : ui.progress) EXPECT_TRUE(text.startsWith(dir.host(QStringLiteral("out")) + u' ')) << text.toStdString();
}

TEST_F(DxfSaveTest, CancelAndPatternNamesLeaveNoFile) {
  dialogs.answer.reset();
  EXPECT_FALSE(dxf::DXFsave(ui, dialog, &scene, QStringLiteral("ABC"), 1820));
  EXPECT_FALSE(save(QStringLiteral("  *.dxf ")));
  EXPECT_TRUE(files().isEmpty());
  EXPECT_TRUE(ui.boxes.empty());
}

// A read-only folder, a full disk and a device as target: the failure is
// shown, the export reports no success and leaves no file behind.
TEST_F(DxfSaveTest, FailedWritesAreReportedAndLeaveNoFile) {
  struct Case {
    FileOp op;
    int error;
    int16_t code;
  } const cases[] = {
      {FileOp::Create, EROFS, 70}, {FileOp::Create, EACCES, 70}, {FileOp::Write, ENOSPC, 61},
      {FileOp::Sync, EIO, 57}, {FileOp::Rename, EACCES, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ui.boxes.clear();
    setFileFaultHook([&](FileOp op, const QString&) { return op == c.op ? c.error : 0; });
    ui.answers = {mb::Cancel, mb::Abort};
    EXPECT_FALSE(save(dir.host(QStringLiteral("house.dxf"))));
    setFileFaultHook({});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, errBoxText(c.code));
    EXPECT_TRUE(files().isEmpty()) << files().join(u',').toStdString();
  }
}

// The device is a node in the test's folder, never the machine's own: run as
// root, a broken refusal would replace it.
TEST_F(DxfSaveTest, ADeviceIsNeverReplaced) {
  const QString device = dir.host(QStringLiteral("full"));
  const QString noDevice = test::makeCharDevice(device, test::kMemMajor, test::kFullMinor);
  if (!noDevice.isEmpty()) GTEST_SKIP() << noDevice.toStdString();
  ui.answers = {mb::Cancel, mb::Abort};
  EXPECT_FALSE(save(device));
  ASSERT_EQ(ui.boxes.size(), 1u);
  struct stat s {};
  ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &s), 0);
  EXPECT_TRUE(S_ISCHR(s.st_mode));
  EXPECT_EQ(QDir(dir.host()).entryList(QDir::System | QDir::Files), QStringList{QStringLiteral("full")});
}

// ezdxf reads a scene with a placed part: it audits clean, every face is on
// layer "2", and the faces span the part's size and height.
TEST(DxfExportReader, EzdxfReadsAPlacedPart) {
  test::TempDir dir;
  cg::BuildContext ctx;
  test::initCgPlan(ctx.plan);
  // A 1820 × 910 × 700 box part of six quads at scale 1, bottom 300 mm.
  const double X = 1820, Y = 910, Z = 700;
  QByteArray body;
  const std::vector<std::vector<double>> quads = {
      {0, 0, 0, X, 0, 0, X, Y, 0, 0, Y, 0}, {0, 0, Z, X, 0, Z, X, Y, Z, 0, Y, Z},
      {0, 0, 0, X, 0, 0, X, 0, Z, 0, 0, Z}, {0, Y, 0, X, Y, 0, X, Y, Z, 0, Y, Z},
      {0, 0, 0, 0, Y, 0, 0, Y, Z, 0, 0, Z}, {X, 0, 0, X, Y, 0, X, Y, Z, X, 0, Z}};
  for (const auto& q : quads) body += test::faceEntity("WOOD", 3, q);
  dir.write("box.dxf", test::entities(body));
  const float f[11] = {0, 0, 0, 960, 480, 10, 0, 0, 0, 7, 300};
  for (int k = 1; k <= 10; ++k) ctx.plan.CgPanelTbl(k, 1, 0) = f[k];
  ctx.plan.CgPanelFile(1, 0) = dir.stored() + "box.dxf";
  ctx.plan.CgPanelCnt(1) = 1;
  ctx.CurFloor = 1;
  cg::DXFbild(ctx);
  ASSERT_EQ(ctx.GroupMB->GetFaceCount(), 12);
  const QString out = dir.host(QStringLiteral("scene.dxf"));
  dxf::writeSceneDxf(storedPath(out), ctx.GroupMB.get(), 1820);

  const char* script = R"(
import sys, ezdxf
from ezdxf import recover
doc, auditor = recover.readfile(sys.argv[1])
faces = list(doc.modelspace().query('3DFACE'))
pts = [v for f in faces for v in (f.dxf.vtx0, f.dxf.vtx1, f.dxf.vtx2, f.dxf.vtx3)]
print(len(auditor.errors), len(faces), sorted(set(f.dxf.layer for f in faces)), sorted(set(f.dxf.color for f in faces)))
for axis in range(3):
    print('%.3f %.3f' % (min(p[axis] for p in pts), max(p[axis] for p in pts)))
)";
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), out});
  ASSERT_TRUE(py.waitForFinished(60000));
  const QString err = QString::fromUtf8(py.readAllStandardError());
  ASSERT_EQ(py.exitCode(), 0) << err.toStdString();
  const QStringList l = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
  ASSERT_EQ(l.size(), 4) << err.toStdString();
  EXPECT_EQ(l[0], QStringLiteral("0 12 ['2'] [3]"));
  EXPECT_EQ(l[1], QStringLiteral("0.000 1820.000"));  // file X: plan x
  EXPECT_EQ(l[2], QStringLiteral("-910.000 0.000"));  // file Y: the scene's z
  EXPECT_EQ(l[3], QStringLiteral("300.000 1000.000"));  // heights: bottom to bottom + 700
}

}  // namespace
}  // namespace hx
