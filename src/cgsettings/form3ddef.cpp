#include "cgsettings/form3ddef.h"

#include "base/errbox.h"
#include "base/paths.h"
#include "base/safewrite.h"
#include "base/seqfile.h"
#include "base/settingswrite.h"
#include "base/uiport.h"
#include "base/unwritable.h"
#include "base/vb.h"
#include "cgsettings/cgfiles.h"
#include "platform/mainframe.h"
#include "plan/fileset.h"
#include "plan/planviews.h"

namespace hx {

namespace {

const QString kTitle = QStringLiteral("３Ｄ－ＣＧ設定");

}  // namespace

Form3Ddef::Form3Ddef(CgSettingsScope& st, UiPort& ui, MainFrame& frame) : st_(st), ui_(ui), frame_(frame) {}

uint32_t Form3Ddef::boxColour(float r, float g, float b) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(roundEven(static_cast<double>(v) * 255), 0.0, 255.0)); };
  return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

void Form3Ddef::fill() {
  const int floors = st_.KihonSet.has(kihon::FloorCount) ? floorCount(st_) : 5;
  for (int i = 0; i < 28; ++i) check[i] = st_.CgSwitch(i);
  for (int i = 0; i < 5; ++i) {
    floorShown[i] = i + 1 <= floors;
    const int rooms = st_.RoomCnt.has(i + 1) ? st_.RoomCnt(i + 1) : 0;
    floorEnabled[i] = rooms >= 2;
  }
  wallView = st_.CgSwitch(13) == 1;
  upToRoof = st_.CgSwitch(15) != 0;
  for (int c = 0; c <= 12; ++c) colour[c] = boxColour(st_.CgColor(c, 0), st_.CgColor(c, 1), st_.CgColor(c, 2));
}

void Form3Ddef::load() {
  fill();
  keepViewShown = st_.ViewRestore == 1;
  keepView = true;
  closed = false;
  frame_.setMsg(QStringLiteral("ＣＧを作成する設定を指定して下さい。"));
}

void Form3Ddef::take() {
  for (int i = 0; i < 28; ++i)
    if (i < 13 || i == 17 || i == 18 || i >= 20) st_.CgSwitch(i) = check[i];
  st_.CgSwitch(13) = wallView ? 1 : 0;
  st_.CgSwitch(14) = wallView ? 0 : 1;
  st_.CgSwitch(15) = upToRoof ? 1 : 0;
  st_.CgSwitch(16) = static_cast<int16_t>(std::clamp<int>(check[16], 0, 10));
  st_.CgSwitch(19) = static_cast<int16_t>(std::clamp<int>(check[19], 0, 10));
  for (int c = 0; c <= 12; ++c) {
    st_.CgColor(c, 0) = static_cast<float>(((colour[c] >> 16) & 0xFF) / 255.0);
    st_.CgColor(c, 1) = static_cast<float>(((colour[c] >> 8) & 0xFF) / 255.0);
    st_.CgColor(c, 2) = static_cast<float>((colour[c] & 0xFF) / 255.0);
  }
}

void Form3Ddef::close() {
  closed = true;
  frame_.setMsg(QString());
}

void Form3Ddef::start() {
  for (int i = st_.TexSize.lo(); i <= st_.TexSize.hi(); ++i) st_.TexSize(i) = 0;
  for (int i = st_.TexLoaded.lo(); i <= st_.TexLoaded.hi(); ++i) st_.TexLoaded(i).clear();
  take();
  if (!keepView) st_.ViewRestore = 0;
  writePlanSettings();
  st_.CurStage = 9;
  close();
}

