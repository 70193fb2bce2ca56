/*
 * Draws the fittings stage's current opening and builds its prompt. TateguDsp reads entry CurStep
 * of CurFloor and rounds its ends to canvas units. It then calls the glyph routine for the entry's
 * kind in Copy mode and the given colour; other kinds draw nothing. tateguStateColour gives 12
 * when field 7 is above 1, 9 when it is negative, and 0 when it is 0 or 1.
 */
#include "stages/fittings/tategudsp.h"

#include "base/vb.h"
#include "canvas/glyphs.h"
#include "plan/planviews.h"
#include "plan/units.h"
#include "platform/mainframe.h"
#include "platform/picturebox.h"
#include "stages/fittings/fitstate.h"

namespace hx {

QString TateguPromptText(int cmd) {
  // Commands 0 to 2 each have their own word; 3 and any other value give 玄関袖.
  const QString word = cmd == 0   ? QStringLiteral("外部建具")
                       : cmd == 1 ? QStringLiteral("選択した内部建具")
                       : cmd == 2 ? QStringLiteral("選択した玄関戸・勝手口")
                                  : QStringLiteral("玄関袖");
  return QStringLiteral("◎") + word + QStringLiteral("に設定する建具を指示して下さい｡");
}

void TateguPrompt(const FittingsScope& st, MainFrame& frame) { frame.setMsg(TateguPromptText(st.CurCmd)); }

int tateguStateColour(int f7) { return f7 > 1 ? 12 : (f7 < 0 ? 9 : 0); }

void TateguDsp(const FittingsScope& st, PictureBox& pb, int colour) {
  pb.drawMode = DrawMode::Copy;
  const int f = st.CurFloor, e = st.CurStep;
  // The entry must exist up to field 8, otherwise nothing is drawn.
  if (!st.PlanElemTbl.has(8, f, e)) return;
  const double hw = WallGlyphHalf(st);
  const PlanElem o = planElem(st, f, e);
  int16_t x1 = canvasRounded(o.x1), y1 = canvasRounded(o.y1);
  const int x2 = canvasRounded(o.x2), y2 = canvasRounded(o.y2);
  switch (o.kind) {
    case ElemKind::Sash: HikiDsp(pb, x1, y1, x2, y2, o.f6, o.f7, hw, colour); break;
    case ElemKind::Door: DoorDsp(pb, x1, y1, x2, y2, o.f6, hw, colour, colour); break;
    case ElemKind::SlidingDoor: KatabikiDsp(pb, x1, y1, x2, y2, o.f6, hw, colour); break;
    case ElemKind::FixedWindow: FixDsp(pb, x1, y1, x2, y2, hw, colour); break;
    case ElemKind::Shutter: ShutterDsp(pb, x1, y1, x2, y2, hw, colour); break;
    // The folding door is sized by the module length rather than by the wall glyph's half width.
    case ElemKind::FoldingDoor: OriDoDsp(pb, x1, y1, x2, y2, o.f6, st.ModuleLen, colour, colour); break;
    default: break;
  }
}

}  // namespace hx
