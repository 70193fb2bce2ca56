// Sequential text files, read and written item by item. Items end at a comma
// or a line end; a text in double quotes is taken without them; the end of the
// file is tested before each item, so items a short file lacks keep their
// values. Lines are written with CR LF, text in CP932.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace hx {

class SeqReader {
 public:
  // Reads the whole file; raises the mapped failure when it cannot be opened.
  explicit SeqReader(const QString& path);
  // A reader over bytes already in memory.
  static SeqReader fromBytes(const QByteArray& bytes);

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
  int pos_ = 0;
};

// Builds the text of a sequential file in memory; save() writes it through a
// temporary file, so a failed write leaves the old file as it was.
class SeqWriter {
 public:
  // Write #: items separated by commas, texts in quotes, CR LF at the end.
  SeqWriter& text(const QString& v);
  SeqWriter& number(double v, int digits = 15);
  SeqWriter& integer(int64_t v);
  SeqWriter& endLine();
  // Print #: the raw text of one line, then CR LF.
  SeqWriter& printLine(const QString& line);

  QByteArray bytes() const { return out_; }
  // Raises the mapped failure when the file cannot be written.
  void save(const QString& path) const;

 private:
  void separator();
  QByteArray out_;
  bool lineOpen_ = false;
};

}  // namespace hx
