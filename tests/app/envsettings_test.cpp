#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "app/envsettings.h"
#include "app/startup.h"
#include "base/cp932.h"
#include "base/filefault.h"
#include "base/unwritable.h"
#include "support/readonly_folder.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

struct Fixture {
  TempDir dir;
  std::unique_ptr<AppState> stp = std::make_unique<AppState>();
  AppState& st = *stp;
  ScriptedUi ui;
  Fixture() {
    st.AppDir = dir.stored();
    QDir().mkpath(dir.host(QStringLiteral("DATA3")));
    QDir().mkpath(dir.host(QStringLiteral("BMP")));
    st.DataDir[1] = dir.stored() + QStringLiteral("DATA3\\");
    st.DataDir[2] = dir.stored() + QStringLiteral("BMP\\");
  }
  void zaduzer(const QString& text) { dir.write(QStringLiteral("Zaduzer.isu"), toCp932(text)); }
};

}  // namespace

TEST(EnvSettings, LoadShowsTheStoredFoldersRepaired) {
  Fixture f;
  const QString app = f.dir.stored();
  f.zaduzer(u'"' + app + QStringLiteral("DATA3\\\"\r\n\"") + app + QStringLiteral("BMP\"\r\n\"x\"\r\n"));
  const EnvSettingsForm form = loadEnvSettings(f.st, f.ui);
  EXPECT_EQ(form.Text1, app + QStringLiteral("DATA3\\"));
  EXPECT_EQ(form.Text2, app + QStringLiteral("BMP\\"));
  EXPECT_TRUE(form.cancelVisible);
  EXPECT_EQ(form.listFolder, f.st.DataDir[1]);
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(EnvSettings, RepairRule) {
  const QString app = QStringLiteral("\\opt\\halvex\\");
  EXPECT_EQ(envRepairFolder(QString(), app), app);
  EXPECT_EQ(envRepairFolder(QStringLiteral("DATA3\\"), app), app);  // not an absolute path
  EXPECT_EQ(envRepairFolder(QStringLiteral("\\srv\\plans"), app), QStringLiteral("\\srv\\plans\\"));
  EXPECT_EQ(envRepairFolder(QStringLiteral("\\srv\\plans\\"), app), QStringLiteral("\\srv\\plans\\"));
}

TEST(EnvSettings, AnEmptyFileHidesCancelAndShowsTheProgramFolder) {
  Fixture f;
  f.zaduzer(QString());
  const EnvSettingsForm form = loadEnvSettings(f.st, f.ui);
  EXPECT_FALSE(form.cancelVisible);
  EXPECT_EQ(form.Text1, f.dir.stored());
  EXPECT_EQ(form.Text2, f.dir.stored());
  // A missing file reads as an empty one and is not created.
  Fixture g;
  const EnvSettingsForm form2 = loadEnvSettings(g.st, g.ui);
  EXPECT_FALSE(form2.cancelVisible);
  EXPECT_EQ(form2.Text1, g.dir.stored());
  EXPECT_FALSE(g.dir.exists(QStringLiteral("Zaduzer.isu")));
  EXPECT_TRUE(g.ui.boxes.empty());
}

TEST(EnvSettings, LoadAppendsTheBackslashToTheDataFolder) {
  Fixture f;
  f.st.DataDir[1].chop(1);
  loadEnvSettings(f.st, f.ui);
  EXPECT_EQ(f.st.DataDir[1], f.dir.stored() + QStringLiteral("DATA3\\"));
}

TEST(EnvSettings, AMissingDataFolderStopsLoadingWithTheBox) {
  Fixture f;
  f.zaduzer(QStringLiteral("\"\\a\\\"\r\n\"\\b\\\"\r\n"));
  f.st.DataDir[1] = f.dir.stored() + QStringLiteral("GONE\\");
  const EnvSettingsForm form = loadEnvSettings(f.st, f.ui);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(form.Text1.isEmpty());
  EXPECT_TRUE(form.Text2.isEmpty());
  EXPECT_TRUE(form.cancelVisible);
}

TEST(EnvSettings, CommitWritesExactlyTwoLinesAndSetsTheFolders) {
  Fixture f;
  EnvSettingsForm form;
  form.Text1 = f.dir.stored() + QStringLiteral("BMP\\");
  form.Text2 = f.dir.stored() + QStringLiteral("DATA3\\");
  ASSERT_TRUE(commitEnvSettings(f.st, f.ui, form));
  EXPECT_EQ(f.st.DataDir[1], form.Text1);
  EXPECT_EQ(f.st.DataDir[2], form.Text2);
  EXPECT_EQ(fromCp932(f.dir.read(QStringLiteral("Zaduzer.isu"))),
            u'"' + form.Text1 + QStringLiteral("\"\r\n\"") + form.Text2 + QStringLiteral("\"\r\n"));
}

TEST(EnvSettings, CommitRefusesAnEmptyOrMissingDataFolder) {
  for (const QString& bad : {QString(), QStringLiteral("\\no\\such\\folder\\")}) {
    Fixture f;
    f.zaduzer(QStringLiteral("\"keep\"\r\n"));
    EnvSettingsForm form;
    form.Text1 = bad;
    form.Text2 = f.dir.stored();
    EXPECT_FALSE(commitEnvSettings(f.st, f.ui, form));
    EXPECT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.beeps, 1);
    EXPECT_EQ(f.st.DataDir[1], f.dir.stored() + QStringLiteral("DATA3\\"));
    EXPECT_EQ(f.dir.read(QStringLiteral("Zaduzer.isu")), QByteArray("\"keep\"\r\n"));
  }
}

