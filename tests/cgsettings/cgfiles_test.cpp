// The CG and texture settings files as the 3D view takes them: the program's
// files first, the plan's after, item by item, bad values kept out, relative
// names made full in every slot.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <unistd.h>
#include <utility>

#include "base/filefault.h"
#include "base/fileio.h"
#include "base/folderlock.h"
#include "base/notesdir.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/form3ddef.h"
#include "cgsettings/texdefault.h"
#include "plan/fileset.h"
#include "support/hostile_folder.h"
#include "support/app_env.h"

using namespace hx;

namespace {

struct CgFilesTest : ::testing::Test {
  test::AppEnv env;
  AppState& st = env.st;
  CgFilesTest() {
    initCgState(st, st.AppDir);
    st.PlanName = QStringLiteral("P1");
  }
  QByteArray lines(const std::vector<QByteArray>& ls, size_t n) {
    QByteArray out;
    for (size_t i = 0; i < n && i < ls.size(); ++i) out += ls[i] + "\r\n";
    return out;
  }
};

// The 41 lines of a CG settings file, every value told apart from the
// defaults: switch i is 2 (a slider 7), component k of row c is c/100+k/1000.
std::vector<QByteArray> cgLines() {
  std::vector<QByteArray> ls;
  auto sw = [&](int i) { ls.push_back(i == 16 || i == 19 ? "7" : "2"); };
  auto row = [&](int c) {
    ls.push_back(QByteArray::number(c / 100.0 + 0.001) + "," + QByteArray::number(c / 100.0 + 0.002) + "," +
                 QByteArray::number(c / 100.0 + 0.003));
  };
  for (int i = 0; i <= 19; ++i) sw(i);
  for (int c = 0; c <= 11; ++c) row(c);
  for (int i = 20; i <= 26; ++i) sw(i);
  row(12);
  sw(27);
  return ls;
}

int switchLine(int i) { return i <= 19 ? i + 1 : (i <= 26 ? 33 + i - 20 : 41); }
int rowLine(int c) { return c <= 11 ? 21 + c : 40; }

// The 191 lines of a texture file: groups off (0), names "n<slot>.bmp".
std::vector<QByteArray> texLines() {
  std::vector<QByteArray> ls;
  auto name = [&](int i) { ls.push_back("\"C:\\t\\n" + QByteArray::number(i) + ".bmp\""); };
  for (int k = 0; k <= 12; ++k) {
    ls.push_back("0");
    name(k);
  }
  for (int k = 13; k <= 15; ++k) ls.push_back("0");
  for (int i = 13; i <= 135; ++i) name(i);
  ls.push_back("0");
  for (int i = 136; i <= 151; ++i) name(i);
  ls.push_back("0");
  for (int i = 152; i <= 172; ++i) name(i);
  return ls;
}

int nameLine(int i) {
  if (i <= 12) return 2 * i + 2;
  if (i <= 135) return 30 + i - 13;
  if (i <= 151) return 154 + i - 136;
  return 171 + i - 152;
}

}  // namespace

// A plan's ".CGD" of every length over the program's file: what it holds wins,
// what it lacks keeps the program's value.
TEST_F(CgFilesTest, ThePlanSettingsWinItemByItemAtEveryLength) {
  const auto full = cgLines();
  for (size_t n : {0u, 1u, 20u, 21u, 25u, 32u, 33u, 39u, 40u, 41u}) {
    SCOPED_TRACE(n);
    initCgState(st, st.AppDir);
    env.dir.write("Raziviv.cgs", "");
    env.dir.write("P1.CGD", lines(full, n));
    ASSERT_TRUE(readSceneSettings(st, env.ui));
    CgState defaults;
    initCgState(defaults, st.AppDir);
    for (int i = 0; i <= 27; ++i) {
      const int16_t read = i == 16 || i == 19 ? 7 : 2;
      EXPECT_EQ(st.CgSwitch(i), switchLine(i) <= static_cast<int>(n) ? read : defaults.CgSwitch(i)) << "switch " << i;
    }
    for (int c = 0; c <= 12; ++c)
      EXPECT_FLOAT_EQ(st.CgColor(c, 2), rowLine(c) <= static_cast<int>(n) ? c / 100.0f + 0.003f : defaults.CgColor(c, 2))
          << "row " << c;
  }
  EXPECT_TRUE(env.ui.boxes.empty());
}

