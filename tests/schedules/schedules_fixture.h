// A plan of a few floors for the schedules, on the 1820 mm module, with a
// program folder and a plan folder of its own, a scripted UI and a small
// catalogue of fitting names written byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <array>
#include <map>
#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "base/cp932.h"
#include "platform/mainframe.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

class SchedulePlan : public ::testing::Test {
 protected:
  SchedulePlan() {
    initPlanTables(st);
    st.ModuleLen = 1820;
    st.KihonSet(9) = 2;
    st.AppDir = dir.stored();
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("TEST");
  }

  // Adds a plan element; returns its index.
  int elem(int x1, int y1, int x2, int y2, int kind, int f6 = 0, int f7 = 0, int f8 = 0, int floor = 1) {
    const int n = st.PlanElemCnt(floor);
    const std::array<int, 8> v{x1, y1, x2, y2, kind, f6, f7, f8};
    for (int k = 0; k < 8; ++k) st.PlanElemTbl(k + 1, floor, n) = static_cast<int16_t>(v[static_cast<size_t>(k)]);
    st.PlanElemCnt(floor) = static_cast<int16_t>(n + 1);
    return n;
  }
  // Adds a rectangle room (number code: letter × 10 + digit).
  void rect(int x1, int y1, int x2, int y2, int kind, int number = 0, int floor = 1) {
    room({x1, y1, x2, y2, kind, 0, 0, number}, floor);
  }
  // Adds a three-point room.
  void tri(int x1, int y1, int x2, int y2, int x3, int y3, int kind, int number = 0, int floor = 1) {
    room({x1, y1, x2, y2, kind, x3, y3, 10000 + number}, floor);
  }
  void room(const std::array<int, 8>& r, int floor = 1) {
    const int n = st.RoomCnt(floor);
    for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, floor, n) = static_cast<int16_t>(r[static_cast<size_t>(k)]);
    st.RoomCnt(floor) = static_cast<int16_t>(n + 1);
  }

  // "MUTGDAT.qzk" with eleven name records; slots not given stay blank.
  void catalogue(const std::map<int, QByteArray>& names) {
    QByteArray b(11 * 256, ' ');
    for (int r = 0; r < 11; ++r) b.replace(r * 256 + 252, 4, QByteArray(4, '\0'));
    for (const auto& [n, name] : names) b.replace(((n - 1) / 9) * 256 + ((n - 1) % 9) * 28, name.size(), name);
    dir.write(QStringLiteral("MUTGDAT.qzk"), b);
  }
  static QByteArray sjis(const char16_t* text) { return toCp932(QString::fromUtf16(text)); }

  QByteArray planFile(const char* ext) const { return dir.read(QStringLiteral("TEST") + QString::fromLatin1(ext)); }

  TempDir dir;
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
};

}  // namespace hx::test
