// The 3D view's outputs and the shared dialog: each save shows its own
// title whatever the last caller set, and the print says why it cannot make
// its temporary folder.
#include <gtest/gtest.h>

#include "base/errbox.h"
#include "dxf/sceneexport.h"
#include "view3d_fixture.h"

namespace hx {
namespace {

using Fixture = test::View3dFixture;

// The system's temporary folder for one test.
class TempFolderEnv {
 public:
  explicit TempFolderEnv(const QString& path) : had_(qEnvironmentVariableIsSet("TMPDIR")), was_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", path.toLocal8Bit());
  }
  ~TempFolderEnv() {
    if (had_) qputenv("TMPDIR", was_);
    else qunsetenv("TMPDIR");
  }

 private:
  bool had_;
  QByteArray was_;
};

TEST_F(Fixture, APrintWhoseTemporaryFolderCannotBeMadeSaysWhy) {
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  test::TempDir tmp;
  tmp.write(QStringLiteral("plain"), "x");
  const struct Case {
    const char* what;
    QString folder;
  } cases[] = {
      {"a missing folder", tmp.host(QStringLiteral("gone"))},
      {"a file", tmp.host(QStringLiteral("plain"))},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    {
      const TempFolderEnv env(c.folder);
      outputs.SePrint();
    }
    ASSERT_EQ(ui.boxes.size(), 1u) << c.what;
    EXPECT_EQ(ui.boxes[0].text, errBoxText(err::PathNotFound)) << c.what;
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認")) << c.what;
    EXPECT_TRUE(host.printed.empty()) << c.what;
  }
}

// After the CSV output's "ＣＳＶファイル出力" every save of the 3D view
// shows its own title: the window system's "名前を付けて保存".
TEST_F(Fixture, EverySaveShowsItsOwnTitleAfterAnotherOutputs) {
  view.CGview();
  ASSERT_TRUE(view.sceneReady());
  const std::function<void()> saves[] = {
      [&] { outputs.CGsave(); },
      [&] { outputs.SeSave(); },
      [&] { dxf::DXFsave(ui, frame.CommonDialog1, view.hold().SceneMB.pieces(), st.PlanName, 1); },
  };
  for (const auto& save : saves) {
    // The CSV output's dialog, cancelled.
    frame.CommonDialog1.DialogTitle = QStringLiteral("ＣＳＶファイル出力");
    frame.CommonDialog1.CancelError = true;
    EXPECT_THROW(frame.CommonDialog1.ShowSave(), VbError);
    ASSERT_EQ(files.requests.back().title, QStringLiteral("ＣＳＶファイル出力"));
    const size_t asked = files.requests.size();
    save();  // cancelled
    ASSERT_EQ(files.requests.size(), asked + 1);
    EXPECT_EQ(files.requests.back().title, QStringLiteral("名前を付けて保存")) << asked;
  }
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace hx
