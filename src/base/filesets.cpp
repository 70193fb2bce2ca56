#include "base/filesets.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <linux/fs.h>
#include <ctime>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/hostops.h"
#include "base/paths.h"

namespace hx {

using namespace hostops;

namespace {

// The folder part of a file's host path, as given: QFileInfo would clean
// "lnk/.." away as text.
QString folderPart(const QString& host) {
  const qsizetype slash = host.lastIndexOf(u'/');
  return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : host.left(slash);
}

// The plain name of a file in a path, as given.
QString namePart(const QString& host) { return host.mid(host.lastIndexOf(u'/') + 1); }

// The states of one target (T) of a set, with its new file (N) and its old
// one's side name (S), as the writer moves them:
//
//   state              T     N     S     undo                    finish
//   written            old   new   -     remove N                remove N
//   old aside          -     new   old   remove N, S back to T   (not reached)
//   new in             new   -     old   S back to T             remove S
//   new in, no old     new   -     -     remove T                nothing
//   removed            -     -     old   S back to T             remove S
//
// A target the set removes has no new file: its old file steps aside with
// the others and is removed with them once the set is done.
// Every target of the set is written, then every old file steps aside,
// then every new file moves in: the plan folder is synced between the last
// step aside and the first move in, so that no new file is on the disk in
// its target's place while its old file may still have that name there.
// The set is done once every target is in and its note is renamed from
// set- to done-; a set found not done is undone, one found done finished.
//
// Who may act on a note in each of its states (set-, done-, undo-, gone)
// is the list "A note's states" in filesets.h: the writer (SetWrite) and
// the restore (restoreNote) both judge, claim, then act.
//
// A note is one of ours only in the folder's NotesDir, named set-XXXXXX,
// done-XXXXXX or undo-XXXXXX; the six letters are its suffix. It reads
//   halvex file set 2
//   writer <pid> <host, percent-encoded> <boot id> <process start time>
//   <1 had an old file | 0 had none | 2 removed by the set> <target's name, percent-encoded>   (one line each)
//   end <digest of every byte before this line>
// A target is a plain name in the note's own folder; its new and side names
// are the target's name and ".new-"/".old-" and the suffix, never read.
// The writer's boot id and start time ("-" when not known) tell a restart
// and a reused process id; a note of an older writer has neither.
//
// A set that steps a file aside has a record beside its note, aside-XXXXXX
// with the same six letters: the note's own file linked a second time (a
// copy where the file system makes no second link), made before the
// NotesDir's sync that the note needs anyway. A claim renames the note,
// never the record, so the record outlives a note another restore settled
// while its writer may still step a file aside late. It is the only
// evidence a file lies aside by a writer of ours: an old file aside is put
// back only while its record is there and its note is gone, never for its
// name's form alone. It goes once nothing of its set can lie aside: with
// the note when the writer ends its set or a restore finishes or undoes one
// whose writer is known gone, and by the writer once its note was settled
// elsewhere; a restore drops one whose note is gone when nothing of its set
// lies aside where it could go back and its writer is not known at work.
constexpr char NoteHead[] = "halvex file set 2";
constexpr qsizetype NoteMaxBytes = 64 << 10;  // far more than any set of the program
constexpr int NotesAtOnce = 16;               // more in one folder are left alone, told once

// Which file a name holds: its inode, its time and, where the file system
// tells it, the inode's generation (a number freed and made again for a
// later file is known by it; the time alone may not tell two files made
// within one tick of a coarse clock).
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  qint64 mtime = 0;  // ns
  unsigned long gen = 0;
  bool genKnown = false;
  bool known() const { return ino != 0; }
  bool operator==(const FileId& o) const {
    return dev == o.dev && ino == o.ino && mtime == o.mtime && (!genKnown || !o.genKnown || gen == o.gen);
  }
};

// The regular file at a name (never followed), or none known.
FileId fileIdOf(const QString& host) {
  FileId id;
  const QByteArray name = QFile::encodeName(host);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat opened {};
    // The request's own type: a host may write all of a long, failing or
    // not (a libfuse 2 mount writes 8 bytes and answers ENOTTY). A failure
    // gives no generation, whatever it wrote.
    long gen = 0;
    if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
        ::ioctl(fd, FS_IOC_GETVERSION, &gen) == 0) {
      id.gen = static_cast<unsigned long>(gen);
      id.genKnown = true;
    }
    ::close(fd);
  }
  return id;
}

struct SetEntry {
  QString target, fresh, side;  // host paths
  bool hadOld = false;
  bool removed = false;  // the set removes the target: it has no new file
  // The writer's own new file, as its writer wrote it or a restore saw it
  // when it claimed the note: an undo removes a target that had no old file
  // only while it is still that file.
  FileId made;
};
// A note's name: written (set-), marked done (done-), or taken to be undone (undo-).
enum class Kind { Set, Done, Undo };

struct SetNote {
  QString path;  // the note
  std::vector<SetEntry> entries;
  Kind kind = Kind::Set;
  bool done = false;
  qint64 pid = 0;
  QByteArray host, boot, started;  // boot and started empty when not known
  QByteArray id;                   // a digest of its bytes
  QDateTime time;                  // its file's time
  dev_t dev = 0;                   // its file, for its own writer (stillOurs)
  ino_t ino = 0;
};

// A note's names, by its state, then its record's: each followed by the
// set's six letters.
constexpr const char* NoteKinds[] = {"set-", "done-", "undo-"};
constexpr char RecordMark[] = "aside-";
// A set's new file and its old one aside: its target's name, the mark and
// the six letters.
constexpr char NewMark[] = ".new-";
constexpr char OldMark[] = ".old-";

const QRegularExpression& noteName() {
  static const QRegularExpression name(QStringLiteral(R"(^(set|done|undo)-[A-Za-z0-9]{6}$)"));
  return name;
}

const QRegularExpression& recordName() {
  static const QRegularExpression name(QStringLiteral(R"(^aside-[A-Za-z0-9]{6}$)"));
  return name;
}

// The record of the set whose note or record is `path` (a host path in a NotesDir).
QString recordOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return path.left(slash + 1) + QLatin1String(RecordMark) + path.right(6);
}

// Removes the record of the note `path`: the host's error, or 0 (none there
// too). No host step of its own: it goes in the same turn as its note.
int dropRecordOf(const QString& path) {
  return ::unlink(QFile::encodeName(recordOf(path)).constData()) == 0 || errno == ENOENT ? 0 : errno;
}

HostNameHook& hostNameHook() {
  static HostNameHook hook;
  return hook;
}

WriterClockHook& writerClockHook() {
  static WriterClockHook hook;
  return hook;
}

// A writer's own clock: the boot's, which counts a suspend too (a laptop
// closed half way through a save wakes past its bound).
qint64 writerClock() {
  if (const WriterClockHook& h = writerClockHook()) return h();
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// How long a writer of a set may go on stepping files aside under its
// record, and an undo taking files back under its own, by its own clock
// from before the record was made: past it, it moves nothing more aside. A
// restore drops the record of a writer it cannot judge (another host's)
// only once the record's time is RecordStaleSecs past, judged on the clock
// that stamped it (the folder's, FolderClock), never on this host's: by
// then that writer steps nothing aside under it, whatever the hosts' clocks
// say.
constexpr qint64 WriterBoundNs = qint64(10) * 60 * 1000000000;
constexpr qint64 RecordStaleSecs = 60 * 60;

// The time now on the clock that stamps the folder's files (a share's own,
// whatever this host's says): the time of a file made in its NotesDir just
// now and removed again, asked once per restore and only when a record's
// age is to be judged. It is a single write's temporary file by its name:
// one a kill leaves is removed by the next restore. Not synced: nothing
// rests on it. None where no file can be made there (a record then stays).
class FolderClock {
 public:
  explicit FolderClock(const QString& folder) : folder_(folder) {}
  std::optional<qint64> now() {
    if (std::exchange(asked_, true)) return now_;
    QByteArray name = QFile::encodeName(notesDirOf(folder_)) + '/' + TempMark + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return now_;
    struct stat st {};
    if (::fstat(fd, &st) == 0) now_ = qint64(st.st_mtime);
    ::close(fd);
    (void)::unlink(name.constData());
    return now_;
  }

 private:
  const QString folder_;
  bool asked_ = false;
  std::optional<qint64> now_;
};

// Whether the record at `path` is past RecordStaleSecs by its file's time,
// on the folder's clock.
bool recordStale(const QString& path, FolderClock& clock) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  const std::optional<qint64> now = clock.now();
  return now && *now - qint64(st.st_mtime) > RecordStaleSecs;
}

QByteArray thisHost() {
  if (const HostNameHook& h = hostNameHook()) return h();
  static const QByteArray host = [] {
    char buf[256] = {};
    (void)::gethostname(buf, sizeof buf - 1);
    return QByteArray(buf);
  }();
  return host;
}

// The first bytes of a file of the host's own (/proc), trimmed.
QByteArray procText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
}

// This boot of the host: a process of an earlier one is gone.
QByteArray bootId() { return procText(QStringLiteral("/proc/sys/kernel/random/boot_id")); }

// When a process of this host started, in clock ticks since the boot
// (field 22 of its stat, after the name in parentheses); empty if unknown.
QByteArray startOf(qint64 pid) {
  const QByteArray stat = procText(QStringLiteral("/proc/%1/stat").arg(pid));
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return {};
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  return fields.size() > 19 ? fields[19] : QByteArray();
}

ProcessCheckHook& processCheckHook() {
  static ProcessCheckHook hook;
  return hook;
}

