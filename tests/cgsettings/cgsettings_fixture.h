// A plan of two floors (the second without rooms) in a program folder of its
// own, the CG settings at their defaults, the main window model with scripted
// dialogs, and lookups of a dialog's controls by name.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <deque>
#include <optional>

#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "platform/filedialogs.h"
#include "support/app_env.h"

namespace hx::test {

class ScriptedDialogs : public DialogBackend {
 public:
  std::deque<std::optional<QString>> files;
  std::vector<FileDialogRequest> requests;
  std::deque<std::optional<uint32_t>> colours;
  std::optional<QString> fileDialog(const FileDialogRequest& req) override {
    requests.push_back(req);
    if (files.empty()) return std::nullopt;
    auto r = files.front();
    files.pop_front();
    return r;
  }
  std::optional<uint32_t> colorDialog(uint32_t, bool) override {
    if (colours.empty()) return std::nullopt;
    auto r = colours.front();
    colours.pop_front();
    return r;
  }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return std::nullopt; }
};

struct CgSettingsTest : ::testing::Test {
  AppEnv env;
  AppState& st = env.st;
  ScriptedDialogs dialogs;
  CgSettingsTest() {
    initCgState(st, st.AppDir);
    st.PlanName = QStringLiteral("P1");
    st.KihonSet(9) = 2;
    st.RoomCnt(1) = 3;
    st.RoomCnt(2) = 1;
    env.frame.CommonDialog1.setBackend(&dialogs);
    env.frame.LEADDlg1.setBackend(&dialogs);
  }
  // The items of a settings file, as text.
  std::vector<QString> items(const QString& name) {
    SeqReader r(st.AppDir + name);
    std::vector<QString> out;
    while (!r.atEnd()) {
      QString v;
      r.read(v);
      out.push_back(v);
    }
    return out;
  }
};

template <class T>
T* control(QWidget* w, const QString& name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}

}  // namespace hx::test
