// The 3D-CG settings files ("Raziviv.cgs", the plan's ".CGD") and the texture
// settings files ("Rorevaza.isu", the plan's ".CGT"), and their defaults.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "base/seqfile.h"

#include "base/errbox.h"
#include "cgsettings/cgstate.h"

namespace hx {

class SeqReader;
class SeqWriter;
class UiPort;
struct CgSettingsScope;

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

// The items of a texture settings file, in file order. A name stored relative
// ("\...") is made full under the program folder `appDir`, in every slot; a
// name stored in host form ("/...") comes back in the stored form.
void readTexSettings(SeqReader& r, CgState& cg, const QString& appDir, const ItemGuard& guard);
// Names under `appDirForRelative` (exactly that folder) are written relative
// to it ("\..."), when it is not empty; any other name beginning with "\" is
// written in host form, so that it is never taken for a relative one.
void writeTexSettings(SeqWriter& w, const CgState& cg, const QString& appDirForRelative = {});
// After a texture file: a single-slot group 0-12 without a name is off.
void switchOffUnnamedGroups(CgState& cg);

// The longest settings files, from their layouts: a CG settings file holds
// CgSwitch 0-27 and the 13 colours of CgColor (each a number line), a
// texture settings file TexOn 0-17 (number lines) and TexName 0-172 (paths).
constexpr int64_t CgFileMaxBytes = seqFileBytes(28 + 13 * 3, 0);
constexpr int64_t TexFileMaxBytes = seqFileBytes(18, 173);

// What a settings file that is no regular file (a folder, a FIFO, a socket)
// does to its reading, once its box has named it: the 3D view's settings
// stop there (the view does not open), the program's at start-up are read
// as saying nothing, so that the program starts.
enum class NotAFile { Leave, Skip };

// Opens a settings file as sequential text; a missing one is read as empty
// (the reader stays empty) and never created. A file longer than `maxBytes`
// (or no regular file, with NotAFile::Skip) is told once, naming it, and
// every setting keeps its value (the reader stays empty, `wasEmpty` false).
// False when the user chose to leave, or had to.
bool openSettingsFile(UiPort& ui, const QString& path, int64_t maxBytes, std::optional<SeqReader>& reader,
                      bool* wasEmpty = nullptr, NotAFile notAFile = NotAFile::Leave);

// The settings of a plan's scene, as the 3D view takes them when it opens:
// "Raziviv.cgs" and then the plan's ".CGD"; "Rorevaza.isu" (empty: every
// group on) and then the plan's ".CGT". Each file is read through settingsItemGuard. False
// when the user chose to leave (or the folder stayed in use). The plan's
// files are read by the load's own path (usePlanFolder, PlanUse::Scene3D):
// whole from one settled state
// (another host's unfinished write of them asked about first, a folder
// another copy holds told in use); read as they stood before such a write,
// `PlanSettingsHeld` says why, and they are never written.
bool readSceneSettings(CgSettingsScope& st, UiPort& ui);

}  // namespace hx
