// What the child windows need of the main window: the work area they open in
// and its outer size in twips, as the panel layouts count it.
#pragma once

class QWidget;

namespace hx {

class MainArea {
 public:
  virtual ~MainArea() = default;
  // The area below the top bar; children are placed in twips from its top left.
  virtual QWidget* workArea() const = 0;
  virtual int heightTwips() const = 0;
  virtual int widthTwips() const = 0;
};

}  // namespace hx
