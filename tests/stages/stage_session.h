// The main window, shell, plan canvas and drawers wired as the program wires
// them, for the stage sessions that drive a tool panel with real mouse events.
// The test attaches its own stage and opens it with shell.stageSwitch.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>
#include <memory>

#include "app/planstart.h"
#include "app/shellcmds.h"
#include "app/startup.h"
#include "app/ui/mainwindow.h"
#include "app/ui/stagepanels.h"
#include "canvas/plancanvas.h"
#include "canvas/plandraw.h"
#include "canvas/ui/formsakuz.h"
#include "plan/cgkfile.h"
#include "plan/planstore.h"
#include "platform/imagepicturebox.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace hx::test {

// A mouse event sent straight to the widget, as the window system would.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b = Qt::NoButton) {
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent e(type, QPointF(at), global, b, type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(b),
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

struct StageSession {
  TempDir dir;
  AppState st;
  MainFrame frame;
  ScriptedUi ui;
  MainWindow w{st, frame, ui};
  PanelRegistry panels;
  ShellHooks hooks;
  ShellWindowHost host{w, st, frame, ui, panels};
  Shell shell{st, frame, ui, host, hooks};
  PlanCanvas canvas{st, frame, ui, std::make_unique<ImagePictureBox>()};
  QPointer<FormSakuz> sakuz;
  PlanDraw draw{st, canvas.pic()};

  // `appDir` empty: the session's own folder.
  StageSession(const QString& planName, const QString& appDir = {}) {
    initPlanTables(st);
    resetPanelTables(st);
    st.AppDir = appDir.isEmpty() ? dir.stored() : appDir;
    st.DataDir[1] = dir.stored();
    st.PlanName = planName;
    w.resize(1000, 720);
    w.show();
    host.setShell(&shell);
    panels.registerCanvas([this](QWidget* parent) -> QWidget* { return sakuz = new FormSakuz(canvas, parent); },
                          [this] { canvas.SakuzOpen(w.widthTwips(), w.heightTwips()); });
    hooks.HeimDsp = [this] { canvas.HeimDsp(); };
    hooks.Croff = [this] {
      if (sakuz) canvas.Croff();
    };
    hooks.PlanStart = [this] {
      PlanStartHooks h;
      h.openCanvas = [this] { host.openCanvas(); };
      h.drawGrid = [this] { canvas.DspInit(); };
      return PlanStart(st, ui, h);
    };
    hooks.PlanSave = [this] { return PlanSave(st, ui); };
    draw.ui = &ui;
    draw.frame = &frame;
    attachPlanDraw(canvas, draw);
    hooks.stages = &canvas.stages;
    panels.stages = &canvas.stages;
  }

  // The pixel of the canvas window showing a canvas point.
  QPoint pixelOf(float x, float y) {
    const QPointF p = canvas.pic().toPixel(x, y);
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
  }
  // With HALVEX_<name>_SHOT set to a PNG path, keeps a picture of the window
  // for a look by eye.
  void keepShot(const char* name) {
    QCoreApplication::processEvents();
    const QByteArray shot = qgetenv((QByteArrayLiteral("HALVEX_") + name + "_SHOT").constData());
    if (!shot.isEmpty()) w.grab().save(QString::fromLocal8Bit(shot));
  }
  // Reads the saved plan back into a fresh state, as a new start would.
  bool reload(AppState& back) {
    initPlanTables(back);
    resetPanelTables(back);
    back.AppDir = st.AppDir;
    back.DataDir[1] = st.DataDir[1];
    back.PlanName = st.PlanName;
    return PlanLoad(back, ui);
  }
};

}  // namespace hx::test
