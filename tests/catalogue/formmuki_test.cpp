// The picker window on the shipped symbol files.
#include "app/state.h"
#include "catalogue/ui/formmuki.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "base/paths.h"
#include "catalogue/ui/previewbox.h"
#include "support/scripted_ui.h"

using namespace hx;
using hx::test::ScriptedUi;

namespace {

// Builds what FormMuKi reads: the application directory from the build-time path with a trailing
// backslash so file names can be joined on, the stage under test, and KihonSet sized 1 to 15 with
// entry 8 set to 105.
struct Env {
  AppState st;
  ScriptedUi ui;
  explicit Env(int16_t stage) {
    st.AppDir = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
    st.CurStage = stage;
    st.KihonSet.redim(Range{1, 15});
    st.KihonSet(8) = 105;
  }
};

// Pixels of the box that are not its back colour.
int inked(PreviewBox* box) {
  // Counts the pixels of the image behind the preview that differ from its backColor, so a blank
  // box gives 0; the cast expects the preview's surface to be an ImagePictureBox.
  auto& s = static_cast<ImagePictureBox&>(box->surface());
  int n = 0;
  const QImage& img = s.surface();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != s.backColor) ++n;
  return n;
}

}  // namespace

// Both stages must list 60 entries. Selecting each row copies its text into the entry box and must
// ink more than 20 pixels in every one of the four previews, with no message box shown.
TEST(FormMuKi, EveryShippedSymbolShowsFourPreviews) {
  for (int16_t stage : {StageDrawing, StageCgSymbols}) {
    Env env(stage);
    FormMuKi form(env.st, env.ui);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("登録記号呼出"));
    ASSERT_EQ(form.list()->count(), 60) << stage;
    for (int row = 0; row < 60; ++row) {
      form.list()->setCurrentRow(row);
      EXPECT_EQ(form.entryBox()->text(), form.list()->item(row)->text());
      for (int b = 0; b < 4; ++b) EXPECT_GT(inked(form.preview(b)), 20) << stage << " symbol " << row + 1 << " box " << b;
    }
    EXPECT_TRUE(env.ui.boxes.empty());
  }
}

// Clicking the 180-degree button after selecting row 11 returns that row's text, not the earlier
// entry text, and its first two characters are the 1-based number 12.
TEST(FormMuKi, TurnButtonHandsBackTheEntryAndTurn) {
  Env env(StageCgSymbols);
  FormMuKi form(env.st, env.ui);
  form.setEntryText(QStringLiteral("05old"));
  EXPECT_EQ(form.turnButton(2)->text(), QStringLiteral("１８０度"));
  form.list()->setCurrentRow(11);
  form.turnButton(2)->click();
  EXPECT_EQ(form.result().entry, form.list()->item(11)->text());
  EXPECT_EQ(form.result().turn, QStringLiteral("180"));
  EXPECT_EQ(form.result().entry.left(2), QStringLiteral("12"));
}

TEST(FormMuKi, ModalRoundTripThroughTheStageLabels) {
  Env env(StageDrawing);
  SymbolLabels labels{QStringLiteral("03old"), QStringLiteral("0"), true};
  // Press "９０度" without choosing an entry: the previous symbol comes back turned.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FormMuKi*>(w); f && f->isVisible()) f->turnButton(1)->click();
  });
  // The timer queued above fires only once this modal call runs its event loop, and there it
  // clicks the 90-degree button on the visible FormMuKi.
  pickRegisteredSymbol(nullptr, env.st, env.ui, labels);
  EXPECT_EQ(labels.entry, QStringLiteral("03old"));
  EXPECT_EQ(labels.turn, QStringLiteral("90"));
  EXPECT_TRUE(labels.optionSelected);

  // Cancel with an empty label leaves the option unselected.
  SymbolLabels none;
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FormMuKi*>(w); f && f->isVisible()) f->cancelButton()->click();
  });
  pickRegisteredSymbol(nullptr, env.st, env.ui, none);
  EXPECT_TRUE(none.entry.isEmpty());
  EXPECT_FALSE(none.optionSelected);
}
