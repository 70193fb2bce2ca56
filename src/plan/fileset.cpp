#include "plan/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <dirent.h>
#include <utility>

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/folderlock.h"
#include "base/notesdir.h"
#include "base/paths.h"
#include "plan/planindex.h"

namespace hx {

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files) { writeFilesAtomic(files); }

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const FolderLock& held) {
  writeFilesAtomic(files, held);
}

void writeFileSet(const std::vector<std::pair<QString, QByteArray>>& files, const std::vector<QString>& removed, const FolderLock& held) {
  writeFilesAtomic(files, removed, held);
}

std::vector<QString> planFileExtensions() {
  std::vector<QString> ext;
  for (int d = 0; d <= 9; ++d) ext.push_back(QStringLiteral(".M") + QString::number(d));
  for (const char* e : {".CGK", ".CGD", ".CGT", ".HS", ".RS"}) ext.push_back(QString::fromLatin1(e));
  for (int d = 0; d <= 9; ++d) ext.push_back(QStringLiteral(".K") + QString::number(d));
  for (int d = 0; d <= 9; ++d) ext.push_back(QStringLiteral(".S") + QString::number(d));
  return ext;
}

std::vector<QString> strayPlanFiles(const QString& dataDir, const QString& plan, const QByteArray& idx) {
  const QByteArray key = idxKey(plan);
  for (const IdxEntry& e : idxUsedEntries(idx))
    if (e.used == '1' && e.name == key) return {};
  const std::vector<QString> exts = planFileExtensions();
  const QStringList saved{QStringLiteral(".M1"), QStringLiteral(".M2"), QStringLiteral(".CGK")};
  std::vector<QString> stray;
  for (const QString& ext : exts) {
    const QString path = dataDir + plan + ext;
    const bool there = namePresent(hostPath(path));
    if (saved.contains(ext) && there) return {};
    if (!saved.contains(ext) && there) stray.push_back(path);
  }
  return stray;
}

QString keptText(const std::vector<QString>& kept) {
  if (kept.empty()) return {};
  QString t = QStringLiteral("\r\n元のファイルは次の名前で残っています。");
  for (const QString& k : kept) t += QStringLiteral("\r\n") + k;
  return t;
}

namespace {

// The lines a box adds of new files an undo could not take from their
// targets (which had no old file): never told as old files kept.
QString stuckText(const std::vector<QString>& stuck) {
  if (stuck.empty()) return {};
  QString t = QStringLiteral("\r\n次の新しいファイルは取り除けなかったため、そのまま残っています。");
  for (const QString& k : stuck) t += QStringLiteral("\r\n") + k;
  return t;
}

// The lines a box adds of a set not made whole: what stays where, and of an
// undo stopped past its bound, that the next opener goes on with it.
QString halfMovedText(const RestoredSet& set) {
  QString t = keptText(set.kept) + stuckText(set.stuck);
  if (set.late)
    t += QStringLiteral("\r\n元に戻すのに時間がかかりすぎたため、途中でやめました。次にこのフォルダを開いたときに、続きを元に戻します。");
  return t;
}

// The key in the run's told notes of a set that is in though a sync after
// failed: its writer told the user so, and the restore that finishes it is
// not told again. By its folder and first file (host paths).
QString toldInKey(const QString& folder, const QString& first) {
  return QStringLiteral("in\n") + QDir::cleanPath(folder) + u'\n' + QFileInfo(first).fileName();
}

// A name in a box's sentence: one that ends in a plan's or a file's name
// stands apart from the particle after it, one in Japanese words does not.
QString beforeParticle(const QString& what) {
  return what.isEmpty() || what.back().unicode() >= 0x80 ? what : what + u' ';
}


}  // namespace

SetHolds setHolds(const std::vector<SetFile>& files) {
  // A file whose old and new bytes are the same (a re-save of the same day
  // writes the index again byte for byte), or whose old bytes were not read
  // and which holds the new ones, tells neither way: only the others decide.
  // None that tells: every file holds its new bytes, which are its old too.
  bool anyOld = false, anyNew = false;
  for (const SetFile& f : files) {
    std::optional<QByteArray> now;
    try {
      const int64_t bound = std::max<int64_t>(f.bytes.size(), f.old ? f.old->size() : 0) + 1;
      const QString host = hostPath(f.path);
      if (namePresent(host)) now = readFileBytes(f.path, bound);
    } catch (const VbError&) {
      return SetHolds::Torn;  // past both, or no file: neither
    }
    const bool isNew = now == f.bytes;
    if (!f.oldKnown) {
      anyOld = anyOld || !isNew;
      continue;
    }
    const bool isOld = now == f.old;
    if (!isNew && !isOld) return SetHolds::Torn;
    if (isNew && isOld) continue;
    anyNew = anyNew || isNew;
    anyOld = anyOld || isOld;
  }
  if (anyNew && anyOld) return SetHolds::Torn;
  return anyOld ? SetHolds::Old : SetHolds::New;
}

SetFile replacing(const QString& path, const QByteArray& bytes, int64_t oldMax) {
  try {
    if (namePresent(hostPath(path))) return {path, bytes, readFileBytes(path, oldMax)};
    return {path, bytes, std::nullopt};
  } catch (const VbError&) {
    return {path, bytes};
  }
}

SetEnd writeSetTelling(const std::function<void()>& write, const std::function<SetHolds()>& holds, ToldNotes& notesTold,
                       const QString& first) {
  SetEnd end;
  try {
    write();
  } catch (const FileSetInError& e) {
    end.kind = SetEnd::Kind::InNotSynced;
    end.folder = e.unsynced;
    if (!first.isEmpty()) notesTold.insert(toldInKey(e.folder, hostPath(first)));
  } catch (const FileSetSettledError& e) {
    // Told by what the other side decided before it moved anything, never
    // by what it has moved so far; once it is through, by the folder.
    end.kind = SetEnd::Kind::Settled;
    end.folder = e.folder;
    end.replaced = e.replaced;
    switch (e.taken) {
      case SetTaken::Done: end.holds = SetHolds::New; break;
      case SetTaken::Undo: end.holds = SetHolds::Old; break;
      // Another save's files are neither this one's old nor its new: the
      // restore that settled the note leaves the whole old set or the whole
      // new one, so a folder that holds neither holds a save made since.
      case SetTaken::Gone:
        end.holds = e.replaced ? SetHolds::Torn : holds();
        end.replaced = end.holds == SetHolds::Torn;
        break;
    }
  } catch (const FileSetTooLongError& e) {
    // Nothing failed but the time: told as a write not made, never as an
    // I/O error.
    end.kind = SetEnd::Kind::TooLong;
    end.folder = e.folder;
  } catch (const FileSetError& e) {
    if (e.inFolder.isEmpty()) throw;
    // Its new files in place: the next opener finishes it, and is not told
    // of it again.
    end.kind = SetEnd::Kind::InNoteLeft;
    end.folder = e.inFolder;
    if (!first.isEmpty()) notesTold.insert(toldInKey(e.inFolder, hostPath(first)));
  }
  return end;
}

