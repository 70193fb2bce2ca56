// A folder that takes no new file, for the tests of readers: a read-only
// tmpfs where the test may mount (root), else a folder without write
// permission (another user's install), else the fault hook refusing every
// create, rename and removal with EROFS.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/filefault.h"

namespace hx::test {

class ReadOnlyFolder {
 public:
  enum class How { Mount, Permission, Hook };

  // Makes the folder `at` (a host path inside a test's temporary folder),
  // lets `fill` write its files, then makes it read-only: by the hook alone
  // when `how` says so, else as truly as the test may.
  ReadOnlyFolder(const QString& at, const std::function<void()>& fill, How how = How::Mount)
      : path_(QFile::encodeName(at)) {
    QDir().mkpath(at);
    if (how == How::Hook) {
      fill();
    } else if (::geteuid() == 0 && ::mount("tmpfs", path_.constData(), "tmpfs", 0, "size=1m") == 0) {
      fill();
      if (::mount("tmpfs", path_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0) {
        how_ = How::Mount;
        return;
      }
      ::umount2(path_.constData(), MNT_DETACH);
    } else {
      fill();
    }
    if (how != How::Hook && ::geteuid() != 0 && ::chmod(path_.constData(), 0555) == 0) {
      how_ = How::Permission;
      return;
    }
    how_ = How::Hook;
    setFileFaultHook([](FileOp op, const QString&) {
      return op == FileOp::Create || op == FileOp::Rename || op == FileOp::Remove ? EROFS : 0;
    });
  }
  ~ReadOnlyFolder() {
    switch (how_) {
      case How::Mount: ::umount2(path_.constData(), MNT_DETACH); break;
      case How::Permission: ::chmod(path_.constData(), 0755); break;
      case How::Hook: setFileFaultHook({}); break;
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  How how() const { return how_; }
  const char* name() const {
    return how_ == How::Mount ? "read-only mount" : how_ == How::Permission ? "no write permission" : "fault hook";
  }

 private:
  QByteArray path_;
  How how_ = How::Hook;
};

}  // namespace hx::test
