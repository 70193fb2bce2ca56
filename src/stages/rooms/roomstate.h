// State of the room stage that its panel holds and its executor reads when an
// input completes; and the scope the room stage works on.
#pragma once

#include <QString>
#include <cstdint>

#include "canvas/canvasscope.h"

namespace hx {

struct RoomStageState {
  // The panel's mode buttons: 0 room names, 1 stairs, 2 deletion, 3 room numbers.
  int16_t HeyaMode = 0;
  bool HeyaLetters = true;      // 室文字 "あり"
  bool HeyaTriangle = false;    // 入力 "三角" (else "対角")
  int16_t HeyaRoomIdx = 0;      // the room list, 0-19
  int16_t HeyaStairShape = 0;   // the selected stair picture, 0-5
  int16_t HeyaStairDir = 0;     // 0 "上り", 1 "下り"
  QString HeyaStepText = QStringLiteral("1");  // the 段目 box
  int16_t HeyaRoomNoIdx = 0;    // the room-number list, 0 "なし", 1-72 "Ａ１"-"Ｈ９"
};

// The part of the shared state the rooms stage works on.
struct RoomScope : virtual CanvasScope, virtual RoomStageState {
  HX_COPY_ONLY(RoomScope)
};

}  // namespace hx
