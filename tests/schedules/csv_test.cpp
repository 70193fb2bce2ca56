// The two CSV files, read back with an independent CSV parser after
// decoding code page 932; the same bytes under a decimal-comma locale.
#include <gtest/gtest.h>

#include <functional>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "sample_plan.h"
#include "schedules/fittingslist.h"
#include "schedules/schedulecsv.h"
#include "schedules_support.h"
#include "support/readonly_folder.h"

namespace hx {
namespace {

class ScheduleCsv : public test::SamplePlan {
 protected:
  // The save dialog is routed to the scripted backend, so `dialogs.save` is the path that the
  // dialog answers.
  ScheduleCsv() { frame.CommonDialog1.setBackend(&dialogs); }
  // Loads the list, switches it `switches` times and writes the files,
  // "TG.csv" into `folder` of the plan folder.
  FittingsList& written(int switches = 0, const QString& folder = QStringLiteral("out")) {
    list.load();
    // Zero switches write millimetres, one writes shaku and a second writes metres, as the tests
    // below show.
    for (int i = 0; i < switches; ++i) list.switchUnit();
    // The folder has to exist before the answered path can be written in it.
    QDir(dir.host()).mkpath(folder);
    dialogs.save = dir.host(folder + QStringLiteral("/TG.csv"));
    list.writeCsv();
    return list;
  }
  // Expected rows are built from UTF-16 literals so the Japanese cells compare exactly against
  // text decoded from code page 932.
  static std::vector<QStringList> table(std::initializer_list<std::initializer_list<const char16_t*>> rows) {
    std::vector<QStringList> t;
    for (const auto& r : rows) {
      QStringList cells;
      for (const char16_t* c : r) cells << QString::fromUtf16(c);
      t.push_back(cells);
    }
    return t;
  }

