// The sample install writes the sample's files all or none, and a later
// install keeps only a sample that is whole.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/filesets.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "plan/planindex.h"
#include "samplehouse/samplehouse.h"
#include "samplehouse/sampleinstall.h"
#include "support/crash_states.h"
#include "support/hostile_folder.h"
#include "support/kill_at_step.h"
#include "support/temp_dir.h"

namespace hx::test {
namespace {

QString appDir() { return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\'; }

QByteArray shipped(const QString& ext) {
  QFile f(QStringLiteral(HALVEX_BUILD_APPDIR "/DATA3/") + sample::ShippedName + ext);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the sample is there with the bytes the build ships.
void expectWhole(const TempDir& dir) {
  for (const QString& ext : sample::sampleExtensions()) {
    ASSERT_TRUE(dir.exists(sample::ShippedName + ext)) << ext.toStdString();
    EXPECT_EQ(dir.read(sample::ShippedName + ext), shipped(ext)) << ext.toStdString();
  }
  EXPECT_TRUE(dir.exists(IdxFileName));
}

QStringList entries(const TempDir& dir) {
  return QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

using Files = std::map<QString, QByteArray>;

// Every entry of the folder with its bytes (a folder as "<folder>").
Files snapshot(const TempDir& dir) {
  Files files;
  for (const QString& n : entries(dir)) files[n] = QFileInfo(dir.host(n)).isDir() ? QByteArray("<folder>") : dir.read(n);
  return files;
}

std::string names(const Files& files) {
  QStringList n;
  for (const auto& [name, bytes] : files) n << name;
  return n.join(u' ').toStdString();
}

// The user's sample (files of their own, and an index entry of another day,
// so that every file tells which set it is of), and the shipped one an
// install leaves over it.
void userAndShippedSamples(Files& oldSet, Files& newSet) {
  TempDir ref;
  QStringList errors;
  ASSERT_TRUE(sample::installSample(appDir(), ref.stored(), sample::ShippedName, false, errors));
  oldSet = snapshot(ref);
  ASSERT_EQ(oldSet.size(), 6u);
  for (const QString& ext : sample::sampleExtensions()) oldSet[sample::ShippedName + ext] = "the user's " + ext.toLatin1();
  oldSet[IdxFileName].replace(13, 6, "990101");
  for (const auto& [name, bytes] : oldSet) ref.write(name, bytes);
  ASSERT_TRUE(sample::installSample(appDir(), ref.stored(), sample::ShippedName, false, errors));
  newSet = snapshot(ref);
  for (const auto& [name, bytes] : oldSet) ASSERT_NE(bytes, newSet.at(name)) << name.toStdString();
}

// What an install says of a set cut short in `dir` that it finished, or put
// back.
QString toldOf(const TempDir& dir, bool finished) {
  QStringList files;
  for (const QString& ext : sample::sampleExtensions()) files << sample::ShippedName + ext;
  files << IdxFileName;
  return (finished ? QStringLiteral("a write of %1 in %2 was cut short; it has been finished")
                   : QStringLiteral("a write of %1 in %2 was cut short; the files before it are back"))
      .arg(files.join(u' '), hostPath(dir.stored()));
}

// Entries named like an install's staging folder: only a real folder that an
// install made (its marker and files, or nothing) is removed; a link is never
// followed, and anything else stays as it is and is told once.
TEST(SampleInstall, OnlyAStagingFolderAnInstallMadeIsRemoved) {
  TempDir dir, elsewhere;
  elsewhere.write(QStringLiteral("thesis.doc"), "the user's thesis");
  elsewhere.write(QStringLiteral("sub/report.xls"), "the user's report");
  elsewhere.write(QStringLiteral("marker"), "halvex sample install\n");
  elsewhere.write(QStringLiteral("stagelike/.halvex-sample-stage"), "");
  elsewhere.write(QStringLiteral("stagelike/SAMPLE.M1"), "the user's");
  const QByteArray outside = QFile::encodeName(elsewhere.host());
  auto link = [&](const QByteArray& to, const QString& name) {
    ASSERT_EQ(::symlink(to.constData(), QFile::encodeName(dir.host(name)).constData()), 0) << name.toStdString();
  };
  const struct Case {
    const char* name;
    std::function<void(const QString& name)> make;
    bool removed;
  } cases[] = {
      {".sample-AAAAAA", [&](const QString& n) { link(outside, n); }, false},
      {".sample-BBBBBB", [&](const QString& n) { dir.write(n + QStringLiteral("/mine.txt"), "the user's"); }, false},
      {".sample-CCCCCC",
       [&](const QString& n) {
         dir.write(n + QStringLiteral("/.halvex-sample-stage"), "");
         dir.write(n + QStringLiteral("/SAMPLE.M1"), "staged");
         link(outside + "/thesis.doc", n + QStringLiteral("/SAMPLE.M2"));
         link(outside + "/sub", n + QStringLiteral("/SAMPLE.CGK"));
       },
       true},
      {".sample-DDDDDD",
       [&](const QString& n) {
         dir.write(n + QStringLiteral("/.halvex-sample-stage"), "");
         dir.write(n + QStringLiteral("/sub/mine.txt"), "the user's");
       },
       false},
      {".sample-EEEEEE",
       [&](const QString& n) {
         QDir().mkpath(dir.host(n));
         link(outside + "/marker", n + QStringLiteral("/.halvex-sample-stage"));
         dir.write(n + QStringLiteral("/mine.txt"), "the user's");
       },
       false},
      {".sample-FFFFFF", [&](const QString& n) { QDir().mkpath(dir.host(n)); }, true},
      {".sample-GGGGGG", [&](const QString& n) { dir.write(n, "a file"); }, false},
      {".sample-HHHHHH", [&](const QString& n) { link(outside + "/thesis.doc", n); }, false},
      // A link to a folder that looks like a staging folder: never followed.
      {".sample-IIIIII", [&](const QString& n) { link(outside + "/stagelike", n); }, false},
      // The notes folder of saves, without the marker: no install's.
      {".sample-JJJJJJ",
       [&](const QString& n) { dir.write(n + u'/' + QLatin1String(NotesDir) + QStringLiteral("/set-USERS1"), "the user's"); },
       false},
  };
  std::map<QString, std::map<QString, QByteArray>> before;
  for (const Case& c : cases) {
    const QString n = QString::fromLatin1(c.name);
    c.make(n);
    before[n] = lstatTree(dir.host(n));
  }
  const auto outsideBefore = lstatTree(elsewhere.host());

  QStringList errors, told;
  ASSERT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, true, errors, &told))
      << errors.join(u'\n').toStdString();
  expectWhole(dir);
  EXPECT_TRUE(lstatTree(elsewhere.host()) == outsideBefore);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString n = QString::fromLatin1(c.name);
    if (c.removed) {
      EXPECT_TRUE(lstatTree(dir.host(n)).empty());
    } else {
      EXPECT_TRUE(lstatTree(dir.host(n)) == before[n]);
    }
    EXPECT_EQ(told.filter(n).size(), c.removed ? 0 : 1) << told.join(u'\n').toStdString();
  }
}

TEST(SampleInstall, AFailedInstallLeavesNoSampleAndTheNextIsWhole) {
  struct Case {
    const char* name;
    FileOp op;
    const char* file;  // the target whose operation fails
    int error;
  } const cases[] = {
      {"the second file is not renamed", FileOp::Rename, "SAMPLE.M2", ENOSPC},
      {"the scene settings do not fit", FileOp::Write, "SAMPLE.CGD", ENOSPC},
      {"the file-size limit on the textures", FileOp::Write, "SAMPLE.CGT", EFBIG},
      {"the index is not renamed", FileOp::Rename, "MPLNDAT.IDX", EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const QString target = dir.host(QString::fromLatin1(c.file));
    int hits = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op != c.op || host != target) return 0;
      ++hits;
      return c.error;
    });
    QStringList errors;
    const bool done = sample::installSample(appDir(), dir.stored(), sample::ShippedName, true, errors);
    setFileFaultHook({});
    EXPECT_FALSE(done);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(entries(dir).isEmpty()) << entries(dir).join(u' ').toStdString();
    EXPECT_FALSE(sample::sampleIsWhole(dir.stored(), sample::ShippedName));
    // Run again, as the next install does.
    errors.clear();
    EXPECT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, true, errors))
        << errors.join(u'\n').toStdString();
    expectWhole(dir);
    EXPECT_EQ(entries(dir).size(), 6) << "no staging folder left";
  }
}

