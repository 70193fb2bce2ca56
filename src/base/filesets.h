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
// the folder's NotesDir, with the set's record beside it when the set steps
// a file aside (the note's file under a second name, aside-XXXXXX, in the
// same sync: the only evidence a file lies aside by a writer of ours, which
// outlives the note's claim); then every old file steps aside to its side name,
// and every new file takes its target's place, in the given order; once all
// are in, the note is marked done, the old files are removed, and the
// record and the note last. A failure on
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
//   This holds on every host below; what a host lacks changes only how:
//
//   the host lacks     then
//   unnamed files      the note is written under its name: one cut short
//   (O_TMPFILE)        is removed when nothing of its set was begun, one
//                      left empty is asked about as a write that may be at
//                      work elsewhere
//   a rename that      a file goes back (an old file put back, an undo's
//   refuses to         new file taken back) by a link to its name and the
//   replace            other name's removal: the link fails where a file
//   (RENAME_NOREPLACE) is there; killed between the two, the file keeps
//                      both names, and the next opener judges it at its
//                      target
//   hard links         a set's record is a copy of its note (0644);
//                      lacking the rename above too (FUSE mounts, FAT, many
//                      shares), a file goes back by a plain rename into a
//                      name seen free just before (EEXIST when it is not):
//                      whole across a kill, but not against another host
//   a generation       a file is known by its device, inode and time alone
//   (FS_IOC_GETVERSION) (a failed ask, whatever it wrote, tells none)
//
// - Power lost at any instant, on any file system whose sync of a file or a
//   folder is a barrier: what was made, written, renamed or removed before
//   it is on the disk once it returns. Nothing else is assumed: a folder's
//   name changes since its last sync may reach the disk in any order, or
//   not at all, and so may a file's bytes since its sync. The syncs, each
//   before what depends on it:
//   1. each new file's bytes, and the note's, before its name is used;
//   2. the NotesDir after the note (and its record) is made in it, then
//      the plan folder (the NotesDir's own name), before any file of the
//      set is made there;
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
//   the other host), each running these writers: see "A note's states"
//   below. Whatever the order of the two hosts' steps, the folder ends
//   holding the whole old set or the whole new one, and nothing of the set
//   besides, and each side is told what was decided, never what it sees
//   while the other is half way.
//   An undo removes a target that had no old file only while it is still the
//   writer's own new file (the one its writer made, or that the restore saw
//   when it claimed the note): an undo stalled between its claim and its
//   last removal never removes a file a later set placed there since. It
//   takes such a file back to its new name to judge it, after a record of
//   the writer's own files (take-XXXXXX in the NotesDir): one killed
//   between a take and its give-back is finished by the next opener from
//   it, whoever removed the set's note meanwhile.
//   A writer steps no file aside, and an undo takes none back, past a bound
//   on its own clock (the boot's, a suspend counted) from its record: a
//   restore drops another host's record only once nothing of its set lies
//   aside and the record is past that bound with a margin (an hour), so
//   that a record outlives every writer that may still step a file aside
//   under it. The record's age is judged on the one clock that stamped it:
//   the folder's (a share's own), read from a file the restore makes in the
//   NotesDir just then; never on this host's wall clock, so no skew between
//   the hosts' clocks, or between a host's and the share's, drops a record
//   early. A writer's bound is on its own host's boot clock, which no skew
//   touches. A written bound is past (a save not made, a deletion not done,
//   an undo not finished) only ever as a failure the user is told, with the
//   old set whole or the note left for the next opener.
//   What does not hold: a power loss while the two hosts race; on a host that
//   has neither hard links nor a rename that refuses to replace, a file the
//   other host places at a name between this one's look that it is free and its
//   rename of a file put back there (that file is replaced: the look and the
//   rename are two steps); without a generation, a later file of the other
//   host's at a freed inode with the same time (a coarse clock's tick) taken by
//   a stalled undo for its writer's own; a host whose writer or restore does
//   not follow these steps (an older program); a file system whose rename is
//   not atomic, or that shows one host's names to the other late (a cached
//   lookup); the user saying a save is over while that host's restore of the
//   same note is still at work; a writer stopped between its look at its
//   clock and its step aside for longer than the margin; a share whose file
//   times are set by each client from its own clock rather than stamped by
//   the share (the record and the restore's file then differ by the two
//   hosts' skew), or whose clock is stepped by more than the margin while a
//   record is young. A writer killed
//   while its note was being taken may leave a new file of its own (".new-")
//   beside the set.
//
// A note's states, by its name in the NotesDir, and what each side may do
// in each. Both the writer and the restore follow this one list: judge the
// note, claim it (one rename of its name; only one claim of a name can
// succeed), then act; nobody acts on a note it did not claim.
//
//   set-    written by its writer, who alone moves files under it, checking
//           before each move (and after each step aside) that the note is
//           still its own by that name. Claimed by the writer to done- (its
//           done mark, every new file in) or to undo- (its own undo), or by
//           a restore when its writer is known gone or, of another host or
//           of none named yet (a note not all written), when the user said
//           that write is over: to done- when every new file is placed, else
//           to undo-. A writer whose claim fails changes nothing: the note
//           gone, it was claimed by another (it is told as below); for any
//           other cause it leaves the set and its note to the next opener.
//   done-   the new set stays: whoever finds it removes the old files aside
//           (the NotesDir synced first) and then the note, asking nobody.
//   undo-   the old set comes back: whoever finds it removes each new file,
//           puts each old one back and then removes the note, asking nobody.
//   gone    whoever acted on it is through: the folder holds what it decided.
//
// A writer whose note another claimed is told by the name the note was
// claimed under, which the other chose before it moved anything
// (FileSetSettledError::taken): done-, the new set stays; undo-, the old
// set comes back; gone before the writer could see its name, the other's
// restore is over and the folder itself tells. It moves nothing more, but
// for putting back an old file it stepped aside just as the note was
// claimed (never over a file that took that place since), and drops the
// set's record once nothing of its own lies aside. The record stays where a
// restore settled the note while its writer may be at work (another host's,
// on the user's word), until that writer is known gone or, of another host,
// past its bound: an old file whose record is there, whose note is gone
// and whose target is missing (one stepped aside late, by a writer killed
// before it put it back) is put back by the next restore that needs its
// name. A file is never put back, nor removed, on its name's form alone.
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
// `inFolder` (the set's folder, a host path) is set when every new file was
// in all the same (the done mark failed, and so did its undo's claim): the
// note stays as it is, and the next opener finishes the set, removing the
// old files then.
class FileSetError : public VbError {
 public:
  FileSetError(int16_t code, const std::string& what, std::vector<QString> kept, QString inFolder = {})
      : VbError(code, what), kept(std::move(kept)), inFolder(std::move(inFolder)) {}
  std::vector<QString> kept;
  QString inFolder;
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

// The name a writer's note was claimed under by another restore.
enum class SetTaken {
  Done,  // done-: the new set stays
  Undo,  // undo-: the old set comes back
  Gone,  // settled before the writer saw its name: the folder tells
};

// A writer whose note another restore claimed while it wrote (another
// host's after the user said that save was over): it changed nothing after
// it saw that but for putting back an old file it had just stepped aside.
// A step that fails once the note is no longer its own (a NotesDir the
// other removed: ENOENT) raises this too. Code 70; `folder` is the set's
// folder, a host path; `taken` what the other decided. `replaced` is set
// when the old file it put back found another file in its place: a save
// landed there meanwhile (the old file stays aside).
class FileSetSettledError : public VbError {
 public:
  FileSetSettledError(const std::string& what, QString folder, SetTaken taken, bool replaced = false)
      : VbError(err::PermissionDenied, what), folder(std::move(folder)), taken(taken), replaced(replaced) {}
  QString folder;
  SetTaken taken;
  bool replaced;
};

// A writer past its bound (ten minutes on its own clock from before its
// note, a suspend counted: a laptop closed half way, a share that stalls):
// it stepped nothing more aside, put back what it had, and removed its new
// files; the folder holds the whole old set. No file failed: the write took
// too long and was not made, and may simply be made again. Its code is 57,
// as a failed step's; `folder` is the set's folder, a host path.
class FileSetTooLongError : public VbError {
 public:
  FileSetTooLongError(const std::string& what, QString folder) : VbError(err::DeviceIO, what), folder(std::move(folder)) {}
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
                // name), or not named yet (`writerHost` empty): its save may
                // still run there on a shared or synced folder, and only the
                // user can say that it is over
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
  std::vector<QString> stuck;    // new files it could not take from their targets (which had none)
  // An undo stopped past its bound before it took every new file back: what
  // it did not take stays, and so does the note, for the next opener.
  bool late = false;
  // A note not acted on: why, and the note (a host path in the plan
  // folder's NotesDir; the NotesDir itself when it is no real folder or
  // held more notes than a restore takes at once). It and every file it
  // names stay as they are, and `targets` holds what could be read of it
  // (maybe nothing).
  NoteLeft left = NoteLeft::No;
  QString note;
  // The host its writer named, as it may be shown (at most 100 characters,
  // control characters, line breaks and direction marks written as their
  // codes; empty when the note names none yet), and whether that may be
  // another host (whose save may still be running on a shared or synced
  // folder).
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
  // Acted on, but the folder holds neither whole set yet.
  bool halfMoved() const { return !kept.empty() || !stuck.empty() || late; }
  bool whole() const { return !halfMoved() && left == NoteLeft::No; }
};

// Whether a set's note may name any of `files` (paths of its folder, in any
// form): compared by file name, as a case-blind file system would; a note
// whose files could not all be read (cut short, damaged) may name any.
bool noteNamesAny(const RestoredSet& set, const std::vector<QString>& files);
// Whether anything (a link too) has the name (a host path).
bool namePresent(const QString& host);
// An old file of one of `names` (plain file names) that a writer stepped
// aside in the folder (a host path) and did not put back: its record is in
// the NotesDir, the note of its set is gone, and nothing is at its own name
// (stepped aside by a writer whose note another restore settled, until that
// writer or the next restore puts it back). What is at those names
// meanwhile is no whole set. Only the NotesDir is read, and only when one of
// the names is missing; a file that merely has a side name's form is none.
struct StrayFile {
  QString aside, target;  // host paths
  bool movable = false;   // this user may move it back (mayMove)
};
std::vector<StrayFile> straysAside(const QString& folder, const std::vector<QString>& names);
bool strayAside(const QString& folder, const std::vector<QString>& names);
// Whether this user may rename the file (a host path) in its folder: the
// folder is writable to it, and, sticky, the file or the folder is its own.
bool mayMove(const QString& host);
// Where the set of the note `note` (a host path) steps its target `target`
// aside while it writes; empty for a note's name no writer gives.
QString asideName(const QString& target, const QString& note);
// The same for its new file before it moves in.
QString newName(const QString& target, const QString& note);
// The side name's form a set gives an old file of `name` (a plain name): the
// name, sideMark(name) (".old-"), and the six letters of the set's note.
QByteArray sideMark(const QString& name);
// Whether `c` is a letter a set's names end in: [A-Za-z0-9].
inline bool setLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
// Whether `six` are the six letters a set's names end in.
inline bool setLetters(QByteArrayView six) {
  if (six.size() != 6) return false;
  for (const char c : six)
    if (!setLetter(c)) return false;
  return true;
}
// The six letters of `name` (a plain name as a folder's listing gives it:
// bytes ending in a NUL) when it is of that form for the mark, else empty;
// the view points into `name`. A look over a folder asks it of every name
// there: inline, and reading the name only as far as it matches (most
// differ at their first byte).
inline QByteArrayView sideLetters(const char* name, QByteArrayView mark) {
  const qsizetype m = mark.size();
  qsizetype i = 0;
  while (i < m && name[i] != '\0' && name[i] == mark[i]) ++i;
  if (i != m) return {};
  // The name's NUL is no letter: a shorter name ends the loop.
  for (qsizetype j = m; j < m + 6; ++j)
    if (!setLetter(name[j])) return {};
  if (name[m + 6] != '\0') return {};
  return QByteArrayView(name + m, 6);
}
// Whether a note (set-, done-, undo-) or a record (aside-) of the set of
// those six letters is in the folder's (a host path) NotesDir.
bool setNamed(const QString& folder, QByteArrayView letters);

// Acts on every note in the held lock's folder as "A note's states" says:
// done- is finished, undo- undone; set- only when it names nothing but its
// own files as a writer leaves them and its writer is known gone (of this
// host, and the lock is real, or the host was restarted since, or no
// process runs under its id that started when the writer did), or, of
// another host's writer or of one not named yet, when the user said that
// write is over (`over`); any other is left alone with all its files
// (`left`: NoteLeft::Elsewhere for the user to be asked). A note cut short
// while it was written is removed when nothing of its set was begun. Then
// an old file a writer stepped aside and did not put back (strayAside) is
// put back where its target is missing, and a record of a set nothing can
// lie aside of any more is dropped. Returns each set that changed a file (a
// finished one too), could not be made whole, or was left alone, once each.
// `needed`: the plain names the opener uses; old files aside are looked for
// only when one of them is missing (by the NotesDir's records, never a
// listing of the folder), and then each of those names whose file is
// missing goes back; nothing else of the folder is moved. An undo's
// take-back killed half way is finished from its record: a later save's
// file taken to be judged goes back to its name.
std::vector<RestoredSet> restoreFileSets(const FolderLock& held, const std::vector<NoteOver>& over = {},
                                         const std::vector<QString>& needed = {});
// The same for the folder (a stored path) when a note or a lock file is
// there: takes the lock for it, waiting up to `wait`. A folder whose lock
// another process holds is left to it.
std::vector<RestoredSet> restoreFileSets(const QString& folder, std::chrono::milliseconds wait,
                                         const std::vector<NoteOver>& over = {},
                                         const std::vector<QString>& needed = {});

}  // namespace hx
