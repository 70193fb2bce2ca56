// The texture settings dialog driven through its controls.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/errbox.h"
#include "base/paths.h"
#include "base/vb.h"
#include "cgsettings/texdefault.h"
#include "cgsettings/ui/formtxsetdialog.h"
#include "cgsettings_fixture.h"

using namespace hx;
using hx::test::control;

namespace {

// Fixture for the texture settings dialog; it gives every slot a name carrying its own index and
// turns switches 0 to 17 on, so a test can tell the slots it changed from those it left.
struct FormTXsetTest : test::CgSettingsTest {
  FormTXsetTest() {
    // With "C:\t\<i>.bmp" in slot i, a box showing "C:/t/138.bmp" names slot 138 directly, in the
    // host form the boxes use.
    for (int i = 0; i < TexSlots; ++i) st.TexName(i) = QStringLiteral("C:\\t\\%1.bmp").arg(i);
    for (int k = 0; k <= 17; ++k) st.TexOn(k) = 1;
  }
  void withCatalogue() {
    // Fitting lists are filled only from this catalogue; tests that skip the copy see those lists
    // empty.
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALVEX_BUILD_APPDIR "/MUTGDAT.qzk"), env.dir.host(QStringLiteral("MUTGDAT.qzk"))));
  }
  // j is the box index, which differs from the slot index; the lists decide which slot some boxes
  // stand for.
  QLineEdit* box(QWidget* d, int j) { return control<QLineEdit>(d, QStringLiteral("Text1_%1").arg(j)); }
  // setCurrentIndex alone does not emit activated, the signal Qt sends for a user's choice, so it
  // is emitted by hand.
  void choose(QWidget* d, int list, int i) {
    auto* c = control<QComboBox>(d, QStringLiteral("Combo1_%1").arg(list));
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
  // Likewise setText does not emit textEdited, the signal for a user's typing.
  void type(QWidget* d, int j, const QString& text) {
    QLineEdit* e = box(d, j);
    e->setText(text);
    emit e->textEdited(text);
  }
  void click(QWidget* d, const QString& name) { control<QAbstractButton>(d, name)->click(); }
  // Builds a stored-form name inside the build's library, e.g. u"\\外壁" gives the program folder,
  // "\\CG部品" and "\\外壁" joined.
  QString library(const char16_t* picture) {
    return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + QStringLiteral("\\CG部品") + QString::fromUtf16(picture);
  }
};

}  // namespace

TEST_F(FormTXsetTest, TheListsChooseTheSlotsTheirBoxesStandFor) {
  withCatalogue();
  // With switch 4 off, the test expects Option1_9 chosen over Option1_8.
  st.TexOn(4) = 0;
  FormTXsetDialog d(st, env.ui, env.frame);
  EXPECT_TRUE(control<QRadioButton>(&d, QStringLiteral("Option1_9"))->isChecked());
  EXPECT_TRUE(control<QRadioButton>(&d, QStringLiteral("Option1_8"))->isChecked() == false);
  EXPECT_EQ(box(&d, 0)->text(), hostPath(st.TexName(0)));
  // Entry counts come from the copied catalogue: 80, 19, 16 and 18 for lists 1, 0, 3 and 4.
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_1"))->count(), 80);
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_0"))->count(), 19);
  EXPECT_TRUE(control<QComboBox>(&d, QStringLiteral("Combo1_1"))->itemText(0).startsWith(QStringLiteral("01")));
  EXPECT_TRUE(control<QComboBox>(&d, QStringLiteral("Combo1_0"))->itemText(0).startsWith(QStringLiteral("01")));
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_3"))->count(), 16);
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_4"))->count(), 18);
  // In these cases list 2 entries 0 to 7 step slots by 3 (entry 7 puts 112 + 21 = 133 in box 14),
  // entry 8 jumps to 170; list 0 entry e gives slot 93 + e (18 → 111), list 1 gives 13 + e (79 →
  // 92).
  const struct {
    int list, entry, box, slot;
  } cases[] = {
      {2, 0, 14, 112}, {2, 0, 16, 114}, {2, 7, 14, 133}, {2, 7, 16, 135}, {2, 8, 14, 170}, {2, 8, 15, 171},
      {2, 8, 16, 172}, {3, 15, 18, 151}, {4, 17, 19, 169}, {1, 79, 17, 92}, {0, 18, 13, 111}, {0, 0, 13, 93},
  };
  for (const auto& c : cases) {
    // Tags each failure with the slot it was checking.
    SCOPED_TRACE(c.slot);
    choose(&d, c.list, c.entry);
    EXPECT_EQ(box(&d, c.box)->text(), hostPath(st.TexName(c.slot)));
  }
  // Another list leaves the internal fitting box and its outline as they are.
  choose(&d, 1, 5);
  // Choosing from list 1 loads a preview of the chosen fitting.
  EXPECT_FALSE(control<QLabel>(&d, QStringLiteral("Picture2_1"))->pixmap().isNull());
  const QString shown = box(&d, 17)->text();
  // Lists 2 and 3 bind other boxes, so box 17 must keep the slot list 1 gave it.
  choose(&d, 2, 3);
  choose(&d, 3, 2);
  EXPECT_EQ(box(&d, 17)->text(), shown);
}

