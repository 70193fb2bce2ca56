#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "app/planstart.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "plan/planindex.h"
#include "plan/planstore.h"
#include "plan/recordfiles.h"
#include "plan_fixture.h"

namespace hx {
namespace {

using test::D;
using test::idxEntry;
using test::idxRecord;
using test::Rec;
using test::records;

// A drawing of 3,500 elements whose header says 32,767: more than the
// element table of a floor holds.
QByteArray m1PastItsTable() {
  Rec h;
  h.set(1, 1, 32767).set(1, 8, 1);
  Rec full;
  for (int j = 1; j <= 14; ++j) full.item(j, {1, 2, 3, 4, 1});
  QByteArray m1 = h.b;
  for (int n = 0; n < 250; ++n) m1.append(full.b);
  return m1;
}

class PlanStoreTest : public test::PlanTest {
 protected:
  bool save() {
    st.ReqMode = 100;
    return PlanSave(st, ui);
  }
  QStringList files() const { return QDir(dir.host()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }
  // Empty tables for plan `name` in the folder `d`.
  void emptyPlan(const test::TempDir& d, const QString& name) {
    initPlanTables(st);
    resetPanelTables(st);
    st.DataDir[1] = d.stored();
    st.PlanName = name;
  }
  static QByteArray today() { return QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1(); }
};

TEST_F(PlanStoreTest, NewPlanWithoutFilesLoadsEmpty) {
  st.ReqMode = 2;
  st.PlanElemCnt(2) = 9;
  st.FloorArea(1) = 3;
  ASSERT_TRUE(PlanLoad(st, ui));
  for (int f = 1; f <= 5; ++f) {
    EXPECT_EQ(st.PlanElemCnt(f), 1);
    EXPECT_EQ(st.KigoElemCnt(f), 1);
    EXPECT_EQ(st.RoomCnt(f), 1);
    EXPECT_EQ(st.FloorArea(f), 0);
    EXPECT_EQ(st.CgPanelCnt(f), 0);
  }
  EXPECT_EQ(st.RoofCnt(1), 1);
  EXPECT_EQ(st.RoofCnt(2), 1);
  EXPECT_EQ(st.RoofHdrVal, 0.5f);
  EXPECT_EQ(st.RoofLineTbl.hi(1), 500);
  EXPECT_EQ(st.ReqMode, 0);
  EXPECT_TRUE(files().isEmpty()) << "a load creates no index";
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlanStoreTest, NameWithTrailingBlanksLoadsThePlanOfTheName) {
  Rec h;
  h.set(1, 1, 2).set(1, 6, 1900).set(1, 8, 1);
  Rec pe;
  pe.item(1, {0, 0, 960, 0, 1});
  dir.write(QStringLiteral("AB.M1"), records({h, pe}));
  st.PlanName = QStringLiteral("AB    ");
  ASSERT_TRUE(PlanLoad(st, ui));
  EXPECT_EQ(st.PlanName, QStringLiteral("AB"));
  EXPECT_EQ(st.PlanElemCnt(1), 2);
  EXPECT_EQ(st.ModuleLen, 1900);
  EXPECT_EQ(st.KihonSet(9), 1);
}

TEST_F(PlanStoreTest, RefusesABadNameWithoutTouchingAFile) {
  for (const char* name : {"../AB", "", "A.B", "ABCDEFG"}) {
    ui.boxes.clear();
    st.PlanName = QString::fromLatin1(name);
    st.ReqMode = 2;
    EXPECT_FALSE(PlanLoad(st, ui)) << name;
    EXPECT_EQ(ui.boxes.size(), 1u) << name;
    EXPECT_EQ(st.ReqMode, 2);
    EXPECT_FALSE(save()) << name;
    EXPECT_EQ(ui.boxes.size(), 2u) << name;
    EXPECT_TRUE(files().isEmpty()) << name;
  }
}

TEST_F(PlanStoreTest, MissingFolderIsReportedAndTheLoadLeft) {
  st.DataDir[1] = dir.stored() + QStringLiteral("nope\\");
  st.ReqMode = 2;
  st.PlanElemCnt(1) = 5;
  EXPECT_FALSE(PlanLoad(st, ui));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("76")));
  EXPECT_EQ(st.ReqMode, 2);
  EXPECT_EQ(st.PlanElemCnt(1), 5);
}

// A part too short to hold a record is not loaded; the load, a read, leaves
// it as it lies (the next save replaces it).
TEST_F(PlanStoreTest, ShortRecordFilesAreNotLoadedAndStay) {
  dir.write(QStringLiteral("AB.M1"), QByteArray(300, '\1'));
  dir.write(QStringLiteral("AB.M2"), QByteArray(10, '\1'));
  st.KihonSet(1) = 123;
  ASSERT_TRUE(PlanLoad(st, ui));
  EXPECT_EQ(dir.read(QStringLiteral("AB.M1")), QByteArray(300, '\1'));
  EXPECT_EQ(dir.read(QStringLiteral("AB.M2")), QByteArray(10, '\1'));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(st.KihonSet(1), 123);
  EXPECT_EQ(st.PlanElemTbl.lo(2), 1);
}

// A short part in a read-only folder is no failure: the load removes
// nothing. A load that fails writes nothing in the plan's folder either: the
// short part stays and no index is created.
TEST_F(PlanStoreTest, FailedLoadWritesNothingInThePlansFolder) {
  const QByteArray shortM1(300, '\1');
  dir.write(QStringLiteral("AB.M1"), shortM1);
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Remove ? EROFS : 0; });
  EXPECT_TRUE(PlanLoad(st, ui));
  setFileFaultHook({});
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(files(), QStringList{"AB.M1"});

  // The second part cannot be read (a folder: a read error, not "cannot be
  // written"): the first, short one is not deleted.
  ui.boxes.clear();
  QDir().mkdir(dir.host(QStringLiteral("AB.M2")));
  ui.answers = {mb::Abort};
  EXPECT_FALSE(PlanLoad(st, ui));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(err::LoadFromFile, dir.host(QStringLiteral("AB.M2"))));
  EXPECT_EQ(files(), (QStringList{"AB.M1", "AB.M2"}));
  EXPECT_EQ(dir.read(QStringLiteral("AB.M1")), shortM1);
}

