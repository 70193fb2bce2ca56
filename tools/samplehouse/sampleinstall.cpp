#include "samplehouse/sampleinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/filefault.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "plan/fileset.h"
#include "plan/planindex.h"
#include "samplehouse/samplehouse.h"

namespace hx::sample {

const QStringList& sampleExtensions() {
  static const QStringList e{QStringLiteral(".M1"), QStringLiteral(".M2"), QStringLiteral(".CGK"),
                             QStringLiteral(".CGD"), QStringLiteral(".CGT")};
  return e;
}

bool sampleIsWhole(const QString& dataDir, const QString& name) {
  for (const QString& ext : sampleExtensions())
    if (!QFileInfo(hostPath(dataDir + name + ext)).isFile()) return false;
  return true;
}

namespace {

// Left in every staging folder before anything else: a folder holding it is
// one an install made. Whatever else is named like a staging folder came from
// elsewhere (a copy, an archive) and may be a link to the user's files.
constexpr char StageMarker[] = ".halvex-sample-stage";

// A folder opened by its name in `parent`, never through a link, and its
// entries by kind.
struct Listed {
  int fd = -1;
  std::vector<QByteArray> files, folders;  // files: anything not a folder, links too
  Listed() = default;
  Listed(const Listed&) = delete;
  Listed& operator=(const Listed&) = delete;
  ~Listed() {
    if (fd >= 0) ::close(fd);
  }
};

bool listFolder(int parent, const char* name, Listed& out) {
  out.fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (out.fd < 0) return false;
  const int copy = ::dup(out.fd);  // the listing closes it
  DIR* d = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!d) {
    if (copy >= 0) ::close(copy);
    return false;
  }
  bool whole = true;
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(out.fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      whole = false;
      break;
    }
    (S_ISDIR(st.st_mode) ? out.folders : out.files).emplace_back(e->d_name);
  }
  ::closedir(d);
  return whole;
}

// One entry of an opened folder removed (a folder with AT_REMOVEDIR); asks
// the fault hook first, as the file layer's own removals do.
bool removeAt(int folder, const QByteArray& name, int flags) {
  if (askFileFault(FileOp::Remove, QFile::decodeName(name))) return false;
  return ::unlinkat(folder, name.constData(), flags) == 0;
}

// The names of an opened folder (`host` its path) on the disk; asks the
// fault hook first, as the file layer's own syncs do. False when it failed.
bool syncFolderAt(int folder, const QString& host) {
  if (askFileFault(FileOp::SyncFolder, host)) return false;
  return ::fsync(folder) == 0;
}

