#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "plan_fixture.h"

namespace hx {
namespace {

class CgkTest : public test::PlanTest {
 protected:
  void panel(int f, int e, float kind, float field10, std::initializer_list<float> v, const QString& name) {
    int i = 1;
    for (float x : v) st.CgPanelTbl(i++, f, e) = x;
    st.CgPanelTbl(9, f, e) = kind;
    st.CgPanelTbl(10, f, e) = field10;
    st.CgPanelFile(f, e) = name;
    if (st.CgPanelCnt(f) < e) st.CgPanelCnt(f) = static_cast<int16_t>(e);
  }
};

TEST_F(CgkTest, WritesOneLinePerPanelToTheByte) {
  st.AppDir = QStringLiteral("C:\\PROG\\");
  panel(1, 1, 7, -50, {100, -200.5f, 300, 400, 1234.5f, 0, 0.25f, 1e8f}, QStringLiteral("C:\\PROG\\CG部品\\a.bmp"));
  panel(1, 2, 0, 0, {1, 1, 1, 1}, QStringLiteral("gone.bmp"));  // deleted panel
  panel(1, 3, 5, 12, {1, 2, 3, 4, 5, 6, 7, 8}, QStringLiteral("C:\\PROG\\col.bmp"));
  panel(2, 1, 1, 0, {9}, QStringLiteral("x.bmp"));
  st.CgPanelCnt(2) = 0;  // a floor without panels writes nothing
  panel(3, 1, 3, 0, {-1}, QString());
  panel(3, 2, 2, 0, {}, QStringLiteral("C:\\PROG\\"));
  panel(3, 3, 8, 1, {}, QStringLiteral("D:\\PROG\\b.bmp"));
  panel(3, 4, 1, 25, {}, QStringLiteral("\\data\\c.bmp"));  // a full path of this system
  const QByteArray expected =
      "1,-507,100,-200.5,300,400,1234.5,0,0.25,1E+08,\"\\CG\x95\x94\x95\x69\\a.bmp\"\r\n"
      "1,125,1,2,3,4,5,6,7,8,\"C:\\PROG\\col.bmp\"\r\n"
      "3,3,-1,0,0,0,0,0,0,0,\"\"\r\n"
      "3,2,0,0,0,0,0,0,0,0,\"\\\"\r\n"
      "3,18,0,0,0,0,0,0,0,0,\"D:\\PROG\\b.bmp\"\r\n"
      "3,251,0,0,0,0,0,0,0,0,\"/data/c.bmp\"\r\n";
  EXPECT_EQ(buildCgk(st, st.AppDir), expected);
}

TEST_F(CgkTest, NoPanelsIsAnEmptyList) { EXPECT_TRUE(buildCgk(st, st.AppDir).isEmpty()); }

TEST_F(CgkTest, RelativeNames) {
  const struct {
    const char16_t *name, *appDir, *stored;
  } cases[] = {
      {u"C:\\PROG\\CG部品\\a.bmp", u"C:\\PROG\\", u"\\CG部品\\a.bmp"},
      {u"C:\\Prog\\CG部品\\a.bmp", u"D:\\PROG\\", u"C:\\Prog\\CG部品\\a.bmp"},
      {u"C:\\PROG\\", u"C:\\PROG\\", u"\\"},
      {u"C:\\PR", u"C:\\PROG\\", u"C:\\PR"},
      {u"\\home\\u\\hx\\テ\\t.bmp", u"\\home\\u\\hx\\", u"\\テ\\t.bmp"},
      // Another folder in another case stays a full name: the file system
      // tells them apart.
      {u"C:\\Prog\\CG部品\\a.bmp", u"C:\\PROG\\", u"C:\\Prog\\CG部品\\a.bmp"},
      {u"\\home\\u\\hx\\テ\\t.bmp", u"\\HOME\\U\\HX\\", u"\\home\\u\\hx\\テ\\t.bmp"},
      {u"\\home\\u\\ｈx\\t.bmp", u"\\HOME\\U\\ＨX\\", u"\\home\\u\\ｈx\\t.bmp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CgkRelPath(QString::fromUtf16(c.name), QString::fromUtf16(c.appDir)), QString::fromUtf16(c.stored));
}

TEST_F(CgkTest, PackedKind) {
  EXPECT_EQ(cgkPackedKind(7, 0), 7);
  EXPECT_EQ(cgkPackedKind(7, 12), 127);
  EXPECT_EQ(cgkPackedKind(7, -50), -507);
  EXPECT_EQ(cgkPackedKind(7, 12.5f), 127) << "a field 10 that is not whole keeps the kind";
}

TEST_F(CgkTest, RefusesANameTheListCannotHold) {
  panel(1, 1, 1, 25, {}, QStringLiteral("a\"b.bmp"));
  try {
    buildCgk(st, st.AppDir);
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.code(), err::BadFileName);
  }
  // A name from a foreign list that code page 932 cannot hold does not stop
  // the save.
  resetPanelTables(st);
  panel(1, 1, 1, 25, {}, QString::fromUtf16(u"a\uFFFDb.bmp"));
  EXPECT_EQ(buildCgk(st, st.AppDir), QByteArray("1,251,0,0,0,0,0,0,0,0,\"a?b.bmp\"\r\n"));
  EXPECT_FALSE(isStorablePanelName(QStringLiteral("a\"b")));
  EXPECT_FALSE(isStorablePanelName(QStringLiteral("a\r\nb")));
  EXPECT_FALSE(isStorablePanelName(QStringLiteral("a😀")));
  EXPECT_TRUE(isStorablePanelName(QStringLiteral("C:\\CG部品\\ｶﾍﾞ.bmp")));
}

TEST_F(CgkTest, ReadsPanels) {
  const QByteArray file =
      "1,127,1,2,3,4,5,6,7,8,\"\\CG\x95\x94\x95\x69\\a.bmp\"\r\n"
      "1,3,0,0,0,0,0,0,0,0,\"x.bmp\"\r\n"
      "0,3,0,0,0,0,0,0,0,0,\"skipped\"\r\n"
      "2,2,0,0,0,0,0,0,0,0,\"\\k.bmp\"\r\n"
      "2,0,0,0,0,0,0,0,0,0,\"skipped\"\r\n"
      "2,-507,.5,0,0,0,0,0,0,0,\"\\p.dxf\"\r\n"
      "3,125,0,0,0,0,0,0,0,0,\"\\col.bmp\"\r\n"
      "3,8,0,0,0,0,0,7,0,0,n.bmp\n"
      "4,258,0,0,0,0,100,0,50,60,\"t.bmp\"\r\n"
      "6,1,0,0,0,0,0,0,0,0,\"no such floor\"\r\n"
      "1,1,0,0,0,0,0,0,0,0,\"after\"\r\n";
  st.AppDir = QStringLiteral("\\home\\u\\hx\\");
  loadPanelBytes(st, file, st.AppDir);
  EXPECT_EQ(st.CgPanelCnt(1), 3);
  EXPECT_EQ(st.CgPanelFile(1, 3), QStringLiteral("after"));
  EXPECT_EQ(st.CgPanelCnt(2), 2);
  EXPECT_EQ(st.CgPanelCnt(3), 2);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 1), 7);
  EXPECT_EQ(st.CgPanelTbl(10, 1, 1), 12);
  EXPECT_EQ(st.CgPanelTbl(8, 1, 1), 8);
  EXPECT_EQ(st.CgPanelFile(1, 1), QStringLiteral("\\home\\u\\hx\\CG部品\\a.bmp"));
  EXPECT_EQ(st.CgPanelTbl(9, 1, 2), 3);
  EXPECT_EQ(st.CgPanelTbl(10, 1, 2), 25);
  EXPECT_EQ(st.CgPanelFile(1, 2), QStringLiteral("x.bmp"));
  EXPECT_EQ(st.CgPanelTbl(6, 2, 1), 25) << "a horizontal panel without field 6 gets 25";
  EXPECT_EQ(st.CgPanelTbl(10, 2, 1), 25);
  EXPECT_EQ(st.CgPanelTbl(9, 2, 2), 7);
  EXPECT_EQ(st.CgPanelTbl(10, 2, 2), -50);
  EXPECT_FLOAT_EQ(st.CgPanelTbl(1, 2, 2), 0.5f);
  EXPECT_EQ(st.CgPanelFile(3, 1), QStringLiteral("\\col.bmp")) << "column panels keep the stored name";
  EXPECT_EQ(st.CgPanelTbl(6, 3, 2), 7);
  EXPECT_EQ(st.CgPanelFile(3, 2), QStringLiteral("n.bmp"));
  EXPECT_EQ(st.CgPanelTbl(9, 4, 1), 8);
  EXPECT_EQ(st.CgPanelTbl(6, 4, 1), 0) << "a triangle's third corner at ground level stays there";
  EXPECT_EQ(st.CgPanelTbl(10, 4, 1), 25);
}

// A line that cannot be taken is left out alone: the good lines after it, on
// its floor and on later floors, all load, the user is told once, and what
// loads saves and loads the same.
TEST_F(CgkTest, ADamagedLineIsLeftOutToldAndTheRestLoads) {
  const char* damaged[] = {
      "1,1,0,0,0,0,0,0,0,0,\"a\"b.bmp\"",    // a quote inside the name
      "1,1,0,0,0,0,0,0,0,0,\"a.bmp",          // the quote not closed
      "1,1,2",                                 // short
      "1,1,0,0,0,0,0,0,0,0,0,\"a.bmp\"",      // one number too many
      "40000,1,0,0,0,0,0,0,0,0,\"a.bmp\"",    // a floor past 16 bits
      "1,x,0,0,0,0,0,0,0,0,\"a.bmp\"",        // a packed kind that is no number
      "1,nan,0,0,0,0,0,0,0,0,\"a.bmp\"",
      "1,1E+40,0,0,0,0,0,0,0,0,\"a.bmp\"",    // past a Single
      "1,1e10,0,0,0,0,0,0,0,0,\"a.bmp\"",     // past 32 bits
      "1,-1e10,0,0,0,0,0,0,0,0,\"a.bmp\"",
      "1,2147483648,0,0,0,0,0,0,0,0,\"a.bmp\"",
      "1,3E+09,0,0,0,0,0,0,0,0,\"a.bmp\"",
      "-1,1,0,0,0,0,0,0,0,0,\"a.bmp\"",       // no such floor
      "6,1,0,0,0,0,0,0,0,0,\"a.bmp\"",
      "1,2410,1,2,3,4,5,6,7,8,\"a.bmp\"",     // kind 0
      // A field 10 of seven digits, which the list's Single text cannot
      // write back with its kind.
      "1,12008352,1,2,3,4,5,6,7,8,\"a.bmp\"", "1,-12008357,1,2,3,4,5,6,7,8,\"a.bmp\"",
      "1,10000001,1,2,3,4,5,6,7,8,\"a.bmp\"", "1,16777217,1,2,3,4,5,6,7,8,\"a.bmp\"",
  };
  // Good lines around the damaged one: the largest field 10 the list keeps
  // among them.
  const QByteArray before = "1,251,1,2,3,4,5,6,7,8,\"first\"\r\n";
  const QByteArray after =
      "1,9999997,1,2,3,4,5,6,7,8,\"same floor\"\r\n"
      "2,-9999991,1,2,3,4,5,6,7,8,\"next floor\"\r\n";
  const QByteArray last = "5,127,1,2,3,4,5,6,7,8,\"last floor\"\r\n";
  for (const char* line : damaged) {
    SCOPED_TRACE(line);
    test::TempDir d;
    st.DataDir[1] = d.stored();
    ui.boxes.clear();
    d.write(QStringLiteral("AB.CGK"), before + line + "\r\n" + after + line + "\r\n" + last);
    ASSERT_TRUE(PlanLoad(st, ui));
    ASSERT_EQ(ui.boxes.size(), 1u) << "told once";
    EXPECT_EQ(ui.boxes[0].text, errBoxText(err::Overflow, d.host(QStringLiteral("AB.CGK"))));
    EXPECT_EQ(st.CgPanelCnt(1), 2);
    EXPECT_EQ(st.CgPanelCnt(2), 1);
    EXPECT_EQ(st.CgPanelCnt(5), 1);
    EXPECT_EQ(st.CgPanelFile(1, 2), QStringLiteral("same floor"));
    EXPECT_EQ(st.CgPanelTbl(10, 1, 2), 999999);
    EXPECT_EQ(st.CgPanelFile(2, 1), QStringLiteral("next floor"));
    EXPECT_EQ(st.CgPanelTbl(10, 2, 1), -999999);
    EXPECT_EQ(st.CgPanelFile(5, 1), QStringLiteral("last floor"));
    st.ReqMode = 100;
    ASSERT_TRUE(PlanSave(st, ui));
    const QByteArray saved = d.read(QStringLiteral("AB.CGK"));
    ui.boxes.clear();
    ASSERT_TRUE(PlanLoad(st, ui));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(st.CgPanelCnt(1), 2);
    EXPECT_EQ(st.CgPanelCnt(2), 1);
    EXPECT_EQ(st.CgPanelCnt(5), 1);
    st.ReqMode = 100;
    ASSERT_TRUE(PlanSave(st, ui));
    EXPECT_EQ(d.read(QStringLiteral("AB.CGK")), saved);
  }
}

// The kind is the packed kind's units digit without its sign: the rules of
// a kind hold for a negative field 10 too.
TEST_F(CgkTest, ANegativePackedKindKeepsTheRulesOfItsKind) {
  st.AppDir = QStringLiteral("\\home\\u\\hx\\");
  loadPanelBytes(st,
                 "1,-7,0,0,0,0,0,0,0,0,\"\\p.dxf\"\r\n"
                 "1,-22,0,0,0,0,0,0,0,0,\"\\k.bmp\"\r\n"
                 "1,-35,0,0,0,0,0,0,0,0,\"\\col\"\r\n",
                 st.AppDir);
  ASSERT_EQ(st.CgPanelCnt(1), 3);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 1), 7);
  EXPECT_EQ(st.CgPanelTbl(10, 1, 1), 0) << "a part's field 10 of 0 stays 0";
  EXPECT_EQ(st.CgPanelTbl(9, 1, 2), 2);
  EXPECT_EQ(st.CgPanelTbl(6, 1, 2), 25) << "a flat panel without field 6 gets 25";
  EXPECT_EQ(st.CgPanelTbl(10, 1, 2), -2);
  EXPECT_EQ(st.CgPanelTbl(9, 1, 3), 5);
  EXPECT_EQ(st.CgPanelFile(1, 3), QStringLiteral("\\col")) << "a column keeps its stored name";
}

