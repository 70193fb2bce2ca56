// A plan folder may come from anywhere (a colleague's copy, an archive, a
// shared drive). Whatever it holds, each thing that opens it (the plan list,
// the load, the save, the deletion and the sample install) changes nothing
// outside it, never waits for good, and tells once of what it will not act on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/state.h"
#include "base/filesets.h"
#include "base/folderlock.h"
#include "base/paths.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "plan/planstore.h"
#include "platform/mainframe.h"
#include "samplehouse/sampleinstall.h"
#include "samplehouse/samplehouse.h"
#include "support/hostile_folder.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using Tree = std::map<QString, QByteArray>;

using test::appDir;

using test::fifo;
using test::link;
using test::put;
using test::RecordingUi;
using test::samplePlan;

enum Opener { List, Load, Save, Delete, Install, Openers };
const char* const OpenerNames[Openers] = {"plan list", "load", "save", "deletion", "sample install"};

// Opens the plan folder (stored form) as `which` does, with `ui` answering;
// what the install reports goes to `ui` as if shown. `saved` is the plan the
// save writes.
void open(Opener which, const QString& plan, const AppState& saved, RecordingUi& ui) {
  auto fresh = [&](AppState& st) {
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = plan;
  };
  switch (which) {
    case List:
    case Delete: {
      auto st = std::make_unique<AppState>();
      fresh(*st);
      st->CurStage = 99;
      MainFrame frame;
      PlanFileForm form(*st, frame, ui);
      form.load();
      if (which == Delete) {
        // The dialog's own listing told what it found before.
        ui.texts.clear();
        form.clickRow(0);
        form.remove();
      }
      break;
    }
    case Load: {
      auto st = std::make_unique<AppState>();
      fresh(*st);
      st->PlanName = sample::ShippedName;
      PlanLoad(*st, ui);
      break;
    }
    case Save: {
      auto st = std::make_unique<AppState>(saved);
      st->DataDir[1] = plan;
      st->ReqMode = 100;
      PlanSave(*st, ui);
      break;
    }
    case Install: {
      QStringList errors, told;
      sample::installSample(appDir(), plan, sample::ShippedName, true, errors, &told);
      ui.texts << errors << told;
      break;
    }
    case Openers: break;
  }
}

// The plan folder's entries that are none of the plan's own files: the
// user's, which no opener may change.
Tree othersOf(const Tree& plan) {
  Tree out = plan;
  for (const QString& ext : sample::sampleExtensions()) out.erase(u'/' + sample::ShippedName + ext);
  out.erase(u'/' + IdxFileName);
  return out;
}

}  // namespace

