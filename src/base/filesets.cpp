#include "base/filesets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/hostops.h"
#include "base/paths.h"

namespace hx {

using namespace hostops;

namespace {

// The folder of a set's note and lock: that of its first file as given.
QString setFolder(const std::vector<std::pair<QString, QByteArray>>& files) {
  return QDir::cleanPath(QFileInfo(hostPath(files.front().first)).absolutePath());
}

// The note of a set: its file (host path) and, for each target, where its
// new file is written and where its old one steps aside.
//
// The states of one target (T) of a set, with its new file (N) and its old
// one's side name (S), as the writer moves them:
//
//   state              T     N     S     undo                    finish
//   written            old   new   -     remove N                remove N
//   old aside          -     new   old   S back to T, remove N   (not reached)
//   new in             new   -     old   S back to T             remove S
//   (no old file)      new   -     -     remove T                nothing
//
// A set is done once every target is in (its note renamed to .done-);
// before that it is undone.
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
      if (const int err = renameFile(e.side, e.target, e.target)) {
        u.kept.push_back(e.side);
        u.why += "; the old file is kept as " + e.side.toStdString() + ": " + std::strerror(err);
        continue;
      }
      u.changed = true;
    } else if (!e.hadOld && !present(e.fresh) && present(e.target)) {
      if (const int err = unlinkFile(e.target, e.target)) {
        u.kept.push_back(e.target);
        u.why += "; the new file " + e.target.toStdString() + " stays: " + std::strerror(err);
        continue;
      }
      u.changed = true;
    }
    if (present(e.fresh) && unlinkFile(e.fresh, e.target)) u.clean = false;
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
    if (present(e.side) && unlinkFile(e.side, e.target)) clean = false;
    if (present(e.fresh) && unlinkFile(e.fresh, e.target)) clean = false;
  }
  return clean && unlinkFile(note.path, note.path) == 0;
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

[[noreturn]] void raiseKept(int16_t code, const std::string& what, std::vector<QString> kept) {
  throw FileSetError(code, what, std::move(kept));
}

}  // namespace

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
      (void)unlinkFile(path, path);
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
      if (u.clean) (void)unlinkFile(path, path);
    }
    if (r.changed || !r.whole()) out.push_back(std::move(r));
  }
  return out;
}

std::vector<RestoredSet> restoreFileSets(const QString& folder, std::chrono::milliseconds wait) {
  const QString host = QDir::cleanPath(QFileInfo(hostPath(folder)).absoluteFilePath());
  const bool notes = !noteNames(host).isEmpty();
  if (!notes && !present(host + u'/' + QLatin1String(FolderLockName))) return {};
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
  auto dropNote = [&] { (void)unlinkFile(note.path, note.path); };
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
        if (const int error = renameFile(e.target, e.side, e.target)) raiseHost(error, e.target);
      }
      replaceTarget(temps[k]);
    }
    if (const int error = renameFile(note.path, doneNote, note.path)) raiseHost(error, note.path);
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

}  // namespace hx