// Lines in the list's own form are read by a short way; the same numbers with
// blanks around them go the general way. Both read the same values, and break
// at the same lines.
TEST_F(CgkTest, PlainAndGeneralLinesReadTheSame) {
  const char* numbers[] = {
      "0",           "-0",          "1.5",           "-0.25",         "0.1",          "3.4028235E+38",
      "1E+07",       "1.234568E-05", "123456789012345", "1234567890123456789", "0.30000000000000004",
      "1.00000000000000001", "16777217",  "2.5",        "-3.5",          "1E+39",        "99999999999999999999",
      "7.000000000000000000001", "1e2", "00012.50",
  };
  const char* floors[] = {"1", "1.5", "0.5", "2.5", "-1", "6", "40000"};
  auto load = [&](const QByteArray& line) {
    resetPanelTables(st);
    loadPanelBytes(st, line + "\r\n1,1,0,0,0,0,0,0,0,0,\"after\"\r\n", st.AppDir);
    std::vector<float> out;
    for (int f = 1; f <= 5; ++f) {
      out.push_back(st.CgPanelCnt(f));
      for (int e = 1; e <= st.CgPanelCnt(f); ++e)
        for (int k = 1; k <= 10; ++k) out.push_back(st.CgPanelTbl(k, f, e));
    }
    return out;
  };
  for (const char* fl : floors)
    for (const char* n : numbers) {
      const QByteArray plain = QByteArray(fl) + ",21," + n + ",2," + n + ",4,5,6,7," + n + ",\"a.bmp\"";
      const QByteArray general = QByteArray(fl) + ", 21, " + n + " ,2," + n + ",4,5,6,7," + n + " , \"a.bmp\"";
      const std::vector<float> a = load(plain), b = load(general);
      ASSERT_EQ(a.size(), b.size()) << plain.constData();
      for (size_t k = 0; k < a.size(); ++k)
        EXPECT_TRUE(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k]))) << plain.constData() << " value " << k;
    }
}

