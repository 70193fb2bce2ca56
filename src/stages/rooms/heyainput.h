// The executor of the room and stair stage: one completed click input of the
// canvas becomes rooms, their marks, tatami lines and name letters, room
// numbers, a stair, or a deletion by region.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace hx {

struct RoomScope;
class UiPort;

// How the executor reaches the canvas. Each hook may be empty (nothing drawn).
struct HeyaView {
  std::function<void()> heyaDsp;      // draw room record CurStep of CurFloor
  std::function<void()> kigoElemDsp;  // draw symbol element CurStep of CurFloor
  std::function<void()> heyaDspA;     // the room-stage view of CurFloor
  std::function<void()> heimDsp;      // full redraw
  std::function<void()> croff;        // erase the cross-hair and the rubber band
};

// Command numbers of the stage besides the room commands 0-19.
namespace heyacmd {
constexpr int16_t StairFirst = 20, StairLast = 25, Delete = 26, RoomNo = 27;
}

// The room kind stored by a room command 0-19 (0 for any other number).
int16_t HeyaCmdKind(int cmd);

// The room-number code of the room-number list's entry: 0 for "なし", else
// letter index * 10 + digit.
int16_t HeyaNoCode(int listIndex);

// Messages of the stage, titled "室名設定".
QString heyaTitle();
QString heyaOverlapMsg();
QString heyaFullMsg();
QString heyaStairRangeMsg();

// Does the whole input: reads CurCmd, CurPtKind, the points, CurFloor, the
// wall thickness, the module and the room panel's options in the state.
void HeyaInput(RoomScope& st, UiPort& ui, const HeyaView& view);

// Whether the click (cx, cy) lies in the three-point room of the corners.
bool HeyaTriHit(int x1, int y1, int x2, int y2, int x3, int y3, int cx, int cy);

}  // namespace hx
