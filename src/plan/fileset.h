// Writing the files of one save as a set, and making whole what a save cut
// short left in a plan folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/safewrite.h"
#include "base/shellstate.h"
#include "base/uiport.h"

namespace hx {

// Writes each file (stored path, bytes) as one set through writeFilesAtomic:
// a failure at any step, a rename too, leaves every old file as it was, and
// so does a process killed on the way, once the folder is next opened.
// Raises the mapped failure (a FileSetError names the old files it could not
// put back).
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files);
// The same under the plan folder's lock, held by the save.
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held);
// The same, removing each of `removed` that is there with the set.
void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const std::vector<QString>& removed, const FolderLock& held);
// The extensions of a plan's file set, in the order they are deleted.
std::vector<QString> planFileExtensions();
// The files by the name of a plan that no plan owns, for its first save to
// remove with its set: when the index `idx` (its bytes) does not list the
// plan and none of the files a save writes (.M1 .M2 .CGK) is in `dataDir`,
// every other file of the plan's name there (the 3D settings, the lists) is
// left over from a plan deleted or cut short, and a new plan of that name
// never takes it over. A plan whose drawing is there keeps its files.
std::vector<QString> strayPlanFiles(const QString& dataDir, const QString& plan, const QByteArray& idx);

// Makes whole every set of files a save cut short left in the held folder
// and tells the user once, in a box with the title, of each plan put back
// and each note left alone; of a note of another host's save, the user is
// asked whether it is over first (はい restores it). False, after the user has been told, when any
// set could not be made whole or a note was left alone.
bool restorePlanFolder(const FolderLock& held, UiPort& ui, ToldNotes& notesTold, const QString& title);
// The same for a folder (a stored path) that is opened only to be read: it
// is restored when a save left anything there and no other process is
// writing it, waiting up to `wait` for its lock.
bool restorePlanFolder(const QString& folder, UiPort& ui, ToldNotes& notesTold, const QString& title,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(200));
// The same, giving the notes left alone there (after いいえ too), for the
// opener to read the folder's other plans as indexWhileLeft says.
bool restorePlanFolder(const QString& folder, UiPort& ui, ToldNotes& notesTold, const QString& title,
                       std::vector<RestoredSet>& alone, std::chrono::milliseconds wait = std::chrono::milliseconds(200));
// The same before a set of `files` (stored paths in the folder) is written:
// only a note of another host's write that names one of them is asked
// about; another is left alone (told once) and the set goes on beside it.
// False when the set is held back: `heldBy` is then the note that holds it
// (null when a set could not be made whole, as told). `settled`, when
// given, says whether the user answered はい to such a question: a write of
// `files` was under way, and was finished or undone here.
bool restorePlanFolderFor(const QString& folder, const std::vector<QString>& files, UiPort& ui, ToldNotes& notesTold,
                          const QString& title,
                          const RestoredSet** heldBy, std::vector<RestoredSet>& alone, bool* settled = nullptr);
// The same for the folder of the plan `plan` opened by its name alone (the
// command line's): as the plan list opens it, with the plan's own files
// (its drawing, roof, panels and 3D settings) looked for aside as the load
// and the 3D read look for them, so that one a writer left aside goes back
// first. A note of another host's write that names none of the plan's
// files but its 3D settings is neither asked about nor told here: the read
// of those asks it, once. Nor is one answered いいえ earlier in the run:
// one question per note per run, whichever opener asks first.
bool restorePlanFolderToOpen(const QString& folder, const QString& plan, UiPort& ui, ToldNotes& notesTold,
                             const QString& title, std::vector<RestoredSet>& alone);
