// Stored order of the rooms of each floor: by room kind, and within a kind the
// rooms without a usable number first, then by rising room number.
#pragma once

#include "plan/tables.h"

namespace hx {

// The label of a room for the ordering: 0 for no usable number, else
// letter index × 10 + digit (A0 = 10 ... H9 = 89), which orders as the room
// numbers do.
int roomLabel(int16_t kind, int16_t number);

// Sorts the rooms of floors 1 to KihonSet(9) (3 when outside 1 to 5). Floors
// where no room has a usable number keep their order; both groupings are
// stable.
void HeyaSort(PlanTables& t);

}  // namespace hx
