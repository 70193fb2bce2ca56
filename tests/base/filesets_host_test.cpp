// A set's folder syncs as the host answers them, not only as the fault hook
// stands in for them: this program stands in for the C library's fsync, so
// a folder's own sync can fail at the host while the writer asks the hook
// nothing. And a restore that finishes a set puts the done mark on the disk
// before an old file goes, and the removals before the note goes.
// It stands in too for a file system without a rename that refuses to
// replace nor unnamed files (many network shares, older kernels'): the
// sets' rows run once more on such a host.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/filesets.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "support/hostile_folder.h"
#include "support/kill_at_step.h"
#include "support/temp_dir.h"

using namespace hx;
using namespace std::chrono_literals;

namespace {

// The one folder sync the host fails: `pass` syncs of `folder` go through,
// the next fails with EIO, any after it go through again.
struct HostSyncFailure {
  std::mutex m;
  QByteArray folder;  // empty: every sync is the host's own
  int pass = 0;
  int failed = 0;
};

HostSyncFailure& hostFailure() {
  static HostSyncFailure f;
  return f;
}

// While it lives, the host fails one sync of `folder` (a host path, looked
// up at each sync: a NotesDir is made by the write itself).
class HostFailsSync {
 public:
  HostFailsSync(const QString& folder, int pass) {
    HostSyncFailure& f = hostFailure();
    const std::lock_guard lock(f.m);
    f.folder = QFile::encodeName(folder);
    f.pass = pass;
    f.failed = 0;
  }
  ~HostFailsSync() {
    HostSyncFailure& f = hostFailure();
    const std::lock_guard lock(f.m);
    f.folder.clear();
  }
  HostFailsSync(const HostFailsSync&) = delete;
  HostFailsSync& operator=(const HostFailsSync&) = delete;
  int failed() const {
    HostSyncFailure& f = hostFailure();
    const std::lock_guard lock(f.m);
    return f.failed;
  }
};

}  // namespace

// The C library's fsync for this program: the host's own, but for the one
// sync of the folder HostFailsSync names.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (!real) {
    std::fputs("filesets_host_test: the C library's fsync is not found\n", stderr);
    std::abort();
  }
  {
    HostSyncFailure& f = hostFailure();
    const std::lock_guard lock(f.m);
    struct stat opened {}, named {};
    if (!f.folder.isEmpty() && ::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode) &&
        ::stat(f.folder.constData(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        f.pass-- == 0) {
      ++f.failed;
      errno = EIO;
      return -1;
    }
  }
  return real(fd);
}

namespace {

// A file system that has neither a rename that refuses to replace (the
// host answers EINVAL to renameat2's RENAME_NOREPLACE) nor unnamed files
// (it refuses O_TMPFILE): for the paths under one folder, or for every path
// in a run of this program whose environment names OldHostVar.
constexpr char OldHostVar[] = "HALVEX_TEST_OLD_HOST";

struct OldHostState {
  std::mutex m;
  bool everywhere = false;
  QByteArray folder;  // with its closing '/'; empty: no folder
  int renames = 0;    // refused, counted
  int unnamed = 0;
  bool covers(const char* path) const {
    return everywhere || (!folder.isEmpty() && path && QByteArrayView(path).startsWith(folder));
  }
};

OldHostState& oldHost() {
  static OldHostState h;
  return h;
}

// While it lives, the folder (a host path, its real one) is on such a file
// system.
class OldHostFolder {
 public:
  explicit OldHostFolder(const QString& folder) {
    OldHostState& h = oldHost();
    const std::lock_guard lock(h.m);
    h.folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
  }
  ~OldHostFolder() {
    OldHostState& h = oldHost();
    const std::lock_guard lock(h.m);
    h.folder.clear();
  }
  OldHostFolder(const OldHostFolder&) = delete;
  OldHostFolder& operator=(const OldHostFolder&) = delete;
};

// A run of this program for the rows under such a host says at its end how
// often the stand-ins answered (its forked children, which end with _exit,
// say nothing).
const pid_t oldHostRun = [] {
  if (qEnvironmentVariableIsEmpty(OldHostVar)) return pid_t(-1);
  oldHost().everywhere = true;
  std::atexit([] {
    OldHostState& h = oldHost();
    if (::getpid() == oldHostRun)
      std::printf("\nold host: %d renames refused, %d unnamed files refused\n", h.renames, h.unnamed);
  });
  return ::getpid();
}();

template <typename Fn>
Fn realCall(const char* name) {
  const auto real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
  if (!real) {
    std::fprintf(stderr, "filesets_host_test: the C library's %s is not found\n", name);
    std::abort();
  }
  return real;
}

bool refusesUnnamed(const char* path, int flags) {
  if ((flags & O_TMPFILE) != O_TMPFILE) return false;
  OldHostState& h = oldHost();
  const std::lock_guard lock(h.m);
  if (!h.covers(path)) return false;
  ++h.unnamed;
  return true;
}

using Open = int (*)(const char*, int, ...);

int openAs(Open real, const char* path, int flags, va_list args) {
  // The mode is there only when the call makes a file.
  const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, unsigned)) : 0;
  if (refusesUnnamed(path, flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return real(path, flags, mode);
}

}  // namespace

