// The environment settings dialog ForkPRset ("環境設定").
#pragma once

#include <QDialog>

#include "app/envsettings.h"

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace hx {

class FolderTree;

class EnvSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  EnvSettingsDialog(AppState& st, UiPort& ui, QWidget* parent = nullptr);
  ~EnvSettingsDialog() override;
  void reject() override;
  // The folder list picked a folder (its mouse button released).
  void folderPicked(const QString& stored);

 private:
  void optionClicked(bool first);
  AppState& st_;
  UiPort& ui_;
  EnvSettingsForm form_;
  QRadioButton* option1_;
  QRadioButton* option2_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QPushButton* command2_;
  FolderTree* tree_;
};

}  // namespace hx