// A line whose packed kind ends in 0 holds no panel the save would write
// again: it is left out and noted, the lines after it are read, and what
// loads saves and loads the same.
// Lines the save would not write back as they stand: no kind, or a name it
// refuses (a lone CR) or changes (not code page 932), on either reader's path.
TEST_F(CgkTest, ALineOfNoKindOrAnUnwritableNameIsLeftOutAndNoted) {
  const char* damaged[] = {
      "1,2410,1,2,3,4,5,6,7,8,\"k.bmp\"", "1,1300,1,2,3,4,5,6,7,8,\"k.bmp\"", "1,2000,0,0,0,0,0,0,0,0,\"k.bmp\"",
      "1,-2410,1,2,3,4,5,6,7,8,\"k.bmp\"", "1,0.4,1,2,3,4,5,6,7,8,\"k.bmp\"", "1, 2410 ,1,2,3,4,5,6,7,8, \"k.bmp\"",
      "2,10,1,2,3,4,5,6,7,8,k.bmp",
      "1,1,0,0,0,0,0,0,0,0,\"a\rb.bmp\"", "1, 1 ,0,0,0,0,0,0,0,0, \"a\rb.bmp\"", "1,1,0,0,0,0,0,0,0,0,\"a\r\"",
      "1,1,0,0,0,0,0,0,0,0,\"\x85\x40.bmp\"", "1, 1 ,0,0,0,0,0,0,0,0, \"\xff.bmp\"",
  };
  for (const char* line : damaged) {
    SCOPED_TRACE(line);
    resetPanelTables(st);
    LoadReport report;
    loadPanelBytes(st,
                   QByteArray("1,251,0,0,0,0,0,0,0,0,\"first\"\r\n") + line +
                       "\r\n2,127,1,2,3,4,5,6,7,8,\"after\"\r\n1,9,0,0,0,0,0,0,0,0,\"nine\"\r\n",
                   st.AppDir, report);
    EXPECT_TRUE(report.leftOut);
    EXPECT_EQ(st.CgPanelCnt(1), 2);
    EXPECT_EQ(st.CgPanelCnt(2), 1);
    EXPECT_EQ(st.CgPanelFile(1, 2), QStringLiteral("nine"));
    EXPECT_EQ(st.CgPanelFile(2, 1), QStringLiteral("after"));
    const QByteArray saved = buildCgk(st, st.AppDir);
    AppState back;
    resetPanelTables(back);
    LoadReport again;
    loadPanelBytes(back, saved, st.AppDir, again);
    EXPECT_FALSE(again.leftOut);
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(back.CgPanelCnt(f), st.CgPanelCnt(f)) << f;
    EXPECT_EQ(buildCgk(back, st.AppDir), saved);
  }
  // Kinds 1 to 9 load without a note.
  QByteArray kinds;
  for (int k = 1; k <= 9; ++k) kinds += "1," + QByteArray::number(120 + k) + ",0,0,0,0,0,0,0,0,\"p\"\r\n";
  resetPanelTables(st);
  LoadReport report;
  loadPanelBytes(st, kinds, st.AppDir, report);
  EXPECT_FALSE(report.leftOut);
  EXPECT_EQ(st.CgPanelCnt(1), 9);
}

