// A set's folder syncs as the host answers them, not only as the fault hook
// stands in for them: this program stands in for the C library's fsync, so
// a folder's own sync can fail at the host while the writer asks the hook
// nothing. And a restore that finishes a set puts the done mark on the disk
// before an old file goes, and the removals before the note goes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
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
