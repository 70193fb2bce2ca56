#include "platform/ui/dialogutil.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include "base/paths.h"
#include "base/twips.h"

namespace hx {

void centreOnScreen(QWidget* w) {
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect g = s->geometry();
  w->move(g.left() + (g.width() - w->width()) / 2, g.top() + (g.height() - w->height()) / 2);
}

void makeFixedDialog(QWidget* w, int widthTwips, int heightTwips) {
  w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  w->setFixedSize(px(widthTwips), px(heightTwips));
}

void placeTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(px(left), px(top), px(width), px(height));
}

void setBackground(QWidget* w, const QColor& c) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Button, c);
  w->setPalette(pal);
}

QString withBackslash(const QString& stored) {
  return stored.endsWith(u'\\') ? stored : stored + u'\\';
}

FolderTree::FolderTree(QWidget* parent) : view_(new QTreeView(parent)), model_(new QFileSystemModel(view_)) {
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QDir::rootPath());
  view_->setModel(model_);
  for (int c = 1; c < model_->columnCount(); ++c) view_->hideColumn(c);
  view_->header()->hide();
  // Deep folders in a narrow list: full names with a horizontal scroll bar.
  view_->setIndentation(10);
  view_->header()->setStretchLastSection(false);
  view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  view_->setTextElideMode(Qt::ElideNone);
  view_->setObjectName(QStringLiteral("Dir1"));
  // The model reads folders in the background: the chosen folder can be
  // shown only when the folders on its way are there.
  QObject::connect(model_, &QFileSystemModel::directoryLoaded, view_, [this](const QString& dir) {
    if (pending_.isEmpty()) return;
    const QModelIndex idx = model_->index(pending_);
    if (!idx.isValid()) return;
    view_->setCurrentIndex(idx);
    showCurrent();
    if (view_->isVisible() && (dir == QFileInfo(pending_).absolutePath() || dir == pending_)) pending_.clear();
  });
}

void FolderTree::showCurrent() {
  const QModelIndex idx = view_->currentIndex();
  if (!idx.isValid()) return;
  view_->scrollTo(idx, QAbstractItemView::PositionAtCenter);
  // The tree is seen from its left edge, with the folders above the chosen
  // one; it moves sideways only as far as the chosen name needs to be seen
  // whole, and never past the start of that name.
  QScrollBar* h = view_->horizontalScrollBar();
  const QRect r = view_->visualRect(idx);
  const int start = h->value() + r.left() - 12;
  const int end = h->value() + r.left() + view_->sizeHintForIndex(idx).width() - view_->viewport()->width();
  h->setValue(std::max(0, std::min(start, end)));
}

FolderTree::~FolderTree() { QObject::disconnect(model_, nullptr, view_, nullptr); }

bool FolderTree::setFolder(const QString& stored) {
  QString host = hostPath(stored);
  if (host.size() > 1 && host.endsWith(u'/')) host.chop(1);
  const QFileInfo fi(host);
  if (!fi.exists() || !fi.isDir()) return false;
  const QModelIndex idx = model_->index(fi.absoluteFilePath());
  if (!idx.isValid()) return false;
  pending_ = fi.absoluteFilePath();
  for (QModelIndex p = idx.parent(); p.isValid(); p = p.parent()) view_->expand(p);
  view_->setCurrentIndex(idx);
  view_->scrollTo(idx, QAbstractItemView::PositionAtCenter);
  // Scrolling needs the laid-out view: again once the dialog is on screen.
  QTimer::singleShot(150, view_, [this] { showCurrent(); });
  return true;
}

QString FolderTree::folderAt(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  return storedPath(model_->filePath(index));
}

QString FolderTree::folder() const { return folderAt(view_->currentIndex()); }

}  // namespace hx
