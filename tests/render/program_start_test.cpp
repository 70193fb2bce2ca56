// The program started with a plan on its command line, as main() starts it,
// on a real X server: in-process through Program (the settings dialog
// answered as a user answers it, the build behind the progress window, the
// navigation panel, the bitmap, print and X-file outputs through the menus,
// "閉じる" ending the program), and the built program itself as a separate
// process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "app/startup.h"
#include "app/state.h"
#include "app/ui/mainwindow.h"
#include "app/ui/program.h"
#include "app/view3dcmds.h"
#include "base/paths.h"
#include "cgsettings/ui/form3ddefdialog.h"
#include "platform/rm/offscreen.h"
#include "platform/rm/xtexname.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "view3d/ui/view3dforms.h"
#include "view3d/ui/view3dwindows.h"
#include "view3d/view3d.h"
#include "view3d/view3d_fixture.h"

namespace hx {
namespace {

// Lets events run until `done` holds; the limit only guards against a hang.
bool waitFor(const std::function<bool()>& done) { return test::runUntil(done); }

// The plan the program is started with: the sample house the build ships as
// "SAMPLE", copied with its index and scene settings into the plan folder
// `dataDir` (host form).
void copyShippedSample(const QString& dataDir) {
  const QDir shipped(QStringLiteral(HALVEX_BUILD_APPDIR "/DATA3"));
  const QStringList files = shipped.entryList({QStringLiteral("SAMPLE.*"), QStringLiteral("MPLNDAT.IDX")}, QDir::Files);
  ASSERT_GE(files.size(), 4) << "the build ships the sample house";
  for (const QString& f : files) ASSERT_TRUE(QFile::copy(shipped.filePath(f), dataDir + u'/' + f)) << f.toStdString();
}

// A program folder of the test's own, laid out as the build lays out its
// folder: the shipped data, the texture library, the empty folders, and the
// sample plan in "DATA3".
struct ProgramFolder {
  test::TempDir dir;
  ProgramFolder() {
    const QString built = QStringLiteral(HALVEX_BUILD_APPDIR);
    QStringList files;
    for (const QString& f : shippedDataFiles()) files << hostPath(f);
    QDirIterator it(built + QStringLiteral("/CG部品"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(built).relativeFilePath(it.next());
    for (const QString& f : files) {
      QDir().mkpath(QFileInfo(dir.host(f)).absolutePath());
      EXPECT_TRUE(QFile::copy(built + u'/' + f, dir.host(f))) << f.toStdString();
    }
    for (const char* sub : {"DATA3", "BMP", "XFile"}) QDir().mkpath(dir.host(QString::fromLatin1(sub)));
    copyShippedSample(dir.host(QStringLiteral("DATA3")));
  }
  QString planFolder() const { return dir.host(QStringLiteral("DATA3")); }
  // The command line naming a plan of "DATA3".
  QString commandLine(const char* plan) const { return planFolder() + u'/' + QLatin1String(plan); }
  // The plan folder's files with a digest of their bytes.
  std::map<QString, QByteArray> planFiles() const {
    std::map<QString, QByteArray> out;
    for (const QString& f : QDir(planFolder()).entryList(QDir::Files | QDir::Hidden)) {
      QFile file(planFolder() + u'/' + f);
      out[f] = file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1) : "?";
    }
    return out;
  }
  // Since `before`, only the plan's CG settings may have been written; every
  // other file keeps its bytes and none came.
  void expectOnlyPlanSettingsWritten(const std::map<QString, QByteArray>& before) const {
    auto settings = [](const QString& name) { return name == u"SAMPLE.CGD" || name == u"SAMPLE.CGT"; };
    const auto now = planFiles();
    for (const auto& [name, digest] : before) {
      if (settings(name)) continue;
      EXPECT_EQ(now.count(name) ? now.at(name) : "gone", digest) << name.toStdString();
    }
    for (const auto& [name, digest] : now) EXPECT_TRUE(before.count(name) || settings(name)) << name.toStdString();
  }
};

// The user in front of the screen: answers the modal windows the program
// opens and notes what it saw of the progress window.
class User : public QObject {
 public:
  int settingsDialogs = 0;
  QStringList boxes;  // "title|text" of every message box, answered OK
  bool progressShown = false;
  QString progressCaption;
  int progressMaximum = 0;

