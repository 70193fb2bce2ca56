/*
 * Drives the tool panel of the CG symbol stage by keeping its model in the stage state (FormKigo)
 * and turning clicks and edits into the stage's current command, point kind and step, which the
 * executor then consumes. Option1 picks the command, Option3 picks the panel type, which sets the
 * point kind and the outline points PtX/PtY, and Option2 picks whether heights are shown relative
 * to the floor level. Heights are held as absolute 16-bit values in KigoOpt(1..4); DspText writes
 * them into Text1 and text1LostFocus checks edits back into them. Most handlers end with
 * m().changed() so the window redraws.
 */
#include "stages/cgsymbols/kigopanel.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

#include "base/cp932.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/picturebytes.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/uiport.h"
#include "base/vb.h"
#include "plan/cgkfile.h"
#include "plan/dxfinfo.h"
#include "plan/fileset.h"
#include "platform/mainframe.h"
#include "stages/cgsymbols/kigoinput.h"

namespace hx {

QString kigoLoadTitle() { return QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み"); }
QString kigoBadNameMsg() {
  return QStringLiteral("このﾌｧｲﾙ名は保存できない文字を含んでいます｡別のﾌｧｲﾙを選んで下さい｡");
}

// Chooses the visible texts, mm labels and captions for the type in Option3; Check1 swaps text
// slot 4 for slot 5, so an upright panel shows texts 0-3 and 4, or 0-3 and 5 when checked.
KigoShown kigoShown(const KigoPanelModel& m) {
  KigoShown s;
  const int thick = m.Check1 ? 5 : 4;
  s.mm[2] = true;
  s.width = true;
  s.pictureCaption = QStringLiteral("画像");
  switch (m.Option3) {
    case kigotype::Upright:
      for (int i : {0, 1, 2, 3, thick}) s.text[size_t(i)] = true;
      s.h1 = s.h2 = s.l2 = true;
      for (int i : {0, 1, 3, 4}) s.mm[size_t(i)] = true;
      s.l1Caption = QStringLiteral("Ｌ１"), s.widthCaption = QStringLiteral("幅");
      break;
    case kigotype::Flat:
      for (int i : {2, 3, thick}) s.text[size_t(i)] = true;
      s.l2 = true;
      s.mm[3] = s.mm[4] = true;
      s.l1Caption = QStringLiteral("Ｌ１"), s.widthCaption = QStringLiteral("厚み");
      break;
    case kigotype::Triangle:
      s.text[2] = s.text[3] = true;
      s.l2 = true;
      s.mm[3] = true;
      s.l1Caption = QStringLiteral("Ｌ１"), s.widthCaption = QStringLiteral("厚み");
      break;
    case kigotype::Dxf:
      s.text[2] = true;
      s.width = false;
      s.l1Caption = QStringLiteral("下端"), s.widthCaption = QStringLiteral("幅");
      s.pictureCaption = QStringLiteral("DXF");
      s.picture = 1;
      break;
    case kigotype::ColumnV:
      for (int i : {0, 2, 6}) s.text[size_t(i)] = true;
      s.h1 = true;
      s.mm[0] = s.mm[4] = true;
      s.l1Caption = QStringLiteral("L 1"), s.widthCaption = QStringLiteral("幅");
      s.pictureCaption = QStringLiteral("色");
      s.picture = 2;
      break;
    default:  // 柱横
      for (int i : {2, 3, 6}) s.text[size_t(i)] = true;
      s.l2 = true;
      s.mm[3] = s.mm[4] = true;
      s.l1Caption = QStringLiteral("L 1"), s.widthCaption = QStringLiteral("幅");
      s.pictureCaption = QStringLiteral("色");
      s.picture = 2;
      break;
  }
  return s;
}

namespace {

// While CurCmd holds this value, option1Click calls inputRestore before switching commands.
constexpr int16_t ZoomCommand = 88;

struct ToolCmd {
  int16_t cmd, ptKind;
};
// Tool options 1-3 and 5-7.
ToolCmd toolCommand(int i) {
  switch (i) {
    case 1: return {kigocmd::PanelAreaErase, 2};
    case 2: return {kigocmd::PanelPointErase, 0};
    case 3: return {kigocmd::Dimension, 3};
    case 5: return {kigocmd::PointErase, 0};
    case 6: return {kigocmd::AreaErase, 2};
    case 7: return {kigocmd::FaceCut, 2};
    default: return {-1, 0};
  }
}

}  // namespace

int KigoPanel::floorLevel() const {
  const int f = st_.CurFloor;
  // Floor 1 sits at KihonSet(1) and any other floor adds KihonSet(f), so a base of 500 and
  // KihonSet(3) of 2800 gives a floor 3 level of 3300; the sum is done in 64 bits.
  const int64_t base = st_.KihonSet(1);
  return int(f == 1 ? base : base + st_.KihonSet(f));
}

// Flat and triangle panels take point kind 3, DXF parts and vertical columns take 5, and the rest
// take 1.
int16_t KigoPanel::ptKindOf(int type) const {
  switch (type) {
    case kigotype::Flat:
    case kigotype::Triangle: return 3;
    case kigotype::Dxf:
    case kigotype::ColumnV: return 5;
    default: return 1;
  }
}

void KigoPanel::columnOutline() {
  // The column size in Text1[6] is scaled by 48/ModuleLen, so 300 with ModuleLen 910 gives about
  // 15.8, used for both outline points.
  const float d = single(48 * val(st_.FormKigo.Text1[6]) / st_.ModuleLen);
  st_.PtX(1) = st_.PtY(1) = st_.PtX(2) = st_.PtY(2) = d;
}

void KigoPanel::partOutline() {
  // The part's extent comes from PartBox(6) and (7), and the second point is zeroed.
  st_.PtX(1) = single(st_.PartBox(6));
  st_.PtY(1) = single(st_.PartBox(7));
  st_.PtX(2) = st_.PtY(2) = 0;
}

void KigoPanel::outlineOf(int type) {
  if (type == kigotype::ColumnV) columnOutline();
  else if (type == kigotype::Dxf) partOutline();
}

void KigoPanel::formLoad() {
  st_.UnloadOk = 0;
  st_.PanelNo = 4;
  // The opening state, keeping the window's hooks.
  KigoPanelModel fresh;
  // The window's hooks are moved out before the fresh model replaces the old one, so they survive
  // the reset.
  fresh.onChange = std::move(m().onChange);
  fresh.commitEdit = std::move(m().commitEdit);
  st_.FormKigo = std::move(fresh);
  st_.CrossOn = 1;
  if (hooks_.croff) hooks_.croff();
  st_.CurCmd = 0;
  st_.CurPtKind = 1;
  st_.CurStep = 0;
  const int f = st_.CurFloor;
  // The top is the base plus the next floor's height; tops go into KigoOpt 1-2 and the floor level
  // goes into 3-4.
  const int64_t top = int64_t{st_.KihonSet(1)} + st_.KihonSet(f + 1);
  const int level = floorLevel();
  // A floor whose heights do not fit is not entered by the shell; keep 0 then.
  if (fits16(top) && fits16(level)) {
    st_.KigoOpt(1) = st_.KigoOpt(2) = int16_t(top);
    st_.KigoOpt(3) = st_.KigoOpt(4) = int16_t(level);
  }
  DspText();
  st_.PanelPic = st_.PanelPicWall;
  m().changed();
}

bool KigoPanel::formUnload() {
  // Closing asks through confirmClose unless UnloadOk is 1; a refusal keeps the panel open and
  // PanelNo set.
  if (st_.UnloadOk != 1) {
    if (!confirmClose(ui_, st_.UnloadOk)) return false;
    st_.PanelNo = 0;
  }
  return true;
}

void KigoPanel::KigoInitd() {
  if (!st_.PanelPic.isEmpty()) KigoPicLoad(st_.PanelPic);
}

void KigoPanel::KigoPicLoad(const QString& file) {
  int code = 0;
  QImage img;
  const QString host = hostPath(file);
  // Opened once and decoded from those bytes; a file past the bound is told
  // as too long, not as a picture of the wrong format.
  try {
    // A null decode is reported as code 20009 and a read failure as 20010; either one clears
    // LEAD1.
    if ((img = decodePicture(readFileBytes(host, PictureMaxBytes))).isNull()) code = 20009;
  } catch (const FileTooLong& e) {
    LEAD1 = QImage();
    ui_.msgBox(fileTooLongText(e), mb::Exclamation + mb::OkOnly, kigoLoadTitle());
    return;
  } catch (const VbError&) {
    code = 20010;
  }
  if (code != 0) {
    LEAD1 = QImage();
    ui_.msgBox(pictureLoadErrorText(file, code, hooks_.decodeError ? hooks_.decodeError(code) : QString()), mb::OkOnly,
               kigoLoadTitle());
  } else {
    LEAD1 = img.convertToFormat(QImage::Format_Indexed8);
  }
  m().changed();
}

void KigoPanel::DspText() {
  // In relative mode (Option2 0) the floor level is subtracted, so KigoOpt 3300 on a level of 500
  // shows 2800.
  const int L = m().Option2 == 0 ? floorLevel() : 0;
  for (int k = 1; k <= 4; ++k) m().Text1[size_t(k - 1)] = QString::number(int64_t{st_.KigoOpt(k)} - L);
  m().changed();
}

void KigoPanel::showHeights(const std::array<int, 4>& shown) {
  for (int i = 0; i < 4; ++i) m().Text1[size_t(i)] = QString::number(shown[size_t(i)]);
  // When Option2 was not 0, option2Click's DspText rewrites Text1 from KigoOpt.
  if (m().Option2 != 0) {
    m().Option2 = 0;
    option2Click(0);
  }
  m().changed();
}

void KigoPanel::select(int i) {
  // Reselecting the current option does nothing, so the click handler runs only on a change.
  if (m().Option1 == i) return;
  m().Option1 = i;
  option1Click(i);
}

void KigoPanel::option1Click(int i) {
  m().Option1 = i;
  if (st_.CurCmd == ZoomCommand && hooks_.inputRestore) hooks_.inputRestore();
  if (i == 0) {
    const int16_t k = ptKindOf(m().Option3);
    outlineOf(m().Option3);
    // Point kind and step are reset only when the command actually changes, so a placing input in
    // progress keeps its step.
    if (st_.CurCmd != kigocmd::Panel) {
      if (hooks_.croff) hooks_.croff();
      st_.CurPtKind = k;
      st_.CurCmd = kigocmd::Panel;
      st_.CurStep = 0;
    }
  } else if (i == 8) {
    // A symbol is picked first if none is named, setup runs through the executor as MulpSetup, and
    // placing follows unless the executor has already set MulpPlace.
    if (m().Label3.isEmpty()) label3Click();
    if (hooks_.croff) hooks_.croff();
    st_.CurCmd = kigocmd::MulpSetup;
    if (hooks_.kigoInput) hooks_.kigoInput();
    if (st_.CurCmd != kigocmd::MulpPlace) {
      st_.CurCmd = kigocmd::MulpPlace;
      st_.CurPtKind = 5;
      st_.CurStep = 0;
    }
  } else {
    const ToolCmd t = toolCommand(i);
    if (t.cmd >= 0 && st_.CurCmd != t.cmd) {
      if (hooks_.croff) hooks_.croff();
      st_.CurCmd = t.cmd;
      st_.CurPtKind = t.ptKind;
      st_.CurStep = 0;
    }
  }
  KigoPrompt(st_, frame_);
  m().changed();
}

void KigoPanel::option3Click(int i) {
  if (i < 0 || i > 5) return;
  // The type's focus makes placing the command first.
  select(0);
  m().Option3 = i;
  // Only upright and flat panels can take Check1, so switching to a triangle clears it.
  if (i == kigotype::Triangle && m().Check1) check1Click(false);
  m().Check1Enabled = i == kigotype::Upright || i == kigotype::Flat;
  if (hooks_.croff) hooks_.croff();
  st_.CurPtKind = ptKindOf(i);
  st_.CurStep = 0;
  if (i == kigotype::ColumnV) columnOutline();
  // Upright and flat panels take the clear or wall picture by Check1, a DXF part keeps the current
  // picture, and any other type takes the wall picture.
  if (i == kigotype::Upright || i == kigotype::Flat) st_.PanelPic = m().Check1 ? st_.PanelPicClear : st_.PanelPicWall;
  else if (i != kigotype::Dxf) st_.PanelPic = st_.PanelPicWall;
  // With no stored part the part picker opens; if it still ends with no part, the recursive
  // upright call redraws everything, so this call returns early.
  if (i == kigotype::Dxf) {
    st_.CurPtKind = 5;
    st_.CurStep = 0;
    readDxfInfo();
    if (st_.DxfFile.isEmpty() && hooks_.dxf.FormDXF) hooks_.dxf.FormDXF();
    partOutline();
    if (st_.DxfFile.isEmpty()) {
      // Left without a part: back to the upright panel.
      option3Click(kigotype::Upright);
      return;
    }
    showPart();
  }
  DspText();
  select(0);
  m().changed();
}

void KigoPanel::readDxfInfo() {
  const QString stored = st_.AppDir + QStringLiteral("DXFInfo.tmp");
  // A missing file is no part committed; it is not made here, so a program
  // folder that takes no file is read all the same. A part commit cut short
  // is made whole first.
  (void)restorePlanFolder(st_.AppDir, ui_, st_.NotesTold, PartPickerTitle);
  QByteArray bytes;
  try {
    bytes = readFileBytes(stored, DxfInfoMaxBytes);
  } catch (const VbError&) {
    return;
  }
  // An empty file counts as no part committed.
  if (bytes.isEmpty()) return;
  // A number no box can hold is a damaged file: no part is taken from it.
  const std::optional<DxfInfoHead> head = dxfInfoHead(bytes);
  if (!head) return;
  st_.DxfFile = head->DxfFile;
  // Boxes the file does not reach keep their values.
  for (size_t k = 0; k < head->PartBox.size(); ++k) st_.PartBox(int(k) + 1) = head->PartBox[k];
}

void KigoPanel::showPart() {
  const int turn = int(st_.PartBox(1));
  // PartBox(1) from 0 to 2 chooses DUM0-DUM2, and any other value chooses DUM3.
  const int n = turn >= 0 && turn <= 2 ? turn : 3;
  Picture1 = readPictureFile(st_.AppDir + QStringLiteral("DUM%1.BMP").arg(n));
  m().changed();
}

void KigoPanel::option2Click(int i) {
  // Changing the display mode also returns the panel to the placing command at step 0.
  m().Option2 = i;
  if (hooks_.croff) hooks_.croff();
  st_.CurPtKind = ptKindOf(m().Option3);
  outlineOf(m().Option3);
  st_.CurCmd = kigocmd::Panel;
  st_.CurStep = 0;
  DspText();
  select(0);
  m().changed();
}

void KigoPanel::check1Click(bool checked) {
  m().Check1 = checked;
  // The clear or wall picture is chosen by the check and then reloaded.
  st_.PanelPic = checked ? st_.PanelPicClear : st_.PanelPicWall;
  KigoInitd();
  m().changed();
}

void KigoPanel::check2Click(int i, int value) {
  if (i < 0 || i > 4) return;
  m().Check2[size_t(i)] = value;
  // Any check change selects option 1, the panel area erase.
  select(1);
  m().changed();
}

// Returns false when the value was refused; empty text just restores the display.
bool KigoPanel::text1LostFocus(int i) {
  if (i < 0 || i > 6) return true;
  const QString text = m().Text1[size_t(i)];
  bool keep = true;
  if (text.isEmpty()) {
    DspText();
    return true;
  }
  const double raw = roundEven(val(text));
  // Rounding is half-to-even and the value is clamped at 1e15 before the integer cast; in relative
  // mode the level is added back, so typing 2800 on level 500 stores 3300.
  const int64_t v = int64_t(std::fabs(raw) < 1e15 ? raw : 1e15) + (i <= 3 && m().Option2 == 0 ? floorLevel() : 0);
  auto& K = st_.KigoOpt;
  const int type = m().Option3;
  if (i <= 3) {
    // A height outside 16 bits is refused like one out of order.
    if (!fits16(v)) {
      DspText();
      return false;
    }
    const int16_t h = int16_t(v);
    // An upright panel refuses tops below bottoms and bottoms above tops; for other types raising
    // a bottom lifts the top instead, and for slot 2 only a flat panel does this.
    switch (i) {
      case 0:
        if (h >= K(3)) K(1) = h;
        else keep = false;
        break;
      case 1:
        if (h >= K(4)) K(2) = h;
        else keep = false;
        break;
      case 2:
        if (type == kigotype::Upright) {
          if (h <= K(1)) K(3) = h;
          else keep = false;
        } else {
          if (type == kigotype::Flat && K(1) < h) K(1) = h;
          K(3) = h;
        }
        break;
      default:
        if (type == kigotype::Upright) {
          if (h <= K(2)) K(4) = h;
          else keep = false;
        } else {
          if (K(2) < h) K(2) = h;
          K(4) = h;
        }
        break;
    }
  } else if (i == 4 || i == 5) {
    // Values below 1 reset to 25 in text 4 and to 1 in text 5.
    if (v < 1) {
      m().Text1[size_t(i)] = i == 4 ? QStringLiteral("25") : QStringLiteral("1");
      keep = false;
    }
  }
  DspText();
  return keep;
}

void KigoPanel::text1Change(int i, const QString& text) {
  if (i < 0 || i > 6) return;
  m().Text1[size_t(i)] = text;
  // While a vertical column is being placed, a new size resizes the outline straight away.
  if (i == 6 && !text.isEmpty() && m().Option1 == 0 && m().Option3 == kigotype::ColumnV) {
    if (hooks_.croff) hooks_.croff();
    columnOutline();
    if (hooks_.croff) hooks_.croff();
  }
}

void KigoPanel::label3Click() {
  // Clearing option 8 lets select(8) rerun setup after a new pick even when 8 was already
  // selected.
  if (m().Option1 == 8) m().Option1 = -1;
  m().changed();
  const bool chosen = hooks_.symbolPicker && hooks_.symbolPicker();
  m().changed();
  if (chosen) select(8);
}

void KigoPanel::panelPicPick() {
  LeadDlg& dlg = frame_.LEADDlg1;
  dlg.InitialDir = st_.PanelPic;
  dlg.FileName = st_.PanelPic;
  dlg.Filter = QStringLiteral("Windows BMP(*.bmp)|*.bmp|");
  dlg.DialogTitle = QStringLiteral("テクスチャ画像選択");
  dlg.UIFlags = 0;
  dlg.Flags = 448;
  try {
    dlg.ShowOpen();
    const QString chosen = dlg.FileName;
    // The panel list could not hold this name: refuse it here.
    if (!isStorablePanelName(chosen)) {
      ui_.msgBox(kigoBadNameMsg(), mb::OkOnly + mb::Exclamation, kigoLoadTitle());
      return;
    }
    // The picture is loaded before its name is stored, into the clear or the wall slot as Check1
    // says.
    KigoPicLoad(chosen);
    st_.PanelPic = chosen;
    if (m().Check1) st_.PanelPicClear = chosen;
    else st_.PanelPicWall = chosen;
  } catch (const VbError& e) {
    // Code 20150 returns without a message and leaves the picture as it was.
    if (e.code() == 20150) return;
    ui_.msgBox(QStringLiteral("ｴﾗｰ: '") + QString::number(e.code()) + QStringLiteral("' - ") + errMessage(e.code()) +
                   u'.',
               mb::OkOnly, kigoLoadTitle());
  }
}

void KigoPanel::picture1Click() {
  if (hooks_.croff) hooks_.croff();
  partOutline();
  if (hooks_.dxf.FormDXF) hooks_.dxf.FormDXF();
  // When no part is chosen, the panel falls back to the upright type.
  if (!st_.DxfFile.isEmpty()) showPart();
  else option3Click(kigotype::Upright);
  select(0);
  m().changed();
}

void KigoPanel::picture2Click() {
  CommonDialog& dlg = frame_.CommonDialog1;
  dlg.Flags = 3;
  dlg.Color = int32_t(m().Picture2);
  try {
    dlg.ShowColor();
    // Only the low 24 bits of the chosen colour are kept.
    m().Picture2 = uint32_t(dlg.Color) & 0xFFFFFF;
  } catch (const VbError&) {
    // The colour stays as it was.
  }
  m().changed();
}

}  // namespace hx
