// What the plan's readers (the load, the list, the save's read of the old
// files) do with a folder they only read: they never create, remove or
// rewrite a file there, a read-only folder opens, a file longer than any the
// program writes is refused unread and told naming it, and a plan the index
// lists but none of whose files are there is told before it opens empty.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/filefault.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "platform/mainframe.h"
#include "plan/planstore.h"
#include "plan/recordfiles.h"
#include "plan_fixture.h"
#include "support/readonly_folder.h"

namespace hx {
namespace {

using test::idxEntry;
using test::idxRecord;
using test::ReadOnlyFolder;
using test::Rec;
using test::records;

// Every entry of a folder as it lies (links not followed): name, kind, size,
// bytes of a small regular file, the change time of a large one (a hole).
std::map<QString, QByteArray> snapshot(const QString& host) {
  std::map<QString, QByteArray> out;
  for (const QString& name : QDir(host).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    struct stat sb {};
    const QString path = host + u'/' + name;
    if (::lstat(QFile::encodeName(path).constData(), &sb) != 0) continue;
    QByteArray v = QByteArray::number(static_cast<int>(sb.st_mode & S_IFMT)) + ' ' + QByteArray::number(qint64(sb.st_size));
    if (S_ISREG(sb.st_mode) && sb.st_size > (int64_t{1} << 20)) {
      v += ' ' + QByteArray::number(qint64(sb.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(sb.st_mtim.tv_nsec));
    } else if (S_ISREG(sb.st_mode)) {
      QFile f(path);
      if (f.open(QIODevice::ReadOnly)) v += ' ' + f.readAll();
    }
    out[name] = v;
  }
  return out;
}

// A file of `size` bytes that takes no room: a hole.
void sparseFile(const QString& host, int64_t size) {
  QFile f(host);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(::ftruncate(f.handle(), size), 0);
}

QByteArray drawing() {
  Rec h;
  h.set(1, 1, 2).set(1, 6, 1820).set(1, 8, 1);
  Rec pe;
  pe.item(1, {0, 0, 960, 0, 1});
  return records({h, pe});
}

QByteArray listing(const char* name6) {
  return idxRecord({idxEntry('1', name6, 2, 1, 1820, 1, "250101", test::Part1)});
}

// The code and the text of the failure a whole read of the file raises.
std::pair<int, std::string> readFailure(const QString& stored) {
  try {
    (void)readFileBytes(stored);
  } catch (const VbError& e) {
    return {e.code(), e.what()};
  }
  return {0, {}};
}

class PlanReadsTest : public test::PlanTest {};

// A load reads the plan: on a folder that takes no new file, and on one that
// does, it creates no index, removes no short part and rewrites nothing; a
// missing index lists nothing, a short part is not loaded.
TEST_F(PlanReadsTest, ALoadWritesNothingAndOpensAFolderThatTakesNoFile) {
  const struct {
    const char* name;
    std::map<QString, QByteArray> files;
    int elems;  // PlanElemCnt(1) after the load
  } folders[] = {
      {"no index", {{"AB.M1", drawing()}}, 2},
      {"an empty part", {{"AB.M1", drawing()}, {"AB.M2", {}}, {"MPLNDAT.IDX", listing("AB    ")}}, 2},
      {"a short part", {{"AB.M1", QByteArray(300, '\1')}, {"MPLNDAT.IDX", listing("AB    ")}}, 1},
      {"no file but the panels", {{"AB.CGK", {}}}, 1},
  };
  for (const auto& f : folders) {
    for (const char* how : {"writable", "read-only", "hook"}) {
      SCOPED_TRACE(std::string(f.name) + ", " + how);
      test::TempDir d;
      const QString at = d.host(QStringLiteral("plans"));
      auto fill = [&] {
        for (const auto& [name, bytes] : f.files) d.write(QStringLiteral("plans/") + name, bytes);
      };
      std::optional<ReadOnlyFolder> ro;
      if (QByteArray(how) == "writable") {
        QDir().mkpath(at);
        fill();
      } else {
        ro.emplace(at, fill, QByteArray(how) == "hook" ? ReadOnlyFolder::How::Hook : ReadOnlyFolder::How::Mount);
      }
      const auto before = snapshot(at);
      initPlanTables(st);
      resetPanelTables(st);
      st.DataDir[1] = d.stored() + QStringLiteral("plans\\");
      st.PlanName = QStringLiteral("AB");
      ui.boxes.clear();
      EXPECT_TRUE(PlanLoad(st, ui));
      EXPECT_TRUE(ui.boxes.empty()) << (ui.boxes.empty() ? "" : ui.boxes[0].text.toStdString());
      EXPECT_EQ(st.PlanElemCnt(1), f.elems);
      EXPECT_FALSE(st.PlanLoadIncomplete);
      EXPECT_EQ(snapshot(at), before);
    }
  }
}

// The longest index and record files are those the tables' largest shapes
// make: a save of full tables writes a drawing and a roof file of exactly
// that many whole records.
TEST_F(PlanReadsTest, TheBoundsAreWhatFullTablesSave) {
  st.KihonSet(9) = 5;
  resetEntryTables(st, EntryShape::Loaded);
  auto fill = [&](VbArray<int16_t, 3>& t, VbArray<int16_t, 1>& cnt) {
    for (int f = 1; f <= Floors; ++f) {
      for (int e = 1; e <= t.hi(2); ++e) {
        t(1, f, e) = 10;
        t(2, f, e) = 10;
        t(3, f, e) = 970;
        t(4, f, e) = 10;
        t(5, f, e) = 1;
      }
      cnt(f) = static_cast<int16_t>(t.hi(2) + 1);
    }
  };
  fill(st.PlanElemTbl, st.PlanElemCnt);
  fill(st.KigoElemTbl, st.KigoElemCnt);
  fill(st.RoomTbl, st.RoomCnt);
  FloorBoxes box{};
  EXPECT_EQ(buildM1(st, box, {}).size(), M1MaxBytes - (RecLen - 1));

  for (int l = 1; l <= st.RoofLineTbl.hi(1); ++l) st.RoofLineTbl(7, l) = 1;
  for (int l = 1; l <= st.RoofAuxTbl.hi(1); ++l) st.RoofAuxTbl(7, l) = 1;
  st.RoofCnt(1) = static_cast<int16_t>(st.RoofLineTbl.hi(1) + 1);
  st.RoofCnt(2) = static_cast<int16_t>(st.RoofAuxTbl.hi(1) + 1);
  EXPECT_EQ(buildM2(st, {}).size(), M2MaxBytes - (RecLen - 1));

  // The index: as many records as its 16-bit entry counts can take; one
  // byte more is a record past them.
  EXPECT_EQ(idxRecordCount(QByteArray(IdxMaxBytes, '\0')), IdxMaxSlots / IdxEntriesPerRec);
  EXPECT_THROW(idxRecordCount(QByteArray(IdxMaxBytes + 1, '\0')), VbError);
}

// A file longer than any the program writes is refused unread: one box
// naming it, from the list, the load and the save alike; a file of the
// longest size is read. The files are holes, so a test of 256 MiB costs
// nothing.
TEST_F(PlanReadsTest, AFileLongerThanItsTablesIsRefusedUnreadAndNamed) {
  enum Door { List, Load, Save };
  const struct {
    const char* file;
    int64_t size;
    Door door;
    bool refused;
    bool opens;  // the load goes on (the index only lists plans)
  } cases[] = {
      {"MPLNDAT.IDX", IdxMaxBytes + 1, List, true, false},
      {"MPLNDAT.IDX", int64_t{256} << 20, List, true, false},
      {"MPLNDAT.IDX", IdxMaxBytes, List, false, false},
      {"MPLNDAT.IDX", int64_t{256} << 20, Load, true, true},
      {"MPLNDAT.IDX", IdxMaxBytes, Load, false, true},
      {"MPLNDAT.IDX", IdxMaxBytes + 1, Save, true, false},
      {"AB.M1", M1MaxBytes + 1, Load, true, false},
      {"AB.M1", int64_t{256} << 20, Load, true, false},
      {"AB.M1", M1MaxBytes, Load, false, true},
      {"AB.M1", M1MaxBytes + 1, Save, true, false},
      {"AB.M2", M2MaxBytes + 1, Load, true, false},
      {"AB.M2", M2MaxBytes, Load, false, true},
      {"AB.M2", M2MaxBytes + 1, Save, true, false},
      {"AB.CGK", SeqFileMaxBytes + 1, Load, true, false},
      {"AB.CGK", int64_t{256} << 20, Load, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size) + " door " + std::to_string(c.door));
    test::TempDir d;
    const QString host = d.host(QString::fromLatin1(c.file));
    sparseFile(host, c.size);
    const auto before = snapshot(d.host());
    initPlanTables(st);
    resetPanelTables(st);
    st.DataDir[1] = d.stored();
    st.PlanName = QStringLiteral("AB");
    st.PlanLoadIncomplete = false;
    st.PlanFilesOf.clear();
    ui.boxes.clear();
    bool done = false;
    if (c.door == List) {
      MainFrame frame;
      PlanFileForm form(st, frame, ui);
      form.load();
      done = form.Label18 == QStringLiteral("0");
    } else if (c.door == Load) {
      done = PlanLoad(st, ui);
    } else {
      st.ReqMode = 100;
      done = PlanSave(st, ui);
    }
    const QString told = QStringLiteral("大きすぎるため");
    if (c.refused) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_TRUE(ui.boxes[0].text.contains(host)) << ui.boxes[0].text.toStdString();
      EXPECT_TRUE(ui.boxes[0].text.contains(told));
      EXPECT_EQ(done, c.opens);
    } else {
      for (const test::ShownBox& b : ui.boxes) EXPECT_FALSE(b.text.contains(told));
      EXPECT_TRUE(done || c.door == List);
    }
    if (c.door != Save || c.refused) {
      EXPECT_EQ(snapshot(d.host()), before);
    }
  }
}

// A plan the index lists whose files are all missing (left out of a copy,
// named in another case) is told, naming the folder and the files looked
// for, before it opens empty; a plan the index does not list is a new one.
TEST_F(PlanReadsTest, AListedPlanWithoutFilesIsToldBeforeItOpensEmpty) {
  const struct {
    const char* listed;
    std::vector<const char*> files;
    bool told;
  } cases[] = {
      {"AB    ", {}, true},
      {"AB    ", {"ab.M1", "ab.M2", "ab.CGK"}, true},
      {"XY    ", {}, false},
      {nullptr, {}, false},
      {"AB    ", {"AB.M2"}, false},
      {"AB    ", {"AB.CGK"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed ? c.listed : "no index");
    test::TempDir d;
    if (c.listed) d.write(QStringLiteral("MPLNDAT.IDX"), listing(c.listed));
    for (const char* f : c.files) d.write(QString::fromLatin1(f), QByteArray());
    initPlanTables(st);
    resetPanelTables(st);
    st.DataDir[1] = d.stored();
    st.PlanName = QStringLiteral("AB");
    st.PlanElemCnt(1) = 7;
    ui.boxes.clear();
    EXPECT_TRUE(PlanLoad(st, ui));
    EXPECT_EQ(st.PlanElemCnt(1), 1);
    if (!c.told) {
      EXPECT_TRUE(ui.boxes.empty());
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    const QString text = ui.boxes[0].text;
    EXPECT_TRUE(text.contains(QDir::cleanPath(d.host()))) << text.toStdString();
    for (const char* f : {"AB.M1", "AB.M2", "AB.CGK"}) EXPECT_TRUE(text.contains(QLatin1String(f))) << f;
    EXPECT_TRUE(text.contains(QStringLiteral("見つかりません")));
    EXPECT_EQ(mb::buttonsOf(ui.boxes[0].style), mb::OkOnly);
  }
}

// A part that is no file is a read error, as for a FIFO: never "cannot be
// written".
TEST_F(PlanReadsTest, APartThatIsNoFileIsAReadError) {
  for (const char* part : {"AB.M1", "AB.M2"}) {
    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(part) + (fifo ? " FIFO" : " folder"));
      test::TempDir d;
      const QByteArray host = QFile::encodeName(d.host(QString::fromLatin1(part)));
      ASSERT_EQ(fifo ? ::mkfifo(host.constData(), 0644) : ::mkdir(host.constData(), 0755), 0);
      st.DataDir[1] = d.stored();
      st.PlanName = QStringLiteral("AB");
      ui.boxes.clear();
      ui.answers = {mb::Abort};
      EXPECT_FALSE(PlanLoad(st, ui));
      ASSERT_EQ(ui.boxes.size(), 1u);
      // The box and the failure name the file.
      EXPECT_EQ(ui.boxes[0].text, errBoxText(err::LoadFromFile, d.host(QString::fromLatin1(part))));
      const auto [code, what] = readFailure(d.stored() + QString::fromLatin1(part));
      EXPECT_EQ(code, err::LoadFromFile);
      EXPECT_NE(what.find(host.toStdString()), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace hx