TEST_F(CgFilesTest, TheShutterSlotsAndEveryNameAreReadAtEveryLength) {
  const auto full = texLines();
  for (size_t n : {0u, 2u, 26u, 29u, 152u, 170u, 188u, 189u, 191u}) {
    SCOPED_TRACE(n);
    for (int i = 0; i < TexSlots; ++i) st.TexName(i) = QStringLiteral("keep");
    env.dir.write("Rorevaza.isu", "");
    env.dir.write("P1.CGT", lines(full, n));
    ASSERT_TRUE(readSceneSettings(st, env.ui));
    for (int i = 0; i < TexSlots; ++i)
      EXPECT_EQ(st.TexName(i), nameLine(i) <= static_cast<int>(n) ? QStringLiteral("C:\\t\\n%1.bmp").arg(i) : QStringLiteral("keep"))
          << "slot " << i;
  }
}

// An empty program texture file stands for every group on; a plan's file
// then decides, and a single-slot group without a name is off.
TEST_F(CgFilesTest, GroupsOnUnlessThePlanSaysOtherwise) {
  env.dir.write("Rorevaza.isu", "");
  env.dir.write("P1.CGT", "1\r\n\"\"\r\n0\r\n\"b.bmp\"\r\n");
  for (int i = 0; i < TexSlots; ++i) st.TexName(i) = QStringLiteral("x.bmp");
  ASSERT_TRUE(readSceneSettings(st, env.ui));
  EXPECT_EQ(st.TexOn(0), 0) << "on, but without a name";
  EXPECT_EQ(st.TexOn(1), 0);
  for (int k = 2; k <= 17; ++k) EXPECT_EQ(st.TexOn(k), 1) << k;
}

// The program's full file decides the groups: every group on but the last
// single-slot one without a name; every group off, and an empty plan file
// turns none of them on.
TEST_F(CgFilesTest, ProgramGroupsUpToTheLastSingleSlotAndAnEmptyPlanFile) {
  auto on = texLines();
  for (QByteArray& l : on)
    if (l == "0") l = "1";
  on[size_t(nameLine(12) - 1)] = "\"\"";
  env.dir.write("Rorevaza.isu", lines(on, on.size()));
  env.dir.write("P1.CGT", "");
  ASSERT_TRUE(readSceneSettings(st, env.ui));
  EXPECT_EQ(st.TexOn(12), 0) << "on, but without a name";
  for (int k = 0; k <= 17; ++k)
    if (k != 12) {
      EXPECT_EQ(st.TexOn(k), 1) << k;
    }

  const auto off = texLines();
  env.dir.write("Rorevaza.isu", lines(off, off.size()));
  env.dir.write("P1.CGT", "");
  ASSERT_TRUE(readSceneSettings(st, env.ui));
  for (int k = 0; k <= 17; ++k) EXPECT_EQ(st.TexOn(k), 0) << k;
  EXPECT_TRUE(env.ui.boxes.empty());
}

// A bad value keeps its setting; each file shows at most one box.
TEST_F(CgFilesTest, BadValuesKeepTheirSettingsWithOneBoxPerFile) {
  auto cgd = cgLines();
  cgd[2] = "zz";
  cgd[21] = "0.5,x,0.5";
  cgd[40] = "99999";
  env.dir.write("Raziviv.cgs", "zz\r\n1\r\n");
  env.dir.write("P1.CGD", lines(cgd, 41));
  auto cgt = texLines();
  cgt[0] = "q";
  st.TexName(0) = QStringLiteral("a.bmp");
  env.dir.write("P1.CGT", lines(cgt, 191));
  ASSERT_TRUE(readSceneSettings(st, env.ui));
  EXPECT_EQ(st.CgSwitch(0), 2);
  EXPECT_EQ(st.CgSwitch(1), 2);
  EXPECT_EQ(st.CgSwitch(2), 1) << "the bad value keeps the default";
  EXPECT_FLOAT_EQ(st.CgColor(1, 0), 0.5f);
  EXPECT_FLOAT_EQ(st.CgColor(1, 1), 0.39f);
  EXPECT_EQ(st.CgSwitch(27), 0);
  EXPECT_EQ(st.TexOn(0), 1) << "an empty program file puts it on; the plan's bad value keeps that";
  EXPECT_EQ(st.TexName(172), QStringLiteral("C:\\t\\n172.bmp"));
  ASSERT_EQ(env.ui.boxes.size(), 3u);
  for (const auto& b : env.ui.boxes) EXPECT_TRUE(b.text.startsWith(QStringLiteral("データに間違いがあります。")));
  // Each box names its file.
  const char* const files[] = {"Raziviv.cgs", "P1.CGD", "P1.CGT"};
  for (size_t k = 0; k < 3; ++k)
    EXPECT_EQ(env.ui.boxes[k].text, errBoxText(err::Overflow, env.dir.host(QString::fromLatin1(files[k])))) << files[k];
}

