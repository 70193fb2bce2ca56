// What a folder holds besides a writer's own sets is never trusted: a note
// that names files not its own, is damaged, is no regular file, or whose
// writer may still be at work is left alone with its files and reported
// once, and nothing outside the folder changes. The restore itself is made
// durable in the right order and survives being killed at any of its steps.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "support/hostile_folder.h"
#include "support/kill_at_step.h"
#include "support/old_host.h"
#include "support/raised_code.h"
#include "support/temp_dir.h"

using namespace hx;

namespace {

using namespace std::chrono_literals;

using test::codeOf;

using test::hostName;
using test::noteText;

void put(const QString& host, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(host).absolutePath());
  QFile f(host);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << host.toStdString();
  f.write(bytes);
}

// Every entry under a folder: its type and, for a file, its bytes; a link
// by what it names.
std::map<QString, QByteArray> tree(const QString& root) {
  std::map<QString, QByteArray> out;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    const QString rel = QDir(root).relativeFilePath(p);
    struct stat st {};
    ::lstat(QFile::encodeName(p).constData(), &st);
    QByteArray what = QByteArray::number(st.st_mode & S_IFMT) + ':';
    if (S_ISREG(st.st_mode)) {
      QFile f(p);
      if (f.open(QIODevice::ReadOnly)) what += f.readAll();
    } else if (S_ISLNK(st.st_mode)) {
      what += QFile::encodeName(QFileInfo(p).symLinkTarget());
    }
    out[rel] = what;
  }
  return out;
}

// What a child process did with a folder: restores, each with the number of
// notes it left alone, and a write's failure code between them.
struct Outcome {
  bool hung = false, crashed = false;
  int leftFirst = -1, leftSecond = -1, writeCode = -1;
  int writeKept = -1;  // the write's failure was that of a set left half moved
};

// Opens the plan folder (restore), writes a set into it, and opens it again,
// in a child that an alarm ends if anything waits for good.
Outcome openWriteOpen(const QString& plan, bool lockless) {
  int p[2];
  if (::pipe(p) != 0) return {true, true};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(p[0]);
    ::alarm(20);
    if (lockless) setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
    int out[4] = {-1, -1, -1, 0};
    auto left = [&] {
      int n = 0;
      for (const RestoredSet& r : restoreFileSets(storedPath(plan), 0ms)) n += r.left != NoteLeft::No;
      return n;
    };
    try {
      out[0] = left();
      out[2] = codeOf([&] {
        try {
          writeFilesAtomic({{storedPath(plan + QStringLiteral("/NEW.M1")), "m1"}, {storedPath(plan + QStringLiteral("/NEW.M2")), "m2"}});
        } catch (const FileSetError&) {
          out[3] = 1;
          throw;
        }
      });
      out[1] = left();
    } catch (...) {
      ::_exit(3);
    }
    [[maybe_unused]] ssize_t w = ::write(p[1], out, sizeof out);
    ::_exit(0);
  }
  ::close(p[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome o;
  o.hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
  int in[4] = {-1, -1, -1, -1};
  o.crashed = !o.hung && (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::read(p[0], in, sizeof in) != sizeof in);
  ::close(p[0]);
  o.leftFirst = in[0];
  o.leftSecond = in[1];
  o.writeCode = in[2];
  o.writeKept = in[3];
  return o;
}

}  // namespace

// A table of hostile plan folders. Each holds a thing named like a note in
// the plan folder itself (where a writer never puts one: it is any file of
// the user's) and one in the notes' sub-folder. Opened, written into and
// opened again: nothing outside the plan folder changes, nothing waits for
// good, the plan folder's own files stay byte for byte, and each note not
// acted on is reported once by each opening.
TEST(FileSets, HostileFoldersChangeNothingAndAreToldOnce) {
  struct Paths {
    QString root, plan, notes, elsewhere, abs;
  };
  const QByteArray me = hostName();
  const qint64 alive = ::getpid();  // the test itself: a writer that is alive
  const struct Case {
    const char* name;
    std::function<void(const Paths&)> make;
    int left;  // notes left alone by each opening
    bool lockless = false;
  } cases[] = {
      {"names that climb out",
       [&](const Paths& p) {
         // The form of an older note: a target, its new and its side name.
         put(p.plan + "/HOUSE.M1.set-AAAAAA",
             "halvex file set 1\n0 ..%2Felsewhere%2Fthesis.doc HOUSE.M1.new-AAAAAA HOUSE.M1.old-AAAAAA\n"
             "1 HOUSE.M2 HOUSE.M2.new-AAAAAA HOUSE.M2.old-AAAAAA\nend\n");
         put(p.plan + "/HOUSE.M2.new-AAAAAA", "new m2");
         put(p.plan + "/HOUSE.M1.done-BBBBBB", "halvex file set 1\n1 HOUSE.M1 ..%2Felsewhere%2Freport.xls " +
                                                   QFile::encodeName(p.abs).toPercentEncoding() + "\nend\n");
         put(p.notes + "/set-AAAAAA", noteText(99999999, me, {{false, "../elsewhere/thesis.doc"}, {false, "HOUSE.M1"}}));
       },
       1},
      {"absolute name",
       [&](const Paths& p) {
         put(p.plan + "/HOUSE.M1.set-CCCCCC",
             "halvex file set 1\n0 " + QFile::encodeName(p.abs).toPercentEncoding() + " x y\nend\n");
         put(p.notes + "/set-CCCCCC", noteText(99999999, me, {{false, QFile::encodeName(p.abs)}, {true, "HOUSE.M1"}}));
       },
       1},
      {"empty name",
       [&](const Paths& p) {
         put(p.plan + "/HOUSE.M1.set-DDDDDD", "halvex file set 1\n0  x y\nend\n");
         put(p.notes + "/set-DDDDDD", noteText(99999999, me, {{false, ""}, {true, "HOUSE.M1"}}));
       },
       1},
      {"FIFO named like a note",
       [&](const Paths& p) {
         QDir().mkpath(p.notes);
         ASSERT_EQ(::mkfifo(QFile::encodeName(p.plan + "/HOUSE.M1.set-EEEEEE").constData(), 0644), 0);
         ASSERT_EQ(::mkfifo(QFile::encodeName(p.notes + "/set-EEEEEE").constData(), 0644), 0);
       },
       1},
      {"note with one bad byte",
       [&](const Paths& p) {
         // HOUSE.M1 aside, half way; one byte of the note's target changed.
         QByteArray n = noteText(99999999, me, {{true, "HOUSE.M1"}, {true, "HOUSE.M2"}});
         n[n.indexOf("HOUSE.M2") + 7] = '3';
         put(p.notes + "/set-FFFFFF", n);
         put(p.plan + "/HOUSE.M1.old-FFFFFF", "old m1");
         put(p.plan + "/HOUSE.M1.new-FFFFFF", "new m1");
         put(p.plan + "/HOUSE.M2", "old m2");
         put(p.plan + "/HOUSE.M2.set-FFFFFF",
             "halvex file set 1\n1 HOUSE.M1 HOUSE.M1.new-FFFFFF HOUSE.M1.old-FFFFFF\n1 HOUSE.M2 HOUSE.M2.nev-FFFFFF x\nend\n");
       },
       1},
      {"empty note files",
       [&](const Paths& p) {
         // A note cut short whose set had begun stays; an empty file of the
         // user's named like a note is nobody's note.
         put(p.notes + "/set-GGGGGG", "");
         put(p.plan + "/HOUSE.M1.old-GGGGGG", "old m1");
         put(p.plan + "/HOUSE.M1.set-GGGGGG", "");
       },
       1},
      {"1 MiB note",
       [&](const Paths& p) {
         QByteArray big = "halvex file set 1\n0 ..%2Felsewhere%2Fthesis.doc a b\n";
         big += QByteArray((1 << 20) - big.size(), 'x');
         put(p.plan + "/HOUSE.M1.set-HHHHHH", big);
         QByteArray note = noteText(99999999, me, {{true, "HOUSE.M1"}, {true, "HOUSE.M2"}});
         note.insert(note.indexOf("end"), QByteArray(1 << 20, '#'));
         put(p.notes + "/set-HHHHHH", note);
         put(p.plan + "/HOUSE.M1.old-HHHHHH", "old m1");
       },
       1},
      {"thousands of entries",
       [&](const Paths& p) {
         for (int i = 0; i < 3000; ++i) put(p.plan + QStringLiteral("/P%1.M1").arg(i, 4, 10, QLatin1Char('0')), "p");
         put(p.plan + "/P0001.M1.set-JJJJJJ", "halvex file set 1\n0 P0001.M1 ..%2Felsewhere%2Fthesis.doc x\nend\n");
         for (int i = 0; i < 500; ++i) put(p.notes + QStringLiteral("/set-J%1").arg(i, 5, 10, QLatin1Char('0')), "halvex file set 2\nend x\n");
       },
       17},
      {"no locks, writer alive",
       [&](const Paths& p) {
         put(p.notes + "/set-KKKKKK", noteText(alive, me, {{true, "HOUSE.M1"}, {true, "HOUSE.M2"}}));
         put(p.plan + "/HOUSE.M1.old-KKKKKK", "old m1");
         put(p.plan + "/HOUSE.M1.new-KKKKKK", "new m1");
         put(p.plan + "/HOUSE.M2", "old m2");
         put(p.plan + "/HOUSE.M2.set-KKKKKK",
             "halvex file set 1\n1 HOUSE.M1 HOUSE.M1.new-KKKKKK HOUSE.M1.old-KKKKKK\nend\n");
       },
       1, true},
      {"note naming the lock file",
       [&](const Paths& p) {
         // Acted on, the restore would put this over the lock file it holds.
         put(p.notes + "/set-MMMMMM", noteText(99999999, me, {{true, FolderLockName}, {true, "HOUSE.M2"}}));
         put(p.plan + u'/' + FolderLockName + ".old-MMMMMM", "not the lock");
       },
       1},
      {"note naming one target twice",
       [&](const Paths& p) {
         // Acted on, the second line would remove HOUSE.M2 the first put back.
         put(p.notes + "/set-NNNNNN", noteText(99999999, me, {{true, "HOUSE.M2"}, {false, "HOUSE.M2"}}));
         put(p.plan + "/HOUSE.M2.old-NNNNNN", "old m2");
       },
       1},
      {"old file aside a folder",
       [&](const Paths& p) {
         put(p.notes + "/set-PPPPPP", noteText(99999999, me, {{true, "HOUSE.M1"}, {true, "HOUSE.M2"}}));
         put(p.plan + "/HOUSE.M1.old-PPPPPP/inside", "the user's");
       },
       1},
      {"target a FIFO",
       [&](const Paths& p) {
         put(p.notes + "/set-QQQQQQ", noteText(99999999, me, {{false, "HOUSE.M1"}, {true, "HOUSE.M2"}}));
         ASSERT_EQ(::mkfifo(QFile::encodeName(p.plan + "/HOUSE.M1").constData(), 0644), 0);
       },
       1},
      {"note a link to a whole note elsewhere",
       [&](const Paths& p) {
         put(p.elsewhere + "/note", noteText(99999999, me, {{true, "HOUSE.M1"}, {true, "HOUSE.M2"}}));
         put(p.plan + "/HOUSE.M1.old-RRRRRR", "old m1");
         QDir().mkpath(p.notes);
         ASSERT_EQ(::symlink(QFile::encodeName(p.elsewhere + "/note").constData(), QFile::encodeName(p.notes + "/set-RRRRRR").constData()), 0);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const Paths p{dir.host(), dir.host("plan"), dir.host("plan/") + QLatin1String(NotesDir),
                  dir.host("elsewhere"), dir.host("abs.txt")};
    QDir().mkpath(p.plan);
    put(p.elsewhere + "/thesis.doc", "thesis");
    put(p.elsewhere + "/report.xls", "report");
    put(p.abs, "absolute");
    put(p.plan + "/HOUSE.M2", "m2");
    c.make(p);
    if (HasFatalFailure()) return;
    const auto before = tree(p.root);
    ASSERT_GT(before.size(), 4u);
    const Outcome o = openWriteOpen(p.plan, c.lockless);
    EXPECT_FALSE(o.hung) << "waited for good";
    EXPECT_FALSE(o.crashed);
    EXPECT_EQ(o.leftFirst, c.left);
    EXPECT_EQ(o.leftSecond, c.left);
    EXPECT_EQ(o.writeCode, c.left ? err::PermissionDenied : 0);
    // Stopped by the note it left alone, not as a set half moved.
    EXPECT_EQ(o.writeKept, 0);
    const auto after = tree(p.root);
    for (const auto& [name, what] : before) {
      const auto it = after.find(name);
      if (it == after.end()) ADD_FAILURE() << "gone: " << name.toStdString();
      else if (it->second != what) ADD_FAILURE() << "changed: " << name.toStdString();
    }
  }
}

namespace {

// A folder with the old files a.dat and b.dat.
struct TwoOld {
  test::TempDir dir;
  TwoOld() {
    dir.write(QStringLiteral("a.dat"), "old a");
    dir.write(QStringLiteral("b.dat"), "old b");
  }
  std::vector<std::pair<QString, QByteArray>> newSet() const {
    return {{dir.stored() + QStringLiteral("a.dat"), "new a"}, {dir.stored() + QStringLiteral("b.dat"), "new b"}};
  }
  QStringList plain() const {
    return QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
};

bool isNote(const QString& host) { return host.contains(QLatin1String(NotesDir) + QStringLiteral("/")); }

// The notes of a folder's sets (set-, done-, undo-), their records aside.
QStringList notesIn(const test::TempDir& dir) {
  return QDir(dir.host(QLatin1String(NotesDir)))
      .entryList({QStringLiteral("set-*"), QStringLiteral("done-*"), QStringLiteral("undo-*")},
                 QDir::Files | QDir::Hidden | QDir::System);
}

using Files = std::map<QString, QByteArray>;

// The folder's names and bytes, but for the lock file (it stays where
// there are no locks); a folder, the NotesDir too, is named with no bytes.
Files folderNow(const test::TempDir& dir) {
  Files out;
  for (const QString& n :
       QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (n != QLatin1String(FolderLockName)) out[n] = QFileInfo(dir.host(n)).isDir() ? QByteArray("<folder>") : dir.read(n);
  return out;
}

QString shown(const Files& f) {
  QStringList out;
  for (const auto& [n, b] : f) out << n + u'=' + QString::fromUtf8(b);
  return out.join(u' ');
}


// Leaves the set half undone: every new file was in, the note could not be
// marked done, and b's old file could not be put back (a's was).
void leaveHalfUndone(const TwoOld& f) {
  int bRenames = 0, noteRenames = 0;
  setFileFaultHook([&](FileOp op, const QString& host) {
    if (op != FileOp::Rename) return 0;
    if (isNote(host)) return ++noteRenames == 1 ? EIO : 0;
    return host.endsWith(QStringLiteral("/b.dat")) && ++bRenames == 3 ? EIO : 0;
  });
  std::vector<QString> kept;
  try {
    writeFilesAtomic(f.newSet());
  } catch (const FileSetError& e) {
    kept = e.kept;
  }
  setFileFaultHook({});
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(f.dir.read(QStringLiteral("a.dat")), QByteArray("old a"));
  ASSERT_EQ(f.dir.read(QStringLiteral("b.dat")), QByteArray("new b"));
}

}  // namespace

// A set left half undone (a back, b's old file still aside) is no set whose
// new files are all in: while its old file cannot be put back it stops the
// next write, which writes nothing; then the next opener puts it back.
TEST(FileSets, HalfUndoneSetStopsTheNextWriteAndIsPutBack) {
  TwoOld f;
  leaveHalfUndone(f);
  const QStringList left = f.plain();
  int bRenames = 0;
  setFileFaultHook([&](FileOp op, const QString& host) {
    return op == FileOp::Rename && host.endsWith(QStringLiteral("/b.dat")) && ++bRenames == 1 ? EIO : 0;
  });
  EXPECT_EQ(codeOf([&] { writeFilesAtomic(f.newSet()); }), err::PermissionDenied);
  setFileFaultHook({});
  EXPECT_EQ(f.plain(), left);
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), QByteArray("old a"));

  const std::vector<RestoredSet> restored = restoreFileSets(f.dir.stored(), 0ms);
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_TRUE(restored[0].whole() && restored[0].changed && !restored[0].finished);
  EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), QByteArray("old a"));
  EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), QByteArray("old b"));
}