// List boxes store at once and "中　　止" keeps them; the boxes of slots 0-12
// and the options take effect only on "設定登録".
TEST_F(FormTXsetTest, ListBoxesStoreAtOnceTheOthersOnlyOnRegistering) {
  withCatalogue();
  {
    FormTXsetDialog d(st, env.ui, env.frame);
    // Entry 5 of list 1 binds box 17 to slot 18, and typing there stores at once.
    choose(&d, 1, 5);
    type(&d, 17, QStringLiteral("C:\\new\\door.bmp"));
    EXPECT_EQ(st.TexName(18), QStringLiteral("C:\\new\\door.bmp"));
    type(&d, 0, QStringLiteral("C:\\new\\wall.bmp"));
    // Option1_3 turns switch 1 off, as the check after registering shows.
    click(&d, QStringLiteral("Option1_3"));
    // Cancelling must keep the list box's name yet drop the box 0 text and the option, and write
    // no settings file.
    click(&d, QStringLiteral("Command3"));
  }
  EXPECT_EQ(st.TexName(18), QStringLiteral("C:\\new\\door.bmp"));
  EXPECT_EQ(st.TexName(0), QStringLiteral("C:\\t\\0.bmp"));
  EXPECT_EQ(st.TexOn(1), 1);
  EXPECT_FALSE(env.dir.exists(QStringLiteral("Rorevaza.isu")));

  const QString ours = st.AppDir + QStringLiteral("CG部品\\w.bmp");
  FormTXsetDialog d(st, env.ui, env.frame);
  type(&d, 0, ours);
  click(&d, QStringLiteral("Option1_3"));
  click(&d, QStringLiteral("Command2"));
  EXPECT_EQ(st.TexName(0), ours);
  EXPECT_EQ(st.TexOn(1), 0);
  // Item 1 holds slot 0's name, item 2 the "0" of the switch turned off, item 3 slot 1's name.
  const auto f = items(QStringLiteral("Rorevaza.isu"));
  ASSERT_EQ(f.size(), 191u);
  EXPECT_EQ(f[1], hostPath(ours)) << "a full name, never one the 3D view takes for relative";
  EXPECT_EQ(f[2], QStringLiteral("0"));
  EXPECT_EQ(f[3], QStringLiteral("C:\\t\\1.bmp"));
}

