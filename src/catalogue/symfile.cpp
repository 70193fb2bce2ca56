/*
 * Reads the 60 symbol names and the rows of one symbol from the two 256-byte record files. Each
 * reader opens the file through openSymbolFile, finds the number of whole records from the file
 * length, and reads only records that fit inside it. Names come from records 1-4, and rows from
 * the symbol's own records as 16-bit fields at fixed byte offsets. Empty rows are dropped, and the
 * rest keep their file order.
 */
#include "catalogue/symfile.h"

#include <QFileInfo>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/paths.h"

namespace hx {

namespace {

// Opens the file read-only: the random-access open of the old program created
// a missing data file in the program folder, which we never do.
RecordReader openSymbolFile(const QString& path) {
  RecordReader r(path, SymRecLen);
  if (!r.exists() && QFileInfo::exists(hostPath(path)))
    readFileBytes(path, RecordFileMaxBytes);  // raises the failure of the unreadable file
  return r;
}

// Whole records in the file: the file length \ 256.
int wholeRecords(const QString& path) { return static_cast<int>(fileLength(path) / SymRecLen); }

}  // namespace

QString muhDatPath(const QString& appDir) { return appDir + QStringLiteral("MUHDAT.qzk"); }
QString mulpDatPath(const QString& appDir) { return appDir + QStringLiteral("MULPDAT.qzk"); }

QString symbolEntryText(int s, const QByteArray& name8) {
  return QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')) + fromCp932(name8);
}

QStringList readSymbolEntries(const QString& path) {
  QStringList entries;
  const RecordReader file = openSymbolFile(path);
  // The file needs at least one record past the four name records; for example, a 1280-byte file
  // has 5 whole records and is listed.
  if (wholeRecords(path) <= 4) return entries;
  for (int r = 1; r <= 4; ++r) {
    const QByteArray rec = file.record(r);
    for (int k = 1; k <= 15; ++k)
      entries << symbolEntryText((r - 1) * 15 + k, rec.mid(SymNameStride * (k - 1), SymNameLen));
  }
  return entries;
}

std::vector<SymRow> readMuhRows(const QString& path, int s) {
  std::vector<SymRow> rows;
  if (s < 1 || s > SymbolCount) return rows;
  const RecordReader file = openSymbolFile(path);
  // Symbol s is the single record s+4, so symbol 1 needs 5 whole records.
  if (wholeRecords(path) < muhRecordOf(s)) return rows;
  const QByteArray rec = file.record(muhRecordOf(s));
  for (int r = 0; r < MuhRowsPerRec; ++r) {
    SymRow row;
    // Field f of row r is at byte 12r+2(f-1); row 20 ends at byte 251, so the last 4 bytes are not
    // read.
    for (int f = 1; f <= 6; ++f) row[f] = getI16(rec, 12 * r + 2 * (f - 1));
    // Only rows with field 5 at 1 or more are kept.
    if (row[5] >= 1) rows.push_back(row);
  }
  return rows;
}

std::vector<SymRow> readMulpRows(const QString& path, int s) {
  std::vector<SymRow> rows;
  if (s < 1 || s > SymbolCount) return rows;
  const RecordReader file = openSymbolFile(path);
  const int have = wholeRecords(path);
  // Symbol s spans ten records from 10(s-1)+5; for example, symbol 2 uses records 15-24. A record
  // past the end skips just that record, not the rest.
  for (int j = 0; j < MulpRecsPerSym; ++j) {
    const int n = mulpFirstRecordOf(s) + j;
    if (have < n) continue;
    const QByteArray rec = file.record(n);
    for (int r = 0; r < MulpRowsPerRec; ++r) {
      SymRow row;
      // Field f of row r is at byte 14r+2(f-1); row 17 ends at byte 251.
      for (int f = 1; f <= 7; ++f) row[f] = getI16(rec, 14 * r + 2 * (f - 1));
      if (row[7] > 0 && rows.size() < MulpMaxRows) rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace hx
