// The program folder as the build lays it out: the folders the first start
// names in the environment settings are there, so a first save lands in them.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/startup.h"
#include "base/paths.h"
#include "support/app_env.h"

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
