// The fittings list: the row of each kind of fitting, the widths, the unit
// texts, the load with its grid, sizes and ".S3".
#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <vector>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "sample_plan.h"
#include "samplehouse/samplehouse.h"
#include "schedules/fittingslist.h"
#include "stages/fittings/tgfile.h"
#include "support/golden.h"
#include "support/readonly_folder.h"

namespace hx {
namespace {

using test::SchedulePlan;

class FittingRows : public SchedulePlan {
 protected:
  FittingRows() { catalogue({{12, sjis(u"和室襖")}, {85, sjis(u"玄関ドアＡ")}}); }
  std::array<QString, 102> names() {
    std::array<QString, 102> n;
    n[12] = QStringLiteral("和室襖");
    n[85] = QStringLiteral("玄関ドアＡ");
    return n;
  }
};

// Each case becomes one element, and the rows come back in the same order, so rows[i] is checked
// against cases[i]; f6 picks the registered name or accessories, and the signs of f7 and f8 mark
// internal fittings.
TEST_F(FittingRows, KindClassNameAndAccessoriesOfEachFitting) {
  struct Case {
    int kind, f6, f7, f8;
    const char16_t *kindText, *cls, *name;
    int height, inner;
    const char16_t* acc;
  } const cases[] = {
      {2, 2000, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u""},
      {2, 3002, 1800, 1700, u"3枚引違", u"外部", u"3枚引違", 1800, 1700, u"網戸 "},
      {302, 2000, 1100, 1100, u"出窓2枚引違", u"外部", u"出窓2枚引違", 1100, 1100, u""},
      {4, 21000, 2000, 2000, u"両開ドア", u"外部", u"両開ドア", 2000, 2000, u""},
      {4, 11000, 2000, 2000, u"ドア", u"外部", u"ドア", 2000, 2000, u""},
      {304, 1000, 2000, 2000, u"出窓ドア", u"外部", u"出窓ドア", 2000, 2000, u""},
      {5, 0, 1800, 1800, u"片引戸", u"外部", u"片引戸", 1800, 1800, u""},
      {6, 0, 900, 900, u"ﾌｨｯｸｽ", u"外部", u"ﾌｨｯｸｽ", 900, 900, u""},
      {7, 0, 2000, 2000, u"ｼｬｯﾀｰ", u"外部", u"ｼｬｯﾀｰ", 2000, 2000, u""},
      {11, 0, 2000, 2000, u"折戸", u"外部", u"折戸", 2000, 2000, u""},
      // Not yet set: no heights; the kind text as name only for field 7 = 1.
      {5, 0, 1, 1800, u"片引戸", u"未定", u"片引戸", 0, 0, u""},
      {5, 0, 0, 0, u"片引戸", u"未定", u"", 0, 0, u""},
      // Internal fittings: heights unsigned, the registered name or the kind.
      {4, 12, -2000, -1800, u"ドア", u"内部", u"和室襖", 2000, 1800, u""},
      {4, 13, -2000, -1800, u"ドア", u"内部", u"ドア", 2000, 1800, u""},
      {4, 2, -2000, -1800, u"ドア", u"内部", u"ドア", 2000, 1800, u""},
      // External accessories and registered doors.
      {5, 44, 2000, 2000, u"片引戸", u"外部", u"玄関袖", 2000, 2000, u""},
      {2, 2019, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u"網戸 雨戸"},
      {2, 2016, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u"網戸 面格子 "},
      {2, 2009, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u"連結雨戸"},
      {2, 2010, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u"ｼｬｯﾀｰ雨戸"},
      {2, 2003, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u"手摺り "},
      {2, 2014, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u""},
      {2, 2045, 1800, 1800, u"2枚引違", u"外部", u"2枚引違", 1800, 1800, u""},
      {4, 85, 2000, 2000, u"ドア", u"外部", u"玄関ドアＡ", 2000, 2000, u""},
      {4, 86, 2000, 2000, u"ドア", u"外部", u"ドア", 2000, 2000, u""},
  };
  // Every element is the same 960-unit horizontal line, so every row's width is one module, 1820
  // mm, whatever the kind.
  for (const Case& c : cases) elem(0, 0, 960, 0, c.kind, c.f6, c.f7, c.f8);
  // names() fills only entries 12 and 85, so for f6 = 13 the name falls back to the kind text.
  const std::vector<FittingRow> rows = listFittings(st, names());
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[i];
    const FittingRow& r = rows[i];
    // Several cases share a kind, so the trace names kind, f6 and f7 to tell a failing row apart.
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " f6 " << c.f6 << " f7 " << c.f7);
    EXPECT_EQ(r.floor, 1);
    // Numbers count from 1 in element order, and here all elements lie on floor 1.
    EXPECT_EQ(r.no, static_cast<int>(i) + 1);
    EXPECT_EQ(r.kind, QString::fromUtf16(c.kindText));
    EXPECT_EQ(r.cls, QString::fromUtf16(c.cls));
    EXPECT_EQ(r.name, QString::fromUtf16(c.name));
    EXPECT_EQ(r.width, 1820);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(r.inner, c.inner);
    EXPECT_EQ(r.accessories, QString::fromUtf16(c.acc));
  }
}

