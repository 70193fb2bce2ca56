#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTreeView>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <cerrno>
#include <memory>
#include <optional>

#include "app/startup.h"
#include "app/ui/envsettingsdialog.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "base/cp932.h"
#include "base/filefault.h"
#include "base/paths.h"
#include "canvas/plancanvas.h"
#include "canvas/ui/formsakuz.h"
#include "platform/imagepicturebox.h"
#include "plan/planindex.h"
#include "plan/planstore.h"
#include "plan/tables.h"
#include "plan/ui/kihondialog.h"
#include "plan/ui/planfiledialog.h"
#include "support/app_env.h"
#include "support/expect_diag.h"
#include "support/readonly_folder.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

namespace {

struct Fixture : hx::test::AppEnv {
  MainWindow window{st, frame, ui};
  PanelRegistry panels;
  StageTable stages;
  ShellHooks hooks;
  ShellWindowHost host{window, st, frame, ui, panels};
  Shell shell{st, frame, ui, host, hooks};
  Fixture() {
    st.KigoOpt.redim(Range{1, 4});
    st.PlanName = QStringLiteral("ABC");
    host.setShell(&shell);
    panels.stages = &stages;
    hooks.stages = &stages;
    shell.bind([this](const QString& n, std::function<void()> fn) { window.setHandler(n, std::move(fn)); });
    window.load();
    window.show();
  }
};

void typeInto(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// A plan folder listing CD, where another host's save of AB stopped half-way:
// making it whole asks whether that save is over.
struct OtherHostsFolder {
  TempDir plans;
  const QString note = QStringLiteral(".halvex-sets/set-AAAAAA");
  OtherHostsFolder() {
    QByteArray idx(IdxRecLen, '\0');
    IdxEntry cd;
    cd.used = '1';
    cd.name = "CD    ";
    cd.module = 910;
    cd.date = "261212";
    idxEncodeEntry(cd, idx.data());
    for (int k = 1; k < IdxEntriesPerRec; ++k) idxEncodeEntry(IdxEntry::freeSlot(), idx.data() + k * IdxEntryLen);
    plans.write(IdxFileName, idx);
    QByteArray text = "halvex file set 2\nwriter 4242 pc-a\n1 AB.M1\n1 MPLNDAT.IDX\n";
    text += "end " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32) + '\n';
    plans.write(note, text);
  }
};

// The user's own input, as the window system delivers it: a press gives the
// focus by the widget's policy.
void sendAsTheUser(QObject* to, QEvent& e) {
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(to, &e);
}

void pressOn(QWidget* w, QEvent::Type t) {
  const QPointF p(w->width() / 2, w->height() / 2);
  QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton,
                t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  sendAsTheUser(w, e);
}

void clickAsTheUser(QWidget* button) {
  pressOn(button, QEvent::MouseButtonPress);
  pressOn(button, QEvent::MouseButtonRelease);
}

// One index record listing the plans named, in order.
QByteArray planIndex(std::initializer_list<const char*> names) {
  QByteArray idx(IdxRecLen, '\0');
  int k = 0;
  for (const char* n : names) {
    IdxEntry e;
    e.used = '1';
    e.name = QByteArray(n).leftJustified(6, ' ');
    e.floors = 2;
    e.module = 910;
    e.date = "261212";
    idxEncodeEntry(e, idx.data() + k++ * IdxEntryLen);
  }
  for (; k < IdxEntriesPerRec; ++k) idxEncodeEntry(IdxEntry::freeSlot(), idx.data() + k * IdxEntryLen);
  return idx;
}

// The rows the plan list shows picked: their name cell is coloured.
std::vector<int> rowsShownPicked(const QDialog& dlg) {
  std::vector<int> out;
  for (int r = 0; r < 12; ++r) {
    const auto* name = dlg.findChild<QLabel*>(QStringLiteral("Row%1_1").arg(r));
    if (name && name->palette().color(QPalette::Window) != QColor(Qt::white)) out.push_back(r);
  }
  return out;
}

// A script standing in for xdg-open, alone on the PATH while it lives.
struct StandInOpener {
  TempDir bin;
  QByteArray path = qgetenv("PATH");
  StandInOpener() { qputenv("PATH", bin.host().toLocal8Bit()); }
  ~StandInOpener() { qputenv("PATH", path); }
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;
  // The script; an empty one: no xdg-open at all.
  void set(const QString& script) {
    const QString opener = bin.host(QStringLiteral("xdg-open"));
    QFile::remove(opener);
    if (script.isEmpty()) return;
    bin.write(QStringLiteral("xdg-open"), script.toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

// Lets the event loop run until every opener the window started has ended.
void waitForOpeners(Fixture& f) {
  test::runUntil([&] { return f.host.runningOpeners() == 0; });
  QApplication::processEvents();
}

}  // namespace

TEST(ShellWindow, MenuItemsOpenPanelsBesideTheCanvasAndSaveClosesThem) {
  Fixture f;
  f.window.resize(900, 600);
  int registered = 0;
  f.stages.at(1)->panel = [&](QWidget* parent) {
    ++registered;
    return new QWidget(parent);
  };
  f.hooks.PlanSave = [] { return true; };
  test::ExpectMissingHooks noPlanStore;  // the canvas opens without a plan store
  f.window.action(QStringLiteral("Fmenu21"))->trigger();
  ASSERT_NE(f.host.panel(), nullptr);
  ASSERT_NE(f.host.canvas(), nullptr);
  EXPECT_EQ(f.host.panel()->objectName(), QStringLiteral("FormHeim"));
  // In the work area's top left corner, in a frame that scrolls a tall panel.
  EXPECT_TRUE(f.window.workArea()->isAncestorOf(f.host.panel()));
  EXPECT_EQ(f.host.panel()->mapTo(f.window.workArea(), QPoint(0, 0)), QPoint(0, 0));
  EXPECT_EQ(f.host.panel()->geometry().left(), 0);
  EXPECT_EQ(f.host.panel()->width(), 1590 / 15);
  EXPECT_EQ(f.host.canvas()->geometry().left(), 1590 / 15);
  EXPECT_TRUE(f.window.action(QStringLiteral("Fmenu21"))->isChecked());
  EXPECT_TRUE(f.window.action(QStringLiteral("Fmenu12"))->isVisible());
  // A registered panel takes the place of the empty one.
  f.window.action(QStringLiteral("Fmenu20"))->trigger();
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(f.host.panel()->objectName(), QStringLiteral("FormHeya"));
  EXPECT_FALSE(f.window.action(QStringLiteral("Fmenu21"))->isChecked());
  f.ui.answers = {mb::Yes};
  f.window.action(QStringLiteral("Fmenu12"))->trigger();
  EXPECT_EQ(f.host.panel(), nullptr);
  EXPECT_EQ(f.host.canvas(), nullptr);
  EXPECT_EQ(f.st.CurStage, 99);
  EXPECT_EQ(f.st.SakuzShown, 0);
  EXPECT_EQ(f.st.PanelNo, 0);
  EXPECT_TRUE(f.window.findChildren<QWidget*>(QStringLiteral("FormHeya")).isEmpty());
}

// A plan opens in the double view, the panel that follows keeps it; only a
// resize of the main window returns the canvas to the whole view. The canvas
// is wired as the program wires it, with its fit to the main window.
TEST(ShellWindow, CanvasOpensInTheDoubleViewAndAResizeShowsTheWhole) {
  Fixture f;
  f.window.resize(900, 600);
  QApplication::processEvents();
  PlanCanvas canvas(f.st, f.frame, f.ui, std::make_unique<ImagePictureBox>());
  QPointer<FormSakuz> sakuz;
  f.panels.registerCanvas([&](QWidget* parent) -> QWidget* { return sakuz = new FormSakuz(canvas, parent); },
                          [&] { canvas.SakuzOpen(f.window.widthTwips(), f.window.heightTwips()); },
                          [&] {
                            if (sakuz) sakuz->fitToMain(f.window);
                          });
  f.hooks.PlanSave = [] { return true; };
  test::ExpectMissingHooks noPlanStore;
  f.window.action(QStringLiteral("Fmenu21"))->trigger();
  ASSERT_TRUE(sakuz);
  QApplication::processEvents();
  EXPECT_EQ(f.st.ZoomState, 2.0f);
  EXPECT_EQ(canvas.layout().hscroll.value, 50);
  EXPECT_LT(canvas.layout().picLeft, 0);
  // Another stage's panel keeps the view.
  f.window.action(QStringLiteral("Fmenu20"))->trigger();
  QApplication::processEvents();
  EXPECT_EQ(f.st.ZoomState, 2.0f);
  f.window.resize(1000, 700);
  QApplication::processEvents();
  EXPECT_EQ(f.st.ZoomState, 0.0f);
  EXPECT_EQ(canvas.layout().picLeft, 0);
  f.ui.answers = {mb::Yes};
  f.window.action(QStringLiteral("Fmenu12"))->trigger();
}

TEST(ShellWindow, BasicSettingsBoxesFilterKeysAndRefuseOnLeaving) {
  Fixture f;
  f.st.PlanName.clear();
  KihonDialog dlg(f.st, f.frame, f.ui, &f.window);
  auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
  auto* module = dlg.findChild<QLineEdit*>(QStringLiteral("Text2"));
  ASSERT_TRUE(name && module);
  typeInto(name, QStringLiteral("ab.c 1"));
  EXPECT_EQ(name->text(), QStringLiteral("ABC1"));
  // Ctrl+V arrives as a control character and is dropped; Tab is no typed
  // character and still moves on.
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QApplication::sendEvent(name, &paste);
  EXPECT_EQ(name->text(), QStringLiteral("ABC1"));
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  EXPECT_FALSE(dlg.eventFilter(name, &tab));
  module->setText(QString());
  typeInto(module, QStringLiteral("19-5x0"));
  EXPECT_EQ(module->text(), QStringLiteral("1950"));
  // Leaving a refused value puts the stored module back.
  module->setText(QStringLiteral("2100"));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(module, &out);
  EXPECT_EQ(module->text(), QStringLiteral("1820"));
  EXPECT_EQ(f.ui.beeps, 1);
  EXPECT_EQ(f.st.ModuleLen, 1820);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(module, &in);
  EXPECT_EQ(f.frame.Msg, QStringLiteral("モジュール(1800～2010mm)を入れて下さい。"));
}

TEST(ShellWindow, PlanSelectionDialogListsTheFolder) {
  Fixture f;
  PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
  auto* folder = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->text(), hostPath(f.dir.stored()));
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ファイル選択"));
  EXPECT_EQ(dlg.size(), QSize(6300 / 15, 4125 / 15));
  // 選択 on an empty row says so and keeps the dialog.
  dlg.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("保存されている位置を選んで下さい。"));
  EXPECT_EQ(dlg.result(), 0);
}

// The folder box lists a folder, and makes it whole first (which may ask
// about another host's unfinished save), only once the folder is chosen:
// its path typed a key at a time asks nothing and lists nothing; Return
// asks, and the list shows the plans the note does not name.
TEST(ShellWindow, PlanSelectionAsksNothingUntilTheTypedFolderIsChosen) {
  Fixture f;
  OtherHostsFolder other;
  TempDir& plans = other.plans;
  PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
  auto* folder = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_TRUE(folder);
  folder->clear();
  typeInto(folder, hostPath(plans.stored()));
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_TRUE(dlg.form().rows[0].name.isEmpty());
  f.ui.answers = {mb::No};
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(folder, &ret);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
  EXPECT_EQ(dlg.form().rows[0].name.trimmed(), QStringLiteral("CD"));
  EXPECT_TRUE(dlg.form().rows[1].name.isEmpty());
  // Leaving the field chooses nothing new: nothing more is asked.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(folder, &out);
  EXPECT_EQ(f.ui.boxes.size(), 1u);
  // A path typed again is chosen by Tab out of the field.
  folder->selectAll();
  typeInto(folder, hostPath(plans.stored()));
  EXPECT_TRUE(dlg.form().rows[0].name.isEmpty());
  f.ui.answers = {mb::No};
  QApplication::sendEvent(folder, &out);
  EXPECT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(dlg.form().rows[0].name.trimmed(), QStringLiteral("CD"));
}

// A folder path typed, the dialog is closed (Esc, the close box) or a button
// is clicked. Closing chooses no folder: nothing is asked as the window goes,
// and the other host's save in the typed folder is left as it is. A button
// takes the focus at its press; a box raised there, between press and
// release, would swallow the click, so the press asks nothing and the click
// does what the button says: 中止 closes; 選択 and 新規 choose the typed
// folder (the question asked then); 選択 shows its list with no row picked,
// and opens the plan of the row the user picks there.
TEST(ShellWindow, PlanSelectionClosedOrClickedAfterTypingDoesWhatWasAsked) {
  enum class Act { Escape, CloseBox, Click };
  const struct {
    const char* what;
    Act act;
    const char* button;  // the one clicked
    bool chooses;        // the typed folder, after the question
    const char* plan;    // the plan name then
  } rows[] = {
      {"Esc", Act::Escape, nullptr, false, "ABC"},
      {"close box", Act::CloseBox, nullptr, false, "ABC"},
      {"中止", Act::Click, "Command5", false, "ABC"},
      {"選択", Act::Click, "Command1", true, "CD"},
      {"新規", Act::Click, "Command4", true, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Fixture f;
    OtherHostsFolder other;
    const QString before = f.st.DataDir[1];
    bool startNew = false;
    {
      PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
      auto* folder = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
      ASSERT_TRUE(folder);
      dlg.show();
      dlg.activateWindow();
      ASSERT_TRUE(test::runUntil([&] { return dlg.isActiveWindow(); }));
      folder->setFocus(Qt::MouseFocusReason);
      ASSERT_TRUE(folder->hasFocus());
      folder->selectAll();
      typeInto(folder, hostPath(other.plans.stored()));
      ASSERT_TRUE(dlg.form().folderTyped());
      switch (r.act) {
        case Act::Escape: {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          sendAsTheUser(folder, esc);
          break;
        }
        case Act::CloseBox: {
          QCloseEvent close;
          sendAsTheUser(dlg.windowHandle(), close);
          break;
        }
        case Act::Click: {
          auto* button = dlg.findChild<QPushButton*>(QString::fromLatin1(r.button));
          ASSERT_TRUE(button);
          pressOn(button, QEvent::MouseButtonPress);
          EXPECT_FALSE(folder->hasFocus());
          EXPECT_TRUE(f.ui.boxes.empty()) << "asked at the press";
          if (r.chooses) f.ui.answers = {mb::No};
          pressOn(button, QEvent::MouseButtonRelease);
          if (qstrcmp(r.button, "Command1") == 0) {
            EXPECT_TRUE(dlg.isVisible());
            ASSERT_EQ(f.ui.boxes.size(), 2u);
            EXPECT_EQ(f.ui.boxes[1].text, QStringLiteral("保存されている位置を選んで下さい。"));
            EXPECT_TRUE(rowsShownPicked(dlg).empty());
            pressOn(dlg.findChild<QLabel*>(QStringLiteral("Row0_1")), QEvent::MouseButtonPress);
            clickAsTheUser(button);
          }
          break;
        }
      }
      // The window goes, with the focus it had.
      EXPECT_FALSE(dlg.isVisible());
      if (!dlg.isVisible()) {
        EXPECT_TRUE(test::runUntil([&] { return !folder->hasFocus(); }));
      }
      EXPECT_EQ(dlg.result(), r.chooses ? QDialog::Accepted : QDialog::Rejected);
      startNew = dlg.startNew();
    }
    QApplication::processEvents();
    if (r.chooses) {
      ASSERT_EQ(f.ui.boxes.size(), qstrcmp(r.button, "Command1") == 0 ? 2u : 1u);
      EXPECT_EQ(f.ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
      EXPECT_EQ(f.st.DataDir[1], other.plans.stored());
    } else {
      EXPECT_TRUE(f.ui.boxes.empty());
      EXPECT_EQ(f.st.DataDir[1], before);
    }
    EXPECT_EQ(f.st.PlanName, QString::fromUtf8(r.plan));
    EXPECT_EQ(startNew, r.button && qstrcmp(r.button, "Command4") == 0);
    // いいえ, or no question: the other host's save is left to it.
    EXPECT_TRUE(other.plans.exists(other.note));
  }
}

// A row picked in one folder's list is no pick in the next: however the
// folder typed in is chosen (by the button's own click, Return or Tab), the
// list shows no row picked, and 選択 opens and 削除 asks about no plan of it
// until the user picks one there.
TEST(ShellWindow, PlanSelectionActsOnlyOnARowPickedInTheListShown) {
  enum class Chosen { ByTheButton, ByReturn, ByTab };
  const struct {
    const char* what;
    Chosen how;
    const char* button;
  } rows[] = {
      {"typed, 選択", Chosen::ByTheButton, "Command1"},
      {"typed, Return, 選択", Chosen::ByReturn, "Command1"},
      {"typed, Tab, 選択", Chosen::ByTab, "Command1"},
      {"typed, 削除", Chosen::ByTheButton, "Command6"},
      {"typed, Return, 削除", Chosen::ByReturn, "Command6"},
      {"typed, Tab, 削除", Chosen::ByTab, "Command6"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Fixture f;
    f.dir.write(IdxFileName, planIndex({"AB", "CD"}));
    TempDir y;
    const QByteArray yIndex = planIndex({"EF", "GH"});
    y.write(IdxFileName, yIndex);
    y.write(QStringLiteral("GH.M1"), "x");
    const bool remove = qstrcmp(r.button, "Command6") == 0;
    PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
    auto* folder = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* button = dlg.findChild<QPushButton*>(QString::fromLatin1(r.button));
    auto* second = dlg.findChild<QLabel*>(QStringLiteral("Row1_1"));
    ASSERT_TRUE(folder && button && second);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(test::runUntil([&] { return dlg.isActiveWindow(); }));
    pressOn(second, QEvent::MouseButtonPress);
    ASSERT_EQ(second->text().trimmed(), QStringLiteral("CD"));
    ASSERT_EQ(rowsShownPicked(dlg), std::vector<int>{1});

    folder->setFocus(Qt::MouseFocusReason);
    folder->selectAll();
    typeInto(folder, hostPath(y.stored()));
    if (r.how != Chosen::ByTheButton) {
      QKeyEvent key(QEvent::KeyPress, r.how == Chosen::ByReturn ? Qt::Key_Return : Qt::Key_Tab, Qt::NoModifier);
      sendAsTheUser(folder, key);
      ASSERT_EQ(second->text().trimmed(), QStringLiteral("GH"));
      EXPECT_TRUE(rowsShownPicked(dlg).empty()) << "the pick outlived its list";
    }
    f.ui.answers = {mb::Cancel};  // were a deletion asked, it is left
    clickAsTheUser(button);
    f.ui.answers.clear();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, QStringLiteral("保存されている位置を選んで下さい。"));
    EXPECT_EQ(second->text().trimmed(), QStringLiteral("GH"));
    EXPECT_TRUE(rowsShownPicked(dlg).empty());
    EXPECT_EQ(f.st.PlanName, QStringLiteral("ABC"));
    EXPECT_EQ(f.st.DataDir[1], f.dir.stored());
    EXPECT_EQ(y.read(IdxFileName), yIndex);
    EXPECT_TRUE(y.exists(QStringLiteral("GH.M1")));

    // Picked where it is seen, the row is the one the button acts on.
    pressOn(second, QEvent::MouseButtonPress);
    EXPECT_EQ(rowsShownPicked(dlg), std::vector<int>{1});
    f.ui.answers = {mb::Cancel};
    clickAsTheUser(button);
    if (remove) {
      ASSERT_EQ(f.ui.boxes.size(), 2u);
      EXPECT_EQ(f.ui.boxes[1].text, QStringLiteral("GH    の全てを削除します。"));
      EXPECT_TRUE(y.exists(QStringLiteral("GH.M1")));
    } else {
      EXPECT_FALSE(dlg.isVisible());
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
      EXPECT_EQ(f.st.PlanName, QStringLiteral("GH"));
      EXPECT_EQ(f.st.DataDir[1], y.stored());
    }
  }
}

// Leaving the folder field by the keyboard, forwards or back, chooses the
// folder typed in it.
TEST(ShellWindow, PlanSelectionTabOrShiftTabOutOfTheFolderFieldChoosesIt) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
      {"Shift+Tab, given as Tab with Shift", Qt::Key_Tab, Qt::ShiftModifier},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    Fixture f;
    TempDir y;
    y.write(IdxFileName, planIndex({"EF", "GH"}));
    PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
    auto* folder = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_TRUE(folder);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(test::runUntil([&] { return dlg.isActiveWindow(); }));
    folder->setFocus(Qt::MouseFocusReason);
    folder->selectAll();
    typeInto(folder, hostPath(y.stored()));
    ASSERT_TRUE(dlg.form().folderTyped());
    QKeyEvent key(QEvent::KeyPress, k.key, k.modifiers);
    sendAsTheUser(folder, key);
    EXPECT_FALSE(folder->hasFocus());
    EXPECT_FALSE(dlg.form().folderTyped());
    EXPECT_EQ(dlg.form().Label18, QStringLiteral("2"));
    EXPECT_EQ(dlg.form().rows[1].name.trimmed(), QStringLiteral("GH"));
  }
}

TEST(ShellWindow, EnvironmentDialogWithoutASettingsFileCanOnlyBeLeftBySetting) {
  Fixture f;
  EnvSettingsDialog dlg(f.st, f.ui, &f.window);
  auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("Command2"));
  auto* text1 = dlg.findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_TRUE(cancel && text1);
  EXPECT_FALSE(cancel->isVisibleTo(&dlg));
  EXPECT_TRUE(text1->isReadOnly());
  EXPECT_EQ(text1->text(), hostPath(f.dir.stored()));
  dlg.open();
  dlg.reject();  // Esc
  EXPECT_TRUE(dlg.isVisible());
  // A folder picked in the list goes into the box of the chosen option.
  dlg.folderPicked(f.dir.stored() + QStringLiteral("sub"));
  EXPECT_EQ(text1->text(), hostPath(f.dir.stored() + QStringLiteral("sub\\")));
  dlg.close();
}

