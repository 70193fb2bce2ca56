#include "app/ui/stagepanels.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/ui/aboutbox.h"
#include "app/ui/envsettingsdialog.h"
#include "app/ui/mainwindow.h"
#include "base/twips.h"
#include "plan/ui/kihondialog.h"
#include "plan/ui/planfiledialog.h"

namespace hx {

namespace {

constexpr int PanelWidthTwips = 1590;

QWidget* emptyPanel(QWidget* parent, int16_t stage) {
  auto* w = new QFrame(parent);
  w->setFrameShape(QFrame::Panel);
  w->setFrameShadow(QFrame::Raised);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, QColor(222, 222, 222));
  w->setPalette(pal);
  auto* v = new QVBoxLayout(w);
  auto* caption = new QLabel(stageCaption(stage), w);
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  caption->setWordWrap(true);
  v->addWidget(caption);
  v->addStretch(1);
  return w;
}

QWidget* emptyCanvas(QWidget* parent) {
  auto* w = new QFrame(parent);
  w->setFrameShape(QFrame::Box);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, Qt::white);
  w->setPalette(pal);
  return w;
}

}  // namespace

QString stageCaption(int16_t stage) {
  static const char16_t* const captions[5] = {u"図面入力", u"部屋割付設定", u"建具設定", u"ＣＧ記号入力",
                                              u"屋根伏図入力"};
  return stage >= 0 && stage <= 4 ? QString::fromUtf16(captions[stage]) : QString();
}

ShellWindowHost::ShellWindowHost(MainWindow& w, AppState& st, MainFrame& frame, UiPort& ui, PanelRegistry& reg)
    : w_(w), st_(st), frame_(frame), ui_(ui), reg_(reg) {
  w_.fitChildren = [this] { fit(); };
}

int ShellWindowHost::placePanel() {
  // Panels and canvas are as high as the main window less its bars. The
  // panel's controls keep their heights; the frame scrolls when the panel is
  // taller than the work area, and then grows by its scroll bar so that the
  // panel keeps its whole width (the canvas moves over).
  const int h = std::max(1, px(w_.heightTwips() - 1590));
  int fw = px(PanelWidthTwips);
  if (panelScroll_) {
    const int need = panel_ ? std::max(panel_->minimumHeight(), panel_->minimumSizeHint().height()) : 0;
    if (need > h) fw += panelScroll_->verticalScrollBar()->sizeHint().width();
    panelScroll_->setGeometry(0, 0, fw, h);
  }
  return fw;
}

void ShellWindowHost::placePlainCanvas(int frameWidth) {
  if (!canvas_ || reg_.canvasFit()) return;
  const int h = std::max(1, px(w_.heightTwips() - 1590));
  canvas_->setGeometry(frameWidth, 0, std::max(1, w_.workArea()->width() - frameWidth), h);
}

void ShellWindowHost::fit() {
  const int fw = placePanel();
  // The main window changed size: the canvas returns to the whole view.
  if (canvas_ && reg_.canvasFit())
    reg_.canvasFit()();
  else
    placePlainCanvas(fw);
}

