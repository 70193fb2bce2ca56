/*
 * Reads, rewrites and searches the plan index image, whose records each hold six fixed 42-byte
 * entries that idxDecodeEntry and idxEncodeEntry turn into IdxEntry and back. A save first calls
 * idxCollectBytes to pack the used entries into slot lists, then idxUpdateBytes to find or add the
 * plan's entry and rewrite every record over the old image. idxHasRoomFor runs that same pair on a
 * local copy, only to learn whether an Overflow is raised. idxEraseBytes blanks one entry in
 * place, and idxFileListsPlan searches the file on disk in chunks without loading it whole.
 */
#include "plan/planindex.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {
namespace {

// Cuts or blank-pads to exactly width bytes, so fixed fields never shift their neighbours: "AB" at
// width 6 gives "AB    ", and "ABCDEFGH" gives "ABCDEF".
QByteArray fixedText(const QByteArray& text, int width) {
  QByteArray t = text.left(width);
  if (t.size() < width) t.append(QByteArray(width - t.size(), ' '));
  return t;
}

}  // namespace

QString IdxEntry::planName() const { return CutNul(fromCp932(name)); }

// A deleted entry keeps its used byte '0' but gets a blank date, where freeSlot has "000000".
IdxEntry IdxEntry::erased() {
  IdxEntry e;
  e.date = "      ";
  return e;
}

// Entry layout: byte 0 is the used flag, 1–6 the name, 7 floors, 8 structure, 9–10 module and
// 11–12 scale as little-endian signed 16-bit, 13–18 the date, 19–41 the part flags. For example,
// bytes 0x1C 0x07 give module 1820.
IdxEntry idxDecodeEntry(const char* p) {
  IdxEntry e;
  e.used = p[0];
  e.name = QByteArray(p + 1, 6);
  e.floors = static_cast<uint8_t>(p[7]);
  e.structure = static_cast<uint8_t>(p[8]);
  e.module = static_cast<int16_t>(static_cast<uint8_t>(p[9]) | (static_cast<uint8_t>(p[10]) << 8));
  e.scale = static_cast<int16_t>(static_cast<uint8_t>(p[11]) | (static_cast<uint8_t>(p[12]) << 8));
  e.date = QByteArray(p + 13, 6);
  e.parts = QByteArray(p + 19, IdxPartFlags);
  return e;
}

// Writes only the 42 entry bytes; the record's last four bytes are not touched here.
void idxEncodeEntry(const IdxEntry& e, char* p) {
  p[0] = e.used;
  const QByteArray name = fixedText(e.name, 6);
  std::copy(name.begin(), name.end(), p + 1);
  p[7] = static_cast<char>(e.floors);
  p[8] = static_cast<char>(e.structure);
  p[9] = static_cast<char>(static_cast<uint16_t>(e.module) & 0xFF);
  p[10] = static_cast<char>(static_cast<uint16_t>(e.module) >> 8);
  p[11] = static_cast<char>(static_cast<uint16_t>(e.scale) & 0xFF);
  p[12] = static_cast<char>(static_cast<uint16_t>(e.scale) >> 8);
  const QByteArray date = fixedText(e.date, 6);
  std::copy(date.begin(), date.end(), p + 13);
  const QByteArray parts = fixedText(e.parts, IdxPartFlags);
  std::copy(parts.begin(), parts.end(), p + 19);
}

QByteArray idxKey(const QString& planName) { return fixedText(toCp932(planName), 6); }

// 5461 records give 32766 slots and pass; 5462 give 32772 and raise Overflow.
int idxRecordCount(const QByteArray& file) {
  const qsizetype r = file.size() / IdxRecLen;
  if (r * IdxEntriesPerRec > IdxMaxSlots) raise(err::Overflow, "plan index too large");
  return static_cast<int>(r);
}

