// The 3D-CG switches, colours and texture tables.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "base/vbarray.h"

namespace hx {

struct CgState {
  VbArray<int16_t, 1> CgSwitch;  // 0-27
  VbArray<float, 2> CgColor;     // colour 0-12, component 0-2 (red, green, blue)
  VbArray<QString, 1> TexName;   // 0-172
  VbArray<int16_t, 1> TexOn;     // 0-17
  VbArray<int16_t, 1> TexSize;   // 0-172
  VbArray<QString, 1> TexLoaded; // 0-999
  QString TexConvSrc;  // the picture the texture conversion loaded last in this run
  QString TexConvSrcDir;
  QString TexConvDstDir;
  VbArray<float, 2> ViewSave;    // 0-5, 0-2
  int16_t ViewRestore = 0;
  int16_t CgBaseHeight = 0;
  // Why the plan's settings in the tables were read as they stood before
  // another's write of them left unfinished (fileset.h readFilesOfUse):
  // such settings are used, never written over that write. Empty: read whole.
  QString PlanSettingsHeld;
};

}  // namespace hx
