// The texture conversion window as logic: a picture loaded, stretched to the
// chosen size and reduced to 8 bits with a palette, saved as a BMP. The Qt
// window (ui/formtsakudialog.h) shows the texture and the lists.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "cgsettings/cgscope.h"

namespace hx {

class UiPort;
class MainFrame;

// The picture stretched to exactly w x h (aspect not kept) and reduced to 8
// bits per pixel with a palette.
QImage toTexture(const QImage& picture, int w, int h);
// The bytes of an 8-bit palette BMP of a texture.
QByteArray textureBmp(const QImage& texture);

class FormTsaku {
 public:
  using Decode = std::function<QString(int16_t)>;
  FormTsaku(CgSettingsScope& st, UiPort& ui, MainFrame& frame, Decode decodeError);

  // The size lists by shape ("正方形", "横長", "縦長"): height × width.
  static const QStringList& sizes(int shape);
  static const QStringList& shapes();

  QString caption;
  bool shapeListShown = false;
  int shape = 0;                          // Combo1
  std::array<int, 3> sizeIndex{3, 5, 5};  // Combo2(0-2)
  int TexH = 256, TexW = 256;
  QImage texture;  // what the window shows (LEADT)
  QImage source;   // the loaded picture (LEAD4); null when none
  QString TexSaveName;

  void load();                      // the window's set-up, CurStage telling the mode
  void chooseShape(int s);          // Combo1
  void chooseSize(int list, int i);  // Combo2(list)
  void loadPicture();               // "画像取込"
  void save();                      // "BMP保存"
  void clear();                     // "クリヤ"
  // Left and top of the texture in the picture area, twips: centred on 1920.
  int textureLeft() const { return 1920 - TexW * 15 / 2; }
  int textureTop() const { return 1920 - TexH * 15 / 2; }

 private:
  void show();
  CgSettingsScope& st_;
  UiPort& ui_;
  MainFrame& frame_;
  Decode decode_;
};

}  // namespace hx
