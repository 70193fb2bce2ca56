// A 3D-DXF part of `faces` faces on a WOOD layer, a colour on every fourth,
// as the part benchmarks read it.
#pragma once

#include <QByteArray>

inline QByteArray dxfPartFile(int faces) {
  QByteArray t = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
  for (int i = 0; i < faces; ++i) {
    const double x = (i % 300) * 10.5, y = (i / 300) * 7.25;
    t += "0\r\n3DFACE\r\n8\r\nWOOD\r\n";
    if (i % 4 == 0) t += "62\r\n" + QByteArray::number(10 + i % 240) + "\r\n";
    const double c[12] = {x, y, 0, x + 10, y, 0, x + 10, y + 7, 12.5, x, y + 7, 12.5};
    for (int k = 0; k < 4; ++k)
      for (int a = 0; a < 3; ++a)
        t += QByteArray::number(10 * (a + 1) + k) + "\r\n" + QByteArray::number(c[3 * k + a], 'g', 10) + "\r\n";
  }
  return t + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}
