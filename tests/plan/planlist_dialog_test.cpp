#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <iostream>

#include "app/startup.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/filesets.h"
#include "base/paths.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "support/app_env.h"
#include "support/hostile_folder.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

// One 42-byte index entry, written field by field.
QByteArray entry(const char* used, const char* name6, int floors, int module, const char* date, const char* parts) {
  QByteArray e;
  e += used;
  e += QByteArray(name6).leftJustified(6, ' ', true);
  e += static_cast<char>(floors);
  e += static_cast<char>(1);
  e += static_cast<char>(module & 0xFF);
  e += static_cast<char>((module >> 8) & 0xFF);
  e += '\x01';
  e += '\0';
  e += QByteArray(date).leftJustified(6, ' ', true);
  e += QByteArray(parts).leftJustified(23, '0', true);
  return e;
}

QByteArray freeEntry() { return entry("0", "", 0, 0, "000000", ""); }

// Records of six entries each, with the 4-byte tail.
QByteArray index(std::vector<QByteArray> entries) {
  while (entries.size() % 6) entries.push_back(freeEntry());
  QByteArray out;
  for (size_t i = 0; i < entries.size(); ++i) {
    out += entries[i];
    if (i % 6 == 5) out += QByteArray(4, '\0');
  }
  return out;
}

QByteArray plans(int n) {
  std::vector<QByteArray> e;
  for (int i = 1; i <= n; ++i) e.push_back(entry("1", QByteArray("P") + QByteArray::number(i), 2, 1820, "260101", "11"));
  return index(e);
}

struct Fixture : hx::test::AppEnv {
  PlanFileForm form{st, frame, ui};
  Fixture() {
    st.CurStage = 99;
  }
  void idx(const QByteArray& b) { dir.write(QStringLiteral("MPLNDAT.IDX"), b); }
};

}  // namespace

TEST(PlanList, RowsShowNumberNameFloorsModuleDateAndMarks) {
  Fixture f;
  f.idx(index({entry("1", "AB", 3, 1910, "031231", "11"), entry("0", "GONE", 2, 1820, "990101", "1"),
               entry("1", "OLD1", 9, 1820, "990701", "00100000000000000000000"),
               entry("1", "X21", 2, 1820, "500101", "00000000000000000000100"), entry("2", "ODD", 2, 1820, "000101", "")}));
  f.form.load();
  EXPECT_EQ(f.form.Text1, f.dir.stored());
  EXPECT_EQ(f.form.Label18, QStringLiteral("3"));
  const PlanRow& a = f.form.rows[0];
  EXPECT_EQ(a.no, QStringLiteral("1"));
  EXPECT_EQ(a.name, QStringLiteral("AB    "));
  EXPECT_EQ(a.floors, QStringLiteral("3"));
  EXPECT_EQ(a.module, QStringLiteral("1910mm"));
  EXPECT_EQ(a.date, QStringLiteral("2003/12/31"));
  EXPECT_EQ(a.mark1 + a.mark2 + a.mark3, QStringLiteral("★★"));
  EXPECT_TRUE(a.mark3.isEmpty());
  const PlanRow& b = f.form.rows[1];
  EXPECT_EQ(b.name, QStringLiteral("OLD1  "));
  EXPECT_EQ(b.floors, QStringLiteral("0"));  // outside 0-5
  EXPECT_EQ(b.date, QStringLiteral("1999/07/01"));
  EXPECT_EQ(b.mark3, QStringLiteral("★"));
  const PlanRow& c = f.form.rows[2];
  EXPECT_EQ(c.date, QStringLiteral("1950/01/01"));
  EXPECT_TRUE((c.mark1 + c.mark2 + c.mark3).isEmpty());  // flag 21 shows nothing
  EXPECT_TRUE(f.form.rows[3].name.isEmpty());
  EXPECT_TRUE(f.form.rows[3].date.isEmpty());
}

TEST(PlanList, DatesByCentury) {
  EXPECT_EQ(planListDate(QStringLiteral("000101")), QStringLiteral("2000/01/01"));
  EXPECT_EQ(planListDate(QStringLiteral("490101")), QStringLiteral("2049/01/01"));
  EXPECT_EQ(planListDate(QStringLiteral("500101")), QStringLiteral("1950/01/01"));
}

