// A plan save cut short at any instant leaves, for whoever opens the folder
// next, the whole old plan or the whole new one, and the user is told when
// the plan had to be put together again.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/state.h"
#include "app/view3dcmds.h"
#include "base/paths.h"
#include "base/filefault.h"
#include "base/safewrite.h"
#include "cgsettings/cgfiles.h"
#include "plan/fileset.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "plan/planstore.h"
#include "samplehouse/samplehouse.h"
#include "support/app_env.h"
#include "support/hostile_folder.h"
#include "support/crash_states.h"
#include "support/kill_at_step.h"
#include "support/old_host.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "plan/folder_files.h"

namespace hx {
namespace {

using test::Files;
using test::folderFiles;
using test::names;

QString appDir() { return storedPath(QStringLiteral(HALVEX_BUILD_APPDIR)) + u'\\'; }

// The plan list of a folder opened with no plan chosen, where the user
// answers いいえ to the question about another host's write.
struct ListRun {
  explicit ListRun(const test::TempDir& dir) {
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
    st.CurStage = 99;
    ui.answers = {mb::No};
  }
  AppState st;
  MainFrame frame;
  test::ScriptedUi ui;
};
struct ListAnsweredNo : ListRun {
  explicit ListAnsweredNo(const test::TempDir& dir) : ListRun(dir), form(st, frame, ui) { form.load(); }
  PlanFileForm form;
};

// The plan's own files of a folder.
Files planSetOf(const Files& files) {
  Files out;
  for (const char* n : {"AB.M1", "AB.M2", "AB.CGK", "MPLNDAT.IDX"}) {
    const auto it = files.find(QLatin1String(n));
    if (it != files.end()) out.insert(*it);
  }
  return out;
}

// Saves as the given copy; copies saving in turn wait for each other.
bool save(AppState& st, const test::TempDir& dir, UiPort& ui) {
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  st.ReqMode = 100;
  return PlanSave(st, ui, std::chrono::seconds(20));
}
bool save(AppState& st, const test::TempDir& dir) {
  sample::AnsweringUi ui;
  return save(st, dir, ui);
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
  // The old plan in the folder of `env`, shown in the plan list.
  std::unique_ptr<PlanFileForm> listOldPlan(test::AppEnv& env) const {
    put(env.dir, oldSet);
    env.st.CurStage = 99;
    auto form = std::make_unique<PlanFileForm>(env.st, env.frame, env.ui);
    form->load();
    EXPECT_EQ(form->rows[0].name.trimmed(), QStringLiteral("AB"));
    return form;
  }
  // The save of the new plan over what `dir` holds, killed before step n.
  test::ChildEnd saveKilledBefore(int n, const test::TempDir& dir) {
    return test::runKilledBeforeStep(n, [&] {
      if (!save(newPlan, dir)) throw 1;
    });
  }
  // The step before which the save of the new plan over the old, killed,
  // leaves the plan half moved: neither set whole.
  int halfMovedStep() {
    for (int n = 1; n < 1000; ++n) {
      test::TempDir dir;
      put(dir, oldSet);
      if (saveKilledBefore(n, dir) != test::ChildEnd::Killed)
        break;
      const Files left = planSetOf(folderFiles(dir));
      if (left != oldSet && left != newSet) return n;
    }
    ADD_FAILURE() << "no kill left the plan half moved";
    return 0;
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
    const test::ChildEnd end = saveKilledBefore(n, dir);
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


// Power lost at any instant of a save, of a save that fails, and of the
// restore of a save killed half way or once done, on a disk that keeps only
// what a sync covered (tests/support/crash_states.h): every state the loss
// can leave opens as the whole old plan or the whole new one, byte for byte,
// with nothing of its sets besides, and the load says so once when it had
// to put the plan together.
TEST_F(InterruptedSave, PowerLostAtAnyInstantLeavesTheWholeOldOrTheWholeNewPlan) {
  auto killedAt = [&](const test::TempDir& dir, int step) {
    ASSERT_EQ(saveKilledBefore(step, dir), test::ChildEnd::Killed);
  };
  // The last kill that leaves every new file in and old files aside.
  int done = 0;
  for (int n = 1; n < 1000; ++n) {
    test::TempDir dir;
    put(dir, oldSet);
    if (saveKilledBefore(n, dir) != test::ChildEnd::Killed)
      break;
    const Files left = folderFiles(dir);
    bool aside = false;
    for (const auto& [name, bytes] : left) aside = aside || name.contains(QStringLiteral(".old-"));
    if (planSetOf(left) == newSet && aside) done = n;
  }
  ASSERT_GT(done, 0);
  const int half = halfMovedStep();
  ASSERT_GT(half, 0);
  auto saveNew = [&](const test::TempDir& dir) { (void)save(newPlan, dir); };
  auto loadIt = [&](const test::TempDir& dir) {
    test::ScriptedUi ui;
    (void)load(dir, ui);
  };
  auto inNotes = [](const QString& host) { return host.contains(QLatin1String(NotesDir) + u'/'); };
  const struct Run {
    const char* name;
    std::function<void(const test::TempDir&)> before;
    std::function<void(const test::TempDir&)> run;
    std::function<int(FileOp, const QString&)> inject;
  } runs[] = {
      {"a save", {}, saveNew, {}},
      {"a save whose note cannot say done", {}, saveNew,
       [&](FileOp op, const QString& h) { return op == FileOp::Rename && inNotes(h) ? EIO : 0; }},
      {"a save that cannot write its third file", {}, saveNew,
       [&](FileOp op, const QString& h) { return op == FileOp::Write && h.endsWith(QStringLiteral("/AB.CGK")) ? ENOSPC : 0; }},
      {"the restore of a save killed half way", [&](const test::TempDir& dir) { killedAt(dir, half); }, loadIt, {}},
      {"the restore of a save killed once done", [&](const test::TempDir& dir) { killedAt(dir, done); }, loadIt, {}},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    test::TempDir dir;
    put(dir, oldSet);
    if (r.before) r.before(dir);
    if (HasFatalFailure()) return;
    test::CrashRecorder rec(dir.host());
    rec.start(r.inject);
    r.run(dir);
    rec.stop();
    const std::vector<test::CrashRecorder::State> states = rec.states();
    ASSERT_FALSE(states.empty()) << "too many changes left unsynced at once";
    int torn = 0;
    for (const test::CrashRecorder::State& s : states) {
      Files top;
      for (const auto& [path, bytes] : s)
        if (!path.contains(u'/')) top[path] = bytes;
      const Files left = planSetOf(top);
      const bool whole = left == oldSet || left == newSet;
      bool aside = false;
      for (const auto& [name, bytes] : top) aside = aside || name.contains(QStringLiteral(".old-"));
      const bool told = !whole || (left == newSet && aside);
      test::TempDir lost;
      test::CrashRecorder::build(s, lost.host());
      test::ScriptedUi ui;
      const bool loaded = load(lost, ui);
      const Files after = folderFiles(lost);
      const QString box = after == oldSet ? QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。")
                                          : QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB の保存を仕上げました。");
      const bool right = loaded && (after == oldSet || after == newSet) && (!whole || after == left) &&
                         (told ? ui.boxes.size() == 1 && ui.boxes[0].text == box : ui.boxes.empty());
      if (!right && torn++ < 3) {
        QStringList what;
        for (const auto& [path, bytes] : s)
          what << path + (left.count(path) ? (oldSet.at(path) == bytes ? QStringLiteral("(old)") : newSet.at(path) == bytes ? QStringLiteral("(new)") : QStringLiteral("(torn)")) : QString());
        ADD_FAILURE() << "lost power leaving " << what.join(u' ').toStdString() << "; opened as " << names(after).toStdString()
                      << ", boxes " << ui.boxes.size();
      }
    }
    EXPECT_EQ(torn, 0) << "of " << states.size() << " states over " << rec.steps() << " steps";
  }
}


// The plan's own files and whatever else of its sets is in the folder (side,
// new and note files all begin with a target's name).
Files planFilesOf(const Files& files) {
  Files out;
  for (const auto& [name, bytes] : files)
    if (name.startsWith(QStringLiteral("AB.")) || name.startsWith(IdxFileName)) out[name] = bytes;
  return out;
}

// A UI that does something at the first box it shows, before its answer.
struct AtFirstBoxUi : test::ScriptedUi {
  std::function<void()> atFirstBox;
  int msgBox(const QString& text, int style, const QString& title) override {
    if (atFirstBox) std::exchange(atFirstBox, nullptr)();
    return ScriptedUi::msgBox(text, style, title);
  }
};

// While another copy holds the folder's lock, a save says at once that the
// folder is in use elsewhere and offers 再試行; cancelled it writes nothing,
// and a load likewise reads nothing. Retried once the other has let go, it
// saves.
TEST_F(InterruptedSave, ASaveWhileAnotherCopyUsesTheFolderAsksAndRetries) {
  test::TempDir dir;
  put(dir, oldSet);
  newPlan.DataDir[1] = dir.stored();
  newPlan.PlanName = QStringLiteral("AB");
  {
    test::OtherLockHolder other(dir.stored());
    ASSERT_TRUE(other.held());
    test::ScriptedUi ui;
    ui.answers = {mb::Cancel};
    newPlan.ReqMode = 100;
    EXPECT_FALSE(PlanSave(newPlan, ui, std::chrono::milliseconds(0)));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図 AB の保存先フォルダは他で使用中のため、保存できませんでした。作図は続けられます。\r\n"
                                               "しばらくしてから、もう一度保存して下さい。"));
    EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::RetryCancel);
    EXPECT_TRUE(planFilesOf(folderFiles(dir)) == oldSet) << names(folderFiles(dir)).toStdString();
    test::ScriptedUi loadUi;
    loadUi.answers = {mb::Cancel};
    AppState st;
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("AB");
    EXPECT_FALSE(PlanLoad(st, loadUi, std::chrono::milliseconds(0)));
    ASSERT_EQ(loadUi.boxes.size(), 1u);
    EXPECT_EQ(loadUi.boxes[0].style, mb::Exclamation + mb::RetryCancel);
    EXPECT_TRUE(st.PlanLoadIncomplete);
  }
  test::OtherLockHolder other(dir.stored());
  ASSERT_TRUE(other.held());
  AtFirstBoxUi ui;
  ui.atFirstBox = [&] { other.letGo(); };
  ui.answers = {mb::Retry};
  newPlan.ReqMode = 100;
  EXPECT_TRUE(PlanSave(newPlan, ui, std::chrono::milliseconds(0)));
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(folderFiles(dir) == newSet) << names(folderFiles(dir)).toStdString();
}

// Deleting the plan from the plan list meets another copy's use of the
// folder the same way: a box with 再試行, nothing deleted; once the other
// lets go it deletes.
TEST_F(InterruptedSave, ADeletionWhileAnotherCopyUsesTheFolderAsksAndDeletesNothing) {
  test::AppEnv env;
  put(env.dir, oldSet);
  env.st.CurStage = 99;
  PlanFileForm form(env.st, env.frame, env.ui);
  form.lockWait = std::chrono::milliseconds(0);
  form.load();
  ASSERT_EQ(form.rows[0].name.trimmed(), QStringLiteral("AB"));
  {
    test::OtherLockHolder other(env.dir.stored());
    ASSERT_TRUE(other.held());
    env.ui.answers = {mb::Ok, mb::Cancel};
    form.remove();
    ASSERT_EQ(env.ui.boxes.size(), 2u);
    EXPECT_EQ(env.ui.boxes[1].text, QStringLiteral("平面図 AB の保存先フォルダは他で使用中のため、削除できませんでした。\r\n"
                                                   "しばらくしてから、もう一度削除して下さい。"));
    EXPECT_EQ(env.ui.boxes[1].style, mb::Exclamation + mb::RetryCancel);
    EXPECT_TRUE(planFilesOf(folderFiles(env.dir)) == oldSet) << names(folderFiles(env.dir)).toStdString();
  }
  env.ui.answers = {mb::Ok};
  form.remove();
  EXPECT_EQ(env.ui.boxes.size(), 3u);
  EXPECT_EQ(names(planFilesOf(folderFiles(env.dir))), QStringLiteral("MPLNDAT.IDX"));
  EXPECT_TRUE(form.rows[0].name.isEmpty());
}

// Saves the plan in another process at once (no wait for the folder's
// lock); true when that save was done.
bool savedByAnotherCopy(const AppState& plan, const test::TempDir& dir, const QString& name) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    AppState st = plan;
    sample::AnsweringUi ui;
    st.DataDir[1] = dir.stored();
    st.PlanName = name;
    st.ReqMode = 100;
    ::_exit(PlanSave(st, ui, std::chrono::milliseconds(0)) ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// No box holds the folder: while a load's or a save's box waits for the
// user, another copy saves into the folder at once.
TEST_F(InterruptedSave, ABoxWaitingForTheUserKeepsNoOtherCopyOut) {
  const struct {
    const char* what;
    bool cutShort;        // a save was cut short there: the restore box
    bool damagedPanel;    // a panel line that cannot be taken: the data-error box
    bool blockedSave;     // the save's panel list is a folder: the error box
  } cases[] = {
      {"the data-error box of a load", false, true, false},
      {"the restore box of a load", true, false, false},
      {"the error box of a save", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    put(dir, oldSet);
    if (c.cutShort) {
      ASSERT_EQ(saveKilledBefore(halfMovedStep(), dir), test::ChildEnd::Killed);
    }
    if (c.damagedPanel) dir.write(QStringLiteral("AB.CGK"), dir.read(QStringLiteral("AB.CGK")) + "1,2410,1,2,3,4,5,6,7,8,\"x.bmp\"\r\n");
    if (c.blockedSave) {
      QFile::remove(dir.host(QStringLiteral("AB.CGK")));
      QDir().mkdir(dir.host(QStringLiteral("AB.CGK")));
    }
    AtFirstBoxUi ui;
    bool otherSaved = false;
    ui.atFirstBox = [&] { otherSaved = savedByAnotherCopy(newPlan, dir, QStringLiteral("CD")); };
    if (c.blockedSave) {
      ui.answers = {mb::Cancel};
      oldPlan.DataDir[1] = dir.stored();
      oldPlan.PlanName = QStringLiteral("AB");
      oldPlan.ReqMode = 100;
      EXPECT_FALSE(PlanSave(oldPlan, ui));
    } else {
      EXPECT_TRUE(load(dir, ui));
    }
    EXPECT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(otherSaved);
    EXPECT_TRUE(dir.exists(QStringLiteral("CD.M1")));
  }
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

// A folder that cannot be locked (read-only media) cannot be made whole: a
// plan there is read as it lies only when no save there was cut short; one
// half moved is refused with a box that says so, never read half.
TEST_F(InterruptedSave, AFolderThatCannotBeLockedIsReadOnlyWhenNoSaveWasCutShort) {
  const int half = halfMovedStep();
  for (const bool cutShort : {false, true}) {
    SCOPED_TRACE(cutShort ? "a save cut short" : "a whole plan");
    test::TempDir dir;
    put(dir, oldSet);
    if (cutShort) {
      ASSERT_EQ(saveKilledBefore(half, dir), test::ChildEnd::Killed);
    }
    const Files before = folderFiles(dir);
    // Read-only media: the lock file cannot be made.
    setFileFaultHook([](FileOp op, const QString& host) {
      return op == FileOp::Create && host.endsWith(QLatin1String(FolderLockName)) ? EROFS : 0;
    });
    test::ScriptedUi ui;
    AppState st;
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("AB");
    const bool loaded = PlanLoad(st, ui);
    setFileFaultHook({});
    EXPECT_EQ(loaded, !cutShort);
    EXPECT_EQ(st.PlanLoadIncomplete, cutShort);
    EXPECT_TRUE(folderFiles(dir) == before);
    if (!cutShort) {
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(st.RoomCnt(1), oldPlan.RoomCnt(1));
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("保存先フォルダ %1 では前回の保存が途中で止まっていますが、フォルダに書き込みできないため"
                                               "元に戻せません。\r\n平面図 AB は読み込めませんでした。")
                                    .arg(hostPath(dir.stored())));
  }
}

// Opens the plan in `st` as a copy of the program does.
bool loadInto(AppState& st, const test::TempDir& dir, test::ScriptedUi& ui) {
  st.AppDir = appDir();
  initPlanTables(st);
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  return PlanLoad(st, ui);
}

// A copy whose plan another copy saved since it loaded it asks before it
// replaces that save; its own saves it replaces without asking.
TEST_F(InterruptedSave, ASaveOverAnotherCopysSaveAsksFirst) {
  for (const int answer : {mb::No, mb::Yes}) {
    SCOPED_TRACE(answer == mb::Yes ? "replaced" : "kept");
    test::TempDir dir;
    put(dir, oldSet);
    AppState mine;
    test::ScriptedUi ui;
    ASSERT_TRUE(loadInto(mine, dir, ui));
    ASSERT_TRUE(save(newPlan, dir));  // the other copy
    mine.ReqMode = 100;
    ui.answers = {answer};
    EXPECT_EQ(PlanSave(mine, ui), answer == mb::Yes);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図 AB は、このプログラムが読み込んだ後に他で保存されています。\r\n"
                                               "他で保存された内容を置き換えて保存しますか？"));
    EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
    if (answer == mb::No) {
      EXPECT_TRUE(folderFiles(dir) == newSet);
      continue;
    }
    EXPECT_NE(folderFiles(dir).at(QStringLiteral("AB.M1")), newSet.at(QStringLiteral("AB.M1")));
    mine.ReqMode = 100;
    EXPECT_TRUE(PlanSave(mine, ui));
    EXPECT_EQ(ui.boxes.size(), 1u) << "its own save is not asked about";
  }
}

// Another copy's change is seen however coarse the file system's clock: a
// save of the same sizes within one tick (its times set back to the old
// ones) makes new files; a file rewritten in place by hand keeps its inode
// but not its time. Either is asked about, and answered No, kept.
TEST_F(InterruptedSave, ASaveAsksAboutAChangeTheClockCannotTell) {
  auto statOf = [](const QString& host) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(host).constData(), &st), 0) << host.toStdString();
    return st;
  };
  const char* parts[] = {"AB.M1", "AB.M2", "AB.CGK"};
  const struct Case {
    const char* name;
    std::function<void(const test::TempDir&)> change;
  } cases[] = {
      {"another copy's same-size save in the same tick",
       [&](const test::TempDir& dir) {
         std::map<QString, struct stat> before;
         for (const char* n : parts) before[QLatin1String(n)] = statOf(dir.host(QLatin1String(n)));
         AppState other = oldPlan;
         other.ModuleLen = 920;
         ASSERT_TRUE(save(other, dir));
         for (const char* n : parts) {
           const QByteArray host = QFile::encodeName(dir.host(QLatin1String(n)));
           const struct stat& was = before[QLatin1String(n)];
           ASSERT_EQ(statOf(dir.host(QLatin1String(n))).st_size, was.st_size) << n;
           const struct timespec times[2] = {was.st_atim, was.st_mtim};
           ASSERT_EQ(::utimensat(AT_FDCWD, host.constData(), times, 0), 0);
         }
         ASSERT_NE(dir.read(QStringLiteral("AB.M1")), oldSet.at(QStringLiteral("AB.M1")));
       }},
      {"a file rewritten in place",
       [&](const test::TempDir& dir) {
         const ino_t ino = statOf(dir.host(QStringLiteral("AB.M2"))).st_ino;
         QFile f(dir.host(QStringLiteral("AB.M2")));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         QByteArray bytes = f.readAll();
         bytes[bytes.size() - 1] = char(bytes.back() ^ 1);
         ASSERT_TRUE(f.seek(0));
         ASSERT_EQ(f.write(bytes), bytes.size());
         f.close();
         const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.host(QStringLiteral("AB.M2"))).constData(), times, 0), 0);
         ASSERT_EQ(statOf(dir.host(QStringLiteral("AB.M2"))).st_ino, ino);
       }},
      // As another copy's second save within one whole second leaves it on a
      // file system that takes the freed inode numbers again.
      {"other bytes under the same numbers, size and time",
       [&](const test::TempDir& dir) {
         const QString host = dir.host(QStringLiteral("AB.M1"));
         const struct stat was = statOf(host);
         QFile f(host);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         QByteArray bytes = f.readAll();
         ASSERT_FALSE(bytes.isEmpty());
         bytes[0] = char(bytes[0] ^ 1);
         ASSERT_TRUE(f.seek(0));
         ASSERT_EQ(f.write(bytes), bytes.size());
         f.close();
         const struct timespec times[2] = {was.st_atim, was.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(host).constData(), times, 0), 0);
         const struct stat now = statOf(host);
         ASSERT_TRUE(now.st_ino == was.st_ino && now.st_dev == was.st_dev && now.st_size == was.st_size &&
                     now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    put(dir, oldSet);
    AppState mine;
    test::ScriptedUi ui;
    ASSERT_TRUE(loadInto(mine, dir, ui));
    c.change(dir);
    const Files changed = folderFiles(dir);
    mine.ReqMode = 100;
    ui.answers = {mb::No};
    EXPECT_FALSE(PlanSave(mine, ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
    EXPECT_TRUE(folderFiles(dir) == changed);
  }
}

// Files whose bytes are those this copy loaded are no other copy's save,
// whatever their numbers, size and time: rewritten in place with a new
// time (a copy by hand, a sync tool), or made anew (another inode). The
// save asks nothing, as nothing is lost, and goes through.
TEST_F(InterruptedSave, ASaveAsksNothingOfTheBytesItLoadedUnderNewNumbers) {
  const struct Case {
    const char* name;
    const char* file;
    bool anew;  // a new file, else the same one rewritten
  } cases[] = {
      {"the drawing rewritten in place, a new time", "AB.M1", false},
      {"the roof made anew", "AB.M2", true},
      {"the panels made anew", "AB.CGK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    put(dir, oldSet);
    AppState mine;
    test::ScriptedUi ui;
    ASSERT_TRUE(loadInto(mine, dir, ui));
    const QString name = QLatin1String(c.file);
    const QByteArray host = QFile::encodeName(dir.host(name));
    if (c.anew) {
      ASSERT_EQ(::unlink(host.constData()), 0);
    }
    dir.write(name, oldSet.at(name));
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.constData(), times, 0), 0);
    mine.ReqMode = 100;
    EXPECT_TRUE(PlanSave(mine, ui));
    for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
  }
}

// Deleting a plan whose last save was cut short after the list was shown
// deletes the whole plan: nothing of it comes back with the next list.
TEST_F(InterruptedSave, ADeletionAfterASaveCutShortLeavesNothingOfThePlan) {
  const int half = halfMovedStep();
  test::AppEnv env;
  const auto listed = listOldPlan(env);
  PlanFileForm& form = *listed;
  ASSERT_EQ(saveKilledBefore(half, env.dir), test::ChildEnd::Killed);
  env.ui.answers = {mb::Ok};
  form.remove();
  form.IdxRead();
  EXPECT_EQ(names(planFilesOf(folderFiles(env.dir))), QStringLiteral("MPLNDAT.IDX"));
  EXPECT_TRUE(form.rows[0].name.isEmpty());
}

// The plan list is read from a whole set: killed at each step of a save,
// the list that follows shows the plan as the folder then holds it.
TEST_F(InterruptedSave, ThePlanListAfterASaveCutShortShowsTheWholeSet) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    test::AppEnv env;
    put(env.dir, oldSet);
    const test::ChildEnd end = saveKilledBefore(n, env.dir);
    ASSERT_NE(end, test::ChildEnd::Failed);
    env.st.CurStage = 99;
    PlanFileForm form(env.st, env.frame, env.ui);
    form.load();
    const Files after = planSetOf(folderFiles(env.dir));
    ASSERT_TRUE(after == oldSet || after == newSet);
    EXPECT_EQ(form.rows[0].name.trimmed(), QStringLiteral("AB"));
    EXPECT_EQ(form.rows[0].module, after == oldSet ? QStringLiteral("910mm") : QStringLiteral("1820mm"));
    if (end == test::ChildEnd::Finished) break;
  }
}

