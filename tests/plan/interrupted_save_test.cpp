// A plan save cut short at any instant leaves, for whoever opens the folder
// next, the whole old plan or the whole new one, and the user is told when
// the plan had to be put together again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/state.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "plan/planstore.h"
#include "samplehouse/samplehouse.h"
#include "support/app_env.h"
#include "support/kill_at_step.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

using Files = std::map<QString, QByteArray>;

QString appDir() { return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\'; }

// Every entry of the folder, hidden ones and folders too, with its bytes.
Files folderFiles(const test::TempDir& dir) {
  Files out;
  for (const QString& n : QDir(dir.host()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    out[n] = QFileInfo(dir.host(n)).isDir() ? QByteArray("<folder>") : dir.read(n);
  return out;
}

QString names(const Files& files) {
  QStringList n;
  for (const auto& [name, bytes] : files) n << name;
  return n.join(u' ');
}

// The plan's own files of a folder.
Files planSetOf(const Files& files) {
  Files out;
  for (const char* n : {"AB.M1", "AB.M2", "AB.CGK", "MPLNDAT.IDX"}) {
    const auto it = files.find(QLatin1String(n));
    if (it != files.end()) out.insert(*it);
  }
  return out;
}

bool save(AppState& st, const test::TempDir& dir) {
  sample::AnsweringUi ui;
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  st.ReqMode = 100;
  return PlanSave(st, ui);
}

// Opens the plan afresh, as the next start does.
bool load(const test::TempDir& dir, test::ScriptedUi& ui) {
  AppState st;
  st.AppDir = appDir();
  initPlanTables(st);
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  return PlanLoad(st, ui);
}

class InterruptedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old plan: walls and rooms, on a module of its own; the new one
    // adds the fittings, the roof and the garden's panels, so that every
    // file of the set changes and the bytes tell which set a file is of.
    for (AppState* st : {&oldPlan, &newPlan}) {
      st->AppDir = appDir();
      sample::startPlan(*st);
      sample::drawWalls(*st, ui);
      sample::drawRooms(*st, ui);
    }
    sample::setFittings(newPlan, ui);
    sample::drawRoof(newPlan, ui);
    sample::placeGarden(newPlan, ui);
    oldPlan.ModuleLen = 910;
    test::TempDir ref;
    ASSERT_TRUE(save(oldPlan, ref));
    oldSet = folderFiles(ref);
    ASSERT_TRUE(save(newPlan, ref));
    newSet = folderFiles(ref);
    ASSERT_EQ(names(oldSet), QStringLiteral("AB.CGK AB.M1 AB.M2 MPLNDAT.IDX"));
    ASSERT_EQ(names(newSet), names(oldSet));
    for (const auto& [name, bytes] : oldSet) ASSERT_NE(bytes, newSet.at(name)) << name.toStdString();
  }
  void put(const test::TempDir& dir, const Files& files) const {
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
  }
  sample::AnsweringUi ui;
  AppState oldPlan, newPlan;
  Files oldSet, newSet;
};

// Killed before each of its host steps in turn, the save of the new plan
// over the old leaves a folder that the next load finds holding one whole
// set, byte for byte, and nothing else; a load that had to put the set
// together says so once, naming the plan, and one that had not says nothing.
TEST_F(InterruptedSave, AKilledSaveLeavesTheWholeOldOrTheWholeNewPlan) {
  int halfMoved = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    test::TempDir dir;
    put(dir, oldSet);
    const test::ChildEnd end = test::runKilledBeforeStep(n, [&] {
      if (!save(newPlan, dir)) throw 1;
    });
    ASSERT_NE(end, test::ChildEnd::Failed);
    const Files before = folderFiles(dir);
    const Files left = planSetOf(before);
    const bool whole = left == oldSet || left == newSet;
    halfMoved += !whole;
    // A save whose every file was in, found with old files still aside, is
    // finished by the opener, and told.
    bool aside = false;
    for (const auto& [name, bytes] : before) aside = aside || name.contains(QStringLiteral(".old-"));
    const bool told = !whole || (left == newSet && aside);

    test::ScriptedUi first;
    EXPECT_TRUE(load(dir, first));
    const Files after = folderFiles(dir);
    EXPECT_TRUE(after == oldSet || after == newSet) << names(after).toStdString();
    if (!told) {
      EXPECT_TRUE(first.boxes.empty()) << first.boxes[0].text.toStdString();
    } else {
      ASSERT_EQ(first.boxes.size(), 1u);
      EXPECT_EQ(first.boxes[0].text, after == oldSet
                                         ? QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。")
                                         : QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB の保存を仕上げました。"));
    }
    test::ScriptedUi second;
    EXPECT_TRUE(load(dir, second));
    EXPECT_TRUE(second.boxes.empty()) << "told once";
    EXPECT_TRUE(folderFiles(dir) == after);
    if (end == test::ChildEnd::Finished) {
      EXPECT_TRUE(after == newSet);
      break;
    }
  }
  // The kills met the set half moved (the old code lost a part there).
  EXPECT_GT(halfMoved, 0);
}


// The plan's own files and whatever else of its sets is in the folder (side,
// new and note files all begin with a target's name).
Files planFilesOf(const Files& files) {
  Files out;
  for (const auto& [name, bytes] : files)
    if (name.startsWith(QStringLiteral("AB.")) || name.startsWith(IdxFileName)) out[name] = bytes;
  return out;
}

// While another process holds the folder's lock (its save under way), a
// save waits as long as it is told, then says in a box that the plan is
// being saved elsewhere and writes nothing; once the other lets go it saves.
TEST_F(InterruptedSave, ASaveWhileAnotherProcessSavesSaysSoAndWritesNothing) {
  test::TempDir dir;
  put(dir, oldSet);
  {
    test::OtherLockHolder other(dir.stored());
    ASSERT_TRUE(other.held());
    test::ScriptedUi ui;
    newPlan.DataDir[1] = dir.stored();
    newPlan.PlanName = QStringLiteral("AB");
    newPlan.ReqMode = 100;
    EXPECT_FALSE(PlanSave(newPlan, ui, std::chrono::milliseconds(50)));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図 AB の保存先フォルダは他で保存中のため、保存できませんでした。作図は続けられます。\r\n"
                                               "しばらくしてから、もう一度保存して下さい。"));
    EXPECT_TRUE(planFilesOf(folderFiles(dir)) == oldSet) << names(folderFiles(dir)).toStdString();
    // A load waits the same way and reads nothing.
    test::ScriptedUi loadUi;
    AppState st;
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("AB");
    EXPECT_FALSE(PlanLoad(st, loadUi, std::chrono::milliseconds(50)));
    EXPECT_EQ(loadUi.boxes.size(), 1u);
    EXPECT_TRUE(st.PlanLoadIncomplete);
  }
  test::ScriptedUi ui;
  newPlan.ReqMode = 100;
  EXPECT_TRUE(PlanSave(newPlan, ui, std::chrono::milliseconds(50)));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(folderFiles(dir) == newSet) << names(folderFiles(dir)).toStdString();
}