// An install over a sample of the user's that fails at any rename (each one
// in turn) leaves the user's files and index byte for byte; the install that
// meets no fault leaves the whole new sample.
TEST(SampleInstall, AnInstallFailingAtAnyRenameLeavesTheOldSampleWhole) {
  auto snapshot = [](const TempDir& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& n : entries(dir)) files[n] = dir.read(n);
    return files;
  };
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    TempDir dir;
    QStringList errors;
    ASSERT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors));
    for (const QString& ext : sample::sampleExtensions())
      dir.write(sample::ShippedName + ext, "the user's " + ext.toLatin1());
    const auto old = snapshot(dir);
    ASSERT_EQ(old.size(), 6u);
    int renames = 0;
    setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::Rename && ++renames == nth ? EIO : 0; });
    const bool done = sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors);
    setFileFaultHook({});
    if (renames < nth) {
      EXPECT_TRUE(done) << errors.join(u'\n').toStdString();
      expectWhole(dir);
      EXPECT_EQ(entries(dir).size(), 6);
      break;
    }
    EXPECT_FALSE(done);
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(snapshot(dir) == old) << entries(dir).join(u' ').toStdString();
  }
}

// A set left half moved whose old files cannot be put back stops the install,
// with --keep too (every file of the sample is there, half of them new): the
// folder stays as it is, and an install that can put them back keeps the
// user's sample.
TEST(SampleInstall, ASetThatCannotBeMadeWholeStopsTheInstall) {
  TempDir dir;
  QStringList errors;
  ASSERT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors));
  for (const QString& ext : sample::sampleExtensions())
    dir.write(sample::ShippedName + ext, "the user's " + ext.toLatin1());
  const auto users = lstatTree(dir.host());
  // Every old file is aside and the first new one in; the second cannot
  // move in, and the first cannot go back: its old file stays aside with
  // the set's note.
  const QString targets = dir.host(sample::ShippedName + u'.');
  std::map<QString, int> renames;
  setFileFaultHook([&](FileOp op, const QString& host) {
    if (op != FileOp::Rename || !host.startsWith(targets)) return 0;
    const int n = ++renames[host];
    return (host.endsWith(QStringLiteral(".M2")) && n == 2) || (host.endsWith(QStringLiteral(".M1")) && n >= 3) ? EIO : 0;
  });
  ASSERT_FALSE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors));
  const auto halfMoved = lstatTree(dir.host());
  ASSERT_EQ(dir.read(sample::ShippedName + QStringLiteral(".M1")), shipped(QStringLiteral(".M1")));
  ASSERT_TRUE(sample::sampleIsWhole(dir.stored(), sample::ShippedName));

  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    errors.clear();
    EXPECT_FALSE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, keep, errors));
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_TRUE(lstatTree(dir.host()) == halfMoved);
  }
  setFileFaultHook({});
  errors.clear();
  QStringList told;
  EXPECT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, true, errors, &told))
      << errors.join(u'\n').toStdString();
  EXPECT_TRUE(lstatTree(dir.host()) == users);
  EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
}

