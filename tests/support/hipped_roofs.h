// Roof lines of one hipped square roof of one module (960 units), for the
// benchmarks that fill every floor with roofs.
#pragma once

#include <cstdint>

#include "app/state.h"
#include "plan/planviews.h"

namespace hx::test {

// Four triangles from the eaves (height code e) to the apex (t), each of
// three lines (eave, hip, hip), stored after line n as roof r + 1 of floor f;
// stops at the table's end.
inline void addHippedRoof(AppState& st, int& n, int f, int r, int x, int y, int e, int t) {
  const int cx = x + 480, cy = y + 480;
  const int c[4][2] = {{x, y}, {x + 960, y}, {x + 960, y + 960}, {x, y + 960}};
  for (int k = 0; k < 4 && n < MaxRoofLines; ++k) {
    const int* a = c[k];
    const int* b = c[(k + 1) % 4];
    const int lines[3][7] = {{a[0], a[1], e, b[0], b[1], e, 1},
                             {b[0], b[1], e, cx, cy, t, 4},
                             {cx, cy, t, a[0], a[1], e, 4}};
    for (const auto& L : lines) {
      if (n >= MaxRoofLines) break;
      ++n;
      for (int q = 0; q < 6; ++q) st.RoofLineTbl(q + 1, n) = int16_t(L[q]);
      st.RoofLineTbl(7, n) = int16_t(100 * (r + 1) + L[6]);
      st.RoofLineTbl(8, n) = int16_t(f);
    }
  }
}

}  // namespace hx::test
