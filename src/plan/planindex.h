// The plan index of a data folder, "MPLNDAT.IDX": 256-byte records of six
// 42-byte entries and a 4-byte tail. Entries are kept as their stored bytes,
// so whatever a save does not change is written back as it was read.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "base/uiport.h"
#include "plan/planscope.h"

namespace hx {

constexpr int IdxRecLen = 256;
constexpr int IdxEntryLen = 42;
constexpr int IdxEntriesPerRec = 6;
constexpr int IdxPartFlags = 23;
// Entry counts are 16-bit in the list and the slot lists.
constexpr int IdxMaxSlots = 32767;
// The longest index those counts can take: the whole records of that many
// entries and a partial record after them. A longer one is refused unread.
constexpr int64_t IdxMaxBytes = int64_t{IdxMaxSlots / IdxEntriesPerRec} * IdxRecLen + IdxRecLen - 1;
inline const QString IdxFileName = QStringLiteral("MPLNDAT.IDX");

struct IdxEntry {
  char used = '0';                 // "1" in use; anything else is free
  QByteArray name = "      ";      // 6 bytes, blank padded
  uint8_t floors = 0;
  uint8_t structure = 0;
  int16_t module = 0;
  int16_t scale = 0;
  QByteArray date = "000000";      // YYMMDD, 6 bytes
  QByteArray parts = QByteArray(IdxPartFlags, '0');

  bool inUse() const { return used == '1'; }
  // The plan name of the entry (cut at a NUL, blanks trimmed). It comes from
  // disk: check it with isValidPlanName before building a path from it.
  QString planName() const;
  // The free entry a save writes after the last used one.
  static IdxEntry freeSlot() { return {}; }
  // The free entry a deletion leaves in place.
  static IdxEntry erased();
};

// The slot lists of a save: used entries packed first, free slots after them;
// always a multiple of six, with at least one free slot.
struct IdxSlots {
  std::vector<IdxEntry> entries;
  int count = 0;  // used entries
};

// One entry from / to its 42 bytes.
IdxEntry idxDecodeEntry(const char* p);
void idxEncodeEntry(const IdxEntry& e, char* p);

// The lookup key: the name and six blanks, cut to six characters.
QByteArray idxKey(const QString& planName);

// The whole records of an index image (a partial record at the end is not
// one). More records than 16-bit counts allow is an overflow failure.
int idxRecordCount(const QByteArray& file);

// Collects the used entries of an index image into slot lists.
IdxSlots idxCollectBytes(const QByteArray& file);

// What an index update writes into the plan's entry.
struct IdxValues {
  QByteArray key;         // idxKey of the plan name
  int part = 1;           // part flag to set, 1 or 2
  uint8_t floors = 2;
  uint8_t structure = 1;
  int16_t module = 1820;
  QDate today;
};
// Finds or creates the plan's entry in the slot lists, sets its values and part
// flag, and returns the new index image: every record rewritten over the old
// image `old`, whose bytes past them (a partial record) stay.
QByteArray idxUpdateBytes(IdxSlots& entries, const IdxValues& v, const QByteArray& old = {});
// True when a save of the plan with the key can be recorded in the index
// image: false when the index already holds more records than its 16-bit
// record numbers allow, or has no room left for the plan's entry.
bool idxHasRoomFor(const QByteArray& file, const QByteArray& key);
// Blanks the first used entry matching the key; the image is unchanged when no
// entry matches. Returns true when an entry was blanked.
bool idxEraseBytes(QByteArray& file, const QByteArray& key);

// Floors shown in the index entry: the highest floor with content (a box of
// non-zero width and height), 2 when that is above `floorsSetting` or below 2.
struct FloorBox {
  int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool empty() const { return xmax - xmin == 0 || ymax - ymin == 0; }
  bool operator==(const FloorBox&) const = default;
};
using FloorBoxes = std::array<FloorBox, 6>;  // floors 1 to 5; 0 unused
uint8_t idxFloors(const FloorBoxes& box, int floorsSetting);
// The structure kind as the entry's byte; a value a byte cannot hold is
// written as the default kind 1.
uint8_t idxStructure(int16_t kihon7);

// The index file of a data folder.
QString idxPath(const QString& dataDir);
// The used entries of an index image.
std::vector<IdxEntry> idxUsedEntries(const QByteArray& file);
// True when the folder's index lists the plan of the key in use. The index
// is read in chunks of whole records up to the entry, never created; one that does
// not exist lists nothing (its folder must). Raises the mapped failure,
// FileTooLong past IdxMaxBytes.
bool idxListsPlan(const QString& dataDir, const QByteArray& key);
// The same of an index file by its path (the index, or its copy aside).
bool idxFileListsPlan(const QString& path, const QByteArray& key);
// The whole index of the folder, bounded by IdxMaxBytes (FileTooLong).
QByteArray readIdxBytes(const QString& path);

}  // namespace hx