TEST_F(PlanStoreTest, ForeignFileLoadsWhatFitsAndSaysSo) {
  dir.write(QStringLiteral("AB.M1"), m1PastItsTable());
  Rec rh;
  rh.item(1, {1, 2, 2, 10, 3});
  Rec line;
  line.item(1, {1, 1, 2, 2, 0, 0, 101});
  dir.write(QStringLiteral("AB.M2"), records({rh, line}));
  ASSERT_TRUE(PlanLoad(st, ui));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("データに間違いがあります")));
  EXPECT_EQ(st.PlanElemCnt(1), 3011);
  EXPECT_EQ(st.RoofCnt(1), 2) << "the load goes on after the report";
  EXPECT_EQ(st.ReqMode, 0);
}

// A panel list far too long to be one is not read, and the user is told so
// in the box of every file past its bound, naming it: as the drawing and the
// roof, a part that could not be read is no empty part, and the load is left
// (the plan stays unsaveable, so no save drops the panels).
TEST_F(PlanStoreTest, APanelListTooLongToReadIsToldNotPassedOver) {
  Rec rh;
  rh.item(1, {1, 2, 2, 10, 3});
  Rec line;
  line.item(1, {1, 1, 2, 2, 0, 0, 101});
  dir.write(QStringLiteral("AB.M2"), records({rh, line}));
  QFile cgk(dir.host(QStringLiteral("AB.CGK")));
  ASSERT_TRUE(cgk.open(QIODevice::WriteOnly));
  ASSERT_TRUE(cgk.resize(CgkMaxBytes + 1));  // sparse: nothing is written
  cgk.close();
  EXPECT_FALSE(PlanLoad(st, ui));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, fileTooLongText(FileTooLong(dir.host(QStringLiteral("AB.CGK")), CgkMaxBytes)));
  EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
  EXPECT_TRUE(st.PlanLoadIncomplete);
  st.ReqMode = 100;
  ui.boxes.clear();
  EXPECT_FALSE(PlanSave(st, ui));
  EXPECT_EQ(fileLength(dir.stored() + QStringLiteral("AB.CGK")), CgkMaxBytes + 1);
}

// Every part of which a table could not take everything is told in a box
// of its own, naming it, and the load goes on.
TEST_F(PlanStoreTest, EachPartLeftOutIsToldNamingIt) {
  dir.write(QStringLiteral("AB.M1"), m1PastItsTable());
  // 37 records of 14 roof lines: past the 500 the table holds.
  Rec rh;
  rh.item(1, {1, 38, 38, 10, 3});
  Rec lines;
  for (int j = 1; j <= 14; ++j) lines.item(j, {1, 1, 2, 2, 0, 0, 101});
  QByteArray m2 = rh.b;
  for (int n = 0; n < 37; ++n) m2.append(lines.b);
  dir.write(QStringLiteral("AB.M2"), m2);
  dir.write(QStringLiteral("AB.CGK"), "1,2410,1,2,3,4,5,6,7,8,\"none.bmp\"\r\n");
  ASSERT_TRUE(PlanLoad(st, ui));
  ASSERT_EQ(ui.boxes.size(), 3u);
  const char* parts[] = {"AB.M1", "AB.M2", "AB.CGK"};
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(ui.boxes[k].text, errBoxText(err::Overflow, dir.host(QLatin1String(parts[k])))) << parts[k];
  EXPECT_EQ(st.RoofCnt(1), 501);
}

TEST_F(PlanStoreTest, FirstSave) {
  st.KihonSet(9) = 1;
  ASSERT_TRUE(save());
  EXPECT_EQ(st.ReqMode, 0);
  EXPECT_EQ(st.KihonSet(9), 3);
  EXPECT_EQ(files(), (QStringList{"AB.CGK", "AB.M1", "AB.M2", "MPLNDAT.IDX"}));
  EXPECT_EQ(dir.read(QStringLiteral("AB.M1")).size(), 10 * 256);
  const QByteArray m2 = dir.read(QStringLiteral("AB.M2"));
  EXPECT_EQ(m2.size(), 3 * 256);
  EXPECT_EQ(D(m2, 1, 2, 1), 2);
  EXPECT_EQ(D(m2, 1, 3, 1), 3);
  EXPECT_TRUE(dir.read(QStringLiteral("AB.CGK")).isEmpty());
  EXPECT_EQ(dir.read(QStringLiteral("MPLNDAT.IDX")),
            idxRecord({idxEntry('1', "AB    ", 2, 1, 1820, 1, today().constData(), test::Parts12)}));
  EXPECT_TRUE(ui.boxes.empty());
}

