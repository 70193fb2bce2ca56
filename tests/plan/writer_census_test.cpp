// Every place the program creates, replaces or removes a file in a plan
// folder or the program folder, in one table: a writer that is not in it
// fails the census, so a new one joins it with the door that reaches it.
// Each door of a plan folder is then run over every hostile form of the file
// it writes (a link to a file outside, a link to nothing, a FIFO, a folder,
// a hard link to a file outside) in a child an alarm ends: outside the plan
// folder nothing changes (lstat, links never followed), and what is refused
// is told once, naming the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/state.h"
#include "base/paths.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/form3ddef.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "plan/planstore.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "samplehouse/samplehouse.h"
#include "schedules/fittingslist.h"
#include "support/hostile_folder.h"
#include "support/source_lines.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using Tree = std::map<QString, QByteArray>;

// The doors of a plan folder run here.
enum class Door { None, FittingsList, FittingsCsv, Start3d, PlanList, Load, Deletion };

enum class Kind {
  PlanFolder,     // a file the program names in a plan folder: by its own name
  ProgramFolder,  // the program folder's own settings: may follow a link
  Picked,         // a path the user picked in a file dialog: may follow a link
  OwnFolder,      // inside a folder the program has just made for itself
  LockFolder,     // the user's own lock folder, by a name of the program's own
  BuildTool,      // a tool of the build, writing the paths it is given
};

// One line (or several alike) of the sources that creates, replaces or
// removes a file.
struct Site {
  const char* file;  // from the top of the tree
  const char* call;  // a text each of its lines holds
  int lines;         // how many lines of the file hold it
  Kind kind;
  const char* what;  // the file, and where its hostile forms are run
};

