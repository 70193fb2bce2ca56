/*
 * Makes textures and colour-keys them, and finds texture files along a folder search path.
 * Pictures are stored as ARGB32 so keyedImage can read each scanline as QRgb words. resolve and
 * LoadTexture both try the name as given first, then each folder of the path in order.
 */
#include "platform/rm/objects.h"

#include <QDir>
#include <QFileInfo>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/picturebytes.h"
#include "base/vb.h"

namespace hx::rm {

Texture::Texture(QImage image, QString name)
    : image_(image.convertToFormat(QImage::Format_ARGB32)), name_(std::move(name)) {}

QImage Texture::keyedImage() const {
  if (!keyOn_) return image_;
  QImage out = image_;
  // Alpha is ignored on both sides: with key 0xFF00FF, pixel 0xFFFF00FF matches and becomes 0,
  // transparent black.
  const QRgb key = key_ & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

void TextureLoader::AddSearchPath(const QString& folder) { path_.append(folder); }

void TextureLoader::SetSearchPath(const QString& folders) {
  // Empty pieces drop out, so "a;;b;" gives two folders.
  path_ = folders.split(u';', Qt::SkipEmptyParts);
}

QString TextureLoader::GetSearchPath() const { return path_.join(u';'); }

QString TextureLoader::resolve(const QString& name) const {
  const QString host = hostPath(name);
  if (host.isEmpty()) return {};
  // An absolute name is never joined to the search folders.
  if (QFileInfo(host).isAbsolute()) return QFileInfo(host).isFile() ? host : QString();
  if (QFileInfo(host).isFile()) return QFileInfo(host).absoluteFilePath();
  for (const QString& folder : path_) {
    QString candidate = QDir(hostPath(folder)).filePath(host);
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return {};
}

TextureRef TextureLoader::LoadTexture(const QString& name) const {
  // Each place the name may be is opened once and read from that open file
  // by the bounded read; a look at the name before would leave a moment in
  // which a FIFO could be put there.
  const QString host = hostPath(name);
  if (host.isEmpty()) raise(err::FileNotFound, "texture file not found");
  QStringList places{QFileInfo(host).isAbsolute() ? host : QFileInfo(host).absoluteFilePath()};
  if (!QFileInfo(host).isAbsolute())
    for (const QString& folder : path_) places << QDir(hostPath(folder)).filePath(host);
  for (const QString& place : places) {
    QByteArray bytes;
    try {
      bytes = readFileBytes(place, PictureMaxBytes);
    } catch (const VbError& e) {
      // Only a missing file or path moves on to the next place; any other read failure propagates.
      if (e.code() == err::FileNotFound || e.code() == err::PathNotFound) continue;
      throw;
    }
    QImage img = decodePicture(bytes);
    // A found file that does not decode ends the search; later folders are not tried.
    if (img.isNull()) raise(481, "not a picture: " + name.toStdString());
    return std::make_shared<Texture>(std::move(img), name);
  }
  raise(err::FileNotFound, "texture file not found: " + name.toStdString());
}

}  // namespace hx::rm