// A part of a sample left by an older install is replaced; a whole one is
// the user's and is kept as it is.
TEST(SampleInstall, OnlyAWholeSampleIsKept) {
  TempDir half;
  for (const char* ext : {".M1", ".M2", ".CGK"})
    half.write(sample::ShippedName + QLatin1String(ext), "left over");
  QStringList errors;
  ASSERT_TRUE(sample::installSample(appDir(), half.stored(), sample::ShippedName, true, errors));
  expectWhole(half);

  TempDir whole;
  ASSERT_TRUE(sample::installSample(appDir(), whole.stored(), sample::ShippedName, false, errors));
  whole.write(sample::ShippedName + QStringLiteral(".M2"), "the user's changes");
  const QByteArray idx = whole.read(IdxFileName);
  ASSERT_TRUE(sample::installSample(appDir(), whole.stored(), sample::ShippedName, true, errors));
  EXPECT_EQ(whole.read(sample::ShippedName + QStringLiteral(".M2")), QByteArray("the user's changes"));
  EXPECT_EQ(whole.read(IdxFileName), idx);
  EXPECT_TRUE(errors.isEmpty());
}


// An install over a sample of the user's, killed before each of its host
// steps in turn, and then an install with --keep (as the next program
// install runs it): the folder holds the user's whole sample or the whole
// shipped one, byte for byte, and nothing else; a set found half moved is
// told.
TEST(SampleInstall, AKilledInstallLeavesTheWholeOldOrTheWholeNewSample) {
  Files newSet, oldSet;
  ASSERT_NO_FATAL_FAILURE(userAndShippedSamples(oldSet, newSet));
  int halfMoved = 0, inStageRemoval = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    TempDir dir;
    for (const auto& [name, bytes] : oldSet) dir.write(name, bytes);
    const ChildEnd end = runKilledBeforeStep(n, [&] {
      QStringList errors;
      if (!sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors)) throw 1;
    });
    ASSERT_NE(end, ChildEnd::Failed);
    std::map<QString, QByteArray> left;
    bool aside = false;
    for (const auto& [name, bytes] : snapshot(dir)) {
      if (oldSet.count(name)) left[name] = bytes;
      aside = aside || name.contains(QStringLiteral(".old-"));
    }
    halfMoved += left != oldSet && left != newSet;
    // Killed while it removed its staging folder, every file in.
    inStageRemoval += left == newSet && !QDir(dir.host()).entryList({QStringLiteral(".sample-*")}, QDir::AllEntries | QDir::Hidden).isEmpty();

    QStringList errors, told;
    EXPECT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, true, errors, &told))
        << errors.join(u'\n').toStdString();
    const auto after = snapshot(dir);
    EXPECT_TRUE(after == oldSet || after == newSet) << names(after);
    // Told where the files were put back, or an install whose every file
    // was in was finished, and only there, in the words of what was done.
    EXPECT_EQ(told.size(), (left != oldSet && left != newSet) || (left == newSet && aside) ? 1 : 0)
        << told.join(u'\n').toStdString();
    if (!told.isEmpty()) {
      EXPECT_EQ(told[0], toldOf(dir, after == newSet)) << told[0].toStdString();
    }
    if (end == ChildEnd::Finished) {
      EXPECT_TRUE(after == newSet);
      break;
    }
  }
  EXPECT_GT(halfMoved, 0);
  EXPECT_GT(inStageRemoval, 0);
}