TEST_F(FittingRows, OtherElementsTakeNoRowAndNumbersRestartOnEachFloor) {
  // None of these kinds, including 318, 0 and the negatives, is a fitting, so none of them takes a
  // row or a number.
  for (int kind : {1, 3, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 318, 0, 19, -2}) elem(0, 0, 960, 0, kind);
  elem(0, 0, 960, 0, 2, 2000, 1800, 1800);
  // A non-fitting between two fittings leaves no gap: the door after it is still number 2.
  elem(0, 0, 960, 0, 1);
  elem(0, 0, 960, 0, 4, 0, 2000, 2000);
  // The trailing argument puts this fixed window on floor 2, where numbering starts again at 1.
  elem(0, 0, 960, 0, 6, 0, 900, 900, 2);
  std::vector<std::pair<int, int>> seen;
  for (const FittingRow& r : listFittings(st, names())) seen.emplace_back(r.floor, r.no);
  // Floor 1 yields two rows and floor 2 one row, in floor order.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}}));
}

TEST_F(FittingRows, AFloorCountOutsideOneToFiveWalksThreeFloors) {
  for (int f = 1; f <= 5; ++f) elem(0, 0, 960, 0, 6, 0, 900, 900, f);
  // Counts 0, 7 and -1 fall outside 1 to 5 and act like 3; 3 itself is the control case. In every
  // case the fittings on floors 4 and 5 are left out.
  for (int count : {0, 7, -1, 3}) {
    st.KihonSet(9) = static_cast<int16_t>(count);
    std::vector<int> floors;
    for (const FittingRow& r : listFittings(st, names())) floors.push_back(r.floor);
    EXPECT_EQ(floors, (std::vector<int>{1, 2, 3})) << count;
  }
  // With a count of 5, all five floors and all five fittings are listed.
  st.KihonSet(9) = 5;
  EXPECT_EQ(listFittings(st, names()).size(), 5u);
}

// Length is divided by 10 and rounded half to even into whole canvas units, then scaled so that 96
// units make one module. For example, 360 gives 36 units, and 36 × 1820 / 96 = 682.5, which rounds
// to 682.
TEST(FittingWidth, LengthInWholeCanvasUnitsThenMillimetres) {
  struct Case {
    int x1, y1, x2, y2, moduleLen, width;
  } const cases[] = {
      {0, 0, 960, 0, 1820, 1820},   // one module
      {0, 0, 0, -960, 1820, 1820},  // upright, either direction
      {0, 0, 360, 0, 1820, 682},    // 682.5 to even
      {0, 0, 0, 45, 1820, 76},      // 4.5 canvas units to 4, then 75.83
      {0, 0, 480, 360, 1820, 1138}, // diagonal 60 units, 1137.5 to even
      {0, 0, 960, 0, 1910, 1910},
      {0, 0, 0, 0, 1820, 0},
  };
  for (const Case& c : cases) {
    PlanElem e;
    e.x1 = c.x1, e.y1 = c.y1, e.x2 = c.x2, e.y2 = c.y2;
    // A zero-length element gives width 0 instead of failing.
    EXPECT_EQ(fittingWidth(e, c.moduleLen), c.width) << c.x2 << "," << c.y2;
  }
}