  test::ScriptedDialogs dialogs;
  FittingsList list{st, frame, ui};
};

TEST_F(ScheduleCsv, BothFilesInMillimetres) {
  build();
  written();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  const FileDialogRequest& req = dialogs.asked[0];
  EXPECT_EQ(req.kind, FileDialogRequest::Save);
  EXPECT_EQ(req.title, QStringLiteral("ＣＳＶファイル出力"));
  EXPECT_EQ(QDir::cleanPath(req.initDir), QDir::cleanPath(dir.host()));
  // The dialog opens in the plan folder and proposes the plan's name plus "TG.csv".
  EXPECT_EQ(req.fileName, dir.host(QStringLiteral("TESTTG.csv")));
  // Cells compare exactly, so the trailing space after 網戸 is part of what is written.
  EXPECT_EQ(test::readCsv(dir.host(QStringLiteral("out/TG.csv"))),
            table({
                {u"階", u"No", u"種    類", u"分類", u"名    称", u"建具巾mm", u"建具高mm", u"内法高mm", u"付  属  品"},
                {u"1", u"1", u"2枚引違", u"外部", u"2枚引違", u"1820", u"1800", u"1800", u"網戸 "},
                {u"1", u"2", u"ドア", u"外部", u"玄関ドアＡ", u"910", u"2000", u"2000", u""},
                {u"2", u"1", u"ドア", u"内部", u"和室襖", u"910", u"2000", u"1800", u""},
                {u"2", u"2", u"片引戸", u"未定", u"", u"910", u"0", u"0", u""},
            }));
  // The room file goes to the plan folder, beside the plan's files.
  EXPECT_EQ(test::readCsv(dir.host(QStringLiteral("TESTRM.csv"))),
            table({
                {u"種", u"室名・室番", u"階", u"", u"面積", u"単位"},
                {u"1", u"押入床", u"1", u"", u"2.47", u"㎡"},
                {u"2", u"押入天井", u"1", u"", u"2.47", u"㎡"},
                {u"3", u"押入壁", u"1", u"", u"21.84", u"㎡"},  // 9.10 m of wall
                {u"1", u"和室（A1）床", u"1", u"", u"9.93", u"㎡"},
                {u"2", u"和室（A1）天井", u"1", u"", u"9.93", u"㎡"},
                {u"3", u"和室（A1）壁", u"1", u"", u"27.3", u"㎡"},
                {u"2", u"吹抜天井", u"2", u"", u"3.31", u"㎡"},
                {u"2", u"階段室天井", u"2", u"", u"3.31", u"㎡"},
                {u"3", u"階段室壁", u"2", u"", u"1.72", u"㎡"},
                {u"1", u"ポーチ土間", u"1", u"", u"1.6", u"㎡"},
            }));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ScheduleCsv, SizesInShakuAndMetres) {
  build();
  written(1);
  const auto shaku = test::readCsv(dir.host(QStringLiteral("out/TG.csv")));
  ASSERT_EQ(shaku.size(), 5u);
  EXPECT_EQ(shaku[0].mid(5, 3), (QStringList{QStringLiteral("建具巾尺"), QStringLiteral("建具高尺"), QStringLiteral("内法高尺")}));
  EXPECT_EQ(shaku[1].mid(5, 3), (QStringList{QStringLiteral("6"), QStringLiteral("5.9"), QStringLiteral("5.9")}));
  EXPECT_EQ(shaku[3].mid(5, 3), (QStringList{QStringLiteral("3"), QStringLiteral("6.6"), QStringLiteral("5.9")}));
  EXPECT_EQ(shaku[4].mid(5, 3), (QStringList{QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0")}));
  // The second switch moves shaku to metres, and the write goes again to the path answered before,
  // replacing the shaku file.
  list.switchUnit();
  list.writeCsv();
  const auto metres = test::readCsv(dir.host(QStringLiteral("out/TG.csv")));
  ASSERT_EQ(metres.size(), 5u);
  EXPECT_EQ(metres[0][5], QStringLiteral("建具巾ｍ"));
  EXPECT_EQ(metres[1].mid(5, 3), (QStringList{QStringLiteral("1.82"), QStringLiteral("1.8"), QStringLiteral("1.8")}));
  EXPECT_EQ(metres[4].mid(5, 3), (QStringList{QStringLiteral("0.91"), QStringLiteral("0"), QStringLiteral("0")}));
}

TEST(CsvSize, EachUnit) {
  const struct {
    float mm;
    int unit;
    float v;
  } cases[] = {{1800, UnitShaku, 5.9f}, {1690, UnitShaku, 5.6f}, {2000, UnitShaku, 6.6f}, {303, UnitShaku, 1},
               {1690, UnitMetre, 1.69f}, {1234, UnitMetre, 1.234f}, {1820, UnitMm, 1820},  {0, UnitShaku, 0},
               {0, UnitMetre, 0}};
  for (const auto& c : cases) EXPECT_EQ(csvSize(c.mm, c.unit), c.v) << c.mm << " " << c.unit;
}

TEST_F(ScheduleCsv, APlanWithoutFittingsWritesItsEmptyRows) {
  // Without build() the list holds 15 empty rows, so the file has 16 lines with the header, and
  // every empty row is written with zeros.
  written();
  const auto tg = test::readCsv(dir.host(QStringLiteral("out/TG.csv")));
  ASSERT_EQ(tg.size(), 16u);
  for (size_t r = 1; r < tg.size(); ++r)
    EXPECT_EQ(tg[r], (QStringList{"0", "0", "", "", "", "0", "0", "0", ""})) << r;
  // An empty room file: the header alone.
  EXPECT_EQ(test::readCsv(dir.host(QStringLiteral("TESTRM.csv"))).size(), 1u);
}

TEST_F(ScheduleCsv, ACancelWritesNothingAndSaysNothing) {
  build();
  list.load();
  // With no path answered the dialog counts as cancelled: neither file appears and no box is
  // shown.
  list.writeCsv();
  EXPECT_FALSE(dir.exists(QStringLiteral("TESTTG.csv")));
  EXPECT_FALSE(dir.exists(QStringLiteral("TESTRM.csv")));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ScheduleCsv, FailuresAreReportedNamingTheRoomFile) {
  build();
  list.load();
  // A room file that cannot be written: the fittings file is written, the
  // box names the room file.
  dialogs.save = dir.host(QStringLiteral("TG.csv"));
  ui.answers = {mb::Cancel};
  // The hook fails writes with 28 to any path containing "RM", and the box reports this as
  // DiskFull naming the room file. The fittings file chosen earlier is still written. The hook is
  // cleared at once so that later file operations are not faulted.
  setFileFaultHook([](FileOp op, const QString& host) { return op == FileOp::Write && host.contains(u"RM") ? 28 : 0; });
  list.writeCsv();
  setFileFaultHook({});
  EXPECT_TRUE(dir.exists(QStringLiteral("TG.csv")));
  EXPECT_FALSE(dir.exists(QStringLiteral("TESTRM.csv")));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(err::DiskFull, QDir::cleanPath(dir.host(QStringLiteral("TESTRM.csv")))));
  // A fittings file that cannot be written.
  ui.boxes.clear();
  ui.answers = {mb::Cancel};
  // When the fittings file fails, the box gives the DiskFull text with no file named.
  setFileFaultHook([](FileOp op, const QString& host) { return op == FileOp::Write && host.contains(u"TG") ? 28 : 0; });
  list.writeCsv();
  setFileFaultHook({});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, errBoxText(err::DiskFull));
}

// The room file is written from the rows the list holds, whatever the
// plan's ".S4" on disk holds: one left from an older take-off because the
// list could not write the new one, none, or one far too large to read.
TEST_F(ScheduleCsv, TheRoomFileHoldsTheListsRowsNeverTheFileOnDisk) {
  build();
  written();
  // `good` is the room file from a full, unfaulted run, and every case must reproduce it byte for
  // byte.
  const QByteArray good = planFile("RM.csv");
  ASSERT_TRUE(good.contains("27.3"));
  const QByteArray stale = "9,\"STALE-ROOM\",1,\"\",123.45,\"m\"\r\n";
  const struct {
    const char* what;
    const char* failingFile;  // written at the load, failing with this errno, answered キャンセル
    int error;
    std::function<void(test::TempDir&)> after;  // done to ".S4" after the load
  } cases[] = {
      {"the fittings file refused: the load leaves before the take-off's file", ".S3", EACCES, {}},
      {"the take-off's file refused", ".S4", EACCES, {}},
      {"the take-off's file on a full disk", ".S4", ENOSPC, {}},
      {"the take-off's file removed", nullptr, 0, [](test::TempDir& d) { QFile::remove(d.host(QStringLiteral("TEST.S4"))); }},
      {"the take-off's file 256 MiB", nullptr, 0,
       [](test::TempDir& d) {
         QFile f(d.host(QStringLiteral("TEST.S4")));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         // 256 shifted left by 20 is 268,435,456 bytes.
         ASSERT_TRUE(f.resize(qint64(256) << 20));  // sparse: no disk taken
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stale take-off file is written fresh in each case, because an earlier case may have
    // removed or resized it.
    dir.write(QStringLiteral("TEST.S4"), stale);
    QFile::remove(dir.host(QStringLiteral("TESTRM.csv")));
    ui.boxes.clear();
    if (c.failingFile) {
      const QString file = QString::fromLatin1(c.failingFile);
      const int error = c.error;
      setFileFaultHook([file, error](FileOp op, const QString& host) {
        return op == FileOp::Write && host.endsWith(file) ? error : 0;
      });
      ui.answers = {mb::Cancel};
    }
    // A fresh list per case means its rows come only from this load, done while the fault hook is
    // set.
    FittingsList shown(st, frame, ui);
    shown.load();
    setFileFaultHook({});
    if (c.failingFile) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      // The refused write leaves the stale ".S4" in place, so reading it back would give
      // STALE-ROOM; the room file must still match `good`.
      EXPECT_EQ(planFile(".S4"), stale);
    }
    if (c.after) c.after(dir);
    ui.boxes.clear();
    dialogs.save = dir.host(QStringLiteral("out/TG.csv"));
    shown.writeCsv();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(planFile("RM.csv"), good);
  }
}

// A plan folder that takes no file (read-only media): the fittings file
// goes where the user chose, and one box names the room file not written.
TEST_F(ScheduleCsv, AFolderThatTakesNoFileGetsOneBoxNamingTheRoomFile) {
  build();
  const QString ro = dir.host(QStringLiteral("ro"));
  // The callback writes a stale take-off file into the folder. When the folder can only be
  // simulated, the hook below fails creates, renames and removes under "/ro/" with EROFS.
  test::ReadOnlyFolder folder(ro, [&] { dir.write(QStringLiteral("ro/TEST.S4"), "9,\"STALE-ROOM\",1,\"\",123.45,\"m\"\r\n"); });
  if (folder.how() == test::ReadOnlyFolder::How::Hook)
    setFileFaultHook([](FileOp op, const QString& host) {
      return (op == FileOp::Create || op == FileOp::Rename || op == FileOp::Remove) && host.contains(u"/ro/") ? EROFS : 0;
    });
  // The stored plan folder uses a backslash separator and is pointed at the read-only folder.
  st.DataDir[1] = dir.stored() + QStringLiteral("ro\\");
  list.load();
  ui.boxes.clear();  // the list's own notice, told before
  QDir(dir.host()).mkpath(QStringLiteral("out"));
  dialogs.save = dir.host(QStringLiteral("out/TG.csv"));
  list.writeCsv();
  setFileFaultHook({});
  EXPECT_TRUE(dir.exists(QStringLiteral("out/TG.csv")));
  EXPECT_FALSE(dir.exists(QStringLiteral("ro/TESTRM.csv")));
  ASSERT_EQ(ui.boxes.size(), 1u);
  // One informational OK box is shown, with the unwritten room file's path on its last line after
  // CRLF.
  EXPECT_EQ(ui.boxes[0].style, mb::Information + mb::OkOnly);
  EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("\r\n") + QDir::cleanPath(dir.host(QStringLiteral("ro/TESTRM.csv")))))
      << ui.boxes[0].text.toStdString();
}

TEST_F(ScheduleCsv, TheFilesAreTheSameBytesUnderADecimalCommaLocale) {
  build();
  written(1);
  const QByteArray tg = dir.read(QStringLiteral("out/TG.csv")), rm = planFile("RM.csv");
  const QByteArray s3 = planFile(".S3"), s4 = planFile(".S4");
  ASSERT_TRUE(tg.contains("5.9"));
  // The same take-off run under a decimal-comma locale must write byte-identical files, and the
  // grid must still show "5.9" with a dot. The locale has to be active, or the test proves
  // nothing.
  test::DecimalCommaLocale comma;
  ASSERT_TRUE(comma.active()) << "no decimal-comma locale";
  FittingsList again(st, frame, ui);
  again.load();
  again.switchUnit();
  // A separate file name keeps the first run's bytes to compare against.
  dialogs.save = dir.host(QStringLiteral("TG2.csv"));
  again.writeCsv();
  EXPECT_EQ(dir.read(QStringLiteral("TG2.csv")), tg);
  EXPECT_EQ(planFile("RM.csv"), rm);
  EXPECT_EQ(planFile(".S3"), s3);
  EXPECT_EQ(planFile(".S4"), s4);
  EXPECT_EQ(again.MSFlexGrid1.text(1, 6), QStringLiteral("5.9尺"));
}

}  // namespace
}  // namespace hx
