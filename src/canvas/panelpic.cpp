#include "canvas/panelpic.h"

#include <QDir>
#include <QFileInfo>
#include <QTransform>
#include <cmath>

#include "base/fileio.h"
#include "base/paths.h"

namespace hx {

QString panelPicturePath(const QString& dxfFile) {
  if (dxfFile.size() < 4 || dxfFile.right(4).compare(QStringLiteral(".dxf"), Qt::CaseInsensitive) != 0) return {};
  const QString host = hostPath(dxfFile.left(dxfFile.size() - 3) + QStringLiteral("bmp"));
  const QFileInfo fi(host);
  if (fi.isFile()) return host;
  // The folder may hold the bitmap under another case of its name.
  const QDir dir = fi.dir();
  const QString want = fi.fileName();
  for (const QString& name : dir.entryList(QDir::Files)) {
    if (name.compare(want, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  }
  return {};
}

QImage loadTurnedPicture(const QString& hostFile, int r) {
  // Decoded from the bytes of the one bounded read: a FIFO put under the
  // name is refused, not waited on.
  QImage img = readPictureFile(hostFile);
  if (img.isNull()) return {};
  img = img.convertToFormat(QImage::Format_RGB32);
  if (r >= 1 && r <= 3) {
    // Image rows run downward: a negative angle turns counter-clockwise on the screen.
    QTransform t;
    t.rotate(-90.0 * r);
    img = img.transformed(t, Qt::FastTransformation);
  }
  return img;
}

PanelPicCache::Entry* PanelPicCache::entry(const QString& hostFile, int r) {
  const QFileInfo fi(hostFile);
  if (!fi.isFile()) return nullptr;
  const auto key = std::make_pair(hostFile, r);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.modified == fi.lastModified() && it->second.size == fi.size())
    return &it->second;
  QImage img = loadTurnedPicture(hostFile, r);
  if (img.isNull()) return nullptr;
  if (entries_.size() >= MaxEntries) entries_.clear();
  Entry& e = entries_[key];
  e = Entry{fi.lastModified(), fi.size(), img, QImage()};
  return &e;
}

QImage PanelPicCache::turned(const QString& hostFile, int r) {
  const Entry* e = entry(hostFile, r);
  return e ? e->img : QImage();
}

QImage PanelPicCache::stretched(const QString& hostFile, int r, int w, int h) {
  Entry* e = entry(hostFile, r);
  if (!e) return {};
  if (e->sized.width() != w || e->sized.height() != h)
    e->sized = e->img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return e->sized;
}

bool PanelPicLoad(PictureBox& pb, const QString& hostFile, int x1, int y1, int x2, int y2, int r,
                  PanelPicCache* cache) {
  if (hostFile.isEmpty()) return true;
  const QRectF target = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  const QPointF p1 = pb.toPixel(target.left(), target.top());
  const QPointF p2 = pb.toPixel(target.right(), target.bottom());
  const int w = std::max(1, static_cast<int>(std::lround(std::fabs(p2.x() - p1.x()))));
  const int h = std::max(1, static_cast<int>(std::lround(std::fabs(p2.y() - p1.y()))));
  if (w > 16384 || h > 16384) return true;  // far larger than any canvas
  // Nearest-pixel stretch keeps white exactly white, so it stays transparent.
  QImage sized;
  if (cache) {
    sized = cache->stretched(hostFile, r, w, h);
  } else {
    const QImage img = loadTurnedPicture(hostFile, r);
    if (!img.isNull()) sized = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  if (sized.isNull()) return true;
  pb.image(target, sized, qRgb(255, 255, 255), true);
  return false;
}

}  // namespace hx