// A folder named through a link and "..": the save, its lock and its
// restore use the folder the kernel resolves, where the load reads; the
// folder the path names as text (with a plan of the same name) is left as
// it is.
TEST_F(PlanStoreTest, AFolderThroughALinkAndDotDotIsSavedWhereItIsRead) {
  QDir().mkpath(dir.host(QStringLiteral("deep/x")));
  QDir().mkpath(dir.host(QStringLiteral("deep/plan")));
  dir.write(QStringLiteral("plan/AB.M1"), "another plan's drawing");
  ASSERT_EQ(::symlink("deep/x", QFile::encodeName(dir.host(QStringLiteral("lnk"))).constData()), 0);
  st.DataDir[1] = storedPath(dir.host(QStringLiteral("lnk/../plan"))) + u'\\';
  st.KihonSet(9) = 1;
  ASSERT_TRUE(save());
  EXPECT_EQ(QDir(dir.host(QStringLiteral("deep/plan"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"AB.CGK", "AB.M1", "AB.M2", "MPLNDAT.IDX"}));
  EXPECT_EQ(QDir(dir.host(QStringLiteral("plan"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"AB.M1"});
  EXPECT_EQ(dir.read(QStringLiteral("plan/AB.M1")), "another plan's drawing");
  st.KihonSet(9) = 0;
  ASSERT_TRUE(PlanLoad(st, ui));
  EXPECT_EQ(st.KihonSet(9), 3);
  EXPECT_TRUE(ui.boxes.empty());
}

// The link on the plan folder's path turned to another folder once the lock
// has resolved it: the load reads, and the save checks and writes, only the
// folder the lock took; the other one's plan is neither read nor touched.
TEST_F(PlanStoreTest, ALinkTurnedAfterTheLockResolvedTheFolderSendsNoReadOrWriteElsewhere) {
  struct Case {
    const char* stored;        // the plan folder, below the temporary folder
    const char *first, *then;  // what the link names at the lock, and after
    const char *locked, *other;
  };
  for (const Case& c : {Case{"lnk\\", "a", "b", "a", "b"}, Case{"lnk\\..\\plan\\", "a/x", "b/x", "a/plan", "b/plan"}}) {
    SCOPED_TRACE(c.stored);
    test::TempDir root;
    for (const char* d : {c.first, c.then, c.locked, c.other}) QDir().mkpath(root.host(QString::fromLatin1(d)));
    Rec h;
    h.set(1, 1, 2).set(1, 8, 1);
    Rec pe;
    pe.item(1, {0, 0, 960, 0, 1});
    const QString lockedM1 = QString::fromLatin1(c.locked) + QStringLiteral("/AB.M1");
    const QString otherM1 = QString::fromLatin1(c.other) + QStringLiteral("/AB.M1");
    root.write(lockedM1, records({Rec(h).set(1, 6, 1900), pe}));
    const QByteArray otherBytes = records({Rec(h).set(1, 6, 1820), pe, pe});
    root.write(otherM1, otherBytes);
    const QByteArray link = QFile::encodeName(root.host(QStringLiteral("lnk")));
    auto pointAt = [&](const char* target) {
      (void)::unlink(link.constData());
      ASSERT_EQ(::symlink(target, link.constData()), 0);
    };
    // Turned as the lock is taken: after the lock resolved its folder.
    bool armed = false;
    setFileFaultHook([&](FileOp op, const QString&) {
      if (op == FileOp::Lock && armed) {
        armed = false;
        pointAt(c.then);
      }
      return 0;
    });
    st.DataDir[1] = root.stored() + QString::fromLatin1(c.stored);
    st.PlanName = QStringLiteral("AB");
    pointAt(c.first);
    armed = true;
    EXPECT_TRUE(PlanLoad(st, ui));
    EXPECT_FALSE(armed);
    EXPECT_EQ(st.ModuleLen, 1900);
    EXPECT_EQ(st.PlanElemCnt(1), 2);
    pointAt(c.first);
    armed = true;
    EXPECT_TRUE(save());
    EXPECT_FALSE(armed);
    setFileFaultHook({});
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(QDir(root.host(QString::fromLatin1(c.locked))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"AB.CGK", "AB.M1", "AB.M2", "MPLNDAT.IDX"}));
    EXPECT_EQ(D(root.read(lockedM1), 1, 1, 6), 1900);
    EXPECT_EQ(QDir(root.host(QString::fromLatin1(c.other))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"AB.M1"});
    EXPECT_EQ(root.read(otherM1), otherBytes);
    ui.boxes.clear();
  }
}

TEST_F(PlanStoreTest, SaveKeepsOldRecordsPastTheNewGroups) {
  QByteArray old(20 * 256, '\x33');
  dir.write(QStringLiteral("AB.M1"), old);
  ASSERT_TRUE(save());
  const QByteArray m1 = dir.read(QStringLiteral("AB.M1"));
  ASSERT_EQ(m1.size(), old.size());
  EXPECT_EQ(m1.mid(10 * 256), old.mid(10 * 256));
}

// A save that cannot write one of its files replaces none of them.
TEST_F(PlanStoreTest, FailedSaveLeavesTheOldFilesAndSaysSo) {
  for (const char* blocked : {"AB.CGK", "MPLNDAT.IDX", "AB.M1"}) {
    test::TempDir d;
    st.DataDir[1] = d.stored();
    const QByteArray oldM1(10 * 256, '\x11'), oldM2(3 * 256, '\x22'), oldIdx = idxRecord({});
    d.write(QStringLiteral("AB.M1"), oldM1);
    d.write(QStringLiteral("AB.M2"), oldM2);
    d.write(QStringLiteral("MPLNDAT.IDX"), oldIdx);
    QFile::remove(d.host(QString::fromLatin1(blocked)));
    QDir().mkdir(d.host(QString::fromLatin1(blocked)));  // a folder where the file should go
    ui.boxes.clear();
    ui.answers = {mb::Cancel};  // the error box: do not retry
    st.PlanElemCnt(1) = 2;
    st.PlanElemTbl(5, 1, 1) = 1;
    st.PlanElemTbl(3, 1, 1) = 960;
    EXPECT_FALSE(save()) << blocked;
    ASSERT_EQ(ui.boxes.size(), 2u) << blocked;
    EXPECT_TRUE(ui.boxes[1].text.startsWith(QStringLiteral("平面図を保存できませんでした。")));
    const QString b = QString::fromLatin1(blocked);
    if (b != "AB.M1") {
      EXPECT_EQ(d.read(QStringLiteral("AB.M1")), oldM1) << blocked;
    }
    EXPECT_EQ(d.read(QStringLiteral("AB.M2")), oldM2) << blocked;
    if (b != "MPLNDAT.IDX") {
      EXPECT_EQ(d.read(QStringLiteral("MPLNDAT.IDX")), oldIdx) << blocked;
    }
    EXPECT_FALSE(d.exists(QStringLiteral("AB.CGK")) && b != "AB.CGK");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(d.host()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), b == "AB.CGK" ? 4 : 3)
        << blocked;
  }
}

// The save replaces its files as one set: a rename that fails at any step
// (each one in turn) leaves every old file, byte for byte, and nothing else.
TEST_F(PlanStoreTest, SaveFailingAtAnyRenameLeavesTheWholeOldSet) {
  auto snapshot = [&] {
    std::map<QString, QByteArray> files;
    for (const QString& n : QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      files[n] = dir.read(n);
    return files;
  };
  st.PlanElemCnt(1) = 2;
  st.PlanElemTbl(5, 1, 1) = 1;
  st.PlanElemTbl(3, 1, 1) = 960;
  ASSERT_TRUE(save());
  const auto old = snapshot();
  ASSERT_EQ(old.size(), 4u);
  st.PlanElemTbl(3, 1, 1) = 1920;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    int renames = 0;
    setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::Rename && ++renames == nth ? ENOSPC : 0; });
    ui.boxes.clear();
    ui.answers = {mb::Cancel};
    const bool saved = save();
    setFileFaultHook({});
    if (renames < nth) {
      EXPECT_TRUE(saved);
      const auto now = snapshot();
      ASSERT_EQ(now.size(), 4u);
      EXPECT_NE(now.at(QStringLiteral("AB.M1")), old.at(QStringLiteral("AB.M1")));
      break;
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, errBoxText(err::DiskFull));
    EXPECT_TRUE(snapshot() == old);
  }
}