TEST(PlanList, ReadingNeverCreatesOrDeletesTheIndex) {
  Fixture f;
  f.form.load();
  EXPECT_FALSE(f.dir.exists(QStringLiteral("MPLNDAT.IDX")));
  EXPECT_TRUE(f.form.Label18.isEmpty());
  EXPECT_EQ(f.form.rows[5].date, QStringLiteral("/  /"));
  // A short file is shown as an empty list and left alone.
  f.idx(QByteArray(100, '1'));
  f.form.IdxRead();
  EXPECT_TRUE(f.dir.exists(QStringLiteral("MPLNDAT.IDX")));
  EXPECT_TRUE(f.form.Label18.isEmpty());
  EXPECT_TRUE(f.form.rows[0].name.isEmpty());
  // An index whose entries are all free shows "0" and empty rows.
  f.idx(index({freeEntry()}));
  f.form.IdxRead();
  EXPECT_EQ(f.form.Label18, QStringLiteral("0"));
  EXPECT_TRUE(f.form.rows[0].date.isEmpty());
  // Typing a path that does not exist yet shows the empty list, without a box.
  f.form.setFolder(f.dir.stored() + QStringLiteral("no"));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_TRUE(f.form.Label18.isEmpty());
  EXPECT_EQ(f.form.rows[0].date, QStringLiteral("/  /"));
  EXPECT_FALSE(QDir(f.dir.host(QStringLiteral("no"))).exists());
  EXPECT_EQ(f.ui.pointer(), Pointer::Default);
}

