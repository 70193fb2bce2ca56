// A read that fails once the file is open (a failing disk, a dropped share:
// EIO from the host's read, which the file layer's read hook stands in for)
// is told naming the file that failed, by the readers that tell it in a box
// and by the 3D build's list of what it left out; never as a folder, and
// never as a file that is no ordinary file.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/state.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "cgsettings/cgfiles.h"
#include "plan/planstore.h"
#include "plan/tables.h"
#include "../cgbuild/cgbuild_fixture.h"
#include "support/app_env.h"
#include "support/hostile_folder.h"

namespace hx::test {
namespace {

// A part whose box is (0, 0, 0)-(1000, 500, 700).
const char* const OnePart =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\n3DFACE\r\n8\r\n0\r\n"
    "10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n1000\r\n21\r\n0\r\n31\r\n0\r\n"
    "12\r\n1000\r\n22\r\n500\r\n32\r\n700\r\n13\r\n0\r\n23\r\n500\r\n33\r\n700\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

// Plan P1's state in a fresh folder holding one file; the file's host path.
QString planWithFile(AppEnv& e, const QString& file, const QByteArray& bytes) {
  resetPanelTables(e.st);
  e.st.PlanName = QStringLiteral("P1");
  initCgState(e.st, e.st.AppDir);
  e.dir.write(file, bytes);
  return e.dir.host(file);
}

TEST(ReadErrors, AFailingReadIsToldNamingTheFile) {
  const struct {
    const char* name;
    QString file;
    QByteArray bytes;
    int answer;  // to the error box
    // Reads; what the reader told (the texts of its boxes, or of the
    // build's list of what it left out).
    std::function<QStringList(AppEnv&)> read;
  } readers[] = {
      {"the program's 3D settings", QStringLiteral("Raziviv.cgs"), "1\r\n", mb::Ignore,
       [](AppEnv& e) {
         (void)readRazivivFile(e.st, e.ui);
         return QStringList();
       }},
      {"the plan's drawing", QStringLiteral("P1.M1"), QByteArray(256, '\0'), mb::Abort,
       [](AppEnv& e) {
         (void)PlanLoad(e.st, e.ui, std::chrono::milliseconds(0));
         return QStringList();
       }},
      {"a 3D-DXF part of the build", QStringLiteral("part.dxf"), OnePart, 0,
       [](AppEnv& e) {
         cg::BuildContext ctx;
         initCgPlan(ctx.plan);
         const float fields[11] = {0, 0, 0, 960, 480, 10, 0, 0, 0, 7, 0};
         for (int k = 1; k <= 10; ++k) ctx.plan.CgPanelTbl(k, 1, 0) = fields[k];
         ctx.plan.CgPanelFile(1, 0) = e.dir.stored() + QStringLiteral("part.dxf");
         ctx.plan.CgPanelCnt(1) = 1;
         ctx.CurFloor = 1;
         cg::DXFbild(ctx);
         return QStringList{cg::skippedMessage(ctx.skipped)};
       }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    AppEnv e;
    const QString host = planWithFile(e, r.file, r.bytes);
    int failed = 0;
    setReadHook([&](const QString& h, int fd, char* to, size_t want) -> int64_t {
      if (QFileInfo(h).absoluteFilePath() != QFileInfo(host).absoluteFilePath()) return ::read(fd, to, want);
      ++failed;
      errno = EIO;
      return -1;
    });
    if (r.answer) e.ui.answers = {r.answer};
    QStringList told = r.read(e);
    setReadHook({});
    for (const ShownBox& b : e.ui.boxes) told << b.text;
    EXPECT_GE(failed, 1) << "the file was not read through the file layer";
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].contains(host)) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("通常のファイルではない"))) << told[0].toStdString();
    if (r.answer) {
      // The error box of the failure: it may be tried again.
      EXPECT_TRUE(told[0].startsWith(errMessage(err::DeviceIO))) << told[0].toStdString();
      EXPECT_EQ(e.ui.boxes[0].style, errBoxStyle(err::DeviceIO));
    }
  }
}

// A file the user has no right to read (a plan folder of another user, a
// copy made as another account) is told as a read refused, naming it, never
// as a write refused; 再試行 reads it again. As root, rights stop no read:
// the readers run in a child that has given root's rights up.
TEST(ReadErrors, AFileTheUserMayNotReadIsToldAsAReadRefusedNamingIt) {
  const struct {
    const char* name;
    QString file;
    QByteArray bytes;
    std::function<void(AppEnv&)> read;
  } readers[] = {
      {"the program's 3D settings at start", QStringLiteral("Raziviv.cgs"), "1\r\n",
       [](AppEnv& e) { (void)readRazivivFile(e.st, e.ui); }},
      {"the plan's drawing in the load", QStringLiteral("P1.M1"), QByteArray(256, '\0'),
       [](AppEnv& e) { (void)PlanLoad(e.st, e.ui, std::chrono::milliseconds(0)); }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    AppEnv e;
    const QString host = planWithFile(e, r.file, r.bytes);
    // The folder is anyone's to pass and write (the load takes its lock
    // there); the file is nobody's to read.
    ASSERT_EQ(::chmod(QFile::encodeName(e.dir.host()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(host).constData(), 0), 0);
    const ChildRun run = runReadInChild(4, [&](std::vector<int>& out) {
      if (!dropRootRights().isEmpty() || ::access(QFile::encodeName(host).constData(), R_OK) == 0) {
        out[0] = -2;
        return;
      }
      e.ui.answers = {mb::Retry, mb::Cancel};
      r.read(e);
      out[0] = int(e.ui.boxes.size());
      out[1] = e.ui.boxes.empty() ? -1 : e.ui.boxes[0].style;
      out[2] = !e.ui.boxes.empty() && e.ui.boxes[0].text == errBoxText(err::ReadDenied, host) &&
               !e.ui.boxes[0].text.contains(QStringLiteral("書き込み"));
      out[3] = e.ui.boxes.size() == 2 && e.ui.boxes[1].text == e.ui.boxes[0].text;
    });
    ASSERT_FALSE(run.hung || run.crashed);
    if (run.out[0] == -2) GTEST_SKIP() << "this process's reads are not stopped by rights (root that cannot become nobody)";
    EXPECT_EQ(run.out[0], 2) << "boxes: 再試行 did not read again";
    EXPECT_EQ(run.out[1], mb::Exclamation + mb::RetryCancel);
    EXPECT_EQ(run.out[2], 1) << "the box does not tell a read refused, naming the file";
    EXPECT_EQ(run.out[3], 1);
  }
}

}  // namespace
}  // namespace hx::test
