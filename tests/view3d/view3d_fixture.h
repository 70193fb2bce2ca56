// A 3D view over a one-room plan with scripted windows: the settings dialog
// answers as told, the outputs' windows record what they were asked.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "app/startup.h"
#include "app/state.h"
#include "cgsettings/cgfiles.h"
#include "plan/cgkfile.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "view3d/outputs.h"
#include "view3d/view3d.h"

namespace hx::test {

// Stands in for both host interfaces at once: each override counts its call or records its
// arguments, so a test checks what the view and the outputs asked for; `view` and `st` must be set
// before any override that uses them runs, which the fixture's SetUp does.
class FakeViewHost : public View3dHost, public OutputHost {
 public:
  View3d* view = nullptr;
  rm::Host* surfaceHost = nullptr;
  AppState* st = nullptr;
  // settingsDialog takes one answer from the front per call; once the queue is empty every call
  // answers true.
  std::deque<bool> confirm;  // settings dialog answers
  int opened = 0, closed = 0, dialogs = 0, progressOpen = 0, progressClosed = 0, outputs = 0;
  std::optional<bool> navigation;
  int speedValue = 5;
  bool house = true;
  cg::SilentProgress silent;
  // The build's progress window (the program's pumps through the UI port).
  cg::BuildProgress* progress = &silent;

  // Calls back into the view as loaded windows would, so `view` must point at a live View3d here.
  void openWindows() override {
    ++opened;
    view->windowLoaded();
    view->panelLoaded();
  }
  void closeWindows() override { ++closed; }
  rm::Host* surface() override { return surfaceHost; }
  void showNavigation(bool on) override { navigation = on; }
  cg::BuildProgress* openProgress() override {
    ++progressOpen;
    return progress;
  }
  void closeProgress() override { ++progressClosed; }
  // A true answer stores 9 in CurStage, a false one 7; with confirm = {false, true} the first call
  // stores 7, the second 9, and a third (queue empty) 9 again.
  void settingsDialog() override {
    ++dialogs;
    bool ok = confirm.empty() ? true : confirm.front();
    if (!confirm.empty()) confirm.pop_front();
    st->CurStage = ok ? 9 : 7;
  }
  void outputsEnabled() override { ++outputs; }
  int speed() const override { return speedValue; }
  bool turnHouse() const override { return house; }

  // Outputs.
  float format = 2;
  std::vector<QString> progressTexts;
  // Both askXFormat and xProgressShow append here, so one save that asks the format and shows
  // progress adds its path twice.
  std::vector<QString> shownPaths;  // the confirmation's and the progress window's path
  bool xShown = false;
  bool starts = true;
  struct Started {
    QString program;
    QStringList args;
    QString dir;
  };
  std::vector<Started> started;
  std::vector<QString> printed;
  float askXFormat(const QString& path) override {
    shownPaths.push_back(path);
    return format;
  }
  void xProgressShow(const QString& path) override {
    shownPaths.push_back(path);
    xShown = true;
  }
  // The two lines are joined with '|' so a test can split them again with section.
  void xProgressText(const QString& l3, const QString& l2) override { progressTexts.push_back(l3 + u'|' + l2); }
  void xProgressHide() override { xShown = false; }
  // Every request is kept; `starts` alone decides whether it counts as started.
  bool startProgram(const QString& program, const QStringList& args, const QString& dir) override {
    started.push_back({program, args, dir});
    return starts;
  }
  void refresh3d() override {}
  std::function<void(const QString&)> onPrint;
  QString pdfProposal;
  // Records the file and keeps the proposal before onPrint runs, so onPrint already sees them.
  void printDialog(const QString& file, const QString& proposal) override {
    printed.push_back(file);
    pdfProposal = proposal;
    if (onPrint) onPrint(file);
  }
};

class ScriptedFiles : public DialogBackend {
 public:
  std::deque<std::optional<QString>> files;
  std::vector<FileDialogRequest> requests;
  // Every request is logged first; an empty queue cancels, a queued nullopt cancels and is used
  // up, and a queued text is returned and used up.
  std::optional<QString> fileDialog(const FileDialogRequest& req) override {
    requests.push_back(req);
    if (files.empty()) return std::nullopt;
    // Taken out as a plain text: GCC warns of a moved-from optional text.
    const bool cancel = !files.front();
    const QString r = cancel ? QString() : *files.front();
    files.pop_front();
    if (cancel) return std::nullopt;
    return r;
  }
  // The colour and printer dialogs always answer as cancelled.
  std::optional<uint32_t> colorDialog(uint32_t, bool) override { return std::nullopt; }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return std::nullopt; }
};

// Members are built in declaration order, so ui, st, frame and host exist before view and outputs,
// which take references to them.
struct View3dFixture : testing::Test {
  ScriptedUi ui;
  AppState st;
  MainFrame frame;
  ScriptedFiles files;
  FakeViewHost host;
  View3d view{st, ui, host};
  SceneOutputs outputs{st, ui, frame, view, host};
  TempDir app;

  void SetUp() override {
    host.view = &view;
    host.st = &st;
    frame.CommonDialog1.setBackend(&files);
    initPlanTables(st);
    resetPanelTables(st);
    st.AppDir = app.stored();
    initCgState(st, st.AppDir);
    st.PlanName = QStringLiteral("TEST");
    st.KihonSet(1) = 500;
    st.KihonSet(2) = 3000;
    st.KihonSet(8) = 105;
    st.KihonSet(9) = 1;
    const int16_t room[8] = {0, 0, 4800, 0, 2, 0, 4800, 10011};
    for (int k = 0; k < 8; ++k) st.RoomTbl(k + 1, 1, 1) = room[k];
    // Together with the RoomTbl row above, this is the one-room plan every test builds from.
    st.RoomCnt(1) = 2;
    // The tables as they stand are the plan.
    view.reload = [](SceneScope&, UiPort&) { return true; };
  }
};

}  // namespace hx::test
