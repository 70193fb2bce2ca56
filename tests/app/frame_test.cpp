/*
 * Tests the main window's version captions, its menu tree and its no-plan menu state, then the
 * window placement file QZCG.siz. Each placement test works in a fresh TempDir: it writes or
 * prepares the file, reads it with readPlacement, and records any boxes in a ScriptedUi. Each read
 * field is optional and is compared against an expected value or -1 when unset.
 */
#include <gtest/gtest.h>

#include "app/placement.h"
#include "app/shell.h"
#include "platform/mainframe.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::ScriptedUi;
using hx::test::TempDir;

TEST(MainFrame, CaptionAndAboutTexts) {
  // The minor version is printed as two digits, so 5 shows as 05 while 41 stays 41.
  EXPECT_EQ(mainCaption(3, 41), QStringLiteral("Korvane　　 Ver 3.41"));
  EXPECT_EQ(mainCaption(3, 5), QStringLiteral("Korvane　　 Ver 3.05"));
  EXPECT_EQ(aboutVersion(3, 41), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 3.41"));
  EXPECT_EQ(aboutVersion(3, 5), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 3.05"));
  EXPECT_EQ(aboutCaption(), QStringLiteral("Korvaneのﾊﾞｰｼﾞｮﾝ情報"));
}

// The names must come out in this exact order, depth-first, with each parent just before its
// children.
TEST(MainFrame, MenuTreeHoldsEveryItemInOrder) {
  MenuModel m;
  QStringList names;
  for (const MenuItem& i : m.items()) names << i.name;
  EXPECT_EQ(names.join(u' '),
            QStringLiteral("Fmenu Fmenu1 A1 Fmenu2 Fmenu20 Fmenu21 Fmenu22 Fmenu23 Fmenu24 Fmenu3 AA Fmenu12 Fmenu6 "
                           "Fmenu8 Fmenu4 Fmenu5 Fmenu13 Fmenu7 A7 Fmenu14 Emenu Emenu1 A4 Emenu2 Emenu3 Vmenu Vmenu2 "
                           "Vmenu3 A6 Vmenu6 Vmenu7 AY Vmenu8 Smenu Smenu1 Smenu2 Tmenu Tmenu1 Tmenu2 T1 Tmenu3 Hmenu "
                           "Hmenu1 Hmenu3 AB Hmenu4 A5 Hmenu2"));
  EXPECT_EQ(m.item(QStringLiteral("Fmenu14")).caption, QStringLiteral("Korvaneの終了"));
  EXPECT_EQ(m.item(QStringLiteral("Fmenu24")).parent, QStringLiteral("Fmenu2"));
}

// With no plan, applying true disables the plan items and hides the others, while Fmenu1 and
// Fmenu14 stay enabled. The counter checks that onChange fired at least once.
TEST(MainFrame, NoPlanMenuState) {
  MainFrame f;
  int changes = 0;
  f.menus.onChange = [&](const QString&) { ++changes; };
  applyNoPlanMenus(f, true);
  for (const char* n : {"Fmenu2", "Fmenu3", "Emenu1", "Emenu2", "Emenu3", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7"})
    EXPECT_FALSE(f.menus.enabled(QString::fromLatin1(n))) << n;
  for (const char* n : {"AA", "Fmenu12", "Fmenu13", "Fmenu4", "Fmenu5", "Fmenu6", "Fmenu8", "Fmenu7"})
    EXPECT_FALSE(f.menus.visible(QString::fromLatin1(n))) << n;
  EXPECT_TRUE(f.menus.enabled(QStringLiteral("Fmenu1")));
  EXPECT_TRUE(f.menus.enabled(QStringLiteral("Fmenu14")));
  EXPECT_GT(changes, 0);
  // A separate frame checks that false leaves Fmenu6 visible.
  MainFrame g;
  applyNoPlanMenus(g, false);
  EXPECT_TRUE(g.menus.visible(QStringLiteral("Fmenu6")));
}

// A field is kept only when it is a number under its own condition. A state of 5 is dropped, a
// height of 0 drops the height but keeps the width, and 20.6 rounds to 21. 1E+30 and 16777217 are
// clamped to ±16777216. A non-number gives one box and stops the reading, so 20 after x is not
// read.
TEST(Placement, ValuesAreUsedOnlyUnderTheirConditions) {
  const struct {
    const char* file;
    int state, top, left, height, width;  // -1: not used
    size_t boxes;
  } cases[] = {
      {"", -1, -1, -1, -1, -1, 0},
      {" 0 \r\n 100 \r\n 200 \r\n 6780 \r\n 8985 \r\n", 0, 100, 200, 6780, 8985, 0},
      {" 2 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n", 2, 1, 2, 3, 4, 0},
      {" 0 \r\n 10 \r\n 20 \r\n", 0, 10, 20, -1, -1, 0},
      {" 0 \r\n 10 \r\n 20 \r\n 0 \r\n 5000 \r\n", 0, 10, 20, -1, 5000, 0},
      {" 5 \r\n-30 \r\n 20.6 \r\n", -1, -30, 21, -1, -1, 0},
      // A large screen's window beyond 16 bits, and values beyond the file's
      // range, are taken quietly, the latter brought into it.
      {" 2 \r\n 40000 \r\n-600 \r\n 30000 \r\n 45000 \r\n", 2, 40000, -600, 30000, 45000, 0},
      {" 1E+30 \r\n-1E+30 \r\n 1E+30 \r\n 1E+30 \r\n 16777217 \r\n", -1, -16777216, 16777216, 16777216,
       16777216, 0},
      {" 0 \r\n x \r\n 20 \r\n", 0, -1, -1, -1, -1, 1},  // no number: box, then the reading stops
  };
  for (const auto& c : cases) {
    TempDir dir;
    // An empty file text means no file is written, which tests the missing-file path.
    if (*c.file) dir.write("QZCG.siz", c.file);
    ScriptedUi ui;
    const Placement p = readPlacement(dir.stored() + "QZCG.siz", ui);
    // Maps an empty optional to -1 so it can be compared with the table.
    auto v = [](const auto& o) { return o ? int{*o} : -1; };
    EXPECT_EQ(v(p.state), c.state) << c.file;
    EXPECT_EQ(v(p.top), c.top) << c.file;
    EXPECT_EQ(v(p.left), c.left) << c.file;
    EXPECT_EQ(v(p.height), c.height) << c.file;
    EXPECT_EQ(v(p.width), c.width) << c.file;
    EXPECT_EQ(ui.boxes.size(), c.boxes) << c.file;
    // Reading must never create the file when it is missing.
    EXPECT_EQ(dir.exists("QZCG.siz"), *c.file != '\0');  // never created by the read
  }
}

TEST(Placement, WrittenInThePrintFormAndReadBack) {
  TempDir dir;
  writePlacement(dir.stored() + "QZCG.siz", 0, 1500, 2250.5, 6780, 8985);
  EXPECT_EQ(dir.read("QZCG.siz"), QByteArray(" 0 \r\n 1500 \r\n 2250.5 \r\n 6780 \r\n 8985 \r\n"));
  ScriptedUi ui;
  const Placement p = readPlacement(dir.stored() + "QZCG.siz", ui);
  EXPECT_EQ(*p.left, 2250);  // rounded half to even
  EXPECT_EQ(*p.width, 8985);
}

// What the exit writes, the next start reads without a word: a window larger
// than 16 bits of twips (3000 x 2000 pixels), and one beyond the file's range,
// which is written within it (the reading would bring it in quietly too).
TEST(Placement, WhatIsWrittenIsReadBackWithoutABox) {
  // In the second case, each value is clamped and printed with seven significant digits as
  // 1.677722E+07. The reader brings that back to ±PlacementLimit without a box.
  const struct {
    double top, left, height, width;
    const char* file;
    int32_t readTop, readLeft, readHeight, readWidth;
  } cases[] = {
      {-150, 45000, 30000, 45000, " 2 \r\n-150 \r\n 45000 \r\n 30000 \r\n 45000 \r\n", -150, 45000, 30000, 45000},
      {-1e9, 1e9, 4e9, 1e12, " 2 \r\n-1.677722E+07 \r\n 1.677722E+07 \r\n 1.677722E+07 \r\n 1.677722E+07 \r\n",
       -PlacementLimit, PlacementLimit, PlacementLimit, PlacementLimit},
  };
  for (const auto& c : cases) {
    TempDir dir;
    writePlacement(dir.stored() + "QZCG.siz", 2, c.top, c.left, c.height, c.width);
    EXPECT_EQ(dir.read("QZCG.siz").toStdString(), c.file);
    ScriptedUi ui;
    const Placement p = readPlacement(dir.stored() + "QZCG.siz", ui);
    // The file text is streamed so a failing case shows exactly what was written.
    EXPECT_TRUE(ui.boxes.empty()) << dir.read("QZCG.siz").toStdString();
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.top, c.readTop);
    EXPECT_EQ(p.left, c.readLeft);
    EXPECT_EQ(p.height, c.readHeight);
    EXPECT_EQ(p.width, c.readWidth);
  }
}
