/*
 * Keeps the texture settings dialog's path boxes in step with the TexName table. Boxes 0-12 map
 * straight to slots 0-12 and reach the table only on commit. List boxes 13-19 map, through the
 * current entry of their list, to a slot and store into it on every change. load fills the group
 * options and boxes from the tables, builds three fixed lists and two lists from the fitting
 * catalogue, then selects entry 0 of each list that has entries; commit stores TexOn and boxes
 * 0-12 and writes the texture settings file.
 */
#include "cgsettings/formtxset.h"

#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "base/settingswrite.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/texdefault.h"
#include "plan/cgkfile.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"

namespace hx {

namespace {

// The list of each list-based path box: Text1(13) entrance doors, (14-16)
// external kinds, (17) internal fittings, (18) inner walls, (19) floors.
int listOf(int box) {
  switch (box) {
    case 13: return 0;
    case 14: case 15: case 16: return 2;
    case 17: return 1;
    case 18: return 3;
    case 19: return 4;
    default: return -1;
  }
}

// Zero-padded to two places, so 7 becomes "07"; used as the number prefix of the fitting list
// entries.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

bool isStorableTexName(const QString& name) { return name.isEmpty() || isStorablePanelName(name); }

FormTXset::FormTXset(CgSettingsScope& st, UiPort& ui, MainFrame& frame) : st_(st), ui_(ui), frame_(frame) {}

int FormTXset::slotOf(int box) const {
  if (box >= 0 && box <= 12) return box;
  const int list = listOf(box);
  if (list < 0) return -1;
  const int i = current[list];
  if (i < 0) return -1;
  switch (box) {
    case 13: return 93 + i;
    case 17: return 13 + i;
    case 18: return 136 + i;
    case 19: return 152 + i;
    // Each external kind has three boxes (14-16) and three slots from 112: entry 3 in box 15 gives
    // 112 + 9 + 1 = 122, and the last plain entry, 7, ends at 135. Entry 8 ("ｼｬｯﾀｰ") takes
    // 170-172, the top of the table.
    default: return i == 8 ? 170 + (box - 14) : 112 + 3 * i + (box - 14);
  }
}

int FormTXset::previewOf(int box) {
  // For boxes 0-19: 0-6 give 7-13, 12 gives 14, 7-11 give 15-19, and the list boxes take theirs
  // from the table, so box 13 gives 1 and box 19 gives 3.
  if (box <= 6) return box + 7;
  if (box == 12) return 14;
  if (box <= 11) return box + 8;
  static const int lists[7] = {1, 4, 5, 6, 2, 0, 3};
  return lists[box - 13];
}

QString FormTXset::shown(int box) const { return box >= 0 && box < Boxes ? hostPath(text[box]) : QString(); }

void FormTXset::setBox(int box, const QString& name) {
  text[box] = name;
  // A list box stores at once into the slot of its list's entry; with no
  // entry there is no slot, and nothing is stored.
  if (box >= 13) {
    const int slot = slotOf(box);
    if (slot >= 0) st_.TexName(slot) = name;
  }
  if (textChanged) textChanged(box);
}

bool FormTXset::setText(int box, const QString& name) {
  if (box < 0 || box >= Boxes) return false;
  if (!isStorableTexName(name)) {
    ui_.beep();
    return false;
  }
  setBox(box, name);
  return true;
}

void FormTXset::load() {
  closed = false;
  // Only a stored 1 counts as in use; any other value shows the group unticked.
  for (int k = 0; k < Groups; ++k) use[k] = st_.TexOn(k) == 1;
  for (int k = 0; k <= 12; ++k) setBox(k, st_.TexName(k));
  lists[2] = {QStringLiteral("引違戸２枚"), QStringLiteral("引違戸３枚"), QStringLiteral("引違戸４枚"),
              QStringLiteral("ドア"),       QStringLiteral("両開ドア"),   QStringLiteral("フィックス"),
              QStringLiteral("折戸"),       QStringLiteral("片引戸"),     QStringLiteral("ｼｬｯﾀｰ")};
  const QStringList rooms = {QStringLiteral("押入"), QStringLiteral("和室"),   QStringLiteral("洋室"),
                             QStringLiteral("台所"), QStringLiteral("玄関"),   QStringLiteral("広縁"),
                             QStringLiteral("洗面"), QStringLiteral("浴室"),   QStringLiteral("ＷＣ"),
                             QStringLiteral("床の間"), QStringLiteral("廊下"), QStringLiteral("仏間"),
                             QStringLiteral("吹抜"), QStringLiteral("板の間")};
  lists[3] = rooms + QStringList{QStringLiteral("店補"), QStringLiteral("事務所")};
  lists[4] = rooms + QStringList{QStringLiteral("店舗"), QStringLiteral("ﾍﾞﾗﾝﾀﾞ"), QStringLiteral("事務所"),
                                 QStringLiteral("その他")};
  // The fitting lists come from the catalogue, which is never created here:
  // without it they stay empty and their boxes have no slot.
  lists[0].clear();
  lists[1].clear();
  std::array<QString, 102> names;
  bool listed = false;
  runStep(ui_, [&] {
    const QString path = mutgDatPath(st_.AppDir);
    listed = RecordReader(path, TgRecLen, TgFileMaxBytes).recordCount() >= TgNameRecs;
    if (listed) names = readTateguNames(path);
  });
  if (listed) {
    // Internal fittings keep their catalogue numbers; entrance fittings are renumbered from 1, so
    // catalogue record TgInternalLast + 1 is listed as "01". Names are cut to 8 characters.
    for (int n = 1; n <= TgInternalLast; ++n) lists[1].push_back(twoDigits(n) + names[n].left(8));
    for (int n = TgInternalLast + 1; n <= TgFittings; ++n) lists[0].push_back(twoDigits(n - TgInternalLast) + names[n].left(8));
  }
  // Reset before selecting, so a list that stayed empty keeps -1 and its box has no slot.
  current = {-1, -1, -1, -1, -1};
  for (int l = 0; l < Lists; ++l)
    if (!lists[l].isEmpty()) select(l, 0);
}

void FormTXset::select(int list, int i) {
  if (list < 0 || list >= Lists || i < 0 || i >= lists[list].size()) return;
  // Set first: the list-2 case below finds its slots through slotOf, which reads this entry.
  current[list] = i;
  switch (list) {
    case 2:
      for (int h = 0; h < 3; ++h) setBox(14 + h, st_.TexName(slotOf(14 + h)));
      break;
    case 3: setBox(18, st_.TexName(136 + i)); break;
    case 4: setBox(19, st_.TexName(152 + i)); break;
    case 1:
      setBox(17, st_.TexName(13 + i));
      if (outlineChanged) outlineChanged(1);
      break;
    case 0:
      setBox(13, st_.TexName(93 + i));
      if (outlineChanged) outlineChanged(0);
      break;
  }
}

std::vector<TgLine> FormTXset::outline(int list) const {
  if ((list != 0 && list != 1) || current[list] < 0) return {};
  // Back from list entry to catalogue record, the inverse of load's numbering: internal entry i is
  // record i + 1, entrance entry i is record i + TgInternalLast + 1.
  const int n = list == 1 ? current[1] + 1 : current[0] + TgInternalLast + 1;
  std::vector<TgLine> lines;
  runStep(ui_, [&] { lines = readTgOutline(mutgDatPath(st_.AppDir), n); });
  return lines;
}

void FormTXset::browse(int box) {
  if (box < 0 || box >= Boxes) return;
  LeadDlg& d = frame_.LEADDlg1;
  // A box with a name starts the dialog in that picture's folder; an empty one starts in the
  // program folder.
  if (!text[box].isEmpty()) {
    d.InitialDir = PathDir(text[box]);
    d.FileName = text[box];
  } else {
    d.InitialDir = st_.AppDir;
    d.FileName.clear();
  }
  d.DialogTitle = QStringLiteral("テクスチャ画像選択");
  d.Filter = QStringLiteral("Windows BMP(*.bmp)|*.bmp|");
  d.FilterIndex = 0;
  try {
    d.ShowOpen();
  } catch (const VbError& e) {
    if (e.code() == LeadDlgCancel) return;
    ui_.msgBox(QStringLiteral("ｴﾗｰ: '%1' - %2.").arg(e.code()).arg(errMessage(e.code())), mb::OkOnly,
               QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み"));
    return;
  }
  if (d.FileName.isEmpty()) return;
  // A picture the settings file could not name: the box keeps its name.
  if (!setText(box, d.FileName))
    ui_.msgBox(QStringLiteral("このﾌｧｲﾙ名は保存できない文字を含んでいます｡別のﾌｧｲﾙを選んで下さい｡"),
               mb::OkOnly + mb::Exclamation, QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み"));
}

void FormTXset::commit() {
  for (int k = 0; k < Groups; ++k) st_.TexOn(k) = use[k] ? 1 : 0;
  // Only boxes 0-12 are copied here; the list boxes were stored into their slots as they changed.
  for (int k = 0; k <= 12; ++k) st_.TexName(k) = text[k];
  // A failed write is reported, naming the file; the settings stay in
  // memory and the old file as it was.
  const QString file = st_.AppDir + QStringLiteral("Rorevaza.isu");
  runSettingsWrite(ui_, st_.AppDir, {hostPath(file)}, [&] {
    SeqWriter w;
    writeTexSettings(w, st_);
    w.save(FollowedPath::programSettings(file));
  });
  closed = true;
}

void FormTXset::cancel() { closed = true; }

void FormTXset::restoreStandard() {
  ui_.beep();
  if (ui_.msgBox(QStringLiteral("標準設定に戻しますか？"), mb::YesNo | mb::Question | mb::DefaultButton2,
                 QStringLiteral("テクスチャ設定")) != mb::Yes)
    return;
  TexDefault(st_, st_.AppDir);
  // TexDefault leaves TexOn as it is, so every group is switched on here.
  for (int k = 0; k < Groups; ++k) st_.TexOn(k) = 1;
  use.fill(true);
  for (int k = 0; k <= 12; ++k) setBox(k, st_.TexName(k));
  // Each list ends on its first entry with its boxes reloaded from the new table; a list with a
  // single entry ignores the first call, and an empty list ignores both.
  for (int l = 0; l < Lists; ++l) select(l, 1);
  for (int l = 0; l < Lists; ++l) select(l, 0);
}

}  // namespace hx