const Site kSites[] = {
    // A plan folder, run over the hostile forms below.
    {"src/schedules/fittingslist.cpp", "file.save(s3)", 1, Kind::PlanFolder, "<plan>.S3: the fittings list"},
    {"src/schedules/takeoff.cpp", "file.save(st.DataDir[1]", 1, Kind::PlanFolder, "<plan>.S4: the fittings list's take-off"},
    {"src/schedules/schedulecsv.cpp", "StreamedFile file(path)", 1, Kind::PlanFolder, "<plan>RM.csv: the fittings list's file output"},
    {"src/cgsettings/form3ddef.cpp", "writeFileSet(", 1, Kind::PlanFolder, "<plan>.CGD/.CGT as one set: 開始 in the 3D settings"},
    {"src/plan/planlist.cpp", "touchFile(idx)", 1, Kind::PlanFolder, "MPLNDAT.IDX: the deletion"},
    {"src/plan/planlist.cpp", "writeFileSet(rewritten, removed, *lock)", 1, Kind::PlanFolder,
     "MPLNDAT.IDX and the plan's files, one set: the deletion"},
    // Sets of files, run over hostile folders by tests/plan/hostile_folders_test.cpp.
    {"src/plan/planstore.cpp", "writeFileSet(", 1, Kind::PlanFolder, "the plan's files and the index: the save"},
    {"src/plan/fileset.cpp", "writeFilesAtomic(files", 3, Kind::PlanFolder, "the save's and the deletion's sets"},
    {"tools/samplehouse/sampleinstall.cpp", "writeFilesAtomic(files, *lock)", 1, Kind::PlanFolder, "the sample install's set"},
    // A textures and the viewer copied beside an X file, by their own names
    // (not run here: it needs a built scene).
    {"src/view3d/outputs.cpp", "writeFileAtomic(toHost", 1, Kind::PlanFolder, "textures and viewer beside the X file"},
    // The program folder's own settings.
    {"src/cgsettings/form3ddef.cpp", "FollowedPath::programSettings", 1, Kind::ProgramFolder, "Raziviv.cgs"},
    {"src/cgsettings/formtxset.cpp", "FollowedPath::programSettings", 1, Kind::ProgramFolder, "Rorevaza.isu"},
    {"src/app/startup.cpp", "FollowedPath::programSettings", 1, Kind::ProgramFolder, "Zaduzer.isu"},
    {"src/app/placement.cpp", "FollowedPath::programSettings", 1, Kind::ProgramFolder, "a window's placement"},
    {"src/dxf/partpicker.cpp", "writeFilesAtomic(files)", 1, Kind::ProgramFolder, "the part picker's set"},
    // Paths the user picked.
    {"src/schedules/schedulecsv.cpp", "FollowedPath::chosen", 1, Kind::Picked, "<plan>TG.csv"},
    {"src/platform/rm/xfile.cpp", "FollowedPath::chosen", 1, Kind::Picked, "the X file"},
    {"src/platform/ui/printers.cpp", "FollowedPath::chosen", 1, Kind::Picked, "a print to a file"},
    {"src/cgsettings/formtsaku.cpp", "FollowedPath::chosen", 1, Kind::Picked, "a converted texture"},
    {"src/view3d/scenebitmap.cpp", "FollowedPath::chosen", 1, Kind::Picked, "the scene's bitmap"},
    {"src/dxf/sceneexport.cpp", "FollowedPath::chosen", 1, Kind::Picked, "the 3D-DXF export"},
    // In a folder the program made for itself.
    {"src/view3d/outputs.cpp", "QTemporaryDir", 1, Kind::OwnFolder, "the print's picture"},
    {"tools/samplehouse/sampleinstall.cpp", "QTemporaryDir stage", 1, Kind::OwnFolder, "the install's staging folder"},
    {"tools/samplehouse/sampleinstall.cpp", "unlinkat(", 1, Kind::OwnFolder, "the staging folder removed, never through a link"},
    {"tools/samplehouse/sampleinstall.cpp", "touchFile(staged", 1, Kind::OwnFolder, "the staging folder's marker"},
    {"tools/samplehouse/sampleinstall.cpp", "writeFileAtomic(idxPath(staged)", 1, Kind::OwnFolder, "the index copied to the staging folder"},
    {"tools/samplehouse/samplehouse.cpp", ".save(dataDir", 2, Kind::OwnFolder, "the sample's .CGD/.CGT in the staging folder"},
    // The one-instance lock of a program folder that takes no file, in the user's own folder.
    {"src/app/instance.cpp", "::mkdir(name.constData(), 0700)", 1, Kind::LockFolder, "the user's lock folder"},
    {"src/app/instance.cpp", "O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW", 1, Kind::LockFolder, "the lock's file, where there is none or in place of a stray thing"},
    {"src/app/instance.cpp", "::renameat(dir, aside.constData(), dir, name.constData())", 1, Kind::LockFolder, "a stray thing at the lock's name replaced"},
    {"src/app/instance.cpp", "::unlinkat(dir, aside.constData(), 0)", 2, Kind::LockFolder, "a replacement left behind or not moved into place"},
    // The build's tools.
    {"tools/symgen.cpp", "FollowedPath::chosen", 1, Kind::BuildTool, "its output"},
    {"tools/tggen.cpp", "FollowedPath::chosen", 1, Kind::BuildTool, "its output"},
    {"tools/texgen.cpp", "FollowedPath::chosen", 1, Kind::BuildTool, "its stamp file"},
    {"tools/texgen.cpp", "writeFileAtomic(hx::storedPath(host)", 1, Kind::BuildTool, "its pictures"},
    {"tools/texgen.cpp", "mkpath(", 1, Kind::BuildTool, "its pictures' folders"},
};

// The write path itself, which the census is about.
bool writePath(const QString& file) {
  static const QStringList own{"src/base/safewrite.cpp", "src/base/safewrite.h",  "src/base/hostops.cpp",
                               "src/base/hostops.h",     "src/base/filesets.cpp", "src/base/filesets.h",
                               "src/base/folderlock.cpp", "src/base/seqfile.cpp", "src/base/seqfile.h",
                               "src/base/folderrules.h"};
  return own.contains(file);
}

QRegularExpression rx(const char* pattern) { return QRegularExpression(QString::fromLatin1(pattern)); }

