// A set's folder syncs as the host answers them, not only as the fault hook
// stands in for them: this program stands in for the C library's fsync, so
// a folder's own sync can fail at the host while the writer asks the hook
// nothing. And a restore that finishes a set puts the done mark on the disk
// before an old file goes, and the removals before the note goes.
// The sets' rows run once more on a host without a rename that refuses to
// replace, unnamed files nor a file's generation (many network shares,
// FUSE mounts, older kernels'), and again on one without hard links either
// (tests/support/old_host.h).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "base/hostops.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "support/hostile_folder.h"
#include "support/kill_at_step.h"
#include "support/old_host.h"
#include "support/temp_dir.h"

using namespace hx;
using hx::test::OldHostFolder;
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

// The sets' rows once more, in runs of this program on a host that has
// neither a rename that refuses to replace, nor unnamed files, nor a
// file's generation (its ioctl writes a whole long and fails, as libfuse 2
// does): every put-back takes the fallback (a link, then the old name's
// removal), which must never go over a file placed since nor fail where the
// rename would not; every note is made under its name, readable by every
// user; and a file is known by its inode and time alone. Then on one that
// has no hard links either: a put-back is a rename into a name seen free,
// and a set's record is a copy of its note.
TEST(FileSetsHost, TheSetsRowsHoldOnAHostWithoutNoReplaceRenameOrUnnamedFiles) {
  if (test::onOldHost()) GTEST_SKIP() << "a run on such a host already";
  const QString rows = QStringLiteral("FileSets.*:FileSetsHost.*");
  const struct {
    const char* name;
    test::OldHostRows rows;
  } hosts[] = {
      {"a host with hard links", {rows, test::OldHostLacks}},
      {"a host without hard links", {rows, test::NoLinksHostLacks}},
  };
  std::vector<test::OldHostRows> each;
  for (const auto& h : hosts) each.push_back(h.rows);
  const std::vector<test::OldHostRun> runs = test::rerunOnOldHosts(each);
  for (size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(hosts[k].name);
    const test::OldHostRun& r = runs[k];
    if (!test::ranWhole(r, 20)) continue;
    EXPECT_GT(r.met->renames, 0) << "no put-back met the host's refusal";
    EXPECT_GT(r.met->unnamed, 0) << "no note met the host's refusal";
    EXPECT_GT(r.met->generations, 0) << "no file's generation was asked for";
    if (hosts[k].rows.lacks & test::HardLinks) {
      EXPECT_GT(r.met->links, 0) << "no record nor put-back met the refusal";
    }
  }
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

// The NotesDir a set makes keeps its folder's own rights, the sticky and
// setgid bits too, whatever the umask: in a folder every user writes (1777)
// another user's restore must not remove a note it does not own, and in a
// group's folder (2775) the notes stay the group's.
TEST(FileSetsHost, TheNotesFolderKeepsItsFoldersStickyAndSetgidBits) {
  for (const mode_t mode : {mode_t(01777), mode_t(02775), mode_t(0755)}) {
    SCOPED_TRACE(testing::Message() << "a folder of mode 0" << std::oct << mode);
    const Plan p;
    ASSERT_EQ(::chmod(QFile::encodeName(p.host).constData(), mode), 0);
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(p.host).constData(), &folder), 0);
    ASSERT_EQ(folder.st_mode & 07777, mode) << "the folder cannot take these bits here";
    std::optional<mode_t> notes;  // as first seen while the set is written
    setFileFaultHook([&](FileOp, const QString&) {
      struct stat st {};
      if (!notes && ::lstat(QFile::encodeName(p.notes).constData(), &st) == 0) notes = st.st_mode & 07777;
      return 0;
    });
    const mode_t was = ::umask(077);
    writeFilesAtomic(p.newSet());
    ::umask(was);
    setFileFaultHook({});
    ASSERT_TRUE(notes) << "no NotesDir was seen";
    EXPECT_EQ(QString::number(*notes, 8), QString::number(mode, 8));
    EXPECT_TRUE(p.holdsNew());
  }
}

