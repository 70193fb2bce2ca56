// Sequential text files, read and written item by item. Items end at a comma
// or a line end; a text in double quotes is taken without them; the end of the
// file is tested before each item, so items a short file lacks keep their
// values. Lines are written with CR LF, text in CP932.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "base/folderrules.h"

class QIODevice;

namespace hx {

// Far beyond any sequential file of the program: the bound of a reader
// whose file has no layout of its own.
constexpr int64_t SeqFileMaxBytes = int64_t{64} << 20;

// The longest items of the program's sequential files, from which each
// reader's bound follows its file's layout: a number line as any writer
// here writes it (a 64-bit integer, or a double of 17 digits with its sign,
// point and exponent, and room to spare), and a quoted path as long as the
// host takes one (PATH_MAX bytes; code page 932 never takes more bytes than
// the host's UTF-8 for the same text).
constexpr int64_t SeqNumberMaxBytes = 32;
constexpr int64_t SeqPathMaxBytes = 4096 + 2;
// A file of `numbers` number items and `texts` quoted paths, each on a line
// of its own ended by CR LF, and an end mark.
constexpr int64_t seqFileBytes(int64_t numbers, int64_t texts) {
  return numbers * (SeqNumberMaxBytes + 2) + texts * (SeqPathMaxBytes + 2) + 1;
}

class SeqReader {
 public:
  // Reads the whole file by the bounded read (readFileBytes); raises the
  // mapped failure when it cannot be opened, and FileTooLong (its box names
  // the file and the bound) when it holds more than `maxBytes`.
  explicit SeqReader(const QString& path, int64_t maxBytes = SeqFileMaxBytes);
  // A reader over what an open device holds, with the same limit: no more
  // than `maxBytes` + 1 bytes are taken from it.
  explicit SeqReader(QIODevice& source, int64_t maxBytes = SeqFileMaxBytes);
  // A reader over bytes already in memory.
  static SeqReader fromBytes(const QByteArray& bytes);

  // True when the file held no byte at all.
  bool empty() const { return data_.isEmpty(); }
  // True when no item is left: the runtime's end-of-file test.
  bool atEnd() const;
  // The next item as text (quotes stripped). At the end: failure 62.
  QString readText();
  // The next item as a number: an empty item is 0; text that is no number is
  // failure 13. At the end: failure 62.
  double readNumber();
  // The next whole line without its line end (Line Input #).
  QString readLine();

  // Read into `v` only when an item is left; a value that does not fit is an
  // overflow failure. Return false at the end, leaving `v` unchanged.
  bool read(QString& v);
  bool read(int16_t& v);
  bool read(int32_t& v);
  bool read(float& v);
  bool read(double& v);

 private:
  SeqReader() = default;
  QByteArray rawItem(bool* quoted);
  void skipBlanks();
  QByteArray data_;
  qsizetype pos_ = 0;  // 64-bit: a position never wraps
};

class StreamedFile;

// Builds the text of a sequential file in memory; save() writes it through a
// temporary file, so a failed write leaves the old file as it was.
class SeqWriter {
 public:
  SeqWriter() = default;
  // A writer that hands its lines to `file` a chunk at a time instead of
  // keeping them; finish() hands over the rest, and the caller commits the
  // file. bytes() holds only what is not handed over yet.
  explicit SeqWriter(StreamedFile& file) : file_(&file) {}
  // Write #: items separated by commas, texts in quotes, CR LF at the end.
  SeqWriter& text(const QString& v);
  // A text already in code page 932.
  SeqWriter& textBytes(const QByteArray& cp932);
  SeqWriter& number(double v, int digits = 15);
  SeqWriter& integer(int64_t v);
  SeqWriter& endLine();
  // Print #: the raw text of one line, then CR LF.
  SeqWriter& printLine(const QString& line);

  // Room for a text of about that many bytes, made at once.
  void reserve(qsizetype bytes) { out_.reserve(bytes); }
  QByteArray bytes() const { return out_; }
  // Raises the mapped failure when the file cannot be written. A path is
  // written by its own name; a FollowedPath follows its link (safewrite.h).
  void save(const QString& path) const;
  void save(const FollowedPath& path) const;
  // With a file: the lines not handed over yet go to it.
  void finish();

 private:
  void separator();
  void lineEnded();
  QByteArray out_;
  bool lineOpen_ = false;
  StreamedFile* file_ = nullptr;
};

}  // namespace hx