// Whether a note left alone keeps the plan `plan` (in `folder`, a stored
// path) from being read, as the load judges it: one of another host's
// write when it names the plan's drawing, roof or panels; another when
// indexWhileLeft withholds the plan.
bool withholdsPlan(const QString& folder, const RestoredSet& set, const QString& plan);
// The files of a read use (the 3D settings' read, PlanUse::Scene3D) as
// usePlanFolder gives them to its work: read whole from one settled state
// of the folder, what a write cut short left made whole first, under its
// lock where anything of a write lies there. While a note that names them
// is left alone (いいえ too), or their set could not be made whole, each is
// read as it stood before that write: its copy aside where the write
// stepped it aside (as indexWhileLeft takes the index).
struct FilesToRead {
  std::vector<QString> paths;  // where each of `files` was read from, in order
  // What each held (none: no file there), or why it could not be read (a
  // failure the reader tells, naming the file); in order.
  std::vector<std::optional<QByteArray>> bytes;
  std::vector<std::exception_ptr> failures;
  // Why they are read as they stood before an unfinished write
  // (「ホスト pc-a での保存が終わったかどうか分からないため」): what is made of
  // them is never written back over that write. Empty: read whole.
  QString held;
};
// Where `path` (a stored path) is read from while `sets` (notes left alone,
// sets not made whole) may have stepped it aside: that copy, else itself.
QString readWhileLeft(const QString& path, const std::vector<RestoredSet>& sets);
// Why a note was left alone, as its boxes say it
// (「ホスト pc-a での保存が終わったかどうか分からないため」).
QString noteLeftWhy(const RestoredSet& set);

// Where the plans of a folder (a stored path) are read from while notes of
// unfinished writes are left alone there (`sets`, as the restore gave
// them): the plans no note names are taken from the index as it stood
// before the write, its copy aside where the write stepped it aside (the
// other plans' entries are the same whichever way the note is settled);
// a plan a note names (or a damaged note had begun to move) opens only
// once the note is settled. Read only.
struct IndexWhileLeft {
  QString path;          // the index to read, a stored path
  QStringList withheld;  // plans that cannot be read while a note names them (not a damaged one)
  // A note left alone whose write left no index that can be read (neither
  // the index nor its copy aside is there): the other plans are not known.
  const RestoredSet* lostBy = nullptr;
};
IndexWhileLeft indexWhileLeft(const QString& folder, const std::vector<RestoredSet>& sets);
// The one box of a plan a note left alone names, for an opener that cannot
// read it: why, and that the plan was not `failed` (「読み込めませんでした。」).
QString withheldText(const RestoredSet& set, const QString& plan, const QString& failed);
// Why the plan list of a folder is empty: a note left alone whose write
// left no index that can be read.
QString indexLostText(const RestoredSet& set);

// How long the load, the save and the deletion wait for another copy's
// quick use of a plan folder before they say it is in use and offer 再試行:
// short enough that the window is never seen frozen.
inline constexpr std::chrono::milliseconds PlanFolderWait{300};

// The uses of a plan folder's files; each names its boxes (their title,
// what could not be done, what to do again). Load and Scene3D only read:
// they share every rule of a read (readKind).
// Scene3D is the read of the plan's 3D settings (.CGD, .CGT): a read as the
// load is, under every rule of the load, with words of its own.
enum class PlanUse { Load, Save, Delete, Scene3D };

// One use of a plan folder: the load, the save, the deletion or the 3D
// settings' read of the plan
// `plan` in `folder` (a stored path).
struct PlanFolderUse {
  PlanUse kind;
  QString folder, plan;
  std::chrono::milliseconds wait;
  ToldNotes& notesTold;  // the run's notes told once (ShellState::NotesTold)
};

// What a plan folder allows one use once it is opened, and so which box
// follows: its files written under its lock; read as they lie without one
// (a load, where no lock can be made and no save was cut short); or
// nothing, and why.
struct FolderAccess {
  enum class Allows { Write, ReadAsItLies, Nothing };
  enum class Refusal {
    None,
    InUse,             // another copy holds the lock: told with 再試行
    UnlockableNotes,   // a save cut short in a folder that cannot be locked
    OddLockFile,       // the lock file is no regular file: named, to be removed
    Unwritable,        // a save or a deletion where no lock file can be made
    NotesLeft,         // notes the restore left alone: the save, or a writer that may be at work
    HalfMoved,         // a set whose old files could not go back
    AskElsewhere,      // a note of another host's save: the user says whether it is over
    Failed,            // any other failure: the error box, whose 再試行 runs the use again
  };
  Allows allows = Allows::Nothing;
  Refusal refusal = Refusal::None;
  std::exception_ptr failure;  // Failed
  QString lockFile;            // OddLockFile, a host path
  // Nothing of a write lay in the folder (the 3D read then takes no lock):
  // no file of it can lie aside by a set's record.
  bool clean = false;
};