// Where the host makes no hard link, a set's record is a copy of its note:
// its bytes, and readable by every user's restore (0644) whatever the
// writer's umask, as the note is.
TEST(FileSetsHost, ARecordCopiedWhereNoLinkCanBeMadeIsTheNoteReadableByAll) {
  const Plan p;
  struct Seen {
    QString name;
    struct stat st {};
    QByteArray bytes, note;
  };
  std::optional<Seen> record;
  const test::OldHostFolder old(p.host, test::NoLinksHostLacks);
  const int refused = test::oldHostCounts().links;
  setFileFaultHook([&](FileOp, const QString&) {
    const QStringList names = QDir(p.notes).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QStringList records = names.filter(QRegularExpression(QStringLiteral("^aside-")));
    const QStringList notes = names.filter(QRegularExpression(QStringLiteral("^set-")));
    if (record || records.size() != 1 || notes.size() != 1) return 0;
    Seen s;
    s.name = records[0];
    if (::lstat(QFile::encodeName(p.notes + u'/' + s.name).constData(), &s.st) != 0) return 0;
    QFile r(p.notes + u'/' + s.name), n(p.notes + u'/' + notes[0]);
    if (r.open(QIODevice::ReadOnly)) s.bytes = r.readAll();
    if (n.open(QIODevice::ReadOnly)) s.note = n.readAll();
    if (notes[0].right(6) == s.name.right(6)) record = s;
    return 0;
  });
  const mode_t was = ::umask(077);
  writeFilesAtomic(p.newSet());
  ::umask(was);
  setFileFaultHook({});
  EXPECT_TRUE(p.holdsNew());
  EXPECT_GT(test::oldHostCounts().links, refused) << "the host made its link";
  ASSERT_TRUE(record) << "no record was seen beside its note";
  EXPECT_EQ(QString::number(record->st.st_mode & 07777, 8), QStringLiteral("644"));
  EXPECT_EQ(record->st.st_nlink, 1u) << "a link, not a copy";
  EXPECT_FALSE(record->bytes.isEmpty());
  EXPECT_EQ(record->bytes, record->note);
}

// A host with neither the no-replace rename nor hard links refuses a link
// with whichever error its file system gives: a file put back still goes by
// a plain rename into its free name, and never over a file that is there.
TEST(FileSetsHost, AFileGoesBackWhicheverErrorTheHostRefusesItsLinkWith) {
  for (const int error : {EPERM, ENOSYS, EOPNOTSUPP, EXDEV, EMLINK}) {
    SCOPED_TRACE(std::strerror(error));
    test::TempDir dir;
    const test::OldHostFolder old(dir.host(), test::NoLinksHostLacks, error);
    dir.write(QStringLiteral("a.dat.old-QQQQQQ"), "old a");
    dir.write(QStringLiteral("b.dat"), "newer b");
    dir.write(QStringLiteral("b.dat.old-QQQQQQ"), "old b");
    const int refused = test::oldHostCounts().links;
    EXPECT_EQ(hostops::renameNoReplace(dir.host(QStringLiteral("a.dat.old-QQQQQQ")), dir.host(QStringLiteral("a.dat")),
                                       dir.host(QStringLiteral("a.dat"))),
              0);
    EXPECT_EQ(hostops::renameNoReplace(dir.host(QStringLiteral("b.dat.old-QQQQQQ")), dir.host(QStringLiteral("b.dat")),
                                       dir.host(QStringLiteral("b.dat"))),
              EEXIST);
    EXPECT_EQ(test::oldHostCounts().links, refused + 2) << "the host made a link";
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "old a");
    EXPECT_FALSE(dir.exists(QStringLiteral("a.dat.old-QQQQQQ")));
    EXPECT_EQ(dir.read(QStringLiteral("b.dat")), "newer b");
    EXPECT_EQ(dir.read(QStringLiteral("b.dat.old-QQQQQQ")), "old b");
  }
}
