// Fixtures of the plan store tests: file images written byte by byte, and a
// state with the tables as start-up leaves them.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "app/startup.h"
#include "app/state.h"
#include "plan/cgkfile.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

// A 256-byte record of the plan files: value i (1-9) of item j (1-14) at
// byte 2 × ((i − 1) + 9 × (j − 1)), little-endian.
struct Rec {
  QByteArray b = QByteArray(256, '\0');
  Rec& set(int i, int j, int v) {
    const int o = 2 * ((i - 1) + 9 * (j - 1));
    b[o] = static_cast<char>(v & 0xFF);
    b[o + 1] = static_cast<char>((v >> 8) & 0xFF);
    return *this;
  }
  // Values 1.. of item j.
  Rec& item(int j, std::initializer_list<int> values) {
    int i = 1;
    for (int v : values) set(i++, j, v);
    return *this;
  }
};

inline QByteArray records(std::initializer_list<Rec> recs) {
  QByteArray out;
  for (const Rec& r : recs) out.append(r.b);
  return out;
}

// Value i of item j of record n (from 1) of a file image.
inline int D(const QByteArray& file, int n, int i, int j) {
  const int o = 256 * (n - 1) + 2 * ((i - 1) + 9 * (j - 1));
  return static_cast<int16_t>(static_cast<uint8_t>(file[o]) | (static_cast<uint8_t>(file[o + 1]) << 8));
}

inline bool allZero(const QByteArray& file, int n) {
  for (int k = 0; k < 256; ++k)
    if (file[256 * (n - 1) + k] != '\0') return false;
  return true;
}

// A 42-byte index entry.
inline QByteArray idxEntry(char used, const char* name6, int floors, int structure, int module, int scale,
                           const char* date6, const char* parts23) {
  QByteArray e;
  e.append(used);
  e.append(name6, 6);
  e.append(static_cast<char>(floors));
  e.append(static_cast<char>(structure));
  e.append(static_cast<char>(module & 0xFF));
  e.append(static_cast<char>((module >> 8) & 0xFF));
  e.append(static_cast<char>(scale & 0xFF));
  e.append(static_cast<char>((scale >> 8) & 0xFF));
  e.append(date6, 6);
  e.append(parts23, 23);
  return e;
}
inline const char* const NoParts = "00000000000000000000000";
inline const char* const Part1 = "10000000000000000000000";
inline const char* const Parts12 = "11000000000000000000000";
inline QByteArray freeEntry() { return idxEntry('0', "      ", 0, 0, 0, 0, "000000", NoParts); }
inline QByteArray erasedEntry() { return idxEntry('0', "      ", 0, 0, 0, 0, "      ", NoParts); }
inline QByteArray idxRecord(std::initializer_list<QByteArray> entries, const QByteArray& tail = QByteArray(4, '\0')) {
  QByteArray r;
  for (const QByteArray& e : entries) r.append(e);
  while (r.size() < 252) r.append(freeEntry());
  r.append(tail);
  return r;
}

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initPlanTables(st);
    resetPanelTables(st);
    st.AppDir = QStringLiteral("\\prog\\");
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("AB");
  }
  AppState st;
  ScriptedUi ui;
  TempDir dir;
};

}  // namespace hx::test
