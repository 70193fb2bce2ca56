// Replays every kept fuzz input (seeds and findings) of one reader from
// tests/fixtures/fuzz/<reader>/, or one of them many times: a fault that
// depends on what the memory held shows only now and then.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdint>
#include <functional>

namespace hx::test {

using FuzzRun = std::function<void(const uint8_t*, size_t)>;

inline QDir fuzzInputs(const char* reader) {
  return QDir(QStringLiteral(HALVEX_FIXTURES "/fuzz/") + QString::fromLatin1(reader));
}

// One kept input's bytes; false where it is missing (a kept input may be
// empty).
inline bool readFuzzInput(const char* reader, const QString& name, QByteArray& bytes) {
  QFile f(fuzzInputs(reader).filePath(name));
  if (!f.open(QIODevice::ReadOnly)) return false;
  bytes = f.readAll();
  return true;
}

// One kept input's bytes as a test's fixture; empty with a failure where it
// is missing.
inline QByteArray fuzzInput(const char* reader, const QString& name) {
  QByteArray bytes;
  EXPECT_TRUE(readFuzzInput(reader, name, bytes)) << name.toStdString();
  return bytes;
}

inline void replayFuzzInput(const char* reader, const QString& name, const FuzzRun& run, int repeats = 1) {
  QByteArray bytes;
  ASSERT_TRUE(readFuzzInput(reader, name, bytes)) << name.toStdString();
  SCOPED_TRACE(name.toStdString());
  for (int i = 0; i < repeats; ++i)
    run(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

inline void replayFuzzInputs(const char* reader, const FuzzRun& run) {
  const QStringList names = fuzzInputs(reader).entryList(QDir::Files, QDir::Name);
  EXPECT_FALSE(names.isEmpty()) << reader;
  for (const QString& name : names) replayFuzzInput(reader, name, run);
}

}  // namespace hx::test