// The syncs the recovery needs come in its order: the new files' bytes, the
// note, its folder and the folder's own name before the first move; the
// plan folder between the last step aside and the first move in, and after
// the last move before the note says done; the NotesDir after it says done
// before an old file goes, and the plan folder after they went before the
// note goes; and in an undo (a failed save's and the next opener's) the
// plan folder after the undo's last move, before the note is removed.
TEST(FileSets, SyncsComeBeforeWhatDependsOnThem) {
  using Ops = std::vector<std::pair<FileOp, QString>>;
  auto record = [](Ops& ops) {
    setFileFaultHook([&ops](FileOp op, const QString& host) {
      ops.emplace_back(op, QDir::cleanPath(host));
      return 0;
    });
  };
  auto first = [](const Ops& ops, const std::function<bool(FileOp, const QString&)>& is, size_t from = 0) {
    for (size_t k = from; k < ops.size(); ++k)
      if (is(ops[k].first, ops[k].second)) return k;
    return ops.size();
  };
  auto last = [](const Ops& ops, const std::function<bool(FileOp, const QString&)>& is) {
    for (size_t k = ops.size(); k-- > 0;)
      if (is(ops[k].first, ops[k].second)) return k;
    return ops.size();
  };
  {
    SCOPED_TRACE("a save");
    TwoOld f;
    const QString plan = QDir::cleanPath(f.dir.host());
    Ops ops;
    record(ops);
    writeFilesAtomic(f.newSet());
    setFileFaultHook({});
    const size_t move = first(ops, [](FileOp op, const QString& h) { return op == FileOp::Rename && !isNote(h); });
    const size_t noteSync = first(ops, [](FileOp op, const QString& h) { return op == FileOp::Sync && isNote(h); });
    const size_t notesDirSync = first(ops, [&](FileOp op, const QString& h) {
      return op == FileOp::SyncFolder && h == plan + u'/' + QLatin1String(NotesDir);
    });
    const size_t done = first(ops, [](FileOp op, const QString& h) { return op == FileOp::Rename && isNote(h); });
    const size_t lastMove = last(ops, [](FileOp op, const QString& h) { return op == FileOp::Rename && !isNote(h); });
    ASSERT_LT(move, ops.size());
    EXPECT_LT(noteSync, move);
    EXPECT_LT(notesDirSync, move);
    ASSERT_LT(done, ops.size());
    EXPECT_LT(first(ops, [&](FileOp op, const QString& h) { return op == FileOp::SyncFolder && h == plan; }, lastMove), done);
    auto isPlanSync = [&](FileOp op, const QString& h) { return op == FileOp::SyncFolder && h == plan; };
    // Each new file's bytes before the first move.
    size_t fileSyncs = 0;
    for (size_t k = 0; k < move; ++k) fileSyncs += ops[k].first == FileOp::Sync && !isNote(ops[k].second);
    EXPECT_EQ(fileSyncs, 2u);
    // The NotesDir's name in the plan folder before the first new file is
    // made there.
    const size_t notesMade = first(ops, [&](FileOp op, const QString& h) {
      return op == FileOp::Create && h == plan + u'/' + QLatin1String(NotesDir);
    });
    const size_t firstNew = first(ops, [](FileOp op, const QString& h) { return op == FileOp::Create && !isNote(h) && !h.endsWith(QLatin1String(NotesDir)) && !h.endsWith(QLatin1String(FolderLockName)); });
    ASSERT_LT(notesMade, firstNew);
    ASSERT_LT(firstNew, move);
    EXPECT_LT(first(ops, isPlanSync, notesMade), firstNew);
    // Both old files aside on the disk before the first new one moves in
    // (moves: a aside, b aside, a in, b in).
    std::vector<size_t> moves;
    for (size_t k = 0; k < ops.size(); ++k)
      if (ops[k].first == FileOp::Rename && !isNote(ops[k].second)) moves.push_back(k);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_LT(first(ops, isPlanSync, moves[1]), moves[2]);
    // Done on the disk (the NotesDir) before an old file is removed, and the
    // old files' removal (the plan folder) before the note goes.
    const size_t oldGone = first(ops, [](FileOp op, const QString& h) { return op == FileOp::Remove && !isNote(h); }, done);
    ASSERT_LT(oldGone, ops.size());
    EXPECT_LT(first(ops, [&](FileOp op, const QString& h) {
      return op == FileOp::SyncFolder && h == plan + u'/' + QLatin1String(NotesDir);
    }, done), oldGone);
    const size_t lastOldGone = last(ops, [](FileOp op, const QString& h) { return op == FileOp::Remove && !isNote(h); });
    const size_t noteGone = last(ops, [](FileOp op, const QString& h) { return op == FileOp::Remove && isNote(h); });
    ASSERT_LT(noteGone, ops.size());
    EXPECT_LT(first(ops, isPlanSync, lastOldGone), noteGone);
  }
  auto undoSyncedBeforeNoteGoes = [&](const Ops& ops, const QString& plan) {
    const size_t lastMove = last(ops, [](FileOp op, const QString& h) { return op == FileOp::Rename && !isNote(h); });
    const size_t noteGone = last(ops, [](FileOp op, const QString& h) { return op == FileOp::Remove && isNote(h); });
    ASSERT_LT(lastMove, ops.size());
    ASSERT_LT(noteGone, ops.size());
    EXPECT_LT(lastMove, noteGone);
    const size_t sync = first(ops, [&](FileOp op, const QString& h) { return op == FileOp::SyncFolder && h == plan; }, lastMove);
    EXPECT_LT(sync, noteGone);
  };
  {
    SCOPED_TRACE("a failed save's undo");
    TwoOld f;
    Ops ops;
    int noteRenames = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      ops.emplace_back(op, QDir::cleanPath(host));
      // The done mark fails; the undo claims the note and goes on.
      return op == FileOp::Rename && isNote(host) && ++noteRenames == 1 ? EIO : 0;
    });
    EXPECT_EQ(codeOf([&] { writeFilesAtomic(f.newSet()); }), err::DeviceIO);
    setFileFaultHook({});
    undoSyncedBeforeNoteGoes(ops, QDir::cleanPath(f.dir.host()));
  }
  {
    SCOPED_TRACE("a single write");
    // Its file's bytes before the rename; after it, the folder and the
    // NotesDir its temporary file was made in, so that a loss brings back no
    // second name of the file there.
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat"), "old a");
    const QString plan = QDir::cleanPath(dir.host());
    Ops ops;
    record(ops);
    writeFileAtomic(dir.stored() + QStringLiteral("a.dat"), "new a");
    setFileFaultHook({});
    const size_t rename = first(ops, [](FileOp op, const QString&) { return op == FileOp::Rename; });
    ASSERT_LT(rename, ops.size());
    EXPECT_LT(first(ops, [](FileOp op, const QString&) { return op == FileOp::Sync; }), rename);
    EXPECT_LT(first(ops, [&](FileOp op, const QString& h) { return op == FileOp::SyncFolder && h == plan; }, rename), ops.size());
    EXPECT_LT(first(ops, [&](FileOp op, const QString& h) {
      return op == FileOp::SyncFolder && h == plan + u'/' + QLatin1String(NotesDir);
    }, rename), ops.size());
  }
  {
    SCOPED_TRACE("the next opener's undo");
    TwoOld f;
    leaveHalfUndone(f);
    Ops ops;
    record(ops);
    (void)restoreFileSets(f.dir.stored(), 0ms);
    setFileFaultHook({});
    undoSyncedBeforeNoteGoes(ops, QDir::cleanPath(f.dir.host()));
  }
}

// A restore killed before each of its own steps, of a set killed half moved
// and of one killed once done: the next opener still makes the set whole,
// the old set or the new one, and leaves nothing else.
TEST(FileSets, RestoreKilledAtAnyStepIsMadeWholeByTheNextOpener) {
  const std::map<QString, QByteArray> oldSet{{"a.dat", "old a"}, {"b.dat", "old b"}};
  const std::map<QString, QByteArray> newSet{{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "new c"}};
  auto files = [](const test::TempDir& dir) {
    std::map<QString, QByteArray> out;
    for (const QString& n : QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      out[n] = dir.read(n);
    return out;
  };
  // A folder whose set was killed before step `k`.
  auto killedSave = [&](test::TempDir& dir, int k) {
    for (const auto& [n, b] : oldSet) dir.write(n, b);
    std::vector<std::pair<QString, QByteArray>> set;
    for (const auto& [n, b] : newSet) set.emplace_back(dir.stored() + n, b);
    return test::runKilledBeforeStep(k, [&] { writeFilesAtomic(set); });
  };
  // The first kill that leaves the targets half moved, and the last that
  // leaves the new set in with old files aside.
  int half = 0, done = 0;
  for (int k = 1;; ++k) {
    test::TempDir dir;
    const test::ChildEnd end = killedSave(dir, k);
    ASSERT_NE(end, test::ChildEnd::Failed);
    if (end == test::ChildEnd::Finished) break;
    std::map<QString, QByteArray> targets;
    bool aside = false;
    for (const auto& [n, b] : files(dir)) {
      if (newSet.count(n)) targets[n] = b;
      aside = aside || n.contains(QStringLiteral(".old-"));
    }
    if (!half && targets != oldSet && targets != newSet) half = k;
    if (targets == newSet && aside) done = k;
  }
  ASSERT_GT(half, 0);
  ASSERT_GT(done, 0);
  for (const auto& [k, whole] : {std::pair{half, oldSet}, std::pair{done, newSet}}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << "save killed before step " << k << ", its restore before step " << n);
      test::TempDir dir;
      ASSERT_EQ(killedSave(dir, k), test::ChildEnd::Killed);
      const test::ChildEnd end = test::runKilledBeforeStep(n, [&] { (void)restoreFileSets(dir.stored(), 0ms); });
      ASSERT_NE(end, test::ChildEnd::Failed);
      for (const RestoredSet& r : restoreFileSets(dir.stored(), 0ms)) EXPECT_TRUE(r.whole());
      EXPECT_TRUE(files(dir) == whole);
      if (end == test::ChildEnd::Finished) break;
    }
  }
}

// A set never takes the name of the lock file or of the notes' folder: the
// write is refused before anything is made.
TEST(FileSets, ASetMayNotNameTheLockFileOrTheNotesFolder) {
  for (const char* name : {FolderLockName, NotesDir}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat"), "old a");
    const auto before = tree(dir.host());
    EXPECT_EQ(codeOf([&] {
                writeFilesAtomic({{dir.stored() + QStringLiteral("a.dat"), "new a"}, {dir.stored() + QLatin1String(name), "x"}});
              }),
              err::BadFileName);
    EXPECT_TRUE(tree(dir.host()) == before);
  }
}

// A set marked done whose old file cannot be removed keeps its note, in the
// writer's finish and in the next opener's, so that a later opener removes
// it; once it can, nothing of the set is left.
TEST(FileSets, AFinishThatCannotRemoveAnOldFileKeepsItsNote) {
  for (const bool byWriter : {true, false}) {
    SCOPED_TRACE(byWriter ? "the writer's finish" : "the opener's finish");
    TwoOld f;
    auto failRemove = [](FileOp op, const QString& host) {
      return op == FileOp::Remove && host.endsWith(QStringLiteral("/a.dat")) ? EIO : 0;
    };
    if (byWriter) {
      setFileFaultHook(failRemove);
      writeFilesAtomic(f.newSet());
    } else {
      // Killed once done, before the first old file went.
      const std::vector<std::pair<QString, QByteArray>> set = f.newSet();
      int step = 0;
      for (int n = 1; step == 0; ++n) {
        TwoOld probe;
        std::vector<std::pair<QString, QByteArray>> s2 = probe.newSet();
        if (test::runKilledBeforeStep(n, [&] { writeFilesAtomic(s2); }) != test::ChildEnd::Killed) break;
        if (probe.dir.exists(QLatin1String(NotesDir)) &&
            !QDir(probe.dir.host(QLatin1String(NotesDir))).entryList({QStringLiteral("done-*")}).isEmpty())
          step = n;
      }
      ASSERT_GT(step, 0);
      ASSERT_EQ(test::runKilledBeforeStep(step, [&] { writeFilesAtomic(set); }), test::ChildEnd::Killed);
      setFileFaultHook(failRemove);
      (void)restoreFileSets(f.dir.stored(), 0ms);
    }
    setFileFaultHook({});
    EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), QByteArray("new a"));
    EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), QByteArray("new b"));
    EXPECT_FALSE(QDir(f.dir.host(QLatin1String(NotesDir))).entryList({QStringLiteral("done-*")}).isEmpty()) << f.plain().join(u' ').toStdString();
    (void)restoreFileSets(f.dir.stored(), 0ms);
    EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
  }
}

