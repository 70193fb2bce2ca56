#include "plan/recordfiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/fileio.h"
#include "base/vb.h"
#include "plan/jis.h"
#include "plan/planviews.h"

namespace hx {
namespace {

// A file image written record by record over its old contents.
class RecordImage {
 public:
  // `records`: how many the new image is expected to hold, room made at once.
  RecordImage(const QByteArray& old, qsizetype records) : bytes_(old) {
    bytes_.reserve(std::max(old.size(), records * RecLen));
  }
  // Writes record n (from 1); the image grows with zero bytes when shorter.
  void put(int n, const char* rec) {
    const qsizetype end = static_cast<qsizetype>(n) * RecLen;
    if (bytes_.size() < end) {
      // Grown by doubling: a record at a time would copy the image each time.
      if (bytes_.capacity() < end) bytes_.reserve(std::max(end, 2 * bytes_.capacity()));
      bytes_.resize(end, '\0');
    }
    std::memcpy(bytes_.data() + end - RecLen, rec, RecLen);
  }
  QByteArray take() { return std::move(bytes_); }

 private:
  QByteArray bytes_;
};

void setD(char* rec, int i, int j, int16_t v) {
  const int o = dOffset(i, j);
  rec[o] = static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
  rec[o + 1] = static_cast<char>(static_cast<uint16_t>(v) >> 8);
}

int16_t getD(const char* rec, int i, int j) {
  const int o = dOffset(i, j);
  return static_cast<int16_t>(static_cast<uint8_t>(rec[o]) | (static_cast<uint8_t>(rec[o + 1]) << 8));
}

// Writes one group from record base + 1 on and returns its last record.
// live(e) tells whether entry e is written (false past the table); fill(e,
// rec, s) copies it into item s. L is the scan limit.
template <class Live, class Fill>
int packGroup(RecordImage& img, int base, int L, Live live, Fill fill) {
  int rec = 1;
  int skipped = 0;
  char buf[RecLen];
  for (;;) {
    std::memset(buf, 0, sizeof buf);
    for (int s = 1; s <= ItemsPerRec; ++s) {
      bool placed = false;
      for (;;) {
        const int e = s + skipped + ItemsPerRec * (rec - 1);
        if (live(e)) {
          fill(e, buf, s);
          placed = true;
          break;
        }
        if (e < L) {
          ++skipped;
          continue;
        }
        break;
      }
      if (!placed) break;  // items s to 14 stay zero: the record is complete
    }
    img.put(base + rec, buf);
    if (rec >= (L - skipped) / ItemsPerRec + 1) return base + rec;
    ++rec;
  }
}

// The drawing file's three tables.
struct ElemTable {
  const VbArray<int16_t, 3>& tbl;
  int values;  // 9 for plan elements, 8 for symbols and rooms
};

}  // namespace

bool areaFields(float area, int16_t& whole, int16_t& part) {
  if (!std::isfinite(area) || std::fabs(area) >= 1e6f) return false;
  int w = static_cast<int>(fix(area));
  int p = static_cast<int>(roundEven((area - static_cast<float>(w)) * 1000.0f));
  // A fraction that rounds to a whole square metre goes into the whole part.
  if (p >= 1000 || p <= -1000) {
    w += p / 1000;
    p %= 1000;
  }
  if (!fits16(w)) return false;
  whole = static_cast<int16_t>(w);
  part = static_cast<int16_t>(p);
  return true;
}

FloorBoxes computeFloorBoxes(const PlanTables& t, int n) {
  FloorBoxes boxes{};
  const int nf = std::min(n, Floors);
  for (int f = 1; f <= nf; ++f) {
    int xmin = 30000, xmax = -30000, ymin = 30000, ymax = -30000;
    auto take = [&](int x1, int y1, int x2, int y2) {
      // Each test on its own; the x extent takes x2 for its right and x1 for
      // its left end, as stored plans were measured.
      if (x2 > xmax) xmax = x2;
      if (x1 < xmin) xmin = x1;
      if (y1 > ymax) ymax = y1;
      if (y1 < ymin) ymin = y1;
      if (y2 > ymax) ymax = y2;
      if (y2 < ymin) ymin = y2;
    };
    const VbArray<int16_t, 3>& pe = t.PlanElemTbl;
    const int peLast = std::min<int>(t.PlanElemCnt(f) - 1, pe.hi(2));
    for (int e = std::max(1, pe.lo(2)); e <= peLast; ++e) {
      const ElemKind k = elemKind(pe(5, f, e));
      if (k == ElemKind::None) continue;
      const int x1 = pe(1, f, e), y1 = pe(2, f, e);
      if (isPointElem(k))
        take(x1, y1, x1, y1);
      else
        take(x1, y1, pe(3, f, e), pe(4, f, e));
    }
    const VbArray<int16_t, 3>& ke = t.KigoElemTbl;
    const int keLast = std::min<int>(t.KigoElemCnt(f) - 1, ke.hi(2));
    for (int e = std::max(1, ke.lo(2)); e <= keLast; ++e) {
      const int kind = ke(5, f, e);
      if (kind < 1 || kind > 16) continue;
      const int x1 = ke(1, f, e), y1 = ke(2, f, e);
      if (onePointKigo(kind))
        take(x1, y1, x1, y1);
      else
        take(x1, y1, ke(3, f, e), ke(4, f, e));
    }
    if (xmin == 30000 || xmax == -30000) xmin = xmax = 0;
    if (ymin == 30000 || ymax == -30000) ymin = ymax = 0;
    boxes[static_cast<size_t>(f)] = {static_cast<int16_t>(xmin), static_cast<int16_t>(xmax),
                                     static_cast<int16_t>(ymin), static_cast<int16_t>(ymax)};
  }
  return boxes;
}

QByteArray buildM1(PlanTables& t, FloorBoxes& box, const QByteArray& old) {
  int n = t.KihonSet(9);
  if (n < 3) {
    n = 3;
    t.KihonSet(9) = 3;
  }
  if (t.PlanFlag.has(15) && t.PlanFlag(15) == 1) {
    HeimSeiri(t, n);
    t.PlanFlag(15) = 0;
  }
  // A floor count past the last floor writes the floors there are.
  const int nf = std::min(n, Floors);
  box = computeFloorBoxes(t, nf);

  // The header and, per floor and table, its entries 14 to a record.
  qsizetype expected = 1;
  for (int f = 1; f <= nf; ++f)
    for (const VbArray<int16_t, 1>* c : {&t.PlanElemCnt, &t.KigoElemCnt, &t.RoomCnt})
      expected += c->has(f) ? std::max(0, (*c)(f) - 1) / ItemsPerRec + 1 : 1;
  RecordImage img(old, expected);
  int end[7][4] = {};
  int last = 1;
  const ElemTable tables[3] = {{t.PlanElemTbl, 9}, {t.KigoElemTbl, 8}, {t.RoomTbl, 8}};
  const VbArray<int16_t, 1>* counts[3] = {&t.PlanElemCnt, &t.KigoElemCnt, &t.RoomCnt};
  for (int tb = 0; tb < 3; ++tb) {
    const VbArray<int16_t, 3>& tbl = tables[tb].tbl;
    const int values = tables[tb].values;
    for (int f = 1; f <= nf; ++f) {
      auto live = [&](int e) {
        if (!tbl.has(1, f, e) || e < 1) return false;
        const int kind = tbl(5, f, e);
        if (tb == 0) return kind > 0 && kind % 100 != 0;
        if (tb == 1) return kind > 0;
        return kind != 0;
      };
      auto fill = [&](int e, char* rec, int s) {
        for (int i = 1; i <= values; ++i) setD(rec, i, s, tbl(i, f, e));
      };
      last = packGroup(img, last, (*counts[tb])(f) - 1, live, fill);
      end[f][tb + 1] = last;
    }
  }

  char hdr[RecLen] = {};
  for (int f = 1; f <= 6; ++f)
    for (int tb = 1; tb <= 3; ++tb) setD(hdr, f, tb, to16(end[f][tb]));
  for (int f = 1; f <= Floors; ++f) {
    int16_t whole = 0, part = 0;
    if (!areaFields(t.FloorArea(f), whole, part)) raise(err::Overflow, "floor area");
    setD(hdr, f, 4, whole);
    setD(hdr, f, 5, part);
  }
  setD(hdr, 1, 6, t.ModuleLen);
  setD(hdr, 2, 6, 10);
  for (int i = 1; i <= 8; ++i) setD(hdr, i, 7, t.KihonSet(i));
  for (int i = 1; i <= 3; ++i) setD(hdr, i, 8, t.KihonSet(8 + i));
  for (int f = 1; f <= Floors; ++f) {
    const FloorBox& b = box[static_cast<size_t>(f)];
    setD(hdr, 1, 8 + f, b.xmin);
    setD(hdr, 2, 8 + f, b.xmax);
    setD(hdr, 3, 8 + f, b.ymin);
    setD(hdr, 4, 8 + f, b.ymax);
  }
  img.put(1, hdr);
  return img.take();
}

QByteArray buildM2(const PlanTables& t, const QByteArray& old) {
  RecordImage img(old, 1 + (MaxRoofLines + MaxTileLines) / ItemsPerRec + 2);
  const VbArray<int16_t, 2>* tables[2] = {&t.RoofLineTbl, &t.RoofAuxTbl};
  int end[3] = {};
  int last = 1;
  for (int g = 0; g < 2; ++g) {
    const VbArray<int16_t, 2>& tbl = *tables[g];
    auto live = [&](int e) { return e >= 1 && tbl.has(7, e) && tbl(7, e) > 0; };
    auto fill = [&](int e, char* rec, int s) {
      for (int i = 1; i <= 9; ++i) setD(rec, i, s, tbl(i, e));
    };
    last = packGroup(img, last, t.RoofCnt(g + 1), live, fill);
    end[g + 1] = last;
  }
  char hdr[RecLen] = {};
  setD(hdr, 1, 1, 1);
  setD(hdr, 2, 1, to16(end[1]));
  setD(hdr, 3, 1, to16(end[2]));
  setD(hdr, 4, 1, cint(static_cast<float>(t.RoofHdrVal * 10.0f)));
  setD(hdr, 5, 1, t.RoofCnt(3));
  img.put(1, hdr);
  return img.take();
}

bool loadDrawingBytes(PlanTables& t, const QByteArray& file, LoadReport& report) {
  const qsizetype records = file.size() / RecLen;
  if (records < 2) return false;
  const char* hdr = file.constData();
  int ends[7][4] = {};
  for (int f = 1; f <= 6; ++f)
    for (int tb = 1; tb <= 3; ++tb) ends[f][tb] = getD(hdr, f, tb);
  for (int f = 1; f <= Floors; ++f) {
    float area = single(static_cast<double>(getD(hdr, f, 4)) + static_cast<double>(getD(hdr, f, 5)) / 1000.0);
    // Only an area the save can write again is kept: beyond that, the
    // nearest one it can.
    int16_t whole = 0, part = 0;
    if (!areaFields(area, whole, part)) {
      area = area > 0 ? MaxFloorArea : MinFloorArea;
      report.leftOut = true;
    }
    t.FloorArea(f) = area;
  }
  t.ModuleLen = getD(hdr, 1, 6);
  if (t.ModuleLen < 1800 || t.ModuleLen > 2010) t.ModuleLen = 1820;
  for (int i = 1; i <= 8; ++i) t.KihonSet(i) = getD(hdr, i, 7);
  for (int i = 1; i <= 3; ++i) t.KihonSet(8 + i) = getD(hdr, i, 8);
  if (t.KihonSet(9) < 1 || t.KihonSet(9) > 5) t.KihonSet(9) = 3;
  t.KihonSet(10) = t.ModuleLen;

  resetEntryTables(t, EntryShape::Loaded);

  // One checked access per item: the fields of an entry lie `stride` apart.
  struct Target {
    VbArray<int16_t, 3>& tbl;
    VbArray<int16_t, 1>& cnt;
    int values;
    ptrdiff_t stride;
  };
  auto strideOf = [](VbArray<int16_t, 3>& a) { return &a(2, 1, 0) - &a(1, 1, 0); };
  Target targets[4] = {{t.PlanElemTbl, t.PlanElemCnt, 0, 0},
                       {t.PlanElemTbl, t.PlanElemCnt, 9, strideOf(t.PlanElemTbl)},
                       {t.KigoElemTbl, t.KigoElemCnt, 8, strideOf(t.KigoElemTbl)},
                       {t.RoomTbl, t.RoomCnt, 8, strideOf(t.RoomTbl)}};

  const int n = t.KihonSet(9);
  qsizetype last = 1;
  for (int tb = 1; tb <= 3; ++tb) {
    Target& target = targets[tb];
    for (int f = 1; f <= n; ++f) {
      const int G = ends[f][tb];
      int16_t& cnt = target.cnt(f);
      qsizetype r = 1;
      for (;;) {
        if (records < last + r || G == 0) break;
        const char* rec = file.constData() + (last + r - 1) * RecLen;
        for (int j = 1; j <= ItemsPerRec; ++j) {
          const int16_t kind = getD(rec, 5, j);
          if (kind == 0) continue;
          // The save writes symbol elements of a positive kind only.
          if (tb == 2 && kind < 0) continue;
          if (tb == 1) {
            const bool samePoints = getD(rec, 1, j) == getD(rec, 3, j) && getD(rec, 2, j) == getD(rec, 4, j);
            if (kind % 100 <= 0) continue;
            if (isLineElem(elemKind(kind)) && samePoints) continue;
          }
          if (!target.tbl.has(1, f, cnt)) {
            report.leftOut = true;
            continue;
          }
          int16_t* p = &target.tbl(1, f, cnt);
          for (int i = 1; i <= target.values; ++i) p[(i - 1) * target.stride] = getD(rec, i, j);
          if (tb == 2 && p[4 * target.stride] == 9) JisToSjis(p[3 * target.stride]);
          ++cnt;
        }
        if (r >= G - last) break;
        ++r;
      }
      last += r;
    }
  }
  return true;
}

void resetRoofTables(PlanTables& t) {
  t.RoofLineTbl.redim(shape::RoofLineField, shape::RoofLine);
  t.RoofAuxTbl.redim(shape::TileLineField, shape::TileLine);
  t.RoofCnt(1) = 1;
  t.RoofCnt(2) = 1;
  t.RoofHdrVal = 0;
}

bool loadRoofBytes(PlanTables& t, const QByteArray& file, LoadReport& report) {
  const qsizetype records = file.size() / RecLen;
  if (records < 2) return false;
  const char* hdr = file.constData();
  const int ends[3] = {0, getD(hdr, 2, 1), getD(hdr, 3, 1)};
  t.RoofHdrVal = single(getD(hdr, 4, 1) / 10.0);
  t.RoofCnt(3) = std::max<int16_t>(getD(hdr, 5, 1), 1);
  VbArray<int16_t, 2>* tables[3] = {nullptr, &t.RoofLineTbl, &t.RoofAuxTbl};
  qsizetype last = 1;
  for (int g = 1; g <= 2; ++g) {
    VbArray<int16_t, 2>& tbl = *tables[g];
    const int G = ends[g];
    qsizetype r = 1;
    int live = 0;
    for (;;) {
      if (records < last + r) break;
      const char* rec = file.constData() + (last + r - 1) * RecLen;
      for (int j = 1; j <= ItemsPerRec; ++j) {
        if (getD(rec, 7, j) <= 0) continue;
        // Lines close up as the save packs them: one after a dead item of a
        // foreign file would lie past the count, unseen and not saved.
        const qsizetype line = live + 1;
        if (line > tbl.hi(1)) {
          report.leftOut = true;
          continue;
        }
        ++live;
        for (int i = 1; i <= 9; ++i) tbl(i, static_cast<int>(line)) = getD(rec, i, j);
      }
      if (r >= G - last) break;
      ++r;
    }
    t.RoofCnt(g) = static_cast<int16_t>(live + 1);
    if (g == 1) last += r;
  }
  return true;
}

}  // namespace hx
