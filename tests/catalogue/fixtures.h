// Byte-built symbol files for the catalogue tests: the layout written out by
// hand, independent of the data generator.
#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace hx::test {

// Four name records (1024 bytes): name k of record r at byte 17 * (k - 1),
// 8 bytes; everything else filled with `filler` so stray reads show.
inline QByteArray nameRecords(char filler = '#') {
  QByteArray b(4 * 256, filler);
  for (int s = 1; s <= 60; ++s) {
    const int rec = (s - 1) / 15, slot = (s - 1) % 15;
    QByteArray name = QByteArray("SYM") + QByteArray::number(s);
    name = name.leftJustified(8, ' ');
    b.replace(rec * 256 + 17 * slot, 8, name);
  }
  return b;
}

// Little-endian 16-bit fields written at a byte offset.
inline void put16(QByteArray& b, int offset, int v) {
  b[offset] = static_cast<char>(v & 0xFF);
  b[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A row of n fields at row r (0-based) of a record whose rows are `stride` bytes.
inline void putRow(QByteArray& rec, int stride, int r, std::initializer_list<int> fields) {
  int f = 0;
  for (int v : fields) put16(rec, stride * r + 2 * f++, v);
}

}  // namespace hx::test
