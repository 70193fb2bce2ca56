/*
 * Maps an imaging failure code to the text a picture dialog shows for it. Codes 20000 to 20029 are
 * looked up in a table by offset, 20030 to 20062 all share one internal-error text, and a few
 * later codes are matched one at a time. Any other code, including negative ones, gives an empty
 * string, which callers take to mean the code is not known.
 */
#include "app/decodeerror.h"

namespace hx {

QString DecodeError(int16_t nError) {
  // The index is the code minus 20000, so the thirty entries must stay in code order with none
  // added or removed. The null entry for 20020 gives an empty text, the same as an unknown code.
  static const char16_t* const exact[] = {
      u"特定できない異常が発生しました。",                                           // 20000
      u"空きﾒﾓﾘが不足しています。",                                                 // 20001
      u"ﾋﾞｯﾄﾏｯﾌﾟﾊﾝﾄﾞﾙが不正です。",                                                 // 20002
      u"空きﾒﾓﾘが不足しています。",                                                 // 20003
      u"位置を検索中にｴﾗｰが発生しました。",                                         // 20004
      u"ﾌｧｲﾙ書き込み中にｴﾗｰが発生しました。",                                       // 20005
      u"ﾌｧｲﾙが存在しません。処理を中止します。",                                    // 20006
      u"ﾌｧｲﾙ読み出し中にｴﾗｰが発生しました。",                                       // 20007
      u"無効なﾌｧｲﾙ名が指定されました。",                                            // 20008
      u"ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。",                                                   // 20009
      u"ﾌｧｲﾙが見つかりません。",                                                    // 20010
      u"幅または高さが不正です。",                                                  // 20011
      u"ｲﾒｰｼﾞﾌｫｰﾏｯﾄには対応していますが、このｻﾌﾞﾀｲﾌﾟはｻﾎﾟｰﾄしていません。",      // 20012
      u"無効なﾊﾟﾗﾒｰﾀが渡されました。",                                               // 20013
      u"ﾌｧｲﾙを開けません。",                                                        // 20014
      u"圧縮ﾌｫｰﾏｯﾄが不明です。",                                                    // 20015
      u"ﾌｧｲﾙﾌｫｰﾏｯﾄが無効です。",                                                   // 20016
      u"VGAｶｰﾄﾞは256色(8bit)しかｻﾎﾟｰﾄしていません。",                               // 20017
      u"ﾌﾟﾘﾝﾀｴﾗｰが発生しました。",                                                  // 20018
      u"ﾃﾞｰﾀﾁｪｯｸ中にCRCﾁｪｯｸｴﾗｰが発生しました。",                                   // 20019
      nullptr,                                                                      // 20020
      u"無効なQﾌｧｸﾀが指定されました。",                                             // 20021
      u"TARGAがｲﾝｽﾄｰﾙされていません。",                                             // 20022
      u"圧縮ﾌｫｰﾏｯﾄが無効です。",                                                    // 20023
      u"X軸の指定が正しくありません。",                                             // 20024
      u"Y軸の指定が正しくありません。",                                             // 20025
      u"ﾋﾞﾃﾞｵﾓｰﾄﾞが無効です。",                                                     // 20026
      u"bits/pixel値が無効です。",                                                  // 20027
      u"ｳｨﾝﾄﾞｳｻｲｽﾞが無効です。",                                                    // 20028
      u"[Esc]ｷｰが押されました。",                                                   // 20029
  };
  // The code is widened to int before the range tests and the subtraction; a negative int16_t
  // simply matches no range and reaches the default case.
  const int n = nError;
  if (n >= 20000 && n <= 20029) {
    // For example, 20017 gives offset 17 and reads exact[17]; the range check above keeps the
    // offset within 0 to 29.
    const char16_t* t = exact[n - 20000];
    return t ? QString::fromUtf16(t) : QString();
  }
  // All thirty-three codes in this span give the same text.
  if (n >= 20030 && n <= 20062) return QStringLiteral("Internal Error - Call LEAD");
  // Codes in the gaps, such as 20066 to 20069, reach the default case and return empty.
  switch (n) {
    // Stacked cases share one text here, as 20074 to 20077 do below.
    case 20063:
    case 20064:
      return QStringLiteral("固定ﾊﾟﾚｯﾄのﾃﾞｰﾀが見つかりません。");
    case 20065:
      return QStringLiteral("ｽﾀﾝﾌﾟが見つかりません。");
    case 20070:
      return QStringLiteral("無効な Group 3 codeです。");
    case 20071:
      return QStringLiteral("Group3 codeのﾌｧｲﾙ終端(EOF)です。");
    case 20072:
      return QStringLiteral("Group3 codeのｺｰﾄﾞ終端(EOC)です。");
    case 20073:
      return QStringLiteral("ｽｷｬﾝﾗｲﾝにﾌｧｲﾙの終端(EOF)が存在しています。");
    case 20074:
    case 20075:
    case 20076:
    case 20077:
      return QStringLiteral("ﾗｲﾝ終端-(EOL) ｺｰﾄﾞの位置が不正です。");
    default:
      return {};
  }
}

}  // namespace hx