  User() {
    qApp->installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, [this] { answer(); });
    poll_.start(20);
  }
  ~User() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (auto* bild = dynamic_cast<FormBild*>(o)) {
      if (e->type() == QEvent::Show) progressShown = true;
      // What the window showed last, just before the build ends.
      if (e->type() == QEvent::Hide) {
        if (auto* l = bild->findChild<QLabel*>(QStringLiteral("Label1"))) progressCaption = l->text();
        if (auto* b = bild->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))) progressMaximum = b->maximum();
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  static void press(QWidget* w, const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  void answer() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (dynamic_cast<Form3DdefDialog*>(w)) {
      ++settingsDialogs;
      press(w, "Command1");  // "開　　始"
    } else if (dynamic_cast<FormXsv*>(w)) {
      auto* text = w->findChild<QCheckBox*>(QStringLiteral("Check1"));
      ASSERT_NE(text, nullptr);
      text->setChecked(true);  // "テキスト形式で保存する"
      press(w, "Command1");    // "保　存"
    } else if (dynamic_cast<FormPrint*>(w)) {
      press(w, "Command1");  // "印   刷"
      press(w, "Command4");  // "閉 じ る"
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      boxes << box->windowTitle() + u'|' + box->text();
      box->buttons().first()->click();
    } else {
      ADD_FAILURE() << "an unexpected window: " << w->objectName().toStdString();
      w->close();
    }
  }
  QTimer poll_;
};

struct ProgramStart : testing::Test {
  std::unique_ptr<ProgramFolder> folder;
  std::unique_ptr<User> user;
  std::unique_ptr<Program> program;
  test::ScriptedFiles files;
  QString workDir = QDir::currentPath();  // the program's exit moves into its folder