// Escape leaves the dialog as "中　　止" does, as it leaves the other dialogs.
TEST_F(FormTXsetTest, EscapeIsCancel) {
  withCatalogue();
  FormTXsetDialog d(st, env.ui, env.frame);
  // Shown first, so that isVisible reports the dialog really closing.
  d.show();
  type(&d, 0, QStringLiteral("C:\\new\\wall.bmp"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent to a line edit: the key must reach the dialog from its focus, as a user's press does.
  QApplication::sendEvent(box(&d, 0), &esc);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_TRUE(d.form().closed);
  EXPECT_EQ(st.TexName(0), QStringLiteral("C:\\t\\0.bmp"));
  EXPECT_FALSE(env.dir.exists(QStringLiteral("Rorevaza.isu")));
}

// A name a settings file cannot hold is refused where it is typed or chosen.
TEST_F(FormTXsetTest, ANameWithAQuoteOrLineBreakIsRefused) {
  withCatalogue();
  FormTXsetDialog d(st, env.ui, env.frame);
  choose(&d, 1, 2);
  // A quote, a line feed and a carriage return, each tried in a list box and in a plain box.
  for (const QString& bad : {QStringLiteral("C:\\a\"b.bmp"), QStringLiteral("C:\\a\nb.bmp"), QStringLiteral("a\r")}) {
    type(&d, 17, bad);
    // Box 17, bound to slot 15 by entry 2 of list 1, returns to that slot's name and the slot
    // keeps it.
    EXPECT_EQ(box(&d, 17)->text(), hostPath(st.TexName(15)));
    EXPECT_EQ(st.TexName(15), QStringLiteral("C:\\t\\15.bmp"));
    type(&d, 3, bad);
    EXPECT_EQ(box(&d, 3)->text(), QStringLiteral("C:/t/3.bmp"));
  }
  dialogs.files = {QStringLiteral("/x/a\"b.bmp")};
  click(&d, QStringLiteral("Command1_17"));
  EXPECT_EQ(st.TexName(15), QStringLiteral("C:\\t\\15.bmp"));
  // Seven beeps: three names refused in two boxes each, and one from "参照".
  EXPECT_EQ(env.ui.beeps, 7);
}

// A name code page 932 cannot hold would be stored as "?" and the texture
// lost: refused where it is typed or chosen, and the settings file written by
// "設定登録" stays as it was.
TEST_F(FormTXsetTest, ANameShiftJisCannotHoldIsRefused) {
  withCatalogue();
  {
    FormTXsetDialog d(st, env.ui, env.frame);
    // Registering once writes the file the later checks compare against.
    click(&d, QStringLiteral("Command2"));
  }
  const QByteArray before = env.dir.read(QStringLiteral("Rorevaza.isu"));
  ASSERT_FALSE(before.isEmpty());
  FormTXsetDialog d(st, env.ui, env.frame);
  choose(&d, 1, 2);
  // é has no code page 932 form.
  const QString bad = QStringLiteral("C:/prog \u00e9/w.bmp");
  type(&d, 0, bad);
  type(&d, 17, bad);
  EXPECT_EQ(box(&d, 0)->text(), QStringLiteral("C:/t/0.bmp"));
  EXPECT_EQ(box(&d, 17)->text(), QStringLiteral("C:/t/15.bmp"));
  EXPECT_EQ(st.TexName(15), QStringLiteral("C:\\t\\15.bmp"));
  // Typing is refused with a beep only; no box is shown.
  EXPECT_EQ(env.ui.beeps, 2);
  EXPECT_TRUE(env.ui.boxes.empty());
  // Chosen with "参照": told why.
  dialogs.files = {QStringLiteral("/prog \u00e9/w.bmp")};
  click(&d, QStringLiteral("Command1_4"));
  EXPECT_EQ(box(&d, 4)->text(), QStringLiteral("C:/t/4.bmp"));
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_EQ(env.ui.boxes[0].text, QStringLiteral("このﾌｧｲﾙ名は保存できない文字を含んでいます｡別のﾌｧｲﾙを選んで下さい｡"));
  // Names it can hold, half-width kana and kanji among them, are taken.
  type(&d, 1, QStringLiteral("C:/ﾃｸｽﾁｬ/壁.bmp"));
  // Accepted names are kept in stored form, slashes turned to backslashes.
  EXPECT_EQ(d.form().text[1], QStringLiteral("C:\\ﾃｸｽﾁｬ\\壁.bmp"));
  // Box 1 is put back so registering writes exactly the earlier bytes.
  type(&d, 1, QStringLiteral("C:\\t\\1.bmp"));
  click(&d, QStringLiteral("Command2"));
  EXPECT_EQ(env.dir.read(QStringLiteral("Rorevaza.isu")), before);
}

// A name that reached the settings another way is never written as "?": the
// write fails with its box, naming the file, and the old file stays.
TEST_F(FormTXsetTest, TheWriterNeverStoresALossyName) {
  {
    FormTXsetDialog d(st, env.ui, env.frame);
    click(&d, QStringLiteral("Command2"));
  }
  const QByteArray before = env.dir.read(QStringLiteral("Rorevaza.isu"));
  // Set directly, bypassing the dialog's refusal where names are typed.
  st.TexName(40) = QStringLiteral("C:\\prog \u00e9\\door.bmp");
  FormTXsetDialog d(st, env.ui, env.frame);
  // The error box is answered with Cancel so the write is not tried again.
  env.ui.answers = {mb::Cancel};
  click(&d, QStringLiteral("Command2"));
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_EQ(env.ui.boxes[0].text, errBoxText(52, env.dir.host(QStringLiteral("Rorevaza.isu"))));
  EXPECT_EQ(env.dir.read(QStringLiteral("Rorevaza.isu")), before);
  SeqWriter w;
  // writeTexSettings itself throws on the name, whatever the dialog does.
  EXPECT_THROW(writeTexSettings(w, st, st.AppDir), VbError);
}

// The boxes show host paths; what is typed there is kept in the stored form,
// which is what the file holds.
TEST_F(FormTXsetTest, BoxesShowHostPathsAndTheFileKeepsTheStoredForm) {
  withCatalogue();
  st.TexName(5) = QStringLiteral("C:\\pics\\gl.bmp");
  FormTXsetDialog d(st, env.ui, env.frame);
  EXPECT_EQ(box(&d, 5)->text(), QStringLiteral("C:/pics/gl.bmp"));
  choose(&d, 3, 2);
  // Entry 2 of list 3 binds box 18 to slot 138 (136 + entry, as entry 15 gives 151).
  EXPECT_EQ(box(&d, 18)->text(), QStringLiteral("C:/t/138.bmp"));
  for (int j = 0; j < FormTXset::Boxes; ++j) EXPECT_FALSE(box(&d, j)->text().contains(u'\\')) << j;
  type(&d, 0, QStringLiteral("C:/new/wall.bmp"));
  EXPECT_EQ(box(&d, 0)->text(), QStringLiteral("C:/new/wall.bmp"));
  type(&d, 18, QStringLiteral("C:/new/inner.bmp"));
  // A list box stores at once, converting the typed slashes to backslashes.
  EXPECT_EQ(st.TexName(138), QStringLiteral("C:\\new\\inner.bmp"));
  click(&d, QStringLiteral("Command2"));
  EXPECT_EQ(st.TexName(0), QStringLiteral("C:\\new\\wall.bmp"));
  const auto f = items(QStringLiteral("Rorevaza.isu"));
  ASSERT_EQ(f.size(), 191u);
  EXPECT_EQ(f[1], QStringLiteral("C:\\new\\wall.bmp"));
  // Slot i's name sits at item 2i + 1: slot 5 at item 11, in its stored form.
  EXPECT_EQ(f[11], QStringLiteral("C:\\pics\\gl.bmp"));
}

// Without the catalogue the fitting lists are empty, and their boxes have no
// slot to store into: slots 12 and 92 stay as they were.
TEST_F(FormTXsetTest, WithoutTheCatalogueTheFittingListsAreEmpty) {
  FormTXsetDialog d(st, env.ui, env.frame);
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_0"))->count(), 0);
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_1"))->count(), 0);
  // Boxes 17 and 13 are bound to no slot without a list entry, so typing here stores nothing.
  type(&d, 17, QStringLiteral("C:\\x.bmp"));
  type(&d, 13, QStringLiteral("C:\\y.bmp"));
  click(&d, QStringLiteral("Command2"));
  for (int i = 0; i < TexSlots; ++i) EXPECT_EQ(st.TexName(i), QStringLiteral("C:\\t\\%1.bmp").arg(i)) << i;
  // Registering does not write a catalogue when none was there.
  EXPECT_FALSE(env.dir.exists(QStringLiteral("MUTGDAT.qzk"))) << "never created";
}

TEST_F(FormTXsetTest, PreviewsShowWhatLoads) {
  FormTXsetDialog d(st, env.ui, env.frame);
  // The preview holds a picture only while the name loads one; a folder name clears it.
  type(&d, 0, library(u"\\外壁\\壁01-3.bmp"));
  EXPECT_FALSE(control<QLabel>(&d, QStringLiteral("LEAD1_7"))->pixmap().isNull());
  type(&d, 0, library(u"\\外壁"));
  EXPECT_TRUE(control<QLabel>(&d, QStringLiteral("LEAD1_7"))->pixmap().isNull());
  type(&d, 12, library(u"\\GL・FL\\GL031.bmp"));
  EXPECT_FALSE(control<QLabel>(&d, QStringLiteral("LEAD1_14"))->pixmap().isNull());
}

// "参照" starts in the box's folder with its name, or in the program folder;
// a cancel changes nothing.
TEST_F(FormTXsetTest, BrowsingPicksAPicture) {
  FormTXsetDialog d(st, env.ui, env.frame);
  // The second answer, nullopt, stands for the user cancelling the file dialog.
  dialogs.files = {QStringLiteral("/pics/brick.bmp"), std::nullopt};
  click(&d, QStringLiteral("Command1_2"));
  EXPECT_EQ(box(&d, 2)->text(), QStringLiteral("/pics/brick.bmp"));
  EXPECT_EQ(d.form().text[2], QStringLiteral("\\pics\\brick.bmp"));
  // Emptied so the next "参照" has no folder to start from and falls back to the program folder.
  type(&d, 5, QString());
  click(&d, QStringLiteral("Command1_5"));
  EXPECT_TRUE(box(&d, 5)->text().isEmpty());
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("テクスチャ画像選択"));
  // Box 2 still held "C:/t/2.bmp" when the first dialog opened, so it started in "C:/t".
  EXPECT_EQ(dialogs.requests[0].initDir, QStringLiteral("C:/t"));
  EXPECT_EQ(dialogs.requests[1].initDir, hostPath(st.AppDir));
  EXPECT_TRUE(env.ui.boxes.empty());
}

TEST_F(FormTXsetTest, TheStandardTexturesComeBackAtOnce) {
  withCatalogue();
  st.TexOn(7) = 0;
  FormTXsetDialog d(st, env.ui, env.frame);
  // Answering No leaves every slot as it was.
  env.ui.answers = {mb::No};
  click(&d, QStringLiteral("Command4"));
  EXPECT_EQ(st.TexName(0), QStringLiteral("C:\\t\\0.bmp"));
  env.ui.answers = {mb::Yes};
  click(&d, QStringLiteral("Command4"));
  EXPECT_EQ(env.ui.boxes.back().text, QStringLiteral("標準設定に戻しますか？"));
  EXPECT_EQ(env.ui.boxes.back().title, QStringLiteral("テクスチャ設定"));
  // The test folder holds no library, so each slot becomes the bare library folder.
  for (int i = 0; i < TexSlots; ++i) EXPECT_EQ(st.TexName(i), st.AppDir + QStringLiteral("CG部品\\")) << "no library here";
  for (int k = 0; k <= 17; ++k) EXPECT_EQ(st.TexOn(k), 1);
  EXPECT_TRUE(control<QRadioButton>(&d, QStringLiteral("Option1_14"))->isChecked());
  EXPECT_EQ(box(&d, 17)->text(), hostPath(st.TexName(13)));
  EXPECT_EQ(control<QComboBox>(&d, QStringLiteral("Combo1_2"))->currentIndex(), 0);
  click(&d, QStringLiteral("Command3"));
  EXPECT_EQ(st.TexOn(7), 1) << "cancelling does not undo it";
}
