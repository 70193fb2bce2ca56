/*
 * Compares produced text or pictures with checked-in references and, on a mismatch, writes the
 * produced output and a difference report into the output folder. Text is passed through an
 * optional normaliser on both sides and then compared byte for byte. Only when the bytes differ
 * does unifiedDiff build a line edit script and group it into hunks. Pictures are judged by
 * compareImages' block rule, which also paints a mask. Each matcher first deletes the outputs an
 * earlier run left for the same name. When an update is requested, it writes the reference and
 * succeeds without comparing.
 */
#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace hx::test {

namespace {

// "a\nb\n" splits into "a", "b", "" and the empty tail is dropped, so "a\nb" and "a\nb\n" give the
// same list; unifiedDiff relies on this to spot texts that differ only in the final line end.
QList<QByteArray> lines(const QByteArray& b) {
  QList<QByteArray> l = b.split('\n');
  if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
  return l;
}

// A kept step (' ') indexes both texts, a removal ('-') only expected and an addition ('+') only
// actual; unifiedDiff picks the printed line by kind.
struct Op {
  char kind;  // ' ', '-', '+'
  int a, b;   // line index in expected / actual (-1 when not there)
};

// Line edit script: common ends trimmed, the middle by longest common
// subsequence while it is small, else replaced as a whole.
std::vector<Op> editScript(const QList<QByteArray>& A, const QList<QByteArray>& B) {
  // The suffix scan is bounded by n - pre and m - pre so prefix and suffix never claim the same
  // line: for A = [x] and B = [x, x], pre is 1 and suf stays 0.
  const int n = static_cast<int>(A.size()), m = static_cast<int>(B.size());
  int pre = 0;
  while (pre < n && pre < m && A[pre] == B[pre]) ++pre;
  int suf = 0;
  while (suf < n - pre && suf < m - pre && A[n - 1 - suf] == B[m - 1 - suf]) ++suf;
  std::vector<Op> ops;
  for (int i = 0; i < pre; ++i) ops.push_back({' ', i, i});
  const int a0 = pre, a1 = n - suf, b0 = pre, b1 = m - suf;
  const int64_t na = a1 - a0, nb = b1 - b0;
  // The sizes are int64_t so the product cannot overflow; four million cells of int cap the table
  // near 16 MB, and a larger middle is shown as all removed, then all added.
  if (na * nb <= 4'000'000) {
    std::vector<int> L(static_cast<size_t>((na + 1) * (nb + 1)), 0);
    auto at = [&](int64_t i, int64_t j) -> int& { return L[static_cast<size_t>(i * (nb + 1) + j)]; };
    // Filled from the bottom right: at(i, j) is the common-subsequence length of the middles from
    // i and j on; row na and column nb stay 0.
    for (int64_t i = na - 1; i >= 0; --i)
      for (int64_t j = nb - 1; j >= 0; --j)
        at(i, j) = A[static_cast<int>(a0 + i)] == B[static_cast<int>(b0 + j)] ? at(i + 1, j + 1) + 1
                                                                              : std::max(at(i + 1, j), at(i, j + 1));
    // The forward walk keeps equal lines; otherwise it removes when that loses no more common
    // length than adding would (>=), so on a tie removals come before additions.
    int64_t i = 0, j = 0;
    while (i < na || j < nb) {
      if (i < na && j < nb && A[static_cast<int>(a0 + i)] == B[static_cast<int>(b0 + j)]) {
        ops.push_back({' ', static_cast<int>(a0 + i), static_cast<int>(b0 + j)});
        ++i, ++j;
      } else if (i < na && (j == nb || at(i + 1, j) >= at(i, j + 1))) {
        ops.push_back({'-', static_cast<int>(a0 + i), -1});
        ++i;
      } else {
        ops.push_back({'+', -1, static_cast<int>(b0 + j)});
        ++j;
      }
    }
  } else {
    for (int i = a0; i < a1; ++i) ops.push_back({'-', i, -1});
    for (int j = b0; j < b1; ++j) ops.push_back({'+', -1, j});
  }
  for (int k = 0; k < suf; ++k) ops.push_back({' ', a1 + k, b1 + k});
  return ops;
}

// ok tells a missing or unreadable file from an empty one, since both return empty bytes.
QByteArray readAll(const QString& path, bool* ok) {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  return *ok ? f.readAll() : QByteArray();
}

// The parent folder is made first; true only if the whole buffer was written.
bool writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QString outBase(const QString& name) { return goldenOutDir() + QLatin1Char('/') + name; }

void removeStale(const QString& name, std::initializer_list<const char*> suffixes) {
  for (const char* s : suffixes) QFile::remove(outBase(name) + QLatin1String(s));
}

}  // namespace