// An empty image gets one record of six free slots. Two records whose last sixth entry (offset
// 210) is in use get 18 slots, so there is room to add one.
IdxSlots idxCollectBytes(const QByteArray& file) {
  const int records = idxRecordCount(file);
  int slotCount = IdxEntriesPerRec;
  if (records >= 1) {
    slotCount = records * IdxEntriesPerRec;
    // The last entry in use: room for one more record.
    const char* last = file.constData() + (records - 1) * IdxRecLen + 5 * IdxEntryLen;
    if (last[0] == '1') slotCount += IdxEntriesPerRec;
  }
  if (slotCount > IdxMaxSlots) raise(err::Overflow, "plan index too large");
  IdxSlots s;
  s.entries.assign(static_cast<size_t>(slotCount), IdxEntry::freeSlot());
  // Used entries are packed to the front in file order and free entries between them are dropped,
  // so count is also the index of the first free slot.
  for (int r = 0; r < records; ++r) {
    for (int k = 0; k < IdxEntriesPerRec; ++k) {
      const char* p = file.constData() + r * IdxRecLen + k * IdxEntryLen;
      if (p[0] != '1') continue;
      s.entries[static_cast<size_t>(s.count++)] = idxDecodeEntry(p);
    }
  }
  return s;
}

QByteArray idxUpdateBytes(IdxSlots& s, const IdxValues& v, const QByteArray& old) {
  IdxEntry* entry = nullptr;
  // The scan stops at the first entry named by the key or at the first blank-named slot, whichever
  // it meets first.
  for (IdxEntry& e : s.entries) {
    if (e.name == v.key) {
      entry = &e;
      break;
    }
    if (e.name == "      ") {
      entry = &e;
      entry->used = '1';
      entry->name = v.key;
      break;
    }
  }
  // Slot lists always end with a free slot, but a free slot of a foreign file
  // may carry a name; the plan then gets a new record of its own.
  if (!entry) {
    const size_t at = s.entries.size();
    if (at + IdxEntriesPerRec > static_cast<size_t>(IdxMaxSlots)) raise(err::Overflow, "plan index full");
    s.entries.resize(at + IdxEntriesPerRec, IdxEntry::freeSlot());
    entry = &s.entries[at];
    entry->used = '1';
    entry->name = v.key;
  }
  // A part outside 1..23 sets no flag. Padding parts to 23 bytes first keeps the flag index inside
  // a short field.
  if (v.part >= 1 && v.part <= IdxPartFlags) {
    entry->parts = fixedText(entry->parts, IdxPartFlags);
    entry->parts[v.part - 1] = '1';
  }
  // A date of 2003-12-31 is stored as "031231". Scale is always written as 1.
  entry->date = v.today.toString(QStringLiteral("yyMMdd")).toLatin1();
  entry->floors = v.floors;
  entry->structure = v.structure;
  entry->module = v.module;
  entry->scale = 1;

  const size_t records = s.entries.size() / IdxEntriesPerRec;
  // The buffer starts zeroed, so each record's four tail bytes come out zero.
  QByteArray out(static_cast<qsizetype>(records * IdxRecLen), '\0');
  for (size_t i = 0; i < records * IdxEntriesPerRec; ++i) {
    const size_t r = i / IdxEntriesPerRec, k = i % IdxEntriesPerRec;
    idxEncodeEntry(s.entries[i], out.data() + r * IdxRecLen + k * IdxEntryLen);
  }
  // Old bytes past the rewritten records, such as a partial record, are kept after them.
  if (old.size() > out.size()) out.append(old.mid(out.size()));
  return out;
}

// Overflow is the only failure turned into false; any other failure propagates. The date is fixed
// because its value does not affect room.
bool idxHasRoomFor(const QByteArray& file, const QByteArray& key) {
  try {
    IdxSlots s = idxCollectBytes(file);
    IdxValues v;
    v.key = key;
    v.today = QDate(2000, 1, 1);
    (void)idxUpdateBytes(s, v, file);
  } catch (const VbError& e) {
    if (e.code() == err::Overflow) return false;
    throw;
  }
  return true;
}