// What the caller makes of what its work gathered, told after the lock is
// let go: Again runs the work once more under the lock taken anew.
enum class Told { Done, Again, Leave };

enum class Used {
  Done,    // the work ran to its end and `tell` said Done
  Quit,    // the user left, or `tell` said Leave
  Failed,  // a failure was told and not retried, or a set could not be made whole
};

// Opens a plan folder for one use: takes its lock, makes whole what a save
// cut short left, and runs `work` under the lock (given it; null for a
// folder read as it lies without one) when the folder allows it. Work only
// touches files: what it has to tell it gathers, and a failure it throws
// (VbError) ends it. No box is shown while the lock is held: once it is let
// go, the user is told of each plan put back, then why the folder allowed
// nothing (the error box's 再試行 runs everything again), then `tell` shows
// what work gathered. Another copy using the folder is told at once with
// 再試行. A note left alone stops a save and a deletion (both write a
// set), in one box that names it, OK only (the save's box also its files and
// what to do); one whose writer of this host may be at
// work stops the load and the deletion too, and a damaged one the load of a
// plan whose files it had begun to move. One of another host's write stops
// the load of a plan whose drawing, roof or panels it names, and the save
// and the deletion when it names the index or a file of their plan: the
// user is asked whether that write is over (いいえ the default); はい
// restores it here under the lock, with its usual box, and goes on.
Used usePlanFolder(UiPort& ui, const PlanFolderUse& use, const std::function<void(const FolderLock*)>& work,
                   const std::function<Told()>& tell);
// The same, work given also the sets the restore found (notes left alone
// among them, for indexWhileLeft).
Used usePlanFolder(UiPort& ui, const PlanFolderUse& use,
                   const std::function<void(const FolderLock*, const std::vector<RestoredSet>&)>& work,
                   const std::function<Told()>& tell);

// Whether the use only reads (the load, the 3D settings' read).
inline bool readKind(PlanUse kind) { return kind == PlanUse::Load || kind == PlanUse::Scene3D; }

// The files of a read use (the 3D settings: .CGD, .CGT) in the folder its
// work was given (the lock's, else the stored one), each read up to its
// bound in `maxBytes`: where a note left alone or a set not made whole may
// have stepped one aside, its copy aside (readWhileLeft), and `held` says
// why. A file that is not there reads as none; one that cannot be read
// gives its failure.
FilesToRead readFilesOfUse(const PlanFolderUse& use, const FolderLock* lock, const std::vector<RestoredSet>& sets,
                           const std::vector<int64_t>& maxBytes);

// A file an opener needs that is missing from its name while a copy of it
// lies aside: left there by a writer whose set's record is there, and the
// restore could not put it back (another user's that this user may not
// move, or a put-back that failed), or with no record of any set (nobody
// knows it is the file). The opener tells it, naming the copy and what to
// do, and opens nothing; the file is never moved nor removed.
struct FileAside {
  enum class Why { Owner, Stuck, NoRecord };
  QString aside, target;  // host paths
  Why why = Why::NoRecord;
};
// Those of `names` (plain names) in the folder (a stored path, its name
// left for the kernel to resolve, as every use of the folder leaves it),
// looked for only when one of them is missing: old files aside by their set's records
// that are still aside (the restore has run), then, of a name still
// missing, a file of it with a side name's form (name.old-XXXXXX) that no
// record names.
std::vector<FileAside> filesAside(const QString& folder, const std::vector<QString>& names);
// Their box: each file, then `stopped` (「平面図 AB は読み込めませんでした。」)
// and what to do before the user tries `again` (「読み込んで」). `plan`
// names the plan whose files they are (the index is told as itself).
QString filesAsideText(const std::vector<FileAside>& files, const QString& plan, const QString& stopped,
                       const QString& again);

// The title of the boxes about the part picker's set in the program folder.
inline const QString PartPickerTitle = QStringLiteral("3DDXF選択");