TEST_F(PlanStoreTest, SaveKeepsTheFilesPermissions) {
  dir.write(QStringLiteral("AB.M1"), QByteArray());
  const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
  QFile::setPermissions(dir.host(QStringLiteral("AB.M1")), shared);
  ASSERT_TRUE(save());
  EXPECT_EQ(QFileInfo(dir.host(QStringLiteral("AB.M1"))).permissions() & 0x7077, shared);
  EXPECT_TRUE(QFileInfo(dir.host(QStringLiteral("AB.M2"))).permissions() & QFileDevice::ReadOther);
}

TEST_F(PlanStoreTest, RetriedSaveSucceeds) {
  QDir().mkdir(dir.host(QStringLiteral("AB.CGK")));
  // The first attempt fails; the user removes the obstacle and retries.
  struct RetryUi : test::ScriptedUi {
    test::TempDir* d;
    int msgBox(const QString& text, int style, const QString& title) override {
      QDir(d->host(QStringLiteral("AB.CGK"))).removeRecursively();
      return ScriptedUi::msgBox(text, style, title);
    }
  } retry;
  retry.d = &dir;
  retry.answers = {mb::Retry};
  st.ReqMode = 100;
  EXPECT_TRUE(PlanSave(st, retry));
  EXPECT_EQ(retry.boxes.size(), 1u);
  EXPECT_TRUE(dir.exists(QStringLiteral("AB.CGK")));
}

TEST_F(PlanStoreTest, SaveWithoutAFolderTouchesNothing) {
  st.DataDir[1] = dir.stored() + QStringLiteral("nope\\");
  EXPECT_FALSE(save());
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(dir.host(QStringLiteral("nope"))));
}

