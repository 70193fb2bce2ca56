// The registered fittings catalogue: the shipped file, short and foreign
// files, the picker's list and previews.
#include <sys/stat.h>

#include <functional>

#include "fittings_fixture.h"
#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "cgsettings/texdefault.h"
#include "platform/picturebox.h"
#include "stages/fittings/tgpicker.h"

namespace hx::test {
namespace {

// The catalogue path under the temp directory's stored location, in the form the readers take it.
QString catalogue(const TempDir& d) { return mutgDatPath(d.stored()); }

// Checks that the shipped file is exactly TgFileRecs records of TgRecLen bytes. Each of the 99
// fittings must have a blank-padded short name and between 2 and TgMaxLines outline lines. The
// first of those lines is a frame with x1 < x2 and y1 < y2.
TEST_F(FittingFixture, ShippedCatalogueHoldsAllNinetyNineFittings) {
  const QByteArray bytes = shippedCatalogue();
  ASSERT_EQ(bytes.size(), TgFileRecs * TgRecLen);
  const auto slotBytes = readTgSlots(catalogue(dir));
  // One hundred slots, with index 0 unused, so fittings 1 to 99 index the vector directly.
  ASSERT_EQ(slotBytes.size(), 100u);
  for (int n = 1; n <= TgFittings; ++n) {
    const QByteArray& s = slotBytes[static_cast<size_t>(n)];
    ASSERT_EQ(s.size(), TgSlotLen);
    bool ok = true;
    // The short name is whole characters of code page 932 and not blank.
    const QString shortName = fromCp932(s.left(TgShortLen), &ok);
    EXPECT_TRUE(ok) << n;
    EXPECT_FALSE(shortName.trimmed().isEmpty()) << n;
    // Every byte after the encoded short name must be a space, so trimming leaves nothing.
    EXPECT_EQ(s.mid(toCp932(shortName.trimmed()).size()).trimmed(), QByteArray()) << n << " blank-padded";
    const std::vector<TgLine> lines = readTgOutline(catalogue(dir), n);
    ASSERT_GE(lines.size(), 2u) << n;
    EXPECT_LE(lines.size(), static_cast<size_t>(TgMaxLines));
    const TgLine& f = lines.front();
    EXPECT_LT(f.x1, f.x2) << n;
    EXPECT_LT(f.y1, f.y2) << n;
    // Every stored line is one the readers see: nothing lies in the file
    // beyond the present lines.
    int stored = 0;
    for (int k = 0; k < TgMaxLines; ++k) {
      // Offset of outline line k of fitting n. tgFirstShapeRecord is 1-based, hence the minus 1.
      // Each record holds TgLinesPerRec lines of 8 bytes, four 16-bit values each, so line
      // TgLinesPerRec + 2 starts 16 bytes into the second record.
      const int at = (tgFirstShapeRecord(n) - 1 + k / TgLinesPerRec) * TgRecLen + 8 * (k % TgLinesPerRec);
      // A line counts as stored when any of its 8 bytes is non-zero.
      stored += bytes.mid(at, 8) != QByteArray(8, '\0') ? 1 : 0;
    }
    EXPECT_EQ(stored, static_cast<int>(lines.size())) << n;
  }
  // Name record trailers are blank.
  for (int r = 0; r < TgNameRecs; ++r) EXPECT_EQ(bytes.mid(r * TgRecLen + 252, 4), QByteArray(4, ' '));
  const auto names = readTateguNames(catalogue(dir));
  // Names come back left-justified to 18 characters. Indexes 0 and 100 fall outside 1 to 99 and
  // stay empty.
  EXPECT_EQ(names[1], QStringLiteral("ﾌﾗｯｼｭ右").leftJustified(18, u' '));
  EXPECT_EQ(names[99], QStringLiteral("格子3").leftJustified(18, u' '));
  EXPECT_TRUE(names[0].isEmpty());
  EXPECT_TRUE(names[100].isEmpty());
}

// The texture defaults are numbered 12 plus the fitting number. The picture names therefore have
// to line up with the catalogue's short names for the same fitting.
TEST_F(FittingFixture, TheCatalogueNamesTheFittingsOfTheTextureLibrary) {
  // A few fittings whose pictures tell them apart in the texture table.
  const struct {
    int n;
    const char* shortName;
    const char* picture;
  } cases[] = {{1, "ﾌﾗｯｼｭ右", "01フラッシュ右"}, {31, "襖1", "31襖1"}, {77, "ｶﾞﾚｼﾞ4", "77ガレジ4"},
               {78, "FIX2", "51FIX"},         {81, "ｶﾞﾚｼﾞ1", "ガレジ1"}, {99, "格子3", "格子3"}};
  const auto slotBytes = readTgSlots(catalogue(dir));
  for (const auto& c : cases) {
    EXPECT_EQ(fromCp932(slotBytes[static_cast<size_t>(c.n)].left(TgShortLen)).trimmed(), QString::fromUtf8(c.shortName));
    EXPECT_TRUE(texDefaultPath(12 + c.n).endsWith(QStringLiteral("\\") + QString::fromUtf8(c.picture) + ".bmp")) << c.n;
  }
}

// Each row cuts the shipped file to a number of whole records. Non-empty cuts get 100 more bytes,
// so a partial trailing record never counts. Names need 11 records and 10 give none. Outlines
// appear fitting by fitting: the first at 16 records, fitting 80 at 411 and fitting 99 only at
// 506.
TEST_F(FittingFixture, ShortFilesGiveWhatTheyHold) {
  const QByteArray full = shippedCatalogue();
  const struct {
    int records;
    bool names;
    int lastOutline;  // the last fitting with an outline
  } cases[] = {{0, false, 0}, {10, false, 0}, {11, true, 0}, {16, true, 1}, {411, true, 80}, {505, true, 98}, {506, true, 99}};
  for (const auto& c : cases) {
    dir.write(QStringLiteral("MUTGDAT.qzk"), full.left(c.records * TgRecLen + (c.records ? 100 : 0)));
    EXPECT_EQ(readTgSlots(catalogue(dir)).empty(), !c.names) << c.records;
    EXPECT_EQ(readTateguNames(catalogue(dir))[1].isEmpty(), !c.names) << c.records;
    for (int n : {1, 80, 81, 98, 99})
      EXPECT_EQ(!readTgOutline(catalogue(dir), n).empty(), n <= c.lastOutline) << c.records << " " << n;
  }
}

// Blanks fitting 2's five shape records and writes single lines into chosen slots. A line whose y2
// is 0 or below is skipped. Lines after it in the same record, in the second record and in the
// last slot (149) are still read, in slot order.
TEST_F(FittingFixture, ReadersSkipLinesThatDoNotReachBelowZero) {
  QByteArray b = shippedCatalogue();
  const int first = (tgFirstShapeRecord(2) - 1) * TgRecLen;
  b.replace(first, 5 * TgRecLen, QByteArray(5 * TgRecLen, '\0'));
  auto put = [&](int line, TgLine l) {
    // Same offset formula as in the shipped-file check, with the line written as x1, y1, x2, y2
    // through putI16.
    const int at = first + (line / TgLinesPerRec) * TgRecLen + 8 * (line % TgLinesPerRec);
    putI16(b, at, l.x1), putI16(b, at + 2, l.y1), putI16(b, at + 4, l.x2), putI16(b, at + 6, l.y2);
  };
  put(0, {5, 0, 20, 0});     // y2 0: skipped, not a frame
  put(3, {0, 0, 100, 200});  // the frame
  put(4, {0, 50, 100, -1});  // skipped
  put(31, {10, 10, 20, 20}); // second record
  put(149, {1, 1, 2, 3});    // the last slot
  dir.write(QStringLiteral("MUTGDAT.qzk"), b);
  EXPECT_EQ(readTgOutline(catalogue(dir), 2),
            (std::vector<TgLine>{{0, 0, 100, 200}, {10, 10, 20, 20}, {1, 1, 2, 3}}));
  // Fitting numbers 0 and 100 are out of range and give no lines.
  EXPECT_TRUE(readTgOutline(catalogue(dir), 0).empty());
  EXPECT_TRUE(readTgOutline(catalogue(dir), 100).empty());
}

// A missing file reads as empty and is not created by reading. A folder at the same path is an
// error, thrown as VbError.
TEST_F(FittingFixture, MissingCatalogueIsEmptyAndNotCreated) {
  QFile::remove(dir.host(QStringLiteral("MUTGDAT.qzk")));
  EXPECT_TRUE(readTgSlots(catalogue(dir)).empty());
  EXPECT_TRUE(readTgOutline(catalogue(dir), 1).empty());
  EXPECT_FALSE(dir.exists(QStringLiteral("MUTGDAT.qzk")));
  // Writing a file beneath the name turns MUTGDAT.qzk into a folder.
  dir.write(QStringLiteral("MUTGDAT.qzk/x"), "");
  EXPECT_THROW(readTgSlots(catalogue(dir)), VbError);
  EXPECT_THROW(readTgOutline(catalogue(dir), 1), VbError);
}

// Entrance doors are numbered from 01 again, so 81 shows "01" and 99 shows "19". The text after
// the number is the slot's leading bytes, blank when the slot is blank.
TEST(TgEntryText, NumberAndShortName) {
  const QByteArray slot = toCp932(QStringLiteral("ﾌﾗｯｼｭ右 long name")).leftJustified(TgSlotLen, ' ');
  EXPECT_EQ(tgEntryText(1, slot), QStringLiteral("01ﾌﾗｯｼｭ右 "));
  EXPECT_EQ(tgEntryText(80, slot), QStringLiteral("80ﾌﾗｯｼｭ右 "));
  EXPECT_EQ(tgEntryText(81, slot), QStringLiteral("01ﾌﾗｯｼｭ右 "));
  EXPECT_EQ(tgEntryText(99, QByteArray(TgSlotLen, ' ')), QStringLiteral("19        "));
}

// ---------------------------------------------------------------- previews

std::vector<Figure> drawn(const std::vector<TgLine>& lines, RecordingPictureBox& pb) {
  // Clears earlier figures so that only this preview's figures come back.
  pb.figures.clear();
  drawTgPreview(pb, lines);
  return pb.figures;
}

// The frame 100,100 to 700,1900 is moved to the origin and divided by ten, giving 60 by 180. With
// the larger side m = 180, the scale is m + 40 = 220 wide and m + 30 = 210 high, starting at -20,
// -15. The cross line at y 1000 lands at (1000 - 100) / 10 = 90. The frame is drawn as a box in
// palette colour 5 and other lines in colour 0.
TEST(TgPreview, FrameAtTheOriginOnTheLargerSide) {
  RecordingPictureBox pb(125, 88);
  const auto f = drawn({{100, 100, 700, 1900}, {100, 1000, 700, 1000}}, pb);
  EXPECT_DOUBLE_EQ(pb.scaleLeft(), -20);
  EXPECT_DOUBLE_EQ(pb.scaleTop(), -15);
  EXPECT_DOUBLE_EQ(pb.scaleWidth(), 220);
  EXPECT_DOUBLE_EQ(pb.scaleHeight(), 210);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].kind, Figure::Box);
  EXPECT_EQ(f[0].color, paletteColor(5));
  EXPECT_EQ(std::vector<double>({f[0].x1, f[0].y1, f[0].x2, f[0].y2}), std::vector<double>({0, 0, 60, 180}));
  EXPECT_EQ(f[1].kind, Figure::Line);
  EXPECT_EQ(f[1].color, paletteColor(0));
  EXPECT_EQ(std::vector<double>({f[1].x1, f[1].y1, f[1].x2, f[1].y2}), std::vector<double>({0, 90, 60, 90}));
}