// Only the first match is blanked, and it keeps its slot, so no other entry moves.
bool idxEraseBytes(QByteArray& file, const QByteArray& key) {
  const int records = idxRecordCount(file);
  for (int r = 0; r < records; ++r) {
    for (int k = 0; k < IdxEntriesPerRec; ++k) {
      char* p = file.data() + r * IdxRecLen + k * IdxEntryLen;
      if (p[0] == '1' && QByteArray(p + 1, 6) == key) {
        idxEncodeEntry(IdxEntry::erased(), p);
        return true;
      }
    }
  }
  return false;
}

// k falls from 5 to the highest non-empty floor. With floors 1–3 filled, a setting of 3 gives 3, a
// setting of 2 gives 2, and only floor 1 filled gives 2.
uint8_t idxFloors(const FloorBoxes& box, int floorsSetting) {
  int k = 5;
  while (k > 1 && box[static_cast<size_t>(k)].empty()) --k;
  if (k > floorsSetting || k < 2) k = 2;
  return static_cast<uint8_t>(k);
}

uint8_t idxStructure(int16_t kihon7) { return kihon7 >= 0 && kihon7 <= 255 ? static_cast<uint8_t>(kihon7) : 1; }

QString idxPath(const QString& dataDir) { return dataDir + IdxFileName; }

QByteArray readIdxBytes(const QString& path) { return readFileBytes(path, IdxMaxBytes); }

bool idxListsPlan(const QString& dataDir, const QByteArray& key) { return idxFileListsPlan(idxPath(dataDir), key); }

bool idxFileListsPlan(const QString& path, const QByteArray& key) {
  const QFileInfo info(hostPath(path));
  // A missing index lists nothing, but only if its folder exists; a missing folder raises
  // PathNotFound.
  if (!info.exists()) {
    if (!info.dir().exists()) raise(err::PathNotFound, info.filePath().toStdString());
    return false;
  }
  FileSource file(path, IdxMaxBytes);
  if (key.size() != 6) return false;
  // The seven bytes compared at each entry start are '1' followed by the six-byte key.
  char want[1 + 6] = {'1'};
  std::memcpy(want + 1, key.constData(), 6);
  // Whole records a chunk at a time, up to the length the file had when
  // opened: a read per record made the last plan of a large folder cost a
  // thousand reads.
  constexpr int64_t ChunkBytes = int64_t{64 << 10} / IdxRecLen * IdxRecLen;
  // A 600-byte file is searched as 512 bytes. ChunkBytes is 65536, which is 256 records.
  const int64_t length = file.size() / IdxRecLen * IdxRecLen;  // a partial record is none
  const auto chunk = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(std::min(length, ChunkBytes)));
  for (int64_t done = 0; done < length;) {
    const size_t wanted = static_cast<size_t>(std::min(length - done, ChunkBytes));
    size_t got = 0;
    // Short reads are collected until the chunk is full or a read returns 0.
    while (got < wanted) {
      const size_t n = file.read(chunk.get() + got, wanted - got);
      if (n == 0) break;  // shorter than when opened
      got += n;
    }
    for (size_t at = 0; at + IdxRecLen <= got; at += IdxRecLen)
      for (int k = 0; k < IdxEntriesPerRec; ++k)
        if (std::memcmp(chunk.get() + at + k * IdxEntryLen, want, sizeof want) == 0) return true;
    // A chunk that came up short means the file ended early; what was read has been searched, so
    // the result is false.
    if (got < wanted) return false;
    done += static_cast<int64_t>(got);
  }
  return false;
}

// Unlike idxCollectBytes, this returns only the used entries, with no free slots after them.
std::vector<IdxEntry> idxUsedEntries(const QByteArray& file) {
  const int records = idxRecordCount(file);
  std::vector<IdxEntry> used;
  for (int r = 0; r < records; ++r)
    for (int k = 0; k < IdxEntriesPerRec; ++k) {
      const char* p = file.constData() + r * IdxRecLen + k * IdxEntryLen;
      if (p[0] == '1') used.push_back(idxDecodeEntry(p));
    }
  return used;
}

}  // namespace hx
