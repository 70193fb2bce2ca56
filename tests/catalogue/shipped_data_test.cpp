// The two symbol files the build generates into the program folder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include "base/paths.h"
#include "catalogue/preview.h"
#include "catalogue/symfile.h"

using namespace hx;

namespace {

// The program folder the build wrote into, in stored form with a trailing backslash.
QString appDir() { return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\'; }

// Checks the 60-entry name list of a symbol file: each entry's first two characters are its number
// (entry index 6 must read 07), and every name is unique, not blank and free of U+FFFD, the
// replacement character for undecodable bytes.
void expectNames(const QString& path) {
  ASSERT_TRUE(QFileInfo::exists(hostPath(path))) << "build the halvex_data target first: " << path.toStdString();
  const QStringList e = readSymbolEntries(path);
  ASSERT_EQ(e.size(), 60);
  QSet<QString> names;
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(e[i].left(2).toInt(), i + 1);
    const QString name = e[i].mid(2);
    EXPECT_FALSE(name.trimmed().isEmpty()) << i + 1;
    EXPECT_FALSE(name.contains(QChar(0xFFFD))) << i + 1;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 60) << "names are unique";
}

// Inclusive on both ends, so a point lying on the frame's far edge (x == w) still counts as
// inside.
bool inside(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x <= w && y <= h; }

}  // namespace

TEST(ShippedData, PlanSymbolsAreNamedFramedAndMadeOfElementKinds) {
  const QString path = muhDatPath(appDir());
  expectNames(path);
  // Four name records, then one 256-byte record per symbol: 4 + 60 = 64.
  EXPECT_EQ(QFileInfo(hostPath(path)).size(), 64 * 256);
  for (int s = 1; s <= 60; ++s) {
    std::vector<SymRow> rows = readMuhRows(path, s);
    ASSERT_GE(rows.size(), 2u) << s;
    const SymRow f = rows[0];
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 0);
    const int w = f[3], h = f[4];
    EXPECT_GE(w, 0);
    EXPECT_GE(h, 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const SymRow& r = rows[i];
      // The kind carries a base and a hundreds part; for example, 304 splits into base 4 and part
      // 3.
      const int base = r[5] % 100, bay = r[5] / 100;
      EXPECT_TRUE(base >= 1 && base <= 19) << s << " row " << i;
      EXPECT_TRUE(bay == 0 || bay == 3) << s << " row " << i;
      EXPECT_TRUE(inside(r[1], r[2], w, h)) << s << " row " << i;
      // Point kinds are checked only by their first point; every other kind also needs a second
      // point that lies inside the frame and differs from the first.
      const bool point = base == 3 || (base >= 9 && base <= 17 && base != 11);
      if (!point) {
        EXPECT_TRUE(inside(r[3], r[4], w, h)) << s << " row " << i;
        EXPECT_FALSE(r[1] == r[3] && r[2] == r[4]) << s << " row " << i;
      }
      if (base >= 12 && base <= 17) {
        EXPECT_TRUE(r[6] >= 10 && r[6] <= 999) << s;
      }
    }
    // Four turns give the symbol back and drop no row.
    std::vector<SymRow> t = rows;
    shiftMuhRows(t);
    for (int k = 0; k < 4; ++k) turnMuhRows(t);
    ASSERT_EQ(t.size(), rows.size()) << s;
    EXPECT_EQ(t[0], rows[0]) << s;
  }
}

TEST(ShippedData, CgSymbolsAreNamedFramedAndBuildFurniture) {
  const QString path = mulpDatPath(appDir());
  expectNames(path);
  // Four name records, then ten records per symbol: 4 + 60 × 10 = 604.
  EXPECT_EQ(QFileInfo(hostPath(path)).size(), 604 * 256);
  for (int s = 1; s <= 60; ++s) {
    const std::vector<SymRow> rows = readMulpRows(path, s);
    ASSERT_GE(rows.size(), 2u) << s;
    const SymRow f = rows[0];
    EXPECT_TRUE(f[7] >= 1 && f[7] <= 4) << s;
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 0);
    const int w = f[4], h = f[5];
    int built = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const SymRow& r = rows[i];
      EXPECT_TRUE(r[7] >= 1 && r[7] <= 6) << s << " row " << i;
      // Kinds 1-4 are read as two points with heights in fields 3 and 6; kinds 5 and 6 are read as
      // a circle with centre (r[1], r[2]) and radius r[3].
      if (r[7] <= 4) {
        EXPECT_TRUE(inside(r[1], r[2], w, h)) << s << " row " << i;
        EXPECT_TRUE(inside(r[4], r[5], w, h)) << s << " row " << i;
        // Heights in tens of millimetres must survive the 3D build's x 10.
        EXPECT_TRUE(r[3] >= 0 && r[3] <= 3276 && r[6] >= 0 && r[6] <= 3276) << s;
        // Counts rows of a kind other than 3 that have a nonzero height.
        if (r[7] != 3 && (r[3] || r[6])) ++built;
      } else {
        EXPECT_TRUE(inside(r[1] - r[3], r[2] - r[3], w, h) && inside(r[1] + r[3], r[2] + r[3], w, h))
            << s << " circle " << i;
        const int t = r[5] % 10;
        EXPECT_TRUE(t == 4 || t == 5) << s;
      }
    }
    EXPECT_GT(built, 0) << "symbol " << s << " builds nothing in 3D";
    // Scaled and turned four times, nothing is dropped.
    std::vector<SymRow> t = rows;
    // Only the row count is compared afterwards, because scaling changes the coordinates.
    scaleMulpRows(t, 1820);
    shiftMulpRows(t);
    for (int k = 0; k < 4; ++k) turnMulpRows(t);
    EXPECT_EQ(t.size(), rows.size()) << s;
  }
}
