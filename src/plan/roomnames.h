// The names of the room kinds, shared by the room stage, the canvas labels and
// the plan store's readers.
#pragma once

#include <QString>

namespace hx {

constexpr int RoomKinds = 22;  // kinds 1-22; 0 is no room

// The name of room kind 0-22 (kind 0 and any kind outside the table: empty).
QString RoomNameTbl(int kind);

}  // namespace hx