// Where "Zaduzer.isu" cannot be written the dialog can always be left: on a
// program folder that takes no file (a read-only install without the file)
// found so by the start, at once; after 設定 there, which uses the chosen
// folders unkept and says so, at its next opening; and after a write that
// failed otherwise (a disk full), from that failure on. Escape, the close
// box and 取消 each leave it, nothing is written, and a drawing open under
// it is saved afterwards into the plan folder.
TEST(ShellWindow, EnvironmentDialogOnAProgramFolderThatCannotKeepItIsLeftByEscapeCloseOrCancel) {
  enum class Before { StartFoundItReadOnly, SetOnceReadOnly, AWriteFailed };
  enum class Leave { Escape, CloseBox, Cancel };
  const struct {
    const char* name;
    Before before;
  } states[] = {
      {"read-only, found so by the start", Before::StartFoundItReadOnly},
      {"read-only, 設定 once", Before::SetOnceReadOnly},
      {"a write that failed (disk full)", Before::AWriteFailed},
  };
  const struct {
    const char* name;
    Leave how;
  } ways[] = {{"Escape", Leave::Escape}, {"the close box", Leave::CloseBox}, {"取消", Leave::Cancel}};
  for (const auto& state : states) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(state.name) + ", left by " + way.name);
      Fixture f;
      const QString app = f.dir.host(QStringLiteral("app"));
      ASSERT_TRUE(QDir().mkpath(f.dir.host(QStringLiteral("plans"))));
      const QString plans = f.dir.stored() + QStringLiteral("plans\\");
      std::optional<test::ReadOnlyFolder> ro;
      if (state.before == Before::AWriteFailed) ASSERT_TRUE(QDir().mkpath(app));
      else ro.emplace(app, [] {});
      if (ro && ro->how() == test::ReadOnlyFolder::How::Hook) {
        // The hook alone stands in for the program folder, not the plans'.
        setFileFaultHook([app](FileOp op, const QString& host) {
          return host.startsWith(app) && (op == FileOp::Create || op == FileOp::Rename || op == FileOp::Remove) ? EROFS : 0;
        });
      }
      f.st.AppDir = storedPath(app) + u'\\';
      f.st.DataDir[1] = plans;
      f.st.DataDir[2] = plans;
      if (state.before == Before::StartFoundItReadOnly) {
        // The start finds no file, takes the default folders and says once
        // that nothing is kept.
        ASSERT_TRUE(readZaduzerFile(f.st, f.ui));
        ASSERT_EQ(f.ui.boxes.size(), 1u);
        f.st.DataDir[1] = plans;
      }
      auto cancelOf = [](QDialog& d) { return d.findChild<QPushButton*>(QStringLiteral("Command2")); };
      if (state.before == Before::SetOnceReadOnly) {
        EnvSettingsDialog first(f.st, f.ui, &f.window);
        ASSERT_TRUE(cancelOf(first));
        EXPECT_FALSE(cancelOf(first)->isVisibleTo(&first)) << "unknown yet that it cannot be kept";
        first.open();
        first.folderPicked(plans);
        first.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(first.isVisible());
        EXPECT_EQ(first.result(), QDialog::Accepted);
        EXPECT_EQ(f.st.DataDir[1], plans);
        ASSERT_EQ(f.ui.boxes.size(), 1u);
        EXPECT_TRUE(f.ui.boxes[0].text.contains(hostPath(f.st.AppDir + QStringLiteral("Zaduzer.isu"))));
        EXPECT_TRUE(f.ui.boxes[0].text.contains(QStringLiteral("設定はこのまま使いますが、次に起動したときには残りません。")));
      }
      EnvSettingsDialog dlg(f.st, f.ui, &f.window);
      QPushButton* cancel = cancelOf(dlg);
      ASSERT_TRUE(cancel);
      dlg.open();
      if (state.before == Before::AWriteFailed) {
        EXPECT_FALSE(cancel->isVisibleTo(&dlg));
        setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Write ? ENOSPC : 0; });
        f.ui.answers = {mb::Abort};
        dlg.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        setFileFaultHook({});
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(f.st.DataDir[1], plans);
        ASSERT_EQ(f.ui.boxes.size(), 1u);
        EXPECT_TRUE(f.ui.boxes[0].text.contains(hostPath(f.st.AppDir + QStringLiteral("Zaduzer.isu"))));
      }
      const size_t boxes = f.ui.boxes.size();
      EXPECT_TRUE(cancel->isVisibleTo(&dlg));
      switch (way.how) {
        case Leave::Escape: {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          sendAsTheUser(&dlg, esc);
          break;
        }
        case Leave::CloseBox: {
          QCloseEvent close;
          sendAsTheUser(&dlg, close);
          break;
        }
        case Leave::Cancel: clickAsTheUser(cancel); break;
      }
      EXPECT_FALSE(dlg.isVisible());
      EXPECT_EQ(dlg.result(), QDialog::Rejected);
      EXPECT_EQ(f.ui.boxes.size(), boxes);
      EXPECT_FALSE(QFileInfo::exists(QDir(app).filePath(QStringLiteral("Zaduzer.isu"))));
      // The drawing under the dialog is saved as ever.
      resetPanelTables(f.st);
      f.st.PlanName = QStringLiteral("AB");
      f.st.ReqMode = 100;
      EXPECT_TRUE(PlanSave(f.st, f.ui));
      EXPECT_TRUE(QFileInfo::exists(f.dir.host(QStringLiteral("plans/AB.M1"))));
      EXPECT_EQ(f.ui.boxes.size(), boxes);
    }
  }
}

