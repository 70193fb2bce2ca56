// A preview box of the picker: a small widget showing an image surface.
#pragma once

#include <QWidget>

#include "platform/imagepicturebox.h"

namespace hx {

class PreviewBox : public QWidget {
  Q_OBJECT
 public:
  PreviewBox(QSize size, QWidget* parent);
  PictureBox& surface() { return surface_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ImagePictureBox surface_;
};

}  // namespace hx