// Power lost at any instant of an install over a sample of the user's, on
// a disk that keeps only what a sync covered (tests/support/crash_states.h),
// and then an install with --keep (as the next program install runs it):
// the folder holds the user's whole sample or the whole shipped one, byte
// for byte, and nothing else (no staging folder the install refuses as none
// of its own), and a set put back or finished is told in its words.
TEST(SampleInstall, PowerLostAtAnyInstantLeavesTheWholeOldOrTheWholeNewSample) {
  Files newSet, oldSet;
  ASSERT_NO_FATAL_FAILURE(userAndShippedSamples(oldSet, newSet));
  TempDir dir;
  for (const auto& [name, bytes] : oldSet) dir.write(name, bytes);
  CrashRecorder rec(dir.host());
  rec.start();
  QStringList errors;
  const bool installed = sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors);
  rec.stop();
  ASSERT_TRUE(installed) << errors.join(u'\n').toStdString();
  // A staging folder is told from any other by its marker alone, and goes
  // whole: what its other files are named and hold is never read. One state
  // is taken for each form of the staging folder (each other file stands as
  // "f"): the thousands of states of the plan folder's own set of six files
  // are those of every set, which the plan save's power-loss test walks.
  // The set's record beside its note is one change more at its end.
  const std::vector<CrashRecorder::State> all = rec.states(15);
  ASSERT_FALSE(all.empty()) << "too many changes left unsynced at once";
  std::map<CrashRecorder::State, const CrashRecorder::State*> forms;
  for (const CrashRecorder::State& s : all) {
    CrashRecorder::State form;
    for (const auto& [path, bytes] : s) {
      const qsizetype cut = path.lastIndexOf(u'/');
      if (!path.startsWith(QStringLiteral(".sample-"))) continue;
      const bool other = cut > 0 && bytes != CrashRecorder::folderMark() && !path.endsWith(QStringLiteral("/.halvex-sample-stage"));
      form[other ? path.left(cut) + QStringLiteral("/f") : path] = QByteArray();
    }
    forms.emplace(std::move(form), &s);
  }
  std::vector<CrashRecorder::State> states;
  for (const auto& [form, s] : forms) states.push_back(*s);
  int wrong = 0;
  for (const CrashRecorder::State& s : states) {
    Files left;
    bool aside = false;
    for (const auto& [path, bytes] : s) {
      if (oldSet.count(path)) left[path] = bytes;
      aside = aside || (!path.contains(u'/') && path.contains(QStringLiteral(".old-")));
    }
    const bool half = left != oldSet && left != newSet;
    TempDir lost;
    CrashRecorder::build(s, lost.host());
    QStringList told;
    errors.clear();
    const bool done = sample::installSample(appDir(), lost.stored(), sample::ShippedName, true, errors, &told);
    const Files after = snapshot(lost);
    const bool toldRight = half || (left == newSet && aside)
                               ? told.size() == 1 && told[0] == toldOf(lost, after == newSet)
                               : told.isEmpty();
    if ((!done || (after != oldSet && after != newSet) || !toldRight) && wrong++ < 3) {
      QStringList what;
      for (const auto& [path, bytes] : s)
        what << path + (!oldSet.count(path) ? QString() : bytes == oldSet.at(path) ? QStringLiteral("(old)") : bytes == newSet.at(path) ? QStringLiteral("(new)") : QStringLiteral("(torn)"));
      ADD_FAILURE() << "lost power leaving " << what.join(u' ').toStdString() << "; then " << names(after) << "; "
                    << (errors + told).join(u'\n').toStdString();
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << states.size() << " forms of " << all.size() << " states over " << rec.steps() << " steps";
  EXPECT_GT(states.size(), 4u);
}

// The sync of the notes folder after the install's set is in (its done
// mark) fails: the sample is in, so the install is done, and it says that
// the folder's writes may not be on the disk yet, naming that folder.
TEST(SampleInstall, AnInstallInThoughItsDoneMarksSyncFailedIsDoneAndSaysSo) {
  TempDir dir;
  QStringList errors, told;
  ASSERT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors));
  const QString notes = QDir::cleanPath(dir.host()) + u'/' + QLatin1String(NotesDir);
  int notesSyncs = 0;
  setFileFaultHook([&](FileOp op, const QString& host) {
    return op == FileOp::SyncFolder && QDir::cleanPath(host) == notes && ++notesSyncs == 2 ? EIO : 0;
  });
  const bool done = sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors, &told);
  setFileFaultHook({});
  EXPECT_TRUE(done) << errors.join(u'\n').toStdString();
  EXPECT_TRUE(errors.isEmpty());
  ASSERT_GE(notesSyncs, 2);
  EXPECT_EQ(told.filter(QStringLiteral("may not be on the disk")).size(), 1) << told.join(u'\n').toStdString();
  EXPECT_EQ(told.filter(notes).size(), 1) << told.join(u'\n').toStdString();
  EXPECT_TRUE(sample::sampleIsWhole(dir.stored(), sample::ShippedName));
}

