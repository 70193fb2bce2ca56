// Part files as other programs write them, built line by line, and a sink
// that keeps what the part reader hands on.
#pragma once

#include <QByteArray>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../../fuzz/dxf_readers.h"
#include "dxf/partreader.h"

namespace hx::test {

// Lines joined with the given line end (also after the last line).
inline QByteArray dxfLines(std::initializer_list<const char*> lines, const char* eol = "\r\n") {
  QByteArray out;
  for (const char* l : lines) {
    out += l;
    out += eol;
  }
  return out;
}

// A 3DFACE entity: layer, optional colour, corners 1-4 (x, y, z each).
inline QByteArray faceEntity(const char* layer, int colour, const std::vector<double>& c,
                             const char* codePad = "") {
  QByteArray out = QByteArray(codePad) + "0\r\n3DFACE\r\n" + codePad + "8\r\n" + layer + "\r\n";
  if (colour) out += QByteArray(codePad) + "62\r\n" + QByteArray::number(colour) + "\r\n";
  for (int k = 0; k < 4; ++k)
    for (int a = 0; a < 3; ++a)
      out += QByteArray(codePad) + QByteArray::number(10 * (a + 1) + k) + "\r\n" +
             QByteArray::number(c[size_t(3 * k + a)], 'g', 12) + "\r\n";
  return out;
}

// A unit square in z = 0 lifted by `h`.
inline std::vector<double> square(double h = 0, double size = 1) {
  return {0, 0, h, size, 0, h, size, size, h, 0, size, h};
}

inline QByteArray entities(const QByteArray& body) {
  return "0\r\nSECTION\r\n2\r\nENTITIES\r\n" + body + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

class FaceList : public dxf::PartSink {
 public:
  std::vector<dxf::PartFace> faces;
  int polls = 0;
  int stopAfterPolls = -1;
  void face(const dxf::PartFace& f) override { faces.push_back(f); }
  bool poll() override { return ++polls != stopAfterPolls; }
};

struct ReadResult {
  std::vector<dxf::PartFace> faces;
  int32_t skipped = 0, code10 = 0;
  int layers = 0;
};

// Read whole; read as a file is, in chunks of several sizes, it must give
// the same.
inline ReadResult readPart(const QByteArray& text) {
  FaceList sink;
  const std::string_view all(text.constData(), size_t(text.size()));
  dxf::PartReader r(all);
  r.read(sink);
  const fuzz::PartDigest whole = fuzz::readWhole(all);
  for (const auto& [chunk, step] : {std::pair<size_t, size_t>{1, 1}, {2, 1}, {3, 2}, {7, 5}, {64, 64}, {4096, 999}})
    EXPECT_TRUE(fuzz::readChunked(all, chunk, step) == whole) << "chunks of " << chunk << ", reads of " << step;
  return {sink.faces, r.skipped(), r.code10(), r.layerCount()};
}

}  // namespace hx::test
