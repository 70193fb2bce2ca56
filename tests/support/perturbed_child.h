// Work a test program does again in a child of itself, whose C library fills
// what it hands out and takes back with a given byte (MALLOC_PERTURB_): a
// result made from memory nobody wrote differs between two such children,
// without valgrind.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace hx::test {

using ChildWork = std::function<QByteArray(const QByteArray& input)>;

inline std::map<std::string, ChildWork>& childWorks() {
  static std::map<std::string, ChildWork> works;
  return works;
}

// Kept at start-up (a namespace-scope bool initialised by it), by name.
inline bool registerChildWork(const char* name, ChildWork work) {
  childWorks()[name] = std::move(work);
  return true;
}

inline constexpr const char* ChildWorkVariable = "HALVEX_TEST_CHILD_WORK";

// In main, before any test: in a child, does its work on standard input,
// writes the result to standard output, and says how it ended.
inline bool runChildWorkIfAsked(int& exitCode) {
  const QByteArray name = qgetenv(ChildWorkVariable);
  if (name.isEmpty()) return false;
  const auto it = childWorks().find(name.toStdString());
  exitCode = 3;
  if (it == childWorks().end()) return true;
  QByteArray input;
  char chunk[65536];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) input.append(chunk, qsizetype(got));
  const QByteArray out = it->second(input);
  exitCode = std::fwrite(out.data(), 1, size_t(out.size()), stdout) == size_t(out.size()) && std::fflush(stdout) == 0 ? 0 : 4;
  return true;
}

// The work's result on `input` in a child whose freed and fresh memory holds
// `perturb`; empty with a failure where the child did not end well.
inline QByteArray childWorkResult(const char* name, const QByteArray& input, int perturb) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(ChildWorkVariable), QString::fromLatin1(name));
  env.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(perturb));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), {});
  if (!child.waitForStarted(-1)) {
    ADD_FAILURE() << "child not started: " << child.errorString().toStdString();
    return {};
  }
  child.write(input);
  child.closeWriteChannel();
  child.waitForFinished(-1);
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    ADD_FAILURE() << "child " << name << " ended with " << child.exitCode() << ": "
                  << child.readAllStandardError().toStdString();
    return {};
  }
  return child.readAllStandardOutput();
}

}  // namespace hx::test
