// The two read-only files of registered symbols: "MUHDAT.qzk" (groups of plan
// elements for the drawing stage) and "MULPDAT.qzk" (lines, boxes and circles
// for the CG symbol stage). Both are 256-byte records: four name records of 15
// names each, then the rows of each symbol.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace hx {

constexpr int SymbolCount = 60;
constexpr int SymRecLen = 256;
constexpr int SymNameLen = 8;     // bytes of a name field
constexpr int SymNameStride = 17;  // bytes from one name field to the next
constexpr int MuhRowsPerRec = 21;  // rows of 6 fields
constexpr int MulpRowsPerRec = 18;  // rows of 7 fields
constexpr int MulpRecsPerSym = 10;
constexpr int MulpMaxRows = MulpRowsPerRec * MulpRecsPerSym;

// One row of a symbol; fields are numbered from 1 as in the files (6 used for
// a drawing-stage row, 7 for a CG row). Field 0 is not used.
struct SymRow {
  std::array<int16_t, 8> f{};
  int16_t& operator[](int i) { return f[static_cast<std::size_t>(i)]; }
  int16_t operator[](int i) const { return f[static_cast<std::size_t>(i)]; }
  bool operator==(const SymRow&) const = default;
};

// A drawing-stage row whose base kind (field 5 Mod 100) is 19 is a plain
// line: it goes to the symbol elements, not to the plan elements.
constexpr int MuhLineRowKind = 19;

// The files in a program folder given in stored form ("...\").
QString muhDatPath(const QString& appDir);
QString mulpDatPath(const QString& appDir);

// Record numbers of symbol s (1-60).
constexpr int muhRecordOf(int s) { return s + 4; }
constexpr int mulpFirstRecordOf(int s) { return MulpRecsPerSym * (s - 1) + 5; }

// The list entry of symbol s: its number in two digits and its 8-byte name as
// stored, trailing blanks kept.
QString symbolEntryText(int s, const QByteArray& name8);

// The 60 list entries of a file, or none when the file holds four records or
// fewer. A missing file gives none and is not created; a file that exists but
// cannot be read raises its failure code.
QStringList readSymbolEntries(const QString& path);

// The used rows of a symbol, in record and row order (the first is the
// frame). Records beyond the end of the file are skipped; a symbol number
// outside 1-60 has no rows. Failures as readSymbolEntries.
std::vector<SymRow> readMuhRows(const QString& path, int s);
std::vector<SymRow> readMulpRows(const QString& path, int s);

}  // namespace hx
