// Waiting for the event a test means instead of a span of time: a busy
// machine makes a test slower, never red. The limits only guard against a
// hang.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace hx::test {

// Generous: other builds may keep the machine busy.
inline constexpr int kHangLimitMs = 60000;

// Runs the event loop until `done` holds; false when the limit came first.
inline bool runUntil(const std::function<bool()>& done, int limitMs = kHangLimitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Runs the event loop until a timer of twice `periodMs` started now has
// fired. Timers fire in the order they fall due, so a repeating timer of at
// most that period that still runs has fired before it, however late the
// loop comes round: what it would do has been done by the time this returns.
// For "nothing happens any more" after something was stopped.
inline void runPastTimersOf(int periodMs) {
  bool fired = false;
  QObject guard;
  QTimer::singleShot(2 * periodMs, Qt::PreciseTimer, &guard, [&fired] { fired = true; });
  runUntil([&fired] { return fired; });
}

}  // namespace hx::test
