// The settings file readers and `val` driven with arbitrary bytes: shared by
// the fuzz targets and by the test that replays the kept findings. Each file
// is read the way start-up reads it, from a file in a folder of its own; a
// reader may show at most one data-error box per file.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/placement.h"
#include "app/startup.h"
#include "app/state.h"
#include "base/paths.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "cgsettings/cgfiles.h"

namespace hx::fuzz {

// Answers every box with OK and counts them.
class CountingUi : public UiPort {
 public:
  int boxes = 0;
  int msgBox(const QString&, int, const QString&) override {
    ++boxes;
    return mb::Ok;
  }
  void beep() override {}
  Pointer pointer() const override { return Pointer::Default; }
  void setPointer(Pointer) override {}
  void setMainEnabled(bool) override {}
  QString inputDialog(const QString&, const QString&, const QString&) override { return {}; }
};

// The program folder of the readers, made once.
inline const QTemporaryDir& settingsFolder() {
  static QTemporaryDir* dir = new QTemporaryDir;
  return *dir;
}

inline QString settingsAppDir() { return storedPath(settingsFolder().path()) + u'\\'; }

inline void putSettingsFile(const char* name, const uint8_t* data, size_t size) {
  QFile f(settingsFolder().filePath(QString::fromLatin1(name)));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

// The rule every settings reader keeps: one box at most for a file.
inline void oneBoxAtMost(const CountingUi& ui) {
  if (ui.boxes > 1) std::abort();
}

inline void razivivFile(const uint8_t* data, size_t size) {
  putSettingsFile("Raziviv.cgs", data, size);
  AppState st;
  st.AppDir = settingsAppDir();
  initCgState(st, st.AppDir);
  CountingUi ui;
  readRazivivFile(st, ui);
  oneBoxAtMost(ui);
}

inline void rorevazaFile(const uint8_t* data, size_t size) {
  putSettingsFile("Rorevaza.isu", data, size);
  AppState st;
  st.AppDir = settingsAppDir();
  initCgState(st, st.AppDir);
  CountingUi ui;
  readRorevazaFile(st, ui);
  oneBoxAtMost(ui);
}

inline void zaduzerFile(const uint8_t* data, size_t size) {
  putSettingsFile("Zaduzer.isu", data, size);
  AppState st;
  st.AppDir = settingsAppDir();
  CountingUi ui;
  readZaduzerFile(st, ui);
  oneBoxAtMost(ui);
}

inline void placementFile(const uint8_t* data, size_t size) {
  putSettingsFile("QZCG.siz", data, size);
  CountingUi ui;
  (void)readPlacement(settingsAppDir() + QStringLiteral("QZCG.siz"), ui);
  oneBoxAtMost(ui);
}

// `val` of the bytes as Latin-1 text, and the number texts of what it reads.
inline void valText(const uint8_t* data, size_t size) {
  const double v = val(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  (void)numText(v);
  (void)numText(v, SingleDigits);
  QByteArray out;
  appendWriteNum(out, v, SingleDigits);
}

}  // namespace hx::fuzz
