#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include <vector>

#include "app/placement.h"
#include "app/startup.h"
#include "base/safewrite.h"
#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/texdefault.h"
#include "support/kill_at_step.h"
#include "support/readonly_folder.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

class RecordingHost : public StartupHost {
 public:
  explicit RecordingHost(const AppState& st) : st_(st) {}
  void showMainWindow() override {
    calls.push_back("show");
    // The plan tables are sized after the window is shown.
    tablesSizedBeforeShow = st_.PlanElemTbl.range(2).size() > 0;
  }
  void applyNoPlanMenus(bool hide) override { calls.push_back(hide ? "menus+hide" : "menus"); }
  void commandLineStart() override { calls.push_back("cmdline"); }
  std::vector<std::string> calls;
  bool tablesSizedBeforeShow = true;

 private:
  const AppState& st_;
};

struct Started {
  std::unique_ptr<AppState> st = std::make_unique<AppState>();
  ScriptedUi ui;
  std::unique_ptr<RecordingHost> host = std::make_unique<RecordingHost>(*st);
  StartupResult result{};
};

std::unique_ptr<Started> start(const TempDir& dir, const QString& cmdLine = {}) {
  auto s = std::make_unique<Started>();
  s->result = runStartup(*s->st, s->ui, *s->host, dir.stored(), cmdLine);
  return s;
}

// The part picker's previews and "DXFInfo.tmp" are one set: a commit cut
// short at any step is made whole at the start, before the CG symbol panel
// or the picker reads them, and told once.
TEST(Startup, APartCommitCutShortIsMadeWholeBeforeAnythingReadsIt) {
  const QStringList set{"DUM0.BMP", "DUM1.BMP", "DUM2.BMP", "DXFInfo.tmp"};
  int halfMoved = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    TempDir dir;
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& f : set) {
      dir.write(f, "old " + f.toLatin1());
      files.emplace_back(dir.stored() + f, "new " + f.toLatin1());
    }
    const test::ChildEnd end = test::runKilledBeforeStep(n, [&] { writeFilesAtomic(files); });
    ASSERT_NE(end, test::ChildEnd::Failed);
    auto kinds = [&] {
      QStringList k;
      for (const QString& f : set) k << (dir.exists(f) ? dir.read(f).left(3) : QByteArray("-"));
      k.removeDuplicates();
      return k;
    };
    const bool whole = kinds().size() == 1 && kinds()[0] != QStringLiteral("-");
    halfMoved += !whole;
    // A commit whose every file was in, found with old files still aside, is
    // finished, and told.
    bool aside = false;
    for (const QString& name : QDir(dir.host()).entryList(QDir::Files | QDir::Hidden))
      aside = aside || name.contains(QStringLiteral(".old-"));
    auto s = start(dir);
    ASSERT_EQ(s->result, StartupResult::Ready);
    EXPECT_EQ(kinds().size(), 1) << kinds().join(u' ').toStdString();
    EXPECT_EQ(s->ui.boxes.size(), whole && !aside ? 0u : 1u);
    EXPECT_EQ(QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              qsizetype(set.size() + 1))  // and the folders' settings file
        << QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
    if (end == test::ChildEnd::Finished) break;
  }
  EXPECT_GT(halfMoved, 0);
}

}  // namespace

