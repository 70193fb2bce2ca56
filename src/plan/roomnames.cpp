/*
 * Holds the room kind names as one fixed table, read by kind number.
 */
#include "plan/roomnames.h"

namespace hx {

// Entry k names kind k; std::array's [] does not check bounds, so a kind outside 0 to 22 must be
// tested before lookup.
const std::array<QString, 23> RoomNameTbl = {
    QString(),           QStringLiteral("押入"), QStringLiteral("和室"),   QStringLiteral("洋室"),
    QStringLiteral("台所"), QStringLiteral("玄関"), QStringLiteral("ポーチ"), QStringLiteral("広縁"),
    QStringLiteral("洗面"), QStringLiteral("浴室"), QStringLiteral("ＷＣ"),   QStringLiteral("床間"),
    QStringLiteral("階段"), QStringLiteral("廊下"), QStringLiteral("仏間"),   QStringLiteral("吹抜"),
    QStringLiteral("板間"), QStringLiteral("店舗"), QStringLiteral("ベランダ"), QStringLiteral("出窓"),
    QStringLiteral("事務所"), QStringLiteral("作業室"), QStringLiteral("その他")};

}  // namespace hx