  void SetUp() override {
    if (!rm::openGlAvailable()) GTEST_SKIP() << "no OpenGL here";
    folder = std::make_unique<ProgramFolder>();
    user = std::make_unique<User>();
    program = std::make_unique<Program>();
    // The window system's file dialogs answer from the script.
    program->frame().CommonDialog1.setBackend(&files);
    program->frame().LEADDlg1.setBackend(&files);
  }
  void TearDown() override {
    program.reset();
    user.reset();
    QDir::setCurrent(workDir);
  }
  QImage picture() {
    Form3d* f3 = program->view3dWindows().form3d();
    return f3 ? f3->grabDisplayed() : QImage();
  }
};

// The share of a picture's pixels that are not the background colour.
double houseShare(const QImage& img, const AppState& st) {
  if (img.isNull()) return 0;
  const int bg[3] = {int(st.CgColor(7, 0) * 255 + 0.5), int(st.CgColor(7, 1) * 255 + 0.5), int(st.CgColor(7, 2) * 255 + 0.5)};
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      n += std::abs(qRed(p) - bg[0]) > 3 || std::abs(qGreen(p) - bg[1]) > 3 || std::abs(qBlue(p) - bg[2]) > 3;
    }
  return double(n) / (img.width() * img.height());
}

unsigned xFileFaces(const QString& file) {
  Assimp::Importer importer;
  const aiScene* sc = importer.ReadFile(file.toStdString(), 0);
  EXPECT_TRUE(sc) << importer.GetErrorString();
  unsigned faces = 0;
  for (unsigned i = 0; sc && i < sc->mNumMeshes; ++i) faces += sc->mMeshes[i]->mNumFaces;
  return faces;
}

TEST_F(ProgramStart, SampleHouseFromTheCommandLineUntilClose) {
  AppState& st = program->state();
  MainWindow& window = program->window();
  View3d& view = program->view3d();
  const auto planBefore = folder->planFiles();

  // Start-up opens the view, asks for the settings and builds before it returns.
  ASSERT_EQ(program->start(folder->dir.stored(), folder->commandLine("SAMPLE")), StartupResult::Ready);
  EXPECT_TRUE(user->boxes.isEmpty()) << user->boxes.join(u'\n').toStdString();
  EXPECT_EQ(user->settingsDialogs, 1);
  EXPECT_TRUE(user->progressShown);
  EXPECT_FALSE(user->progressCaption.isEmpty());
  EXPECT_GT(user->progressMaximum, 0);
  EXPECT_EQ(st.PlanName, QStringLiteral("SAMPLE"));
  EXPECT_EQ(st.CurStage, 7);
  ASSERT_TRUE(view.sceneReady());
  EXPECT_TRUE(window.isVisible());
  Form3d* f3 = program->view3dWindows().form3d();
  Form3dmenu* panel = program->view3dWindows().panel();
  ASSERT_TRUE(f3 && panel);
  ASSERT_TRUE(waitFor([&] { return f3->isVisible() && panel->isVisible() && !picture().isNull(); }));
  // The house fills a good part of the window, not just the background.
  EXPECT_GT(houseShare(picture(), st), 0.02);

  // Every motion button moves the picture until its pad's stop.
  struct Pad {
    std::vector<int> buttons;
    int stop;
  } const pads[] = {{{2, 3, 4, 5, 12, 16, 17, 18}, 13}, {{6, 7, 8, 9}, 14}, {{10, 11}, 15}};
  for (const Pad& pad : pads)
    for (int b : pad.buttons) {
      SCOPED_TRACE(testing::Message() << "Command" << b);
      QPushButton* button = panel->button(b);
      ASSERT_TRUE(button && button->isVisible());
      const QImage before = picture();
      button->click();
      EXPECT_NE(view.AnimMode(), 0);
      EXPECT_TRUE(waitFor([&] { return picture() != before; }));
      panel->button(pad.stop)->click();
      EXPECT_EQ(view.AnimMode(), 0);
      EXPECT_FALSE(view.dx().timerOn());
      // Held still: past the motion timer's next slots nothing changes.
      const QImage held = picture();
      const int64_t ticks = view.dx().timerTicks();
      test::runPastTimersOf(100);
      EXPECT_EQ(view.dx().timerTicks(), ticks);
      EXPECT_EQ(picture(), held);
    }

  // "シーンの保存": the window's picture as a 24-bit bitmap.
  test::TempDir out;
  files.files.push_back(out.host(QStringLiteral("house.bmp")));
  window.action(QStringLiteral("Fmenu4"))->trigger();
  ASSERT_TRUE(out.exists(QStringLiteral("house.bmp")));
  EXPECT_EQ(test::runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"),
                                                      out.host(QStringLiteral("house.bmp"))}),
            QStringLiteral("BMP3 %1 %2").arg(f3->width()).arg(f3->height()));

  // "シーンの印刷": the same picture on a PDF page.
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(out.host(QStringLiteral("house.pdf")));
  program->view3dWindows().printer = [&pdf] { return &pdf; };
  window.action(QStringLiteral("Fmenu5"))->trigger();
  ASSERT_TRUE(out.exists(QStringLiteral("house.pdf")));
  const QString images = test::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out.host(QStringLiteral("house.pdf"))});
  EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("image\\s+%1\\s+%2\\s").arg(f3->width()).arg(f3->height()))))
      << images.toStdString();

  // "Ｘファイル保存" as text: the scene's faces, its textures beside it
  // under the names the file gives them.
  test::TempDir xdir;
  files.files.push_back(xdir.host(QStringLiteral("house.x")));
  window.action(QStringLiteral("Fmenu6"))->trigger();
  ASSERT_TRUE(xdir.exists(QStringLiteral("house.x")));
  EXPECT_TRUE(xdir.read(QStringLiteral("house.x")).startsWith("xof 0302txt 0032"));
  EXPECT_EQ(xFileFaces(xdir.host(QStringLiteral("house.x"))), unsigned(rm::merged(view.hold().SceneMB)->GetFaceCount()));
  int textures = 0;
  for (int i = st.TexLoaded.lo(); i <= st.TexLoaded.hi(); ++i) {
    if (st.TexLoaded(i).isEmpty()) continue;
    ++textures;
    const QString name = rm::xTextureName(st.TexLoaded(i));
    EXPECT_TRUE(xdir.exists(name)) << name.toStdString();
  }
  EXPECT_GT(textures, 0);
  EXPECT_TRUE(user->boxes.isEmpty()) << user->boxes.join(u'\n').toStdString();

  // The plan folder got the plan's CG settings and nothing else.
  folder->expectOnlyPlanSettingsWritten(planBefore);

  // "閉じる" of a program started with a plan ends the program: its window
  // closes and the event loop ends as it ends at the user's exit.
  panel->button(2)->click();
  ASSERT_TRUE(view.dx().timerOn());
  bool lastClosed = false;
  QObject watch;
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &watch, [&] { lastClosed = true; });
  QTimer::singleShot(0, &watch, [&] { window.action(QStringLiteral("Fmenu7"))->trigger(); });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  deadline.start(test::kHangLimitMs);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(lastClosed);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(view.isOpen());
  EXPECT_FALSE(view.dx().timerOn());
  EXPECT_TRUE(folder->dir.exists(QStringLiteral("QZCG.siz"))) << "the window's place is kept for the next start";
  EXPECT_TRUE(user->boxes.isEmpty()) << user->boxes.join(u'\n').toStdString();
}

