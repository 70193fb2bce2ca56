#include "base/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fileio.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

namespace {

FileFaultHook& faultHook() {
  static FileFaultHook hook;
  return hook;
}

// The injected error of an operation, or 0.
int fault(FileOp op, const QString& host) {
  const FileFaultHook& h = faultHook();
  return h ? h(op, host) : 0;
}

[[noreturn]] void raiseHost(int error, const QString& host) {
  raise(hostErrorCode(error, host), host.toStdString() + ": " + std::strerror(error));
}

// One temporary file beside its target; removed unless it replaced it.
struct TempFile {
  QString host;     // the file it replaces (a link's target, not the link)
  QByteArray name;  // the temporary file's host name, encoded
  int fd = -1;
  bool done = false;
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!done && !name.isEmpty()) ::unlink(name.constData());
  }
};

void writeAll(TempFile& t, const char* p, size_t left) {
  while (left > 0) {
    const int injected = fault(FileOp::Write, t.host);
    const ssize_t n = injected ? -1 : ::write(t.fd, p, static_cast<size_t>(left));
    if (n < 0) {
      const int e = injected ? injected : errno;
      if (e == EINTR) continue;
      raiseHost(e, t.host);
    }
    // A write that takes nothing has met the end of the space.
    if (n == 0) raiseHost(ENOSPC, t.host);
    p += n;
    left -= size_t(n);
  }
}

// The temporary file beside `host`, with the old file's permissions (a new
// one is readable by all).
void createTemp(TempFile& t, const QString& host) {
  t.host = host;
  QByteArray name = QFile::encodeName(t.host) + ".XXXXXX";
  const int injected = fault(FileOp::Create, t.host);
  t.fd = injected ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
  if (t.fd < 0) raiseHost(injected ? injected : errno, t.host);
  t.name = name;
  struct stat old {};
  const mode_t mode = ::stat(QFile::encodeName(t.host).constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  (void)::fchmod(t.fd, mode);
}

void syncAndClose(TempFile& t) {
  const int syncFault = fault(FileOp::Sync, t.host);
  if (syncFault || ::fsync(t.fd) != 0) raiseHost(syncFault ? syncFault : errno, t.host);
  const int fd = t.fd;
  t.fd = -1;
  if (::close(fd) != 0) raiseHost(errno, t.host);
}

// The rename itself reaches the disk with its folder; a folder that cannot be
// synced does not undo a write that is complete.
void syncFolder(const QString& folder) {
  if (fault(FileOp::SyncFolder, folder)) return;
  const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

void replaceTarget(TempFile& t) {
  const int injected = fault(FileOp::Rename, t.host);
  if (injected || std::rename(t.name.constData(), QFile::encodeName(t.host).constData()) != 0)
    raiseHost(injected ? injected : errno, t.host);
  t.done = true;
  syncFolder(QFileInfo(t.host).absolutePath());
}

// The file a write replaces: a link is followed so that it stays a link.
// Everything that can be known before writing is checked here, so a bad
// target fails before any temporary file exists.
QString checkedTarget(const QString& path) {
  QString host = hostPath(path);
  const QFileInfo link(host);
  if (link.isSymLink() && link.exists()) host = link.canonicalFilePath();
  const QFileInfo info(host);
  if (!info.dir().exists()) raise(err::PathNotFound, host.toStdString());
  struct stat st {};
  if (::stat(QFile::encodeName(host).constData(), &st) == 0) {
    // A folder, device or FIFO is never replaced by a file nor written into.
    if (!S_ISREG(st.st_mode)) raise(err::PermissionDenied, host.toStdString() + ": not a regular file");
    if (!info.isWritable()) raise(err::PermissionDenied, host.toStdString());
  }
  return host;
}

// The folder of a set's note and lock: that of its first file as given.
QString setFolder(const std::vector<std::pair<QString, QByteArray>>& files) {
  return QDir::cleanPath(QFileInfo(hostPath(files.front().first)).absolutePath());
}

bool present(const QString& host) {
  struct stat st {};
  return ::lstat(QFile::encodeName(host).constData(), &st) == 0;
}

// Renames, or removes (`to` empty), one file; the host's error or 0.
int moveFile(const QString& from, const QString& to, const QString& host) {
  const int injected = fault(to.isEmpty() ? FileOp::Remove : FileOp::Rename, host);
  if (injected) return injected;
  const QByteArray f = QFile::encodeName(from);
  const int r = to.isEmpty() ? ::unlink(f.constData()) : std::rename(f.constData(), QFile::encodeName(to).constData());
  return r == 0 || (to.isEmpty() && errno == ENOENT) ? 0 : errno;
}

// The note of a set: its file (host path) and, for each target, where its
// new file is written and where its old one steps aside.
constexpr char NoteHead[] = "halvex file set 1";
constexpr char NoteEnd[] = "end";
struct SetEntry {
  QString target, fresh, side;  // host paths
  bool hadOld = false;
};
struct SetNote {
  QString path;  // the note; its name ends in ".set-XXXXXX", or ".done-XXXXXX" once every new file is in
  std::vector<SetEntry> entries;
  bool done = false;
};

QByteArray encodedRel(const QDir& dir, const QString& host) {
  return QFile::encodeName(dir.relativeFilePath(host)).toPercentEncoding();
}
QString decodedRel(const QDir& dir, const QByteArray& field) {
  return QDir::cleanPath(dir.absoluteFilePath(QFile::decodeName(QByteArray::fromPercentEncoding(field))));
}

// Reads a note; false when it is none of ours or was cut short while it was
// written (then nothing else of its set was begun).
bool readNote(const QString& path, SetNote& note, bool& complete) {
  QFile f(path);
  complete = false;
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.read(1 << 20);
  const QByteArray head = QByteArray(NoteHead) + '\n';
  // Cut short in its first line: ours, and nothing of its set begun.
  if (bytes.size() < head.size()) return head.startsWith(bytes);
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines[0] != NoteHead) return false;
  const QDir dir(QFileInfo(path).absolutePath());
  note.path = path;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i] == NoteEnd) {
      complete = true;
      break;
    }
    const QList<QByteArray> fields = lines[i].split(' ');
    if (fields.size() != 4 || (fields[0] != "0" && fields[0] != "1")) break;
    note.entries.push_back({decodedRel(dir, fields[1]), decodedRel(dir, fields[2]), decodedRel(dir, fields[3]), fields[0] == "1"});
  }
  return true;
}

