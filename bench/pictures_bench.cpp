// Pictures decoded as every reader decodes them: the program folder's own
// (HALVEX_APPDIR, or beside this program) and a texture of 1024 × 1024, of 8
// and of 24 bits.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <filesystem>

#include "base/picturebytes.h"

namespace {

using namespace hx;

// Each .bmp is read into memory once, before the timed loop, so an iteration times decoding alone;
// any picture that fails to decode flags the whole run.
void BM_ProgramFolderPictures(benchmark::State& state) {
  // The default path is the resolved folder of the running program; it is computed even when
  // HALVEX_APPDIR is set.
  const QString folder = qEnvironmentVariable(
      "HALVEX_APPDIR", QString::fromStdString(std::filesystem::canonical("/proc/self/exe").parent_path().string()));
  std::vector<QByteArray> pictures;
  for (QDirIterator it(folder, {QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) pictures.push_back(f.readAll());
  }
  // Without this, an empty folder would time an empty loop and report zero items as success.
  if (pictures.empty()) state.SkipWithError("no pictures beside the program");
  for (auto _ : state)
    for (const QByteArray& p : pictures)
      if (decodePicture(p).isNull()) state.SkipWithError("a picture not decoded");
  state.SetItemsProcessed(state.iterations() * int64_t(pictures.size()));
  state.counters["pictures"] = double(pictures.size());
}
BENCHMARK(BM_ProgramFolderPictures)->Unit(benchmark::kMillisecond);

void BM_LargeTexture(benchmark::State& state) {
  QImage img(1024, 1024, QImage::Format_RGB32);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
  // Argument 8 makes a dithered 8-bit palette picture; any other argument keeps the 32-bit image.
  if (state.range(0) == 8) img = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  // Only the decoded size is checked, not the pixels.
  for (auto _ : state)
    if (decodePicture(bytes).size() != QSize(1024, 1024)) state.SkipWithError("not decoded");
}
BENCHMARK(BM_LargeTexture)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