// Every table filled to its limit survives load, save and load.
TEST_F(PlanStoreTest, FullPlanRoundTrip) {
  st.PlanElemTbl.redim(Range{1, 9}, Range{1, 5}, Range{1, 3000});
  st.KigoElemTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, 4510});
  st.RoomTbl.redim(Range{1, 8}, Range{1, 5}, Range{1, 1000});
  st.RoofLineTbl.redim(Range{1, 10}, Range{1, 500});
  st.RoofAuxTbl.redim(Range{1, 9}, Range{1, 1500});
  st.KihonSet(9) = 5;
  st.ModuleLen = 1910;
  for (int i = 1; i <= 8; ++i) st.KihonSet(i) = static_cast<int16_t>(100 * i);
  st.KihonSet(10) = st.ModuleLen;
  st.KihonSet(11) = 4;
  for (int f = 1; f <= 5; ++f) {
    for (int e = 1; e <= 3000; ++e) {
      const int kind = 1 + e % 18 + (e % 7 == 0 ? 300 : 0);
      const int v[9] = {e, f * 100, e + 96, -e, kind, e % 50, 2000 + f, 1800, e % 3};
      for (int i = 1; i <= 9; ++i) st.PlanElemTbl(i, f, e) = static_cast<int16_t>(v[i - 1]);
    }
    for (int e = 1; e <= 4500; ++e) {
      const int kind = e % 5 == 0 ? 9 : 1 + e % 16;
      const int v[8] = {-e, e, f, kind == 9 ? static_cast<int16_t>(0x82A0 + e % 50) : e % 900, kind, e % 11, 7, -7};
      for (int i = 1; i <= 8; ++i) st.KigoElemTbl(i, f, e) = static_cast<int16_t>(v[i - 1]);
    }
    for (int e = 1; e <= 1000; ++e) {
      const int v[8] = {e, e, e + 960, e + 960, 1 + e % 22, 0, 0, (e % 9) * 10 + e % 10 + (e % 4 == 0 ? 10000 : 0)};
      for (int i = 1; i <= 8; ++i) st.RoomTbl(i, f, e) = static_cast<int16_t>(v[i - 1]);
    }
    st.PlanElemCnt(f) = 3001;
    st.KigoElemCnt(f) = 4501;
    st.RoomCnt(f) = 1001;
    st.FloorArea(f) = 10.125f * f;
    for (int e = 1; e <= 2999; ++e) {
      for (int k = 1; k <= 8; ++k) st.CgPanelTbl(k, f, e) = static_cast<float>(e * k) / 4;
      st.CgPanelTbl(9, f, e) = static_cast<float>(1 + e % 8);
      st.CgPanelTbl(10, f, e) = static_cast<float>(e % 5 == 0 ? -e : e % 100 + 1);
      st.CgPanelFile(f, e) = QStringLiteral("\\prog\\CG部品\\p%1.bmp").arg(e);
    }
    st.CgPanelCnt(f) = 2999;
  }
  for (int e = 1; e <= 500; ++e)
    for (int i = 1; i <= 9; ++i) st.RoofLineTbl(i, e) = static_cast<int16_t>(i == 7 ? 100 + e % 8 : e * i);
  for (int e = 1; e <= 1500; ++e)
    for (int i = 1; i <= 9; ++i) st.RoofAuxTbl(i, e) = static_cast<int16_t>(i == 7 ? 200 + e % 8 : -e * i);
  st.RoofCnt(1) = 501;
  st.RoofCnt(2) = 1501;
  st.RoofCnt(3) = 42;
  st.RoofHdrVal = 3.5f;

  ASSERT_TRUE(save());  // sorts the rooms: the tables as saved are the reference
  const AppState saved = st;
  const QByteArray m1 = dir.read(QStringLiteral("AB.M1")), m2 = dir.read(QStringLiteral("AB.M2")),
                   cgk = dir.read(QStringLiteral("AB.CGK"));

  auto expectSameTables = [&](const AppState& a) {
    EXPECT_EQ(a.ModuleLen, saved.ModuleLen);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(a.KihonSet(i), i == 10 ? saved.ModuleLen : saved.KihonSet(i)) << i;
    for (int f = 1; f <= 5; ++f) {
      ASSERT_EQ(a.PlanElemCnt(f), 3001);
      ASSERT_EQ(a.KigoElemCnt(f), 4501);
      ASSERT_EQ(a.RoomCnt(f), 1001);
      ASSERT_EQ(a.CgPanelCnt(f), 2999);
      EXPECT_FLOAT_EQ(a.FloorArea(f), saved.FloorArea(f));
      for (int e = 1; e <= 3000; ++e)
        for (int i = 1; i <= 9; ++i) ASSERT_EQ(a.PlanElemTbl(i, f, e), saved.PlanElemTbl(i, f, e)) << f << " " << e;
      for (int e = 1; e <= 4500; ++e)
        for (int i = 1; i <= 8; ++i) ASSERT_EQ(a.KigoElemTbl(i, f, e), saved.KigoElemTbl(i, f, e)) << f << " " << e;
      for (int e = 1; e <= 1000; ++e)
        for (int i = 1; i <= 8; ++i) ASSERT_EQ(a.RoomTbl(i, f, e), saved.RoomTbl(i, f, e)) << f << " " << e;
      for (int e = 1; e <= 2999; ++e) {
        for (int k = 1; k <= 10; ++k) ASSERT_EQ(a.CgPanelTbl(k, f, e), saved.CgPanelTbl(k, f, e)) << f << " " << e;
        ASSERT_EQ(a.CgPanelFile(f, e), saved.CgPanelFile(f, e));
      }
    }
    ASSERT_EQ(a.RoofCnt(1), 501);
    ASSERT_EQ(a.RoofCnt(2), 1501);
    EXPECT_EQ(a.RoofCnt(3), 42);
    EXPECT_EQ(a.RoofHdrVal, 3.5f);
    for (int e = 1; e <= 500; ++e)
      for (int i = 1; i <= 9; ++i) ASSERT_EQ(a.RoofLineTbl(i, e), saved.RoofLineTbl(i, e));
    for (int e = 1; e <= 1500; ++e)
      for (int i = 1; i <= 9; ++i) ASSERT_EQ(a.RoofAuxTbl(i, e), saved.RoofAuxTbl(i, e));
  };

  AppState loaded;
  initPlanTables(loaded);
  loaded.AppDir = st.AppDir;
  loaded.DataDir[1] = st.DataDir[1];
  loaded.PlanName = st.PlanName;
  ASSERT_TRUE(PlanLoad(loaded, ui));
  expectSameTables(loaded);
  // Save and load once more: the files are the same bytes.
  loaded.ReqMode = 100;
  ASSERT_TRUE(PlanSave(loaded, ui));
  const QByteArray m1b = dir.read(QStringLiteral("AB.M1"));
  ASSERT_EQ(m1b.size(), m1.size());
  for (int k = 0; k < m1.size(); ++k) ASSERT_EQ(m1b[k], m1[k]) << "byte " << k << " record " << k / 256 + 1;
  EXPECT_EQ(dir.read(QStringLiteral("AB.M2")), m2);
  EXPECT_EQ(dir.read(QStringLiteral("AB.CGK")), cgk);
  ASSERT_TRUE(PlanLoad(loaded, ui));
  expectSameTables(loaded);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PlanStoreTest, StartWithoutFiles) {
  std::vector<std::string> calls;
  PlanStartHooks hooks;
  hooks.openCanvas = [&] { calls.push_back("open"); };
  hooks.drawGrid = [&] { calls.push_back("grid"); };
  st.CurFloor = 3;
  st.CurStep = 4;
  st.PtY(2) = 7;
  st.PlanFlag(15) = 1;
  st.PlanElemCnt(2) = 40;
  ASSERT_TRUE(PlanStart(st, ui, hooks));
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "grid"}));
  EXPECT_EQ(st.CurStage, 0);
  EXPECT_EQ(st.CurFloor, 1);
  EXPECT_EQ(st.CurStep, 0);
  EXPECT_EQ(st.PtY(2), 0);
  EXPECT_EQ(st.PlanFlag(15), 0);
  EXPECT_EQ(st.PlanElemTbl.range(2).lo, 1);
  EXPECT_EQ(st.PlanElemTbl.range(2).hi, 3000);
  EXPECT_EQ(st.KigoElemTbl.range(2).hi, 4510) << "room for every symbol the stages admit";
  EXPECT_EQ(st.RoomTbl.range(2).hi, 1000);
  for (int f = 1; f <= 5; ++f) EXPECT_EQ(st.PlanElemCnt(f), 1);
  EXPECT_EQ(st.RoofLineTbl.hi(1), 500);
  EXPECT_EQ(st.RoofAuxTbl.hi(1), 1500);
  EXPECT_EQ(st.RoofCnt(1), 1);
  EXPECT_EQ(st.RoofCnt(2), 1);
  EXPECT_EQ(st.RoofCnt(3), 1);
  EXPECT_EQ(st.RoofCnt.lo(), 0);
  EXPECT_EQ(st.RoofPtCnt(1), 1);
  EXPECT_EQ(st.RoofPtCnt(2), 0);
  EXPECT_EQ(st.RoofPt(1, 100), RoofPtEmpty);
  EXPECT_EQ(st.ReqMode, 0);
}

TEST_F(PlanStoreTest, StartWithStoredFiles) {
  ASSERT_TRUE(save());
  ASSERT_TRUE(PlanStart(st, ui));
  EXPECT_EQ(st.PlanElemTbl.range(2).lo, 0);
  EXPECT_EQ(st.PlanElemTbl.range(2).hi, 3010);
  EXPECT_EQ(st.KigoElemTbl.range(2).hi, 4510);
  EXPECT_EQ(st.RoomTbl.range(2).hi, 1010);
}

