// The CG symbol panel as logic: its opening state on each floor, the heights
// typed into its boxes, the tool and type choices with their commands and
// outlines, the pictures, the colour and the registered symbol picker.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <optional>

#include "kigo_fixture.h"
#include "base/errbox.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "stages/cgsymbols/kigopanel.h"
#include "stages/cgsymbols/kigostate.h"
#include "support/fuzz_replay.h"
#include "support/readonly_folder.h"

namespace hx::test {
namespace {

class FakeDialogs : public DialogBackend {
 public:
  std::optional<QString> file;      // host path chosen; none cancels
  std::optional<uint32_t> colour;   // 0xRRGGBB chosen; none cancels
  uint32_t shownColour = 0;
  QString title;  // of the last file dialog
  std::optional<QString> fileDialog(const FileDialogRequest& req) override {
    title = req.title;
    return file;
  }
  std::optional<uint32_t> colorDialog(uint32_t rgb, bool) override {
    shownColour = rgb;
    return colour;
  }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return std::nullopt; }
};

class KigoPanelTest : public KigoFixture {
 protected:
  KigoPanelTest() {
    frame.LEADDlg1.setBackend(&dialogs);
    frame.CommonDialog1.setBackend(&dialogs);
    hooks.croff = [this] { ++croffs; };
    hooks.kigoInput = [this] { KigoInput(st, ui, view); };
    hooks.inputRestore = [this] {
      st.CurCmd = st.SavCmd(1), st.CurPtKind = st.SavCmd(2), st.CurStep = st.SavCmd(3);
    };
    st.PanelPicWall = st.AppDir + QStringLiteral("wall.bmp");
    st.PanelPicClear = st.AppDir + QStringLiteral("gate.bmp");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(dir.host(QStringLiteral("wall.bmp")));
    img.save(dir.host(QStringLiteral("gate.bmp")));
  }
  KigoPanel& open(int floor = 1) {
    st.CurFloor = int16_t(floor);
    panel = std::make_unique<KigoPanel>(st, frame, ui, hooks);
    panel->formLoad();
    return *panel;
  }
  std::array<QString, 4> boxes() const {
    const auto& t = st.FormKigo.Text1;
    return {t[0], t[1], t[2], t[3]};
  }
  std::array<int, 4> opt() const { return {st.KigoOpt(1), st.KigoOpt(2), st.KigoOpt(3), st.KigoOpt(4)}; }
  // Opens the panel on floor 1 and chooses the 3D-DXF type with a picker
  // that is cancelled; how often the picker was shown.
  int chooseDxfType() {
    pickerShown = 0;
    hooks.dxf.FormDXF = [this] {
      ++pickerShown;
      return false;
    };
    open(1);
    ui.boxes.clear();
    panel->option3Click(kigotype::Dxf);
    return pickerShown;
  }
  int pickerShown = 0;
  // Types into box i and leaves it; whether the value was taken.
  bool type(int i, const char* text) {
    st.FormKigo.Text1[size_t(i)] = QString::fromUtf8(text);
    return panel->text1LostFocus(i);
  }