// An index that is no regular file, or one that never ends, is told in the
// file layer's words, naming it, rather than shown as an empty list.
TEST(PlanList, AnIndexThatCannotBeReadIsToldNamingIt) {
  const struct {
    const char* why;
    const char* linkTo;  // null: a FIFO
    bool tooLong;
  } cases[] = {
      {"a FIFO", nullptr, false},
      {"a link to a device that never ends", "zero", false},
      {"a link to a procfs file that never ends", "/proc/self/pagemap", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fixture f;
    const QString host = f.dir.host(QStringLiteral("MPLNDAT.IDX"));
    hx::test::TempDir devices;
    QString to = QString::fromLatin1(c.linkTo);
    // A device is a node of the test's own, never the machine's.
    if (to == u"zero") {
      to = devices.host(to);
      if (const QString why = hx::test::makeCharDevice(to, hx::test::kMemMajor, hx::test::kZeroMinor); !why.isEmpty()) {
        std::cout << "skipped: " << why.toStdString() << "\n";
        continue;
      }
    }
    if (c.linkTo) hx::test::link(to, host);
    else hx::test::fifo(host);
    f.form.load();
    EXPECT_EQ(f.ui.boxes.size(), 1u);
    if (!f.ui.boxes.empty()) {
      EXPECT_EQ(f.ui.boxes[0].text, c.tooLong ? fileTooLongText(FileTooLong(host, IdxMaxBytes))
                                               : errBoxText(err::LoadFromFile, host));
    }
    EXPECT_TRUE(f.form.Label18.isEmpty());
    EXPECT_TRUE(f.form.rows[0].name.isEmpty());
    EXPECT_EQ(QFileInfo(host).symLinkTarget().isEmpty(), c.linkTo == nullptr) << "the name was changed";
  }
}

TEST(PlanList, PagesOfTwelve) {
  Fixture f;
  f.idx(plans(13));
  f.form.load();
  EXPECT_EQ(f.form.rows[11].no, QStringLiteral("12"));
  f.form.next();
  EXPECT_EQ(f.form.pageStart(), 12);
  EXPECT_EQ(f.form.rows[0].name, QStringLiteral("P13   "));
  EXPECT_TRUE(f.form.rows[1].name.isEmpty());
  f.form.next();
  EXPECT_EQ(f.ui.beeps, 1);
  f.form.prev();
  EXPECT_EQ(f.form.pageStart(), 0);
  f.form.prev();
  EXPECT_EQ(f.ui.beeps, 2);

  Fixture g;
  g.idx(plans(12));
  g.form.load();
  g.form.next();
  EXPECT_EQ(g.ui.beeps, 1);
  EXPECT_EQ(g.form.pageStart(), 0);
}

// A note the restore leaves alone is told when the folder is first shown,
// not again at each page of it, nor when it is shown afresh.
TEST(PlanList, APageTurnTellsNothingAgain) {
  Fixture f;
  f.idx(plans(13));
  QByteArray note = hx::test::noteText(1, hx::test::hostName(), {{true, "P1.M1"}});
  note[note.indexOf("P1.M1") + 1] = '2';  // one byte: the digest no longer holds
  f.dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-AAAAAA"), note);
  f.form.load();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(f.ui.boxes[0].text.contains(QStringLiteral("set-AAAAAA")));
  f.form.next();
  EXPECT_EQ(f.form.rows[0].name, QStringLiteral("P13   "));
  f.form.prev();
  EXPECT_EQ(f.form.rows[0].name, QStringLiteral("P1    "));
  EXPECT_EQ(f.ui.boxes.size(), 1u) << "told again at a page turn";
  // Shown afresh, the same note is not told again: once in the run.
  f.form.setFolder(f.form.Text1);
  EXPECT_EQ(f.ui.boxes.size(), 1u);
}

TEST(PlanList, SelectTakesNameFolderAndModule) {
  Fixture f;
  QDir().mkpath(f.dir.host(QStringLiteral("sub")));
  TempDir other;
  other.write(QStringLiteral("MPLNDAT.IDX"), index({entry("1", "AB", 2, 1820, "260101", "1"),
                                                    entry("1", "HOUSE1", 3, 1910, "260102", "11")}));
  f.form.load();
  f.form.setFolder(other.stored().chopped(1));  // typed without the final "\"
  f.form.clickRow(5);
  EXPECT_FALSE(f.form.select());
  EXPECT_EQ(f.ui.boxes.back().text, QStringLiteral("保存されている位置を選んで下さい。"));
  EXPECT_EQ(f.ui.boxes.back().title, QStringLiteral("ファイル選択"));
  f.form.clickRow(1);
  f.st.CurFloor = 3;
  ASSERT_TRUE(f.form.select());
  EXPECT_EQ(f.st.PlanName, QStringLiteral("HOUSE1"));
  EXPECT_EQ(f.st.DataDir[1], other.stored());
  EXPECT_EQ(f.st.ModuleLen, 1910);
  EXPECT_EQ(f.st.CurStep, 0);
  EXPECT_EQ(f.st.CurFloor, 1);
  EXPECT_EQ(f.frame.Label2[0].text, QStringLiteral("HOUSE1"));
  EXPECT_EQ(f.frame.Label2[1].text, QStringLiteral("1910"));
  EXPECT_TRUE(f.frame.menus.enabled(QStringLiteral("Fmenu2")));
  EXPECT_TRUE(f.frame.menus.enabled(QStringLiteral("Fmenu3")));
}

// A row picked in one folder's list is no pick in the next folder's: 選択
// opens and 削除 asks about no plan there until a row of its list is picked.
// The folder is chosen at once (Return, the tree) or typed and then chosen
// (by Tab, or by the button itself as part of its click).
TEST(PlanList, AFolderChangeLeavesNoRowPickedForSelectOrDelete) {
  const struct {
    const char* what;
    bool typedFirst;
    bool remove;  // 削除, else 選択
  } cases[] = {
      {"chosen, 選択", false, false},
      {"typed and chosen, 選択", true, false},
      {"chosen, 削除", false, true},
      {"typed and chosen, 削除", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.idx(index({entry("1", "AB", 2, 1820, "260101", "1"), entry("1", "CD", 2, 1820, "260101", "1")}));
    TempDir y;
    const QByteArray yIndex = index({entry("1", "EF", 2, 910, "260101", "1"), entry("1", "GH", 3, 1910, "260101", "1")});
    y.write(QStringLiteral("MPLNDAT.IDX"), yIndex);
    y.write(QStringLiteral("GH.M1"), "x");
    f.st.PlanName = QStringLiteral("KEEP");
    f.form.load();
    f.form.clickRow(1);  // CD, seen picked
    if (c.typedFirst) f.form.typeFolder(y.stored());
    f.form.setFolder(y.stored());
    ASSERT_EQ(f.form.rows[1].name, QStringLiteral("GH    "));
    f.ui.boxes.clear();
    f.ui.answers = {mb::Cancel};  // were 削除 to ask, it would be left
    if (c.remove) {
      f.form.remove();
    } else {
      EXPECT_FALSE(f.form.select());
    }
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("保存されている位置を選んで下さい。"));
    EXPECT_EQ(f.st.PlanName, QStringLiteral("KEEP"));
    EXPECT_EQ(f.st.DataDir[1], f.dir.stored());
    EXPECT_EQ(y.read(QStringLiteral("MPLNDAT.IDX")), yIndex);
    EXPECT_TRUE(y.exists(QStringLiteral("GH.M1")));

    // Picked in the list shown, the row is what the button acts on.
    f.form.clickRow(1);
    f.ui.boxes.clear();
    f.ui.answers = {mb::Cancel};
    if (c.remove) {
      f.form.remove();
      ASSERT_EQ(f.ui.boxes.size(), 1u);
      EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("GH    の全てを削除します。"));
      EXPECT_TRUE(y.exists(QStringLiteral("GH.M1")));
    } else {
      ASSERT_TRUE(f.form.select());
      EXPECT_EQ(f.st.PlanName, QStringLiteral("GH"));
      EXPECT_EQ(f.st.DataDir[1], y.stored());
      EXPECT_EQ(f.st.ModuleLen, 1910);
    }
  }
}