// The types whose objects are files: a call on one that makes, moves or
// removes a file writes.
const QStringList kFileTypes{"QFile", "QSaveFile", "QTemporaryFile", "QFileDevice", "QDir", "QLockFile"};
// The types that write a file named by a path (and into memory when given
// a device instead).
const QStringList kNamedWriters{"QSaveFile", "QTemporaryFile", "QLockFile", "QImageWriter", "QPdfWriter"};

// The declared type of each name in a file's lines (a variable, a member,
// a parameter): `QFile f(...)`, `const QDir& d`, `std::unique_ptr<QFile> file_`.
std::map<QString, QString> declaredTypes(const QStringList& lines) {
  static const QRegularExpression plain = rx(R"(\b(Q\w+|[A-Z]\w*)\s*[&*]*\s+(\w+)\s*(?=[;({=,)\[]|$))");
  static const QRegularExpression held = rx(R"(<\s*(Q\w+)\s*>\s*[&*]*\s*(\w+)\s*(?=[;({=,)\[]|$))");
  // `auto p = std::make_unique<T>(...)`, `auto p = new T(...)`, `auto f = T(...)`.
  static const QRegularExpression made =
      rx(R"(\bauto\s*[&*]*\s+(\w+)\s*=\s*(?:std::make_(?:unique|shared)\s*<\s*(\w+)\s*>|new\s+(\w+)|(Q\w+)\s*[({]))");
  std::map<QString, QString> types;
  for (const QString& line : lines) {
    for (const QRegularExpression* r : {&plain, &held})
      for (auto it = r->globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        types.emplace(m.captured(2), m.captured(1));
      }
    for (auto it = made.globalMatch(line); it.hasNext();) {
      const auto m = it.next();
      types.emplace(m.captured(1), m.captured(2) + m.captured(3) + m.captured(4));
    }
  }
  return types;
}