// Names under the program folder go to the plan's file relative, exactly that
// folder; reading them back gives the full names in every slot, the shutter
// slots included. Other full names, of this system or another, come back as
// they were. "@" stands for the program folder, "%" for its host form.
TEST_F(CgFilesTest, TextureNamesRelativeAndAbsoluteInBothDirections) {
  const QString app = st.AppDir;
  auto expand = [&](const char16_t* t) {
    QString s = QString::fromUtf16(t);
    s.replace(u'@', app);
    s.replace(u'%', hostPath(app));
    s.replace(u'~', hostPath(app.toUpper()));
    s.replace(u'^', app.toUpper());
    return s;
  };
  const struct {
    int slot;
    const char16_t *name, *stored;
  } cases[] = {
      {0, u"@CG部品\\外壁\\a.bmp", u"\\CG部品\\外壁\\a.bmp"},
      {5, u"^CG部品\\b.bmp", u"~CG部品/b.bmp"},  // another folder on this file system
      {12, u"@x\\..\\c.bmp", u"\\x\\..\\c.bmp"},
      {92, u"C:\\A\\d.bmp", u"C:\\A\\d.bmp"},
      {169, u"@", u"\\"},
      {170, u"@CG部品\\外部建具\\シャッター3.bmp", u"\\CG部品\\外部建具\\シャッター3.bmp"},
      {171, u"\\elsewhere\\e.bmp", u"/elsewhere/e.bmp"},
      {172, u"", u""},
  };
  for (const auto& c : cases) st.TexName(c.slot) = expand(c.name);
  SeqWriter w;
  writeTexSettings(w, st, st.AppDir);
  w.save(st.DataDir[1] + QStringLiteral("P1.CGT"));
  SeqReader r(st.DataDir[1] + QStringLiteral("P1.CGT"));
  std::vector<QString> stored;
  while (!r.atEnd()) {
    QString item;
    r.read(item);
    stored.push_back(item);
  }
  ASSERT_EQ(stored.size(), 191u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(stored[nameLine(c.slot) - 1], expand(c.stored));
    st.TexName(c.slot) = QStringLiteral("changed");
  }
  env.dir.write("Rorevaza.isu", "");
  ASSERT_TRUE(readSceneSettings(st, env.ui));
  for (const auto& c : cases) EXPECT_EQ(st.TexName(c.slot), expand(c.name)) << c.slot;
}

// The program's own texture file keeps full names, also those of this system
// that begin with "\", which the 3D view must not take for relative ones.
TEST_F(CgFilesTest, TheProgramTextureFileKeepsFullNames) {
  const QString name = st.AppDir + QStringLiteral("CG部品\\a.bmp");
  st.TexName(3) = name;
  SeqWriter w;
  writeTexSettings(w, st);
  w.save(st.AppDir + QStringLiteral("Rorevaza.isu"));
  st.TexName(3).clear();
  ASSERT_TRUE(readSceneSettings(st, env.ui));
  EXPECT_EQ(st.TexName(3), name);
}

