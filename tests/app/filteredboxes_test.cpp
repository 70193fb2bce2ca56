// Every box with a key filter drops only the typed characters it does not
// take: navigation and editing keys (Home, End, Ctrl+A, backspace) work in
// each, and paste stays refused (it would bring text past the filter).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <functional>
#include <memory>

#include "plan/ui/kihondialog.h"
#include "stages/drawing/ui/formheim.h"
#include "stages/drawing_support.h"
#include "stages/fittings/tategupanel.h"
#include "stages/fittings/ui/formtategu.h"
#include "stages/roof/ui/formyane.h"
#include "stages/roof/yanepanel.h"
#include "stages/rooms/heyapanel.h"
#include "stages/rooms/ui/formheya.h"
#include "support/app_env.h"

using namespace hx;

namespace {

void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &e);
}

void type(QWidget* w, const QString& text) {
  for (QChar c : text) press(w, 0, Qt::NoModifier, QString(c));
}

}  // namespace

TEST(FilteredBoxes, NavigationAndEditingKeysWorkInEveryFilteredBox) {
  test::AppEnv env;
  env.st.KigoOpt.redim(Range{1, 4});
  env.st.PlanName.clear();
  test::DrawingHost drawingHost(env.st);
  HeyaPanel heya(env.st, env.frame, env.ui, {});
  TateguPanel tategu(env.st, env.frame, env.ui, {});
  KihonDialog kihon(env.st, env.frame, env.ui);
  FormHeim heim(DrawingCtx{env.st, env.ui, env.frame, drawingHost}, nullptr);
  FormHeya heya1(env.st, heya);
  FormTategu tategu1(env.st, tategu);
  FormYane yane(env.st, std::make_unique<YanePanel>(env.st, env.frame, env.ui, YanePanelHooks{}));
  const struct {
    const char* form;
    QWidget* w;
    const char* box;
  } boxes[] = {
      {"basic settings", &kihon, "Text1"},   {"basic settings", &kihon, "Text2"},
      {"basic settings", &kihon, "Text3"},   {"basic settings", &kihon, "Text4"},
      {"basic settings", &kihon, "Text5_0"}, {"drawing panel", &heim, "Text1_0"},
      {"drawing panel", &heim, "Text1_1"},   {"room panel", &heya1, "Text1"},
      {"fittings panel", &tategu1, "Text1_0"}, {"fittings panel", &tategu1, "Text2_1"},
      {"roof panel", &yane, "Text1_0"},        {"roof panel", &yane, "Text1_2"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(std::string(b.form) + " " + b.box);
    auto* e = b.w->findChild<QLineEdit*>(QString::fromLatin1(b.box));
    ASSERT_NE(e, nullptr);
    const QSignalBlocker quiet(e);  // the boxes' own checks are tested with their forms
    e->setEnabled(true);             // rows follow the command; the keys are the point here
    e->clear();
    type(e, QStringLiteral("12+"));
    EXPECT_EQ(e->text(), QStringLiteral("12"));
    press(e, Qt::Key_Home);
    type(e, QStringLiteral("3"));
    EXPECT_EQ(e->text(), QStringLiteral("312"));
    press(e, Qt::Key_End);
    press(e, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(e->text(), QStringLiteral("31"));
    press(e, Qt::Key_Left);
    type(e, QStringLiteral("0"));
    EXPECT_EQ(e->text(), QStringLiteral("301"));
    press(e, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(e->selectedText(), QStringLiteral("301"));
    type(e, QStringLiteral("4"));
    EXPECT_EQ(e->text(), QStringLiteral("4"));
    // Paste is refused, whatever the clipboard holds.
    e->selectAll();
    press(e, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    press(e, Qt::Key_End);
    press(e, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(e->text(), QStringLiteral("4"));
  }
}
