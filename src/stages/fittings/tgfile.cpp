/*
 * Reads the registered fitting catalogue. A Catalogue object reads the whole file, up to
 * TgFileMaxBytes, and counts its whole records. A missing file or path reads as empty; any other
 * failure becomes FileRefused naming the file. readTgSlots cuts the name records into numbered
 * slots, and readTateguNames decodes them. readTgOutline decodes the shape records of one fitting.
 */
#include "stages/fittings/tgfile.h"


#include "base/cp932.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

namespace {

// The catalogue read whole by the bounded read (a reader never creates
// it), and its whole records; a missing file has none. A folder, FIFO or
// device is refused, naming the file, and never waited on.
struct Catalogue {
  QString host;
  QByteArray bytes;
  int records = 0;
  explicit Catalogue(const QString& path) : host(hostPath(path)) {
    try {
      bytes = readFileBytes(path, TgFileMaxBytes);
    } catch (const FileRefused&) {
      // A refusal passes on unchanged rather than being rewrapped by the handler below.
      throw;
    } catch (const VbError& e) {
      // A missing file leaves zero bytes and zero records.
      if (e.code() == err::FileNotFound || e.code() == err::PathNotFound) return;
      throw FileRefused(e.code(), host, e.what());
    }
    // A trailing partial record is ignored, e.g. 600 bytes give 2 records.
    records = static_cast<int>(bytes.size() / TgRecLen);
  }
  // Records first .. first + count - 1, all inside the file.
  QByteArray read(int first, int count) const {
    // Record 1 starts at byte 0.
    return bytes.mid(static_cast<qsizetype>(first - 1) * TgRecLen, static_cast<qsizetype>(count) * TgRecLen);
  }
};

}  // namespace

QString mutgDatPath(const QString& appDir) { return appDir + QStringLiteral("MUTGDAT.qzk"); }

std::vector<QByteArray> readTgSlots(const QString& path) {
  std::vector<QByteArray> slotBytes;
  Catalogue file(path);
  // All eleven name records must be present; ten or fewer give no slots.
  if (file.records <= 10) return slotBytes;
  const QByteArray recs = file.read(1, TgNameRecs);
  // Index 0 stays unused; nine 28-byte slots use 252 of each record's 256 bytes.
  slotBytes.resize(TgFittings + 1);
  for (int r = 1; r <= TgNameRecs; ++r)
    for (int s = 1; s <= TgSlotsPerRec; ++s)
      slotBytes[static_cast<std::size_t>((r - 1) * TgSlotsPerRec + s)] =
          recs.mid((r - 1) * TgRecLen + TgSlotLen * (s - 1), TgSlotLen);
  return slotBytes;
}

std::array<QString, 102> readTateguNames(const QString& path) {
  std::array<QString, 102> names;
  const std::vector<QByteArray> slotBytes = readTgSlots(path);
  // Entries without a slot, such as 0, stay empty.
  for (std::size_t n = 1; n < slotBytes.size(); ++n) names[n] = fromCp932(slotBytes[n]).left(18);
  return names;
}

QString tgEntryText(int n, const QByteArray& slot) {
  // Example: n = 85 is listed as "05".
  const int shown = n > TgInternalLast ? n - TgInternalLast : n;
  return QStringLiteral("%1").arg(shown, 2, 10, QLatin1Char('0')) + fromCp932(slot.left(TgShortLen));
}

std::vector<TgLine> readTgOutline(const QString& path, int n) {
  std::vector<TgLine> lines;
  if (n < 1 || n > TgFittings) return lines;
  Catalogue file(path);
  // All five outline records of n must be present: fitting 1 needs records 12-16.
  if (file.records < tgFirstShapeRecord(n) + TgShapeRecs - 1) return lines;
  const QByteArray recs = file.read(tgFirstShapeRecord(n), TgShapeRecs);
  for (int j = 0; j < TgMaxLines; ++j) {
    const int at = (j / TgLinesPerRec) * TgRecLen + 8 * (j % TgLinesPerRec);
    const TgLine l{getI16(recs, at), getI16(recs, at + 2), getI16(recs, at + 4), getI16(recs, at + 6)};
    // A line with y2 ≤ 0 is an unused entry and is skipped.
    if (l.y2 > 0) lines.push_back(l);
  }
  return lines;
}

}  // namespace hx