void ShellWindowHost::openPanel(int16_t stage) {
  if (panel_) closePanel();
  QWidget* area = w_.workArea();
  const PanelRegistry::Factory* f = reg_.panel(stage);
  auto* scroll = new QScrollArea(area);
  scroll->setObjectName(QStringLiteral("PanelFrame"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  QWidget* p = f ? (*f)(scroll->viewport()) : emptyPanel(scroll->viewport(), stage);
  p->setObjectName(QString::fromLatin1(stageDef(stage).panel));
  scroll->setWidget(p);
  panelScroll_ = scroll;
  panel_ = p;
  panelStage_ = stage;
  // Only the panel is placed: the canvas keeps its view (it opens in the
  // double view; only a resize of the main window changes that).
  placePlainCanvas(placePanel());
  scroll->show();
  p->show();
  scroll->raise();
  if (shell_) shell_->panelOpened(stage);
}

void ShellWindowHost::closePanel() {
  if (!panel_) return;
  QWidget* p = panel_;
  const int16_t stage = panelStage_;
  panel_ = nullptr;
  panelStage_ = -1;
  p->hide();
  delete p;
  delete panelScroll_;
  if (shell_) shell_->panelClosed(stage);
}

void ShellWindowHost::openCanvas() {
  if (canvas_) return;
  QWidget* area = w_.workArea();
  QWidget* c = reg_.canvas() ? reg_.canvas()(area) : emptyCanvas(area);
  c->setObjectName(QStringLiteral("FormSakuz"));
  canvas_ = c;
  st_.UnloadOk = 0;
  st_.SakuzShown = 1;
  // The canvas places itself when it opens (`opened`); a plain one fills the
  // work area beside the panel.
  placePlainCanvas(placePanel());
  c->show();
  if (reg_.canvasOpened()) reg_.canvasOpened()();
}

void ShellWindowHost::closeCanvas() {
  if (canvas_) {
    QWidget* c = canvas_;
    canvas_ = nullptr;
    // Closing (not just deleting) lets the canvas run its own closing; the
    // program closes it with UnloadOk 1, so it does not ask.
    c->close();
    c->hide();
    delete c;
  }
  st_.SakuzShown = 0;
}

void ShellWindowHost::showPlanFileDialog() {
  bool startNew = false;
  {
    PlanFileDialog dlg(st_, frame_, ui_, &w_);
    dlg.exec();
    startNew = dlg.startNew();
  }
  if (startNew) showKihonDialog();
}

void ShellWindowHost::showKihonDialog() {
  KihonDialog dlg(st_, frame_, ui_, &w_);
  dlg.exec();
}

void ShellWindowHost::showEnvDialog() {
  EnvSettingsDialog dlg(st_, ui_, &w_);
  dlg.exec();
}

void ShellWindowHost::showAboutBox() {
  AboutBox box(&w_);
  box.exec();
}

void ShellWindowHost::openDocument(const QString& urlOrHostPath, std::function<void(OpenFailure)> failed) {
  // The opener's own statuses say it could not show the page, whenever it
  // ends (it may wait long for a desktop service first). Any other end may
  // be the viewer's, which the opener ran in its place: not ours to report.
  // So may a late 4: the opener says 4 too when the viewer it waited for
  // ends with a failure, after the page was shown.
  constexpr int NoProgram = 3, ActionFailed = 4;
  auto* p = new QProcess(&openers_);
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  QElapsedTimer running;
  running.start();
  QObject::connect(p, &QProcess::finished, p,
                   [p, failed, running, shownMs = viewerMayHaveShownMs](int code, QProcess::ExitStatus status) {
    if (status == QProcess::NormalExit && code == NoProgram) failed(OpenFailure::NoProgram);
    if (status == QProcess::NormalExit && code == ActionFailed)
      failed(running.elapsed() < shownMs ? OpenFailure::ActionFailed : OpenFailure::ViewerFailed);
    p->deleteLater();
  });
  QObject::connect(p, &QProcess::errorOccurred, p, [p, failed](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart) return;
    failed(OpenFailure::NotStarted);
    p->deleteLater();
  });
  p->start(QStringLiteral("xdg-open"), {urlOrHostPath});
}

int ShellWindowHost::runningOpeners() const {
  int n = 0;
  for (const QProcess* p : openers_.findChildren<QProcess*>()) n += p->state() != QProcess::NotRunning;
  return n;
}

ShellWindowHost::~ShellWindowHost() {
  // The shell they would report to goes first.
  for (QProcess* p : openers_.findChildren<QProcess*>()) p->disconnect();
}

bool ShellWindowHost::startProgram(const QString& hostProgram, const QString& hostWorkDir) {
  if (!QFileInfo(hostProgram).isExecutable()) return false;
  return QProcess::startDetached(hostProgram, {}, hostWorkDir);
}

}  // namespace hx
