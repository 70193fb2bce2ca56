// The shared editing state of the application shell: the program folder, the
// plan being edited, the stage and floor. Every layer reads it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <set>

namespace hx {

// The notes of unfinished writes left alone in a folder that the user was
// told of in this run, or answered いいえ about (src/plan/fileset.h): each
// is told once, and again only when it changes.
using ToldNotes = std::set<QString>;

struct ShellState {
  QString AppDir;                   // the program folder, ending in "\"
  std::array<QString, 11> DataDir;  // 1 plan data folder, 2 scene folder; 0 and 3-10 unused
  QString PlanName;                 // at most 6 characters; empty = no plan chosen
  int16_t CurStage = 99;            // 0-4 editing stages, 7 3D view, 9 build, 99 none
  int16_t CurFloor = 1;
  QString CmdLine;
  int16_t UnloadOk = 0;    // 1 while the program closes its own windows
  int16_t SakuzShown = 0;  // 1 while the canvas or the 3D window is loaded
  int16_t PanelNo = 0;     // the tool panel that is loaded, 0 none
  int16_t ReqMode = 0;     // request code shared by the save, load and roof steps
  int16_t EdgeKind = 0;    // edge kind of the roof line last picked; the basic settings dialog sets it too
  QString DlgAnswer;       // the answer of the small input dialogs
  // Folders (clean host paths) that took no new file in this run: the user
  // was told once that nothing is kept there (unwritable.h).
  QStringList UnwritableDirs;
  ToldNotes NotesTold;
};

}  // namespace hx