// A note is acted on only when its writer is known to be gone: where the
// folder has no real lock, a process of this host that has ended, whose id
// now names a process that started later (reused), or that ran before the
// host was last started; with a real lock, any of this host. A process of
// another user is alive however it answers; a note of another host is
// never known safe by itself, lock or none, and names that host: it is
// acted on once the user says that host's save is over.
TEST(FileSets, ANoteIsActedOnOnlyOnceItsWriterIsKnownGone) {
  std::fflush(nullptr);
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const qint64 running = ::getppid();
  const QByteArray me = hostName(), boot = test::bootId(), runningSince = test::startOf(running);
  ASSERT_FALSE(boot.isEmpty() || runningSince.isEmpty());
  const struct {
    const char* name;
    qint64 pid;
    QByteArray host, named;
    bool realLock;
    std::optional<ProcessSeen> seen;  // the host's answer, stood in for
    bool putBack;
  } cases[] = {
      {"ended here", ended, me, {}, false, {}, true},
      {"ended elsewhere", ended, me + "-other", {}, false, {}, false},
      {"running here", running, me, {}, false, {}, false},
      {"running here, named in full", running, me, boot + ' ' + runningSince, false, {}, false},
      {"its id reused by a later process", running, me, boot + " 1", false, {}, true},
      {"written before the host was restarted", running, me, "0-earlier-boot " + runningSince, false, {}, true},
      {"another user's process", ended, me, {}, false, ProcessSeen{EPERM, {}}, false},
      {"another user's process, named in full", ended, me, boot + " 77", false, ProcessSeen{EPERM, "77"}, false},
      {"another user's later process", ended, me, boot + " 77", false, ProcessSeen{EPERM, "78"}, true},
      {"running here, real lock", running, me, {}, true, {}, true},
      {"ended elsewhere, real lock", ended, me + "-other", boot + " 1", true, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat.old-LLLLLL"), "old a");
    dir.write(QStringLiteral("a.dat.new-LLLLLL"), "new a");
    dir.write(QStringLiteral("b.dat"), "old b");
    QDir().mkpath(dir.host(QLatin1String(NotesDir)));
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-LLLLLL"),
              noteText(c.pid, c.host, {{true, "a.dat"}, {true, "b.dat"}}, c.named));
    if (!c.realLock) setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
    if (c.seen) setProcessCheckHook([&](long long pid) {
      EXPECT_EQ(pid, c.pid);
      return *c.seen;
    });
    const bool elsewhere = c.host != me;
    const std::vector<RestoredSet> r = restoreFileSets(dir.stored(), 0ms);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].left, c.putBack ? NoteLeft::No : elsewhere ? NoteLeft::Elsewhere : NoteLeft::WriterAlive);
    EXPECT_EQ(dir.exists(QStringLiteral("a.dat.old-LLLLLL")), !c.putBack);
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), c.putBack ? QByteArray("old a") : QByteArray());
    EXPECT_EQ(dir.exists(QLatin1String(NotesDir) + QStringLiteral("/set-LLLLLL")), !c.putBack);
    EXPECT_EQ(r[0].writerElsewhere, elsewhere);
    EXPECT_EQ(r[0].writerHost, QString::fromUtf8(c.host));
    EXPECT_EQ(r[0].lockFree, c.realLock);
    if (elsewhere) {
      // Another host's save the user says is over is restored as its own
      // host would; only the note the user was asked about, unchanged.
      const NoteOver said{r[0].note, r[0].noteId};
      for (const NoteOver& wrong : {NoteOver{said.note, "another note's bytes"}, NoteOver{said.note + u'x', said.id}})
        EXPECT_EQ(restoreFileSets(dir.stored(), 0ms, {wrong}).at(0).left, NoteLeft::Elsewhere);
      const std::vector<RestoredSet> again = restoreFileSets(dir.stored(), 0ms, {said});
      ASSERT_EQ(again.size(), 1u);
      EXPECT_TRUE(again[0].whole());
      EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "old a");
      EXPECT_FALSE(dir.exists(QStringLiteral("a.dat.old-LLLLLL")) || dir.exists(QStringLiteral("a.dat.new-LLLLLL")));
      EXPECT_FALSE(dir.exists(QLatin1String(NotesDir)));
    }
    setFileFaultHook({});
    setProcessCheckHook({});
  }
}

// A writer names itself in full in its note (host, boot, start time): a
// restore without a real lock knows its killed writer's set although the
// id now names a live process, one that started later.
TEST(FileSets, AKilledWritersNoteNamesItInFull) {
  for (int n = 1; n < 200; ++n) {
    TwoOld f;
    ASSERT_EQ(test::runKilledBeforeStep(n, [&] { writeFilesAtomic(f.newSet()); }), test::ChildEnd::Killed);
    if (f.dir.read(QStringLiteral("a.dat")) != "new a") continue;
    const QString notes = QLatin1String(NotesDir) + u'/';
    const QString note = QDir(f.dir.host(notes)).entryList({QStringLiteral("set-*")}, QDir::Files | QDir::Hidden).value(0);
    ASSERT_TRUE(note.startsWith(QStringLiteral("set-"))) << note.toStdString();
    const QList<QByteArray> writer = f.dir.read(notes + note).split('\n').value(1).split(' ');
    ASSERT_EQ(writer.size(), 5);
    EXPECT_EQ(writer[3], test::bootId());
    EXPECT_NE(writer[4], "-");
    setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
    setProcessCheckHook([](long long) { return ProcessSeen{0, "1"}; });
    const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms);
    setFileFaultHook({});
    setProcessCheckHook({});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].whole());
    EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "old a");
    EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), "old b");
    return;
  }
  ADD_FAILURE() << "no kill left a's new file in with the set's note";
}

// A folder named through a link and "..": the lock, the restore and the
// writes all use the folder the kernel resolves, the one the reads see;
// the folder the path names as text is left as it is.
TEST(FileSets, AFolderThroughALinkAndDotDotIsTheFolderTheKernelResolves) {
  test::TempDir dir;
  QDir().mkpath(dir.host(QStringLiteral("deep/x")));
  dir.write(QStringLiteral("deep/plan/a.dat"), "old a");
  dir.write(QStringLiteral("plan/a.dat"), "another plan's a");
  ASSERT_EQ(::symlink("deep/x", QFile::encodeName(dir.host(QStringLiteral("lnk"))).constData()), 0);
  const QString folder = storedPath(dir.host(QStringLiteral("lnk/../plan"))) + u'\\';
  const auto textFolder = test::lstatTree(dir.host(QStringLiteral("plan")));
  {
    const FolderLock lock(folder, 0ms);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(lock.folder(), QFileInfo(dir.host(QStringLiteral("deep/plan"))).canonicalFilePath());
    EXPECT_TRUE(restoreFileSets(lock).empty());
  }
  writeFilesAtomic({{folder + QStringLiteral("a.dat"), "new a"}, {folder + QStringLiteral("b.dat"), "new b"}});
  QFile read(hostPath(folder + QStringLiteral("a.dat")));
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), "new a");
  EXPECT_EQ(dir.read(QStringLiteral("deep/plan/b.dat")), "new b");
  EXPECT_TRUE(test::lstatTree(dir.host(QStringLiteral("plan"))) == textFolder);
  EXPECT_TRUE(restoreFileSets(folder, 0ms).empty());
}

// A single-file write killed between making its temporary file and its
// rename leaves that file in the folder's NotesDir; the folder's restore
// knows it by its name and removes it, but never one whose writer still
// holds it, nor a link or a FIFO of that name. A write that ends leaves no
// NotesDir.
TEST(FileSets, ASingleFileWriteKilledBeforeItsRenameLeavesNothingForGood) {
  test::TempDir dir;
  dir.write(QStringLiteral("a.dat"), "old a");
  const QString notes = QLatin1String(NotesDir) + u'/';
  writeFileAtomic(dir.stored() + QStringLiteral("a.dat"), "old a");
  EXPECT_EQ(QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("a.dat")});
  QString left;
  for (int n = 1; n < 50 && left.isEmpty(); ++n) {
    ASSERT_EQ(test::runKilledBeforeStep(n, [&] { writeFileAtomic(dir.stored() + QStringLiteral("a.dat"), "new a"); }),
              test::ChildEnd::Killed);
    EXPECT_EQ(QDir(dir.host()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.dat")});
    left = QDir(dir.host(notes)).entryList(QDir::Files | QDir::Hidden).value(0);
  }
  ASSERT_FALSE(left.isEmpty()) << "no kill left the temporary file";
  EXPECT_TRUE(left.startsWith(QStringLiteral(".hxtmp-"))) << left.toStdString();
  // A write still at work holds its file; a link and a FIFO are no one's.
  dir.write(notes + QStringLiteral(".hxtmp-LIVE01"), "being written");
  const int live = ::open(QFile::encodeName(dir.host(notes + QStringLiteral(".hxtmp-LIVE01"))).constData(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  ASSERT_EQ(::symlink("../a.dat", QFile::encodeName(dir.host(notes + QStringLiteral(".hxtmp-LINK01"))).constData()), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.host(notes + QStringLiteral(".hxtmp-FIFO01"))).constData(), 0600), 0);
  EXPECT_TRUE(restoreFileSets(dir.stored(), 0ms).empty());
  ::close(live);
  EXPECT_FALSE(dir.exists(notes + left));
  EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "old a");
  for (const char* kept : {".hxtmp-LIVE01", ".hxtmp-LINK01", ".hxtmp-FIFO01"})
    EXPECT_TRUE(QFileInfo(dir.host(notes + QLatin1String(kept))).isSymLink() || dir.exists(notes + QLatin1String(kept)))
        << kept;
}

// The sweep takes exactly the names the program gives a temporary file
// (its mark and six letters or digits), where a write makes one: in the
// NotesDir, and beside the targets only when the NotesDir is no folder a
// write may make a file in. A user's look-alikes stay, and so does every
// such name beside the targets while there is a NotesDir to write in.
TEST(FileSets, TheSweepTakesExactlyTheNamesTheProgramMakes) {
  const struct {
    const char* name;
    bool programs;
  } names[] = {
      {".hxtmp-Ab3dE9", true},       {".hxtmp-ABCDEF", true},       {".hxtmp-abc123", true},
      {".HXTMP-ABCDEF", false},      {".Hxtmp-abc123", false},      {".hxtmp-ab.txt", false},
      {".hxtmp-写真メモ一覧", false}, {".hxtmp-ABCDEFG", false},     {".hxtmp-ABCDE", false},
      {".hxtmp-ABC-EF", false},      {"x.hxtmp-ABCDEF", false},     {".hxtmp-", false},
  };
  for (const bool notesAFile : {false, true}) {
    SCOPED_TRACE(notesAFile ? "the NotesDir a file" : "the NotesDir a folder");
    test::TempDir dir;
    const QString notes = QLatin1String(NotesDir);
    if (notesAFile) dir.write(notes, "the user's");
    else QDir().mkpath(dir.host(notes));
    for (const auto& n : names) {
      dir.write(QString::fromUtf8(n.name), "beside");
      if (!notesAFile) dir.write(notes + u'/' + QString::fromUtf8(n.name), "in the notes");
    }
    (void)restoreFileSets(dir.stored(), 0ms);
    for (const auto& n : names) {
      SCOPED_TRACE(n.name);
      EXPECT_EQ(dir.exists(QString::fromUtf8(n.name)), !(n.programs && notesAFile));
      if (!notesAFile) {
        EXPECT_EQ(dir.exists(notes + u'/' + QString::fromUtf8(n.name)), !n.programs);
      }
    }
  }
}