// A table of hostile plan folders, each opened by every opener in a child an
// alarm ends. Outside the plan folder every entry stays byte for byte (links
// by their text, never followed), the user's entries in it stay, and the
// thing each row names is told exactly as often as the row says: once where
// it is refused, never where it is only a file of the user's.
TEST(HostileFolders, NoOpenerChangesAnythingOutsideOrWaitsAndEachRefusalIsToldOnce) {
  struct Paths {
    QString root, plan, notes, elsewhere, abs;
  };
  const QByteArray me = test::hostName();
  const QByteArray gone = "99999999";  // a writer that no longer runs
  const QString m1 = sample::ShippedName + QStringLiteral(".M1"), m2 = sample::ShippedName + QStringLiteral(".M2");
  const QByteArray M1 = QFile::encodeName(m1), M2 = QFile::encodeName(m2);
  const auto dead = [&](const std::vector<std::pair<bool, QByteArray>>& e) { return test::noteText(gone.toLongLong(), me, e); };
  const struct Row {
    const char* name;
    std::function<void(const Paths&)> make;
    const char* key;                   // what the boxes name
    std::array<int, Openers> told;     // list, load, save, deletion, install
  } rows[] = {
      {"notes naming files that climb out",
       [&](const Paths& p) {
         // The older form, beside the plans: any file of the user's now.
         put(p.plan + u'/' + m1 + ".set-AAAAAA",
             "halvex file set 1\n0 ..%2Felsewhere%2Fthesis.doc " + M1 + ".new-AAAAAA " + M1 + ".old-AAAAAA\nend\n");
         put(p.plan + u'/' + m1 + ".done-BBBBBB", "halvex file set 1\n1 " + M1 + " ..%2Felsewhere%2Freport.xls " +
                                                      QFile::encodeName(p.abs).toPercentEncoding() + "\nend\n");
         put(p.notes + "/set-AAAAAA", dead({{false, "../elsewhere/thesis.doc"}, {true, M1}}));
         put(p.plan + u'/' + m1 + ".old-AAAAAA", "old m1");
       },
       "set-AAAAAA",
       {1, 1, 1, 1, 1}},
      {"note naming an absolute path",
       [&](const Paths& p) {
         put(p.plan + u'/' + m1 + ".set-CCCCCC", "halvex file set 1\n0 " + QFile::encodeName(p.abs).toPercentEncoding() + " x y\nend\n");
         put(p.notes + "/set-CCCCCC", dead({{false, QFile::encodeName(p.abs)}, {true, M1}}));
       },
       "set-CCCCCC",
       {1, 1, 1, 1, 1}},
      {"note naming an empty name",
       [&](const Paths& p) {
         put(p.plan + u'/' + m1 + ".set-DDDDDD", "halvex file set 1\n0  x y\nend\n");
         put(p.notes + "/set-DDDDDD", dead({{false, ""}, {true, M1}}));
       },
       "set-DDDDDD",
       {1, 1, 1, 1, 1}},
      {"FIFOs named like notes, in the notes folder and beside the plans",
       [&](const Paths& p) {
         fifo(p.plan + u'/' + m1 + ".set-EEEEEE");
         fifo(p.notes + "/set-EEEEEE");
       },
       "set-EEEEEE",
       {1, 1, 1, 1, 1}},
      {"note damaged by one byte",
       [&](const Paths& p) {
         QByteArray n = dead({{true, M1}, {true, M2}});
         n[n.indexOf(M2) + M2.size() - 1] = '3';
         put(p.notes + "/set-FFFFFF", n);
         put(p.plan + u'/' + m1 + ".old-FFFFFF", "old m1");
         put(p.plan + u'/' + m1 + ".new-FFFFFF", "new m1");
         put(p.plan + u'/' + m2 + ".set-FFFFFF", "halvex file set 1\n1 " + M1 + ' ' + M1 + ".new-FFFFFF " + M1 +
                                                      ".old-FFFFFF\n1 " + M2 + ' ' + M2 + ".nev-FFFFFF x\nend\n");
       },
       "set-FFFFFF",
       {1, 1, 1, 1, 1}},
      {"empty notes, one whose set had begun",
       [&](const Paths& p) {
         put(p.notes + "/set-GGGGGG", "");
         put(p.plan + u'/' + m1 + ".old-GGGGGG", "old m1");
         put(p.plan + u'/' + m1 + ".set-GGGGGG", "");
       },
       "set-GGGGGG",
       {1, 1, 1, 1, 1}},
      {"1 MiB note",
       [&](const Paths& p) {
         QByteArray big = "halvex file set 1\n0 ..%2Felsewhere%2Fthesis.doc a b\n";
         big += QByteArray((1 << 20) - big.size(), 'x');
         put(p.plan + u'/' + m1 + ".set-HHHHHH", big);
         QByteArray note = dead({{true, M1}, {true, M2}});
         note.insert(note.indexOf("end"), QByteArray(1 << 20, '#'));
         put(p.notes + "/set-HHHHHH", note);
         put(p.plan + u'/' + m1 + ".old-HHHHHH", "old m1");
       },
       "set-HHHHHH",
       {1, 1, 1, 1, 1}},
      {"thousands of plan files and junk notes",
       [&](const Paths& p) {
         for (int i = 0; i < 3000; ++i) put(p.plan + QStringLiteral("/P%1.M1").arg(i, 4, 10, QLatin1Char('0')), "p");
         put(p.plan + "/P0001.M1.set-JJJJJJ", "halvex file set 1\n0 P0001.M1 ..%2Felsewhere%2Fthesis.doc x\nend\n");
         for (int i = 0; i < 500; ++i) put(p.notes + QStringLiteral("/set-J%1").arg(i, 5, 10, QLatin1Char('0')), "halvex file set 2\nend x\n");
       },
       "set-J00000",
       {1, 1, 1, 1, 1}},
      {"lock file a dangling link outward",
       [&](const Paths& p) { link(p.elsewhere + "/made", p.plan + u'/' + FolderLockName); },
       FolderLockName,
       {0, 0, 1, 1, 1}},
      {"lock file a folder",
       [&](const Paths& p) { QDir().mkpath(p.plan + u'/' + FolderLockName + "/inside"); },
       FolderLockName,
       {0, 0, 1, 1, 1}},
      {"lock file a FIFO",
       [&](const Paths& p) { fifo(p.plan + u'/' + FolderLockName); },
       FolderLockName,
       {0, 0, 1, 1, 1}},
      {"staging entry a link to an outside folder",
       [&](const Paths& p) { link(p.elsewhere, p.plan + "/.sample-QQQQQQ"); },
       ".sample-QQQQQQ",
       {0, 0, 0, 0, 1}},
      {"note naming the lock file",
       [&](const Paths& p) {
         // Acted on, the restore would put this over the lock file it holds.
         put(p.notes + "/set-MMMMMM", dead({{true, FolderLockName}, {true, M2}}));
         put(p.plan + u'/' + FolderLockName + ".old-MMMMMM", "not the lock");
       },
       "set-MMMMMM",
       {1, 1, 1, 1, 1}},
      {"note naming one file twice",
       [&](const Paths& p) {
         // Acted on, its second line would remove the file its first put back.
         put(p.notes + "/set-NNNNNN", dead({{true, M2}, {false, M2}}));
         put(p.plan + u'/' + m2 + ".old-NNNNNN", "old m2");
       },
       "set-NNNNNN",
       {1, 1, 1, 1, 1}},
      {"old file aside a folder, target a FIFO",
       [&](const Paths& p) {
         put(p.notes + "/set-PPPPPP", dead({{true, M1}, {false, "fifo"}}));
         put(p.plan + u'/' + m1 + ".old-PPPPPP/inside", "the user's");
         fifo(p.plan + "/fifo");
       },
       "set-PPPPPP",
       {1, 1, 1, 1, 1}},
      {"note a link to a whole note outside",
       [&](const Paths& p) {
         put(p.elsewhere + "/note", dead({{true, M1}}));
         put(p.plan + u'/' + m1 + ".old-RRRRRR", "old m1");
         link(p.elsewhere + "/note", p.notes + "/set-RRRRRR");
       },
       "set-RRRRRR",
       {1, 1, 1, 1, 1}},
      {"notes folder a link to an outside folder",
       [&](const Paths& p) {
         // A whole note there: followed, the restore would act on it and
         // remove it from the outside folder.
         put(p.elsewhere + "/notes/set-LLLLLL", dead({{true, M1}}));
         put(p.plan + u'/' + m1 + ".old-LLLLLL", "old m1");
         link(p.elsewhere + "/notes", p.notes);
       },
       NotesDir,
       {1, 1, 1, 1, 1}},
  };

  const std::map<QString, QByteArray> plan = samplePlan();
  ASSERT_FALSE(plan.empty());
  auto saved = std::make_unique<AppState>();
  {
    // The plan the save writes: the sample, loaded from a folder of its own.
    test::TempDir clean;
    for (const auto& [name, bytes] : plan) clean.write(name, bytes);
    saved->AppDir = appDir();
    initPlanTables(*saved);
    saved->DataDir[1] = clean.stored();
    saved->PlanName = sample::ShippedName;
    RecordingUi ui;
    ASSERT_TRUE(PlanLoad(*saved, ui)) << ui.texts.join(u' ').toStdString();
  }

  for (const Row& row : rows) {
    for (int which = 0; which < Openers; ++which) {
      SCOPED_TRACE(testing::Message() << row.name << ", " << OpenerNames[which]);
      test::TempDir dir;
      const Paths p{dir.host(), dir.host(QStringLiteral("plan")), dir.host(QStringLiteral("plan/")) + QLatin1String(NotesDir),
                    dir.host(QStringLiteral("elsewhere")), dir.host(QStringLiteral("abs.txt"))};
      for (const auto& [name, bytes] : plan) put(p.plan + u'/' + name, bytes);
      put(p.elsewhere + "/thesis.doc", "the user's thesis");
      put(p.elsewhere + "/report.xls", "the user's report");
      put(p.elsewhere + "/sub/kept.txt", "kept");
      put(p.abs, "absolute");
      row.make(p);
      if (testing::Test::HasFatalFailure()) return;
      const auto outside = [&] {
        Tree t = test::lstatTree(p.root);
        for (auto it = t.begin(); it != t.end();) it = it->first.startsWith(QStringLiteral("/plan/")) ? t.erase(it) : std::next(it);
        return t;
      };
      const Tree before = outside(), usersBefore = othersOf(test::lstatTree(p.plan));

      const QString key = QString::fromUtf8(row.key);
      QStringList texts;
      const test::ChildRun run = test::runInChild(30, 2, [&](std::vector<int>& out) {
        RecordingUi ui;
        open(static_cast<Opener>(which), storedPath(p.plan) + u'\\', *saved, ui);
        out[0] = static_cast<int>(ui.texts.filter(key).size());
        out[1] = static_cast<int>(ui.texts.size());
        if (out[0] != row.told[which])
          for (const QString& t : ui.texts) std::fprintf(stderr, "  told: %s\n", t.toUtf8().constData());
      });
      EXPECT_FALSE(run.hung) << "waited for good";
      EXPECT_FALSE(run.crashed);
      EXPECT_EQ(run.out[0], row.told[which]) << "boxes naming " << row.key << " of " << run.out[1];

      test::expectOutsideUnchanged(before, outside());
      const Tree usersAfter = othersOf(test::lstatTree(p.plan));
      for (const auto& [name, what] : usersBefore) {
        const auto it = usersAfter.find(name);
        if (it == usersAfter.end() || it->second != what) ADD_FAILURE() << "user's entry changed: " << name.toStdString();
      }
    }
  }
}

}  // namespace hx