// A plan that is not in the folder's index is refused with a message before
// anything is written, and the program starts as without a command line.
TEST_F(ProgramStart, RefusedCommandLineStartsAsWithoutOne) {
  AppState& st = program->state();
  const auto planBefore = folder->planFiles();
  ASSERT_EQ(program->start(folder->dir.stored(), folder->commandLine("NOPLAN")), StartupResult::Ready);
  ASSERT_EQ(user->boxes.size(), 1);
  EXPECT_TRUE(user->boxes[0].startsWith(QStringLiteral("3D-CG作成|図面 NOPLAN が見つかりません。")))
      << user->boxes[0].toStdString();
  EXPECT_EQ(user->settingsDialogs, 0);
  EXPECT_FALSE(user->progressShown);
  EXPECT_TRUE(st.CmdLine.isEmpty());
  EXPECT_TRUE(st.PlanName.isEmpty());
  EXPECT_EQ(st.CurStage, 99);
  EXPECT_TRUE(program->window().isVisible());
  EXPECT_FALSE(program->view3d().isOpen());
  EXPECT_FALSE(program->view3dWindows().form3d());
  const MenuModel& m = program->frame().menus;
  EXPECT_TRUE(m.enabled(QStringLiteral("Fmenu1")));
  EXPECT_FALSE(m.enabled(QStringLiteral("Fmenu3")));
  for (const char* n : {"Fmenu4", "Fmenu5", "Fmenu6", "Fmenu7"}) EXPECT_FALSE(m.visible(QString::fromLatin1(n))) << n;
  EXPECT_EQ(folder->planFiles(), planBefore);
}

// The visible controls of a window that do not lie whole inside it.
QStringList outsideTheWindow(QWidget& window) {
  QStringList out;
  const QRect room = window.rect();
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisible()) continue;
    const QRect at(w->mapTo(&window, QPoint()), w->size());
    if (!room.contains(at))
      out << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                 .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                 .arg(at.x())
                 .arg(at.y())
                 .arg(at.width())
                 .arg(at.height());
  }
  return out;
}

// The first window of the README's start, and of the same plan opened from
// the menu: at the main window's designed size (no placement file yet) and
// made as small as it goes, every control of the 3D view lies whole inside
// the window, and the status line of the build shows.
TEST_F(ProgramStart, The3dViewShowsWholeAtTheDesignedAndTheLeastSize) {
  for (const bool fromCommandLine : {true, false}) {
    SCOPED_TRACE(fromCommandLine ? "from the command line" : "from the menu");
    if (!fromCommandLine) {
      program.reset();
      folder = std::make_unique<ProgramFolder>();
      program = std::make_unique<Program>();
    }
    AppState& st = program->state();
    MainWindow& window = program->window();
    if (fromCommandLine) {
      ASSERT_EQ(program->start(folder->dir.stored(), folder->commandLine("SAMPLE")), StartupResult::Ready);
    } else {
      ASSERT_EQ(program->start(folder->dir.stored(), QString()), StartupResult::Ready);
      ASSERT_TRUE(takeCommandLinePlan(st, program->frame(), program->ui(), folder->commandLine("SAMPLE")));
      program->frame().menus.setEnabled(QStringLiteral("Fmenu3"), true);
      window.action(QStringLiteral("Fmenu3"))->trigger();
    }
    ASSERT_TRUE(program->view3d().sceneReady());
    EXPECT_TRUE(user->boxes.isEmpty()) << user->boxes.join(u'\n').toStdString();
    Form3d* f3 = program->view3dWindows().form3d();
    Form3dmenu* panel = program->view3dWindows().panel();
    ASSERT_TRUE(f3 && panel);
    ASSERT_TRUE(waitFor([&] { return f3->isVisible() && panel->isVisible(); }));
    auto* status = window.findChild<QLabel*>(QStringLiteral("Label5"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("基礎 "))) << status->text().toStdString();

    const struct {
      const char* name;
      QSize ask;  // what the window is asked for; empty: as it started
    } sizes[] = {{"designed size", {}}, {"least size", {1, 1}}};
    for (const auto& size : sizes) {
      SCOPED_TRACE(size.name);
      if (size.ask.isEmpty()) {
        ASSERT_EQ(window.size(), QSize(599, 452));
      } else {
        window.resize(size.ask);
        EXPECT_TRUE(waitFor([&] { return window.height() < 452; }));
      }
      QApplication::processEvents();
      // The panel and the 3D window stand in the work area, beside each other.
      QWidget* area = window.workArea();
      EXPECT_EQ(QRect(panel->mapTo(area, QPoint()), panel->size()).bottom(), area->height() - 1);
      EXPECT_EQ(f3->geometry(), QRect(panel->width(), 0, area->width() - panel->width(), area->height()));
      const QStringList outside = outsideTheWindow(window);
      EXPECT_TRUE(outside.isEmpty()) << window.width() << "x" << window.height() << ": "
                                     << outside.join(QStringLiteral("; ")).toStdString();
      const QString shots = qEnvironmentVariable("HALVEX_SHOT_DIR");
      if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath(QStringLiteral("3d %1 %2.png")
                                                    .arg(QLatin1String(fromCommandLine ? "command line" : "menu"),
                                                         QLatin1String(size.name))));
    }
    EXPECT_TRUE(user->boxes.isEmpty()) << user->boxes.join(u'\n').toStdString();
  }
}

