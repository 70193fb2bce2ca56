// Replays every kept fuzz input (seeds and findings) of one reader from
// tests/fixtures/fuzz/<reader>/.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <functional>

namespace hx::test {

inline void replayFuzzInputs(const char* reader, const std::function<void(const uint8_t*, size_t)>& run) {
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

}  // namespace hx::test