// The lines (from 0) of one source file that create, replace or remove a
// file, whatever call does it: the safe-write layer, Qt's file classes,
// the C and C++ libraries and the system calls. `header` is the file's own
// header, where its members are declared.
std::vector<int> writerLines(const QStringList& lines, const QStringList& header = {}) {
  // Calls that always write.
  static const QRegularExpression call = rx(
      R"(\b(writeFileAtomic|writeFilesAtomic|writeFileSet|touchFile|removeFile)\s*\(|\bStreamedFile\s+\w+\s*\()"
      R"(|(\.|->)\s*save\s*\(\s*($|[^&\s)]))"
      R"(|\bQTemporaryDir\b|\b(QFile|QDir|QFileDevice|QSaveFile)\s*(::|\().*\b(remove|rename|rmdir|removeRecursively|mkdir|mkpath|copy|link|resize|moveToTrash)\s*\()"
      R"(|std::filesystem|\bsetOutputFileName\s*\()"
      // The C library and the system: a global name, never a member's.
      R"(|(?<![\w.>:])(::|std::)?(unlink|unlinkat|rename|renameat2?|rmdir|mkdir|mkdirat|link|linkat|symlink|symlinkat|mkfifo|mkfifoat|mknod|mknodat|mkstemp|mkostemp|mkdtemp|truncate|ftruncate|creat)\s*\()"
      // An open that may create or write, by its flags.
      R"(|\bO_(CREAT|WRONLY|RDWR|TRUNC|APPEND|TMPFILE)\b)"
      // The C++ streams that write a file.
      R"(|\b(w?ofstream|w?fstream|basic_ofstream|basic_fstream)\b(?!\s*&))");
  // C's remove of one path (the algorithm std::remove takes iterators).
  static const QRegularExpression cRemove = rx(R"((?<![\w.>:])(::|std::)?remove\s*\(\s*[^,()\s][^,()]*(\([^()]*\)[^,()]*)*\))");
  // A declaration of a function is none of its calls.
  static const QRegularExpression declared = rx(
      R"(^\s*(static\s+|inline\s+|virtual\s+)*(void|bool|int)\s+(\w+::)?(writeFileAtomic|writeFilesAtomic|writeFileSet|touchFile|removeFile|writeRoomsCsv|writeFittingsCsv|remove|rename|unlink|link|mkdir|rmdir|truncate)\s*\([^)]*\)\s*(const\s*)?(override\s*)?[;{]?)");
  // A writer made on a path: `QSaveFile f(path)`, `make_unique<QLockFile>(path)`.
  static const QRegularExpression made = rx(R"(\b(Q\w+)\s*(\w+\s*)?[({]\s*([^\s)}])|<\s*(Q\w+)\s*>\s*\(\s*([^\s)]))");
  // A call on an object: `f.remove()`, `dir->mkpath(...)`, `out.open(...)`.
  static const QRegularExpression member = rx(R"(\b(\w+)\s*(\.|->)\s*(\w+)\s*\(\s*(\)?))");
  static const QRegularExpression writeMode = rx(R"(::\s*(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)");
  static const QRegularExpression fopen = rx(R"(\b(fopen|fopen64|freopen)\s*\(([^;]*))");
  static const QRegularExpression literal = rx(R"re("([^"\\]*)")re");
  static const QRegularExpression cMode = rx(R"(^[rwa][bt+xec]*$)");

  std::map<QString, QString> types = declaredTypes(header);
  types.merge(declaredTypes(lines));
  const auto typeOf = [&](const QString& name) {
    const auto it = types.find(name);
    return it == types.end() ? QString() : it->second;
  };
  // The statement a line ends: from the line after the last one that closed
  // one, so that a call split over lines is judged whole.
  const auto statementTo = [&](int i) {
    int from = i;
    while (from > 0 && i - from < 6) {
      const QString prev = lines[from - 1].trimmed();
      if (prev.isEmpty() || prev.endsWith(u';') || prev.endsWith(u'{') || prev.endsWith(u'}') || prev.startsWith(u'#')) break;
      --from;
    }
    return lines.mid(from, i - from + 1).join(u' ');
  };
  std::vector<int> out;
  for (int i = 0; i < lines.size(); ++i) {
    QString code = lines[i];
    if (code.trimmed().startsWith(u'#')) continue;
    code.remove(declared);
    bool writes = call.match(code).hasMatch() || cRemove.match(code).hasMatch();
    for (auto it = made.globalMatch(code); !writes && it.hasNext();) {
      const auto m = it.next();
      const QString type = m.captured(1).isEmpty() ? m.captured(4) : m.captured(1);
      const QString first = m.captured(1).isEmpty() ? m.captured(5) : m.captured(3);
      // Given a device (`&buffer`), it writes into memory.
      if (kNamedWriters.contains(type) && first != QLatin1String("&")) writes = true;
    }
    for (auto it = member.globalMatch(code); !writes && it.hasNext();) {
      const auto m = it.next();
      const QString type = typeOf(m.captured(1)), fn = m.captured(3);
      const bool file = kFileTypes.contains(type) || kNamedWriters.contains(type);
      const bool noArgs = !m.captured(4).isEmpty();
      if (fn == QLatin1String("remove")) writes = file || (noArgs && type.isEmpty());
      else if (QStringList{"rename", "rmdir", "removeRecursively", "mkdir", "mkpath", "moveToTrash"}.contains(fn))
        writes = file || type.isEmpty();
      else if (QStringList{"link", "copy", "resize", "setFileName", "setFileTemplate"}.contains(fn))
        writes = file && (fn != QLatin1String("setFileName") || kNamedWriters.contains(type));
    }
    if (!writes && writeMode.match(code).hasMatch()) {
      // Opened to write: a file, unless what is opened is a buffer.
      const QString stmt = statementTo(i);
      for (auto it = member.globalMatch(stmt); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3) == QLatin1String("open") && typeOf(m.captured(1)) != QLatin1String("QBuffer")) writes = true;
      }
      if (stmt.contains(QRegularExpression(QStringLiteral(R"(\bQFile\s*\([^;]*\)\s*\.\s*open\s*\()")))) writes = true;
    }
    if (!writes) {
      // fopen writes unless its mode only reads; a mode it is not given as a
      // text may write.
      const auto m = fopen.match(code + u' ' + (i + 1 < lines.size() ? lines[i + 1] : QString()));
      if (m.hasMatch()) {
        writes = true;
        for (auto it = literal.globalMatch(m.captured(2)); it.hasNext();) {
          const QString mode = it.next().captured(1);
          if (cMode.match(mode).hasMatch()) writes = mode.contains(u'w') || mode.contains(u'a') || mode.contains(u'+');
        }
      }
    }
    if (writes) out.push_back(i);
  }
  return out;
}

}  // namespace

