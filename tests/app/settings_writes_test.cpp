// Every settings write into the program folder tells a folder that takes no
// file (a read-only install) the same way: one box naming the file and the
// folder, with OK alone, since a retry would only fail again; the old file
// stays as it was. The environment's folders are used all the same (the
// box says they are not kept): the plans may have to go elsewhere than the
// read-only program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <functional>

#include "app/envsettings.h"
#include "base/filefault.h"
#include "base/paths.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/form3ddef.h"
#include "cgsettings/formtxset.h"
#include "support/app_env.h"
#include "support/readonly_folder.h"

namespace hx {
namespace {

TEST(SettingsWrites, AProgramFolderThatTakesNoFileIsToldNamingTheFileAndTheFolder) {
  const struct {
    const char* name;
    const char* file;
    int questions;  // boxes the write asks before it writes
    bool used;      // the settings are used unkept
    std::function<void(test::AppEnv&, const QString& data)> write;
  } writes[] = {
      {"環境設定 設定", "Zaduzer.isu", 0, true,
       [](test::AppEnv& env, const QString& data) {
         EnvSettingsForm form;
         form.Text1 = data;
         form.Text2 = data;
         EXPECT_TRUE(commitEnvSettings(env.st, env.ui, form));
         EXPECT_EQ(env.st.DataDir[1], data);
       }},
      {"ﾃｸｽﾁｬ設定 設定登録", "Rorevaza.isu", 0, false,
       [](test::AppEnv& env, const QString&) {
         FormTXset f(env.st, env.ui, env.frame);
         f.load();
         f.commit();
         EXPECT_TRUE(f.closed);
       }},
      {"３Ｄ－ＣＧ設定 設定保存", "Raziviv.cgs", 1, false,
       [](test::AppEnv& env, const QString&) {
         Form3Ddef f(env.st, env.ui, env.frame);
         f.load();
         env.ui.answers = {mb::Yes};
         f.saveSettings();
       }},
  };
  const struct {
    const char* name;
    test::ReadOnlyFolder::How how;
    int error;  // of the hook, where the folder is not truly read-only
  } folders[] = {
      {"read-only", test::ReadOnlyFolder::How::Mount, EROFS},
      {"hook EACCES", test::ReadOnlyFolder::How::Hook, EACCES},
  };
  for (const auto& w : writes) {
    for (const auto& f : folders) {
      SCOPED_TRACE(std::string(w.name) + ", " + f.name);
      test::AppEnv env;
      const QString app = env.dir.host(QStringLiteral("app"));
      const QString file = QDir(app).filePath(QString::fromLatin1(w.file));
      test::ReadOnlyFolder ro(app, [&] { env.dir.write(QStringLiteral("app/") + QString::fromLatin1(w.file), "old\r\n"); },
                              f.how);
      if (ro.how() == test::ReadOnlyFolder::How::Hook) {
        const int error = f.error;
        setFileFaultHook([error](FileOp op, const QString&) { return op == FileOp::Create ? error : 0; });
      }
      env.st.AppDir = storedPath(app) + u'\\';
      initCgState(env.st, env.st.AppDir);
      w.write(env, env.dir.stored());
      setFileFaultHook({});
      ASSERT_EQ(env.ui.boxes.size(), size_t(w.questions + 1));
      const test::ShownBox& box = env.ui.boxes.back();
      EXPECT_EQ(box.text, QStringLiteral("書き込みできません｡\r\n%1\r\nフォルダ %2 には書き込みできないため、保存できません。")
                                  .arg(file, QDir::cleanPath(app)) +
                              (w.used ? QStringLiteral("\r\n設定はこのまま使いますが、次に起動したときには残りません。") : QString()));
      EXPECT_EQ(box.style, mb::Exclamation + mb::OkOnly);
      EXPECT_EQ(box.title, QStringLiteral("エラー確認"));
      EXPECT_EQ(env.dir.read(QStringLiteral("app/") + QString::fromLatin1(w.file)), QByteArray("old\r\n"));
    }
  }
}

}  // namespace
}  // namespace hx
