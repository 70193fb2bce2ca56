/*
 * Builds the 3D view's windows widget by widget: the 3D window, the navigation menu, the build
 * progress box, the two X file save boxes and the print window. Each window reports to View3d,
 * MainFrame, UiPort or PrintLayout: the menu turns button clicks into View3d motions, the progress
 * box holds its texts until pump, and the print window keeps its margin fields in step with
 * PrintLayout through PsizeSet and PCHG. filling_ keeps the print window's own writes to those
 * fields from counting as typing.
 */
#include "view3d/ui/view3dforms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <memory>

#include "base/fileio.h"
#include "base/errbox.h"
#include "base/twips.h"
#include "base/vb.h"
#include "platform/ui/formlook.h"
#include "platform/ui/printers.h"
#include "view3d/view3d.h"

namespace hx {

namespace {

// Centres on the primary screen; with no screen the widget stays where it is.
void centre(QWidget* w) {
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->geometry();
    w->move(r.x() + (r.width() - w->width()) / 2, r.y() + (r.height() - w->height()) / 2);
  }
}

void background(QWidget* w, QColor c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  // Without this the palette's window colour is not painted behind the widget.
  w->setAutoFillBackground(true);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect twips, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
  l->setAlignment(align);
  return l;
}

}  // namespace

// ---- Form3d ----

Form3d::Form3d(View3d& view, QWidget* parent) : rm::RmView(parent), view_(view) {
  setObjectName(QStringLiteral("Form3d"));
  setWindowTitle(QStringLiteral("Form1"));
}

void Form3d::resizeGL(int w, int h) {
  rm::RmView::resizeGL(w, h);
  // The view is told after the GL surface has taken the new size.
  view_.resized();
}

void Form3d::closeEvent(QCloseEvent* e) {
  // The 3D window asks with false, the menu with true; an ignored event keeps the window open.
  if (view_.queryClose(false)) e->accept();
  else e->ignore();
}

// ---- Form3dmenu ----

QPushButton* Form3dmenu::addButton(QWidget* parent, int command, const QString& caption, int x, int y, int w, int h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QStringLiteral("Command%1").arg(command));
  b->setGeometry(px(x), px(y), px(w), px(h));
  b->setCursor(Qt::PointingHandCursor);
  // Kept by command number; a second button with the same number replaces the first in the table.
  commands_[command] = b;
  return b;
}