// A non-empty environment variable overrides the compiled-in fixtures path; goldenOutDir follows
// the same rule.
QString goldenDir() {
  const QByteArray env = qgetenv("HALVEX_GOLDEN_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QStringLiteral(HALVEX_FIXTURES "/golden");
}

QString goldenOutDir() {
  const QByteArray env = qgetenv("HALVEX_GOLDEN_OUT");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QStringLiteral(HALVEX_GOLDEN_OUT);
}

// The variable must be exactly "1", and CI must be unset or empty.
bool goldenUpdateRequested() {
  return qgetenv("HALVEX_UPDATE_GOLDEN") == "1" && qEnvironmentVariableIsEmpty("CI");
}

// CR LF is replaced first; replacing lone CR first would turn each CR LF into two LFs.
QByteArray unixLineEnds(const QByteArray& bytes) {
  QByteArray out = bytes;
  out.replace("\r\n", "\n");
  out.replace('\r', '\n');
  return out;
}

// Only numbers with a dot match, so integers stay untouched. With digits 3, "1.23456" becomes
// "1.235", "2.5" stays "2.5" (it is not padded), and "1.5e3" is always rewritten, as "1500.000".
QByteArray roundNumbers(const QByteArray& bytes, int digits) {
  static const QRegularExpression number(QStringLiteral("-?\\d+\\.\\d+(?:[eE][-+]?\\d+)?"));
  // Latin-1 maps each byte to one character and back, so bytes outside the matches come out
  // unchanged.
  const QString text = QString::fromLatin1(bytes);
  QString out;
  out.reserve(text.size());
  qsizetype last = 0;
  auto it = number.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    const QString s = m.captured();
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const bool exp = s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E'));
    if (!exp && s.size() - dot - 1 <= digits) {
      out += s;
    } else {
      QString r = QString::number(s.toDouble(), 'f', digits);
      // "-0.0001" rounds to "-0.000", which equals zero, so its sign is dropped to match "0.000".
      if (r.startsWith(QLatin1Char('-')) && r.toDouble() == 0) r.remove(0, 1);  // no "-0.000"
      out += r;
    }
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out.toLatin1();
}

// a runs first, then b runs on its result.
GoldenNormaliser chain(GoldenNormaliser a, GoldenNormaliser b) {
  return [a = std::move(a), b = std::move(b)](const QByteArray& x) { return b(a(x)); };
}

QString unifiedDiff(const QByteArray& expected, const QByteArray& actual, const QString& expectedName,
                    const QString& actualName) {
  if (expected == actual) return {};
  const QList<QByteArray> A = lines(expected), B = lines(actual);
  const std::vector<Op> ops = editScript(A, B);
  QString out = QStringLiteral("--- %1\n+++ %2\n").arg(expectedName, actualName);
  // Equal line lists from unequal bytes can only differ in the final LF, which lines() drops; the
  // headers are still printed.
  if (A == B) return out + QStringLiteral("(the texts differ only in their final line end)\n");
  constexpr int Context = 3;
  const int n = static_cast<int>(ops.size());
  int k = 0;
  while (k < n) {
    while (k < n && ops[static_cast<size_t>(k)].kind == ' ') ++k;
    if (k == n) break;
    // A hunk: from Context lines before the change to Context after the last
    // change that is not separated by more than 2 × Context equal lines.
    const int start = std::max(0, k - Context);
    int end = k;
    int equalRun = 0;
    // Changes join one hunk while at most 6 equal lines separate them. Changes at ops 10 and 17
    // with 6 equal between them share a hunk; a seventh equal line ends it at the first change.
    for (int j = k; j < n; ++j) {
      if (ops[static_cast<size_t>(j)].kind == ' ') {
        if (++equalRun > 2 * Context) break;
      } else {
        equalRun = 0;
        end = j;
      }
    }
    // Up to three ops after the last change close the hunk. The next change lies at least seven
    // equal ops further on, so its context cannot overlap this one.
    const int stop = std::min(n, end + 1 + Context);
    // A side with no lines in the hunk keeps start -1 and is printed with start 0 and count 0.
    int aStart = -1, bStart = -1, aCount = 0, bCount = 0;
    for (int j = start; j < stop; ++j) {
      const Op& o = ops[static_cast<size_t>(j)];
      if (o.a >= 0) {
        if (aStart < 0) aStart = o.a;
        ++aCount;
      }
      if (o.b >= 0) {
        if (bStart < 0) bStart = o.b;
        ++bCount;
      }
    }
    out += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n")
               .arg(aStart < 0 ? 0 : aStart + 1)
               .arg(aCount)
               .arg(bStart < 0 ? 0 : bStart + 1)
               .arg(bCount);
    for (int j = start; j < stop; ++j) {
      const Op& o = ops[static_cast<size_t>(j)];
      // Kept lines are printed from expected, added lines from actual.
      const QByteArray& line = o.kind == '+' ? B[o.b] : A[o.a];
      out += QLatin1Char(o.kind) + QString::fromLocal8Bit(line) + QLatin1Char('\n');
    }
    k = stop;
  }
  return out;
}

::testing::AssertionResult matchesGolden(const QString& name, const QByteArray& produced,
                                         const GoldenNormaliser& normalise) {
  const QString ref = goldenDir() + QLatin1Char('/') + name;
  // Stale outputs are removed before any outcome, so a passing run leaves none behind.
  removeStale(name, {".out", ".diff"});
  // The reference is written raw, without the normaliser.
  if (goldenUpdateRequested()) {
    if (!writeAll(ref, produced)) return ::testing::AssertionFailure() << "cannot write " << ref.toStdString();
    return ::testing::AssertionSuccess() << "reference written: " << ref.toStdString();
  }
  bool ok = false;
  const QByteArray expected = readAll(ref, &ok);
  const QString out = outBase(name) + QStringLiteral(".out");
  if (!ok) {
    writeAll(out, produced);
    return ::testing::AssertionFailure() << "no reference " << ref.toStdString() << "; produced file written to "
                                         << out.toStdString() << " (HALVEX_UPDATE_GOLDEN=1 writes the reference)";
  }
  // The diff shows the normalised texts, but the .out file holds the raw produced bytes.
  const QByteArray e = normalise ? normalise(expected) : expected;
  const QByteArray a = normalise ? normalise(produced) : produced;
  if (e == a) return ::testing::AssertionSuccess();
  const QString diff = unifiedDiff(e, a, ref, out);
  const QString diffPath = outBase(name) + QStringLiteral(".diff");
  writeAll(out, produced);
  writeAll(diffPath, diff.toUtf8());
  // The message carries at most 4000 characters of the diff; the .diff file has it all.
  return ::testing::AssertionFailure() << name.toStdString() << " differs from its reference; see "
                                       << diffPath.toStdString() << "\n"
                                       << diff.left(4000).toStdString();
}

::testing::AssertionResult matchesGoldenFile(const QString& name, const QString& producedPath,
                                             const GoldenNormaliser& normalise) {
  bool ok = false;
  const QByteArray produced = readAll(producedPath, &ok);
  if (!ok) return ::testing::AssertionFailure() << "cannot read the produced file " << producedPath.toStdString();
  return matchesGolden(name, produced, normalise);
}

ImageCompare compareImages(const QImage& expected, const QImage& actual, int tolerance) {
  ImageCompare r;
  // A size mismatch returns before any mask is made, so the mask stays null and no .diff.png is
  // saved.
  if (expected.size() != actual.size()) {
    r.same = false;
    r.why = QStringLiteral("size %1×%2, reference %3×%4")
                .arg(actual.width())
                .arg(actual.height())
                .arg(expected.width())
                .arg(expected.height());
    return r;
  }
  // Both pictures are converted to ARGB32, so every scan line can be read as QRgb whatever the
  // source format.
  const QImage E = expected.convertToFormat(QImage::Format_ARGB32);
  const QImage A = actual.convertToFormat(QImage::Format_ARGB32);
  const int w = E.width(), h = E.height();
  // Direction of each channel's difference: −1, 0 or +1; 4 channels a pixel.
  std::vector<int8_t> dir(static_cast<size_t>(w) * h * 4, 0);
  r.mask = QImage(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const QRgb* e = reinterpret_cast<const QRgb*>(E.constScanLine(y));
    const QRgb* a = reinterpret_cast<const QRgb*>(A.constScanLine(y));
    QRgb* m = reinterpret_cast<QRgb*>(r.mask.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int de[4] = {qRed(a[x]) - qRed(e[x]), qGreen(a[x]) - qGreen(e[x]), qBlue(a[x]) - qBlue(e[x]),
                         qAlpha(a[x]) - qAlpha(e[x])};
      bool differs = false;
      for (int c = 0; c < 4; ++c) {
        // A difference strictly below the tolerance counts as none: with the default 8, a channel
        // off by 7 is ignored and one off by 8 counts.
        const int8_t s = std::abs(de[c]) < tolerance ? 0 : (de[c] > 0 ? 1 : -1);
        dir[(static_cast<size_t>(y) * w + x) * 4 + static_cast<size_t>(c)] = s;
        differs = differs || s != 0;
      }
      r.differingPixels += differs;
      // The reference's grey is halved and raised to the range 128–255, so the background stays
      // lighter than the marks.
      const int g = 128 + qGray(e[x]) / 2;
      m[x] = differs ? qRgb(255, 255, 0) : qRgb(g, g, g);
    }
  }
  // Every 3×3 window that fits is tested and counted on its own, overlaps included: a 4×3 patch
  // that is all redder than the reference gives 2 failing blocks.
  for (int y = 0; y + 3 <= h; ++y) {
    for (int x = 0; x + 3 <= w; ++x) {
      bool fails = false;
      // A channel is checked only when the window's top-left pixel has a direction there, and all
      // nine pixels must share it. Noise that changes sign never fails.
      for (int c = 0; c < 4 && !fails; ++c) {
        const int8_t s = dir[(static_cast<size_t>(y) * w + x) * 4 + static_cast<size_t>(c)];
        if (s == 0) continue;
        bool all = true;
        for (int dy = 0; dy < 3 && all; ++dy)
          for (int dx = 0; dx < 3 && all; ++dx)
            all = dir[(static_cast<size_t>(y + dy) * w + (x + dx)) * 4 + static_cast<size_t>(c)] == s;
        fails = all;
      }
      if (!fails) continue;
      ++r.failingBlocks;
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) r.mask.setPixel(x + dx, y + dy, qRgb(255, 0, 0));
    }
  }
  // Only failing blocks decide; scattered differing pixels alone still pass.
  r.same = r.failingBlocks == 0;
  if (!r.same)
    r.why = QStringLiteral("%1 blocks of 3×3 pixels differ in one direction (%2 pixels differ)")
                .arg(r.failingBlocks)
                .arg(r.differingPixels);
  return r;
}

