// The plan list reads the folder's index at every folder chosen in the
// folder box, one whole read of the index; an index longer than any the
// program writes costs no read at all, in the list or a load.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "quiet_ui.h"
#include "app/startup.h"
#include "base/paths.h"
#include "plan/planindex.h"
#include "plan/planlist.h"
#include "plan/planstore.h"

namespace {

QByteArray indexOf(int plans) {
  QByteArray out;
  int n = 0;
  const int records = (plans + 5) / 6;
  for (int r = 0; r < records; ++r) {
    for (int k = 0; k < 6; ++k, ++n) {
      QByteArray e(42, '0');
      if (n < plans) {
        e[0] = '1';
        const QByteArray name = ("P" + QByteArray::number(n)).leftJustified(6, ' ', true);
        e.replace(1, 6, name);
        e[7] = 2;
        e[8] = 1;
        e[9] = static_cast<char>(1820 & 0xFF);
        e[10] = static_cast<char>(1820 >> 8);
        e.replace(13, 6, "260101");
      }
      out += e;
    }
    out += QByteArray(4, '\0');
  }
  return out;
}

void BM_PlanListRead(benchmark::State& state) {
  QTemporaryDir tmp;
  QFile f(tmp.path() + QStringLiteral("/MPLNDAT.IDX"));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(indexOf(static_cast<int>(state.range(0))));
  f.close();
  const QString folder = hx::storedPath(tmp.path()) + u'\\';
  auto st = std::make_unique<hx::AppState>();
  st->AppDir = folder;
  hx::initPlanTables(*st);
  st->DataDir[1] = folder;
  hx::MainFrame frame;
  hx::bench::QuietUi ui;
  hx::PlanFileForm form(*st, frame, ui);
  form.load();
  for (auto _ : state) {
    form.setFolder(folder);
    benchmark::DoNotOptimize(form.rows[0].name);
  }
}
BENCHMARK(BM_PlanListRead)->Arg(12)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

// A load asks the index whether it lists the plan: the last plan of a large
// folder against the one plan of a small one.
void BM_IdxListsLastPlan(benchmark::State& state) {
  QTemporaryDir tmp;
  QFile f(tmp.path() + QStringLiteral("/MPLNDAT.IDX"));
  if (!f.open(QIODevice::WriteOnly)) return;
  const int plans = static_cast<int>(state.range(0));
  f.write(indexOf(plans));
  f.close();
  const QString folder = hx::storedPath(tmp.path()) + u'\\';
  const QByteArray key = hx::idxKey(QStringLiteral("P%1").arg(plans - 1));
  if (!hx::idxListsPlan(folder, key)) state.SkipWithError("not listed");
  for (auto _ : state) benchmark::DoNotOptimize(hx::idxListsPlan(folder, key));
}
BENCHMARK(BM_IdxListsLastPlan)->Arg(1)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

// The load of a plan listed last in a folder of that many plans: the index is
// asked whether it lists the plan before the plan's files are read.
void BM_PlanLoadListedLast(benchmark::State& state) {
  QTemporaryDir tmp;
  const QString folder = hx::storedPath(tmp.path()) + u'\\';
  const int plans = static_cast<int>(state.range(0));
  const QString name = QStringLiteral("P%1").arg(plans - 1);
  hx::bench::QuietUi ui;
  ui.boxAnswer = hx::mb::Cancel;
  auto st = std::make_unique<hx::AppState>();
  hx::initPlanTables(*st);
  hx::resetPanelTables(*st);
  st->AppDir = folder;
  st->DataDir[1] = folder;
  st->PlanName = name;
  st->ReqMode = 100;
  if (!hx::PlanSave(*st, ui)) {
    state.SkipWithError("save failed");
    return;
  }
  QFile f(tmp.path() + QStringLiteral("/MPLNDAT.IDX"));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(indexOf(plans));
  f.close();
  for (auto _ : state) {
    st->DataDir[1] = folder;
    st->PlanName = name;
    if (!hx::PlanLoad(*st, ui)) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_PlanLoadListedLast)->Arg(1)->Arg(6000)->ArgName("plans")->Unit(benchmark::kMicrosecond);

// A folder whose index is a hole of the given MiB, past any index the
// program writes: the list and a load of a plan there refuse it unread.
struct OversizedIndex {
  QTemporaryDir tmp;
  QString folder;
  explicit OversizedIndex(int64_t mib) {
    QFile f(tmp.path() + QStringLiteral("/MPLNDAT.IDX"));
    if (f.open(QIODevice::WriteOnly)) f.resize(mib << 20);
    folder = hx::storedPath(tmp.path()) + u'\\';
  }
};

void BM_PlanListOversizedIndex(benchmark::State& state) {
  OversizedIndex dir(state.range(0));
  auto st = std::make_unique<hx::AppState>();
  st->AppDir = dir.folder;
  hx::initPlanTables(*st);
  st->DataDir[1] = dir.folder;
  hx::MainFrame frame;
  hx::bench::QuietUi ui;
  hx::PlanFileForm form(*st, frame, ui);
  for (auto _ : state) {
    form.setFolder(dir.folder);
    benchmark::DoNotOptimize(form.rows[0].name);
  }
}
BENCHMARK(BM_PlanListOversizedIndex)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_PlanLoadOversizedIndex(benchmark::State& state) {
  OversizedIndex dir(state.range(0));
  auto st = std::make_unique<hx::AppState>();
  st->AppDir = dir.folder;
  hx::initPlanTables(*st);
  hx::resetPanelTables(*st);
  hx::bench::QuietUi ui;
  for (auto _ : state) {
    st->DataDir[1] = dir.folder;
    st->PlanName = QStringLiteral("AB");
    benchmark::DoNotOptimize(hx::PlanLoad(*st, ui));
  }
}
BENCHMARK(BM_PlanLoadOversizedIndex)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

// Every use of a folder of 6,000 plans with their files (18,000 names)
// against the same in a folder holding the same index and only the files
// of the plan used ("one"): the load of the first and of the last plan, the
// plan list, a save, a deletion, the first save of a plan the folder does
// not hold yet, and the load of a plan whose panel list (.CGK) is missing. A
// use that lists the whole folder costs with its names; one that goes by
// the plan's own names does not.
namespace folderuse {

enum Op { LoadFirst, LoadLast, List, Save, Delete, FirstSave, LoadLacking };

struct PlanFolder {
  QTemporaryDir tmp;
  QString folder;
  QByteArray index;
  std::vector<std::pair<QString, QByteArray>> files;  // host path, bytes of each plan's file written
};

constexpr int Plans = 6000;

QString planOf(int n) { return QStringLiteral("P%1").arg(n); }

// The bytes of a small plan's three files, saved once.
const std::vector<std::pair<QString, QByteArray>>& planBytes() {
  static const std::vector<std::pair<QString, QByteArray>> bytes = [] {
    QTemporaryDir tmp;
    const QString folder = hx::storedPath(tmp.path()) + u'\\';
    hx::bench::QuietUi ui;
    ui.boxAnswer = hx::mb::Cancel;
    auto st = std::make_unique<hx::AppState>();
    hx::initPlanTables(*st);
    hx::resetPanelTables(*st);
    st->AppDir = folder;
    st->DataDir[1] = folder;
    st->PlanName = QStringLiteral("P0");
    st->ReqMode = 100;
    std::vector<std::pair<QString, QByteArray>> out;
    if (!hx::PlanSave(*st, ui)) return out;
    for (const char* ext : {".M1", ".M2", ".CGK"}) {
      QFile f(tmp.path() + QStringLiteral("/P0") + QLatin1String(ext));
      if (f.open(QIODevice::ReadOnly)) out.emplace_back(QLatin1String(ext), f.readAll());
    }
    return out;
  }();
  return bytes;
}

void writeFile(const QString& host, const QByteArray& bytes) {
  QFile f(host);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The folder of `full` (every plan's files) or only plan `n`'s files.
PlanFolder& folderOf(bool full, int n) {
  static std::map<std::pair<bool, int>, std::unique_ptr<PlanFolder>> made;
  std::unique_ptr<PlanFolder>& f = made[{full, full ? 0 : n}];
  if (f) return *f;
  f = std::make_unique<PlanFolder>();
  f->folder = hx::storedPath(f->tmp.path()) + u'\\';
  f->index = indexOf(Plans);
  writeFile(f->tmp.path() + QStringLiteral("/MPLNDAT.IDX"), f->index);
  for (int p = full ? 0 : n; p <= (full ? Plans - 1 : n); ++p)
    for (const auto& [ext, bytes] : planBytes()) {
      const QString host = f->tmp.path() + u'/' + planOf(p) + ext;
      writeFile(host, bytes);
    }
  return *f;
}

void BM_PlanFolderUse(benchmark::State& state) {
  const bool full = state.range(0) != 0;
  const Op op = static_cast<Op>(state.range(1));
  const int n = op == LoadLast ? Plans - 1 : op == LoadLacking ? 1 : 0;
  if (planBytes().size() != 3) {
    state.SkipWithError("no plan");
    return;
  }
  PlanFolder& f = folderOf(full, n);
  if (op == LoadLacking) QFile::remove(f.tmp.path() + u'/' + planOf(n) + QStringLiteral(".CGK"));
  // A first save needs room in the index: it lists one plan fewer (the
  // files of all 6,000 stay), and the whole index comes back after.
  const QByteArray firstIndex = indexOf(Plans - 1);
  if (op == FirstSave) writeFile(f.tmp.path() + QStringLiteral("/MPLNDAT.IDX"), firstIndex);
  hx::bench::QuietUi ui;
  ui.boxAnswer = op == Delete ? hx::mb::Ok : hx::mb::Cancel;
  auto st = std::make_unique<hx::AppState>();
  hx::initPlanTables(*st);
  hx::resetPanelTables(*st);
  st->AppDir = f.folder;
  st->DataDir[1] = f.folder;
  st->CurStage = 99;
  hx::MainFrame frame;
  hx::PlanFileForm form(*st, frame, ui);
  form.load();
  for (auto _ : state) {
    switch (op) {
      case LoadFirst:
      case LoadLast:
      case LoadLacking:
        st->DataDir[1] = f.folder;
        st->PlanName = planOf(n);
        if (!hx::PlanLoad(*st, ui)) state.SkipWithError("load failed");
        break;
      case List:
        form.setFolder(f.folder);
        benchmark::DoNotOptimize(form.rows[0].name);
        break;
      case Save:
        st->DataDir[1] = f.folder;
        st->PlanName = planOf(n);
        st->ReqMode = 100;
        if (!hx::PlanSave(*st, ui)) state.SkipWithError("save failed");
        break;
      case Delete:
        form.clickRow(0);
        form.remove();
        state.PauseTiming();
        // The plan and its entry back, as they were.
        if (form.rows[0].name.trimmed() == planOf(n)) state.SkipWithError("not deleted");
        writeFile(f.tmp.path() + QStringLiteral("/MPLNDAT.IDX"), f.index);
        for (const auto& [ext, bytes] : planBytes()) writeFile(f.tmp.path() + u'/' + planOf(n) + ext, bytes);
        form.setFolder(f.folder);
        state.ResumeTiming();
        break;
      case FirstSave: {
        // A drawing that has never been saved, as each first save's.
        state.PauseTiming();
        auto fresh = std::make_unique<hx::AppState>();
        hx::initPlanTables(*fresh);
        hx::resetPanelTables(*fresh);
        fresh->AppDir = f.folder;
        fresh->DataDir[1] = f.folder;
        fresh->PlanName = QStringLiteral("NEW");
        fresh->ReqMode = 100;
        state.ResumeTiming();
        if (!hx::PlanSave(*fresh, ui)) {
          state.SkipWithError("save failed");
          break;
        }
        state.PauseTiming();
        // The folder as it was: no plan NEW.
        writeFile(f.tmp.path() + QStringLiteral("/MPLNDAT.IDX"), firstIndex);
        for (const char* ext : {".M1", ".M2", ".CGK"}) QFile::remove(f.tmp.path() + QStringLiteral("/NEW") + QLatin1String(ext));
        fresh.reset();
        state.ResumeTiming();
        break;
      }
    }
  }
  if (op == FirstSave) writeFile(f.tmp.path() + QStringLiteral("/MPLNDAT.IDX"), f.index);
}
BENCHMARK(BM_PlanFolderUse)
    ->ArgNames({"all", "op"})
    ->ArgsProduct({{0, 1}, {LoadFirst, LoadLast, List, Save, Delete, FirstSave, LoadLacking}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace folderuse
