// Replays every kept fuzz input (seeds and findings) of the settings readers
// and of `val`.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "../../fuzz/settings_readers.h"

namespace hx {
namespace {

void replay(const char* reader, const std::function<void(const uint8_t*, size_t)>& run) {
  const QDir dir(QStringLiteral(HALVEX_FIXTURES "/fuzz/") + QString::fromLatin1(reader));
  const QStringList names = dir.entryList(QDir::Files, QDir::Name);
  EXPECT_FALSE(names.isEmpty()) << reader;
  for (const QString& name : names) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = f.readAll();
    SCOPED_TRACE(name.toStdString());
    run(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
}

TEST(FuzzFindings, CgSettingsReader) { replay("settings_raziviv", fuzz::razivivFile); }
TEST(FuzzFindings, TextureSettingsReader) { replay("settings_rorevaza", fuzz::rorevazaFile); }
TEST(FuzzFindings, FolderSettingsReader) { replay("settings_zaduzer", fuzz::zaduzerFile); }
TEST(FuzzFindings, PlacementReader) { replay("settings_placement", fuzz::placementFile); }
TEST(FuzzFindings, Val) { replay("vb_val", fuzz::valText); }

}  // namespace
}  // namespace hx