QString setEndText(const SetEnd& end, const QString& done, const QString& what, const QString& subject) {
  switch (end.kind) {
    case SetEnd::Kind::Done: break;
    case SetEnd::Kind::InNotSynced:
      return QStringLiteral("%1が、フォルダ %2 への書き込みを確かめられなかったため、まだディスクに書き込まれていない"
                            "可能性があります。")
          .arg(done, end.folder);
    case SetEnd::Kind::InNoteLeft:
      return QStringLiteral("%1が、フォルダ %2 の保存の記録を書き終えられませんでした。新しいファイルは置かれていて、"
                            "次にこのフォルダを開いたときに%3が仕上がり、元のファイルはそのとき削除されます。")
          .arg(done, end.folder, what);
    case SetEnd::Kind::TooLong:
      return QStringLiteral("%1は、時間がかかりすぎたため、できませんでした。フォルダ %2 のファイルは元のままです。"
                            "もう一度やり直して下さい。")
          .arg(what, end.folder);
    case SetEnd::Kind::Settled:
      if (end.replaced)
        return QStringLiteral("%1は、その途中でほかのコピーが%2を保存したため、できませんでした。"
                              "フォルダ %3 のファイルは、そのコピーが保存したものです。")
            .arg(what, beforeParticle(subject.isEmpty() ? QStringLiteral("同じファイル") : subject), end.folder);
      switch (end.holds) {
        case SetHolds::New:
          return QStringLiteral("%1は、その途中でほかのコピーがフォルダ %2 の記録から仕上げました。").arg(what, end.folder);
        case SetHolds::Old:
          return QStringLiteral("%1は、その途中でほかのコピーがフォルダ %2 の記録から元に戻したため、できませんでした。")
              .arg(what, end.folder);
        case SetHolds::Torn:
          return QStringLiteral("%1は、その途中でほかのコピーがフォルダ %2 の記録から仕上げるか元に戻しましたが、"
                                "そのファイルは前のものとも新しいものとも揃っていません。フォルダのファイルを確かめて下さい。")
              .arg(what, end.folder);
      }
  }
  return {};
}

bool tellSetEnd(UiPort& ui, const SetEnd& end, const QString& done, const QString& what, const QString& title,
                const QString& subject) {
  const QString text = setEndText(end, done, what, subject);
  if (!text.isEmpty()) {
    ui.beep();
    ui.msgBox(text, mb::Exclamation + mb::OkOnly, title);
  }
  return end.in();
}

