// The names of the room kinds 1-22; index 0 is the empty name.
#pragma once

#include <QString>
#include <array>

namespace hx {

extern const std::array<QString, 23> RoomNameTbl;

}  // namespace hx