::testing::AssertionResult matchesGoldenImage(const QString& name, const QImage& produced) {
  const QString ref = goldenDir() + QLatin1Char('/') + name;
  removeStale(name, {".out.png", ".diff.png"});
  if (goldenUpdateRequested()) {
    QDir().mkpath(QFileInfo(ref).absolutePath());
    if (!produced.save(ref, "PNG")) return ::testing::AssertionFailure() << "cannot write " << ref.toStdString();
    return ::testing::AssertionSuccess() << "reference written: " << ref.toStdString();
  }
  const QString out = outBase(name) + QStringLiteral(".out.png");
  QImage expected;
  // A missing or unreadable reference saves the produced picture for inspection and fails the
  // test.
  if (!expected.load(ref)) {
    QDir().mkpath(QFileInfo(out).absolutePath());
    produced.save(out, "PNG");
    return ::testing::AssertionFailure() << "no reference " << ref.toStdString() << "; produced picture written to "
                                         << out.toStdString() << " (HALVEX_UPDATE_GOLDEN=1 writes the reference)";
  }
  const ImageCompare c = compareImages(expected, produced);
  if (c.same) return ::testing::AssertionSuccess();
  QDir().mkpath(QFileInfo(out).absolutePath());
  produced.save(out, "PNG");
  const QString maskPath = outBase(name) + QStringLiteral(".diff.png");
  if (!c.mask.isNull()) c.mask.save(maskPath, "PNG");
  return ::testing::AssertionFailure() << name.toStdString() << ": " << c.why.toStdString() << "; see "
                                       << out.toStdString() << " and " << maskPath.toStdString();
}

}  // namespace hx::test
