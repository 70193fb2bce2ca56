// Every writer of the program goes through one write path that keeps the old
// file whole when the new one cannot be written, and reports why. The cases
// are real where the test can make them (a small tmpfs filled up or made
// read-only, /dev/full, a FIFO, the file-size limit); a fault injected at the
// write and at the sync stands in where it cannot.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <cstring>
#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/bytebuffer.h"
#include "base/errbox.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/vb.h"
#include "dxf/sceneexport.h"
#include "plan/fileset.h"
#include "platform/rm/meshbuilder.h"
#include "platform/rm/primitives.h"
#include "platform/rm/xfile.h"
#include "support/hostile_folder.h"
#include "support/kill_at_step.h"
#include "support/raised_code.h"
#include "support/temp_dir.h"
#include "schedules/schedulecsv.h"
#include "view3d/scenebitmap.h"

using namespace hx;

namespace {

// A small tmpfs of its own, mounted where the test runs as root and may mount.
class Tmpfs {
 public:
  explicit Tmpfs(const QString& at) : path_(QFile::encodeName(at)) {
    QDir().mkpath(at);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.constData(), "tmpfs", 0, "size=64k") == 0;
  }
  ~Tmpfs() {
    if (mounted_) ::umount2(path_.constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool remountReadOnly() {
    return ::mount("tmpfs", path_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }
  // Takes every free block of the disk.
  void fill() {
    QFile f(QString::fromLocal8Bit(path_) + QStringLiteral("/filler"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'f');
    while (f.write(block) > 0) {
    }
    f.close();
  }

 private:
  QByteArray path_;
  bool mounted_ = false;
};

using test::codeOf;

// Each writer of the program, writing a little more than 64 bytes.
struct Writer {
  const char* name;
  std::function<void(const QString& stored)> write;
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all{
      {"X file", [](const QString& p) { rm::saveXFile(rm::MeshBuilder{}, p, rm::xof::Text, rm::xof::Templates); }},
      {"scene bitmap", [](const QString& p) { writeSceneBitmap(QImage(4, 4, QImage::Format_RGB32), 4, 4, p); }},
      {"sequential file",
       [](const QString& p) {
         SeqWriter w;
         for (int i = 0; i < 20; ++i) w.text(QStringLiteral("設定")).integer(i).endLine();
         w.save(p);
       }},
      {"plan file set", [](const QString& p) { writeFileSet({{p, QByteArray(300, 'p')}}); }},
      {"X file, binary", [](const QString& p) { rm::saveXFile(rm::MeshBuilder{}, p, rm::xof::Binary, rm::xof::Templates); }},
      {"3D-DXF export",
       [](const QString& p) {
         rm::MeshBuilder mb;
         rm::AddFace(mb, {mb.AddVertex(0, 0, 0), mb.AddVertex(1, 0, 0), mb.AddVertex(0, 1, 0)});
         dxf::writeSceneDxf(p, &mb, 1820);
       }},
      {"room finish CSV", [](const QString& p) { writeRoomsCsv(p, {{1, QStringLiteral("和室（A1）床"), 1, 1250}}); }},
      {"streamed file",
       [](const QString& p) {
         StreamedFile f(p);
         for (int i = 0; i < 20; ++i) f.append(std::string_view("streamed"));
         f.commit();
       }},
  };
  return all;
}

const QByteArray kOld("old\r\n\x00\xff bytes", 14);

// Only the old file is left in its folder, byte for byte.
void expectOldKept(const QString& folder, const QString& file) {
  QFile f(folder + u'/' + file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), kOld);
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
  EXPECT_TRUE(left == QStringList{file} || left == (QStringList{QStringLiteral("filler"), file})) << left.join(u' ').toStdString();
}

}  // namespace

// A disk with no room left: small writes too (a buffered write that failed
// used to go unseen until after the old file was replaced).
TEST(SafeWrite, FullDiskKeepsTheOldFileAndReports61) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    test::TempDir dir;
    Tmpfs fs(dir.host(QStringLiteral("disk")));
    if (fs.mounted()) {
      dir.write(QStringLiteral("disk/out.dat"), kOld);
      fs.fill();
      EXPECT_EQ(codeOf([&] { w.write(dir.stored() + QStringLiteral("disk\\out.dat")); }), err::DiskFull);
      expectOldKept(dir.host(QStringLiteral("disk")), QStringLiteral("out.dat"));
    }
    // The same fault met at a write and at the sync, wherever the test runs.
    for (const FileOp op : {FileOp::Write, FileOp::Sync}) {
      dir.write(QStringLiteral("f/out.dat"), kOld);
      setFileFaultHook([op](FileOp o, const QString&) { return o == op ? ENOSPC : 0; });
      const int code = codeOf([&] { w.write(dir.stored() + QStringLiteral("f\\out.dat")); });
      setFileFaultHook({});
      EXPECT_EQ(code, err::DiskFull);
      expectOldKept(dir.host(QStringLiteral("f")), QStringLiteral("out.dat"));
    }
  }
}

