// The accessory code of an exterior fitting: five digits composed from the
// panel's check boxes, and the table that turns a code into the number kept
// in field 6 of the opening.
#pragma once

#include <QString>
#include <array>

namespace hx {

struct FuzokuEntry {
  const char* code;
  int no;
};
// FuzokuTbl, entries 0-39.
extern const std::array<FuzokuEntry, 40> FuzokuTbl;

// The number of a code, 0 when the table lacks it.
int FuzokuFind(const QString& code);

// The code of the check boxes 網戸 ... ｼｬｯﾀｰ雨戸 (values 0, 1, 2; only 1 counts).
QString composeFuzokuCode(const std::array<int, 7>& check);

// The storm shutter digit of a code stored with side digit `side`: a left
// shutter ("3") on side 0 becomes "1", a right one ("4") on side 1 becomes "2".
QString normaliseShutter(const QString& code, int side);

}  // namespace hx
