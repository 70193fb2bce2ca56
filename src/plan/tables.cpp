/*
 * Sizes the plan tables to their fixed shapes and sets the counters to their empty start.
 */
#include "plan/tables.h"

namespace hx {

void resetEntryTables(PlanTables& t, EntryShape s) {
  const bool loaded = s == EntryShape::Loaded;
  // Loaded shapes start at entry 0 and reach ten past the limits; new plan shapes start at 1.
  t.PlanElemTbl.redim(shape::PlanElemField, shape::Floor, loaded ? shape::PlanElemLoaded : shape::PlanElemEntry);
  t.KigoElemTbl.redim(shape::KigoElemField, shape::Floor, loaded ? shape::KigoElemLoaded : shape::KigoElemEntry);
  t.RoomTbl.redim(shape::RoomField, shape::Floor, loaded ? shape::RoomLoaded : shape::RoomEntry);
}

void resetKihonSet(PlanTables& t) { t.KihonSet.redim(shape::KihonSetItem); }

void resetPlanTables(PlanTables& t) {
  t.PlanElemCnt.redim(shape::Floor);
  t.KigoElemCnt.redim(shape::Floor);
  t.RoomCnt.redim(shape::Floor);
  t.FloorArea.redim(shape::Floor);
  // A count of 1 means no entries, since each counter holds entries plus one.
  for (int f = 1; f <= Floors; ++f) t.PlanElemCnt(f) = t.KigoElemCnt(f) = t.RoomCnt(f) = 1;
  resetEntryTables(t, EntryShape::NewPlan);
  t.PlanFlag.redim(shape::PlanFlagItem);
  t.RoofCnt.redim(shape::RoofCntItem);
  for (int i = 1; i <= 3; ++i) t.RoofCnt(i) = 1;
  resetRoofTables(t);
  resetPanelTables(t);
}

}  // namespace hx