// The window manager's state of a window, as xprop lists it.
QString wmState(WId id) {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE")});
  return p.waitForFinished(test::kHangLimitMs) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

bool windowManagerRuns() {
  QProcess p;
  p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  return p.waitForFinished(test::kHangLimitMs) && p.readAllStandardOutput().contains("window id");
}

bool maximisedByTheWindowManager(QWidget& w) {
  return w.isMaximized() && wmState(w.winId()).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// Lets events run until the window manager has handled every request this
// program made before, and this program has taken the manager's answers to
// them. The manager handles its requests in order and answers a request for
// the frame extents of a window with a property on that window: once a fresh
// window of ours has that property, the requests before it are handled; a
// round trip after it brings what the manager sent before the property. (The
// manager's own state of a window, which xprop reads, is then settled too.)
bool windowManagerCaughtUp() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  QCoreApplication::processEvents();  // what this program still has to ask
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
  xcb_client_message_event_t ask{};
  ask.response_type = XCB_CLIENT_MESSAGE;
  ask.format = 32;
  ask.window = probe;
  ask.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ask));
  xcb_flush(c);
  const bool answered = waitFor([&] {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool has = r && r->value_len == 4;
    std::free(r);
    return has;
  });
  xcb_destroy_window(c, probe);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  QCoreApplication::processEvents();
  return answered;
}

// Under a window manager (tests/render/under_wm.sh starts one): a maximised
// main window stays maximised while the 3D view opens from the editor and
// closes, the exit keeps the state with the normal place, and the next start
// comes back maximised over that place.
TEST_F(ProgramStart, MaximisedUnderAWindowManagerThroughThe3dView) {
  if (!windowManagerRuns()) GTEST_SKIP() << "no window manager on this display";
  AppState& st = program->state();
  MainWindow& window = program->window();
  folder->dir.write(QStringLiteral("QZCG.siz"), " 0 \r\n 1500 \r\n 1800 \r\n 6000 \r\n 7500 \r\n");
  ASSERT_EQ(program->start(folder->dir.stored(), QString()), StartupResult::Ready);
  ASSERT_TRUE(waitFor([&] { return window.isVisible() && !window.windowHandle()->frameMargins().isNull(); }));
  ASSERT_TRUE(windowManagerCaughtUp());  // the start's own fitting on the screen
  const QRect normal = window.geometry();
  window.showMaximized();
  ASSERT_TRUE(waitFor([&] { return maximisedByTheWindowManager(window); }));
  const WId native = window.winId();

  // The sample chosen as the plan, then "3D-CG作成": the settings, the
  // build, "閉じる".
  ASSERT_TRUE(takeCommandLinePlan(st, program->frame(), program->ui(), folder->commandLine("SAMPLE")));
  program->frame().menus.setEnabled(QStringLiteral("Fmenu3"), true);
  window.action(QStringLiteral("Fmenu3"))->trigger();
  EXPECT_EQ(user->settingsDialogs, 1);
  ASSERT_TRUE(program->view3d().sceneReady());
  Form3d* f3 = program->view3dWindows().form3d();
  ASSERT_TRUE(f3 && waitFor([&] { return f3->isVisible() && !picture().isNull(); }));
  ASSERT_TRUE(windowManagerCaughtUp());  // what the window manager answers
  EXPECT_EQ(window.winId(), native) << "the main window keeps its native window";
  EXPECT_TRUE(maximisedByTheWindowManager(window)) << wmState(window.winId()).toStdString();
  window.action(QStringLiteral("Fmenu7"))->trigger();
  ASSERT_TRUE(windowManagerCaughtUp());
  EXPECT_TRUE(maximisedByTheWindowManager(window)) << wmState(window.winId()).toStdString();

  QTimer::singleShot(0, &window, [&] { window.action(QStringLiteral("Fmenu14"))->trigger(); });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  deadline.start(test::kHangLimitMs);
  EXPECT_EQ(QApplication::exec(), 0);
  const QByteArray stored = QStringLiteral(" 2 \r\n %1 \r\n %2 \r\n %3 \r\n %4 \r\n")
                                .arg(normal.top() * 15)
                                .arg(normal.left() * 15)
                                .arg(normal.height() * 15)
                                .arg(normal.width() * 15)
                                .toLatin1();
  EXPECT_EQ(folder->dir.read(QStringLiteral("QZCG.siz")), stored);
  EXPECT_TRUE(user->boxes.isEmpty()) << user->boxes.join(u'\n').toStdString();

  // The next start: maximised, and restored to the normal place.
  program.reset();
  program = std::make_unique<Program>();
  ASSERT_EQ(program->start(folder->dir.stored(), QString()), StartupResult::Ready);
  MainWindow& next = program->window();
  ASSERT_TRUE(waitFor([&] { return maximisedByTheWindowManager(next); })) << wmState(next.winId()).toStdString();
  next.showNormal();
  ASSERT_TRUE(waitFor([&] { return !next.isMaximized() && next.geometry() == normal; }))
      << next.geometry().x() << "," << next.geometry().y() << " " << next.width() << "x" << next.height();
}

