// The look of every form: one Japanese sans font at pixel sizes that fit the
// boxes laid out in twips, and a style whose frames and arrows leave the
// texts the room those boxes gave them.
#pragma once

#include <QFont>
#include <QString>

class QApplication;
class QLineEdit;
class QStyle;
class QWidget;

namespace hx {

// The forms' font at a designed size in points (9 is the forms' own size).
QFont formFont(double points = 9, bool bold = false);
// The same family and size rule applied to a control's font: keeps its
// weight, changes only the size.
void setFormFontSize(QWidget* w, double points, bool bold = false);
// Makes the font of a box small enough that `widest`, the widest value it
// accepts, shows whole inside it; a font that fits already stays.
void fitBoxFont(QLineEdit* box, const QString& widest);
// The same font with its size in points (the same pixels on this screen).
QFont pointSizedFont(const QFont& font);
// The forms' style (compact frames and arrows over Fusion).
QStyle* makeFormStyle();
// Sets the font and the style for the whole program.
void applyFormLook(QApplication& app);

}  // namespace hx
