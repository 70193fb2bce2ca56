// The file layer: failures become the runtime codes the error box knows.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/errbox.h"
#include "base/vb.h"

class QFile;
class QFileDevice;
class QImage;

namespace hx {

namespace err {
// A file that exists but cannot be read as one (a FIFO, a device).
constexpr int16_t LoadFromFile = 31037;
}  // namespace err

// The code of a failed open, read or write of `file` (53 not found, 76 folder
// missing, 70 no permission, 61 disk full, 57 other I/O).
int16_t fileErrorCode(const QFileDevice& file);

// The code of a host error number (errno) met on the file `host`: 70 no
// permission or read-only, 61 disk or quota full, 53 not found (76 when its
// folder is missing), 52 name too long, 57 anything else.
int16_t hostErrorCode(int error, const QString& host);

// A file longer than its reader can take, refused unread: what the box
// names is `host` (fileTooLongText; an error box names it as well).
class FileTooLong : public FileRefused {
 public:
  FileTooLong(const QString& host, int64_t maxBytes);
  QString host;
  int64_t maxBytes;
};

// True when `path` (stored or host form) opens for reading as the readers
// below open it: a regular file, a link followed; never a folder, FIFO or
// device, and nothing waits.
bool canOpenForReading(const QString& path);

// The whole file; raises the mapped failure when it cannot be read.
QByteArray readFileBytes(const QString& path);
// The same for a file whose longest form is known (an index, a record file):
// one longer than `maxBytes` once opened raises FileTooLong, unread.
QByteArray readFileBytes(const QString& path, int64_t maxBytes);
// The text of the one box telling that the file was not read.
QString fileTooLongText(const FileTooLong& e);
// True when the file at `path` is no longer than `maxBytes` (or missing);
// otherwise the user is told in one box of that title, naming the file and
// its bound, and the caller reads nothing of it.
bool fileWithinBound(UiPort& ui, const QString& path, int64_t maxBytes, const QString& title);
// The longest picture file read (a part's picture, a preview, a panel's
// picture, a texture copied beside an X file): far beyond any the program
// shows.
constexpr int64_t PictureMaxBytes = int64_t{64} << 20;
// The picture in a file, read as readFileBytes reads; a null image when the
// file is missing, no regular file, longer than PictureMaxBytes or no
// picture. Nothing is told: a caller takes it as a missing picture.
QImage readPictureFile(const QString& path);

// Length of the file in bytes, 0 when it does not exist.
int64_t fileLength(const QString& path);

// Bytes taken a chunk at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `max` bytes into `to`; 0 at the end. Raises the mapped failure.
  virtual size_t read(char* to, size_t max) = 0;
};

// A file read a chunk at a time instead of whole; opened with the checks of
// readFileBytes and raising the same failures.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const QString& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  size_t read(char* to, size_t max) override;
  // The length of the file when it was opened.
  int64_t size() const { return size_; }

 private:
  std::unique_ptr<QFile> file_;
  int64_t size_ = 0;
};

// Little-endian 16-bit values inside a record buffer.
inline int16_t getI16(const QByteArray& b, int offset) {
  if (offset < 0 || offset + 1 >= b.size()) return 0;
  return static_cast<int16_t>(static_cast<uint8_t>(b[offset]) | (static_cast<uint8_t>(b[offset + 1]) << 8));
}
inline void putI16(QByteArray& b, int offset, int16_t v) {
  b[offset] = static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
  b[offset + 1] = static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

// The longest record file read: far beyond any catalogue the program ships.
constexpr int64_t RecordFileMaxBytes = int64_t{64} << 20;

// Read-only access to a file of fixed-size records, numbered from 1. A missing
// or unreadable file has no records; a record past the end, or its missing
// tail, reads as zero bytes. Opening never creates the file; one longer than
// `maxBytes` raises FileTooLong, unread.
class RecordReader {
 public:
  RecordReader(const QString& path, int recordSize, int64_t maxBytes = RecordFileMaxBytes);
  bool exists() const { return exists_; }
  int recordCount() const;
  QByteArray record(int n) const;

 private:
  QByteArray data_;
  int size_;
  bool exists_ = false;
};

}  // namespace hx