// The detector over one snippet of each form a writer takes, and over the
// look-alikes that write nothing (or only into memory).
TEST(WriterCensus, TheDetectorSeesEveryFormOfWriter) {
  const struct {
    const char* form;
    const char* code;
    bool writes;
  } cases[] = {
      {"QFile opened to write", "QFile f(path);\nf.open(QIODevice::WriteOnly);", true},
      {"QFile opened to write, the mode on the next line", "QFile f(path);\nif (!f.open(\n        QIODevice::ReadWrite | QIODevice::Truncate))", true},
      {"a QFile made and opened at once", "QFile(path).open(QFile::Append);", true},
      {"QSaveFile", "QSaveFile out(path);", true},
      {"QTemporaryFile", "QTemporaryFile t(folder + QStringLiteral(\"/x\"));", true},
      {"QLockFile", "auto lock = std::make_unique<QLockFile>(path);", true},
      {"std::ofstream", "std::ofstream out(path.toStdString());", true},
      {"std::fstream", "std::fstream io(name, std::ios::in | std::ios::out);", true},
      {"fopen to write", "std::FILE* fp = std::fopen(name, \"wb\");", true},
      {"fopen to append, the mode on the next line", "FILE* fp = fopen(name,\n                   \"a\");", true},
      {"fopen of a mode not given as a text", "FILE* fp = fopen(name, mode);", true},
      {"::open creating", "const int fd = ::open(name, O_WRONLY | O_CREAT, 0644);", true},
      {"::open creating, the flags on the next line", "const int fd = ::open(name.constData(),\n                    O_RDWR | O_CLOEXEC);", true},
      {"creat", "int fd = creat(name, 0644);", true},
      {"QImageWriter", "QImageWriter w(path, \"png\");", true},
      {"QImageWriter made on the heap", "auto w = std::make_unique<QImageWriter>(path);", true},
      {"QPdfWriter", "QPdfWriter pdf(path);", true},
      {"QSaveFile named later", "QSaveFile out;\nout.setFileName(path);", true},
      {"a member remove()", "QFile f(path);\nf.remove();", true},
      {"a member remove() through a pointer", "std::unique_ptr<QFile> file_;\nfile_->remove();", true},
      {"a member remove() of a name not declared here", "victim.remove();", true},
      {"QDir's remove of a name", "QDir d(folder);\nd.remove(name);", true},
      {"QDir's mkpath", "QDir().mkpath(folder);", true},
      {"a static QFile call", "QFile::rename(from, to);", true},
      {"a QFile linked", "auto f = QFile(path);\nf.link(to);", true},
      {"a folder renamed through a pointer", "auto d = std::make_unique<QDir>(folder);\nd->rename(a, b);", true},
      {"an image saved", "img.save(path, \"BMP\");", true},
      {"an image saved, the path on the next line", "img.save(\n    path);", true},
      {"unlink", "::unlink(name.constData());", true},
      {"C's remove", "std::remove(name.c_str());", true},
      {"C's remove, unqualified", "remove(path);", true},
      {"rename", "if (rename(a, b) != 0) return;", true},
      {"the safe-write layer", "writeFileAtomic(path, bytes);", true},
      {"a print to a file", "printer.setOutputFileName(path);", true},
      {"std::filesystem", "std::filesystem::remove_all(p);", true},
      // Look-alikes.
      {"QFile opened to read", "QFile f(path);\nf.open(QIODevice::ReadOnly);", false},
      {"a buffer opened to write", "QBuffer buf(&bytes);\nbuf.open(QIODevice::WriteOnly);", false},
      {"a stream over bytes", "QDataStream s(&bytes, QIODevice::WriteOnly);", false},
      {"the open mode asked", "if (file.openMode() & QIODevice::WriteOnly) return;", false},
      {"std::ifstream", "std::ifstream in(path);", false},
      {"a string stream", "std::ostringstream os;", false},
      {"a stream given by reference", "void put(std::ofstream& out);", false},
      {"fopen to read", "FILE* fp = fopen(name, \"rb\");", false},
      {"::open to read", "const int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);", false},
      {"a text's remove", "QString s = text;\ns.remove(u'x');\ns.remove(0, 2);", false},
      {"the algorithm remove", "v.erase(std::remove(v.begin(), v.end(), x), v.end());", false},
      {"a list's removeFirst", "list.removeFirst();", false},
      {"a form's remove()", "PlanFileForm& form_;\nform_.remove();", false},
      {"a member function named remove", "void PlanFileForm::remove() {", false},
      {"a declaration of remove", "bool remove(const QString& name);", false},
      {"an image's copy", "QImage img;\nQImage part = img.copy(rect);", false},
      {"a byte array resized", "QByteArray bytes;\nbytes.resize(256);", false},
      {"QImageReader", "QImageReader r(path);", false},
      {"QPdfWriter into a buffer", "QPdfWriter pdf(&buffer);", false},
      {"an image saved into a buffer", "img.save(&buf, \"BMP\");", false},
      {"a function returning a lock", "std::unique_ptr<QLockFile> acquireInstanceLock(const QString& appDir);", false},
      {"a comment", "// f.open(QIODevice::WriteOnly); ::unlink(p);", false},
      {"a member called rename of a form", "Renamer& r;\nr.renameAll();", false},
      {"a size asked", "const qint64 n = QFile(path).size();", false},
      {"a shader program linked", "auto prog = std::make_unique<QOpenGLShaderProgram>();\nif (!prog->link()) return nullptr;", false},
  };
  for (const auto& c : cases) {
    QStringList lines;
    for (const QString& l : QString::fromUtf8(c.code).split(u'\n')) lines << l.section(QStringLiteral("//"), 0, 0);
    EXPECT_EQ(!writerLines(lines).empty(), c.writes) << c.form << ":\n" << c.code;
  }
}

