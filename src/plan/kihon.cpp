/*
 * Backs the basic-settings form. load copies the stored settings into the box texts, first
 * replacing any value outside its range with a default. Each leave handler checks one box when
 * focus leaves it and then either stores the value or beeps. commit checks the plan name and the
 * data folder before saving them and closing. The box texts and st_ are the state these share, and
 * showBeams and enableRows redraw the rows from st_ after each change.
 */
#include "plan/kihon.h"

#include <QDir>

#include "base/errbox.h"
#include "base/paths.h"
#include "base/vb.h"
#include "plan/planname.h"

namespace hx {

namespace {

// The value of a number box: the number its text spells, as a whole number.
int64_t boxValue(const QString& text) {
  const double v = roundEven(val(text));
  // Clamping to a billion either way keeps the cast from overflowing on a huge number, while the
  // value stays outside every range the boxes accept.
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int64_t>(v);
}

}  // namespace

void KihonForm::load() {
  if (!st_.DataDir[1].isEmpty()) {
    QString dir = st_.DataDir[1];
    // A trailing backslash is dropped before the existence check, unless the path is only that
    // backslash.
    if (dir.endsWith(u'\\') && dir.size() > 1) dir.chop(1);
    if (!folderExists(dir)) {
      // Loading stops here; the boxes keep their first texts.
      ErrBox(ui_, err::PathNotFound);
      return;
    }
    listFolder = dir;
  }
  setFolder(listFolder.isEmpty() ? storedPath(QDir::currentPath()) : listFolder);
  Text1 = st_.PlanName;
  // Each setting outside its range falls back to a default, e.g. a module of 1750 becomes 1820.
  if (st_.ModuleLen < 1800 || st_.ModuleLen > 2010) st_.ModuleLen = 1820;
  Text2 = QString::number(st_.ModuleLen);
  if (st_.KihonSet(8) < 50 || st_.KihonSet(8) > 400) st_.KihonSet(8) = 105;
  Text3 = QString::number(st_.KihonSet(8));
  if (st_.KihonSet(9) < 1 || st_.KihonSet(9) > 5) st_.KihonSet(9) = 3;
  comboIndex = st_.KihonSet(9) - 1;
  if (st_.KihonSet(1) < -5000 || st_.KihonSet(1) > 5000) st_.KihonSet(1) = 500;
  Text4 = QString::number(st_.KihonSet(1));
  if (st_.KihonSet(7) < 1 || st_.KihonSet(7) > 6) st_.KihonSet(7) = 1;
  // KihonSet(2) to (6) hold the beam heights of floors 1 to 5. When all are zero they become 3000,
  // 6000 and so on up to 15000. They are then raised so none is below the floor beneath, e.g.
  // 3000, 2000 becomes 3000, 3000.
  bool allZero = true;
  for (int i = 2; i <= 6; ++i) allZero = allZero && st_.KihonSet(i) == 0;
  if (allZero)
    for (int i = 2; i <= 6; ++i) st_.KihonSet(i) = static_cast<int16_t>(3000 * (i - 1));
  if (st_.KihonSet(2) == 0) st_.KihonSet(2) = 3000;
  for (int i = 3; i <= 6; ++i)
    if (st_.KihonSet(i) < st_.KihonSet(i - 1)) st_.KihonSet(i) = st_.KihonSet(i - 1);
  showBeams();
  enableRows();
  dirVisible = false;
}

void KihonForm::showBeams() {
  for (int i = 0; i < 5; ++i) Text5[static_cast<size_t>(i)] = QString::number(st_.KihonSet(i + 2));
}

void KihonForm::enableRows() {
  // Only rows for the chosen number of floors are enabled: a count of 3 enables rows 0 to 2.
  for (int i = 0; i < 5; ++i) rowEnabled[static_cast<size_t>(i)] = i < st_.KihonSet(9);
}

void KihonForm::prompt(const QString& control, int row) {
  QString text;
  if (control == QStringLiteral("Text1"))
    text = QStringLiteral("ﾌｧｲﾙ名を半角で６文字以内で入れて下さい。");
  else if (control == QStringLiteral("Text2"))
    text = QStringLiteral("モジュール(1800～2010mm)を入れて下さい。");
  else if (control == QStringLiteral("Text3"))
    text = QStringLiteral("壁厚(50～400mm)を入れて下さい。");
  else if (control == QStringLiteral("Text4"))
    text = QStringLiteral("基礎の高さ(0～5000mm)を入れて下さい。");
  else if (control == QStringLiteral("Text5"))
    text = u' ' + QString::number(row + 1) + QStringLiteral("階の桁高（基礎上端から）を入れて下さい。");
  else if (control == QStringLiteral("Combo1"))
    text = QStringLiteral("作成する階数を選択して下さい。");
  else if (control != QStringLiteral("Command1"))
    return;
  // Unlisted controls return before this; Command1 reaches it with an empty message.
  frame_.setMsg(text);
  st_.PromptBuf.clear();
}

QChar KihonForm::filterNameKey(QChar c) {
  const char16_t u = c.unicode();
  // Lowercase letters are raised to capitals, backspace passes, and a null QChar rejects the key.
  if (u >= u'a' && u <= u'z') return QChar(static_cast<char16_t>(u - 32));
  if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == 8) return c;
  if (u >= 0xFF61 && u <= 0xFF9F) return c;  // half-width katakana and their marks
  return QChar();
}