// The plan selection has a close box (it acts as 中止) and no other; its
// folder tree is seen from its left edge when the chosen folder fits.
TEST(ShellWindow, PlanSelectionHasACloseBoxAndItsTreeStartsAtTheLeft) {
  Fixture f;
  ASSERT_TRUE(QDir().mkpath(f.dir.host(QStringLiteral("a"))));
  ASSERT_TRUE(QDir().mkpath(f.dir.host(QStringLiteral("a_folder_with_a_name_far_wider_than_the_folder_tree_is"))));
  f.st.DataDir[1] = f.dir.stored() + QStringLiteral("a\\");
  f.st.PlanName.clear();
  PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
  const Qt::WindowFlags flags = dlg.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  dlg.show();
  auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("Dir1"));
  ASSERT_NE(tree, nullptr);
  // The folders are read in the background: until the long name is there,
  // then past the dialog's own second look at the chosen folder once it is
  // on screen (a timer of 150 ms).
  EXPECT_TRUE(test::runUntil([&] { return tree->horizontalScrollBar()->maximum() > 0; }));
  test::runPastTimersOf(150);
  ASSERT_GT(tree->horizontalScrollBar()->maximum(), 0) << "the long name makes the tree scroll";
  EXPECT_EQ(tree->horizontalScrollBar()->value(), 0);
  const QRect chosen = tree->visualRect(tree->currentIndex());
  EXPECT_LE(chosen.left() + tree->sizeHintForIndex(tree->currentIndex()).width(), tree->viewport()->width());
  dlg.close();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// Folders on screen are in the host's form; what the dialogs store keeps "\\".
