/*
 * Carries out the header's writers. The plain and followed forms of writeFileAtomic and
 * StreamedFile differ only in the Link mode given to checkedTarget. StreamedFile keeps bytes in
 * buf_ until a chunk fills, then writes them to its temp file, and commit flushes, syncs, closes
 * and replaces, in that order. touchFile, folderTakesNewFiles and removeFile act on the host path
 * with POSIX calls, and each asks fault() first: a nonzero answer is used in place of errno on the
 * same path.
 */
#include "base/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/hostops.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

using namespace hostops;

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void writeFileAtomic(const QString& path, const QByteArray& bytes) { writeOne(checkedTarget(path, Link::OwnName), bytes); }
void writeFileAtomic(const FollowedPath& path, const QByteArray& bytes) {
  writeOne(checkedTarget(path.path(), Link::Follow), bytes);
}

// Defined here so the header can hold Temp as an incomplete type behind unique_ptr.
struct StreamedFile::Temp : TempFile {};

StreamedFile::StreamedFile(const QString& path) { start(checkedTarget(path, Link::OwnName)); }

StreamedFile::StreamedFile(const FollowedPath& path) { start(checkedTarget(path.path(), Link::Follow)); }

void StreamedFile::start(const QString& host) {
  temp_ = std::make_unique<Temp>();
  createTemp(*temp_, host);
  // Left uninitialised: only the bytes below used_ are ever read.
  buf_ = std::make_unique_for_overwrite<char[]>(ChunkBytes);
}

// Defaulted here, where Temp is complete, so unique_ptr<Temp> can delete it.
StreamedFile::~StreamedFile() = default;

void StreamedFile::flush() {
  writeAll(*temp_, buf_.get(), used_);
  flushed_ += used_;
  used_ = 0;
  if (chunkWritten_) chunkWritten_();
}

// Reached only when n exceeds the room left. With used_ 200000 and n 600000, 62144 bytes fill the
// chunk and are flushed, 524288 (two whole chunks) go straight out, and 13568 stay in the buffer.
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
  // Once the temp is done, a second commit returns at once.
  if (temp_->done) return;
  flush();
  syncAndClose(*temp_);
  replaceTarget(*temp_);
}

void touchFile(const QString& path) {
  const QString host = hostPath(path);
  const QByteArray name = QFile::encodeName(host);
  auto refuse = [&](const char* why) { throw FileRefused(err::PermissionDenied, host, why); };
  struct stat st {};
  // lstat looks at the name itself, so a link is seen as a link and not followed.
  if (::lstat(name.constData(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return;
    if (!S_ISLNK(st.st_mode)) refuse("not a regular file");
    // A link to a file has its file; a dangling one would make it outside.
    struct stat named {};
    if (::stat(name.constData(), &named) != 0) refuse("a link to nothing");
    if (!S_ISREG(named.st_mode)) refuse("not a regular file");
    return;
  }
  if (!QFileInfo(host).dir().exists()) raise(err::PathNotFound, host.toStdString());
  const int injected = fault(FileOp::Create, host);
  // Whatever took the name since is not followed nor waited on.
  const int fd = injected ? -1 : ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = injected ? injected : errno;
    if (e == ELOOP) refuse("a link to nothing");
    raiseHost(e, host);
  }
  // The check is made on what was opened, not on the name, which may have changed since lstat.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) refuse("not a regular file");
}

bool folderTakesNewFiles(const QString& folder) {
  const QString host = QDir(hostPath(folder)).filePath(QStringLiteral(".halvex-probe"));
  // mkostemp replaces the XXXXXX with unique characters and creates the file, so no existing file
  // is touched.
  QByteArray name = QFile::encodeName(host) + ".XXXXXX";
  const int injected = fault(FileOp::Create, host);
  const int fd = injected ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = injected ? injected : errno;
    return e != EACCES && e != EPERM && e != EROFS;
  }
  ::close(fd);
  ::unlink(name.constData());
  return true;
}

void removeFile(const QString& path) {
  const QString host = hostPath(path);
  const QFileInfo info(host);
  // A dangling link fails exists() but is still a link, so it is removed too.
  if (!info.exists() && !info.isSymLink()) return;
  if (info.isDir()) raise(err::PermissionDenied, host.toStdString());
  const int injected = fault(FileOp::Remove, host);
  if (injected || ::unlink(QFile::encodeName(host).constData()) != 0) {
    const int e = injected ? injected : errno;
    // A name already gone counts as removed.
    if (e != ENOENT) raiseHost(e, host);
  }
}

}  // namespace hx