// The text of the box of a set put back or left half moved (a set of the
// 3D settings alone as 「平面図 AB の３Ｄ－ＣＧ設定」), or of a note left alone
// (naming it and its folder, and, when its words name no plan, the plans it
// holds back from every opener).
QString restoredText(const RestoredSet& set);
// The question of a note of another host's save (NoteLeft::Elsewhere):
// whether that save is over, naming the host, what it saves and when.
QString elsewhereQuestion(const RestoredSet& set);
// The lines a failed save adds to its box: where each old file is kept.
QString keptText(const std::vector<QString>& kept);

// What a folder holds of a set whose note another restore settled.
enum class SetHolds { New, Old, Torn };

// How the write of a set ended for its writer, as the user is told: every
// writer of a set (the plan save, the deletion, the 3D settings, the part
// picker, the sample install) writes through writeSetTelling.
struct SetEnd {
  enum class Kind {
    Done,        // written and on the disk
    InNotSynced, // in, but a folder's sync failed after (FileSetInError)
    Settled,     // another restore settled the note while it wrote (FileSetSettledError)
    InNoteLeft,  // in, but its note could be neither marked done nor claimed back: the
                 // next opener finishes it (FileSetError with its `inFolder`)
    TooLong,     // not made: past the writer's bound, the old set put back whole
                 // (FileSetTooLongError)
  };
  Kind kind = Kind::Done;
  QString folder;                  // the folder whose sync failed, or the set's folder (host paths)
  SetHolds holds = SetHolds::New;  // Settled: what the folder holds now
  bool replaced = false;           // Settled: another save landed where an old file went back
  bool in() const {
    if (kind == Kind::TooLong) return false;
    return kind != Kind::Settled || (holds == SetHolds::New && !replaced);
  }
};

// A file of a set as its writer knows it: the bytes written, and the
// bytes it replaced (none: there was none; `oldKnown` false: not read).
struct SetFile {
  SetFile(QString path, QByteArray bytes) : path(std::move(path)), bytes(std::move(bytes)) {}
  SetFile(QString path, QByteArray bytes, std::optional<QByteArray> old)
      : path(std::move(path)), bytes(std::move(bytes)), oldKnown(true), old(std::move(old)) {}
  QString path;  // a stored path
  QByteArray bytes;
  bool oldKnown = false;
  std::optional<QByteArray> old;
};
// What the folder holds of `files`: each its new bytes, each its old (or
// not there, as before; one whose old bytes were not read counts as old
// unless it holds the new), or a mix. A file whose old and new bytes are
// the same (or, old bytes not read, that holds the new) tells neither way:
// the others decide, and when none does, every file holds its new bytes
// (New).
SetHolds setHolds(const std::vector<SetFile>& files);
// A file of a set about to replace what is there: its old bytes read when
// they can be (up to `oldMax`).
SetFile replacing(const QString& path, const QByteArray& bytes, int64_t oldMax);

// Runs `write` (the set's writeFileSet) and gives how it ended: a set that
// is in though a sync failed, and one another restore settled, are no
// failures here (a settled one is told by the name its note was claimed
// under, and by `holds`, the folder read, only once that restore is over); any other failure is raised as it is (a
// FileSetError too, whose kept files the caller names). Of a set that is in
// but not synced, `notesTold` (the run's) keeps what lets the next restore of
// the folder finish it without telling the user of it again: `first` is
// the set's first file (a stored path), as its note names it.
SetEnd writeSetTelling(const std::function<void()>& write, const std::function<SetHolds()>& holds, ToldNotes& notesTold,
                       const QString& first);
// The box of an end that is not Done: `done` (「平面図 AB を保存しました」)
// and `what` (「平面図 AB の保存」) name the write, `subject` (「平面図 AB」)
// what another save may have written meanwhile; empty for Done.
QString setEndText(const SetEnd& end, const QString& done, const QString& what, const QString& subject = {});
// Shows that box (beep, Exclamation, OK) when there is one; whether the
// new set is in.
bool tellSetEnd(UiPort& ui, const SetEnd& end, const QString& done, const QString& what, const QString& title,
                const QString& subject = {});

}  // namespace hx