// Each folder sync a set asks for is a sync the host takes; and one that
// fails is a write's failure where the set rests on it: before the set is
// called done (the old set stays), before its note goes (the new set is in,
// the note stays and the next opener finishes it), and the step aside's.
TEST(FileSets, AFolderSyncIsTakenAndOneThatFailsIsReported) {
  {
    SCOPED_TRACE("every sync asked for is taken");
    TwoOld f;
    int asked = 0;
    setFileFaultHook([&](FileOp op, const QString&) { return asked += op == FileOp::SyncFolder, 0; });
    const long long before = folderSyncCount();
    writeFilesAtomic(f.newSet());
    setFileFaultHook({});
    EXPECT_GT(asked, 0);
    EXPECT_EQ(folderSyncCount() - before, asked);
  }
  const struct {
    const char* name;
    int failing;  // which folder sync of the plan folder fails (1 the first)
    const char* a;  // a.dat once the next opener has restored the folder
  } cases[] = {
      {"the NotesDir's name", 1, "old a"},
      {"the step aside", 2, "old a"},
      {"before the set is called done", 3, "old a"},
      {"before the note goes", 4, "new a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoOld f;
    const QString plan = QDir::cleanPath(f.dir.host());
    int n = 0;
    setFileFaultHook([&](FileOp op, const QString& h) {
      return op == FileOp::SyncFolder && QDir::cleanPath(h) == plan && ++n == c.failing ? EIO : 0;
    });
    EXPECT_NE(codeOf([&] { writeFilesAtomic(f.newSet()); }), 0);
    setFileFaultHook({});
    (void)restoreFileSets(f.dir.stored(), 0ms);
    EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), c.a);
    EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), QByteArray(c.a).replace('a', 'b'));
    EXPECT_EQ(f.plain(), QStringList({QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
  }
}

// Faults of the write path that only a case of their own shows.
TEST(FileSets, TheWritePathHoldsAtItsEdges) {
  {
    SCOPED_TRACE("a note, its record and their folder are readable by every user the folder lets in, whatever the writer's umask");
    TwoOld f;
    ASSERT_EQ(::chmod(QFile::encodeName(f.dir.host()).constData(), 0755), 0);
    const mode_t was = ::umask(077);
    std::vector<mode_t> modes;
    mode_t notesDirMode = 0;
    setFileFaultHook([&](FileOp op, const QString& h) {
      if (op == FileOp::Rename && !isNote(h) && modes.empty()) {
        struct stat st {};
        if (::lstat(QFile::encodeName(f.dir.host(QLatin1String(NotesDir))).constData(), &st) == 0)
          notesDirMode = st.st_mode & 07777;
        for (const QString& n : QDir(f.dir.host(QLatin1String(NotesDir))).entryList(QDir::Files | QDir::Hidden))
          if (::lstat(QFile::encodeName(f.dir.host(QLatin1String(NotesDir) + u'/' + n)).constData(), &st) == 0)
            modes.push_back(st.st_mode & 07777);
      }
      return 0;
    });
    writeFilesAtomic(f.newSet());
    setFileFaultHook({});
    ::umask(was);
    EXPECT_EQ(modes, (std::vector<mode_t>{0644, 0644}));  // the note and its record
    EXPECT_EQ(notesDirMode, 0755u);
  }
  {
    SCOPED_TRACE("a new file over a link is readable by all, not the link's 0777");
    for (const bool set : {false, true}) {
      test::TempDir dir;
      dir.write(QStringLiteral("real.dat"), "real");
      ASSERT_EQ(::symlink("real.dat", QFile::encodeName(dir.host(QStringLiteral("a.dat"))).constData()), 0);
      std::vector<std::pair<QString, QByteArray>> files{{dir.stored() + QStringLiteral("a.dat"), "new a"}};
      if (set) files.emplace_back(dir.stored() + QStringLiteral("b.dat"), "new b");
      writeFilesAtomic(files);
      struct stat st {};
      ASSERT_EQ(::lstat(QFile::encodeName(dir.host(QStringLiteral("a.dat"))).constData(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, 0644u) << (set ? "a set" : "a single write");
      EXPECT_EQ(dir.read(QStringLiteral("real.dat")), "real");
    }
  }
  {
    SCOPED_TRACE("a dangling link a failed set replaced is put back");
    test::TempDir dir;
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.host(QStringLiteral("a.dat"))).constData()), 0);
    dir.write(QStringLiteral("b.dat"), "old b");
    int renames = 0;
    setFileFaultHook([&](FileOp op, const QString& h) { return op == FileOp::Rename && !isNote(h) && ++renames == 4 ? EIO : 0; });
    EXPECT_NE(codeOf([&] {
      writeFilesAtomic({{dir.stored() + QStringLiteral("a.dat"), "new a"}, {dir.stored() + QStringLiteral("b.dat"), "new b"}});
    }), 0);
    setFileFaultHook({});
    EXPECT_EQ(QFileInfo(dir.host(QStringLiteral("a.dat"))).symLinkTarget(), dir.host(QStringLiteral("nowhere")));
    EXPECT_EQ(dir.read(QStringLiteral("b.dat")), "old b");
  }
  {
    SCOPED_TRACE("a held lock of another folder, and a file outside the set's folder");
    test::TempDir dir;
    QDir().mkpath(dir.host(QStringLiteral("one")));
    QDir().mkpath(dir.host(QStringLiteral("two")));
    const FolderLock other(dir.stored() + QStringLiteral("two"), 0ms);
    ASSERT_TRUE(other.held());
    const QString one = dir.stored() + QStringLiteral("one\\");
    EXPECT_EQ(codeOf([&] { writeFilesAtomic({{one + QStringLiteral("a.dat"), "a"}, {one + QStringLiteral("b.dat"), "b"}}, other); }), 5);
    EXPECT_EQ(codeOf([&] {
      writeFilesAtomic({{one + QStringLiteral("a.dat"), "a"}, {dir.stored() + QStringLiteral("two\\b.dat"), "b"}});
    }), 5);
    EXPECT_TRUE(QDir(dir.host(QStringLiteral("one"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_FALSE(dir.exists(QStringLiteral("two/b.dat")));
  }
  {
    SCOPED_TRACE("the lock file made a link to outside as it is opened");
    test::TempDir dir;
    QDir().mkpath(dir.host(QStringLiteral("plan")));
    const QString lockFile = dir.host(QStringLiteral("plan/") + QLatin1String(FolderLockName));
    setFileFaultHook([&](FileOp op, const QString& h) {
      if (op == FileOp::Create && h == lockFile) (void)::symlink("../outside", QFile::encodeName(lockFile).constData());
      return 0;
    });
    EXPECT_EQ(codeOf([&] { const FolderLock lock(dir.stored() + QStringLiteral("plan"), 0ms); }), err::PermissionDenied);
    setFileFaultHook({});
    EXPECT_FALSE(dir.exists(QStringLiteral("outside")));
  }
  {
    SCOPED_TRACE("an old file already gone when the finish removes it");
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat.old-LLLLLL"), "old a");
    dir.write(QStringLiteral("a.dat"), "new a");
    QDir().mkpath(dir.host(QLatin1String(NotesDir)));
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/done-LLLLLL"), noteText(::getpid(), hostName(), {{true, "a.dat"}}));
    // Another remover takes it just before this one does.
    const QString side = dir.host(QStringLiteral("a.dat.old-LLLLLL"));
    setFileFaultHook([&](FileOp op, const QString&) {
      if (op == FileOp::Remove) (void)::unlink(QFile::encodeName(side).constData());
      return 0;
    });
    const std::vector<RestoredSet> got = restoreFileSets(dir.stored(), 0ms);
    setFileFaultHook({});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].whole());
    EXPECT_FALSE(dir.exists(QLatin1String(NotesDir)));
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "new a");
  }
  {
    SCOPED_TRACE("a note that cannot be taken");
    // Nothing is moved; what lies aside is told as kept, and the note stays
    // for the next opener.
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat.old-LLLLLL"), "old a");
    dir.write(QStringLiteral("a.dat.new-LLLLLL"), "new a");
    dir.write(QStringLiteral("b.dat"), "old b");
    QDir().mkpath(dir.host(QLatin1String(NotesDir)));
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-LLLLLL"), noteText(99999999, hostName(), {{true, "a.dat"}, {true, "b.dat"}}));
    const Files before = folderNow(dir);
    setFileFaultHook([](FileOp op, const QString& h) { return op == FileOp::Rename && isNote(h) ? EIO : 0; });
    const std::vector<RestoredSet> got = restoreFileSets(dir.stored(), 0ms);
    setFileFaultHook({});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kept, std::vector<QString>{dir.host(QStringLiteral("a.dat.old-LLLLLL"))});
    EXPECT_EQ(folderNow(dir), before);
    ASSERT_EQ(restoreFileSets(dir.stored(), 0ms).size(), 1u);
    EXPECT_EQ(folderNow(dir), (Files{{"a.dat", "old a"}, {"b.dat", "old b"}}));
  }
  {
    SCOPED_TRACE("a writer line of four fields, and a boot id not known");
    const qint64 running = ::getppid();
    const struct {
      const char* name;
      QByteArray writer;
      NoteLeft left;
    } rows[] = {
        {"four fields", "writer " + QByteArray::number(running) + ' ' + hostName() + ' ' + test::bootId(), NoteLeft::Damaged},
        {"boot and start not known", "writer " + QByteArray::number(running) + ' ' + hostName() + " - -", NoteLeft::WriterAlive},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(r.name);
      test::TempDir dir;
      dir.write(QStringLiteral("a.dat.old-LLLLLL"), "old a");
      dir.write(QStringLiteral("a.dat"), "new a");
      QByteArray t = "halvex file set 2\n" + r.writer + "\n1 a.dat\n";
      t += "end " + QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex().left(32) + '\n';
      QDir().mkpath(dir.host(QLatin1String(NotesDir)));
      dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-LLLLLL"), t);
      setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
      const std::vector<RestoredSet> got = restoreFileSets(dir.stored(), 0ms);
      setFileFaultHook({});
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].left, r.left);
      EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "new a");
    }
  }
}

namespace {

// A folder with the old files a.dat and b.dat, and a set that adds c.dat.
struct TwoOldOneNew : TwoOld {
  std::vector<std::pair<QString, QByteArray>> newSet() const {
    auto set = TwoOld::newSet();
    set.emplace_back(dir.stored() + QStringLiteral("c.dat"), "new c");
    return set;
  }
};

}  // namespace

// Once every new file is in and the note says done, a sync that fails
// after (the NotesDir's sync of the done mark, the folder's after the old
// files went) is no failed write: the write says the set is in, maybe not
// on the disk yet, and in which folder; the note stays, the next opener
// finishes the set, and the next write goes on. An old file or the note
// that cannot be removed leaves the set in and on the disk: the write goes
// through and the note stays as well.
TEST(FileSets, AFailureOnceTheSetIsInSaysItIsInAndTheNextOpenerFinishesIt) {
  const struct {
    const char* name;
    std::function<bool(FileOp, const QString&, const QString& plan)> fails;  // once the note says done
    bool toldIn;
  } cases[] = {
      {"the done mark's sync",
       [](FileOp op, const QString& h, const QString& plan) {
         return op == FileOp::SyncFolder && h == plan + u'/' + QLatin1String(NotesDir);
       },
       true},
      {"the sync after the removals",
       [](FileOp op, const QString& h, const QString& plan) { return op == FileOp::SyncFolder && h == plan; }, true},
      {"an old file's removal", [](FileOp op, const QString& h, const QString&) { return op == FileOp::Remove && !isNote(h); },
       false},
      {"the note's removal", [](FileOp op, const QString& h, const QString&) { return op == FileOp::Remove && isNote(h); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoOld f;
    const QString plan = QDir::cleanPath(f.dir.host());
    bool marked = false;
    setFileFaultHook([&](FileOp op, const QString& host) {
      const QString h = QDir::cleanPath(host);
      if (op == FileOp::Rename && isNote(h)) marked = true;
      return marked && c.fails(op, h, plan) ? EIO : 0;
    });
    std::optional<FileSetInError> in;
    try {
      writeFilesAtomic(f.newSet());
    } catch (const FileSetInError& e) {
      in = e;
    } catch (const VbError& e) {
      ADD_FAILURE() << "told as a failed write: " << e.what();
    }
    setFileFaultHook({});
    ASSERT_EQ(bool(in), c.toldIn);
    if (in) {
      EXPECT_EQ(in->code(), err::DeviceIO);
      EXPECT_EQ(in->folder, QFileInfo(plan).canonicalFilePath());
    }
    EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "new a");
    EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), "new b");
    const QStringList notes = notesIn(f.dir);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith(QStringLiteral("done-"))) << notes[0].toStdString();

    const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms);
    for (const RestoredSet& s : r) EXPECT_TRUE(s.whole() && s.finished);
    EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
    writeFilesAtomic({{f.dir.stored() + QStringLiteral("a.dat"), "newer a"}, {f.dir.stored() + QStringLiteral("b.dat"), "newer b"}});
    EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "newer a");
    EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
  }
}

// A writer whose note another restore settled while it was held up (here
// the other restore took it for gone; another host's does so once its user
// said that save was over): the other finished the set (the writer was
// between its last move in and the done mark) or undid it (before its last
// move in). The writer then removes nothing, puts nothing back, and says
// its set was settled elsewhere.
TEST(FileSets, AWriterWhoseNoteAnotherRestoreSettledChangesNothingMore) {
  const struct {
    const char* name;
    bool atDoneMark;  // else at c.dat's move in, the last one
    std::map<QString, QByteArray> after;
  } cases[] = {
      {"finished by the other", true, {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "new c"}}},
      {"undone by the other", false, {{"a.dat", "old a"}, {"b.dat", "old b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoOldOneNew f;
    bool settled = false;
    int otherRestored = -1;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;  // a folder whose locks do not reach the other host
      const bool pause = op == FileOp::Rename && (c.atDoneMark ? isNote(host) : host.endsWith(QStringLiteral("/c.dat")));
      if (pause && !settled) {
        settled = true;
        const test::ChildRun other = test::runInChild(20, 1, [&](std::vector<int>& out) {
          setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
          setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
          const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms);
          out[0] = r.size() == 1 && r[0].whole() && r[0].finished == c.atDoneMark;
        });
        otherRestored = !other.hung && !other.crashed ? other.out[0] : -1;
      }
      return 0;
    });
    bool toldSettled = false;
    try {
      writeFilesAtomic(f.newSet());
      ADD_FAILURE() << "the write went on as if its note were its own";
    } catch (const FileSetSettledError& e) {
      toldSettled = true;
      EXPECT_EQ(e.code(), err::PermissionDenied);
      EXPECT_EQ(e.folder, QFileInfo(f.dir.host()).canonicalFilePath());
    } catch (const VbError& e) {
      ADD_FAILURE() << "told as its own failure: " << e.what();
    }
    setFileFaultHook({});
    EXPECT_TRUE(toldSettled);
    ASSERT_EQ(otherRestored, 1);
    std::map<QString, QByteArray> files;
    // The lock file stays where the test's hook says there are no locks.
    for (const QString& n : f.plain())
      if (n != QLatin1String(FolderLockName)) files[n] = f.dir.read(n);
    EXPECT_EQ(files, c.after);
  }
}

namespace {

// Another host (pc-b) opening the folder, run whole in a child: its user
// says the save here is over (はい), and its restore settles the note. True
// when it undid the set with nothing moved and left no note.
bool settledByAnotherHost(const test::TempDir& dir) {
  const test::ChildRun other = test::runInChild(20, 1, [&](std::vector<int>& out) {
    setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
    setHostNameHook([] { return QByteArray("pc-b"); });
    std::vector<NoteOver> over;
    for (const RestoredSet& r : restoreFileSets(dir.stored(), 0ms))
      if (r.left == NoteLeft::Elsewhere) over.push_back({r.note, r.noteId});
    const std::vector<RestoredSet> r = restoreFileSets(dir.stored(), 0ms, over);
    out[0] = over.size() == 1 && r.empty() && notesIn(dir).isEmpty();
  });
  return !other.hung && !other.crashed && other.out[0] == 1;
}

}  // namespace

