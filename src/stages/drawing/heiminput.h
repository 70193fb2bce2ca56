// The executor of the drawing stage and its prompt builder.
#pragma once

#include <QString>
#include <cstdint>

#include "stages/drawing/heimhost.h"

namespace hx {

// Commands of the drawing stage (CurCmd).
namespace heimcmd {
constexpr int16_t DraftBox = 0, DraftLine = 1, DraftCircle = 2;
constexpr int16_t WallOnly = 3, WallColumns = 4, WallColumn = 5, HangingWall = 6, WaistWall = 7, BayWall = 8,
                  CorrectedWall = 9, BayWaistWall = 10;
constexpr int16_t Column = 11, BayColumn = 20;
constexpr int16_t InnerSash = 24;
constexpr int16_t SymbolPlace = 39, DeleteOne = 40, DeleteArea = 41, Area = 42, MirrorY = 43, MirrorX = 44,
                  FloorCopy = 45, SymbolPrepare = 50;
}  // namespace heimcmd

// Runs the command CurCmd on the points the canvas collected, or the menu
// command (mirror, floor copy), or the symbol preparation; leaves CurStep 0.
void HeimInput(DrawingCtx& cx);

// The prompt of a command at a step, with its suffix; empty when none.
QString heimPromptText(int16_t cmd, int16_t step);
// Writes the prompt of CurCmd and CurStep into the prompt line.
void HeimPrompt(const DrawingScope& st, MainFrame& frame);

// The short form of the floor box, " 1階 ", shown after an area outline until
// the next full redraw writes the total.
QString heimFloorBoxShort(const DrawingScope& st);

// Whether the target-floor picker offers floor `floor` (1-5).
bool kaiFloorEnabled(const DrawingScope& st, int floor);

// Texts of the stage.
namespace heimtext {
inline const QString FullText = QStringLiteral("データの容量に達しました｡保存して終って下さい｡");
inline const QString FullTitle = QStringLiteral("平面図入力エラー");
}  // namespace heimtext

}  // namespace hx