// The longest settings files their layouts allow, each item on a line of
// its own as long as the readers take one (a number in 32 bytes, a path of
// 4,096 bytes in quotes, each with CR LF) and the end mark, are read whole,
// as the program's files and as the plan's. The bounds are the layouts'
// sums, worked out here by hand: a wrong term in a formula moves the bound,
// never these files.
TEST_F(CgFilesTest, TheLongestFilesTheLayoutsAllowAreReadWhole) {
  EXPECT_EQ(CgFileMaxBytes, 2279);     // (28 switches + 13 colours × 3) × 34 + 1
  EXPECT_EQ(TexFileMaxBytes, 709913);  // 18 groups × 34 + 173 names × 4,100 + 1
  auto number = [](const QByteArray& v) { return v.rightJustified(32, '0') + "\r\n"; };
  auto colour = [](int c, int k) { return c / 100.0 + (k + 1) / 1000.0; };
  QByteArray cg;
  auto sw = [&](int i) { cg += number(i == 16 || i == 19 ? "7" : "2"); };
  auto row = [&](int c) {
    for (int k = 0; k < 3; ++k) cg += number(QByteArray::number(colour(c, k)));
  };
  for (int i = 0; i <= 19; ++i) sw(i);
  for (int c = 0; c <= 11; ++c) row(c);
  for (int i = 20; i <= 26; ++i) sw(i);
  row(12);
  sw(27);
  cg += '\x1a';
  ASSERT_EQ(cg.size(), 2279);

  auto nameOf = [](int i) { return ("C:\\t\\n" + QByteArray::number(i)).leftJustified(4092, 'n') + ".bmp"; };
  QByteArray tex;
  auto group = [&](int) { tex += number("0"); };
  auto name = [&](int i) { tex += '"' + nameOf(i) + "\"\r\n"; };
  for (int k = 0; k <= 12; ++k) group(k), name(k);
  for (int k = 13; k <= 15; ++k) group(k);
  for (int i = 13; i <= 135; ++i) name(i);
  group(16);
  for (int i = 136; i <= 151; ++i) name(i);
  group(17);
  for (int i = 152; i <= 172; ++i) name(i);
  tex += '\x1a';
  ASSERT_EQ(tex.size(), 709913);

  const struct {
    const char* file;
    bool texture;
  } cases[] = {{"Raziviv.cgs", false}, {"P1.CGD", false}, {"Rorevaza.isu", true}, {"P1.CGT", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    initCgState(st, st.AppDir);
    env.ui.boxes.clear();
    for (const char* f : {"Raziviv.cgs", "P1.CGD", "Rorevaza.isu", "P1.CGT"}) env.dir.write(f, "");
    env.dir.write(c.file, c.texture ? tex : cg);
    ASSERT_TRUE(readSceneSettings(st, env.ui));
    EXPECT_TRUE(env.ui.boxes.empty());
    if (c.texture) {
      for (int i = 0; i < TexSlots; ++i) EXPECT_TRUE(st.TexName(i) == QString::fromLatin1(nameOf(i))) << "slot " << i;
      for (int k = 0; k <= 17; ++k) EXPECT_EQ(st.TexOn(k), 0) << "group " << k;
    } else {
      for (int i = 0; i <= 27; ++i) EXPECT_EQ(st.CgSwitch(i), i == 16 || i == 19 ? 7 : 2) << "switch " << i;
      for (int r = 0; r <= 12; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(st.CgColor(r, k), float(colour(r, k))) << r << ", " << k;
    }
  }
}

namespace {

// A user whose other copy acts while a box is up (lets the folder's lock go).
struct ActingUi : test::ScriptedUi {
  std::function<void()> atFirstBox;
  int msgBox(const QString& text, int style, const QString& title) override {
    if (atFirstBox) std::exchange(atFirstBox, {})();
    return ScriptedUi::msgBox(text, style, title);
  }
};

// The bytes of the plan's two files holding settings told apart from the
// defaults: colour 3's green, and the wall's texture.
std::pair<QByteArray, QByteArray> planSettings(const QString& appDir, float green, const char* wall) {
  CgState s;
  initCgState(s, appDir);
  s.CgColor(3, 1) = green;
  s.TexName(0) = QLatin1String(wall);
  SeqWriter d, t;
  writeCgSettings(d, s);
  writeTexSettings(t, s, appDir);
  return {d.bytes(), t.bytes()};
}

// A note of another host's (pc-a) write of P1's two settings files.
QByteArray otherHostsNote() {
  QByteArray note = "halvex file set 2\nwriter 4242 pc-a\n1 P1.CGD\n1 P1.CGT\n";
  return note + "end " + QCryptographicHash::hash(note, QCryptographicHash::Sha256).toHex().left(32) + '\n';
}

// Replaces a file whole, as a writer's last rename does.
void replaceWhole(const test::TempDir& dir, const QString& name, const QByteArray& bytes) {
  dir.write(name + QStringLiteral(".tmp"), bytes);
  ASSERT_TRUE(::rename(QFile::encodeName(dir.host(name + QStringLiteral(".tmp"))).constData(),
                       QFile::encodeName(dir.host(name)).constData()) == 0);
}

}  // namespace

// The plan's 3D settings are read as the load reads the drawing, whole from
// one settled state of the folder, whatever another writer does around the
// read: an old file a writer killed after its late step aside left there is
// put back first; one stepped aside just after the restore passed it, or a
// whole write that lands between the two files, is read again once settled;
// a folder another copy holds past the wait is told in use with 再試行 and
// never read meanwhile. What was read as it stood before another's write
// (いいえ, the other having already put its files back) is read whole too,
// and 開始 never writes it; what was read whole, 開始 writes.
TEST_F(CgFilesTest, ThePlanSettingsAreReadWholeFromOneSettledFolder) {
  const std::pair<QByteArray, QByteArray> olds = planSettings(st.AppDir, 0.25f, "C:\\old\\wall.bmp"),
                                          news = planSettings(st.AppDir, 0.5f, "C:\\new\\wall.bmp");
  const QByteArray &oldCgd = olds.first, &oldCgt = olds.second, &newCgd = news.first, &newCgt = news.second;
  const QString notes = QString::fromLatin1(NotesDir);
  enum class Read { Old, New, Nothing };
  struct Row {
    const char* name;
    std::function<void(const test::TempDir&)> folder;  // the folder as the read begins
    std::function<void(const test::TempDir&)> around;  // hooks the other writer's steps
    bool lockHeld;                                     // another copy holds the lock until the first box
    std::deque<int> answers;
    std::vector<QString> put;  // files whose put-back is told, in any order
    QString first;             // the first box, when it is no put-back ("question": the question)
    Read read;
    bool held;  // read as before a write: 開始 does not write
  };
  const QString inUse = QStringLiteral("平面図 P1 の保存先フォルダは他で使用中のため、３Ｄ－ＣＧ設定を読み込めませんでした。\r\n"
                                       "しばらくしてから、もう一度読み込んで下さい。");
  const Row rows[] = {
      {"an old file left aside by a writer killed just after its late step aside",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD.old-ZZZZZZ"), oldCgd);
         d.write(notes + QStringLiteral("/aside-ZZZZZZ"), test::noteText(4242, "pc-a", {{true, "P1.CGD"}, {true, "P1.CGT"}}));
         d.write(QStringLiteral("P1.CGT"), oldCgt);
       },
       {}, false, {}, {QStringLiteral("P1.CGD")}, {}, Read::Old, false},
      {"stepped aside just after the restore passed it",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD"), oldCgd);
         d.write(QStringLiteral("P1.CGT.old-QQQQQQ"), oldCgt);
         // The records of both writers' sets, as each left it.
         d.write(notes + QStringLiteral("/aside-QQQQQQ"), test::noteText(4242, "pc-a", {{true, "P1.CGD"}, {true, "P1.CGT"}}));
         d.write(notes + QStringLiteral("/aside-ZZZZZZ"), test::noteText(4343, "pc-a", {{true, "P1.CGD"}, {true, "P1.CGT"}}));
       },
       [&](const test::TempDir& d) {
         // The restore's last step, once P1.CGT is back: the other host's
         // late step aside of P1.CGD lands.
         setFileFaultHook([&d, stepped = false](FileOp op, const QString&) mutable {
           if (op == FileOp::SyncFolder && !stepped && d.exists(QStringLiteral("P1.CGT")))
             stepped = QFile::rename(d.host(QStringLiteral("P1.CGD")), d.host(QStringLiteral("P1.CGD.old-ZZZZZZ")));
           return 0;
         });
       },
       false, {}, {QStringLiteral("P1.CGT"), QStringLiteral("P1.CGD")}, {}, Read::Old, false},
      {"a whole write of both lands while the first is read",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD"), oldCgd);
         d.write(QStringLiteral("P1.CGT"), oldCgt);
       },
       [&](const test::TempDir& d) {
         setReadHook([&d, &newCgd, &newCgt, done = false](const QString& h, int fd, char* to, size_t want) mutable -> int64_t {
           if (!done && h == d.host(QStringLiteral("P1.CGD"))) {
             done = true;
             replaceWhole(d, QStringLiteral("P1.CGD"), newCgd);
             replaceWhole(d, QStringLiteral("P1.CGT"), newCgt);
           }
           return ::read(fd, to, want);
         });
       },
       false, {}, {}, {}, Read::New, false},
      {"another copy holds the lock past the wait with both files aside: 再試行 once its write is in",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD.old-BBBBBB"), oldCgd);
         d.write(QStringLiteral("P1.CGT.old-BBBBBB"), oldCgt);
       },
       {}, true, {mb::Retry}, {}, inUse, Read::New, false},
      {"another copy holds the lock past the wait: キャンセル",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD.old-BBBBBB"), oldCgd);
         d.write(QStringLiteral("P1.CGT.old-BBBBBB"), oldCgt);
       },
       {}, true, {mb::Cancel}, {}, inUse, Read::Nothing, false},
      {"いいえ to another host's write that had already put its old files back",
       [&](const test::TempDir& d) {
         d.write(notes + QStringLiteral("/set-AAAAAA"), otherHostsNote());
         d.write(QStringLiteral("P1.CGD"), oldCgd);
         d.write(QStringLiteral("P1.CGT"), oldCgt);
       },
       {}, false, {mb::No}, {}, QStringLiteral("question"), Read::Old, true},
      {"いいえ to another host's write half way",
       [&](const test::TempDir& d) {
         d.write(notes + QStringLiteral("/set-AAAAAA"), otherHostsNote());
         d.write(QStringLiteral("P1.CGD.old-AAAAAA"), oldCgd);
         d.write(QStringLiteral("P1.CGT.old-AAAAAA"), oldCgt);
         d.write(QStringLiteral("P1.CGD"), newCgd);
         d.write(QStringLiteral("P1.CGT.new-AAAAAA"), newCgt);
       },
       {}, false, {mb::No}, {}, QStringLiteral("question"), Read::Old, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir plans;
    row.folder(plans);
    initCgState(st, st.AppDir);
    st.DataDir[1] = plans.stored();
    st.NotesTold.clear();
    std::optional<FolderLock> other;
    if (row.lockHeld) other.emplace(plans.stored(), std::chrono::milliseconds(0));
    ActingUi ui;
    ui.atFirstBox = [&] {
      // The other copy's write goes in, its old files go, and it lets go.
      if (!other) return;
      plans.write(QStringLiteral("P1.CGD"), newCgd);
      plans.write(QStringLiteral("P1.CGT"), newCgt);
      QFile::remove(plans.host(QStringLiteral("P1.CGD.old-BBBBBB")));
      QFile::remove(plans.host(QStringLiteral("P1.CGT.old-BBBBBB")));
      other.reset();
    };
    ui.answers = row.answers;
    if (row.around) row.around(plans);
    const bool read = readSceneSettings(st, ui);
    setFileFaultHook({});
    setReadHook({});
    EXPECT_EQ(read, row.read != Read::Nothing);
    std::vector<QString> texts;
    for (const test::ShownBox& b : ui.boxes) texts.push_back(b.text);
    if (!row.first.isEmpty()) {
      ASSERT_FALSE(texts.empty());
      if (row.first == QStringLiteral("question")) {
        EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("ホスト pc-a"))) << texts[0].toStdString();
      } else {
        EXPECT_EQ(texts[0], row.first);
        EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::RetryCancel);
      }
      texts.erase(texts.begin());
    }
    std::vector<QString> put;
    for (const QString& f : row.put) {
      RestoredSet s;
      s.targets = {plans.host(f)};
      s.changed = true;
      put.push_back(restoredText(s));
    }
    std::sort(texts.begin(), texts.end());
    std::sort(put.begin(), put.end());
    EXPECT_EQ(texts, put);
    if (row.read == Read::Nothing) continue;
    const bool isNew = row.read == Read::New;
    EXPECT_EQ(st.CgColor(3, 1), isNew ? 0.5f : 0.25f);
    EXPECT_EQ(st.TexName(0), isNew ? QStringLiteral("C:\\new\\wall.bmp") : QStringLiteral("C:\\old\\wall.bmp"));
    EXPECT_EQ(st.PlanSettingsHeld.isEmpty(), !row.held);
    // 開始, the user having changed a colour: settings read whole are
    // written, those read as they stood before another's write are not.
    const QByteArray cgdBefore = plans.exists(QStringLiteral("P1.CGD")) ? plans.read(QStringLiteral("P1.CGD")) : QByteArray();
    ui.boxes.clear();
    {
      Form3Ddef f(st, ui, env.frame);
      f.load();
      f.colour[3] = 0x123456;
      f.start();
    }
    EXPECT_EQ(st.CurStage, 9);
    if (row.held) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("３Ｄ－ＣＧ設定は保存せずに使います。"))) << ui.boxes[0].text.toStdString();
      EXPECT_EQ(plans.read(QStringLiteral("P1.CGD")), cgdBefore);
      EXPECT_EQ(plans.read(notes + QStringLiteral("/set-AAAAAA")), otherHostsNote());
    } else {
      for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
      EXPECT_NE(plans.read(QStringLiteral("P1.CGD")), cgdBefore);
      EXPECT_EQ(plans.read(QStringLiteral("P1.CGT")), isNew ? newCgt : oldCgt);
      EXPECT_EQ(QDir(plans.host()).entryList({QStringLiteral("P1.*")}, QDir::AllEntries | QDir::Hidden).size(), 2)
          << QDir(plans.host()).entryList(QDir::AllEntries | QDir::Hidden).join(u' ').toStdString();
    }
  }
}

