/*
 * Shows an image surface as a fixed-size widget: drawing goes into the image, its dirty rectangles
 * schedule repaints, and each repaint copies the image onto the widget.
 */
#include "catalogue/ui/previewbox.h"

#include <QPainter>

namespace hx {

PreviewBox::PreviewBox(QSize size, QWidget* parent) : QWidget(parent), surface_(size.width(), size.height()) {
  setFixedSize(size);
  // The background is set before cls so the cleared box matches the dialog.
  surface_.backColor = palette().color(QPalette::Window).rgb();
  surface_.cls();
  surface_.onDirty = [this](const QRect& r) { update(r); };
}

void PreviewBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, surface_.surface());
}

}  // namespace hx
