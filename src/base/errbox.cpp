/*
 * Maps failure codes to fixed messages and box kinds through one table, builds the box's text from
 * them, and turns the button pressed into the retry / continue / leave answer. Every ErrBox path
 * ends by restoring an hourglass pointer and enabling the main window. settingsItemGuard wraps
 * each item read of a settings file so that bad values are reported once per guard and other
 * failures stop the reading.
 */
#include "base/errbox.h"

#include <memory>

namespace hx {
namespace {

enum class Box { Error, RetryCancel, AbortRetryIgnore };


const char16_t* const DataError = u"データに間違いがあります。データの内容を確認して下さい。";
const char16_t* const MemoryError = u"メモリまたはテンポラリ領域が不足しています｡";

struct Known {
  int16_t code;
  const char16_t* message;
  Box box;
};

// find searches this table in order, so the first row for a code wins; a code not listed has no
// message and gets the Error box.
const Known kKnown[] = {
    {6, DataError, Box::Error},
    {11, DataError, Box::Error},
    {7, MemoryError, Box::Error},
    {14, MemoryError, Box::Error},
    {28, MemoryError, Box::Error},
    {322, MemoryError, Box::Error},
    {735, MemoryError, Box::Error},
    {31001, MemoryError, Box::Error},
    {52, u"ファイル名に誤りがあります。確認して下さい。", Box::Error},
    {53, u"ファイルまたはプログラムが見つかりません。", Box::Error},
    {57, u"デバイス I/O エラーです。", Box::AbortRetryIgnore},
    {61, u"ディスクの空き容量が不足しています｡", Box::RetryCancel},
    {62, u"ファイルにこれ以上データがありません｡", Box::Error},
    {68, u"ディスク・デバイスが準備されていません｡", Box::RetryCancel},
    {71, u"ディスク・デバイスが準備されていません｡", Box::RetryCancel},
    {70, u"書き込みできません｡", Box::RetryCancel},
    {75, u"ファイルに書き込めません。保存先のフォルダと空き容量を確認して下さい。", Box::Error},
    {76, u"指定されたフォルダが存在しないか、不正です。", Box::Error},
    {31036, u"ファイルへの書き込み中にエラーが発生しました｡", Box::AbortRetryIgnore},
    {31037, u"ファイルの読み込み中にエラーが発生しました｡", Box::AbortRetryIgnore},
    {err::ReadDenied, u"ファイルの読み込み中にエラーが発生しました｡", Box::RetryCancel},
};

const Known* find(int16_t code) {
  for (const Known& k : kKnown)
    if (k.code == code) return &k;
  return nullptr;
}

Box boxOf(int16_t code) {
  const Known* k = find(code);
  return k ? k->box : Box::Error;
}

}  // namespace

QString errMessage(int16_t code) {
  const Known* k = find(code);
  return k ? QString::fromUtf16(k->message) : QString();
}

int errBoxStyle(int16_t code) {
  switch (boxOf(code)) {
    case Box::RetryCancel:
      return mb::Exclamation + mb::RetryCancel;  // 53
    case Box::AbortRetryIgnore:
      return mb::Exclamation + mb::AbortRetryIgnore + mb::DefaultButton2;  // 306
    case Box::Error:
    default:
      return mb::Critical + mb::OkOnly;  // 16
  }
}

QString errBoxText(int16_t code) { return errBoxText(code, {}); }

namespace {

// What is wrong with a file refused for what it is, under its name.
const char16_t* const NotAFile = u"通常のファイルではないため、読み込めません。";
// Why a file the user may not read was not read.
const char16_t* const NoReadRight = u"読み込む権限がないため、読み込めません。";

// A named file that cannot be read as one (31037, a folder, FIFO or
// device): no retry can help.
bool refusedForWhatItIs(int16_t code, const QString& file) { return code == 31037 && !file.isEmpty(); }

}  // namespace

// The message and the file's line come first; a named 31037 file or a read refusal then ends with
// its reason and no code line. Only Error-style boxes get the code line: code 53 without a file
// gives its message, CRLF, then the "エラーコード =" line.
QString errBoxText(int16_t code, const QString& file) {
  QString text = errMessage(code) + QStringLiteral("\r\n");
  if (!file.isEmpty()) text += file + QStringLiteral("\r\n");
  if (refusedForWhatItIs(code, file)) return text + QString::fromUtf16(NotAFile);
  if (code == err::ReadDenied) return text + QString::fromUtf16(NoReadRight);
  if (boxOf(code) == Box::Error) text += QStringLiteral("エラーコード = ") + str(code);
  return text;
}

QString notAFileLine(const QString& file) {
  return QStringLiteral("ファイル %1 は").arg(file) + QString::fromUtf16(NotAFile);
}

int ErrBox(UiPort& ui, int16_t code) { return ErrBox(ui, code, {}); }

// A refusal with its own words shows them with OK alone, so the answer is always Leave.
int ErrBox(UiPort& ui, const FileRefused& refused) {
  const QString own = refused.boxText();
  if (own.isEmpty()) return ErrBox(ui, refused.code(), refused.file);
  ui.beep();
  ui.msgBox(own, mb::Exclamation + mb::OkOnly, QStringLiteral("エラー確認"));
  if (ui.pointer() == Pointer::Hourglass) ui.setPointer(Pointer::ArrowHourglass);
  ui.setMainEnabled(true);
  return errans::Leave;
}

int ErrBox(UiPort& ui, int16_t code, const QString& file) {
  int answer = errans::Continue;
  // err::Subscript shows no box and answers Continue.
  if (code != err::Subscript) {
    ui.beep();
    const int style = refusedForWhatItIs(code, file) ? mb::Exclamation + mb::OkOnly : errBoxStyle(code);
    const int pressed = ui.msgBox(errBoxText(code, file), style, QStringLiteral("エラー確認"));
    // Retry retries, Ignore continues, and any other button (OK, Cancel, Abort) leaves; for code
    // 57 pressing Ignore skips the step.
    answer = pressed == mb::Retry ? errans::Retry : pressed == mb::Ignore ? errans::Continue : errans::Leave;
  }
  // Done whether or not a box was shown.
  if (ui.pointer() == Pointer::Hourglass) ui.setPointer(Pointer::ArrowHourglass);
  ui.setMainEnabled(true);
  return answer;
}

ItemGuard settingsItemGuard(UiPort& ui, const QString& host) {
  // Shared by every copy of the guard, so only one data-error box appears per file even when the
  // guard is copied; ui is held by reference and must outlive the guard.
  auto told = std::make_shared<bool>(false);
  return [&ui, told, host](const std::function<void()>& readItem) {
    try {
      readItem();
    } catch (const VbError& e) {
      // Overflow and TypeMismatch leave the setting unchanged and return true so the reading goes
      // on; any other code shows its box and returns false.
      const bool badValue = e.code() == err::Overflow || e.code() == err::TypeMismatch;
      if (!badValue) {
        ErrBox(ui, e.code(), host);
        return false;
      }
      if (!*told) {
        *told = true;
        // Both bad-value kinds are shown under err::Overflow's code.
        ErrBox(ui, err::Overflow, host);
      }
    }
    return true;
  };
}

}  // namespace hx