// A failed save whose old file could not be put back names, in its box,
// where that file is kept.
TEST_F(InterruptedSave, AFailedSaveNamesTheOldFilesItKeptAside) {
  test::TempDir dir;
  put(dir, oldSet);
  // The first old file steps aside; its new file cannot take its place, nor
  // can the old one go back.
  int renames = 0;
  setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::Rename && ++renames >= 2 ? EIO : 0; });
  test::ScriptedUi ui;
  ui.answers = {mb::Cancel};
  newPlan.DataDir[1] = dir.stored();
  newPlan.PlanName = QStringLiteral("AB");
  newPlan.ReqMode = 100;
  const bool saved = PlanSave(newPlan, ui);
  setFileFaultHook({});
  EXPECT_FALSE(saved);
  QStringList aside;
  for (const auto& [name, bytes] : folderFiles(dir))
    if (bytes == oldSet.at(QStringLiteral("AB.M1")) && name != QStringLiteral("AB.M1")) aside << dir.host(name);
  ASSERT_EQ(aside.size(), 1);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, QStringLiteral("平面図を保存できませんでした。作図は続けられます。\r\n"
                                                 "保存場所とファイル名を確かめて、もう一度保存して下さい。\r\n"
                                                 "元のファイルは次の名前で残っています。\r\n") +
                                      aside[0]);
}

// A save, a first save and a deletion held past the writer's bound (ten
// minutes on its own clock: a laptop suspended half way, a share that
// stalls): nine minutes in, each is made; eleven, each is told in one box
// that it took too long and was not made, the folder as it was, to be tried
// again; never as an I/O error, and the save adds no words of a file or a
// place to check.
TEST_F(InterruptedSave, AWriterPastItsBoundIsToldItTookTooLongAndNothingChanged) {
  enum class Writer { Save, FirstSave, Deletion };
  const struct {
    const char* name;
    Writer writer;
    const char* told;  // the box of one past its bound, %1 the folder
  } cases[] = {
      {"a save", Writer::Save, "平面図 AB の保存は、時間がかかりすぎたため、できませんでした。フォルダ %1 のファイルは元のままです。"
                               "もう一度やり直して下さい。作図は続けられます。"},
      {"a first save", Writer::FirstSave,
       "平面図 AB の保存は、時間がかかりすぎたため、できませんでした。フォルダ %1 のファイルは元のままです。"
       "もう一度やり直して下さい。作図は続けられます。"},
      {"a deletion", Writer::Deletion, "平面図 AB の削除は、時間がかかりすぎたため、できませんでした。フォルダ %1 のファイルは元のままです。"
                                       "もう一度やり直して下さい。"},
  };
  for (const auto& c : cases) {
    for (const long long minutes : {9LL, 11LL}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << minutes << " minutes in");
      test::AppEnv env;
      if (c.writer == Writer::FirstSave) {
        // Another plan's files and the index: the first save of AB steps the index aside.
        AppState cd = oldPlan;
        cd.DataDir[1] = env.dir.stored();
        cd.PlanName = QStringLiteral("CD");
        cd.ReqMode = 100;
        sample::AnsweringUi quiet;
        ASSERT_TRUE(PlanSave(cd, quiet, std::chrono::seconds(20)));
      } else {
        put(env.dir, oldSet);
      }
      const Files before = folderFiles(env.dir);
      std::unique_ptr<PlanFileForm> form;
      if (c.writer == Writer::Deletion) {
        env.st.CurStage = 99;
        form = std::make_unique<PlanFileForm>(env.st, env.frame, env.ui);
        form->load();
        ASSERT_EQ(form->rows[0].name.trimmed(), QStringLiteral("AB"));
      }
      env.ui.boxes.clear();
      env.ui.answers = {mb::Ok};
      // The writer's clock as it begins its note, then `minutes` later.
      int asked = 0;
      setWriterClockHook([&] { return asked++ == 0 ? 0LL : minutes * 60 * 1000000000LL; });
      bool made = false;
      if (c.writer == Writer::Deletion) {
        form->remove();
        made = !folderFiles(env.dir).count(QStringLiteral("AB.M1"));
      } else {
        made = save(newPlan, env.dir, env.ui);
      }
      setWriterClockHook({});
      ASSERT_GT(asked, 1) << "the writer never looked at its clock";
      QStringList texts;
      for (const test::ShownBox& b : env.ui.boxes) texts << b.text;
      if (minutes < 10) {
        EXPECT_TRUE(made);
        EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("時間がかかりすぎた"))) << texts.join(u'\n').toStdString();
        continue;
      }
      EXPECT_FALSE(made);
      EXPECT_EQ(folderFiles(env.dir), before) << names(folderFiles(env.dir)).toStdString();
      // The deletion's question first; then this box alone.
      ASSERT_FALSE(texts.isEmpty());
      EXPECT_EQ(texts.back(), QString::fromUtf8(c.told).arg(QFileInfo(env.dir.host()).canonicalFilePath()));
      EXPECT_EQ(texts.size(), c.writer == Writer::Deletion ? 2 : 1) << texts.join(u'\n').toStdString();
    }
  }
}

// The load's undo of another host's first save of AB cut short (after
// はい), held past its bound before it takes the drawing back: it stops, and
// the set is no whole one. The load says it could not be put back and why,
// and opens nothing of it; its note stays, and the next opener goes on.
namespace {

// A first save of AB cut short by its writer of `host` (process 4242): its
// drawing and roof in, its panels not yet, the index stepped aside.
void putCutFirstSave(const test::TempDir& dir, const Files& oldSet, const Files& newSet, const QByteArray& host) {
  const QString notes = QLatin1String(NotesDir);
  for (const char* n : {"AB.M1", "AB.M2"}) dir.write(QLatin1String(n), newSet.at(QLatin1String(n)));
  dir.write(QStringLiteral("AB.CGK.new-LLLLLL"), newSet.at(QStringLiteral("AB.CGK")));
  dir.write(IdxFileName, newSet.at(IdxFileName));
  dir.write(IdxFileName + QStringLiteral(".old-LLLLLL"), oldSet.at(IdxFileName));
  QDir().mkpath(dir.host(notes));
  const QByteArray note =
      test::noteText(4242, host, {{false, "AB.M1"}, {false, "AB.M2"}, {false, "AB.CGK"}, {true, "MPLNDAT.IDX"}});
  dir.write(notes + QStringLiteral("/set-LLLLLL"), note);
  dir.write(notes + QStringLiteral("/aside-LLLLLL"), note);
}

}  // namespace

TEST_F(InterruptedSave, AnUndoPastItsBoundIsToldNotWholeAndTheLoadOpensNothing) {
  test::TempDir dir;
  const QString notes = QLatin1String(NotesDir);
  putCutFirstSave(dir, oldSet, newSet, "pc-b");
  test::ScriptedUi ui;
  ui.answers = {mb::Yes};
  int asked = 0;
  setWriterClockHook([&] { return asked++ == 0 ? 0LL : 11 * 60 * 1000000000LL; });
  const bool loaded = load(dir, ui);
  setWriterClockHook({});
  ASSERT_GT(asked, 1) << "the undo never looked at its clock";
  EXPECT_FALSE(loaded);
  QStringList texts;
  for (const test::ShownBox& b : ui.boxes) texts << b.text;
  ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("前回の保存が途中で止まった平面図 AB を元に戻せませんでした。\r\n"
                                     "元に戻すのに時間がかかりすぎたため、途中でやめました。次にこのフォルダを開いたときに、"
                                     "続きを元に戻します。"));
  EXPECT_TRUE(dir.exists(notes + QStringLiteral("/undo-LLLLLL")));
  // The next opener finishes the undo.
  (void)restoreFileSets(dir.stored(), std::chrono::milliseconds(0));
  EXPECT_FALSE(dir.exists(notes + QStringLiteral("/undo-LLLLLL")));
  EXPECT_FALSE(dir.exists(QStringLiteral("AB.M1")));
  EXPECT_EQ(dir.read(IdxFileName), oldSet.at(IdxFileName));
}

// The same first save of this host's writer, gone, whose drawing the undo
// cannot take (the host refuses its rename and its removal): the set is no
// whole one, and the load says so and opens nothing of it.
TEST_F(InterruptedSave, ASetWithANewFileTheUndoCouldNotTakeIsNeverOpened) {
  test::TempDir dir;
  putCutFirstSave(dir, oldSet, newSet, test::hostName());
  setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
  setFileFaultHook([&](FileOp op, const QString& host) {
    return host.endsWith(QStringLiteral("/AB.M1")) && (op == FileOp::Rename || op == FileOp::Remove) ? EPERM : 0;
  });
  test::ScriptedUi ui;
  const bool loaded = load(dir, ui);
  setFileFaultHook({});
  setProcessCheckHook({});
  EXPECT_FALSE(loaded);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("前回の保存が途中で止まった平面図 AB を元に戻せませんでした。\r\n"
                                             "次の新しいファイルは取り除けなかったため、そのまま残っています。\r\n%1")
                                  .arg(QFileInfo(dir.host()).canonicalFilePath() + QStringLiteral("/AB.M1")));
}

