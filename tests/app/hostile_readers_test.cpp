// Every reader of a file whose name the user did not pick (a texture or a
// setting named by the program folder or the plan, a part's picture, the
// part picker's previews and its part file, the symbol catalogue) with that
// file as a FIFO, a folder, a dangling link and longer than its bound. Each
// read runs in a child that an alarm ends: a reader that waits fails the
// test instead of stopping it. What is refused is told at most once, naming
// the file; a form the reader takes as a missing file is not told at all.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

#include "app/envsettings.h"
#include "app/placement.h"
#include "app/startup.h"
#include "app/state.h"
#include "base/fileio.h"
#include "base/seqfile.h"
#include "catalogue/picker.h"
#include "catalogue/symfile.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/texdefault.h"
#include "dxf/partpicker.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "plan/tables.h"
#include "stages/cgsymbols/kigopanel.h"
#include "stages/cgsymbols/kigostate.h"
#include "support/app_env.h"
#include "support/hostile_folder.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace hx::test {
namespace {

enum Form { AsFifo, AsFolder, AsDangling, AsTooLong, FormCount };
const char* const kFormNames[FormCount] = {"FIFO", "folder", "dangling link", "over its bound"};

// A part whose box is (0, 0, 0)-(1000, 500, 700).
QByteArray onePart() {
  return "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\n3DFACE\r\n8\r\n0\r\n"
         "10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n1000\r\n21\r\n0\r\n31\r\n0\r\n"
         "12\r\n1000\r\n22\r\n500\r\n32\r\n700\r\n13\r\n0\r\n23\r\n500\r\n33\r\n700\r\n"
         "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

QByteArray bitmap() {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  return bytes;
}

class PickedFile : public DialogBackend {
 public:
  QString file;
  std::optional<QString> fileDialog(const FileDialogRequest&) override { return file; }
  std::optional<uint32_t> colorDialog(uint32_t, bool) override { return {}; }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return {}; }
};

// A program folder that is the plan folder too, holding a plan "P1", and
// the state that reads it; every box is answered and recorded.
struct Folder {
  AppEnv env;
  TempDir& dir = env.dir;
  AppState& st = env.st;
  MainFrame& frame = env.frame;
  RecordingUi ui;
  Folder() {
    resetPanelTables(st);
    st.PlanName = QStringLiteral("P1");
    st.ModuleLen = 1820;
    initCgState(st, st.AppDir);
  }
};

// The part picker's last commit: its file and seven previews.
void committedPart(const Folder& f) {
  // The file, the seven boxes, the part's extent, its size and its faces.
  QByteArray info = f.dir.stored().toLatin1() + "part.dxf\r\n";
  for (const char* v : {"0", "1", "0", "0", "0", "0", "0", "0", "1000", "0", "500", "0", "700", "1000", "500", "700",
                        "1000", "500", "700", "1"})
    info += QByteArray(" ") + v + " \r\n";
  f.dir.write(QStringLiteral("DXFInfo.tmp"), info);
  f.dir.write(QStringLiteral("part.dxf"), onePart());
  for (const char* b : {"DUM.BMP", "DUM0.BMP", "DUM1.BMP", "DUM2.BMP", "DUM3.BMP", "DUM4.BMP", "DUM5.BMP"})
    f.dir.write(QString::fromLatin1(b), bitmap());
}

std::unique_ptr<KigoPanel> kigoPanel(Folder& f, bool& pickerShown) {
  f.st.CurStage = 3;
  f.st.CurFloor = 1;
  f.st.KihonSet(9) = 2;
  KigoPanelHooks hooks;
  hooks.dxf.FormDXF = [&pickerShown] {
    pickerShown = true;
    return false;
  };
  auto p = std::make_unique<KigoPanel>(f.st, f.frame, f.ui, hooks);
  p->formLoad();
  return p;
}

struct Reader {
  const char* name;
  QString file;  // in the folder, host form
  int64_t bound;     // 0: none of its own
  // What a form is told: 0 nothing (taken as missing), 1 one box naming the
  // file, 2 the one box of every bounded file (fileTooLongText); -1 no row.
  int told[FormCount];
  std::function<void(Folder&)> prepare;
  // Reads; true when what was read is as for a missing file (or refused).
  std::function<bool(Folder&)> read;
};

TEST(HostileReaders, NothingWaitsAndEachRefusalIsToldOnceNamingTheFile) {
  // What the settings take from a file they do not read is their own tests'.
  const auto settings = [](Folder& f) {
    (void)readSceneSettings(f.st, f.ui);
    return true;
  };
  const Reader readers[] = {
      {"the program's 3D settings", QStringLiteral("Raziviv.cgs"), SeqFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the plan's 3D settings", QStringLiteral("P1.CGD"), SeqFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the program's textures", QStringLiteral("Rorevaza.isu"), SeqFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the plan's textures", QStringLiteral("P1.CGT"), SeqFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the data folders", QStringLiteral("Zaduzer.isu"), SeqFileMaxBytes, {1, 1, 0, 2}, {},
       [](Folder& f) {
         (void)readZaduzerFile(f.st, f.ui);
         return true;
       }},
      {"the window's placement", QStringLiteral("QZCG.siz"), SeqFileMaxBytes, {1, 1, 0, 1}, {},
       [](Folder& f) { return !readPlacement(f.st.AppDir + QStringLiteral("QZCG.siz"), f.ui).top.has_value(); }},
      {"the data folders in the settings dialog", QStringLiteral("Zaduzer.isu"), SeqFileMaxBytes, {1, 1, 0, 1}, {},
       [](Folder& f) {
         (void)loadEnvSettings(f.st, f.ui);
         return true;
       }},
      {"a default texture", QStringLiteral("CG部品") + hostPath(texDefaultPath(0)), 0, {0, 0, 0, -1}, {},
       [](Folder& f) {
         TexDefault(f.st, f.st.AppDir);
         return f.st.TexName(0) == f.st.AppDir + QStringLiteral("CG部品\\");
       }},
      {"the picture beside a part", QStringLiteral("part.bmp"), PictureMaxBytes, {0, 0, 0, 0},
       [](Folder& f) { f.dir.write(QStringLiteral("part.dxf"), onePart()); },
       [](Folder& f) {
         dxf::DxfPickerState s;
         PickedFile picked;
         picked.file = f.dir.host(QStringLiteral("part.dxf"));
         LeadDlg dialog;
         dialog.setBackend(&picked);
         dxf::FormDXF form(f.st, s, f.ui, dialog);
         QObject window;
         form.window = &window;
         form.load();
         form.DXFFIL();
         return s.WireOn == 1;
       }},
      {"a preview at the picker's showing", QStringLiteral("DUM2.BMP"), PictureMaxBytes, {0, 0, 0, 0}, committedPart,
       [](Folder& f) {
         dxf::DxfPickerState s;
         LeadDlg dialog;
         dxf::FormDXF form(f.st, s, f.ui, dialog);
         form.load();
         return !form.commitEnabled;
       }},
      {"the part's preview in the CG symbol panel", QStringLiteral("DUM0.BMP"), PictureMaxBytes, {0, 0, 0, 0},
       committedPart,
       [](Folder& f) {
         bool picker = false;
         auto panel = kigoPanel(f, picker);
         panel->option3Click(kigotype::Dxf);
         return !picker && panel->Picture1.isNull();
       }},
      {"the last part in the CG symbol panel", QStringLiteral("DXFInfo.tmp"), SeqFileMaxBytes, {0, 0, 0, 0}, {},
       [](Folder& f) {
         bool picker = false;
         auto panel = kigoPanel(f, picker);
         panel->option3Click(kigotype::Dxf);
         return picker && f.st.DxfFile.isEmpty();
       }},
      {"the symbol catalogue", QStringLiteral("MUHDAT.qzk"), RecordFileMaxBytes, {1, 1, 0, 1}, {},
       [](Folder& f) {
         f.st.CurStage = StageDrawing;
         SymbolPicker picker(f.st, f.ui);
         picker.load();
         return picker.List1.isEmpty();
       }},
  };
  for (const Reader& r : readers) {
    for (int form = 0; form < FormCount; ++form) {
      if (r.told[form] < 0 || (form == AsTooLong && r.bound == 0)) continue;
      SCOPED_TRACE(testing::Message() << r.name << ", " << kFormNames[form]);
      Folder f;
      if (r.prepare) r.prepare(f);
      const QString host = f.dir.host(r.file);
      QFile::remove(host);
      switch (form) {
        case AsFifo: fifo(host); break;
        case AsFolder: ASSERT_TRUE(QDir().mkpath(host)); break;
        case AsDangling: link(f.dir.host(QStringLiteral("nothing")), host); break;
        case AsTooLong: {
          put(host, "0\r\n");
          QFile big(host);
          ASSERT_TRUE(big.resize(r.bound + 1));  // sparse: nothing is written
          break;
        }
      }
      const QString tooLong = fileTooLongText(FileTooLong(host, r.bound));
      const ChildRun run = runInChild(30, 4, [&](std::vector<int>& out) {
        out[2] = r.read(f) ? 1 : 0;
        out[0] = int(f.ui.texts.size());
        out[1] = out[3] = 0;
        for (const QString& t : f.ui.texts) {
          out[1] += t.contains(host) ? 1 : 0;
          out[3] += t == tooLong ? 1 : 0;
        }
      });
      if (run.hung || run.crashed) {
        ADD_FAILURE() << (run.hung ? "the read waited" : "the read failed");
        continue;
      }
      EXPECT_EQ(run.out[0], r.told[form] > 0 ? 1 : 0) << "boxes";
      EXPECT_EQ(run.out[1], run.out[0]) << "a box that does not name the file";
      EXPECT_EQ(run.out[2], 1) << "read as something else than a missing file";
      EXPECT_EQ(run.out[3], r.told[form] == 2 ? 1 : 0) << "not the words of every bounded file";
    }
  }
}

}  // namespace
}  // namespace hx::test
