// The accessory code of the fittings panel and its table.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "stages/fittings/fuzoku.h"

namespace hx {
namespace {

TEST(FuzokuCode, ComposedFromTheBoxes) {
  const struct {
    std::array<int, 7> boxes;
    const char* code;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, "00000"}, {{1, 1, 0, 0, 0, 0, 0}, "11000"}, {{1, 0, 1, 0, 1, 0, 0}, "10140"},
      {{0, 0, 0, 1, 1, 0, 0}, "00030"}, {{0, 0, 0, 0, 1, 1, 1}, "00040"}, {{0, 0, 0, 0, 0, 1, 1}, "00050"},
      {{0, 0, 0, 0, 0, 0, 1}, "00060"}, {{2, 2, 2, 2, 2, 2, 2}, "00000"},  // grey boxes count as clear
      {{0, 1, 1, 0, 0, 0, 0}, "01100"},
  };
  for (const auto& c : cases) EXPECT_EQ(composeFuzokuCode(c.boxes), QLatin1String(c.code)) << c.code;
}

TEST(FuzokuCode, ShutterDigitFollowsTheSide) {
  const struct {
    const char* code;
    int side;
    const char* want;
  } cases[] = {
      {"00030", 0, "00010"}, {"00030", 1, "00030"}, {"00040", 0, "00040"}, {"00040", 1, "00020"},
      {"10140", 1, "10120"}, {"00050", 0, "00050"}, {"00060", 1, "00060"}, {"00000", 1, "00000"},
  };
  for (const auto& c : cases) EXPECT_EQ(normaliseShutter(QLatin1String(c.code), c.side), QLatin1String(c.want));
}

TEST(FuzokuCode, TableNumbers) {
  const struct {
    const char* code;
    int no;
  } cases[] = {
      {"00000", 1},  {"10000", 2},  {"11000", 16}, {"10120", 24}, {"00010", 5},  {"00030", 7},
      {"00160", 34}, {"01001", 36}, {"00004", 39}, {"00008", 43}, {"00009", 44},
      {"01100", 0},  {"01010", 0},  {"01030", 0},  {"11100", 0},  {"00005", 0},  {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FuzokuFind(QLatin1String(c.code)), c.no) << c.code;
  // Every entry has its own code and number; 14 and 40-42 have none.
  std::set<QString> codes;
  std::set<int> numbers;
  for (const FuzokuEntry& e : FuzokuTbl) {
    codes.insert(QLatin1String(e.code));
    numbers.insert(e.no);
    EXPECT_EQ(FuzokuFind(QLatin1String(e.code)), e.no);
  }
  EXPECT_EQ(codes.size(), 40u);
  EXPECT_EQ(numbers.size(), 40u);
  for (int no : {14, 40, 41, 42}) EXPECT_EQ(numbers.count(no), 0u) << no;
}

// The storm-shutter pocket digit 1 to 4 of each group runs through the four
// numbers listed for the group, and those numbers stand for nothing else.
TEST(FuzokuCode, StormShutterDigitsMapToTheirListedNumbers) {
  const struct {
    const char* first3;  // screen, grille, handrail
    int first;           // the number of pocket digit 1
  } groups[] = {{"000", 5}, {"100", 17}, {"101", 23}, {"001", 29}};
  std::map<int, QString> listed;
  for (const auto& g : groups)
    for (int d = 1; d <= 4; ++d) {
      const QString code = QLatin1String(g.first3) + QString::number(d) + u'0';
      EXPECT_EQ(FuzokuFind(code), g.first + d - 1) << code.toStdString();
      listed[g.first + d - 1] = code;
    }
  ASSERT_EQ(listed.size(), 16u);
  for (const FuzokuEntry& e : FuzokuTbl)
    if (listed.count(e.no)) {
      EXPECT_EQ(QLatin1String(e.code), listed[e.no]) << e.no;
    }
}

}  // namespace
}  // namespace hx
