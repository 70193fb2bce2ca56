// Golden files: compare a produced text file or picture with a checked-in
// reference under tests/fixtures/golden/<area>/.
//
// On a mismatch the produced file is written as <name>.out and the
// difference as <name>.diff (text, a unified diff of the lines) or
// <name>.diff.png (pictures, the mask) under the build folder's
// golden-out/<area>/. With HALVEX_UPDATE_GOLDEN=1 the references are written
// instead (never when CI is set); a changed reference is a commit that says
// why.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace hx::test {

// Turns produced and reference bytes into the form that is compared, e.g.
// masking dates and temporary names or rounding floats.
using GoldenNormaliser = std::function<QByteArray(const QByteArray&)>;

// `name` is relative to tests/fixtures/golden, as "area/file.ext".
::testing::AssertionResult matchesGolden(const QString& name, const QByteArray& produced,
                                         const GoldenNormaliser& normalise = {});
// The same for a file on disk.
::testing::AssertionResult matchesGoldenFile(const QString& name, const QString& producedPath,
                                             const GoldenNormaliser& normalise = {});
// Pictures by the block rule (below); the reference is a PNG.
::testing::AssertionResult matchesGoldenImage(const QString& name, const QImage& produced);

inline void expectMatchesGolden(const QString& name, const QByteArray& produced,
                                const GoldenNormaliser& normalise = {}) {
  EXPECT_TRUE(matchesGolden(name, produced, normalise));
}
inline void expectMatchesGoldenImage(const QString& name, const QImage& produced) {
  EXPECT_TRUE(matchesGoldenImage(name, produced));
}

// ---------------------------------------------------------------- the comparators

// Normalisers that most text outputs need.
// CR LF and CR become LF.
QByteArray unixLineEnds(const QByteArray& bytes);
// Every number with more than `digits` decimals is rounded to `digits`.
QByteArray roundNumbers(const QByteArray& bytes, int digits);
// Both applied one after the other.
GoldenNormaliser chain(GoldenNormaliser a, GoldenNormaliser b);

// A unified diff of two texts split at LF (a trailing CR shown as is), with
// three lines of context; empty when they are equal.
QString unifiedDiff(const QByteArray& expected, const QByteArray& actual, const QString& expectedName,
                    const QString& actualName);

// Picture comparison: a channel difference under `tolerance` (of 255) is
// ignored; the pictures differ when any 3×3 block of pixels all differ in
// the same direction in one channel. Different sizes always differ.
struct ImageCompare {
  bool same = true;
  int failingBlocks = 0;
  int differingPixels = 0;  // at or above the tolerance in some channel
  QImage mask;              // red: failing blocks, yellow: other differences, grey: the reference
  QString why;
};
ImageCompare compareImages(const QImage& expected, const QImage& actual, int tolerance = 8);

// Where references live and where failures are written.
QString goldenDir();
QString goldenOutDir();
bool goldenUpdateRequested();

}  // namespace hx::test