// An old file the writer steps aside just after another host's restore
// undid the set and removed its note (that host's user said the save was
// over) goes back: by the writer, or by another opener while the writer
// stalls, or, the writer killed right after its step aside or its put back
// failing, by the next opener that needs its name (the set's record tells
// it; one that needs other names moves nothing). Never over a file a save
// put there meanwhile (that one stays, and the old file is kept aside, no
// longer taken for a stray). The writer is told what the other decided,
// and once the file is back nothing is left of the set, its record and its
// NotesDir neither.
TEST(FileSets, AnOldFileSteppedAsideLateGoesBackButNeverOverANewerFile) {
  enum class AtPutBack { Nothing, ASaveLands, ItFails, Killed, AnotherPutsBack };
  const struct {
    const char* name;
    AtPutBack at;
    QByteArray a;        // a.dat once the writer returned and the next opener ran
    bool keptAside;      // the old a.dat stays aside
  } cases[] = {
      {"the writer puts it back", AtPutBack::Nothing, "old a", false},
      {"a save lands at a.dat first", AtPutBack::ASaveLands, "saved meanwhile", true},
      {"the writer's put back fails", AtPutBack::ItFails, "old a", false},
      {"the writer is killed right after its step aside", AtPutBack::Killed, "old a", false},
      {"another opener puts it back while the writer stalls", AtPutBack::AnotherPutsBack, "old a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoOld f;
    int aRenames = 0;
    bool otherUndid = false, thirdPutBack = false;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;
      if (op != FileOp::Rename || !host.endsWith(QStringLiteral("/a.dat"))) return 0;
      if (++aRenames == 1) {
        // Just before a.dat steps aside, the other host's restore runs whole.
        otherUndid = settledByAnotherHost(f.dir);
        return 0;
      }
      if (aRenames != 2) return 0;
      // Just before the writer puts it back.
      switch (c.at) {
        case AtPutBack::Nothing: break;
        case AtPutBack::ASaveLands: f.dir.write(QStringLiteral("a.dat"), "saved meanwhile"); break;
        case AtPutBack::ItFails: return EIO;
        case AtPutBack::Killed: ::raise(SIGKILL); break;
        case AtPutBack::AnotherPutsBack: {
          const test::ChildRun third = test::runInChild(20, 1, [&](std::vector<int>& out) {
            setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
            setHostNameHook([] { return QByteArray("pc-c"); });
            const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("a.dat")});
            out[0] = r.size() == 1 && r[0].changed && f.dir.read(QStringLiteral("a.dat")) == "old a";
          });
          thirdPutBack = !third.hung && !third.crashed && third.out[0] == 1;
          break;
        }
      }
      return 0;
    });
    std::optional<SetTaken> taken;
    std::vector<QString> kept;
    if (c.at == AtPutBack::Killed) {
      const test::ChildRun writer = test::runInChild(40, 1, [&](std::vector<int>& out) {
        out[0] = codeOf([&] { writeFilesAtomic(f.newSet()); });
      });
      EXPECT_TRUE(writer.crashed) << "the writer was not killed";
      // What the writer saw is not handed back: whether the other undid the
      // set is told by the folder.
      otherUndid = notesIn(f.dir).isEmpty();
    } else {
      try {
        writeFilesAtomic(f.newSet());
        ADD_FAILURE() << "the write went on as if its note were its own";
      } catch (const FileSetSettledError& e) {
        taken = e.taken;
      } catch (const FileSetError& e) {
        kept = e.kept;
      }
    }
    setFileFaultHook({});
    ASSERT_TRUE(otherUndid);
    if (c.at == AtPutBack::AnotherPutsBack) {
      EXPECT_TRUE(thirdPutBack);
    }
    if (c.at == AtPutBack::ItFails || c.at == AtPutBack::Killed) {
      EXPECT_EQ(kept.size(), c.at == AtPutBack::ItFails ? 1u : 0u);
      EXPECT_FALSE(f.dir.exists(QStringLiteral("a.dat")));
      // The next opener that needs it puts it back, and says so; one that
      // needs other names moves nothing; a file of the user's that merely
      // has such a name is no set's and stays.
      f.dir.write(QStringLiteral("budget.txt.old-2024Q1"), "mine");
      EXPECT_TRUE(restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("b.dat"), QStringLiteral("budget.txt")}).empty());
      EXPECT_FALSE(f.dir.exists(QStringLiteral("a.dat")));
      const std::vector<RestoredSet> r =
          restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("a.dat"), QStringLiteral("c.dat")});
      EXPECT_EQ(f.dir.read(QStringLiteral("budget.txt.old-2024Q1")), "mine");
      EXPECT_FALSE(f.dir.exists(QStringLiteral("budget.txt")));
      ASSERT_EQ(r.size(), 1u);
      EXPECT_TRUE(r[0].changed && r[0].whole() && !r[0].finished);
      EXPECT_EQ(QFileInfo(r[0].targets.at(0)).fileName(), QStringLiteral("a.dat"));
      QFile::remove(f.dir.host(QStringLiteral("budget.txt.old-2024Q1")));
    } else {
      EXPECT_EQ(taken, SetTaken::Gone);
      EXPECT_TRUE(restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("a.dat"), QStringLiteral("b.dat")}).empty());
    }
    EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), c.a);
    EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), "old b");
    const QStringList aside = QDir(f.dir.host()).entryList({QStringLiteral("a.dat.old-*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(aside.size(), c.keptAside ? 1 : 0);
    if (c.keptAside && !aside.isEmpty()) {
      EXPECT_EQ(f.dir.read(aside[0]), "old a");
      // Kept for good beside a newer file: no opener takes it any more.
      QFile::remove(f.dir.host(QStringLiteral("a.dat")));
      EXPECT_FALSE(strayAside(f.dir.host(), {QStringLiteral("a.dat")}));
      EXPECT_TRUE(restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("a.dat")}).empty());
      EXPECT_FALSE(f.dir.exists(QStringLiteral("a.dat")));
      f.dir.write(QStringLiteral("a.dat"), c.a);
    }
    EXPECT_FALSE(f.dir.exists(QLatin1String(NotesDir)))
        << QDir(f.dir.host(QLatin1String(NotesDir))).entryList(QDir::Files).join(u' ').toStdString();
  }
}

namespace {

// Another host's writer (pc-b) of TwoOld's new set, in a child: held just
// before it steps a.dat aside until let go, then killed just before it puts
// a.dat back (its note settled meanwhile).
class StalledWriter {
 public:
  explicit StalledWriter(const TwoOld& f) {
    if (::pipe(up_) != 0 || ::pipe(down_) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up_[0]);
      ::close(down_[1]);
      ::alarm(20);
      setHostNameHook([] { return QByteArray("pc-b"); });
      int renames = 0;
      setFileFaultHook([&](FileOp op, const QString& host) {
        if (op == FileOp::Lock) return ENOLCK;
        if (op != FileOp::Rename || !host.endsWith(QStringLiteral("/a.dat"))) return 0;
        if (++renames == 2) ::raise(SIGKILL);
        char c = 'h';
        [[maybe_unused]] ssize_t w = ::write(up_[1], &c, 1);
        [[maybe_unused]] ssize_t r = ::read(down_[0], &c, 1);
        return 0;
      });
      try {
        writeFilesAtomic(f.newSet());
      } catch (...) {
      }
      ::_exit(0);
    }
    ::close(up_[1]);
    ::close(down_[0]);
    char c = 0;
    held_ = pid_ > 0 && ::read(up_[0], &c, 1) == 1 && c == 'h';
  }
  ~StalledWriter() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {up_[0], down_[1]})
      if (fd >= 0) ::close(fd);
  }
  StalledWriter(const StalledWriter&) = delete;
  StalledWriter& operator=(const StalledWriter&) = delete;
  bool held() const { return held_; }
  // Lets it step a.dat aside; whether it was killed then.
  bool letGo() {
    char c = 'g';
    [[maybe_unused]] ssize_t w = ::write(down_[1], &c, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  int up_[2] = {-1, -1}, down_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

void ageFile(const QString& host, qint64 seconds) {
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(host).constData(), &st), 0);
  const timespec times[2] = {{st.st_mtime - seconds, 0}, {st.st_mtime - seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(host).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Gives a file the time `seconds` before now on the clock that stamps its
// folder's files, whatever its time was: an age just short of the hour is
// not pushed past it by the time the test took to get there.
void ageFromNow(const QString& host, qint64 seconds) {
  const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(host).constData(), now, AT_SYMLINK_NOFOLLOW), 0);
  ageFile(host, seconds);
}

}  // namespace

// Another host's writer stalled between its look at its note and its step
// aside of a.dat, while the user here says its save is over and the folder
// is opened here once more (the load's restore, then its 3D read's, say);
// the step aside then lands and the writer dies before it puts a.dat back.
// The set's record outlives both restores, so the next opener that needs
// a.dat puts it back. Only once the record is past the bound its writer
// keeps does a restore drop it, nothing of the set lying aside.
namespace {

void fileSteppedAsideAfterTwoRestoresStillGoesBack() {
  TwoOld f;
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
  StalledWriter writer(f);
  ASSERT_TRUE(writer.held());
  std::vector<NoteOver> over;
  for (const RestoredSet& r : restoreFileSets(f.dir.stored(), 0ms))
    if (r.left == NoteLeft::Elsewhere) over.push_back({r.note, r.noteId});
  ASSERT_EQ(over.size(), 1u);
  (void)restoreFileSets(f.dir.stored(), 0ms, over, {QStringLiteral("a.dat"), QStringLiteral("b.dat")});
  EXPECT_TRUE(notesIn(f.dir).isEmpty());
  EXPECT_TRUE(restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("a.dat"), QStringLiteral("b.dat")}).empty());
  ASSERT_TRUE(writer.letGo()) << "the writer was not killed before its put back";
  ASSERT_FALSE(f.dir.exists(QStringLiteral("a.dat")));

  const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms, {}, {QStringLiteral("a.dat")});
  EXPECT_EQ(r.size(), 1u);
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "old a");
  EXPECT_EQ(f.plain().filter(QStringLiteral(".old-")), QStringList());
  // Nothing lies aside, but the writer's record stays until it is an hour
  // old: young, aged ten minutes (the writer's bound, not the hour's
  // margin) and 59 minutes; aged two hours it goes.
  const QStringList records = QDir(f.dir.host(QLatin1String(NotesDir))).entryList({QStringLiteral("aside-*")}, QDir::Files);
  ASSERT_EQ(records.size(), 1);
  const QString record = QLatin1String(NotesDir) + u'/' + records[0];
  const struct {
    qint64 age;
    bool stays;
  } ages[] = {{0, true}, {10 * 60, true}, {59 * 60, true}, {2 * 3600, false}};
  for (const auto& a : ages) {
    SCOPED_TRACE(testing::Message() << "aged " << a.age / 60 << " min");
    if (a.age > 0) ageFromNow(f.dir.host(record), a.age);
    (void)restoreFileSets(f.dir.stored(), 0ms);
    const bool kept = f.dir.exists(record);
    EXPECT_EQ(kept, a.stays);
    if (!kept) break;  // nothing left to age
  }
  setFileFaultHook({});
  EXPECT_FALSE(f.dir.exists(QLatin1String(NotesDir))) << "kept aged two hours";
}

}  // namespace

TEST(FileSets, AFileSteppedAsideAfterTwoRestoresHereStillGoesBack) { fileSteppedAsideAfterTwoRestoresStillGoesBack(); }

// A writer keeps that bound: one whose time ran out before a step aside
// (stopped, or its host asleep, half way through its save) steps nothing
// more aside, puts back what it had, and fails; the old set stays whole.
TEST(FileSets, AWriterPastItsBoundStepsNothingAside) {
  TwoOldOneNew f;
  long long now = 0;
  setWriterClockHook([&] { return now; });
  int renames = 0;
  setFileFaultHook([&](FileOp op, const QString&) {
    // An hour passes as it steps its first old file aside.
    if (op == FileOp::Rename && ++renames == 1) now += 3600LL * 1000000000;
    return 0;
  });
  EXPECT_EQ(codeOf([&] { writeFilesAtomic(f.newSet()); }), err::DeviceIO);
  setFileFaultHook({});
  setWriterClockHook({});
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "old a");
  EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), "old b");
  EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
}

// The side name's form as a folder's listing gives its names (bytes ending
// in a NUL), each held in a buffer of its own length, so that a read past
// its end is a sanitizer's finding: the plain name, the mark, six letters,
// and nothing after.
TEST(FileSets, TheSideNamesFormIsMatchedWithinTheName) {
  const QByteArray mark = sideMark(QStringLiteral("AB.M1"));
  ASSERT_EQ(mark, QByteArray("AB.M1.old-"));
  const struct {
    const char* name;
    const char* letters;  // empty: not of the form
  } rows[] = {
      {"AB.M1.old-K3x9Q2", "K3x9Q2"},
      {"AB.M1.old-backup", "backup"},  // of the form; whose it is, the record says
      {"AB.M1.old-K3x9Q", ""},
      {"AB.M1.old-K3x9Q23", ""},
      {"AB.M1.old-K3x9Q-", ""},
      {"AB.M1.old-K3x9Q\xe3", ""},
      {"AB.M1.old-", ""},
      {"AB.M1.old", ""},
      {"AB.M1", ""},
      {"", ""},
      {"ab.m1.old-K3x9Q2", ""},
      {"AB.M2.old-K3x9Q2", ""},
      {"XAB.M1.old-K3x9Q2", ""},
      {"AB.M1.new-K3x9Q2", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t n = std::strlen(row.name) + 1;
    const std::unique_ptr<char[]> name(new char[n]);
    std::memcpy(name.get(), row.name, n);
    EXPECT_EQ(sideLetters(name.get(), mark).toByteArray(), QByteArray(row.letters));
  }
}

// Files of the user's named as old files aside are (AB.M1.old-backup, a
// date for the six letters), with no record of a set: no opener takes one
// for a stray where its name is missing (after a deletion, before a new
// plan's first save), not even beside another set's record and its stray,
// and no set steps one aside or removes it, whatever it saves or deletes.
TEST(FileSets, AFileOfTheUsersNamedLikeAnOldFileAsideIsNeverTakenNorRemoved) {
  const Files mine{{"AB.M1.old-backup", "my backup"}, {"AB.M1.old-201231", "year end"}, {"GH.M1.old-200101", "new year"}};
  const std::vector<QString> needed{QStringLiteral("AB.M1"), QStringLiteral("AB.M2"), QStringLiteral("GH.M1")};
  using Open = std::function<void(const test::TempDir&)>;
  auto save = [](const test::TempDir& d, const char* plan) {
    const QString p = d.stored() + QLatin1String(plan);
    writeFilesAtomic({{p + QStringLiteral(".M1"), "new m1"}, {p + QStringLiteral(".M2"), "new m2"}});
  };
  const struct {
    const char* name;
    Open open;
    Files saved;  // the plan files the folder holds afterwards
  } cases[] = {
      {"a restore that needs their names", [&](const test::TempDir& d) { (void)restoreFileSets(d.stored(), 0ms, {}, needed); }, {}},
      {"a restore under the held lock",
       [&](const test::TempDir& d) {
         const FolderLock lock(d.stored(), 0ms);
         (void)restoreFileSets(lock, {}, needed);
       },
       {}},
      {"the look for a file aside", [&](const test::TempDir& d) { EXPECT_FALSE(strayAside(d.host(), needed)); }, {}},
      {"a first save of AB", [&](const test::TempDir& d) { save(d, "AB"); }, {{"AB.M1", "new m1"}, {"AB.M2", "new m2"}}},
      {"a first save of GH, then its deletion",
       [&](const test::TempDir& d) {
         save(d, "GH");
         const FolderLock lock(d.stored(), 0ms);
         writeFilesAtomic({{d.stored() + QStringLiteral("index.dat"), "index"}},
                          {d.stored() + QStringLiteral("GH.M1"), d.stored() + QStringLiteral("GH.M2")}, lock);
       },
       {{"index.dat", "index"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    for (const auto& [n, b] : mine) dir.write(n, b);
    // Another set's file left aside by a writer killed after its late step
    // aside, with its record: not one of these names, it stays too.
    dir.write(QStringLiteral("CD.M1.old-QQQQQQ"), "cd");
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/aside-QQQQQQ"), noteText(4242, "pc-a", {{true, "CD.M1"}}));
    Files expected = mine;
    expected[QStringLiteral("CD.M1.old-QQQQQQ")] = "cd";
    expected[QLatin1String(NotesDir)] = "<folder>";
    for (const auto& [n, b] : c.saved) expected[n] = b;
    c.open(dir);
    EXPECT_EQ(folderNow(dir), expected) << shown(folderNow(dir)).toStdString();
  }
}

namespace {

// Another user, where the tests run as root: nobody, which a forked child
// becomes.
struct OtherUser {
  uid_t uid;
  gid_t gid;
};
std::optional<OtherUser> otherUser() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* pw = ::getpwnam("nobody");
  if (!pw || pw->pw_uid == 0) return std::nullopt;
  return OtherUser{pw->pw_uid, pw->pw_gid};
}
// In a child only.
void becomeOther(const OtherUser& u) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0) ::_exit(5);
}
// Whether the other user reaches the folder (a host path) and may write in it.
bool otherReaches(const OtherUser& u, const QString& folder) {
  const QByteArray name = QFile::encodeName(folder);
  const test::ChildRun reach = test::runInChild(20, 1, [&](std::vector<int>& out) {
    becomeOther(u);
    out[0] = ::access(name.constData(), W_OK | X_OK) == 0 ? 1 : 0;
  });
  return !reach.crashed && !reach.hung && reach.out[0] == 1;
}

}  // namespace

// A note another user cannot look at (a NotesDir it may list but not
// search: EACCES) may be that of a write at work: the old file its record
// names stays aside for that user's openers, however its name is missing,
// and is not told as one to put back.
TEST(FileSets, AnOldFileAsideWhoseNoteAnotherUserCannotLookAtStaysAside) {
  const std::optional<OtherUser> other = otherUser();
  if (!other) GTEST_SKIP() << "another user needs root (to become nobody)";
  test::TempDir dir;
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host()).constData(), 0777), 0);
  if (!otherReaches(*other, dir.host())) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
  const QByteArray note = noteText(::getpid(), hostName(), {{true, "a.dat"}, {true, "b.dat"}});
  dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-WWWWWW"), note);
  dir.write(QLatin1String(NotesDir) + QStringLiteral("/aside-WWWWWW"), note);
  dir.write(QStringLiteral("a.dat.old-WWWWWW"), "old a");
  dir.write(QStringLiteral("a.dat.new-WWWWWW"), "new a");
  dir.write(QStringLiteral("b.dat"), "old b");
  // Listed by all, searched by its owner alone.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host(QLatin1String(NotesDir))).constData(), 0744), 0);
  const Files before = folderNow(dir);
  const test::ChildRun run = test::runInChild(20, 2, [&](std::vector<int>& out) {
    becomeOther(*other);
    out[0] = strayAside(dir.host(), {QStringLiteral("a.dat")});
    out[1] = 0;
    for (const RestoredSet& r : restoreFileSets(dir.stored(), 0ms, {}, {QStringLiteral("a.dat")}))
      out[1] += r.changed ? 1 : 0;
  });
  ASSERT_FALSE(run.hung || run.crashed);
  EXPECT_EQ(run.out[0], 0) << "told as a file aside to put back";
  EXPECT_EQ(run.out[1], 0) << "told as put back";
  ::chmod(QFile::encodeName(dir.host(QLatin1String(NotesDir))).constData(), 0755);
  EXPECT_EQ(folderNow(dir), before) << shown(folderNow(dir)).toStdString();
}