TEST(SizeTexts, EachUnitWithZeroAndRounding) {
  struct Case {
    float mm;
    int unit;
    const char16_t* text;
  } const cases[] = {
      {1820, UnitMm, u"1,820mm"},  {1820, UnitShaku, u"6.0尺"},  {1820, UnitMetre, u"1.820ｍ"},
      {2000, UnitShaku, u"6.6尺"}, {2000, UnitMetre, u"2.000ｍ"}, {1690, UnitShaku, u"5.6尺"},
      {1234, UnitMetre, u"1.234ｍ"}, {151.5f, UnitShaku, u"0.5尺"}, {682, UnitMm, u"682mm"},
      {12345, UnitMm, u"12,345mm"}, {0, UnitMm, u"mm"},         {0, UnitShaku, u"尺"},
      {0, UnitMetre, u"ｍ"},
  };
  // Millimetres take thousands separators, shaku one decimal, and metres three decimals. A zero
  // size shows the unit alone in each case.
  for (const Case& c : cases) EXPECT_EQ(sizeText(c.mm, c.unit), QString::fromUtf16(c.text)) << c.mm << " " << c.unit;
  // loadSizeText keeps the sign and writes millimetres only, so -1820 shows as "-1,820mm".
  EXPECT_EQ(loadSizeText(1820), QStringLiteral("1,820mm"));
  EXPECT_EQ(loadSizeText(0), QStringLiteral("mm"));
  EXPECT_EQ(loadSizeText(-1820), QStringLiteral("-1,820mm"));
  // Read back without the sign or the unit.
  EXPECT_EQ(sizeFromText(QStringLiteral("-1,820mm")), 1820.0f);
  EXPECT_EQ(sizeFromText(QStringLiteral("mm")), 0.0f);
  // An empty string reads back as 0, just as the bare unit does.
  EXPECT_EQ(sizeFromText(QString()), 0.0f);
}

class FittingsLoad : public test::SamplePlan {};

TEST_F(FittingsLoad, TheSamplePlanGivesItsGridSizesAndFittingsFile) {
  build();
  // A marker value: it is checked after load to show that the list leaves the canvas step
  // untouched.
  st.CurStep = 77;
  FittingsList list(st, frame, ui);
  list.load();
  // load writes the plan's .S3 file, and its bytes must match the stored golden copy exactly.
  test::expectMatchesGolden(QStringLiteral("schedules/sample.S3"), planFile(".S3"));
  const ListGrid& g = list.MSFlexGrid1;
  // One heading row plus the sample plan's fittings. The grid has nine columns, from floor to
  // accessories.
  ASSERT_EQ(g.rows(), 5);
  ASSERT_EQ(g.cols(), 9);
  EXPECT_EQ(g.text(0, 4), QStringLiteral("  名    称"));
  EXPECT_EQ(g.text(0, 8), QStringLiteral("  付  属  品"));
  const QStringList row2{QStringLiteral("1"),   QStringLiteral("2"),       QStringLiteral("ドア"),
                         QStringLiteral("外部"), QStringLiteral("玄関ドアＡ"), QStringLiteral("910mm"),
                         QStringLiteral("2,000mm"), QStringLiteral("2,000mm"), QString()};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(g.text(2, c), row2.at(c)) << c;
  // SizeTbl keeps one triple per grid row, holding width, height and inner height in millimetres.
  // Unset heights stay 0.
  ASSERT_EQ(list.SizeTbl.size(), 5u);
  EXPECT_EQ(list.SizeTbl[1], (std::array<float, 3>{910, 2000, 2000}));
  EXPECT_EQ(list.SizeTbl[3], (std::array<float, 3>{910, 0, 0}));
  EXPECT_EQ(list.SizeTbl[4], (std::array<float, 3>{0, 0, 0}));
  // The list leaves the canvas's step alone and shows nothing.
  EXPECT_EQ(st.CurStep, 77);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FittingsLoad, TheUnitSwitchCyclesThroughTheThreeUnits) {
  build();
  FittingsList list(st, frame, ui);
  list.load();
  // The caption names the unit the next click switches to, not the unit now shown. The grid starts
  // in millimetres and offers shaku.
  EXPECT_EQ(list.unitCaption(), QStringLiteral("尺表示"));
  const struct {
    const char16_t *caption, *width, *height, *inner;
  } steps[] = {
      {u"ｍ表示", u"6.0尺", u"5.9尺", u"5.9尺"},
      {u"mm表示", u"1.820ｍ", u"1.800ｍ", u"1.800ｍ"},
      {u"尺表示", u"1,820mm", u"1,800mm", u"1,800mm"},
  };
  // Each click moves to the next unit, and the caption then offers the one after it. Three clicks
  // bring the grid back to millimetres.
  for (const auto& s : steps) {
    list.switchUnit();
    EXPECT_EQ(list.unitCaption(), QString::fromUtf16(s.caption));
    EXPECT_EQ(list.MSFlexGrid1.text(1, 5), QString::fromUtf16(s.width));
    EXPECT_EQ(list.MSFlexGrid1.text(1, 6), QString::fromUtf16(s.height));
    EXPECT_EQ(list.MSFlexGrid1.text(1, 7), QString::fromUtf16(s.inner));
  }
  // The unset heights show the unit alone in each unit.
  list.switchUnit();
  EXPECT_EQ(list.MSFlexGrid1.text(4, 6), QStringLiteral("尺"));
  EXPECT_EQ(list.MSFlexGrid1.text(4, 5), QStringLiteral("3.0尺"));
}