// Every line of src/ and tools/ that creates, replaces or removes a file is
// in the table, and every row of the table is still there; only the program
// folder's settings and the paths the user picked follow a link.
TEST(WriterCensus, EveryWriterIsInTheTable) {
  std::map<const Site*, int> seen;
  QStringList unlisted;
  int files = 0;
  for (const char* top : {"src", "tools"}) {
    const test::SourceText text = test::sourceLines(QString::fromLatin1(top), [](const QString& f) { return writePath(f); });
    files += text.files;
    std::map<QString, QStringList> byFile;
    std::map<QString, std::vector<int>> numbers;
    for (const test::SourceLine& l : text.lines) {
      byFile[l.file] << l.code;
      numbers[l.file].push_back(l.number);
    }
    for (const auto& [file, lines] : byFile) {
      QStringList header;
      if (file.endsWith(QLatin1String(".cpp"))) {
        const auto h = byFile.find(file.chopped(4) + QStringLiteral(".h"));
        if (h != byFile.end()) header = h->second;
      }
      for (const int i : writerLines(lines, header)) {
        const QString code = lines[i];
        const int number = numbers[file][size_t(i)];
        const Site* row = nullptr;
        for (const Site& s : kSites)
          if (file == QLatin1String(s.file) && code.contains(QLatin1String(s.call))) row = &s;
        if (!row) unlisted << QStringLiteral("%1:%2: %3").arg(file).arg(number).arg(code.trimmed());
        else ++seen[row];
        // Following a link is the exceptions' alone.
        const bool mayFollow = row && (row->kind == Kind::ProgramFolder || row->kind == Kind::Picked || row->kind == Kind::BuildTool);
        if (code.contains(QStringLiteral("FollowedPath::")) && !mayFollow)
          ADD_FAILURE() << file.toStdString() << ':' << number << ": follows a link where the file is written by its own name";
      }
    }
  }
  ASSERT_GT(files, 100);
  EXPECT_TRUE(unlisted.isEmpty()) << "writers not in the census (add a row, and run its door over the hostile forms):\n"
                                  << unlisted.join(u'\n').toStdString();
  for (const Site& s : kSites) EXPECT_EQ(seen[&s], s.lines) << s.file << ": " << s.call;
}

