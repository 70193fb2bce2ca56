// The floors both schedules walk.
#pragma once

#include "plan/tables.h"

namespace hx {

// Floors the schedules walk: KihonSet(9), or 3 when it lies outside 1-5.
int scheduleFloors(const PlanTables& t);

}  // namespace hx
