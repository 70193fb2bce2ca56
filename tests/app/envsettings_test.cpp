#include <gtest/gtest.h>

#include <memory>

#include "app/envsettings.h"
#include "base/cp932.h"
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
