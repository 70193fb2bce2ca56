// The host operations of the writers (src/base), and the hook through which
// tests make them fail.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace hx {

// Create: a file made, the folder lock's file too; Lock: taking a folder's
// lock (its error stands for that of flock), and letting it go; SyncFolder:
// the sync of a folder after a rename (asked before the folder is opened;
// an injected error stands for the sync's own answer and goes through the
// same judgement: EINVAL a file system that has no sync of a folder, any
// other a failed sync).
enum class FileOp { Create, Write, Sync, Rename, Remove, Lock, SyncFolder };
// Asked before each operation: a non-zero errno makes it fail with that error
// as the host would. Empty: no faults (the program never sets one).
using FileFaultHook = std::function<int(FileOp op, const QString& host)>;
void setFileFaultHook(FileFaultHook hook);
// How many syncs of a folder the host has taken since the start: a test
// sees that a SyncFolder step asked of the hook was a sync.
long long folderSyncCount();
// Asks the hook about a host step taken outside src/base's writers (the
// sample install's removal of its staging folder): its error, or 0.
int askFileFault(FileOp op, const QString& host);

// How this host sees a process that a note of a set names as its writer:
// what kill(pid, 0) says (0, or its errno: ESRCH there is none, EPERM it is
// another user's) and when it started (field 22 of /proc/<pid>/stat, empty
// when not known).
struct ProcessSeen {
  int signal = 0;
  QByteArray started;
};
// Asked in place of the host; empty: the host is asked (the program never
// sets one).
using ProcessCheckHook = std::function<ProcessSeen(long long pid)>;
void setProcessCheckHook(ProcessCheckHook hook);

// The name this host goes by in the notes of its sets, and that it compares
// a note's writer with (gethostname). Asked in place of the host, so that a
// test's child process can be another host over the same folder; empty:
// the host is asked (the program never sets one).
using HostNameHook = std::function<QByteArray()>;
void setHostNameHook(HostNameHook hook);

// The clock a writer of a set keeps its bound by (nanoseconds of the boot,
// a suspend counted): asked in place of the host's, so that a test can let
// a writer's time run out; empty: the host is asked (the program never sets
// one).
using WriterClockHook = std::function<long long()>;
void setWriterClockHook(WriterClockHook hook);

}  // namespace hx
