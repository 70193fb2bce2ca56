#include "app/ui/stagepanels.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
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

void ShellWindowHost::fit() {
  QWidget* area = w_.workArea();
  // Panels and canvas are as high as the main window less its bars.
  const int h = std::max(1, px(w_.heightTwips() - 1590));
  const int pw = px(PanelWidthTwips);
  // The panel's controls keep their heights; the frame scrolls when the
  // panel is taller than the work area, and then grows by its scroll bar so
  // that the panel keeps its whole width (the canvas moves over).
  int fw = pw;
  if (panelScroll_) {
    const int need = panel_ ? std::max(panel_->minimumHeight(), panel_->minimumSizeHint().height()) : 0;
    if (need > h) fw += panelScroll_->verticalScrollBar()->sizeHint().width();
    panelScroll_->setGeometry(0, 0, fw, h);
  }
  if (canvas_) {
    if (reg_.canvasFit())
      reg_.canvasFit()();
    else
      canvas_->setGeometry(fw, 0, std::max(1, area->width() - fw), h);
  }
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
  fit();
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
  fit();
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

void ShellWindowHost::openDocument(const QString& urlOrHostPath) {
  const QUrl url = urlOrHostPath.contains(QStringLiteral("://")) ? QUrl(urlOrHostPath)
                                                                 : QUrl::fromLocalFile(urlOrHostPath);
  QDesktopServices::openUrl(url);
}

bool ShellWindowHost::startProgram(const QString& hostProgram, const QString& hostWorkDir) {
  if (!QFileInfo(hostProgram).isExecutable()) return false;
  return QProcess::startDetached(hostProgram, {}, hostWorkDir);
}

}  // namespace hx