namespace {

class PickedPath : public DialogBackend {
 public:
  QString host;
  std::optional<QString> fileDialog(const FileDialogRequest&) override { return host; }
  std::optional<uint32_t> colorDialog(uint32_t, bool) override { return std::nullopt; }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return std::nullopt; }
};

// Runs a door on the sample plan in `plan` (stored form, ending in "\"),
// with the program folder `app` (the build's, or one of the test's own
// where the door may make settings files).
void runDoor(Door door, const QString& plan, const QString& app, test::RecordingUi& ui) {
  auto st = std::make_unique<AppState>();
  st->AppDir = app;
  initPlanTables(*st);
  initCgState(*st, st->AppDir);
  st->DataDir[1] = plan;
  st->PlanName = sample::ShippedName;
  MainFrame frame;
  PickedPath picked;
  picked.host = hostPath(plan) + QStringLiteral("picked.csv");
  frame.CommonDialog1.setBackend(&picked);
  switch (door) {
    case Door::FittingsList:
    case Door::FittingsCsv: {
      if (!PlanLoad(*st, ui)) return;
      FittingsList list(*st, frame, ui);
      list.load();
      if (door == Door::FittingsCsv) {
        ui.texts.clear();  // the list's own boxes were told before
        list.writeCsv();
      }
      break;
    }
    case Door::Start3d: {
      if (!PlanLoad(*st, ui) || !readSceneSettings(*st, ui)) return;
      Form3Ddef form(*st, ui, frame);
      form.load();
      form.start();
      break;
    }
    case Door::PlanList:
    case Door::Deletion: {
      st->CurStage = 99;
      PlanFileForm form(*st, frame, ui);
      form.load();
      if (door == Door::Deletion) {
        form.clickRow(0);
        form.remove();
      }
      break;
    }
    case Door::Load: PlanLoad(*st, ui); break;
    case Door::None: break;
  }
}

enum Form { LinkOut, LinkToNothing, Fifo, Folder, HardLink, Forms };
// A file that a door only reads there: its refusal is the reader's to tell
// (never more than once), and nothing is written.
constexpr int ReadOnly = -1;
const char* const FormNames[Forms] = {"a link to a file outside", "a link to nothing", "a FIFO", "a folder",
                                      "a hard link to a file outside"};

}  // namespace

