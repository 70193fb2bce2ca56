/*
 * Turns the main window's menu items into actions on AppState and MainFrame. bind ties each
 * control name to a Shell method. A stage switch asks ShellHost to close and open tool panels, and
 * the window then reports back through panelOpened and panelClosed, which set the menu states
 * through ZMset0 and ZMset1. CurStage is the shared state: 99 while no plan is open, 0-4 for the
 * editing stages, and 5-98 refused with a beep. Save-and-end and abort both finish in endEditing,
 * which returns CurStage to 99.
 */
#include "app/shellcmds.h"

#include <QFileInfo>

#include "base/diag.h"
#include "base/paths.h"
#include "base/vb.h"

namespace hx {

// Help menu pages, passed to openPage; because they contain "://", they skip its file check.
const char* const ProductHomePage = "https://korvane.example.org/";
const char* const GraphicsDownloadPage = "https://docs.mesa3d.org/download.html";

namespace {

// Indexed by CurStage. Each panelNo is its stage plus one, so a PanelNo of 0 can stand for no open
// panel.
const StageDef stages[5] = {
    {0, "Fmenu21", 1, "FormHeim"},
    {1, "Fmenu20", 2, "FormHeya"},
    {2, "Fmenu22", 3, "FormTategu"},
    {3, "Fmenu23", 4, "FormKigo"},
    {4, "Fmenu24", 5, "FormYane"},
};

// Latin-1 is enough here because every control name passed in is plain ASCII.
QString L(const char* s) { return QString::fromLatin1(s); }

}  // namespace

// A stage outside 0-4 falls back to entry 0 instead of reading outside the table; for example,
// stageDef(99) gives stage 0's item and panel.
const StageDef& stageDef(int16_t stage) { return stages[stage < 0 || stage > 4 ? 0 : stage]; }

// Disables the plan items while a panel opens and clears both the message line and the prompt
// buffer.
void Shell::ZMset0() {
  MenuModel& m = frame_.menus;
  for (const char* n : {"Fmenu1", "Fmenu2", "Fmenu3", "Fmenu14"}) m.setEnabled(L(n), false);
  frame_.setMsg(QString());
  st_.PromptBuf.clear();
}

// The state once a panel is closed: plan items enabled again, the save and abort items hidden, and
// the Edit and View items disabled until a panel opens.
void Shell::ZMset1() {
  MenuModel& m = frame_.menus;
  for (const char* n : {"Fmenu1", "Fmenu2", "Fmenu3", "Fmenu14"}) m.setEnabled(L(n), true);
  for (const char* n : {"AA", "Fmenu12", "Fmenu13"}) m.setVisible(L(n), false);
  for (const char* n : {"Emenu", "Emenu1", "Emenu2", "Emenu3", "Vmenu", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7"})
    m.setEnabled(L(n), false);
  frame_.setMsg(QString());
  st_.PromptBuf.clear();
}

// ZMset0 runs first and disables Fmenu1, Fmenu2, Fmenu3 and Fmenu14. Only Fmenu2 is enabled again
// afterwards, so the other three stay disabled while any panel is open. Vmenu8 is left unchanged
// for stage 3.
void Shell::panelOpened(int16_t stage) {
  const StageDef& d = stageDef(stage);
  MenuModel& m = frame_.menus;
  if (stage == 4) {
    st_.EdgeKind = 0;
    st_.ReqMode = 0;
  }
  // stageSwitch sets UnloadOk to 1 before it closes a panel; a newly opened panel starts again
  // from 0.
  st_.UnloadOk = 0;
  st_.PanelNo = d.panelNo;
  ZMset0();
  m.setEnabled(L("Fmenu2"), true);
  for (const char* n : {"AA", "Fmenu12", "Fmenu13"}) {
    m.setVisible(L(n), true);
    m.setEnabled(L(n), true);
  }
  for (const char* n : {"Vmenu", "Vmenu2", "Vmenu3", "Vmenu6", "Vmenu7"}) m.setEnabled(L(n), true);
  if (stage == 0 || stage == 3)
    for (const char* n : {"Emenu", "Emenu1", "Emenu2", "Emenu3"}) m.setEnabled(L(n), true);
  if (stage == 3) m.setEnabled(L("Fmenu3"), false);
  if (stage == 0 || stage == 1 || stage == 2) m.setEnabled(L("Vmenu8"), true);
  if (stage == 4) m.setEnabled(L("Vmenu8"), false);
  m.setChecked(L(d.item), true);
}

// Unchecks the item of the stage passed in, so the caller must give the stage whose panel closed.
void Shell::panelClosed(int16_t stage) {
  st_.PanelNo = 0;
  frame_.menus.setChecked(L(stageDef(stage).item), false);
  ZMset1();
}

// Returns null when the hook is unset and notes the fault on every call; each caller checks for
// null before use.
const StageTable* Shell::stages() const {
  if (!hooks_.stages) diag::noteMissingHook("ShellHooks::stages");
  return hooks_.stages;
}

// HeimDsp, when set, draws everything including Label2(5). Without it, only the floor status is
// written, and a floor with no FloorArea entry shows an area of 0.
void Shell::redraw() {
  if (hooks_.HeimDsp) {
    hooks_.HeimDsp();
    return;
  }
  const int16_t f = st_.CurFloor;
  const float area = st_.FloorArea.has(f) ? st_.FloorArea(f) : 0.0f;
  frame_.setLabel2(5, floorStatusText(f, area));
}

// Stages 5-98 refuse any switch with a beep, and switching to the current stage does nothing.
// Leaving an editing stage closes its panel, while leaving 99 opens the plan first. CurStage is
// set before enter, so the stage table already sees the new stage; its panel is opened only after
// showStageFields.
void Shell::stageSwitch(int16_t stage) {
  if (st_.CurStage >= 5 && st_.CurStage <= 98) {
    ui_.beep();
    return;
  }
  if (st_.CurStage == stage) return;
  st_.UnloadOk = 1;
  if (isEditStage(st_.CurStage)) {
    host_.closePanel();
  } else if (st_.CurStage == 99) {
    if (hooks_.PlanStart) {
      // A plan that could not be opened is not edited.
      if (!hooks_.PlanStart()) return;
    } else {
      // The fallback does only what PlanStart would do last: it opens the canvas and puts the
      // stage, floor 1 and step back to their start values, with no plan load.
      diag::noteMissingHook("ShellHooks::PlanStart");
      host_.openCanvas();
      st_.CurStage = 0;
      st_.CurFloor = 1;
      st_.CurStep = 0;
      st_.PtY(2) = 0;
    }
  }
  st_.CurStage = stage;
  if (stages()) stages()->enter(stage);
  frame_.showStageFields(true);
  host_.openPanel(stage);
  if (stages()) stages()->afterPanelShown(stage);
  redraw();
}

// Any canvas input still in progress is ended before the dialog opens, and CurStep returns to 0.
void Shell::choosePlan() {
  if (hooks_.Croff) hooks_.Croff();
  st_.CurStep = 0;
  host_.showPlanFileDialog();
}

void Shell::planChoiceClosed() {
  // Applies only while no plan is open; during editing, the panel states set by panelOpened stay
  // in force.
  if (st_.CurStage != 99) return;
  // Without a chosen plan neither editing nor the 3D view has anything to open.
  const bool chosen = !st_.PlanName.isEmpty();
  frame_.menus.setEnabled(L("Fmenu2"), chosen);
  frame_.menus.setEnabled(L("Fmenu3"), chosen);
}

// PanelNo and SakuzShown decide whether the panel and canvas are closed, then both are zeroed.
// CurStage goes back to 99 and the zoom back to 1.
void Shell::endEditing() {
  st_.UnloadOk = 1;
  if (st_.PanelNo != 0) host_.closePanel();
  if (st_.SakuzShown != 0) host_.closeCanvas();
  frame_.showStageFields(false);
  st_.PanelNo = 0;
  st_.SakuzShown = 0;
  st_.CurStage = 99;
  st_.ZoomState = 1.0f;
}

void Shell::saveAndEnd() {
  // The text is rebuilt on each pass, so a folder or name changed in the basic settings dialog
  // after "No" appears in the next question. Only "Yes" goes on to save; "Cancel" or any other
  // answer returns with nothing changed.
  for (;;) {
    // The folder in the host's form, as the dialogs show it.
    const QString text = QStringLiteral("保存場所   ") + hostPath(st_.DataDir[1]) + QStringLiteral("\r\n") +
                         QStringLiteral("ファイル名 ") + st_.PlanName + QStringLiteral("\r\n") +
                         QStringLiteral("このまま保存する場合は「はい」変更する場合は「いいえ」。");
    ui_.beep();
    const int a = ui_.msgBox(text, mb::YesNoCancel, QStringLiteral("平面図") + QStringLiteral("保存確認"));
    if (a == mb::No) {
      host_.showKihonDialog();
      continue;
    }
    if (a != mb::Yes) return;
    break;
  }
  st_.UnloadOk = 1;
  // ReqMode is 100 only for the time of the save; a failed save puts both flags back to 0.
  st_.ReqMode = 100;
  if (!hooks_.PlanSave) diag::noteMissingHook("ShellHooks::PlanSave");
  const bool saved = hooks_.PlanSave ? hooks_.PlanSave() : false;
  if (!saved) {
    // The save has told the user what failed; the plan stays open so that
    // nothing is lost and the user can try again or choose another folder.
    st_.UnloadOk = 0;
    st_.ReqMode = 0;
    return;
  }
  endEditing();
}

void Shell::abortEditing() {
  ui_.beep();
  if (ui_.msgBox(QStringLiteral("作図内容を保存せず終了してよろしいですか？"), mb::YesNo,
                 QStringLiteral("平面図作成")) != mb::Yes)
    return;
  endEditing();
  // CurCmd is cleared only after a confirmed abort; a refused one leaves editing exactly as it
  // was.
  st_.CurCmd = 0;
}

// The command reaches the stage table's input(0) through CurCmd, so CurCmd holds `cmd` only during
// that call and the previous command is restored after the redraw.
void Shell::editCommand(int16_t cmd) {
  const int16_t keep = st_.CurCmd;
  st_.CurCmd = cmd;
  if (stages()) stages()->input(0);
  redraw();
  st_.CurCmd = keep;
  ui_.beep();
}

// Sums are taken in 64 bits and checked beforehand by kigoHeightsFit, so to16 sees only fitting
// values. In every branch `bottom` equals `base`, so the last two shown heights are always 0. For
// example, going up to f=2 with KihonSet(1)=500, (2)=2800 and (3)=2700 gives top 5500, bottom and
// base 3300, and shows {2200, 2200, 0, 0}.
void Shell::kigoHeightsForFloor(int f, bool up) {
  const auto K = [this](int i) { return static_cast<int64_t>(st_.KihonSet(i)); };
  int64_t top, bottom, base;
  if (up) {
    top = K(f) + K(f + 1);
    bottom = K(1) + K(f);
    base = K(f) + K(1);
  } else {
    top = K(1) + K(f + 1);
    bottom = f == 1 ? K(1) : K(1) + K(f);
    base = f == 1 ? K(1) : K(f) + K(1);
  }
  st_.KigoOpt(1) = st_.KigoOpt(2) = to16(top);
  st_.KigoOpt(3) = st_.KigoOpt(4) = to16(bottom);
  if (hooks_.kigoShowHeights) {
    std::array<int, 4> shown{};
    for (int i = 0; i < 4; ++i) shown[static_cast<size_t>(i)] = static_cast<int>(st_.KigoOpt(i + 1) - base);
    hooks_.kigoShowHeights(shown);
  }
}

namespace {

// The CG symbol stage keeps panel heights in 16-bit items: a floor whose
// heights do not fit is not entered, rather than giving panels wrong heights.
bool kigoHeightsFit(const AppState& st, int f, bool up) {
  // These formulas must stay the same as those in kigoHeightsForFloor; otherwise a floor could
  // pass this check and still overflow there.
  const auto K = [&st](int i) { return static_cast<int64_t>(st.KihonSet(i)); };
  const int64_t top = up ? K(f) + K(f + 1) : K(1) + K(f + 1);
  const int64_t bottom = up ? K(1) + K(f) : (f == 1 ? K(1) : K(1) + K(f));
  return fits16(top) && fits16(bottom);
}

}  // namespace

void Shell::floorUp() {
  // The top floor is bounded by KihonSet(9); at that floor the item does nothing.
  if (st_.CurFloor < st_.KihonSet(9)) moveFloor(true);
}

void Shell::floorDown() {
  // Floor 1 is the lowest, so from floor 1 the item does nothing.
  if (st_.CurFloor >= 2) moveFloor(false);
}

void Shell::moveFloor(bool up) {
  const int f = st_.CurFloor + (up ? 1 : -1);
  // The check runs before CurFloor changes, so a refused move leaves the floor and the panel
  // heights as they were.
  if (st_.CurStage == 3 && !kigoHeightsFit(st_, f, up)) {
    ui_.beep();
    ui_.msgBox(QStringLiteral("桁高の合計が32767mmを超えるため、この階へは移動できません。"), mb::Exclamation,
               QStringLiteral("ＣＧ記号入力"));
    return;
  }
  st_.CurFloor = static_cast<int16_t>(f);
  redraw();
  if (st_.CurStage == 3) kigoHeightsForFloor(f, up);
  // The eave height box receives KihonSet(f+1) through the "####0" pattern, as a whole number
  // without padding.
  if (st_.CurStage == 4 && hooks_.yaneShowEaveHeight)
    hooks_.yaneShowEaveHeight(format(st_.KihonSet(f + 1), QStringLiteral("####0")));
}

void Shell::overlayAbove() {
  // CurFloor is moved only for the call, so KaiDsp draws the neighbouring floor over the canvas;
  // the current floor is then restored. At the top floor nothing is drawn.
  const int16_t keep = st_.CurFloor;
  if (st_.CurFloor < st_.KihonSet(9)) {
    st_.CurFloor = static_cast<int16_t>(st_.CurFloor + 1);
    if (hooks_.KaiDsp) hooks_.KaiDsp();
  }
  st_.CurFloor = keep;
}

void Shell::overlayBelow() {
  const int16_t keep = st_.CurFloor;
  if (st_.CurFloor > 1) {
    st_.CurFloor = static_cast<int16_t>(st_.CurFloor - 1);
    if (hooks_.KaiDsp) hooks_.KaiDsp();
  }
  st_.CurFloor = keep;
}

void Shell::roofOverlay() {
  // Works only in stages 0-3 and only when YaneDsp is set; otherwise the item does nothing.
  if (st_.CurStage >= 0 && st_.CurStage <= 3 && hooks_.YaneDsp) hooks_.YaneDsp();
}

void Shell::environmentSettings() { host_.showEnvDialog(); }

void Shell::textureSettings() {
  if (hooks_.FormTXset) hooks_.FormTXset();
}

// FormTsaku reads its kind from CurStage, so CurStage is set to `kind` for the call and restored
// afterwards.
void Shell::textureConversion(int16_t kind) {
  const int16_t keep = st_.CurStage;
  st_.CurStage = kind;
  if (hooks_.FormTsaku) hooks_.FormTsaku();
  st_.CurStage = keep;
}

void Shell::startViewer() {
  // Paths are built in stored form with backslashes and converted by hostPath only where the host
  // needs them.
  const QString dir = st_.AppDir + QStringLiteral("XFile\\");
  const QString exe = dir + QStringLiteral("QZXview.exe");
  // The build ships no viewer: a missing one, or one that cannot run here,
  // is said plainly instead of the item doing nothing.
  const bool there = FileCheck(exe) != 0;
  // One box covers both failures; its line saying the file is missing is added only when FileCheck
  // did not find the file.
  if (there && host_.startProgram(hostPath(exe), hostPath(dir))) return;
  ui_.beep();
  ui_.msgBox(QStringLiteral("Ｘファイルビューワを起動できません。") +
                 (there ? QString() : QStringLiteral("ファイルがありません。")) + QStringLiteral("\r\n") +
                 hostPath(exe),
             mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
}

// A page the desktop opens; when it cannot (a missing page, no program to
// show it), the user is told instead of nothing happening.
void Shell::openPage(const QString& urlOrHostPath) {
  // A string containing "://" is treated as an address and is not checked; any other string must
  // name an existing regular file.
  const bool missing = !urlOrHostPath.contains(QStringLiteral("://")) && !QFileInfo(urlOrHostPath).isFile();
  // The opener's answer comes from the event loop, perhaps while a step
  // runs: its box waits for the step.
  auto cannotShow = [&ui = ui_, urlOrHostPath](const QString& why) {
    ui.afterStep([&ui, urlOrHostPath, why] {
      ui.beep();
      ui.msgBox(QStringLiteral("表示できません。") + why + QStringLiteral("\r\n") + urlOrHostPath,
                mb::Exclamation + mb::OkOnly, QStringLiteral("Korvane"));
    });
  };
  if (missing) {
    cannotShow(QStringLiteral("ファイルがありません。"));
    return;
  }
  // cannotShow is copied into the callback because the callback may run long after this call; the
  // frame is reached through the Shell's own reference.
  host_.openDocument(urlOrHostPath, [cannotShow, &frame = frame_](ShellHost::OpenFailure why) {
    switch (why) {
      case ShellHost::OpenFailure::NotStarted:
        cannotShow(QStringLiteral("表示するプログラム（xdg-open）を起動できませんでした。"));
        break;
      case ShellHost::OpenFailure::NoProgram:
        cannotShow(QStringLiteral("表示するプログラムが見つかりません（xdg-open）。"));
        break;
      case ShellHost::OpenFailure::ActionFailed:
        cannotShow(QStringLiteral("表示するプログラムがページを開けませんでした（xdg-open）。"));
        break;
      case ShellHost::OpenFailure::ViewerFailed:
        // Most likely the page was shown: no box, only a word of it.
        frame.setMsg(QStringLiteral("ページを表示したプログラムがエラーで終了しました（xdg-open）。"));
        break;
    }
  });
}

// The help file is built in stored form and converted to host form, so openPage checks a host
// path.
void Shell::helpPage() { openPage(hostPath(st_.AppDir + QStringLiteral("help\\knv.html"))); }
void Shell::productPage() { openPage(L(ProductHomePage)); }
void Shell::graphicsPage() { openPage(L(GraphicsDownloadPage)); }
void Shell::aboutBox() { host_.showAboutBox(); }

void Shell::bind(const std::function<void(const QString&, std::function<void()>)>& set) {
  set(L("Fmenu1"), [this] { choosePlan(); });
  // `s` is captured by copy, so each of the five stage items switches to its own stage.
  for (int16_t s = 0; s <= 4; ++s) set(L(stageDef(s).item), [this, s] { stageSwitch(s); });
  set(L("Fmenu12"), [this] { saveAndEnd(); });
  set(L("Fmenu13"), [this] { abortEditing(); });
  set(L("Emenu1"), [this] { editCommand(45); });
  set(L("Emenu2"), [this] { editCommand(44); });
  set(L("Emenu3"), [this] { editCommand(43); });
  set(L("Vmenu2"), [this] { floorUp(); });
  set(L("Vmenu3"), [this] { floorDown(); });
  set(L("Vmenu6"), [this] { overlayAbove(); });
  set(L("Vmenu7"), [this] { overlayBelow(); });
  set(L("Vmenu8"), [this] { roofOverlay(); });
  set(L("Smenu1"), [this] { environmentSettings(); });
  set(L("Smenu2"), [this] { textureSettings(); });
  set(L("Tmenu1"), [this] { textureConversion(0); });
  set(L("Tmenu2"), [this] { textureConversion(1); });
  set(L("Tmenu3"), [this] { startViewer(); });
  set(L("Hmenu1"), [this] { helpPage(); });
  set(L("Hmenu3"), [this] { productPage(); });
  set(L("Hmenu4"), [this] { graphicsPage(); });
  set(L("Hmenu2"), [this] { aboutBox(); });
}

}  // namespace hx