  MainFrame frame;
  FakeDialogs dialogs;
  KigoPanelHooks hooks;
  std::unique_ptr<KigoPanel> panel;
  int croffs = 0;
};

std::array<QString, 4> texts(const char* a, const char* b, const char* c, const char* d) {
  return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
}

TEST_F(KigoPanelTest, OpensWithTheHeightsOfItsFloor) {
  struct Case {
    int floor;
    std::array<int, 4> opt;
  } const cases[] = {{1, {3500, 3500, 500, 500}}, {2, {6500, 6500, 3500, 3500}}, {3, {9500, 9500, 6500, 6500}}};
  for (const Case& c : cases) {
    st.FormKigo.Option3 = kigotype::ColumnH;  // left over from a last opening
    open(c.floor);
    EXPECT_EQ(opt(), c.opt) << c.floor;
    EXPECT_EQ(boxes(), texts("3000", "3000", "0", "0")) << c.floor;
    const KigoPanelModel& m = st.FormKigo;
    EXPECT_EQ(m.Option1, 0);
    EXPECT_EQ(m.Option3, kigotype::Upright);
    EXPECT_EQ(m.Option2, 0);
    EXPECT_FALSE(m.Check1);
    EXPECT_EQ(m.Check2, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(m.Text1[4], QStringLiteral("25"));
    EXPECT_EQ(m.Text1[5], QStringLiteral("1"));
    EXPECT_EQ(m.Text1[6], QStringLiteral("90"));
    EXPECT_EQ(m.Picture2, 39372u);
    EXPECT_TRUE(m.Label3.isEmpty());
    EXPECT_EQ(m.Label4, QStringLiteral("0"));
    EXPECT_EQ(st.CurCmd, 0);
    EXPECT_EQ(st.CurPtKind, 1);
    EXPECT_EQ(st.PanelPic, st.PanelPicWall);
    EXPECT_EQ(st.PanelNo, 4);
  }
  // "地面" shows the heights above the ground; the heights stay.
  open(1);
  panel->option2Click(1);
  EXPECT_EQ(boxes(), texts("3500", "3500", "500", "500"));
  EXPECT_EQ(opt(), (std::array<int, 4>{3500, 3500, 500, 500}));
  // A floor move while "地面" is shown: the boxes as the shell gives them and "床".
  panel->showHeights({3000, 3000, 0, 0});
  EXPECT_EQ(st.FormKigo.Option2, 0);
  EXPECT_EQ(boxes(), texts("3000", "3000", "0", "0"));
}

TEST_F(KigoPanelTest, TypedHeightsKeepTheirOrderAndFit) {
  struct Case {
    const char* name;
    int type;
    int box;
    const char* text;
    bool taken;
    std::array<int, 4> opt;
    const char* shown;  // the box afterwards
  } const cases[] = {
      {"L1 below the floor", kigotype::Upright, 2, "-100", true, {3500, 3500, 400, 500}, "-100"},
      {"H1 below L1", kigotype::Upright, 0, "-10", false, {3500, 3500, 500, 500}, "3000"},
      {"L1 above H1, upright", kigotype::Upright, 2, "3100", false, {3500, 3500, 500, 500}, "0"},
      {"L1 above H1, flat", kigotype::Flat, 2, "3100", true, {3600, 3500, 3600, 500}, "3100"},
      {"L2 above H2, beam", kigotype::ColumnH, 3, "3200", true, {3500, 3700, 500, 3700}, "3200"},
      {"L1 above H1, column", kigotype::ColumnV, 2, "3100", true, {3500, 3500, 3600, 500}, "3100"},
      {"a half to even", kigotype::Upright, 0, "12.5", true, {512, 3500, 500, 500}, "12"},
      {"another half", kigotype::Upright, 0, "13.5", true, {514, 3500, 500, 500}, "14"},
      {"no number", kigotype::Upright, 2, "abc", true, {3500, 3500, 500, 500}, "0"},
      {"emptied", kigotype::Upright, 1, "", true, {3500, 3500, 500, 500}, "3000"},
      {"past 16 bits", kigotype::Upright, 0, "40000", false, {3500, 3500, 500, 500}, "3000"},
      {"past 16 bits with the floor", kigotype::Upright, 1, "32500", false, {3500, 3500, 500, 500}, "3000"},
  };
  for (const Case& c : cases) {
    open(1);
    if (c.type != kigotype::Upright) panel->option3Click(c.type);
    EXPECT_EQ(type(c.box, c.text), c.taken) << c.name;
    EXPECT_EQ(opt(), c.opt) << c.name;
    EXPECT_EQ(st.FormKigo.Text1[size_t(c.box)], QString::fromUtf8(c.shown)) << c.name;
  }
  // Thicknesses: below 1 their start value and the focus back; an emptied
  // one stays empty; a column size of 0 is taken.
  open(1);
  EXPECT_FALSE(type(4, "0"));
  EXPECT_EQ(st.FormKigo.Text1[4], QStringLiteral("25"));
  EXPECT_FALSE(type(5, "0.4"));
  EXPECT_EQ(st.FormKigo.Text1[5], QStringLiteral("1"));
  EXPECT_TRUE(type(4, ""));
  EXPECT_TRUE(st.FormKigo.Text1[4].isEmpty());
  EXPECT_TRUE(type(6, "0"));
  EXPECT_EQ(st.FormKigo.Text1[6], QStringLiteral("0"));
}

TEST_F(KigoPanelTest, ToolsAndTypesSetTheCommandPointKindAndOutline) {
  open(1);
  struct Tool {
    int option;
    int cmd, ptKind;
  } const tools[] = {{1, 18, 2}, {2, 19, 0}, {3, 11, 3}, {5, 13, 0}, {6, 14, 2}, {7, 16, 2}, {0, 0, 1}};
  for (const Tool& t : tools) {
    panel->option1Click(t.option);
    EXPECT_EQ(st.CurCmd, t.cmd) << t.option;
    EXPECT_EQ(st.CurPtKind, t.ptKind) << t.option;
    EXPECT_EQ(frame.Msg, KigoPromptText(st)) << t.option;
  }
  // The same tool again changes nothing but the prompt.
  st.CurStep = 1;
  croffs = 0;
  panel->option1Click(0);
  EXPECT_EQ(st.CurStep, 1);
  EXPECT_EQ(croffs, 0);
  // A zoom window in progress is given up at the next choice.
  st.SavCmd(1) = 0, st.SavCmd(2) = 1, st.SavCmd(3) = 0;
  st.CurCmd = 88;
  panel->option1Click(6);
  EXPECT_EQ(st.CurCmd, 14);

  struct Type {
    int type;
    int ptKind;
    bool check1Enabled;
    int picture;
  } const types[] = {{kigotype::Flat, 3, true, 0},     {kigotype::Triangle, 3, false, 0},
                     {kigotype::ColumnV, 5, false, 2}, {kigotype::ColumnH, 1, false, 2},
                     {kigotype::Upright, 1, true, 0}};
  for (const Type& t : types) {
    panel->option3Click(t.type);
    EXPECT_EQ(st.FormKigo.Option1, 0) << t.type;
    EXPECT_EQ(st.CurCmd, 0) << t.type;
    EXPECT_EQ(st.CurPtKind, t.ptKind) << t.type;
    EXPECT_EQ(st.FormKigo.Check1Enabled, t.check1Enabled) << t.type;
    EXPECT_EQ(kigoShown(st.FormKigo).picture, t.picture) << t.type;
  }
  // The column's outline is its size, and follows the size box while typed.
  panel->option3Click(kigotype::ColumnV);
  EXPECT_FLOAT_EQ(st.PtX(1), float(48 * 90 / 1820.0));
  panel->text1Change(6, QStringLiteral("182"));
  EXPECT_FLOAT_EQ(st.PtY(2), 4.8f);
  // With the base changed the column keeps its point kind and outline.
  panel->option2Click(1);
  EXPECT_EQ(st.CurPtKind, 5);
  EXPECT_FLOAT_EQ(st.PtX(2), 4.8f);
}

TEST_F(KigoPanelTest, TransparencyAndPicturesFollowTheType) {
  open(1);
  panel->check1Click(true);
  EXPECT_EQ(st.PanelPic, st.PanelPicClear);
  EXPECT_TRUE(kigoShown(st.FormKigo).text[5]);
  EXPECT_FALSE(kigoShown(st.FormKigo).text[4]);
  EXPECT_FALSE(panel->LEAD1.isNull());
  // The triangle is never transparent.
  panel->option3Click(kigotype::Triangle);
  EXPECT_FALSE(st.FormKigo.Check1);
  EXPECT_EQ(st.PanelPic, st.PanelPicWall);
  // Columns take the wall picture but leave the check as it was.
  panel->option3Click(kigotype::Upright);
  panel->check1Click(true);
  panel->option3Click(kigotype::ColumnV);
  EXPECT_TRUE(st.FormKigo.Check1);
  EXPECT_EQ(st.PanelPic, st.PanelPicWall);
  panel->option3Click(kigotype::Upright);
  EXPECT_EQ(st.PanelPic, st.PanelPicClear);

  // A picture chosen while transparent is kept as the transparent one.
  dialogs.file = dir.host(QStringLiteral("wall.bmp"));
  panel->panelPicPick();
  EXPECT_EQ(st.PanelPicClear, st.AppDir + QStringLiteral("wall.bmp"));
  EXPECT_EQ(dialogs.title, QStringLiteral("テクスチャ画像選択"));
  // Cancelled: nothing changes, nothing is shown.
  dialogs.file.reset();
  ui.boxes.clear();
  panel->panelPicPick();
  EXPECT_TRUE(ui.boxes.empty());
  // A name the panel list could not hold is refused where it is chosen.
  for (const char* bad : {"a\"b.bmp", "a\nb.bmp"}) {
    dialogs.file = dir.host(QString::fromLatin1(bad));
    panel->panelPicPick();
    EXPECT_EQ(st.PanelPic, st.AppDir + QStringLiteral("wall.bmp")) << bad;
  }
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, kigoBadNameMsg());
  // A missing picture is chosen all the same and says so.
  ui.boxes.clear();
  dialogs.file = dir.host(QStringLiteral("none.bmp"));
  panel->panelPicPick();
  EXPECT_EQ(st.PanelPic, st.AppDir + QStringLiteral("none.bmp"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("20010")));
  EXPECT_EQ(ui.boxes[0].title, kigoLoadTitle());
}


// The panel's picture is decoded only from what its file holds: one whose
// pixels lie past its bytes is refused naming the file, and ImageMagick's
// run-length picture shows as the copy it writes stored as they are.
TEST_F(KigoPanelTest, ThePictureIsDecodedOnlyFromWhatItsFileHolds) {
  dir.write(QStringLiteral("past.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("pixels-past-end.bmp")));
  dir.write(QStringLiteral("rle.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("seed-im-rle8-v5.bmp")));
  dir.write(QStringLiteral("stored.bmp"), test::fuzzInput("texture_conversion", QStringLiteral("seed-im-8bit.bmp")));
  open(1);
  ui.boxes.clear();
  dialogs.file = dir.host(QStringLiteral("past.bmp"));
  panel->panelPicPick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("past.bmp' でｴﾗｰが発生しました。 '20009'"))) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(ui.boxes[0].title, kigoLoadTitle());
  EXPECT_TRUE(panel->LEAD1.isNull());
  dialogs.file = dir.host(QStringLiteral("stored.bmp"));
  panel->panelPicPick();
  const QImage stored = panel->LEAD1;
  dialogs.file = dir.host(QStringLiteral("rle.bmp"));
  panel->panelPicPick();
  EXPECT_EQ(ui.boxes.size(), 1u);
  ASSERT_EQ(stored.size(), QSize(7, 24));
  EXPECT_EQ(panel->LEAD1.convertToFormat(QImage::Format_RGB32), stored.convertToFormat(QImage::Format_RGB32));
}

TEST_F(KigoPanelTest, ColumnColourFromTheColourDialog) {
  open(1);
  dialogs.colour = 0x10FF20;
  panel->picture2Click();
  EXPECT_EQ(dialogs.shownColour, 0xCC9900u);
  EXPECT_EQ(st.FormKigo.Picture2, 0x20FF10u);
  dialogs.colour.reset();
  panel->picture2Click();
  EXPECT_EQ(st.FormKigo.Picture2, 0x20FF10u);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(KigoPanelTest, PartsComeFromTheLastCommittedPartOrThePicker) {
  open(1);
  // No part yet and no picker: back to the upright panel.
  panel->option3Click(kigotype::Dxf);
  EXPECT_EQ(st.FormKigo.Option3, kigotype::Upright);
  EXPECT_EQ(st.CurPtKind, 1);
  // The picker commits a part.
  int shown = 0;
  hooks.dxf.FormDXF = [&] {
    ++shown;
    st.DxfFile = QStringLiteral("C:\\parts\\desk.dxf");
    for (int i = 1; i <= 7; ++i) st.PartBox(i) = i;
    return true;
  };
  open(1);
  panel->option3Click(kigotype::Dxf);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(st.FormKigo.Option3, kigotype::Dxf);
  EXPECT_EQ(st.CurPtKind, 5);
  EXPECT_EQ((std::array<float, 4>{st.PtX(1), st.PtY(1), st.PtX(2), st.PtY(2)}), (std::array<float, 4>{6, 7, 0, 0}));
  // The last committed part is read back from "DXFInfo.tmp" without the picker.
  st.DxfFile.clear();
  dir.write(QStringLiteral("DXFInfo.tmp"), "C:\\parts\\bed, big.dxf\r\n2\r\n12.5\r\n0\r\n0\r\n0\r\n-80\r\n40\r\n");
  shown = 0;
  panel->option3Click(kigotype::Upright);
  panel->option3Click(kigotype::Dxf);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(st.DxfFile, QStringLiteral("C:\\parts\\bed, big.dxf"));
  EXPECT_EQ(st.PartBox(2), 12.5);
  EXPECT_EQ((std::array<float, 2>{st.PtX(1), st.PtY(1)}), (std::array<float, 2>{-80, 40}));
}

// Choosing "3DDXF" reads "DXFInfo.tmp" and writes nothing: a missing file is
// no part committed (the picker opens, and leaving it without a part goes
// back to "垂直") and stays missing; an existing file is never changed.
TEST_F(KigoPanelTest, PartFileIsReadAndNeverWritten) {
  struct Case {
    const char* name;
    std::optional<QByteArray> before;
    const char* part;  // the part read back; empty: none, the picker opens
  };
  const Case cases[] = {
      {"missing", std::nullopt, ""},
      {"empty", QByteArray(), ""},
      {"a part without line ends", QByteArray("C:\\parts\\chair.dxf"), "C:\\parts\\chair.dxf"},
      {"a part and its boxes", QByteArray("C:\\parts\\bed.dxf\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"),
       "C:\\parts\\bed.dxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir folder;
    st.AppDir = folder.stored();
    st.DxfFile.clear();
    if (c.before) folder.write(QStringLiteral("DXFInfo.tmp"), *c.before);
    const int shown = chooseDxfType();
    EXPECT_EQ(folder.exists(QStringLiteral("DXFInfo.tmp")), c.before.has_value());
    if (c.before) {
      EXPECT_EQ(folder.read(QStringLiteral("DXFInfo.tmp")), *c.before);
    }
    EXPECT_EQ(st.DxfFile, QString::fromLatin1(c.part));
    const bool none = !*c.part;
    EXPECT_EQ(shown, none ? 1 : 0);
    EXPECT_EQ(st.FormKigo.Option3, none ? kigotype::Upright : kigotype::Dxf);
    EXPECT_TRUE(ui.boxes.empty());
  }
}

// A number in "DXFInfo.tmp" that no box can hold makes the file a damaged
// one: no part is taken from it (the picker opens) and the boxes keep their
// values; nothing is converted out of range on the way.
TEST_F(KigoPanelTest, AnOutOfRangeNumberInThePartFileCommitsNothing) {
  const QByteArray head = "C:\\parts\\bed.dxf\r\n";
  struct Case {
    const char* name;
    QByteArray numbers;
  } const cases[] = {
      {"turn 1e30", "1e30\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},
      {"turn -1e30", "-1e30\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},
      {"turn NaN", "NaN\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},
      {"turn of 40 digits", "1234567890123456789012345678901234567890\r\n2\r\n"},
      {"turn 7", "7\r\n2\r\n"},
      {"scale of 40 digits", "1\r\n1234567890123456789012345678901234567890\r\n"},
      {"offset 1e39", "1\r\n2\r\n3\r\n4\r\n5\r\n1e39\r\n7\r\n"},
      {"offset -1e39 after a comma", "1,2,3,4,5,6,-1e39\r\n"},
      {"a word", "1\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(QStringLiteral("DXFInfo.tmp"), head + c.numbers);
    st.DxfFile.clear();
    for (int i = 1; i <= 7; ++i) st.PartBox(i) = 10 + i;
    const int shown = chooseDxfType();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(st.DxfFile.isEmpty());
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(st.PartBox(i), 10 + i) << i;
    EXPECT_EQ(st.FormKigo.Option3, kigotype::Upright);
    EXPECT_TRUE(ui.boxes.empty());
  }
  // The largest numbers a box holds are taken.
  dir.write(QStringLiteral("DXFInfo.tmp"), head + "3\r\n3.4E+38\r\n-3.4E+38\r\n0\r\n0\r\n1\r\n2\r\n");
  open(1);
  panel->option3Click(kigotype::Dxf);
  EXPECT_EQ(st.DxfFile, QStringLiteral("C:\\parts\\bed.dxf"));
  EXPECT_EQ(st.PartBox(1), 3);
  EXPECT_EQ(st.PartBox(3), -3.4e38);
}

// A program folder that takes no file (read-only media, another user's
// install): choosing "3DDXF" says nothing and opens the picker, with the last
// committed part or without one.
TEST_F(KigoPanelTest, AReadOnlyProgramFolderStillOpensThePicker) {
  for (const bool committed : {false, true}) {
    SCOPED_TRACE(committed);
    test::TempDir outer;
    const QString at = outer.host(QStringLiteral("prog"));
    test::ReadOnlyFolder folder(at, [&] {
      QFile f(at + QStringLiteral("/DXFInfo.tmp"));
      if (committed && f.open(QIODevice::WriteOnly)) f.write("C:\\parts\\bed.dxf\r\n1\r\n");
    });
    SCOPED_TRACE(folder.name());
    st.AppDir = storedPath(at) + u'\\';
    st.DxfFile.clear();
    const int shown = chooseDxfType();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(shown, committed ? 0 : 1);
    EXPECT_EQ(st.DxfFile, committed ? QStringLiteral("C:\\parts\\bed.dxf") : QString());
    EXPECT_EQ(QFileInfo::exists(at + QStringLiteral("/DXFInfo.tmp")), committed);
  }
}

TEST_F(KigoPanelTest, RegisteredSymbolsOpenThePickerWhenNoneIsChosen) {
  dir.write(QStringLiteral("MULPDAT.qzk"), mulpFile({{0, 0, 0, 1000, 500, 0, 2}, {100, 100, 0, 300, 400, 70, 2}}));
  int picks = 0;
  bool commit = false;
  hooks.symbolPicker = [&] {
    ++picks;
    if (commit) st.FormKigo.Label3 = QStringLiteral("01ﾃｽﾄ"), st.FormKigo.Label4 = QStringLiteral("90");
    return commit;
  };
  // Cancelled: no option stays selected, the command is 15 all the same.
  open(1);
  panel->select(8);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(st.FormKigo.Option1, -1);
  EXPECT_EQ(st.CurCmd, 15);
  EXPECT_EQ(st.CurPtKind, 5);
  // Picked: the outline of the turned symbol.
  commit = true;
  panel->label3Click();
  EXPECT_EQ(st.FormKigo.Option1, 8);
  EXPECT_EQ(st.CurCmd, 15);
  EXPECT_EQ((std::array<float, 4>{st.PtX(1), st.PtX(2), st.PtY(1), st.PtY(2)}), (std::array<float, 4>{53, 0, 105, 0}));
  EXPECT_EQ(frame.Msg, QString());
  // A filter ticked selects the panel area deletion.
  panel->check2Click(2, 0);
  EXPECT_EQ(st.FormKigo.Option1, 1);
  EXPECT_EQ(st.CurCmd, 18);
}

}  // namespace
}  // namespace hx::test