// The first setting is asked for (取消 hidden) only while it can be kept:
// not on a program folder found in the run to take no file, where 設定
// uses the folders unkept and the next opening offers 取消, nor after a
// write that failed otherwise, which keeps the folders as they were.
TEST(EnvSettings, CancelIsOfferedWhereTheFirstSettingCannotBeKept) {
  const struct {
    const char* name;
    int error;        // of the write's create (a folder that takes no file) or of its write
    FileOp op;
    bool committed;   // the folders taken
  } rows[] = {
      {"a program folder that takes no file", EROFS, FileOp::Create, true},
      {"a disk full", ENOSPC, FileOp::Write, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    EnvSettingsForm form = loadEnvSettings(f.st, f.ui);
    EXPECT_FALSE(form.cancelVisible);
    const QString keep = f.st.DataDir[1];
    form.Text1 = f.dir.stored() + QStringLiteral("BMP\\");
    const int error = row.error;
    const FileOp op = row.op;
    setFileFaultHook([error, op](FileOp o, const QString&) { return o == op ? error : 0; });
    if (!row.committed) f.ui.answers = {mb::Abort};
    EXPECT_EQ(commitEnvSettings(f.st, f.ui, form), row.committed);
    setFileFaultHook({});
    EXPECT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_FALSE(f.dir.exists(QStringLiteral("Zaduzer.isu")));
    EXPECT_EQ(f.st.DataDir[1], row.committed ? form.Text1 : keep);
    if (!row.committed) {
      EXPECT_TRUE(form.cancelVisible) << "offered once the write failed";
    }
    EXPECT_EQ(loadEnvSettings(f.st, f.ui).cancelVisible, row.committed) << "at the next opening";
  }
  // Found so by the start: offered at once.
  Fixture f;
  noteUnwritable(f.st.UnwritableDirs, f.st.AppDir);
  EXPECT_TRUE(loadEnvSettings(f.st, f.ui).cancelVisible);
}

// A program folder that takes no file (a read-only install) keeps none of
// the folders, so the dialog shows those in use, not the file's nor the
// program folder: at the first opening after the start, and after a 設定
// that used other folders unkept. A 設定 that changes only the scene folder
// then keeps the plan folder, where the open drawing is saved.
TEST(EnvSettings, AProgramFolderThatTakesNoFileShowsAndKeepsTheFoldersInUse) {
  const struct {
    const char* name;
    bool file;  // an old "Zaduzer.isu" there
  } rows[] = {{"no settings file", false}, {"an old settings file", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const QString prog = dir.host(QStringLiteral("prog"));
    const QString stored = dir.stored() + QStringLiteral("prog\\");
    const QString mine = dir.stored() + QStringLiteral("mine\\"), scene = dir.stored() + QStringLiteral("scene\\");
    QDir().mkpath(dir.host(QStringLiteral("mine")));
    QDir().mkpath(dir.host(QStringLiteral("scene")));
    const bool file = row.file;
    test::ReadOnlyFolder ro(prog, [&] {
      for (const char* sub : {"DATA3", "BMP", "OLD"}) QDir().mkpath(prog + u'/' + QLatin1String(sub));
      if (file)
        dir.write(QStringLiteral("prog/Zaduzer.isu"),
                  toCp932(u'"' + stored + QStringLiteral("OLD\\\"\r\n\"") + stored + QStringLiteral("BMP\\\"\r\n")));
    });
    SCOPED_TRACE(ro.name());
    auto st = std::make_unique<AppState>();
    st->AppDir = stored;
    ScriptedUi ui;
    ASSERT_TRUE(readZaduzerFile(*st, ui));
    const QString plans = stored + QLatin1String(file ? "OLD\\" : "DATA3\\");
    ASSERT_EQ(st->DataDir[1], plans);

    EnvSettingsForm form = loadEnvSettings(*st, ui);
    EXPECT_EQ(form.Text1, plans) << "the first opening";
    EXPECT_EQ(form.Text2, stored + QStringLiteral("BMP\\"));
    EXPECT_TRUE(form.cancelVisible);
    form.Text1 = mine;
    ASSERT_TRUE(commitEnvSettings(*st, ui, form));
    EXPECT_EQ(st->DataDir[1], mine);

    form = loadEnvSettings(*st, ui);
    EXPECT_EQ(form.Text1, mine) << "the opening after 設定";
    EXPECT_EQ(form.Text2, stored + QStringLiteral("BMP\\"));
    EXPECT_TRUE(form.cancelVisible);
    form.Text2 = scene;
    ASSERT_TRUE(commitEnvSettings(*st, ui, form));
    EXPECT_EQ(st->DataDir[1], mine) << "a 設定 of the scene folder alone moved the plan folder";
    EXPECT_EQ(st->DataDir[2], scene);
    form = loadEnvSettings(*st, ui);
    EXPECT_EQ(form.Text1, mine);
    EXPECT_EQ(form.Text2, scene);
    EXPECT_EQ(QDir(prog).exists(QStringLiteral("Zaduzer.isu")), file) << "nothing written there";
  }
}
