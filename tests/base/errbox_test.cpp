/*
 * Drives ErrBox, runStep and VbArray through a ScriptedUi that records each message box, beep,
 * pointer and main-window state, and answers boxes from a queue of button presses. ErrBox must
 * show one box per failure code with that code's style, text and title, beep once, re-enable the
 * main window, and turn the pressed button into Retry, Continue or Leave. runStep turns those
 * answers into another run, Skipped or Leave, and VbArray keeps inclusive bounds and clears on
 * redim.
 */
#include <gtest/gtest.h>

#include "base/errbox.h"
#include "base/vbarray.h"
#include "support/expect_diag.h"
#include "support/scripted_ui.h"

using namespace hx;
using hx::test::ScriptedUi;

TEST(ErrBox, MessagesBoxesAndAnswersPerCode) {
  const struct {
    int16_t code;
    int style;
    const char16_t* text;
  } cases[] = {
      {53, 16, u"ファイルまたはプログラムが見つかりません。\r\nエラーコード =  53"},
      {6, 16, u"データに間違いがあります。データの内容を確認して下さい。\r\nエラーコード =  6"},
      {11, 16, u"データに間違いがあります。データの内容を確認して下さい。\r\nエラーコード =  11"},
      {7, 16, u"メモリまたはテンポラリ領域が不足しています｡\r\nエラーコード =  7"},
      {61, 53, u"ディスクの空き容量が不足しています｡\r\n"},
      {70, 53, u"書き込みできません｡\r\n"},
      {57, 306, u"デバイス I/O エラーです。\r\n"},
      {31037, 306, u"ファイルの読み込み中にエラーが発生しました｡\r\n"},
      {err::ReadDenied, 53, u"ファイルの読み込み中にエラーが発生しました｡\r\n読み込む権限がないため、読み込めません。"},
      {75, 16, u"ファイルに書き込めません。保存先のフォルダと空き容量を確認して下さい。\r\nエラーコード =  75"},
      {76, 16, u"指定されたフォルダが存在しないか、不正です。\r\nエラーコード =  76"},
      {13, 16, u"\r\nエラーコード =  13"},
      {-5, 16, u"\r\nエラーコード = -5"},
  };
  // Codes 13 and -5 have no message of their own, so the text is the line break and the code line
  // alone; the minus sign of -5 takes the padding space a positive code gets.
  for (const auto& c : cases) {
    ScriptedUi ui;
    // Disabled first so that the last check shows ErrBox turned it back on.
    ui.mainEnabled = false;
    ui.answers = {mb::Cancel};  // whatever the buttons, the box is the point here
    ErrBox(ui, c.code);
    ASSERT_EQ(ui.boxes.size(), 1u) << c.code;
    EXPECT_EQ(ui.boxes[0].style, c.style) << c.code;
    EXPECT_EQ(ui.boxes[0].text, QString::fromUtf16(c.text)) << c.code;
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("エラー確認"));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.mainEnabled);
  }
}

TEST(ErrBox, ButtonsMapToRetryContinueLeave) {
  const struct {
    int16_t code;
    int pressed;
    int answer;
  } cases[] = {{53, mb::Ok, errans::Leave},        {61, mb::Retry, errans::Retry},  {61, mb::Cancel, errans::Leave},
               {57, mb::Abort, errans::Leave},     {57, mb::Retry, errans::Retry},  {57, mb::Ignore, errans::Continue}};
  for (const auto& c : cases) {
    // A fresh ScriptedUi per case, so its one queued press answers exactly one box.
    ScriptedUi ui;
    ui.answers = {c.pressed};
    EXPECT_EQ(ErrBox(ui, c.code), c.answer) << c.code << " " << c.pressed;
  }
}

TEST(ErrBox, SubscriptFailureContinuesSilently) {
  ScriptedUi ui;
  ui.current = Pointer::Hourglass;
  ui.mainEnabled = false;
  EXPECT_EQ(ErrBox(ui, err::Subscript), errans::Continue);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.beeps, 0);
  // No box is shown, yet the pointer still changes from Hourglass to ArrowHourglass.
  EXPECT_EQ(ui.current, Pointer::ArrowHourglass);
  EXPECT_TRUE(ui.mainEnabled);
}

TEST(RunStep, RetryRunsAgainContinueSkipsLeaveReturns) {
  ScriptedUi ui;
  int runs = 0;
  ui.answers = {mb::Retry};
  // Run 1 raises DiskFull and Retry makes runStep call the step again; run 2 succeeds, giving
  // Done.
  EXPECT_EQ(runStep(ui, [&] {
              if (++runs == 1) raise(err::DiskFull);
            }),
            Step::Done);
  EXPECT_EQ(runs, 2);

  ui.answers = {mb::Ignore};
  EXPECT_EQ(runStep(ui, [&] { raise(err::DeviceIO); }), Step::Skipped);
  ui.answers = {mb::Ok};
  EXPECT_EQ(runStep(ui, [&] { raise(err::FileNotFound); }), Step::Leave);
  test::ExpectSlips slips;
  EXPECT_EQ(runStep(ui, [&] {
              VbArray<int16_t, 1> a(Range{1, 3});
              // Index 4 is past the inclusive upper bound 3, which raises the subscript failure.
              a(4) = 1;
            }),
            Step::Skipped);  // failure 9 goes on without a box
  // The DiskFull, DeviceIO and FileNotFound boxes; the subscript failure adds none.
  EXPECT_EQ(ui.boxes.size(), 3u);
}

TEST(VbArray, BoundsAndRedimClears) {
  test::ExpectSlips slips;
  VbArray<int16_t, 3> t(Range{1, 9}, Range{1, 5}, Range{0, 3010});
  t(9, 5, 3010) = 7;
  t(1, 1, 0) = -3;
  EXPECT_EQ(t(9, 5, 3010), 7);
  EXPECT_TRUE(t.has(1, 1, 0));
  EXPECT_FALSE(t.has(1, 6, 0));
  EXPECT_THROW(t(10, 1, 1), VbError);
  EXPECT_THROW(t(1, 1, 3011), VbError);
  // New bounds drop old contents: (9,5,3000) reads 0 and a third index of 0 is now out of range.
  t.redim(Range{1, 9}, Range{1, 5}, Range{1, 3000});
  EXPECT_EQ(t(9, 5, 3000), 0);
  EXPECT_EQ(t.lo(2), 1);
  EXPECT_THROW(t(1, 1, 0), VbError);
  VbArray<QString, 1> names(Range{0, 2});
  names(2) = QStringLiteral("x");
  // Even with unchanged bounds, redim clears the string stored at 2.
  names.redim(Range{0, 2});
  EXPECT_TRUE(names(2).isEmpty());
}