// The quick reader takes only lines the general one takes, with the same
// fields: random lines of the list's items, plain and damaged.
TEST_F(CgkTest, QuickAndGeneralLineReadersAgree) {
  std::mt19937 rng(40);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* numbers[] = {"0",    "-0",      "1",     "25",       "-507",     "1.5",      "-0.25",   ".5",
                           "5.",   "1E+08",   "1e2",   "1E+39",    "-1E-45",   "3.4028235E+38", "2410", "00012.50",
                           "1..2", "--1",     "1-",    "+1",       "1E",       "1E+",      "0x1F",    "&H10",
                           "",     " 7",      "7 ",    "16777217", "1.00000000000000001", "99999999999999999999",
                           "40000", "-32769", "32767", "2.5",      "nan",      "inf",      "1,5",     "\"3\""};
  const char* names[] = {"\"a.bmp\"", "\"\"", "\"\\CG\x95\x94\x95\x69\\a.bmp\"", "a.bmp", "\"a\"b\"", "\"a",
                         "\"a\" ", " \"a\"", "\"a,b\"", "\"\x1a\""};
  int taken = 0;
  for (int n = 0; n < 20000; ++n) {
    QByteArray line;
    const int items = 10 + (pick(8) == 0 ? pick(3) - 1 : 0);
    for (int k = 0; k < items; ++k) {
      if (pick(3) == 0) {
        line += numbers[pick(std::size(numbers))];
      } else {
        // A plain number of the list's own form.
        line += QByteArray::number(static_cast<int>(rng() % 40000) - 20000);
        if (pick(2)) line += "." + QByteArray::number(rng() % 1000);
      }
      line += ',';
    }
    line += names[pick(std::size(names))];
    SCOPED_TRACE(line.constData());
    CgkLine quick;
    const char *nb = nullptr, *ne = nullptr;
    const bool q = readPlainCgkLine(line.constData(), line.constData() + line.size(), quick, &nb, &ne);
    const std::optional<CgkLine> general = readCgkLine(line);
    if (!q) continue;
    ++taken;
    ASSERT_TRUE(general.has_value()) << "the quick reader took a line the general one refuses";
    EXPECT_EQ(quick.floor, general->floor);
    EXPECT_EQ(std::bit_cast<uint32_t>(quick.packed), std::bit_cast<uint32_t>(general->packed));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(std::bit_cast<uint32_t>(quick.v[k]), std::bit_cast<uint32_t>(general->v[k])) << k;
    EXPECT_EQ(fromCp932(QByteArray(nb, ne - nb)), general->name);
  }
  EXPECT_GT(taken, 1000) << "the quick reader saw lines of its own form";
}

