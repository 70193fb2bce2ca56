// A file system that lacks what the sets use where a host has it (many
// network shares, FUSE mounts, older kernels'): this program's stand-ins for
// the C library's renameat2, open, link, linkat and ioctl answer as such a
// host does, for the paths under one folder (OldHostFolder) or for every
// path in a run of the program whose environment names OldHostVar (the
// rows of a program once more, rerunOnOldHost). Its wall clock and mkostemp
// are stood in for too, for the tests that switch them (WallClockSkew,
// TempFilesRefused). old_host.cpp is built into each test program that uses
// it: the stand-ins must be in the executable.
#pragma once

#include <QString>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace hx::test {

// What the host lacks, one bit each.
enum OldHostLack : unsigned {
  NoReplaceRename = 1,  // renameat2's RENAME_NOREPLACE answers EINVAL
  UnnamedFiles = 2,     // open's O_TMPFILE answers EOPNOTSUPP
  HardLinks = 4,        // link and linkat answer EPERM
  // ioctl(FS_IOC_GETVERSION) writes FuseGenBytes, all 8 of its long, and
  // answers ENOTTY, as a libfuse 2 mount does
  Generation = 8,
};
// The host a share or a FUSE mount of an older kernel is.
inline constexpr unsigned OldHostLacks = NoReplaceRename | UnnamedFiles | Generation;
inline constexpr unsigned NoLinksHostLacks = OldHostLacks | HardLinks;

// The environment variable of a run for such a host: the lacks as a number.
inline constexpr char OldHostVar[] = "HALVEX_TEST_OLD_HOST";
// What the generation's stand-in writes: a caller that gave it room for
// less than a long has its neighbour overwritten with these bytes (under
// AddressSanitizer, a stack-buffer-overflow).
inline constexpr unsigned long long FuseGenBytes = 0xDEADBEEFDEADBEEFull;

// Whether this run is one for such a host (its rerun tests then skip).
bool onOldHost();

// While it lives, the folder (a host path, its real one) is on such a host;
// one that lacks HardLinks refuses a link with `linkError`.
class OldHostFolder {
 public:
  explicit OldHostFolder(const QString& folder, unsigned lacks = NoReplaceRename | UnnamedFiles, int linkError = EPERM);
  ~OldHostFolder();
  OldHostFolder(const OldHostFolder&) = delete;
  OldHostFolder& operator=(const OldHostFolder&) = delete;
};

// While it lives, this host's wall clock (clock_gettime's CLOCK_REALTIME,
// gettimeofday, time) is `seconds` ahead of the clock that stamps its files
// (behind, when negative), as a host is ahead of a share's clock when it
// keeps no time sync with it.
class WallClockSkew {
 public:
  explicit WallClockSkew(long long seconds);
  ~WallClockSkew();
  WallClockSkew(const WallClockSkew&) = delete;
  WallClockSkew& operator=(const WallClockSkew&) = delete;
};

// While it lives, the host makes no temporary file (mkostemp) under the
// folder (a host path, its real one) and answers ENOSPC, as where its disk
// or the user's quota is full; nothing else changes.
class TempFilesRefused {
 public:
  explicit TempFilesRefused(const QString& folder);
  ~TempFilesRefused();
  TempFilesRefused(const TempFilesRefused&) = delete;
  TempFilesRefused& operator=(const TempFilesRefused&) = delete;
};
// How often mkostemp was refused so far in this run.
int tempFilesRefused();

// How often the stand-ins answered as the host lacks.
struct OldHostCounts {
  int renames = 0, unnamed = 0, links = 0, generations = 0;
};
OldHostCounts oldHostCounts();

// Runs of this program's rows, one for each of `runs`: its rows (gtest's
// filter; the running test is left out) on a host that lacks its `lacks`
// for every path, all at once; each prints its counts at its end. A limit only guards
// against a hang.
struct OldHostRun {
  std::string out;     // all it printed
  bool ended = false;  // ended of itself, not hung nor killed by a signal
  int exitCode = -1;
  int ran = 0;  // rows run
  std::optional<OldHostCounts> met;
};
struct OldHostRows {
  QString filter;
  unsigned lacks = 0;
};
std::vector<OldHostRun> rerunOnOldHosts(const std::vector<OldHostRows>& runs);
// A run that ended with every row of at least `rows` passing, and said how
// often the stand-ins answered (false, with the failure added, if not).
bool ranWhole(const OldHostRun& run, int rows);

}  // namespace hx::test
