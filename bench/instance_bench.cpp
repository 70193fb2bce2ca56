// What the one-instance check at start costs: the lock of a program folder
// the user may write, taken and let go, and the lock of one in the user's
// own folder (a program folder that takes no file), with the lock's file
// already there as at every start after the first.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/instance.h"
#include "base/paths.h"

namespace {

using namespace hx;

void BM_InstanceLockProgramFolder(benchmark::State& state) {
  QTemporaryDir app;
  const QString stored = storedPath(app.path()) + u'\\';
  for (auto _ : state) {
    const InstanceLock lock = acquireInstanceLock(stored);
    if (lock.state != InstanceLock::State::Held) state.SkipWithError("not held");
  }
}
BENCHMARK(BM_InstanceLockProgramFolder);

void BM_InstanceLockUserFolder(benchmark::State& state) {
  QTemporaryDir app, folder;
  const QString stored = storedPath(app.path()) + u'\\';
  for (auto _ : state) {
    const InstanceLock lock = acquireInstanceLock(stored, folder.path());
    if (lock.state != InstanceLock::State::Held) state.SkipWithError("not held");
  }
}
BENCHMARK(BM_InstanceLockUserFolder);

}  // namespace
