/*
 * Reorders each floor's room entries in place: every room's eight fields are copied out, given a
 * kind group and a number label, stably sorted and written back over the same entries.
 */
#include "plan/roomsort.h"

#include <algorithm>
#include <array>
#include <vector>

#include "plan/planviews.h"

namespace hx {

int roomLabel(int16_t kind, int16_t number) {
  const int a = roomNumberCode(number);  // keeps the sign
  const int letter = roomLetter(a);
  const int digit = roomDigit(a);
  // Kinds outside 1 to 21 and letters outside 1 to 8 get 0; letter 3 with digit 5 gives 35.
  if (kind < 1 || kind > 21 || letter < 1 || letter > 8) return 0;
  return letter * 10 + digit;
}

void HeyaSort(PlanTables& t) {
  int nf = t.KihonSet(9);
  if (nf < 1 || nf > 5) nf = 3;
  for (int f = 1; f <= nf; ++f) {
    if (!t.RoomCnt.has(f) || t.RoomCnt(f) < 2) continue;
    // Never past the table, whatever the counter says.
    const int n = std::min<int>(t.RoomCnt(f) - 1, t.RoomTbl.hi(2));
    if (n < 1 || !t.RoomTbl.has(1, f, 1)) continue;
    struct Room {
      std::array<int16_t, 8> v;
      int group;  // kinds 1 to 21 in order, every other kind after them
      int label;
    };
    std::vector<Room> rooms(static_cast<size_t>(n));
    bool numbered = false;
    for (int e = 1; e <= n; ++e) {
      Room& r = rooms[static_cast<size_t>(e - 1)];
      for (int k = 1; k <= 8; ++k) r.v[static_cast<size_t>(k - 1)] = t.RoomTbl(k, f, e);
      const int16_t kind = r.v[4];
      r.group = kind >= 1 && kind <= 21 ? kind : 22;
      r.label = roomLabel(kind, r.v[7]);
      numbered = numbered || r.label != 0;
    }
    // A floor without any usable number keeps its order.
    if (!numbered) continue;
    // Being stable, rooms with equal group and label, such as all unnumbered rooms of one kind,
    // keep their stored order.
    std::stable_sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) {
      return a.group != b.group ? a.group < b.group : a.label < b.label;
    });
    for (int e = 1; e <= n; ++e)
      for (int k = 1; k <= 8; ++k) t.RoomTbl(k, f, e) = rooms[static_cast<size_t>(e - 1)].v[static_cast<size_t>(k - 1)];
  }
}

}  // namespace hx