// m is the frame's side divided by ten, rounded half to even: 25 gives 2, hence 42, and 35 gives
// 4, hence 44. A backwards frame gives a negative m. Then -20 leaves a width of 20 and a height of
// 10 and is still drawn, while -30 leaves a height of 0 and nothing is drawn.
TEST(TgPreview, ScaleCases) {
  const struct {
    TgLine frame;
    double span;  // scale width, m + 40
    bool drawn;
  } cases[] = {
      {{0, 0, 25, 10}, 42, true},        // 2.5 rounds to the even 2
      {{0, 0, 35, 10}, 44, true},        // 3.5 to 4
      {{0, 0, 0, 0}, 40, true},          // no outline: the point at the origin
      {{500, 500, 300, 300}, 20, true},  // backwards, still a span
      {{500, 500, 200, 200}, 10, false}, // no height left to scale
      {{900, 900, 100, 100}, 0, false},
  };
  for (const auto& c : cases) {
    RecordingPictureBox pb(100, 100);
    const auto f = drawn({c.frame}, pb);
    EXPECT_EQ(f.size(), c.drawn ? 1u : 0u) << c.span;
    if (c.drawn) {
      EXPECT_DOUBLE_EQ(pb.scaleWidth(), c.span);
    }
  }
  // An empty outline still draws the zero-size box at the origin.
  RecordingPictureBox pb(100, 100);
  const auto f = drawn({}, pb);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(std::vector<double>({f[0].x1, f[0].y1, f[0].x2, f[0].y2}), std::vector<double>({0, 0, 0, 0}));
}