// Each door of a plan folder over every hostile form of each file it writes.
// On a read-only plan folder (not run here): 開始 in the 3D settings tells
// once and goes on unwritten (Form3DdefTest.AFolderThatTakesNoFileIsToldOnce);
// the fittings list (.S3, .S4), the load (a missing index, a part of 0
// bytes) and the plan list wait for their reads never to write; the
// deletion is a write the user asked for and is refused (70).
TEST(WriterCensus, NoDoorWritesOutsideThePlanFolderOrWaitsAndEachRefusalIsToldOnce) {
  const struct Row {
    Door door;
    const char* door_name;
    QString file;                // in the plan folder
    bool ownProgramFolder;       // the door may make the program folder's settings
    std::array<int, Forms> told;  // boxes naming the file, by form (link out, to nothing, FIFO, folder, hard link)
  } rows[] = {
      {Door::FittingsList, "fittings list", sample::ShippedName + QStringLiteral(".S3"), false, {0, 0, 1, 1, 0}},
      {Door::FittingsList, "fittings list", sample::ShippedName + QStringLiteral(".S4"), false, {0, 0, 1, 1, 0}},
      {Door::FittingsCsv, "fittings file output", sample::ShippedName + QStringLiteral("RM.csv"), false, {0, 0, 1, 1, 0}},
      // A settings file linked to a file outside reads that file's text as
      // settings: its bad values are told once, naming the file.
      {Door::Start3d, "3D settings 開始", sample::ShippedName + QStringLiteral(".CGD"), true, {1, 0, 1, 1, 1}},
      {Door::Start3d, "3D settings 開始", sample::ShippedName + QStringLiteral(".CGT"), true, {1, 0, 1, 1, 1}},
      // The list reads an index that is no file as no index: it shows
      // nothing to delete, and the deletion never reaches it.
      {Door::PlanList, "plan list", IdxFileName, false, {0, ReadOnly, ReadOnly, ReadOnly, 0}},
      {Door::Load, "load", IdxFileName, false, {0, 0, 1, 1, 0}},
      {Door::Deletion, "deletion", IdxFileName, false, {0, ReadOnly, ReadOnly, ReadOnly, 0}},
  };
  const std::map<QString, QByteArray> plan = test::samplePlan();
  ASSERT_FALSE(plan.empty());
  for (const Row& row : rows)
    for (int form = 0; form < Forms; ++form) {
      SCOPED_TRACE(testing::Message() << row.door_name << ", " << row.file.toStdString() << " " << FormNames[form]);
      test::TempDir dir, ownApp;
      const QString root = dir.host(), folder = dir.host(QStringLiteral("plan")), elsewhere = dir.host(QStringLiteral("elsewhere"));
      for (const auto& [name, bytes] : plan) test::put(folder + u'/' + name, bytes);
      // The file outside: another folder's index, so that the list and the
      // deletion take it for this one's; any other file is the user's, unlike
      // anything a door writes.
      const QString outside = elsewhere + u'/' + row.file;
      test::put(outside, row.file == IdxFileName ? plan.at(row.file) : QByteArray("the user's file"));
      test::put(elsewhere + QStringLiteral("/thesis.doc"), "the user's thesis");
      const QString target = folder + u'/' + row.file;
      QFile::remove(target);
      switch (form) {
        case LinkOut: test::link(QStringLiteral("../elsewhere/") + row.file, target); break;
        case LinkToNothing: test::link(QStringLiteral("../elsewhere/made"), target); break;
        case Fifo: test::fifo(target); break;
        case Folder: test::put(target + QStringLiteral("/inside"), "inside"); break;
        case HardLink:
          ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(target).constData()), 0);
          break;
      }
      if (testing::Test::HasFatalFailure()) return;
      const auto outsideTree = [&] {
        Tree t = test::lstatTree(root);
        for (auto it = t.begin(); it != t.end();) it = it->first.startsWith(QStringLiteral("/plan/")) ? t.erase(it) : std::next(it);
        return t;
      };
      const Tree before = outsideTree();
      const QString app = row.ownProgramFolder ? ownApp.stored() : test::appDir();
      const test::ChildRun run = test::runInChild(30, 2, [&](std::vector<int>& out) {
        test::RecordingUi ui;
        runDoor(row.door, storedPath(folder) + u'\\', app, ui);
        out[0] = static_cast<int>(ui.texts.filter(row.file).size());
        out[1] = static_cast<int>(ui.texts.size());
        const int want = row.told[size_t(form)];
        if (want == ReadOnly ? out[0] > 1 : out[0] != want)
          for (const QString& t : ui.texts) std::fprintf(stderr, "  told: %s\n", t.toUtf8().constData());
      });
      EXPECT_FALSE(run.hung) << "waited for good";
      EXPECT_FALSE(run.crashed);
      const int want = row.told[size_t(form)];
      if (want == ReadOnly) EXPECT_LE(run.out[0], 1) << "boxes naming " << row.file.toStdString() << " of " << run.out[1];
      else EXPECT_EQ(run.out[0], want) << "boxes naming " << row.file.toStdString() << " of " << run.out[1];
      test::expectOutsideUnchanged(before, outsideTree());
    }
}

}  // namespace hx