// The plan is not built here, so there are no fittings to list.
TEST_F(FittingsLoad, APlanWithoutFittingsKeepsTheEmptyRows) {
  // A stale .S3 file exists before load; afterwards planFile reads nothing from it.
  dir.write(QStringLiteral("TEST.S3"), "old\r\n");
  FittingsList list(st, frame, ui);
  list.load();
  // With no fittings, the grid keeps 16 rows and SizeTbl keeps 16 all-zero entries.
  EXPECT_EQ(list.MSFlexGrid1.rows(), 16);
  EXPECT_EQ(list.SizeTbl.size(), 16u);
  for (const auto& s : list.SizeTbl) EXPECT_EQ(s, (std::array<float, 3>{0, 0, 0}));
  EXPECT_TRUE(planFile(".S3").isEmpty());
}

TEST_F(FittingsLoad, WithoutTheCatalogueNamesFallBackToTheKindAndNoFileIsMade) {
  build();
  // Deleting the catalogue forces every name to fall back to its kind text.
  QFile::remove(dir.host(QStringLiteral("MUTGDAT.qzk")));
  FittingsList list(st, frame, ui);
  list.load();
  EXPECT_EQ(list.MSFlexGrid1.text(2, 4), QStringLiteral("ドア"));
  EXPECT_EQ(list.MSFlexGrid1.text(3, 4), QStringLiteral("ドア"));
  // load must not recreate the catalogue or show a message box over its absence.
  EXPECT_FALSE(dir.exists(QStringLiteral("MUTGDAT.qzk")));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FittingsLoad, CatalogueNamesAreCutAtEighteenCharactersOrANulAndTrimmed) {
  elem(0, 0, 960, 0, 4, 1, -2000, -1800);
  elem(0, 0, 960, 0, 4, 2, -2000, -1800);
  elem(0, 0, 960, 0, 4, 3, -2000, -1800);
  // Case 1 has 14 characters, under the limit, so it is kept whole. Case 2 has 28 characters and
  // is cut to its first 18 ("  " plus a to p), then trimmed. Case 3 stops at the NUL after "  ab".
  catalogue({{1, sjis(u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ")},  // 14 full-width: fits 28 bytes
             {2, QByteArray("  abcdefghijklmnopqrstuvwxyz")},
             {3, QByteArray("  ab\0cd  ", 9)}});
  FittingsList list(st, frame, ui);
  list.load();
  EXPECT_EQ(list.MSFlexGrid1.text(1, 4), QStringLiteral("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ"));
  EXPECT_EQ(list.MSFlexGrid1.text(2, 4), QStringLiteral("abcdefghijklmnop"));
  EXPECT_EQ(list.MSFlexGrid1.text(3, 4), QStringLiteral("ab"));
}

TEST_F(FittingsLoad, AFailedWriteOfTheFittingsFileIsReportedAndKeepsTheOldFile) {
  build();
  dir.write(QStringLiteral("TEST.S3"), "old\r\n");
  // Only writes to the .S3 path fail, each with error 28; every other file operation passes
  // through.
  setFileFaultHook([](FileOp op, const QString& host) { return op == FileOp::Write && host.contains(u".S3") ? 28 : 0; });
  // The single expected box is answered with Cancel, so load gives up instead of retrying the
  // write.
  ui.answers = {mb::Cancel};
  FittingsList list(st, frame, ui);
  list.load();
  // The hook is process-wide, so it is cleared at once to keep it from failing later tests.
  setFileFaultHook({});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(planFile(".S3"), QByteArray("old\r\n"));
  // The grid is still filled even though its file could not be saved.
  EXPECT_EQ(list.MSFlexGrid1.rows(), 5);
}

// A plan folder that takes no file (read-only media, no permission): the
// list is shown, ".S3" and ".S4" are left as they are, and the user is told
// once in the run per folder, naming it, that the lists are not kept there,
// never with a retry box at each opening.
TEST_F(FittingsLoad, AFolderThatTakesNoFileIsToldOnceNamingIt) {
  build();
  const QString told = QStringLiteral("平面図のフォルダに書き込みできないため、建具表と仕上面積は保存せずに使います。\r\n");
  const struct {
    const char* name;
    test::ReadOnlyFolder::How how;
    int error;  // of the hook, when the folder is not truly read-only
  } cases[] = {
      {"read-only", test::ReadOnlyFolder::How::Mount, EROFS},
      {"hook EROFS", test::ReadOnlyFolder::How::Hook, EROFS},
      {"hook EACCES", test::ReadOnlyFolder::How::Hook, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir d;
    const QString a = d.host(QStringLiteral("a")), b = d.host(QStringLiteral("b"));
    auto fill = [&] { d.write(QStringLiteral("a/TEST.S3"), "old\r\n"); };
    QDir().mkpath(b);
    test::ReadOnlyFolder ro(a, fill, c.how);
    // how() reports the way the folder was really made read-only. The hook and the second folder
    // are used only when the hook path is in effect.
    if (ro.how() == test::ReadOnlyFolder::How::Hook) {
      // Both folders refuse a new file; the second is told in its turn.
      const int error = c.error;
      // In this mode the refusal comes only from creating files, with the case's errno, and it
      // applies to every folder.
      setFileFaultHook([error](FileOp op, const QString&) { return op == FileOp::Create ? error : 0; });
    }
    // UnwritableDirs is where load remembers folders it has already reported. Clearing it lets
    // each case start as a fresh run.
    st.UnwritableDirs.clear();
    ui.boxes.clear();
    // Folder a is opened twice to show that the second opening stays silent.
    std::vector<QString> folders{d.stored() + QStringLiteral("a\\"), d.stored() + QStringLiteral("a\\")};
    // Folder b is refused too under the hook, and it must get a message of its own.
    if (ro.how() == test::ReadOnlyFolder::How::Hook) folders.push_back(d.stored() + QStringLiteral("b\\"));
    for (const QString& folder : folders) {
      st.DataDir[1] = folder;
      FittingsList list(st, frame, ui);
      list.load();
      EXPECT_EQ(list.MSFlexGrid1.rows(), 5);
    }
    setFileFaultHook({});
    QStringList texts;
    for (const test::ShownBox& box : ui.boxes) texts << box.text;
    // Each message is the fixed text followed by the folder's cleaned host path, one per folder.
    QStringList expected{told + QDir::cleanPath(a)};
    if (ro.how() == test::ReadOnlyFolder::How::Hook) expected << told + QDir::cleanPath(b);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(d.read(QStringLiteral("a/TEST.S3")), QByteArray("old\r\n"));
    // No .S4 file may be created in the refused folder.
    EXPECT_FALSE(d.exists(QStringLiteral("a/TEST.S4")));
  }
}

}  // namespace
}  // namespace hx

namespace hx {
namespace {

// The shipped sample as its fittings list shows it with the shipped
// catalogue: the door between the two rooms of floor 1 is an inner door.
TEST(SampleHouseFittings, TheInnerDoorIsListedAsInternal) {
  AppState st;
  // The sample house and its catalogue are written under the build's application folder.
  st.AppDir = storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\';
  // writeFullSampleHouse must return an empty result, otherwise nothing is written to list.
  ASSERT_TRUE(sample::writeFullSampleHouse(st).isEmpty());
  std::array<QString, 102> names = readTateguNames(mutgDatPath(st.AppDir));
  // Each catalogue name is cut at its first NUL before listing, just as load does.
  for (QString& n : names) n = CutNul(n);
  struct Row {
    int floor, no;
    const char16_t *kind, *cls, *name;
    int width, height, inner;
  };
  const Row expected[] = {
      {1, 1, u"2枚引違", u"外部", u"2枚引違", 1820, 1100, 1800},
      {1, 2, u"ドア", u"外部", u"ドア", 910, 2000, 2000},
      {1, 3, u"ﾌｨｯｸｽ", u"外部", u"ﾌｨｯｸｽ", 1820, 600, 1800},
      {1, 4, u"ドア", u"内部", u"ﾌﾗｯｼｭ右", 910, 2000, 2000},  // the inner door
      {1, 5, u"出窓2枚引違", u"外部", u"出窓2枚引違", 1820, 1100, 1800},
      {2, 1, u"4枚引違", u"外部", u"4枚引違", 3640, 1100, 1800},
  };
  // Six rows in total: five on floor 1 and one on floor 2, numbered per floor.
  const std::vector<FittingRow> rows = listFittings(st, names);
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& e = expected[i];
    const FittingRow& r = rows[i];
    SCOPED_TRACE(testing::Message() << "row " << i + 1);
    EXPECT_EQ(r.floor, e.floor);
    EXPECT_EQ(r.no, e.no);
    EXPECT_EQ(r.kind, QString::fromUtf16(e.kind));
    EXPECT_EQ(r.cls, QString::fromUtf16(e.cls));
    EXPECT_EQ(r.name, QString::fromUtf16(e.name));
    EXPECT_EQ(r.width, e.width);
    EXPECT_EQ(r.height, e.height);
    EXPECT_EQ(r.inner, e.inner);
  }
}

}  // namespace
}  // namespace hx
