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
  QString boxText() const override;
  QString host;
  int64_t maxBytes;
};

// True when `path` (stored or host form) opens for reading as the readers
// below open it: a regular file, a link followed; never a folder, FIFO or
// device, and nothing waits.
bool canOpenForReading(const QString& path);

// The whole file, read by the one bounded read every reader uses: the name
// is opened once without waiting (a link followed), what was opened must be
// a regular file, and the bytes come from that open file, at most
// `maxBytes` of them, to its end however many reads that takes. A file
// longer than that raises FileTooLong, whatever size it reported (a procfs
// file says 0 and never ends; a file may grow while it is read); one that
// reports more is refused unread. A read that fails raises FileRefused
// naming the file; other failures raise their mapped codes.
QByteArray readFileBytes(const QString& path, int64_t maxBytes);
// The same for the tools and the tests, bounded by AnyFileMaxBytes.
constexpr int64_t AnyFileMaxBytes = int64_t{1} << 30;
QByteArray readFileBytes(const QString& path);
// The text of the one box telling that the file was not read, and its
// first line alone (for a list of the files a step left out).
QString fileTooLongText(const FileTooLong& e);
QString fileTooLongLine(const QString& host);
// A bound as the boxes give it: "64 MB", "2.3 KB", "900 バイト" (rounded up).
QString byteSizeText(int64_t bytes);
// The longest picture file read (a part's picture, a preview, a panel's
// picture, a texture, a texture copied beside an X file): far beyond any the
// program shows.
constexpr int64_t PictureMaxBytes = int64_t{64} << 20;
// The picture in a file, read by the bounded read and decoded from those
// bytes (decodePicture); a null image when the file is missing, no regular
// file, longer than PictureMaxBytes or no whole picture. Nothing is told: a
// caller takes it as a missing picture.
QImage readPictureFile(const QString& path);

// Asked, in tests only, each time the readers above have opened a file and
// found it a regular file, before they read it: a test swaps another file
// or a FIFO onto the name, or grows the file, at that very step. Empty: not
// asked (the program never sets one).
using OpenedForReadingHook = std::function<void(const QString& host)>;
void setOpenedForReadingHook(OpenedForReadingHook hook);
// Asked, in tests only, in place of each read the readers above make of the
// file they opened: it returns what read(2) would (the count put in `to`,
// at most `want`; 0 at the end; -1 with errno set). It may read `fd` itself,
// fewer bytes than asked. Empty: the host reads (the program never sets one).
using ReadHook = std::function<int64_t(const QString& host, int fd, char* to, size_t want)>;
void setReadHook(ReadHook hook);

// Length of the file in bytes, 0 when it does not exist.
int64_t fileLength(const QString& path);

// Bytes taken a chunk at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `max` bytes into `to`; 0 at the end. Raises the mapped failure.
  virtual size_t read(char* to, size_t max) = 0;
};

// A file read a chunk at a time instead of whole; opened as readFileBytes
// opens and raising the same failures. A file that reports more than
// `maxBytes` when opened is refused at once, and one that gives more while
// it is read raises FileTooLong at the read that passes the bound; whatever
// chunk the caller asks for, no read goes more than a few bytes past it.
class FileSource : public ByteSource {
 public:
  FileSource(const QString& path, int64_t maxBytes);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  size_t read(char* to, size_t max) override;
  // Back to the start of the same open file, for another pass.
  void rewind();
  // The length the file reported when it was opened (never above the bound).
  int64_t size() const { return size_; }

 private:
  int fd_ = -1;
  QString host_;
  int64_t size_ = 0, bound_ = 0, taken_ = 0;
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
