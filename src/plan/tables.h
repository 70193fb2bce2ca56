// The plan tables of all floors and the basic settings of the plan.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "base/vbarray.h"

namespace hx {

constexpr int Floors = 5;
constexpr int MaxPlanElems = 3000;   // per floor
constexpr int MaxKigoElems = 4500;   // per floor
constexpr int MaxRooms = 1000;       // per floor
constexpr int MaxRoofLines = 500;
constexpr int MaxTileLines = 1500;
constexpr int MaxCgPanels = 3000;    // entries 0-3000; at most 2999 used

// The shapes of the plan tables. Only the reset functions below size them.
namespace shape {
constexpr Range Floor{1, Floors};
constexpr Range PlanElemField{1, 9}, KigoElemField{1, 8}, RoomField{1, 8};
// Entries of a floor in a new plan; symbols have room for every element the
// stages admit.
constexpr Range PlanElemEntry{1, MaxPlanElems};
constexpr Range KigoElemEntry{1, MaxKigoElems + 10};
constexpr Range RoomEntry{1, MaxRooms};
// Entries of a floor once the drawing file is loaded: ten past the limits.
constexpr Range PlanElemLoaded{0, MaxPlanElems + 10};
constexpr Range KigoElemLoaded{0, MaxKigoElems + 10};
constexpr Range RoomLoaded{0, MaxRooms + 10};
constexpr Range PlanFlagItem{1, 15}, KihonSetItem{1, 15};
constexpr Range RoofLineField{1, 10}, RoofLine{1, MaxRoofLines};
constexpr Range TileLineField{1, 9}, TileLine{1, MaxTileLines};
constexpr Range RoofCntItem{0, 3};
constexpr Range CgPanelField{1, 14}, CgPanelEntry{0, MaxCgPanels};
}  // namespace shape

struct PlanTables {
  // Plan elements: field 1-9, floor 1-5, entry.
  VbArray<int16_t, 3> PlanElemTbl;
  VbArray<int16_t, 1> PlanElemCnt;  // floor 1-5: entries plus one
  // Symbol elements: field 1-8, floor 1-5, entry.
  VbArray<int16_t, 3> KigoElemTbl;
  VbArray<int16_t, 1> KigoElemCnt;  // floor 1-5: entries plus one
  // Rooms: field 1-8, floor 1-5, entry.
  VbArray<int16_t, 3> RoomTbl;
  VbArray<int16_t, 1> RoomCnt;      // floor 1-5: entries plus one
  VbArray<float, 1> FloorArea;      // floor 1-5, square metres
  int16_t ModuleLen = 1820;
  VbArray<int16_t, 1> PlanFlag;     // item 1-15; item 15 asks the save to tidy the walls
  VbArray<int16_t, 1> KihonSet;     // item 1-15
  float RoofHdrVal = 0;
  // Roof lines: field 1-10, line; tile lines: field 1-9, line.
  VbArray<int16_t, 2> RoofLineTbl;
  VbArray<int16_t, 2> RoofAuxTbl;
  // Item 1 roof lines plus one, 2 tile lines plus one, 3 next roof number.
  VbArray<int16_t, 1> RoofCnt;
  // CG panels: field 1-14, floor 1-5, entry 0-3000.
  VbArray<float, 3> CgPanelTbl;
  VbArray<QString, 2> CgPanelFile;  // floor 1-5, entry 0-3000
  VbArray<int16_t, 1> CgPanelCnt;   // floor 1-5: the true count
  // Set while a load is under way and left set when it failed: the tables
  // then hold part of a plan, and a save would write it over the plan's files.
  bool PlanLoadIncomplete = false;
  // The plan's files as this copy last loaded or saved them (the plan, as
  // its folder and name, a line per drawing, roof and panel file with its
  // numbers, and the bytes read or written, shared with what the load or
  // save held anyway): a save that finds them changed since asks before
  // replacing them. The bytes are always compared: equal numbers, size and
  // time may hide another copy's save.
  QString PlanFilesOf;
  QByteArray PlanFilesSeen;
  std::array<std::optional<QByteArray>, 3> PlanFilesBytes;
};

// The reset of every plan table but the basic settings: all of the above
// sized and empty, the counts at their start. Plan start calls it.
void resetPlanTables(PlanTables& t);
// The element, symbol and room entries, sized and empty: the new plan's
// shapes, or the loaded plan's (the load of the drawing file starts with this).
enum class EntryShape { NewPlan, Loaded };
void resetEntryTables(PlanTables& t, EntryShape shape);
// The basic settings KihonSet, sized and empty.
void resetKihonSet(PlanTables& t);
// The roof and tile lines, sized and empty, the reset every roof load does
// (defined with the roof file, recordfiles.cpp).
void resetRoofTables(PlanTables& t);
// The panel list, sized and empty, the reset every panel load does (defined
// with the panel file, cgkfile.cpp).
void resetPanelTables(PlanTables& t);

}  // namespace hx
