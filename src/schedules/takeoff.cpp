#include "schedules/takeoff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "base/errbox.h"
#include "base/unwritable.h"
#include "plan/roomsort.h"
#include "plan/units.h"
#include "schedules/schedulefloors.h"
#include "schedules/surfaces.h"

namespace hx {

namespace {

// Kinds that take part: room kinds below 100 either way; porches, verandas
// and kind 22 never (porches have their own row).
bool inTakeoff(int kind) {
  return kind != 0 && kind != 6 && kind != 18 && kind != 22 && std::abs(kind) < 100;
}

// Every room's settings are the same today; the table keeps them per room.
constexpr SiageFinish DefaultFinish{1, 1, 1, 2400};

// Rooms of a floor, bounded by the table whatever the counter says.
int roomsOn(const PlanTables& t, int floor) { return std::min(roomCount(t, floor), t.RoomTbl.hi(2)); }

// The take-off room table of one floor, in the stored order before sorting.
std::vector<SiageRecord> siageRecords(const PlanTables& t, int floor) {
  std::vector<SiageRecord> recs;
  recs.reserve(size_t(std::max(roomsOn(t, floor), 0)));
  for (int r = 1; r <= roomsOn(t, floor); ++r) {
    const Room rm = room(t, floor, r);
    // Bay windows have no finishes.
    if (!inTakeoff(rm.kind) || rm.kind == 19) continue;
    recs.push_back({rm, DefaultFinish});
  }
  return recs;
}

class TakeoffRun {
 public:
  explicit TakeoffRun(PlanTables& t) : t_(t) {}

  Takeoff run() {
    const int floors = scheduleFloors(t_);
    std::vector<std::vector<SiageRecord>> recs(static_cast<size_t>(floors) + 1);
    size_t rows = 1;  // the porch row
    for (int f = 1; f <= floors; ++f) {
      recs[static_cast<size_t>(f)] = siageRecords(t_, f);
      rows += 3 * size_t(std::max(roomsOn(t_, f), 0));  // floor, ceiling and wall at most
    }
    out_.rows.reserve(rows);
    HeyaSort(t_);
    for (int f = 1; f <= floors; ++f) {
      elems_.emplace(wallElements(t_, f));
      recIndex_.build(std::move(recs[static_cast<size_t>(f)]));
      floorStep(f);
    }
    porchRow(floors);
    return std::move(out_);
  }

 private:
  // The settings of a room from its floor's records: its own record for a
  // three-point room, else the last of its kind; a kind without a record
  // keeps what an earlier floor gave it.
  SiageFinish lookup(const Room& r) {
    SiageFinish& kept = kindFinish_[static_cast<size_t>(r.kind + 99)];
    if (const SiageRecord* met = recIndex_.lookup(r)) {
      kept = met->finish;
      return kept;
    }
    ++out_.unmatchedRooms;
    return kept;
  }

  // Enters a room into the group; false when it has no area to take off.
  bool enter(const Room& r, std::vector<SiageEntry>& group) {
    const std::optional<double> area = SiageRoomArea(r, t_.ModuleLen);
    if (!area) {
      ++out_.skippedRooms;
      return false;
    }
    const SiageFinish f = lookup(r);
    SiageEntry e;
    e.room = r;
    e.floorFlag = f.floorFlag;
    e.wallFlag = f.wallFlag;
    e.ceilFlag = f.ceilFlag;
    e.height = f.height;
    e.floorArea = e.ceilArea = cutArea(*area);
    group.push_back(std::move(e));
    return true;
  }

  void floorStep(int f) {
    const int n = roomsOn(t_, f);
    std::vector<char> done(static_cast<size_t>(std::max(n, 1)) + 1, 0);
    // Room 1 is looked at even on a floor without rooms.
    for (int i = 1; i == 1 || i <= n; ++i) {
      if (done[static_cast<size_t>(i)] || !t_.RoomTbl.has(1, f, i)) continue;
      const Room r = room(t_, f, i);
      if (!inTakeoff(r.kind)) continue;
      done[static_cast<size_t>(i)] = 1;
      std::vector<SiageEntry> group;
      if (!enter(r, group)) continue;
      // Unnumbered closets of a floor make one group; the first unnumbered
      // stair room or corridor gathers every room of its kind.
      const int number = roomNumberCode(r.raw[7]);
      if (number == 0 && (r.kind == 1 || r.kind == 12 || r.kind == 13)) {
        for (int j = 1; j <= n; ++j) {
          if (done[static_cast<size_t>(j)]) continue;
          const Room o = room(t_, f, j);
          if (o.kind != r.kind || !inTakeoff(o.kind)) continue;
          if (r.kind == 1 && roomNumberCode(o.raw[7]) != 0) continue;
          done[static_cast<size_t>(j)] = 1;
          enter(o, group);
        }
      }
      groupStep(f, group);
    }
  }