// Puts back the old files of a set that is not done, the last first, from
// whatever state its files are in: an old file aside goes back over its
// target, a target that had none loses the new file placed there, and new
// files not placed are removed.
struct Undone {
  std::vector<QString> kept;  // old files not put back (or new ones not removed)
  bool changed = false;       // a target was put back or removed
  bool clean = true;          // nothing of the set is left but its targets
  std::string why;
};
Undone undoSet(const SetNote& note) {
  Undone u;
  for (size_t k = note.entries.size(); k-- > 0;) {
    const SetEntry& e = note.entries[k];
    if (e.hadOld && present(e.side)) {
      if (const int err = moveFile(e.side, e.target, e.target)) {
        u.kept.push_back(e.side);
        u.why += "; the old file is kept as " + e.side.toStdString() + ": " + std::strerror(err);
        continue;
      }
      u.changed = true;
    } else if (!e.hadOld && !present(e.fresh) && present(e.target)) {
      if (const int err = moveFile(e.target, {}, e.target)) {
        u.kept.push_back(e.target);
        u.why += "; the new file " + e.target.toStdString() + " stays: " + std::strerror(err);
        continue;
      }
      u.changed = true;
    }
    if (present(e.fresh) && moveFile(e.fresh, {}, e.target)) u.clean = false;
  }
  u.clean = u.clean && u.kept.empty();
  return u;
}

// Every new file of the set is in its place, its old one aside: the set
// needs only its old files removed (as one marked done does).
bool allPlaced(const SetNote& note) {
  for (const SetEntry& e : note.entries)
    if (present(e.fresh) || !present(e.target) || (e.hadOld && !present(e.side))) return false;
  return !note.entries.empty();
}

// Removes the old files of a set that is done, then its note; false when a
// file stayed (the note stays with it).
bool finishSet(const SetNote& note) {
  bool clean = true;
  for (const SetEntry& e : note.entries) {
    if (present(e.side) && moveFile(e.side, {}, e.target)) clean = false;
    if (present(e.fresh) && moveFile(e.fresh, {}, e.target)) clean = false;
  }
  return clean && moveFile(note.path, {}, note.path) == 0;
}

