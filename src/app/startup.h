// Start-up: the shared state gets its sizes and defaults and the program's
// settings files are read, created and repaired, in the program's fixed order.
#pragma once

#include <QString>
#include <QStringList>

#include "app/state.h"
#include "base/seqfile.h"
#include "base/uiport.h"

namespace hx {

// What start-up needs of the main window.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  // Shows the main window; its own load runs here.
  virtual void showMainWindow() = 0;
  // The menu state for no open plan (and the 3D output items hidden when the
  // program was started without a plan path).
  virtual void applyNoPlanMenus(bool hideSceneItems) = 0;
  // Opens the 3D view of the plan named on the command line.
  virtual void commandLineStart() = 0;
};

enum class StartupResult {
  Ready,      // the main window is up
  Stopped,    // a step failed and the user chose to leave after the window was shown
  Abandoned,  // no program folder: the program ends before the main window is shown
};

// The program folder: HALVEX_APPDIR when set (tests), else the executable's
// folder; in stored form, ending in "\".
QString findAppDir();

// The data files the program ships in its folder (stored names relative to
// it), and those of them missing from the folder `appDir`.
const QStringList& shippedDataFiles();
QStringList missingShippedFiles(const QString& appDir);
// Says once which shipped data files the program folder lacks (a folder set
// by HALVEX_APPDIR without them); nothing when every one is there.
void reportMissingShippedFiles(const QString& appDir, UiPort& ui);

// Sizes and first values of the plan tables, as start-up gives them.
void initPlanTables(PlanScope& st);
// Runs start-up from step 2 on (the single-instance test is the caller's).
StartupResult runStartup(AppState& st, UiPort& ui, StartupHost& host, const QString& appDir,
                         const QString& cmdLine);

// The single settings files, each a step of start-up; exposed for tests.
bool readRazivivFile(AppState& st, UiPort& ui);
bool readRorevazaFile(AppState& st, UiPort& ui);
bool readZaduzerFile(AppState& st, UiPort& ui);
// The longest "Zaduzer.isu" read: the two data folders as paths, and the
// thirteen items the environment settings read at most.
constexpr int64_t ZaduzerMaxBytes = seqFileBytes(0, 13);
// Writes "Zaduzer.isu" with the two data folders.
void writeZaduzerFile(const AppState& st);

}  // namespace hx