// ---------------------------------------------------------------- the picker

// A catalogue path that is a folder, a FIFO or a device is reported as the
// unreadable file it is (never a box without text), and a FIFO is not opened
// (it would wait for a writer).
TEST_F(FittingFixture, CatalogueThatIsNoFileIsReportedAsUnreadable) {
  const QString path = dir.host(QStringLiteral("MUTGDAT.qzk"));
  // The device is a node of the test's own, reached through a link.
  const QString zero = dir.host(QStringLiteral("zero"));
  // makeCharDevice answers empty when the node was made. Only then is the device row added, and
  // otherwise the test ends skipped with the reason it gave.
  const QString noDevice = test::makeCharDevice(zero, test::kMemMajor, test::kZeroMinor);
  std::vector<std::function<void()>> makes = {
      [&] { QDir().mkdir(path); },
      [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
  };
  if (noDevice.isEmpty()) makes.push_back([&] { ASSERT_TRUE(QFile::link(zero, path)); });
  for (const auto& make : makes) {
    // Clears what the last row left: a file or link through remove, a folder through rmdir.
    QFile::remove(path);
    QDir().rmdir(path);
    make();
    // The trace names the row by what the path is now; a link is the device row.
    SCOPED_TRACE(QFileInfo(path).isDir() ? "folder" : QFileInfo(path).isSymLink() ? "device" : "fifo");
    st.CurCmd = 1;
    TateguPicker p(st, ui);
    ui.boxes.clear();
    // The error box is answered with Abort.
    ui.answers = {mb::Abort};
    p.load();
    ASSERT_EQ(ui.boxes.size(), 1u);
    // It names the file, and offers no retry that cannot help.
    EXPECT_EQ(ui.boxes[0].text, errBoxText(err::LoadFromFile, path));
    EXPECT_EQ(mb::buttonsOf(ui.boxes[0].style), mb::OkOnly);
    EXPECT_FALSE(errMessage(err::LoadFromFile).isEmpty());
    EXPECT_TRUE(p.List1.isEmpty());
  }
  QFile::remove(path);
  if (!noDevice.isEmpty()) GTEST_SKIP() << "the device row: " << noDevice.toStdString();
}

// Command 1 lists fittings 1 to 80, and command 2 lists 81 to 99 renumbered 01 to 19. The entries
// are the tgEntryText of each slot.
TEST_F(FittingFixture, PickerListsTheFittingsOfTheKind) {
  st.CurCmd = 1;
  TateguPicker p(st, ui);
  p.load();
  EXPECT_EQ(p.Caption, QStringLiteral("内部建具選択"));
  ASSERT_EQ(p.List1.size(), 80);
  EXPECT_EQ(p.List1[0], QStringLiteral("01ﾌﾗｯｼｭ右 "));
  EXPECT_EQ(p.List1[79], QStringLiteral("80FIX4    "));
  st.CurCmd = 2;
  p.load();
  EXPECT_EQ(p.Caption, QStringLiteral("玄関戸勝手口選択"));
  ASSERT_EQ(p.List1.size(), 19);
  EXPECT_EQ(p.List1[0], QStringLiteral("01ｶﾞﾚｼﾞ1  "));
  EXPECT_EQ(p.List1[18], QStringLiteral("19格子3   "));
  // Eleven records: all names, and every click draws only the point at the origin.
  dir.write(QStringLiteral("MUTGDAT.qzk"), shippedCatalogue().left(11 * TgRecLen));
  p.load();
  EXPECT_EQ(p.List1.size(), 19);
  RecordingPictureBox pb(100, 100);
  p.listClick(3, pb);
  ASSERT_EQ(pb.figures.size(), 2u);
  EXPECT_EQ(pb.figures[0].kind, Figure::Clear);
  EXPECT_EQ(pb.figures[1].kind, Figure::Box);
  EXPECT_EQ(pb.figures[1].x2, 0);
  // Ten records: no list.
  dir.write(QStringLiteral("MUTGDAT.qzk"), shippedCatalogue().left(10 * TgRecLen));
  p.load();
  EXPECT_TRUE(p.List1.isEmpty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FittingFixture, PickerPreviewIsTheOutlineOfTheRow) {
  // Command 1 row r is fitting r + 1, and command 2 row r is fitting 81 + r. Each click must copy
  // the row's text to Text1 and draw the same figures as a cleared box with that fitting's
  // outline.
  for (const auto& [cmd, row, n] : {std::tuple{1, 0, 1}, std::tuple{1, 45, 46}, std::tuple{2, 0, 81}, std::tuple{2, 18, 99}}) {
    st.CurCmd = static_cast<int16_t>(cmd);
    TateguPicker p(st, ui);
    p.load();
    RecordingPictureBox pb(125, 88), want(125, 88);
    p.listClick(row, pb);
    EXPECT_EQ(p.Text1, p.List1[row]);
    want.cls();
    drawTgPreview(want, readTgOutline(catalogue(dir), n));
    ASSERT_EQ(pb.figures.size(), want.figures.size()) << n;
    for (size_t k = 0; k < pb.figures.size(); ++k) {
      EXPECT_EQ(pb.figures[k].kind, want.figures[k].kind);
      EXPECT_EQ(pb.figures[k].x2, want.figures[k].x2);
      EXPECT_EQ(pb.figures[k].y2, want.figures[k].y2);
    }
  }
}

// unloadOption is -1 while the current command's Label5 slot is empty. decide stores Text1
// unchecked in slot CurCmd - 1, after which unloadOption answers the command number.
TEST_F(FittingFixture, PickerHandsTheEntryBackAndSelectsTheKind) {
  st.CurCmd = 2;
  TateguPicker p(st, ui);
  p.load();
  EXPECT_EQ(p.unloadOption(), -1);
  p.Text1 = QStringLiteral("85 typed");  // goes in as typed; the executor refuses it
  p.decide();
  EXPECT_EQ(st.FormTategu.Label5[1], QStringLiteral("85 typed"));
  EXPECT_TRUE(st.FormTategu.Label5[0].isEmpty());
  EXPECT_EQ(p.unloadOption(), 2);
  st.CurCmd = 1;
  EXPECT_EQ(p.unloadOption(), -1);
  st.FormTategu.Label5[0] = QStringLiteral("05");
  EXPECT_EQ(p.unloadOption(), 1);
}

}  // namespace
}  // namespace hx::test
