// Sets of files replaced all or none, and the restore of a set whose writer
// was killed half way.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "base/folderlock.h"
#include "base/notesdir.h"  // IWYU pragma: export
#include "base/vb.h"

namespace hx {

// Writes each file (stored path, bytes), all or none, across a failure and
// across the process being killed at any instant. No file is replaced until
// every new file is complete and on the disk. Before the first one, a note of
// the set (its writer and the name of each target) is written and synced in
// the folder's NotesDir; then every old file steps aside to its side name,
// and every new file takes its target's place, in the given order; once all
// are in, the note is marked done, the old files are removed, and the note
// last. A failure on
// the way puts every old file back and removes the new files that had none,
// so the folder holds the whole old set or the whole new one; whatever was
// left half moved by a process that was killed is finished or undone by
// restoreFileSets, which the next writer of the folder runs first and which
// whoever opens the folder runs. Sets of two files or more hold the folder's
// lock: this form takes it (failure 70 when another process holds it past
// FolderLockWait), the second form is given it held. Whoever acts on the
// set first takes its note by a rename (the writer marking it done or
// undoing it, a restore finishing or undoing it): only one can. A writer
// sees that its note is still its own before each move of its files and
// after each step aside; one whose note another restore took (another
// host's, once the user said that save was over) changes nothing more,
// but for putting back the old file it has just stepped aside, and raises
// FileSetSettledError. The files of a set are
// in one folder, each by its own name: a target that is a link is replaced
// by its name (the file it names is left as it is); one that exists and is
// neither a regular file nor a link (folder, device, FIFO) is refused with
// 70 and left as it is. A note the restore left alone stops the write (70).
//
// What holds:
// - Killed at any instant: the next opener finds the whole old set or, once
//   the note says done, the whole new one, and nothing of the set besides.
// - Power lost at any instant, on any file system whose sync of a file or a
//   folder is a barrier: what was made, written, renamed or removed before
//   it is on the disk once it returns. Nothing else is assumed: a folder's
//   name changes since its last sync may reach the disk in any order, or
//   not at all, and so may a file's bytes since its sync. The syncs, each
//   before what depends on it:
//   1. each new file's bytes, and the note's, before its name is used;
//   2. the NotesDir after the note is made in it, then the plan folder (the
//      NotesDir's own name), before any file of the set is made there;
//   3. the plan folder after every old file stepped aside, before the first
//      new one moves in;
//   4. the plan folder after the last move in, before the note says done;
//   5. the NotesDir after it says done, before an old file is removed;
//   6. the plan folder after the old (or, undone, the new) files are
//      removed or put back, before the note is removed (in a finish, an
//      undo, and a write that fails before its moves).
//   So whatever a loss leaves, each name of the set that changed is
//   covered by a note on the disk, and the next opener finds the whole old
//   set or the whole new one, and nothing of the set besides.
//   A folder sync that fails is a write that failed: the set rests on it.
//   One of 2, 3 or 4 fails the write and puts the old set back (its note
//   stays if that undo cannot be synced either). One of 5 or 6 comes once
//   the new set is in: the folder holds the new set, which may not be on the
//   disk yet; the note stays, so the next opener finishes the set, and the
//   write raises FileSetInError (no plain failure: the new files are in). An
//   old file or the note that cannot be removed after 5 leaves the new set
//   in and on the disk: the write goes through, and the note stays with what
//   is left for the next opener. A file system without a sync of a folder
//   (EINVAL) gives none of these promises for a power loss, only for a kill.
// - Two hosts that share no lock (a network share whose locks do not reach
//   the other host), each running these writers: a restore there acts on a
//   note of this host's only once its user said that save is over, and
//   then, whatever the order of the two hosts' steps (the writer's check,
//   each rename, the other's whole restore or any part of it), the folder
//   ends holding the whole old set or the whole new one, and nothing of the
//   set besides. The restore takes the note first (set- renamed to undo-,
//   or to done- when every file was placed), so the writer's next check
//   fails before the restore moves anything; the writer puts back an old
//   file it stepped aside just as the note was taken (one the undo put back
//   is no longer there), and the undo removes a new file before it puts the
//   old one back (or, for a target that had none, before it removes the
//   target), so a move in that lands late is undone and one that comes
//   later finds nothing. The done mark and a take are renames of one name:
//   one of them fails, and its side acts on nothing. A set marked done is
//   finished by any restore, asking nobody: the writer and it only remove
//   old files and the note. A note a restore took is finished or undone by
//   the next opener, whatever its writer, should that restore be killed.
//   The writer is told done only when the new set is in; told
//   FileSetSettledError, the folder alone tells which set it holds once the
//   other's restore is through, and a restore that finished or undid a set
//   says which.
//   What does not hold: a power loss while the two hosts race; a host whose
//   writer or restore does not follow these steps (an older program); a
//   file system whose rename is not atomic, or that shows one host's names
//   to the other late (a cached lookup); two restores of one taken note at
//   once, one of them stalled so long that the other finishes and a new set
//   of the folder has moved in a file the stalled one then removes; and
//   the user saying a save is over while that host's restore of the same
//   note is still at work. A writer killed while its note was being taken
//   may leave a new file of its own (".new-") beside the set.
void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files);
void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held);
// The same, and each of `removed` (stored paths in the set's folder) that is
// there is removed with the set: it steps aside as an old file does and
// goes once the set is done, so that a removal too is all or none across a
// failure, a kill or a power loss (a deletion: the index rewritten and the
// plan's files removed).
void writeFilesAtomic(const std::vector<std::pair<QString, QByteArray>>& files, const std::vector<QString>& removed,
                      const FolderLock& held);