ProcessSeen seeProcess(qint64 pid) {
  if (const ProcessCheckHook& h = processCheckHook()) return h(pid);
  ProcessSeen seen;
  seen.signal = ::kill(pid_t(pid), 0) == 0 ? 0 : errno;
  seen.started = startOf(pid);
  return seen;
}

// A field of the writer line: "-" stands for nothing known.
QByteArray orDash(const QByteArray& f) { return f.isEmpty() ? QByteArray("-") : f; }
QByteArray unDash(const QByteArray& f) { return f == "-" ? QByteArray() : f; }

QByteArray digest(QByteArrayView bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32);
}

QString notesDir(const QString& folder) { return notesDirOf(folder); }

bool isDir(const QString& host) {
  struct stat st {};
  return ::lstat(QFile::encodeName(host).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file type of a name (lstat: a link is a link), 0 when there is none.
mode_t typeOf(const QString& host) {
  struct stat st {};
  return ::lstat(QFile::encodeName(host).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A name a note may give a target: one plain file name, nothing the sets or
// the lock use themselves.
bool plainName(const QByteArray& n, const QByteArray& suffix) {
  if (n.isEmpty() || n.size() > 255 - 11 || n == "." || n == ".." || n == FolderLockName || n == NotesDir) return false;
  for (const char c : n)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return !n.endsWith(NewMark + suffix) && !n.endsWith(OldMark + suffix);
}

// The name an old file of a set steps aside to: its target, ".old-" and the note's six letters.
QString sideOf(const QString& target, const QString& suffix) { return target + QLatin1String(OldMark) + suffix; }

SetEntry entryOf(const QString& folder, const QByteArray& name, const QByteArray& suffix, bool hadOld) {
  const QString target = folder + u'/' + QFile::decodeName(name);
  SetEntry e;
  e.target = target;
  e.fresh = target + QLatin1String(NewMark) + QLatin1String(suffix);
  e.side = sideOf(target, QString::fromLatin1(suffix));
  e.hadOld = hadOld;
  return e;
}

// A note read whole, one whose last line was not all written, damaged, or
// gone since the folder was listed (renamed by its writer or a restore).
enum class Read { Whole, NotAllWritten, Damaged, Gone };

// Reads a note or a record of the NotesDir whole, without following a link
// and without waiting on a FIFO or device: Whole, Gone or Damaged.
Read readNoteBytes(const QString& path, QByteArray& bytes, struct stat& st) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Read::Gone : Read::Damaged;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= NoteMaxBytes;
  if (regular) {
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) regular = false;
      if (n <= 0) break;
      got += n;
      if (got == bytes.size()) {
        regular = false;  // grew past what it said
        break;
      }
    }
    bytes.truncate(got);
  }
  ::close(fd);
  return regular ? Read::Whole : Read::Damaged;
}

// Parses the writer line of a note or a record into `note`; false when it
// is none.
bool writerLine(const QByteArray& l, SetNote& note) {
  // An older writer named its process and host only.
  const QList<QByteArray> f = l.split(' ');
  bool ok = false;
  const bool fields = (f.size() == 3 || f.size() == 5) && f[0] == "writer";
  note.pid = fields ? f[1].toLongLong(&ok) : 0;
  note.host = fields ? QByteArray::fromPercentEncoding(f[2]) : QByteArray();
  if (!ok || note.pid <= 0 || note.host.isEmpty()) return false;
  if (f.size() == 5) {
    note.boot = unDash(f[3]);
    note.started = unDash(f[4]);
  }
  return true;
}

// The writer line of this process.
QByteArray writerLineOfThis() {
  return "writer " + QByteArray::number(qint64(::getpid())) + ' ' + thisHost().toPercentEncoding() + ' ' +
         orDash(bootId()) + ' ' + orDash(startOf(::getpid())) + '\n';
}

// Reads the note at `path` (in `folder`'s NotesDir, its name already
// matched).
Read readNote(const QString& folder, const QString& path, SetNote& note) {
  struct stat st {};
  QByteArray bytes;
  if (const Read r = readNoteBytes(path, bytes, st); r != Read::Whole) return r;

  note.path = path;
  note.id = digest(bytes);
  note.time = QDateTime::fromSecsSinceEpoch(qint64(st.st_mtime));
  const QString file = QFileInfo(path).fileName();
  note.kind = file.startsWith(QLatin1String(NoteKinds[1]))   ? Kind::Done
              : file.startsWith(QLatin1String(NoteKinds[2])) ? Kind::Undo
                                                             : Kind::Set;
  note.done = note.kind == Kind::Done;
  const QByteArray suffix = QFile::encodeName(file.right(6));
  qsizetype at = 0;
  for (int line = 0;; ++line) {
    const qsizetype nl = bytes.indexOf('\n', at);
    // A note whose last line was not all written: cut short, or damaged.
    if (nl < 0) return Read::NotAllWritten;
    const QByteArray l = bytes.mid(at, nl - at);
    const QList<QByteArray> f = l.split(' ');
    if (line == 0) {
      if (l != NoteHead) return Read::Damaged;
    } else if (line == 1) {
      if (!writerLine(l, note)) return Read::Damaged;
    } else if (f.size() == 2 && f[0] == "end") {
      const bool whole = nl + 1 == bytes.size() && f[1] == digest(QByteArrayView(bytes).first(at)) &&
                         !note.entries.empty();
      return whole ? Read::Whole : Read::Damaged;
    } else {
      if (f.size() != 2 || (f[0] != "0" && f[0] != "1" && f[0] != "2")) return Read::Damaged;
      const QByteArray name = QByteArray::fromPercentEncoding(f[1]);
      if (!plainName(name, suffix)) return Read::Damaged;
      SetEntry e = entryOf(folder, name, suffix, f[0] != "0");
      e.removed = f[0] == "2";
      for (const SetEntry& o : note.entries)
        if (o.target == e.target) return Read::Damaged;
      note.entries.push_back(std::move(e));
    }
    at = nl + 1;
  }
}

// Every name of the set holds what a writer leaves there: a target or its
// old file aside may be a link (moved and removed by its own name, never
// followed); a new file is a regular file; nothing is a folder, FIFO or
// device.
bool filesAsWritten(const SetNote& note) {
  for (const SetEntry& e : note.entries) {
    for (const QString* n : {&e.target, &e.side}) {
      const mode_t t = typeOf(*n);
      if (t != 0 && t != S_IFREG && t != S_IFLNK) return false;
    }
    const mode_t t = typeOf(e.fresh);
    if (t != 0 && t != S_IFREG) return false;
  }
  return true;
}

// Nothing of the set of a note cut short was begun: no new file and no old
// file aside bears its suffix.
bool nothingBegun(const QString& folder, const QString& suffix) {
  return QDir(folder)
      .entryList({u'*' + QLatin1String(NewMark) + suffix, u'*' + QLatin1String(OldMark) + suffix},
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
      .isEmpty();
}

// The writer of a note is known to be gone. Of another host, never: its
// save may still run on a shared or synced folder, whatever the lock says
// (the user may say it is over). Of this host: when the lock is real (the
// writer would hold it), when it is this process (whose writes have all
// returned), when the host was restarted since, or when no process has its
// id, or the one that has it started at another time (the id was reused).
// A process of another user (EPERM) is alive. A note not all written may
// name no writer yet: its writer may be at work on any host, whatever this
// host's lock says.
bool writerGone(const SetNote& note, bool realLock) {
  if (note.host.isEmpty() || note.host != thisHost()) return false;
  if (realLock || note.pid == ::getpid()) return true;
  const QByteArray boot = bootId();
  if (!note.boot.isEmpty() && !boot.isEmpty() && note.boot != boot) return true;
  const ProcessSeen seen = seeProcess(note.pid);
  if (seen.signal == ESRCH) return true;
  if (seen.signal != 0 && seen.signal != EPERM) return false;
  return !note.started.isEmpty() && !seen.started.isEmpty() && seen.started != note.started;
}

// Whose host a note names: this one, another, or none yet (a note cut short
// before its writer line).
enum class Host { Here, Elsewhere, Unknown };

// What the restore does with a note.
enum class Act {
  Restore,      // finish or undo its set (a note that names other files than
                // a writer leaves is damaged after all)
  DropCutShort, // remove it, when nothing of its set was begun (else damaged)
  LeaveDamaged,
  LeaveAlive,   // its writer of this host may be at work
  Ask,          // its writer is of another host: the user says when it is over
};

// The note's name and read state, whether its writer is known gone (for
// another host, or none named yet: the user said its save is over), and
// its host; the first
// row that matches decides. A damaged note names no writer to be judged.
// A set marked done is in: finishing it removes only its old files and its
// note, as its writer does, so it is finished wherever its writer may still
// be at work. A note a restore or its writer took to undo (undo-) is undone
// by whoever finds it: its writer moves nothing more once its set- note is
// gone, so nobody needs to be asked.
struct Decision {
  std::optional<Kind> kind;  // empty: any
  Read read;
  std::optional<bool> gone;
  std::optional<Host> host;
  Act act;
};
const Decision Decisions[] = {
    {Kind::Done, Read::Whole, {}, {}, Act::Restore},
    {Kind::Undo, Read::Whole, {}, {}, Act::Restore},
    {Kind::Undo, Read::NotAllWritten, {}, {}, Act::DropCutShort},
    {Kind::Done, Read::NotAllWritten, {}, {}, Act::DropCutShort},
    {{}, Read::Whole, true, Host::Here, Act::Restore},
    {{}, Read::Whole, true, Host::Elsewhere, Act::Restore},
    {{}, Read::Whole, false, Host::Here, Act::LeaveAlive},
    {{}, Read::Whole, false, Host::Elsewhere, Act::Ask},
    {{}, Read::NotAllWritten, true, Host::Here, Act::DropCutShort},
    {{}, Read::NotAllWritten, true, Host::Elsewhere, Act::DropCutShort},
    {{}, Read::NotAllWritten, true, Host::Unknown, Act::DropCutShort},
    {{}, Read::NotAllWritten, false, Host::Here, Act::LeaveAlive},
    {{}, Read::NotAllWritten, false, Host::Elsewhere, Act::Ask},
    {{}, Read::NotAllWritten, false, Host::Unknown, Act::Ask},
};

Act decide(Kind kind, Read read, bool gone, Host host) {
  if (read == Read::Damaged) return Act::LeaveDamaged;
  for (const Decision& d : Decisions)
    if ((!d.kind || *d.kind == kind) && d.read == read && (!d.gone || *d.gone == gone) && (!d.host || *d.host == host))
      return d.act;
  return Act::LeaveDamaged;  // a whole note always names its host
}

// Notes, for each target that had no old file, which file is the writer's
// new one when the note is claimed: its new file, or, moved in, the target.
// A move in still on its way keeps the file's identity.
void rememberNewFiles(SetNote& note) {
  for (SetEntry& e : note.entries) {
    if (e.hadOld) continue;
    e.made = fileIdOf(e.fresh);
    if (!e.made.known()) e.made = fileIdOf(e.target);
  }
}

// Whether two names (host paths) are one regular file.
bool sameFile(const QString& a, const QString& b) {
  struct stat x {}, y {};
  return ::lstat(QFile::encodeName(a).constData(), &x) == 0 && ::lstat(QFile::encodeName(b).constData(), &y) == 0 &&
         S_ISREG(x.st_mode) && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Writes all of `text` to a file just made and closes it: the host's error,
// or 0.
int writeWholeAndClose(int fd, const QByteArray& text) {
  qsizetype at = 0;
  int error = 0;
  while (at < text.size() && error == 0) {
    const ssize_t n = ::write(fd, text.constData() + at, size_t(text.size() - at));
    if (n > 0) at += n;
    else if (n < 0 && errno != EINTR) error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// The record of an undo's take-back, take-XXXXXX in the NotesDir (its own
// six letters): the writer's own new file of each target that had no old
// one, by its identity, made before the undo takes the first of them back
// to its new name. An undo killed between its take and its give-back (a
// file another save placed at the target meanwhile, taken by mistake) is
// finished by the next opener from it (resolveTakes), whoever removed the
// set's note meanwhile. It reads
//   halvex take 1
//   set <the six letters of the set's note>
//   writer <pid> <host, percent-encoded> <boot id> <process start time>
//   <dev> <inode> <mtime ns> <generation | -> <target's name, percent-encoded>   (one line each)
//   end <digest of every byte before this line>
// Its undo removes it once nothing it took lies off its name; a restore
// drops one whose undo is known gone or, of another host, past
// RecordStaleSecs, once nothing of it is pending. Its undo takes nothing
// back past WriterBoundNs from its making.
constexpr char TakeHead[] = "halvex take 1";
constexpr char TakeMark[] = "take-";

const QRegularExpression& takeName() {
  static const QRegularExpression name(QStringLiteral(R"(^take-[A-Za-z0-9]{6}$)"));
  return name;
}

struct TakeRecord {
  QString path;
  QString set;      // the six letters of the set's note
  SetNote who;      // its undo's process and host
  std::vector<SetEntry> entries;  // target, fresh and made of each
};

// Reads a take record whole; false when it is not (cut short, damaged, gone).
bool readTake(const QString& folder, const QString& path, TakeRecord& take) {
  struct stat st {};
  QByteArray bytes;
  if (readNoteBytes(path, bytes, st) != Read::Whole) return false;
  take.path = path;
  qsizetype at = 0;
  for (int line = 0;; ++line) {
    const qsizetype nl = bytes.indexOf('\n', at);
    if (nl < 0) return false;
    const QByteArray l = bytes.mid(at, nl - at);
    const QList<QByteArray> f = l.split(' ');
    if (line == 0) {
      if (l != TakeHead) return false;
    } else if (line == 1) {
      if (f.size() != 2 || f[0] != "set" || !setLetters(f[1])) return false;
      take.set = QString::fromLatin1(f[1]);
    } else if (line == 2) {
      if (!writerLine(l, take.who)) return false;
    } else if (f.size() == 2 && f[0] == "end") {
      return nl + 1 == bytes.size() && f[1] == digest(QByteArrayView(bytes).first(at)) && !take.entries.empty();
    } else {
      if (f.size() != 5) return false;
      const QByteArray name = QByteArray::fromPercentEncoding(f[4]);
      const QByteArray suffix = take.set.toLatin1();
      if (!plainName(name, suffix)) return false;
      SetEntry e = entryOf(folder, name, suffix, false);
      bool ok[3] = {};
      e.made.dev = dev_t(f[0].toULongLong(&ok[0]));
      e.made.ino = ino_t(f[1].toULongLong(&ok[1]));
      e.made.mtime = f[2].toLongLong(&ok[2]);
      e.made.genKnown = f[3] != "-";
      if (e.made.genKnown) e.made.gen = f[3].toULong(&e.made.genKnown);
      if (!ok[0] || !ok[1] || !ok[2] || !e.made.known() || (f[3] != "-" && !e.made.genKnown)) return false;
      take.entries.push_back(std::move(e));
    }
    at = nl + 1;
  }
}

// Makes the take record of an undo of `note` in `folder`'s NotesDir (made
// anew when another restore took it away): its path, or empty where it
// cannot be made.
QString makeTake(const SetNote& note, const QString& folder) {
  const QString suffix = note.path.right(6);
  QByteArray text = QByteArray(TakeHead) + '\n' + "set " + suffix.toLatin1() + '\n' + writerLineOfThis();
  for (const SetEntry& e : note.entries) {
    if (e.hadOld || !e.made.known()) continue;
    text += QByteArray::number(qulonglong(e.made.dev)) + ' ' + QByteArray::number(qulonglong(e.made.ino)) + ' ' +
            QByteArray::number(e.made.mtime) + ' ' + (e.made.genKnown ? QByteArray::number(e.made.gen) : "-") + ' ' +
            QFile::encodeName(namePart(e.target)).toPercentEncoding() + '\n';
  }
  text += "end " + digest(text) + '\n';
  const QString dir = notesDir(folder);
  if (const int injected = fault(FileOp::Create, dir + u'/' + QLatin1String(TakeMark))) return {};
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (makeNotesFolder(QFile::encodeName(dir), QFile::encodeName(folder)) != 0 && errno != EEXIST) return {};
    QByteArray name = QFile::encodeName(dir) + '/' + TakeMark;
    for (int k = 0; k < 6; ++k) name += letters[QRandomGenerator::system()->bounded(62)];
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST || errno == ENOENT) continue;  // other letters, or the NotesDir taken away
      return {};
    }
    (void)::fchmod(fd, 0644);
    if (writeWholeAndClose(fd, text) == 0) return QFile::decodeName(name);
    ::unlink(name.constData());
    return {};
  }
  return {};
}

// Takes the writer's own new file `e` off its target: moved back to its new
// name and judged by what was moved, so that no file placed at the target
// meanwhile is removed (one that is not the writer's goes back at once).
// Where the host moves it by no rename that leaves a file in place, it is
// judged where it is and removed (a file placed between the look and the
// removal is the stated limit of such a host). 0, or the host's error of a
// new file that stays at its target; `pending` when a file taken stays
// off its name (for the take record to tell the next opener).
int takeBack(const SetEntry& e, bool& changed, bool& pending) {
  const int err = renameNoReplace(e.target, e.fresh, e.target);
  if (err == ENOENT) return 0;
  if (err == 0) {
    if (!(fileIdOf(e.fresh) == e.made)) {
      const int back = renameNoReplace(e.fresh, e.target, e.target);
      pending = pending || (back != 0 && back != ENOENT);
      return 0;
    }
    const int error = unlinkName(e.fresh, e.target);
    if (error == 0) changed = true;
    pending = pending || (error != 0 && error != ENOENT);
    return error == ENOENT ? 0 : error;
  }
  // A file at the new name: another undo of the set took it first, and its
  // own record answers for it.
  if (err == EEXIST) return 0;
  if (!(fileIdOf(e.target) == e.made)) return 0;
  const int error = unlinkName(e.target, e.target);
  if (error == 0) changed = true;
  return error == ENOENT ? 0 : error;
}

// Puts back the old files of a set that is not done, the last first, from
// whatever state its files are in: an old file aside goes back over its
// target, a target that had none loses the new file placed there (only
// while it is that file), and new files not placed are removed. The folder
// is synced after the moves, so that they are on the disk before the note
// can go.
struct Undone {
  std::vector<QString> kept;   // old files not put back
  std::vector<QString> stuck;  // new files that stay at their target (had no old file)
  bool late = false;           // past its bound, it left a new file untaken
  bool changed = false;        // a target was put back or removed
  bool clean = true;           // nothing of the set is left but its targets
  std::string why;
};
Undone undoSet(const SetNote& note, const QString& folder) {
  Undone u;
  QString take;           // the take record, once made
  bool takeTried = false;
  bool pending = false;   // a file taken stays off its name
  const qint64 start = writerClock();
  for (size_t k = note.entries.size(); k-- > 0;) {
    const SetEntry& e = note.entries[k];
    // The new file goes first: a move in its writer began either landed
    // before (and is undone below) or finds no file, so that no late move in
    // wins over the old file put back. One removed here never reached its
    // target, nor did one that stays.
    bool reached = true;
    if (present(e.fresh)) {
      // A take-back by a link killed before the target's name went: the
      // file has both names, and it is judged at its target below.
      const bool twoNames = !e.hadOld && sameFile(e.fresh, e.target);
      const int err = unlinkName(e.fresh, e.target);
      reached = err == ENOENT || (err == 0 && twoNames);
      if (err != 0 && err != ENOENT) u.clean = false;
    }
    // ENOENT: another restore of the set, or its writer, did the step first.
    if (e.hadOld && present(e.side)) {
      if (const int err = renameFile(e.side, e.target, e.target); err != 0 && err != ENOENT) {
        u.kept.push_back(e.side);
        u.why += "; the old file is kept as " + e.side.toStdString() + ": " + std::strerror(err);
        continue;
      } else if (err == 0) {
        u.changed = true;
      }
    } else if (!e.hadOld && reached && e.made.known() && present(e.target)) {
      // Recorded before the first take, so that a kill between a take and
      // its give-back is finished by the next opener.
      if (!takeTried) {
        takeTried = true;
        take = makeTake(note, folder);
      }
      int error = 0;
      if (take.isEmpty()) {
        // No record can be made: judged where it is, as a host without a
        // rename that leaves a file in place does.
        if (fileIdOf(e.target) == e.made) error = unlinkFile(e.target, e.target);
        if (error == 0 && !present(e.target)) u.changed = true;
      } else if (writerClock() - start > WriterBoundNs) {
        // Past its bound: a restore of another host may drop the record.
        u.clean = false;
        u.late = true;
        u.why += "; the undo took too long to take " + e.target.toStdString() + " back";
        continue;
      } else {
        error = takeBack(e, u.changed, pending);
      }
      if (error != 0) {
        u.stuck.push_back(e.target);
        u.why += "; the new file " + e.target.toStdString() + " stays: " + std::strerror(error);
        continue;
      }
    }
  }
  // Nothing it took lies off its name: the record goes (else the next
  // opener finishes from it).
  if (!take.isEmpty() && !pending) (void)::unlink(QFile::encodeName(take).constData());
  if (pending) u.clean = false;
  // Not on the disk: the note stays, for the next opener to undo again.
  if (const int error = syncFolder(folder)) {
    u.clean = false;
    u.why += "; the folder could not be synced: " + std::string(std::strerror(error));
  }
  u.clean = u.clean && u.kept.empty() && u.stuck.empty();
  return u;
}

// Every new file of the set is in its place, its old one aside: the set
// needs only its old files removed (as one marked done does).
bool allPlaced(const SetNote& note) {
  for (const SetEntry& e : note.entries)
    if (present(e.fresh) || present(e.target) == e.removed || (e.hadOld && !present(e.side))) return false;
  return !note.entries.empty();
}

// Removes the old (and any new) files left of a set that is done: the
// first error, or 0 (each is tried). `removed` says whether a file went.
int removeOldFiles(const SetNote& note, bool& removed) {
  int first = 0;
  removed = false;
  for (const SetEntry& e : note.entries) {
    for (const QString* n : {&e.side, &e.fresh}) {
      if (!present(*n)) continue;
      if (const int error = unlinkFile(*n, e.target)) first = first ? first : error;
      else removed = true;
    }
  }
  return first;
}

// Removes the old files of a set that is done, then its note; false when a
// file stayed (the note stays with it). The done mark is on the disk before
// an old file goes (a loss that kept the removals and lost the mark would
// undo a set whose old files are gone), and the removals before the note
// goes (a note lost first would leave them for good): a sync that fails
// keeps the note, for the next opener to finish again.
bool finishSet(const SetNote& note, const QString& folder, bool& removed) {
  removed = false;
  // No file of a set marked done is stepped aside any more: its record goes
  // with it.
  return syncFolder(notesDir(folder)) == 0 && removeOldFiles(note, removed) == 0 && syncFolder(folder) == 0 &&
         dropRecordOf(note.path) == 0 && unlinkFile(note.path, note.path) == 0;
}

// The name a note of the set takes as `kind` ("done" or "undo").
QString noteAs(const SetNote& note, const char* kind) {
  const qsizetype slash = note.path.lastIndexOf(u'/');
  return note.path.left(slash + 1) + QLatin1String(kind) + u'-' + note.path.right(6);
}

// The names in the folder's NotesDir that may be notes, and those that may
// be records of a set's files aside; none when it is not a real folder.
struct NotesListing {
  QStringList notes, records, takes;
};
NotesListing listNotes(const QString& folder) {
  const QString dir = notesDir(folder);
  if (!isDir(dir)) return {};
  NotesListing out;
  // The names alone: a NotesDir this user may read but not search is listed
  // all the same, and what cannot be looked at in it is judged as such.
  if (DIR* d = ::opendir(QFile::encodeName(dir).constData())) {
    while (const dirent* e = ::readdir(d)) {
      const QString n = QFile::decodeName(e->d_name);
      if (noteName().match(n).hasMatch()) out.notes << n;
      else if (recordName().match(n).hasMatch()) out.records << n;
      else if (takeName().match(n).hasMatch()) out.takes << n;
    }
    ::closedir(d);
  }
  out.notes.sort();
  out.records.sort();
  out.takes.sort();
  return out;
}
QStringList noteNames(const QString& folder) { return listNotes(folder).notes; }


// Whether any note of the set of the six letters `suffix` is in the
// NotesDir `notes` (set-, done- or undo-). One that cannot be looked at
// (a NotesDir this user may not search) may be a writer's at work: only
// one surely gone (ENOENT) counts as none.
bool anyNoteOf(const QString& notes, const QString& suffix) {
  return std::any_of(std::begin(NoteKinds), std::end(NoteKinds), [&](const char* k) {
    struct stat st {};
    return ::lstat(QFile::encodeName(notes + u'/' + QLatin1String(k) + suffix).constData(), &st) == 0 ||
           errno != ENOENT;
  });
}

// The NotesDir goes with its last note; one left with anything in it stays.
void dropNotesDir(const QString& folder) { (void)::rmdir(QFile::encodeName(notesDir(folder)).constData()); }

// The folder's NotesDir, made when there is none. Its own name is a change
// of the plan folder: writeNote syncs that folder before any file of the set
// is made there. One it makes takes the folder's own permissions, whatever
// this process's umask: every user who may use the folder reads its notes
// (and, where the folder lets them, claims them), as the folder's files.
QString makeNotesDir(const QString& folder, const QString& first) {
  const QString dir = notesDir(folder);
  if (const int injected = fault(FileOp::Create, dir)) raiseHost(injected, first);
  if (makeNotesFolder(QFile::encodeName(dir), QFile::encodeName(folder)) != 0 && errno != EEXIST) raiseHost(errno, first);
  if (!isDir(dir)) raise(err::PermissionDenied, dir.toStdString() + ": not a folder");
  return dir;
}

// A note made without a name (where the file system can), to be linked in
// once it is whole; -1 where it cannot.
int unnamedNote(const QString& dir) {
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  const int fd = ::open(QFile::encodeName(dir).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  // Readable by every user's restore, whatever this one's umask.
  if (fd >= 0) (void)::fchmod(fd, 0644);
  return fd;
}

// Makes the record of a note whose bytes are `text` at `record`: a second
// link of the note's file (`from`, a name linkat follows), else, where the
// file system makes none, a copy (not synced: its name alone is what a put
// back needs, and the NotesDir's sync after the note covers it). The
// host's error, or 0; EEXIST when a record of those letters is there.
int makeRecord(const QByteArray& from, const QByteArray& record, const QByteArray& text) {
  if (const int injected = fault(FileOp::Create, QFile::decodeName(record))) return injected;
  if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, record.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST || errno == ENOENT) return errno;
  const int fd = ::open(record.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  (void)::fchmod(fd, 0644);
  const int error = writeWholeAndClose(fd, text);
  if (error != 0) ::unlink(record.constData());
  return error;
}

// Links a whole unnamed note in under a name no other note has, and its
// record beside it when the set steps a file aside (`text`, its bytes, for
// a record copied): its name, or an error (the NotesDir taken away
// meanwhile: ENOENT).
int linkNote(int fd, const QString& dir, QByteArray& name, const QByteArray* record) {
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray suffix;
    for (int k = 0; k < 6; ++k) suffix += letters[QRandomGenerator::system()->bounded(62)];
    name = QFile::encodeName(dir) + "/set-" + suffix;
    if (const int injected = fault(FileOp::Create, QFile::decodeName(name))) return injected;
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno != EEXIST) return errno;
      continue;
    }
    if (!record) return 0;
    const int error = makeRecord(proc, QFile::encodeName(dir) + '/' + RecordMark + suffix, *record);
    if (error == 0) return 0;
    ::unlink(name.constData());
    // A record of those letters left by an earlier set: other letters.
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// Writes the note of a set and syncs it and its folder. The note's unique
// name gives the new and side names of every file of the set. A failure
// names `first`, the set's first target; `note` has its path once it is
// whole (a failure after that leaves it: another restore may have taken it).
// Where the file system can, the note takes its name only once it is whole
// and on the disk: a writer killed before leaves nothing, and a note under
// its name always names its writer. Elsewhere it is written under its name.
void writeNote(SetNote& note, const QString& folder, const QString& first, const std::vector<QString>& hosts,
               const std::vector<QString>& removed) {
  QByteArray text = QByteArray(NoteHead) + '\n' + writerLineOfThis();
  std::vector<bool> hadOld;  // as the note says, once
  for (const QString& h : hosts) {
    hadOld.push_back(present(h));
    text += (hadOld.back() ? "1 " : "0 ") + QFile::encodeName(QFileInfo(h).fileName()).toPercentEncoding() + '\n';
  }
  for (const QString& h : removed) text += "2 " + QFile::encodeName(QFileInfo(h).fileName()).toPercentEncoding() + '\n';
  text += "end " + digest(text) + '\n';
  // A set that steps no file aside (a first save) needs no record.
  const bool steps = !removed.empty() || std::find(hadOld.begin(), hadOld.end(), true) != hadOld.end();

  TempFile t;  // removed unless complete
  QByteArray name;
  // A restore without a real lock, or a single write, may take away an
  // empty NotesDir just made.
  constexpr int attempts = 3;
  for (int attempt = 0; t.name.isEmpty() && attempt < attempts; ++attempt) {
    const QString dir = makeNotesDir(folder, first);
    const QString unnamed = dir + QStringLiteral("/set-XXXXXX");  // as the hook is told of it
    const int injected = fault(FileOp::Create, unnamed);
    if (injected) raiseHost(injected, first);
    if (const int fd = unnamedNote(dir); fd >= 0) {
      t.fd = fd;
      t.host = unnamed;
      writeAll(t, text.constData(), size_t(text.size()));
      if (::fsync(fd) != 0) raiseHost(errno, first);
      if (const int error = linkNote(fd, dir, name, steps ? &text : nullptr)) {
        t.fd = -1;
        ::close(fd);
        if (error != ENOENT || attempt == attempts - 1) raiseHost(error, first);
        continue;
      }
      t.name = name;
      t.host = QFile::decodeName(name);
      // The hook is asked of its sync once it has its name: its bytes were
      // on the disk before that name was.
      if (const int syncFault = fault(FileOp::Sync, t.host)) raiseHost(syncFault, first);
      t.fd = -1;
      if (::close(fd) != 0) raiseHost(errno, first);
      break;
    }
    name = QFile::encodeName(dir) + "/set-XXXXXX";
    t.fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (t.fd < 0) {
      if (errno != ENOENT || attempt == attempts - 1) raiseHost(errno, first);
      name.clear();
      continue;
    }
    t.name = name;
    t.host = QFile::decodeName(name);
    (void)::fchmod(t.fd, 0644);
    writeAll(t, text.constData(), size_t(text.size()));
    syncAndClose(t);
    if (steps)
      if (const int error = makeRecord(name, QFile::encodeName(dir) + '/' + RecordMark + name.right(6), text)) {
        // The note and its NotesDir taken away meanwhile (another restore
        // settled a note of which nothing was begun): a new note, as where
        // the note is linked in.
        if (error != ENOENT || attempt == attempts - 1) raiseHost(error, first);
        t.name.clear();
        name.clear();
        continue;
      }
  }
  t.done = true;
  if (struct stat st {}; ::lstat(name.constData(), &st) == 0) {
    note.dev = st.st_dev;
    note.ino = st.st_ino;
  }
  const QByteArray suffix = name.right(6);
  for (size_t k = 0; k < hosts.size(); ++k)
    note.entries.push_back(entryOf(folder, QFile::encodeName(QFileInfo(hosts[k]).fileName()), suffix, hadOld[k]));
  for (const QString& h : removed) {
    SetEntry e = entryOf(folder, QFile::encodeName(QFileInfo(h).fileName()), suffix, true);
    e.removed = true;
    note.entries.push_back(e);
  }
  note.path = t.host;
  syncFolderOrRaise(notesDir(folder));
  // The NotesDir's name in the plan folder, before any name the set makes
  // there: without it a loss could keep the moves and lose every note.
  syncFolderOrRaise(folder);
}

// A new file of the set under the name its note gave it.
void createFresh(TempFile& t, const SetEntry& e) {
  t.host = e.target;
  const QByteArray name = QFile::encodeName(e.fresh);
  const int injected = fault(FileOp::Create, t.host);
  t.fd = injected ? -1 : ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (t.fd < 0) raiseHost(injected ? injected : errno, t.host);
  t.name = name;
  struct stat old {};
  const mode_t mode = ::lstat(QFile::encodeName(t.host).constData(), &old) == 0 && S_ISREG(old.st_mode)
                          ? (old.st_mode & 07777)
                          : 0644;
  (void)::fchmod(t.fd, mode);
}

// The folder of a set under its held lock: the one the lock resolved, which
// every file of the set is then written, removed and read in by its name.
// The folder each path gives is resolved once, only to refuse a file
// outside that folder (5), or the lock of another folder.
QString heldSetFolder(const std::vector<std::pair<QString, QByteArray>>& files, const std::vector<QString>& removals,
                      const FolderLock& held) {
  if (!held.held()) raise(5, "the lock held is not that of the set's folder");
  QStringList same;  // folders as given, known to be the lock's
  auto check = [&](const QString& path) {
    const QString given = folderPart(hostPath(path));
    if (same.contains(given)) return;
    if (resolvedFolder(given) != held.folder())
      raise(5, same.isEmpty() ? std::string("the lock held is not that of the set's folder")
                              : hostPath(path).toStdString() + ": not in the set's folder");
    same << given;
  };
  for (const auto& f : files) check(f.first);
  for (const QString& r : removals) check(r);
  return held.folder();
}

// A file of a set, by its own name in the set's folder: a link is replaced
// as a link is, by its name; what it names is never written.
QString setTarget(const QString& path, const QString& folder) {
  const QString host = folder + u'/' + namePart(hostPath(path));
  const QFileInfo info(host);
  if (!QFileInfo(folder).isDir()) raise(err::PathNotFound, host.toStdString());
  if (!plainName(QFile::encodeName(info.fileName()), {}))
    raise(err::BadFileName, host.toStdString() + ": not a name a set may have");
  const mode_t t = typeOf(host);
  // A folder, device or FIFO is never replaced by a file.
  if (t != 0 && t != S_IFREG && t != S_IFLNK) throw FileRefused(err::PermissionDenied, host, "not a regular file");
  if (t == S_IFREG && !info.isWritable()) throw FileRefused(err::PermissionDenied, host, "not writable");
  return host;
}

[[noreturn]] void raiseKept(int16_t code, const std::string& what, std::vector<QString> kept) {
  throw FileSetError(code, what, std::move(kept));
}

// The host field of a note as it may be shown: bounded, and every control
// character, line break and mark that turns the text's direction written
// as its code (\xNN, \uNNNN); a field that is not UTF-8 shows its bytes so.
QString shownHost(const QByteArray& host) {
  constexpr qsizetype MaxChars = 100;
  auto escaped = [](char32_t c) {
    return c < 0x100 ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                     : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
  };
  QString out;
  // Each piece whole or not at all, so no escape nor character is cut.
  auto add = [&](const QString& piece) {
    if (out.size() + piece.size() > MaxChars) return false;
    out += piece;
    return true;
  };
  bool whole = true;
  const QString text = QString::fromUtf8(host);
  if (text.toUtf8() != host) {
    for (const char b : host) {
      const auto c = static_cast<unsigned char>(b);
      if (!(whole = add(c >= 0x20 && c < 0x7f && c != '\\' ? QString(QLatin1Char(char(c))) : escaped(c)))) break;
    }
  } else {
    for (const char32_t c : text.toUcs4()) {
      const QChar::Category k = QChar::category(c);
      const bool hidden = k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line ||
                          k == QChar::Separator_Paragraph || k == QChar::Other_Surrogate || c == U'\\';
      if (!(whole = add(hidden ? escaped(c) : QString::fromUcs4(&c, 1)))) break;
    }
  }
  return whole ? out : out + QChar(0x2026);
}

// The writer's own note is still in its folder by that name, the file it
// made (another restore takes a note by renaming it, and settles it by
// removing it).
bool stillOurs(const SetNote& note, const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == note.dev &&
         st.st_ino == note.ino;
}

// The steps of a set, in order, and what a failure at each means. Up to the
// done mark the folder keeps (or gets back) the old set; from its sync on,
// the new set is in, and what fails leaves it in with its note, for the
// next opener to finish. Before each move of its files the writer sees that
// its note is still its own, and after each step aside again: another
// restore that took it (another host's, once the user said that save was
// over) finishes or undoes the set, and the writer then changes nothing
// more, but for putting back the old file it has just stepped aside (the
// undo may have passed it). Its own undo takes the note first, as another
// restore does, and a failure once the note is no longer its own is no
// failure of its own.
enum class SetStep {
  WriteNote,    // the note, synced (1), then the NotesDir and the folder (2)
  WriteNew,     // each new file under its new name, synced (1)
  StepAside,    // each old file to its side name
  SyncAside,    // the folder (3)
  MoveIn,       // each new file to its target's name
  SyncIn,       // the folder (4)
  MarkDone,     // the note renamed set- to done-
  SyncDone,     // the NotesDir (5)
  RemoveOld,    // each old file aside removed
  SyncRemoved,  // the folder (6)
  DropNote,     // the note removed (its NotesDir too, when empty)
};
enum class OnFailure {
  Nothing,  // nothing of the set is made (a whole note not synced stays; its restore removes it)
  DropNew,  // nothing moved: the new files go, and the note once that is on the disk
  Undo,     // the old files are put back; FileSetError names one that cannot be
  In,       // the new set is in, maybe not on the disk: FileSetInError, the note stays
  Left,     // the new set is in and on the disk: the write went through, and the
            // note stays with what is left, for the next opener to finish
};
constexpr std::pair<SetStep, OnFailure> SetSteps[] = {
    {SetStep::WriteNote, OnFailure::Nothing},  {SetStep::WriteNew, OnFailure::DropNew},
    {SetStep::StepAside, OnFailure::Undo},     {SetStep::SyncAside, OnFailure::Undo},
    {SetStep::MoveIn, OnFailure::Undo},        {SetStep::SyncIn, OnFailure::Undo},
    {SetStep::MarkDone, OnFailure::Undo},      {SetStep::SyncDone, OnFailure::In},
    {SetStep::RemoveOld, OnFailure::Left},     {SetStep::SyncRemoved, OnFailure::In},
    {SetStep::DropNote, OnFailure::Left},
};

// One set being written: its steps (SetSteps) and what their failures do.
class SetWrite {
 public:
  SetWrite(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& files,
           const std::vector<QString>& hosts, const std::vector<QString>& removed)
      : folder_(folder), files_(files), hosts_(hosts), removed_(removed) {}

  void run() {
    try {
      steps();
    } catch (const FileSetSettledError&) {
      // Settled elsewhere, with nothing of this writer's left aside (an old
      // file it could not put back is a FileSetError): its record is no
      // longer needed.
      dropRecord();
      throw;
    }
  }

 private:
  void steps() {
    for (const auto& [step, onFailure] : SetSteps) {
      try {
        take(step);
      } catch (const FileSetSettledError&) {
        throw;
      } catch (const FileSetError&) {
        throw;
      } catch (const FolderSyncError& e) {
        if (onFailure == OnFailure::Left) return;
        failed(onFailure, e, e.folder);
      } catch (const VbError& e) {
        if (onFailure == OnFailure::Left) return;
        failed(onFailure, e, folder_);
      }
    }
  }

  void take(SetStep step) {
    switch (step) {
      case SetStep::WriteNote:
        // The bound runs from before the record's time (the note's).
        start_ = writerClock();
        // At least two targets: a set of one has no note (writeFilesAtomic).
        writeNote(note_, folder_, hosts_.empty() ? removed_.at(0) : hosts_.at(0), hosts_, removed_);
        done_ = noteAs(note_, "done");
        undo_ = noteAs(note_, "undo");
        break;
      case SetStep::WriteNew:
        temps_ = std::vector<TempFile>(files_.size());
        for (size_t k = 0; k < files_.size(); ++k) {
          TempFile& t = temps_[k];
          createFresh(t, note_.entries[k]);
          writeAll(t, files_[k].second.constData(), size_t(files_[k].second.size()));
          syncAndClose(t);
          // Whole: its own undo knows it by this (only where it had no old
          // file: an undo removes no other target).
          if (!note_.entries[k].hadOld) note_.entries[k].made = fileIdOf(note_.entries[k].fresh);
        }
        break;
      case SetStep::StepAside:
        for (const SetEntry& e : note_.entries) {
          if (!e.hadOld) continue;
          ours();
          inBound();
          // A file that may not go (immutable, read-only media) is named.
          if (const int error = renameFile(e.target, e.side, e.target)) raiseNamed(error, e.target);
          if (!mine()) putBack(e);
        }
        break;
      case SetStep::MoveIn:
        // A move in after another restore took the note is undone by it:
        // its undo removes the new file before it puts the old one back.
        for (size_t k = 0; k < temps_.size(); ++k) {
          const SetEntry& e = note_.entries[k];
          TempFile& t = temps_[k];
          ours();
          if (const int error = renameFile(QFile::decodeName(t.name), e.target, e.target)) raiseHost(error, e.target);
          t.done = true;
        }
        break;
      case SetStep::SyncAside:
      case SetStep::SyncIn:
      case SetStep::SyncRemoved: syncFolderOrRaise(folder_); break;
      case SetStep::MarkDone:
        ours();
        // Fails (ENOENT) once another restore took the note.
        if (const int error = renameFile(note_.path, done_, note_.path)) raiseHost(error, note_.path);
        note_.path = done_;
        break;
      case SetStep::SyncDone: syncFolderOrRaise(notesDir(folder_)); break;
      case SetStep::RemoveOld: {
        bool removed = false;
        if (const int error = removeOldFiles(note_, removed)) raiseHost(error, folder_);
        break;
      }
      case SetStep::DropNote:
        // The record first: a note left alone still tells the next opener.
        (void)dropRecordOf(note_.path);
        if (const int error = unlinkFile(note_.path, note_.path)) raiseHost(error, note_.path);
        dropNotesDir(folder_);
        break;
    }
  }

  // The note is still this writer's own, by the name it gave it last.
  bool mine() const { return !note_.path.isEmpty() && stillOurs(note_, note_.path); }

  // What another restore that claimed the note decided, by the name it
  // claimed it under; gone, it is through and the folder tells.
  SetTaken takenAs() const {
    if (stillOurs(note_, done_)) return SetTaken::Done;
    if (stillOurs(note_, undo_)) return SetTaken::Undo;
    return SetTaken::Gone;
  }

  [[noreturn]] void settled(SetTaken taken, const std::string& more = {}, bool replaced = false) const {
    throw FileSetSettledError(folder_.toStdString() + ": the note of this set was taken by another restore, which "
                              "finishes or undoes it" + more,
                              folder_, taken, replaced);
  }
  [[noreturn]] void settled() const { settled(takenAs()); }

  // Another restore took the note: nothing more is changed.
  void ours() const {
    if (!mine()) settled();
  }

  // A writer past its bound steps nothing more aside: a restore of another
  // host may drop its record by then. What it stepped aside goes back.
  void inBound() const {
    if (writerClock() - start_ > WriterBoundNs)
      throw FileSetTooLongError(folder_.toStdString() + ": the save took too long to step its old files aside", folder_);
  }

  // The old file `e` was stepped aside just as another restore took the
  // note: one that undoes the set may have passed it, so it goes back, but
  // never over a file that took its place since (that one is newer; the
  // old file stays aside) and not when the undo put it back first (ENOENT).
  // A set claimed done removes it itself.
  [[noreturn]] void putBack(const SetEntry& e) const {
    const SetTaken taken = takenAs();
    if (taken == SetTaken::Done) settled(taken);
    const int error = renameNoReplace(e.side, e.target, e.target);
    if (error == EEXIST)
      settled(taken, "; the old file is kept as " + e.side.toStdString() + ", another file took its place", true);
    if (error != 0 && error != ENOENT)
      raiseKept(hostErrorCode(error, e.target),
                folder_.toStdString() + ": the note of this set was taken by another restore; the old file is kept "
                                        "as " + e.side.toStdString() + ": " + std::strerror(error),
                {e.side});
    (void)syncFolder(folder_);
    settled(taken);
  }

  void dropNote() {
    (void)dropRecordOf(note_.path);
    (void)unlinkFile(note_.path, note_.path);
    dropNotesDir(folder_);
  }

  // The record of a set whose note another settled, once nothing of this
  // writer's lies aside uncovered.
  void dropRecord() const {
    if (note_.path.isEmpty()) return;
    (void)dropRecordOf(note_.path);
    dropNotesDir(folder_);
  }

  // Called in the catch of a step's failure `e`: rethrows it, or what it
  // means. Once another restore took the note, the failure was of a set no
  // longer this writer's (a NotesDir it removed, a file it moved first):
  // FileSetSettledError.
  [[noreturn]] void failed(OnFailure onFailure, const VbError& e, const QString& unsynced) {
    switch (onFailure) {
      case OnFailure::Nothing:
        if (!note_.path.isEmpty()) ours();
        throw;
      case OnFailure::DropNew:
        temps_.clear();
        ours();
        // The new files gone on the disk before their note: lost first, the
        // note would leave them for good. Not synced, the note stays for the
        // next opener.
        if (syncFolder(folder_) == 0) dropNote();
        throw;
      case OnFailure::Undo: {
        // Claimed first, as another restore claims it: only one of them acts
        // on the set. Not claimed, nothing is moved back: another restore
        // has it, or the note stays with the set for the next opener.
        if (const int error = renameFile(note_.path, undo_, note_.path)) {
          if (!mine()) settled();
          // Its new files not yet in go (no claim can find the set placed
          // without them); what is in stays, with the note.
          temps_.clear();
          std::vector<QString> kept;
          std::string why = e.what();
          for (const SetEntry& x : note_.entries)
            if (present(x.side)) {
              kept.push_back(x.side);
              why += "; the old file is kept as " + x.side.toStdString();
            }
          if (kept.empty()) kept.push_back(note_.path);
          // Every new file placed: the next opener finishes the set, as
          // its claim would find it.
          throw FileSetError(e.code(),
                             why + "; the note " + note_.path.toStdString() + " could not be taken to undo the set (" +
                                 std::strerror(error) +
                                 "): the set stays as it is, with its note, for the next opener of the folder to "
                                 "finish or undo",
                             std::move(kept), allPlaced(note_) ? folder_ : QString());
        }
        note_.path = undo_;
        Undone u = undoSet(note_, folder_);
        temps_.clear();
        // A note stays with whatever is left, for the next opener to finish.
        if (u.clean) dropNote();
        if (u.kept.empty()) throw;
        raiseKept(e.code(), e.what() + u.why, std::move(u.kept));
      }
      case OnFailure::Left: break;
      case OnFailure::In:
        ours();
        throw FileSetInError(e.code(),
                             e.what() + std::string("; the new files are in, but may not be on the disk yet: the "
                                                    "set's note stays, for the next opener to finish it"),
                             folder_, unsynced);
    }
    throw;
  }

  const QString& folder_;
  const std::vector<std::pair<QString, QByteArray>>& files_;
  const std::vector<QString>& hosts_;
  const std::vector<QString>& removed_;
  SetNote note_;
  QString done_, undo_;  // the note's names once done, or taken to be undone
  qint64 start_ = 0;     // writerClock() as the note was begun
  std::vector<TempFile> temps_;
};

}  // namespace

void setProcessCheckHook(ProcessCheckHook hook) { processCheckHook() = std::move(hook); }
void setHostNameHook(HostNameHook hook) { hostNameHook() = std::move(hook); }
void setWriterClockHook(WriterClockHook hook) { writerClockHook() = std::move(hook); }
bool namePresent(const QString& host) { return present(host); }
int askFileFault(FileOp op, const QString& host) { return fault(op, host); }

bool noteNamesAny(const RestoredSet& set, const std::vector<QString>& files) {
  // What could not be read of a note may name any file.
  if (set.targets.empty() || !set.allNamed) return true;
  const auto fileName = [](const QString& path) { return path.mid(qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1); };
  for (const QString& t : set.targets)
    for (const QString& f : files)
      if (fileName(t).compare(fileName(f), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QByteArray sideMark(const QString& name) { return QFile::encodeName(name) + OldMark; }

bool setNamed(const QString& folder, QByteArrayView letters) {
  const QString prefix = notesDir(folder) + u'/', six = QString::fromLatin1(letters);
  return present(prefix + QLatin1String(RecordMark) + six) ||
         std::any_of(std::begin(NoteKinds), std::end(NoteKinds),
                     [&](const char* k) { return present(prefix + QLatin1String(k) + six); });
}

QString asideName(const QString& target, const QString& note) {
  const QString name = note.mid(note.lastIndexOf(u'/') + 1);
  if (!noteName().match(name).hasMatch()) return {};
  return sideOf(target, name.right(6));
}

QString newName(const QString& target, const QString& note) {
  const QString name = note.mid(note.lastIndexOf(u'/') + 1);
  if (!noteName().match(name).hasMatch()) return {};
  return target + QLatin1String(NewMark) + name.right(6);
}

namespace {

// What the restore knows of a note once read: its set's files and writer.
void describe(RestoredSet& r, const SetNote& note, Read read, bool realLock) {
  r.targets.clear();
  for (const SetEntry& e : note.entries) {
    r.targets.push_back(e.target);
    r.removes = r.removes || e.removed;
  }
  r.allNamed = read == Read::Whole;
  r.lockFree = realLock;
  if (read == Read::Damaged) return;
  r.writerHost = shownHost(note.host);
  r.writerElsewhere = note.host != thisHost();
  r.noteTime = note.time;
  r.noteId = note.id;
}

// Judges a note: what is to be done with it, by the list of its states.
Act judge(const SetNote& note, Read read, const QString& folder, const FolderLock& held,
          const std::vector<NoteOver>& over) {
  const Host host = note.host.isEmpty() ? Host::Unknown : note.host == thisHost() ? Host::Here : Host::Elsewhere;
  bool gone = false;
  if (read != Read::Damaged)
    gone = writerGone(note, held.realLock()) ||
           (host != Host::Here &&
            std::any_of(over.begin(), over.end(), [&](const NoteOver& o) { return o.note == note.path && o.id == note.id; }));
  // A note cut short whose set had begun is damaged, whoever wrote it: it
  // names no way back, and no writer begins a set before its note is whole.
  if (read == Read::NotAllWritten && !nothingBegun(folder, note.path.right(6))) return Act::LeaveDamaged;
  Act act = decide(note.kind, read, gone, host);
  if (act == Act::Restore && !filesAsWritten(note)) act = Act::LeaveDamaged;
  return act;
}

// Claims a set- note to act on it: by what its files hold now, to done-
// (every new file placed) or undo-. From then on its writer moves nothing
// more. Gone: the note is no longer the one judged (its writer marked it
// done, or another restore claimed it since it was read). Not renamed for
// another cause: nothing is moved, and what lies aside is told as kept.
enum class Claim { Taken, Gone, Failed };
Claim claim(SetNote& note, Act act, RestoredSet& r) {
  if (note.kind != Kind::Set) return Claim::Taken;
  const bool in = act == Act::Restore && allPlaced(note);
  const QString taken = noteAs(note, in ? "done" : "undo");
  if (const int error = renameFile(note.path, taken, note.path)) {
    if (error == ENOENT) return Claim::Gone;
    for (const SetEntry& e : note.entries)
      if (present(e.side)) r.kept.push_back(e.side);
    if (r.kept.empty()) r.kept.push_back(note.path);
    return Claim::Failed;
  }
  note.path = r.note = taken;
  note.kind = in ? Kind::Done : Kind::Undo;
  note.done = in;
  return Claim::Taken;
}

// One note of the folder, judged, claimed and acted on; nothing to tell
// when it was gone, or dropped as a note cut short.
// `settled` gets the six letters of a set this restore undid while its
// writer may still be at work (another host's, on the user's word): its
// record stays, as that writer may yet step a file aside.
std::optional<RestoredSet> restoreNote(const QString& folder, const QString& path, const FolderLock& held,
                                       const std::vector<NoteOver>& over, QStringList& settled) {
  RestoredSet r;
  r.note = path;
  SetNote note;
  const Read read = readNote(folder, path, note);
  // Renamed or removed since the listing: its writer or another restore acted on it.
  if (read == Read::Gone) return std::nullopt;
  describe(r, note, read, held.realLock());
  Act act = judge(note, read, folder, held, over);
  if (act == Act::Restore || act == Act::DropCutShort) {
    switch (claim(note, act, r)) {
      case Claim::Taken: break;
      case Claim::Gone: return std::nullopt;
      case Claim::Failed: return r;
    }
    // From the claim on its writer moves nothing more but a move in on its way.
    rememberNewFiles(note);
  }
  if (act == Act::DropCutShort) {
    // Its writer may have written the rest of it before it was claimed.
    SetNote now;
    switch (readNote(folder, note.path, now)) {
      case Read::Gone: return std::nullopt;
      case Read::Whole:
        note.entries = now.entries;
        rememberNewFiles(note);
        describe(r, now, Read::Whole, held.realLock());
        act = filesAsWritten(note) ? Act::Restore : Act::LeaveDamaged;
        break;
      case Read::NotAllWritten:
        // Cut short while it was written: nothing of its set was begun.
        if (nothingBegun(folder, note.path.right(6))) {
          (void)unlinkFile(note.path, note.path);
          return std::nullopt;
        }
        act = Act::LeaveDamaged;
        break;
      case Read::Damaged: act = Act::LeaveDamaged; break;
    }
  }
  switch (act) {
    case Act::Restore:
    case Act::DropCutShort: break;
    case Act::LeaveDamaged: r.left = NoteLeft::Damaged; return r;
    case Act::LeaveAlive: r.left = NoteLeft::WriterAlive; return r;
    case Act::Ask: r.left = NoteLeft::Elsewhere; return r;
  }
  r.finished = note.done;
  if (note.done) {
    (void)finishSet(note, folder, r.changed);
  } else {
    const Undone u = undoSet(note, folder);
    r.kept = u.kept;
    r.stuck = u.stuck;
    r.late = u.late;
    r.changed = u.changed;
    if (u.clean) {
      // A writer known gone steps nothing aside late.
      if (writerGone(note, held.realLock())) (void)dropRecordOf(note.path);
      else settled << note.path.right(6);
      (void)unlinkFile(note.path, note.path);
    }
  }
  if (r.changed || !r.whole()) return r;
  return std::nullopt;
}

// The old files a writer stepped aside and did not put back, of the
// folder's `names` (plain names, the opener's): each with a record in the
// NotesDir whose note is gone (a writer stepped it aside just after another
// restore settled its note, and stalled or was killed before it put it
// back), its target missing. Only the NotesDir is listed, never the folder;
// a file of the user's that merely has a side name's form has no record and
// is never taken. A writer at work removes its old files only once its note
// is done, and puts them back before its note goes: the notes are looked at
// after the listing.
std::vector<StrayFile> straysOf(const QString& folder, const std::vector<QString>& names,
                                const QStringList* listed = nullptr) {
  std::vector<StrayFile> out;
  const QStringList records = listed ? *listed : listNotes(folder).records;
  const QString notes = notesDir(folder);
  for (qsizetype k = 0; k < records.size() && k < NotesAtOnce; ++k) {
    const QString suffix = records[k].right(6);
    if (anyNoteOf(notes, suffix)) continue;
    for (const QString& n : names) {
      const QString target = folder + u'/' + n, aside = sideOf(target, suffix);
      const mode_t t = typeOf(aside);
      if ((t != S_IFREG && t != S_IFLNK) || present(target)) continue;
      out.push_back({aside, target, mayMove(aside)});
    }
  }
  return out;
}

// Each of them goes back where nothing took its target's place since (a
// newer file stays, and so does the old one aside), told as a set undone.
std::vector<RestoredSet> putBackStrays(const QString& folder, const std::vector<QString>& names,
                                       const QStringList& records) {
  std::vector<RestoredSet> out;
  for (const StrayFile& s : straysOf(folder, names, &records)) {
    if (renameNoReplace(s.aside, s.target, s.target) != 0) continue;
    RestoredSet r;
    r.targets = {s.target};
    r.changed = true;
    r.allNamed = true;
    out.push_back(std::move(r));
  }
  if (!out.empty()) (void)syncFolder(folder);
  return out;
}

// Drops each record whose note is gone once nothing of its set lies aside
// where it could go back (an old file beside a newer one at its target stays
// aside for good, and is no stray), unless its writer may still step a file
// aside: one of this host not known gone, or one whose note this restore
// settled just now. A record that cannot be read whole stays.
void dropSpentRecords(const QString& folder, const QStringList& records, const QStringList& settled, bool realLock,
                      FolderClock& clock) {
  const QString notes = notesDir(folder);
  for (qsizetype k = 0; k < records.size() && k < NotesAtOnce; ++k) {
    const QString suffix = records[k].right(6), path = notes + u'/' + records[k];
    if (settled.contains(suffix) || anyNoteOf(notes, suffix)) continue;
    SetNote record;
    if (readNote(folder, path, record) != Read::Whole) continue;
    // Its writer may still step a file aside: one of this host until it is
    // known gone, one of another host until the record is past the bound
    // that writer keeps.
    if (record.host == thisHost() ? !writerGone(record, realLock) : !recordStale(path, clock)) continue;
    const bool aside = std::any_of(record.entries.begin(), record.entries.end(), [](const SetEntry& e) {
      const mode_t t = typeOf(e.side);
      return e.hadOld && (t == S_IFREG || t == S_IFLNK) && !present(e.target);
    });
    if (!aside) (void)dropRecordOf(path);
  }
}

}  // namespace

namespace {

// Finishes each undo's take-back whose set's note is gone (removed by
// another restore that finished the undo first) from its take record: a
// file still under a new name goes back to its free target when it is not
// the writer's own (a later save's, taken by mistake), and is removed when
// it is. A record whose undo is known gone (or, of another host, is past
// the bound it keeps) goes once nothing of it lies off its name. Nothing of
// a set whose note is still there is touched: its own restore undoes it.
void resolveTakes(const QString& folder, const QStringList& takes, bool realLock, FolderClock& clock) {
  const QString notes = notesDir(folder);
  bool moved = false;
  for (qsizetype k = 0; k < takes.size() && k < NotesAtOnce; ++k) {
    TakeRecord take;
    const QString path = notes + u'/' + takes[k];
    if (!readTake(folder, path, take)) {
      // Cut short as it was written: its undo took nothing back under it
      // (the record is whole before the first take). Dropped once no undo
      // can still be writing it.
      if (recordStale(path, clock)) (void)::unlink(QFile::encodeName(path).constData());
      continue;
    }
    if (anyNoteOf(notes, take.set)) continue;
    bool pending = false;
    for (const SetEntry& e : take.entries) {
      if (typeOf(e.fresh) != S_IFREG) continue;
      if (sameFile(e.fresh, e.target)) {
        // Taken by a link and killed before the target's name went: the
        // new name goes, and the writer's own file its target's too.
        const bool own = fileIdOf(e.target) == e.made;
        int error = unlinkName(e.fresh, e.target);
        if ((error == 0 || error == ENOENT) && own) error = unlinkName(e.target, e.target);
        pending = pending || (error != 0 && error != ENOENT);
        moved = moved || error == 0;
        continue;
      }
      if (fileIdOf(e.fresh) == e.made) {
        const int error = unlinkName(e.fresh, e.target);
        pending = pending || (error != 0 && error != ENOENT);
        moved = moved || error == 0;
        continue;
      }
      const int error = renameNoReplace(e.fresh, e.target, e.target);
      pending = pending || (error != 0 && error != ENOENT);
      moved = moved || error == 0;
    }
    const bool gone = take.who.host == thisHost() ? writerGone(take.who, realLock) : recordStale(path, clock);
    if (!pending && gone) (void)::unlink(QFile::encodeName(path).constData());
  }
  if (moved) (void)syncFolder(folder);
}

// Whether one of `names` (plain names) is missing from the folder: only then
// can an old file of it lie aside for good.
bool anyMissing(const QString& folder, const std::vector<QString>& names) {
  return std::any_of(names.begin(), names.end(), [&](const QString& n) { return !present(folder + u'/' + n); });
}

}  // namespace

bool mayMove(const QString& host) {
  const QString folder = folderPart(host);
  const QByteArray f = QFile::encodeName(folder);
  struct stat dir {}, file {};
  if (::lstat(f.constData(), &dir) != 0 || ::lstat(QFile::encodeName(host).constData(), &file) != 0) return false;
  if (::faccessat(AT_FDCWD, f.constData(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  // In a sticky folder only the file's owner, the folder's, or root moves it.
  const uid_t me = ::geteuid();
  return !(dir.st_mode & S_ISVTX) || me == 0 || file.st_uid == me || dir.st_uid == me;
}

std::vector<StrayFile> straysAside(const QString& folder, const std::vector<QString>& names) {
  if (!anyMissing(folder, names)) return {};
  return straysOf(folder, names);
}

bool strayAside(const QString& folder, const std::vector<QString>& names) { return !straysAside(folder, names).empty(); }

std::vector<RestoredSet> restoreFileSets(const FolderLock& held, const std::vector<NoteOver>& over,
                                         const std::vector<QString>& needed) {
  std::vector<RestoredSet> out;
  if (!held.held()) return out;
  const QString folder = held.folder();
  // What a killed single-file write left: nothing the user saved.
  removeStrayTemps(folder);
  // A NotesDir that is a link, a file or a FIFO is no writer's: nothing in it
  // is read, and it stops the next write as a note left alone does.
  if (const mode_t t = typeOf(notesDir(folder)); t != 0 && t != S_IFDIR) {
    RestoredSet r;
    r.left = NoteLeft::Damaged;
    r.note = notesDir(folder);
    out.push_back(std::move(r));
    return out;
  }
  const NotesListing listed = listNotes(folder);
  const QStringList& names = listed.notes;
  QStringList settled;
  for (qsizetype k = 0; k < names.size(); ++k) {
    if (k == NotesAtOnce) {
      // Notes by the thousand are nobody's sets.
      RestoredSet r;
      r.left = NoteLeft::Damaged;
      r.note = notesDir(folder);
      out.push_back(std::move(r));
      break;
    }
    if (std::optional<RestoredSet> r = restoreNote(folder, notesDir(folder) + u'/' + names[k], held, over, settled))
      out.push_back(std::move(*r));
  }
  FolderClock clock(folder);
  if (!listed.takes.isEmpty()) resolveTakes(folder, listed.takes, held.realLock(), clock);
  if (!listed.records.isEmpty()) {
    if (anyMissing(folder, needed))
      for (RestoredSet& r : putBackStrays(folder, needed, listed.records)) out.push_back(std::move(r));
    dropSpentRecords(folder, listed.records, settled, held.realLock(), clock);
  }
  if (!names.isEmpty() || !listed.records.isEmpty() || !listed.takes.isEmpty() || isDir(notesDir(folder)))
    dropNotesDir(folder);
  return out;
}

std::vector<RestoredSet> restoreFileSets(const QString& folder, std::chrono::milliseconds wait,
                                         const std::vector<NoteOver>& over, const std::vector<QString>& needed) {
  const QString host = resolvedFolder(hostPath(folder));
  const bool notes = !noteNames(host).isEmpty();
  // A killed single write leaves its temporary file in the NotesDir too,
  // and a writer whose note was settled its record of a file aside.
  if (!notes && !present(host + u'/' + QLatin1String(FolderLockName)) && !present(notesDir(host))) return {};
  std::optional<FolderLock> lock;
  try {
    lock.emplace(folder, wait);
  } catch (const VbError&) {
    // A stale lock file in a folder we may not write is nothing to restore.
    if (notes) throw;
    return {};
  }
  return restoreFileSets(*lock, over, needed);
}

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files) {
  if (files.size() < 2) {
    // One rename replaces one file whole or not at all: no note, no lock.
    for (const auto& f : files) writeOne(checkedTarget(f.first, Link::OwnName), f.second);
    return;
  }
  // The lock resolves the set's folder, once: the set is written there.
  const FolderLock lock(storedPath(folderPart(hostPath(files.front().first))), FolderLockWait);
  if (!lock.held()) raise(err::PermissionDenied, lock.folder().toStdString() + ": another process is writing its files");
  writeFilesAtomic(files, lock);
}

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held) {
  writeFilesAtomic(files, {}, held);
}

void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files, const std::vector<QString>& removals,
                      const FolderLock& held) {
  if (files.empty() && removals.empty()) return;
  const QString folder = heldSetFolder(files, removals, held);
  // Only what is there is removed; a name given twice is one target.
  std::vector<QString> removed;
  for (const QString& r : removals) {
    const QString host = setTarget(r, folder);
    if (!present(host) || std::find(removed.begin(), removed.end(), host) != removed.end()) continue;
    for (const auto& f : files)
      if (setTarget(f.first, folder) == host) raise(5, host.toStdString() + ": both written and removed by one set");
    removed.push_back(host);
  }
  // One rename or one removal is whole or not at all: no note.
  auto withoutNote = [&] {
    for (const auto& f : files)
      writeOne(checkedTarget(storedPath(folder + u'/' + namePart(hostPath(f.first))), Link::OwnName), f.second);
    for (const QString& r : removed) {
      if (const int error = unlinkFile(r, r)) raiseNamed(error, r);
      syncFolderOrRaise(folder);
    }
  };
  if (files.size() + removed.size() < 2) return withoutNote();
  std::vector<QString> hosts;
  hosts.reserve(files.size());
  for (const auto& f : files) hosts.push_back(setTarget(f.first, folder));
  // A set left half moved, or a note not acted on, stops the write: its
  // files are in a state only the user can judge. Another host's note that
  // names none of this set's files is no reason to stop: its own files stay
  // as they are, and this set touches none of them.
  std::vector<QString> touched = hosts;
  touched.insert(touched.end(), removed.begin(), removed.end());
  std::vector<QString> names;
  for (const QString& t : touched) names.push_back(namePart(t));
  for (const RestoredSet& r : restoreFileSets(held, {}, names)) {
    if (r.left == NoteLeft::Elsewhere && !noteNamesAny(r, touched)) continue;
    if (r.left != NoteLeft::No)
      raise(err::PermissionDenied, folder.toStdString() + ": a note of a set was left as it is: " + r.note.toStdString());
    if (!r.whole()) raiseKept(err::PermissionDenied, folder.toStdString() + ": a set of files left half moved", r.kept);
  }
  // The restore may have put back or taken away a file to be removed.
  std::erase_if(removed, [](const QString& r) { return !present(r); });
  if (files.size() + removed.size() < 2) return withoutNote();
  SetWrite(folder, files, hosts, removed).run();
}

}  // namespace hx