// The built program itself, started with a plan path on the X server the
// tests run on, and the windows it shows as xwininfo lists them.
struct ProgramProcess : testing::Test {
  std::unique_ptr<ProgramFolder> folder;
  QProcess program;

  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !rm::openGlAvailable()) GTEST_SKIP() << "no X server here";
    folder = std::make_unique<ProgramFolder>();
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(test::kHangLimitMs);
    }
  }
  void start(const QString& commandLine) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HALVEX_APPDIR"), folder->dir.host());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The one-instance lock in the program folder, not the runner's own runtime folder.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder->dir.host());
    program.start(QStringLiteral(HALVEX_BUILD_APPDIR "/halvex"), {commandLine});
    ASSERT_TRUE(program.waitForStarted(test::kHangLimitMs));
  }
  // The program's windows with this title: true once one is up, false when
  // the program ended or the deadline passed.
  bool windowShows(const QString& title) {
    return waitFor([&] { return program.state() == QProcess::NotRunning || ownWindowTitled(title); }) &&
           program.state() != QProcess::NotRunning;
  }
  // Other tests on the same X server show windows of the same titles: only
  // those of this process count.
  bool ownWindowTitled(const QString& title) {
    const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"") + QRegularExpression::escape(title) + u'"',
                                  QRegularExpression::MultilineOption);
    const QString pid = QStringLiteral("= %1").arg(program.processId());
    auto matches = line.globalMatch(xTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}));
    while (matches.hasNext()) {
      const QString id = matches.next().captured(1);
      if (xTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")}).trimmed().endsWith(pid))
        return true;
    }
    return false;
  }
  // A window may go between the listing and the question: no failure then.
  static QString xTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(test::kHangLimitMs) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
  }
};

TEST_F(ProgramProcess, PlanPathReachesTheSettingsDialog) {
  const auto planBefore = folder->planFiles();
  start(folder->commandLine("SAMPLE"));
  ASSERT_TRUE(windowShows(QStringLiteral("３Ｄ－ＣＧ設定"))) << program.readAllStandardError().toStdString();
  program.kill();
  ASSERT_TRUE(program.waitForFinished(test::kHangLimitMs));
  // Up to the dialog the program wrote the plan's CG settings and nothing else there.
  folder->expectOnlyPlanSettingsWritten(planBefore);
}

TEST_F(ProgramProcess, PlanNotThereIsRefusedWithAMessage) {
  const auto planBefore = folder->planFiles();
  start(folder->commandLine("NOPLAN"));
  ASSERT_TRUE(windowShows(QStringLiteral("3D-CG作成"))) << program.readAllStandardError().toStdString();
  program.kill();
  ASSERT_TRUE(program.waitForFinished(test::kHangLimitMs));
  EXPECT_EQ(folder->planFiles(), planBefore);
}

}  // namespace
}  // namespace hx