TEST_F(PlanStoreTest, StartLeftWhenTheCanvasFails) {
  PlanStartHooks hooks;
  hooks.openCanvas = [] { raise(err::OutOfMemory); };
  st.CurStage = 99;
  EXPECT_FALSE(PlanStart(st, ui, hooks));
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(st.CurStage, 99);
}

// With plan AA open, plan BB is chosen but one of its record files cannot be
// read and the user cancels: BB is not opened, none of AA's items stay in the
// tables, and no save writes over BB's files.
TEST_F(PlanStoreTest, FailedOpenNeverWritesAnotherPlan) {
  for (const char* unreadable : {"BB.M1", "BB.M2"}) {
    SCOPED_TRACE(unreadable);
    test::TempDir d;
    emptyPlan(d, QStringLiteral("AA"));
    st.PlanElemCnt(1) = 2;
    st.PlanElemTbl(5, 1, 1) = 1;
    st.PlanElemTbl(3, 1, 1) = 960;
    st.CgPanelCnt(1) = 1;
    st.CgPanelTbl(9, 1, 1) = 1;
    st.CgPanelFile(1, 1) = QStringLiteral("\\prog\\a.bmp");
    ASSERT_TRUE(save());
    ui.boxes.clear();
    st.CurStage = 99;
    ASSERT_TRUE(PlanStart(st, ui));
    ASSERT_EQ(st.CgPanelCnt(1), 1);

    Rec h;
    h.set(1, 1, 2).set(1, 6, 1820).set(1, 8, 1);
    Rec pe;
    pe.item(1, {0, 0, 0, 960, 1});
    const QByteArray m1 = records({h, pe}), m2 = records({Rec().set(1, 1, 1), Rec()});
    d.write(QStringLiteral("BB.M1"), m1);
    d.write(QStringLiteral("BB.M2"), m2);
    QFile::remove(d.host(QString::fromLatin1(unreadable)));
    QDir().mkdir(d.host(QString::fromLatin1(unreadable)));  // cannot be read
    st.PlanName = QStringLiteral("BB");
    st.CurStage = 99;
    ui.answers = {mb::Cancel};
    int opened = 0;
    PlanStartHooks hooks;
    hooks.openCanvas = [&] { ++opened; };
    EXPECT_FALSE(PlanStart(st, ui, hooks));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(st.CurStage, 99);
    for (int f = 1; f <= 5; ++f) {
      EXPECT_EQ(st.CgPanelCnt(f), 0) << f;
      EXPECT_EQ(st.RoofCnt(1), 1);
    }
    if (QString::fromLatin1(unreadable) == "BB.M1") {
      EXPECT_EQ(st.PlanElemCnt(1), 1);
    }

    ui.boxes.clear();
    EXPECT_FALSE(save());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(d.exists(QStringLiteral("BB.CGK")));
    if (QString::fromLatin1(unreadable) == "BB.M2") {
      EXPECT_EQ(d.read(QStringLiteral("BB.M1")), m1);
    } else {
      EXPECT_EQ(d.read(QStringLiteral("BB.M2")), m2);
    }

    // Once the file can be read, the plan opens and saves again.
    QDir(d.host(QString::fromLatin1(unreadable))).removeRecursively();
    d.write(QString::fromLatin1(unreadable), QString::fromLatin1(unreadable) == "BB.M1" ? m1 : m2);
    ui.boxes.clear();
    ASSERT_TRUE(PlanStart(st, ui, hooks));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(st.PlanElemCnt(1), 2);
    EXPECT_TRUE(save());
    EXPECT_TRUE(ui.boxes.empty());
  }
}

// A part that cannot be read (a FIFO: its box offers OK alone, as no retry
// can help), even answered with Ignore (無視): the start is refused there
// and then, and no save follows over the plan's files.
TEST_F(PlanStoreTest, FailedOpenAnsweredIgnoreRefusesTheStartBeforeAnySave) {
  const QByteArray m2 = records({Rec().set(1, 1, 1), Rec()});
  dir.write(QStringLiteral("BB.M2"), m2);
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.host(QStringLiteral("BB.M1"))).constData(), 0644), 0);
  st.PlanName = QStringLiteral("BB");
  st.CurStage = 99;
  ui.answers = {mb::Ignore};
  int opened = 0;
  PlanStartHooks hooks;
  hooks.openCanvas = [&] { ++opened; };
  EXPECT_FALSE(PlanStart(st, ui, hooks));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(st.CurStage, 99);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(err::LoadFromFile, dir.host(QStringLiteral("BB.M1"))));
  EXPECT_EQ(mb::buttonsOf(ui.boxes[0].style), mb::OkOnly);
  EXPECT_TRUE(st.PlanLoadIncomplete);
  ui.boxes.clear();
  EXPECT_FALSE(save());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図の読込が完了していないため、保存できません。"));
  EXPECT_EQ(QDir(dir.host()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"BB.M1", "BB.M2"}));
  EXPECT_EQ(dir.read(QStringLiteral("BB.M2")), m2);
}

TEST_F(PlanStoreTest, StartRefusesABadNameBeforeOpeningAnything) {
  int opened = 0;
  PlanStartHooks hooks;
  hooks.openCanvas = [&] { ++opened; };
  hooks.drawGrid = [&] { ++opened; };
  st.CurStage = 99;
  st.PlanElemCnt(1) = 5;
  st.PlanName = QStringLiteral("../AB");
  EXPECT_FALSE(PlanStart(st, ui, hooks));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(st.CurStage, 99);
  EXPECT_EQ(st.PlanElemCnt(1), 5);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(files().isEmpty());
}