TEST(ShellWindow, DialogsShowFoldersInTheHostsForm) {
  Fixture f;
  ASSERT_TRUE(QDir().mkpath(f.dir.host(QStringLiteral("PLANS"))));
  const QString plans = f.dir.stored() + QStringLiteral("PLANS\\");
  f.st.DataDir[1] = plans;
  f.st.DataDir[2] = plans;
  f.st.PlanName.clear();
  auto expectHost = [&](QWidget* dlg, const char* box) {
    auto* t = dlg->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_TRUE(t) << box;
    EXPECT_FALSE(t->text().contains(u'\\')) << dlg->objectName().toStdString() << " " << t->text().toStdString();
    EXPECT_TRUE(t->text().startsWith(hostPath(plans).chopped(1))) << dlg->objectName().toStdString() << " "
                                                                 << t->text().toStdString();
  };
  {
    PlanFileDialog dlg(f.st, f.frame, f.ui, &f.window);
    expectHost(&dlg, "Text1");
  }
  {
    KihonDialog dlg(f.st, f.frame, f.ui, &f.window);
    expectHost(&dlg, "Text6");
  }
  f.dir.write(QStringLiteral("Zaduzer.isu"), toCp932(u'"' + plans + QStringLiteral("\"\r\n\"") + plans + QStringLiteral("\"\r\n")));
  EnvSettingsDialog dlg(f.st, f.ui, &f.window);
  expectHost(&dlg, "Text1");
  expectHost(&dlg, "Text2");
  dlg.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  EXPECT_EQ(f.st.DataDir[1], plans);
  EXPECT_EQ(f.st.DataDir[2], plans);
}

