// The program folder as the build lays it out: the folders the first start
// names in the environment settings are there, so a first save lands in them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app/startup.h"
#include "base/paths.h"
#include "support/app_env.h"
#include "support/wait_for.h"

using namespace hx;

TEST(ProgramFolder, HoldsTheFoldersTheFirstStartNames) {
  hx::test::AppEnv env;
  env.st.DataDir[1].clear();
  ASSERT_TRUE(readZaduzerFile(env.st, env.ui));
  const QString built = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
  for (int i = 1; i <= 2; ++i) {
    const QString dir = env.st.DataDir[i];
    ASSERT_TRUE(dir.startsWith(env.st.AppDir)) << dir.toStdString();
    const QString inBuild = built + dir.mid(env.st.AppDir.size());
    const QFileInfo fi(hostPath(inBuild));
    EXPECT_TRUE(fi.isDir()) << inBuild.toStdString();
  }
}

// The build lays out every shipped data file; a folder without them is told
// once which are missing.
TEST(ProgramFolder, MissingShippedDataIsToldOnce) {
  const QString built = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
  EXPECT_TRUE(missingShippedFiles(built).isEmpty()) << missingShippedFiles(built).join(u' ').toStdString();
  hx::test::AppEnv env;
  env.ui.answers = {mb::Ok};
  reportMissingShippedFiles(built, env.ui);
  EXPECT_TRUE(env.ui.boxes.empty());
  env.dir.write(QStringLiteral("MUHDAT.qzk"), "x");
  EXPECT_EQ(missingShippedFiles(env.st.AppDir),
            (QStringList{"MULPDAT.qzk", "MUTGDAT.qzk", "help\\knv.html"}));
  reportMissingShippedFiles(env.st.AppDir, env.ui);
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  for (const char* f : {"MULPDAT.qzk", "MUTGDAT.qzk", "help/knv.html"})
    EXPECT_TRUE(env.ui.boxes[0].text.contains(QLatin1String(f))) << f;
  EXPECT_FALSE(env.ui.boxes[0].text.contains(QStringLiteral("MUHDAT")));
}

// The install step lays out a whole program folder elsewhere: the program
// starts from there with its own data and keeps its settings and plans there.
TEST(ProgramFolder, InstallStepGivesAFolderThatRunsFromAnotherPlace) {
  hx::test::TempDir dir;
  const QString prefix = dir.host(QStringLiteral("halvex"));
  QProcess install;
  install.start(QStringLiteral(HALVEX_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(HALVEX_BUILD_DIR), QStringLiteral("--prefix"), prefix});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  const QString stored = storedPath(prefix) + u'\\';
  EXPECT_TRUE(missingShippedFiles(stored).isEmpty()) << missingShippedFiles(stored).join(u' ').toStdString();
  for (const char* folder : {"DATA3", "BMP"}) EXPECT_TRUE(QFileInfo(prefix + u'/' + QLatin1String(folder)).isDir()) << folder;
  // The sample house comes along; installing again keeps what the user made
  // of it and the other plans in the index.
  const QString sample = prefix + QStringLiteral("/DATA3/SAMPLE.M1");
  ASSERT_TRUE(QFileInfo::exists(sample));
  {
    QFile f(sample);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("mine");
  }
  const qint64 edited = QFileInfo(sample).size();
  const QByteArray index = [&] {
    QFile f(prefix + QStringLiteral("/DATA3/MPLNDAT.IDX"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  install.start(QStringLiteral(HALVEX_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(HALVEX_BUILD_DIR), QStringLiteral("--prefix"), prefix});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  EXPECT_EQ(QFileInfo(sample).size(), edited);
  QFile idx(prefix + QStringLiteral("/DATA3/MPLNDAT.IDX"));
  ASSERT_TRUE(idx.open(QIODevice::ReadOnly));
  EXPECT_EQ(idx.readAll(), index);
  // No test or tool comes along.
  for (const QString& f : QDir(prefix).entryList(QDir::Files))
    EXPECT_TRUE(f == u"halvex" || f.endsWith(QStringLiteral(".qzk"))) << f.toStdString();

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("HALVEX_APPDIR"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The one-instance lock in the program folder, not the runner's own runtime folder.
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(dir.host());
  program.start(prefix + QStringLiteral("/halvex"), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QString settings = prefix + QStringLiteral("/Zaduzer.isu");
  EXPECT_TRUE(hx::test::runUntil([&] {
    return QFileInfo(settings).size() > 0 || program.state() == QProcess::NotRunning;
  }));
  program.kill();
  program.waitForFinished(5000);
  QFile f(settings);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith('"' + QFile::encodeName(stored).replace('/', '\\') + "DATA3\\\""));
}