// Removes the staging folder `name` in the folder `parent` (an open folder,
// `parentHost` its path): one an install left, finished or cut short: a
// real folder, never a link, holding the marker, files and the notes
// folder of its saves (files only), or nothing at all. Everything goes
// through the folders opened here, so a link among the files goes and never
// what it names; the marker goes last, and only once the removals before it
// are on the disk, so a removal cut short, by a kill or a power loss, is
// finished by the next install. False when the entry is not such a folder
// and was left as it is, or could not be removed whole.
bool removeStage(int parent, const QString& parentHost, const QByteArray& name) {
  Listed stage, notes;
  if (!listFolder(parent, name.constData(), stage)) return false;
  const bool hasNotes = stage.folders.size() == 1 && stage.folders[0] == NotesDir;
  if (stage.folders.size() > (hasNotes ? 1u : 0u)) return false;
  if (hasNotes && (!listFolder(stage.fd, NotesDir, notes) || !notes.folders.empty())) return false;
  struct stat marker {};
  const bool marked = ::fstatat(stage.fd, StageMarker, &marker, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(marker.st_mode);
  if (!marked && (!stage.files.empty() || hasNotes)) return false;
  for (const QByteArray& f : notes.files) (void)removeAt(notes.fd, f, 0);
  if (hasNotes) (void)removeAt(stage.fd, NotesDir, AT_REMOVEDIR);
  for (const QByteArray& f : stage.files)
    if (f != StageMarker) (void)removeAt(stage.fd, f, 0);
  if (marked) {
    if (!syncFolderAt(stage.fd, parentHost + u'/' + QFile::decodeName(name))) return false;
    (void)removeAt(stage.fd, StageMarker, 0);
  }
  return removeAt(parent, name, AT_REMOVEDIR);
}

// The staging folder of this install, removed as a stale one is when the
// install ends, however it ends.
struct StageRemoval {
  QString path;  // host path
  explicit StageRemoval(QString p) : path(std::move(p)) {}
  StageRemoval(const StageRemoval&) = delete;
  StageRemoval& operator=(const StageRemoval&) = delete;
  ~StageRemoval() {
    const QString parentHost = QFileInfo(path).absolutePath();
    const int parent = ::open(QFile::encodeName(parentHost).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    (void)removeStage(parent, parentHost, QFile::encodeName(QFileInfo(path).fileName()));
    ::close(parent);
  }
};

// Why a note was left alone, in the words of the tool's errors.
QString leftWhy(const RestoredSet& r) {
  switch (r.left) {
    case NoteLeft::WriterAlive:
      return QStringLiteral("its writer may still be at work");
    case NoteLeft::Elsewhere:
      return QStringLiteral("its writer is on host %1, where the write may still be at work").arg(r.writerHost);
    default:
      return QStringLiteral("it is damaged or names files that are not its own");
  }
}

}  // namespace

bool installSample(const QString& appDir, const QString& dataDir, const QString& name, bool keep, QStringList& errors,
                   QStringList* told) {
  // The folder's lock is held from the first file staged to the last rename;
  // a set an install or a save cut short left there is made whole first, so
  // that the check below sees one whole set and never a mix of two.
  std::optional<FolderLock> lock;
  try {
    lock.emplace(dataDir, FolderLockWait);
    if (!lock->held()) {
      errors << QStringLiteral("%1 is being written by another process").arg(hostPath(dataDir));
      return false;
    }
    for (const RestoredSet& r : restoreFileSets(*lock)) {
      QStringList files;
      for (const QString& t : r.targets) files << QFileInfo(t).fileName();
      const QString what = files.join(u' ');
      if (r.left != NoteLeft::No) {
        // Named, so that the user can look at it and remove it.
        errors << QStringLiteral("%1 was left as it is: %2").arg(r.note, leftWhy(r));
        return false;
      }
      if (!r.whole()) {
        QStringList kept;
        for (const QString& k : r.kept) kept << k;
        errors << QStringLiteral("a write of %1 in %2 was cut short and cannot be undone; the old files are kept as %3")
                      .arg(what, hostPath(dataDir), kept.join(u' '));
        return false;
      }
      if (told)
        *told << (r.finished ? QStringLiteral("a write of %1 in %2 was cut short; it has been finished")
                             : QStringLiteral("a write of %1 in %2 was cut short; the files before it are back"))
                     .arg(what, hostPath(dataDir));
    }
    // Staging folders of installs that were cut short: every install stages
    // under the lock held here.
    const QStringList stale = QDir(hostPath(dataDir))
                                  .entryList({QStringLiteral(".sample-??????")},
                                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!stale.isEmpty()) {
      const int parent = ::open(QFile::encodeName(lock->folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      for (const QString& n : stale)
        if ((parent < 0 || !removeStage(parent, lock->folder(), QFile::encodeName(n))) && told)
          *told << QStringLiteral("%1 in %2 is not a staging folder an install left, or cannot be removed; it is left as it is")
                       .arg(n, hostPath(dataDir));
      if (parent >= 0) ::close(parent);
    }
  } catch (const VbError& e) {
    errors << QString::fromStdString(e.what());
    return false;
  }
  if (keep && sampleIsWhole(dataDir, name)) return true;

  AppState st;
  st.AppDir = appDir;
  const QStringList refused = writeFullSampleHouse(st);
  if (!refused.isEmpty()) {
    // A sample the executors refused in part is not shipped.
    errors << refused;
    return false;
  }

  // Saved through the plan store into a folder of its own beside the
  // targets, with a copy of the folder's index, so that the index gains the
  // sample's entry and keeps the user's.
  QTemporaryDir stage(hostPath(dataDir) + QStringLiteral(".sample-XXXXXX"));
  if (!stage.isValid()) {
    errors << QStringLiteral("cannot make a folder in %1: %2").arg(hostPath(dataDir), stage.errorString());
    return false;
  }
  // Not removed in listing order (its marker among the first): a kill there
  // would leave a folder no later install could tell for one of its own.
  stage.setAutoRemove(false);
  const StageRemoval removal{QDir::cleanPath(stage.path())};
  const QString staged = storedPath(stage.path()) + u'\\';
  std::vector<std::pair<QString, QByteArray>> files;
  try {
    // In one step: a folder cut short before it is empty. The marker is on
    // the disk before anything else is made there: a power loss never
    // leaves the folder's files without it.
    touchFile(staged + QLatin1String(StageMarker));
    {
      const QString host = QDir::cleanPath(stage.path());
      const int fd = ::open(QFile::encodeName(host).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool synced = fd >= 0 && syncFolderAt(fd, host);
      if (fd >= 0) ::close(fd);
      if (!synced) raise(err::DeviceIO, host.toStdString() + ": the staging folder cannot be synced");
    }
    const QString idx = idxPath(dataDir);
    if (QFileInfo(hostPath(idx)).isFile()) writeFileAtomic(idxPath(staged), readFileBytes(idx));
    AnsweringUi ui;
    if (!saveSampleHouse(st, ui, staged, name) || !saveSampleScene(st, staged, name)) {
      errors << ui.boxes;
      errors << QStringLiteral("cannot save the sample in %1").arg(hostPath(dataDir));
      return false;
    }
    // The plan's files first, the index last: an index never names a sample
    // whose files are not all there.
    for (const QString& ext : sampleExtensions())
      files.emplace_back(dataDir + name + ext, readFileBytes(staged + name + ext));
    files.emplace_back(idx, readFileBytes(idxPath(staged)));
  } catch (const VbError& e) {
    errors << QString::fromStdString(e.what());
    return false;
  }

  SetEnd end;
  try {
    // All or none: a failure leaves the folder as it was.
    std::vector<SetFile> set;
    for (const auto& [path, bytes] : files) set.push_back({path, bytes});
    ToldNotes notesTold;  // no later restore of this run to spare
    end = writeSetTelling([&] { writeFilesAtomic(files, *lock); }, [&] { return setHolds(set); }, notesTold, {});
  } catch (const VbError& e) {
    errors << QStringLiteral("cannot write the sample into %1: %2").arg(hostPath(dataDir), QString::fromStdString(e.what()));
    return false;
  }
  // In, though maybe not on the disk, or settled by another restore: said
  // as it is.
  switch (end.kind) {
    case SetEnd::Kind::Done: break;
    case SetEnd::Kind::InNoteLeft:
      if (told)
        *told << QStringLiteral("the sample is in %1, but its note stays: the next opener finishes it").arg(end.folder);
      break;
    case SetEnd::Kind::InNotSynced:
      if (told)
        *told << QStringLiteral("the sample is in %1, but the sync of %2 failed: it may not be on the disk yet")
                     .arg(hostPath(dataDir), end.folder);
      break;
    case SetEnd::Kind::TooLong:
      errors << QStringLiteral("the sample's write took too long and was not made: %1 is as it was").arg(end.folder);
      return false;
    case SetEnd::Kind::Settled:
      if (end.in()) {
        if (told) *told << QStringLiteral("another restore finished the sample's write in %1").arg(end.folder);
        break;
      }
      errors << (end.holds == SetHolds::Old
                     ? QStringLiteral("another restore undid the sample's write in %1").arg(end.folder)
                     : QStringLiteral("another restore settled the sample's write in %1, and its files are neither the "
                                      "old nor the new ones")
                           .arg(end.folder));
      return false;
  }
  return true;
}

}  // namespace hx::sample
