/*
 * Builds the fixed menu tree from a static table and offers lookup by control name, plus setters
 * that report real changes through onChange. Items are kept in a flat vector in table order, and
 * each names its parent; an empty parent marks a top-level menu. Lookups are linear scans. find
 * throws std::out_of_range for an unknown name, so callers unsure of a name can ask has first.
 */
#include "platform/menus.h"

#include <stdexcept>

namespace hx {

MenuModel::MenuModel() {
  struct Def {
    const char16_t* name;
    const char16_t* caption;
    const char16_t* parent;
  };
  // Each parent comes before its children, and Fmenu2's submenu items follow it directly.
  // Separators all have the caption "-" but still need distinct names, because find returns the
  // first item with an equal name.
  static const Def tree[] = {
      {u"Fmenu", u"ﾌｧｲﾙ(&F)", u""},
      {u"Fmenu1", u"ファイル名設定", u"Fmenu"},
      {u"A1", u"-", u"Fmenu"},
      {u"Fmenu2", u"平面図作成", u"Fmenu"},
      {u"Fmenu20", u"部屋割付設定", u"Fmenu2"},
      {u"Fmenu21", u"図面入力", u"Fmenu2"},
      {u"Fmenu22", u"建具設定", u"Fmenu2"},
      {u"Fmenu23", u"ＣＧ記号入力", u"Fmenu2"},
      {u"Fmenu24", u"屋根伏図入力", u"Fmenu2"},
      {u"Fmenu3", u"3D-CG作成", u"Fmenu"},
      {u"AA", u"-", u"Fmenu"},
      {u"Fmenu12", u"保存して作図終了", u"Fmenu"},
      {u"Fmenu6", u"Ｘファイル保存", u"Fmenu"},
      {u"Fmenu8", u"3D-DXF書き出し", u"Fmenu"},
      {u"Fmenu4", u"シーンの保存", u"Fmenu"},
      {u"Fmenu5", u"シーンの印刷", u"Fmenu"},
      {u"Fmenu13", u"作図を中止する", u"Fmenu"},
      {u"Fmenu7", u"閉じる", u"Fmenu"},
      {u"A7", u"-", u"Fmenu"},
      {u"Fmenu14", u"Korvaneの終了", u"Fmenu"},
      {u"Emenu", u"編集(&E)", u""},
      {u"Emenu1", u"階複写", u"Emenu"},
      {u"A4", u"-", u"Emenu"},
      {u"Emenu2", u"Ｘ軸（左右）反転", u"Emenu"},
      {u"Emenu3", u"Ｙ軸（上下）反転", u"Emenu"},
      {u"Vmenu", u"表示(&V)", u""},
      {u"Vmenu2", u"上階へ移動", u"Vmenu"},
      {u"Vmenu3", u"下階へ移動", u"Vmenu"},
      {u"A6", u"-", u"Vmenu"},
      {u"Vmenu6", u"上階表示", u"Vmenu"},
      {u"Vmenu7", u"下階表示", u"Vmenu"},
      {u"AY", u"-", u"Vmenu"},
      {u"Vmenu8", u"屋根表示", u"Vmenu"},
      {u"Smenu", u"設定(&S)", u""},
      {u"Smenu1", u"環境設定", u"Smenu"},
      {u"Smenu2", u"ﾃｸｽﾁｬ設定", u"Smenu"},
      {u"Tmenu", u"ツール(&G)", u""},
      {u"Tmenu1", u"壁・屋根等用ﾃｸｽﾁｬ変換", u"Tmenu"},
      {u"Tmenu2", u"建具用ﾃｸｽﾁｬ変換", u"Tmenu"},
      {u"T1", u"-", u"Tmenu"},
      {u"Tmenu3", u"Xﾌｧｲﾙﾋﾞｭｰﾜの起動", u"Tmenu"},
      {u"Hmenu", u"ヘルプ(&H)", u""},
      {u"Hmenu1", u"操作・機能説明", u"Hmenu"},
      {u"Hmenu3", u"製品情報のHomePage", u"Hmenu"},
      {u"AB", u"-", u"Hmenu"},
      {u"Hmenu4", u"DirectXダウンロード", u"Hmenu"},
      {u"A5", u"-", u"Hmenu"},
      {u"Hmenu2", u"バージョン情報", u"Hmenu"},
  };
  // New items start enabled, visible and unchecked.
  for (const Def& d : tree)
    items_.push_back(MenuItem{QString::fromUtf16(d.name), QString::fromUtf16(d.caption), QString::fromUtf16(d.parent)});
}

bool MenuModel::has(const QString& name) const {
  for (const MenuItem& m : items_)
    if (m.name == name) return true;
  return false;
}

// Reuses the non-const find, so a const lookup of an unknown name throws the same out_of_range.
// The returned reference is only read.
const MenuItem& MenuModel::item(const QString& name) const { return const_cast<MenuModel*>(this)->find(name); }

MenuItem& MenuModel::find(const QString& name) {
  for (MenuItem& m : items_)
    if (m.name == name) return m;
  throw std::out_of_range("no menu item " + name.toStdString());
}

void MenuModel::setEnabled(const QString& name, bool on) {
  MenuItem& m = find(name);
  // Setting the value an item already has returns before onChange, so listeners hear only real
  // changes; setVisible and setChecked keep the same rule.
  if (m.enabled == on) return;
  m.enabled = on;
  if (onChange) onChange(name);
}

void MenuModel::setVisible(const QString& name, bool on) {
  MenuItem& m = find(name);
  if (m.visible == on) return;
  m.visible = on;
  if (onChange) onChange(name);
}

void MenuModel::setChecked(const QString& name, bool on) {
  MenuItem& m = find(name);
  if (m.checked == on) return;
  m.checked = on;
  if (onChange) onChange(name);
}

}  // namespace hx
