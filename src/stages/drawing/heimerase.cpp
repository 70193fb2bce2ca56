#include "stages/drawing/heimerase.h"

#include "app/state.h"
#include "base/vb.h"
#include "canvas/glyphs.h"
#include "canvas/primitives.h"
#include "platform/picturebox.h"

namespace hx {

void heimEraseElem(const AppState& st, PictureBox& pb, int index, double w) {
  constexpr int White = 15;
  const int f = st.CurFloor;
  auto at = [&](int field) { return static_cast<int16_t>(roundEven(st.PlanElemTbl(field, f, index) / 10.0)); };
  int16_t x1 = at(1), y1 = at(2);
  const int16_t x2 = at(3), y2 = at(4);
  const int code = st.PlanElemTbl(6, f, index), depth = st.PlanElemTbl(7, f, index);
  const int M = st.ModuleLen;
  pb.drawMode = DrawMode::Copy;
  switch (st.PlanElemTbl(5, f, index) % 100) {
    case 1: case 18: KabeDsp(pb, st.CurStage, x1, y1, x2, y2, w, White); break;
    case 2: HikiDsp(pb, x1, y1, x2, y2, code, depth, w, White); break;
    case 3: HasiraDsp(pb, x1, y1, x2, y2, w, White, White); break;
    case 4: DoorDsp(pb, x1, y1, x2, y2, code, w, White, White); break;
    case 5: KatabikiDsp(pb, x1, y1, x2, y2, code, w, White); break;
    case 6: FixDsp(pb, x1, y1, x2, y2, w, White); break;
    case 7: ShutterDsp(pb, x1, y1, x2, y2, w, White); break;
    case 8: TareKabeDsp(pb, x1, y1, x2, y2, w, White); break;
    case 9: HanHasiraTDsp(pb, x1, y1, w, White); break;
    case 10: HanHasiraYDsp(pb, x1, y1, w, White); break;
    case 11: OriDoDsp(pb, x1, y1, x2, y2, code, M, White, White); break;
    case 12: HHasiraTDsp(pb, x1, y1, code, depth, M, White); break;
    case 13: HHasiraYDsp(pb, x1, y1, code, depth, M, White); break;
    case 14: KakuHasiraDsp(pb, x1, y1, code, depth, M, White); break;
    case 15: MaruHasiraDsp(pb, x1, y1, code, M, White); break;
    case 16: {
      RcHasiraDsp(pb, x1, y1, code, depth, M, White);
      // Its hatching has a colour of its own: cover the whole box as well.
      if (M == 0) break;
      const double a = static_cast<double>(code) / M * 48, b = static_cast<double>(depth) / M * 48;
      PBoxF(pb, roundEven(x1 - a) * 10, roundEven(y1 - b) * 10, roundEven(x1 + a) * 10, roundEven(y1 + b) * 10, White);
      break;
    }
    case 17: RcMaruHasiraDsp(pb, x1, y1, code, M, White); break;
    default: break;
  }
}

}  // namespace hx