// The restore itself, killed before each of its own host steps, leaves a
// folder that the next load makes whole: the old plan, byte for byte.
TEST_F(InterruptedSave, ARestoreKilledAtAnyStepIsFinishedByTheNextLoad) {
  const int half = halfMovedStep();
  for (int m = 1;; ++m) {
    SCOPED_TRACE(testing::Message() << "restore killed before step " << m);
    test::TempDir dir;
    put(dir, oldSet);
    ASSERT_EQ(saveKilledBefore(half, dir), test::ChildEnd::Killed);
    const test::ChildEnd end = test::runKilledBeforeStep(m, [&] {
      test::ScriptedUi ui;
      if (!load(dir, ui)) throw 1;
    });
    ASSERT_NE(end, test::ChildEnd::Failed);
    test::ScriptedUi ui;
    EXPECT_TRUE(load(dir, ui));
    EXPECT_TRUE(folderFiles(dir) == oldSet) << names(folderFiles(dir)).toStdString();
    if (end == test::ChildEnd::Finished) break;
  }
}

// Two sets left half moved in one folder: each is told, and the folder
// counts as whole only when every one of them was made whole, the one found
// last included.
TEST_F(InterruptedSave, EverySetOfAFolderIsAnsweredFor) {
  // Two sets killed half moved, each in a folder of its own, then put in one.
  test::TempDir dir, other;
  auto halfMoved = [](const test::TempDir& d, const QString& first, const QString& second) {
    for (int n = 1; n < 100; ++n) {
      QDir(d.host()).removeRecursively();
      QDir().mkpath(d.host());
      d.write(first, "old 1");
      d.write(second, "old 2");
      const test::ChildEnd end = test::runKilledBeforeStep(n, [&] {
        writeFilesAtomic({{d.stored() + first, "new 1"}, {d.stored() + second, "new 2"}});
      });
      if (end != test::ChildEnd::Killed) break;
      if (d.read(first) == "new 1" && (!d.exists(second) || d.read(second) == "old 2")) return true;
    }
    return false;
  };
  ASSERT_TRUE(halfMoved(dir, QStringLiteral("A1"), QStringLiteral("A2")));
  ASSERT_TRUE(halfMoved(other, QStringLiteral("B1"), QStringLiteral("B2")));
  const QString notes = QString::fromLatin1(NotesDir);
  const QString noteA = QDir(dir.host(notes)).entryList({QStringLiteral("set-*")}, QDir::Files | QDir::Hidden).value(0);
  const QString noteB = QDir(other.host(notes)).entryList({QStringLiteral("set-*")}, QDir::Files | QDir::Hidden).value(0);
  ASSERT_FALSE(noteA.isEmpty() || noteB.isEmpty() || noteA == noteB);
  for (const QString& name : QDir(other.host()).entryList(QDir::Files | QDir::Hidden))
    if (name != QLatin1String(FolderLockName)) {
      ASSERT_TRUE(QFile::rename(other.host(name), dir.host(name)));
    }
  ASSERT_TRUE(QFile::rename(other.host(notes + u'/' + noteB), dir.host(notes + u'/' + noteB)));
  // The set whose note comes first cannot have its old file back; the other,
  // found last, can.
  const bool aFirst = noteA < noteB;
  const QString stuck = aFirst ? QStringLiteral("A") : QStringLiteral("B");
  const QString fine = aFirst ? QStringLiteral("B") : QStringLiteral("A");
  setFileFaultHook([&](FileOp op, const QString& host) {
    return op == FileOp::Rename && QFileInfo(host).fileName().startsWith(stuck + u'1') ? EIO : 0;
  });
  test::ScriptedUi ui;
  ToldNotes told;
  const bool whole = restorePlanFolder(dir.stored(), ui, told, QStringLiteral("ファイル選択"));
  setFileFaultHook({});
  EXPECT_FALSE(whole);
  ASSERT_EQ(ui.boxes.size(), 2u);
  auto pair = [](const QString& set) { return set + u'1' + QStringLiteral("、") + set + u'2'; };
  EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("前回の保存が途中で止まった%1 を元に戻せませんでした。").arg(pair(stuck))))
      << ui.boxes[0].text.toStdString();
  EXPECT_EQ(ui.boxes[1].text, QStringLiteral("前回の保存が途中で止まっていたため、%1 を保存前の状態に戻しました。").arg(pair(fine)));
  EXPECT_EQ(dir.read(fine + u'1'), "old 1");
}

// A first save of CD cut short once its drawing was in: the next opener
// takes the new CD.M1 away. Where the host lets it neither be moved nor
// removed, the box names it as the new file it is, never as an old one
// kept; on a host that moves it by no rename that keeps a file in place
// (the undo then judges it where it lies), it goes and the note with it.
TEST_F(InterruptedSave, ANewFileAnUndoCannotTakeIsToldAsNew) {
  for (const bool removable : {false, true}) {
    SCOPED_TRACE(removable ? "removable where it lies" : "neither moved nor removed");
    test::TempDir dir;
    const QString notes = QString::fromLatin1(NotesDir);
    dir.write(QStringLiteral("CD.M1"), "new 1");
    dir.write(QStringLiteral("CD.M2.new-LLLLLL"), "new 2");
    QDir().mkpath(dir.host(notes));
    dir.write(notes + QStringLiteral("/set-LLLLLL"), test::noteText(4242, test::hostName(), {{false, "CD.M1"}, {false, "CD.M2"}}));
    setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (!host.endsWith(QStringLiteral("/CD.M1"))) return 0;
      return op == FileOp::Rename || (op == FileOp::Remove && !removable) ? EPERM : 0;
    });
    test::ScriptedUi ui;
    ToldNotes told;
    const bool whole = restorePlanFolder(dir.stored(), ui, told, QStringLiteral("ファイル選択"));
    setFileFaultHook({});
    setProcessCheckHook({});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(whole, removable);
    if (removable) {
      EXPECT_EQ(ui.boxes[0].text, QStringLiteral("前回の保存が途中で止まっていたため、平面図 CD を保存前の状態に戻しました。"));
      EXPECT_FALSE(dir.exists(QStringLiteral("CD.M1")));
      EXPECT_FALSE(dir.exists(notes));
    } else {
      EXPECT_EQ(ui.boxes[0].text, QStringLiteral("前回の保存が途中で止まった平面図 CD を元に戻せませんでした。\r\n"
                                                 "次の新しいファイルは取り除けなかったため、そのまま残っています。\r\n%1")
                                      .arg(QFileInfo(dir.host()).canonicalFilePath() + QStringLiteral("/CD.M1")));
      EXPECT_EQ(dir.read(QStringLiteral("CD.M1")), "new 1");
    }
    EXPECT_FALSE(dir.exists(QStringLiteral("CD.M2.new-LLLLLL")));
  }
}

// A first save of a new plan CD beside AB, killed before each of its steps
// on a host with neither hard links nor a rename that refuses to replace
// (a FUSE mount, a share): the next load of AB finishes or undoes it (a new
// file taken back by a plain rename into its free new name), tells no new
// file as an old one kept, and opens AB; a save of AB then goes through, and
// the folder holds AB and the whole of CD or none of it, and no note.
TEST_F(InterruptedSave, AFirstSaveCutShortOnAHostWithoutLinksIsMadeWholeAndThePlansOpen) {
  AppState cd = newPlan;
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    test::TempDir dir;
    put(dir, oldSet);
    const test::OldHostFolder host(dir.host(), test::NoLinksHostLacks);
    const test::ChildEnd end = test::runKilledBeforeStep(n, [&] {
      sample::AnsweringUi ui;
      cd.DataDir[1] = dir.stored();
      cd.PlanName = QStringLiteral("CD");
      cd.ReqMode = 100;
      if (!PlanSave(cd, ui, std::chrono::seconds(20))) throw 1;
    });
    ASSERT_NE(end, test::ChildEnd::Failed);
    // A note cut short before its bytes is asked about (no unnamed files
    // here): its save is over.
    test::ScriptedUi ui;
    ui.answers = {mb::Yes, mb::Ok};
    EXPECT_TRUE(load(dir, ui));
    for (const test::ShownBox& b : ui.boxes) {
      EXPECT_FALSE(b.text.contains(QStringLiteral("元のファイルは次の名前で残っています"))) << b.text.toStdString();
      EXPECT_FALSE(b.text.contains(QStringLiteral("戻せませんでした"))) << b.text.toStdString();
    }
    AppState ab = oldPlan;
    test::ScriptedUi saving;
    EXPECT_TRUE(save(ab, dir, saving));
    for (const test::ShownBox& b : saving.boxes) ADD_FAILURE() << b.text.toStdString();
    const Files now = folderFiles(dir);
    EXPECT_FALSE(dir.exists(QLatin1String(NotesDir))) << names(now).toStdString();
    int cdFiles = 0;
    for (const char* f : {"CD.M1", "CD.M2", "CD.CGK"}) cdFiles += int(now.count(QLatin1String(f)));
    EXPECT_TRUE(cdFiles == 0 || cdFiles == 3) << names(now).toStdString();
    EXPECT_EQ(idxListsPlan(dir.stored(), idxKey(QStringLiteral("CD"))), cdFiles == 3) << names(now).toStdString();
    for (const char* f : {"AB.M1", "AB.M2", "AB.CGK"}) EXPECT_EQ(now.count(QLatin1String(f)), 1u) << f;
    if (end == test::ChildEnd::Finished) break;
    ++kills;
    ASSERT_LT(n, 200);
  }
  EXPECT_GT(kills, 5);
}

// A note the restore leaves alone is told once, naming it and its folder,
// and the plan beside it still opens.
TEST_F(InterruptedSave, ANoteLeftAloneIsToldAndThePlanOpens) {
  test::TempDir dir;
  put(dir, oldSet);
  const QString notes = QString::fromLatin1(NotesDir);
  dir.write(notes + QStringLiteral("/set-AAAAAA"), "not a note of ours\n");
  test::ScriptedUi ui;
  EXPECT_TRUE(load(dir, ui));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("フォルダ %1 の保存記録 set-AAAAAA は、壊れているか、このフォルダのファイルだけを指していないため、"
                                             "そのままにしました。")
                                  .arg(dir.host(notes)));
  EXPECT_EQ(dir.read(notes + QStringLiteral("/set-AAAAAA")), "not a note of ours\n");
}

// A note the restore leaves alone stops what it must, in words of its own
// and with OK only: every save (which note, which files, that the folder
// takes no save until they are looked at; no error box nor the save's
// generic box after it), and, when its writer may still be at work (here
// without real locks), the load and the deletion too,
// which say the plan was not read or deleted and why. A damaged note lets
// the load go on unless its set had begun to move the plan's files (then
// the box names the plan); the deletion, a set as the save is, it stops.
TEST_F(InterruptedSave, ANoteLeftAloneStopsWhatItMustInItsOwnWords) {
  const QString notes = QString::fromLatin1(NotesDir);
  const struct Case {
    const char* name;
    std::function<void(const test::TempDir&)> make;
    bool locks, stopsLoad;
    QString note, files;  // what the save's box names
  } cases[] = {
      {"a damaged note", [&](const test::TempDir& d) { d.write(notes + QStringLiteral("/set-AAAAAA"), "not a note of ours\n"); },
       true, false, QStringLiteral("set-AAAAAA"), QStringLiteral("不明")},
      {"a notes folder that is a file", [&](const test::TempDir& d) { d.write(notes, "a file"); }, true, false, notes,
       QStringLiteral("不明")},
      {"a writer here that may be at work",
       [&](const test::TempDir& d) {
         d.write(notes + QStringLiteral("/set-BBBBBB"), test::noteText(::getppid(), test::hostName(), {{true, "AB.M1"}, {true, "AB.M2"}}));
       },
       false, true, QStringLiteral("set-BBBBBB"), QStringLiteral("AB.M1、AB.M2")},
      // Its last line spoiled, though it had moved the new drawing in and
      // the old one aside: AB would load torn.
      {"a damaged note that half moved AB",
       [&](const test::TempDir& d) {
         QByteArray note = test::noteText(4242, test::hostName(), {{true, "AB.M1"}, {true, "AB.M2"}, {true, "MPLNDAT.IDX"}});
         note.chop(3);
         d.write(notes + QStringLiteral("/set-CCCCCC"), note + "xx\n");
         d.write(QStringLiteral("AB.M1.old-CCCCCC"), oldSet.at(QStringLiteral("AB.M1")));
         d.write(QStringLiteral("AB.M1"), newSet.at(QStringLiteral("AB.M1")));
       },
       true, true, QStringLiteral("set-CCCCCC"), QStringLiteral("AB.M1、AB.M2、MPLNDAT.IDX")},
      // The same note before its set moved anything: AB is whole and opens.
      {"a damaged note that names AB but moved none of its files",
       [&](const test::TempDir& d) {
         QByteArray note = test::noteText(4242, test::hostName(), {{true, "AB.M1"}, {true, "AB.M2"}, {true, "MPLNDAT.IDX"}});
         note.chop(3);
         d.write(notes + QStringLiteral("/set-DDDDDD"), note + "xx\n");
       },
       true, false, QStringLiteral("set-DDDDDD"), QStringLiteral("AB.M1、AB.M2、MPLNDAT.IDX")},
  };
  auto noLocks = [](bool locks) {
    if (!locks) setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
  };
  // The folder's files; a lock file left by the stand-in for a file system
  // without locks (it fails the unlock too) is none of the use's doing.
  auto filesOf = [](const test::TempDir& dir) {
    Files f = folderFiles(dir);
    f.erase(QLatin1String(FolderLockName));
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checkStop = [&](const test::ScriptedUi& ui, const QString& ending) {
      ASSERT_FALSE(ui.boxes.empty());
      EXPECT_TRUE(ui.boxes.back().text.endsWith(ending)) << ui.boxes.back().text.toStdString();
      EXPECT_TRUE(ui.boxes.back().text.contains(c.note)) << ui.boxes.back().text.toStdString();
      EXPECT_EQ(ui.boxes.back().style, mb::Exclamation + mb::OkOnly);
    };
    {
      SCOPED_TRACE("load");
      test::TempDir dir;
      put(dir, oldSet);
      c.make(dir);
      const Files before = filesOf(dir);
      test::ScriptedUi ui;
      noLocks(c.locks);
      const bool loaded = load(dir, ui);
      setFileFaultHook({});
      EXPECT_EQ(loaded, !c.stopsLoad);
      EXPECT_EQ(ui.boxes.size(), 1u);
      if (c.stopsLoad) checkStop(ui, QStringLiteral("\r\n平面図 AB は読み込めませんでした。"));
      EXPECT_TRUE(filesOf(dir) == before);
    }
    {
      SCOPED_TRACE("save");
      test::TempDir dir;
      put(dir, oldSet);
      c.make(dir);
      const Files before = filesOf(dir);
      test::ScriptedUi ui;
      newPlan.DataDir[1] = dir.stored();
      newPlan.PlanName = QStringLiteral("AB");
      newPlan.ReqMode = 100;
      noLocks(c.locks);
      const bool saved = PlanSave(newPlan, ui);
      setFileFaultHook({});
      EXPECT_FALSE(saved);
      ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxes.back().text.toStdString();
      checkStop(ui, QStringLiteral("\r\nこのフォルダには、保存記録とそのファイルを確かめて取り除くまで保存できません。"));
      EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("保存先フォルダ %1 に前回の保存の記録が残っているため、平面図 AB を保存できませんでした。")
                                                  .arg(hostPath(dir.stored()))));
      EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("(ファイル %1)").arg(c.files))) << ui.boxes[0].text.toStdString();
      EXPECT_TRUE(filesOf(dir) == before);
    }
    {
      SCOPED_TRACE("deletion");
      test::AppEnv env;
      put(env.dir, oldSet);
      c.make(env.dir);
      env.st.CurStage = 99;
      noLocks(c.locks);
      PlanFileForm form(env.st, env.frame, env.ui);
      form.load();
      ASSERT_EQ(form.rows[0].name.trimmed(), QStringLiteral("AB"));
      // The list shows AB: the box of a note that holds it back names it,
      // as the load refuses it; one that does not, does not.
      bool named = false;
      for (const test::ShownBox& b : env.ui.boxes)
        named = named || b.text.endsWith(QStringLiteral("\r\n平面図 AB は、この記録が確かめられるまで読み込めません。"));
      EXPECT_EQ(named, c.stopsLoad);
      env.ui.answers = {mb::Ok};
      form.remove();
      setFileFaultHook({});
      // A deletion is a set: every note left alone stops it, as a save.
      EXPECT_TRUE(env.dir.exists(QStringLiteral("AB.M1")));
      checkStop(env.ui, QStringLiteral("\r\n平面図 AB は削除できませんでした。"));
    }
  }
}

