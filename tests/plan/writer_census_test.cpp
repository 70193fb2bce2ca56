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
    {"src/cgsettings/form3ddef.cpp", "w.save(plan + QStringLiteral(\".CG", 2, Kind::PlanFolder, "<plan>.CGD/.CGT: 開始 in the 3D settings"},
    {"src/plan/planindex.cpp", "touchFile(path)", 3, Kind::PlanFolder, "MPLNDAT.IDX: the plan list, the save, the deletion"},
    {"src/plan/planindex.cpp", "writeFileAtomic(path", 2, Kind::PlanFolder, "MPLNDAT.IDX: the index updated or erased"},
    {"src/plan/planindex.cpp", "removeFile(path)", 1, Kind::PlanFolder, "MPLNDAT.IDX shorter than a record: the plan list"},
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
    {"src/stages/cgsymbols/kigopanel.cpp", "touchFile(stored)", 1, Kind::ProgramFolder, "DXFInfo.tmp read"},
    {"src/dxf/partpicker.cpp", "touchFile(info)", 1, Kind::ProgramFolder, "DXFInfo.tmp read"},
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

}  // namespace

// Every line of src/ and tools/ that creates, replaces or removes a file is
// in the table, and every row of the table is still there; only the program
// folder's settings and the paths the user picked follow a link.
TEST(WriterCensus, EveryWriterIsInTheTable) {
  static const QRegularExpression writer(QStringLiteral(
      R"(\b(writeFileAtomic|writeFilesAtomic|writeFileSet|touchFile|removeFile)\s*\(|\bStreamedFile\s+\w+\s*\()"
      R"(|\.\s*save\s*\(\s*[^&\s)]|\bunlinkat\s*\(|\bQTemporaryDir\b|\b(QFile|QDir)\b.*\b(remove|rename|rmdir|removeRecursively|mkdir|mkpath|copy|link)\s*\()"
      R"(|::(unlink|rename|rmdir|mkdir|link|symlink|mkfifo|mkostemp|mkstemp|mkdtemp)\s*\(|\bstd::rename\s*\(|std::filesystem)"
      // C's remove of a path (the algorithm std::remove takes iterators).
      R"(|\b(std::)?remove\s*\(\s*[\w.]*(c_str|constData|encodeName))"));
  // A declaration or definition of a writer is none of its calls.
  static const QRegularExpression declared(QStringLiteral(
      R"(^\s*(void|bool)\s+(writeFileAtomic|writeFilesAtomic|writeFileSet|touchFile|removeFile|writeRoomsCsv|writeFittingsCsv)\s*\([^)]*\)\s*[;{]?)"));
  std::map<const Site*, int> seen;
  QStringList unlisted;
  int files = 0;
  for (const char* top : {"src", "tools"}) {
    const test::SourceText text = test::sourceLines(QString::fromLatin1(top), [](const QString& f) { return writePath(f); });
    files += text.files;
    for (const test::SourceLine& l : text.lines) {
      QString code = l.code;
      if (code.trimmed().startsWith(u'#')) continue;
      code.remove(declared);
      if (!writer.match(code).hasMatch()) continue;
      const Site* row = nullptr;
      for (const Site& s : kSites)
        if (l.file == QLatin1String(s.file) && code.contains(QLatin1String(s.call))) row = &s;
      if (!row) unlisted << QStringLiteral("%1:%2: %3").arg(l.file).arg(l.number).arg(code.trimmed());
      else ++seen[row];
      // Following a link is the exceptions' alone.
      const bool mayFollow = row && (row->kind == Kind::ProgramFolder || row->kind == Kind::Picked || row->kind == Kind::BuildTool);
      if (code.contains(QStringLiteral("FollowedPath::")) && !mayFollow)
        ADD_FAILURE() << l.file.toStdString() << ':' << l.number << ": follows a link where the file is written by its own name";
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
      {Door::Start3d, "3D settings 開始", sample::ShippedName + QStringLiteral(".CGD"), true, {0, 0, 1, 1, 0}},
      {Door::Start3d, "3D settings 開始", sample::ShippedName + QStringLiteral(".CGT"), true, {0, 0, 1, 1, 0}},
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
