// The reads that every start and every build make of ordinary files: the
// program folder's settings at start, the textures of a build, and a whole
// file of a plan's size read by the file layer.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "app/startup.h"
#include "app/state.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/texdefault.h"
#include "platform/rm/objects.h"
#include "quiet_ui.h"

namespace {

using namespace hx;

// A program folder with the three settings files as the program writes them.
struct ProgramFolder {
  QTemporaryDir dir;
  QString app = storedPath(dir.path()) + u'\\';
  AppState st;
  ProgramFolder() {
    st.AppDir = app;
    initCgState(st, app);
    TexDefault(st, app);
    SeqWriter cg;
    writeCgSettings(cg, st);
    cg.save(app + QStringLiteral("Raziviv.cgs"));
    SeqWriter tex;
    writeTexSettings(tex, st, app);
    tex.save(app + QStringLiteral("Rorevaza.isu"));
    st.DataDir[1] = app;
    st.DataDir[2] = app;
    writeZaduzerFile(st);
  }
};

void BM_SettingsAtStart(benchmark::State& state) {
  ProgramFolder f;
  bench::QuietUi ui;
  for (auto _ : state) {
    if (!readRazivivFile(f.st, ui) || !readRorevazaFile(f.st, ui) || !readZaduzerFile(f.st, ui))
      state.SkipWithError("settings not read");
  }
}
BENCHMARK(BM_SettingsAtStart)->Unit(benchmark::kMicrosecond);

// Twenty 256 × 256 pictures, each loaded as a build's texture cache loads it.
void BM_TextureReads(benchmark::State& state) {
  QTemporaryDir dir;
  QStringList files;
  for (int i = 0; i < 20; ++i) {
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(qRgb(i * 10, 100, 200 - i * 5));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    files << dir.filePath(QStringLiteral("t%1.bmp").arg(i));
    writeFileAtomic(storedPath(files.back()), bytes);
  }
  rm::TextureLoader loader;
  for (auto _ : state)
    for (const QString& f : files) benchmark::DoNotOptimize(loader.LoadTexture(f));
  state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_TextureReads)->Unit(benchmark::kMillisecond);

// A file read whole by the file layer, of the size of a large plan's part.
void BM_ReadFileBytes(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = storedPath(dir.filePath(QStringLiteral("f.bin")));
  writeFileAtomic(file, QByteArray(qsizetype(state.range(0)), 'x'));
  for (auto _ : state) benchmark::DoNotOptimize(readFileBytes(file, int64_t{64} << 20));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadFileBytes)->Arg(4 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