// A save of AB cut short half moved on another host (the note names
// `pc-a`), in a folder that also holds the plan CD. Nothing tells the user
// to take the note away (by hand that left a mix of the two saves, an
// empty list and the files aside for good). The load of CD goes on; the
// load of AB, and a save (it rewrites the index), ask whether the save on
// pc-a is over, naming the host, the plan and the note's time, いいえ the
// default: いいえ leaves the folder as it is; はい restores it here, under
// the lock, with the usual box, and AB opens whole as it was, CD listed.
TEST_F(InterruptedSave, ASaveCutShortOnAnotherHostIsRestoredOnceTheUserSaysItIsOver) {
  const QString notes = QString::fromLatin1(NotesDir);
  auto saveAs = [](AppState& st, const test::TempDir& d, const QString& name, UiPort& ui) {
    st.DataDir[1] = d.stored();
    st.PlanName = name;
    st.ReqMode = 100;
    return PlanSave(st, ui);
  };
  // The old AB and CD; then the new AB's save killed half moved.
  Files before;
  test::TempDir dir;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 1000) << "no kill left the plan half moved";
    QDir(dir.host()).removeRecursively();
    QDir().mkpath(dir.host());
    put(dir, oldSet);
    sample::AnsweringUi any;
    ASSERT_TRUE(saveAs(oldPlan, dir, QStringLiteral("CD"), any));
    before = folderFiles(dir);
    before.erase(QLatin1String(FolderLockName));
    ASSERT_EQ(saveKilledBefore(n, dir), test::ChildEnd::Killed);
    const Files left = planSetOf(folderFiles(dir));
    if (left.count(QStringLiteral("AB.M1")) && left.at(QStringLiteral("AB.M1")) == newSet.at(QStringLiteral("AB.M1")) &&
        !left.count(IdxFileName))
      break;
  }
  // The note as pc-a's writer would have left it.
  const QString noteName = QDir(dir.host(notes)).entryList({QStringLiteral("set-*")}, QDir::Files | QDir::Hidden).value(0);
  ASSERT_TRUE(noteName.startsWith(QStringLiteral("set-")));
  const QString note = notes + u'/' + noteName;
  QList<QByteArray> lines = dir.read(note).split('\n');
  QList<QByteArray> writer = lines[1].split(' ');
  writer[2] = "pc-a";
  lines[1] = writer.join(' ');
  QByteArray text = lines.mid(0, lines.size() - 2).join('\n') + '\n';
  text += "end " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32) + '\n';
  dir.write(note, text);
  // The folder's files; the lock file the killed save left is none of them.
  auto filesOf = [&] {
    Files f = folderFiles(dir);
    f.erase(QLatin1String(FolderLockName));
    return f;
  };
  const Files cut = filesOf();
  const QString time = QFileInfo(dir.host(note)).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  auto isQuestion = [](const test::ShownBox& b) { return b.style == mb::Question + mb::YesNo + mb::DefaultButton2; };
  auto checkQuestion = [&](const test::ScriptedUi& ui) {
    ASSERT_FALSE(ui.boxes.empty());
    const test::ShownBox& q = ui.boxes[0];
    EXPECT_TRUE(isQuestion(q));
    for (const QString& w : {QStringLiteral("ホスト pc-a"), QStringLiteral("平面図 AB"), time})
      EXPECT_TRUE(q.text.contains(w)) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains(QStringLiteral("ホスト pc-a での保存は終わっていますか。"))) << q.text.toStdString();
  };
  auto noRemovalAdvice = [](const test::ScriptedUi& ui) {
    for (const test::ShownBox& b : ui.boxes) EXPECT_FALSE(b.text.contains(QStringLiteral("取り除"))) << b.text.toStdString();
  };
  {
    SCOPED_TRACE("the load of CD, a plan the note does not name");
    AppState st;
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
    st.PlanName = QStringLiteral("CD");
    test::ScriptedUi ui;
    EXPECT_TRUE(PlanLoad(st, ui));
    EXPECT_EQ(st.PlanElemCnt(1), oldPlan.PlanElemCnt(1));
    for (const test::ShownBox& b : ui.boxes) EXPECT_FALSE(isQuestion(b)) << b.text.toStdString();
    noRemovalAdvice(ui);
    EXPECT_TRUE(filesOf() == cut);
  }
  // What the note blocks, answered いいえ: the question alone, nothing changed.
  const std::pair<const char*, std::function<bool(test::ScriptedUi&)>> refused[] = {
      {"the load of AB", [&](test::ScriptedUi& ui) { return load(dir, ui); }},
      {"the save of a new plan EF", [&](test::ScriptedUi& ui) { return saveAs(newPlan, dir, QStringLiteral("EF"), ui); }},
  };
  // いいえ: one box says why the plan was not read or saved.
  for (const auto& [what, run] : refused) {
    SCOPED_TRACE(what);
    test::ScriptedUi ui;
    ui.answers = {mb::No};
    EXPECT_FALSE(run(ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    checkQuestion(ui);
    EXPECT_TRUE(ui.boxes[1].text.startsWith(QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、平面図 ")))
        << ui.boxes[1].text.toStdString();
    EXPECT_EQ(ui.boxes[1].style, mb::Exclamation + mb::OkOnly);
    EXPECT_TRUE(filesOf() == cut);
  }
  // The index lies aside: after いいえ the list and the command line take
  // CD from the index as it stood before pc-a's save; AB, which the note
  // names, is listed as it stood and not opened, and the box says why.
  {
    SCOPED_TRACE("the plan list, answered いいえ");
    ASSERT_FALSE(dir.exists(IdxFileName));
    ListAnsweredNo list(dir);
    test::ScriptedUi& ui = list.ui;
    PlanFileForm& form = list.form;
    ASSERT_EQ(ui.boxes.size(), 1u);
    checkQuestion(ui);
    EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("ほかの平面図は読み込めます。"))) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(form.Label18, QStringLiteral("2"));
    EXPECT_EQ(form.rows[0].name.trimmed() + u' ' + form.rows[1].name.trimmed(), QStringLiteral("AB CD"));
    EXPECT_EQ(form.rows[0].module, QStringLiteral("910mm"));
    EXPECT_EQ(form.rows[1].module, QStringLiteral("910mm"));
    EXPECT_TRUE(filesOf() == cut);
  }
  for (const char* plan : {"CD", "AB"}) {
    SCOPED_TRACE(testing::Message() << "the command line of " << plan << ", answered いいえ");
    AppState st;
    st.AppDir = appDir();
    initPlanTables(st);
    MainFrame frame;
    test::ScriptedUi ui;
    ui.answers = {mb::No};
    const bool cd = QLatin1String(plan) == QLatin1String("CD");
    EXPECT_EQ(takeCommandLinePlan(st, frame, ui, dir.host(QLatin1String(plan))), cd);
    ASSERT_EQ(ui.boxes.size(), cd ? 1u : 2u);
    checkQuestion(ui);
    if (cd) {
      EXPECT_EQ(st.PlanName, QStringLiteral("CD"));
    } else {
      EXPECT_EQ(ui.boxes[1].text, QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、平面図 AB は読み込めませんでした。"));
    }
    EXPECT_TRUE(filesOf() == cut);
  }
  {
    SCOPED_TRACE("the load of AB, answered はい");
    test::ScriptedUi ui;
    ui.answers = {mb::Yes};
    EXPECT_TRUE(load(dir, ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    checkQuestion(ui);
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。"));
    noRemovalAdvice(ui);
    // The set's record stays while pc-a's writer may yet step a file aside
    // late (until past the bound that writer keeps); nothing lies aside.
    // Past it, the next opener drops it.
    Files now = filesOf();
    const QString record = QStringLiteral("aside-") + noteName.right(6);
    EXPECT_EQ(QDir(dir.host(notes)).entryList(QDir::Files | QDir::Hidden), QStringList{record});
    now.erase(notes);
    EXPECT_EQ(names(now), names(before));
    EXPECT_TRUE(now == before);
    {
      const QByteArray path = QFile::encodeName(dir.host(notes + u'/' + record));
      struct stat st {};
      ASSERT_EQ(::lstat(path.constData(), &st), 0);
      const timespec past[2] = {{st.st_mtime - 2 * 3600, 0}, {st.st_mtime - 2 * 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), past, AT_SYMLINK_NOFOLLOW), 0);
    }
    {
      AppState st;
      st.AppDir = appDir();
      initPlanTables(st);
      st.DataDir[1] = dir.stored();
      st.CurStage = 99;
      MainFrame frame;
      test::ScriptedUi next;
      PlanFileForm form(st, frame, next);
      form.load();
      EXPECT_TRUE(next.boxes.empty());
      EXPECT_EQ(form.rows[0].name.trimmed() + u' ' + form.rows[1].name.trimmed(), QStringLiteral("AB CD"));
    }
    EXPECT_TRUE(filesOf() == before) << names(filesOf()).toStdString();
  }
}

// A deletion of AB (the index rewritten, its files removed) is one set: a
// power loss at any instant or a kill before any step leaves, for the next
// opener of the folder, the whole plan or none of it (not listed and no
// file of it), nothing of the set left behind, and a box when the opener
// had to finish or undo it. A removal that fails names its file.
TEST_F(InterruptedSave, ADeletionCutShortLeavesTheWholePlanOrNone) {
  // AB with files of its 3D settings and its lists, beside CD.
  auto lay = [&](const test::TempDir& d) {
    put(d, oldSet);
    for (const char* ext : {".CGD", ".CGT", ".S3", ".S4"}) d.write(QStringLiteral("AB") + QLatin1String(ext), ext);
    sample::AnsweringUi any;
    oldPlan.DataDir[1] = d.stored();
    oldPlan.PlanName = QStringLiteral("CD");
    oldPlan.ReqMode = 100;
    ASSERT_TRUE(PlanSave(oldPlan, any));
  };
  auto filesOf = [](const test::TempDir& d) {
    Files f = folderFiles(d);
    f.erase(QLatin1String(FolderLockName));
    return f;
  };
  auto deleteAB = [](const test::TempDir& d) {
    test::AppEnv env;
    env.st.DataDir[1] = d.stored();
    env.st.CurStage = 99;
    PlanFileForm form(env.st, env.frame, env.ui);
    form.load();
    if (form.rows[0].name.trimmed() != QStringLiteral("AB")) throw 1;
    form.clickRow(0);
    env.ui.answers = {mb::Ok};
    form.remove();
  };
  test::TempDir ref;
  lay(ref);
  if (HasFatalFailure()) return;
  const Files whole = filesOf(ref);
  deleteAB(ref);
  const Files none = filesOf(ref);
  ASSERT_FALSE(none.count(QStringLiteral("AB.M1")) || none.count(QStringLiteral("AB.CGD")));
  ASSERT_NE(none.at(IdxFileName), whole.at(IdxFileName));
  // Opens the folder as the plan list does: whole or none, and told when it
  // was neither.
  auto check = [&](const test::TempDir& d, const QString& what) {
    // What the plan's files were; a note, or a new file not in yet, that
    // changed none of them goes untold.
    Files found = filesOf(d);
    found.erase(QLatin1String(NotesDir));
    std::erase_if(found, [](const auto& f) { return f.first.contains(QStringLiteral(".new-")); });
    test::ScriptedUi ui;
    ToldNotes told;
    EXPECT_TRUE(restorePlanFolder(d.stored(), ui, told, QStringLiteral("ファイル選択")));
    const Files after = filesOf(d);
    const bool right = (after == whole || after == none) && (found == after ? ui.boxes.empty() : ui.boxes.size() == 1);
    if (!right) {
      ADD_FAILURE() << what.toStdString() << ": left " << names(found).toStdString() << "; opened as "
                    << names(after).toStdString() << ", boxes " << ui.boxes.size();
    }
    if (ui.boxes.size() == 1) {
      EXPECT_EQ(ui.boxes[0].text, after == none ? QStringLiteral("前回の削除が途中で止まっていたため、平面図 AB の削除を仕上げました。")
                                                : QStringLiteral("前回の削除が途中で止まっていたため、平面図 AB を削除前の状態に戻しました。"));
    }
    return right;
  };
  {
    SCOPED_TRACE("power lost");
    test::TempDir dir;
    lay(dir);
    test::CrashRecorder rec(dir.host());
    rec.start();
    deleteAB(dir);
    rec.stop();
    const std::vector<test::CrashRecorder::State> states = rec.states();
    ASSERT_FALSE(states.empty()) << "too many changes left unsynced at once";
    int torn = 0;
    for (const test::CrashRecorder::State& s : states) {
      test::TempDir lost;
      test::CrashRecorder::build(s, lost.host());
      QStringList what;
      for (const auto& [path, bytes] : s) what << path;
      if (!check(lost, what.join(u' ')) && ++torn > 3) break;
    }
    EXPECT_EQ(torn, 0) << "of " << states.size() << " states";
  }
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    test::TempDir dir;
    lay(dir);
    const test::ChildEnd end = test::runKilledBeforeStep(n, [&] { deleteAB(dir); });
    ASSERT_NE(end, test::ChildEnd::Failed);
    if (!check(dir, QStringLiteral("killed")) || end == test::ChildEnd::Finished) break;
  }
  {
    SCOPED_TRACE("a file that cannot be removed");
    test::AppEnv env;
    lay(env.dir);
    const Files before = filesOf(env.dir);
    setFileFaultHook([](FileOp op, const QString& h) { return op == FileOp::Rename && h.endsWith(QStringLiteral("/AB.CGT")) ? EPERM : 0; });
    env.st.CurStage = 99;
    PlanFileForm form(env.st, env.frame, env.ui);
    form.load();
    form.clickRow(0);
    env.ui.answers = {mb::Ok, mb::Cancel};
    form.remove();
    setFileFaultHook({});
    EXPECT_TRUE(filesOf(env.dir) == before);
    ASSERT_FALSE(env.ui.boxes.empty());
    EXPECT_TRUE(env.ui.boxes.back().text.contains(env.dir.host(QStringLiteral("AB.CGT")))) << env.ui.boxes.back().text.toStdString();
  }
}

// Files by a plan's name that no plan owns (left by a deletion of an older
// program, cut short) go with the first save of a new plan of that name, in
// its set: it never opens with the deleted plan's 3D settings or lists. A
// plan whose drawing is there, listed or not, keeps them.
TEST_F(InterruptedSave, ANewPlanNeverTakesOverFilesLeftByADeletedOne) {
  const struct {
    const char* name;
    bool drawingThere;
  } cases[] = {{"left by a deletion", false}, {"an unlisted plan's own", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    for (const char* ext : {".CGD", ".CGT", ".S3", ".S4"}) dir.write(QStringLiteral("AB") + QLatin1String(ext), "deleted plan's");
    if (c.drawingThere) dir.write(QStringLiteral("AB.M1"), oldSet.at(QStringLiteral("AB.M1")));
    ASSERT_TRUE(save(newPlan, dir));
    for (const char* ext : {".CGD", ".CGT", ".S3", ".S4"})
      EXPECT_EQ(dir.exists(QStringLiteral("AB") + QLatin1String(ext)), c.drawingThere) << ext;
    EXPECT_TRUE(planSetOf(folderFiles(dir)) == newSet);
    EXPECT_FALSE(dir.exists(QLatin1String(NotesDir)));
  }
}

// A deletion in a folder that takes no file (read-only media) says so in
// one box naming the folder, after its question; nothing is removed.
TEST_F(InterruptedSave, ADeletionOnReadOnlyMediaNamesTheFolder) {
  test::AppEnv env;
  const auto listed = listOldPlan(env);
  PlanFileForm& form = *listed;
  form.clickRow(0);
  env.ui.answers = {mb::Ok};
  setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Create ? EROFS : 0; });
  form.remove();
  setFileFaultHook({});
  ASSERT_EQ(env.ui.boxes.size(), 2u);
  EXPECT_EQ(env.ui.boxes[1].text, QStringLiteral("フォルダ %1 には書き込みできないため、平面図 AB を削除できませんでした。")
                                      .arg(hostPath(env.dir.stored())));
  EXPECT_TRUE(planSetOf(folderFiles(env.dir)) == oldSet);
}

// A folder sync that fails once every new file of the save is in (the done
// mark's, or the removal's before the note goes): the save is in, and is
// told so, naming the folder, not as a failure; the next save, as this
// copy's own, asks nothing before it replaces it.
TEST_F(InterruptedSave, ASaveInWhoseLastSyncFailsIsToldAsInAndTheNextSaveAsksNothing) {
  // The folder syncs of one save, in order.
  std::vector<QString> syncs;
  {
    test::TempDir dir;
    put(dir, oldSet);
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::SyncFolder) syncs.push_back(host);
      return 0;
    });
    const bool saved = save(newPlan, dir);
    setFileFaultHook({});
    ASSERT_TRUE(saved);
    ASSERT_GE(syncs.size(), 2u);
  }
  // One before every new file is in fails the save, and its box names the
  // folder whose sync failed.
  for (size_t failing = 0; failing + 2 < syncs.size(); ++failing) {
    SCOPED_TRACE(testing::Message() << "sync " << failing + 1 << " of " << syncs.size() << " fails");
    test::TempDir dir;
    put(dir, oldSet);
    AppState mine;
    test::ScriptedUi ui;
    ASSERT_TRUE(loadInto(mine, dir, ui));
    size_t seen = 0;
    QString failed;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op != FileOp::SyncFolder || seen++ != failing) return 0;
      failed = QDir::cleanPath(host);
      return EIO;
    });
    mine.ReqMode = 100;
    ui.answers = {mb::Abort};
    const bool saved = PlanSave(mine, ui);
    setFileFaultHook({});
    EXPECT_FALSE(saved);
    ASSERT_FALSE(failed.isEmpty());
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("\r\n") + failed + QStringLiteral("\r\n")))
        << ui.boxes[0].text.toStdString() << " / " << failed.toStdString();
    EXPECT_TRUE(planSetOf(folderFiles(dir)) == oldSet);
  }
  for (const size_t failing : {syncs.size() - 2, syncs.size() - 1}) {
    SCOPED_TRACE(testing::Message() << "sync " << failing + 1 << " of " << syncs.size() << " fails");
    test::TempDir dir;
    put(dir, oldSet);
    AppState mine;
    test::ScriptedUi ui;
    ASSERT_TRUE(loadInto(mine, dir, ui));
    size_t seen = 0;
    setFileFaultHook([&](FileOp op, const QString&) { return op == FileOp::SyncFolder && seen++ == failing ? EIO : 0; });
    mine.ReqMode = 100;
    const bool saved = PlanSave(mine, ui);
    setFileFaultHook({});
    EXPECT_TRUE(saved);
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The folder named is the one whose sync failed: the notes' for the
    // done mark, the plan's for the removal.
    const QString folder = QFileInfo(dir.host()).canonicalFilePath();
    const bool notes = QDir::cleanPath(syncs[failing]).endsWith(u'/' + QLatin1String(NotesDir));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図 AB を保存しましたが、フォルダ %1 への書き込みを確かめられなかったため、"
                                               "まだディスクに書き込まれていない可能性があります。")
                                    .arg(notes ? folder + u'/' + QLatin1String(NotesDir) : folder));
    const QByteArray m1 = dir.read(QStringLiteral("AB.M1"));
    ui.boxes.clear();
    mine.ReqMode = 100;
    EXPECT_TRUE(PlanSave(mine, ui));
    // Its own save, finished by this restore, is not told again as one cut short.
    for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("AB.M1")), m1);
  }
}

