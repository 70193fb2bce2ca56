// The About box frmAbout.
#pragma once

#include <QDialog>

namespace hx {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace hx
