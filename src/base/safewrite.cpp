#include "base/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/fileio.h"
#include "base/hostops.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

using namespace hostops;

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void writeFileAtomic(const QString& path, const QByteArray& bytes) { writeOne(checkedTarget(path), bytes); }

struct StreamedFile::Temp : TempFile {};

StreamedFile::StreamedFile(const QString& path) : temp_(std::make_unique<Temp>()) {
  const QString host = checkedTarget(path);
  createTemp(*temp_, host);
  buf_ = std::make_unique_for_overwrite<char[]>(ChunkBytes);
}

StreamedFile::~StreamedFile() = default;

void StreamedFile::flush() {
  writeAll(*temp_, buf_.get(), used_);
  flushed_ += used_;
  used_ = 0;
  if (chunkWritten_) chunkWritten_();
}

void StreamedFile::appendLong(const char* data, size_t n) {
  // Fill the buffer, then write what still fills whole chunks straight from
  // the caller's bytes.
  const size_t first = ChunkBytes - used_;
  std::memcpy(buf_.get() + used_, data, first);
  used_ += first;
  data += first, n -= first;
  flush();
  const size_t whole = n - n % ChunkBytes;
  writeAll(*temp_, data, whole);
  flushed_ += whole;
  std::memcpy(buf_.get(), data + whole, n - whole);
  used_ = n - whole;
  if (whole && chunkWritten_) chunkWritten_();
}

void StreamedFile::commit() {
  if (temp_->done) return;
  flush();
  syncAndClose(*temp_);
  replaceTarget(*temp_);
}

void touchFile(const QString& path) {
  const QString host = hostPath(path);
  if (QFileInfo(host).isFile()) return;
  if (QFileInfo(host).isDir()) raise(err::PermissionDenied, host.toStdString());
  if (!QFileInfo(host).dir().exists()) raise(err::PathNotFound, host.toStdString());
  const int injected = fault(FileOp::Create, host);
  const int fd = injected ? -1 : ::open(QFile::encodeName(host).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) raiseHost(injected ? injected : errno, host);
  ::close(fd);
}

void removeFile(const QString& path) {
  const QString host = hostPath(path);
  const QFileInfo info(host);
  if (!info.exists() && !info.isSymLink()) return;
  if (info.isDir()) raise(err::PermissionDenied, host.toStdString());
  const int injected = fault(FileOp::Remove, host);
  if (injected || ::unlink(QFile::encodeName(host).constData()) != 0) {
    const int e = injected ? injected : errno;
    if (e != ENOENT) raiseHost(e, host);
  }
}

}  // namespace hx
