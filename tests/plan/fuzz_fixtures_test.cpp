// Replays every kept fuzz input (seeds and findings) through its reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "../../fuzz/plan_readers.h"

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

TEST(FuzzFindings, IndexReader) { replay("plan_index", fuzz::planIndex); }
TEST(FuzzFindings, RecordFileReaders) { replay("plan_records", fuzz::planRecords); }
TEST(FuzzFindings, PanelListReader) { replay("plan_panels", fuzz::planPanels); }

}  // namespace
}  // namespace hx