// Under a umask of 077 another user of a shared folder still sees a set's
// note (it finishes the set left by a writer here) and takes the folder's
// lock or waits for it, never told the folder is not writable; a lock file
// it may not even open is told as such.
TEST(FileSets, UnderAStrictUmaskAnotherUserSeesTheNotesAndTakesTheLock) {
  const std::optional<OtherUser> other = otherUser();
  if (!other) GTEST_SKIP() << "another user needs root (to become nobody)";
  TwoOld f;
  ASSERT_EQ(::chmod(QFile::encodeName(f.dir.host()).constData(), 0777), 0);
  if (!otherReaches(*other, f.dir.host())) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
  const mode_t was = ::umask(077);
  // The done mark and then the undo's claim fail: every new file is in,
  // and the note stays for the next opener to finish.
  setFileFaultHook([&](FileOp op, const QString& host) { return op == FileOp::Rename && isNote(host) ? EIO : 0; });
  EXPECT_NE(codeOf([&] { writeFilesAtomic(f.newSet()); }), 0);
  setFileFaultHook({});
  ASSERT_EQ(notesIn(f.dir).size(), 1);
  const test::ChildRun finish = test::runInChild(20, 1, [&](std::vector<int>& out) {
    becomeOther(*other);
    const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms);
    out[0] = r.size() == 1 && r[0].finished && r[0].whole();
  });
  EXPECT_FALSE(finish.hung || finish.crashed);
  EXPECT_EQ(finish.out[0], 1) << "the other user saw no note";
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "new a");
  EXPECT_EQ(notesIn(f.dir).size(), 0);
  // This copy holds the lock: the other waits, as for a copy of its own.
  enum Took { Held = 1, Busy = 2, Refused = 3, OtherFailure = 4 };
  auto otherTakes = [&] {
    const test::ChildRun take = test::runInChild(20, 1, [&](std::vector<int>& out) {
      becomeOther(*other);
      try {
        const FolderLock lock(f.dir.stored(), 0ms);
        out[0] = lock.held() ? Held : Busy;
      } catch (const LockFileError& e) {
        out[0] = e.why == LockFileError::Why::Refused ? Refused : OtherFailure;
      } catch (const VbError&) {
        out[0] = OtherFailure;
      }
    });
    return take.hung || take.crashed ? -1 : take.out[0];
  };
  {
    const FolderLock mine(f.dir.stored(), 0ms);
    ASSERT_TRUE(mine.realLock());
    EXPECT_EQ(otherTakes(), Busy);
  }
  EXPECT_EQ(otherTakes(), Held);
  ::umask(was);
  // A lock file left by an older copy under that umask.
  f.dir.write(QLatin1String(FolderLockName), {});
  ASSERT_EQ(::chmod(QFile::encodeName(f.dir.host(QLatin1String(FolderLockName))).constData(), 0600), 0);
  EXPECT_EQ(otherTakes(), Refused);
}

// A writer that cannot claim its note to undo its set (the rename fails for
// another cause than the note being gone) moves nothing back: another host
// may claim the same note as done and finish it. It leaves the set and its
// note to the next opener, and says so.
TEST(FileSets, AWriterThatCannotClaimItsNoteLeavesTheSetToTheNextOpener) {
  TwoOld f;
  setFileFaultHook([&](FileOp op, const QString& host) { return op == FileOp::Rename && isNote(host) ? EIO : 0; });
  std::vector<QString> kept;
  std::string why;
  try {
    writeFilesAtomic(f.newSet());
  } catch (const FileSetError& e) {
    kept = e.kept;
    why = e.what();
  }
  setFileFaultHook({});
  // The done mark failed and so did the claim: nothing moved back.
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_NE(why.find("next opener"), std::string::npos) << why;
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "new a");
  EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), "new b");
  ASSERT_EQ(notesIn(f.dir).size(), 1);
  EXPECT_TRUE(notesIn(f.dir)[0].startsWith(QStringLiteral("set-")));
  // Its writer (this process) is through: the next opener finds every new
  // file placed and finishes the set.
  const std::vector<RestoredSet> r = restoreFileSets(f.dir.stored(), 0ms);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].whole() && r[0].finished);
  EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "new a");
}

// A folder whose file system has no sync of a folder (EINVAL) takes sets
// and deletions as any other; a sync that fails otherwise fails the write.
TEST(FileSets, AFolderWithoutASyncOfItsOwnTakesSets) {
  for (const int error : {EINVAL, EIO}) {
    SCOPED_TRACE(error == EINVAL ? "EINVAL" : "EIO");
    TwoOld f;
    setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::SyncFolder ? error : 0; });
    const int16_t save = codeOf([&] { writeFilesAtomic(f.newSet()); });
    const int16_t deletion = codeOf([&] {
      const FolderLock lock(f.dir.stored(), 0ms);
      writeFilesAtomic({{f.dir.stored() + QStringLiteral("c.dat"), "c"}},
                       {f.dir.stored() + QStringLiteral("a.dat"), f.dir.stored() + QStringLiteral("b.dat")}, lock);
    });
    setFileFaultHook({});
    if (error == EINVAL) {
      EXPECT_EQ(save, 0);
      EXPECT_EQ(deletion, 0);
      EXPECT_EQ(f.plain(), QStringList{QStringLiteral("c.dat")});
    } else {
      EXPECT_EQ(save, err::DeviceIO);
      EXPECT_EQ(deletion, err::DeviceIO);
    }
  }
}

// A note made but not yet naming its writer (empty, or cut short before
// its writer line) may be one whose writer is at work on any host, whatever
// this host's lock says: it stays and the user is asked, with the note and
// its time; told that write is over, the restore removes it. One whose set
// had begun is damaged: no writer begins a set before its note is whole.
TEST(FileSets, ANoteNotYetNamingItsWriterIsAskedAboutWhateverTheLock) {
  const struct {
    const char* name;
    QByteArray note;
    bool begun;  // a.dat stepped aside under it
  } cases[] = {
      {"empty", "", false},
      {"its head line only", "halvex file set 2\n", false},
      {"cut in its writer line", "halvex file set 2\nwriter 12", false},
      {"cut in its writer line, a file aside", "halvex file set 2\nwriter 12", true},
  };
  for (const auto& c : cases) {
    for (const bool locks : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (locks ? ", real lock" : ", no locks"));
      test::TempDir dir;
      dir.write(c.begun ? QStringLiteral("a.dat.old-CUTCUT") : QStringLiteral("a.dat"), "a");
      QDir().mkpath(dir.host(QLatin1String(NotesDir)));
      const QString note = QLatin1String(NotesDir) + QStringLiteral("/set-CUTCUT");
      dir.write(note, c.note);
      if (!locks) setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
      const std::vector<RestoredSet> r = restoreFileSets(dir.stored(), 0ms);
      EXPECT_TRUE(dir.exists(note));
      ASSERT_EQ(r.size(), 1u);
      if (c.begun) {
        // Begun under a note that names no way back: damaged, never asked.
        EXPECT_EQ(r[0].left, NoteLeft::Damaged);
        EXPECT_EQ(notesIn(dir).size(), 1);
      } else {
        EXPECT_EQ(r[0].left, NoteLeft::Elsewhere);
        EXPECT_TRUE(r[0].writerHost.isEmpty());
        EXPECT_TRUE(r[0].writerElsewhere);
        EXPECT_TRUE(r[0].noteTime.isValid());
        EXPECT_TRUE(noteNamesAny(r[0], {dir.stored() + QStringLiteral("z.dat")}));
        // Acted on only as the note it was.
        EXPECT_EQ(restoreFileSets(dir.stored(), 0ms, {{r[0].note, "other"}}).size(), 1u);
        EXPECT_TRUE(restoreFileSets(dir.stored(), 0ms, {{r[0].note, r[0].noteId}}).empty());
        EXPECT_FALSE(dir.exists(note));
      }
      setFileFaultHook({});
      EXPECT_EQ(dir.read(c.begun ? QStringLiteral("a.dat.old-CUTCUT") : QStringLiteral("a.dat")), "a");
    }
  }
}

// An undo whose folder sync failed is not on the disk: its note stays, for
// the next opener to undo again.
TEST(FileSets, AnUndoWhoseSyncFailedKeepsItsNote) {
  TwoOld f;
  const QString plan = QDir::cleanPath(f.dir.host());
  bool undoing = false;
  setFileFaultHook([&](FileOp op, const QString& host) {
    // The done mark fails; the undo's own claim of the note goes through.
    if (op == FileOp::Rename && isNote(host) && !undoing) return undoing = true, EIO;
    return undoing && op == FileOp::SyncFolder && QDir::cleanPath(host) == plan ? EIO : 0;
  });
  EXPECT_EQ(codeOf([&] { writeFilesAtomic(f.newSet()); }), err::DeviceIO);
  setFileFaultHook({});
  EXPECT_EQ(f.dir.read(QStringLiteral("a.dat")), "old a");
  ASSERT_EQ(notesIn(f.dir).size(), 1);
  EXPECT_TRUE(notesIn(f.dir)[0].startsWith(QStringLiteral("undo-")));
  (void)restoreFileSets(f.dir.stored(), 0ms);
  EXPECT_EQ(f.plain(), (QStringList{"a.dat", "b.dat"}));
  EXPECT_EQ(f.dir.read(QStringLiteral("b.dat")), "old b");
}

// The host a note names is shown bounded, its control characters, line
// breaks and marks that turn the text's direction written as their codes.
TEST(FileSets, ANotesHostIsShownBoundedAndEscaped) {
  const struct {
    const char* name;
    QByteArray host;
    QString shown;
  } cases[] = {
      {"plain", "other-pc", QStringLiteral("other-pc")},
      {"line breaks", "a\nb\r\u2028c", QStringLiteral("a\\x0ab\\x0d\\u2028c")},
      {"escape and NUL", QByteArray("e\x1b[2Jx\0y", 8), QStringLiteral("e\\x1b[2Jx\\x00y")},
      {"right to left", "pc\u202Etxt.exe\u200F", QStringLiteral("pc\\u202etxt.exe\\u200f")},
      {"a backslash, not UTF-8", "pc\\\xff", QStringLiteral("pc\\x5c\\xff")},
      {"Japanese", "設計室のPC", QStringLiteral("設計室のPC")},
  };
  auto shown = [](const QByteArray& host) {
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat.old-LLLLLL"), "old a");
    QDir().mkpath(dir.host(QLatin1String(NotesDir)));
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-LLLLLL"), noteText(4242, host, {{true, "a.dat"}}));
    const std::vector<RestoredSet> r = restoreFileSets(dir.stored(), 0ms);
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? QString() : r[0].writerHost;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown(c.host), c.shown);
  }
  const QString longest = shown(QByteArray(60000, 'h') + "\n");
  EXPECT_LE(longest.size(), 101);
  EXPECT_TRUE(longest.startsWith(QStringLiteral("hhhh")));
  EXPECT_FALSE(longest.contains(u'\n'));
}

