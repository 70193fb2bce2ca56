// The program's entry: one instance, start-up, then the window events.
#include <QApplication>
#include <memory>

#include "app/instance.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "app/startup.h"
#include "app/state.h"
#include "app/ui/aboutbox.h"
#include "app/ui/mainwindow.h"
#include "app/ui/qtuiport.h"
#include "base/paths.h"

namespace {

class Host : public hx::StartupHost {
 public:
  Host(hx::MainWindow& w, hx::MainFrame& f) : window_(w), frame_(f) {}
  void showMainWindow() override {
    window_.load();
    window_.show();
  }
  void applyNoPlanMenus(bool hideSceneItems) override { hx::applyNoPlanMenus(frame_, hideSceneItems); }
  void commandLineStart() override {}

 private:
  hx::MainWindow& window_;
  hx::MainFrame& frame_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  const QString appDir = hx::findAppDir();

  // A second copy ends at once, silently.
  const auto lock = hx::acquireInstanceLock(appDir);
  if (!lock) return 0;

  auto st = std::make_unique<hx::AppState>();
  hx::MainFrame frame;
  hx::QtUiPort ui;
  hx::MainWindow window(*st, frame, ui);
  ui.setMainWindow(&window);
  window.setHandler(QStringLiteral("Hmenu2"), [&window] {
    hx::AboutBox box(&window);
    box.exec();
  });

  QStringList args = QApplication::arguments();
  args.removeFirst();
  Host host(window, frame);
  const hx::StartupResult r = hx::runStartup(*st, ui, host, appDir, args.join(u' ').trimmed());
  if (r == hx::StartupResult::Abandoned) return 1;
  return QApplication::exec();
}