// A full floor's extra lines are left out and noted; the other floors load.
TEST_F(CgkTest, AFloorHoldsAtMost3000) {
  QByteArray file;
  for (int i = 0; i < 3001; ++i) file += "1,1,0,0,0,0,0,0,0,0,\"p\"\r\n";
  file += "2,1,0,0,0,0,0,0,0,0,\"p\"\r\n1,1,0,0,0,0,0,0,0,0,\"p\"\r\n3,1,0,0,0,0,0,0,0,0,\"p\"\r\n";
  LoadReport report;
  loadPanelBytes(st, file, st.AppDir, report);
  EXPECT_TRUE(report.leftOut);
  EXPECT_EQ(st.CgPanelCnt(1), 3000);
  EXPECT_EQ(st.CgPanelCnt(2), 1);
  EXPECT_EQ(st.CgPanelCnt(3), 1);
}

// The fullest list the tables give, 2,999 panels on each of the five
// floors, each with numbers as long as the save writes them and a name as
// long as a path can be (4,095 bytes), as the save writes it, is read whole
// under the list's bound. The bound is the layout's sum, worked out here by
// hand: a wrong term in its formula moves the bound, never this list.
TEST_F(CgkTest, TheFullestListIsReadWhole) {
  // A line: the floor and its comma, nine numbers of 32 bytes with theirs,
  // a path of 4,096 bytes in quotes, CR LF; 2,999 lines on each of 5 floors.
  EXPECT_EQ(CgkMaxBytes, int64_t{65963005});  // 5 × 2,999 × (2 + 9 × 33 + 4,098 + 2)
  const QString name = u'\\' + QString(4094, u'n');
  for (int f = 1; f <= 5; ++f)
    for (int e = 1; e <= 2999; ++e)
      panel(f, e, 7, -999999, {-1.234567e-30f, -2.345678e-31f, -3.456789e-32f, -4.567891e-33f, -5.678912e-34f,
                              -6.789123e-35f, -7.891234e-36f, -8.912345e-37f}, name);
  const QByteArray list = buildCgk(st, st.AppDir);
  ASSERT_EQ(list.count('\n'), 5 * 2999);
  dir.write(QStringLiteral("AB.CGK"), list);
  AppState back;
  resetPanelTables(back);
  LoadReport report;
  loadPanelBytes(back, readFileBytes(dir.stored() + QStringLiteral("AB.CGK"), CgkMaxBytes), st.AppDir, report);
  EXPECT_FALSE(report.leftOut);
  for (int f = 1; f <= 5; ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(back.CgPanelCnt(f), 2999);
    EXPECT_TRUE(back.CgPanelFile(f, 2999) == name) << "the name";
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(back.CgPanelTbl(k, f, 2999), st.CgPanelTbl(k, f, 2999)) << k;
  }
}