// A first start reads the settings it finds as their defaults, creating
// none of them; only the folders it had to set are written.
TEST(Startup, FirstStartWritesTheFoldersAndUsesDefaults) {
  TempDir dir;
  auto s = start(dir);
  ASSERT_EQ(s->result, StartupResult::Ready);
  const AppState& st = *s->st;
  EXPECT_TRUE(s->ui.boxes.empty());
  EXPECT_FALSE(dir.exists("Raziviv.cgs"));
  EXPECT_FALSE(dir.exists("Rorevaza.isu"));
  const QByteArray zaduzer = "\"" + toCp932(dir.stored() + "DATA3\\") + "\"\r\n\"" + toCp932(dir.stored() + "BMP\\") + "\"\r\n";
  EXPECT_EQ(dir.read("Zaduzer.isu"), zaduzer);
  EXPECT_EQ(st.DataDir[1], dir.stored() + "DATA3\\");
  EXPECT_EQ(st.DataDir[2], dir.stored() + "BMP\\");
  // Defaults of the switches and colours.
  const int16_t switches[28] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 6, 0, 1, 8, 1, 1, 1, 0, 1, 1, 1, 0};
  for (int i = 0; i < 28; ++i) EXPECT_EQ(st.CgSwitch(i), switches[i]) << i;
  EXPECT_FLOAT_EQ(st.CgColor(0, 0), 0.369f);
  EXPECT_FLOAT_EQ(st.CgColor(10, 2), 0.773f);
  EXPECT_FLOAT_EQ(st.CgColor(12, 1), 0.96f);
  // No texture library: every slot falls back to the texture folder, all groups on.
  for (int i = 0; i < TexSlots; ++i) EXPECT_EQ(st.TexName(i), dir.stored() + "CG部品\\") << i;
  for (int k = 0; k <= 17; ++k) EXPECT_EQ(st.TexOn(k), 1) << k;
  // Shared state.
  EXPECT_EQ(st.AppDir, dir.stored());
  EXPECT_EQ(st.CurStage, 99);
  EXPECT_EQ(st.PlanName, QString());
  EXPECT_EQ(st.KihonSet(1), 500);
  EXPECT_EQ(st.KihonSet(2), 3000);
  EXPECT_EQ(st.KihonSet(6), 15000);
  EXPECT_EQ(st.KihonSet(8), 105);
  EXPECT_EQ(st.KihonSet(9), 3);
  EXPECT_EQ(st.KihonSet(10), 1820);
  EXPECT_EQ(st.PlanElemCnt(5), 1);
  EXPECT_EQ(st.KigoElemTbl.hi(2), 4510);
  EXPECT_EQ(st.PanelPic, dir.stored() + "CG部品\\外壁\\壁08-1.bmp");
  EXPECT_EQ(st.TexConvSrcDir, dir.stored());
  EXPECT_EQ(s->host->calls, (std::vector<std::string>{"show", "menus+hide"}));
  EXPECT_FALSE(s->host->tablesSizedBeforeShow);
}

