// What the sets of a plan folder cost: the load, the plan list and the save
// of one small plan in folders that hold 1, 200 and 6000 plans (a clean
// folder costs the same whatever it holds: the notes of its sets are looked
// for in their own sub-folder, not among the plan files), and a set of the
// size of a plan at the table limits written all or none against the same
// bytes written plainly with one sync; and the file layer's own steps of a
// use of a plan folder (its restore under the lock, a save's set, a
// deletion's set, a single write) in a folder of the index and one plan's
// files against one that also holds 6000 plans' files (18,000 names): none
// lists the folder, so they cost the same. The 3D settings' read of a plan
// in folders of 1 and 6000 plans, its first 開始, and the look for a copy
// of a missing file aside, which lists the folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "quiet_ui.h"
#include "app/startup.h"
#include "base/folderlock.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/form3ddef.h"
#include "plan/fileset.h"
#include "plan/planlist.h"
#include "plan/planstore.h"

namespace {

using namespace hx;

// A folder of `plans` plans' files beside the plan BENCH, saved once.
struct PlanFolder {
  QTemporaryDir dir;
  QString stored;
  AppState st;
  explicit PlanFolder(int plans) {
    stored = storedPath(dir.path()) + u'\\';
    for (int p = 1; p < plans; ++p)
      for (const char* ext : {".M1", ".M2", ".CGK"}) {
        QFile f(dir.path() + QStringLiteral("/P%1").arg(p, 5, 10, QLatin1Char('0')) + QLatin1String(ext));
        if (f.open(QIODevice::WriteOnly)) f.write("x");
      }
    initPlanTables(st);
    resetPanelTables(st);
    st.AppDir = stored;
    st.DataDir[1] = stored;
    st.PlanName = QStringLiteral("BENCH");
    st.KihonSet(9) = 1;
    st.ReqMode = 100;
    bench::QuietUi ui;
    ui.boxAnswer = mb::Cancel;
    (void)PlanSave(st, ui);
  }
};

void BM_FolderPlanLoad(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  for (auto _ : state)
    if (!PlanLoad(f.st, ui)) state.SkipWithError("load failed");
}
BENCHMARK(BM_FolderPlanLoad)->Arg(1)->Arg(200)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

void BM_FolderPlanList(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  MainFrame frame;
  bench::QuietUi ui;
  PlanFileForm form(f.st, frame, ui);
  form.load();
  for (auto _ : state) {
    form.setFolder(f.stored);
    benchmark::DoNotOptimize(form.rows[0].name);
  }
}
BENCHMARK(BM_FolderPlanList)->Arg(1)->Arg(200)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

void BM_FolderPlanSave(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  for (auto _ : state) {
    f.st.ReqMode = 100;
    if (!PlanSave(f.st, ui)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_FolderPlanSave)->Arg(1)->Arg(200)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMillisecond)->UseRealTime();

// The 3D view's read of the plan's settings (3D-CG作成), of a plan that has
// its .CGD and .CGT (1) and of one that has none yet (0), in folders of 1
// and 6000 plans.
void BM_FolderSceneSettingsRead(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  initCgState(f.st, f.stored);
  if (state.range(1)) {
    SeqWriter cgd, cgt;
    writeCgSettings(cgd, f.st);
    writeTexSettings(cgt, f.st, f.stored);
    cgd.save(f.stored + QStringLiteral("BENCH.CGD"));
    cgt.save(f.stored + QStringLiteral("BENCH.CGT"));
  }
  bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  for (auto _ : state)
    if (!readSceneSettings(f.st, ui)) state.SkipWithError("read failed");
}
BENCHMARK(BM_FolderSceneSettingsRead)
    ->ArgsProduct({{1, 6000}, {0, 1}})
    ->ArgNames({"plans", "files"})
    ->Unit(benchmark::kMicrosecond);

// The same read of a plan with its .CGD alone: the missing .CGT is looked
// for aside with no record of a set, a look at every name of the folder.
void BM_FolderSceneSettingsReadOneOfTwo(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  initCgState(f.st, f.stored);
  SeqWriter cgd;
  writeCgSettings(cgd, f.st);
  cgd.save(f.stored + QStringLiteral("BENCH.CGD"));
  bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  for (auto _ : state)
    if (!readSceneSettings(f.st, ui)) state.SkipWithError("read failed");
}
BENCHMARK(BM_FolderSceneSettingsReadOneOfTwo)->Arg(1)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

// The first 開始 of the 3D-CG settings of a plan with neither file: the
// look for a copy of one aside, then the write of both as one set (removed
// again between rounds, untimed).
void BM_FolderSettingsFirstStart(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  initCgState(f.st, f.stored);
  bench::QuietUi ui;
  ui.boxAnswer = mb::Cancel;
  MainFrame frame;
  const QString cgd = hostPath(f.stored + QStringLiteral("BENCH.CGD")), cgt = hostPath(f.stored + QStringLiteral("BENCH.CGT"));
  for (auto _ : state) {
    f.st.CurStage = 7;
    Form3Ddef form(f.st, ui, frame);
    form.load();
    form.start();
    state.PauseTiming();
    if (!QFile::exists(cgd) || !QFile::exists(cgt)) state.SkipWithError("not written");
    QFile::remove(cgd);
    QFile::remove(cgt);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FolderSettingsFirstStart)->Arg(1)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

// The look alone: a plan's missing file looked for aside, by the name of
// each file of the folder.
void BM_FolderLookAside(benchmark::State& state) {
  PlanFolder f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::vector<FileAside> aside = filesAside(f.stored, {QStringLiteral("BENCH.CGT")});
    if (!aside.empty()) state.SkipWithError("a copy aside");
    benchmark::DoNotOptimize(aside.data());
  }
}
BENCHMARK(BM_FolderLookAside)->Arg(1)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

// The files of a plan at the table limits: its two plan files, its panel
// list and the folder's index (sizes as the save of such a plan writes them).
std::vector<std::pair<QString, QByteArray>> limitSet(const QString& stored) {
  const std::pair<const char*, int> files[] = {
      {"BENCH.M1", 5 * (3000 * 18 + 4501 * 16 + 1001 * 16) + 2001 * 18 + 64},
      {"BENCH.M2", 5 * 600 + 64},
      {"BENCH.CGK", 5 * 2999 * 80},
      {"MPLNDAT.IDX", 46},
  };
  std::vector<std::pair<QString, QByteArray>> out;
  for (const auto& [name, size] : files) out.emplace_back(stored + QLatin1String(name), QByteArray(size, 'p'));
  return out;
}

// 100 saves each; the median is the figure.
void BM_LimitSetAllOrNone(benchmark::State& state) {
  QTemporaryDir dir;
  const auto set = limitSet(storedPath(dir.path()) + u'\\');
  for (auto _ : state) writeFilesAtomic(set);
}
BENCHMARK(BM_LimitSetAllOrNone)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes written plainly into one file and synced once.
void BM_LimitSetPlainOneSync(benchmark::State& state) {
  QTemporaryDir dir;
  const auto set = limitSet(storedPath(dir.path()) + u'\\');
  const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/plain"));
  for (auto _ : state) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (const auto& f : set) benchmark::DoNotOptimize(::write(fd, f.second.constData(), size_t(f.second.size())));
    ::fsync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_LimitSetPlainOneSync)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The index and the files of plan P00000, and of `plans - 1` plans more.
struct SetFolder {
  QTemporaryDir dir;
  QString stored;
  explicit SetFolder(int plans) {
    stored = storedPath(dir.path()) + u'\\';
    for (int p = 0; p < plans; ++p)
      for (const char* ext : {".M1", ".M2", ".CGK"}) put(QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')) + QLatin1String(ext));
    put(QStringLiteral("MPLNDAT.IDX"));
  }
  void put(const QString& name) const {
    QFile f(dir.path() + u'/' + name);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
  }
  QString file(const char* name) const { return stored + QLatin1String(name); }
};

void BM_FolderRestoreUnderLock(benchmark::State& state) {
  SetFolder f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const FolderLock lock(f.stored, std::chrono::milliseconds(0));
    benchmark::DoNotOptimize(restoreFileSets(lock).size());
  }
}
BENCHMARK(BM_FolderRestoreUnderLock)->Arg(1)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

void BM_FolderSetSave(benchmark::State& state) {
  SetFolder f(static_cast<int>(state.range(0)));
  const std::vector<std::pair<QString, QByteArray>> set{
      {f.file("P00000.M1"), QByteArray(4000, 'm')}, {f.file("P00000.M2"), QByteArray(400, 'm')},
      {f.file("P00000.CGK"), QByteArray(2000, 'c')}, {f.file("MPLNDAT.IDX"), QByteArray(46, 'i')}};
  for (auto _ : state) writeFilesAtomic(set);
}
BENCHMARK(BM_FolderSetSave)->Arg(1)->Arg(6000)->ArgName("plans")->Repetitions(15)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FolderSetDelete(benchmark::State& state) {
  SetFolder f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* n : {"P00000.M1", "P00000.M2", "P00000.CGK"}) f.put(QLatin1String(n));
    state.ResumeTiming();
    const FolderLock lock(f.stored, std::chrono::milliseconds(0));
    writeFilesAtomic({{f.file("MPLNDAT.IDX"), QByteArray(46, 'i')}},
                     {f.file("P00000.M1"), f.file("P00000.M2"), f.file("P00000.CGK")}, lock);
  }
}
BENCHMARK(BM_FolderSetDelete)->Arg(1)->Arg(6000)->ArgName("plans")->Repetitions(15)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FolderSingleWrite(benchmark::State& state) {
  SetFolder f(static_cast<int>(state.range(0)));
  for (auto _ : state) writeFileAtomic(f.file("MPLNDAT.IDX"), QByteArray(46, 'i'));
}
BENCHMARK(BM_FolderSingleWrite)->Arg(1)->Arg(6000)->ArgName("plans")->Repetitions(15)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