// The C library's renameat2, open and open64 for this program: the host's
// own, but as the old host answers for the paths it covers.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  static const auto real = realCall<Renameat2>("renameat2");
  if (flags & RENAME_NOREPLACE) {
    OldHostState& h = oldHost();
    const std::lock_guard lock(h.m);
    if (h.covers(to)) {
      ++h.renames;
      errno = EINVAL;
      return -1;
    }
  }
  return real(fromDir, from, toDir, to, flags);
}

extern "C" int open(const char* path, int flags, ...) {
  static const auto real = realCall<Open>("open");
  va_list args;
  va_start(args, flags);
  const int fd = openAs(real, path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto real = realCall<Open>("open64");
  va_list args;
  va_start(args, flags);
  const int fd = openAs(real, path, flags, args);
  va_end(args);
  return fd;
}

namespace {

// Two targets with an old file and one without: a loss that undid the set
// after its old files went would leave no a.dat nor b.dat, and c.dat.
struct Plan {
  test::TempDir dir;
  QString host;  // the folder as the writer resolves it
  QString notes;
  Plan() {
    dir.write(QStringLiteral("a.dat"), "old a");
    dir.write(QStringLiteral("b.dat"), "old b");
    host = QFileInfo(dir.host()).canonicalFilePath();
    notes = notesDirOf(host);
  }
  std::vector<std::pair<QString, QByteArray>> newSet() const {
    return {{dir.stored() + QStringLiteral("a.dat"), "new a"},
            {dir.stored() + QStringLiteral("b.dat"), "new b"},
            {dir.stored() + QStringLiteral("c.dat"), "new c"}};
  }
  bool holdsNew() const {
    return dir.read(QStringLiteral("a.dat")) == "new a" && dir.read(QStringLiteral("b.dat")) == "new b" &&
           dir.read(QStringLiteral("c.dat")) == "new c";
  }
  bool holdsOld() const {
    return dir.read(QStringLiteral("a.dat")) == "old a" && dir.read(QStringLiteral("b.dat")) == "old b" &&
           !dir.exists(QStringLiteral("c.dat"));
  }
  // The folder's names once its sets are restored: the set's files alone.
  QStringList restored() const {
    (void)restoreFileSets(dir.stored(), 0ms);
    return QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  bool inNotes(const QString& host) const { return QDir::cleanPath(host).startsWith(notes + u'/'); }
};

enum class Synced { Notes, Plan };
enum class Through { Hook, Host };

// How a set write ended.
struct Told {
  bool failed = false;  // a plain failure: the old set stays
  std::optional<FileSetInError> in;
  int code = 0;
  QString what;
};

Told writeSet(const Plan& p) {
  Told t;
  try {
    writeFilesAtomic(p.newSet());
  } catch (const FileSetInError& e) {
    t.in = e;
    t.code = e.code();
    t.what = QString::fromStdString(e.what());
  } catch (const VbError& e) {
    t.failed = true;
    t.code = e.code();
    t.what = QString::fromStdString(e.what());
  }
  return t;
}

// The write with the `nth` sync of one folder failing (EIO), through the
// fault hook or at the host; `hostFailed` says how many the host failed.
Told writeFailingSync(const Plan& p, Synced which, int nth, Through through, int& hostFailed) {
  const QString folder = which == Synced::Notes ? p.notes : p.host;
  hostFailed = 0;
  if (through == Through::Host) {
    const HostFailsSync failing(folder, nth - 1);
    const Told t = writeSet(p);
    hostFailed = failing.failed();
    return t;
  }
  int n = 0;
  setFileFaultHook([&](FileOp op, const QString& h) {
    return op == FileOp::SyncFolder && QDir::cleanPath(h) == folder && ++n == nth ? EIO : 0;
  });
  const Told t = writeSet(p);
  setFileFaultHook({});
  return t;
}

}  // namespace

// Each folder sync of a set, failing as the fault hook injects it and as the
// host answers it (no hook in the way): before the set is done the write
// fails and the old set stays; once every new file is in, the write says so
// (FileSetInError) and names the folder whose sync failed: the NotesDir for
// the done mark's, else the plan folder. The next opener then leaves the
// set as told, and nothing else.
TEST(FileSetsHost, AFailedFolderSyncFailsTheSetOrSaysItIsInAndNamesItsFolder) {
  const struct {
    const char* name;
    Synced folder;
    int nth;  // which sync of that folder fails (1 the first)
    bool in;  // the new set is in when it fails
  } cases[] = {
      {"the note's, in the NotesDir", Synced::Notes, 1, false},
      {"the NotesDir's name in the plan folder", Synced::Plan, 1, false},
      {"the old files aside", Synced::Plan, 2, false},
      {"the last move in, before the done mark", Synced::Plan, 3, false},
      {"the done mark", Synced::Notes, 2, true},
      {"the old files' removal", Synced::Plan, 4, true},
  };
  for (const auto& c : cases) {
    for (const Through through : {Through::Hook, Through::Host}) {
      SCOPED_TRACE(std::string(c.name) + (through == Through::Host ? ", at the host" : ", through the hook"));
      const Plan p;
      const QString folder = c.folder == Synced::Notes ? p.notes : p.host;
      int hostFailed = 0;
      const Told t = writeFailingSync(p, c.folder, c.nth, through, hostFailed);
      if (through == Through::Host && hostFailed != 1) {
        ADD_FAILURE() << "the host failed " << hostFailed << " syncs of the folder, not the one the writer called";
        continue;
      }
      EXPECT_EQ(t.code, err::DeviceIO) << t.what.toStdString();
      if (c.in) {
        if (!t.in) {
          ADD_FAILURE() << (t.failed ? "told failed: " + t.what.toStdString() : "told written");
          continue;
        }
        EXPECT_EQ(t.in->folder, p.host);
        EXPECT_EQ(t.in->unsynced, folder);
        EXPECT_TRUE(p.holdsNew());
      } else {
        if (!t.failed) {
          ADD_FAILURE() << (t.in ? "told in: " + t.what.toStdString() : "told written");
          continue;
        }
        // The folder whose sync failed is the one the failure names.
        EXPECT_TRUE(t.what.contains(folder + QStringLiteral(": "))) << t.what.toStdString();
        EXPECT_TRUE(p.holdsOld());
      }
      EXPECT_EQ(p.restored(), (c.in ? QStringList{"a.dat", "b.dat", "c.dat"} : QStringList{"a.dat", "b.dat"}));
      EXPECT_TRUE(c.in ? p.holdsNew() : p.holdsOld());
    }
  }
}

// A restore that finishes a set: the done mark (its writer's, or the one
// the restore takes when every new file is in) is on the disk before the
// first old file goes, and the removals before the note goes. Else a loss
// could keep a removal and lose the mark, and the next opener would undo a
// set whose old files are gone and remove c.dat, which had none.
TEST(FileSetsHost, ARestoreFinishingASetSyncsTheDoneMarkBeforeAnOldFileGoes) {
  const struct {
    const char* name;
    std::function<void(const Plan&)> leave;  // a set whose note the restore finishes
  } cases[] = {
      {"a done- note its writer left",
       [](const Plan& p) {
         int hostFailed = 0;
         ASSERT_TRUE(writeFailingSync(p, Synced::Notes, 2, Through::Hook, hostFailed).in);
       }},
      {"a set- note whose writer was killed before its done mark",
       [](const Plan& p) {
         // The done mark's step, counted on a set like it.
         const Plan twin;
         int steps = 0, mark = 0;
         setFileFaultHook([&](FileOp op, const QString& h) {
           ++steps;
           if (!mark && op == FileOp::Rename && twin.inNotes(h)) mark = steps;
           return 0;
         });
         writeFilesAtomic(twin.newSet());
         setFileFaultHook({});
         ASSERT_GT(mark, 0);
         ASSERT_EQ(test::runKilledBeforeStep(mark, [&] { writeFilesAtomic(p.newSet()); }), test::ChildEnd::Killed);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan p;
    c.leave(p);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(p.holdsNew());
    std::vector<std::pair<FileOp, QString>> ops;
    setFileFaultHook([&](FileOp op, const QString& h) {
      ops.emplace_back(op, QDir::cleanPath(h));
      return 0;
    });
    const std::vector<RestoredSet> r = restoreFileSets(p.dir.stored(), 0ms);
    setFileFaultHook({});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].finished && r[0].whole());
    EXPECT_TRUE(p.holdsNew());

    auto first = [&](const std::function<bool(FileOp, const QString&)>& is, size_t from = 0) {
      for (size_t k = from; k < ops.size(); ++k)
        if (is(ops[k].first, ops[k].second)) return k;
      return ops.size();
    };
    size_t taken = 0;  // the restore's own done mark, when it took the note
    for (size_t k = 0; k < ops.size(); ++k)
      if (ops[k].first == FileOp::Rename && p.inNotes(ops[k].second)) taken = k;
    const size_t oldGone = first([&](FileOp op, const QString& h) { return op == FileOp::Remove && !p.inNotes(h); });
    size_t lastOldGone = oldGone;
    for (size_t k = oldGone; k < ops.size(); ++k)
      if (ops[k].first == FileOp::Remove && !p.inNotes(ops[k].second)) lastOldGone = k;
    const size_t noteGone = first([&](FileOp op, const QString& h) { return op == FileOp::Remove && p.inNotes(h); }, taken);
    ASSERT_LT(oldGone, ops.size()) << "no old file was removed";
    ASSERT_LT(noteGone, ops.size()) << "the note was not removed";
    EXPECT_LT(first([&](FileOp op, const QString& h) { return op == FileOp::SyncFolder && h == p.notes; }, taken), oldGone)
        << "an old file went before the done mark was synced";
    EXPECT_LT(first([&](FileOp op, const QString& h) { return op == FileOp::SyncFolder && h == p.host; }, lastOldGone),
              noteGone)
        << "the note went before the removals were synced";
  }
}

// The sets' rows once more, in a run of this program on a host that has
// neither a rename that refuses to replace nor unnamed files: every
// put-back takes the fallback (a link, then the old name's removal), which
// must never go over a file placed since nor fail where the rename would
// not; and every note is made under its name, readable by every user.
TEST(FileSetsHost, TheSetsRowsHoldOnAHostWithoutNoReplaceRenameOrUnnamedFiles) {
  const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString me = QString::fromLatin1(self->test_suite_name()) + u'.' + QString::fromLatin1(self->name());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The rows, output and shard are this run's own.
  for (const QString& k : env.keys())
    if (k.startsWith(QLatin1String("GTEST_"))) env.remove(k);
  env.insert(QLatin1String(OldHostVar), QStringLiteral("1"));
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=FileSets.*:FileSetsHost.*-") + me, QStringLiteral("--gtest_brief=1")});
  ASSERT_TRUE(run.waitForStarted()) << run.errorString().toStdString();
  // A limit that only guards against a hang.
  if (!run.waitForFinished(30 * 60 * 1000)) {
    run.kill();
    run.waitForFinished();
    FAIL() << "the run did not end:\n" << run.readAll().toStdString();
  }
  const std::string out = run.readAll().toStdString();
  ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(run.exitCode(), 0) << out;
  const QString text = QString::fromStdString(out);
  const QRegularExpressionMatch ran = QRegularExpression(QStringLiteral("\\[==========\\] (\\d+) tests? from")).match(text);
  EXPECT_GE(ran.captured(1).toInt(), 20) << out;
  const QRegularExpressionMatch met =
      QRegularExpression(QStringLiteral("old host: (\\d+) renames refused, (\\d+) unnamed files refused")).match(text);
  ASSERT_TRUE(met.hasMatch()) << out;
  EXPECT_GT(met.captured(1).toInt(), 0) << "no put-back met the host's refusal";
  EXPECT_GT(met.captured(2).toInt(), 0) << "no note met the host's refusal";
}

// Where the host makes no unnamed file a note is written under its name:
// 0644 whatever the writer's umask, so that every user's restore reads it.
// One a writer killed before writing it left empty may be a writer's at
// work on any host: this user's restore and another user's ask about it
// (never damaged, never acted on) until the user says that write is over.
// Whatever the kill, the next opener leaves the old set or the new one.
TEST(FileSetsHost, ANoteUnderItsNameIsReadByEveryUserAndAKilledWritersIsAskedAbout) {
  for (const mode_t mask : {mode_t(022), mode_t(077)}) {
    int asked = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask << std::dec << ", killed before step " << n);
      const Plan p;
      // A folder every user may use.
      ASSERT_EQ(::chmod(QFile::encodeName(p.host).constData(), 0777), 0);
      test::ChildEnd end;
      {
        const OldHostFolder old(p.host);
        const mode_t was = ::umask(mask);
        end = test::runKilledBeforeStep(n, [&] { writeFilesAtomic(p.newSet()); });
        ::umask(was);
      }
      ASSERT_NE(end, test::ChildEnd::Failed);
      if (end == test::ChildEnd::Finished) break;
      QStringList notes = QDir(p.notes).entryList(QDir::Files | QDir::Hidden | QDir::System);
      // A set that steps a file aside keeps its record beside the note,
      // readable by every user's restore too.
      for (const QString& r : notes.filter(QStringLiteral("aside-"))) {
        struct stat record {};
        ASSERT_EQ(::lstat(QFile::encodeName(p.notes + u'/' + r).constData(), &record), 0);
        EXPECT_EQ(QString::number(record.st_mode & 07777, 8), QStringLiteral("644")) << r.toStdString();
      }
      notes.removeIf([](const QString& n) { return n.startsWith(QStringLiteral("aside-")); });
      ASSERT_LE(notes.size(), 1);
      struct stat note {};
      const bool made = !notes.isEmpty() && ::lstat(QFile::encodeName(p.notes + u'/' + notes[0]).constData(), &note) == 0;
      if (made) {
        EXPECT_EQ(QString::number(note.st_mode & 07777, 8), QStringLiteral("644")) << notes[0].toStdString();
      }
      if (made && note.st_size == 0) {
        ++asked;
        // Another user's restore (where the writer's umask left the
        // NotesDir open to others).
        if (mask == 022) {
          const test::ChildRun other = test::runInChild(20, 2, [&](std::vector<int>& out) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return;
            const std::vector<RestoredSet> r = restoreFileSets(p.dir.stored(), 0ms);
            out[0] = r.size() == 1 ? int(r[0].left) : -2;
            out[1] = r.size() == 1 && r[0].writerHost.isEmpty();
          });
          ASSERT_FALSE(other.hung || other.crashed);
          EXPECT_EQ(other.out, (std::vector<int>{int(NoteLeft::Elsewhere), 1})) << "another user's restore";
        }
        const std::vector<RestoredSet> r = restoreFileSets(p.dir.stored(), 0ms);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].left, NoteLeft::Elsewhere);
        EXPECT_TRUE(r[0].writerHost.isEmpty());
        EXPECT_TRUE(p.holdsOld());
        EXPECT_TRUE(QFileInfo::exists(p.notes + u'/' + notes[0]));
        EXPECT_TRUE(restoreFileSets(p.dir.stored(), 0ms, {{r[0].note, r[0].noteId}}).empty());
      }
      const QStringList left = p.restored();
      if (left.contains(QStringLiteral("c.dat"))) {
        EXPECT_TRUE(p.holdsNew());
        EXPECT_EQ(left, (QStringList{"a.dat", "b.dat", "c.dat"}));
      } else {
        EXPECT_TRUE(p.holdsOld());
        EXPECT_EQ(left, (QStringList{"a.dat", "b.dat"}));
      }
    }
    // With unnamed files no kill leaves a note before its bytes.
    EXPECT_GT(asked, 0) << "umask 0" << std::oct << mask;
  }
}
