// Every reader of a file whose name the user did not pick (a texture or a
// setting named by the program folder or the plan, the plan's files, a
// part's picture, the part picker's previews and its part file, the symbol
// and fittings catalogues, a panel's picture, a texture of the 3D build, a
// 3D-DXF part of the build) with that file as a FIFO, a folder, a dangling
// link, longer than its bound, a link to a file that reports size 0 and
// never ends (/proc/self/pagemap), a file that grows past its bound once
// opened, and a FIFO renamed onto the name once the reader has looked at
// it (the file layer's hook makes each at the exact step). Each read runs
// in a child that an alarm ends: a reader that waits fails the test instead
// of stopping it. What is refused is told at most once, naming the file; a
// form the reader takes as a missing file is not told at all.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <chrono>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/envsettings.h"
#include "app/placement.h"
#include "app/startup.h"
#include "app/state.h"
#include "base/fileio.h"
#include "base/seqfile.h"
#include "canvas/panelpic.h"
#include "dxf/partreader.h"
#include "cgbuild/scene/phases.h"
#include "cgbuild/scene/scenebuild.h"
#include "platform/rm/objects.h"
#include "plan/cgkfile.h"
#include "plan/dxfinfo.h"
#include "plan/planstore.h"
#include "plan/recordfiles.h"
#include "stages/fittings/tgfile.h"
#include "stages/fittings/tgpicker.h"
#include "../cgbuild/cgbuild_fixture.h"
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

enum Form { AsFifo, AsFolder, AsDangling, AsTooLong, AsNeverEnding, AsGrowing, AsSwapped, AsHuge, FormCount };
const char* const kFormNames[FormCount] = {"FIFO",          "folder",         "dangling link",
                                           "over its bound", "never ending",   "growing once opened",
                                           "FIFO put in place once looked at", "2 GiB hole"};
// A file that reports size 0 and gives 256 GiB to anyone who reads it.
const char* const NeverEnding = "/proc/self/pagemap";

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
  // A file that never ends, grows past the bound or is a hole of 2 GiB is
  // told as one over its bound; a FIFO put in place once the reader looked
  // is told at most once.
  int told[AsNeverEnding];
  std::function<void(Folder&)> prepare;
  // Reads; true when what was read is as for a missing file (or refused).
  std::function<bool(Folder&)> read;
};