TEST(PlanList, CancelNeedsAPlanAndNewEmptiesTheName) {
  Fixture f;
  f.form.load();
  EXPECT_FALSE(f.form.cancel());
  EXPECT_EQ(f.ui.boxes.back().text, QStringLiteral("ﾌｧｲﾙを指定するか新規作成を選んで下さい。"));
  f.st.PlanName = QStringLiteral("A");
  EXPECT_TRUE(f.form.cancel());
  EXPECT_TRUE(f.form.newPlan());
  EXPECT_TRUE(f.st.PlanName.isEmpty());
  EXPECT_EQ(f.st.DataDir[1], f.dir.stored());
  EXPECT_FALSE(f.frame.menus.enabled(QStringLiteral("Fmenu3")));
}

TEST(PlanList, DeleteErasesTheEntryAndOnlyExistingFilesOfThePlan) {
  Fixture f;
  f.idx(index({entry("1", "AB", 2, 1820, "260101", "1"), entry("1", "CD", 2, 1820, "260101", "1")}));
  for (const char* n : {"AB.M1", "AB.M2", "AB.CGK", "AB.S3", "AB.K9", "ABC.M1", "CD.M1"}) f.dir.write(QString::fromLatin1(n), "x");
  f.st.PlanName = QStringLiteral("KEEP");
  f.form.load();
  f.ui.answers = {mb::Cancel};
  f.form.remove();
  EXPECT_EQ(f.ui.boxes.back().text, QStringLiteral("AB    の全てを削除します。"));
  EXPECT_EQ(f.ui.boxes.back().title, QStringLiteral("ファイル一括削除"));
  EXPECT_EQ(f.ui.boxes.back().style, mb::OkCancel);
  EXPECT_TRUE(f.dir.exists(QStringLiteral("AB.M1")));
  std::vector<PlanIndexEntry> list;
  ASSERT_TRUE(readPlanIndex(f.dir.stored(), list));
  EXPECT_EQ(list.size(), 2u);

  f.ui.answers = {mb::Ok};
  f.form.remove();
  std::vector<PlanIndexEntry> left;
  ASSERT_TRUE(readPlanIndex(f.dir.stored(), left));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, QStringLiteral("CD    "));
  // The row now shows the next plan, and the selection stays on it.
  EXPECT_EQ(f.form.rows[0].name, QStringLiteral("CD    "));
  EXPECT_EQ(f.form.Label18, QStringLiteral("1"));
  for (const char* n : {"AB.M1", "AB.M2", "AB.CGK", "AB.S3", "AB.K9"}) EXPECT_FALSE(f.dir.exists(QString::fromLatin1(n))) << n;
  for (const char* n : {"ABC.M1", "CD.M1"}) EXPECT_TRUE(f.dir.exists(QString::fromLatin1(n))) << n;
  // Nothing new was created for the missing names of the set.
  EXPECT_FALSE(f.dir.exists(QStringLiteral("AB.M0")));
  EXPECT_EQ(f.st.PlanName, QStringLiteral("KEEP"));
  EXPECT_EQ(f.st.DataDir[1], f.dir.stored());
  EXPECT_EQ(planFileExtensions().size(), 35u);
}