// The done mark fails, and so does the claim of the note to undo the set
// (EIO twice in the notes folder): every new file is in and the note stays,
// so the next opener finishes the set and removes the old files. The save
// says so, naming the folder, and counts as saved: no word of a loss, no old
// file named as kept. Its own next save finishes the set without a word.
TEST_F(InterruptedSave, ASaveWhoseDoneMarkAndUndoBothFailIsToldAsInAndFinishedNext) {
  enum class Next { AnotherCopysLoad, ItsOwnSave };
  for (const Next next : {Next::AnotherCopysLoad, Next::ItsOwnSave}) {
    SCOPED_TRACE(next == Next::AnotherCopysLoad ? "then another copy loads" : "then it saves again");
    test::TempDir dir;
    put(dir, oldSet);
    AppState mine = newPlan;
    int failed = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op != FileOp::Rename || !QFileInfo(host).fileName().startsWith(QLatin1String("set-"))) return 0;
      ++failed;
      return EIO;
    });
    test::ScriptedUi ui;
    const bool saved = save(mine, dir, ui);
    setFileFaultHook({});
    EXPECT_EQ(failed, 2) << "the done mark and the claim";
    EXPECT_TRUE(saved);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図 AB を保存しましたが、フォルダ %1 の保存の記録を書き終えられませんでした。"
                                               "新しいファイルは置かれていて、次にこのフォルダを開いたときに平面図 AB の保存が"
                                               "仕上がり、元のファイルはそのとき削除されます。")
                                    .arg(QFileInfo(dir.host()).canonicalFilePath()));
    EXPECT_EQ(ui.boxes[0].style, mb::Exclamation + mb::OkOnly);
    EXPECT_TRUE(planSetOf(folderFiles(dir)) == newSet);
    // What the box said: the next opener finishes the new set; this copy's
    // own save is told nothing of it again.
    ui.boxes.clear();
    if (next == Next::AnotherCopysLoad) {
      EXPECT_TRUE(load(dir, ui));
    } else {
      mine.ReqMode = 100;
      EXPECT_TRUE(PlanSave(mine, ui));
      for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    }
    EXPECT_TRUE(folderFiles(dir) == newSet) << names(folderFiles(dir)).toStdString();
  }
}

// A save whose note another restore undid and removed just before it
// stepped an old file aside, and another copy's save landed meanwhile
// (before that step aside, or at its put back): the folder holds that save
// whole. The writer is told so,
// and that its own save was not made, never that the files are neither.
TEST_F(InterruptedSave, ASaveOvertakenByAnotherSaveAtItsLatePutBackSaysSo) {
  AppState third = oldPlan;
  third.ModuleLen = 1820;
  Files thirdSet;
  {
    test::TempDir ref;
    ASSERT_TRUE(save(third, ref));
    thirdSet = folderFiles(ref);
  }
  ASSERT_TRUE(thirdSet.at(QStringLiteral("AB.M1")) != oldSet.at(QStringLiteral("AB.M1")));
  // Whether the other copy's save lands before this one steps AB.M1 aside
  // (its put back then succeeds, over a folder holding that save) or at its
  // put back (which meets that save's file).
  for (const bool beforeStepAside : {false, true}) {
  SCOPED_TRACE(beforeStepAside ? "the other's save lands before the step aside" : "it lands at the put back");
  test::TempDir dir;
  put(dir, oldSet);
  // This copy loaded what the folder holds, and saves the new plan over it.
  AppState mine = newPlan;
  {
    AppState loaded;
    test::ScriptedUi ui;
    ASSERT_TRUE(loadInto(loaded, dir, ui));
    mine.PlanFilesOf = loaded.PlanFilesOf;
    mine.PlanFilesSeen = loaded.PlanFilesSeen;
    mine.PlanFilesBytes = loaded.PlanFilesBytes;
  }
  int m1Renames = 0;
  bool otherUndid = false, landed = false;
  setFileFaultHook([&](FileOp op, const QString& host) {
    if (op == FileOp::Lock) return ENOLCK;  // a folder whose locks do not reach the other host
    if (op != FileOp::Rename || !host.endsWith(QStringLiteral("/AB.M1"))) return 0;
    if (++m1Renames == 1) {
      // Just before AB.M1 steps aside, the other host's restore runs whole.
      const test::ChildRun other = test::runInChild(20, 1, [&](std::vector<int>& out) {
        setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
        setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
        out[0] = int(restoreFileSets(dir.stored(), std::chrono::milliseconds(0)).size());
      });
      otherUndid = !other.hung && !other.crashed;
      if (beforeStepAside) {
        put(dir, thirdSet);
        landed = true;
      }
    } else if (m1Renames == 2 && !beforeStepAside) {
      // At its put back, another copy's save has landed.
      put(dir, thirdSet);
      landed = true;
    }
    return 0;
  });
  test::ScriptedUi ui;
  const bool saved = save(mine, dir, ui);
  setFileFaultHook({});
  ASSERT_TRUE(otherUndid);
  ASSERT_TRUE(landed);
  EXPECT_FALSE(saved);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("平面図 AB の保存は、その途中でほかのコピーが平面図 AB を保存したため、"
                                             "できませんでした。フォルダ %1 のファイルは、そのコピーが保存したものです。"
                                             "作図は続けられます。")
                                  .arg(QFileInfo(dir.host()).canonicalFilePath()));
  EXPECT_TRUE(planSetOf(folderFiles(dir)) == thirdSet) << names(folderFiles(dir)).toStdString();
  }
}

// Another restore settles this save's note while the save is held up (it
// took the writer for gone, as another host's does once its user said that
// save is over): at the done mark it finished the save, at the last move in
// it undid it. The save says which, plainly, naming the folder, and changes
// nothing more: the folder holds the set the other left. A re-save leaves
// some files byte for byte as they were (the index of the same day, a roof
// or panels not touched; a plan without panels had no ".CGK"): those tell
// neither way. After an undone save, this copy saves again asking nothing:
// the folder holds what it loaded.
TEST_F(InterruptedSave, ASaveWhoseNoteAnotherRestoreSettledSaysSoPlainly) {
  const struct {
    const char* name;
    bool atDoneMark;  // else at the index's move in, the last one
    std::vector<const char*> same;  // files the folder holds as the save writes them
    bool cgk;                       // the folder holds AB.CGK before the save
  } cases[] = {
      {"finished by the other", true, {}, true},
      {"undone by the other", false, {}, true},
      {"a re-save of the same day, finished", true, {"MPLNDAT.IDX"}, true},
      {"a re-save of the same day, undone", false, {"MPLNDAT.IDX"}, true},
      {"a re-save of the drawing alone, undone", false, {"MPLNDAT.IDX", "AB.M2", "AB.CGK"}, true},
      {"a re-save of the drawing alone, finished", true, {"MPLNDAT.IDX", "AB.M2", "AB.CGK"}, true},
      {"a re-save of a plan without panels, undone", false, {"MPLNDAT.IDX", "AB.M2"}, false},
      {"a re-save of a plan without panels, finished", true, {"MPLNDAT.IDX", "AB.M2"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    Files before = oldSet;
    for (const char* n : c.same) before[QLatin1String(n)] = newSet.at(QLatin1String(n));
    if (!c.cgk) before.erase(QStringLiteral("AB.CGK"));
    put(dir, before);
    // This copy loaded what the folder holds, and saves the new plan over it.
    AppState mine = newPlan;
    {
      AppState loaded;
      test::ScriptedUi ui;
      ASSERT_TRUE(loadInto(loaded, dir, ui));
      mine.PlanFilesOf = loaded.PlanFilesOf;
      mine.PlanFilesSeen = loaded.PlanFilesSeen;
      mine.PlanFilesBytes = loaded.PlanFilesBytes;
    }
    bool settled = false;
    int indexRenames = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;  // a folder whose locks do not reach the other host
      if (op != FileOp::Rename) return 0;
      const bool note = host.contains(QLatin1String(NotesDir) + u'/');
      const bool index = host.endsWith(u'/' + IdxFileName) && ++indexRenames == 2;
      if (settled || !(c.atDoneMark ? note : index)) return 0;
      settled = true;
      const test::ChildRun other = test::runInChild(20, 1, [&](std::vector<int>& out) {
        setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
        setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
        out[0] = int(restoreFileSets(dir.stored(), std::chrono::milliseconds(0)).size());
      });
      EXPECT_TRUE(!other.hung && !other.crashed && other.out[0] == 1);
      return 0;
    });
    test::ScriptedUi ui;
    const bool saved = save(mine, dir, ui);
    setFileFaultHook({});
    ASSERT_TRUE(settled);
    EXPECT_EQ(saved, c.atDoneMark);
    ASSERT_EQ(ui.boxes.size(), 1u);
    const QString folder = QFileInfo(dir.host()).canonicalFilePath();
    EXPECT_EQ(ui.boxes[0].text,
              c.atDoneMark ? QStringLiteral("平面図 AB の保存は、その途中でほかのコピーがフォルダ %1 の記録から仕上げました。").arg(folder)
                           : QStringLiteral("平面図 AB の保存は、その途中でほかのコピーがフォルダ %1 の記録から元に戻したため、"
                                            "できませんでした。作図は続けられます。")
                                 .arg(folder));
    EXPECT_TRUE(planSetOf(folderFiles(dir)) == (c.atDoneMark ? newSet : before)) << names(folderFiles(dir)).toStdString();
    // Saved again, as the user does after either box: nothing to ask.
    ui.boxes.clear();
    mine.ReqMode = 100;
    EXPECT_TRUE(PlanSave(mine, ui));
    for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    EXPECT_TRUE(planSetOf(folderFiles(dir)) == newSet) << names(folderFiles(dir)).toStdString();
  }
}

// A deletion whose note another restore settles while it is held up is
// told what the folder holds: done only when the index is there without
// AB and none of AB's files is left; not done when the index lists AB and
// every file is there; else that the files are neither (never done over a
// folder whose index is gone and whose files are all there).
TEST_F(InterruptedSave, ADeletionWhoseNoteAnotherRestoreSettledIsToldWhatTheFolderHolds) {
  const struct {
    const char* name;
    bool note;  // before the done mark, else before a rename of the index
    int indexRename;
    const char* holds;  // what the folder must hold, where the rule is sure
    bool dropEntry = false;  // then AB's entry goes from the index (every file of AB stays)
  } cases[] = {
      {"finished by the other, at the done mark", true, 0, "deleted"},
      {"undone by the other, at the index's move in", false, 2, "as it was"},
      {"undone by the other, at the index's step aside", false, 1, ""},
      // Every file is there, but the index no longer lists AB: not as it was.
      {"undone by the other, AB's entry gone after", false, 2, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::AppEnv env;
    put(env.dir, oldSet);
    env.st.CurStage = 99;
    PlanFileForm form(env.st, env.frame, env.ui);
    form.load();
    ASSERT_EQ(form.rows[0].name.trimmed(), QStringLiteral("AB"));
    bool settled = false;
    int indexRenames = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;  // a folder whose locks do not reach the other host
      if (op != FileOp::Rename) return 0;
      const bool at = c.note ? host.contains(QLatin1String(NotesDir) + u'/')
                             : host.endsWith(u'/' + IdxFileName) && ++indexRenames == c.indexRename;
      if (settled || !at) return 0;
      settled = true;
      const test::ChildRun other = test::runInChild(20, 1, [&](std::vector<int>& out) {
        setFileFaultHook([](FileOp o, const QString&) { return o == FileOp::Lock ? ENOLCK : 0; });
        setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
        out[0] = int(restoreFileSets(env.dir.stored(), std::chrono::milliseconds(0)).size());
      });
      EXPECT_TRUE(!other.hung && !other.crashed);
      if (c.dropEntry) {
        QByteArray idx = env.dir.read(IdxFileName);
        EXPECT_TRUE(idxEraseBytes(idx, idxKey(QStringLiteral("AB"))));
        env.dir.write(IdxFileName, idx);
      }
      return 0;
    });
    env.ui.boxes.clear();
    env.ui.answers = {mb::Ok};
    form.remove();
    setFileFaultHook({});
    ASSERT_TRUE(settled);
    const Files now = folderFiles(env.dir);
    const bool index = now.count(IdxFileName) > 0;
    const bool listed = index && idxListsPlan(env.dir.stored(), idxKey(QStringLiteral("AB")));
    int files = 0;
    for (const char* n : {"AB.M1", "AB.M2", "AB.CGK"}) files += int(now.count(QLatin1String(n)));
    const bool deleted = index && !listed && files == 0, asItWas = listed && files == 3;
    if (QLatin1String(c.holds) == QLatin1String("deleted")) {
      EXPECT_TRUE(deleted) << names(now).toStdString();
    }
    if (QLatin1String(c.holds) == QLatin1String("as it was")) {
      EXPECT_TRUE(asItWas) << names(now).toStdString();
    }
    const QString folder = QFileInfo(env.dir.host()).canonicalFilePath();
    const QString head = QStringLiteral("平面図 AB の削除は、その途中でほかのコピーが");
    std::vector<QString> told;
    for (const test::ShownBox& b : env.ui.boxes)
      if (b.text.startsWith(head)) told.push_back(b.text.mid(head.size()));
    ASSERT_EQ(told.size(), 1u) << names(now).toStdString();
    // A folder that holds neither: the other's restore left one whole set,
    // so a copy changed the plan since, and the deletion was not made.
    EXPECT_EQ(told[0], deleted  ? QStringLiteral("フォルダ %1 の記録から仕上げました。").arg(folder)
                       : asItWas ? QStringLiteral("フォルダ %1 の記録から元に戻したため、できませんでした。").arg(folder)
                                 : QStringLiteral("平面図 AB を保存したため、できませんでした。フォルダ %1 のファイルは、"
                                                  "そのコピーが保存したものです。")
                                       .arg(folder))
        << names(now).toStdString();
  }
}