namespace {

// The steps of two processes that share no lock, as two hosts over one
// folder on a network share do: the writer here, and the other host's
// restore in a child. One hook serves both (a child forked inside the
// writer's hook swaps no hook, it only says it is the other).
struct TwoHosts {
  std::function<int(FileOp, const QString&)> writer, other;
  bool inOther = false;
};
TwoHosts& twoHosts() {
  static TwoHosts t;
  return t;
}
void hookTwoHosts() {
  setFileFaultHook([](FileOp op, const QString& host) {
    TwoHosts& t = twoHosts();
    // Neither host's lock reaches the other.
    if (op == FileOp::Lock) return ENOLCK;
    const auto& step = t.inOther ? t.other : t.writer;
    return step ? step(op, host) : 0;
  });
}

// What another host's restore did with the set, as its RestoredSets say.
enum class OtherSaw { Nothing = 0, Finished = 1, Undone = 2, NotWhole = 3 };

// Another host (`name`) opening the folder: a child process that restores
// it as the plan side does, answering はい to each question about a note of
// this host's (`asked`: else it only restores), held before its `holdAt`-th
// host step (0: never) until let go, or killed there (`dies`).
class OtherHost {
 public:
  OtherHost(const QString& folder, const QByteArray& name, bool asked, int holdAt, bool dies) {
    if (::pipe(up_) != 0 || ::pipe(down_) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up_[0]);
      ::close(down_[1]);
      ::alarm(20);
      setHostNameHook([name] { return name; });
      int steps = 0, dieAt = 0;
      twoHosts().other = [&](FileOp, const QString&) {
        if (++steps == dieAt) ::raise(SIGKILL);
        if (steps == holdAt) {
          if (dies) ::raise(SIGKILL);
          char c = 'h';
          [[maybe_unused]] ssize_t w = ::write(up_[1], &c, 1);
          [[maybe_unused]] ssize_t r = ::read(down_[0], &c, 1);
          // Let go to be killed before a later step of its own.
          if (c != 'g') dieAt = steps + static_cast<unsigned char>(c);
        }
        return 0;
      };
      twoHosts().inOther = true;
      OtherSaw saw = OtherSaw::Nothing;
      auto take = [&](const std::vector<RestoredSet>& sets) {
        for (const RestoredSet& r : sets) {
          // A note it may not judge (one not yet naming its writer) is left.
          if (r.left == NoteLeft::Elsewhere || r.left == NoteLeft::WriterAlive) continue;
          const OtherSaw s = !r.whole() ? OtherSaw::NotWhole : r.finished ? OtherSaw::Finished : OtherSaw::Undone;
          saw = std::max(saw, s);
        }
      };
      try {
        std::vector<NoteOver> over;
        const std::vector<RestoredSet> first = restoreFileSets(storedPath(folder), 0ms);
        take(first);
        for (const RestoredSet& r : first)
          if (r.left == NoteLeft::Elsewhere && asked) over.push_back({r.note, r.noteId});
        if (!over.empty()) take(restoreFileSets(storedPath(folder), 0ms, over));
      } catch (...) {
        ::_exit(3);
      }
      const char c = char('0' + int(saw));
      ::_exit(::write(up_[1], &c, 1) == 1 ? 0 : 4);
    }
    ::close(up_[1]);
    ::close(down_[0]);
    answer();
  }
  ~OtherHost() { letGo(); }
  OtherHost(const OtherHost&) = delete;
  OtherHost& operator=(const OtherHost&) = delete;

  bool held() const { return held_; }
  // Lets a held restore go on, and waits for its end.
  void letGo() { letGo('g'); }
  // The same, killed before its `later`-th host step from here (1 the next).
  void letGoToDieAt(int later) { letGo(char(later)); }
  bool killed = false, failed = false;
  std::optional<OtherSaw> saw;  // once it ended

 private:
  // Waits until the child is held or has ended.
  void answer() {
    char c = 0;
    const bool got = pid_ > 0 && ::read(up_[0], &c, 1) == 1;
    held_ = got && c == 'h';
    if (held_ || pid_ <= 0) return;
    if (got) saw = OtherSaw(c - '0');
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    failed = !killed && (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0);
    ::close(up_[0]);
    ::close(down_[1]);
  }
  void letGo(char c) {
    if (!held_) return;
    [[maybe_unused]] ssize_t w = ::write(down_[1], &c, 1);
    answer();
  }
  int up_[2] = {-1, -1}, down_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace

namespace {

// A set of the two hosts' race: the folder before, what the set writes
// and removes, and the folder once it is in.
struct RaceSet {
  const char* name;
  Files before;
  Files written;
  QStringList removed;
  Files after;
};

// How the writer ended.
enum class Wrote { In, Settled, Failed };

struct RaceRow {
  int writerStep = 0;  // the other host runs before the writer's nth host step
  int otherHold = 0;   // ... held before its own mth step until the writer's next one (0: not held)
  bool otherDies = false;  // ... killed there instead
  bool holdThrough = false;  // ... held there until the writer returned instead
};
struct RaceEnd {
  Wrote wrote = Wrote::Failed;
  std::string why;
  bool otherHeld = false, otherFailed = false, nextFailed = false;
  std::optional<OtherSaw> saw, nextSaw;
  std::optional<SetTaken> taken;  // what the writer was told the other decided
  Files atReturn;                 // the folder as the writer returned
  Files folder;
  std::vector<FileOp> ops;  // the writer's host steps
};

RaceEnd runRace(const RaceSet& set, const RaceRow& row) {
  RaceEnd end;
  test::TempDir dir;
  for (const auto& [n, b] : set.before) dir.write(n, b);
  hookTwoHosts();
  std::optional<OtherHost> other;
  twoHosts().writer = [&](FileOp op, const QString&) {
    end.ops.push_back(op);
    if (other && other->held() && !row.holdThrough) other->letGo();
    if (int(end.ops.size()) == row.writerStep) {
      other.emplace(dir.host(), "pc-b", true, row.otherHold, row.otherDies);
      end.otherHeld = other->held();
    }
    return 0;
  };
  try {
    const FolderLock lock(dir.stored(), 0ms);
    std::vector<std::pair<QString, QByteArray>> files;
    for (const auto& [n, b] : set.written) files.emplace_back(dir.stored() + n, b);
    std::vector<QString> removed;
    for (const QString& n : set.removed) removed.push_back(dir.stored() + n);
    writeFilesAtomic(files, removed, lock);
    end.wrote = Wrote::In;
  } catch (const FileSetSettledError& e) {
    end.wrote = Wrote::Settled;
    end.taken = e.taken;
  } catch (const VbError& e) {
    end.why = e.what();
  }
  twoHosts().writer = {};
  end.atReturn = folderNow(dir);
  if (other) {
    other->letGo();
    end.saw = other->saw;
    end.otherFailed = other->failed || (other->killed && !row.otherDies);
  }
  if (row.otherDies) {
    // The next opener, on a third host: nobody is asked.
    OtherHost next(dir.host(), "pc-c", false, 0, false);
    end.nextSaw = next.saw;
    end.nextFailed = next.failed || next.killed;
  }
  setFileFaultHook({});
  end.folder = folderNow(dir);
  return end;
}

// What is wrong with a row's end, or nothing.
QString raceFault(const RaceSet& set, const RaceEnd& e) {
  if (e.otherFailed || e.nextFailed) return QStringLiteral("the other host's restore failed");
  const bool old = e.folder == set.before, in = e.folder == set.after;
  if (!old && !in) return QStringLiteral("torn: ") + shown(e.folder);
  for (const std::optional<OtherSaw>& saw : {e.saw, e.nextSaw}) {
    if (saw == OtherSaw::NotWhole) return QStringLiteral("a restore could not make the set whole");
    if ((saw == OtherSaw::Finished && !in) || (saw == OtherSaw::Undone && !old))
      return QStringLiteral("a restore told what the folder does not hold");
  }
  switch (e.wrote) {
    case Wrote::In: return in ? QString() : QStringLiteral("the writer was told done over the old set");
    case Wrote::Settled:
      // Told what the other decided, never what it had moved so far.
      if (e.taken == SetTaken::Done) return in ? QString() : QStringLiteral("told finished over the old set");
      if (e.taken == SetTaken::Undo) return old ? QString() : QStringLiteral("told undone over the new set");
      if (e.atReturn != e.folder)
        return QStringLiteral("told to read a folder the other was still moving: ") + shown(e.atReturn);
      return QString();
    case Wrote::Failed: break;
  }
  return QStringLiteral("the writer failed: ") + QString::fromStdString(e.why);
}

const RaceSet& raceSet(int k) {
  static const RaceSet sets[] = {
      {"a save",
       {{"a.dat", "old a"}, {"b.dat", "old b"}, {"c.dat", "old c"}},
       {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "new c"}, {"d.dat", "new d"}},
       {},
       {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "new c"}, {"d.dat", "new d"}}},
      {"a first save",
       {{"other.dat", "other"}},
       {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "new c"}},
       {},
       {{"a.dat", "new a"}, {"b.dat", "new b"}, {"c.dat", "new c"}, {"other.dat", "other"}}},
      {"a deletion",
       {{"index.dat", "old index"}, {"x.dat", "x"}, {"y.dat", "y"}, {"keep.dat", "keep"}},
       {{"index.dat", "new index"}},
       {"x.dat", "y.dat"},
       {{"index.dat", "new index"}, {"keep.dat", "keep"}}},
  };
  return sets[k];
}

}  // namespace

