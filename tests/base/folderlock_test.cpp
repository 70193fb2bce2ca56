// The lock of a folder's file sets: what it refuses, what it tells, and that
// two holders never hold it at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "../../fuzz/plan_folder.h"
#include "base/folderlock.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"
#include "support/kill_at_step.h"
#include "support/raised_code.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using namespace std::chrono_literals;

std::map<QByteArray, QByteArray> tree(const test::TempDir& dir) {
  std::map<QByteArray, QByteArray> out;
  fuzz::folderTree(QFile::encodeName(dir.host()), {}, out);
  return out;
}

// A lock file that is not a regular file is neither followed nor opened:
// taking the lock, and a set's write, fail with LockFileError (70) naming
// it, nothing is made anywhere, and it stays as it was.
TEST(FolderLock, ALockFileThatIsNotARegularFileIsRefusedAndTold) {
  const struct Case {
    const char* name;
    std::function<void(const QByteArray& lock, const QByteArray& elsewhere)> make;
  } cases[] = {
      {"a link to a name that is not there",
       [](const QByteArray& lock, const QByteArray& elsewhere) { ::symlink((elsewhere + "/made").constData(), lock.constData()); }},
      {"a link to a file",
       [](const QByteArray& lock, const QByteArray& elsewhere) { ::symlink((elsewhere + "/thesis.doc").constData(), lock.constData()); }},
      {"a link to a folder", [](const QByteArray& lock, const QByteArray& elsewhere) { ::symlink(elsewhere.constData(), lock.constData()); }},
      {"a folder", [](const QByteArray& lock, const QByteArray&) { ::mkdir(lock.constData(), 0755); }},
      {"a FIFO", [](const QByteArray& lock, const QByteArray&) { ::mkfifo(lock.constData(), 0644); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir, elsewhere;
    elsewhere.write(QStringLiteral("thesis.doc"), "the user's thesis");
    const QString lock = dir.host(QLatin1String(FolderLockName));
    c.make(QFile::encodeName(lock), QFile::encodeName(elsewhere.host()));
    const auto before = tree(dir), outside = tree(elsewhere);
    const std::function<void()> takers[] = {
        [&] { const FolderLock l(dir.stored(), 0ms); },
        [&] { writeFilesAtomic({{dir.stored() + QStringLiteral("A.M1"), "new"}, {dir.stored() + QStringLiteral("A.M2"), "new"}}); },
    };
    for (const auto& take : takers) {
      try {
        take();
        ADD_FAILURE() << "taken";
      } catch (const LockFileError& e) {
        EXPECT_EQ(e.code(), err::PermissionDenied);
        EXPECT_EQ(e.file, lock);
      } catch (const VbError& e) {
        ADD_FAILURE() << e.code() << " " << e.what();
      }
      EXPECT_TRUE(tree(dir) == before);
      EXPECT_TRUE(tree(elsewhere) == outside);
    }
  }
}

// A folder we may not write, with no lock file in it: the failure told is
// that of making the lock file (70), not that of the read-only retry that
// follows it (53, no file).
TEST(FolderLock, AFolderWeMayNotWriteIsToldAs70) {
  test::TempDir dir;
  const QByteArray host = QFile::encodeName(dir.host());
  // Root may write anyway: the host's refusal is injected there.
  const bool real = ::geteuid() != 0 && ::chmod(host.constData(), 0555) == 0;
  if (!real)
    setFileFaultHook([](FileOp op, const QString& h) {
      return op == FileOp::Create && h.endsWith(QLatin1String(FolderLockName)) ? EACCES : 0;
    });
  const std::function<void()> takers[] = {
      [&] { const FolderLock l(dir.stored(), 0ms); },
      [&] { writeFilesAtomic({{dir.stored() + QStringLiteral("A.M1"), "new"}, {dir.stored() + QStringLiteral("A.M2"), "new"}}); },
  };
  for (const auto& take : takers) {
    int code = 0;
    try {
      take();
    } catch (const VbError& e) {
      code = e.code();
    }
    EXPECT_EQ(code, err::PermissionDenied);
  }
  setFileFaultHook({});
  ::chmod(host.constData(), 0755);
  EXPECT_TRUE(QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

// A waiter that has the lock file open when its holder (another process)
// lets go and removes it would lock a file no longer in the folder: it must
// lock the file the name now names, so that a third lock taken at once is
// refused while the waiter holds.
TEST(FolderLock, AWaiterDoesNotHoldAFileItsHolderRemoved) {
  test::TempDir dir;
  test::OtherLockHolder holder(dir.stored());
  ASSERT_TRUE(holder.held());
  int attempts = 0;
  // Between the waiter's opening of the holder's file and its lock.
  setFileFaultHook([&](FileOp op, const QString&) {
    if (op == FileOp::Lock && attempts++ == 0) holder.letGo();
    return 0;
  });
  const FolderLock waiter(dir.stored(), 10s);
  setFileFaultHook({});
  ASSERT_GE(attempts, 2) << "the holder let go after the waiter opened its file";
  ASSERT_TRUE(waiter.held());
  const FolderLock third(dir.stored(), 0ms);
  EXPECT_FALSE(third.held());
  // And another process is refused too.
  const test::OtherLockHolder other(dir.stored());
  EXPECT_FALSE(other.held());
}


// Another user's lock file may be read-only to us (refused as the host
// refuses it, injected where the test runs as root): the lock is taken on it
// all the same, opened for reading.
TEST(FolderLock, AnotherUsersReadOnlyLockFileIsLockedOpenedForReading) {
  test::TempDir dir;
  dir.write(QLatin1String(FolderLockName), {});
  const QByteArray lockFile = QFile::encodeName(dir.host(QLatin1String(FolderLockName)));
  ::chmod(lockFile.constData(), 0444);
  setFileFaultHook([](FileOp op, const QString& h) {
    return op == FileOp::Create && h.endsWith(QLatin1String(FolderLockName)) ? EACCES : 0;
  });
  int code = 0;
  bool held = false;
  try {
    const FolderLock l(dir.stored(), 0ms);
    held = l.realLock();
  } catch (const VbError& e) {
    code = e.code();
  }
  setFileFaultHook({});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(held);
}

// A set's write that cannot get the lock another process holds fails as a
// folder in use does (70), after its wait.
TEST(FolderLock, ASetWhoseLockAnotherProcessHoldsFailsWith70) {
  test::TempDir dir;
  const test::OtherLockHolder other(dir.stored());
  ASSERT_TRUE(other.held());
  EXPECT_EQ(test::codeOf([&] {
              writeFilesAtomic({{dir.stored() + QStringLiteral("A.M1"), "new"}, {dir.stored() + QStringLiteral("A.M2"), "new"}});
            }),
            err::PermissionDenied);
  EXPECT_FALSE(dir.exists(QStringLiteral("A.M1")));
}

// Three processes, never two holders: the holder removes its lock file while
// it still holds it, so that one who takes the lock as it lets go never
// holds a file a third then makes anew.
TEST(FolderLock, AHolderLettingGoNeverLeavesTwoHolders) {
  test::TempDir dir;
  std::optional<test::OtherLockHolder> second;
  {
    bool asked = false;  // outlives the lock, whose letting go asks the hook
    const FolderLock first(dir.stored(), 0ms);
    ASSERT_TRUE(first.realLock());
    // As the first lets go: the second takes the lock at once.
    setFileFaultHook([&](FileOp op, const QString&) {
      if (op == FileOp::Lock && !asked) {
        asked = true;
        second.emplace(dir.stored());
      }
      return 0;
    });
  }
  setFileFaultHook({});
  ASSERT_TRUE(second.has_value());
  const test::OtherLockHolder third(dir.stored());
  EXPECT_FALSE(second->held() && third.held()) << "two holders";
}

// A waiter whose holder let go and removed the file, and whose name a third
// made anew and locked, before the waiter's own lock: the waiter holds the
// old file, which the name no longer names, and so not the lock.
TEST(FolderLock, AWaiterDoesNotHoldAFileTheNameNoLongerNames) {
  test::TempDir dir;
  test::OtherLockHolder holder(dir.stored());
  ASSERT_TRUE(holder.held());
  std::optional<test::OtherLockHolder> third;
  bool asked = false;
  setFileFaultHook([&](FileOp op, const QString&) {
    if (op == FileOp::Lock && !asked) {
      asked = true;
      holder.letGo();
      third.emplace(dir.stored());
    }
    return 0;
  });
  const FolderLock waiter(dir.stored(), 0ms);
  setFileFaultHook({});
  ASSERT_TRUE(third.has_value());
  ASSERT_TRUE(third->held());
  EXPECT_FALSE(waiter.held()) << "two holders";
}

}  // namespace
}  // namespace hx
