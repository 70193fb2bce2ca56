// A colour box of the CG settings: shows one colour, a click asks for another.
#pragma once

#include <QPushButton>
#include <cstdint>

namespace hx {

class ColourBox : public QPushButton {
 public:
  explicit ColourBox(QWidget* parent);
  void setColour(uint32_t rgb);  // 0xRRGGBB
  uint32_t colour() const { return rgb_; }

 private:
  uint32_t rgb_ = 0;
};

}  // namespace hx