// Another host's restore claims the note of this save or deletion and is
// held there, before it moves anything, while the writer runs to its end:
// the writer is told what the other decided by the name it claimed the note
// under, never what the folder holds half way. Claimed to undo, the save
// fails (the drawing stays, to be saved again) and the deletion is not
// done; claimed done, both are. The other then runs through, and the
// folder ends as the writer was told.
TEST_F(InterruptedSave, AWriterIsToldWhatTheRestoreThatClaimedItsNoteDecided) {
  const struct {
    const char* name;
    bool deletion;
    const char* claimedAs;  // "undo" at the index's move in, "done" before the done mark
  } cases[] = {
      {"a save claimed to undo", false, "undo"},
      {"a save claimed done", false, "done"},
      {"a deletion claimed to undo", true, "undo"},
      {"a deletion claimed done", true, "done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool undo = QLatin1String(c.claimedAs) == QLatin1String("undo");
    test::AppEnv env;
    put(env.dir, oldSet);
    env.st.CurStage = 99;
    std::optional<PlanFileForm> form;
    if (c.deletion) {
      form.emplace(env.st, env.frame, env.ui);
      form->load();
      ASSERT_EQ(form->rows[0].name.trimmed(), QStringLiteral("AB"));
    }
    bool claimed = false;
    int indexRenames = 0;
    setFileFaultHook([&](FileOp op, const QString& host) {
      if (op == FileOp::Lock) return ENOLCK;  // a folder whose locks do not reach the other host
      if (op != FileOp::Rename || claimed) return 0;
      const bool note = host.contains(QLatin1String(NotesDir) + u'/');
      const bool index = host.endsWith(u'/' + IdxFileName) && ++indexRenames == 2;
      if (!(undo ? index : note)) return 0;
      // The other host's claim, its first step: one rename of the note.
      const QStringList notes = QDir(env.dir.host(QLatin1String(NotesDir))).entryList({QStringLiteral("set-*")}, QDir::Files);
      if (notes.size() != 1) return 0;
      const QString from = env.dir.host(QLatin1String(NotesDir) + u'/' + notes[0]);
      claimed = QFile::rename(from, from.chopped(10) + QLatin1String(c.claimedAs) + u'-' + from.right(6));
      return 0;
    });
    env.ui.boxes.clear();
    bool saved = false;
    if (c.deletion) {
      env.ui.answers = {mb::Ok};
      form->remove();
    } else {
      saved = save(newPlan, env.dir, env.ui);
    }
    setFileFaultHook({});
    ASSERT_TRUE(claimed);
    const QString head = QStringLiteral("平面図 AB の%1は、その途中でほかのコピーがフォルダ %2 の記録から")
                             .arg(c.deletion ? QStringLiteral("削除") : QStringLiteral("保存"),
                                  QFileInfo(env.dir.host()).canonicalFilePath());
    std::vector<QString> told;
    for (const test::ShownBox& b : env.ui.boxes)
      if (b.text.startsWith(head)) told.push_back(b.text.mid(head.size()));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].startsWith(undo ? QStringLiteral("元に戻したため、できませんでした。") : QStringLiteral("仕上げました。")))
        << told[0].toStdString();
    if (!c.deletion) {
      EXPECT_EQ(saved, !undo);
    }
    // The other host's restore runs through; nobody is asked of a claimed note.
    setProcessCheckHook([](long long) { return ProcessSeen{ESRCH, {}}; });
    (void)restoreFileSets(env.dir.stored(), std::chrono::milliseconds(0));
    setProcessCheckHook({});
    const Files now = planSetOf(folderFiles(env.dir));
    if (c.deletion) {
      EXPECT_EQ(now.size(), undo ? 4u : 1u) << names(now).toStdString();
    } else {
      EXPECT_TRUE(now == (undo ? oldSet : newSet)) << names(now).toStdString();
    }
    if (!c.deletion && undo) {
      // The drawing is still here: saved again, it is in.
      env.ui.boxes.clear();
      EXPECT_TRUE(save(newPlan, env.dir, env.ui));
      EXPECT_TRUE(planSetOf(folderFiles(env.dir)) == newSet) << names(folderFiles(env.dir)).toStdString();
    }
  }
}

// The record another host's writer keeps of a set that steps files aside
// (its note's bytes): "<kind> <name>" lines, as in its note.
QByteArray elsewhereRecord(const QList<QByteArray>& entries) {
  QByteArray t = "halvex file set 2\nwriter 4242 pc-a\n";
  for (const QByteArray& e : entries) t += e + '\n';
  return t + "end " + QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex().left(32) + '\n';
}

// An old file of AB that another host's writer stepped aside just after
// its note was settled and gone: the next load puts it back (and says so)
// when its writer was killed before it could; one stepped aside while the
// load was reading is told, with 再試行, never read as a plan without it;
// on media this copy cannot lock, where nobody here can put it back, the
// load says so once and moves nothing.
TEST_F(InterruptedSave, AFileSteppedAsideLateIsPutBackOrToldNeverReadAsAPlan) {
  enum class Aside { ByAWriterKilled, WhileTheLoadReads, WhereNoLockIsMade };
  for (const Aside when : {Aside::ByAWriterKilled, Aside::WhileTheLoadReads, Aside::WhereNoLockIsMade}) {
    SCOPED_TRACE(when == Aside::ByAWriterKilled     ? "left aside by a writer killed"
                 : when == Aside::WhileTheLoadReads ? "stepped aside while the load reads"
                                                    : "left aside on media that takes no lock file");
    test::TempDir dir;
    put(dir, oldSet);
    const QString m2 = dir.host(QStringLiteral("AB.M2")), aside = m2 + QStringLiteral(".old-ZZZZZZ");
    // The writers' records of what they stepped aside; their notes are gone.
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/aside-ZZZZZZ"), elsewhereRecord({"1 AB.M2"}));
    if (when == Aside::WhileTheLoadReads) {
      // AB's panel list left aside too, put back by the load's restore: the
      // folder's sync after that is the last step before the reads.
      const QString cgk = dir.host(QStringLiteral("AB.CGK"));
      dir.write(QLatin1String(NotesDir) + QStringLiteral("/aside-QQQQQQ"), elsewhereRecord({"1 AB.CGK"}));
      ASSERT_TRUE(QFile::rename(cgk, cgk + QStringLiteral(".old-QQQQQQ")));
      // Stepped aside under the read and, once put back, under the read
      // again: read once more, then told.
      setFileFaultHook([cgk, m2, aside, steps = 0](FileOp op, const QString&) mutable {
        if (op == FileOp::SyncFolder && steps < 2 && QFile::exists(cgk) && QFile::exists(m2)) steps += QFile::rename(m2, aside);
        return 0;
      });
    } else {
      ASSERT_TRUE(QFile::rename(m2, aside));
    }
    const Files before = folderFiles(dir);
    if (when == Aside::WhereNoLockIsMade) {
      setFileFaultHook([](FileOp op, const QString& host) {
        return op == FileOp::Create && host.endsWith(QLatin1String(FolderLockName)) ? EROFS : 0;
      });
    }
    test::ScriptedUi ui;
    if (when == Aside::WhileTheLoadReads) ui.answers = {mb::Ok, mb::Ok, mb::Retry};
    const bool loaded = load(dir, ui);
    setFileFaultHook({});
    QStringList texts;
    for (const test::ShownBox& b : ui.boxes) texts << b.text;
    if (when == Aside::WhereNoLockIsMade) {
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(folderFiles(dir) == before);
      EXPECT_EQ(texts, QStringList{QStringLiteral("保存先フォルダ %1 では前回の保存が途中で止まっていますが、"
                                                  "フォルダに書き込みできないため元に戻せません。\r\n平面図 AB は読み込めませんでした。")
                                       .arg(hostPath(dir.stored()))});
      continue;
    }
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(planSetOf(folderFiles(dir)) == oldSet) << names(folderFiles(dir)).toStdString();
    EXPECT_FALSE(QFile::exists(aside));
    const QString inUse = QStringLiteral("平面図 AB の保存先フォルダは他で使用中のため、読み込めませんでした。\r\n"
                                         "しばらくしてから、もう一度読み込んで下さい。");
    const QString putBack = QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。");
    if (when == Aside::WhileTheLoadReads) {
      EXPECT_TRUE(texts.contains(inUse) && texts.contains(putBack)) << texts.join(u'|').toStdString();
    } else {
      EXPECT_EQ(texts, QStringList{putBack});
    }
  }
}

// A load refused as in use is one a retry may mend, where a writer may be
// at work: an old file a writer of this program stepped aside and did not
// put back, which only its owner may move back (another user's, in a shared
// folder where only a file's owner renames it), is named with what can be
// done, once, with no 再試行; an old file kept aside for good beside a plan
// with no panel list, or a file of the user's with a side name's form,
// has no record of a set and is nobody's to put back: the plan loads with
// no word, and a first save of a plan of that name takes none of them.
TEST_F(InterruptedSave, AFileAsideIsToldAsWhatItIsAndNoUsersFileIsTakenForOne) {
  {
    SCOPED_TRACE("another user's file aside in a shared sticky folder");
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root (to become nobody)";
    test::TempDir dir;
    put(dir, oldSet);
    const QString m2 = dir.host(QStringLiteral("AB.M2")), aside = m2 + QStringLiteral(".old-ZZZZZZ");
    dir.write(QLatin1String(NotesDir) + QStringLiteral("/aside-ZZZZZZ"), elsewhereRecord({"1 AB.M2"}));
    ASSERT_TRUE(QFile::rename(m2, aside));
    for (const QString& f : {dir.host(), dir.host(QLatin1String(NotesDir))})
      ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 01777), 0);
    const Files before = folderFiles(dir);
    const QString told =
        QStringLiteral("平面図 AB のファイル AB.M2 は、前回の保存の途中で %1 に移されたまま戻されていません。"
                       "このファイルは別のユーザーのもので、このユーザーには元の名前に戻せません。\r\n"
                       "平面図 AB は読み込めませんでした。\r\nそのファイルの持ち主に元の名前へ戻すよう頼んでから、"
                       "もう一度読み込んで下さい。")
            .arg(QFileInfo(dir.host()).canonicalFilePath() + QStringLiteral("/AB.M2.old-ZZZZZZ"));
    const test::ChildRun run = test::runInChild(60, 4, [&](std::vector<int>& out) {
      if (!test::dropRootRights().isEmpty() || ::access(QFile::encodeName(dir.host()).constData(), W_OK | X_OK) != 0) {
        out[0] = 2;  // nobody cannot reach the test's temporary folder
        return;
      }
      test::ScriptedUi ui;
      out[0] = load(dir, ui);
      out[1] = int(ui.boxes.size());
      out[2] = !ui.boxes.empty() && ui.boxes[0].text == told;
      out[3] = !ui.boxes.empty() && ui.boxes[0].style == mb::Exclamation + mb::OkOnly;
    });
    ASSERT_FALSE(run.hung || run.crashed);
    if (run.out[0] == 2) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
    EXPECT_EQ(run.out[0], 0);
    EXPECT_EQ(run.out[1], 1);
    EXPECT_EQ(run.out[2], 1) << "not told as what it is";
    EXPECT_EQ(run.out[3], 1);
    EXPECT_TRUE(folderFiles(dir) == before);
  }
  {
    SCOPED_TRACE("an old panel list kept aside for good beside a plan with none");
    test::TempDir dir;
    Files noPanels = oldSet;
    noPanels.erase(QStringLiteral("AB.CGK"));
    put(dir, noPanels);
    dir.write(QStringLiteral("AB.CGK.old-ZZZZZZ"), oldSet.at(QStringLiteral("AB.CGK")));
    const Files before = folderFiles(dir);
    test::ScriptedUi ui;
    EXPECT_TRUE(load(dir, ui));
    for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    EXPECT_TRUE(folderFiles(dir) == before) << names(folderFiles(dir)).toStdString();
  }
  {
    SCOPED_TRACE("files of the user's named as old files aside, before a first save");
    test::TempDir dir;
    const Files mine{{"AB.M1.old-backup", "my backup"}, {"AB.M1.old-201231", "year end"}, {"AB.CGK.old-200101", "new year"}};
    put(dir, mine);
    test::ScriptedUi ui;
    EXPECT_TRUE(save(newPlan, dir, ui));
    for (const test::ShownBox& b : ui.boxes) ADD_FAILURE() << b.text.toStdString();
    Files expected = newSet;
    expected.insert(mine.begin(), mine.end());
    EXPECT_TRUE(folderFiles(dir) == expected) << names(folderFiles(dir)).toStdString();
  }
}

// A lock file another user's older copy left that this user may not even
// open (made under a umask of 077) is told as what it is, named, with what
// can be done; never as a folder this user may not write.
TEST_F(InterruptedSave, ALockFileThisUserMayNotOpenIsToldAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user needs root (to become nobody)";
  test::TempDir dir;
  dir.write(QLatin1String(FolderLockName), {});
  const QString lockFile = dir.host(QLatin1String(FolderLockName));
  ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.host()).constData(), 0777), 0);
  const QString told = QStringLiteral("保存先フォルダのロックファイル %1 は別のユーザーのもので、このユーザーには開けないため、"
                                      "平面図 AB は保存できませんでした。作図は続けられます。\r\n"
                                      "%1 の持ち主に、読み取りを許すか取り除くよう頼んでから、もう一度保存して下さい。")
                           .arg(QFileInfo(dir.host()).canonicalFilePath() + u'/' + QLatin1String(FolderLockName));
  const test::ChildRun run = test::runInChild(60, 3, [&](std::vector<int>& out) {
    if (!test::dropRootRights().isEmpty() || ::access(QFile::encodeName(dir.host()).constData(), W_OK | X_OK) != 0) {
      out[0] = 2;
      return;
    }
    test::ScriptedUi ui;
    out[0] = save(newPlan, dir, ui);
    out[1] = int(ui.boxes.size());
    out[2] = !ui.boxes.empty() && ui.boxes[0].text == told;
  });
  ASSERT_FALSE(run.hung || run.crashed);
  if (run.out[0] == 2) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
  EXPECT_EQ(run.out[0], 0);
  EXPECT_EQ(run.out[1], 1);
  EXPECT_EQ(run.out[2], 1) << "not told as a lock file this user may not open";
  EXPECT_EQ(folderFiles(dir).size(), 1u);
}

// A save of AB cut short on this computer while the index lay aside: the
// command line opens the folder as the plan list does, puts the set back
// or finishes it with its usual box, and takes the plan.
TEST_F(InterruptedSave, TheCommandLineAfterASaveCutShortHereMakesTheFolderWholeFirst) {
  int aside = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "killed before step " << n);
    test::TempDir dir;
    put(dir, oldSet);
    const test::ChildEnd end = saveKilledBefore(n, dir);
    ASSERT_NE(end, test::ChildEnd::Failed);
    if (end == test::ChildEnd::Finished) break;
    if (dir.exists(IdxFileName)) continue;
    ++aside;
    AppState st;
    st.AppDir = appDir();
    initPlanTables(st);
    MainFrame frame;
    test::ScriptedUi ui;
    EXPECT_TRUE(takeCommandLinePlan(st, frame, ui, dir.host(QStringLiteral("AB"))));
    EXPECT_EQ(st.PlanName, QStringLiteral("AB"));
    const Files after = folderFiles(dir);
    ASSERT_TRUE(after == oldSet || after == newSet) << names(after).toStdString();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, after == oldSet
                                    ? QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。")
                                    : QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB の保存を仕上げました。"));
  }
  EXPECT_GT(aside, 0) << "no kill left the index aside";
}

// A note with no line that can be read, whose set had stepped the index
// aside: the note is left alone, and the command line reads the plans from
// the index aside, as the list does; AB opens.
TEST_F(InterruptedSave, TheCommandLineReadsTheIndexAsideOfANoteWithNoReadableLine) {
  test::TempDir dir;
  put(dir, oldSet);
  ASSERT_TRUE(QFile::rename(dir.host(IdxFileName), dir.host(IdxFileName + QStringLiteral(".old-FFFFFF"))));
  dir.write(QString::fromLatin1(NotesDir) + QStringLiteral("/set-FFFFFF"), "halvex file");
  AppState st;
  st.AppDir = appDir();
  initPlanTables(st);
  MainFrame frame;
  test::ScriptedUi ui;
  EXPECT_TRUE(takeCommandLinePlan(st, frame, ui, dir.host(QStringLiteral("AB"))));
  EXPECT_EQ(st.PlanName, QStringLiteral("AB"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("、そのままにしました。"))) << ui.boxes[0].text.toStdString();
  EXPECT_TRUE(dir.exists(IdxFileName + QStringLiteral(".old-FFFFFF")));
}