TEST_F(CgkTest, WriteThenRead) {
  st.AppDir = QStringLiteral("\\opt\\hx\\");
  panel(1, 1, 7, 1200, {1.5f, -2, 3e-5f, 40000, 5, 6, 7, 8}, QStringLiteral("\\opt\\hx\\CG部品\\a.dxf"));
  panel(1, 3, 2, 25, {1, 2, 3, 4, 5, 6, 7, 8}, QStringLiteral("\\data\\b.bmp"));
  panel(4, 1, 6, -3, {1, 2, 3, 4, 5, 6, 7, 8}, QStringLiteral("\\opt\\hx\\col.bmp"));
  const QByteArray file = buildCgk(st, st.AppDir);
  AppState back;
  resetPanelTables(back);
  loadPanelBytes(back, file, st.AppDir);
  EXPECT_EQ(back.CgPanelCnt(1), 2);
  for (int k = 1; k <= 10; ++k) EXPECT_FLOAT_EQ(back.CgPanelTbl(k, 1, 1), st.CgPanelTbl(k, 1, 1)) << k;
  for (int k = 1; k <= 10; ++k) EXPECT_FLOAT_EQ(back.CgPanelTbl(k, 1, 2), st.CgPanelTbl(k, 1, 3)) << k;
  EXPECT_EQ(back.CgPanelFile(1, 1), st.CgPanelFile(1, 1));
  EXPECT_EQ(back.CgPanelFile(1, 2), st.CgPanelFile(1, 3));
  EXPECT_EQ(back.CgPanelFile(4, 1), st.CgPanelFile(4, 1));
  EXPECT_EQ(back.CgPanelTbl(10, 4, 1), -3);
}

}  // namespace
}  // namespace hx