Form3dmenu::Form3dmenu(View3d& view, MainFrame& frame, QWidget* parent) : QWidget(parent), view_(view), frame_(frame) {
  setObjectName(QStringLiteral("Form3dmenu"));
  setWindowFlags(Qt::Widget);
  resize(px(1590), px(5610));
  // Shorter, the pads at its bottom would be cut.
  setMinimumHeight(px(5610));
  background(this, QColor(0xFF, 0xFF, 0xC0));
  setMouseTracking(true);

  addButton(this, 1, QStringLiteral("3D表示"), 240, 20, 1095, 375);
  connect(commands_[1], &QPushButton::clicked, this, [this] { view_.rebuild(); });
  label1_ = label(this, QStringLiteral("Label1"), QStringLiteral("移動速度"), QRect(120, 480, 840, 255));
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  // Items 1 to 9; index 4 selects 5, which speed reads back as a number.
  for (int i = 1; i <= 9; ++i) combo1_->addItem(QString::number(i));
  combo1_->setCurrentIndex(4);
  combo1_->setGeometry(px(960), px(400), px(555), px(330));
  static const char16_t* const options[2] = {u"建物回転", u"視点回転"};
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    option1_[i] = new QRadioButton(QString::fromUtf16(options[i]), this);
    option1_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    // As high as their spacing: taller, the first would run into the second.
    option1_[i]->setGeometry(px(240), px(760 + 240 * i), px(1230), px(240));
    group->addButton(option1_[i]);
  }
  option1_[0]->setChecked(true);

  frame1_ = new QGroupBox(QStringLiteral("回転"), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  frame1_->setGeometry(px(120), px(1260), px(1335), px(1455));
  frame2_ = new QGroupBox(QStringLiteral("並行移動"), this);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  frame2_->setGeometry(px(120), px(2760), px(1335), px(1455));
  for (QGroupBox* f : {frame1_, frame2_}) {
    background(f, QColor(0xC0, 0xC0, 0xFF));
    f->setMouseTracking(true);
    // Through the filter, the frame sets the status message while the mouse is over it.
    f->installEventFilter(this);
  }
  struct Pad {
    QWidget* frame;
    int command;
    const char16_t* caption;
    int col, row;
  } pads[] = {
      {frame1_, 12, u"／", 0, 0}, {frame1_, 4, u"↑", 1, 0},  {frame1_, 16, u"＼", 2, 0},
      {frame1_, 5, u"←", 0, 1},  {frame1_, 13, u"■", 1, 1}, {frame1_, 2, u"→", 2, 1},
      {frame1_, 17, u"＼", 0, 2}, {frame1_, 3, u"↓", 1, 2},  {frame1_, 18, u"／", 2, 2},
      {frame2_, 6, u"↑", 1, 0},  {frame2_, 7, u"←", 0, 1},  {frame2_, 14, u"■", 1, 1},
      {frame2_, 8, u"→", 2, 1},  {frame2_, 9, u"↓", 1, 2},
  };
  // A 3 x 3 grid in the frame: x = 105 + 390 * col, y = 300 + 375 * row, each 375 square, so
  // column 2, row 1 sits at (885, 675).
  for (const Pad& p : pads) addButton(p.frame, p.command, QString::fromUtf16(p.caption), 105 + 390 * p.col, 300 + 375 * p.row, 375, 375);
  addButton(this, 10, QStringLiteral("前進"), 480, 4240, 615, 345);
  addButton(this, 15, QStringLiteral("停止"), 480, 4600, 615, 345);
  addButton(this, 11, QStringLiteral("後退"), 480, 4960, 615, 345);
  // The command number doubles as the Motion value handed to the view.
  for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18})
    connect(commands_[c], &QPushButton::clicked, this, [this, c] { view_.press(static_cast<Motion>(c)); });
  // The three stop buttons all end the animation.
  for (int c : {13, 14, 15}) connect(commands_[c], &QPushButton::clicked, this, [this] { view_.AnimaKill(); });
  // These three get status messages through the filter, like the two frames.
  for (int c : {1, 10, 11}) {
    commands_[c]->setMouseTracking(true);
    commands_[c]->installEventFilter(this);
  }
}

void Form3dmenu::showNavigation(bool on) {
  // Command 1 is not in the list and stays visible; the pad buttons are children of the frames and
  // go with them.
  for (QWidget* w : std::initializer_list<QWidget*>{frame1_, frame2_, commands_[10], commands_[11], commands_[15], label1_,
                                                    combo1_, option1_[0], option1_[1]})
    w->setVisible(on);
}

int Form3dmenu::speed() const { return combo1_->currentText().toInt(); }
bool Form3dmenu::turnHouse() const { return option1_[0]->isChecked(); }
// Numbers outside 0 to 18 give null instead of an entry of the table.
QPushButton* Form3dmenu::button(int command) const { return command >= 0 && command < 19 ? commands_[command] : nullptr; }

void Form3dmenu::closeEvent(QCloseEvent* e) {
  if (view_.queryClose(true)) e->accept();
  else e->ignore();
}

bool Form3dmenu::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
    if (o == frame1_) frame_.setMsg(QStringLiteral("ＣＧの回転方向指定。"));
    else if (o == frame2_) frame_.setMsg(QStringLiteral("ＣＧの平行移動方向指定。"));
    else if (o == commands_[10]) frame_.setMsg(QStringLiteral("前進してＣＧに近づきます。"));
    else if (o == commands_[11]) frame_.setMsg(QStringLiteral("後退してＣＧから離れます。"));
    else if (o == commands_[1]) frame_.setMsg(QStringLiteral("ＣＧを再度作成します。"));
  }
  // The event still goes on to the base handling, so the buttons work as usual.
  return QWidget::eventFilter(o, e);
}

