#include "plan/roomnames.h"

namespace hx {

QString RoomNameTbl(int kind) {
  static const char16_t* const names[RoomKinds + 1] = {
      u"",     u"押入", u"和室", u"洋室", u"台所",     u"玄関", u"ポーチ", u"広縁",
      u"洗面", u"浴室", u"ＷＣ", u"床間", u"階段",     u"廊下", u"仏間",   u"吹抜",
      u"板間", u"店舗", u"ベランダ", u"出窓", u"事務所", u"作業室", u"その他"};
  if (kind < 0 || kind > RoomKinds) return {};
  return QString::fromUtf16(names[kind]);
}

}  // namespace hx
