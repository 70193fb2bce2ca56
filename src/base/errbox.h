// The error box and the retry / continue / leave convention around it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "base/uiport.h"
#include "base/vb.h"

namespace hx {

// Answers of the error box.
namespace errans {
constexpr int Leave = 0, Retry = 1, Continue = 2;
}

// The fixed message of a failure code (empty for an unknown code).
QString errMessage(int16_t code);
// The message box style of a failure code: 16 error, 53 retry/cancel,
// 306 abort/retry/ignore.
int errBoxStyle(int16_t code);
// The whole text of the box for a code, and for one that names its file.
QString errBoxText(int16_t code);
QString errBoxText(int16_t code, const QString& file);

// A file refused for what it is (a folder, FIFO or device, a link to
// nothing where a file is to be made): the box names it.
class FileRefused : public VbError {
 public:
  FileRefused(int16_t code, QString file, const std::string& why)
      : VbError(code, file.toStdString() + ": " + why), file(std::move(file)) {}
  // The whole text of its box, when the refusal has words of its own (a
  // file too long); empty: the box of its code, naming the file.
  virtual QString boxText() const { return {}; }
  QString file;  // a host path
};

// A folder's sync that failed (a write rests on it): `folder` is the
// folder, a host path, for its box to name.
class FolderSyncError : public VbError {
 public:
  FolderSyncError(int16_t code, const std::string& what, QString folder)
      : VbError(code, what), folder(std::move(folder)) {}
  QString folder;
};

// Beeps, shows the fixed message of the code and returns what the failed
// procedure does next: Retry, Continue or Leave. Code 9 answers Continue at
// once, without a box.
int ErrBox(UiPort& ui, int16_t code);
// The same, naming the file under the message.
int ErrBox(UiPort& ui, int16_t code, const QString& file);
// The box of a refused file: its own words when it has them, else its
// code's, naming the file. A file that is no regular file, or too long, is
// told with OK alone: trying again cannot help. Answers Leave.
int ErrBox(UiPort& ui, const FileRefused& refused);
// One line telling that `file` (a host path) is no regular file and was
// not read (for a list of the files a step left out).
QString notAFileLine(const QString& file);

// Reads one item of a settings file; returning false stops the reading.
using ItemGuard = std::function<bool(const std::function<void()>& readItem)>;

// The rule of every settings file, one guard per file: a bad value (a number
// that does not fit or is none) keeps the setting it would replace and the
// reading goes on; only the first bad value of the file shows the data-error
// box. Any other failure shows its box and stops the reading.
// The box names the file (`host`).
ItemGuard settingsItemGuard(UiPort& ui, const QString& host);

// What became of a step run under the error box.
enum class Step {
  Done,     // the step ran to its end
  Skipped,  // it failed and the user chose to go on with the next step
  Leave     // it failed and the procedure is to be left
};

// Runs one step of a procedure under the error box: a failure shows the box;
// Retry runs the step again, Continue skips it, Leave asks the caller to
// return. Callers write:  if (runStep(ui, [&] { ... }) == Step::Leave) return;
template <class F>
Step runStep(UiPort& ui, F&& step) {
  for (;;) {
    int answer = errans::Leave;
    try {
      step();
      return Step::Done;
    } catch (const FileRefused& e) {
      answer = ErrBox(ui, e);
    } catch (const VbError& e) {
      answer = ErrBox(ui, e.code());
    } catch (const std::bad_alloc&) {
      answer = ErrBox(ui, err::OutOfMemory);
    }
    if (answer == errans::Retry) continue;
    return answer == errans::Continue ? Step::Skipped : Step::Leave;
  }
}

}  // namespace hx