// A program folder that takes no file (read-only media, an install owned
// by another user) starts with the defaults: nothing is created there, and
// the user is told once, naming the folder, that the settings are not kept.
// With its settings files there, it starts without a word.
TEST(Startup, AProgramFolderThatTakesNoFileStartsWithTheDefaults) {
  const QString told = QStringLiteral("プログラムのフォルダに書き込みできないため、設定は保存せずに使います。\r\n");
  const struct {
    const char* name;
    test::ReadOnlyFolder::How how;
    int error;
    bool settings;  // the four settings files are there
  } cases[] = {
      {"read-only", test::ReadOnlyFolder::How::Mount, EROFS, false},
      {"hook EROFS", test::ReadOnlyFolder::How::Hook, EROFS, false},
      {"another user's (hook EACCES)", test::ReadOnlyFolder::How::Hook, EACCES, false},
      {"read-only with settings", test::ReadOnlyFolder::How::Mount, EROFS, true},
      {"hook with settings", test::ReadOnlyFolder::How::Hook, EROFS, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString prog = dir.host("prog");
    const QString stored = dir.stored() + "prog\\";
    const QByteArray zaduzer = "\"" + toCp932(stored + "PLANS\\") + "\"\r\n\"" + toCp932(stored + "BMP\\") + "\"\r\n";
    auto fill = [&] {
      dir.write("prog/MUHDAT.qzk", "data");
      if (!c.settings) return;
      dir.write("prog/Raziviv.cgs", "");
      dir.write("prog/Rorevaza.isu", "");
      dir.write("prog/Zaduzer.isu", zaduzer);
      dir.write("prog/QZCG.siz", "0\r\n100\r\n200\r\n3000\r\n4000\r\n");
    };
    test::ReadOnlyFolder ro(prog, fill, c.how);
    if (ro.how() == test::ReadOnlyFolder::How::Hook) {
      const int error = c.error;
      setFileFaultHook([error](FileOp op, const QString&) {
        return op == FileOp::Create || op == FileOp::Rename || op == FileOp::Remove ? error : 0;
      });
    }
    const QStringList before = QDir(prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    auto s = std::make_unique<Started>();
    s->result = runStartup(*s->st, s->ui, *s->host, stored, {});
    const Placement p = readPlacement(stored + "QZCG.siz", s->ui);
    setFileFaultHook({});
    EXPECT_EQ(s->result, StartupResult::Ready);
    EXPECT_EQ(s->host->calls, (std::vector<std::string>{"show", "menus+hide"}));
    std::vector<QString> texts;
    for (const auto& b : s->ui.boxes) texts.push_back(b.text);
    if (c.settings) {
      EXPECT_TRUE(texts.empty());
      EXPECT_EQ(s->st->DataDir[1], stored + "PLANS\\");
      EXPECT_EQ(p.width, 4000);
    } else {
      EXPECT_EQ(texts, std::vector<QString>{told + QDir::cleanPath(prog)});
      EXPECT_EQ(s->st->DataDir[1], stored + "DATA3\\");
      EXPECT_EQ(s->st->DataDir[2], stored + "BMP\\");
      EXPECT_FALSE(p.width.has_value());
      for (int k = 0; k <= 17; ++k) EXPECT_EQ(s->st->TexOn(k), 1) << k;
    }
    EXPECT_EQ(QDir(prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
  }
}

TEST(Startup, TextureLibraryPicturesThatExistAreUsed) {
  TempDir dir;
  dir.write("CG部品/外壁/壁01-3.bmp", "BM");
  dir.write("CG部品/GL・FL/タタミ1.bmp", "BM");
  auto s = start(dir);
  EXPECT_EQ(s->st->TexName(0), dir.stored() + "CG部品\\外壁\\壁01-3.bmp");
  EXPECT_EQ(s->st->TexName(153), dir.stored() + "CG部品\\GL・FL\\タタミ1.bmp");
  EXPECT_EQ(s->st->TexName(1), dir.stored() + "CG部品\\");
}

TEST(Startup, ShortCgSettingsFileKeepsTheOtherDefaults) {
  TempDir dir;
  dir.write("Raziviv.cgs", "0\r\n0\r\n0\r\n0\r\n0\r\n");
  auto s = start(dir);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->st->CgSwitch(i), 0);
  EXPECT_EQ(s->st->CgSwitch(5), 1);
  EXPECT_EQ(s->st->CgSwitch(16), 6);
  EXPECT_FLOAT_EQ(s->st->CgColor(3, 0), 0.98f);
  EXPECT_EQ(dir.read("Raziviv.cgs"), QByteArray("0\r\n0\r\n0\r\n0\r\n0\r\n"));  // never written
}

TEST(Startup, WholeCgSettingsFileIsReadInItsOrder) {
  TempDir dir;
  QByteArray f;
  for (int i = 0; i <= 19; ++i) f += QByteArray::number(i % 2) + "\r\n";
  for (int c = 0; c <= 11; ++c) f += "0.1,0.2,0.3\r\n";
  for (int i = 20; i <= 26; ++i) f += "0\r\n";
  f += ".5,.25,1\r\n1\r\n";
  dir.write("Raziviv.cgs", f);
  auto s = start(dir);
  EXPECT_EQ(s->st->CgSwitch(1), 1);
  EXPECT_EQ(s->st->CgSwitch(2), 0);
  EXPECT_FLOAT_EQ(s->st->CgColor(11, 2), 0.3f);
  EXPECT_EQ(s->st->CgSwitch(21), 0);
  EXPECT_FLOAT_EQ(s->st->CgColor(12, 0), 0.5f);
  EXPECT_FLOAT_EQ(s->st->CgColor(12, 1), 0.25f);
  EXPECT_EQ(s->st->CgSwitch(27), 1);
}

TEST(Startup, GarbledCgSettingsValuesKeepTheirDefaultsAndStartUpGoesOn) {
  TempDir dir;
  dir.write("Raziviv.cgs", "abc\r\n99999\r\n0\r\n\x81\x82zz\r\n");
  auto s = start(dir);
  ASSERT_EQ(s->result, StartupResult::Ready);
  EXPECT_EQ(s->st->CgSwitch(0), 1);  // "abc"
  EXPECT_EQ(s->st->CgSwitch(1), 1);  // too large for 16 bits
  EXPECT_EQ(s->st->CgSwitch(2), 0);
  EXPECT_EQ(s->st->CgSwitch(3), 1);
  // One data-error box for the file, however many values are bad.
  ASSERT_EQ(s->ui.boxes.size(), 1u);
  EXPECT_TRUE(s->ui.boxes[0].text.startsWith(QStringLiteral("データに間違いがあります。")));
  EXPECT_EQ(s->host->calls.front(), "show");
}

// Every value of each settings file bad: one box per file, every setting at
// its default, and the start-up goes on.
TEST(Startup, AGarbledSettingsFileShowsOneBox) {
  TempDir dir;
  QByteArray bad;
  for (int i = 0; i < 67; ++i) bad += "zz\r\n";
  dir.write("Raziviv.cgs", bad);
  QByteArray tex;
  for (int i = 0; i < 200; ++i) tex += "99999\r\n";
  dir.write("Rorevaza.isu", tex);
  auto s = start(dir);
  ASSERT_EQ(s->result, StartupResult::Ready);
  CgState defaults;
  initCgState(defaults, QString());
  for (int i = 0; i <= 27; ++i) EXPECT_EQ(s->st->CgSwitch(i), defaults.CgSwitch(i)) << i;
  for (int c = 0; c <= 12; ++c)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->st->CgColor(c, k), defaults.CgColor(c, k)) << c;
  ASSERT_EQ(s->ui.boxes.size(), 2u);
  for (const auto& b : s->ui.boxes) EXPECT_TRUE(b.text.startsWith(QStringLiteral("データに間違いがあります。")));
}

// A settings file far longer than any real one (a sparse file: nothing is
// written) is refused with one box naming it and its bound, and never read.
TEST(Startup, AFarTooLongSettingsFileIsNotRead) {
  TempDir dir;
  dir.write("Raziviv.cgs", "0\r\n");
  {
    QFile f(dir.host("Raziviv.cgs"));
    ASSERT_TRUE(f.resize((int64_t{1} << 31) + 16));
  }
  auto s = start(dir);
  ASSERT_EQ(s->result, StartupResult::Ready);
  EXPECT_EQ(s->st->CgSwitch(0), 1);
  ASSERT_EQ(s->ui.boxes.size(), 1u);
  EXPECT_EQ(s->ui.boxes[0].text, fileTooLongText(FileTooLong(dir.host("Raziviv.cgs"), CgFileMaxBytes)));
}

TEST(Startup, PartialTextureFileLeavesTheRestOffAndEmpty) {
  TempDir dir;
  dir.write("Rorevaza.isu", "1\r\n\"C:\\tex\\a.bmp\"\r\n");
  auto s = start(dir);
  EXPECT_EQ(s->st->TexOn(0), 1);
  EXPECT_EQ(s->st->TexName(0), QStringLiteral("C:\\tex\\a.bmp"));
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(s->st->TexOn(k), 0) << k;
  for (int i = 1; i < TexSlots; ++i) EXPECT_TRUE(s->st->TexName(i).isEmpty()) << i;
}

TEST(Startup, SingleSlotGroupWithoutNameIsOff) {
  TempDir dir;
  QByteArray f;
  for (int k = 0; k <= 12; ++k) f += "1\r\n" + QByteArray(k == 4 ? "\"\"" : "\"x.bmp\"") + "\r\n";
  f += "1\r\n1\r\n1\r\n";
  for (int i = 13; i <= 135; ++i) f += i == 20 ? "\"\"\r\n" : "\"y.bmp\"\r\n";
  dir.write("Rorevaza.isu", f);
  auto s = start(dir);
  EXPECT_EQ(s->st->TexOn(4), 0);
  EXPECT_EQ(s->st->TexOn(3), 1);
  EXPECT_EQ(s->st->TexOn(15), 1);  // an empty name above slot 12 leaves the flags alone
  EXPECT_EQ(s->st->TexOn(16), 0);  // not in the file
}

TEST(Startup, FolderFileIsRepairedAndRewritten) {
  TempDir dir;
  dir.write("Zaduzer.isu", "\"D:\\PLANS\"\r\n");
  auto s = start(dir);
  EXPECT_EQ(s->st->DataDir[1], QStringLiteral("D:\\PLANS\\"));
  EXPECT_EQ(s->st->DataDir[2], dir.stored() + "BMP\\");
  EXPECT_EQ(dir.read("Zaduzer.isu"), "\"D:\\PLANS\\\"\r\n\"" + toCp932(dir.stored() + "BMP\\") + "\"\r\n");
}

TEST(Startup, FolderFileThatIsFineIsNotRewritten) {
  TempDir dir;
  const QByteArray f = "D:\\A\\ , \"" + toCp932(QStringLiteral("E:\\表\\")) + "\"";  // odd but valid: left as it is
  dir.write("Zaduzer.isu", f);
  auto s = start(dir);
  EXPECT_EQ(s->st->DataDir[1], QStringLiteral("D:\\A\\"));
  EXPECT_EQ(s->st->DataDir[2], QStringLiteral("E:\\表\\"));
  EXPECT_EQ(dir.read("Zaduzer.isu"), f);
}

// The longest "Zaduzer.isu" and "QZCG.siz" their layouts allow, each item
// on a line of its own as long as the readers take one (a folder of 4,096
// bytes in quotes, a number in 32 bytes, each with CR LF) and the end mark,
// are read whole. The bounds are the layouts' sums, worked out here by hand:
// a wrong term in a formula moves the bound, never these files.
TEST(Startup, TheLongestFolderAndPlacementFilesAreReadWhole) {
  EXPECT_EQ(ZaduzerMaxBytes, 53301);  // 13 items × (4,098 + 2) + 1
  EXPECT_EQ(PlacementMaxBytes, 171);  // 5 numbers × (32 + 2) + 1
  TempDir dir;
  auto folder = [](int i) { return ("D:\\" + QByteArray::number(i)).leftJustified(4095, 'f') + "\\"; };
  QByteArray zaduzer;
  for (int i = 1; i <= 13; ++i) zaduzer += '"' + folder(i) + "\"\r\n";
  zaduzer += '\x1a';
  ASSERT_EQ(zaduzer.size(), 53301);
  dir.write("Zaduzer.isu", zaduzer);
  AppState st;
  st.AppDir = dir.stored();
  ScriptedUi ui;
  EXPECT_TRUE(readZaduzerFile(st, ui));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(st.DataDir[1] == QString::fromLatin1(folder(1))) << "the plan folder";
  EXPECT_TRUE(st.DataDir[2] == QString::fromLatin1(folder(2))) << "the scene folder";
  EXPECT_EQ(dir.read("Zaduzer.isu"), zaduzer);  // read, not repaired

  QByteArray placement;
  for (const char* v : {"2", "300", "450", "7200", "9600"}) placement += QByteArray(v).rightJustified(32, '0') + "\r\n";
  placement += '\x1a';
  ASSERT_EQ(placement.size(), 171);
  dir.write("QZCG.siz", placement);
  const Placement p = readPlacement(dir.stored() + "QZCG.siz", ui);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(p.state, std::optional<int16_t>(2));
  EXPECT_EQ(p.top, std::optional<int32_t>(300));
  EXPECT_EQ(p.left, std::optional<int32_t>(450));
  EXPECT_EQ(p.height, std::optional<int32_t>(7200));
  EXPECT_EQ(p.width, std::optional<int32_t>(9600));
}

TEST(Startup, CommandLineOpensThe3DStartAndKeepsSceneItems) {
  TempDir dir;
  auto s = start(dir, QStringLiteral("C:\\DATA3\\ABC"));
  EXPECT_EQ(s->st->CmdLine, QStringLiteral("C:\\DATA3\\ABC"));
  EXPECT_EQ(s->host->calls, (std::vector<std::string>{"show", "menus", "cmdline"}));
}

// A settings file of the program's own that cannot be read at start, its
// error box left: the start goes on with that file's defaults, whichever
// file it is, and says so once the window is up, naming the file, which
// stays as it is.
TEST(Startup, ASettingsFileGivenUpAtStartKeepsItsDefaultsAndSaysSo) {
  for (const char* name : {"Raziviv.cgs", "Rorevaza.isu", "Zaduzer.isu"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const QByteArray bytes = QByteArray(name) == "Zaduzer.isu" ? QByteArray("\"D:\\PLANS\\\"\r\n\"D:\\BMP\\\"\r\n")
                                                                : QByteArray("0\r\n");
    dir.write(name, bytes);
    const QString host = QFileInfo(dir.host(name)).absoluteFilePath();
    setReadHook([&](const QString& h, int fd, char* to, size_t want) -> int64_t {
      if (QFileInfo(h).absoluteFilePath() != host) return ::read(fd, to, want);
      errno = EIO;
      return -1;
    });
    auto s = std::make_unique<Started>();
    s->ui.answers = {mb::Abort};
    s->result = runStartup(*s->st, s->ui, *s->host, dir.stored(), {});
    setReadHook({});
    EXPECT_EQ(s->result, StartupResult::Ready);
    EXPECT_EQ(s->host->calls, (std::vector<std::string>{"show", "menus+hide"}));
    ASSERT_EQ(s->ui.boxes.size(), 2u);
    EXPECT_TRUE(s->ui.boxes[0].text.startsWith(errMessage(err::DeviceIO))) << s->ui.boxes[0].text.toStdString();
    EXPECT_EQ(s->ui.boxes[1].text, QStringLiteral("次の設定ファイルを読み込めなかったため、その設定は既定のまま起動します。"
                                                  "ファイルはそのままにしてあります。\r\n") +
                                       dir.host(name));
    EXPECT_EQ(dir.read(name), bytes);
    if (QByteArray(name) == "Zaduzer.isu") {
      EXPECT_EQ(s->st->DataDir[1], dir.stored() + QStringLiteral("DATA3\\"));
      EXPECT_EQ(s->st->DataDir[2], dir.stored() + QStringLiteral("BMP\\"));
    }
  }
}

TEST(Startup, MissingProgramFolderEndsBeforeTheWindowIsShown) {
  TempDir dir;
  auto s = std::make_unique<Started>();
  s->result = runStartup(*s->st, s->ui, *s->host, dir.stored() + "missing\\", {});
  EXPECT_EQ(s->result, StartupResult::Abandoned);
  EXPECT_TRUE(s->host->calls.empty());
  ASSERT_FALSE(s->ui.boxes.empty());
  EXPECT_TRUE(s->ui.boxes[0].text.contains(QStringLiteral("エラーコード =  76")));
}