// The plan's 3D settings are read by the load's own path: a file of theirs
// left aside with its set's record goes back even where neither file is
// there; a folder where nothing of a write lies is read without a lock
// file made there; and 再試行 at a file that could not be read reads them
// again, never ends the 3D view's opening.
TEST_F(CgFilesTest, TheSettingsReadKeepsEveryRuleOfTheLoad) {
  const std::pair<QByteArray, QByteArray> olds = planSettings(st.AppDir, 0.25f, "C:\\old\\wall.bmp");
  const QString notes = QString::fromLatin1(NotesDir);
  const struct Row {
    const char* name;
    std::function<void(const test::TempDir&)> folder;
    std::deque<int> answers;
    std::vector<QString> boxes;  // the texts of the boxes, in order ("error": the error box)
    bool cgt;                    // the .CGT is read (else none was there)
  } rows[] = {
      {"both missing, the .CGD aside with its set's record",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD.old-ZZZZZZ"), olds.first);
         d.write(notes + QStringLiteral("/aside-ZZZZZZ"), test::noteText(4242, "pc-a", {{true, "P1.CGD"}, {false, "P1.CGT"}}));
       },
       {}, {QStringLiteral("put back")}, false},
      {"a clean folder",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD"), olds.first);
         d.write(QStringLiteral("P1.CGT"), olds.second);
       },
       {}, {}, true},
      {"a read that fails once, 再試行",
       [&](const test::TempDir& d) {
         d.write(QStringLiteral("P1.CGD"), olds.first);
         d.write(QStringLiteral("P1.CGT"), olds.second);
         setReadHook([h = d.host(QStringLiteral("P1.CGD")), failed = false](const QString& host, int fd, char* to,
                                                                            size_t want) mutable -> int64_t {
           if (host == h && !std::exchange(failed, true)) {
             errno = EIO;
             return -1;
           }
           return ::read(fd, to, want);
         });
       },
       {mb::Retry}, {QStringLiteral("error")}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir plans;
    row.folder(plans);
    const QStringList before = QDir(plans.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    initCgState(st, st.AppDir);
    st.DataDir[1] = plans.stored();
    st.NotesTold.clear();
    test::ScriptedUi ui;
    ui.answers = row.answers;
    // A lock file is let go and removed: its making is seen as it is asked.
    bool locked = false;
    setFileFaultHook([&locked](FileOp op, const QString& host) {
      locked = locked || (op == FileOp::Create && host.endsWith(QLatin1String(FolderLockName)));
      return 0;
    });
    const bool read = readSceneSettings(st, ui);
    setFileFaultHook({});
    setReadHook({});
    EXPECT_TRUE(read);
    ASSERT_EQ(ui.boxes.size(), row.boxes.size());
    for (size_t k = 0; k < row.boxes.size(); ++k) {
      if (row.boxes[k] == QStringLiteral("error")) {
        EXPECT_EQ(ui.boxes[k].style & 0xF, mb::AbortRetryIgnore) << ui.boxes[k].text.toStdString();
      } else {
        RestoredSet s;
        s.targets = {plans.host(QStringLiteral("P1.CGD"))};
        s.changed = true;
        EXPECT_EQ(ui.boxes[k].text, restoredText(s));
      }
    }
    EXPECT_EQ(st.CgColor(3, 1), 0.25f) << "not the plan's settings";
    EXPECT_EQ(st.TexName(0), row.cgt ? QStringLiteral("C:\\old\\wall.bmp") : QString());
    EXPECT_TRUE(plans.exists(QStringLiteral("P1.CGD")));
    if (row.boxes.empty()) {
      EXPECT_EQ(QDir(plans.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
          << "the read made something in the folder";
      EXPECT_FALSE(locked) << "a lock file made in a folder where nothing of a write lies";
    }
  }
}