// What loads always saves: a header area the save cannot write again, and
// symbol elements the save leaves out, are not taken by the load.
TEST_F(PlanStoreTest, WhatLoadsSavesAndLoadsTheSame) {
  const struct {
    int whole, part;
    bool kept;  // loaded as it reads
  } cases[] = {
      {32767, 1000, false}, {32767, 999, true},  {32767, 998, true}, {-32768, -999, false},
      {-32768, -1000, false}, {100, 2500, true}, {0, 0, true},       {-5, 250, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << " " << c.part);
    Rec h;
    h.set(1, 1, 2).set(1, 2, 3).set(1, 3, 4).set(1, 6, 1820).set(1, 8, 1);
    h.set(1, 4, c.whole).set(1, 5, c.part);
    Rec pe, kigo, rooms;
    pe.item(1, {0, 0, 960, 0, 1});
    kigo.item(1, {100, 100, 200, 100, -5}).item(2, {100, 200, 200, 200, 5}).item(3, {1, 1, 2, 2, -1000});
    rooms.item(1, {0, 0, 960, 960, -3});
    dir.write(QStringLiteral("AB.M1"), records({h, pe, kigo, rooms}));
    ui.boxes.clear();
    ASSERT_TRUE(PlanLoad(st, ui));
    EXPECT_EQ(ui.boxes.size(), c.kept ? 0u : 1u) << "a changed area is reported";
    if (c.kept) {
      EXPECT_EQ(st.FloorArea(1), single(c.whole + c.part / 1000.0));
    }
    EXPECT_EQ(st.KigoElemCnt(1), 2);
    EXPECT_EQ(st.KigoElemTbl(5, 1, 1), 5);
    EXPECT_EQ(st.RoomCnt(1), 2);
    const float area = st.FloorArea(1);
    ASSERT_TRUE(save());
    ui.boxes.clear();
    ASSERT_TRUE(PlanLoad(st, ui));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(st.FloorArea(1), area);
    EXPECT_EQ(st.KigoElemCnt(1), 2);
    EXPECT_EQ(st.RoomCnt(1), 2);
    EXPECT_EQ(st.RoomTbl(5, 1, 1), -3);
  }
}

// A panel line of no kind is left out with the data-error box; the panels
// after it stay, and what loads saves and loads the same.
TEST_F(PlanStoreTest, APanelLineOfNoKindIsToldAndTheRestSavesAndLoadsTheSame) {
  dir.write(QStringLiteral("AB.CGK"), "1,251,0,0,0,0,0,0,0,0,\"a.bmp\"\r\n"
                                      "1,2410,1,2,3,4,5,6,7,8,\"none.bmp\"\r\n"
                                      "1,1300,1,2,3,4,5,6,7,8,\"none.bmp\"\r\n"
                                      "1,252,9,9,9,9,9,9,9,9,\"b.bmp\"\r\n");
  ASSERT_TRUE(PlanLoad(st, ui));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(err::Overflow, dir.host(QStringLiteral("AB.CGK"))));
  EXPECT_EQ(st.CgPanelCnt(1), 2);
  EXPECT_EQ(st.CgPanelFile(1, 2), QStringLiteral("b.bmp"));
  ASSERT_TRUE(save());
  const QByteArray cgk = dir.read(QStringLiteral("AB.CGK"));
  ui.boxes.clear();
  ASSERT_TRUE(PlanLoad(st, ui));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(st.CgPanelCnt(1), 2);
  ASSERT_TRUE(save());
  EXPECT_EQ(dir.read(QStringLiteral("AB.CGK")), cgk);
}

// An index past its 16-bit record numbers blocks the save with a message that
// names it; the index keeps every entry.
TEST_F(PlanStoreTest, IndexTooLargeRefusesTheSaveAndKeepsItsEntries) {
  const struct {
    int records;
    bool lastUsed;
    bool saves;
  } cases[] = {
      {5461, false, true},  // 32766 slots, the plan takes a free one
      {5461, true, false},  // one more record would pass 32767 slots
      {5462, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    test::TempDir d;
    st.DataDir[1] = d.stored();
    const QByteArray used = idxEntry('1', "XY    ", 2, 1, 1820, 1, "250101", test::Part1);
    QByteArray idx;
    for (int r = 0; r < c.records - 1; ++r) idx.append(idxRecord({used}));
    idx.append(c.lastUsed ? idxRecord({used, used, used, used, used, used}) : idxRecord({used}));
    d.write(QStringLiteral("MPLNDAT.IDX"), idx);
    ui.boxes.clear();
    EXPECT_EQ(save(), c.saves);
    if (c.saves) continue;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("MPLNDAT.IDX")));
    EXPECT_EQ(d.read(QStringLiteral("MPLNDAT.IDX")), idx);
    EXPECT_FALSE(d.exists(QStringLiteral("AB.M1")));
  }
}