// What stops an install before it writes anything, --keep over a whole
// sample too: a note of a set it leaves alone, and the folder's lock that
// another process holds past the wait. Told once; nothing changes.
TEST(SampleInstall, ANoteLeftAloneOrTheLockHeldElsewhereStopsTheInstall) {
  const struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    bool lockHeld;
    const char* told;
  } cases[] = {
      {"a damaged note",
       [](const TempDir& dir) {
         dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-SSSSSS"), "halvex file set 2\nnot a note\n");
       },
       false, "set-SSSSSS"},
      {"a note of another host's writer",
       [](const TempDir& dir) {
         const QByteArray text = "halvex file set 2\nwriter 4242 pc-a - -\n0 X.TXT\n";
         dir.write(QLatin1String(NotesDir) + QStringLiteral("/set-HHHHHH"),
                   text + "end " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32) + '\n');
       },
       false, "host pc-a"},
      {"the lock held by another process", {}, true, "another process"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    QStringList errors;
    ASSERT_TRUE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, false, errors));
    if (c.make) c.make(dir);
    std::optional<OtherLockHolder> other;
    if (c.lockHeld) {
      other.emplace(dir.stored());
      ASSERT_TRUE(other->held());
    }
    const auto before = lstatTree(dir.host());
    for (const bool keep : {true, false}) {
      SCOPED_TRACE(keep);
      errors.clear();
      EXPECT_FALSE(sample::installSample(appDir(), dir.stored(), sample::ShippedName, keep, errors));
      ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
      EXPECT_TRUE(errors[0].contains(QLatin1String(c.told))) << errors[0].toStdString();
      EXPECT_TRUE(lstatTree(dir.host()) == before);
    }
  }
}

}  // namespace
}  // namespace hx::test