// A note of another host's write, as crafted by hand: "<kind> <name>" lines
// (1 had an old file, 2 removed by the set).
QByteArray elsewhereNote(const QList<QByteArray>& entries) {
  QByteArray t = "halvex file set 2\nwriter 4242 pc-a\n";
  for (const QByteArray& e : entries) t += e + '\n';
  return t + "end " + QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex().left(32) + '\n';
}

// What the user meets around another host's unfinished write is told
// plainly: a note left alone is told once, not at each load; a deletion is
// asked about as a deletion and いいえ says why the plan was not read; a
// write that left no index makes no promise of the other plans, and the
// list says why it is empty.
TEST_F(InterruptedSave, AnotherHostsUnfinishedWriteIsToldPlainlyAndOnce) {
  const QString notes = QString::fromLatin1(NotesDir);
  // The loads of one run share its state: what it was told is kept there.
  auto loadIn = [](AppState& st, const test::TempDir& dir, const QString& plan, test::ScriptedUi& ui) {
    st.AppDir = appDir();
    initPlanTables(st);
    st.DataDir[1] = dir.stored();
    st.PlanName = plan;
    return PlanLoad(st, ui);
  };
  {
    SCOPED_TRACE("a save of CD left alone, told at the first load of AB only");
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(notes + QStringLiteral("/set-AAAAAA"), elsewhereNote({"0 CD.M1", "0 CD.M2", "1 MPLNDAT.IDX"}));
    AppState run;
    for (int k = 0; k < 3; ++k) {
      test::ScriptedUi ui;
      EXPECT_TRUE(loadIn(run, dir, QStringLiteral("AB"), ui));
      ASSERT_EQ(ui.boxes.size(), k == 0 ? 1u : 0u) << k;
      if (k == 0) {
        EXPECT_EQ(ui.boxes[0].text, QStringLiteral("フォルダ %1 の保存記録 set-AAAAAA は、ホスト pc-a での保存が終わったかどうか"
                                                   "分からないため、そのままにしました。")
                                        .arg(dir.host(notes)));
      }
    }
  }
  {
    SCOPED_TRACE("a deletion of AB, answered いいえ");
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(notes + QStringLiteral("/set-BBBBBB"), elsewhereNote({"1 MPLNDAT.IDX", "2 AB.M1", "2 AB.M2", "2 AB.CGK"}));
    test::ScriptedUi ui;
    ui.answers = {mb::No};
    AppState run;
    EXPECT_FALSE(loadIn(run, dir, QStringLiteral("AB"), ui));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("平面図 AB の削除の記録 set-BBBBBB"))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("ホスト pc-a での削除は終わっていますか。")));
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("平面図 AB を削除記録のとおりに仕上げるか、削除前の状態に戻します。")));
    EXPECT_FALSE(ui.boxes[0].text.contains(QStringLiteral("保存は終わって")));
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("ホスト pc-a での削除が終わったかどうか分からないため、平面図 AB は読み込めませんでした。"));
  }
  {
    SCOPED_TRACE("a deletion of CD left alone, told as a deletion's record");
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(notes + QStringLiteral("/set-EEEEEE"), elsewhereNote({"1 MPLNDAT.IDX", "2 CD.M1", "2 CD.M2"}));
    test::ScriptedUi ui;
    AppState run;
    EXPECT_TRUE(loadIn(run, dir, QStringLiteral("AB"), ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("フォルダ %1 の削除記録 set-EEEEEE は、ホスト pc-a での削除が終わったかどうか"
                                               "分からないため、そのままにしました。")
                                    .arg(dir.host(notes)));
  }
  {
    SCOPED_TRACE("the 3D settings of AB, beside a save and a deletion of CD and a save of AB");
    test::AppEnv env;
    put(env.dir, oldSet);
    AppState cd = oldPlan;
    cd.DataDir[1] = env.dir.stored();
    cd.PlanName = QStringLiteral("CD");
    cd.ReqMode = 100;
    const QByteArray note = elsewhereNote({"1 AB.CGD", "0 AB.CGT"});
    env.dir.write(notes + QStringLiteral("/set-DDDDDD"), note);
    {
      SCOPED_TRACE("the save of CD asks nothing");
      test::ScriptedUi ui;
      EXPECT_TRUE(PlanSave(cd, ui));
      for (const test::ShownBox& b : ui.boxes) EXPECT_EQ(b.style & 0xF, mb::OkOnly) << b.text.toStdString();
      EXPECT_TRUE(env.dir.exists(QStringLiteral("CD.M1")));
    }
    {
      SCOPED_TRACE("the save of AB asks, naming the settings");
      test::ScriptedUi ui;
      ui.answers = {mb::No};
      AppState ab = oldPlan;
      EXPECT_FALSE(save(ab, env.dir, ui));
      ASSERT_FALSE(ui.boxes.empty());
      EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
      EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("平面図 AB の３Ｄ－ＣＧ設定"))) << ui.boxes[0].text.toStdString();
      EXPECT_FALSE(ui.boxes[0].text.contains(QStringLiteral("平面図 AB の保存の記録"))) << ui.boxes[0].text.toStdString();
    }
    {
      SCOPED_TRACE("the deletion of CD asks nothing once the list is shown");
      env.st.CurStage = 99;
      env.ui.answers = {mb::No};  // the list's question of the note
      PlanFileForm form(env.st, env.frame, env.ui);
      form.load();
      int row = -1;
      for (int k = 0; k < 12; ++k)
        if (form.rows[size_t(k)].name.trimmed() == QStringLiteral("CD")) row = k;
      ASSERT_GE(row, 0);
      env.st.CurStage = 99;
      form.clickRow(row);
      env.ui.boxes.clear();
      env.ui.answers = {mb::Ok};
      form.remove();
      EXPECT_FALSE(env.dir.exists(QStringLiteral("CD.M1")));
      EXPECT_TRUE(env.dir.exists(QStringLiteral("AB.M1")));
      for (const test::ShownBox& b : env.ui.boxes)
        EXPECT_NE(b.style, mb::Question + mb::YesNo + mb::DefaultButton2) << b.text.toStdString();
    }
    EXPECT_EQ(env.dir.read(notes + QStringLiteral("/set-DDDDDD")), note);
  }
  {
    SCOPED_TRACE("a save that left no index, answered いいえ in the list");
    test::TempDir dir;
    put(dir, oldSet);
    QFile::remove(dir.host(IdxFileName));
    dir.write(notes + QStringLiteral("/set-CCCCCC"), elsewhereNote({"0 CD.M1", "1 MPLNDAT.IDX"}));
    ListAnsweredNo list(dir);
    test::ScriptedUi& ui = list.ui;
    PlanFileForm& form = list.form;
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_FALSE(ui.boxes[0].text.contains(QStringLiteral("ほかの平面図は読み込めます"))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("ほかの平面図も一覧に表示できません。"))) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("ホスト pc-a での保存が終わったかどうか分からないため、フォルダ %1 の平面図索引ファイル "
                                               "MPLNDAT.IDX を読めません。\r\nこのフォルダの平面図は、確かめられるまで一覧に表示できません。")
                                    .arg(QDir::cleanPath(dir.host())));
    EXPECT_TRUE(form.rows[0].name.isEmpty());
  }
}

// The question of another host's unfinished write names the plan folder the
// user knows (and the note by its name), and the write as the words say it:
// the 3D settings' save without a stray space. A note that names no writer
// yet (made, not yet written) is asked about by the load of a plan as by the
// list, in its own words: no host is named, for none is known.
TEST_F(InterruptedSave, AnotherHostsWriteIsAskedAboutInPlainWordsNamingThePlanFolder) {
  const QString notes = QString::fromLatin1(NotesDir);
  const auto timeOf = [](const QString& host) {
    return QDateTime::fromSecsSinceEpoch(QFileInfo(host).lastModified().toSecsSinceEpoch())
        .toLocalTime()
        .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  };
  {
    SCOPED_TRACE("the 3D settings of AB, at the save of AB");
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(notes + QStringLiteral("/set-DDDDDD"), elsewhereNote({"1 AB.CGD", "0 AB.CGT"}));
    test::ScriptedUi ui;
    ui.answers = {mb::No};
    AppState ab = oldPlan;
    EXPECT_FALSE(save(ab, dir, ui));
    ASSERT_FALSE(ui.boxes.empty());
    const QString head = QStringLiteral("フォルダ %1 に、ホスト pc-a で %2 に始まった平面図 AB の３Ｄ－ＣＧ設定の保存の記録 set-DDDDDD "
                                        "が残っています。\r\n")
                             .arg(QDir::cleanPath(dir.host()), timeOf(dir.host(notes + QStringLiteral("/set-DDDDDD"))));
    EXPECT_TRUE(ui.boxes[0].text.startsWith(head)) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("「はい」を選ぶと、平面図 AB の３Ｄ－ＣＧ設定を保存記録のとおりに")))
        << ui.boxes[0].text.toStdString();
    EXPECT_FALSE(ui.boxes[0].text.contains(notes)) << ui.boxes[0].text.toStdString();
  }
  {
    SCOPED_TRACE("a note naming no writer yet, at the load of AB");
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(notes + QStringLiteral("/set-FFFFFF"), "");
    test::ScriptedUi ui;
    ui.answers = {mb::No};
    // いいえ stops only the saves and deletions of the folder, as it says.
    EXPECT_TRUE(load(dir, ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("フォルダ %1 に、%2 に書き始められたまま、どのホストの何の保存かがまだ書かれていない記録 set-FFFFFF "
                             "が残っています。\r\n"
                             "その保存がどこかのホストで続いているかどうかは分かりません。その保存は終わっていますか。\r\n"
                             "「はい」を選ぶと、その記録を取り除き、保存の途中のファイルがあれば保存前の状態に戻します。\r\n"
                             "「いいえ」を選ぶと、確かめられるまで、このフォルダへの保存・削除はできません。")
                  .arg(QDir::cleanPath(dir.host()), timeOf(dir.host(notes + QStringLiteral("/set-FFFFFF")))));
    // はい: the note goes, and AB is read.
    test::ScriptedUi yes;
    yes.answers = {mb::Yes};
    EXPECT_TRUE(load(dir, yes));
    EXPECT_FALSE(dir.exists(notes + QStringLiteral("/set-FFFFFF")));
  }
}

// The openers of a plan, each in a run of its own: the editor's load, the
// plan list, the command line (its folder, the load and the 3D settings, as
// one opening) and the 3D settings' read.
enum class Opener { Load, List, CommandLine, Scene3D };
const char* openerName(Opener o) {
  switch (o) {
    case Opener::Load: return "the load";
    case Opener::List: return "the plan list";
    case Opener::CommandLine: return "the command line";
    case Opener::Scene3D: return "the 3D settings' read";
  }
  return "";
}
struct Opened {
  bool opened = false;
  std::vector<test::ShownBox> boxes;
  QStringList texts() const {
    QStringList t;
    for (const test::ShownBox& b : boxes) t << b.text;
    return t;
  }
};
Opened openAs(Opener o, const test::TempDir& dir, std::deque<int> answers = {}) {
  AppState st;
  st.AppDir = appDir();
  initPlanTables(st);
  initCgState(st, st.AppDir);
  st.DataDir[1] = dir.stored();
  st.PlanName = QStringLiteral("AB");
  st.CurStage = 99;
  MainFrame frame;
  test::ScriptedUi ui;
  ui.answers = std::move(answers);
  Opened r;
  switch (o) {
    case Opener::Load: r.opened = PlanLoad(st, ui); break;
    case Opener::List: {
      st.PlanName.clear();
      PlanFileForm form(st, frame, ui);
      form.load();
      r.opened = form.rows[0].name.trimmed() == QStringLiteral("AB");
      break;
    }
    case Opener::CommandLine:
      st.PlanName.clear();
      r.opened = takeCommandLinePlan(st, frame, ui, dir.host(QStringLiteral("AB"))) && PlanLoad(st, ui) &&
                 readSceneSettings(st, ui);
      break;
    case Opener::Scene3D: r.opened = readSceneSettings(st, ui); break;
  }
  r.boxes = ui.boxes;
  return r;
}

// Another host's writer (pc-b) stalled just before it steps a file of AB's
// aside (its drawing, the folder's index, its 3D settings), while the user
// here says that save is over and the folder is opened here once more; the
// step aside then lands and the writer dies before it puts the file back.
// The set's record outlives both openings, so the next opener that needs
// the file puts it back and opens AB as it was: none opens it empty.
TEST_F(InterruptedSave, AFileSteppedAsideByAWriterKilledAfterTwoOpeningsHereComesBack) {
  const struct {
    const char* file;
    const char* other;  // the other file of the writer's set
    Opener opener;
  } rows[] = {
      {"AB.M1", "AB.M2", Opener::Load},
      {"MPLNDAT.IDX", "AB.M1", Opener::List},
      {"AB.CGD", "AB.CGT", Opener::Scene3D},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(QStringLiteral("AB.CGD"), "0\r\n");
    dir.write(QStringLiteral("AB.CGT"), "1\r\n");
    const QString file = QLatin1String(row.file);
    const QByteArray old = dir.read(file);
    // A folder whose locks do not reach the other host.
    setFileFaultHook([](FileOp op, const QString&) { return op == FileOp::Lock ? ENOLCK : 0; });
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    std::fflush(nullptr);
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::alarm(30);
      setHostNameHook([] { return QByteArray("pc-b"); });
      int renames = 0;
      setFileFaultHook([&](FileOp op, const QString& host) {
        if (op == FileOp::Lock) return ENOLCK;
        if (op != FileOp::Rename || !host.endsWith(u'/' + file)) return 0;
        if (++renames == 2) ::raise(SIGKILL);  // before its put back
        char c = 'h';
        [[maybe_unused]] ssize_t w = ::write(up[1], &c, 1);
        [[maybe_unused]] ssize_t r = ::read(down[0], &c, 1);
        return 0;
      });
      try {
        writeFilesAtomic({{dir.stored() + file, "new"}, {dir.stored() + QLatin1String(row.other), "new"}});
      } catch (...) {
      }
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1);
    // The user here says that save is over; the folder is opened once more.
    const Opened first = openAs(row.opener, dir, {mb::Yes});
    EXPECT_TRUE(first.opened) << first.texts().join(u'|').toStdString();
    const Opened second = openAs(row.opener, dir);
    EXPECT_TRUE(second.opened) << second.texts().join(u'|').toStdString();
    c = 'g';
    ASSERT_EQ(::write(down[1], &c, 1), 1);
    int status = 0;
    ::waitpid(writer, &status, 0);
    for (const int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed before its put back";
    ASSERT_FALSE(dir.exists(file));
    const Opened third = openAs(row.opener, dir);
    setFileFaultHook({});
    EXPECT_TRUE(third.opened) << third.texts().join(u'|').toStdString();
    EXPECT_EQ(dir.read(file), old);
    for (const test::ShownBox& b : third.boxes)
      EXPECT_TRUE(b.text.startsWith(QStringLiteral("前回の保存が途中で止まっていたため"))) << b.text.toStdString();
  }
}

// A note that names no writer yet (a share that makes no unnamed file, a
// power loss) is asked about once per opening, and いいえ stops only what
// its question says: the saves and deletions of the folder. Every plan of
// the folder opens, AB and CD alike, under each opener; the list, the load
// that follows it and the 3D read ask no more.
TEST_F(InterruptedSave, ANoteNamingNoWriterYetIsAskedOnceAndStopsNoRead) {
  const QString notes = QString::fromLatin1(NotesDir);
  for (const Opener o : {Opener::Load, Opener::List, Opener::CommandLine}) {
    SCOPED_TRACE(openerName(o));
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(notes + QStringLiteral("/set-FFFFFF"), "");
    const Opened r = openAs(o, dir, {mb::No});
    EXPECT_TRUE(r.opened) << r.texts().join(u'|').toStdString();
    ASSERT_EQ(r.boxes.size(), 1u) << r.texts().join(u'|').toStdString();
    EXPECT_EQ(r.boxes[0].style, mb::Question + mb::YesNo + mb::DefaultButton2);
    EXPECT_TRUE(dir.exists(notes + QStringLiteral("/set-FFFFFF")));
  }
  {
    SCOPED_TRACE("the list answered いいえ, then the load of CD and of AB in the same run");
    test::TempDir dir;
    put(dir, oldSet);
    AppState cd = oldPlan;
    cd.DataDir[1] = dir.stored();
    cd.PlanName = QStringLiteral("CD");
    cd.ReqMode = 100;
    ASSERT_TRUE(PlanSave(cd, ui));
    dir.write(notes + QStringLiteral("/set-FFFFFF"), "");
    ListAnsweredNo list(dir);
    EXPECT_EQ(list.ui.boxes.size(), 1u);
    for (const char* plan : {"CD", "AB"}) {
      list.ui.boxes.clear();
      list.st.PlanName = QLatin1String(plan);
      EXPECT_TRUE(PlanLoad(list.st, list.ui)) << plan;
      for (const test::ShownBox& b : list.ui.boxes) ADD_FAILURE() << plan << ": " << b.text.toStdString();
    }
  }
}