// A new plan saved where the index is missing and a copy of it lies aside
// with no record (the index of AB and CD): nothing is written over it, the
// box names the copy and what to do, and the drawing stays to be saved
// again; once the copy is back, the save lists every plan. With the index
// there, or no copy, the save writes as ever.
TEST_F(PlanStoreTest, ANewPlansSaveBesideTheIndexsCopyAsideNamesItAndDropsNoPlan) {
  const QByteArray abcd = idxRecord({idxEntry('1', "AB    ", 2, 1, 910, 1, "250101", test::Parts12),
                                     idxEntry('1', "CD    ", 2, 1, 910, 1, "250101", test::Parts12)});
  const QString copy = QStringLiteral("MPLNDAT.IDX.old-K3x9Q2");
  const struct {
    const char* name;
    bool copyAside;
    bool indexThere;
    bool saves;
  } rows[] = {
      {"the index's copy aside, no index", true, false, false},
      {"the index's copy aside beside the index", true, true, true},
      {"no copy, no index", false, false, true},
  };
  auto listed = [](const QByteArray& idx) {
    QStringList names;
    for (const IdxEntry& e : idxUsedEntries(idx)) names << e.planName();
    names.sort();
    return names;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir d;
    if (row.copyAside) d.write(copy, abcd);
    if (row.indexThere) d.write(QStringLiteral("MPLNDAT.IDX"), abcd);
    emptyPlan(d, QStringLiteral("GH"));
    st.PlanElemCnt(1) = 3;
    ui.boxes.clear();
    EXPECT_EQ(save(), row.saves);
    if (row.saves) {
      for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
      EXPECT_EQ(listed(d.read(QStringLiteral("MPLNDAT.IDX"))),
                row.indexThere ? (QStringList{"AB", "CD", "GH"}) : QStringList{"GH"});
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
    const QString text = ui.boxes[0].text;
    EXPECT_TRUE(text.contains(QFileInfo(d.host(copy)).absoluteFilePath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("平面図 GH は保存できませんでした。作図は続けられます。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("名前を MPLNDAT.IDX に戻してから、もう一度保存して下さい。"))) << text.toStdString();
    EXPECT_FALSE(d.exists(QStringLiteral("MPLNDAT.IDX")));
    EXPECT_FALSE(d.exists(QStringLiteral("GH.M1")));
    EXPECT_EQ(d.read(copy), abcd);
    // The drawing is kept to be saved once the user has looked.
    EXPECT_EQ(st.PlanName, QStringLiteral("GH"));
    EXPECT_EQ(st.PlanElemCnt(1), 3);
    ASSERT_TRUE(QFile::rename(d.host(copy), d.host(QStringLiteral("MPLNDAT.IDX"))));
    ui.boxes.clear();
    EXPECT_TRUE(save());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(listed(d.read(QStringLiteral("MPLNDAT.IDX"))), (QStringList{"AB", "CD", "GH"}));
  }
}

// Save faults reach the user with their own codes: a folder without write
// permission is 70 (told as a folder that cannot be written into), a disk
// that fills up during the write is 61.
TEST_F(PlanStoreTest, SaveFaultsShowTheirOwnMessages) {
  const QString unwritable = QStringLiteral("保存先フォルダ %1 には書き込みできないため、平面図 AB を保存できませんでした。作図は続けられます。\r\n"
                                            "保存確認で「いいえ」を選んで、別の保存先を選んで下さい。")
                                 .arg(hostPath(dir.stored()));
  const struct {
    FileOp op;
    int error;
    QString firstBox;
    size_t boxes;
  } cases[] = {{FileOp::Create, EACCES, unwritable, 1}, {FileOp::Write, ENOSPC, errBoxText(err::DiskFull), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    ui.boxes.clear();
    ui.answers = {mb::Cancel};
    setFileFaultHook([&](FileOp op, const QString&) { return op == c.op ? c.error : 0; });
    const bool saved = save();
    setFileFaultHook({});
    EXPECT_FALSE(saved);
    ASSERT_EQ(ui.boxes.size(), c.boxes);
    EXPECT_EQ(ui.boxes[0].text, c.firstBox);
    EXPECT_FALSE(dir.exists(QStringLiteral("AB.M1")));
  }
}

// A folder the save cannot write into (its lock cannot be made there) is
// named in one box that says so and to choose another place.
TEST_F(PlanStoreTest, ASaveIntoAFolderThatCannotBeWrittenSaysToChooseAnother) {
  for (const int error : {EACCES, EROFS}) {
    SCOPED_TRACE(error);
    ui.boxes.clear();
    setFileFaultHook([&](FileOp op, const QString& host) {
      return op == FileOp::Create && host.endsWith(QLatin1String(FolderLockName)) ? error : 0;
    });
    const bool saved = save();
    setFileFaultHook({});
    EXPECT_FALSE(saved);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("保存先フォルダ %1 には書き込みできないため、平面図 AB を保存できませんでした。作図は続けられます。\r\n"
                                               "保存確認で「いいえ」を選んで、別の保存先を選んで下さい。")
                                    .arg(hostPath(dir.stored())));
    EXPECT_FALSE(dir.exists(QStringLiteral("AB.M1")));
  }
}

// A lock file that is no regular file (here a folder) is named in one box
// that says what to remove; nothing is written.
TEST_F(PlanStoreTest, ASaveBesideALockFileThatIsNoFileNamesIt) {
  ASSERT_TRUE(QDir().mkdir(dir.host(QStringLiteral(".halvex.lock"))));
  EXPECT_FALSE(save());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("保存先フォルダのロックファイル %1 が通常のファイルではないため、平面図 AB は保存できませんでした。"
                                             "作図は続けられます。\r\n%1 を取り除いてから、もう一度保存して下さい。")
                                  .arg(dir.host(QStringLiteral(".halvex.lock"))));
  EXPECT_FALSE(dir.exists(QStringLiteral("AB.M1")));
}


// The plan's files given new device and inode numbers with the size, time
// and bytes this copy loaded (a share mounted again, a FUSE mount without
// stable inode numbers) are no other copy's save: the save asks nothing.
// New bytes of the same size and time are one, and are asked about.
TEST_F(PlanStoreTest, ASaveAsksOnlyWhenTheBytesChangedNotTheFileNumbers) {
  const struct Case {
    const char* name;
    std::vector<const char*> parts;
    bool flipped;  // the bytes of the last part differ
    bool asks;
  } cases[] = {
      {"every part with new numbers alone", {"AB.M1", "AB.M2", "AB.CGK"}, false, false},
      {"the drawing with new bytes of its size and time", {"AB.M2", "AB.CGK", "AB.M1"}, true, true},
      {"the roof with new bytes of its size and time", {"AB.M2"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir d;
    emptyPlan(d, QStringLiteral("AB"));
    st.KihonSet(9) = 1;
    ASSERT_TRUE(save());
    ASSERT_TRUE(PlanLoad(st, ui));
    // Each part made anew (a new inode) with the old times.
    for (size_t k = 0; k < c.parts.size(); ++k) {
      const bool flip = c.flipped && k + 1 == c.parts.size();
      const QString name = QLatin1String(c.parts[k]);
      const QByteArray host = QFile::encodeName(d.host(name));
      struct stat was {};
      ASSERT_EQ(::stat(host.constData(), &was), 0);
      QByteArray now = d.read(name);
      if (flip) now[now.size() - 1] = char(now.back() ^ 1);
      d.write(name + QStringLiteral(".new"), now);
      ASSERT_EQ(::rename(QFile::encodeName(d.host(name + QStringLiteral(".new"))).constData(), host.constData()), 0);
      const struct timespec times[2] = {was.st_atim, was.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, host.constData(), times, 0), 0);
    }
    const QByteArray m1 = d.read(QStringLiteral("AB.M1")), m2 = d.read(QStringLiteral("AB.M2"));
    ui.boxes.clear();
    ui.answers = {mb::No};
    EXPECT_EQ(save(), !c.asks);
    if (c.asks) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
      EXPECT_EQ(d.read(QStringLiteral("AB.M1")), m1);
      EXPECT_EQ(d.read(QStringLiteral("AB.M2")), m2);
    } else {
      EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text.toStdString();
    }
    ui.answers.clear();
  }
}

}  // namespace
}  // namespace hx
