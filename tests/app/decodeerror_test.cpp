/*
 * Checks that DecodeError turns a numeric code into its fixed message text. Some codes share one
 * text, codes in the gaps and outside the known span give an empty string, and one block of codes
 * all yields the same internal-error line.
 */
#include <gtest/gtest.h>

#include "app/decodeerror.h"

using hx::DecodeError;

// 20001 and 20003 share a text, while gap codes such as 20020 and 20066 give none. So do 19999 and
// 20079 just outside the span, and the far values -1 and 32755.
TEST(DecodeError, KnownCodesAndTheGapsBetweenThem) {
  const struct {
    int code;
    const char16_t* text;
  } cases[] = {
      {20000, u"特定できない異常が発生しました。"},
      {20001, u"空きﾒﾓﾘが不足しています。"},
      {20003, u"空きﾒﾓﾘが不足しています。"},
      {20006, u"ﾌｧｲﾙが存在しません。処理を中止します。"},
      {20009, u"ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。"},
      {20010, u"ﾌｧｲﾙが見つかりません。"},
      {20012, u"ｲﾒｰｼﾞﾌｫｰﾏｯﾄには対応していますが、このｻﾌﾞﾀｲﾌﾟはｻﾎﾟｰﾄしていません。"},
      {20015, u"圧縮ﾌｫｰﾏｯﾄが不明です。"},
      {20016, u"ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。"},
      {20017, u"VGAｶｰﾄﾞは256色(8bit)しかｻﾎﾟｰﾄしていません。"},
      {20019, u"ﾃﾞｰﾀﾁｪｯｸ中にCRCﾁｪｯｸｴﾗｰが発生しました。"},
      {20020, u""},
      {20021, u"無効なQﾌｧｸﾀが指定されました。"},
      {20023, u"圧縮ﾌｫｰﾏｯﾄが無効です。"},
      {20027, u"bits/pixel値が無効です。"},
      {20029, u"[Esc]ｷｰが押されました。"},
      {20063, u"固定ﾊﾟﾚｯﾄのﾃﾞｰﾀが見つかりません。"},
      {20064, u"固定ﾊﾟﾚｯﾄのﾃﾞｰﾀが見つかりません。"},
      {20065, u"ｽﾀﾝﾌﾟが見つかりません。"},
      {20066, u""},
      {20069, u""},
      {20070, u"無効な Group 3 codeです。"},
      {20071, u"Group3 codeのﾌｧｲﾙ終端(EOF)です。"},
      {20072, u"Group3 codeのｺｰﾄﾞ終端(EOC)です。"},
      {20073, u"ｽｷｬﾝﾗｲﾝにﾌｧｲﾙの終端(EOF)が存在しています。"},
      {20074, u"ﾗｲﾝ終端-(EOL) ｺｰﾄﾞの位置が不正です。"},
      {20077, u"ﾗｲﾝ終端-(EOL) ｺｰﾄﾞの位置が不正です。"},
      {20078, u""},
      {19999, u""},
      {20079, u""},
      {-1, u""},
      {32755, u""},
  };
  // Each code is cast to int16_t; every value in the table fits that range.
  for (const auto& c : cases)
    EXPECT_EQ(DecodeError(static_cast<int16_t>(c.code)), QString::fromUtf16(c.text)) << c.code;
}

TEST(DecodeError, InternalErrorRangeIsInclusive) {
  // Every code from 20030 through 20062 gives the same text.
  for (int code = 20030; code <= 20062; ++code)
    EXPECT_EQ(DecodeError(static_cast<int16_t>(code)), QStringLiteral("Internal Error - Call LEAD")) << code;
  // 20029 and 20063 sit just outside the block and keep texts of their own.
  EXPECT_NE(DecodeError(20029), QStringLiteral("Internal Error - Call LEAD"));
  EXPECT_NE(DecodeError(20063), QStringLiteral("Internal Error - Call LEAD"));
}
