/*
 * Reads and writes the comma-and-line item format. SeqReader holds the whole file in data_ and
 * moves pos_ through it: rawItem cuts one item and its delimiter, readText, readNumber and the
 * read overloads are built on it, and readLine takes raw lines. SeqWriter appends to out_, and
 * separator puts a comma before every item but a line's first. Given a StreamedFile, each ended
 * line hands out_ over once it reaches a quarter chunk; otherwise save writes out_ whole.
 */
#include "base/seqfile.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/cp932.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/vb.h"

namespace hx {

SeqReader::SeqReader(const QString& path, int64_t maxBytes) : data_(readFileBytes(path, maxBytes)) {}

SeqReader::SeqReader(QIODevice& source, int64_t maxBytes) {
  // A seekable device is refused by its remaining length before anything is read.
  if (!source.isSequential() && source.size() - source.pos() > maxBytes) raise(err::Overflow, "file too long");
  // A device that does not know its length is read only one byte past the
  // limit.
  data_ = source.read(maxBytes + 1);
  if (data_.size() > maxBytes) {
    data_.clear();
    raise(err::Overflow, "file too long");
  }
}

SeqReader SeqReader::fromBytes(const QByteArray& bytes) {
  SeqReader r;
  r.data_ = bytes;
  return r;
}

void SeqReader::skipBlanks() {
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
}

bool SeqReader::atEnd() const {
  // Trailing blanks, line ends and a Ctrl-Z end mark hold no item.
  for (qsizetype i = pos_; i < data_.size(); ++i) {
    const char c = data_[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a') return false;
  }
  return true;
}

QByteArray SeqReader::rawItem(bool* quoted) {
  // Checked first, so a file holding only blanks, line ends and Ctrl-Z raises PastEnd instead of
  // yielding an empty item.
  if (atEnd()) raise(err::PastEnd);
  *quoted = false;
  // Blank lines before an item are passed over.
  for (;;) {
    skipBlanks();
    if (pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n')) {
      // CR LF counts as one line end, not two blank lines.
      if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
      continue;
    }
    break;
  }
  QByteArray item;
  if (pos_ < data_.size() && data_[pos_] == '"') {
    *quoted = true;
    ++pos_;
    // Without a closing quote the item runs to the end of the data. Commas inside quotes stay in
    // the item: "a,b",3 gives a,b and then 3.
    const qsizetype end = data_.indexOf('"', pos_);
    const qsizetype stop = end < 0 ? data_.size() : end;
    item = data_.mid(pos_, stop - pos_);
    pos_ = end < 0 ? data_.size() : end + 1;
    // Whatever follows the closing quote up to the delimiter is dropped.
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
  } else {
    const qsizetype start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    // Leading blanks were skipped above and trailing ones are cut below, so " 12 ," gives 12.
    item = data_.mid(start, pos_ - start);
    while (!item.isEmpty() && (item.back() == ' ' || item.back() == '\t')) item.chop(1);
  }
  // Consume the delimiter: a comma, or one line end (CR LF, CR or LF).
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',') {
      ++pos_;
    } else if (data_[pos_] == '\r') {
      ++pos_;
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else if (data_[pos_] == '\n') {
      ++pos_;
    }
  }
  return item;
}

QString SeqReader::readText() {
  bool quoted = false;
  return fromCp932(rawItem(&quoted));
}

namespace {

// A whole number item: decimal with an optional exponent and type suffix, or
// an "&H" / "&O" constant. Anything else is not a number.
bool isNumberItem(const QByteArray& t) {
  qsizetype i = 0;
  const qsizetype n = t.size();
  auto digit = [&](qsizetype k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
  if (n > 1 && t[0] == '&') {
    i = 1;
    // Clearing bit 0x20 folds an ASCII lower-case letter to upper case, so &h and &H match alike.
    const char k = static_cast<char>(t[1] & ~0x20);
    const bool hex = k == 'H';
    // After & with neither H nor O, the digits are octal, as in &17.
    if (hex || k == 'O') ++i;
    const qsizetype start = i;
    while (i < n) {
      const char c = t[i];
      const bool ok = hex ? ((c >= '0' && c <= '9') || ((c & ~0x20) >= 'A' && (c & ~0x20) <= 'F')) : (c >= '0' && c <= '7');
      if (!ok) break;
      ++i;
    }
    // At least one digit is needed: &H alone is no number, while &HFF& is.
    if (i == start) return false;
    if (i < n && t[i] == '&') ++i;
    return i == n;
  }
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  bool any = false;
  while (digit(i)) ++i, any = true;
  if (i < n && t[i] == '.') {
    ++i;
    while (digit(i)) ++i, any = true;
  }
  // A sign or point with no digit, such as "-." is no number. 1.5E+3# passes, but 1E fails because
  // its exponent has no digit.
  if (!any) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i < n && (t[i] == '!' || t[i] == '#' || t[i] == '%' || t[i] == '&' || t[i] == '@')) ++i;
  return i == n;
}

}  // namespace

double SeqReader::readNumber() {
  bool quoted = false;
  const QByteArray t = rawItem(&quoted).trimmed();
  if (t.isEmpty()) return 0.0;
  if (!isNumberItem(t)) raise(err::TypeMismatch, "not a number: " + fromCp932(t).toStdString());
  // isNumberItem passes only ASCII characters, so reading them as Latin-1 loses nothing.
  return val(QString::fromLatin1(t));
}

QString SeqReader::readLine() {
  // Unlike rawItem, only the true end raises here, so trailing blanks still read as a line.
  if (pos_ >= data_.size()) raise(err::PastEnd);
  const qsizetype start = pos_;
  while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
  QByteArray line = data_.mid(start, pos_ - start);
  if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return fromCp932(line);
}

bool SeqReader::read(QString& v) {
  if (atEnd()) return false;
  v = readText();
  return true;
}

bool SeqReader::read(int16_t& v) {
  if (atEnd()) return false;
  v = cint(readNumber());
  return true;
}

bool SeqReader::read(int32_t& v) {
  if (atEnd()) return false;
  v = clng(readNumber());
  return true;
}

bool SeqReader::read(float& v) {
  if (atEnd()) return false;
  const double d = readNumber();
  // 3.402823466e38 is the largest float. A finite value beyond it raises Overflow, while
  // infinities and NaN pass through to the cast.
  if (std::isfinite(d) && std::fabs(d) > 3.402823466e38) raise(err::Overflow);
  v = static_cast<float>(d);
  return true;
}

bool SeqReader::read(double& v) {
  if (atEnd()) return false;
  v = readNumber();
  return true;
}

void SeqWriter::separator() {
  // Room by doubling, for the longest number and its comma; the appends
  // alone would copy the text each time.
  if (out_.capacity() - out_.size() < 80) out_.reserve(std::max<qsizetype>(2 * out_.capacity(), 4096));
  // A line's first item gets no comma.
  if (lineOpen_) out_.append(',');
  lineOpen_ = true;
}

SeqWriter& SeqWriter::text(const QString& v) {
  separator();
  out_.append('"');
  appendCp932(out_, v);
  out_.append('"');
  return *this;
}

SeqWriter& SeqWriter::textBytes(const QByteArray& cp932) {
  separator();
  // Reserves for the whole text and its two quotes at once, doubled, because a text can exceed the
  // 80 bytes separator keeps free.
  if (out_.capacity() - out_.size() < cp932.size() + 2) out_.reserve(2 * (out_.size() + cp932.size() + 2));
  out_.append('"');
  out_.append(cp932);
  out_.append('"');
  return *this;
}

SeqWriter& SeqWriter::number(double v, int digits) {
  separator();
  appendWriteNum(out_, v, digits);
  return *this;
}

SeqWriter& SeqWriter::integer(int64_t v) {
  separator();
  // 24 bytes hold the 20 characters of the most negative 64-bit value.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, static_cast<qsizetype>(r.ptr - buf));
  return *this;
}

SeqWriter& SeqWriter::endLine() {
  if (out_.capacity() - out_.size() < 2) out_.reserve(std::max<qsizetype>(2 * out_.capacity(), 4096));
  // Called with no item open, this writes an empty line.
  out_.append("\r\n");
  lineOpen_ = false;
  lineEnded();
  return *this;
}

SeqWriter& SeqWriter::printLine(const QString& line) {
  // An open Write # line is closed before the raw line starts.
  if (lineOpen_) endLine();
  out_.append(toCp932(line));
  out_.append("\r\n");
  lineEnded();
  return *this;
}

// A writer with a file hands its text over a chunk at a time, keeping the
// room it had.
void SeqWriter::lineEnded() {
  // Checked only at line ends, so a handed-over piece always ends with a whole line; the bound is
  // 65536 bytes.
  if (file_ && size_t(out_.size()) >= StreamedFile::ChunkBytes / 4) finish();
}

void SeqWriter::finish() {
  if (!file_) return;
  file_->append(out_);
  // Once emptied, bytes() holds only the text made after this hand-over.
  out_.truncate(0);
}

// Writes out_ as it is; with a StreamedFile, that is only what has not been handed over yet.
void SeqWriter::save(const QString& path) const { writeFileAtomic(path, out_); }
void SeqWriter::save(const FollowedPath& path) const { writeFileAtomic(path, out_); }

}  // namespace hx
