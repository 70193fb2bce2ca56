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

// One kept input's bytes (a test's fixture too); empty with a failure where
// it is missing.
inline QByteArray fuzzInput(const char* reader, const QString& name) {
  QFile f(fuzzInputs(reader).filePath(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

inline void replayFuzzInput(const char* reader, const QString& name, const FuzzRun& run, int repeats = 1) {
  const QByteArray bytes = fuzzInput(reader, name);
  ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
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
