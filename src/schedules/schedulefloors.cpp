/*
 * A missing or out-of-range floor count gives 3 floors.
 */
#include "schedules/schedulefloors.h"

#include "plan/planviews.h"

namespace hx {

int scheduleFloors(const PlanTables& t) {
  const int n = t.KihonSet.has(kihon::FloorCount) ? t.KihonSet(kihon::FloorCount) : 0;
  return n < 1 || n > Floors ? 3 : n;
}

}  // namespace hx
