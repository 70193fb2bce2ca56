/*
 * Runs the environment settings dialog: two radio options, each with a read-only path box, a
 * folder tree that fills the box of the checked option, and 設定/取消 buttons. The form is loaded with
 * loadEnvSettings once the widgets exist. The boxes show host paths and turn back into stored
 * paths on 設定, and the dialog closes only when commitEnvSettings accepts them. Whether 取消 appears
 * comes from the form, and reject() is overridden so the dialog cannot be dismissed while 取消 is
 * hidden.
 */
#include "app/ui/envsettingsdialog.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "base/paths.h"
#include "base/twips.h"
#include "platform/ui/dialogutil.h"
#include "platform/ui/formlook.h"

namespace hx {

namespace {


}  // namespace

EnvSettingsDialog::EnvSettingsDialog(AppState& st, UiPort& ui, QWidget* parent) : QDialog(parent), st_(st), ui_(ui) {
  setObjectName(QStringLiteral("ForkPRset"));
  setWindowTitle(QStringLiteral("環境設定"));
  makeFixedDialog(this, 5580, 2610);
  const QColor green(206, 255, 206);
  setBackground(this, QColor(222, 222, 222));
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Frame2"));
  frame->setFrameShape(QFrame::Box);
  placeTwips(frame, 0, 120, 5535, 1815);
  setBackground(frame, green);
  frame->setFont(formFont(9, true));
  option1_ = new QRadioButton(QStringLiteral("平面図データ保存場所"), frame);
  option1_->setObjectName(QStringLiteral("Option1"));
  placeTwips(option1_, 120, 120, 2415, 255);
  text1_ = new QLineEdit(frame);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);  // filled only from the folder list
  placeTwips(text1_, 360, 370, 2895, 270);
  option2_ = new QRadioButton(QStringLiteral("シーン保存場所"), frame);
  option2_->setObjectName(QStringLiteral("Option2"));
  placeTwips(option2_, 120, 640, 2055, 255);
  text2_ = new QLineEdit(frame);
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->setReadOnly(true);
  placeTwips(text2_, 360, 860, 2895, 270);
  tree_ = new FolderTree(frame);
  placeTwips(tree_->view(), 3360, 240, 2055, 1290);
  auto* command1 = new QPushButton(QStringLiteral("設　　　定"), this);
  command1->setObjectName(QStringLiteral("Command1"));
  command1->setFont(formFont(9.75, true));
  placeTwips(command1, 840, 2040, 1575, 495);
  command2_ = new QPushButton(QStringLiteral("取　　　消"), this);
  command2_->setObjectName(QStringLiteral("Command2"));
  placeTwips(command2_, 3240, 2040, 1575, 495);
  for (QWidget* w : {static_cast<QWidget*>(option1_), static_cast<QWidget*>(option2_)}) setBackground(w, green);

  // The form is read only after every widget exists, because the lines below fill the tree and the
  // boxes from it.
  form_ = loadEnvSettings(st_, ui_);
  // Option 1 starts checked, so folder picks go to Text1 until the user switches options.
  option1_->setChecked(true);
  // An empty list folder leaves the tree wherever it starts.
  if (!form_.listFolder.isEmpty()) tree_->setFolder(form_.listFolder);
  // The boxes show the host's form of the folders; the settings keep "\".
  text1_->setText(hostPath(form_.Text1));
  text2_->setText(hostPath(form_.Text2));
  command2_->setVisible(form_.cancelVisible);
  centreOnScreen(this);

  // folderAt maps the clicked index to a stored path; an empty result is dropped in folderPicked.
  connect(tree_->view(), &QTreeView::clicked, this,
          [this](const QModelIndex& i) { folderPicked(tree_->folderAt(i)); });
  connect(option1_, &QRadioButton::clicked, this, [this] { optionClicked(true); });
  connect(option2_, &QRadioButton::clicked, this, [this] { optionClicked(false); });
  // Both boxes go back to stored form before the commit. On failure the commit may have changed
  // cancelVisible, so the button's visibility is applied again.
  connect(command1, &QPushButton::clicked, this, [this] {
    form_.Text1 = storedPath(text1_->text());
    form_.Text2 = storedPath(text2_->text());
    if (commitEnvSettings(st_, ui_, form_)) accept();
    // A write that failed offers 取消.
    else command2_->setVisible(form_.cancelVisible);
  });
  // Calls the base reject directly and skips the override; the button is only clickable while
  // visible anyway.
  connect(command2_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

EnvSettingsDialog::~EnvSettingsDialog() { delete tree_; }

void EnvSettingsDialog::reject() {
  // Without 取消 the dialog is left only through 設定 (which the first
  // setting needs while it can be kept).
  if (command2_->isVisible()) QDialog::reject();
}

// The picked folder gets withBackslash and then host form, and goes into the box of whichever
// option is checked at that moment.
void EnvSettingsDialog::folderPicked(const QString& stored) {
  if (stored.isEmpty()) return;
  (option1_->isChecked() ? text1_ : text2_)->setText(hostPath(withBackslash(stored)));
}

// Switching options moves the tree to the folder already in that option's box, so the list follows
// the box being edited.
void EnvSettingsDialog::optionClicked(bool first) {
  const QString t = storedPath((first ? text1_ : text2_)->text());
  // A folder that is not there leaves the list where it is, silently.
  if (!t.isEmpty()) tree_->setFolder(t);
}

}  // namespace hx