namespace {

// What the write of a set is called: a deletion, or a save.
QString writeWord(const RestoredSet& set) { return set.removes ? QStringLiteral("削除") : QStringLiteral("保存"); }

// Whether a set writes a plan's 3D settings alone (".CGD", ".CGT").
bool settingsSet(const RestoredSet& set) {
  for (const QString& target : set.targets)
    if (!target.endsWith(QLatin1String(".CGD"), Qt::CaseInsensitive) &&
        !target.endsWith(QLatin1String(".CGT"), Qt::CaseInsensitive))
      return false;
  return !set.targets.empty();
}

// Why a note was left alone.
QString leftWhy(const RestoredSet& set) {
  switch (set.left) {
    case NoteLeft::Elsewhere:
      if (set.writerHost.isEmpty())
        return QStringLiteral("どのホストで書き始められたか記録されていない%1が終わったかどうか分からないため").arg(writeWord(set));
      return QStringLiteral("ホスト %1 での%2が終わったかどうか分からないため").arg(set.writerHost, writeWord(set));
    case NoteLeft::WriterAlive: return QStringLiteral("他で保存中の可能性があるため");
    default: break;
  }
  return QStringLiteral("壊れているか、このフォルダのファイルだけを指していないため");
}

// The part picker's set in the program folder: its previews and the
// chosen part's description, no plan.
bool pickerSet(const RestoredSet& set) {
  static const QRegularExpression name(QStringLiteral(R"(^(DUM\d?\.BMP|DXFInfo\.tmp)$)"),
                                       QRegularExpression::CaseInsensitiveOption);
  for (const QString& target : set.targets)
    if (!name.match(QFileInfo(target).fileName()).hasMatch()) return false;
  return !set.targets.empty();
}

// The plans of a set by name (the stem of each file but the index).
QStringList plansOf(const RestoredSet& set) {
  if (pickerSet(set)) return {};
  QStringList plans;
  for (const QString& target : set.targets) {
    const QString name = QFileInfo(target).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (name.compare(IdxFileName, Qt::CaseInsensitive) == 0 || dot <= 0) continue;
    if (!plans.contains(name.left(dot))) plans << name.left(dot);
  }
  return plans;
}

// What a set is, for its boxes: its plans, or else its files (the index
// by what it is to the user, the plan list's index).
QString whatOf(const RestoredSet& set) {
  const QStringList plans = plansOf(set);
  if (!plans.isEmpty()) return QStringLiteral("平面図 ") + plans.join(QStringLiteral("、"));
  QStringList files;
  for (const QString& target : set.targets) {
    const QString name = QFileInfo(target).fileName();
    files << (name.compare(IdxFileName, Qt::CaseInsensitive) == 0 ? QStringLiteral("平面図索引") : name);
  }
  return files.join(QStringLiteral("、"));
}


// Whether the set of a note rewrites the plan `plan`'s files.
bool namesPlan(const RestoredSet& set, const QString& plan) {
  for (const QString& p : plansOf(set))
    if (p.compare(plan, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Whether a set rewrites the folder's index.
bool namesIndex(const RestoredSet& set) {
  for (const QString& target : set.targets)
    if (QFileInfo(target).fileName().compare(IdxFileName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The plans a damaged note's set had begun to move: those with a file
// aside or new under the note's name. Only a writer's note name has them.
QStringList movedPlans(const RestoredSet& set) {
  const QString aside = asideName(QStringLiteral("x"), set.note);
  if (aside.isEmpty()) return {};
  // A new file bears the same six letters as an old one aside.
  const QStringList filters{u'*' + aside.mid(1), u'*' + newName(QStringLiteral("x"), set.note).mid(1)};
  QStringList plans;
  for (const QString& n : QDir(folderOfNote(set.note)).entryList(filters, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = n.chopped(11);
    const qsizetype dot = target.lastIndexOf(u'.');
    if (dot <= 0 || target.compare(IdxFileName, Qt::CaseInsensitive) == 0) continue;
    if (!plans.contains(target.left(dot), Qt::CaseInsensitive)) plans << target.left(dot);
  }
  return plans;
}

// The plans a note left alone holds back from every opener: those it names,
// or, of a damaged one, those it had begun to move.
QStringList heldPlans(const RestoredSet& set) {
  if (set.left == NoteLeft::Damaged) return set.note.endsWith(QLatin1String(NotesDir)) ? QStringList() : movedPlans(set);
  return plansOf(set);
}

// A note left alone is told once per run: by note, its bytes and why, so
// that it is told again only when it changes.
QString toldKey(const RestoredSet& set) {
  return set.note + u'\n' + QString::fromLatin1(set.noteId) + u'\n' + QString::number(int(set.left));
}

// The key in the run's told notes of a note of another host's write the user
// answered いいえ: the opening of a plan asks once (the list or the command
// line as it chooses the folder, or else the load), and the reads that
// follow (the menu's 3D-CG作成, the load, the 3D read, 開始) ask it no
// more and go on as the question said. A folder chosen again is asked about
// again.
QString answeredNoKey(const RestoredSet& set) { return QStringLiteral("no\n") + toldKey(set); }
bool answeredNo(const RestoredSet& set, const ToldNotes& notesTold) {
  return set.left == NoteLeft::Elsewhere && notesTold.count(answeredNoKey(set)) != 0;
}

}  // namespace

IndexWhileLeft indexWhileLeft(const QString& folder, const std::vector<RestoredSet>& sets) {
  IndexWhileLeft w;
  const QString index = idxPath(folder);
  w.path = index;
  for (const RestoredSet& s : sets) {
    if (s.left == NoteLeft::No) continue;
    // Another's write, or one that may be at work, stops the load of what it
    // names; a damaged note that of what it had begun to move.
    for (const QString& p : heldPlans(s))
      if (!w.withheld.contains(p, Qt::CaseInsensitive)) w.withheld << p;
    // A note whose files could not be read may have stepped the index aside too.
    const bool rewrites = namesIndex(s);
    if (!rewrites && s.allNamed) continue;
    const QString aside = asideName(index, s.note);
    if (!aside.isEmpty() && namePresent(hostPath(aside))) w.path = aside;
    else if (rewrites && !namePresent(hostPath(index))) w.lostBy = &s;
  }
  return w;
}

QString withheldText(const RestoredSet& set, const QString& plan, const QString& failed) {
  return leftWhy(set) + QStringLiteral("、平面図 %1 は%2").arg(plan, failed);
}

QString indexLostText(const RestoredSet& set) {
  return QStringLiteral("%1、フォルダ %2 の平面図索引ファイル %3 を読めません。\r\n"
                        "このフォルダの平面図は、確かめられるまで一覧に表示できません。")
      .arg(leftWhy(set), folderOfNote(set.note), IdxFileName);
}

namespace {

// The box of a note left alone: the note and the folder it lies in, and why.
QString leftText(const RestoredSet& set) {
  // What to do is asked, never told: a note taken away by hand leaves its
  // set half moved.
  const QFileInfo note(set.note);
  return QStringLiteral("フォルダ %1 の%2記録 %3 は、%4、そのままにしました。")
      .arg(note.absolutePath(), writeWord(set), note.fileName(), leftWhy(set));
}

}  // namespace

QString restoredText(const RestoredSet& set) {
  if (set.left != NoteLeft::No) {
    // A note that names no plan in its words (damaged, or of a writer here
    // that may be at work) names the plans it holds back from every opener.
    const QStringList held = set.left == NoteLeft::Elsewhere ? QStringList() : heldPlans(set);
    if (held.isEmpty()) return leftText(set);
    return leftText(set) + QStringLiteral("\r\n平面図 %1 は、この記録が確かめられるまで読み込めません。").arg(held.join(QStringLiteral("、")));
  }
  if (pickerSet(set)) {
    if (!set.whole())
      return QStringLiteral("途中で止まった前回の3DDXF部品の選択を元に戻せませんでした。") + halfMovedText(set);
    if (set.finished) return QStringLiteral("前回の3DDXF部品の選択が途中で止まっていたため、その選択を仕上げました。");
    return QStringLiteral("前回の3DDXF部品の選択が途中で止まっていたため、選択前の状態に戻しました。");
  }
  // A set of the 3D settings alone is no save of the plan's drawing.
  const QString what = beforeParticle(settingsSet(set) ? whatOf(set) + QStringLiteral(" の３Ｄ－ＣＧ設定") : whatOf(set));
  if (!set.whole())
    return QStringLiteral("前回の保存が途中で止まった%1を元に戻せませんでした。").arg(what) + halfMovedText(set);
  if (set.removes) {
    if (set.finished) return QStringLiteral("前回の削除が途中で止まっていたため、%1の削除を仕上げました。").arg(what);
    return QStringLiteral("前回の削除が途中で止まっていたため、%1を削除前の状態に戻しました。").arg(what);
  }
  if (set.finished) return QStringLiteral("前回の保存が途中で止まっていたため、%1の保存を仕上げました。").arg(what);
  return QStringLiteral("前回の保存が途中で止まっていたため、%1を保存前の状態に戻しました。").arg(what);
}

QString elsewhereQuestion(const RestoredSet& set) {
  // Named by the plan folder the user knows, and the note by its name.
  const QFileInfo note(set.note);
  const QString folder = folderOfNote(set.note);
  if (set.writerHost.isEmpty()) {
    // A note made but not yet written: its writer may be at work on any
    // host, and nothing but the note and its time is known.
    return QStringLiteral("フォルダ %1 に、%2 に書き始められたまま、どのホストの何の保存かがまだ書かれていない記録 %3 が残っています。\r\n"
                          "その保存がどこかのホストで続いているかどうかは分かりません。その保存は終わっていますか。\r\n"
                          "「はい」を選ぶと、その記録を取り除き、保存の途中のファイルがあれば保存前の状態に戻します。\r\n"
                          "「いいえ」を選ぶと、確かめられるまで、このフォルダへの保存・削除はできません。")
        .arg(folder, set.noteTime.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), note.fileName());
  }
  // A set of the 3D settings alone is no save of the plan's drawing.
  const QString what = beforeParticle(settingsSet(set) ? whatOf(set) + QStringLiteral(" の３Ｄ－ＣＧ設定") : whatOf(set));
  const QString word = writeWord(set);
  QString text = QStringLiteral("フォルダ %1 に、ホスト %2 で %3 に始まった%4の%5の記録 %6 が残っています。\r\n")
                     .arg(folder, set.writerHost,
                          set.noteTime.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), what, word,
                          note.fileName());
  if (set.lockFree)
    text += QStringLiteral("このフォルダを今使っているコピーはありませんが、ホスト %1 での%2が終わったかどうかは分かりません。\r\n")
                .arg(set.writerHost, word);
  text += QStringLiteral("ホスト %1 での%3は終わっていますか。\r\n"
                         "「はい」を選ぶと、%2を%3記録のとおりに仕上げるか、%3前の状態に戻します。\r\n")
              .arg(set.writerHost, what, word);
  // A set of the 3D settings alone holds back only the writes of its plan.
  if (settingsSet(set))
    text += QStringLiteral("「いいえ」を選ぶと、確かめられるまで、平面図 %1 の保存・削除はできません。")
                .arg(plansOf(set).join(QStringLiteral("、")));
  else
    text += QStringLiteral("「いいえ」を選ぶと、確かめられるまで、%1の読込と、平面図索引を書き換える保存・削除はできません。")
                .arg(what);
  // The other plans are read from the index as it stood before that write;
  // where it left none, they are not known either.
  const std::vector<RestoredSet> one{set};
  if (indexWhileLeft(storedPath(folderOfNote(set.note)) + u'\\', one).lostBy)
    return text + QStringLiteral("平面図索引ファイルも%1の途中のため、ほかの平面図も一覧に表示できません。").arg(word);
  return text + QStringLiteral("ほかの平面図は読み込めます。");
}

namespace {

// Each set put back or left half moved, one box each; false when one could
// not be made whole (every set is told all the same).
bool tellRestored(const std::vector<RestoredSet>& sets, UiPort& ui, ToldNotes& notesTold, const QString& title) {
  bool whole = true;
  for (const RestoredSet& s : sets) {
    whole = whole && s.whole();
    // A note left alone is told once, not at every use of the folder.
    if (s.left != NoteLeft::No && !notesTold.insert(toldKey(s)).second) continue;
    // A set this run's writer told as in: finishing it is no news.
    if (s.left == NoteLeft::No && s.finished && s.whole() && !s.targets.empty() &&
        notesTold.erase(toldInKey(folderOfNote(s.note), s.targets.front())))
      continue;
    ui.beep();
    ui.msgBox(restoredText(s), (s.whole() ? mb::Information : mb::Exclamation) + mb::OkOnly, title);
  }
  return whole;
}

// The code of the failure being handled.
int16_t failureCode(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const VbError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return err::OutOfMemory;
  }
}

// The words of each use's boxes.
struct UseWords {
  QString title, failed, again;
};
UseWords wordsOf(PlanUse kind) {
  switch (kind) {
    case PlanUse::Load:
      return {QStringLiteral("平面図読込"), QStringLiteral("読み込めませんでした。"), QStringLiteral("読み込んで")};
    case PlanUse::Save:
      return {QStringLiteral("平面図保存確認"), QStringLiteral("保存できませんでした。作図は続けられます。"),
              QStringLiteral("保存して")};
    case PlanUse::Scene3D:
      return {QStringLiteral("3D-CG作成"), QStringLiteral("３Ｄ－ＣＧ設定を読み込めませんでした。"), QStringLiteral("読み込んで")};
    case PlanUse::Delete: break;
  }
  return {QStringLiteral("ファイル一括削除"), QStringLiteral("削除できませんでした。"), QStringLiteral("削除して")};
}

FolderAccess refused(FolderAccess::Refusal why, std::exception_ptr failure = nullptr) {
  FolderAccess a;
  a.refusal = why;
  a.failure = std::move(failure);
  return a;
}

// The names of the files a use reads or writes: the load the plan's
// drawing, roof and panels; the save and the deletion every file of the
// plan, and the index.
std::vector<QString> filesOfUse(const PlanFolderUse& use) {
  std::vector<QString> files;
  if (use.kind == PlanUse::Scene3D) {
    for (const char* ext : {".CGD", ".CGT"}) files.push_back(use.plan + QLatin1String(ext));
    return files;
  }
  if (use.kind == PlanUse::Load) {
    for (const char* ext : {".M1", ".M2", ".CGK"}) files.push_back(use.plan + QLatin1String(ext));
    return files;
  }
  files.push_back(IdxFileName);
  for (const QString& ext : planFileExtensions()) files.push_back(use.plan + ext);
  return files;
}

// The names whose absence sends the restore looking for an old file left
// aside: the plan's drawing, roof and panels, and the index a save or a
// deletion rewrites.
std::vector<QString> namesNeeded(const PlanFolderUse& use) {
  if (use.kind == PlanUse::Scene3D) return filesOfUse(use);
  std::vector<QString> names;
  if (use.kind != PlanUse::Load) names.push_back(IdxFileName);
  for (const char* ext : {".M1", ".M2", ".CGK"}) names.push_back(use.plan + QLatin1String(ext));
  return names;
}

// Whether the user answered いいえ to the note in this run, for a read.
bool answeredNo(const RestoredSet& s, const PlanFolderUse& use) {
  return readKind(use.kind) && answeredNo(s, use.notesTold);
}

// Whether a note of another host's write answered いいえ still stops the
// read, as its question said: the load of a plan whose drawing, roof or
// panels it names. Any other read goes on, from the files as they stood
// before that write.
bool refusedAfterNo(const RestoredSet& s, const PlanFolderUse& use) {
  return use.kind == PlanUse::Load && namesPlan(s, use.plan) && noteNamesAny(s, filesOfUse(use));
}

// Whether a note the restore left alone stops this use: every one stops a
// save and a deletion (the write of their set would refuse it) but one of
// another host's write that names none of their files; one whose writer may
// be at work stops any use, a load too (it would read a set half moved); one
// of another host's write stops the load of a plan whose files it names, a
// damaged one that of a plan it had begun to move.
bool stops(const RestoredSet& s, const PlanFolderUse& use) {
  switch (s.left) {
    case NoteLeft::No: return false;
    case NoteLeft::WriterAlive: return true;
    // One that names no files yet (no writer either) may be of this plan.
    case NoteLeft::Elsewhere:
      if (!((use.kind != PlanUse::Load || !s.allNamed || namesPlan(s, use.plan)) && noteNamesAny(s, filesOfUse(use))))
        return false;
      // Answered いいえ in this run: a read goes on as the question said.
      return !answeredNo(s, use) || refusedAfterNo(s, use);
    case NoteLeft::Damaged: break;
  }
  return !readKind(use.kind) || heldPlans(s).contains(use.plan, Qt::CaseInsensitive);
}

// A note the user is asked about before this use can go on: once per run
// for a read (the opening of a plan asks once, whoever reads it).
bool asks(const RestoredSet& s, const PlanFolderUse& use) {
  return s.left == NoteLeft::Elsewhere && stops(s, use) && !answeredNo(s, use);
}

// What the folder allows once its restore has run: nothing while a set is
// half moved or a note left alone stops the use.
FolderAccess afterRestore(const std::vector<RestoredSet>& sets, const PlanFolderUse& use, FolderAccess::Allows allows) {
  for (const RestoredSet& s : sets)
    if (s.halfMoved()) return refused(FolderAccess::Refusal::HalfMoved);
  for (const RestoredSet& s : sets)
    if (stops(s, use) && !asks(s, use)) return refused(FolderAccess::Refusal::NotesLeft);
  for (const RestoredSet& s : sets)
    if (asks(s, use)) return refused(FolderAccess::Refusal::AskElsewhere);
  FolderAccess a;
  a.allows = allows;
  return a;
}

// What a name (a host path) is as the read finds it: its file, or none.
struct Seen {
  bool there = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Seen& o) const {
    return there == o.there && (!there || (dev == o.dev && ino == o.ino && size == o.size &&
                                           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec));
  }
};
Seen seen(const QString& host) {
  Seen s;
  struct stat st {};
  if (::stat(QFile::encodeName(host).constData(), &st) != 0) return s;
  s.there = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

// Whether a set the restore acted on put back or replaced the file `name`
// (a plain name).
bool touched(const std::vector<RestoredSet>& sets, const QString& name) {
  for (const RestoredSet& s : sets)
    if (s.left == NoteLeft::No && s.changed)
      for (const QString& t : s.targets)
        if (QFileInfo(t).fileName().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Whether anything of a write may lie in the folder (a host path): a note,
// the lock another copy may hold, or an old file of `names` aside. Else a
// read makes no lock file there.
bool guardNeeded(const QString& folder, const std::vector<QString>& names) {
  return namePresent(folder + u'/' + QLatin1String(FolderLockName)) || namePresent(notesDirOf(folder)) ||
         strayAside(folder, names);
}

// The use's folder as a host path, as the kernel will resolve it (no
// lexical ".." folding: the folder may be reached through a link).
QString folderHost(const QString& stored) {
  QString host = hostPath(stored);
  while (host.size() > 1 && host.endsWith(u'/')) host.chop(1);
  return host;
}
QString folderHost(const PlanFolderUse& use) { return folderHost(use.folder); }

// Takes the folder's lock and makes the folder whole; what is restored goes
// to `sets`. No box: the lock may be held.
FolderAccess openFolder(const PlanFolderUse& use, const std::vector<NoteOver>& over, std::optional<FolderLock>& lock,
                        std::vector<RestoredSet>& sets) {
  try {
    // The 3D read makes no lock file in a folder where nothing of a write
    // lies: no copy of this program has written there, and the look after
    // the read tells a write that begins meanwhile. (The load takes the
    // lock all the same: the folder it resolves is the one the plan's
    // later save writes.)
    if (use.kind == PlanUse::Scene3D && !guardNeeded(folderHost(use), namesNeeded(use))) {
      FolderAccess a;
      a.allows = FolderAccess::Allows::ReadAsItLies;
      a.clean = true;
      return a;
    }
    try {
      lock.emplace(use.folder, use.wait);
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      if (readKind(use.kind)) {
        // A folder that cannot be locked cannot be made whole either: it is
        // read as it lies only when no note of a save is there (the restore
        // then refuses it).
        try {
          sets = restoreFileSets(use.folder, std::chrono::milliseconds(0), over);
        } catch (const VbError&) {
          return refused(FolderAccess::Refusal::UnlockableNotes);
        }
        return afterRestore(sets, use, FolderAccess::Allows::ReadAsItLies);
      }
      try {
        std::rethrow_exception(failure);
      } catch (const LockFileError& e) {
        // The failure goes with it: it says whether the file is no regular
        // file or one this user may not open.
        FolderAccess a = refused(FolderAccess::Refusal::OddLockFile, failure);
        a.lockFile = e.file;
        return a;
      } catch (...) {
      }
      if (failureCode(failure) == err::PermissionDenied)
        return refused(FolderAccess::Refusal::Unwritable);
      return refused(FolderAccess::Refusal::Failed, failure);
    }
    if (!lock->held()) return refused(FolderAccess::Refusal::InUse);
    sets = restoreFileSets(*lock, over, namesNeeded(use));
    return afterRestore(sets, use, FolderAccess::Allows::Write);
  } catch (...) {
    return refused(FolderAccess::Refusal::Failed, std::current_exception());
  }
}

// The one box of the notes left alone that stop this use.
void tellNotesLeft(UiPort& ui, const PlanFolderUse& use, const std::vector<RestoredSet>& sets) {
  QString text;
  if (use.kind == PlanUse::Save) {
    // The save's own words: which note, which files, and that the folder
    // takes no save until someone has looked at them.
    text = QStringLiteral("保存先フォルダ %1 に前回の保存の記録が残っているため、平面図 %2 を保存できませんでした。作図は続けられます。")
               .arg(hostPath(use.folder), use.plan);
    for (const RestoredSet& s : sets) {
      if (!stops(s, use) || asks(s, use)) continue;
      QStringList files;
      for (const QString& t : s.targets) files << QFileInfo(t).fileName();
      text += QStringLiteral("\r\n%1記録 %2 (ファイル %3) は、%4、そのままにしてあります。")
                  .arg(writeWord(s), s.note, files.isEmpty() ? QStringLiteral("不明") : files.join(QStringLiteral("、")),
                       leftWhy(s));
    }
    text += QStringLiteral("\r\nこのフォルダには、保存記録とそのファイルを確かめて取り除くまで保存できません。");
  } else {
    // A note the user answered いいえ says why in the words it was answered in.
    for (const RestoredSet& s : sets)
      if (stops(s, use) && answeredNo(s, use)) {
        ui.beep();
        ui.msgBox(withheldText(s, use.plan, wordsOf(use.kind).failed), mb::Exclamation + mb::OkOnly, wordsOf(use.kind).title);
        return;
      }
    for (const RestoredSet& s : sets)
      if (stops(s, use) && !asks(s, use)) text += leftText(s) + QStringLiteral("\r\n");
    text += QStringLiteral("平面図 %1 は%2").arg(use.plan, wordsOf(use.kind).failed);
  }
  ui.beep();
  ui.msgBox(text, mb::Exclamation + mb::OkOnly, wordsOf(use.kind).title);
}

// Asks, of each note of another host's save that stops the use, whether
// that save is over; the note answered いいえ (null when every one was
// answered はい). The notes answered はい go to `over`, for the restore to
// act on them; one answered いいえ the user knows of: it is not told again
// as left alone.
const RestoredSet* askOver(UiPort& ui, ToldNotes& notesTold, const std::vector<RestoredSet>& sets, const PlanFolderUse* use,
                           std::vector<NoteOver>& over, const QString& title) {
  for (const RestoredSet& s : sets) {
    if (s.left != NoteLeft::Elsewhere || (use && !asks(s, *use))) continue;
    ui.beep();
    if (ui.msgBox(elsewhereQuestion(s), mb::Question + mb::YesNo + mb::DefaultButton2, title) != mb::Yes) {
      notesTold.insert(toldKey(s));
      notesTold.insert(answeredNoKey(s));
      return &s;
    }
    over.push_back({s.note, s.noteId});
  }
  return nullptr;
}

// Whether the lock file the failure names is one this user may not open
// (else it is no regular file).
bool lockFileRefused(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const LockFileError& e) {
    return e.why == LockFileError::Why::Refused;
  } catch (...) {
  }
  return false;
}

// A file of a side name's form (name.old-XXXXXX) of each of `names` (plain
// names) missing from the folder (a host path), that no note nor record of
// a set names (no NotesDir entry ends in its six letters): nobody knows it
// is the file, and it is only told. The folder is listed only for a name
// that is missing.
std::vector<FileAside> unrecordedAside(const QString& folder, const std::vector<QString>& names) {
  std::vector<FileAside> out;
  // Each missing name with the side name's mark: "AB.M1.old-".
  std::vector<std::pair<QString, QByteArray>> missing;
  for (const QString& n : names)
    if (!namePresent(folder + u'/' + n)) missing.emplace_back(n, sideMark(n));
  if (missing.empty()) return out;
  // One pass over the folder's names, compared as bytes: a folder of
  // thousands of plans costs its listing alone.
  struct Found {
    size_t k;
    QByteArray name, letters;
  };
  std::vector<Found> found;
  // The marks as views made once, not once per name and mark.
  std::vector<QByteArrayView> marks;
  for (const auto& m : missing) marks.emplace_back(m.second);
  if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
    while (const dirent* e = ::readdir(d))
      for (size_t k = 0; k < marks.size(); ++k)
        if (const QByteArrayView letters = sideLetters(e->d_name, marks[k]); !letters.isEmpty())
          found.push_back({k, QByteArray(e->d_name), letters.toByteArray()});
    ::closedir(d);
  }
  for (const Found& f : found) {
    const QString file = folder + u'/' + QFile::decodeName(f.name);
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!setNamed(folder, f.letters)) out.push_back({file, folder + u'/' + missing[f.k].first, FileAside::Why::NoRecord});
  }
  return out;
}

// The names whose copy aside with no record the read tells: the load's
// drawing and roof (a plan without its panel list beside an old one kept
// aside for good loads), the 3D read's two files (where one of them is
// there).
std::vector<QString> unrecordedNames(const PlanFolderUse& use) {
  if (use.kind == PlanUse::Scene3D) return filesOfUse(use);
  return {use.plan + QStringLiteral(".M1"), use.plan + QStringLiteral(".M2")};
}

// The file the failure refused for what it is, to be named in its box.
QString refusedFile(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const FileRefused& e) {
    return e.file;
  } catch (...) {
    return {};
  }
}

// The folder whose I/O failed (its sync), as the failure carries it; else
// the use's.
QString failedFolder(const std::exception_ptr& failure, const QString& folder) {
  try {
    std::rethrow_exception(failure);
  } catch (const FolderSyncError& e) {
    return e.folder;
  } catch (...) {
  }
  return QDir::cleanPath(hostPath(folder));
}

}  // namespace

bool restorePlanFolder(const FolderLock& held, UiPort& ui, ToldNotes& notesTold, const QString& title) {
  std::vector<RestoredSet> sets;
  if (runStep(ui, [&] { sets = restoreFileSets(held, {}, {IdxFileName}); }) != Step::Done) return false;
  // The lock is held: another host's save is told as left alone, never
  // asked of here (the answer would wait with the lock held).
  return tellRestored(sets, ui, notesTold, title);
}

bool restorePlanFolder(const QString& folder, UiPort& ui, ToldNotes& notesTold, const QString& title,
                       std::chrono::milliseconds wait) {
  std::vector<RestoredSet> alone;
  return restorePlanFolder(folder, ui, notesTold, title, alone, wait);
}

namespace {

// The restore of a folder opened outside a use: each note of another
// host's write that `asked` picks is asked about (はい restores it); what
// is left alone goes to `left`, and every set the restore acted on (put
// back, finished, or left half moved) to `acted`; `yes` says whether a
// question was answered はい. False when a set could not be made whole or a
// note was answered いいえ.
bool restoreAsking(const QString& folder, UiPort& ui, ToldNotes& notesTold, const QString& title,
                   std::vector<RestoredSet>& alone, std::chrono::milliseconds wait,
                   const std::function<bool(const RestoredSet&)>& asked, std::vector<RestoredSet>* acted = nullptr,
                   bool* yes = nullptr, const std::vector<QString>& needed = {IdxFileName},
                   const std::function<bool(const RestoredSet&)>& untold = {}) {
  alone.clear();
  std::vector<NoteOver> over;
  std::vector<RestoredSet> toTell;  // of every round, told at the end
  for (;;) {
    std::vector<RestoredSet> sets;
    // An old file aside of a name the opener uses goes back (the index's
    // unless it names its own).
    if (runStep(ui, [&] { sets = restoreFileSets(folder, wait, over, needed); }) != Step::Done) return false;
    std::vector<RestoredSet> ask;
    for (const RestoredSet& s : sets) {
      if (acted && s.left == NoteLeft::No) acted->push_back(s);
      if (s.left == NoteLeft::Elsewhere && untold && untold(s)) continue;
      if (s.left == NoteLeft::Elsewhere && asked(s)) ask.push_back(s);
      else toTell.push_back(s);
    }
    // はい to every question: the restore runs again and acts on them.
    const RestoredSet* no = ask.empty() ? nullptr : askOver(ui, notesTold, ask, nullptr, over, title);
    if (yes) *yes = !over.empty();
    if (ask.empty() || no) {
      for (const RestoredSet& s : sets)
        if (s.left != NoteLeft::No) alone.push_back(s);
      return tellRestored(toTell, ui, notesTold, title) && !no;
    }
  }
}

// Why a set that could not be made whole holds its files back.
QString halfMovedWhy() { return QStringLiteral("前回の保存を元に戻せなかったため"); }

}  // namespace

QString noteLeftWhy(const RestoredSet& set) { return leftWhy(set); }

bool restorePlanFolder(const QString& folder, UiPort& ui, ToldNotes& notesTold, const QString& title,
                       std::vector<RestoredSet>& alone, std::chrono::milliseconds wait) {
  return restoreAsking(folder, ui, notesTold, title, alone, wait, [](const RestoredSet&) { return true; });
}

bool restorePlanFolderFor(const QString& folder, const std::vector<QString>& files, UiPort& ui, ToldNotes& notesTold,
                          const QString& title,
                          const RestoredSet** heldBy, std::vector<RestoredSet>& alone, bool* settled) {
  *heldBy = nullptr;
  if (settled) *settled = false;
  auto names = [&](const RestoredSet& s) { return noteNamesAny(s, files); };
  std::vector<RestoredSet> acted;
  const bool whole =
      restoreAsking(folder, ui, notesTold, title, alone, std::chrono::milliseconds(200), names, &acted, settled);
  bool halfMoved = false;
  for (const RestoredSet& s : acted) halfMoved = halfMoved || s.halfMoved();
  // A note the set's write would refuse: any but another host's that names
  // none of its files.
  for (const RestoredSet& s : alone)
    if (s.left != NoteLeft::Elsewhere || names(s)) {
      *heldBy = &s;
      return false;
    }
  // Else only a set that could not be made whole holds it back (or the
  // restore itself gave up: the step's box was answered).
  return !halfMoved && (whole || !alone.empty());
}

namespace {

// The files the load of `plan` reads: its drawing, roof and panels.
std::vector<QString> drawingFiles(const QString& folder, const QString& plan) {
  std::vector<QString> files;
  for (const char* ext : {".M1", ".M2", ".CGK"}) files.push_back(folder + plan + QLatin1String(ext));
  return files;
}

}  // namespace

bool restorePlanFolderToOpen(const QString& folder, const QString& plan, UiPort& ui, ToldNotes& notesTold,
                             const QString& title, std::vector<RestoredSet>& alone) {
  std::vector<QString> needed{IdxFileName};
  for (const char* ext : {".M1", ".M2", ".CGK", ".CGD", ".CGT"}) needed.push_back(plan + QLatin1String(ext));
  // Another host's write of the plan's 3D settings alone: their read asks.
  auto settingsOnly = [&](const RestoredSet& s) {
    return settingsSet(s) && s.allNamed && namesPlan(s, plan) && plansOf(s).size() == 1;
  };
  // A note answered いいえ in this run (in the plan list, say) is not asked
  // again: the opening goes on as that answer said, as the reads after it do.
  auto unanswered = [&](const RestoredSet& s) { return !answeredNo(s, notesTold); };
  return restoreAsking(folder, ui, notesTold, title, alone, std::chrono::milliseconds(200), unanswered, nullptr,
                       nullptr, needed, settingsOnly);
}

bool withholdsPlan(const QString& folder, const RestoredSet& set, const QString& plan) {
  if (set.left == NoteLeft::Elsewhere) return namesPlan(set, plan) && noteNamesAny(set, drawingFiles(folder, plan));
  return indexWhileLeft(folder, {set}).withheld.contains(plan, Qt::CaseInsensitive);
}

QString readWhileLeft(const QString& path, const std::vector<RestoredSet>& sets) {
  for (const RestoredSet& s : sets) {
    if (s.whole() || !noteNamesAny(s, {path})) continue;
    const QString aside = asideName(path, s.note);
    if (!aside.isEmpty() && namePresent(hostPath(aside))) return aside;
  }
  return path;
}

Used usePlanFolder(UiPort& ui, const PlanFolderUse& use, const std::function<void(const FolderLock*)>& work,
                   const std::function<Told()>& tell) {
  return usePlanFolder(ui, use, [&](const FolderLock* lock, const std::vector<RestoredSet>&) { work(lock); }, tell);
}

namespace {

// What a read's files are once the restore has run (`first`: what each of
// `needed` held before it): one of its files moved under it (a writer at
// work just now; a retry may mend it), the folder cannot be made whole here
// (no lock, a file of its aside by a record), or the files that lie aside
// where they cannot go back, or with no record: told, never moved.
struct ReadAside {
  bool moved = false;
  bool unlockable = false;
  std::vector<FileAside> aside;
};
ReadAside readAside(const PlanFolderUse& use, const QString& host, bool locked, bool clean,
                    const std::vector<QString>& needed, const std::vector<Seen>& first,
                    const std::vector<RestoredSet>& sets) {
  ReadAside r;
  // A clean folder has no NotesDir, and so no record of a file aside.
  const std::vector<StrayFile> strays = clean ? std::vector<StrayFile>() : straysAside(host, needed);
  // A folder this copy cannot lock is restored by nobody here: a file of the
  // plan left aside there stays so, and waiting mends nothing.
  if (!locked && !strays.empty()) {
    r.unlockable = true;
    return r;
  }
  std::vector<QString> unrecorded;  // looked for aside with no record
  const std::vector<QString> told = unrecordedNames(use);
  for (size_t k = 0; k < needed.size(); ++k) {
    const QString target = host + u'/' + needed[k];
    const auto stray = std::find_if(strays.begin(), strays.end(), [&](const StrayFile& f) { return f.target == target; });
    if (stray != strays.end()) {
      // Stepped aside after the restore began (there then, or put back by
      // it): a writer at work just now. Else the restore could not put it
      // back, and no retry will: named, with what can be done.
      if (first[k].there || touched(sets, needed[k])) r.moved = true;
      else r.aside.push_back({stray->aside, stray->target, stray->movable ? FileAside::Why::Stuck : FileAside::Why::Owner});
    } else if (!first[k].there && std::find(told.begin(), told.end(), needed[k]) != told.end()) {
      // Only a name missing before the restore: one that went since is
      // told by the look after the read.
      unrecorded.push_back(needed[k]);
    }
  }
  if (r.moved) return r;
  // The 3D settings are written as one set: a plan with neither has none
  // yet, and its read looks at no folder's names (its 開始 looks for a copy
  // aside before it writes them).
  if (use.kind == PlanUse::Scene3D &&
      std::none_of(needed.begin(), needed.end(), [&](const QString& n) { return namePresent(host + u'/' + n); }))
    return r;
  for (FileAside& f : unrecordedAside(host, unrecorded)) r.aside.push_back(std::move(f));
  return r;
}

}  // namespace

Used usePlanFolder(UiPort& ui, const PlanFolderUse& use,
                   const std::function<void(const FolderLock*, const std::vector<RestoredSet>&)>& work,
                   const std::function<Told()>& tell) {
  using Refusal = FolderAccess::Refusal;
  const UseWords words = wordsOf(use.kind);
  auto box = [&](const QString& text, int buttons) {
    ui.beep();
    return ui.msgBox(text, mb::Exclamation + buttons, words.title);
  };
  const bool reads = readKind(use.kind);
  const std::vector<QString> needed = namesNeeded(use);
  auto inUse = [&] {
    return box(QStringLiteral("平面図 %1 の保存先フォルダは他で使用中のため、%2\r\nしばらくしてから、もう一度%3下さい。")
                   .arg(use.plan, words.failed, words.again),
               mb::RetryCancel) == mb::Retry;
  };
  std::vector<NoteOver> over;  // notes of other hosts' saves the user said are over
  bool movedOnce = false;      // a read's files moved under the last pass: the next move is told
  for (;;) {
    std::vector<RestoredSet> sets;
    FolderAccess access;
    std::vector<FileAside> aside;  // files of the read that lie aside and cannot go back
    bool moved = false;            // a file of the read moved under it
    {
      // Each file of a read as its name held it before anything here
      // touched it: one another's writer steps aside or replaces from now
      // on is seen after the read, and never taken for no file.
      std::vector<Seen> first;
      if (reads) {
        const QString folder = folderHost(use) + u'/';
        for (const QString& n : needed) first.push_back(seen(folder + n));
      }
      // Only the file operations run under the lock; every box waits for it
      // to be let go, so that no box left open keeps another copy out.
      std::optional<FolderLock> lock;
      access = openFolder(use, over, lock, sets);
      const QString host = lock ? lock->folder() : folderHost(use);
      if (reads && access.allows != FolderAccess::Allows::Nothing) {
        const ReadAside r = readAside(use, host, lock.has_value(), access.clean, needed, first, sets);
        if (r.unlockable) access = refused(Refusal::UnlockableNotes);
        moved = r.moved;
        aside = r.aside;
        if (moved || !aside.empty()) access.allows = FolderAccess::Allows::Nothing;
      }
      if (access.allows != FolderAccess::Allows::Nothing) {
        try {
          // What the restore put back, and a copy aside, are looked at as
          // they are now; every other file as it was before the restore.
          std::vector<QString> from;
          std::vector<Seen> before;
          if (reads) {
            const QString stored = lock ? storedPath(host + u'/') : use.folder;
            for (size_t k = 0; k < needed.size(); ++k) {
              const QString at = stored + needed[k], read = readWhileLeft(at, sets);
              from.push_back(hostPath(read));
              before.push_back(read != at || touched(sets, needed[k]) ? seen(from.back()) : first[k]);
            }
          }
          work(lock ? &*lock : nullptr, sets);
          // A file stepped aside, gone or replaced while it was read: what
          // was read is no settled set.
          for (size_t k = 0; k < from.size(); ++k)
            if (!(seen(from[k]) == before[k])) moved = true;
        } catch (...) {
          access = refused(Refusal::Failed, std::current_exception());
        }
      }
    }
    std::vector<RestoredSet> toTell;
    for (const RestoredSet& s : sets)
      if (!((access.refusal == Refusal::NotesLeft && stops(s, use)) || asks(s, use))) toTell.push_back(s);
    (void)tellRestored(toTell, ui, use.notesTold, words.title);
    if (moved && access.refusal == Refusal::None) {
      // Read again once the restore has put back what lies aside; told in
      // use when they move under that read too.
      if (!std::exchange(movedOnce, true)) continue;
      movedOnce = false;
      if (inUse()) continue;
      return Used::Quit;
    }
    movedOnce = false;
    if (!aside.empty()) {
      box(filesAsideText(aside, use.plan, QStringLiteral("平面図 %1 は%2").arg(use.plan, words.failed), words.again), mb::OkOnly);
      return Used::Quit;
    }
    switch (access.refusal) {
      case Refusal::None: break;
      case Refusal::InUse:
        if (inUse()) continue;
        return Used::Quit;
      case Refusal::UnlockableNotes:
        box(QStringLiteral("保存先フォルダ %1 では前回の保存が途中で止まっていますが、フォルダに書き込みできないため"
                           "元に戻せません。\r\n平面図 %2 は%3")
                .arg(hostPath(use.folder), use.plan, words.failed),
            mb::OkOnly);
        return Used::Quit;
      case Refusal::OddLockFile:
        if (lockFileRefused(access.failure)) {
          box(QStringLiteral("保存先フォルダのロックファイル %1 は別のユーザーのもので、このユーザーには開けないため、平面図 %2 は%3\r\n"
                             "%1 の持ち主に、読み取りを許すか取り除くよう頼んでから、もう一度%4下さい。")
                  .arg(access.lockFile, use.plan, words.failed, words.again),
              mb::OkOnly);
          return Used::Quit;
        }
        box(QStringLiteral("保存先フォルダのロックファイル %1 が通常のファイルではないため、平面図 %2 は%3\r\n"
                           "%1 を取り除いてから、もう一度%4下さい。")
                .arg(access.lockFile, use.plan, words.failed, words.again),
            mb::OkOnly);
        return Used::Quit;
      case Refusal::Unwritable:
        if (use.kind == PlanUse::Delete) {
          // Read-only media: the folder is named, once.
          box(QStringLiteral("フォルダ %1 には書き込みできないため、平面図 %2 を削除できませんでした。")
                  .arg(hostPath(use.folder), use.plan),
              mb::OkOnly);
          return Used::Quit;
        }
        box(QStringLiteral("保存先フォルダ %1 には書き込みできないため、平面図 %2 を保存できませんでした。作図は続けられます。\r\n"
                           "保存確認で「いいえ」を選んで、別の保存先を選んで下さい。")
                .arg(hostPath(use.folder), use.plan),
            mb::OkOnly);
        return Used::Quit;
      case Refusal::NotesLeft:
        tellNotesLeft(ui, use, sets);
        return Used::Quit;
      case Refusal::HalfMoved: return Used::Failed;
      case Refusal::AskElsewhere:
        // いいえ: what the question said stops stays as it is, and one box
        // says why; anything else goes on.
        if (const RestoredSet* no = askOver(ui, use.notesTold, sets, &use, over, words.title)) {
          if (!readKind(use.kind) || refusedAfterNo(*no, use)) {
            box(withheldText(*no, use.plan, words.failed), mb::OkOnly);
            return Used::Quit;
          }
        }
        continue;
      case Refusal::Failed: {
        // An I/O failure of a folder (a sync of it) names that folder.
        const int16_t code = failureCode(access.failure);
        QString file = refusedFile(access.failure);
        if (file.isEmpty() && code == err::DeviceIO) file = failedFolder(access.failure, use.folder);
        if (ErrBox(ui, code, file) == errans::Retry) continue;
        return Used::Failed;
      }
    }
    switch (tell()) {
      case Told::Done: return Used::Done;
      case Told::Again: continue;
      case Told::Leave: return Used::Quit;
    }
  }
}


FilesToRead readFilesOfUse(const PlanFolderUse& use, const FolderLock* lock, const std::vector<RestoredSet>& sets,
                           const std::vector<int64_t>& maxBytes) {
  FilesToRead r;
  const QString folder = lock ? storedPath(lock->folder() + u'/') : use.folder;
  const std::vector<QString> names = filesOfUse(use);
  // Where a write is left unfinished (or could not be undone), what it
  // replaces is read as it stood before: its copy aside where it has one.
  for (const RestoredSet& s : sets)
    if (!s.whole() && noteNamesAny(s, names) && r.held.isEmpty())
      r.held = s.left != NoteLeft::No ? leftWhy(s) : halfMovedWhy();
  for (size_t k = 0; k < names.size(); ++k) {
    r.paths.push_back(readWhileLeft(folder + names[k], sets));
    std::optional<QByteArray> bytes;
    std::exception_ptr failed;
    try {
      bytes = readFileBytes(r.paths[k], k < maxBytes.size() ? maxBytes[k] : 0);
    } catch (const VbError& e) {
      if (e.code() != err::FileNotFound) failed = std::current_exception();
    } catch (...) {
      failed = std::current_exception();
    }
    r.bytes.push_back(std::move(bytes));
    r.failures.push_back(failed);
  }
  return r;
}

std::vector<FileAside> filesAside(const QString& stored, const std::vector<QString>& names) {
  const QString folder = folderHost(stored);
  std::vector<FileAside> out;
  std::vector<QString> missing;
  for (const QString& n : names)
    if (!namePresent(folder + u'/' + n)) missing.push_back(n);
  if (missing.empty()) return out;
  std::vector<QString> unrecorded;
  const std::vector<StrayFile> strays = straysAside(folder, missing);
  for (const QString& n : missing) {
    const QString target = folder + u'/' + n;
    bool stray = false;
    for (const StrayFile& s : strays)
      if (s.target == target) {
        out.push_back({s.aside, s.target, s.movable ? FileAside::Why::Stuck : FileAside::Why::Owner});
        stray = true;
      }
    if (!stray) unrecorded.push_back(n);
  }
  for (FileAside& f : unrecordedAside(folder, unrecorded)) out.push_back(std::move(f));
  return out;
}

QString filesAsideText(const std::vector<FileAside>& files, const QString& plan, const QString& stopped,
                       const QString& again) {
  // The index is the plan list's; any other file is the plan's.
  auto kind = [&](const QString& target) {
    if (QFileInfo(target).fileName().compare(IdxFileName, Qt::CaseInsensitive) == 0) return QStringLiteral("平面図索引ファイル");
    return QStringLiteral("平面図 %1 のファイル").arg(plan);
  };
  auto whose = [&](const QString& target) { return kind(target) + u' ' + QFileInfo(target).fileName(); };
  QString text;
  bool owner = false;
  for (const FileAside& f : files) {
    switch (f.why) {
      case FileAside::Why::Owner:
        owner = true;
        text += QStringLiteral("%1 は、前回の保存の途中で %2 に移されたまま戻されていません。"
                               "このファイルは別のユーザーのもので、このユーザーには元の名前に戻せません。\r\n")
                    .arg(whose(f.target), f.aside);
        break;
      case FileAside::Why::Stuck:
        text += QStringLiteral("%1 は、前回の保存の途中で %2 に移されたまま戻されていません。"
                               "元の名前に戻そうとしましたが、戻せませんでした。\r\n")
                    .arg(whose(f.target), f.aside);
        break;
      case FileAside::Why::NoRecord:
        text += QStringLiteral("%1 がなく、その名前を移した形のファイル %2 がありますが、それを移した保存の記録がないため、"
                               "元の名前に戻してよいか分かりません。\r\n")
                    .arg(whose(f.target), f.aside);
        break;
    }
  }
  text += stopped;
  if (owner) text += QStringLiteral("\r\nそのファイルの持ち主に元の名前へ戻すよう頼んでから、もう一度%1下さい。").arg(again);
  for (const FileAside& f : files) {
    const QString name = QFileInfo(f.target).fileName();
    if (f.why == FileAside::Why::Stuck)
      text += QStringLiteral("\r\n%1 の名前を %2 に戻してから、もう一度%3下さい。").arg(f.aside, name, again);
    else if (f.why == FileAside::Why::NoRecord)
      text += QStringLiteral("\r\n%1 が%2であれば、名前を %3 に戻してから、もう一度%4下さい。")
                  .arg(f.aside, kind(f.target), name, again);
  }
  return text;
}

}  // namespace hx
