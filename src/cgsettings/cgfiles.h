// The 3D-CG settings files ("Raziviv.cgs", the plan's ".CGD") and the texture
// settings files ("Rorevaza.isu", the plan's ".CGT"), and their defaults.
#pragma once

#include <QString>
#include <functional>

#include "base/errbox.h"
#include "cgsettings/cgstate.h"

namespace hx {

class SeqReader;
class SeqWriter;

// Sizes the tables of CgState and gives CgSwitch and CgColor their defaults.
void initCgState(CgState& cg, const QString& appDir);
void setCgSwitchDefaults(CgState& cg);
void setCgColorDefaults(CgState& cg);

// Each item is read through an ItemGuard (base/errbox.h): it decides how a
// bad value is reported; settingsItemGuard is the rule of every settings file.

// The items of a CG settings file, in file order, each only while the file
// has items left.
void readCgSettings(SeqReader& r, CgState& cg, const ItemGuard& guard);
void writeCgSettings(SeqWriter& w, const CgState& cg);

// The items of a texture settings file, in file order.
void readTexSettings(SeqReader& r, CgState& cg, const ItemGuard& guard);
// Names under `appDirForRelative` are written relative to it ("\..."), when
// it is not empty.
void writeTexSettings(SeqWriter& w, const CgState& cg, const QString& appDirForRelative = {});
// After a texture file: a single-slot group 0-12 without a name is off.
void switchOffUnnamedGroups(CgState& cg);

}  // namespace hx