TEST(HostileReaders, NothingWaitsAndEachRefusalIsToldOnceNamingTheFile) {
  // The plan's load tells what it could not read; the plan's own tests say
  // what it takes from the rest.
  const auto loadPlan = [](Folder& f) {
    (void)PlanLoad(f.st, f.ui, std::chrono::milliseconds(0));
    return true;
  };
  // What the settings take from a file they do not read is their own tests'.
  const auto settings = [](Folder& f) {
    (void)readSceneSettings(f.st, f.ui);
    return true;
  };
  const Reader readers[] = {
      {"the program's 3D settings", QStringLiteral("Raziviv.cgs"), CgFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the plan's 3D settings", QStringLiteral("P1.CGD"), CgFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the program's textures", QStringLiteral("Rorevaza.isu"), TexFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the plan's textures", QStringLiteral("P1.CGT"), TexFileMaxBytes, {1, 1, 0, 2}, {}, settings},
      {"the data folders", QStringLiteral("Zaduzer.isu"), ZaduzerMaxBytes, {1, 1, 0, 2}, {},
       [](Folder& f) {
         (void)readZaduzerFile(f.st, f.ui);
         return true;
       }},
      {"the window's placement", QStringLiteral("QZCG.siz"), PlacementMaxBytes, {1, 1, 0, 2}, {},
       [](Folder& f) { return !readPlacement(f.st.AppDir + QStringLiteral("QZCG.siz"), f.ui).top.has_value(); }},
      {"the data folders in the settings dialog", QStringLiteral("Zaduzer.isu"), ZaduzerMaxBytes, {1, 1, 0, 2}, {},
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
      {"the last part in the CG symbol panel", QStringLiteral("DXFInfo.tmp"), DxfInfoMaxBytes, {0, 0, 0, 0}, {},
       [](Folder& f) {
         bool picker = false;
         auto panel = kigoPanel(f, picker);
         panel->option3Click(kigotype::Dxf);
         return picker && f.st.DxfFile.isEmpty();
       }},
      {"the symbol catalogue", QStringLiteral("MUHDAT.qzk"), RecordFileMaxBytes, {1, 1, 0, 2}, {},
       [](Folder& f) {
         f.st.CurStage = StageDrawing;
         SymbolPicker picker(f.st, f.ui);
         picker.load();
         return picker.List1.isEmpty();
       }},
      {"the fittings catalogue", QStringLiteral("MUTGDAT.qzk"), TgFileMaxBytes, {1, 1, 0, 2}, {},
       [](Folder& f) {
         f.st.CurCmd = 1;
         TateguPicker picker(f.st, f.ui);
         picker.load();
         return picker.List1.isEmpty();
       }},
      {"the plan's drawing", QStringLiteral("P1.M1"), M1MaxBytes, {1, 1, 0, 2}, {}, loadPlan},
      {"the plan's roof", QStringLiteral("P1.M2"), M2MaxBytes, {1, 1, 0, 2}, {}, loadPlan},
      {"the plan's panel list", QStringLiteral("P1.CGK"), CgkMaxBytes, {1, 1, 0, 2}, {}, loadPlan},
      {"a panel's picture on the canvas", QStringLiteral("wall.bmp"), PictureMaxBytes, {0, 0, 0, 0}, {},
       [](Folder& f) { return loadTurnedPicture(f.dir.host(QStringLiteral("wall.bmp")), 1).isNull(); }},
      {"a texture of the 3D build", QStringLiteral("wall.bmp"), PictureMaxBytes, {0, 0, 0, 0}, {},
       [](Folder& f) {
         try {
           (void)rm::TextureLoader().LoadTexture(f.dir.host(QStringLiteral("wall.bmp")));
         } catch (const VbError&) {
           return true;
         }
         return false;
       }},
      {"a 3D-DXF part of the build", QStringLiteral("part.dxf"), dxf::PartMaxBytes, {1, 1, 1, 1}, {},
       [](Folder& f) {
         cg::BuildContext ctx;
         initCgPlan(ctx.plan);
         const float fields[11] = {0, 0, 0, 960, 480, 10, 0, 0, 0, 7, 0};
         for (int k = 1; k <= 10; ++k) ctx.plan.CgPanelTbl(k, 1, 0) = fields[k];
         ctx.plan.CgPanelFile(1, 0) = f.dir.stored() + QStringLiteral("part.dxf");
         ctx.plan.CgPanelCnt(1) = 1;
         ctx.CurFloor = 1;
         cg::DXFbild(ctx);
         // The build's box at its end, as the build shows it.
         const QString told = cg::skippedMessage(ctx.skipped);
         if (!told.isEmpty()) f.ui.msgBox(told, mb::OkOnly | mb::Exclamation, QStringLiteral("3D-CG作成"));
         return ctx.GroupMB->GetFaceCount() == 0;
       }},
  };
  for (const Reader& r : readers) {
    for (int form = 0; form < FormCount; ++form) {
      const int told = form == AsSwapped ? 0 : r.told[form < AsNeverEnding ? form : AsTooLong];
      if (told < 0 || (form >= AsTooLong && form != AsSwapped && r.bound == 0)) continue;
      SCOPED_TRACE(testing::Message() << r.name << ", " << kFormNames[form]);
      Folder f;
      if (r.prepare) r.prepare(f);
      const QString host = f.dir.host(r.file);
      QFile::remove(host);
      // What the hook does once the reader has opened the file and found it
      // a regular file, before it reads.
      std::function<void()> onOpened;
      switch (form) {
        case AsFifo: fifo(host); break;
        case AsFolder: ASSERT_TRUE(QDir().mkpath(host)); break;
        case AsDangling: link(f.dir.host(QStringLiteral("nothing")), host); break;
        case AsNeverEnding: link(QString::fromLatin1(NeverEnding), host); break;
        case AsTooLong:
        case AsGrowing:
        case AsHuge: {
          put(host, "0\r\n");
          QFile big(host);
          // Sparse: nothing is written.
          ASSERT_TRUE(big.resize(form == AsHuge ? int64_t{2} << 30 : form == AsGrowing ? r.bound : r.bound + 1));
          if (form == AsGrowing) onOpened = [host, bound = r.bound] { QFile(host).resize(bound + 4096); };
          break;
        }
        case AsSwapped: {
          put(host, "0\r\n");
          const QString other = f.dir.host(QStringLiteral("fifo-to-swap"));
          fifo(other);
          onOpened = [host, other] { (void)::rename(QFile::encodeName(other).constData(), QFile::encodeName(host).constData()); };
          break;
        }
      }
      const QString tooLong = fileTooLongText(FileTooLong(host, r.bound));
      const ChildRun run = runInChild(60, 5, [&](std::vector<int>& out) {
        out[4] = 0;
        setOpenedForReadingHook([&](const QString& opened) {
          if (!onOpened || QFileInfo(opened).absoluteFilePath() != QFileInfo(host).absoluteFilePath()) return;
          onOpened();
          onOpened = nullptr;
          out[4] = 1;
        });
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
      EXPECT_EQ(run.out[1], run.out[0]) << "a box that does not name the file";
      if (form == AsSwapped || form == AsGrowing) {
        EXPECT_EQ(run.out[4], 1) << "the reader did not read from a file it opened through the file layer";
      }
      if (form == AsSwapped) {
        EXPECT_LE(run.out[0], 1) << "boxes";
        continue;
      }
      EXPECT_EQ(run.out[0], told > 0 ? 1 : 0) << "boxes";
      EXPECT_EQ(run.out[2], 1) << "read as something else than a missing file";
      EXPECT_EQ(run.out[3], told == 2 ? 1 : 0) << "not the words of every bounded file";
    }
  }
}


// A socket bound at a host path (its name stays when it is closed).
void socketAt(const QString& host) {
  const QByteArray name = QFile::encodeName(host);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(size_t(name.size()), sizeof addr.sun_path) << host.toStdString();
  std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  ::close(fd);
  ASSERT_EQ(bound, 0) << host.toStdString();
}

// The kind of what is at a host path, never following a link.
mode_t kindAt(const QString& host) {
  struct stat st {};
  return ::lstat(QFile::encodeName(host).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Every setting start-up reads from the three files, as texts.
QStringList startSettings(const AppState& st) {
  QStringList out{st.DataDir[1], st.DataDir[2]};
  for (int i = 0; i <= 27; ++i) out << QString::number(st.CgSwitch(i));
  for (int i = 0; i <= 12; ++i)
    for (int c = 0; c <= 2; ++c) out << QString::number(double(st.CgColor(i, c)));
  for (int k = 0; k <= 17; ++k) out << QString::number(st.TexOn(k));
  for (int i = 0; i <= 172; ++i) out << st.TexName(i);
  return out;
}

class StartRecorder : public StartupHost {
 public:
  QStringList calls;
  void showMainWindow() override { calls << QStringLiteral("show"); }
  void applyNoPlanMenus(bool hide) override { calls << (hide ? QStringLiteral("menus+hide") : QStringLiteral("menus")); }
  void commandLineStart() override { calls << QStringLiteral("cmdline"); }
};

// A settings file of the program folder that is no regular file is told
// once, naming it, and the start goes on: the window shows, the command
// line's plan is taken, and every setting is what a start without that
// file gives. What is at the name stays there as it was.
TEST(HostileReaders, ASettingsFileThatIsNoFileLeavesTheStartToItsDefaults) {
  const char* const files[] = {"Raziviv.cgs", "Rorevaza.isu", "Zaduzer.isu"};
  enum { Fifo, Folder, Socket };
  const struct {
    const char* name;
    int form;
    mode_t kind;
  } forms[] = {{"FIFO", Fifo, S_IFIFO}, {"folder", Folder, S_IFDIR}, {"socket", Socket, S_IFSOCK}};
  const QString cmdLine = QStringLiteral("SAMPLE");
  for (const char* file : files) {
    for (const auto& form : forms) {
      SCOPED_TRACE(testing::Message() << file << " as a " << form.name);
      TempDir dir;
      const QString host = dir.host(QString::fromLatin1(file));
      // What a start in this folder without the file takes; the folders'
      // file it writes goes again.
      QStringList defaults;
      {
        auto st = std::make_unique<AppState>();
        RecordingUi ui;
        StartRecorder h;
        ASSERT_EQ(runStartup(*st, ui, h, dir.stored(), cmdLine), StartupResult::Ready);
        ASSERT_TRUE(ui.texts.isEmpty()) << ui.texts.join(u'\n').toStdString();
        defaults = startSettings(*st);
        ASSERT_TRUE(QFile::remove(dir.host(QStringLiteral("Zaduzer.isu"))));
      }
      switch (form.form) {
        case Fifo: fifo(host); break;
        case Folder: ASSERT_TRUE(QDir().mkpath(host)); break;
        case Socket: socketAt(host); break;
      }
      const ChildRun run = runInChild(60, 5, [&](std::vector<int>& out) {
        auto st = std::make_unique<AppState>();
        RecordingUi ui;
        StartRecorder h;
        out[0] = runStartup(*st, ui, h, dir.stored(), cmdLine) == StartupResult::Ready ? 1 : 0;
        out[1] = h.calls == QStringList{"show", "menus", "cmdline"} ? 1 : 0;
        out[2] = int(ui.texts.size());
        out[3] = ui.texts.size() == 1 && ui.texts[0] == errBoxText(err::LoadFromFile, host) ? 1 : 0;
        out[4] = startSettings(*st) == defaults ? 1 : 0;
      });
      ASSERT_FALSE(run.hung) << "the start waited";
      ASSERT_FALSE(run.crashed);
      EXPECT_EQ(run.out[0], 1) << "the start did not reach its ready state";
      EXPECT_EQ(run.out[1], 1) << "the window, the menus and the command line's plan";
      EXPECT_EQ(run.out[2], 1) << "boxes";
      EXPECT_EQ(run.out[3], 1) << "not the one box telling it is no regular file, naming it";
      EXPECT_EQ(run.out[4], 1) << "a setting that is not what a start without the file takes";
      EXPECT_EQ(kindAt(host), form.kind) << "what is at the name was changed";
    }
  }
}

}  // namespace
}  // namespace hx::test