void Form3Ddef::writePlanSettings() {
  // A failed write is reported; the build still runs on the settings in
  // memory, and the old files stay as they were. The two files are one set:
  // a cut between them would pair new settings with old textures. A plan on
  // read-only media would cost a retry box at every build: a folder that
  // takes no file is told once in the run, naming it, and its files are left.
  const QString dir = st_.DataDir[1];
  const QString plan = dir + st_.PlanName;
  const std::vector<QString> files{plan + QStringLiteral(".CGD"), plan + QStringLiteral(".CGT")};
  auto unsaved = [&](const QString& why) {
    ui_.beep();
    ui_.msgBox(why + QStringLiteral("、３Ｄ－ＣＧ設定は保存せずに使います。"), mb::Information + mb::OkOnly, kTitle);
  };
  // Settings read as they stood before another's unfinished write of them
  // are never written over that write, however it ends.
  if (!st_.PlanSettingsHeld.isEmpty()) return unsaved(st_.PlanSettingsHeld);
  // What a save cut short left is made whole (and told) before this set is
  // written over it. Another host's unfinished write is asked about only
  // when it names these files; one that does not is no reason to hold the
  // set back.
  const RestoredSet* heldBy = nullptr;
  std::vector<RestoredSet> left;
  bool settled = false;
  if (!restorePlanFolderFor(dir, files, ui_, st_.NotesTold, kTitle, &heldBy, left, &settled))
    return unsaved(heldBy ? noteLeftWhy(*heldBy) : QStringLiteral("前回の保存を元に戻せなかったため"));
  // Another host's write of these files, under way since they were read
  // and settled here after the user's はい: they may have been read half
  // moved, and are not written back.
  if (settled) return unsaved(QStringLiteral("このプログラムが読み込んだ後に他で３Ｄ－ＣＧ設定の保存が始まっていたため"));
  // A plan with neither file beside a copy of one left aside (its read took
  // the defaults, looking at no folder's names): the copy may be its
  // settings, and nothing is written over them before the user has looked.
  if (!namePresent(hostPath(files[0])) && !namePresent(hostPath(files[1]))) {
    const std::vector<FileAside> aside = filesAside(dir, {st_.PlanName + QStringLiteral(".CGD"), st_.PlanName + QStringLiteral(".CGT")});
    if (!aside.empty()) {
      ui_.beep();
      ui_.msgBox(filesAsideText(aside, st_.PlanName, QStringLiteral("３Ｄ－ＣＧ設定は保存せずに使います。"),
                                QStringLiteral("開始して")),
                 mb::Exclamation + mb::OkOnly, kTitle);
      return;
    }
  }
  bool unwritable = false;
  SetEnd end;
  // A plan folder that takes no file is told once in the run (below); any
  // other failure names the file, and what stands there if it is no file.
  runSettingsWrite(ui_, dir, {hostPath(files[0]), hostPath(files[1])}, [&] {
    try {
      SeqWriter cgd, cgt;
      writeCgSettings(cgd, st_);
      writeTexSettings(cgt, st_, st_.AppDir);
      // What was there, to tell which settings another restore left.
      const std::vector<SetFile> set{replacing(files[0], cgd.bytes(), CgFileMaxBytes),
                                     replacing(files[1], cgt.bytes(), TexFileMaxBytes)};
      end = writeSetTelling([&] { writeFileSet({{files[0], cgd.bytes()}, {files[1], cgt.bytes()}}); },
                            [&] { return setHolds(set); }, st_.NotesTold, files[0]);
    } catch (const VbError& e) {
      if (!takesNoNewFile(e.code(), dir)) throw;
      unwritable = true;
    }
  });
  if (unwritable)
    tellUnwritableOnce(ui_, st_.UnwritableDirs, dir,
                       QStringLiteral("平面図のフォルダに書き込みできないため、３Ｄ－ＣＧ設定は保存せずに使います。"), kTitle);
  // Whichever way it went, the settings are used as set.
  const QString text = setEndText(end, QStringLiteral("３Ｄ－ＣＧ設定を保存しました"), QStringLiteral("３Ｄ－ＣＧ設定の保存"));
  if (!text.isEmpty()) {
    ui_.beep();
    ui_.msgBox(text + (end.in() ? QString() : QStringLiteral("設定はそのまま使います。")), mb::Exclamation + mb::OkOnly,
               kTitle);
  }
}

void Form3Ddef::cancel() {
  st_.CurStage = 7;
  close();
}

bool Form3Ddef::ask(const QString& text) {
  ui_.beep();
  return ui_.msgBox(text, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle) == mb::Yes;
}

void Form3Ddef::saveSettings() {
  if (!ask(QStringLiteral("設定内容を保存しますか？\r\n※ﾃｸｽﾁｬ設定以外の設定内容を新規作成用に記憶されます。"))) return;
  take();
  // A program folder that takes no file (a read-only install) is told
  // naming the file, with OK alone: a retry would fail as before.
  const QString file = st_.AppDir + QStringLiteral("Raziviv.cgs");
  runSettingsWrite(ui_, st_.AppDir, {hostPath(file)}, [&] {
    SeqWriter w;
    writeCgSettings(w, st_);
    w.save(FollowedPath::programSettings(file));
  });
}

void Form3Ddef::restoreDefaults() {
  if (!ask(QStringLiteral("設定内容を初期値に戻しますか？\r\n※テクスチャ設定は変更されません。"))) return;
  setCgSwitchDefaults(st_);
  setCgColorDefaults(st_);
  fill();
}

void Form3Ddef::pickColour(int i) {
  if (i < 0 || i > 12) return;
  CommonDialog& d = frame_.CommonDialog1;
  const uint32_t rgb = colour[i];
  d.Color = static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  d.Flags = 3;  // start from the given colour, custom colours open
  d.CancelError = true;
  try {
    d.ShowColor();
  } catch (const VbError&) {
    return;  // cancelled or failed: the box keeps its colour
  }
  const uint32_t bgr = static_cast<uint32_t>(d.Color) & 0xFFFFFF;
  colour[i] = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

void Form3Ddef::textures() {
  if (openTextures) openTextures();
}

}  // namespace hx