// The notes of a folder, by name.
QStringList noteNames(const QString& folder) {
  const QRegularExpression name(QStringLiteral(R"(\.(set|done)-[A-Za-z0-9]{6}$)"));
  QStringList out;
  for (const QString& n : QDir(folder).entryList({QStringLiteral("*.set-??????"), QStringLiteral("*.done-??????")},
                                                 QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (name.match(n).hasMatch()) out << n;
  return out;
}

constexpr char LockName[] = ".halvex.lock";

// Writes the note of a set and syncs it and its folder. The note's unique
// name gives the new and side names of every file of the set.
SetNote writeNote(const QString& folder, const std::vector<QString>& hosts, const QString& firstName) {
  SetNote note;
  QByteArray name = QFile::encodeName(folder + u'/' + firstName) + ".set-XXXXXX";
  const int injected = fault(FileOp::Create, folder);
  const int fd = injected ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) raiseHost(injected ? injected : errno, hosts.front());
  TempFile t;  // removed unless complete
  t.host = hosts.front();
  t.name = name;
  t.fd = fd;
  note.path = QFile::decodeName(name);
  const QByteArray suffix = name.right(6);
  const QDir dir(folder);
  QByteArray text = QByteArray(NoteHead) + '\n';
  for (const QString& h : hosts) {
    SetEntry e{h, h + QStringLiteral(".new-") + QLatin1String(suffix), h + QStringLiteral(".old-") + QLatin1String(suffix),
               present(h)};
    text += (e.hadOld ? "1 " : "0 ") + encodedRel(dir, e.target) + ' ' + encodedRel(dir, e.fresh) + ' ' +
            encodedRel(dir, e.side) + '\n';
    note.entries.push_back(e);
  }
  text += QByteArray(NoteEnd) + '\n';
  (void)::fchmod(t.fd, 0644);
  writeAll(t, text.constData(), size_t(text.size()));
  syncAndClose(t);
  t.done = true;
  syncFolder(folder);
  return note;
}

// A new file of the set under the name its note gave it.
void createFresh(TempFile& t, const SetEntry& e) {
  t.host = e.target;
  const QByteArray name = QFile::encodeName(e.fresh);
  const int injected = fault(FileOp::Create, t.host);
  t.fd = injected ? -1 : ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (t.fd < 0) raiseHost(injected ? injected : errno, t.host);
  t.name = name;
  struct stat old {};
  const mode_t mode = ::stat(QFile::encodeName(t.host).constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  (void)::fchmod(t.fd, mode);
}

void writeOne(const QString& host, const QByteArray& bytes) {
  TempFile t;
  createTemp(t, host);
  writeAll(t, bytes.constData(), size_t(bytes.size()));
  syncAndClose(t);
  replaceTarget(t);
}

[[noreturn]] void raiseKept(int16_t code, const std::string& what, std::vector<QString> kept) {
  throw FileSetError(code, what, std::move(kept));
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

FolderLock::FolderLock(const QString& folder, std::chrono::milliseconds wait) {
  folder_ = QDir::cleanPath(QFileInfo(hostPath(folder)).absoluteFilePath());
  if (!QFileInfo(folder_).isDir()) raise(err::PathNotFound, folder_.toStdString());
  const QString host = folder_ + u'/' + QLatin1String(LockName);
  file_ = QFile::encodeName(host);
  if (const int injected = fault(FileOp::Lock, host)) raiseHost(injected, host);
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int fd = ::open(file_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Another user's lock file may be read-only to us; a lock needs no more.
    if (fd < 0 && errno == EACCES) fd = ::open(file_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raiseHost(errno, host);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      if (e == EWOULDBLOCK || e == EINTR) {
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      if (e == ENOLCK || e == EOPNOTSUPP || e == ENOSYS || e == EINVAL) {
        // No locks on this file system: written as before, without one.
        fd_ = fd;
        held_ = true;
        return;
      }
      ::close(fd);
      raiseHost(e, host);
    }
    // The holder waited for may have removed the file as it let go: the lock
    // counts only on the file the name still names.
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) == 0 && ::stat(file_.constData(), &named) == 0 && mine.st_ino == named.st_ino &&
        mine.st_dev == named.st_dev) {
      fd_ = fd;
      held_ = true;
      return;
    }
    ::close(fd);
  }
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so nobody locks a file that is going.
  if (!fault(FileOp::Lock, QFile::decodeName(file_))) ::unlink(file_.constData());
  ::close(fd_);
}

std::vector<RestoredSet> restoreFileSets(const FolderLock& held) {
  std::vector<RestoredSet> out;
  if (!held.held()) return out;
  for (const QString& n : noteNames(held.folder())) {
    SetNote note;
    bool complete = false;
    const QString path = held.folder() + u'/' + n;
    if (!readNote(path, note, complete)) continue;
    if (!complete) {
      // Cut short while it was written: nothing of its set was begun.
      (void)moveFile(path, {}, path);
      continue;
    }
    note.done = n.contains(QStringLiteral(".done-")) || allPlaced(note);
    RestoredSet r;
    for (const SetEntry& e : note.entries) r.targets.push_back(e.target);
    r.finished = note.done;
    if (note.done) {
      (void)finishSet(note);
    } else {
      const Undone u = undoSet(note);
      r.kept = u.kept;
      r.changed = u.changed;
      if (u.clean) (void)moveFile(path, {}, path);
    }
    if (r.changed || !r.whole()) out.push_back(std::move(r));
  }
  return out;
}

std::vector<RestoredSet> restoreFileSets(const QString& folder, std::chrono::milliseconds wait) {
  const QString host = QDir::cleanPath(QFileInfo(hostPath(folder)).absoluteFilePath());
  const bool notes = !noteNames(host).isEmpty();
  if (!notes && !present(host + u'/' + QLatin1String(LockName))) return {};
  std::optional<FolderLock> lock;
  try {
    lock.emplace(folder, wait);
  } catch (const VbError&) {
    // A stale lock file in a folder we may not write is nothing to restore.
    if (notes) throw;
    return {};
  }
  return restoreFileSets(*lock);
}

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files) {
  if (files.size() < 2) {
    // One rename replaces one file whole or not at all: no note, no lock.
    for (const auto& f : files) writeOne(checkedTarget(f.first), f.second);
    return;
  }
  const FolderLock lock(storedPath(setFolder(files)), FolderLockWait);
  if (!lock.held()) raise(err::PermissionDenied, lock.folder().toStdString() + ": another process is writing its files");
  writeFilesAtomic(files, lock);
}

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held) {
  std::vector<QString> hosts;
  hosts.reserve(files.size());
  for (const auto& f : files) hosts.push_back(checkedTarget(f.first));
  if (files.size() < 2) {
    for (size_t k = 0; k < files.size(); ++k) writeOne(hosts[k], files[k].second);
    return;
  }
  const QString folder = setFolder(files);
  if (!held.held() || held.folder() != folder) raise(5, "the lock held is not that of the set's folder");
  // A set left half moved by a writer that is gone is made whole before
  // any of its files is replaced again.
  for (const RestoredSet& r : restoreFileSets(held))
    if (!r.whole()) raiseKept(err::PermissionDenied, folder.toStdString() + ": a set of files left half moved", r.kept);

  const SetNote note = writeNote(folder, hosts, QFileInfo(hostPath(files.front().first)).fileName());
  auto dropNote = [&] { (void)moveFile(note.path, {}, note.path); };
  // Every new file is written and on the disk before the first one replaces
  // its old file; until then a failure removes them all.
  std::vector<TempFile> temps(files.size());
  try {
    for (size_t k = 0; k < files.size(); ++k) {
      TempFile& t = temps[k];
      createFresh(t, note.entries[k]);
      writeAll(t, files[k].second.constData(), size_t(files[k].second.size()));
      syncAndClose(t);
    }
  } catch (const VbError&) {
    temps.clear();
    dropNote();
    throw;
  }
  // Each old file steps aside just before its new one takes its place, and
  // stays aside until every new one is in and the note says so.
  QString doneNote = note.path;
  doneNote.replace(doneNote.size() - 11, 5, QStringLiteral(".done-"));
  try {
    for (size_t k = 0; k < temps.size(); ++k) {
      const SetEntry& e = note.entries[k];
      if (e.hadOld) {
        if (const int error = moveFile(e.target, e.side, e.target)) raiseHost(error, e.target);
      }
      replaceTarget(temps[k]);
    }
    if (const int error = moveFile(note.path, doneNote, note.path)) raiseHost(error, note.path);
    syncFolder(folder);
  } catch (const VbError& e) {
    Undone u = undoSet(note);
    temps.clear();
    // A note stays with whatever is left, for the next opener to finish.
    if (u.clean) dropNote();
    if (u.kept.empty()) throw;
    raiseKept(e.code(), e.what() + u.why, std::move(u.kept));
  }
  SetNote done = note;
  done.path = doneNote;
  (void)finishSet(done);
}

void writeFileAtomic(const QString& path, const QByteArray& bytes) { writeFilesAtomic({{path, bytes}}); }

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

bool folderTakesNewFiles(const QString& folder) {
  const QString host = QDir(hostPath(folder)).filePath(QStringLiteral(".halvex-probe"));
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

}  // namespace hx

namespace hx {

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