void Form3dmenu::mouseMoveEvent(QMouseEvent* e) {
  // Moving over the menu's own background clears the status message the filter set.
  frame_.setMsg(QString());
  QWidget::mouseMoveEvent(e);
}

// ---- FormBild ----

FormBild::FormBild(UiPort& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName(QStringLiteral("FormBild"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  setFixedSize(px(3450), px(1035));
  background(this, QColor(0xE0, 0xE0, 0xE0));
  label1_ = label(this, QStringLiteral("Label1"), QString(), QRect(60, 60, 3330, 330), Qt::AlignCenter);
  label1_->setFont(formFont(12));
  label2_ = label(this, QStringLiteral("Label2"), QString(), QRect(60, 420, 3330, 255), Qt::AlignCenter);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setGeometry(px(120), px(720), px(3210), px(240));
  bar_->setTextVisible(false);
  centre(this);
}

// The build sets its texts per item, and the window shows them at its pumps:
// a label set per item cost the build as much again.
void FormBild::caption(const QString& text) { caption_ = text; }
void FormBild::count(const QString& text) { count_ = text; }
void FormBild::range(int minimum, int maximum, int value) {
  minimum_ = minimum;
  // The maximum is never below the minimum; the value is stored as given.
  maximum_ = std::max(minimum, maximum);
  value_ = value;
}
void FormBild::value(int v) { value_ = v; }
// Writes only what changed, the range before the value so the value lands in the current range,
// then lets windows paint.
void FormBild::pump() {
  if (label1_->text() != caption_) label1_->setText(caption_);
  if (label2_->text() != count_) label2_->setText(count_);
  if (bar_->minimum() != minimum_ || bar_->maximum() != maximum_) bar_->setRange(minimum_, maximum_);
  if (bar_->value() != value_) bar_->setValue(value_);
  ui_.letWindowsPaint();
}

// ---- FormXsv, Formxbld ----

FormXsv::FormXsv(const QString& path, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormXsv"));
  setWindowTitle(QStringLiteral("Ｘファイル保存確認"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFixedSize(px(4620), px(1275));
  label(this, QStringLiteral("Label1"), path, QRect(60, 60, 4500, 255), Qt::AlignCenter);
  check1_ = new QCheckBox(QStringLiteral("テキスト形式で保存する"), this);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setGeometry(px(240), px(420), px(2400), px(300));
  auto* save = new QPushButton(QStringLiteral("保　存"), this);
  save->setObjectName(QStringLiteral("Command1"));
  save->setGeometry(px(2760), px(780), px(855), px(375));
  auto* stop = new QPushButton(QStringLiteral("中　止"), this);
  stop->setObjectName(QStringLiteral("Command2"));
  stop->setGeometry(px(3660), px(780), px(855), px(375));
  connect(save, &QPushButton::clicked, this, [this] {
    // 2 when the text-form box is ticked, 1 otherwise; the stop button leaves 0.
    pick_ = check1_->isChecked() ? 2.0f : 1.0f;
    accept();
  });
  connect(stop, &QPushButton::clicked, this, [this] {
    pick_ = 0;
    reject();
  });
  centre(this);
}

Formxbld::Formxbld(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Formxbld"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  setFixedSize(px(4380), px(1545));
  background(this, QColor(0xC0, 0xFF, 0xC0));
  QLabel* l1 = label(this, QStringLiteral("Label1"), QStringLiteral("Ｘファイル保存"), QRect(60, 60, 4260, 360), Qt::AlignCenter);
  l1->setFont(formFont(12, true));
  label2_ = label(this, QStringLiteral("Label2"), QString(), QRect(60, 480, 4260, 255), Qt::AlignCenter);
  label3_ = label(this, QStringLiteral("Label3"), QStringLiteral("ＣＧ保存中"), QRect(60, 900, 4260, 420), Qt::AlignCenter);
  label3_->setFont(formFont(14.25, true));
  centre(this);
}

void Formxbld::setTexts(const QString& label3, const QString& label2) {
  // A null label3 leaves the big label as it is; an empty but non-null one clears it.
  if (!label3.isNull()) label3_->setText(label3);
  label2_->setText(label2);
}

// ---- FormPrint ----

PrinterMetrics printerMetrics(QPrinter& printer) {
  // 1440 twips and 25.4 mm to the inch.
  constexpr double mmPerTwip = 25.4 / 1440;
  PrinterMetrics m;
  // PDF output is named PDF instead of by a printer name.
  m.deviceName = printer.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF") : printer.printerName();
  const QPageLayout layout = printer.pageLayout();
  const QRectF full = layout.fullRectPoints(), paint = layout.paintRectPoints();
  // 20 twips per point.
  m.width = full.width() * 20, m.height = full.height() * 20;
  m.printableWidth = paint.width() * 20, m.printableHeight = paint.height() * 20;
  m.mmPerTwip = mmPerTwip;
  // 1 for portrait, 2 for any other orientation.
  m.orientation = layout.orientation() == QPageLayout::Portrait ? 1 : 2;
  // Only these sizes get a code; every other paper gives 0.
  switch (layout.pageSize().id()) {
    case QPageSize::A3: m.paperSize = 8; break;
    case QPageSize::A4: m.paperSize = 9; break;
    case QPageSize::A5: m.paperSize = 11; break;
    case QPageSize::B4: m.paperSize = 12; break;
    case QPageSize::B5: m.paperSize = 13; break;
    case QPageSize::Custom: m.paperSize = 256; break;
    default: m.paperSize = 0; break;
  }
  return m;
}

FormPrint::FormPrint(QPrinter& printer, MainFrame& frame, UiPort& ui, QWidget* parent)
    : QDialog(parent), printer_(printer), frame_(frame), ui_(ui) {
  setObjectName(QStringLiteral("FormPrint"));
  setWindowTitle(QStringLiteral(" 印 刷　 ＆　 印刷プレビュー"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  QSize size(px(12000), px(9000));
  // 70% of the primary screen when there is one, otherwise the fixed size.
  if (const QScreen* s = QGuiApplication::primaryScreen()) size = s->geometry().size() * 0.7;
  setFixedSize(size);
  picture2_ = new QWidget(this);
  picture2_->setObjectName(QStringLiteral("Picture2"));
  background(picture2_, Qt::white);
  lead1_ = new QLabel(picture2_);
  lead1_->setObjectName(QStringLiteral("LEAD1"));
  lead1_->setScaledContents(true);
  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("Picture1"));
  // The right strip is 1350 wide, the width PCHG passes to the layout.
  strip_->setGeometry(width() - px(1350), 0, px(1350), height());
  auto* print = new QPushButton(QStringLiteral("印   刷"), strip_);
  print->setObjectName(QStringLiteral("Command1"));
  print->setGeometry(px(120), px(120), px(1110), px(495));
  auto* close = new QPushButton(QStringLiteral("閉 じ る"), strip_);
  close->setObjectName(QStringLiteral("Command4"));
  close->setGeometry(px(120), px(720), px(1110), px(495));
  // The caption's blanks wrap it onto two lines.
  auto* setup = new QPushButton(QStringLiteral("プリンタ\n用紙選択"), strip_);
  setup->setObjectName(QStringLiteral("Command3"));
  setup->setGeometry(px(120), px(1320), px(1110), px(615));
  label5_ = label(strip_, QStringLiteral("Label5"), QString(), QRect(60, 2040, 1230, 480), Qt::AlignCenter);
  label5_->setWordWrap(true);
  auto* frame2 = new QGroupBox(QStringLiteral("用紙ｻｲｽﾞ"), strip_);
  frame2->setObjectName(QStringLiteral("Frame2"));
  frame2->setGeometry(px(60), px(2580), px(1230), px(1260));
  label6_ = label(frame2, QStringLiteral("Label6"), QString(), QRect(60, 300, 1110, 255), Qt::AlignCenter);
  static const char16_t* const sizeNames[2] = {u"横", u"縦"};
  for (int i = 0; i < 2; ++i) {
    label(frame2, QStringLiteral("Label7_%1").arg(i), QString::fromUtf16(sizeNames[i]), QRect(60, 600 + 300 * i, 240, 255));
    text2_[i] = new QLineEdit(frame2);
    text2_[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
    text2_[i]->setReadOnly(true);
    text2_[i]->setGeometry(px(330), px(600 + 300 * i), px(555), px(270));
    label(frame2, QStringLiteral("Label8_%1").arg(i), QStringLiteral("mm"), QRect(915, 600 + 300 * i, 300, 255));
  }
  auto* frame1 = new QGroupBox(QStringLiteral("余白"), strip_);
  frame1->setObjectName(QStringLiteral("Frame1"));
  frame1->setGeometry(px(60), px(3900), px(1230), px(1560));
  static const char16_t* const marginNames[4] = {u"上", u"左", u"右", u"下"};
  for (int i = 0; i < 4; ++i) {
    label(frame1, QStringLiteral("Label9_%1").arg(i), QString::fromUtf16(marginNames[i]), QRect(60, 300 + 300 * i, 240, 255));
    text1_[i] = new QLineEdit(frame1);
    text1_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    text1_[i]->setGeometry(px(330), px(300 + 300 * i), px(555), px(270));
    label(frame1, QStringLiteral("Label10_%1").arg(i), QStringLiteral("mm"), QRect(915, 300 + 300 * i, 300, 255));
    // The bottom margin is computed by the layout, so its field is read-only and gets no handlers.
    if (i == 3) {
      text1_[i]->setReadOnly(true);
      continue;
    }
    // Every keystroke tries the value; leaving the field puts back the stored margin when the last
    // value was refused.
    connect(text1_[i], &QLineEdit::textChanged, this, [this, i] { marginChanged(i); });
    connect(text1_[i], &QLineEdit::editingFinished, this, [this, i] { marginLeft(i); });
  }
  connect(print, &QPushButton::clicked, this, [this] { this->print(); });
  connect(close, &QPushButton::clicked, this, [this] { accept(); });
  connect(setup, &QPushButton::clicked, this, [this] { choosePrinter(); });
  centre(this);
  // Fills the fields and the preview from the printer as set when the window opens.
  PsizeSet();
}

bool FormPrint::FilLOAD2(const QString& file) {
  const QImage img = readPictureFile(file);
  // An unreadable file leaves any earlier picture in place and shows the error.
  if (img.isNull()) {
    ui_.msgBox(QStringLiteral("ﾌｧｲﾙ '") + file + QStringLiteral("' でｴﾗｰが発生しました。 '20001', ") +
                   QStringLiteral("ﾌｧｲﾙを読み込めません") + u'.',
               mb::OkOnly, QStringLiteral("ｴﾗｰ: ﾌｧｲﾙの読み込み"));
    return false;
  }
  picture_ = img.convertToFormat(QImage::Format_RGB888);
  lead1_->setPixmap(QPixmap::fromImage(picture_));
  return true;
}

void FormPrint::PsizeSet() {
  layout_.setPrinter(printerMetrics(printer_));
  label5_->setText(layout_.deviceName);
  label6_->setText(layout_.paperName);
  // Set while writing the fields so their textChanged handlers do not take these values as typed
  // margins.
  filling_ = true;
  for (int i = 0; i < 4; ++i) text1_[i]->setText(QString::number(layout_.margin(i)));
  text2_[0]->setText(QString::number(layout_.PaperW));
  text2_[1]->setText(QString::number(layout_.PaperH));
  filling_ = false;
  PCHG();
}

void FormPrint::PDdsp() { PCHG(); }

void FormPrint::PCHG() {
  const PrintLayout::Preview p =
      layout_.layout(width() * TwipsPerPixel, height() * TwipsPerPixel, 1350, picture_.isNull() ? QSize() : picture_.size());
  picture2_->setGeometry(px(120), px(120), int(p.paperW / TwipsPerPixel), int(p.paperH / TwipsPerPixel));
  lead1_->setGeometry(int(p.pictureLeft / TwipsPerPixel), int(p.pictureTop / TwipsPerPixel),
                      int(p.pictureW / TwipsPerPixel), int(p.pictureH / TwipsPerPixel));
  lead1_->setVisible(!picture_.isNull());
  filling_ = true;
  // The layout has just recomputed the bottom margin, which the read-only field shows.
  text1_[3]->setText(QString::number(layout_.MarginBottom));
  filling_ = false;
}

void FormPrint::marginChanged(int i) {
  if (filling_) return;
  // A refused value keeps the stored margin while the text stays as typed; the preview follows the
  // stored margins.
  layout_.enterMargin(i, val(text1_[i]->text()));
  PCHG();
}

void FormPrint::marginLeft(int i) {
  // Only a refused value rewrites the field, with the stored margin, under filling_ so the write
  // does not re-enter marginChanged.
  if (!layout_.enterMargin(i, val(text1_[i]->text()))) {
    filling_ = true;
    text1_[i]->setText(QString::number(layout_.margin(i)));
    filling_ = false;
  }
  PCHG();
}

void FormPrint::choosePrinter() {
  CommonDialog& cd = frame_.CommonDialog1;
  // A CdlCancel failure ends quietly; any other failure shows its code and text.
  cd.CancelError = true;
  cd.Flags = 64;
  try {
    cd.ShowPrinter();
  } catch (const VbError& e) {
    if (e.code() != CdlCancel)
      ui_.msgBox(QStringLiteral("ｴﾗｰ: '") + QString::number(e.code()) + QStringLiteral("' - ") +
                     QString::fromStdString(e.what()) + u'.',
                 mb::OkOnly, QStringLiteral("ｴﾗｰ: ﾌﾟﾘﾝﾀの設定"));
    return;
  }
  // At least one copy is passed on.
  applyPrinterChoice(printer_, PrinterChoice{cd.PrinterName, std::max(1, cd.Copies), cd.Orientation, cd.PrinterFile});
  // Kept for print to decide where the output goes.
  chosenFile_ = cd.PrinterFile;
  // Re-reads paper, margins and name from the printer as now set.
  PsizeSet();
  PDdsp();
}

void FormPrint::print() {
  // Nothing is printed without a loaded picture.
  if (picture_.isNull()) return;
  // Without a printer the picture goes to a PDF file the user names.
  QString toFile;
  if (printerNeedsFile(printer_, chosenFile_)) {
    toFile = askPrintPdfFile(frame_.CommonDialog1, pdfProposal);
    // An empty name prints nothing.
    if (toFile.isEmpty()) return;
  }
  const QString file = pdfFileOf(printer_, toFile, chosenFile_);
  std::unique_ptr<PdfJob> pdf;
  // With a file name the painting goes into a PDF job instead of the printer.
  if (!file.isEmpty()) pdf = std::make_unique<PdfJob>(printer_, file);
  QPagedPaintDevice& device = pdf ? static_cast<QPagedPaintDevice&>(pdf->device()) : printer_;
  // The pointer is restored on every path that returns after this.
  const Pointer was = ui_.pointer();
  ui_.setPointer(Pointer::Hourglass);
  QPainter painter;
  if (!painter.begin(&device)) {
    ui_.setPointer(was);
    ui_.msgBox(printerErrorText(), mb::OkOnly, printErrorTitle());
    return;
  }
  const QRectF mm = layout_.printRect(picture_.size());
  // Millimetres become device units at the printer's dots per inch: at 600 dpi one mm is about
  // 23.6 units, so a 10 mm margin lands at 236.
  const double perMm = printer_.resolution() / 25.4;  // a PDF job takes the printer's resolution
  painter.drawImage(QRectF(mm.x() * perMm, mm.y() * perMm, mm.width() * perMm, mm.height() * perMm), picture_);
  painter.end();
  ui_.setPointer(was);
  if (!pdf) return;
  try {
    // The PDF file is written only after painting has ended; a failure shows its code and message.
    pdf->save();
  } catch (const VbError& e) {
    ui_.msgBox(QStringLiteral("ｴﾗｰ: '") + QString::number(e.code()) + QStringLiteral("' - ") + errMessage(e.code()) + u'.',
               mb::OkOnly, printErrorTitle());
  }
}

}  // namespace hx