// Two hosts over one folder that share no lock (a network share): the user
// of the other host says the save here is over while it still runs, and
// that host restores the folder. The other's restore runs before each host
// step of the writer in turn; before the first and the last of the writer's
// renames of each kind (step aside, move in) and its done mark, it is also
// held before each of its own steps while that rename lands (and what the
// writer does before its next host step), then let go; before a save's
// first step aside it is killed at each of its steps instead, and a third
// host opens the folder once the writer is through. Whatever the order,
// the folder ends as the whole old set or the whole new one, with nothing
// of the set besides, the writer is told done only over the new set, and
// each restore tells what the folder holds.
TEST(FileSets, AnotherHostsRestoreWhileTheWriterRunsLeavesTheWholeOldOrTheWholeNewSet) {
  for (int k = 0; k < 3; ++k) {
    const RaceSet& set = raceSet(k);
    SCOPED_TRACE(set.name);
    // The writer's steps, the other host never running.
    const std::vector<FileOp> ops = runRace(set, {}).ops;
    ASSERT_GT(ops.size(), 10u);
    int rows = 0, wrong = 0, settled = 0;
    auto check = [&](const RaceRow& row, const RaceEnd& e) {
      ++rows;
      settled += e.wrote == Wrote::Settled;
      const QString fault = raceFault(set, e);
      if (!fault.isEmpty() && wrong++ < 4)
        ADD_FAILURE() << "writer's step " << row.writerStep << " (op " << int(ops[size_t(row.writerStep - 1)])
                      << "), the other's step " << row.otherHold << (row.otherDies ? " (killed)" : "")
                      << (row.holdThrough ? " (held through)" : "") << ": "
                      << fault.toStdString();
    };
    // The writer's renames, in order: each old file aside, each new one in,
    // the done mark. The other is held (or killed) at the first and the
    // last of each kind; killed only around a save's first step aside.
    std::vector<int> renames;
    for (size_t k = 0; k < ops.size(); ++k)
      if (ops[k] == FileOp::Rename) renames.push_back(int(k) + 1);
    int aside = int(set.removed.size());
    for (const auto& [n, b] : set.written) aside += int(set.before.count(n));
    ASSERT_EQ(renames.size(), size_t(aside) + set.written.size() + 1);
    std::set<int> held{renames.back()};
    if (aside > 0) held.insert({renames[0], renames[size_t(aside - 1)]});
    held.insert({renames[size_t(aside)], renames[renames.size() - 2]});
    for (int n = 1; n <= int(ops.size()); ++n) {
      check({n, 0, false}, runRace(set, {n, 0, false}));
      if (!held.count(n)) continue;
      for (const bool dies : {false, true}) {
        if (dies && (k != 0 || n != renames[0])) continue;
        for (int m = 1;; ++m) {
          const RaceRow row{n, m, dies};
          const RaceEnd e = runRace(set, row);
          check(row, e);
          // The writer runs to its end while the other is held there.
          if (!dies) {
            const RaceRow through{n, m, false, true};
            check(through, runRace(set, through));
          }
          // Past the other's last step: it ran through.
          if (!(dies ? e.saw == std::nullopt : e.otherHeld)) break;
          ASSERT_LT(m, 100);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << rows << " rows";
    EXPECT_GT(settled, 0);
  }
}

// A note whose set is marked done, or that a restore (or its writer's undo)
// took to undo, moves no file back however its writer goes on: the restore
// finishes or undoes it at once, asking nobody, whoever wrote it (a
// restore killed once it took a note leaves it so). Another host's done
// set is told finished, once.
TEST(FileSets, ANoteMarkedDoneOrTakenIsActedOnWhoeverItsWriter) {
  const qint64 running = ::getppid();
  const QByteArray me = hostName();
  const struct {
    const char* name;
    const char* note;  // its name in the NotesDir
    qint64 pid;
    QByteArray host;
    Files before;
    Files after;
    bool finished;
  } cases[] = {
      {"done, of another host", "done-LLLLLL", 4242, "pc-a",
       {{"a.dat", "new a"}, {"a.dat.old-LLLLLL", "old a"}, {"b.dat", "new b"}, {"b.dat.old-LLLLLL", "old b"}},
       {{"a.dat", "new a"}, {"b.dat", "new b"}}, true},
      {"done, its writer of this host still running", "done-LLLLLL", running, me,
       {{"a.dat", "new a"}, {"b.dat", "new b"}, {"b.dat.old-LLLLLL", "old b"}},
       {{"a.dat", "new a"}, {"b.dat", "new b"}}, true},
      {"taken to undo, of another host", "undo-LLLLLL", 4242, "pc-a",
       {{"a.dat.old-LLLLLL", "old a"}, {"a.dat.new-LLLLLL", "new a"}, {"b.dat", "old b"}, {"b.dat.new-LLLLLL", "new b"}},
       {{"a.dat", "old a"}, {"b.dat", "old b"}}, false},
      {"taken to undo, its writer of this host still running", "undo-LLLLLL", running, me,
       {{"a.dat", "new a"}, {"a.dat.old-LLLLLL", "old a"}, {"b.dat.old-LLLLLL", "old b"}, {"b.dat.new-LLLLLL", "new b"}},
       {{"a.dat", "old a"}, {"b.dat", "old b"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    for (const auto& [n, b] : c.before) dir.write(n, b);
    QDir().mkpath(dir.host(QLatin1String(NotesDir)));
    dir.write(QLatin1String(NotesDir) + u'/' + QLatin1String(c.note), noteText(c.pid, c.host, {{true, "a.dat"}, {true, "b.dat"}}));
    // No real lock: a writer of this host that runs may be writing.
    setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
    const std::vector<RestoredSet> r = restoreFileSets(dir.stored(), 0ms);
    setFileFaultHook({});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].left, NoteLeft::No);
    EXPECT_TRUE(r[0].whole() && r[0].changed);
    EXPECT_EQ(r[0].finished, c.finished);
    EXPECT_EQ(folderNow(dir), c.after) << shown(folderNow(dir)).toStdString();
    EXPECT_TRUE(restoreFileSets(dir.stored(), 0ms).empty());
  }
}

// Another host's note that names none of a set's files lets the set go on;
// one that may name one stops it (70) before anything is made: a file the
// set removes counts as one it writes, and a note cut short may name any
// file in what could not be read of it.
TEST(FileSets, AnotherHostsNoteStopsASetThatMayTouchItsFiles) {
  const QByteArray cutAfterWriter = "halvex file set 2\nwriter 4242 pc-a\n";
  const struct {
    const char* name;
    QByteArray note;
    bool removesX;  // the set removes x.dat, besides writing a.dat and b.dat
    bool stops;
  } cases[] = {
      {"a whole note naming another file", noteText(4242, "pc-a", {{true, "x.dat"}, {true, "y.dat"}}), false, false},
      {"a whole note naming a file the set removes", noteText(4242, "pc-a", {{true, "x.dat"}, {true, "y.dat"}}), true, true},
      {"cut short before its first file", cutAfterWriter, false, true},
      {"cut short after another file", cutAfterWriter + "1 y.dat\n0 b.d", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write(QStringLiteral("a.dat"), "old a");
    dir.write(QStringLiteral("x.dat"), "x");
    dir.write(QStringLiteral("y.dat.old-LLLLLL"), "y");
    QDir().mkpath(dir.host(QLatin1String(NotesDir)));
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-LLLLLL"), c.note);
    const Files before = folderNow(dir);
    std::vector<QString> removed;
    if (c.removesX) removed.push_back(dir.stored() + QStringLiteral("x.dat"));
    const int16_t code = codeOf([&] {
      const FolderLock lock(dir.stored(), 0ms);
      writeFilesAtomic({{dir.stored() + QStringLiteral("a.dat"), "new a"}, {dir.stored() + QStringLiteral("b.dat"), "new b"}},
                       removed, lock);
    });
    if (c.stops) {
      EXPECT_EQ(code, err::PermissionDenied);
      EXPECT_EQ(folderNow(dir), before);
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "new a");
      EXPECT_EQ(dir.read(QStringLiteral("y.dat.old-LLLLLL")), "y");
    }
  }
}

// An undo stalled between its claim and its last removal (another host's
// restore, held at each of its steps in turn) while this host saves the
// same new plan again: the save finishes that undo itself and is in; the
// stalled undo then goes on and removes nothing the save placed, as a
// target that had no old file goes only while it is the first writer's own.
TEST(FileSets, AStalledUndoNeverRemovesALaterSavesFile) {
  auto files = [](const test::TempDir& d, const char* what) {
    std::vector<std::pair<QString, QByteArray>> out;
    for (const char* n : {"a.dat", "b.dat", "c.dat"})
      out.emplace_back(d.stored() + QLatin1String(n), QByteArray(what) + ' ' + n);
    return out;
  };
  int rows = 0, heldAfterClaim = 0;
  for (int m = 1;; ++m) {
    SCOPED_TRACE(testing::Message() << "the other held before its step " << m);
    test::TempDir dir;
    dir.write(QStringLiteral("other.dat"), "other");
    hookTwoHosts();
    std::optional<OtherHost> other;
    // At the first writer's last move in, the other host's user says its
    // save is over; the other claims the note to undo it, and is held.
    twoHosts().writer = [&](FileOp op, const QString& host) {
      if (!other && op == FileOp::Rename && host.endsWith(QStringLiteral("/c.dat"))) other.emplace(dir.host(), "pc-b", true, m, false);
      return 0;
    };
    std::optional<SetTaken> taken;
    try {
      writeFilesAtomic(files(dir, "first"));
    } catch (const FileSetSettledError& e) {
      taken = e.taken;
    }
    twoHosts().writer = {};
    ASSERT_TRUE(other);
    const bool held = other->held();
    heldAfterClaim += held && taken == SetTaken::Undo;
    // Saved again at once, the other still held.
    int16_t again = -1;
    try {
      writeFilesAtomic(files(dir, "second"));
      again = 0;
    } catch (const VbError& e) {
      again = e.code();
      ADD_FAILURE() << e.what();
    }
    other->letGo();
    setFileFaultHook({});
    ++rows;
    EXPECT_EQ(again, 0);
    EXPECT_FALSE(other->failed);
    Files expected{{"other.dat", "other"}};
    for (const auto& [p, b] : files(dir, "second")) expected[QFileInfo(hostPath(p)).fileName()] = b;
    EXPECT_EQ(folderNow(dir), expected) << shown(folderNow(dir)).toStdString();
    if (!held) break;
    ASSERT_LT(m, 100);
  }
  EXPECT_GT(heldAfterClaim, 0) << "of " << rows << " rows, none held the other between its claim and its undo";
}

// An undo killed while it wrote its take record leaves it cut short: it
// took nothing back under it. The record stays while that undo may still be
// writing it, and goes once past the bound; the folder's files are not
// touched either way.
TEST(FileSets, ATakeRecordCutShortGoesOncePastTheBound) {
  test::TempDir dir;
  const QString notes = QLatin1String(NotesDir), take = notes + QStringLiteral("/take-TTTTTT");
  dir.write(QStringLiteral("c.dat"), "c");
  dir.write(QStringLiteral("c.dat.new-LLLLLL"), "mine");
  QDir().mkpath(dir.host(notes));
  dir.write(take, "halvex take 1\nset LLLLLL\n");
  (void)restoreFileSets(dir.stored(), 0ms, {}, {QStringLiteral("c.dat")});
  EXPECT_TRUE(dir.exists(take));
  ageFile(dir.host(take), 2 * 3600);
  (void)restoreFileSets(dir.stored(), 0ms, {}, {QStringLiteral("c.dat")});
  EXPECT_FALSE(dir.exists(notes));
  EXPECT_EQ(dir.read(QStringLiteral("c.dat")), "c");
  EXPECT_EQ(dir.read(QStringLiteral("c.dat.new-LLLLLL")), "mine");
}

// Where a file is taken back by a link and the removal of its old name, an
// undo killed between the two leaves the file under both its target's name
// and its new one. The next opener judges it at its target: the writer's
// own goes from both, a later save's keeps its target (whether the set's
// note is still there or another restore removed it, leaving the undo's
// take record).
TEST(FileSets, ATakeBackKilledBetweenItsLinkAndItsRemovalIsJudgedAtItsTarget) {
  const struct {
    const char* name;
    bool note;  // the set's undo- note is still there, else its take record alone
    bool own;   // the file is the writer's own
  } cases[] = {
      {"the note there, the writer's own file", true, true},
      {"the note gone, the writer's own file", false, true},
      {"the note gone, a later save's file", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const QString notes = QLatin1String(NotesDir);
    dir.write(QStringLiteral("c.dat"), "new c");
    if (::link(QFile::encodeName(dir.host(QStringLiteral("c.dat"))).constData(),
               QFile::encodeName(dir.host(QStringLiteral("c.dat.new-LLLLLL"))).constData()) != 0)
      GTEST_SKIP() << "this host makes no second name of a file: " << std::strerror(errno);
    QDir().mkpath(dir.host(notes));
    if (c.note) {
      dir.write(notes + QStringLiteral("/undo-LLLLLL"), noteText(4242, hostName(), {{false, "c.dat"}}));
    } else {
      struct stat st {};
      ASSERT_EQ(::lstat(QFile::encodeName(dir.host(QStringLiteral("c.dat"))).constData(), &st), 0);
      const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      QByteArray t = "halvex take 1\nset LLLLLL\nwriter 4242 " + hostName().toPercentEncoding() + " - -\n" +
                     QByteArray::number(qulonglong(st.st_dev)) + ' ' +
                     QByteArray::number(qulonglong(st.st_ino) + (c.own ? 0 : 1)) + ' ' + QByteArray::number(mtime) +
                     " - c.dat\n";
      t += "end " + QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex().left(32) + '\n';
      dir.write(notes + QStringLiteral("/take-TTTTTT"), t);
    }
    setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
    (void)restoreFileSets(dir.stored(), 0ms, {}, {QStringLiteral("c.dat")});
    setProcessCheckHook({});
    EXPECT_FALSE(dir.exists(QStringLiteral("c.dat.new-LLLLLL")));
    EXPECT_EQ(dir.exists(QStringLiteral("c.dat")), !c.own);
    EXPECT_FALSE(dir.exists(notes)) << QDir(dir.host(notes)).entryList(QDir::Files).join(u' ').toStdString();
  }
}

// The same stalled undo, killed at each of its later steps once the save
// here has landed: whatever step it dies at, a file of that save it took
// back to check is put back by the next opener, and nothing of the first
// set is left; the save here is never undone by it.
namespace {

void undoKilledAtItsTakeBackLeavesNoLaterSavesFileOffItsName() {
  auto files = [](const test::TempDir& d, const char* what) {
    std::vector<std::pair<QString, QByteArray>> out;
    for (const char* n : {"a.dat", "b.dat", "c.dat"})
      out.emplace_back(d.stored() + QLatin1String(n), QByteArray(what) + ' ' + n);
    return out;
  };
  int rows = 0, killed = 0, strandedBeforeOpener = 0;
  for (int m = 1;; ++m) {
    bool heldAtAll = false;
    for (int later = 1;; ++later) {
      SCOPED_TRACE(testing::Message() << "the other held before its step " << m << ", killed " << later
                                      << " steps on");
      test::TempDir dir;
      dir.write(QStringLiteral("other.dat"), "other");
      hookTwoHosts();
      std::optional<OtherHost> other;
      twoHosts().writer = [&](FileOp op, const QString& host) {
        if (!other && op == FileOp::Rename && host.endsWith(QStringLiteral("/c.dat")))
          other.emplace(dir.host(), "pc-b", true, m, false);
        return 0;
      };
      try {
        writeFilesAtomic(files(dir, "first"));
      } catch (const FileSetSettledError&) {
      }
      twoHosts().writer = {};
      ASSERT_TRUE(other);
      heldAtAll = other->held();
      if (!heldAtAll) {
        setFileFaultHook({});
        break;
      }
      try {
        writeFilesAtomic(files(dir, "second"));
      } catch (const VbError& e) {
        ADD_FAILURE() << e.what();
      }
      other->letGoToDieAt(later);
      setFileFaultHook({});
      ++rows;
      EXPECT_FALSE(other->failed);
      Files expected{{"other.dat", "other"}};
      for (const auto& [p, b] : files(dir, "second")) expected[QFileInfo(hostPath(p)).fileName()] = b;
      if (!other->killed) {
        EXPECT_EQ(folderNow(dir), expected) << shown(folderNow(dir)).toStdString();
        break;
      }
      ++killed;
      strandedBeforeOpener += !(folderNow(dir) == expected);
      // The next opener here, another process of this host.
      const test::ChildRun next = test::runInChild(20, 1, [&](std::vector<int>& out) {
        setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
        (void)restoreFileSets(dir.stored(), 0ms, {}, {QStringLiteral("a.dat"), QStringLiteral("b.dat"),
                                                      QStringLiteral("c.dat")});
        out[0] = 1;
      });
      EXPECT_EQ(next.out[0], 1);
      // The killed undo's record of its take-back may stay (another host's,
      // until past its bound); nothing else of the set does.
      Files now = folderNow(dir);
      if (now.erase(QLatin1String(NotesDir))) {
        const QStringList inNotes = QDir(dir.host(QLatin1String(NotesDir)))
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_TRUE(inNotes.filter(QRegularExpression(QStringLiteral("^take-"))) == inNotes)
            << inNotes.join(u' ').toStdString();
      }
      EXPECT_EQ(now, expected) << shown(now).toStdString();
      ASSERT_LT(later, 100);
    }
    if (!heldAtAll) break;
    ASSERT_LT(m, 100);
  }
  EXPECT_GT(killed, 0) << "of " << rows << " rows";
  // Some kill fell between a take and its give-back.
  EXPECT_GT(strandedBeforeOpener, 0) << "of " << killed << " kills, none left a file off its name";
}

}  // namespace

TEST(FileSets, AnUndoKilledAtItsTakeBackLeavesNoLaterSavesFileOffItsName) {
  undoKilledAtItsTakeBackLeavesNoLaterSavesFileOffItsName();
}

// Another host's record is aged on the clock that stamped it, the folder's
// (a share's), never on this host's: with this host's clock an hour ahead
// of the share's (no time sync, a clock kept in local time) a fresh record
// is not dropped, and with it an hour behind, one two hours old still goes.
// Under both, a file stepped aside after two restores here still goes back,
// and a later save's file an undo took back is never left off its name.
TEST(FileSets, AnotherHostsRecordIsAgedOnTheFoldersClockWhateverThisHostsSays) {
  for (const long long skew : {3700LL, -3700LL}) {
    SCOPED_TRACE(testing::Message() << "this host's clock " << skew << " s from the folder's");
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const test::WallClockSkew skewed(skew);
    ASSERT_NEAR(double(QDateTime::currentSecsSinceEpoch() - before), double(skew), 60.0) << "the stand-in was not met";
    {
      SCOPED_TRACE("a file stepped aside after two restores here");
      fileSteppedAsideAfterTwoRestoresStillGoesBack();
    }
    {
      SCOPED_TRACE("an undo killed at its take-back, a later save here");
      undoKilledAtItsTakeBackLeavesNoLaterSavesFileOffItsName();
    }
  }
}

// Where no file can be made in the NotesDir (its disk or the user's quota
// full) the folder's clock cannot be read: another host's record then
// stays, whatever its file's time, and is never aged on this host's wall
// clock instead. Once the clock's file is made, one past the hour goes.
TEST(FileSets, AnotherHostsRecordStaysWhereTheFoldersClockCannotBeRead) {
  const struct {
    const char* name;
    qint64 age;      // the record's, on the folder's clock
    long long skew;  // this host's wall clock from the folder's
    bool refused;    // the clock's file
    bool stays;
  } cases[] = {
      {"young", 0, 0, true, true},
      {"young, this host's clock two hours ahead", 0, 2 * 3600, true, true},
      {"aged 61 minutes", 61 * 60, 0, true, true},
      {"aged two hours", 2 * 3600, 0, true, true},
      {"aged 61 minutes, the clock's file made", 61 * 60, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // pc-a's set is over: a.dat is in, nothing of it lies aside.
    const QString record = QLatin1String(NotesDir) + QStringLiteral("/aside-RRRRRR");
    dir.write(QStringLiteral("a.dat"), "a");
    dir.write(record, noteText(4242, "pc-a", {{true, "a.dat"}}));
    if (c.age > 0) ageFromNow(dir.host(record), c.age);
    const int refused = test::tempFilesRefused();
    {
      std::optional<test::TempFilesRefused> full;
      if (c.refused) full.emplace(dir.host());
      const test::WallClockSkew skewed(c.skew);
      (void)restoreFileSets(dir.stored(), 0ms);
    }
    EXPECT_EQ(test::tempFilesRefused() > refused, c.refused) << "the stand-in was not met as meant";
    EXPECT_EQ(dir.exists(record), c.stays);
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), "a");
  }
}
