// The texture settings dialog as logic: its path boxes, group options and
// lists, its opening and its buttons. The Qt dialog (ui/formtxsetdialog.h)
// shows these values with the previews and the fitting outlines.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "cgsettings/cgscope.h"
#include "stages/fittings/tgfile.h"

namespace hx {

class UiPort;
class MainFrame;

class FormTXset {
 public:
  static constexpr int Groups = 18;
  static constexpr int Boxes = 20;
  static constexpr int Lists = 5;

  FormTXset(CgSettingsScope& st, UiPort& ui, MainFrame& frame);

  // The controls: "使用する" of each group, the path boxes Text1(0-19), the
  // entries and current entry of Combo1(0-4) (-1: none).
  std::array<bool, Groups> use{};
  std::array<QString, Boxes> text;
  std::array<QStringList, Lists> lists;
  std::array<int, Lists> current{-1, -1, -1, -1, -1};
  bool closed = false;

  // Told after a path box changed, with its index, so that its preview loads;
  // and after a fitting list changed its entry (list 0 or 1) for the outline.
  std::function<void(int box)> textChanged;
  std::function<void(int list)> outlineChanged;

  void load();
  // A click on entry i of list L.
  void select(int list, int i);
  // A change of a path box. A name a settings file cannot hold (a double
  // quote, a line break, a character code page 932 has not) is refused with a
  // beep: the box keeps its text. False then.
  bool setText(int box, const QString& name);
  // The text a path box shows: its name in the host's form.
  QString shown(int box) const;
  // "参照": the picture-open dialog for a path box.
  void browse(int box);
  void commit();           // "設定登録"
  void cancel();           // "中　　止"
  void restoreStandard();  // "標準設定に戻す"

  // The texture slot a path box stands for now; -1 for a list box whose list
  // has no entry.
  int slotOf(int box) const;
  // The preview control LEAD1(n) of a path box.
  static int previewOf(int box);
  // The outline of the fitting the list (0 entrance, 1 internal) shows.
  std::vector<TgLine> outline(int list) const;

 private:
  void setBox(int box, const QString& name);
  CgSettingsScope& st_;
  UiPort& ui_;
  MainFrame& frame_;
};

// Whether a texture path can be stored in a settings file (empty: none).
bool isStorableTexName(const QString& name);

}  // namespace hx
