// The 3D-CG settings dialog as logic: its controls' values, its opening, its
// buttons. The Qt dialog (ui/form3ddefdialog.h) shows and edits these values.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "cgsettings/cgscope.h"

namespace hx {

class UiPort;
class MainFrame;

class Form3Ddef {
 public:
  Form3Ddef(CgSettingsScope& st, UiPort& ui, MainFrame& frame);

  // The controls. Check boxes and sliders by the switch they set (13-15 are
  // the option pairs below); colours as 0xRRGGBB.
  std::array<int16_t, 28> check{};
  bool wallView = true;   // "壁表示", else "柱表示"
  bool upToRoof = true;   // "屋根", else "桁高"
  std::array<uint32_t, 13> colour{};
  std::array<bool, 5> floorShown{}, floorEnabled{};
  bool keepViewShown = false;
  bool keepView = true;   // "表示位置を保持する"
  bool closed = false;

  // Opens the texture settings dialog; set by the window.
  std::function<void()> openTextures;

  void load();             // the opening: controls from the tables, the status line
  void start();            // "開　　始": the plan's files, CurStage 9
  void cancel();           // "中　　止": CurStage 7
  void saveSettings();     // "設定保存": asks, then writes "Raziviv.cgs"
  void restoreDefaults();  // "初期値": asks, then the defaults into tables and controls
  void pickColour(int i);  // a click on colour box i
  void textures();         // "ﾃｸｽﾁｬ設定"

  // The colour box value of a stored component triple, and back.
  static uint32_t boxColour(float r, float g, float b);

 private:
  void fill();
  void take();
  void writePlanSettings();
  void close();
  bool ask(const QString& text);

  CgSettingsScope& st_;
  UiPort& ui_;
  MainFrame& frame_;
};

}  // namespace hx