  void groupStep(int f, std::vector<SiageEntry>& group) {
    for (SiageEntry& e : group) SiageSurface(e, *elems_, t_.ModuleLen, f, near_);
    SiageEntry& first = group.front();
    for (size_t k = 1; k < group.size(); ++k) {
      SiageEntry& e = group[k];
      if (first.floorFlag == e.floorFlag) first.floorArea += std::exchange(e.floorArea, 0);
      if (first.ceilFlag == e.ceilFlag) first.ceilArea += std::exchange(e.ceilArea, 0);
      if (first.wallFlag == e.wallFlag) first.wallArea += std::exchange(e.wallArea, 0);
    }
    for (const SiageEntry& e : group) {
      rowOut(e, f, 1, QStringLiteral("床"), e.floorArea, e.floorCode, e.floorRow);
      rowOut(e, f, 2, QStringLiteral("天井"), e.ceilArea, e.ceilCode, e.ceilRow);
      // Cut in single precision, as the area is kept.
      rowOut(e, f, 3, QStringLiteral("壁"), cutArea(static_cast<double>(e.wallArea * 100.0f), 1), e.wallCode,
             e.wallRow);
    }
  }

  void rowOut(const SiageEntry& e, int f, int kind, const QString& word, int64_t area, int code, int flag) {
    if (area <= 0) return;
    write(kind, siageLabel(e.room, word), f, area, code, flag);
  }

  void write(int kind, const QString& label, int f, int64_t area, int code, int flag) {
    if (code == 0 || flag == 0 || area <= 0) return;
    out_.rows.push_back({kind, label, f, area});
  }

  // Every porch cut to tenths, the sum in one row on floor 1.
  void porchRow(int floors) {
    int64_t tenths = 0;
    for (int f = 1; f <= floors; ++f) {
      for (int r = 1; r <= roomsOn(t_, f); ++r) {
        const Room rm = room(t_, f, r);
        if (rm.kind != 6) continue;
        const std::optional<double> area = SiageRoomArea(rm, t_.ModuleLen);
        if (!area) {
          ++out_.skippedRooms;
          continue;
        }
        tenths += cutArea(*area, 10);
      }
    }
    write(1, QStringLiteral("ポーチ土間"), 1, tenths * 10, 8, 1);
  }

