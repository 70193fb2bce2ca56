// The main window's menu tree as a model: every item by its control name with
// its caption and its enabled, visible and checked states. Logic sets the
// states; the window shows them.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace hx {

struct MenuItem {
  QString name;     // control name, such as "Fmenu12"
  QString caption;  // "-" for a separator
  QString parent;   // name of the menu or submenu it belongs to; empty for the bar
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

class MenuModel {
 public:
  MenuModel();

  const std::vector<MenuItem>& items() const { return items_; }
  bool has(const QString& name) const;
  const MenuItem& item(const QString& name) const;

  void setEnabled(const QString& name, bool on);
  void setVisible(const QString& name, bool on);
  void setChecked(const QString& name, bool on);
  bool enabled(const QString& name) const { return item(name).enabled; }
  bool visible(const QString& name) const { return item(name).visible; }
  bool checked(const QString& name) const { return item(name).checked; }

  // Called with the item's name after any of its states changed.
  std::function<void(const QString&)> onChange;

 private:
  MenuItem& find(const QString& name);
  std::vector<MenuItem> items_;
};

}  // namespace hx
