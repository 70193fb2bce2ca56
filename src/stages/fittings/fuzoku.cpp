/*
 * Turns the accessory check boxes into a number. composeFuzokuCode builds a five-character code,
 * normaliseShutter rewrites its shutter digit by side, and FuzokuFind searches FuzokuTbl from the
 * start for the first entry whose code matches.
 */
#include "stages/fittings/fuzoku.h"

namespace hx {

const std::array<FuzokuEntry, 40> FuzokuTbl = {{
    {"00000", 1},  {"10000", 2},  {"00100", 3},  {"01000", 4},  {"00010", 5},  {"00020", 6},  {"00030", 7},
    {"00040", 8},  {"00050", 9},  {"00060", 10}, {"00001", 11}, {"00002", 12}, {"00003", 13}, {"10100", 15},
    {"11000", 16}, {"10010", 17}, {"10020", 18}, {"10030", 19}, {"10040", 20}, {"10050", 21}, {"10060", 22},
    {"10110", 23}, {"10120", 24}, {"10130", 25}, {"10140", 26}, {"10150", 27}, {"10160", 28}, {"00110", 29},
    {"00120", 30}, {"00130", 31}, {"00140", 32}, {"00150", 33}, {"00160", 34}, {"10001", 35}, {"01001", 36},
    {"10002", 37}, {"10003", 38}, {"00004", 39}, {"00008", 43}, {"00009", 44},
}};

int FuzokuFind(const QString& code) {
  for (const FuzokuEntry& e : FuzokuTbl)
    if (code == QLatin1String(e.code)) return e.no;
  // A code missing from the table, any other length included, gives 0.
  return 0;
}

QString composeFuzokuCode(const std::array<int, 7>& check) {
  QString c = QStringLiteral("00000");
  // The first three boxes set digits 0 to 2; a grey box (2) counts as clear.
  for (int k = 0; k < 3; ++k)
    if (check[static_cast<std::size_t>(k)] == 1) c[k] = u'1';
  // The first ticked storm shutter box wins.
  static const char16_t shutter[4] = {u'3', u'4', u'5', u'6'};
  for (int k = 0; k < 4; ++k)
    if (check[static_cast<std::size_t>(3 + k)] == 1) {
      // The shutter boxes 3 to 6 put '3' to '6' into digit 3, and digit 4 stays '0'. Ticks
      // {1,0,0,0,1,0,0} give "10040", which FuzokuFind turns into 20.
      c[3] = QChar(shutter[k]);
      break;
    }
  return c;
}

QString normaliseShutter(const QString& code, int side) {
  QString c = code;
  // Codes of any other length are returned unchanged.
  if (c.size() == 5) {
    if (c[3] == u'3' && side == 0) c[3] = u'1';
    else if (c[3] == u'4' && side == 1) c[3] = u'2';
  }
  return c;
}

}  // namespace hx