// The failure of a set whose old files could not all be put back: each is
// kept under its side name (a host path, in `kept`), and the note of the set
// stays, so that the next opener of the folder puts it back.
class FileSetError : public VbError {
 public:
  FileSetError(int16_t code, const std::string& what, std::vector<QString> kept)
      : VbError(code, what), kept(std::move(kept)) {}
  std::vector<QString> kept;
};

// A set whose new files were all in when a later step failed (the sync of
// the done mark or of the old files' removal): the folder holds the new
// set, but the host may not have it on its disk yet. Its note
// stays, so that the next opener finishes the set. Its code is that of the
// host's error; `folder` is the set's folder, and `unsynced` the folder whose
// sync failed (its NotesDir for the done mark's, else the folder), host paths.
class FileSetInError : public VbError {
 public:
  FileSetInError(int16_t code, const std::string& what, QString folder, QString unsynced)
      : VbError(code, what), folder(std::move(folder)), unsynced(std::move(unsynced)) {}
  QString folder;
  QString unsynced;
};

// A writer whose note another restore took while it wrote (another host's
// after the user said that save was over, finishing or undoing the set), or
// settled before it could be marked done: it changed nothing after it saw
// that but for putting back an old file it had just stepped aside, and
// whether its new files are in, the folder alone tells (once the other's
// restore is through). A step that fails once the note is no longer its own
// (a NotesDir the other removed: ENOENT) raises this too. Code 70; `folder`
// is the set's folder, a host path.
class FileSetSettledError : public VbError {
 public:
  FileSetSettledError(const std::string& what, QString folder)
      : VbError(err::PermissionDenied, what), folder(std::move(folder)) {}
  QString folder;
};

// NotesDir (base/notesdir.h): the sub-folder of a folder that holds the
// notes of its sets while they are written; it goes with its last note.

// Why restoreFileSets left a note alone.
enum class NoteLeft {
  No,
  Damaged,      // not a whole note of ours, it names files that are not its own, or
                // its files are not as a writer leaves them
  WriterAlive,  // no real lock here, and its writer of this host may still be writing
  Elsewhere,    // its writer is of another host (or of this one under another
                // name): its save may still run there on a shared or synced
                // folder, and only the user can say that it is over
};

// A note of another host's writer whose save the user said is over: the
// restore then acts on it as its writer's own host would, as long as the
// note is still the one the user was asked about (its path and `noteId`).
struct NoteOver {
  QString note;
  QByteArray id;
};

// A set that restoreFileSets found left by a writer that is gone, or a note
// it did not act on.
struct RestoredSet {
  std::vector<QString> targets;  // its files, host paths
  bool finished = false;         // every new file was in: the new set was kept
  bool changed = false;          // a target was put back or removed, or an old file of a finished set
  bool removes = false;          // the set removes files (a deletion)
  std::vector<QString> kept;     // old files it could not put back (side names)
  // A note not acted on: why, and the note (a host path in the plan
  // folder's NotesDir; the NotesDir itself when it is no real folder or
  // held more notes than a restore takes at once). It and every file it
  // names stay as they are, and `targets` holds what could be read of it
  // (maybe nothing).
  NoteLeft left = NoteLeft::No;
  QString note;
  // The host its writer named, as it may be shown (at most 100 characters,
  // control characters, line breaks and direction marks written as their
  // codes), and whether that is another host (whose save may still be
  // running on a shared or synced folder).
  QString writerHost;
  bool writerElsewhere = false;
  // When the note was written (its file's time), what identifies its bytes
  // (for NoteOver), and whether the restore held the folder's real lock: no
  // process that takes that lock was writing the folder then.
  QDateTime noteTime;
  QByteArray noteId;
  bool lockFree = false;
  // Every file the note names is in `targets` (the note was read whole).
  bool allNamed = false;
  bool whole() const { return kept.empty() && left == NoteLeft::No; }
};

// Whether a set's note may name any of `files` (paths of its folder, in any
// form): compared by file name, as a case-blind file system would; a note
// whose files could not all be read (cut short, damaged) may name any.
bool noteNamesAny(const RestoredSet& set, const std::vector<QString>& files);
// Whether anything (a link too) has the name (a host path).
bool namePresent(const QString& host);
// Where the set of the note `note` (a host path) steps its target `target`
// aside while it writes; empty for a note's name no writer gives.
QString asideName(const QString& target, const QString& note);

// Finishes or undoes every set whose note is in the held lock's folder: a set
// marked done keeps its new files, any other gets its old files back (a new
// file that had no old one is removed); its side and new files and its note
// are removed. A note is acted on only when it names nothing but its own
// files as a writer leaves them, and it is taken first (renamed; one gone
// by then is no longer the note judged, and nothing is done with it). A set
// marked done is finished, and a note taken to be undone (by a restore or
// its writer's undo) undone, whoever its writer: neither lets its writer
// move a file back. Any other only when its writer is known to be gone: it
// is of this host, and the lock is real, or the host has been restarted
// since, or no process runs under its id that started when the writer did.
// A note of another host is never known safe by itself (its save may be
// running there, on a shared or synced folder): it is left alone
// (NoteLeft::Elsewhere) until the user says that save is over (`over`).
// Any other is left alone with all its files (`left`). A note cut short while it was
// written is removed when nothing of its set was begun. Returns each set
// that changed a file (a finished one too), could not be made whole, or was
// left alone, once each.
std::vector<RestoredSet> restoreFileSets(const FolderLock& held, const std::vector<NoteOver>& over = {});
// The same for the folder (a stored path) when a note or a lock file is
// there: takes the lock for it, waiting up to `wait`. A folder whose lock
// another process holds is left to it.
std::vector<RestoredSet> restoreFileSets(const QString& folder, std::chrono::milliseconds wait,
                                         const std::vector<NoteOver>& over = {});

}  // namespace hx