// Deleting the plan from the plan list waits for the other process's save
// the same way: a box, nothing deleted; once the other lets go it deletes.
TEST_F(InterruptedSave, ADeletionWhileAnotherProcessSavesSaysSoAndDeletesNothing) {
  test::AppEnv env;
  put(env.dir, oldSet);
  env.st.CurStage = 99;
  PlanFileForm form(env.st, env.frame, env.ui);
  form.lockWait = std::chrono::milliseconds(50);
  form.load();
  ASSERT_EQ(form.rows[0].name.trimmed(), QStringLiteral("AB"));
  {
    test::OtherLockHolder other(env.dir.stored());
    ASSERT_TRUE(other.held());
    env.ui.answers = {mb::Ok};
    form.remove();
    ASSERT_EQ(env.ui.boxes.size(), 2u);
    EXPECT_EQ(env.ui.boxes[1].text, QStringLiteral("平面図 AB の保存先フォルダは他で保存中のため、削除できませんでした。\r\n"
                                                   "しばらくしてから、もう一度削除して下さい。"));
    EXPECT_TRUE(planFilesOf(folderFiles(env.dir)) == oldSet) << names(folderFiles(env.dir)).toStdString();
  }
  env.ui.answers = {mb::Ok};
  form.remove();
  EXPECT_EQ(env.ui.boxes.size(), 3u);
  EXPECT_EQ(names(planFilesOf(folderFiles(env.dir))), QStringLiteral("MPLNDAT.IDX"));
  EXPECT_TRUE(form.rows[0].name.isEmpty());
}

// Two processes saving two versions of one plan into one folder, round
// after round: every save is reported done, and after each the folder holds
// one whole set that a save of one of them writes (each save's bytes depend
// on the files it replaces, so the sets are those reachable from the old
// one), never a mix and never a part left aside.
TEST_F(InterruptedSave, TwoProcessesSavingOnePlanLeaveOneWholeSetAfterEachSave) {
  // Every set that saves of the two versions, in any order, can leave.
  std::vector<Files> reachable{oldSet};
  for (size_t k = 0; k < reachable.size() && reachable.size() < 16; ++k)
    for (AppState* st : {&oldPlan, &newPlan}) {
      test::TempDir ref;
      put(ref, reachable[k]);
      ASSERT_TRUE(save(*st, ref));
      const Files got = folderFiles(ref);
      if (std::find(reachable.begin(), reachable.end(), got) == reachable.end()) reachable.push_back(got);
    }
  auto holdsOne = [&](const test::TempDir& dir) {
    const FolderLock lock(dir.stored(), std::chrono::seconds(20));
    const Files now = planFilesOf(folderFiles(dir));
    return lock.held() && std::find(reachable.begin(), reachable.end(), now) != reachable.end();
  };
  constexpr int Rounds = 40;
  test::TempDir dir;
  put(dir, oldSet);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int bad = 0;
    for (int r = 0; r < Rounds; ++r) bad += !save(oldPlan, dir) || !holdsOne(dir);
    ::_exit(bad == 0 ? 0 : 1);
  }
  int bad = 0;
  for (int r = 0; r < Rounds; ++r) bad += !save(newPlan, dir) || !holdsOne(dir);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process met a save not done or a broken set";
  EXPECT_TRUE(holdsOne(dir));
  EXPECT_EQ(folderFiles(dir).size(), 4u) << names(folderFiles(dir)).toStdString();
}

}  // namespace
}  // namespace hx
