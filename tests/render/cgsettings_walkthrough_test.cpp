// The texture settings and the texture conversion as a user reaches them on
// a real X server: from the main window's menus, a texture picked and seen in
// its preview, a JPEG turned into an oblong fitting texture and saved. The
// window system's file dialogs answer from a script.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <deque>
#include <functional>

#include "app/decodeerror.h"
#include "app/shellcmds.h"
#include "app/startup.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "base/paths.h"
#include "cgsettings/cgfiles.h"
#include "cgsettings/ui/formtsakudialog.h"
#include "cgsettings/ui/formtxsetdialog.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx {
namespace {

// File dialogs answer from the queue in order, and an empty queue answers like a cancel; colour
// and printer dialogs always cancel.
class ScriptedFiles : public DialogBackend {
 public:
  std::deque<QString> files;
  std::optional<QString> fileDialog(const FileDialogRequest&) override {
    if (files.empty()) return std::nullopt;
    QString f = files.front();
    files.pop_front();
    return f;
  }
  std::optional<uint32_t> colorDialog(uint32_t, bool) override { return std::nullopt; }
  std::optional<PrinterChoice> printerDialog(const PrinterChoice&, bool) override { return std::nullopt; }
};

// Members are built in declaration order, and the window, shell host and shell take references to
// those above them, so the order must stay.
struct Walk {
  test::TempDir dir;
  AppState st;
  MainFrame frame;
  test::ScriptedUi ui;
  ScriptedFiles files;
  PanelRegistry panels;
  ShellHooks hooks;
  MainWindow window{st, frame, ui};
  ShellWindowHost shellHost{window, st, frame, ui, panels};
  Shell shell{st, frame, ui, shellHost, hooks};

  Walk() {
    initPlanTables(st);
    st.AppDir = dir.stored();
    initCgState(st, st.AppDir);
    // The plan data file has to sit in the temporary application folder set just above.
    EXPECT_TRUE(QFile::copy(QStringLiteral(HALVEX_BUILD_APPDIR "/MUTGDAT.qzk"), dir.host(QStringLiteral("MUTGDAT.qzk"))));
    frame.CommonDialog1.setBackend(&files);
    frame.LEADDlg1.setBackend(&files);
    shellHost.setShell(&shell);
    // The shell's commands become the window's handlers by name, which is how the menu items below
    // reach the dialogs.
    shell.bind([this](const QString& name, std::function<void()> fn) { window.setHandler(name, std::move(fn)); });
    hooks.FormTXset = [this] { runFormTXset(st, ui, frame, &window); };
    hooks.FormTsaku = [this] { runFormTsaku(st, ui, frame, DecodeError, &window); };
    window.resize(1000, 700);
    window.load();
    window.show();
  }

  // Runs `inside` once the modal window the menu item opens is up, then
  // triggers the item; returns when that window has closed.
  template <class W>
  void viaMenu(const char* item, const std::function<void(W*)>& inside) {
    // Guards against running `inside` twice if the timer fires again before it is stopped.
    bool done = false;
    // Polls because trigger does not return while the modal window is up; the timer is parented to
    // the window so it fires inside that window's loop.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
      // Skips other modal windows and a window not yet shown.
      if (!w || !w->isVisible() || done) return;
      done = true;
      poll->stop();
      inside(w);
    });
    poll->start(20);
    QAction* a = window.action(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << item;
    // The menu handler runs the dialog and returns once it has closed, so `done` is checked after
    // it.
    a->trigger();
    delete poll;
    EXPECT_TRUE(done) << item;
  }
};

template <class T>
T* child(QWidget* w, const QString& name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name.toStdString();
  return c;
}

// The share of a widget's pixels, as the screen shows them, that are not
// white.
double coloured(QWidget* w) {
  const QImage img = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  // A null grab has no pixels, so it gives 0 instead of dividing by zero.
  return img.isNull() ? 0 : double(n) / (img.width() * img.height());
}

TEST(CgSettingsWalk, PickATextureAndConvertAPhotograph) {
  Walk w;
  const QString wall = QStringLiteral(HALVEX_BUILD_APPDIR "/CG部品/外壁/壁吹付04.bmp");

  w.viaMenu<FormTXsetDialog>("Smenu2", [&](FormTXsetDialog* d) {
    auto* preview = child<QLabel>(d, QStringLiteral("LEAD1_8"));
    // Grabbed before the pick, to count the pixels the picked wall changes.
    const QImage empty = preview->grab().toImage();
    w.files.files = {wall};
    child<QAbstractButton>(d, QStringLiteral("Command1_1"))->click();
    // Lets the preview repaint before it is grabbed again.
    QApplication::processEvents();
    const QImage shown = preview->grab().toImage();
    ASSERT_EQ(shown.size(), empty.size());
    int changed = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) changed += shown.pixel(x, y) != empty.pixel(x, y);
    EXPECT_GT(changed, shown.width() * shown.height() / 2) << "the picked wall shows";
    // The test only goes on if this click closes the dialog.
    child<QAbstractButton>(d, QStringLiteral("Command2"))->click();
  });
  // The pick is kept as texture 1, and the settings file is written in the application folder.
  EXPECT_EQ(w.st.TexName(1), storedPath(wall));
  EXPECT_TRUE(w.dir.exists(QStringLiteral("Rorevaza.isu")));

  QImage photo(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) photo.setPixel(x, y, qRgb(40 + x / 4, 90, 200 - y / 3));
  ASSERT_TRUE(photo.save(w.dir.host(QStringLiteral("door.jpg")), "JPEG"));
  const QString out = w.dir.host(QStringLiteral("door8.bmp"));
  w.viaMenu<FormTsakuDialog>("Tmenu2", [&](FormTsakuDialog* d) {
    // The menu sets stage 1 while the dialog is up; the check after it expects 99.
    EXPECT_EQ(w.st.CurStage, 1);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("建具用のテクスチャ変換"));
    auto* shape = child<QComboBox>(d, QStringLiteral("Combo1"));
    shape->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice would.
    emit shape->activated(2);
    auto* size = child<QComboBox>(d, QStringLiteral("Combo2_2"));
    size->setCurrentIndex(5);  // 256×128
    emit size->activated(5);
    w.files.files = {w.dir.host(QStringLiteral("door.jpg"))};
    child<QAbstractButton>(d, QStringLiteral("Command1"))->click();
    QApplication::processEvents();
    auto* texture = child<QLabel>(d, QStringLiteral("LEADT"));
    // 128 wide, 256 high: the oblong the chosen shape and size give.
    EXPECT_EQ(texture->size(), QSize(128, 256));
    EXPECT_GT(coloured(texture), 0.9);
    // The output path answers the save dialog that Command2 opens; Command3 must then close the
    // dialog.
    w.files.files = {out};
    child<QAbstractButton>(d, QStringLiteral("Command2"))->click();
    child<QAbstractButton>(d, QStringLiteral("Command3"))->click();
  });
  EXPECT_EQ(w.st.CurStage, 99) << "the menu puts the stage back";
  const QImage saved(out);
  EXPECT_EQ(saved.size(), QSize(128, 256));
  // The saved texture is an 8-bit indexed picture of the shown size, and no box was raised on the
  // way.
  EXPECT_EQ(saved.format(), QImage::Format_Indexed8);
  EXPECT_TRUE(w.ui.boxes.empty());
}

}  // namespace
}  // namespace hx
