#include "app/instance.h"

#include <QCryptographicHash>
#include <QDir>

namespace hx {

std::unique_ptr<QLockFile> acquireInstanceLock(const QString& appDir) {
  const QByteArray key = QCryptographicHash::hash(appDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  auto lock = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/halvex-") + QString::fromLatin1(key) +
                                          QStringLiteral(".lock"));
  // A lock left by a crashed copy is taken over: its process is gone.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

}  // namespace hx