TEST(PlanList, DeleteRefusesANameThatIsNoPlainFileName) {
  Fixture f;
  QDir().mkpath(f.dir.host(QStringLiteral("sub")));
  f.dir.write(QStringLiteral("sub/MPLNDAT.IDX"), index({entry("1", "..", 2, 1820, "260101", "1")}));
  f.dir.write(QStringLiteral("..M1"), "x");
  f.st.DataDir[1] = f.dir.stored() + QStringLiteral("sub\\");
  f.form.load();
  const QByteArray before = f.dir.read(QStringLiteral("sub/MPLNDAT.IDX"));
  f.ui.answers = {mb::Ok};
  f.form.remove();
  EXPECT_EQ(f.dir.read(QStringLiteral("sub/MPLNDAT.IDX")), before);
  EXPECT_TRUE(f.dir.exists(QStringLiteral("..M1")));
  EXPECT_EQ(f.ui.boxes.size(), 2u);
}

// A deletion refused is told once: the list is not read again after it, to
// tell the same fault a second time. Here the index grew past any the program
// writes after the list was shown.
TEST(PlanList, ARefusedDeletionIsToldOnceAndTheListStays) {
  Fixture f;
  f.idx(index({entry("1", "AB", 2, 1820, "260101", "1")}));
  f.dir.write(QStringLiteral("AB.M1"), "x");
  f.form.load();
  ASSERT_EQ(f.form.rows[0].name, QStringLiteral("AB    "));
  QFile grown(f.dir.host(IdxFileName));
  ASSERT_TRUE(grown.resize(IdxMaxBytes + 1));
  f.ui.boxes.clear();
  f.ui.answers = {mb::Ok, mb::Abort};
  f.form.remove();
  ASSERT_EQ(f.ui.boxes.size(), 2u) << "the question and one refusal";
  EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("AB    の全てを削除します。"));
  EXPECT_TRUE(f.dir.exists(QStringLiteral("AB.M1")));
  EXPECT_EQ(f.form.rows[0].name, QStringLiteral("AB    "));
}

TEST(PlanList, AMissingDataFolderFallsBackToTheProgramFolder) {
  Fixture f;
  f.st.DataDir[1] = f.dir.stored() + QStringLiteral("DATA3\\");
  f.form.load();
  EXPECT_EQ(f.st.DataDir[1], f.dir.stored());
  EXPECT_EQ(f.form.Text1, f.dir.stored());
  EXPECT_TRUE(f.ui.boxes.empty());
}

// The plan folder the build lays out offers the sample house.
TEST(PlanList, TheShippedPlanFolderOffersTheSampleHouse) {
  Fixture f;
  f.st.DataDir[1] = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR "/DATA3")) + u'\\';
  f.form.load();
  const auto row = std::find_if(f.form.rows.begin(), f.form.rows.end(),
                                [](const PlanRow& r) { return r.name.trimmed() == u"SAMPLE"; });
  ASSERT_NE(row, f.form.rows.end());
  EXPECT_EQ(row->floors, QStringLiteral("2"));
  EXPECT_EQ(row->module, QStringLiteral("1820mm"));
  f.form.clickRow(int(row - f.form.rows.begin()));
  ASSERT_TRUE(f.form.select());
  EXPECT_EQ(f.st.PlanName, QStringLiteral("SAMPLE"));
}