// An old file of the plan aside with its set's record that the restore
// could not put back (a put-back refused, EPERM) was there before the
// opener's work: no retry mends it and nobody is using the folder. Each
// opener names the file aside and what to do, OK only, and opens nothing.
TEST_F(InterruptedSave, AFileAsideThatCannotGoBackIsNamedByEveryOpener) {
  const QString notes = QString::fromLatin1(NotesDir);
  const struct {
    Opener opener;
    const char* file;
    QString stopped;
  } rows[] = {
      {Opener::Load, "AB.M1", QStringLiteral("平面図 AB は読み込めませんでした。")},
      {Opener::List, "MPLNDAT.IDX", QStringLiteral("このフォルダの平面図は一覧に表示できません。")},
      {Opener::CommandLine, "AB.M1", QStringLiteral("平面図 AB は読み込めませんでした。")},
      {Opener::CommandLine, "MPLNDAT.IDX", QStringLiteral("平面図 AB は読み込めませんでした。")},
      {Opener::Scene3D, "AB.CGD", QStringLiteral("平面図 AB は３Ｄ－ＣＧ設定を読み込めませんでした。")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(openerName(row.opener));
    test::TempDir dir;
    put(dir, oldSet);
    dir.write(QStringLiteral("AB.CGT"), "1\r\n");
    const QString file = QLatin1String(row.file), target = dir.host(file), aside = target + QStringLiteral(".old-ZZZZZZ");
    if (!dir.exists(file)) dir.write(file, "0\r\n");
    ASSERT_TRUE(QFile::rename(target, aside));
    dir.write(notes + QStringLiteral("/aside-ZZZZZZ"), elsewhereRecord({"1 " + QByteArray(row.file)}));
    const Files before = folderFiles(dir);
    setFileFaultHook([target](FileOp op, const QString& host) { return op == FileOp::Rename && host == target ? EPERM : 0; });
    const Opened r = openAs(row.opener, dir);
    setFileFaultHook({});
    EXPECT_FALSE(r.opened);
    ASSERT_EQ(r.boxes.size(), 1u) << r.texts().join(u'|').toStdString();
    EXPECT_EQ(r.boxes[0].style, mb::Exclamation + mb::OkOnly);
    const QString canonical = QFileInfo(aside).canonicalFilePath();
    EXPECT_TRUE(r.boxes[0].text.contains(canonical)) << r.boxes[0].text.toStdString();
    EXPECT_TRUE(r.boxes[0].text.contains(row.stopped)) << r.boxes[0].text.toStdString();
    EXPECT_TRUE(r.boxes[0].text.contains(QStringLiteral("%1 の名前を %2 に戻してから").arg(canonical, file)))
        << r.boxes[0].text.toStdString();
    EXPECT_FALSE(r.boxes[0].text.contains(QStringLiteral("使用中"))) << r.boxes[0].text.toStdString();
    EXPECT_FALSE(r.boxes[0].text.contains(QStringLiteral("見つかりません"))) << r.boxes[0].text.toStdString();
    // This user's own file: never told as another user's.
    EXPECT_FALSE(r.boxes[0].text.contains(QStringLiteral("別のユーザー"))) << r.boxes[0].text.toStdString();
    EXPECT_FALSE(r.boxes[0].text.contains(QStringLiteral("持ち主"))) << r.boxes[0].text.toStdString();
    EXPECT_TRUE(folderFiles(dir) == before) << names(folderFiles(dir)).toStdString();
  }
}

// A file of the plan missing while a file of its name in a side name's form
// lies there with no record of any set (its record dropped too early): the
// opener that needs it says so, naming it and what to do, OK only, and
// opens no empty drawing, list or default settings; the file is never
// moved nor removed. A file of the user's of that form beside the plan's
// own file says nothing.
TEST_F(InterruptedSave, AFileAsideWithNoRecordIsToldByTheOpenerThatNeedsIt) {
  const struct {
    Opener opener;
    const char* file;
    QString stopped;
    const char* beside = "";  // another file of the plan's, there
  } rows[] = {
      {Opener::Load, "AB.M1", QStringLiteral("平面図 AB は読み込めませんでした。")},
      {Opener::Load, "AB.M2", QStringLiteral("平面図 AB は読み込めませんでした。")},
      {Opener::List, "MPLNDAT.IDX", QStringLiteral("このフォルダの平面図は一覧に表示できません。")},
      {Opener::CommandLine, "MPLNDAT.IDX", QStringLiteral("平面図 AB は読み込めませんでした。")},
      {Opener::Scene3D, "AB.CGD", QStringLiteral("平面図 AB は３Ｄ－ＣＧ設定を読み込めませんでした。")},
      {Opener::Scene3D, "AB.CGT", QStringLiteral("平面図 AB は３Ｄ－ＣＧ設定を読み込めませんでした。"), "AB.CGD"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(openerName(row.opener)) + " " + row.file);
    const QString file = QLatin1String(row.file);
    {
      test::TempDir dir;
      put(dir, oldSet);
      dir.write(QStringLiteral("AB.CGT"), "1\r\n");
      if (*row.beside) dir.write(QLatin1String(row.beside), "0\r\n");
      if (!dir.exists(file)) dir.write(file, "0\r\n");
      ASSERT_TRUE(QFile::rename(dir.host(file), dir.host(file + QStringLiteral(".old-K3x9Q2"))));
      const Files before = folderFiles(dir);
      const Opened r = openAs(row.opener, dir);
      EXPECT_FALSE(r.opened);
      ASSERT_EQ(r.boxes.size(), 1u) << r.texts().join(u'|').toStdString();
      EXPECT_EQ(r.boxes[0].style, mb::Exclamation + mb::OkOnly);
      const QString aside = QFileInfo(dir.host(file + QStringLiteral(".old-K3x9Q2"))).absoluteFilePath();
      EXPECT_TRUE(r.boxes[0].text.contains(aside)) << r.boxes[0].text.toStdString();
      EXPECT_TRUE(r.boxes[0].text.contains(QStringLiteral("名前を %1 に戻してから").arg(file))) << r.boxes[0].text.toStdString();
      EXPECT_TRUE(r.boxes[0].text.contains(row.stopped)) << r.boxes[0].text.toStdString();
      EXPECT_TRUE(folderFiles(dir) == before) << names(folderFiles(dir)).toStdString();
    }
    {
      SCOPED_TRACE("beside the file itself");
      test::TempDir dir;
      put(dir, oldSet);
      dir.write(QStringLiteral("AB.CGT"), "1\r\n");
      if (!dir.exists(file)) dir.write(file, "0\r\n");
      dir.write(file + QStringLiteral(".old-backup"), "mine");
      dir.write(file + QStringLiteral(".old-201231"), "mine too");
      const Files before = folderFiles(dir);
      const Opened r = openAs(row.opener, dir);
      EXPECT_TRUE(r.opened);
      for (const test::ShownBox& b : r.boxes) ADD_FAILURE() << b.text.toStdString();
      EXPECT_TRUE(folderFiles(dir) == before) << names(folderFiles(dir)).toStdString();
    }
  }
}

// Another user's old 3D settings file aside with its set's record in a
// shared sticky folder, which this user may not move back: the 3D read
// tells it as the load tells the drawing, and takes no defaults.
TEST_F(InterruptedSave, TheSettingsAsideOfAnotherUserAreToldAsTheLoadTellsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user needs root (to become nobody)";
  test::TempDir dir;
  put(dir, oldSet);
  dir.write(QStringLiteral("AB.CGD.old-ZZZZZZ"), "0\r\n");
  dir.write(QStringLiteral("AB.CGT"), "1\r\n");
  dir.write(QLatin1String(NotesDir) + QStringLiteral("/aside-ZZZZZZ"), elsewhereRecord({"1 AB.CGD"}));
  for (const QString& f : {dir.host(), dir.host(QLatin1String(NotesDir))})
    ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 01777), 0);
  const Files before = folderFiles(dir);
  const QString told =
      QStringLiteral("平面図 AB のファイル AB.CGD は、前回の保存の途中で %1 に移されたまま戻されていません。"
                     "このファイルは別のユーザーのもので、このユーザーには元の名前に戻せません。\r\n"
                     "平面図 AB は３Ｄ－ＣＧ設定を読み込めませんでした。\r\nそのファイルの持ち主に元の名前へ戻すよう頼んでから、"
                     "もう一度読み込んで下さい。")
          .arg(QFileInfo(dir.host()).canonicalFilePath() + QStringLiteral("/AB.CGD.old-ZZZZZZ"));
  const test::ChildRun run = test::runInChild(60, 4, [&](std::vector<int>& out) {
    if (!test::dropRootRights().isEmpty() || ::access(QFile::encodeName(dir.host()).constData(), W_OK | X_OK) != 0) {
      out[0] = 2;
      return;
    }
    const Opened r = openAs(Opener::Scene3D, dir);
    out[0] = r.opened;
    out[1] = int(r.boxes.size());
    out[2] = !r.boxes.empty() && r.boxes[0].text == told;
    out[3] = !r.boxes.empty() && r.boxes[0].style == mb::Exclamation + mb::OkOnly;
  });
  ASSERT_FALSE(run.hung || run.crashed);
  if (run.out[0] == 2) GTEST_SKIP() << "nobody cannot reach the test's temporary folder";
  EXPECT_EQ(run.out[0], 0) << "read as no file: defaults";
  EXPECT_EQ(run.out[1], 1);
  EXPECT_EQ(run.out[2], 1) << "not told as what it is";
  EXPECT_EQ(run.out[3], 1);
  EXPECT_TRUE(folderFiles(dir) == before);
}

// What a restore put back is told as what it is: a plan's set by its plan,
// the part picker's set in the program folder (its previews and
// "DXFInfo.tmp") as the part choice, never as plans named DUM.
TEST(RestoredText, ASetIsToldAsWhatItIs) {
  const QString dir = QStringLiteral("/f/");
  const std::vector<QString> picker{dir + QStringLiteral("DUM.BMP"), dir + QStringLiteral("DUM0.BMP"),
                                    dir + QStringLiteral("DUM1.BMP"), dir + QStringLiteral("DXFInfo.tmp")};
  const std::vector<QString> plan{dir + QStringLiteral("AB.M1"), dir + QStringLiteral("AB.M2"), dir + IdxFileName};
  const std::vector<QString> settings{dir + QStringLiteral("AB.CGD"), dir + QStringLiteral("AB.CGT")};
  const struct {
    std::vector<QString> targets;
    bool finished, whole;
    QString text;
  } cases[] = {
      {picker, true, true, QStringLiteral("前回の3DDXF部品の選択が途中で止まっていたため、その選択を仕上げました。")},
      {picker, false, true, QStringLiteral("前回の3DDXF部品の選択が途中で止まっていたため、選択前の状態に戻しました。")},
      {picker, false, false, QStringLiteral("途中で止まった前回の3DDXF部品の選択を元に戻せませんでした。")},
      {plan, true, true, QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB の保存を仕上げました。")},
      {plan, false, true, QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB を保存前の状態に戻しました。")},
      // The 3D settings alone: the drawing was not touched.
      {settings, true, true, QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB の３Ｄ－ＣＧ設定の保存を仕上げました。")},
      {settings, false, true, QStringLiteral("前回の保存が途中で止まっていたため、平面図 AB の３Ｄ－ＣＧ設定を保存前の状態に戻しました。")},
      {settings, false, false, QStringLiteral("前回の保存が途中で止まった平面図 AB の３Ｄ－ＣＧ設定を元に戻せませんでした。")},
      // The index alone: the plan list's, as the other boxes call it.
      {{dir + IdxFileName}, false, true, QStringLiteral("前回の保存が途中で止まっていたため、平面図索引を保存前の状態に戻しました。")},
      {{dir + IdxFileName}, true, true, QStringLiteral("前回の保存が途中で止まっていたため、平面図索引の保存を仕上げました。")},
  };
  for (const auto& c : cases) {
    RestoredSet r;
    r.targets = c.targets;
    r.finished = c.finished;
    if (!c.whole) r.kept = {dir + QStringLiteral("DUM0.BMP.old-AAAAAA")};
    EXPECT_EQ(restoredText(r), c.whole ? c.text : c.text + keptText(r.kept));
  }
}

// What a folder holds of a set another restore settled, file by file
// against what its writer wrote and replaced. A file whose old and new
// bytes are the same (a re-save's index of the same day), or whose old
// bytes were not read and which holds the new ones, tells neither way; the
// others decide, wherever they stand in the set and whatever their sizes.
TEST(SetHolds, AFileWhoseOldAndNewBytesAreTheSameTellsNeitherWay) {
  // A file of the set: its old bytes ("-": none there, "?": not read), its
  // new ones, and what the folder holds now ("-": nothing, "/": a folder).
  struct File {
    const char *old, *made, *now;
  };
  const struct {
    const char* name;
    std::vector<File> files;
    SetHolds holds;
  } cases[] = {
      {"every file new", {{"o1", "n1", "n1"}, {"o2", "n2", "n2"}}, SetHolds::New},
      {"every file old", {{"o1", "n1", "o1"}, {"o2", "n2", "o2"}}, SetHolds::Old},
      {"new, then old", {{"o1", "n1", "n1"}, {"o2", "n2", "o2"}}, SetHolds::Torn},
      {"old, then new", {{"o1", "n1", "o1"}, {"o2", "n2", "n2"}}, SetHolds::Torn},
      {"one neither", {{"o1", "n1", "o1"}, {"o2", "n2", "x"}}, SetHolds::Torn},
      {"the same bytes first, then old", {{"s", "s", "s"}, {"o2", "n2", "o2"}}, SetHolds::Old},
      {"old, then the same bytes", {{"o1", "n1", "o1"}, {"s", "s", "s"}}, SetHolds::Old},
      {"the same bytes first, then new", {{"s", "s", "s"}, {"o2", "n2", "n2"}}, SetHolds::New},
      {"new, then the same bytes", {{"o1", "n1", "n1"}, {"s", "s", "s"}}, SetHolds::New},
      {"every file the same bytes", {{"s", "s", "s"}, {"t", "t", "t"}}, SetHolds::New},
      {"the same bytes gone", {{"s", "s", "-"}, {"o2", "n2", "o2"}}, SetHolds::Torn},
      {"the same bytes overwritten", {{"o1", "n1", "o1"}, {"s", "s", "x"}}, SetHolds::Torn},
      {"an old file longer than its new one, old", {{"old and long", "new", "old and long"}}, SetHolds::Old},
      {"a new file longer than its old one, new", {{"old", "new and long", "new and long"}}, SetHolds::New},
      {"a file that had none, gone again", {{"-", "n1", "-"}, {"o2", "n2", "o2"}}, SetHolds::Old},
      {"a file that had none, in", {{"-", "n1", "n1"}, {"o2", "n2", "n2"}}, SetHolds::New},
      {"a file that had one, gone", {{"o1", "n1", "-"}, {"o2", "n2", "o2"}}, SetHolds::Torn},
      {"old not read, holding the new, the other old", {{"?", "n1", "n1"}, {"o2", "n2", "o2"}}, SetHolds::Old},
      {"old not read, holding the new, the other new", {{"?", "n1", "n1"}, {"o2", "n2", "n2"}}, SetHolds::New},
      {"old not read, not new, the other new", {{"?", "n1", "x"}, {"o2", "n2", "n2"}}, SetHolds::Torn},
      {"old not read, not new, the other old", {{"?", "n1", "x"}, {"o2", "n2", "o2"}}, SetHolds::Old},
      {"a folder in a file's place", {{"s", "s", "/"}, {"o2", "n2", "o2"}}, SetHolds::Torn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::vector<SetFile> set;
    int k = 0;
    for (const File& f : c.files) {
      const QString name = QStringLiteral("F%1").arg(++k);
      const QString now = QLatin1String(f.now);
      if (now == QLatin1String("/")) {
        ASSERT_TRUE(QDir().mkpath(dir.host(name)));
      } else if (now != QLatin1String("-")) {
        dir.write(name, f.now);
      }
      const QString old = QLatin1String(f.old);
      if (old == QLatin1String("?"))
        set.emplace_back(dir.stored() + name, f.made);
      else
        set.emplace_back(dir.stored() + name, f.made,
                         old == QLatin1String("-") ? std::nullopt : std::optional<QByteArray>(f.old));
    }
    EXPECT_EQ(int(setHolds(set)), int(c.holds));
  }
}

}  // namespace
}  // namespace hx
