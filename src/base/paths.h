// Small text and path helpers. Paths inside the program keep the "\"
// separator of the stored files; hostPath gives the form the file system uses.
#pragma once

#include <QString>
#include <cstdint>
#include <utility>

namespace hx {

// The text up to its first NUL character, blanks removed at both ends.
QString CutNul(const QString& text);
// The folder part of a path, without its last "\". A "\" among the first two
// characters does not separate ("C:\" gives "C:", "\A" gives "\A").
QString PathDir(const QString& path);
// The file-name part of a path, by the same rule as PathDir.
QString PathFile(const QString& path);
// 1 when the file can be opened for reading, 0 otherwise: only a regular file
// is (canOpenForReading in fileio.h), and a FIFO is never waited on.
int FileCheck(const QString& path);

// The host form of a stored path: "\" becomes "/".
QString hostPath(const QString& stored);
// The stored form of a host path: "/" becomes "\".
QString storedPath(const QString& host);
// True when the stored path names an existing folder.
bool folderExists(const QString& stored);

inline void SwapI(int16_t& a, int16_t& b) { std::swap(a, b); }
template <class T>
void SwapV(T& a, T& b) {
  std::swap(a, b);
}

}  // namespace hx