  PlanTables& t_;
  Takeoff out_;
  std::optional<WallElementIndex> elems_;  // the wall elements of the floor in hand
  std::vector<int> near_;                  // a room's candidates among them
  SiageRecordIndex recIndex_;
  // The settings each kind last met, kinds -99 to 99.
  std::array<SiageFinish, 199> kindFinish_{};
};

}  // namespace

QString siageName(int kind) {
  // Made once: a full plan's take-off names thousands of rows.
  static const std::array<QString, 21> names = [] {
    static const char16_t* const texts[] = {
        u"押入", u"和室",   u"洋室",   u"台所", u"玄関",   u"ポーチ", u"広縁",     u"洗面所", u"浴室", u"ＷＣ",   u"床の間",
        u"階段室", u"廊下", u"仏間",   u"吹抜", u"板の間", u"店舗",   u"ベランダ", u"出窓",   u"事務所", u"その他"};
    std::array<QString, 21> n;
    for (size_t i = 0; i < n.size(); ++i) n[i] = QString::fromUtf16(texts[i]);
    return n;
  }();
  if (kind < 1 || kind > 21) return {};
  return names[static_cast<size_t>(kind - 1)];
}

QString siageLabel(const Room& r, const QString& surface) {
  const int code = roomNumberCode(r.raw[7]);
  const QString name = siageName(r.kind);
  QString label;
  label.reserve(name.size() + surface.size() + 4);
  label += name;
  if (code != 0) {
    label += u'（';
    label += Room::roomNumberLabel(code);
    label += u'）';
  }
  label += surface;
  return label;
}

std::optional<double> SiageRoomArea(const Room& r, int moduleLen) {
  const double lx = takeoffMetres(r.x2 - r.x1, moduleLen), ly = takeoffMetres(r.y2 - r.y1, moduleLen);
  if (r.form != RoomForm::Triangle) return lx * ly;
  const double a = r.y2 - r.y1, b = r.x1 - r.x2;
  if (a == 0 && b == 0) return std::nullopt;
  const double c = -(a * r.x1 + b * r.y1);
  const double base = std::sqrt(lx * lx + ly * ly);
  const double h = takeoffMetres(std::fabs(a * r.x3 + b * r.y3 + c) / std::sqrt(a * a + b * b), moduleLen);
  return base * h / 2;
}

std::array<int, 7> SiageRecordIndex::outlineKey(const Room& r) {
  return {r.kind, r.raw[0], r.raw[1], r.raw[2], r.raw[3], r.x3, r.y3};
}

void SiageRecordIndex::build(std::vector<SiageRecord> recs) {
  std::erase_if(recs, [](const SiageRecord& rec) { return !kindInRange(rec.room.kind); });
  recs_ = std::move(recs);
  lastOfKind_.fill(-1);
  firstOutline_.clear();
  for (int i = 0; i < static_cast<int>(recs_.size()); ++i) {
    const Room& r = recs_[static_cast<size_t>(i)].room;
    lastOfKind_[static_cast<size_t>(r.kind + 99)] = i;
    firstOutline_.try_emplace(outlineKey(r), i);
  }
}

const SiageRecord* SiageRecordIndex::lookup(const Room& r) const {
  if (!kindInRange(r.kind) || recs_.empty()) return nullptr;
  int met = lastOfKind_[static_cast<size_t>(r.kind + 99)];
  if (r.form == RoomForm::Triangle) {
    const auto own = firstOutline_.find(outlineKey(r));
    if (own != firstOutline_.end()) met = own->second;
  }
  return met >= 0 ? &recs_[static_cast<size_t>(met)] : nullptr;
}

Takeoff takeOff(PlanTables& t) { return TakeoffRun(t).run(); }

void roomFinishLines(SeqWriter& w, const std::vector<SiageRow>& rows) {
  for (const SiageRow& r : rows)
    w.integer(r.kind).text(r.label).integer(r.floor).text(QString()).number(r.hundredths / 100.0).text(
        QStringLiteral("㎡")).endLine();
}

SeqWriter roomFinishFile(const std::vector<SiageRow>& rows) {
  SeqWriter w;
  roomFinishLines(w, rows);
  return w;
}

void tellSchedulesUnkept(PlanScope& st, UiPort& ui) {
  tellUnwritableOnce(ui, st.UnwritableDirs, st.DataDir[1],
                     QStringLiteral("平面図のフォルダに書き込みできないため、建具表と仕上面積は保存せずに使います。"),
                     QStringLiteral("建具設定リスト"));
}

void HeyaSiage(PlanScope& st, UiPort& ui) { HeyaSiage(st, ui, takeOff(st)); }

void HeyaSiage(PlanScope& st, UiPort& ui, const Takeoff& t) {
  const SeqWriter file = roomFinishFile(t.rows);
  bool unwritable = false;
  if (runKeepStep(ui, st.DataDir[1], unwritable,
                  [&] { file.save(st.DataDir[1] + st.PlanName + QStringLiteral(".S4")); }) == Step::Leave)
    return;
  if (unwritable) tellSchedulesUnkept(st, ui);
  const QString title = QStringLiteral("仕上面積");
  if (t.skippedRooms > 0)
    ui.msgBox(QStringLiteral("最初の2点が重なる三角形の部屋が %1 室あります。面積を求められないため集計から除きました。")
                  .arg(t.skippedRooms),
              mb::OkOnly + mb::Information, title);
  if (t.unmatchedRooms > 0)
    ui.msgBox(QStringLiteral("仕上の設定がない部屋（出窓など）が %1 室あります。これらの部屋の面積は集計していません。")
                  .arg(t.unmatchedRooms),
              mb::OkOnly + mb::Information, title);
}

}  // namespace hx