QChar KihonForm::filterNumberKey(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= u'0' && u <= u'9') || u == 8) return c;
  return QChar();
}

void KihonForm::leaveName() {
  // The name is cut to six characters. Only a changed, non-empty name is filtered: letters are
  // capitalised and characters outside '.' to 0xFF9F are dropped.
  QString t = Text1.left(6);
  if (t != st_.PlanName && !t.isEmpty()) {
    QString out;
    for (QChar c : t) {
      const char16_t u = c.unicode();
      if (u >= u'a' && u <= u'z')
        out += QChar(static_cast<char16_t>(u - 32));
      else if (u >= u'.' && u <= 0xFF9F)
        out += c;
    }
    t = out;
  }
  Text1 = t;
}

bool KihonForm::leaveModule() {
  const int64_t v = boxValue(Text2);
  const bool ok = !Text2.trimmed().isEmpty() && v >= 1800 && v <= 2010;
  if (ok) st_.ModuleLen = static_cast<int16_t>(v);
  else ui_.beep();
  // The box is always rewritten from the setting, so a refused entry shows the previous value
  // again.
  Text2 = QString::number(st_.ModuleLen);
  return ok;
}

bool KihonForm::leaveWall() {
  const int64_t v = boxValue(Text3);
  const bool ok = !Text3.trimmed().isEmpty() && v >= 50 && v <= 400;
  if (ok) st_.KihonSet(8) = static_cast<int16_t>(v);
  else ui_.beep();
  Text3 = QString::number(st_.KihonSet(8));
  return ok;
}

bool KihonForm::leaveFoundation() {
  const int64_t v = boxValue(Text4);
  const bool ok = !Text4.trimmed().isEmpty() && v >= -5000 && v <= 5000;
  if (ok) st_.KihonSet(1) = static_cast<int16_t>(v);
  else ui_.beep();
  Text4 = QString::number(st_.KihonSet(1));
  return ok;
}

bool KihonForm::leaveBeam(int row) {
  // Row r's height must be at least KihonSet(r + 1), which is the row below, or the foundation
  // height for row 0.
  const int64_t v = boxValue(Text5[static_cast<size_t>(row)]);
  // A height the 16-bit settings cannot hold is refused like one below the
  // floor beneath.
  const bool ok = v >= st_.KihonSet(row + 1) && fits16(v);
  if (ok) {
    st_.KihonSet(row + 2) = static_cast<int16_t>(v);
    // Higher floors are raised to keep heights non-decreasing: setting row 0 to 7000 while floor 2
    // is at 6000 raises floor 2 to 7000.
    for (int f = row + 2; f <= 5; ++f)
      if (st_.KihonSet(f + 1) < st_.KihonSet(f)) st_.KihonSet(f + 1) = st_.KihonSet(f);
  } else {
    ui_.beep();
  }
  showBeams();
  return ok;
}

void KihonForm::leaveFloors(int index) {
  // An index outside the five floor counts is ignored.
  if (index < 0 || index > 4) return;
  comboIndex = index;
  st_.KihonSet(9) = static_cast<int16_t>(index + 1);
  enableRows();
}

void KihonForm::setFolder(const QString& stored) {
  Text6 = stored;
  dirVisible = false;
}

bool KihonForm::commit() {
  // Six spaces count as no name.
  if (Text1.isEmpty() || Text1 == QStringLiteral("      ")) {
    ui_.beep();
    ui_.msgBox(QStringLiteral("ファイル名を6文字以内で入れて下さい。"), mb::Exclamation + mb::OkOnly,
               QStringLiteral("基本設定"));
    return false;
  }
  const QString name = CutNul(Text1);
  if (!acceptPlanName(ui_, name, QStringLiteral("基本設定"))) return false;
  // The plan files go into this folder: an empty or missing one would send
  // them into whatever folder the program happens to run in.
  QString dir = Text6;
  if (!dir.isEmpty() && !dir.endsWith(u'\\')) dir += u'\\';
  if (!folderExists(dir)) {
    ui_.beep();
    ui_.msgBox(QStringLiteral("データ保存場所のフォルダがありません。フォルダを選んで下さい。"),
               mb::Exclamation + mb::OkOnly, QStringLiteral("基本設定"));
    return false;
  }
  st_.DataDir[1] = dir;
  st_.PlanName = name;
  frame_.setLabel2(1, QString::number(st_.ModuleLen));
  frame_.setLabel2(0, st_.PlanName);
  st_.CurFloor = 1;
  close();
  return true;
}

void KihonForm::close() {
  closed_ = true;
  // In stage 99, the menus Fmenu2 and Fmenu3 are enabled only once a plan name is set.
  if (st_.CurStage == 99) {
    const bool chosen = !st_.PlanName.isEmpty();
    frame_.menus.setEnabled(QStringLiteral("Fmenu2"), chosen);
    frame_.menus.setEnabled(QStringLiteral("Fmenu3"), chosen);
  } else {
    st_.EdgeKind = 1;
  }
}

}  // namespace hx