// The help and the two web pages go through xdg-open, which starts and may
// then find nothing to show the page with, perhaps only after it waited long
// for the desktop: the item waits for its answer however late, says what
// happened, as it does when there is no xdg-open at all, and leaves the other
// ends (the viewer's, run in the opener's place) alone. A 4 that comes late
// may be the viewer's end after it showed the page: no box, a word in the
// prompt line.
TEST(ShellWindow, PagesThatNoProgramCanShowAreReported) {
  // Longer than any timer of the watch: a watch that gave up after 10 s
  // shows its fault with 11.
  const QString late = QStringLiteral("0.3");
  // The scripts run with nothing else on their way.
  const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
  ASSERT_FALSE(sleep.isEmpty());
  StandInOpener opener;
  const QString noMethod = QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  // A 4 this late is the viewer's end, which the opener ran in its place,
  // after it showed the page.
  const QString viewerShown = QStringLiteral("2.5");
  const QString viewerFailed = QStringLiteral("ページを表示したプログラムがエラーで終了しました（xdg-open）。");
  const struct {
    QString opener;       // the script standing in for xdg-open; empty: not there
    const char16_t* why;  // what the box says; none: no box
    QString said;         // what the prompt line says
  } cases[] = {
      {QStringLiteral("#!/bin/sh\n") + noMethod, u"表示するプログラムが見つかりません", {}},
      {QStringLiteral("#!/bin/sh\n%1 %2\n").arg(sleep, late) + noMethod, u"表示するプログラムが見つかりません", {}},
      {QStringLiteral("#!/bin/sh\nexit 4\n"), u"表示するプログラムがページを開けませんでした", {}},
      {QStringLiteral("#!/bin/sh\n%1 %2\nexit 4\n").arg(sleep, late), u"表示するプログラムがページを開けませんでした", {}},
      {QStringLiteral("#!/bin/sh\n%1 %2\nexit 4\n").arg(sleep, viewerShown), nullptr, viewerFailed},
      {QStringLiteral("#!/bin/sh\nexit 0\n"), nullptr, {}},
      {QStringLiteral("#!/bin/sh\n%1 %2\nexit 1\n").arg(sleep, late), nullptr, {}},
      {QStringLiteral("#!/bin/sh\n%1 %2\nkill -9 $$\n").arg(sleep, late), nullptr, {}},
      {QString(), u"表示するプログラム（xdg-open）を起動できませんでした", {}},
  };
  for (const auto& c : cases) {
    opener.set(c.opener);
    for (const char* item : {"Hmenu1", "Hmenu3", "Hmenu4"}) {
      SCOPED_TRACE(testing::Message() << item << (c.opener.isEmpty() ? QStringLiteral(" without xdg-open") : c.opener).toStdString());
      Fixture f;
      // A quick 4 is the opener's own however slowly a busy machine runs it;
      // the late one comes after the default, which elapsed time only passes.
      if (c.said != viewerFailed) f.host.viewerMayHaveShownMs = test::kHangLimitMs;
      f.dir.write(QStringLiteral("help/knv.html"), "<html></html>");
      f.window.action(QString::fromLatin1(item))->trigger();
      waitForOpeners(f);
      EXPECT_EQ(f.host.runningOpeners(), 0);
      EXPECT_EQ(f.frame.Msg, c.said);
      ASSERT_EQ(f.ui.boxes.size(), c.why ? 1u : 0u);
      if (c.why) {
        const QString& text = f.ui.boxes[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("表示できません。") + QString::fromUtf16(c.why))) << text.toStdString();
        EXPECT_EQ(f.ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
      }
    }
  }
}

// The opener's answer comes from the event loop, which may run inside a
// step's pump: its box shows once the step is over, not inside it.
TEST(ShellWindow, AnOpenerFailingDuringAStepIsToldAfterIt) {
  StandInOpener opener;
  opener.set(QStringLiteral("#!/bin/sh\nexit 3\n"));
  Fixture f;
  f.window.action(QStringLiteral("Hmenu3"))->trigger();
  size_t boxesInStep = 0;
  f.ui.onPump = [&] {
    waitForOpeners(f);
    boxesInStep = f.ui.boxes.size();
  };
  f.ui.letWindowsPaint();
  f.ui.onPump = nullptr;
  EXPECT_EQ(f.host.runningOpeners(), 0);
  EXPECT_EQ(boxesInStep, 0u);
  f.ui.runInput();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(f.ui.boxes[0].text.startsWith(QStringLiteral("表示できません。表示するプログラムが見つかりません")));
}
