#include "stages/fittings/tategudsp.h"

#include <cmath>

#include "app/mainframe.h"
#include "app/state.h"
#include "base/vb.h"
#include "canvas/glyphs.h"
#include "platform/picturebox.h"

namespace hx {

QString TateguPromptText(int cmd) {
  const QString word = cmd == 0   ? QStringLiteral("外部建具")
                       : cmd == 1 ? QStringLiteral("選択した内部建具")
                       : cmd == 2 ? QStringLiteral("選択した玄関戸・勝手口")
                                  : QStringLiteral("玄関袖");
  return QStringLiteral("◎") + word + QStringLiteral("に設定する建具を指示して下さい｡");
}

void TateguPrompt(const AppState& st, MainFrame& frame) { frame.setMsg(TateguPromptText(st.CurCmd)); }

int tateguStateColour(int f7) { return f7 > 1 ? 12 : (f7 < 0 ? 9 : 0); }

void TateguDsp(const AppState& st, PictureBox& pb, int colour) {
  pb.drawMode = DrawMode::Copy;
  const int f = st.CurFloor, e = st.CurStep;
  if (!st.PlanElemTbl.has(8, f, e)) return;
  const double hw = std::floor(96.0 / st.ModuleLen * st.KihonSet(8)) / 2 + 0.1;
  const auto& t = st.PlanElemTbl;
  int16_t x1 = static_cast<int16_t>(roundEven(t(1, f, e) / 10.0));
  int16_t y1 = static_cast<int16_t>(roundEven(t(2, f, e) / 10.0));
  const int x2 = static_cast<int>(roundEven(t(3, f, e) / 10.0));
  const int y2 = static_cast<int>(roundEven(t(4, f, e) / 10.0));
  const int f6 = t(6, f, e), f7 = t(7, f, e);
  switch (imod(static_cast<int64_t>(t(5, f, e)), 100)) {
    case 2: HikiDsp(pb, x1, y1, x2, y2, f6, f7, hw, colour); break;
    case 4: DoorDsp(pb, x1, y1, x2, y2, f6, hw, colour, colour); break;
    case 5: KatabikiDsp(pb, x1, y1, x2, y2, f6, hw, colour); break;
    case 6: FixDsp(pb, x1, y1, x2, y2, hw, colour); break;
    case 7: ShutterDsp(pb, x1, y1, x2, y2, hw, colour); break;
    case 11: OriDoDsp(pb, x1, y1, x2, y2, f6, st.ModuleLen, colour, colour); break;
    default: break;
  }
}

}  // namespace hx