TEST(SafeWrite, ReadOnlyFolderKeepsTheOldFileAndReports70) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    test::TempDir dir;
    Tmpfs fs(dir.host(QStringLiteral("disk")));
    dir.write(QStringLiteral("disk/out.dat"), kOld);
    bool real = false;
    if (fs.mounted()) {
      real = fs.remountReadOnly();
    } else if (::geteuid() != 0) {
      real = ::chmod(QFile::encodeName(dir.host(QStringLiteral("disk"))).constData(), 0555) == 0;
    }
    if (!real) setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Create ? EROFS : 0; });
    EXPECT_EQ(codeOf([&] { w.write(dir.stored() + QStringLiteral("disk\\out.dat")); }), err::PermissionDenied);
    setFileFaultHook({});
    expectOldKept(dir.host(QStringLiteral("disk")), QStringLiteral("out.dat"));
    ::chmod(QFile::encodeName(dir.host(QStringLiteral("disk"))).constData(), 0755);
  }
}

// A folder refuses new files only for want of permission or on a read-only
// file system; any other failure is left to the write, which reports it. The
// probe leaves nothing behind.
TEST(SafeWrite, AFolderTakesNewFilesUnlessTheHostRefusesThem) {
  test::TempDir dir;
  Tmpfs fs(dir.host(QStringLiteral("disk")));
  const QString disk = dir.stored() + QStringLiteral("disk\\");
  EXPECT_TRUE(folderTakesNewFiles(disk));
  EXPECT_TRUE(QDir(dir.host(QStringLiteral("disk"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  if (fs.mounted() && fs.remountReadOnly()) {
    EXPECT_FALSE(folderTakesNewFiles(disk)) << "a read-only mount";
  }
  const struct {
    int error;
    bool takes;
  } cases[] = {{EROFS, false}, {EACCES, false}, {EPERM, false}, {ENOSPC, true}, {EIO, true}, {EMFILE, true}};
  for (const auto& c : cases) {
    setFileFaultHook([&c](FileOp o, const QString&) { return o == FileOp::Create ? c.error : 0; });
    EXPECT_EQ(folderTakesNewFiles(dir.stored()), c.takes) << std::strerror(c.error);
    setFileFaultHook({});
  }
}

// A device, a FIFO or a folder is refused before anything is written, and is
// still what it was (run as root, a rename would replace the device). The
// device is a node in the test's folder, never the machine's own.
TEST(SafeWrite, TargetThatIsNotARegularFileIsRefused) {
  test::TempDir dir;
  const QString fifo = dir.host(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  QDir().mkpath(dir.host(QStringLiteral("folder")));
  const QString device = dir.host(QStringLiteral("full"));
  const QString noDevice = test::makeCharDevice(device, test::kMemMajor, test::kFullMinor);
  struct Target {
    QString host;
    mode_t kind;
  };
  std::vector<Target> targets = {{fifo, S_IFIFO}, {dir.host(QStringLiteral("folder")), S_IFDIR}};
  if (noDevice.isEmpty()) targets.push_back({device, S_IFCHR});
  for (const auto& t : targets)
    for (const Writer& w : writers()) {
      SCOPED_TRACE(t.host.toStdString() + " " + w.name);
      EXPECT_EQ(codeOf([&] { w.write(storedPath(t.host)); }), err::PermissionDenied);
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(t.host).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, t.kind);
    }
  // Nothing beside the FIFO and the device: no temporary file left.
  EXPECT_EQ(QDir(dir.host()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System).size(),
            noDevice.isEmpty() ? 2 : 1);
  EXPECT_EQ(QDir(dir.host(QStringLiteral("folder"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
  if (!noDevice.isEmpty()) GTEST_SKIP() << "the device row: " << noDevice.toStdString();
}

// Past the file-size limit the write fails like a full disk instead of
// ending the process, once the signal is ignored as the program does at start.
TEST(SafeWrite, FileSizeLimitKeepsTheOldFileAndReports61) {
  ignoreFileSizeSignal();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    test::TempDir dir;
    dir.write(QStringLiteral("out.dat"), kOld);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = codeOf([&] { w.write(dir.stored() + QStringLiteral("out.dat")); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(code, err::DiskFull);
    expectOldKept(dir.host(), QStringLiteral("out.dat"));
  }
  std::signal(SIGXFSZ, SIG_DFL);
}

// A path is written by its own name: a link there (to a file outside, to
// nothing) is replaced as a link and what it names keeps its bytes or is
// never made; a hard link's other name keeps the old bytes. Only a path the
// user picked follows a link: the file it names takes the bytes and the link
// stays a link.
TEST(SafeWrite, APathIsWrittenByItsOwnNameAndOnlyAPickedOneFollowsItsLink) {
  const std::vector<Writer> picked = {
      writers()[0], writers()[1], writers()[5],
      {"picked file", [](const QString& p) { writeFileAtomic(FollowedPath::chosen(p), "picked"); }},
      {"program settings", [](const QString& p) { SeqWriter w; w.text(QStringLiteral("設定")).endLine(); w.save(FollowedPath::programSettings(p)); }},
  };
  const std::vector<Writer> own = {
      writers()[2], writers()[3], writers()[6], writers()[7],
      {"one file", [](const QString& p) { writeFileAtomic(p, "own"); }},
  };
  // A link is judged by its own name, never by what it names: one to a
  // folder or a FIFO is replaced as a link to a file is.
  enum Form { ToFile, ToNothing, HardLink, ToFolder, ToFifo };
  for (const Form form : {ToFile, ToNothing, HardLink, ToFolder, ToFifo})
    for (const Writer& w : own) {
      SCOPED_TRACE(testing::Message() << w.name << ", form " << form);
      test::TempDir dir;
      QDir().mkpath(dir.host(QStringLiteral("plan")));
      QDir().mkpath(dir.host(QStringLiteral("folder")));
      ASSERT_EQ(::mkfifo(QFile::encodeName(dir.host(QStringLiteral("fifo"))).constData(), 0644), 0);
      dir.write(QStringLiteral("thesis.doc"), kOld);
      const QByteArray name = QFile::encodeName(dir.host(QStringLiteral("plan/out.dat")));
      const QByteArray outside = QFile::encodeName(dir.host(QStringLiteral("thesis.doc")));
      const int made = form == ToFile      ? ::symlink("../thesis.doc", name.constData())
                       : form == ToNothing ? ::symlink("../made.doc", name.constData())
                       : form == ToFolder  ? ::symlink("../folder", name.constData())
                       : form == ToFifo    ? ::symlink("../fifo", name.constData())
                                           : ::link(outside.constData(), name.constData());
      ASSERT_EQ(made, 0);
      w.write(dir.stored() + QStringLiteral("plan\\out.dat"));
      struct stat st {};
      ASSERT_EQ(::lstat(name.constData(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "the name is a file of its own now";
      EXPECT_EQ(dir.read(QStringLiteral("thesis.doc")), kOld);
      EXPECT_FALSE(dir.exists(QStringLiteral("made.doc")));
      EXPECT_TRUE(QDir(dir.host(QStringLiteral("folder"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
      EXPECT_EQ(QDir(dir.host()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 4);
      EXPECT_EQ(QDir(dir.host(QStringLiteral("plan"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("out.dat")});
    }
  for (const Writer& w : picked) {
    SCOPED_TRACE(w.name);
    test::TempDir dir;
    dir.write(QStringLiteral("real.dat"), kOld);
    ASSERT_EQ(::symlink("real.dat", QFile::encodeName(dir.host(QStringLiteral("link.dat"))).constData()), 0);
    w.write(dir.stored() + QStringLiteral("link.dat"));
    EXPECT_TRUE(QFileInfo(dir.host(QStringLiteral("link.dat"))).isSymLink());
    EXPECT_NE(dir.read(QStringLiteral("real.dat")), kOld);
  }
}

// touchFile makes a missing file and nothing else: a file, or a link to one,
// is left as it is; a link to nothing is not followed (nothing is made where
// it points), and a FIFO, a device or a folder is never opened nor waited
// on. Each refusal is 70, and its box names the file.
TEST(SafeWrite, TouchFileMakesOnlyARegularFileByItsOwnName) {
  test::TempDir dir;
  dir.write(QStringLiteral("real.dat"), kOld);
  const auto at = [&](const char* n) { return QFile::encodeName(dir.host(QString::fromLatin1(n))); };
  ASSERT_EQ(::symlink("real.dat", at("tofile").constData()), 0);
  ASSERT_EQ(::symlink("made.dat", at("tonothing").constData()), 0);
  // The device is a node of the test's own (a zero device), never the machine's.
  const QString noDevice = test::makeCharDevice(dir.host(QStringLiteral("zero")), test::kMemMajor, test::kZeroMinor);
  ASSERT_EQ(::symlink("zero", at("todevice").constData()), 0);
  ASSERT_EQ(::mkfifo(at("pipe").constData(), 0644), 0);
  ASSERT_EQ(::symlink("pipe", at("topipe").constData()), 0);
  QDir().mkpath(dir.host(QStringLiteral("folder")));
  const struct {
    QString host;
    bool refused;
  } cases[] = {
      {dir.host(QStringLiteral("new.dat")), false},   {dir.host(QStringLiteral("real.dat")), false},
      {dir.host(QStringLiteral("tofile")), false},    {dir.host(QStringLiteral("tonothing")), true},
      {dir.host(QStringLiteral("todevice")), true},   {dir.host(QStringLiteral("zero")), true},
      {dir.host(QStringLiteral("pipe")), true},       {dir.host(QStringLiteral("topipe")), true},
      {dir.host(QStringLiteral("folder")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host.toStdString());
    if (!noDevice.isEmpty() && (c.host.endsWith(QStringLiteral("/zero")) || c.host.endsWith(QStringLiteral("/todevice"))))
      continue;  // no device node may be made here; told below
    const test::ChildRun run = test::runInChild(30, 1, [&](std::vector<int>& out) {
      test::RecordingUi ui;
      out[0] = runStep(ui, [&] { touchFile(storedPath(c.host)); }) == Step::Done ? 0 : 1;
      if (c.refused && (ui.texts.size() != 1 || !ui.texts[0].contains(c.host))) out[0] = 2;
    });
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.out[0], c.refused ? 1 : 0) << "2: not told once naming the file";
    EXPECT_EQ(codeOf([&] { touchFile(storedPath(c.host)); }), c.refused ? err::PermissionDenied : 0);
  }
  EXPECT_TRUE(dir.exists(QStringLiteral("new.dat")));
  EXPECT_EQ(dir.read(QStringLiteral("real.dat")), kOld);
  EXPECT_FALSE(dir.exists(QStringLiteral("made.dat")));
  EXPECT_FALSE(QFileInfo(dir.host(QStringLiteral("tonothing"))).exists());
  if (!noDevice.isEmpty()) GTEST_SKIP() << "the device rows: " << noDevice.toStdString();
}

// A file streamed in chunks: pieces of every size (across the buffer's end,
// longer than the buffer, formatted in place) arrive whole and in order; a
// failure after chunks are on the disk, or a writer dropped without
// commit(), leaves the old file whole and no temporary file.
TEST(SafeWrite, StreamedFileWritesChunksAndFailsWhole) {
  const size_t chunk = StreamedFile::ChunkBytes;
  QByteArray expected;
  auto fill = [&](StreamedFile& f) {
    expected.clear();
    for (size_t n : {size_t(1), chunk - 3, size_t(7), 2 * chunk + 5, size_t(0), chunk, size_t(11)}) {
      QByteArray piece(qsizetype(n), Qt::Uninitialized);
      for (qsizetype i = 0; i < piece.size(); ++i) piece[i] = char('a' + (expected.size() + i) % 23);
      f.append(piece);
      expected += piece;
    }
    char* p = f.room(5);
    std::memcpy(p, "tail.", 5);
    f.wrote(5);
    expected += "tail.";
  };
  test::TempDir dir;
  const QString target = dir.stored() + QStringLiteral("out.dat");
  {
    StreamedFile f(target);
    fill(f);
    EXPECT_EQ(f.size(), uint64_t(expected.size()));
    f.commit();
  }
  EXPECT_EQ(dir.read(QStringLiteral("out.dat")), expected);
  EXPECT_EQ(QDir(dir.host()).entryList(QDir::Files), QStringList{"out.dat"});

  dir.write(QStringLiteral("out.dat"), kOld);
  int writes = 0;
  setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::Write && ++writes == 3 ? ENOSPC : 0; });
  const int code = codeOf([&] {
    StreamedFile f(target);
    fill(f);
    f.commit();
  });
  setFileFaultHook({});
  EXPECT_EQ(code, err::DiskFull);
  EXPECT_EQ(writes, 3);
  expectOldKept(dir.host(), QStringLiteral("out.dat"));
  {
    StreamedFile f(target);
    fill(f);
  }
  expectOldKept(dir.host(), QStringLiteral("out.dat"));
}

// A set of files is replaced all or none: whichever host operation fails
// (the nth of a write, each one in turn), the folder holds the whole old set,
// byte for byte and nothing else; with none failing, the whole new set.
TEST(SafeWrite, FileSetIsReplacedAllOrNone) {
  const QStringList names{"a.dat", "b.dat", "c.dat", "d.dat"};  // d is new
  auto oldBytes = [](const QString& n) { return n == "d.dat" ? QByteArray() : kOld + n.toLatin1(); };
  auto newBytes = [](const QString& n) { return QByteArray("new ") + n.toLatin1(); };
  auto folder = [](const test::TempDir& dir) {
    QStringList left = QDir(dir.host()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    return left;
  };
  const struct {
    FileOp op;
    int error;
    int16_t code;
  } faults[] = {{FileOp::Rename, EACCES, err::PermissionDenied},
                {FileOp::Rename, EIO, err::DeviceIO},
                {FileOp::Write, ENOSPC, err::DiskFull},
                {FileOp::Sync, EDQUOT, err::DiskFull},
                {FileOp::Create, EROFS, err::PermissionDenied}};
  for (const auto& f : faults) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << "operation " << int(f.op) << " number " << nth);
      test::TempDir dir;
      std::vector<std::pair<QString, QByteArray>> files;
      for (const QString& n : names) {
        if (n != "d.dat") dir.write(n, oldBytes(n));
        files.emplace_back(dir.stored() + n, newBytes(n));
      }
      int seen = 0;
      setFileFaultHook([&](FileOp op, const QString&) { return op == f.op && ++seen == nth ? f.error : 0; });
      const int code = codeOf([&] { writeFilesAtomic(files); });
      setFileFaultHook({});
      if (seen < nth) {
        // Past the last operation of the kind: nothing failed.
        EXPECT_EQ(code, 0);
        for (const QString& n : names) EXPECT_EQ(dir.read(n), newBytes(n)) << n.toStdString();
        EXPECT_EQ(folder(dir), names);
        break;
      }
      EXPECT_EQ(code, f.code);
      for (const QString& n : names.mid(0, 3)) EXPECT_EQ(dir.read(n), oldBytes(n)) << n.toStdString();
      EXPECT_EQ(folder(dir), names.mid(0, 3));
    }
  }
}

// When the old files cannot be put back either, the failure says where each
// old file is kept, and it is still there; the note of the set stays beside
// it, and the next opener of the folder puts the old set back.
TEST(SafeWrite, FileSetNamesAnOldFileItCouldNotPutBack) {
  test::TempDir dir;
  dir.write(QStringLiteral("a.dat"), kOld);
  dir.write(QStringLiteral("b.dat"), kOld);
  // a steps aside and is replaced, b steps aside; every rename after fails.
  int renames = 0;
  setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::Rename && ++renames >= 4 ? EIO : 0; });
  std::string what;
  std::vector<QString> kept;
  try {
    writeFilesAtomic({{dir.stored() + QStringLiteral("a.dat"), "new a"}, {dir.stored() + QStringLiteral("b.dat"), "new b"}});
  } catch (const FileSetError& e) {
    EXPECT_EQ(e.code(), err::DeviceIO);
    what = e.what();
    kept = e.kept;
  }
  setFileFaultHook({});
  EXPECT_NE(what.find("old file is kept as"), std::string::npos) << what;
  QStringList left = QDir(dir.host()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  const QStringList notes = QDir(dir.host(QLatin1String(NotesDir))).entryList(QDir::Files | QDir::NoDotAndDotDot);
  EXPECT_EQ(notes.filter(QRegularExpression(QStringLiteral(R"(^set-\w{6}$)"))).size(), 1) << notes.join(u' ').toStdString();
  ASSERT_EQ(left.size(), 3) << left.join(u' ').toStdString();
  EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray("new a"));
  ASSERT_EQ(kept.size(), 2u);
  for (const QString& n : left.mid(1)) {
    EXPECT_NE(what.find(n.toStdString()), std::string::npos) << what;
    EXPECT_TRUE(std::find(kept.begin(), kept.end(), dir.host(n)) != kept.end()) << n.toStdString();
    EXPECT_EQ(dir.read(n), kOld);
  }
  // Opened again, the folder gets its old set back, whole, and says so.
  const std::vector<RestoredSet> restored = restoreFileSets(dir.stored(), std::chrono::milliseconds(0));
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_TRUE(restored[0].changed && restored[0].whole() && !restored[0].finished);
  EXPECT_EQ(QDir(dir.host()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"a.dat", "b.dat"}));
  EXPECT_EQ(dir.read(QStringLiteral("a.dat")), kOld);
  EXPECT_EQ(dir.read(QStringLiteral("b.dat")), kOld);
}

// A set killed before each host step in turn (the new d.dat had no old
// file) is found by the next opener of the folder and made whole: the old
// set or the new one, byte for byte, and nothing else in the folder. Only a
// set that was half moved is reported, once.
TEST(SafeWrite, FileSetKilledAtAnyStepIsMadeWholeByTheNextOpener) {
  const QStringList names{"a.dat", "b.dat", "c.dat", "d.dat"};
  std::map<QString, QByteArray> oldSet, newSet;
  for (const QString& n : names) {
    if (n != "d.dat") oldSet[n] = kOld + n.toLatin1();
    newSet[n] = "new " + n.toLatin1();
  }
  auto folder = [](const test::TempDir& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& n : QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      files[n] = dir.read(n);
    return files;
  };
  int reported = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    test::TempDir dir;
    std::vector<std::pair<QString, QByteArray>> files;
    for (const auto& [name, bytes] : oldSet) dir.write(name, bytes);
    for (const auto& [name, bytes] : newSet) files.emplace_back(dir.stored() + name, bytes);
    const test::ChildEnd end = test::runKilledBeforeStep(n, [&] { writeFilesAtomic(files); });
    ASSERT_NE(end, test::ChildEnd::Failed);
    std::map<QString, QByteArray> targets;
    bool sideFiles = false;
    for (const auto& [name, bytes] : folder(dir)) {
      if (names.contains(name)) targets[name] = bytes;
      sideFiles = sideFiles || name.contains(QRegularExpression(QStringLiteral(R"(\.(old|new)-\w{6}$)")));
    }
    const bool whole = targets == oldSet || targets == newSet;
    // A set finished by the opener is told too, once it removed old files.
    const bool told = !whole || (targets == newSet && sideFiles);
    const std::vector<RestoredSet> restored = restoreFileSets(dir.stored(), std::chrono::milliseconds(0));
    const auto after = folder(dir);
    EXPECT_TRUE(after == oldSet || after == newSet);
    EXPECT_EQ(restored.size(), told ? 1u : 0u);
    for (const RestoredSet& r : restored) {
      EXPECT_TRUE(r.whole());
      EXPECT_EQ(r.targets.size(), 4u);
      EXPECT_EQ(r.finished, after == newSet);
    }
    reported += int(restored.size());
    EXPECT_TRUE(restoreFileSets(dir.stored(), std::chrono::milliseconds(0)).empty()) << "told once";
    if (end == test::ChildEnd::Finished) {
      EXPECT_TRUE(after == newSet);
      break;
    }
  }
  EXPECT_GT(reported, 0);
}

// The lock of a folder's sets: while another process holds it, a writer
// waits as long as it was told and then gives up, writing nothing; once the
// holder lets go (or is killed), the lock is taken at once, and no lock file
// is left once it is let go.
TEST(SafeWrite, FolderLockIsHeldByOneProcessAtATime) {
  test::TempDir dir;
  dir.write(QStringLiteral("a.dat"), kOld);
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "holder killed" : "holder lets go");
    test::OtherLockHolder holder(dir.stored(), killed);
    ASSERT_TRUE(holder.held());
    {
      const FolderLock other(dir.stored(), std::chrono::milliseconds(30));
      EXPECT_FALSE(other.held());
    }
    std::vector<std::pair<QString, QByteArray>> files{{dir.stored() + QStringLiteral("a.dat"), "new"},
                                                       {dir.stored() + QStringLiteral("b.dat"), "new"}};
    const FolderLock busy(dir.stored(), std::chrono::milliseconds(0));
    EXPECT_FALSE(busy.held());
    EXPECT_EQ(codeOf([&] { writeFilesAtomic(files, busy); }), 5) << "a lock not held is no licence";
    holder.letGo();
    {
      const FolderLock mine(dir.stored(), std::chrono::milliseconds(0));
      EXPECT_TRUE(mine.held());
    }
    EXPECT_EQ(QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"a.dat"});
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), kOld);
  }
}

// Room for a writer that formats in place is a chunk at most; debug builds
// also refuse a writer that says it used more than it asked for.
TEST(SafeWrite, RoomIsAtMostAChunkAndUsedOnlyAsAsked) {
  const size_t chunk = StreamedFile::ChunkBytes;
  test::TempDir dir;
  QByteArray tail;
  {
    StreamedFile f(dir.stored() + QStringLiteral("out.dat"));
    f.append(std::string_view("x"));
    EXPECT_EQ(codeOf([&] { f.room(chunk + 1); }), 5);
    char* p = f.room(chunk);
    std::memset(p, 'y', chunk);
    f.wrote(chunk);
#ifndef NDEBUG
    std::memcpy(f.room(4), "zzzz", 4);
    EXPECT_EQ(codeOf([&] { f.wrote(5); }), 5);
    f.wrote(4);
    tail = "zzzz";
    EXPECT_EQ(codeOf([&] { f.wrote(1); }), 5) << "no room asked since";
#endif
    EXPECT_EQ(f.size(), uint64_t(chunk + 1) + uint64_t(tail.size()));
    f.commit();
  }
  EXPECT_EQ(dir.read(QStringLiteral("out.dat")), "x" + QByteArray(qsizetype(chunk), 'y') + tail);
#ifndef NDEBUG
  ByteBuffer b;
  std::memcpy(b.room(3), "abc", 3);
  EXPECT_EQ(codeOf([&] { b.wrote(4); }), 5);
  b.wrote(3);
  EXPECT_EQ(codeOf([&] { b.wrote(1); }), 5);
  EXPECT_EQ(b.take(), QByteArray("abc"));
#endif
}

// No writer of the program or its tools opens a file for writing by itself:
// each goes through the helper. Comments are not code.
TEST(SafeWrite, NoWriterWritesAroundTheHelper) {
  static const QRegularExpression writing(QStringLiteral(
      R"(QSaveFile|QTemporaryFile|setOutputFileName|\b(o?fstream|fopen|freopen|creat)\b|O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)"));
  // A file opened for writing (a buffer in memory may be), and pictures
  // saved to a file by Qt (one saved into a buffer, `save(&buffer, ...)`, is
  // not a file).
  static const QRegularExpression fileVar(QStringLiteral(R"(\bQFile\s+(\w+)\s*[;({=])"));
  static const QRegularExpression inlineFileOpen(
      QStringLiteral(R"(QFile\s*\([^;]*\)\s*\.\s*open\s*\([^;]*QIODevice::(WriteOnly|ReadWrite|Append|Truncate))"));
  static const QRegularExpression picSave(QStringLiteral(R"(\)\s*\.\s*save\s*\(\s*[^&\s)])"));
  static const QRegularExpression imageVar(QStringLiteral(R"(\b(?:QImage|QPixmap)\s+(\w+)\s*[;({=])"));
  // The helper itself.
  const struct {
    const char* file;
    const char* line;
  } allowed[] = {
      {"src/base/safewrite.cpp", ""},
      {"src/base/hostops.cpp", ""},
      {"src/base/filesets.cpp", ""},
      {"src/base/folderlock.cpp", ""},
      // The one-instance lock's file: made empty and held, never written.
      {"src/app/instance.cpp", "O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK"},
  };
  const QString root = QDir::cleanPath(QStringLiteral(HALVEX_FIXTURES "/../.."));
  QStringList found;
  for (const char* top : {"src", "tools"}) {
    QDirIterator it(root + u'/' + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString rel = QDir(root).relativeFilePath(path);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
      const QString text = QString::fromUtf8(f.readAll());
      QStringList lines;
      for (const QString& l : text.split(u'\n')) lines << l.section(QStringLiteral("//"), 0, 0);
      const bool pictures = text.contains(QRegularExpression(QStringLiteral(R"(\b(QImage|QPixmap)\b)")));
      QStringList images, fileNames;
      for (const QString& l : lines) {
        for (auto m = imageVar.globalMatch(l); m.hasNext();) images << m.next().captured(1);
        for (auto m = fileVar.globalMatch(l); m.hasNext();) fileNames << m.next().captured(1);
      }
      for (int n = 0; n < lines.size(); ++n) {
        const QString& l = lines[n];
        bool hit = writing.match(l).hasMatch() || inlineFileOpen.match(l).hasMatch() ||
                   (pictures && picSave.match(l).hasMatch());
        for (const QString& v : images)
          hit = hit || l.contains(QRegularExpression(QStringLiteral(R"(\b%1\s*\.\s*save\s*\(\s*[^&\s)])").arg(v)));
        for (const QString& v : fileNames)
          hit = hit || l.contains(QRegularExpression(
                           QStringLiteral(R"(\b%1\s*\.\s*open\s*\([^;]*QIODevice::(WriteOnly|ReadWrite|Append|Truncate))").arg(v)));
        if (!hit) continue;
        bool ok = false;
        for (const auto& a : allowed) ok = ok || (rel == QLatin1String(a.file) && l.contains(QLatin1String(a.line)));
        if (!ok) found << QStringLiteral("%1:%2: %3").arg(rel).arg(n + 1).arg(l.trimmed());
      }
    }
  }
  EXPECT_TRUE(found.isEmpty()) << "write through writeFileAtomic (base/safewrite.h):\n"
                               << found.join(u'\n').toStdString();
}

// Past a file-size limit the host ends a process that does not ignore the
// signal, mid-write and with its temporary file left: the program and every
// tool ignore it first.
TEST(SafeWrite, EveryProgramIgnoresTheFileSizeSignal) {
  const QString root = QDir::cleanPath(QStringLiteral(HALVEX_FIXTURES "/../.."));
  static const QRegularExpression mainFn(QStringLiteral(R"(\bint\s+main\s*\()"));
  QStringList programs, missing;
  for (const char* top : {"src", "tools"}) {
    QDirIterator it(root + u'/' + QLatin1String(top), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(f.readAll());
      const auto m = mainFn.match(text);
      if (!m.hasMatch()) continue;
      const QString rel = QDir(root).relativeFilePath(path);
      programs << rel;
      const qsizetype call = text.indexOf(QStringLiteral("ignoreFileSizeSignal();"), m.capturedEnd());
      if (call < 0) missing << rel;
    }
  }
  EXPECT_GE(programs.size(), 5) << programs.join(u' ').toStdString();
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

// A file we may not write, in a folder we may: a single-file write and a
// set refuse it naming the file, so that its box names it.
TEST(SafeWrite, AReadOnlyFileIsRefusedByName) {
  test::TempDir dir;
  dir.write(QStringLiteral("ro.dat"), kOld);
  dir.write(QStringLiteral("rw.dat"), kOld);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host(QStringLiteral("ro.dat"))).constData(), 0444), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host(QStringLiteral("rw.dat"))).constData(), 0666), 0);
  const QString ro = dir.host(QStringLiteral("ro.dat"));
  // As another user than root, for whom every file is writable.
  const test::ChildRun run = test::runInChild(20, 2, [&](std::vector<int>& out) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return;
    auto named = [&](const std::function<void()>& write) {
      try {
        write();
      } catch (const FileRefused& e) {
        return e.code() == err::PermissionDenied && e.file == ro ? 1 : 2;
      } catch (...) {
        return 3;
      }
      return 4;
    };
    out[0] = named([&] { writeFileAtomic(dir.stored() + QStringLiteral("ro.dat"), "new"); });
    out[1] = named([&] {
      writeFilesAtomic({{dir.stored() + QStringLiteral("rw.dat"), "new"}, {dir.stored() + QStringLiteral("ro.dat"), "new"}});
    });
  });
  ASSERT_FALSE(run.hung || run.crashed);
  EXPECT_EQ(run.out, std::vector<int>({1, 1}));
  EXPECT_EQ(dir.read(QStringLiteral("ro.dat")), kOld);
  EXPECT_EQ(dir.read(QStringLiteral("rw.dat")), kOld);
}
