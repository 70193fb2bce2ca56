// The drawing stage's tool panel FormHeim as logic: what its opening, its
// lists, option buttons, size boxes and closing do. The window shows
// DrawingScope::FormHeim and forwards its events here.
#pragma once

#include <QString>
#include <QStringList>

#include "stages/drawing/heimhost.h"

namespace hx {

namespace heimpanel {
// Captions of the option buttons Option1(0) to Option1(8).
QStringList optionCaptions();
// Items of Combo1 to Combo5 (index 0 to 4).
QStringList comboItems(int combo);
inline const QString Caption = QStringLiteral("平面図作成");
inline const QString SizePrompt = QStringLiteral("柱サイズ(10～999mm)を入れて下さい。");
}  // namespace heimpanel

// Form_Load: opens the panel with 下書線 □ chosen.
void heimFormLoad(DrawingCtx& cx);
// Form_Unload: true when the panel may close (false: the user kept it open).
bool heimFormUnload(DrawingCtx& cx);
// A click on option button `index` by the user.
void heimOptionClick(DrawingCtx& cx, int index);
// Selecting option button `index` from the program: its click runs only when
// it was not selected.
void heimSelectOption(DrawingCtx& cx, int index);
// A click on list item `item` of Combo1 to Combo5 (`combo` 0 to 4).
void heimComboClick(DrawingCtx& cx, int combo, int item);
// Label6 click: the registered symbol picker.
void heimLabel6Click(DrawingCtx& cx);
// The column size boxes Text1(0) and Text1(1).
void heimSizeGotFocus(DrawingCtx& cx);
// Whether a typed character passes (digits and Backspace).
bool heimSizeKeyAccepted(QChar ch);
// LostFocus: returns the box that takes the focus back, or -1.
int heimSizeLostFocus(DrawingCtx& cx);

}  // namespace hx
