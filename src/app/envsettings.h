// The environment settings dialog as logic: the two data folders it shows,
// their repair when it loads, and their storing in "Zaduzer.isu".
#pragma once

#include <QString>

#include "app/state.h"
#include "base/paths.h"
#include "base/uiport.h"

namespace hx {

struct EnvSettingsForm {
  QString Text1;             // plan data folder
  QString Text2;             // scene folder
  // 取消; hidden while "Zaduzer.isu" is empty and may still be written (not
  // once the program folder was found in the run to take no file, nor after
  // a write of it failed).
  bool cancelVisible = true;
  QString listFolder;        // where the folder list starts (stored form); empty = current folder
};

// A stored folder as the dialog shows it: an empty text or one that is not an
// absolute path becomes the program folder; a missing final "\" is added.
QString envRepairFolder(const QString& value, const QString& appDir);

// Loading: appends the missing "\" to DataDir(1), reads the file (a missing
// one reads as empty) and repairs its first two values. On a program folder
// found in the run to take no file, the boxes show the folders in use
// instead: the file keeps none of them. A plan data folder that does not
// exist shows the box of failure 76 and leaves loading with both boxes
// empty.
EnvSettingsForm loadEnvSettings(AppState& st, UiPort& ui);

// 設定: writes both folders and takes them into DataDir. Returns true when
// the dialog closes. A plan data folder that is empty or does not exist is
// refused: saves would otherwise go to whatever the working folder is.
// A program folder that takes no file (a read-only install) keeps nothing:
// the folders are used for the run, and the box says they are not kept.
// Any other failed write keeps the folders as they were and offers 取消
// (`form.cancelVisible`), so the dialog can always be left.
bool commitEnvSettings(AppState& st, UiPort& ui, EnvSettingsForm& form);

}  // namespace hx
