// Small helpers shared by the shell's and the plan store's dialogs.
#pragma once

#include <QColor>
#include <QModelIndex>
#include <QString>

class QWidget;
class QTreeView;
class QFileSystemModel;

namespace hx {

// Centres a window on the screen it is on (the primary one before it shows).
void centreOnScreen(QWidget* w);
// Fixed size, a caption bar without close, minimise and maximise boxes.
void makeFixedDialog(QWidget* w, int widthTwips, int heightTwips);
void setBackground(QWidget* w, const QColor& c);
// Places a control at left, top, width and height given in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height);

// A folder tree of the host's file system, in place of the drive and folder
// lists. Paths in and out are in stored form.
class FolderTree {
 public:
  explicit FolderTree(QWidget* parent);
  ~FolderTree();
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;
  QTreeView* view() const { return view_; }
  // Moves the tree to a folder; false when it does not exist.
  bool setFolder(const QString& stored);
  // The folder now selected, stored form without a final "\" (except the root).
  QString folder() const;
  // The folder of an index of the view.
  QString folderAt(const QModelIndex& index) const;

 private:
  void showCurrent();
  QTreeView* view_;
  QFileSystemModel* model_;
  QString pending_;  // host path to show once its folders are read
};

// A stored folder with its final "\".
QString withBackslash(const QString& stored);

}  // namespace hx
