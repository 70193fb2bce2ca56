#include "app/view3dcmds.h"

#include <QDir>
#include <optional>

#include "app/shell.h"
#include "base/errbox.h"
#include "base/fileio.h"
#include "base/paths.h"
#include "base/seqfile.h"
#include "base/vb.h"
#include "dxf/sceneexport.h"
#include "cgsettings/cgfiles.h"
#include "plan/fileset.h"
#include "plan/planindex.h"
#include "plan/planname.h"
#include "plan/recordfiles.h"

namespace hx {

namespace {

// The file menu's items of an open view.
const char* const kSceneItems[] = {"Fmenu7", "Fmenu6", "Fmenu8", "Fmenu4", "Fmenu5"};

const QString View3dTitle = QStringLiteral("3D-CG作成");

// The plan's folder opened to read plan `name` (a stored folder): the
// index to read, or nothing after the box that says why the plan cannot be
// read. `byIndex`: the plan is to be looked up in the index, which must not
// lie aside either.
std::optional<QString> openPlanToRead(AppState& st, UiPort& ui, const QString& dir, const QString& name, bool byIndex) {
  // The folder is opened as the plan list opens it: what a write cut short
  // left is made whole under its lock, with its usual box (another host's,
  // once the user says it is over), and a file of the plan left aside goes
  // back as the editor's load puts it back. While a note stays, the plan is
  // looked up in the index as it stood before that write; a plan whose
  // drawing it names cannot be read, and the box says why. One that names
  // only its 3D settings is asked about by their read, which follows.
  std::vector<RestoredSet> left;
  if (folderExists(dir)) (void)restorePlanFolderToOpen(dir, name, ui, st.NotesTold, View3dTitle, left);
  const IndexWhileLeft from = indexWhileLeft(dir, left);
  for (const RestoredSet& s : left) {
    if (!withholdsPlan(dir, s, name) && from.lostBy != &s) continue;
    ui.msgBox(withheldText(s, name, QStringLiteral("読み込めませんでした。")), mb::OkOnly | mb::Exclamation, View3dTitle);
    return std::nullopt;
  }
  // The index or the drawing or roof the load reads lying aside where it
  // cannot go back (or with no record of a set) is named, and that box
  // alone says why: the load would refuse the plan after the view opened.
  if (folderExists(dir)) {
    std::vector<QString> names{name + QStringLiteral(".M1"), name + QStringLiteral(".M2")};
    if (byIndex) names.insert(names.begin(), IdxFileName);
    const std::vector<FileAside> aside = filesAside(dir, names);
    if (!aside.empty()) {
      ui.msgBox(filesAsideText(aside, name, QStringLiteral("平面図 %1 は読み込めませんでした。").arg(name),
                               QStringLiteral("読み込んで")),
                mb::OkOnly | mb::Exclamation, View3dTitle);
      return std::nullopt;
    }
  }
  return from.path;
}

}  // namespace

QString view3dStatusLine(const PlanScope& st, int16_t baseHeight) {
  QString s = QStringLiteral("基礎 ") + format(baseHeight, QStringLiteral("#####")) + QStringLiteral("mm");
  for (int f = 1; f <= st.KihonSet(9) && f <= st.RoomCnt.hi(); ++f)
    if (st.RoomCnt(f) > 1)
      s += QStringLiteral("    ") + QString::number(f) + QStringLiteral("階桁高 ") +
           format(st.KihonSet(f + 1), QStringLiteral("######")) + QStringLiteral("mm");
  return s;
}

View3dCommands::View3dCommands(AppState& st, MainFrame& frame, UiPort& ui, View3d& view, SceneOutputs& outputs)
    : st_(st), frame_(frame), ui_(ui), view_(view), outputs_(outputs) {
  // The base height is known once a build has measured it, and may change
  // with each build.
  view_.afterBuild = [this] {
    frame_.Label5.text = view3dStatusLine(st_, st_.CgBaseHeight);
    frame_.notify();
  };
}

bool View3dCommands::readSettings() { return readSceneSettings(st_, ui_); }

void View3dCommands::create() {
  if (st_.CurStage != 99) return;
  // A plan whose drawing or index lies aside, or that a note left alone
  // withholds, is not read: no view opens over it, as from the command line.
  if (!openPlanToRead(st_, ui_, st_.DataDir[1], st_.PlanName, false)) return;
  openView();
}

bool View3dCommands::openView() {
  MenuModel& m = frame_.menus;
  m.setVisible(QStringLiteral("AA"), true);
  for (const char* n : kSceneItems) m.setVisible(QString::fromLatin1(n), true);
  frame_.Label5.visible = true;
  frame_.notify();
  // Settings that cannot be read open no view.
  if (CGget()) return true;
  hideSceneItems();
  return false;
}

void View3dCommands::hideSceneItems() {
  MenuModel& m = frame_.menus;
  m.setVisible(QStringLiteral("AA"), false);
  for (const char* n : kSceneItems) m.setVisible(QString::fromLatin1(n), false);
  frame_.Label5.visible = false;
  frame_.notify();
}

bool View3dCommands::commandLineStart() {
  if (!takeCommandLinePlan(st_, frame_, ui_, st_.CmdLine)) {
    st_.CmdLine.clear();
    applyNoPlanMenus(frame_, true);
    return false;
  }
  // As the menu opens it: a build from the command line shows its status
  // line too.
  if (openView()) return true;
  st_.CmdLine.clear();
  return false;
}

bool View3dCommands::CGget() {
  st_.ViewRestore = 0;
  st_.CurStage = 7;
  if (!readSettings()) {
    st_.CurStage = 99;
    return false;
  }
  // Nothing is built yet in the view that opens.
  frame_.Label5.text.clear();
  view_.CGview();
  MenuModel& m = frame_.menus;
  for (const char* n : {"Fmenu1", "Fmenu2", "Fmenu3", "Fmenu14", "Hmenu3", "Emenu", "Vmenu", "Smenu"})
    m.setEnabled(QString::fromLatin1(n), false);
  m.setVisible(QStringLiteral("AA"), true);
  for (const char* n : kSceneItems) m.setEnabled(QString::fromLatin1(n), true);
  frame_.notify();
  return true;
}

void View3dCommands::closeView() {
  // Refused, as the view's own close is, while a step runs on the view.
  if (view_.busy()) return;
  view_.close();
  st_.CurStage = 99;
  st_.CurCmd = 0;
  MenuModel& m = frame_.menus;
  for (const char* n : {"Fmenu1", "Fmenu14", "Hmenu3", "Smenu"}) m.setEnabled(QString::fromLatin1(n), true);
  // Without a chosen plan neither editing nor the 3D view has anything to open.
  for (const char* n : {"Fmenu2", "Fmenu3"}) m.setEnabled(QString::fromLatin1(n), !st_.PlanName.isEmpty());
  for (const char* n : {"Emenu", "Vmenu"}) m.setEnabled(QString::fromLatin1(n), false);
  hideSceneItems();
  if (!st_.CmdLine.isEmpty() && closeMainWindow) closeMainWindow();
}

void View3dCommands::bind(const std::function<void(const QString&, std::function<void()>)>& setHandler) {
  setHandler(QStringLiteral("Fmenu3"), [this] { create(); });
  setHandler(QStringLiteral("Fmenu4"), [this] { outputs_.SeSave(); });
  setHandler(QStringLiteral("Fmenu5"), [this] { outputs_.SePrint(); });
  setHandler(QStringLiteral("Fmenu6"), [this] { outputs_.CGsave(); });
  setHandler(QStringLiteral("Fmenu7"), [this] { closeView(); });
  setHandler(QStringLiteral("Fmenu8"), [this] { exportDxf(); });
}

void View3dCommands::exportDxf() {
  if (!view_.sceneReady() || !view_.hold().SceneMB) {
    ui_.msgBox(QStringLiteral("この3D表示ではまだＣＧが作成されていません。"), mb::OkOnly | mb::Exclamation,
               QStringLiteral("3D-DXF書き出し"));
    return;
  }
  // The scene's parts are kept while the export runs, and the view is not
  // rebuilt nor closed under it.
  const View3d::LongStep step(view_);
  const std::vector<rm::ConstMeshBuilderRef> scene = view_.hold().SceneMB.pieces();
  dxf::DXFsave(ui_, frame_.CommonDialog1, scene, st_.PlanName, st_.ModuleLen);
}

bool takeCommandLinePlan(AppState& st, MainFrame& frame, UiPort& ui, const QString& cmdLine) {
  const QString text = storedPath(cmdLine);
  QString dir = PathDir(text);
  if (!dir.endsWith(u'\\')) dir += u'\\';
  const QString name = PathFile(text);
  if (const PlanNameFault f = checkPlanName(name); f != PlanNameFault::None) {
    ui.msgBox(planNameMessage(f), mb::OkOnly | mb::Exclamation, View3dTitle);
    return false;
  }
  const std::optional<QString> idxPath = openPlanToRead(st, ui, dir, name, true);
  if (!idxPath) return false;
  // A file that is missing makes the plan one that is not there; one the
  // file layer refuses (no regular file, too long) or cannot read is told
  // as such, naming it.
  const auto missing = [](const VbError& e) { return e.code() == err::FileNotFound || e.code() == err::PathNotFound; };
  bool listed = false;
  const QString idx = hostPath(*idxPath);
  if (runStep(ui, [&] {
        listed = false;
        try {
          for (const IdxEntry& e : idxUsedEntries(readFileBytes(idx, IdxMaxBytes)))
            if (e.planName() == name) listed = true;
        } catch (const VbError& e) {
          if (!missing(e)) throw;
        }
      }) != Step::Done)
    return false;
  bool drawing = false;
  if (listed && runStep(ui, [&] {
                  try {
                    // Opened as the load opens it, and nothing read.
                    const FileSource m1(hostPath(dir + name + QStringLiteral(".M1")), M1MaxBytes);
                    drawing = true;
                  } catch (const VbError& e) {
                    if (!missing(e)) throw;
                  }
                }) != Step::Done)
    return false;
  if (!listed || !drawing) {
    ui.msgBox(QStringLiteral("図面 ") + name + QStringLiteral(" が見つかりません。\n") + cmdLine, mb::OkOnly | mb::Exclamation,
              View3dTitle);
    return false;
  }
  st.DataDir[1] = dir;
  st.PlanName = name;
  frame.setLabel2(0, name);
  st.ReqMode = 0;
  st.CurStep = 0;
  st.CurFloor = 1;
  for (const char* n : kSceneItems) frame.menus.setEnabled(QString::fromLatin1(n), true);
  return true;
}

}  // namespace hx
